// Video and cursor queries, the saved text screen, adapter and DOS version, the delay, and
// the beep as the speaker records it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine_host.h"
#include "platform/pc.h"
#include "system/bios.h"
#include "system/heap.h"
#include "tests/platform/clocked_machine.h"

using namespace orlo;
using platform::Machine;
using platform::test::ClockedMachine;

namespace {

void SetMode(uint8_t mode) {
    platform::Regs r;
    r.ax = mode;
    platform::Int(0x10, r);
}

uint8_t* Screen(uint32_t base) { return platform::Linear(base); }

class BiosTest : public ::testing::Test {
protected:
    platform::TestMachine tm;
    Machine& m = tm.machine();
};

TEST_F(BiosTest, VideoModeAndCursor) {
    EXPECT_EQ(GetVideoMode(), 3);
    SetMode(0x12);
    RememberVideoMode();
    EXPECT_EQ(PreviousVideoMode, 0x12);
    SetMode(0x03);

    GotoXY(34, 12);
    EXPECT_EQ(WhereX(), 34);
    EXPECT_EQ(WhereY(), 12);
    EXPECT_EQ(m.memory[platform::bda::kCursorPos], 34);  // page 0, column then row
    EXPECT_EQ(m.memory[platform::bda::kCursorPos + 1], 12);
}

TEST_F(BiosTest, AdapterIsVgaAndDosIs622) {
    EXPECT_EQ(DetectAdapter(), 5);
    EXPECT_EQ(DosVersion(), 622);
}

// Fills the 4000 bytes of a text screen with a pattern that differs per cell and per seed.
void Pattern(uint8_t* screen, uint8_t seed) {
    for (int i = 0; i < kTextScreenBytes; ++i) screen[i] = uint8_t(i * 13 + seed);
}
bool HasPattern(const uint8_t* screen, uint8_t seed) {
    for (int i = 0; i < kTextScreenBytes; ++i)
        if (screen[i] != uint8_t(i * 13 + seed)) return false;
    return true;
}

struct ScreenCase {
    uint8_t mode;
    uint32_t used, other;  // the segment of the mode, and the one it must leave alone
};

class TextScreenTest : public BiosTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(TextScreenTest, SaveAndRestoreUseTheSegmentOfTheMode) {
    const ScreenCase& c = GetParam();
    SetMode(c.mode);
    Pattern(Screen(c.used), 1);
    Pattern(Screen(c.other), 2);
    GotoXY(5, 20);
    uint32_t free_before = FreeMemory();

    TextScreenSave save;
    SaveTextScreen(save);
    ASSERT_NE(save.screen, nullptr);
    EXPECT_EQ(free_before - FreeMemory(), kTextScreenBytes);
    EXPECT_EQ(save.column, 5);
    EXPECT_EQ(save.row, 20);
    EXPECT_TRUE(HasPattern(save.screen, 1));

    Pattern(Screen(c.used), 9);
    Pattern(Screen(c.other), 3);
    GotoXY(0, 0);
    RestoreTextScreen(save);
    EXPECT_TRUE(HasPattern(Screen(c.used), 1));
    EXPECT_TRUE(HasPattern(Screen(c.other), 3));
    EXPECT_EQ(WhereX(), 5);
    EXPECT_EQ(WhereY(), 20);
    EXPECT_NE(save.screen, nullptr);  // a plain restore keeps the copy for the next time

