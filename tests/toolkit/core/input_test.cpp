// The input driver on an in-process machine: the two handlers, the mouse reader's events and
// timing, the keyboard, and the pointer operations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine_host.h"
#include "platform/pc.h"
#include "tests/platform/clocked_machine.h"
#include "toolkit/core/input.h"

using namespace orlo;
using platform::FarPtr;
using platform::Machine;
using platform::Regs;

namespace {

// Back to the values the driver has when the program is loaded.
void ResetDriverState() {
    MouseButtonCount = 0;
    MouseHandlerOn = false;
    SwapButtons = false;
    DoubleClickTicks = 8;
    AutoRepeatTicks = 8;
    MouseRatio = {5, 5};
    MouseButtonState = 0;
    MousePosition = {0, 0};
    IdleTicks = 0;
    IdleLimit = 1092;
    ScreenSaverOn = false;
    TickCount = 0;
    CaretPhase = 0;
    CaretOffTicks = 8;
    CaretOnTicks = 8;
    LastPointerShape = nullptr;
    MouseQueue = {};
    CommandQueue = {};
}

uint16_t BiosTicks() { return platform::PeekW(0x40, 0x6C); }

// A machine in graphics mode with the mouse driver reset and, unless asked otherwise, the
// input driver started. The machine's clock starts at midnight, so the BIOS count starts at 0.
struct Rig {
    explicit Rig(bool mouse = true, bool start = true)
        : tm({.virtual_time = true, .mouse_present = mouse, .has_clock = true, .clock_ns = 0}),
          m(tm.machine()) {
        ResetDriverState();
        platform::Int(0x10, 0x0012);
        DetectMouse();
        if (start) StartInput();
    }
    ~Rig() { StopInput(); }

    platform::TestMachine tm;
    Machine& m;
};

std::string Describe(const Event& e) {
    std::string what;
    switch (e.What) {
        case evNothing: return "nothing";
        case evMouseDown: what = "down"; break;
        case evMouseUp: what = "up"; break;
        case evMouseMove: what = "move"; break;
        case evMouseAuto: what = "auto"; break;
        default: return "class " + std::to_string(e.What);
    }
    return what + " " + std::to_string(e.Buttons) + " " + std::to_string(e.DoubleClick) + " " +
           std::to_string(e.Position.X) + "," + std::to_string(e.Position.Y);
}

using Events = std::vector<std::string>;

class InputTest : public ::testing::Test {
protected:
    Rig rig;
    Machine& m = rig.m;

    void Mouse(int x, int y, uint8_t buttons) { platform::PushMouse(m, x, y, buttons); }
    void Ticks(uint32_t n) {
        platform::AdvanceTicks(m, n);
        platform::Halt();
    }
    // What a read gives now, after the pending interrupts have run.
    std::string Read() {
        platform::Halt();
        Event e;
        ReadMouseEvent(e);
        return Describe(e);
    }
    // Every event that the pending changes give (a queued change may give none).
    Events ReadAll() {
        Events out;
        while (out.size() < 64) {
            std::string e = Read();
            if (e != "nothing")
                out.push_back(e);
            else if (MouseQueue.Count == 0)
                break;
        }
        return out;
    }
};

// ---- the mouse reader ----

TEST_F(InputTest, ClicksBetweenReadsAreTimedByTheirStamps) {
    Mouse(10, 10, 1);
    Mouse(10, 10, 0);
    Ticks(9);
    Mouse(10, 10, 1);  // 9 ticks after the first press: not a double click
    Mouse(10, 10, 0);
    Ticks(5);
    Mouse(10, 10, 1);  // 5 ticks after the second: a double click
    Mouse(10, 10, 0);
    Ticks(30);  // all read long afterwards, in one go
    EXPECT_EQ(ReadAll(), (Events{"down 1 0 10,10", "up 0 0 10,10", "down 1 0 10,10",
                                 "up 0 0 10,10", "down 1 1 10,10", "up 0 1 10,10"}));
}

TEST_F(InputTest, DoubleClickNeedsSameButtonsSamePixelAndFewerTicks) {
    const struct {
        const char* name;
        uint32_t gap;
        int dx;
        uint8_t second;
        uint8_t double_click;
    } cases[] = {
        {"7 ticks", 7, 0, 1, 1},   {"8 ticks", 8, 0, 1, 0},  {"same tick", 0, 0, 1, 1},
        {"one pixel", 7, 1, 1, 0}, {"other button", 3, 0, 2, 0},
    };
    int x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x += 20;
        Mouse(x, 50, 1);
        Mouse(x, 50, 0);
        ASSERT_EQ(ReadAll().size(), 2u);
        Ticks(c.gap);
        Mouse(x + c.dx, 50, c.second);
        Event e;
        platform::Halt();
        ReadMouseEvent(e);
        EXPECT_EQ(e.What, evMouseDown);
        EXPECT_EQ(e.Buttons, c.second);
        EXPECT_EQ(e.DoubleClick, c.double_click);
        Mouse(x + c.dx, 50, 0);
        ReadAll();
        Ticks(50);
    }
}

