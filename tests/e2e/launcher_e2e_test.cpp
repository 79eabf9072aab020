// End to end: the launcher ORLO.EXE with a stand-in main program that records each
// StartParameter and hands over the programs of a plan, and the real OR94.EXE's start-up
// checks, under `orlo --headless`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;
using e2e::ReadText;

namespace {

class LauncherEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        c_ = dir_ / "c";
        fs::create_directories(c_ / "ORLO");
        fs::create_symlink(LAUNCHER_PATH, c_ / "ORLO" / "ORLO.EXE");
        fs::create_symlink(RECORD_PATH, c_ / "record");
    }

    void UseStandIn() { fs::create_symlink(STAND_IN_PATH, c_ / "ORLO" / "OR94.EXE"); }

    void Plan(const std::vector<std::string>& lines) {
        std::ofstream plan(c_ / "plan.txt");
        for (const std::string& line : lines) plan << line << "\n";
    }

    e2e::OrloRun Orlo(std::vector<std::string> args, const std::string& script = "",
                      const std::vector<std::pair<std::string, std::string>>& env = {}) {
        std::vector<std::string> all{"--headless", "--virtual-time", "--home", c_.string()};
        if (!script.empty()) {
            std::ofstream(dir_ / "script.orlo") << script;
            all.push_back("--script");
            all.push_back((dir_ / "script.orlo").string());
        }
        all.insert(all.end(), args.begin(), args.end());
        return e2e::RunOrlo(dir_, all, env);
    }

    std::string Log() { return ReadText(c_ / "log.txt"); }
    // The DOS paths the stand-in was started by, one a run.
    std::string Paths() { return ReadText(c_ / "paths.txt"); }
    void ForgetRuns() {
        for (const char* f : {"log.txt", "paths.txt", "count.txt", "WORK/log.txt"})
            fs::remove(c_ / f);
    }

    fs::path c_;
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

TEST_F(LauncherEndToEnd, AMainProgramEndingBeforeItClearsTheAreaDoesNotRunTheLastAgain) {
    UseStandIn();
    // The second start of the main program ends before its first step: the launcher has
    // emptied the HandoffArea already, so it ends too.
    Plan({"C:\\RECORD.EXE\tx\t40", "early"});
    e2e::OrloRun run = Orlo({});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "param #O#TAA\nrun:|x\nparam #O#FP@\n");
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

TEST_F(LauncherEndToEnd, FindsTheMainProgramAfterADirectoryChangeHoweverItWasNamed) {
    UseStandIn();
    fs::create_directories(c_ / "WORK");
    fs::create_directories(c_ / "Orlo build");
    fs::create_symlink(LAUNCHER_PATH, c_ / "Orlo build" / "ORLO.EXE");
    fs::create_symlink(STAND_IN_PATH, c_ / "Orlo build" / "OR94.EXE");
    // The main program hands over a program to run in C:\WORK, and is started again there.
    Plan({"C:\\RECORD.EXE\tx\t00\tC:\\WORK"});
    struct Case {
        std::string name;  // how orlo is told the launcher
        const char* main;  // the main program's DOS path
    };
    const Case cases[] = {
        {"ORLO\\ORLO.EXE", "C:\\ORLO\\OR94.EXE"},
        {"c:\\orlo\\..\\orlo\\.\\orlo.exe", "C:\\ORLO\\OR94.EXE"},
        {(c_ / "ORLO" / "ORLO.EXE").string(), "C:\\ORLO\\OR94.EXE"},
        {"c/ORLO/../ORLO/ORLO.EXE", "C:\\ORLO\\OR94.EXE"},  // relative to orlo's directory
        {(c_ / "Orlo build" / "ORLO.EXE").string(), "C:\\ORLOBU~1\\OR94.EXE"},
    };
    for (const Case& c : cases) {
        ForgetRuns();
        e2e::OrloRun run = Orlo({c.name});
        EXPECT_EQ(run.exit_code, 0) << c.name << run.errors;
        EXPECT_EQ(Log(), "param #O#TAA\nparam #O#F@@\n") << c.name;
        EXPECT_EQ(ReadText(c_ / "WORK" / "log.txt"), "run:|x\n") << c.name;
        EXPECT_EQ(Paths(), std::string(c.main) + "\n" + c.main + "\n") << c.name;
    }
}

