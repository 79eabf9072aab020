// Running programs (INT 21h 4Bh, 4Dh) and the environment they get. A DOS path names a host
// program; the command tail becomes its argument vector, split as a DOS C runtime splits it;
// the parent waits while the child runs in the machine's console as the foreground program.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/dos_machine.h"
#include "platform/dos_services.h"
#include "platform/machine_host.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* kDepthVariable = "ORLO_DEPTH";
constexpr const char* kProgramVariable = "ORLO_PROGRAM";

// A file the host can run: an ELF executable or a script with its interpreter line.
bool HostRunnable(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char head[4] = {};
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    if (n >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) return true;
    return n >= 2 && head[0] == '#' && head[1] == '!';
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

uint16_t SpawnError(int error) {
    switch (error) {
        case ENOENT: return dos::kFileNotFound;
        case EACCES:
        case EPERM:
        case ETXTBSY: return dos::kAccessDenied;
        case ENOEXEC: return dos::kInvalidFormat;
        default: return dos::kInsufficientMemory;
    }
}

}  // namespace

bool IsDosProgram(const std::string& host_path) {
    std::string_view mark(dos::kDosProgramMark);
    int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string window;
    char chunk[65536];
    bool found = false;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        window.append(chunk, size_t(n));
        if (window.find(mark) != std::string::npos) {
            found = true;
            break;
        }
        window.erase(0, window.size() - (mark.size() - 1));  // keep what a match may start in
    }
    close(fd);
    return found;
}

const char* DosEnvironment(const char* name) {
    const Machine& m = CurrentMachine();
    dos::Boot();
    size_t n = std::strlen(name);
    const char* env = m.dos.environment;
    const char* end = env + sizeof m.dos.environment;
    for (const char* p = env; p < end && *p; p += std::strlen(p) + 1)
        if (strncasecmp(p, name, n) == 0 && p[n] == '=') return p + n + 1;
    return nullptr;
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// This program's file on the host, under the name it was started by when that name leads to
// it (so a link in the launcher's directory counts as the launcher's place), else the file.
std::string OwnHostPath() {
    std::string self = "/proc/self/exe";
    std::string name;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::getline(cmdline, name, '\0');
    if (!name.empty() && name.find('/') == std::string::npos) {
        // A bare name was found along the host's PATH.
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "";
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = std::min(dirs.find(':', start), dirs.size());
            std::string dir = end > start ? dirs.substr(start, end - start) : ".";
            if (SameFile(dir + "/" + name, self)) return dir + "/" + name;
            start = end + 1;
        }
    } else if (!name.empty() && SameFile(name, self)) {
        return name;
    }
    char buffer[4096];
    ssize_t n = readlink(self.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : "";
}

}  // namespace

std::string DosProgramPath() {
    if (const char* path = std::getenv(kProgramVariable)) return path;
    // Started by a host program: the DOS path of its own file, through the drives.
    dos::Boot();
    std::string own = OwnHostPath();
    return own.empty() ? "" : DosPath(CurrentMachine(), own).value_or("");
}