TEST_F(InputTest, EventsAfterADoubleClickPressCarryIt) {
    Mouse(50, 50, 1);
    Mouse(50, 50, 0);
    Ticks(2);
    Mouse(50, 50, 1);
    EXPECT_EQ(ReadAll(), (Events{"down 1 0 50,50", "up 0 0 50,50", "down 1 1 50,50"}));
    Mouse(52, 50, 1);
    EXPECT_EQ(Read(), "move 1 1 52,50");
    Ticks(8);
    EXPECT_EQ(Read(), "auto 1 1 52,50");
    Mouse(52, 50, 0);
    EXPECT_EQ(Read(), "up 0 1 52,50");
    Ticks(20);
    Mouse(52, 50, 1);
    Mouse(53, 50, 1);
    EXPECT_EQ(ReadAll(), (Events{"down 1 0 52,50", "move 1 0 53,50"}));
}

TEST_F(InputTest, OnlyTheFirstPressAndTheLastReleaseCount) {
    Mouse(30, 30, 1);
    EXPECT_EQ(ReadAll(), (Events{"down 1 0 30,30"}));
    Mouse(30, 30, 3);  // right pressed while left is held
    EXPECT_EQ(ReadAll(), Events{});
    Mouse(30, 30, 1);  // right released, left still held
    EXPECT_EQ(ReadAll(), Events{});
    Mouse(31, 30, 3);  // a change that moves: a move, still with the buttons of the press
    EXPECT_EQ(ReadAll(), (Events{"move 1 0 31,30"}));
    Mouse(30, 30, 1);
    EXPECT_EQ(ReadAll(), (Events{"move 1 0 30,30"}));
    Mouse(30, 30, 3);
    Mouse(30, 30, 0);  // both released
    EXPECT_EQ(ReadAll(), (Events{"up 0 0 30,30"}));
}

TEST_F(InputTest, HoldingStillRepeatsOncePerTickAfterTheDelay) {
    Mouse(40, 40, 1);
    EXPECT_EQ(Read(), "down 1 0 40,40");
    Ticks(4);
    Mouse(41, 40, 1);  // moving does not restart the delay
    EXPECT_EQ(Read(), "move 1 0 41,40");
    Mouse(40, 40, 1);
    EXPECT_EQ(Read(), "move 1 0 40,40");
    Ticks(3);
    EXPECT_EQ(Read(), "nothing");
    Ticks(1);
    EXPECT_EQ(Read(), "auto 1 0 40,40");
    EXPECT_EQ(Read(), "nothing");  // once per tick
    Ticks(1);
    EXPECT_EQ(Read(), "auto 1 0 40,40");
    Mouse(45, 40, 1);  // moving gives moves instead
    EXPECT_EQ(Read(), "move 1 0 45,40");
    EXPECT_EQ(Read(), "nothing");
    Ticks(1);
    EXPECT_EQ(Read(), "auto 1 0 45,40");
    Ticks(3);  // missed ticks are not caught up
    EXPECT_EQ(ReadAll(), (Events{"auto 1 0 45,40"}));
    Mouse(45, 40, 0);
    EXPECT_EQ(Read(), "up 0 0 45,40");
    Ticks(20);
    EXPECT_EQ(Read(), "nothing");  // no repeat without a button
}

