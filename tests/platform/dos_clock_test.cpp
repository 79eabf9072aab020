// The DOS clock on an in-process machine whose clock starts at 1994-03-09 19:05:00: reading
// it, setting it, refusing impossible values, and the offset kept across a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos_machine.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// timegm takes the fields as UTC, so the value does not depend on the host's time zone. The struct
// counts years from 1900 and months from 0: 1994 and 3 go in as 94 and 2. The product is formed in
// 64 bits, since seconds times 1,000,000,000 would not fit in 32.
int64_t LocalNs(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return int64_t(timegm(&t)) * 1000000000;
}

MachineOptions At1994() {
    return {.virtual_time = true, .has_clock = true, .clock_ns = LocalNs(1994, 3, 9, 19, 5, 0)};
}

Regs Dos(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) { return Int(0x21, ax, 0, cx, dx); }

// "1994-03-09 19:05:00.00 3": the date, the time and the day of the week DOS reports.
std::string Now() {
    // DOS gives the date and the time in separate calls. The day of the week comes back in AL of
    // the date call and counts from Sunday as 0, so 3 is a Wednesday.
    Regs d = Dos(0x2A00), t = Dos(0x2C00);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u %u", d.cx, d.dh(), d.dl(),
                  t.ch(), t.cl(), t.dh(), t.dl(), d.al());
    return text;
}

// The year goes in CX, the month in DH and the day in DL: 1999-12-31 gives DX = 0C1Fh. The result
// is AL, 00h for accepted and FFh for refused.
uint8_t SetDate(int year, int month, int day) {
    return Dos(0x2B00, uint16_t(year), uint16_t(month << 8 | day)).al();
}

uint8_t SetTime(int hour, int minute, int second, int hundredths) {
    return Dos(0x2D00, uint16_t(hour << 8 | minute), uint16_t(second << 8 | hundredths)).al();
}

// A file that cannot be opened reads as an empty string, so a check that the text is not empty
// also shows that the file exists.
std::string Contents(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DosClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/orlo-clock-XXXXXX";
        dir_ = mkdtemp(name);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DosClockTest, ReadsTheMachinesClock) {
    TestMachine tm(At1994());
    BootDos(tm.machine(), "");
    EXPECT_EQ(Now(), "1994-03-09 19:05:00.00 3");  // a Wednesday
    // 61,250 ms are 1 minute and 1.25 seconds, which takes 19:05:00.00 to 19:06:01.25.
    Sleep(61250);
    EXPECT_EQ(Now(), "1994-03-09 19:06:01.25 3");
}

