// COMMAND.COM, the machine's command interpreter.
//
//   COMMAND.COM /C PROGRAM [ARGS...]   runs one command and ends with its exit code
//   COMMAND.COM                        runs the user's shell ($SHELL, else /bin/sh) in the
//                                      console; leaving it returns with exit code 0
//
// PROGRAM is a DOS path; without an extension BAT, COM and EXE are tried, and the last that
// exists is taken. Without a drive or directory it is looked for in the current directory,
// then along the DOS PATH. A COM or EXE program runs through DOS EXEC with ARGS as its
// command tail; a BAT file runs as a shell script, /bin/sh FILE ARGS, in the host directory
// of the DOS current directory.
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_machine.h"
#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

extern char** environ;

namespace {

constexpr int kFailed = 1;  // exit code when the command could not be run at all

void Say(const std::string& text) {
    std::string line = text + "\r\n";
    const char* p = line.data();
    size_t n = line.size();
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, p, n);
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool IsFile(const std::string& host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The extension of the last name of a DOS path, upper case, without the dot.
std::string Extension(const std::string& dos_path) {
    size_t name = dos_path.find_last_of("\\/:");
    name = name == std::string::npos ? 0 : name + 1;
    size_t dot = dos_path.find('.', name);
    return dot == std::string::npos ? "" : Upper(dos_path.substr(dot + 1));
}

struct Command {
    std::string dos_path;   // as EXEC is given it
    std::string host_path;
    bool batch = false;
};

// The command a name denotes in one place: the name itself when it has an extension, else
// the last of NAME.BAT, NAME.COM and NAME.EXE that exists.
std::optional<Command> FindAt(const platform::Machine& m, const std::string& dos_path) {
    std::string ext = Extension(dos_path);
    std::optional<Command> found;
    auto try_path = [&](const std::string& candidate) {
        std::string e = Extension(candidate);
        if (e != "BAT" && e != "COM" && e != "EXE") return;
        auto host = platform::HostPath(m, candidate);
        if (host && IsFile(*host)) found = Command{candidate, *host, e == "BAT"};
    };
    if (!ext.empty()) {
        try_path(dos_path);
    } else {
        for (const char* e : {".BAT", ".COM", ".EXE"}) try_path(dos_path + e);
    }
    return found;
}

// A bare name is looked for in the current directory, then in each directory of PATH.
std::optional<Command> FindCommand(const platform::Machine& m, const std::string& name) {
    std::optional<Command> found = FindAt(m, name);
    if (found || name.find_first_of("\\/:") != std::string::npos) return found;
    const char* path = platform::DosEnvironment("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (!found && start <= dirs.size()) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
            found = FindAt(m, dir + name);
        }
        start = end + 1;
    }
    return found;
}

// The host directory of the DOS current directory; empty when it cannot be found.
std::string CurrentHostDirectory(const platform::Machine& m) {
    int drive = m.dos.current_drive;
    if (drive < 0 || drive >= 26) return "";
    const char* dir = m.dos.current_dir[drive];
    std::string dos = std::string(1, char('A' + drive)) + ":\\" +
                      std::string(dir, strnlen(dir, sizeof m.dos.current_dir[drive]));
    return platform::HostPath(m, dos).value_or("");
}

// One argument as a DOS C runtime reads it back from a command tail: quoted when it holds a
// blank or a quote (or is empty), with quotes and the backslashes before them escaped.
std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

const char* ExecError(uint16_t code) {
    switch (code) {
        case 2: return "File not found";
        case 3: return "Path not found";
        case 5: return "Access denied";
        case 8: return "Insufficient memory";
        case 11: return "Invalid format";
        default: return "Cannot execute the program";
    }
}

// A DOS program through DOS EXEC (INT 21h 4B00h), and its return code (4Dh).
int RunProgram(const Command& command, const std::vector<std::string>& args) {
    std::string tail;
    for (const std::string& a : args) tail += " " + QuoteArgument(a);
    if (tail.size() > 126) {
        Say("Command line too long");
        return kFailed;
    }
    if (command.dos_path.size() > 127) {
        Say(ExecError(3));
        return kFailed;
    }
    platform::FarPtr path = platform::LowAlloc(128);
    platform::FarPtr tail_block = platform::LowAlloc(128);
    platform::FarPtr fcbs = platform::LowAlloc(2 * 37);
    platform::FarPtr block = platform::LowAlloc(14);
    if (block.IsNull()) {
        Say(ExecError(8));
        return kFailed;
    }
    std::memcpy(platform::Far(path), command.dos_path.c_str(), command.dos_path.size() + 1);
    uint8_t* t = platform::Far(tail_block);
    t[0] = uint8_t(tail.size());
    std::memcpy(t + 1, tail.data(), tail.size());
    t[1 + tail.size()] = '\r';
    for (int i = 0; i < 2; ++i) std::memset(platform::Far(fcbs) + 37 * i + 1, ' ', 11);
    auto put_far = [&](int offset, platform::FarPtr p) {
        platform::PokeW(block.seg, uint16_t(block.off + offset), p.off);
        platform::PokeW(block.seg, uint16_t(block.off + offset + 2), p.seg);
    };
    platform::PokeW(block.seg, block.off, 0);  // the child gets this program's environment
    put_far(2, tail_block);
    put_far(6, fcbs);
    put_far(10, platform::FarPtr{uint16_t(fcbs.off + 37), fcbs.seg});

    platform::Regs r;
    r.ax = 0x4B00;
    r.ds = path.seg;
    r.dx = path.off;
    r.es = block.seg;
    r.bx = block.off;
    platform::Int(0x21, r);
    if (r.carry) {
        Say(ExecError(r.ax));
        return kFailed;
    }
    r = {};
    r.ax = 0x4D00;
    platform::Int(0x21, r);
    // A program ended by Ctrl+C has no code of its own; it did not succeed.
    if (r.ah() == 0x01) return 128 + SIGINT;
    return r.al();
}

// A host program in the console: while it runs it is the machine's foreground program, and
// this interpreter, like any shell, leaves Ctrl+C and Ctrl+\ to it. -1 when it cannot start.
int RunHost(const std::vector<std::string>& args, const std::string& directory) {
    int status = 0;
    int rc = platform::RunForeground(args, nullptr, directory, status);
    if (rc != 0) {
        Say("Cannot run " + args[0] + ": " + std::strerror(rc));
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunCommand(const std::vector<std::string>& words) {
    if (words.empty()) return 0;
    platform::Machine& m = platform::CurrentMachine();
    std::optional<Command> command = FindCommand(m, words[0]);
    if (!command) {
        Say("Bad command or file name");
        return kFailed;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (!command->batch) return RunProgram(*command, args);
    std::vector<std::string> argv{"/bin/sh", command->host_path};
    argv.insert(argv.end(), args.begin(), args.end());
    int code = RunHost(argv, CurrentHostDirectory(m));
    return code < 0 ? kFailed : code;
}

int RunShell() {
    const char* shell = std::getenv("SHELL");
    std::string path = shell && *shell ? shell : "/bin/sh";
    return RunHost({path}, CurrentHostDirectory(platform::CurrentMachine())) < 0 ? kFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    // Switches before /C are accepted and have no effect; "/Cprogram" needs no blank.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.size() < 2 || a[0] != '/') break;
        if (a[1] != 'C' && a[1] != 'c') continue;
        std::vector<std::string> words;
        if (a.size() > 2) words.push_back(a.substr(2));
        words.insert(words.end(), argv + i + 1, argv + argc);
        return RunCommand(words);
    }
    return RunShell();
}