TEST_F(InputTest, AutoRepeatDelayIsConfigurable) {
    AutoRepeatTicks = 3;
    Mouse(40, 40, 2);
    EXPECT_EQ(Read(), "down 2 0 40,40");
    Ticks(2);
    EXPECT_EQ(Read(), "nothing");
    Ticks(1);
    EXPECT_EQ(Read(), "auto 2 0 40,40");
}

TEST_F(InputTest, SwappedButtonsExchangeLeftAndRightOnly) {
    SwapButtons = true;
    const struct {
        uint8_t pressed, reported;
    } cases[] = {{1, 2}, {2, 1}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << int(c.pressed));
        Mouse(60, 60, c.pressed);
        Event e;
        platform::Halt();
        ReadMouseEvent(e);
        EXPECT_EQ(e.What, evMouseDown);
        EXPECT_EQ(e.Buttons, c.reported);
        EXPECT_EQ(MouseButtonState, c.pressed);  // the live state is the driver's
        Mouse(60, 60, 0);
        EXPECT_EQ(Read(), "up 0 0 60,60");
        Ticks(20);
    }
}

TEST_F(InputTest, AReadWithNothingPendingChangesNothing) {
    Mouse(70, 70, 1);
    Mouse(70, 70, 0);
    Mouse(70, 70, 1);
    EXPECT_EQ(ReadAll(), (Events{"down 1 0 70,70", "up 0 0 70,70", "down 1 1 70,70"}));
    for (int i = 0; i < 7; ++i) {
        Ticks(1);
        Event e;
        e.What = evKeyDown;
        e.KeyCode = 0x1234;
        e.Source = 0xDEADBEEF;
        ReadMouseEvent(e);
        EXPECT_EQ(e.What, evNothing);
        EXPECT_EQ(e.KeyCode, 0);
        EXPECT_EQ(e.Source, NoSource);
    }
    // The repeat clock, the double-click flag and the position are as the press left them.
    Ticks(1);
    EXPECT_EQ(Read(), "auto 1 1 70,70");
}

TEST_F(InputTest, FullQueueStillEndsInTheLiveState) {
    for (int i = 0; i < 16; ++i) {
        Mouse(80, 80, 1);
        Mouse(80, 80, 0);
    }
    Mouse(80, 80, 1);  // the 33rd change finds the queue full
    platform::Halt();
    EXPECT_EQ(MouseQueue.Count, 32);
    EXPECT_EQ(MouseButtonState, 1);
    Events got = ReadAll();
    ASSERT_EQ(got.size(), 33u);
    EXPECT_EQ(got[31], "up 0 1 80,80");
    EXPECT_EQ(got[32], "down 1 1 80,80");  // from the live state
}

TEST_F(InputTest, TheHandlerKeepsTheLiveState) {
    Mouse(123, 45, 0);
    platform::Halt();
    EXPECT_EQ(MousePosition, (Point{123, 45}));
    EXPECT_EQ(MouseQueue.Count, 0);  // movement is not queued
    Mouse(123, 45, 4);
    platform::Halt();
    EXPECT_EQ(MouseButtonState, 4);
    EXPECT_EQ(MouseQueue.Count, 0);  // nor is the middle button
    Mouse(124, 46, 5);
    platform::Halt();
    ASSERT_EQ(MouseQueue.Count, 1);
    const MouseQueueEntry& q = MouseQueue.Entries[MouseQueue.Head];
    EXPECT_EQ(q.Buttons, 5);
    EXPECT_EQ(q.X, 124);
    EXPECT_EQ(q.Y, 46);
    EXPECT_EQ(q.Ticks, BiosTicks());
}

