// The idle routine on an in-process machine: its phases and the idle hook, the clock of the
// innermost modal group only, the caret, and the screen saver with the input that ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/font.h"
#include "platform/machine_host.h"
#include "platform/pc.h"
#include "system/config.h"
#include "tests/platform/clocked_machine.h"
#include "tests/toolkit/core/view_fixture.h"
#include "toolkit/controls/caret.h"
#include "toolkit/controls/clock_view.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/core/application.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"

using namespace orlo;
using orlo::test::R;

namespace {

std::vector<std::string> hook_calls;

void RecordingHook(bool flag, uint16_t value) {
    hook_calls.push_back(std::to_string(flag) + " " + std::to_string(value) + " phase " +
                         std::to_string(IdlePhase));
}

void SetDosTime(int hour, int minute) {
    ASSERT_EQ(platform::Int(0x21, 0x2D00, 0, uint16_t(hour << 8 | minute)).al(), 0);
}

class IdleRoutineTest : public orlo::test::ViewMachineTest {
protected:
    void SetUp() override {
        ViewMachineTest::SetUp();
        Config = DefaultConfigRecord();
        IdlePhase = 0;
        IdlePhaseCount = 1;
        IdleHook = RecordingHook;
        hook_calls.clear();
        CurrentCaret = nullptr;
        ScreenSaverOn = false;
        IdleLimit = 100;
        IdleTicks = 0;
        SetDosTime(19, 5);
    }
    void TearDown() override {
        IdleHook = NoIdleHook;
        IdlePhase = 0;
        IdlePhaseCount = 1;
        CurrentCaret = nullptr;
        ScreenSaverOn = false;
        IdleLimit = 1092;
        ViewMachineTest::TearDown();
    }
    uint8_t PlaneEnable() { return tm.machine().vga.attr[0x12]; }
    // The user has been away one tick longer than the limit.
    void AwayPastTheLimit() {
        ScreenSaverOn = true;
        IdleTicks = uint16_t(IdleLimit + 1);
    }
};

TEST_F(IdleRoutineTest, PassesCycleThroughThePhasesAndEndInTheIdleHook) {
    IdlePhaseCount = 2;
    IdleRoutine(false, 0);
    IdleRoutine(false, 0);
    IdleRoutine(true, 7);
    IdleRoutine(false, 0);
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"0 0 phase 0", "0 0 phase 1", "1 7 phase 2",
                                                    "0 0 phase 0"}));
    // A phase beyond a count made smaller meanwhile starts over.
    IdlePhase = 5;
    IdleRoutine(false, 0);
    EXPECT_EQ(IdlePhase, 0);
}

TEST_F(IdleRoutineTest, OnlyTheClockOfTheInnermostModalGroupIsPolledInPhasesZeroAndOne) {
    Group desktop(R(0, 0, 639, 479));
    Group dialog(R(100, 100, 300, 200));
    auto* clock = new ClockView(R(190, 440, 505, 459), SystemFont, {}, false);
    desktop.Insert(clock);
    desktop.Clock = clock;
    IdlePhaseCount = 2;
    SetDosTime(19, 6);

    TopView = nullptr;
    for (int i = 0; i < 3; ++i) IdleRoutine(false, 0);
    TopView = &dialog;
    for (int i = 0; i < 3; ++i) IdleRoutine(false, 0);
    EXPECT_EQ(clock->TimeText.str(), "19:05 -") << "the desktop clock stands still";

    TopView = &desktop;
    IdleRoutine(false, 0);  // phase 0: the date
    EXPECT_EQ(clock->TimeText.str(), "19:05 -");
    IdleRoutine(false, 0);  // phase 1: the time
    EXPECT_EQ(clock->TimeText.str(), "19:06 -");
    SetDosTime(19, 7);
    IdleRoutine(false, 0);  // phase 2 is the idle hook's alone
    EXPECT_EQ(clock->TimeText.str(), "19:06 -");
    EXPECT_EQ(hook_calls.size(), 9u);
}

