// End to end: the launcher ORLO.EXE with a stand-in main program that records each
// StartParameter and hands over the programs of a plan, and the real OR94.EXE's start-up
// checks, under `orlo --headless`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;
using e2e::ReadText;

namespace {

class LauncherEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orlo-launcher-XXXXXX";
        dir_ = fs::canonical(mkdtemp(name));
        c_ = dir_ / "c";
        fs::create_directories(c_ / "ORLO");
        fs::create_symlink(LAUNCHER_PATH, c_ / "ORLO" / "ORLO.EXE");
        fs::create_symlink(RECORD_PATH, c_ / "record");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void UseStandIn() { fs::create_symlink(STAND_IN_PATH, c_ / "ORLO" / "OR94.EXE"); }

    void Plan(const std::vector<std::string>& lines) {
        std::ofstream plan(c_ / "plan.txt");
        for (const std::string& line : lines) plan << line << "\n";
    }

    e2e::OrloRun Orlo(std::vector<std::string> args, const std::string& script = "") {
        std::vector<std::string> all{"--headless", "--virtual-time", "--home", c_.string()};
        if (!script.empty()) {
            std::ofstream(dir_ / "script.orlo") << script;
            all.push_back("--script");
            all.push_back((dir_ / "script.orlo").string());
        }
        all.insert(all.end(), args.begin(), args.end());
        return e2e::RunOrlo(dir_, all);
    }

    std::string Log() { return ReadText(c_ / "log.txt"); }

    fs::path dir_, c_;
};

TEST_F(LauncherEndToEnd, StartParametersFollowTheLastHandoff) {
    UseStandIn();
    Plan({"C:\\RECORD.EXE\tone two\t40", "C:\\RECORD.EXE\tx\tC0", "C:\\RECORD.EXE\t\t3F",
          "C:\\NOPE.EXE\ty\t80"});
    e2e::OrloRun run = Orlo({});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(),
              "param #O#TAA\n"
              "run:|one|two\n"
              "param #O#FP@\n"
              "run:|x\n"
              "param #O#FPC\n"
              "run:\n"
              "param #O#F@@\n"  // other bits of the flag byte are ignored
              "param #O#F@C\n"  // the missing program was skipped without a word
              );
}

TEST_F(LauncherEndToEnd, HandedOverHostProgramPrintsInColourOnTheConsole) {
    UseStandIn();
    // EXEC of a host program (a shell script, C:\COLOURS.EXE to DOS) by the launcher.
    std::ofstream(c_ / "colours") << "#!/bin/sh\n"
                                     "printf 'plain \\033[31mred \\342\\226\\210\\033[0m done\\n'\n";
    fs::permissions(c_ / "colours", fs::perms::owner_all);
    Plan({"C:\\COLOURS.EXE\t\t00"});
    e2e::OrloRun run = Orlo({}, "idle\nexpect-text 2 0 plain red \u2588 done\nscreenshot shot.png\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "param #O#TAA\nparam #O#F@@\n");
    EXPECT_EQ(e2e::PngPixel((dir_ / "shot.png").string(), 10 * 8 + 3, 2 * 16 + 8), 0xAA0000u);
}

TEST_F(LauncherEndToEnd, LongCommandLinesAndPaths) {
    UseStandIn();
    // A path of 79 characters to RECORD.EXE, handed over with five more characters.
    fs::path deep = c_;
    std::string dos = "C:";
    while (dos.size() + 9 + 11 <= 79) {
        deep /= "DDDDDDDD";
        dos += "\\DDDDDDDD";
    }
    std::string last(79 - dos.size() - 12, 'E');
    deep /= last;
    dos += "\\" + last;
    fs::create_directories(deep);
    fs::create_symlink(RECORD_PATH, deep / "record");
    dos += "\\RECORD.EXE";
    ASSERT_EQ(dos.size(), 79u);

    std::string line120 = std::string(59, 'a') + " " + std::string(60, 'b');
    std::string tail200(200, 'y');
    Plan({"C:\\RECORD.EXE\t" + line120 + "\t00", dos + "ZZZZZ\tcut\t00",
          "!C:\\RECORD.EXE\t" + tail200 + "\t00"});
    e2e::OrloRun run = Orlo({});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "param #O#TAA\nrun:|" + std::string(59, 'a') + "|" + std::string(60, 'b') +
                         "\nparam #O#F@@\nrun:|cut\nparam #O#F@@\nrun:|" + std::string(126, 'y') +
                         "\nparam #O#F@@\n");
}