// The BIOS count wraps from FFFFh to 0 within a day; tick distances are taken modulo 65536.
TEST(InputTicks, StampsThatWrapStillGiveTheRightDistances) {
    const struct {
        uint16_t first;
        uint32_t gap;
        uint8_t double_click;
    } cases[] = {{0xFFFD, 4, 1}, {0xFFFF, 1, 1}, {0xFFF8, 15, 0}, {0xFFFA, 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " + " << std::dec << c.gap);
        Rig rig;
        platform::Int(0x1A, 0x0100, 0, 0, c.first);  // set the BIOS count
        ASSERT_EQ(BiosTicks(), c.first);
        platform::PushMouse(rig.m, 10, 10, 1);
        platform::PushMouse(rig.m, 10, 10, 0);
        platform::AdvanceTicks(rig.m, c.gap);
        platform::PushMouse(rig.m, 10, 10, 1);
        platform::Halt();
        ASSERT_EQ(BiosTicks(), uint16_t(c.first + c.gap));
        Event e;
        ReadMouseEvent(e);
        ReadMouseEvent(e);
        ReadMouseEvent(e);
        EXPECT_EQ(e.What, evMouseDown);
        EXPECT_EQ(e.DoubleClick, c.double_click);
    }
}

TEST(InputTicks, AutoRepeatAndTickCountAcrossTheWrap) {
    Rig rig;
    platform::Int(0x1A, 0x0100, 0, 0, 0xFFFC);
    TickCount = 0xFFFE;
    platform::PushMouse(rig.m, 10, 10, 1);
    platform::Halt();
    Event e;
    ReadMouseEvent(e);
    ASSERT_EQ(e.What, evMouseDown);
    platform::AdvanceTicks(rig.m, 7);
    platform::Halt();
    ReadMouseEvent(e);
    EXPECT_EQ(e.What, evNothing);
    platform::AdvanceTicks(rig.m, 1);
    platform::Halt();
    EXPECT_EQ(BiosTicks(), 0x0004);
    ReadMouseEvent(e);
    EXPECT_EQ(e.What, evMouseAuto);
    EXPECT_EQ(TickCount, 6);  // 0xFFFE + 8
}

// ---- the handlers ----

std::vector<uint16_t> hook_saw;  // TickCount each time the earlier hook ran

void EarlierTimerHook(Regs& r) {
    hook_saw.push_back(TickCount);
    platform::CallHandler(platform::kBiosTimerVector, r);
}

TEST(InputHandlers, StartAndStopInstallAndRestoreThem) {
    Rig rig(true, false);
    Machine& m = rig.m;
    ASSERT_EQ(platform::GetVector(0x08), platform::kBiosTimerVector);
    platform::PushMouse(m, 5, 5, 1);
    platform::Halt();
    Event e;
    ReadMouseEvent(e);
    EXPECT_EQ(e.What, evNothing);  // no handler yet: no events

    StartInput();
    EXPECT_NE(platform::GetVector(0x08), platform::kBiosTimerVector);
    EXPECT_TRUE(MouseHandlerOn);
    EXPECT_FALSE(m.mouse.handler.IsNull());
    EXPECT_EQ(m.mouse.handler_mask, 0xFFFF);
    EXPECT_EQ(MouseButtonState, 1);  // the state at start, read from the driver
    EXPECT_EQ(MousePosition, (Point{5, 5}));
    EXPECT_EQ(m.mouse.counter, -1);  // still hidden
    ShowPointer();
    EXPECT_EQ(m.mouse.counter, 0);

    StopInput();
    EXPECT_EQ(platform::GetVector(0x08), platform::kBiosTimerVector);
    EXPECT_FALSE(MouseHandlerOn);
    EXPECT_TRUE(m.mouse.handler.IsNull());
    EXPECT_EQ(m.mouse.handler_mask, 0);
    EXPECT_EQ(m.mouse.counter, -1);  // hidden on the way out

    uint16_t bios = BiosTicks();
    platform::AdvanceTicks(m, 3);
    platform::PushMouse(m, 9, 9, 0);
    platform::Halt();
    EXPECT_EQ(TickCount, 0);
    EXPECT_EQ(BiosTicks(), uint16_t(bios + 3));
    EXPECT_EQ(MousePosition, (Point{5, 5}));
    EXPECT_EQ(MouseQueue.Count, 0);
}

