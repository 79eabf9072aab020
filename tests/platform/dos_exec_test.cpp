// EXEC of host programs and the DOS environment, on an in-process machine whose drive C: is
// a temporary host directory. The child is a small shell script that reports what it got.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_machine.h"
#include "platform/dos_paths.h"
#include "platform/dos_services.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const char* kReporter =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > args.txt\n"
    "pwd > cwd.txt\n"
    "printf '%s\\n' \"$ORLO_PROGRAM\" \"$ORLO_DEPTH\" > env.txt\n"
    "exit 3\n";

class DosExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orlo-exec-XXXXXX";
        root_ = mkdtemp(name);
        fs::create_directories(C("bin"));
        fs::create_directories(C("WORK"));
        Program(C("bin/report"), kReporter);
        MapDrive(m, 'C', C().string(), "", false, nullptr);
        BootDos(m, "");
        scratch_ = LowAlloc(1024);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path C(const std::string& rel = "") const { return root_ / "c" / rel; }

    static void Program(const fs::path& p, const std::string& text, bool executable = true) {
        std::ofstream(p) << text;
        fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read |
                                                                   fs::perms::owner_write);
    }
    static std::vector<std::string> Lines(const fs::path& p) {
        std::ifstream in(p);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // INT 21h 4B00h with the path and a command tail (length byte, text, CR), as the
    // launcher builds the call.
    Regs Exec(const std::string& path, const std::string& tail, uint8_t al = 0,
              int length = -1) {
        FarPtr p{0, scratch_.seg}, t{0x100, scratch_.seg}, block{0x300, scratch_.seg};
        std::memcpy(Far(p), path.c_str(), path.size() + 1);
        uint8_t* text = Far(t);
        text[0] = uint8_t(length < 0 ? tail.size() : length);
        std::memcpy(text + 1, tail.data(), tail.size());
        text[1 + tail.size()] = '\r';
        PokeW(block.seg, block.off, 0);
        PokeW(block.seg, block.off + 2, t.off);
        PokeW(block.seg, block.off + 4, t.seg);
        Regs r;
        r.ax = uint16_t(0x4B00 | al);
        r.ds = p.seg;
        r.dx = p.off;
        r.es = block.seg;
        r.bx = block.off;
        Int(0x21, r);
        return r;
    }
    static uint16_t ReturnCode() {
        Regs r;
        r.ax = 0x4D00;
        Int(0x21, r);
        return r.ax;
    }
    static void ChangeDirectory(const std::string& dir) {
        FarPtr p = LowAlloc(64);
        std::memcpy(Far(p), dir.c_str(), dir.size() + 1);
        Regs r;
        r.ax = 0x3B00;
        r.ds = p.seg;
        r.dx = p.off;
        Int(0x21, r);
        ASSERT_FALSE(r.carry) << dir;
    }

    TestMachine tm_{{.virtual_time = true}};
    Machine& m = tm_.machine();
    fs::path root_;
    FarPtr scratch_;
};

TEST_F(DosExecTest, RunsAHostProgramWithAnArgumentVector) {
    ChangeDirectory("C:\\WORK");
    Regs r = Exec("C:\\BIN\\REPORT.EXE", " one \"two words\"  three\\\"q $HOME;ls");
    ASSERT_FALSE(r.carry) << r.ax;
    EXPECT_EQ(Lines(C("WORK/args.txt")),
              (std::vector<std::string>{"one", "two words", "three\"q", "$HOME;ls"}));
    EXPECT_EQ(Lines(C("WORK/cwd.txt")),
              std::vector<std::string>{fs::canonical(C("WORK")).string()});
    // A host program is not told a DOS path: the programs it starts would take it for theirs.
    EXPECT_EQ(Lines(C("WORK/env.txt")), (std::vector<std::string>{"", "1"}));
    EXPECT_EQ(ReturnCode(), 3);
    EXPECT_EQ(ReturnCode(), 0);  // given once, as DOS does
    // The caller is the foreground program again.
    EXPECT_EQ(m.foreground_pid.load(), getpid());
    EXPECT_EQ(m.foreground_attached.load(), 1u);
    EXPECT_EQ(m.dos.foreground_dos.load(), 1u);
}

// Whoever watches the machine (a script's idle) must never take the moment between the
// child's end and the caller's return for the end of the caller: the foreground names a
// process all along.
TEST_F(DosExecTest, TheForegroundNeverNamesAnEndedProgram) {
    Program(C("bin/quick"), "#!/bin/sh\nexit 0\n");
    std::atomic<bool> running{true};
    std::atomic<int> ended_seen{0}, looks{0};
    std::thread watcher([&] {
        while (running) {
            int32_t pid = m.foreground_pid.load();
            if (pid > 0 && !ProcessAlive(pid) && m.foreground_pid.load() == pid) ++ended_seen;
            ++looks;
        }
    });
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        ASSERT_EQ(RunForeground({C("bin/quick").string()}, nullptr, C().string(), status), 0);
    }
    running = false;
    watcher.join();
    EXPECT_GT(looks.load(), 0);
    EXPECT_EQ(ended_seen.load(), 0);
}

