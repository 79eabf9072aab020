// End to end: `orlo` as a user starts it: what it refuses before the machine runs, one
// machine per home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the real orlo as a process of its own and judges it by its exit code, its error
// text and the files it leaves. Orlo() puts the headless switch and the test's home before the
// arguments; tests about where the home comes from, or about another binary, call e2e::RunOrlo
// themselves. StartHolder and HomeHolder work as a pair: one forks an orlo that stays up, the
// other asks the kernel who has the home's lock, which tells when that orlo is ready.
class HostEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        // Only named here, not created: some tests take its absence as proof that orlo stopped
        // before touching the home.
        home_ = dir_ / "c";
    }

    e2e::OrloRun Orlo(std::vector<std::string> args,
                      const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // The options go in front because a program to run comes last, with its own arguments
        // after it.
        args.insert(args.begin(), {"--headless", "--home", home_.string()});
        return e2e::RunOrlo(dir_, args, env);
    }

    // Starts orlo running `sleep` in the background and waits until it holds the home.
    pid_t StartHolder() {
        pid_t pid = fork();
        if (pid == 0) {
            // Set in the child only, so the test process keeps its environment and this orlo does
            // not read the user's own orlo.conf.
            setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
            execl(ORLO_PATH, ORLO_PATH, "--headless", "--home", home_.c_str(), "/bin/sleep", "30",
                  nullptr);
            _exit(121);
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for this very pid, not just for any holder. After 10 seconds it gives up and
        // returns the pid all the same, so the caller checks HomeHolder() again. The caller also
        // has to kill and reap the process.
        while (HomeHolder() != pid && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return pid;
    }

    // The process the kernel says holds the lock of the home, or 0.
    pid_t HomeHolder() {
        // Opened without O_CREAT: until orlo has made the file there is no holder, and asking must
        // not create it.
        int fd = open((home_ / ".lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 0;
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_GETLK takes no lock. It tests whether a write lock on the whole file (start and length
        // are 0) could be had: if so, l_type comes back as F_UNLCK; if not, l_pid names the
        // process in the way.
        pid_t holder = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? lock.l_pid : 0;
        close(fd);
        return holder;
    }

    fs::path home_;
};

TEST_F(HostEndToEnd, DrivesThatAreNoDirectoryAreRefused) {
    std::ofstream(dir_ / "file") << "x";
    const std::pair<std::string, std::string> cases[] = {
        {"Q=" + (dir_ / "missing").string(), "orlo: drive Q: " + (dir_ / "missing").string() +
                                                 ": No such file or directory\n"},
        {"Q=" + (dir_ / "file").string(),
         "orlo: drive Q: " + (dir_ / "file").string() + ": is not a directory\n"},
    };
    for (const auto& [drive, message] : cases) {
        e2e::OrloRun run = Orlo({"--drive", drive, "/bin/true"});
        EXPECT_EQ(run.exit_code, 2) << drive;
        EXPECT_EQ(run.errors, message);
        EXPECT_FALSE(fs::exists(home_));  // refused before the home was touched
    }
    // The counterpart: the same option with a real directory is accepted, so the refusals above
    // come from the paths.
    EXPECT_EQ(Orlo({"--drive", "Q=" + dir_.string(), "/bin/true"}).exit_code, 0);
}

TEST_F(HostEndToEnd, AHomeThatCannotBeWrittenIsRefused) {
    if (!fs::is_directory("/sys")) GTEST_SKIP() << "no /sys";
    home_ = "/sys";  // not writable, also for root
    e2e::OrloRun run = Orlo({"/bin/true"});
    EXPECT_EQ(run.exit_code, 2);
    // rfind from position 0 gives 0 only when the text begins with the message; what follows it is
    // left open.
    EXPECT_EQ(run.errors.rfind("orlo: the machine home /sys is not writable", 0), 0u) << run.errors;
}

TEST_F(HostEndToEnd, OneMachinePerHomeAlsoAfterTheFirstWasKilled) {
    pid_t first = StartHolder();
    // Without this check the second orlo could start before the lock is taken and run normally.
    ASSERT_EQ(HomeHolder(), first);
    e2e::OrloRun second = Orlo({"/bin/true"});
    EXPECT_EQ(second.exit_code, 2);
    EXPECT_EQ(second.errors, "orlo: the machine home " + home_.string() + " is in use by orlo (pid " +
                                 std::to_string(first) + ")\n");

    // The program it ran lives on in a session of its own: it goes too.
    std::vector<pid_t> children;
    // Read before the kill: once the process is gone, its list of children goes with it.
    std::ifstream list("/proc/" + std::to_string(first) + "/task/" + std::to_string(first) +
                       "/children");
    for (pid_t child; list >> child;) children.push_back(child);
    kill(first, SIGKILL);
    // The kernel drops the lock when the process dies, but the .lock file stays, so the third
    // start must go by the lock and not by the file.
    waitpid(first, nullptr, 0);
    for (pid_t child : children) kill(child, SIGKILL);
    e2e::OrloRun third = Orlo({"/bin/true"});
    EXPECT_EQ(third.exit_code, 0) << third.errors;
    EXPECT_EQ(third.errors, "");
}

// A program on drive E: that leaves a mark where it runs from, so a run shows that E: was mapped.
void MarkProgram(const fs::path& dir) {
    fs::create_directories(dir);
    // The script writes the path it was started by into "marked" beside it. The file is called
    // "mark", though the tests ask for E:\MARK.EXE.
    std::ofstream(dir / "mark") << "#!/bin/sh\necho \"$0\" > " << (dir / "marked").string() << "\n";
    fs::permissions(dir / "mark", fs::perms::owner_all);
}

TEST_F(HostEndToEnd, TheConfigFileMapsDrivesAndTheCommandLineWins) {
    fs::path config = dir_ / "config" / "orlo" / "orlo.conf";
    fs::create_directories(config.parent_path());
    MarkProgram(dir_ / "e1");
    MarkProgram(dir_ / "e2");
    std::ofstream(config) << "# E: from here\ndrive = E=" << (dir_ / "e1").string()
                          << "\nhome = " << (dir_ / "other").string() << "\n";
    const std::vector<std::pair<std::string, std::string>> env{
        {"XDG_CONFIG_HOME", (dir_ / "config").string()}};

    e2e::OrloRun run = Orlo({"E:\\MARK.EXE"}, env);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(fs::exists(dir_ / "e1" / "marked"));
    EXPECT_TRUE(fs::exists(home_ / ".lock"));  // --home wins over the file's home
    EXPECT_FALSE(fs::exists(dir_ / "other"));

    // The file still maps E: to e1. No mark exists in e2 until this run, so finding one shows that
    // the command line's drive was used.
    run = Orlo({"--drive", "E=" + (dir_ / "e2").string(), "E:\\MARK.EXE"}, env);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(fs::exists(dir_ / "e2" / "marked"));

    std::ofstream(config, std::ios::app) << "scale = 2\nspeed = fast\n";
    run = Orlo({"E:\\MARK.EXE"}, env);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.errors, "orlo: " + config.string() +
                              ":5: unknown setting \"speed\": speed = fast\n");
}

TEST_F(HostEndToEnd, WriteConfigWritesTheSettingsAFileCanStartFrom) {
    const std::vector<std::pair<std::string, std::string>> env{
        {"XDG_CONFIG_HOME", (dir_ / "config").string()}};
    fs::path config = dir_ / "config" / "orlo" / "orlo.conf";
    e2e::OrloRun run = Orlo({"--drive", "E=" + dir_.string() + ",ro", "--scale", "3",
                             "--write-config"},
                            env);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "orlo: the settings are in " + config.string() + "\n");
    std::string text = e2e::ReadText(config);
    // The line breaks on both sides make the setting match as a whole line, not as part of a
    // comment or a longer value.
    EXPECT_NE(text.find("\nhome = " + home_.string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ndrive = E=" + dir_.string() + ",ro\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nscale = 3\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(home_));  // no machine ran

    // Started from it, with nothing on the command line but the program.
    MarkProgram(dir_ / "e");
    // The file now names E: twice. The directory of the first line holds no "mark", so the run
    // succeeds only if the later line counts.
    std::ofstream(config, std::ios::app) << "drive = E=" << (dir_ / "e").string() << "\n";
    // Called without Orlo(), which would add --home; here the home has to come from the file.
    run = e2e::RunOrlo(dir_, {"--headless", "E:\\MARK.EXE"}, env);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(fs::exists(dir_ / "e" / "marked"));
}

TEST_F(HostEndToEnd, InstalledOrloRunsTheDesktopWithoutTheBuildTree) {
    fs::path prefix = dir_ / "prefix";
    // The paths are quoted for the shell in case they contain spaces, and the output goes to a
    // file that is shown if the install fails.
    std::string install = std::string("'") + CMAKE_COMMAND + "' --install '" + BUILD_DIR +
                          "' --prefix '" + prefix.string() + "' >'" +
                          (dir_ / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << e2e::ReadText(dir_ / "install.txt");
    for (const char* file : {"bin/orlo", "share/applications/orlo.desktop",
                             "share/icons/hicolor/256x256/apps/orlo.png", "share/man/man1/orlo.1"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;

    // Mode 12h is the graphics screen of the desktop and mode 3 the text screen after it. The
    // first Enter answers the box of a first start, the second the question whether to quit.
    std::ofstream(dir_ / "desktop.orlo")
        << "idle\nexpect-mode 12h\nwait 3\nidle\nkey enter\nidle\nkey alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n";
    // The last argument names the installed binary to run.
    e2e::OrloRun run = e2e::RunOrlo(dir_, {"--headless", "--virtual-time", "--home",
                                           home_.string(), "--script",
                                           (dir_ / "desktop.orlo").string()},
                                    {}, (prefix / "bin" / "orlo").string());
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    // The home's programs are the installed ones.
    for (const char* program : {"ORLO/ORLO.EXE", "ORLO/OR94.EXE", "COMMAND.COM"}) {
        // read_symlink throws if the entry is no link, which fails the test as well. A link that
        // leads anywhere but below the prefix, such as into the build tree, fails the check after
        // it.
        fs::path target = fs::read_symlink(home_ / program);
        EXPECT_EQ(target.string().rfind(prefix.string(), 0), 0u) << program << " -> " << target;
    }
    EXPECT_TRUE(fs::exists(home_ / "ORLO" / "ORLO.OVL"));
}

TEST_F(HostEndToEnd, ARelativeHomeRunsTheDesktop) {
    // Named from where orlo was started, though the programs start in their drive's directory.
    std::ofstream(dir_ / "desktop.orlo") << "idle\nexpect-mode 12h\nquit\n";
    // The home is given once by option and once through XDG_DATA_HOME, where orlo adds a directory
    // of its own: "data" becomes data/orlo.
    const std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>>
        cases[] = {
            {{"--home", "c"}, {}},
            {{}, {{"XDG_DATA_HOME", "data"}}},
        };
    for (const auto& [home, env] : cases) {
        std::vector<std::string> args{"--headless", "--virtual-time", "--script", "desktop.orlo"};
        // Placed in front so that args[0] in a failure tells the cases apart: "--home" for the
        // first, "--headless" for the second.
        args.insert(args.begin(), home.begin(), home.end());
        e2e::OrloRun run = e2e::RunOrlo(dir_, args, env);
        EXPECT_EQ(run.exit_code, 0) << args[0] << " " << run.errors;
        EXPECT_EQ(run.errors, "");
    }
    // Both homes must turn up below the directory of the start; a name resolved again after a
    // change of directory would put them elsewhere.
    EXPECT_TRUE(fs::exists(dir_ / "c" / "ORLO" / "ORLO.OVL"));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "orlo" / "ORLO" / "ORLO.OVL"));
}

TEST_F(HostEndToEnd, HelpAndVersion) {
    e2e::OrloRun help = e2e::RunOrlo(dir_, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.errors, "");
    e2e::OrloRun bad = e2e::RunOrlo(dir_, {"--bogus"});
    EXPECT_EQ(bad.exit_code, 2);
    // Only the beginning is compared, so the usage text can change after its first words.
    EXPECT_EQ(bad.errors.rfind("orlo: unknown option --bogus\nusage: orlo ", 0), 0u) << bad.errors;
}

}  // namespace