TEST(InputHandlers, TimerHandlerRunsAfterThePreviousOne) {
    Rig rig(true, false);
    hook_saw.clear();
    FarPtr earlier = platform::MakeHandler(EarlierTimerHook);
    platform::SetVector(0x08, earlier);
    StartInput();
    uint16_t bios = BiosTicks();
    platform::AdvanceTicks(rig.m, 3);
    platform::Halt();
    EXPECT_EQ(hook_saw, (std::vector<uint16_t>{0, 1, 2}));  // before our count moved
    EXPECT_EQ(TickCount, 3);
    EXPECT_EQ(BiosTicks(), uint16_t(bios + 3));  // the BIOS tick still runs
    StopInput();
    EXPECT_EQ(platform::GetVector(0x08), earlier);
}

TEST(InputHandlers, StartingTwiceDoesNotChainToItself) {
    Rig rig;
    StartInput();
    platform::AdvanceTicks(rig.m, 2);
    platform::Halt();
    EXPECT_EQ(TickCount, 2);
    StopInput();
    EXPECT_EQ(platform::GetVector(0x08), platform::kBiosTimerVector);
    StopInput();  // a second stop leaves the vector alone
    EXPECT_EQ(platform::GetVector(0x08), platform::kBiosTimerVector);
}

TEST_F(InputTest, IdleTicksStopAtTheLimitAndInputResetsThem) {
    IdleLimit = 5;
    Ticks(20);
    EXPECT_EQ(IdleTicks, 6);
    Mouse(200, 200, 0);  // any mouse activity
    Ticks(2);
    EXPECT_EQ(IdleTicks, 2);
    platform::PushKey(m, kbEsc, 0);
    platform::Halt();
    EXPECT_EQ(IdleTicks, 2);  // a key counts when it is read
    Event e;
    ReadKeyEvent(e);
    EXPECT_EQ(e.KeyCode, kbEsc);
    EXPECT_EQ(IdleTicks, 0);
}

TEST_F(InputTest, CaretPhaseAlternatesWithItsTwoLengths) {
    CaretOffTicks = 3;
    CaretOnTicks = 5;
    auto ticks_until_change = [&] {
        uint8_t phase = CaretPhase;
        int n = 0;
        while (CaretPhase == phase && n < 50) {
            Ticks(1);
            ++n;
        }
        return n;
    };
    if (CaretPhase == 1) ticks_until_change();
    ticks_until_change();  // now at the start of phase 1
    ASSERT_EQ(CaretPhase, 1);
    EXPECT_EQ(ticks_until_change(), 5);
    EXPECT_EQ(CaretPhase, 0);
    EXPECT_EQ(ticks_until_change(), 3);
    EXPECT_EQ(ticks_until_change(), 5);
}

TEST_F(InputTest, ACaretOnTimeOfZeroNeverShowsTheCaret) {
    for (uint16_t off : {0, 1, 4}) {
        SCOPED_TRACE(off);
        CaretOffTicks = off;
        CaretOnTicks = 0;
        for (int i = 0; i < 20; ++i) {
            Ticks(1);
            EXPECT_EQ(CaretPhase, 0) << "after tick " << i;
        }
    }
}

// ---- the event loop on a machine whose waits sleep ----

// The event loop as NextEvent runs it, on a machine whose polls really sleep, with a host
// thread that drives it as a script does. Every event is recorded as it is handled; an idle
// pass keeps a caret in step with CaretPhase and then reads the DOS time, as the idle
// routine does. Esc ends the loop.
class SleepingLoop {
public:
    SleepingLoop() {
        ResetDriverState();
        platform::Int(0x10, 0x0012);
        DetectMouse();
        StartInput();
    }
    ~SleepingLoop() { StopInput(); }
    Machine& m() { return cm_.machine(); }
    bool Idle() { return cm_.Idle(); }