TEST_F(IdleRoutineTest, TheCurrentCaretFollowsTheCaretPhase) {
    Caret caret(1, 10, 15);
    caret.ShowCaret();
    CaretPhase = 1;
    IdleRoutine(false, 0);
    EXPECT_TRUE(caret.Drawn);
    CaretPhase = 0;
    IdleRoutine(false, 0);
    EXPECT_FALSE(caret.Drawn);
    caret.HideCaret();
    CaretPhase = 1;
    IdleRoutine(false, 0);
    EXPECT_FALSE(caret.Drawn);
}

TEST_F(IdleRoutineTest, TheKeyThatEndsTheScreenSaverIsLost) {
    AwayPastTheLimit();
    platform::PushKey(tm.machine(), 0x2D00, 0);  // Alt+X
    IdleRoutine(false, 0);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(IdleTicks, 0);
    EXPECT_EQ(PlaneEnable(), 0x0F) << "shown again";
    EXPECT_EQ(hook_calls.size(), 1u) << "the pass goes on afterwards";
}

TEST_F(IdleRoutineTest, TheMouseEndsTheScreenSaverAndItsButtonChangesStayQueued) {
    AwayPastTheLimit();
    platform::PushMouse(tm.machine(), 50, 60, 1);
    platform::PushMouse(tm.machine(), 50, 60, 0);
    ScreenSaver();
    EXPECT_EQ(PlaneEnable(), 0x0F);
    Event e;
    ReadMouseEvent(e);
    EXPECT_EQ(e.What, evMouseDown);
    ReadMouseEvent(e);
    EXPECT_EQ(e.What, evMouseUp);

    // A limit of 0 (damaged settings) still wakes: the movement brings the count to 0.
    IdleLimit = 0;
    AwayPastTheLimit();
    platform::PushMouse(tm.machine(), 51, 60, 0);
    ScreenSaver();
    EXPECT_EQ(IdleTicks, 0);
    EXPECT_EQ(PlaneEnable(), 0x0F);
}

TEST_F(IdleRoutineTest, WithTheScreenSaverOffNothingIsBlankedAndTheKeyStays) {
    IdleTicks = uint16_t(IdleLimit + 1);
    platform::PushKey(tm.machine(), 0x2D00, 0);
    IdleRoutine(false, 0);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(IdleTicks, IdleLimit + 1);
    EXPECT_EQ(PlaneEnable(), 0x0F);
}

// ---- how long the event loop may sleep ----

// Lets `ticks` timer ticks pass and run the handlers.
void Ticks(platform::Machine& m, uint32_t ticks) {
    platform::AdvanceTicks(m, ticks);
    platform::Halt();
}

