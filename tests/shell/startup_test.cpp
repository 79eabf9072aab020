// The main program's free-space rule and its side of the handoff.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine_host.h"
#include "platform/pc.h"
#include "shell/handoff.h"
#include "shell/startup.h"

namespace {

TEST(StartupChecks, FreeSpaceRule) {
    struct Case {
        uint16_t ax, bx, cx;
        bool enough;
    } cases[] = {
        {1, 4000, 32, true},      // 128,000 bytes: exactly 125 KB
        {1, 4129, 31, false},     // 127,999 bytes: 124 KB and 1023 bytes
        {64, 32767, 512, true},   // the 2 GB a large drive reports
        {0xFFFF, 0, 0, true},     // DOS's error value passes, as the logical shift makes it
        {4, 0, 512, false},       // a full disk
    };
    for (const Case& c : cases)
        EXPECT_EQ(orlo::EnoughFreeSpace(c.ax, c.bx, c.cx), c.enough) << c.bx << " " << c.cx;
}

std::string Counted(platform::FarPtr p) {
    const uint8_t* s = platform::Far(p);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(Handoff, StringsAndPointersAsTheLauncherReadsThem) {
    platform::TestMachine tm;
    std::string tail(130, 't');
    orlo::HandOver("C:\\DOS\\EDIT.COM", tail, 0xC1);
    platform::FarPtr path{platform::PeekW(0x40, 0xF0), platform::PeekW(0x40, 0xF2)};
    platform::FarPtr line{platform::PeekW(0x40, 0xF4), platform::PeekW(0x40, 0xF6)};
    EXPECT_EQ(Counted(path), "C:\\DOS\\EDIT.COM");
    // The tail is cut to 120 characters; the flag byte is the last counted byte.
    std::string counted = Counted(line);
    ASSERT_EQ(counted.size(), 121u);
    EXPECT_EQ(counted.substr(0, 120), std::string(120, 't'));
    EXPECT_EQ(uint8_t(counted[120]), 0xC1);

    orlo::HandOver(std::string(130, 'p'), "", 0x40);  // a path cut to 120, an empty tail
    EXPECT_EQ(Counted(path), std::string(120, 'p'));
    EXPECT_EQ(Counted(line), std::string(1, '\x40'));
}

}  // namespace