TEST_F(LauncherEndToEnd, MissingMainProgramIsReported) {
    // A launcher in a directory without OR94.EXE.
    fs::create_directories(c_ / "OTHER");
    fs::create_symlink(LAUNCHER_PATH, c_ / "OTHER" / "ORLO.EXE");
    e2e::OrloRun run = Orlo({"C:\\OTHER\\ORLO.EXE"},
                            "idle\nexpect-text 1 0 Orlo Version 1.0\n"
                            "expect-text 2 0 Could not load OR94.EXE; please read documentation.\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

TEST_F(LauncherEndToEnd, MainProgramStartedDirectlyIsAnOverlayFile) {
    for (const char* param : {"", "XYZTAA", "#O#TA", "#O#TAAA"}) {
        std::vector<std::string> args{"C:\\ORLO\\OR94.EXE"};
        if (*param) args.push_back(param);
        e2e::OrloRun run = Orlo(args, "idle\nexpect-text 1 0 Orlo Overlay File.\nexpect-mode 3\n");
        EXPECT_EQ(run.exit_code, 0) << param << run.errors;
        EXPECT_EQ(ReadText(c_ / "log.txt"), "");
    }
}

TEST_F(LauncherEndToEnd, WaitForKeyEmptiesTheKeyboardFirstAndClearScreenClears) {
    fs::create_symlink(PRELUDE_PATH, c_ / "prelude");
    // Two keys typed before the main program starts stay in the BIOS ring for it; it empties
    // the ring, prompts, and goes on only at a key typed after the prompt; then "C" clears
    // the colour text screen and leaves the monochrome one.
    e2e::OrloRun run = Orlo({"C:\\PRELUDE.EXE", "3", "1", "#O#FPC"},
                            "idle\ntype ab\nidle\nwait 20\n"
                            "expect-text 1 0 Press any key to return to Orlo...\n"
                            "key x\nidle\nkey alt+x\nidle\nexpect-text 0 0     \n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadText(c_ / "prelude.txt"), "exec 0 colour      mono YYYY keys 0\n");
}

TEST_F(LauncherEndToEnd, ClearScreenInModeSevenClearsTheMonochromeScreen) {
    fs::create_symlink(PRELUDE_PATH, c_ / "prelude");
    e2e::OrloRun run =
        Orlo({"C:\\PRELUDE.EXE", "7", "0", "#O#F@C"}, "idle\nkey alt+x\nidle\nexpect-mode 7\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadText(c_ / "prelude.txt"), "exec 0 colour XXXX mono      keys 0\n");
}

TEST_F(LauncherEndToEnd, FreeSpaceOf125KbPassesAnd124Fails) {
    // With the checks passed the main program comes up (and Alt+X ends it); without, it
    // ends with its message.
    for (const char* kb : {"125", "124"}) {
        std::vector<std::string> args{"--drive", std::string("C=") + c_.string() + ",free=" + kb,
                                      "C:\\ORLO\\OR94.EXE", "#O#F@@"};
        std::string want = std::string(kb) == "124"
                               ? "expect-text 0 0 Orlo requires at least 125 Kb free disk space.\n"
                               : "expect-mode 12h\nkey alt+x\nidle\nexpect-mode 3\n";
        e2e::OrloRun run = Orlo(args, "idle\n" + want);
        EXPECT_EQ(run.exit_code, 0) << kb << run.errors;
    }
}

}  // namespace
