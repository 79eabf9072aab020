// End to end: running programs through the launcher. A DOS program standing in for OR94
// loads a desktop of circle slots and a group, runs them on keys (the circle, the prompts,
// the confirmation, the Run dialog and the circle chooser), and hands the programs over to
// the launcher; the programs log what they were started with and where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/orlo_run.h"
#include "tests/shell/desktop_files.h"

namespace fs = std::filesystem;
namespace df = desktop_files;

namespace {

// Every handoff below is followed by "wait 5": the program that was handed over and the
// main program's restart have the time to come about before the next key.
constexpr uint16_t kConfirm = 0x10, kAskParameters = 0x20, kWaitKey = 0x40, kSecureOpen = 0x100,
                   kSecureClose = 0x400;

class RunningEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        c_ = dir_ / "c";
        fs::create_directories(c_ / "ORLO");
        fs::create_directories(c_ / "TOOLS");
        fs::create_directories(c_ / "WORK");
        fs::create_symlink(LAUNCHER_PATH, c_ / "ORLO" / "ORLO.EXE");
        fs::create_symlink(RUNNING_PROGRAM_PATH, c_ / "ORLO" / "OR94.EXE");
        fs::copy_file(RESOURCE_FILE, c_ / "ORLO" / "ORLO.OVL");
        fs::copy_file(ICON_LIBRARY, c_ / "ORLO" / "ORLO.LIB");
        // Copies, so that each logs its own name.
        for (const char* f : {"EDIT.COM", "EDIT.EXE", "REC.EXE", "BATREC"})
            fs::copy_file(RECORD_RUN_PATH, c_ / "TOOLS" / f);
        fs::copy_file(RECORD_RUN_DOS_PATH, c_ / "TOOLS" / "DOSREC.EXE");
        std::ofstream(c_ / "TOOLS" / "GO.BAT") << "exec \"" << (c_ / "TOOLS" / "BATREC").string()
                                                 << "\" \"$@\"\n";
        WriteDesktop();
    }

    void WriteDesktop() {
        df::Desktop d;
        d.directory = "C:\\GAMES\\";
        d.circle = {
            {.icon = 0, .name = "Editor", .file = "C:\\TOOLS\\EDIT", .parameters = "notes.txt"},
            {.icon = 1, .name = "Shell X", .file = "C:\\TOOLS\\REC.EXE", .parameters = "%COMMAND  /X"},
            {.icon = 2, .name = "Batch", .file = "C:\\TOOLS\\GO.BAT", .directory = "C:\\WORK\\",
             .parameters = "a b"},
            {.icon = 3, .name = "Dos program", .file = "C:\\TOOLS\\DOSREC.EXE", .directory = "C:\\WORK",
             .parameters = "p q"},
            {.icon = 4, .name = "Bad directory", .file = "C:\\TOOLS\\REC.EXE",
             .directory = "C:\\NOPE\\", .parameters = "anyway"},
            {.icon = 5, .name = "Missing", .file = "C:\\TOOLS\\NONE.EXE"},
        };
        df::Group games{.tag = '0', .name = "Games"};
        games.programs = {
            {.flags = kSecureOpen, .tag = 'A', .name = "Locked", .file = "C:\\TOOLS\\REC.EXE",
             .parameters = "locked", .password = "SECRET"},
            {.flags = kAskParameters, .tag = 'B', .name = "Asker", .file = "C:\\TOOLS\\REC.EXE",
             .parameters = "stored"},
            {.flags = kConfirm, .tag = 'C', .name = "Confirm", .file = "C:\\TOOLS\\REC.EXE",
             .parameters = "confirmed"},
            {.flags = kWaitKey, .tag = 'D', .name = "Waiter", .file = "C:\\TOOLS\\REC.EXE",
             .parameters = "waited"},
        };
        games.keys = df::KeySet("EFGHIJKLMNOPQRSTUVWXYZ");
        df::Group vault{.flags = kSecureOpen, .tag = '1', .name = "Vault", .password = "KEY"};
        df::Group zoo{.flags = kSecureClose, .tag = '2', .name = "Zoo", .password = "LOCK"};
        d.groups = {games, vault, zoo};
        d.group_keys = df::KeySet("3456789");
        std::ofstream(c_ / "ORLO" / "ORLO.DAT", std::ios::binary) << df::DesktopFile(d);
    }

    e2e::OrloRun Orlo(const std::string& script) {
        return RunScript(c_, script, {},
                         {{"RUN_LOG", (dir_ / "log.txt").string()}, {"SHELL", RECORD_RUN_PATH}});
    }

    std::string Log() { return e2e::ReadText(dir_ / "log.txt"); }
    std::string Results() { return e2e::ReadText(c_ / "RESULTS.TXT"); }
    std::string Data() { return e2e::ReadText(c_ / "ORLO" / "ORLO.DAT"); }

    fs::path c_;
};