TEST_F(IdleRoutineTest, ThePassSaysHowManyTicksItCanSleepThrough) {
    auto at_caret_flip = [this] {
        for (const uint8_t phase = CaretPhase; CaretPhase == phase;) Ticks(tm.machine(), 1);
    };
    const struct {
        const char* name;
        std::function<void(Caret&)> set_up;
        uint32_t want;
    } cases[] = {
        {"nothing to do: once an hour", [](Caret&) {}, 65535},
        {"an idle hook of the application's", [](Caret&) { IdleHook = RecordingHook; }, 1},
        {"an idle hook that says it waits 30 ticks",
         [](Caret&) {
             IdleHook = RecordingHook;
             IdleHookTicks = [] { return 30u; };
         },
         30},
        {"the caret before such a hook",
         [&](Caret& caret) {
             IdleHook = RecordingHook;
             IdleHookTicks = [] { return 30u; };
             caret.ShowCaret();
             at_caret_flip();
         },
         8},
        {"a held button repeats", [this](Caret&) { Mouse(10, 10, 1); }, 1},
        {"a caret three ticks after it flipped",
         [&](Caret& caret) {
             caret.ShowCaret();
             at_caret_flip();
             Ticks(tm.machine(), 3);
         },
         5},
        {"a hidden caret", [&](Caret&) { at_caret_flip(); }, 65535},
        {"the screen saver 40 ticks away",
         [](Caret&) {
             ScreenSaverOn = true;
             IdleTicks = 61;
         },
         40},
        {"the screen saver off", [](Caret&) { IdleTicks = 61; }, 65535},
        {"the caret before the screen saver",
         [&](Caret& caret) {
             ScreenSaverOn = true;
             IdleTicks = 61;
             caret.ShowCaret();
             at_caret_flip();
         },
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IdleHook = NoIdleHook;
        IdleHookTicks = nullptr;
        ScreenSaverOn = false;
        IdleTicks = 0;
        Caret caret(1, 10, 15);
        c.set_up(caret);
        EXPECT_EQ(TicksUntilIdleWork(), c.want);
        if (MouseButtonState != 0) Mouse(10, 10, 0);
    }
    IdleHook = NoIdleHook;
    IdleHookTicks = nullptr;
}

TEST_F(IdleRoutineTest, TheClockWakesThePassThatPollsTheTimeForTheNextMinute) {
    IdleHook = NoIdleHook;
    Group desktop(R(0, 0, 639, 479));
    auto* clock = new ClockView(R(190, 440, 505, 459), SystemFont, {}, false);
    desktop.Insert(clock);
    desktop.Clock = clock;
    TopView = &desktop;
    auto dos_minute = [] { return platform::Int(0x21, 0x2C00).cl(); };

    IdlePhase = 0;  // the date is polled next: the time comes one pass later
    EXPECT_EQ(TicksUntilIdleWork(), 1u);
    IdlePhase = 1;
    const uint32_t ticks = TicksUntilIdleWork();
    EXPECT_GT(ticks, 1000u);
    // The tick count and the DOS clock may differ by a tick or two.
    Ticks(tm.machine(), ticks - 3);
    EXPECT_EQ(dos_minute(), 5) << "not long before the minute";
    Ticks(tm.machine(), 3);
    EXPECT_EQ(dos_minute(), 6) << "not after it";
    EXPECT_EQ(TicksUntilIdleWork(), 1u) << "the minute the clock shows is over";

    // What the clock shows is ahead of the count: midnight, or the clock set back.
    SetDosTime(19, 3);
    EXPECT_EQ(TicksUntilIdleWork(), 1u);
    clock->ClockTick(true);
    EXPECT_GT(TicksUntilIdleWork(), 1000u);

    // With the seconds, a second at most; a dialog on top has no clock.
    auto* seconds = new ClockView(R(190, 420, 505, 439), SystemFont, {}, true);
    desktop.Insert(seconds);
    desktop.Clock = seconds;
    EXPECT_LE(TicksUntilIdleWork(), 19u);
    Group dialog(R(100, 100, 300, 200));
    TopView = &dialog;
    EXPECT_EQ(TicksUntilIdleWork(), 65535u);
    TopView = nullptr;
}

// The event loop with the idle routine on a machine whose polls really sleep, in real time:
// it rests between the passes that have something to do, and the clock still changes on
// its minute.
int passes = 0;
void CountedIdleRoutine(bool flag, uint16_t value) {
    ++passes;
    IdleRoutine(flag, value);
}

TEST(IdleRoutineAtRest, TheLoopSleepsUntilTheMinuteAndTheClockShowsIt) {
    platform::test::ClockedMachine cm(false);
    Config = DefaultConfigRecord();
    SetVideoMode(0x12, 639, 479);
    DetectMouse();
    StartInput();
    ASSERT_EQ(platform::Int(0x21, 0x2D00, 0, 19 << 8 | 5, 59 << 8 | 50).al(), 0);  // 19:05:59.50
    Group desktop(R(0, 0, 639, 479));
    auto* clock = new ClockView(R(190, 440, 505, 459), SystemFont, {}, false);
    desktop.Insert(clock);
    desktop.Clock = clock;
    TopView = &desktop;
    IdlePhase = 0;
    passes = 0;
    InstalledIdleRoutine = CountedIdleRoutine;
    cm.Run(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            platform::PushKey(cm.machine(), kbEsc, 0);
        },
        [&] {
            Event e;
            do desktop.NextEvent(e);
            while (e.What != evKeyDown);
        });
    EXPECT_EQ(clock->TimeText.str(), "19:06 -");
    // A pass a tick would be some 27.
    EXPECT_LT(passes, 15);
    InstalledIdleRoutine = nullptr;
    TopView = nullptr;
    StopInput();
}

}  // namespace
