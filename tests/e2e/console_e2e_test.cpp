// End to end: the console under `orlo --headless --virtual-time`. Host programs and DOS
// programs write to the terminal, the script reads the text screen and types into it, and
// COMMAND.COM runs batch files, DOS programs and the user's shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

using e2e::OrloRun;

class ConsoleEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        fs::create_directories(dir_ / "c");
        fs::create_symlink(DOS_PROGRAM_PATH, dir_ / "c" / "dosprog");
    }

    void WriteFile(const fs::path& path, const std::string& text, bool executable = false) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        if (executable) chmod(path.c_str(), 0755);
    }

    // Runs orlo on `script` with the first program and its arguments; `env` is added to the
    // environment orlo passes on.
    OrloRun Orlo(const std::string& script, const std::vector<std::string>& program,
                 const std::vector<std::pair<std::string, std::string>>& env = {}) {
        return RunScript(dir_ / "c", script, program, env);
    }

    std::string Read(const fs::path& p) { return e2e::ReadText(p); }
};

TEST_F(ConsoleEndToEnd, HostProgramWritesColouredTextAndReadsTypedKeys) {
    // An executable without an extension is C:\COLOURS.EXE to DOS.
    WriteFile(dir_ / "c" / "colours",
              "#!/bin/sh\n"
              "printf 'plain \\033[31mred\\033[0m \\033[1;32mbright\\033[0m \\033[44mon blue\\033[0m\\n'\n"
              "printf '\\033[31m\\342\\226\\210\\033[1;32m\\342\\226\\210\\033[0;44m \\033[0m\\n'\n"
              "printf 'name? '\n"
              "read name\n"
              "echo \"hello $name\"\n"
              "exit 5\n",
              true);
    OrloRun run = Orlo(R"(idle
expect-text 0 0 plain red bright on blue
expect-text 2 0 name?
type Orlo
key enter
idle
expect-text 2 0 name? Orlo
expect-text 3 0 hello Orlo
screenshot shot.png
)",
                       {"C:\\COLOURS.EXE"});
    EXPECT_EQ(run.exit_code, 5) << run.errors;

    const e2e::PngPicture shot = e2e::ReadPng((dir_ / "shot.png").string());
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 400);
    EXPECT_EQ(shot.At(0 * 8 + 3, 16 + 8), 0xAA0000u);   // a red block
    EXPECT_EQ(shot.At(1 * 8 + 3, 16 + 8), 0x55FF55u);   // bold green is bright green
    EXPECT_EQ(shot.At(2 * 8 + 3, 16 + 8), 0x0000AAu);   // a blank on blue
    EXPECT_EQ(shot.At(3 * 8 + 3, 16 + 8), 0x000000u);   // and the default background after it
}

TEST_F(ConsoleEndToEnd, DosProgramOutputContinuesOnWhatItWroteDirectly) {
    OrloRun run = Orlo(R"(idle
expect-text 10 0 direct and dos
expect-text 11 0 args:|wait
screenshot shot.png
key esc
idle
)",
                       {"C:\\DOSPROG.EXE", "wait"});
    EXPECT_EQ(run.exit_code, 21) << run.errors;
    const e2e::PngPicture shot = e2e::ReadPng((dir_ / "shot.png").string());
    ASSERT_EQ(shot.height, 400);
    EXPECT_EQ(shot.At(0, 10 * 16), 0x0000AAu);      // "direct" as the program wrote it: on blue
    EXPECT_EQ(shot.At(6 * 8, 10 * 16), 0x000000u);  // the terminal's own output after it
}

TEST_F(ConsoleEndToEnd, KeysTypedBeforeADosProgramReadsTheKeyboardWaitInTheBiosRing) {
    // From the script's first line on, and while the program is busy: Ctrl+C among them is a
    // key like any other, not a signal from the terminal.
    for (const char* before : {"", "wait 2\n"}) {
        SCOPED_TRACE(before);
        OrloRun run = Orlo(std::string(before) + R"(type ab
key ctrl+c
wait 12
idle
expect-text 12 0 keys: 1E61 3062 2E03
)",
                           {"C:\\DOSPROG.EXE", "late"});
        EXPECT_EQ(run.exit_code, 21) << run.errors;
    }
}