TEST_F(LauncherEndToEnd, ADosProgramThatNoDriveReachesIsRefused) {
    UseStandIn();
    fs::create_directories(dir_ / ".hidden");
    fs::create_directories(dir_ / "outside");
    fs::create_directories(c_ / "z");
    fs::create_symlink(LAUNCHER_PATH, dir_ / ".hidden" / "ORLO.EXE");
    fs::create_symlink(LAUNCHER_PATH, dir_ / "outside" / "ORLO.EXE");
    fs::create_symlink(RECORD_PATH, dir_ / ".hidden" / "record");
    const std::vector<std::pair<std::string, std::string>> env{{"HOME", (c_ / "z").string()}};
    // DOS shows no hidden directory; and with Z: elsewhere no drive holds the second.
    for (const fs::path& launcher : {dir_ / ".hidden/ORLO.EXE", dir_ / "outside/ORLO.EXE"}) {
        e2e::OrloRun run =
            Orlo({"--drive", "Z=" + (c_ / "z").string(), launcher.string()}, "", env);
        EXPECT_EQ(run.exit_code, 2) << launcher;
        EXPECT_NE(run.errors.find("orlo: no drive reaches " + launcher.string()), std::string::npos)
            << run.errors;
    }
    EXPECT_EQ(Log(), "");
    // A host program needs no DOS path: it runs.
    e2e::OrloRun run = Orlo({(dir_ / ".hidden" / "record").string(), "a"});
    EXPECT_EQ(run.exit_code, 3) << run.errors;
    EXPECT_EQ(Log(), "run:|a\n");
}

TEST_F(LauncherEndToEnd, LauncherTypedInADosSession) {
    UseStandIn();
    fs::create_directories(c_ / "WORK");
    fs::create_symlink(COMMAND_COM_PATH, c_ / "COMMAND.COM");
    Plan({"C:\\RECORD.EXE\tx\t00\tC:\\WORK"});
    // The shell COMMAND.COM starts works in C:\; the launcher finds its own DOS path, by
    // the name it was started with, or found along the host's PATH.
    e2e::OrloRun run = Orlo({"C:\\COMMAND.COM"},
                            "idle\nexpect-text 0 0 C>\ntype ORLO/ORLO.EXE\nkey enter\nidle\n"
                            "expect-text 2 0 Orlo Version 1.0\nexpect-text 3 0 C>\n"
                            "type cd ORLO && PATH=.:$PATH ORLO.EXE\nkey enter\nidle\n"
                            "expect-text 5 0 Orlo Version 1.0\nexpect-text 6 0 C>\n"
                            "type exit\nkey enter\nidle\n",
                            {{"SHELL", "/bin/sh"}, {"PS1", "C> "}});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "param #O#TAA\nparam #O#F@@\nparam #O#TAA\n");
    EXPECT_EQ(ReadText(c_ / "WORK" / "log.txt"), "run:|x\n");
    EXPECT_EQ(Paths(), "C:\\ORLO\\OR94.EXE\nC:\\ORLO\\OR94.EXE\nC:\\ORLO\\OR94.EXE\n");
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
                            "key x\nidle\nwait 3\nidle\nkey enter\nidle\nkey alt+x\nidle\nkey enter\nidle\nexpect-text 0 0     \n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadText(c_ / "prelude.txt"), "exec 0 colour      mono YYYY keys 0\n");
}

TEST_F(LauncherEndToEnd, ClearScreenInModeSevenClearsTheMonochromeScreen) {
    fs::create_symlink(PRELUDE_PATH, c_ / "prelude");
    e2e::OrloRun run =
        Orlo({"C:\\PRELUDE.EXE", "7", "0", "#O#F@C"}, "idle\nwait 3\nidle\nkey enter\nidle\nkey alt+x\nidle\nkey enter\nidle\nexpect-mode 7\n");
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
                               : "expect-mode 12h\nwait 3\nidle\nkey enter\nidle\nkey alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n";
        e2e::OrloRun run = Orlo(args, "idle\n" + want);
        EXPECT_EQ(run.exit_code, 0) << kb << run.errors;
    }
}

}  // namespace
