// The machine as a DOS program sees it: delivery of ticks and input at platform calls, the
// BIOS services, the mouse driver and the speaker, on an in-process machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine_host.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/platform/clocked_machine.h"

using namespace platform;

namespace {

std::vector<std::string> events;
FarPtr previous_timer;

void TimerHook(Regs&) {
    Regs r;
    CallHandler(previous_timer, r);
    events.push_back("tick " + std::to_string(PeekW(0x40, 0x6C)));
}

void MouseHandler(Regs& r) {
    events.push_back("mouse " + std::to_string(r.ax) + " " + std::to_string(r.bx) + " " +
                     std::to_string(r.cx) + " " + std::to_string(r.dx));
}

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    TestMachine tm{{.virtual_time = true, .has_clock = true, .clock_ns = 0}};
    Machine& m = tm.machine();
};

TEST_F(MachineTest, KeyRingHoldsFifteenKeysAndDropsTheRest) {
    for (uint16_t i = 0; i < 17; ++i) BiosKeyboardInterrupt(uint16_t(0x1E61 + i));
    Regs peek = Int(0x16, 0x0100);
    EXPECT_FALSE(peek.zero);
    EXPECT_EQ(peek.ax, 0x1E61);
    std::vector<uint16_t> got;
    for (;;) {
        if (Int(0x16, 0x0100).zero) break;
        got.push_back(Int(0x16, 0x0000).ax);
    }
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.front(), 0x1E61);
    EXPECT_EQ(got.back(), 0x1E61 + 14);
    EXPECT_EQ(m.keyboard_owner.load(), getpid());
}

TEST_F(MachineTest, HostKeysArePacedByTheProgramsReads) {
    // Shift+Left then a plain key, pushed at once: each is seen with its own shift state.
    PushShiftFlags(m, 0x02);
    PushKey(m, 0x4B00, 0x02);
    PushShiftFlags(m, 0x00);
    for (uint16_t i = 0; i < 20; ++i) PushKey(m, uint16_t(0x1E61 + i), 0);
    EXPECT_EQ(Int(0x16, 0x0000).ax, 0x4B00);
    EXPECT_EQ(PeekB(0x40, 0x17), 0x02);
    EXPECT_EQ(Int(0x16, 0x0000).ax, 0x1E61);
    EXPECT_EQ(PeekB(0x40, 0x17), 0x00);
    int more = 0;
    while (!Int(0x16, 0x0100).zero) more += Int(0x16, 0x0000).ax != 0;
    EXPECT_EQ(more, 19);  // none lost to the ring's size
}

TEST_F(MachineTest, HaltTakesInputPastAnUnreadKey) {
    // A loop that waits for the release of a button, as a drag does: a key pressed meanwhile
    // waits in the ring, and the release still arrives.
    Int(0x10, 0x0012);
    Int(0x33, 0x0000);
    PushMouse(m, 10, 10, 1);
    Halt();
    ASSERT_EQ(m.mouse.buttons, 1);
    PushKey(m, 0x1E61, 0);
    PushMouse(m, 10, 10, 0);
    for (int pass = 0; m.mouse.buttons != 0 && pass < 10; ++pass) Halt();
    EXPECT_EQ(m.mouse.buttons, 0);
    EXPECT_EQ(Int(0x16, 0x0000).ax, 0x1E61);
}

TEST_F(MachineTest, HaltStopsAtAFullKeyRingSoNoKeyIsLost) {
    Int(0x10, 0x0012);
    Int(0x33, 0x0000);
    PushMouse(m, 10, 10, 1);
    for (uint16_t i = 0; i < 16; ++i) PushKey(m, uint16_t(0x1E61 + i), 0);
    PushMouse(m, 10, 10, 0);
    Halt();
    Halt();
    EXPECT_EQ(m.mouse.buttons, 1);  // behind the sixteenth key, which has no room
    EXPECT_EQ(Int(0x16, 0x0000).ax, 0x1E61);
    Halt();
    EXPECT_EQ(m.mouse.buttons, 0);
    std::vector<uint16_t> rest;
    while (!Int(0x16, 0x0100).zero) rest.push_back(Int(0x16, 0x0000).ax);
    ASSERT_EQ(rest.size(), 15u);
    EXPECT_EQ(rest.back(), 0x1E61 + 15);
}

TEST_F(MachineTest, ShiftFlagsFollowTheHost) {
    PushShiftFlags(m, 0x0A);
    EXPECT_EQ(Int(0x16, 0x0200).al(), 0x0A);
    EXPECT_EQ(PeekB(0x40, 0x17), 0x0A);
    PushKey(m, 0x5400, 0x02);
    EXPECT_EQ(Int(0x16, 0x0000).ax, 0x5400);
    EXPECT_EQ(PeekB(0x40, 0x17), 0x02);
}

