// orlo: the machine host. Creates the machine, maps the drives, opens the display (or none),
// starts the first DOS program and exits with its exit code.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/config_file.h"
#include "host/console.h"
#include "host/home.h"
#include "host/home_lock.h"
#include "host/options.h"
#include "host/script.h"
#include "host/window.h"
#include "platform/dos_machine.h"
#include "platform/dos_paths.h"
#include "platform/machine_host.h"

extern char** environ;

namespace host {
namespace {

bool MakeDirectories(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

struct Program {
    pid_t pid = -1;
    std::atomic<bool> running{false};
    std::atomic<int> exit_code{0};

    // The program has ended: whoever waits for it goes on at once.
    void Ended() {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
        ended.notify_all();
    }
    // Waits until the program has ended or `ms` have passed; whether it still runs.
    bool RunsAfter(int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !running; });
        return running;
    }

    std::mutex mutex;
    std::condition_variable ended;
};

// Starts the first program with the machine's descriptor in its environment, and the
// console's terminal as its controlling terminal and standard input, output and error.
bool Start(platform::SharedMachine& shared, const std::string& host_path, const std::string& dos_path,
           const std::vector<std::string>& args, const std::string& cwd,
           const std::string& terminal, Program& program) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind(std::string(platform::kMachineFdVariable) + "=", 0) == 0 ||
            s.rfind("ORLO_DEPTH=", 0) == 0 || s.rfind("ORLO_PROGRAM=", 0) == 0 ||
            s.rfind("TERM=", 0) == 0)
            continue;
        env_text.push_back(s);
    }
    env_text.push_back(std::string(platform::kMachineFdVariable) + "=" + std::to_string(shared.fd()));
    env_text.push_back("ORLO_DEPTH=0");
    // Only a DOS program is told its DOS path (a host program would hand it on).
    const bool dos_program = platform::IsDosProgram(host_path);
    if (dos_program) env_text.push_back("ORLO_PROGRAM=" + dos_path);
    env_text.push_back("TERM=xterm");  // what the console's emulator understands
    std::vector<char*> env;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_text{host_path};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_text) argv.push_back(s.data());
    argv.push_back(nullptr);

    // The child starts in the drive's directory, as its DOS current directory says.
    shared.machine().foreground_attached.store(0);
    shared.machine().foreground_pid.store(platform::kForegroundStarting);
    shared.machine().dos.foreground_dos.store(dos_program ? 1 : 0);
    char* old = get_current_dir_name();
    if (chdir(cwd.c_str()) != 0) { /* stays where orlo runs */ }
    // A session of its own (so also a process group): opening the terminal then makes it the
    // session's controlling terminal, with job control and Ctrl+C as on any terminal.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    int rc = posix_spawn(&program.pid, host_path.c_str(), &actions, &attr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (old) {
        if (chdir(old) != 0) {}
        free(old);
    }
    if (rc != 0) {
        std::fprintf(stderr, "orlo: cannot start %s: %s\n", dos_path.c_str(), std::strerror(rc));
        return false;
    }
    // Unless the program has attached already (and perhaps started another).
    int32_t starting = platform::kForegroundStarting;
    shared.machine().foreground_pid.compare_exchange_strong(starting, program.pid);
    program.running = true;
    return true;
}

// `path` as seen from orlo's own working directory, for processes that start elsewhere.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string absolute = path;
    if (char* here = get_current_dir_name()) {
        absolute = std::string(here) + "/" + path;
        free(here);
    }
    return absolute;
}

void WriteTones(platform::Machine& m, std::FILE* beeps) {
    if (!beeps) return;
    for (const platform::ToneRecord& t : platform::TakeTones(m))
        std::fprintf(beeps, "%llu %u %u\n", static_cast<unsigned long long>(t.start_tick),
                     t.frequency, t.length);
    std::fflush(beeps);
}