    // Runs the loop while `host` drives the machine, then ends it with Esc.
    template <class Host>
    void Run(Host host) {
        cm_.Run(
            [&] {
                host();
                cm_.Idle();
                platform::PushKey(m(), kbEsc, 0);
            },
            [&] { Loop(); });
    }

    std::function<void(const Event&)> on_event;  // runs as each event is handled
    std::atomic<int> handled{0};
    Events events;                    // in the order handled
    std::vector<uint16_t> caret_ticks;  // TickCount whenever the caret was drawn anew

private:
    void Loop() {
        uint8_t drawn = CaretPhase;
        for (;;) {
            Event e;
            ReadCommandEvent(e);
            if (e.What == evNothing) ReadKeyEvent(e);
            if (e.What == evNothing) ReadMouseEvent(e);
            if (e.What == evKeyDown && e.KeyCode == kbEsc) return;
            if (e.What != evNothing) {
                if (on_event) on_event(e);
                char key[16];
                std::snprintf(key, sizeof key, "key %04X", e.KeyCode);
                events.push_back(e.What == evKeyDown ? key : Describe(e));
                ++handled;
                continue;
            }
            if (CaretPhase != drawn) {
                drawn = CaretPhase;
                platform::VideoWrite(0, drawn ? 0xFF : 0x00);
                caret_ticks.push_back(TickCount);
            }
            platform::Int(0x21, 0x2C00);
        }
    }

    platform::test::ClockedMachine cm_;  // first: the machine is there before the driver starts
};