TEST_F(MachineTest, TicksRunTheHookInOrderWithInput) {
    previous_timer = GetVector(0x08);
    SetVector(0x08, MakeHandler(TimerHook));
    uint16_t start = PeekW(0x40, 0x6C);
    AdvanceTicks(m, 1);
    PushKey(m, 0x011B, 0);  // stamped at the first tick
    AdvanceTicks(m, 2);
    Regs r = Int(0x16, 0x0100);  // everything is delivered here, in order
    EXPECT_EQ(r.ax, 0x011B);
    std::vector<std::string> want{"tick " + std::to_string(start + 1),
                                  "tick " + std::to_string(start + 2),
                                  "tick " + std::to_string(start + 3)};
    EXPECT_EQ(events, want);
    EXPECT_EQ(Int(0x1A, 0x0000).dx, start + 3);
    SetVector(0x08, previous_timer);
}

TEST_F(MachineTest, DisabledInterruptsHoldDeliveryBack) {
    previous_timer = GetVector(0x08);
    SetVector(0x08, MakeHandler(TimerHook));
    {
        InterruptGuard guard;
        AdvanceTicks(m, 2);
        Int(0x16, 0x0100);
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events.size(), 2u);  // delivered when interrupts came back on
    SetVector(0x08, previous_timer);
}

TEST_F(MachineTest, MidnightWrapsTheCountAndSetsTheFlagOnce) {
    // 1800AEh is near the end of the day (the count stops at 1800AFh for the last fraction of
    // a second, as the PIT's day is 1,573,042.7 ticks long); six ticks later it is past midnight.
    Int(0x1A, 0x0100, 0, 0x0018, 0x00AE);
    AdvanceTicks(m, 6);
    Regs r = Int(0x1A, 0x0000);
    EXPECT_EQ(r.al(), 1);
    EXPECT_LT((uint32_t(r.cx) << 16 | r.dx), 5u);
    EXPECT_EQ(Int(0x1A, 0x0000).al(), 0);
}

TEST_F(MachineTest, TimeArithmetic) {
    EXPECT_EQ(NsToTicks(TicksToNs(1)), 1u);
    EXPECT_EQ(NsToTicks(TicksToNs(1) - 1), 0u);
    EXPECT_EQ(NsToTicks(TicksToNs(18)), 18u);
    EXPECT_EQ(TimeOfDayTicks(0), 0u);
    EXPECT_EQ(TimeOfDayTicks(86400LL * 1000000000 - 1), kTicksPerDay - 1);
    EXPECT_EQ(TimeOfDayTicks(3600LL * 1000000000), 65543u);  // 3600 x 18.2065
}

TEST_F(MachineTest, VideoModesAndBiosArea) {
    Int(0x10, 0x0012);
    EXPECT_EQ(Int(0x10, 0x0F00).al(), 0x12);
    EXPECT_EQ(PeekB(0x40, 0x49), 0x12);
    m.vga.planes[2][5] = 0xFF;
    Int(0x10, 0x0012);  // the mode set clears the planes
    EXPECT_EQ(m.vga.planes[2][5], 0);
    Int(0x10, 0x0003);
    Regs q = Int(0x10, 0x0F00);
    EXPECT_EQ(q.al(), 0x03);
    EXPECT_EQ(q.ah(), 80);
    EXPECT_EQ(PeekW(0xB800, 0), 0x0720);

    Int(0x10, 0x0200, 0, 0, 0x0C22);  // row 12, column 34
    Regs c = Int(0x10, 0x0300);
    EXPECT_EQ(c.dh(), 12);
    EXPECT_EQ(c.dl(), 34);
}

TEST_F(MachineTest, AdapterIdentificationReportsAVga) {
    Regs dcc = Int(0x10, 0x1A00);
    EXPECT_EQ(dcc.al(), 0x1A);
    EXPECT_EQ(dcc.bl(), 0x08);
    Regs ega = Int(0x10, 0x1200, 0x0010);
    EXPECT_NE(ega.bl(), 0x10);
    EXPECT_EQ(ega.bh(), 0);
}