TEST_F(DosClockTest, RefusesImpossibleDatesAndTimesAndChangesNothing) {
    struct Case {
        // Chooses the call: true passes a, b and c to SetDate as year, month and day and leaves d
        // unused; false passes all four to SetTime.
        bool date;
        int a, b, c, d;
        bool accepted;
        const char* now;  // what the clock shows after an accepted value
    };
    // The accepted values mark the edges of the range: years 1980 to 2099, and times up to
    // 23:59:59.99. 2000 is a leap year because 400 divides it. An accepted date leaves the time at
    // 19:05, and an accepted time leaves the date at 1994-03-09.
    const Case cases[] = {
        {true, 2023, 2, 29, 0, false, nullptr},
        {true, 2024, 2, 29, 0, true, "2024-02-29 19:05:00.00 4"},
        {true, 2000, 2, 29, 0, true, "2000-02-29 19:05:00.00 2"},
        {true, 1900 + 200, 2, 29, 0, false, nullptr},
        {true, 1994, 13, 1, 0, false, nullptr},
        {true, 1994, 0, 1, 0, false, nullptr},
        {true, 1994, 4, 31, 0, false, nullptr},
        {true, 1994, 4, 0, 0, false, nullptr},
        {true, 1979, 12, 31, 0, false, nullptr},
        {true, 1980, 1, 1, 0, true, "1980-01-01 19:05:00.00 2"},
        {true, 2099, 12, 31, 0, true, "2099-12-31 19:05:00.00 4"},
        {true, 2100, 1, 1, 0, false, nullptr},
        {false, 24, 0, 0, 0, false, nullptr},
        {false, 23, 60, 0, 0, false, nullptr},
        {false, 23, 59, 60, 0, false, nullptr},
        {false, 23, 59, 59, 100, false, nullptr},
        {false, 23, 59, 59, 99, true, "1994-03-09 23:59:59.99 3"},
        {false, 0, 0, 0, 0, true, "1994-03-09 00:00:00.00 3"},
    };
    for (const Case& c : cases) {
        // Each case gets a machine of its own, so a value accepted in one case cannot move the
        // starting point of the next.
        TestMachine tm(At1994());
        BootDos(tm.machine(), "");
        std::string before = Now();
        // Now() shows hundredths of a second at best. Comparing the offset itself also catches a
        // change too small to be seen there.
        int64_t offset = tm.machine().clock_offset_ns.load();
        uint8_t al = c.date ? SetDate(c.a, c.b, c.c) : SetTime(c.a, c.b, c.c, c.d);
        std::string what = std::to_string(c.a) + " " + std::to_string(c.b) + " " +
                           std::to_string(c.c) + " " + std::to_string(c.d);
        if (c.accepted) {
            EXPECT_EQ(al, 0x00) << what;
            EXPECT_EQ(Now(), c.now) << what;
        } else {
            EXPECT_EQ(al, 0xFF) << what;
            EXPECT_EQ(Now(), before) << what;
            EXPECT_EQ(tm.machine().clock_offset_ns.load(), offset) << what;
        }
    }
}

TEST_F(DosClockTest, TheBiosCountFollowsAtOnce) {
    TestMachine tm(At1994());
    BootDos(tm.machine(), "");
    ASSERT_EQ(SetTime(12, 0, 0, 0), 0);
    // 12:00 is 786,432.x ticks after midnight.
    uint32_t ticks = PeekW(0x40, 0x6C) | uint32_t(PeekW(0x40, 0x6E)) << 16;
    // The count is two words in the BIOS data area, the low one at 40h:6Ch and the high one at
    // 40h:6Eh. It is read with no sleep after the set, so it must have been brought up to date by
    // the call itself.
    EXPECT_EQ(ticks, TimeOfDayTicks(LocalNs(1994, 3, 9, 12, 0, 0)));
    EXPECT_EQ(PeekB(0x40, 0x70), 0);  // going back in time is no midnight
}

TEST_F(DosClockTest, TheOffsetIsKeptAcrossARestart) {
    fs::path file = dir_ / ".clock";
    {
        // Each block ends its machine before the next one starts. All of them begin at the same
        // 1994 time, so a later date after the restart can only come from the clock file.
        TestMachine tm(At1994());
        BootDos(tm.machine(), file.string());
        ASSERT_EQ(SetDate(1999, 12, 31), 0);
        ASSERT_EQ(SetTime(23, 59, 0, 0), 0);
        EXPECT_EQ(Now(), "1999-12-31 23:59:00.00 5");
    }
    std::string kept = Contents(file);
    EXPECT_FALSE(kept.empty());
    {
        TestMachine tm(At1994());
        BootDos(tm.machine(), file.string());
        EXPECT_EQ(Now(), "1999-12-31 23:59:00.00 5");
        EXPECT_EQ(SetDate(1999, 2, 30), 0xFF);  // a refused value writes nothing
        EXPECT_EQ(Contents(file), kept);
    }
    // Without a clock file the offset lives only as long as the machine.
    {
        TestMachine tm(At1994());
        BootDos(tm.machine(), "");
        EXPECT_EQ(Now(), "1994-03-09 19:05:00.00 3");
        // This accepted date has no file to go to: the checks below find the old file unchanged
        // and still the one entry in the directory.
        SetDate(2001, 1, 1);
    }
    EXPECT_EQ(Contents(file), kept);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
