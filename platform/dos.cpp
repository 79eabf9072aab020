// DOS services of the virtual PC (INT 21h): the dispatcher, the console, the machine's DOS
// set-up and this program's own DOS state.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/dos_machine.h"
#include "platform/dos_services.h"
#include "platform/machine_host.h"
#include "platform/services.h"

namespace platform {

namespace dos {

// Every program linked with the platform carries this string (the dispatcher is always part
// of it), so that a program about to be started can be told apart from a host program.
[[gnu::used]] const char kDosProgramMark[] = "\x7FORLO-DOS-PROGRAM\x01\x94";

void Boot() {
    Machine& m = M();
    if (m.dos.booted) return;
    // A machine that no host set up (a program started on its own): the default drives.
    bool any = false;
    for (const Drive& d : m.dos.drives) any |= d.mapped != 0;
    if (!any) MapDefaultDrives(m, DefaultMachineHome());
    BootDos(m, "");
}

Machine& M() { return CurrentMachine(); }

void Fail(Regs& r, uint16_t code) {
    r.carry = true;
    r.ax = code;
}

std::string StringAt(uint16_t seg, uint16_t off, size_t max) {
    std::string s;
    uint32_t a = uint32_t(seg) * 16 + off;
    for (size_t i = 0; i < max; ++i) {
        char c = char(*Linear(a + uint32_t(i)));
        if (c == 0) break;
        s += c;
    }
    return s;
}

void CopyIn(uint32_t linear, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) *Linear(linear + uint32_t(i)) = p[i];
}

void CopyOut(uint32_t linear, void* data, size_t n) {
    uint8_t* p = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) p[i] = *Linear(linear + uint32_t(i));
}

int DriveNumber(uint8_t number) {
    int drive = number == 0 ? M().dos.current_drive : number - 1;
    return DriveMapped(M(), drive) ? drive : -1;
}

Process& Proc() {
    static Process process;
    const Machine& m = M();
    if (process.machine != &m || process.boot != m.boot_monotonic_ns) {
        for (Handle& h : process.handles)
            if (h.kind == Handle::kFile) close(h.fd);
        process = Process{};
        process.machine = &m;
        process.boot = m.boot_monotonic_ns;
        for (int h = 0; h < 5; ++h) {
            Handle& handle = process.handles[h];
            handle.kind = h < 3 ? Handle::kConsole : Handle::kNull;
            handle.fd = STDIN_FILENO;
            handle.out_fd = h == 2 ? STDERR_FILENO : STDOUT_FILENO;
        }
    }
    return process;
}

FarPtr ProgramSegmentPrefix() {
    Process& p = Proc();
    if (!p.psp.IsNull()) return p.psp;
    // The environment block: the machine's strings, then a count of 1 and the program's path.
    const char* env = M().dos.environment;
    size_t length = 0;
    while (length + 1 < sizeof M().dos.environment && env[length] != 0)
        length += std::strlen(env + length) + 1;
    ++length;
    std::string path = DosProgramPath();
    FarPtr block = LowAlloc(uint16_t(length + 2 + path.size() + 1));
    FarPtr psp = LowAlloc(256);
    if (block.IsNull() || psp.IsNull()) return {};
    uint8_t* e = Far(block);
    std::memcpy(e, env, length);
    e[length] = 1;
    std::memcpy(e + length + 2, path.c_str(), path.size() + 1);
    uint8_t* q = Far(psp);
    q[0] = 0xCD;  // INT 20h
    q[1] = 0x20;
    q[2] = 0x00;  // the first segment beyond the program's memory
    q[3] = 0xA0;
    q[0x2C] = uint8_t(block.seg);
    q[0x2D] = uint8_t(block.seg >> 8);
    q[0x80] = 0;  // an empty command tail
    q[0x81] = 0x0D;
    p.psp = psp;
    return psp;
}

FarPtr TransferArea() {
    Process& p = Proc();
    if (p.dta_set) return p.dta;
    FarPtr psp = ProgramSegmentPrefix();
    return psp.IsNull() ? FarPtr{} : FarPtr{0x80, psp.seg};
}