TEST_F(MachineTest, PaletteRegistersDacAndPlaneEnable) {
    Int(0x10, 0x0012);
    Int(0x10, 0x1000, 0x3F05);  // register 5 := 3Fh
    EXPECT_EQ(Int(0x10, 0x1007, 0x0005).bh(), 0x3F);
    FarPtr table = LowAlloc(6);
    const uint8_t rgb[6] = {1, 2, 3, 0x3F, 0x3F, 0x3F};
    std::memcpy(Far(table), rgb, 6);
    Regs r;
    r.ax = 0x1012;
    r.bx = 4;
    r.cx = 2;
    r.es = table.seg;
    r.dx = table.off;
    Int(0x10, r);
    EXPECT_EQ(m.vga.dac[4][2], 3);
    EXPECT_EQ(m.vga.dac[5][0], 0x3F);
    Regs one = Int(0x10, 0x1015, 4);
    EXPECT_EQ(one.dh(), 1);
    EXPECT_EQ(one.ch(), 2);
    EXPECT_EQ(one.cl(), 3);
    Int(0x10, 0x1000, 0x0012);  // colour plane enable 0: the screen shows colour 0
    EXPECT_EQ(m.vga.attr[0x12], 0);
}

TEST_F(MachineTest, MouseDriverResetCounterAndState) {
    Int(0x10, 0x0012);
    Regs reset = Int(0x33, 0x0000);
    EXPECT_EQ(reset.ax, 0xFFFF);
    EXPECT_EQ(reset.bx, 2);
    EXPECT_EQ(m.mouse.counter, -1);
    Int(0x33, 0x0001);
    Int(0x33, 0x0001);  // showing twice does not go past visible
    EXPECT_EQ(m.mouse.counter, 0);
    Int(0x33, 0x0002);
    Int(0x33, 0x0002);
    Int(0x33, 0x0001);
    EXPECT_EQ(m.mouse.counter, -1);  // two hides need two shows

    PushMouse(m, 639, 479, 1);
    Regs s = Int(0x33, 0x0003);
    EXPECT_EQ(s.bx, 1);
    EXPECT_EQ(s.cx, 639);
    EXPECT_EQ(s.dx, 479);
}

TEST_F(MachineTest, MouseHandlerGetsTheConditionsItAskedFor) {
    Int(0x10, 0x0012);
    Int(0x33, 0x0000);
    FarPtr h = MakeHandler(MouseHandler);
    Regs r;
    r.ax = 0x000C;
    r.cx = 0x0006;  // left press and release only
    r.es = h.seg;
    r.dx = h.off;
    Int(0x33, r);
    PushMouse(m, 10, 20, 0);
    PushMouse(m, 10, 20, 1);
    PushMouse(m, 12, 20, 3);  // moves and presses right: neither is asked for
    PushMouse(m, 12, 20, 0);  // both released: only the left release is asked for
    Int(0x33, 0x0003);
    std::vector<std::string> want{"mouse 2 1 10 20", "mouse 20 0 12 20"};
    EXPECT_EQ(events, want);
}

TEST_F(MachineTest, CapturedMotionFollowsTheMickeyRatio) {
    Int(0x10, 0x0012);
    Int(0x33, 0x0000);
    Int(0x33, 0x0004, 0, 100, 100);
    Int(0x33, 0x000F, 0, 16, 16);  // 16 mickeys per 8 pixels: half speed
    PushMouseMotion(m, 20, -7, 0);
    PushMouseMotion(m, 0, -1, 0);
    Regs s = Int(0x33, 0x0003);
    EXPECT_EQ(s.cx, 110);
    EXPECT_EQ(s.dx, 96);
}

TEST_F(MachineTest, PointerShapeFromConventionalMemory) {
    FarPtr shape = LowAlloc(64);
    for (int i = 0; i < 32; ++i) PokeW(shape.seg, uint16_t(shape.off + 2 * i), uint16_t(i));
    Regs r;
    r.ax = 0x0009;
    r.bx = 7;
    r.cx = 8;
    r.es = shape.seg;
    r.dx = shape.off;
    Int(0x33, r);
    EXPECT_EQ(m.mouse.hot_x, 7);
    EXPECT_EQ(m.mouse.hot_y, 8);
    EXPECT_EQ(m.mouse.screen_mask[15], 15);
    EXPECT_EQ(m.mouse.cursor_mask[0], 16);
}

TEST(MachineWithoutMouse, VectorIsNullAndTheDriverSilent) {
    TestMachine tm({.virtual_time = true, .mouse_present = false});
    Regs v = Int(0x21, 0x3533);
    EXPECT_EQ(v.es, 0);
    EXPECT_EQ(v.bx, 0);
    EXPECT_EQ(Int(0x33, 0x0000).ax, 0);
}