TEST_F(ConsoleEndToEnd, StandardInputIsALineTypedOnTheKeyboard) {
    // Echoed as typed, Backspace rubs out (and does nothing at the start), Enter ends the line;
    // what a read does not take is there for the next.
    OrloRun run = Orlo(R"(idle
key backspace
type hellx
key backspace
type o me
key enter
idle
expect-text 12 0 hello me
type ok
key f1
key enter
idle
expect-text 13 0 ok  
expect-text 14 0 read:[hell][o me][\/][ok\/]
)",
                       {"C:\\DOSPROG.EXE", "read"});
    EXPECT_EQ(run.exit_code, 21) << run.errors;
}

TEST_F(ConsoleEndToEnd, CommandComRunsABatchFileAsAShellScript) {
    WriteFile(dir_ / "c" / "SUB" / "WRITE.BAT",
              "echo \"batch: $1|$2\"\n"
              "pwd > where.txt\n"
              "echo made > made.txt\n"
              "exit 4\n");
    // The extension is found when it is left out, and names are matched in any case.
    for (const char* name : {"SUB\\WRITE", "sub\\write.bat"}) {
        fs::remove(dir_ / "c" / "made.txt");
        OrloRun run = Orlo(R"(idle
expect-text 0 0 batch: one|two words
expect-file c/made.txt
)",
                           {"C:\\COMMAND.COM", "/C", name, "one", "two words"});
        EXPECT_EQ(run.exit_code, 4) << name << ": " << run.errors;
        // It ran in the host directory of the DOS current directory, the root of C:.
        EXPECT_EQ(Read(dir_ / "c" / "where.txt"), (dir_ / "c").string() + "\n") << name;
    }
}

TEST_F(ConsoleEndToEnd, CommandComReportsAMissingProgram) {
    OrloRun run = Orlo("idle\nexpect-text 0 0 Bad command or file name\n",
                       {"C:\\COMMAND.COM", "/C", "NOSUCH", "x"});
    EXPECT_EQ(run.exit_code, 1) << run.errors;
}

TEST_F(ConsoleEndToEnd, CommandComRunsADosProgramWithItsArguments) {
    OrloRun run = Orlo("idle\nexpect-text 11 0 args:|a b|c\n",
                       {"C:\\COMMAND.COM", "/C", "DOSPROG", "a b", "c"});
    EXPECT_EQ(run.exit_code, 22) << run.errors;
}

TEST_F(ConsoleEndToEnd, InteractiveShellTakesKeysAndExitReturnsToTheCaller) {
    // Ctrl+C ends the command the shell runs; neither the shell nor COMMAND.COM goes with it.
    OrloRun run = Orlo(R"(idle
expect-text 0 0 C>
type echo hello
key enter
idle
expect-text 1 0 hello
expect-text 2 0 C> 
type sleep 30
key enter
wait 5
key ctrl+c
idle
expect-text 4 0 C> 
type exit
key enter
idle
)",
                       {"C:\\COMMAND.COM"}, {{"SHELL", "/bin/sh"}, {"PS1", "C> "}});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

TEST_F(ConsoleEndToEnd, FirstStartLinksCommandCom) {
    OrloRun run = Orlo("idle\n", {"C:\\COMMAND.COM", "/C", "NOSUCH"});
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    fs::path link = dir_ / "c" / "COMMAND.COM";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path(COMMAND_COM_PATH));
    // A link whose target is gone is made again; a COMMAND.COM of the user's own stays.
    fs::remove(link);
    fs::create_symlink(dir_ / "gone", link);
    Orlo("idle\n", {"C:\\COMMAND.COM", "/C", "NOSUCH"});
    EXPECT_EQ(fs::read_symlink(link), fs::path(COMMAND_COM_PATH));
    fs::remove(link);
    WriteFile(dir_ / "c" / "command.com", "#!/bin/sh\nexit 9\n", true);
    EXPECT_EQ(Orlo("idle\n", {"C:\\COMMAND.COM"}).exit_code, 9);
    EXPECT_FALSE(fs::exists(link));
}

}  // namespace
