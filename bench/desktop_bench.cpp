// Whole-process benchmark of the desktop: the time from starting orlo to the first idle
// poll of the main program (through the launcher, as a user starts it), and the CPU time the
// idle main program uses over 10 s of real time, with the clock running and with the screen
// blanked by the screen saver.
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

pid_t Orlo(const fs::path& home, const fs::path& script) {
    std::vector<std::string> args{ORLO_PATH, "--headless", "--home", home.string(), "--script",
                                  script.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) std::exit(1);
    return pid;
}

// The fields of /proc/PID/stat after the command name (state, ppid, ...), or empty; `name`
// gets the command name.
std::vector<std::string> StatFields(const std::string& pid, std::string& name) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return {};
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return {};
    name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;
}

// True when `ancestor` is among the parents of process `pid`.
bool DescendsFrom(std::string pid, pid_t ancestor) {
    for (int depth = 0; depth < 8; ++depth) {
        std::string name;
        std::vector<std::string> fields = StatFields(pid, name);
        if (fields.size() < 2) return false;
        pid = fields[1];  // ppid
        if (std::stol(pid) == ancestor) return true;
    }
    return false;
}

// The CPU seconds so far of the process called `name` that runs under `ancestor` (other
// machines may run on this computer), or -1 when there is none.
double CpuOf(const std::string& name, pid_t ancestor) {
    DIR* proc = opendir("/proc");
    double result = -1;
    while (dirent* e = readdir(proc)) {
        std::string command;
        std::vector<std::string> fields = StatFields(e->d_name, command);
        if (command != name || fields.size() < 13 || !DescendsFrom(e->d_name, ancestor)) continue;
        // utime and stime follow state, ppid ... cmajflt.
        result = double(std::stol(fields[11]) + std::stol(fields[12])) /
                 double(sysconf(_SC_CLK_TCK));
    }
    closedir(proc);
    return result;
}

// Where the screen saver's delay lies in the resource file (the settings block comes first).
constexpr std::streamoff kScreenSaverTicksOffset = 44;

// Runs orlo with `script` and reports the CPU time the main program takes over 10 s of real
// time, from 5 s after it started (past the introduction of a first start, about 3 s).
void MeasureIdle(const fs::path& home, const fs::path& script, const char* label) {
    pid_t pid = Orlo(home, script);
    double before = -1;
    for (int i = 0; i < 500 && before < 0; ++i) {
        usleep(10000);
        before = CpuOf("OR94.EXE", pid);
    }
    usleep(5000000);
    before = CpuOf("OR94.EXE", pid);
    double t0 = Now();
    usleep(10000000);
    double after = CpuOf("OR94.EXE", pid), span = Now() - t0;
    int status;
    waitpid(pid, &status, 0);
    if (before < 0 || after < 0) {
        std::printf("%s: the main program was not found running\n", label);
    } else {
        std::printf("%s: %.3f s CPU in %.1f s = %.2f %% of one core\n", label, after - before,
                    span, 100 * (after - before) / span);
    }
}

}  // namespace

int main() {
    char name[] = "/tmp/orlo-desktop-bench-XXXXXX";
    fs::path dir = mkdtemp(name);

    // To the first idle poll: the script waits for it, then switches the machine off.
    std::ofstream(dir / "first.orlo") << "idle\nquit\n";
    double start = Now();
    pid_t pid = Orlo(dir / "home", dir / "first.orlo");
    int status;
    waitpid(pid, &status, 0);
    std::printf("orlo start to the main program's first idle poll (and switch-off): %.0f ms\n",
                (Now() - start) * 1000);

    // The idle desktop over 10 s of real time, after its introduction, then Alt+X.
    std::ofstream(dir / "idle.orlo") << "idle\nwait 330\nkey alt+x\nidle\nkey enter\nidle\n";
    MeasureIdle(dir / "home", dir / "idle.orlo", "idle main program");

    // The same with the screen saver starting after one second: the blank screen waits for
    // a key or the mouse. The first Alt+X wakes it, the second ends the program.
    const fs::path ovl = dir / "home" / "ORLO" / "ORLO.OVL";
    {
        std::fstream f(ovl, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(kScreenSaverTicksOffset);
        f.write("\x12\x00", 2);  // 18 ticks
    }
    std::ofstream(dir / "blank.orlo") << "idle\nwait 330\nkey alt+x\nidle\nkey alt+x\nidle\nkey enter\nidle\n";
    MeasureIdle(dir / "home", dir / "blank.orlo", "blanked main program");
    fs::remove_all(dir);
    return 0;
}