TEST_F(MachineTest, SpeakerRecordsToneFrequencyAndLength) {
    AdvanceTicks(m, 4);
    uint8_t gate = In(0x61);
    Out(0x61, gate | 3);  // the gate opens before the divisor is written, as the beep does it
    Out(0x43, 0xB6);
    Out(0x42, 1500 & 0xFF);
    Out(0x42, 1500 >> 8);
    AdvanceTicks(m, 2);
    Int(0x1A, 0x0000);
    Out(0x61, gate & ~3);
    std::vector<ToneRecord> tones = TakeTones(m);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].start_tick, 4u);
    EXPECT_EQ(tones[0].frequency, 795u);
    EXPECT_EQ(tones[0].length, 2u);
}

TEST_F(MachineTest, DosVersionAndVectors) {
    Regs v = Int(0x21, 0x3000);
    EXPECT_EQ(v.al(), 6);
    EXPECT_EQ(v.ah(), 22);
    Regs set;
    set.ax = 0x2560;
    set.ds = 0x1234;
    set.dx = 0x5678;
    Int(0x21, set);
    Regs get = Int(0x21, 0x3560);
    EXPECT_EQ(get.es, 0x1234);
    EXPECT_EQ(get.bx, 0x5678);
}

TEST_F(MachineTest, LowAllocGivesDistinctZeroedBlocks) {
    FarPtr a = LowAlloc(100), b = LowAlloc(1);
    EXPECT_FALSE(a.IsNull());
    EXPECT_GE(b.Linear(), a.Linear() + 100);
    EXPECT_EQ(*Far(b), 0);
    EXPECT_TRUE(LowAlloc(0xFFFF).IsNull());  // more than the program's area
}

// ---- sleeping through ticks, in real time ----

// The BIOS count at each tick the hook saw, read as the handler would (not a poll).
std::vector<uint32_t> hook_counts;
void CountingHook(Regs&) {
    Regs r;
    CallHandler(previous_timer, r);
    uint32_t count;
    std::memcpy(&count, Linear(bda::kTickCount), 4);
    hook_counts.push_back(count);
}

// A real-time machine attached as a DOS program is, with the hook on the timer.
class RestingProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        hook_counts.clear();
        previous_timer = GetVector(0x08);
        SetVector(0x08, MakeHandler(CountingHook));
    }
    void TearDown() override { SetVector(0x08, previous_timer); }
    void Poll() { Int(0x16, 0x0100); }
    // Polls until one poll has slept to a tick and the next has seen that: the program is at
    // rest just after a tick, and its next poll sleeps.
    void ComeToRest() {
        Poll();
        Poll();
        Poll();
    }
    // The ticks the next poll delivers.
    size_t TicksOfAPoll() {
        const size_t before = hook_counts.size();
        Poll();
        return hook_counts.size() - before;
    }

    test::ClockedMachine cm{false};
    Machine& m = cm.machine();
};

TEST_F(RestingProgramTest, APollSleepsThroughTheTicksItNeedsNotAndRunsThemAllOnWaking) {
    // A tick that falls between the rest and the poll (the test was not scheduled in time)
    // undoes what was said: tries again.
    size_t ticks = 0;
    for (int attempt = 0; attempt < 5 && ticks < 4; ++attempt) {
        ComeToRest();
        NextTickNeeded(4);
        ticks = TicksOfAPoll();
    }
    EXPECT_GE(ticks, 4u);
    for (size_t i = 1; i < hook_counts.size(); ++i)
        EXPECT_EQ(hook_counts[i], hook_counts[i - 1] + 1) << "tick " << i;
}

TEST_F(RestingProgramTest, InputWakesASleepThatNeedsNoTicksAtOnce) {
    ComeToRest();
    NextTickNeeded(100);  // five seconds
    std::thread host([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PushKey(m, 0x1E61, 0);
    });
    while (Int(0x16, 0x0100).zero) {
    }
    host.join();
    EXPECT_LT(hook_counts.size(), 100u);
    EXPECT_EQ(Int(0x16, 0x0000).ax, 0x1E61);
}

TEST_F(RestingProgramTest, WorkBeforeThePollUndoesWhatWasSaid) {
    const struct {
        const char* name;
        void (*work)();
    } cases[] = {
        {"a port written", [] { Out(0x3CE, 0); }},
        {"a DOS call", [] { Int(0x21, 0x3000); }},
        {"a tick", [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComeToRest();
        NextTickNeeded(100);
        c.work();
        hook_counts.clear();
        while (hook_counts.empty()) Poll();
        EXPECT_LT(hook_counts.size(), 100u);
    }
}

}  // namespace