    Pattern(Screen(c.used), 4);
    RestoreAndFreeTextScreen(save);
    EXPECT_TRUE(HasPattern(Screen(c.used), 1));
    EXPECT_EQ(save.screen, nullptr);
    EXPECT_EQ(FreeMemory(), free_before);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextScreenTest,
                         ::testing::Values(ScreenCase{3, platform::bda::kTextColour,
                                                      platform::bda::kTextMono},
                                           ScreenCase{7, platform::bda::kTextMono,
                                                      platform::bda::kTextColour}));

TEST_F(BiosTest, SavingAgainReplacesTheCopy) {
    uint32_t free_before = FreeMemory();
    TextScreenSave save;
    SaveTextScreen(save);
    SaveTextScreen(save);
    EXPECT_EQ(free_before - FreeMemory(), kTextScreenBytes);
    RestoreAndFreeTextScreen(save);
    EXPECT_EQ(FreeMemory(), free_before);
}

TEST_F(BiosTest, CalibrationEndsWithoutTheClockMoving) {
    // The test machine's clock stands still: a calibration that waited for it would hang.
    uint64_t ticks = platform::CurrentTicks(m);
    DelayCount = 0;
    CalibrateDelay();
    EXPECT_EQ(DelayCount, 0xFFFF / 55);  // the whole count: the timer byte never moved
    EXPECT_EQ(platform::CurrentTicks(m), ticks);
}

TEST_F(BiosTest, DelayLetsVirtualTimePass) {
    int64_t before = m.virtual_ns.load();
    Delay(0);
    EXPECT_EQ(m.virtual_ns.load(), before);
    Delay(110);
    EXPECT_EQ(m.virtual_ns.load() - before, 110 * 1000000LL);
    // 110 ms is two ticks: the BIOS count has moved with it.
    platform::Regs r;
    platform::Int(0x1A, r);
    EXPECT_EQ(platform::CurrentTicks(m), 2u);
}

// The tones that lasted at least a tick (changing the divisor while the gate is open ends
// a tone of no length at the old one).
std::vector<platform::ToneRecord> HeardTones(Machine& m) {
    std::vector<platform::ToneRecord> heard;
    for (const platform::ToneRecord& t : platform::TakeTones(m))
        if (t.length > 0) heard.push_back(t);
    return heard;
}

TEST(Beep, SoundsTheDivisorForTheTicksAndClosesTheGate) {
    ClockedMachine cm;
    Machine& m = cm.machine();
    platform::AdvanceTicks(m, 3);
    cm.RunWithClock(1, [] { Beep(1500, 2); });
    std::vector<platform::ToneRecord> tones = HeardTones(m);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].start_tick, 3u);
    EXPECT_EQ(tones[0].frequency, 795u);  // 1,193,182 / 1500
    EXPECT_EQ(tones[0].length, 2u);
    EXPECT_EQ(m.speaker.control, 0xB6);
    EXPECT_EQ(m.speaker.divisor, 1500);
    EXPECT_EQ(m.speaker.port61 & 3, 0);
}

TEST(Beep, EndsWhenTheClockJumpsPastItsEnd) {
    // Five ticks at once: the beep ends at the first look after them instead of waiting
    // for the count to come round to its end again.
    ClockedMachine cm;
    Machine& m = cm.machine();
    cm.RunWithClock(5, [] { Beep(1500, 2); });
    std::vector<platform::ToneRecord> tones = HeardTones(m);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].length, 5u);
}

TEST(Beep, SleepsThroughTheToneAsAHaltedProgram) {
    // The count moves only when the timer runs: the beep halts for it rather than polling
    // the clock over and over. A poll that finds nothing moves the clock too, so a loop of
    // polls still ends, but its ticks are not counted as halts.
    platform::TestMachine tm;
    Machine& m = tm.machine();
    platform::AdvanceTicks(m, 7);
    int halts = 0;
    bool halted = false;  // a halt rests too: its tick is the halt's
    tm.OnHalt([&] {
        ++halts;
        halted = true;
        platform::AdvanceTicks(m, 1);
    });
    tm.OnRest([&] {
        if (!halted) platform::AdvanceTicks(m, 1);
        halted = false;
    });
    Beep(1500, 3);
    tm.OnHalt(nullptr);
    tm.OnRest(nullptr);
    EXPECT_EQ(halts, 3);
    std::vector<platform::ToneRecord> tones = HeardTones(m);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].start_tick, 7u);
    EXPECT_EQ(tones[0].length, 3u);
    EXPECT_EQ(m.speaker.port61 & 3, 0);
}

TEST(Beep, NoTicksIsNoSound) {
    platform::TestMachine tm;
    Beep(1500, 0);
    EXPECT_TRUE(HeardTones(tm.machine()).empty());
    EXPECT_EQ(tm.machine().speaker.port61 & 3, 0);
}

}  // namespace