namespace dos {

void BuildEnvironment(Machine& m) {
    std::vector<std::string> vars = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\", "PROMPT=$P$G"};
    if (const char* orlo = std::getenv("ORLO")) vars.push_back(std::string("ORLO=") + orlo);
    char* env = m.dos.environment;
    std::memset(env, 0, sizeof m.dos.environment);
    size_t at = 0;
    for (const std::string& v : vars) {
        if (at + v.size() + 2 > sizeof m.dos.environment) break;  // the block keeps its end
        std::memcpy(env + at, v.c_str(), v.size() + 1);
        at += v.size() + 1;
    }
}

std::vector<std::string> SplitCommandTail(const std::string& tail) {
    std::vector<std::string> args;
    size_t i = 0, n = tail.size();
    auto blank = [&](size_t k) { return tail[k] == ' ' || tail[k] == '\t'; };
    for (;;) {
        while (i < n && blank(i)) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !blank(i))) {
            if (tail[i] == '\\') {
                // Backslashes are literal unless a quote follows: then each pair gives one,
                // and an odd one left over makes the quote literal.
                size_t count = 0;
                while (i < n && tail[i] == '\\') ++count, ++i;
                if (i < n && tail[i] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(count, '\\');
                }
            } else if (tail[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                arg += tail[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

namespace {

// The command tail of an EXEC parameter block: a length byte (at most 126 count), the
// characters, a carriage return.
std::string CommandTail(FarPtr tail) {
    if (tail.IsNull()) return "";
    uint32_t at = tail.Linear();
    uint8_t length = std::min<uint8_t>(*Linear(at), 126);
    std::string text;
    for (uint32_t i = 1; i <= length; ++i) {
        char c = char(*Linear(at + i));
        if (c == '\r') break;
        text += c;
    }
    return text;
}

// The host directory of the current drive's current directory (the drive's root when that
// is gone), or "" when there is none.
std::string CurrentHostDirectory() {
    Path path;
    std::string dir, root;
    if (ParsePath(M(), ".", path) == 0 && HostDirectory(M(), path, dir, root) == 0) return dir;
    return DriveRoot(M(), M().dos.current_drive);
}

std::vector<std::string> ChildEnvironment(const std::string& dos_path) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (StartsWith(*e, (std::string(kMachineFdVariable) + "=").c_str()) ||
            StartsWith(*e, (std::string(kDepthVariable) + "=").c_str()) ||
            StartsWith(*e, (std::string(kProgramVariable) + "=").c_str()))
            continue;
        env.push_back(*e);
    }
    if (const char* fd = std::getenv(kMachineFdVariable))
        env.push_back(std::string(kMachineFdVariable) + "=" + fd);
    const char* depth = std::getenv(kDepthVariable);
    env.push_back(std::string(kDepthVariable) + "=" + std::to_string((depth ? std::atoi(depth) : 0) + 1));
    env.push_back(std::string(kProgramVariable) + "=" + dos_path);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

void Exec(Regs& r) {
    if (r.al() != 0) return Fail(r, kInvalidFunction);
    Path path;
    std::string dir, root;
    if (int e = ParsePath(M(), StringAt(r.ds, r.dx, 128), path)) return Fail(r, uint16_t(e));
    if (HostDirectory(M(), path, dir, root) != 0) return Fail(r, kPathNotFound);
    if (path.name.empty() || !path.name_valid || path.wild) return Fail(r, kFileNotFound);
    DirEntry entry;
    if (!FindEntry(dir, root, path.name, entry)) return Fail(r, kFileNotFound);
    if (entry.directory) return Fail(r, kAccessDenied);
    // DOS runs batch files only through the command interpreter.
    size_t dot = path.name.rfind('.');
    if (dot != std::string::npos && path.name.substr(dot) == ".BAT") return Fail(r, kInvalidFormat);
    if (access(entry.real.c_str(), X_OK) != 0) return Fail(r, kAccessDenied);
    if (!HostRunnable(entry.real)) return Fail(r, kInvalidFormat);

    uint8_t block[14];
    CopyOut(uint32_t(r.es) * 16 + r.bx, block, sizeof block);
    FarPtr tail{uint16_t(block[2] | block[3] << 8), uint16_t(block[4] | block[5] << 8)};
    std::vector<std::string> argv_text{entry.real};
    for (std::string& a : SplitCommandTail(CommandTail(tail))) argv_text.push_back(a);
    std::vector<std::string> env_text = ChildEnvironment(PathText(path));
    int status = 0;
    int rc = RunForeground(argv_text, &env_text, CurrentHostDirectory(), status);
    if (rc == 0)
        Proc().return_code =
            WIFEXITED(status) ? uint16_t(WEXITSTATUS(status) & 0xFF) : uint16_t(0x0100);
    if (rc != 0) return Fail(r, SpawnError(rc));
    r.ax = 0;
}

}  // namespace dos

int RunForeground(const std::vector<std::string>& argv_text,
                  const std::vector<std::string>* environment, const std::string& directory,
                  int& status) {
    std::vector<std::string> args = argv_text;
    std::vector<char*> argv = dos::Pointers(args);
    // A program's DOS path goes only to a DOS program that EXEC names it for: a host program
    // would hand it on to the programs it starts, which would take it for their own.
    const bool dos_program = IsDosProgram(argv_text[0]);
    std::vector<std::string> env_text;
    if (environment) {
        env_text = *environment;
    } else {
        for (char** e = environ; *e; ++e) env_text.push_back(*e);
    }
    const std::string program_prefix = std::string(kProgramVariable) + "=";
    std::erase_if(env_text, [&](const std::string& s) {
        return (!environment || !dos_program) && s.rfind(program_prefix, 0) == 0;
    });
    std::vector<char*> env = dos::Pointers(env_text);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t terminal_group = isatty(STDIN_FILENO) ? tcgetpgrp(STDIN_FILENO) : -1;

    // The child is the foreground program from its start: it owns the console and the keys
    // until it ends (a DOS child takes the keyboard when it attaches); then they are ours again.
    Machine& m = CurrentMachine();
    int32_t self = getpid();
    int32_t owner = self;
    m.keyboard_owner.compare_exchange_strong(owner, 0);
    m.foreground_attached.store(0);
    m.dos.foreground_dos.store(dos_program ? 1 : 0);
    m.foreground_pid.store(kForegroundStarting);
    pid_t child = -1;
    int rc = posix_spawn(&child, argv_text[0].c_str(), &actions, &attr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc == 0) {
        // Unless the child has attached already (and perhaps started one of its own).
        int32_t starting = kForegroundStarting;
        m.foreground_pid.compare_exchange_strong(starting, child);
        ForegroundChanged(m);
        // Left unreaped until the foreground is ours again: while its pid still names a
        // process, nobody takes the machine for one whose program has ended.
        siginfo_t info;
        while (waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
    }
    // A child with job control may have left the terminal to a process group of its own.
    if (terminal_group > 0 && tcgetpgrp(STDIN_FILENO) != terminal_group) {
        struct sigaction old_ttou{};
        sigaction(SIGTTOU, &ignore, &old_ttou);
        tcsetpgrp(STDIN_FILENO, terminal_group);
        sigaction(SIGTTOU, &old_ttou, nullptr);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    m.keyboard_owner.store(self);
    m.foreground_pid.store(self);
    m.foreground_attached.store(1);
    m.dos.foreground_dos.store(1);
    ForegroundChanged(m);
    if (rc == 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    return rc;
}

namespace dos {

void ReturnCode(Regs& r) {
    // As DOS does, the code is given once.
    Process& p = Proc();
    r.ax = p.return_code;
    p.return_code = 0;
}

}  // namespace dos
}  // namespace platform