TEST_F(RunningEndToEnd, TheCircleSlotsRunTheirFilesInTheirDirectories) {
    e2e::OrloRun run = Orlo(
        "idle\n"
        "key 1\nidle\nwait 5\nidle\n"          // EDIT.COM and EDIT.EXE: EDIT.EXE
        "key 2\nidle\nwait 5\nidle\n"          // %COMMAND  /X through COMMAND.COM
        "key 3\nidle\nwait 5\nidle\n"          // a batch file in C:\WORK
        "key 4\nidle\nwait 5\nidle\n"          // a DOS program, its work directory without "\"
        "key 5\nidle\nwait 3\nidle\n"  // a work directory that is not there: 235 (with its beep), then it runs
        "screenshot error235.png\n"
        "key enter\nidle\nwait 5\nidle\n"
        "key 6\nidle\nwait 3\nidle\n"  // a missing file: 2, nothing runs
        "screenshot error2.png\n"
        "key enter\nidle\n"
        "key 0\nidle\n"          // slot 0: nothing
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(),
              "EDIT.EXE|notes.txt in TOOLS\n"
              "REC.EXE|/X in TOOLS\n"
              "BATREC|a|b in WORK\n"
              "DOSREC.EXE|p|q in C:\\WORK\n"
              "REC.EXE|anyway in WORK\n");
}

TEST_F(RunningEndToEnd, ADesktopThatCannotBeSavedIsReportedAndTheProgramRunsAllTheSame) {
    // A directory where the new desktop file would be written.
    fs::create_directories(c_ / "ORLO" / "ORLO.NEW" / "x");
    const std::string before = Data();
    e2e::OrloRun run = Orlo(
        "idle\n"
        "key 1\nidle\nwait 3\nidle\nscreenshot unsaved.png\n"
        "key enter\nidle\nwait 5\nidle\n"
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "EDIT.EXE|notes.txt in TOOLS\n");
    EXPECT_EQ(Data(), before);
}

TEST_F(RunningEndToEnd, PasswordParametersAndConfirmation) {
    const std::string before = Data();
    e2e::OrloRun run = Orlo(
        "idle\n"
        "key a\nidle\nscreenshot password.png\n"
        "type wrong\nkey enter\nidle\nwait 3\nidle\nscreenshot error234.png\n"
        "key enter\nidle\n"
        "key a\nidle\ntype secret\nkey enter\nidle\nwait 5\nidle\n"   // typed in capitals: runs
        "key b\nidle\nscreenshot parameters.png\n"
        "type new one\nkey enter\nidle\nwait 5\nidle\n"               // runs with the typed parameters
        "key b\nidle\nkey esc\nidle\n"                  // cancelled: nothing runs
        "key c\nidle\nscreenshot confirm.png\n"
        "key esc\nidle\n"                               // no
        "key c\nidle\nkey enter\nidle\nwait 5\nidle\n"                // yes
        "key d\nidle\nwait 5\nidle\n"                                 // waits for a key afterwards
        "key space\nidle\n"
        "key g\nidle\ntype key\nkey enter\nidle\n"       // the group opens
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(),
              "REC.EXE|locked in TOOLS\n"
              "REC.EXE|new|one in TOOLS\n"
              "REC.EXE|confirmed in TOOLS\n"
              "REC.EXE|waited in TOOLS\n");
    EXPECT_NE(Results().find("open group Vault"), std::string::npos) << Results();
    // The entered parameters were for that run only: the stored ones are still "stored".
    const std::string data = Data();
    const std::string stored = "\x06" "\x8c\x8b\x90\x8d\x9a\x9b";  // "stored", complemented
    EXPECT_NE(data.find(stored), std::string::npos);
    EXPECT_EQ(data.size(), before.size());
}