void WriteConsole(int fd, const void* data, size_t n) {
    std::string text;
    const char* p = static_cast<const char*>(data);
    const bool terminal = isatty(fd);
    Machine& m = CurrentMachine();
    const uint32_t reads_before = m.console_reads.load(std::memory_order_acquire);
    if (terminal) {
        text = Cp437ToUtf8(static_cast<const uint8_t*>(data), n);
        p = text.data();
        n = text.size();
    }
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
    // As on a PC, the text is on the screen when the call returns: wait until the machine's
    // console has read from the terminal since and shown what it read, however long a busy
    // host takes, unless the console goes away meanwhile (the terminal hung up). A terminal
    // that is not the console's is never read by it: after 10 s the text is left to it.
    for (int waits = 0; waits < 500; ++waits) {
        if (!terminal || !m.console_present.load(std::memory_order_acquire)) return;
        const uint32_t reads = m.console_reads.load(std::memory_order_acquire);
        if (reads != reads_before && !m.console_busy.load(std::memory_order_acquire)) return;
        pollfd hangup{fd, 0, 0};
        if (poll(&hangup, 1, 0) > 0 && (hangup.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
        // Woken as the console shows a read; the timeout only looks for a hang-up again.
        WaitForConsole(m, reads, 20000000);
    }
}

namespace {

// A line typed on the BIOS keyboard, as DOS reads the console: echoed, Backspace rubs out the
// last character, Enter ends it (CR LF); at most 127 characters. Extended keys and other
// control characters are not part of a line.
std::string TypedLine() {
    constexpr size_t kLongest = 127;
    std::string line;
    for (;;) {
        Regs k = Int(0x16, 0x0000);
        uint8_t c = k.al();
        if (c == '\r') {
            WriteConsole(STDOUT_FILENO, "\r\n", 2);
            return line + "\r\n";
        }
        if (c == '\b') {
            if (line.empty()) continue;
            line.pop_back();
            WriteConsole(STDOUT_FILENO, "\b \b", 3);
            continue;
        }
        bool extended = c == 0 || (c == 0xE0 && k.ah() != 0);
        if (extended || c < 0x20 || c == 0x7F || line.size() == kLongest) continue;
        line += char(c);
        WriteConsole(STDOUT_FILENO, &c, 1);
    }
}

}  // namespace

size_t ReadConsole(int fd, uint8_t* data, size_t n) {
    if (n == 0) return 0;
    // Under the machine's console the keys of a program that owns the keyboard go to the
    // BIOS ring, not to the terminal; input from elsewhere (a file, a pipe) is read as it is.
    if (!detail::OwnsKeyboard() || !M().console_present.load() || !isatty(fd)) {
        ssize_t got = read(fd, data, n);
        return got > 0 ? size_t(got) : 0;
    }
    std::string& typed = Proc().typed;
    if (typed.empty()) typed = TypedLine();
    size_t got = std::min(n, typed.size());
    std::memcpy(data, typed.data(), got);
    typed.erase(0, got);
    return got;
}

namespace {

// A character from the keyboard, as DOS reads the console: an extended key gives 0 and then
// its scan code. Without `wait`, false when no key is waiting.
bool ConsoleKey(bool wait, uint8_t& c) {
    Process& p = Proc();
    if (p.pending_scan >= 0) {
        c = uint8_t(p.pending_scan);
        p.pending_scan = -1;
        return true;
    }
    Regs k;
    if (!wait) {
        k.ax = 0x0100;
        Int(0x16, k);
        if (k.zero) return false;
    }
    k.ax = 0x0000;
    Int(0x16, k);
    c = k.al();
    if (c == 0) p.pending_scan = k.ah();
    return true;
}

bool DriveValid(int drive) { return DriveMapped(M(), drive - 1); }

void ParseFileName(Regs& r) {
    uint8_t text[128];
    uint8_t fcb[12];
    uint32_t source = uint32_t(r.ds) * 16 + r.si;
    uint32_t target = uint32_t(r.es) * 16 + r.di;
    CopyOut(source, text, sizeof text);
    CopyOut(target, fcb, sizeof fcb);
    uint8_t result = 0;
    size_t used = ParseFcbName(text, sizeof text, r.al(), fcb, DriveValid, result);
    CopyIn(target, fcb, sizeof fcb);
    r.si = uint16_t(r.si + used);
    r.set_al(result);
}

}  // namespace
}  // namespace dos

void BootDos(Machine& m, const std::string& clock_file) {
    dos::BuildEnvironment(m);
    std::memset(m.dos.clock_file, 0, sizeof m.dos.clock_file);
    if (clock_file.size() < sizeof m.dos.clock_file)
        std::memcpy(m.dos.clock_file, clock_file.data(), clock_file.size());
    dos::LoadClockOffset(m);
    if (!dos::DriveMapped(m, m.dos.current_drive)) {
        int pick = dos::DriveMapped(m, 2) ? 2 : -1;
        for (int d = 0; pick < 0 && d < 26; ++d)
            if (dos::DriveMapped(m, d)) pick = d;
        m.dos.current_drive = uint8_t(pick < 0 ? 2 : pick);
    }
    m.dos.booted = 1;
}

namespace {

int crash_at = 0;
bool crash_cuts_write = false;
int file_calls = 0;

bool IsFileCall(uint8_t ah) {
    switch (ah) {
        case 0x3C: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41: case 0x42:
        case 0x4E: case 0x4F: case 0x56:
            return true;
        default:
            return false;
    }
}

// True when the call must not run: the program has "died" at or before it.
bool Crashed(Regs& r) {
    if (!IsFileCall(r.ah())) return false;
    ++file_calls;
    if (crash_at == 0 || file_calls < crash_at) return false;
    if (file_calls == crash_at && crash_cuts_write && r.ah() == 0x40 && r.cx > 1) {
        Regs half = r;
        half.cx = uint16_t(r.cx / 2);
        dos::WriteFile(half);
    }
    dos::Fail(r, dos::kAccessDenied);
    return true;
}

}  // namespace

void SetCrashPoint(int call, bool cut_write) {
    crash_at = call;
    crash_cuts_write = cut_write;
    file_calls = 0;
}

int FileCallsCounted() { return file_calls; }

void EndCrash() {
    dos::CloseAllFiles();
    crash_at = 0;
    crash_cuts_write = false;
}

void DosInterrupt(Regs& r) {
    using namespace dos;
    Machine& m = M();
    Boot();
    if (Crashed(r)) return;
    uint8_t ah = r.ah();
    // Reading the clock or looking for a key is a poll: it may wait for the next interrupt.
    bool poll = ah == 0x2A || ah == 0x2C || (ah == 0x06 && r.dl() == 0xFF);
    if (!poll) detail::NoteActivity();
    r.carry = false;
    switch (ah) {
        case 0x01:
        case 0x07:
        case 0x08: {
            uint8_t c = 0;
            ConsoleKey(true, c);
            r.set_al(c);
            if (ah == 0x01 && c != 0) WriteConsole(STDOUT_FILENO, &c, 1);
            break;
        }
        case 0x02: {
            char c = char(r.dl());
            WriteConsole(STDOUT_FILENO, &c, 1);
            r.set_al(uint8_t(c));
            break;
        }
        case 0x06: {
            if (r.dl() != 0xFF) {
                char c = char(r.dl());
                WriteConsole(STDOUT_FILENO, &c, 1);
                r.set_al(uint8_t(c));
                break;
            }
            uint8_t c = 0;
            r.zero = !ConsoleKey(false, c);
            r.set_al(c);
            break;
        }
        case 0x09: {
            // "$"-terminated text at DS:DX; the text cannot run past the end of memory.
            uint32_t start = uint32_t(r.ds) * 16 + r.dx;
            uint32_t end = start;
            while (end < (1u << 20) && *Linear(end) != '$') ++end;
            WriteConsole(STDOUT_FILENO, Linear(start), end - start);
            r.set_al('$');
            break;
        }
        case 0x0E:
            if (DriveMapped(m, r.dl())) m.dos.current_drive = r.dl();
            r.set_al(26);  // LASTDRIVE=Z
            break;
        case 0x19: r.set_al(m.dos.current_drive); break;
        case 0x1A: SetTransferArea(r); break;
        case 0x25: SetVector(r.al(), FarPtr{r.dx, r.ds}); break;
        case 0x29: ParseFileName(r); break;
        case 0x2A: GetDate(r); break;
        case 0x2B: SetDate(r); break;
        case 0x2C: GetTime(r); break;
        case 0x2D: SetTime(r); break;
        case 0x2F: GetTransferArea(r); break;
        case 0x30:
            r.ax = 0x1606;  // 6.22
            r.bx = 0;
            r.cx = 0;
            break;
        case 0x35: {
            FarPtr v = GetVector(r.al());
            r.bx = v.off;
            r.es = v.seg;
            break;
        }
        case 0x36: FreeSpace(r); break;
        case 0x39: MakeDirectory(r); break;
        case 0x3A: RemoveDirectory(r); break;
        case 0x3B: ChangeDirectory(r); break;
        case 0x3C: CreateFile(r); break;
        case 0x3D: OpenFile(r); break;
        case 0x3E: CloseFile(r); break;
        case 0x3F: ReadFile(r); break;
        case 0x40: WriteFile(r); break;
        case 0x41: EraseFile(r); break;
        case 0x42: SeekFile(r); break;
        case 0x43: FileAttributes(r); break;
        case 0x44:
            if (r.al() == 0x00)
                DeviceInfo(r);
            else
                DriveIoctl(r);
            break;
        case 0x47: CurrentDirectory(r); break;
        case 0x4B: Exec(r); break;
        case 0x4C:
            CloseAllFiles();
            std::exit(r.al());
        case 0x4D: ReturnCode(r); break;
        case 0x4E: FindFirst(r); break;
        case 0x4F: FindNext(r); break;
        case 0x56: RenameFile(r); break;
        case 0x57: FileDateTime(r); break;
        case 0x62: r.bx = ProgramSegmentPrefix().seg; break;
        default: Fail(r, kInvalidFunction); break;
    }
}

}  // namespace platform
