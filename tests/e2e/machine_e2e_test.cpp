// End to end: `orlo --headless --virtual-time` runs the probe program under a script; the
// program must receive exactly the keys, mouse conditions and ticks the script sent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

using e2e::OrloRun;

class MachineEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        fs::create_directories(dir_ / "c");
        fs::create_symlink(PROBE_PATH, dir_ / "c" / "probe");
    }

    OrloRun Orlo(const std::string& script, std::vector<std::string> extra = {}) {
        extra.push_back("C:\\PROBE.EXE");
        extra.push_back((dir_ / "report.txt").string());
        return RunScript(dir_ / "c", script, extra);
    }

    std::string Read(const fs::path& p) { return e2e::ReadText(p); }

    std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(MachineEndToEnd, ProgramReceivesExactlyWhatTheScriptSends) {
    OrloRun run = Orlo(R"(# keys, mouse and ticks
idle
expect-mode 12h
expect-pixel 150 120 4
expect-pixel 10 20 14
expect-pixel 11 20 9
expect-pixel 12 20 0
type aB
key alt+x
key ctrl+enter
hold shift
key f1
release shift
mouse 100 50
press left
release left
press right
release right
idle
screenshot shot.png
wait 5
key esc
idle
expect-mode 3
expect-text 0 0 Probe done:
expect-text 5 0 Box: ╔═╗ ä
screenshot text.png
)");
    ASSERT_EQ(run.exit_code, 7) << run.errors;
    std::string report = Read(dir_ / "report.txt");
    EXPECT_EQ(Lines(report, "mouse reset"), std::vector<std::string>{"mouse reset FFFF 2"});

    std::vector<std::string> keys = Lines(report, "key ");
    ASSERT_EQ(keys.size(), 6u) << report;
    const char* want[] = {"key 1E61 flags 00", "key 3042 flags 02", "key 2D00 flags 08",
                          "key 1C0A flags 04", "key 5400 flags 02", "key 011B flags 00"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(keys[i].substr(0, 17), want[i]) << keys[i];

    // Five ticks between the last two keys, seen both by the hook and by the BIOS count.
    unsigned hook_before, bios_before, hook_after, bios_after;
    std::sscanf(keys[4].c_str(), "key %*x flags %*x hook %u bios %u", &hook_before, &bios_before);
    std::sscanf(keys[5].c_str(), "key %*x flags %*x hook %u bios %u", &hook_after, &bios_after);
    EXPECT_EQ(hook_after - hook_before, 5u);
    EXPECT_EQ(bios_after - bios_before, 5u);

    // Move (condition 1), left press 2 and release 4, right press 8 and release 16.
    std::vector<std::string> mouse = Lines(report, "mouse ");
    std::vector<std::string> calls(mouse.begin() + 1, mouse.end());
    std::vector<std::string> expected{"mouse 1 0 100 50", "mouse 2 1 100 50", "mouse 4 0 100 50",
                                      "mouse 8 2 100 50", "mouse 16 0 100 50"};
    EXPECT_EQ(calls, expected);

    // The screenshot shows the picture through the palette, with the pointer at (100, 50).
    const e2e::PngPicture shot = e2e::ReadPng((dir_ / "shot.png").string());
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_EQ(shot.At(150, 120), 0xAA0000u);  // colour 4, red
    EXPECT_EQ(shot.At(10, 20), 0xFFFF55u);    // colour 14, yellow
    EXPECT_EQ(shot.At(101, 52), 0xFFFFFFu);   // inside the driver's arrow

    // Text mode: 640x400, the second row shows the sixteen colours as full blocks.
    const e2e::PngPicture text = e2e::ReadPng((dir_ / "text.png").string());
    ASSERT_EQ(text.width, 640);
    ASSERT_EQ(text.height, 400);
    EXPECT_EQ(text.At(4 * 8 + 3, 16 + 8), 0xAA0000u);
    EXPECT_EQ(text.At(14 * 8 + 3, 16 + 8), 0xFFFF55u);
}

TEST_F(MachineEndToEnd, ClockOptionSetsTheBiosCount) {
    OrloRun run = Orlo("idle\nkey esc\nidle\n", {"--clock", "1994-03-09 19:05:00"});
    ASSERT_EQ(run.exit_code, 7) << run.errors;
    unsigned start = 0;
    std::sscanf(Read(dir_ / "report.txt").c_str(), "start ticks %u", &start);
    // 19:05:00 is 68,700 s after midnight: 68,700 x 1,193,182 / 65,536 = 1,250,787.4 ticks.
    EXPECT_EQ(start, 1250787u);
}

TEST_F(MachineEndToEnd, BeepsAreRecordedWithTickAndLength) {
    // The beep waits on the BIOS count, so under virtual time it lasts as the script waits.
    OrloRun run = Orlo("idle\nwait 3\nkey b\nwait 4\nkey esc\nidle\n",
                       {"--beeps", (dir_ / "beeps.txt").string()});
    ASSERT_EQ(run.exit_code, 7) << run.errors;
    EXPECT_EQ(Read(dir_ / "beeps.txt"), "3 795 2\n");
}

TEST_F(MachineEndToEnd, FailedCheckNamesTheLine) {
    OrloRun run = Orlo("idle\nexpect-pixel 150 120 5\nkey esc\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find("script.orlo:2: expect-pixel 150 120 5: found colour 4"),
              std::string::npos)
        << run.errors;
}

TEST_F(MachineEndToEnd, ChecksAfterTheProgramEndedStillRun) {
    OrloRun run = Orlo("idle\nkey esc\nidle\nkey a\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 7) << run.errors;
}

TEST_F(MachineEndToEnd, MissingFirstProgramIsReported) {
    fs::remove(dir_ / "c" / "probe");
    OrloRun run = Orlo("idle\n");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.errors.find("C:\\PROBE.EXE is missing"), std::string::npos) << run.errors;
}

}  // namespace