TEST_F(DosExecTest, OnlyADosProgramIsToldItsDosPath) {
    // A script that carries the mark of a DOS program counts as one.
    Program(C("bin/dosrep"), std::string(kReporter) + "# " + dos::kDosProgramMark + "\n");
    ASSERT_FALSE(Exec("c:\\bin\\..\\bin\\dosrep.exe", "").carry);
    EXPECT_EQ(Lines(C("env.txt")), (std::vector<std::string>{"C:\\BIN\\DOSREP.EXE", "1"}));
    // Started with the caller's environment, a program never gets the caller's path.
    setenv("ORLO_PROGRAM", "C:\\COMMAND.COM", 1);
    for (const char* program : {"bin/dosrep", "bin/report"}) {
        int status = 0;
        ASSERT_EQ(RunForeground({C(program).string()}, nullptr, C().string(), status), 0);
        EXPECT_EQ(Lines(C("env.txt")).at(0), "") << program;
    }
    unsetenv("ORLO_PROGRAM");
}

TEST_F(DosExecTest, TheTailIsCutAt126Characters) {
    std::string tail = " " + std::string(140, 'x');
    ASSERT_FALSE(Exec("C:\\BIN\\REPORT.EXE", tail, 0, 200).carry);
    std::vector<std::string> args = Lines(C("args.txt"));
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].size(), 125u);  // 126 characters, the first a blank
}

TEST_F(DosExecTest, ErrorsAsDosReportsThem) {
    Program(C("bin/tool.bat"), "echo hi\n");
    Program(C("bin/text"), "just text, but executable\n");
    Program(C("bin/locked.com"), kReporter, false);
    struct Case {
        const char* path;
        uint8_t al;
        int error;
    };
    const Case cases[] = {
        {"C:\\BIN\\MISSING.EXE", 0, 2},
        {"C:\\NODIR\\REPORT.EXE", 0, 3},
        {"Q:\\REPORT.EXE", 0, 3},
        {"C:\\BIN\\TOOL.BAT", 0, 11},   // batch files run only through COMMAND.COM
        {"C:\\BIN\\TEXT.EXE", 0, 11},   // no program the host can run
        {"C:\\BIN\\LOCKED.COM", 0, 5},  // not executable
        {"C:\\BIN", 0, 5},
        {"C:\\BIN\\REPORT.EXE", 1, 1},  // load without running: not offered
    };
    for (const Case& c : cases) {
        Regs r = Exec(c.path, "", c.al);
        EXPECT_TRUE(r.carry) << c.path;
        EXPECT_EQ(r.ax, c.error) << c.path;
    }
    EXPECT_FALSE(fs::exists(C("args.txt")));
    EXPECT_EQ(m.foreground_pid.load(), getpid());
}

TEST_F(DosExecTest, RunsProgramsOutsideTheDriveThroughLinks) {
    fs::create_symlink("/bin/true", C("bin/yes"));
    fs::create_symlink("/bin/false", C("bin/no"));
    ASSERT_FALSE(Exec("C:\\BIN\\YES.EXE", "").carry);
    EXPECT_EQ(ReturnCode(), 0);
    ASSERT_FALSE(Exec("C:\\BIN\\NO.EXE", "").carry);
    EXPECT_EQ(ReturnCode(), 1);
}

TEST_F(DosExecTest, TellsDosProgramsFromHostPrograms) {
    EXPECT_TRUE(IsDosProgram(fs::read_symlink("/proc/self/exe").string()));  // linked with us
    EXPECT_FALSE(IsDosProgram("/bin/true"));
    EXPECT_FALSE(IsDosProgram(C("bin/report").string()));
    EXPECT_FALSE(IsDosProgram(C("bin/none").string()));
}

TEST(DosEnvironment, TheMachinesVariablesAndTheProgramsPath) {
    setenv("ORLO", "C:\\ORLO\\ORLO.EXE", 1);
    setenv("ORLO_PROGRAM", "C:\\ORLO\\OR94.EXE", 1);
    TestMachine tm({.virtual_time = true});
    BootDos(tm.machine(), "");
    unsetenv("ORLO");
    EXPECT_STREQ(DosEnvironment("COMSPEC"), "C:\\COMMAND.COM");
    EXPECT_STREQ(DosEnvironment("path"), "C:\\");
    EXPECT_STREQ(DosEnvironment("ORLO"), "C:\\ORLO\\ORLO.EXE");
    EXPECT_EQ(DosEnvironment("PAT"), nullptr);
    EXPECT_EQ(DosEnvironment("HOME"), nullptr);  // the host's variables are not DOS's
    EXPECT_EQ(DosProgramPath(), "C:\\ORLO\\OR94.EXE");

    // The environment block the PSP names: the strings, an empty one, a count of 1 and the path.
    Regs r;
    r.ax = 0x6200;
    Int(0x21, r);
    uint16_t env = PeekW(r.bx, 0x2C);
    ASSERT_NE(env, 0);
    std::vector<std::string> strings;
    uint32_t at = uint32_t(env) * 16;
    while (*Linear(at) != 0) {
        strings.emplace_back(reinterpret_cast<char*>(Linear(at)));
        at += uint32_t(strings.back().size() + 1);
    }
    EXPECT_EQ(strings, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\",
                                                 "PROMPT=$P$G", "ORLO=C:\\ORLO\\ORLO.EXE"}));
    EXPECT_EQ(*Linear(at + 1) | *Linear(at + 2) << 8, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(Linear(at + 3)), "C:\\ORLO\\OR94.EXE");
    unsetenv("ORLO_PROGRAM");
}

}  // namespace
