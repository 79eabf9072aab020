// Whole-process benchmark of the desktop, as a user starts it (orlo, the launcher, the main
// program), with the introduction switched off in the settings:
// - start-up: the real time of whole runs that start, wait for the main program's first idle
//   poll and switch off, and the CPU time they take;
// - idle: the on-CPU time of every thread of the main program and of orlo over 9 s of an
//   idle desktop and of one blanked by the screen saver, from the scheduler's own account
//   (/proc/PID/task/*/schedstat); and the same of a program idling in a dialog whose input
//   line blinks its caret (the test program of the controls).
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/orlo_runs.h"
#include "tests/shell/desktop_files.h"

namespace fs = std::filesystem;
namespace df = desktop_files;

using bench::Median;
using bench::Now;
using bench::Orlo;
using bench::Reap;

namespace {

constexpr int kStartRuns = 21;
constexpr double kIdleSeconds = 9.0;

// The parent of process `pid`, or -1.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

// The pid of a process called `name` that descends from `ancestor` (other runs of the
// desktop may be going on beside this one), or -1 when there is none.
pid_t FindProcess(const std::string& name, pid_t ancestor) {
    DIR* proc = opendir("/proc");
    pid_t found = -1;
    while (dirent* e = readdir(proc)) {
        std::ifstream comm(std::string("/proc/") + e->d_name + "/comm");
        std::string line;
        if (!std::getline(comm, line) || line != name) continue;
        const pid_t pid = pid_t(std::atoi(e->d_name));
        for (pid_t p = pid; p > 1; p = ParentOf(p)) {
            if (p == ancestor) found = pid;
        }
    }
    closedir(proc);
    return found;
}

// The nanoseconds every thread of `pid` has spent on a CPU so far, or -1 when it is gone.
double OnCpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return -1;
    double total = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream schedstat(tasks + "/" + e->d_name + "/schedstat");
        double on_cpu = 0;
        if (schedstat >> on_cpu) total += on_cpu;
    }
    closedir(dir);
    return total;
}

// Where the screen saver's delay lies in the resource file (the settings block comes first).
constexpr std::streamoff kScreenSaverTicksOffset = 44;

// Runs orlo with `script` and reports the on-CPU time of the process `name` (the main
// program unless orlo runs `dos_program`) and of orlo over kIdleSeconds, from a second after
// that process started.
void MeasureIdle(const fs::path& home, const fs::path& script, const char* label,
                 const std::string& dos_program = "", const std::string& name = "OR94.EXE") {
    const pid_t run = Orlo(home, script, dos_program);
    pid_t program = -1;
    for (int i = 0; i < 500 && program < 0; ++i) {
        usleep(10000);
        program = FindProcess(name, run);
    }
    usleep(1000000);  // past the start
    const double program_before = OnCpuNs(program), host_before = OnCpuNs(run);
    const double t0 = Now();
    usleep(useconds_t(kIdleSeconds * 1e6));
    const double program_after = OnCpuNs(program), host_after = OnCpuNs(run);
    const double span = Now() - t0;
    Reap(run);
    if (program < 0 || program_before < 0 || program_after < 0 || host_after < 0) {
        std::printf("%s: the program was not found running\n", label);
        return;
    }
    const double program_ms = (program_after - program_before) / 1e6;
    const double host_ms = (host_after - host_before) / 1e6;
    const double ticks = span * 1193182.0 / 65536.0;
    std::printf("%s over %.1f s: program %.2f ms on a CPU = %.3f %% of one core (%.1f us a "
                "timer tick), orlo %.2f ms = %.3f %%, together %.3f %%\n",
                label, span, program_ms, program_ms / span / 10, program_ms * 1000 / ticks,
                host_ms, host_ms / span / 10, (program_ms + host_ms) / span / 10);
}

}  // namespace