int Main(int argc, char** argv) {
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "orlo: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (parsed->help) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (parsed->version) {
        std::printf("%s\n", kVersion);
        return 0;
    }
    // The config file's settings, then the command line's over them.
    Options settings;
    std::string config = ConfigFilePath();
    if (!ReadConfigFile(config, settings, error) ||
        !(parsed = ParseOptions(args, error, settings))) {
        std::fprintf(stderr, "orlo: %s\n", error.c_str());
        return 2;
    }
    Options& o = *parsed;
    if (o.write_config) {
        if (!WriteConfigFile(config, o, error)) {
            std::fprintf(stderr, "orlo: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "orlo: the settings are in %s\n", config.c_str());
        return 0;
    }

    std::vector<ScriptCommand> script;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "orlo: cannot read the script %s\n", o.script.c_str());
            return 2;
        }
        auto s = ParseScript(in, o.script, error);
        if (!s) {
            std::fprintf(stderr, "orlo: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*s);
    }

    platform::MachineOptions mo;
    mo.virtual_time = o.virtual_time;
    mo.mouse_present = !o.no_mouse;
    mo.has_clock = o.clock_ns.has_value();
    mo.clock_ns = o.clock_ns.value_or(0);
    platform::SharedMachine shared(mo);
    if (!shared.ok()) {
        std::fprintf(stderr, "orlo: cannot create the machine's memory\n");
        return 1;
    }
    platform::Machine& m = shared.machine();

    // A drive that leads nowhere is refused before the home is touched.
    for (const DriveOption& d : o.drives) {
        struct stat st;
        bool found = stat(d.directory.c_str(), &st) == 0;
        if (!found || !S_ISDIR(st.st_mode)) {
            std::string why = found ? "is not a directory" : std::strerror(errno);
            std::fprintf(stderr, "orlo: drive %c: %s: %s\n", d.letter, d.directory.c_str(),
                         why.c_str());
            return 2;
        }
    }
    // The home is named from here, but the programs start in their drive's directory.
    std::string home = Absolute(o.home.empty() ? platform::DefaultMachineHome() : o.home);
    if (!MakeDirectories(home)) {
        std::fprintf(stderr, "orlo: cannot create the machine home %s\n", home.c_str());
        return 2;
    }
    if (!LockHome(home, error)) {
        std::fprintf(stderr, "orlo: %s\n", error.c_str());
        return 2;
    }
    for (const std::string& problem : FillHome(home, ProgramDirectory()))
        std::fprintf(stderr, "orlo: %s\n", problem.c_str());
    platform::MapDefaultDrives(m, home);
    for (const DriveOption& d : o.drives) {
        uint32_t kb = d.free_kb.value_or(0);
        if (!platform::MapDrive(m, d.letter, d.directory, d.label, d.read_only,
                                d.free_kb ? &kb : nullptr)) {
            std::fprintf(stderr, "orlo: cannot map drive %c: to %s\n", d.letter, d.directory.c_str());
            return 2;
        }
    }
    m.dos.current_drive = 2;
    // The clock offset is kept in the machine home, unless --clock fixes the clock.
    platform::BootDos(m, o.clock_ns ? "" : home + "/.clock");

    std::string first = o.program.empty() ? "C:\\ORLO\\ORLO.EXE" : o.program;
    std::optional<std::string> host_path, dos_path;
    if (first.find('/') != std::string::npos) {
        if (access(first.c_str(), X_OK) == 0) host_path = first;
        dos_path = platform::DosPath(m, first);
        // The program starts in its drive's directory: a relative name is taken from here.
        if (host_path) host_path = Absolute(first);
    } else {
        host_path = platform::HostPath(m, first);
        dos_path = platform::FullDosPath(m, first);
    }
    if (!host_path || access(host_path->c_str(), X_OK) != 0) {
        std::fprintf(stderr, "orlo: the program %s is missing (drive C: is %s)\n", first.c_str(),
                     home.c_str());
        return 127;
    }
    // A DOS program is told its full DOS path, which it finds its companions by.
    if (!dos_path && platform::IsDosProgram(*host_path)) {
        std::fprintf(stderr,
                     "orlo: no drive reaches %s, so DOS cannot name it; map a drive to its "
                     "directory with --drive\n",
                     first.c_str());
        return 2;
    }

    std::FILE* beeps = nullptr;
    if (!o.beeps.empty() && !(beeps = std::fopen(o.beeps.c_str(), "w"))) {
        std::fprintf(stderr, "orlo: cannot write %s\n", o.beeps.c_str());
        return 2;
    }

    ConsolePty console(m);
    if (!console.Open(error)) {
        std::fprintf(stderr, "orlo: cannot open the console: %s\n", error.c_str());
        return 1;
    }
    m.console_present.store(1);

    Program program;
    int drive = m.dos.current_drive;
    if (!Start(shared, *host_path, dos_path.value_or(first), o.arguments,
               m.dos.drives[drive].host_dir, console.device(), program))
        return 126;
    std::thread reaper([&] {
        int status = 0;
        while (waitpid(program.pid, &status, 0) < 0 && errno == EINTR) {}
        program.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        console.Drain();  // its last words are on the screen before anyone looks
        m.foreground_pid.store(0);
        program.Ended();
        platform::ForegroundChanged(m);
    });
    auto power_off = [&] {
        if (program.running) kill(-program.pid, SIGTERM);
    };

    ScriptHost sh;
    sh.machine = &m;
    sh.virtual_time = o.virtual_time;
    sh.program_running = [&] { return program.running.load(); };
    sh.key_to_console = [&](uint16_t code, uint8_t flags) { console.Key(code, flags); };
    sh.console_quiet = [&](int ms) { return console.Quiet(ms); };
    sh.console_waiting = [&] { return console.WaitingForInput(); };
    sh.console_drain = [&] { console.Drain(); };

    int result = -1;
    std::atomic<bool> script_done{script.empty()};
    auto run_script = [&] {
        bool quit = false;
        if (!ScriptRunner(sh).Run(script, o.script, error, quit)) {
            std::fprintf(stderr, "orlo: %s\n", error.c_str());
            result = 1;
            power_off();
        } else if (quit) {
            result = 0;
            power_off();
        }
        script_done = true;
    };

    if (o.headless) {
        if (!script.empty()) {
            run_script();
            if (result < 0 && program.running) {
                // The script is over: give the program a moment to end, then switch off.
                if (program.RunsAfter(2000)) {
                    result = 0;
                    power_off();
                }
            }
        }
        do {
            WriteTones(m, beeps);
        } while (program.RunsAfter(20));
    } else {
        std::thread script_thread;
        WindowHooks hooks;
        // Once the window is up: what the script says on stderr is not lost while the
        // speaker's libraries are kept quiet.
        hooks.started = [&] {
            if (!script.empty()) script_thread = std::thread(run_script);
        };
        hooks.running = [&] {
            WriteTones(m, beeps);
            return program.running || !script_done;
        };
        hooks.key_to_console = sh.key_to_console;
        bool shown = RunWindow(m, o.scale, o.fullscreen, hooks);
        if (!shown && result < 0) result = 1;
        power_off();
        if (script_thread.joinable()) script_thread.join();
    }
    reaper.join();
    WriteTones(m, beeps);
    if (beeps) std::fclose(beeps);
    return result >= 0 ? result : program.exit_code.load();
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) { return host::Main(argc, argv); }