TEST(InputOnASleepingMachine, ClicksAreHandledBeforeTheProgramComesToRest) {
    // As a script's click or double click followed by idle: when the program rests, it has
    // handled every change the mouse driver queued.
    const struct {
        const char* name;
        int clicks;
        Events want;
    } cases[] = {
        {"click", 1, {"down 1 0 10,10", "up 0 0 10,10"}},
        {"double click", 2, {"down 1 0 10,10", "up 0 0 10,10", "down 1 1 10,10", "up 0 1 10,10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SleepingLoop loop;
        int at_rest = -1;
        loop.Run([&] {
            platform::PushMouse(loop.m(), 10, 10, 0);
            loop.Idle();
            int before = loop.handled;
            for (int i = 0; i < c.clicks; ++i) {
                platform::PushMouse(loop.m(), 10, 10, 1);
                platform::PushMouse(loop.m(), 10, 10, 0);
            }
            ASSERT_TRUE(loop.Idle());
            at_rest = loop.handled - before;
        });
        EXPECT_EQ(at_rest, int(c.want.size()));
        ASSERT_EQ(loop.events.size(), c.want.size() + 1);
        EXPECT_EQ(Events(loop.events.begin() + 1, loop.events.end()), c.want);
    }
}

TEST(InputOnASleepingMachine, CaretIsDrawnOnTheTickItFlips) {
    SleepingLoop loop;
    loop.Run([&] {
        for (int i = 0; i < 50; ++i) {
            loop.Idle();
            platform::AdvanceTicks(loop.m(), 1);
        }
    });
    ASSERT_GE(loop.caret_ticks.size(), 5u);
    for (size_t i = 1; i < loop.caret_ticks.size(); ++i)
        EXPECT_EQ(loop.caret_ticks[i] - loop.caret_ticks[i - 1], 8) << "flip " << i;
}

TEST(InputOnASleepingMachine, ADragEndsThoughAKeyCameBeforeTheRelease) {
    // The view's loop waits for the release with Halt, as lists and thumbs drag.
    SleepingLoop loop;
    bool released = false;
    loop.on_event = [&](const Event& e) {
        if (e.What != evMouseDown) return;
        for (int pass = 0; MouseButtonState != 0 && pass < 50; ++pass) platform::Halt();
        released = MouseButtonState == 0;
    };
    loop.Run([&] {
        platform::PushMouse(loop.m(), 10, 10, 1);
        loop.Idle();
        platform::PushKey(loop.m(), 0x1E61, 0);
        platform::PushMouse(loop.m(), 10, 10, 0);
    });
    EXPECT_TRUE(released);
    EXPECT_EQ(loop.events, (Events{"down 1 0 10,10", "key 1E61", "up 0 0 10,10"}));
}

// ---- the keyboard ----

TEST_F(InputTest, KeysComeFromTheBios) {
    platform::PushKey(m, kbEnter, 0);
    Event e;
    e.Position = {7, 7};
    ReadKeyEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, kbEnter);
    EXPECT_EQ(e.Source, NoSource);  // the rest of the record is 0
    ReadKeyEvent(e);
    EXPECT_EQ(e.What, evNothing);

    for (uint16_t k : {0x1E61, 0x3062, 0x2E63}) platform::PushKey(m, k, 0);
    EXPECT_TRUE(KeyWaiting());
    FlushKeys();
    EXPECT_FALSE(KeyWaiting());

    platform::PushShiftFlags(m, 0x0A);
    KeyWaiting();
    EXPECT_EQ(ShiftState(), 0x0A);
}

// ---- the pointer ----

TEST_F(InputTest, PointerShapeReachesTheDriverOncePerNewShape) {
    auto driver_has = [&](const MouseShape& s) {
        return m.mouse.hot_x == s.HotX && m.mouse.hot_y == s.HotY &&
               std::equal(s.ScreenMask, s.ScreenMask + 16, m.mouse.screen_mask) &&
               std::equal(s.CursorMask, s.CursorMask + 16, m.mouse.cursor_mask);
    };
    const MouseShape* hand = &MouseShapes[PointerHand];
    SetPointerShape(ArrowPointer);
    EXPECT_TRUE(driver_has(*ArrowPointer));
    EXPECT_EQ(LastPointerShape, ArrowPointer);

    m.mouse.hot_x = 99;  // marks whether the next call reaches the driver
    SetPointerShape(ArrowPointer);
    EXPECT_EQ(m.mouse.hot_x, 99);
    SetPointerShape(hand);
    EXPECT_TRUE(driver_has(*hand));

    m.mouse.hot_x = 99;
    ForgetPointerShape();
    EXPECT_EQ(LastPointerShape, nullptr);
    SetPointerShape(hand);
    EXPECT_TRUE(driver_has(*hand));
}

TEST_F(InputTest, PointerVisibilityAndSpeedGoToTheDriver) {
    EXPECT_EQ(m.mouse.counter, -1);
    ShowPointer();
    HidePointer();
    HidePointer();
    EXPECT_EQ(m.mouse.counter, -2);
    ShowPointer();
    ShowPointer();
    EXPECT_EQ(m.mouse.counter, 0);
    SetMouseRatio(5, 7);
    EXPECT_EQ(m.mouse.ratio_x, 5);
    EXPECT_EQ(m.mouse.ratio_y, 7);
}

// ---- no mouse ----

TEST(InputWithoutMouse, MouseOperationsDoNothingAndKeysStillWork) {
    Rig rig(false);
    Machine& m = rig.m;
    EXPECT_EQ(MouseButtonCount, 0);
    EXPECT_FALSE(MouseHandlerOn);
    EXPECT_NE(platform::GetVector(0x08), platform::kBiosTimerVector);  // the timer still runs

    platform::PushMouse(m, 10, 10, 1);
    platform::AdvanceTicks(m, 10);
    platform::Halt();
    Event e;
    ReadMouseEvent(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(MouseButtonState, 0);
    EXPECT_EQ(TickCount, 10);

    ShowPointer();
    HidePointer();
    SetPointerShape(ArrowPointer);
    SetMouseRatio(1, 1);
    EXPECT_EQ(LastPointerShape, nullptr);

    platform::PushKey(m, kbF1, 0);
    ReadKeyEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, kbF1);

    StopInput();
    EXPECT_EQ(platform::GetVector(0x08), platform::kBiosTimerVector);
}

}  // namespace