int main() {
    char name[] = "/tmp/orlo-desktop-bench-XXXXXX";
    fs::path dir = mkdtemp(name);
    const fs::path home = dir / "home";

    // A first run fills the machine home; then the introduction is switched off (settings
    // byte 20 of ORLO.OVL).
    std::ofstream(dir / "quit.orlo") << "quit\n";
    Reap(Orlo(home, dir / "quit.orlo"));
    {
        std::fstream ovl(home / "ORLO" / "ORLO.OVL", std::ios::in | std::ios::out | std::ios::binary);
        ovl.seekp(20);
        ovl.put('\0');
        if (!ovl) {
            std::printf("cannot switch the introduction off in %s\n",
                        (home / "ORLO" / "ORLO.OVL").c_str());
            return 1;
        }
    }

    // Start-up: start, the first idle poll, switch-off.
    std::ofstream(dir / "first.orlo") << "idle\nquit\n";
    std::vector<double> real_ms, cpu_ms;
    for (int i = 0; i < kStartRuns; ++i) {
        const double start = Now();
        const double cpu = Reap(Orlo(home, dir / "first.orlo"));
        real_ms.push_back((Now() - start) * 1000);
        cpu_ms.push_back(cpu * 1000);
    }
    std::printf("start, first idle poll of the main program, switch-off: median %.1f ms real "
                "(fastest %.1f), %.1f ms CPU, over %d runs\n",
                Median(real_ms), *std::min_element(real_ms.begin(), real_ms.end()),
                Median(cpu_ms), kStartRuns);

    // A program's round trip: from its hot key until the desktop it handed over to is idle
    // again, through the launcher (a batch file that does nothing). The time of a run that
    // runs it, less that of one that does not.
    {
        df::Desktop d;
        d.open_group = 1;
        d.focused = 1;
        d.group_keys = df::KeySet("023456789");
        d.groups = {{.tag = '1', .name = "Tools", .keys = df::KeySet("ABCDEFGHIJKLMNOPQRSUVWXYZ"),
                     .programs = {{.tag = 'T', .name = "Trivial", .file = "C:\\T.BAT"}}}};
        std::ofstream(home / "ORLO" / "ORLO.DAT", std::ios::binary) << df::DesktopFile(d);
        std::ofstream(home / "T.BAT") << "true\n";
        std::ofstream(dir / "stay.orlo") << "idle\nquit\n";
        std::ofstream(dir / "trip.orlo") << "idle\nkey t\nidle\nquit\n";
        std::vector<double> stay_ms, trip_ms;
        for (int i = 0; i < kStartRuns; ++i) {
            double start = Now();
            Reap(Orlo(home, dir / "stay.orlo"));
            stay_ms.push_back((Now() - start) * 1000);
            start = Now();
            Reap(Orlo(home, dir / "trip.orlo"));
            trip_ms.push_back((Now() - start) * 1000);
        }
        std::printf("a program's round trip (hot key to the desktop idle again): median %.1f ms "
                    "(%.1f ms with the start, %.1f ms without), over %d runs\n",
                    Median(trip_ms) - Median(stay_ms), Median(trip_ms), Median(stay_ms), kStartRuns);
        fs::remove(home / "ORLO" / "ORLO.DAT");
        fs::remove(home / "ORLO" / "ORLO.BAK");
    }

    // Idle: the desktop left alone, then Alt+X.
    std::ofstream(dir / "idle.orlo") << "idle\nwait 3\nidle\nkey enter\nidle\nwait 220\nkey alt+x\nidle\nkey enter\nidle\n";
    MeasureIdle(home, dir / "idle.orlo", "idle desktop");

    // The same in the mouse dialog, in the break and on the DOS screen: each waits for the
    // user as the desktop does.
    const std::string start = "idle\nwait 3\nidle\nkey enter\nidle\n";
    const std::string end = "idle\nkey alt+x\nidle\nkey enter\nidle\n";
    std::ofstream(dir / "mouse.orlo") << start << "key alt+o\nidle\nkey m\nwait 220\nkey esc\n" << end;
    MeasureIdle(home, dir / "mouse.orlo", "mouse dialog");
    std::ofstream(dir / "break.orlo") << start << "key f7\nidle\nkey enter\nwait 220\nhold shift\n"
                                      << "wait 60\nrelease shift\n" << end;
    MeasureIdle(home, dir / "break.orlo", "break");
    std::ofstream(dir / "dos.orlo") << start << "key f5\nwait 220\nkey space\n" << end;
    MeasureIdle(home, dir / "dos.orlo", "DOS screen");

    // The same with the screen saver starting after one second: the blank screen waits for a
    // key or the mouse. The first Alt+X wakes it, the second ends the program.
    {
        std::fstream ovl(home / "ORLO" / "ORLO.OVL", std::ios::in | std::ios::out | std::ios::binary);
        ovl.seekp(kScreenSaverTicksOffset);
        ovl.write("\x12\x00", 2);  // 18 ticks
    }
    std::ofstream(dir / "blank.orlo") << "idle\nwait 3\nidle\nkey enter\nidle\nwait 220\nkey alt+x\nidle\nkey alt+x\nidle\nkey enter\nidle\n";
    MeasureIdle(home, dir / "blank.orlo", "blanked desktop");

    // A dialog whose focused input line blinks its caret; Esc closes it, Alt+X ends the
    // program. The kernel keeps the first 15 characters of a process's name.
    fs::create_symlink(CONTROLS_PATH, home / "controls");
    std::ofstream(dir / "caret.orlo") << "idle\nkey c\nwait 220\nkey esc\nidle\nkey alt+x\nidle\n";
    MeasureIdle(home, dir / "caret.orlo", "dialog with a blinking caret", "C:\\CONTROLS.EXE",
                fs::path(CONTROLS_PATH).filename().string().substr(0, 15));
    fs::remove_all(dir);
    return 0;
}