TEST_F(RunningEndToEnd, TheRunDialogAndTheCircleChooser) {
    e2e::OrloRun run = Orlo(
        "idle\n"
        "key r\nidle\nscreenshot run.png\n"
        "key esc\nidle\n"                                // cancelled: nothing
        "key r\nidle\ntype C:\\TOOLS\\REC.EXE typed\nkey enter\nidle\nwait 5\nidle\n"
        "key space\nidle\n"                              // a command waits for a key
        "key r\nidle\nkey enter\nidle\nwait 5\nidle\n"                 // nothing typed: the DOS session
        "key space\nidle\n"
        "key r\nidle\nkey alt+d\nidle\nwait 5\nidle\n"                 // the DOS session button
        "key space\nidle\n"
        "key o\nidle\nscreenshot chooser.png\n"
        "key alt+4\nkey enter\nidle\nwait 5\nidle\n"                   // slot 4 runs
        "key r\nidle\nkey alt+s\nidle\nscreenshot browsed.png\n"
        "click 385 280\nidle\nwait 5\nidle\n"                        // browsed (the focus stays on Browse)
        "key space\nidle\n"
        "key o\nidle\nkey esc\nidle\n"                   // nothing chosen
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const std::string shell = fs::path(RECORD_RUN_PATH).filename().string();
    EXPECT_EQ(Log(),
              "REC.EXE|typed in c\n" +
              shell + " in c\n" +
              shell + " in c\n"
              "DOSREC.EXE|p|q in C:\\WORK\n"
              "browse Browse file in C:\\GAMES\\ for *.exe;*.com;*.bat help 124 top 185 must exist 1\n"
              "REC.EXE in WORK\n");
    // The browser starts in the stored directory with the stored mask; the directory it
    // ends in is stored.
    EXPECT_NE(Data().find(std::string("\x09") + "\xbc\xc5\xa3\xab\xb0\xb0\xb3\xac\xa3"), std::string::npos);
    EXPECT_NE(Results().find("slot 0"), std::string::npos) << Results();
}

TEST_F(RunningEndToEnd, AGroupLockedAgainstClosingAsksItsPasswordToOpenAndToLeaveIt) {
    e2e::OrloRun run = Orlo(
        "idle\n"
        "key h\nidle\nscreenshot locked.png\ntype lock\nkey enter\nidle\n"
        "key g\nidle\nscreenshot leave.png\ntype lock\nkey enter\nidle\n"
        "type key\nkey enter\nidle\n"
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), "ready\r\nopen group Zoo\r\nready\r\nopen group Vault\r\nready\r\n");
}

// The desktop itself: File > Run... and Circle > Open... hand programs over and the desktop
// comes back.
TEST_F(RunningEndToEnd, TheDesktopsRunCommandsHandProgramsOver) {
    fs::remove(c_ / "ORLO" / "OR94.EXE");
    fs::create_symlink(MAIN_PROGRAM_PATH, c_ / "ORLO" / "OR94.EXE");
    e2e::OrloRun run = Orlo(
        "idle\nwait 3\nidle\nscreenshot desktop.png\n"
        "key alt+f\nidle\nkey r\nidle\nscreenshot desktop-run.png\n"
        "type C:\\TOOLS\\REC.EXE from the desktop\nkey enter\nidle\nwait 5\nidle\n"
        "key space\nidle\nwait 3\nidle\nscreenshot back.png\n"
        "key alt+c\nidle\nkey o\nidle\nscreenshot desktop-chooser.png\n"
        "key alt+1\nkey enter\nidle\nwait 5\nidle\n"
        "screenshot back2.png\n"
        "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "REC.EXE|from|the|desktop in c\nEDIT.EXE|notes.txt in TOOLS\n");
}

TEST_F(RunningEndToEnd, WithoutTheCommandInterpreterNothingRuns) {
    e2e::OrloRun run = Orlo(
        "idle\nkey x\nidle\n"
        "key 3\nidle\nwait 3\nidle\nscreenshot error236.png\nkey enter\nidle\n"  // a batch file
        "key 2\nidle\nwait 3\nidle\nkey enter\nidle\n"                            // %COMMAND
        "key r\nidle\nkey alt+d\nidle\nwait 3\nidle\nkey enter\nidle\n"          // a DOS session
        "key l\nidle\n"
        "key r\nidle\ntype dir\nkey enter\nidle\nwait 3\nidle\nscreenshot error236-nl.png\n"
        "key enter\nidle\n"
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Results(), "ready\r\nready\r\nready\r\nready\r\nrun dialog ended\r\nready\r\n"
                         "language 1\r\nready\r\nrun dialog ended\r\nready\r\n");
}

TEST_F(RunningEndToEnd, TheDialogsInDutch) {
    e2e::OrloRun run = Orlo(
        "idle\nkey l\nidle\n"
        "key r\nidle\nscreenshot run-nl.png\nkey esc\nidle\n"
        "key a\nidle\nscreenshot password-nl.png\ntype x\nkey enter\nidle\nwait 3\nidle\n"
        "screenshot error234-nl.png\nkey enter\nidle\n"
        "key b\nidle\nscreenshot parameters-nl.png\nkey esc\nidle\n"
        "key o\nidle\nscreenshot chooser-nl.png\nkey esc\nidle\n"
        "key 6\nidle\nwait 3\nidle\nscreenshot error2-nl.png\nkey enter\nidle\n"
        "key g\nidle\nscreenshot group-nl.png\nkey esc\nidle\n"
        "key alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Log(), "");
    EXPECT_NE(Results().find("open group none"), std::string::npos) << Results();
}

}  // namespace
