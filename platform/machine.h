// The machine state that `orlo` and every DOS program share: one memory object, mapped by
// each process of the machine. Everything here is plain data or lock-free atomics; pointers
// never cross processes (far pointers are segment:offset into `memory`).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vga.h"

namespace platform {

constexpr uint32_t kMachineMagic = 0x4F4C524F;  // "ORLO"
constexpr uint32_t kMachineVersion = 1;

// A real-mode far pointer as it is stored in memory: offset first.
struct FarPtr {
    uint16_t off = 0;
    uint16_t seg = 0;
    constexpr uint32_t Linear() const { return (uint32_t(seg) << 4) + off; }
    constexpr bool IsNull() const { return off == 0 && seg == 0; }
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// Addresses in the BIOS data area and other fixed places of conventional memory.
namespace bda {
constexpr uint32_t kEquipment = 0x410;
constexpr uint32_t kMemorySize = 0x413;
constexpr uint32_t kShiftFlags = 0x417;
constexpr uint32_t kKeyHead = 0x41A;
constexpr uint32_t kKeyTail = 0x41C;
constexpr uint32_t kKeyRing = 0x41E;  // 16 words, to 0x43D
constexpr uint32_t kVideoMode = 0x449;
constexpr uint32_t kColumns = 0x44A;
constexpr uint32_t kPageSize = 0x44C;
constexpr uint32_t kCursorPos = 0x450;  // 8 pages, column then row
constexpr uint32_t kCursorShape = 0x460;
constexpr uint32_t kActivePage = 0x462;
constexpr uint32_t kCrtcPort = 0x463;
constexpr uint32_t kTickCount = 0x46C;
constexpr uint32_t kMidnight = 0x470;
constexpr uint32_t kKeyBufStart = 0x480;
constexpr uint32_t kKeyBufEnd = 0x482;
constexpr uint32_t kRows = 0x484;
constexpr uint32_t kCharHeight = 0x485;
constexpr uint32_t kInterApp = 0x4F0;  // 0x4F0-0x4F7
constexpr uint32_t kTextColour = 0xB8000;
constexpr uint32_t kTextMono = 0xB0000;
}  // namespace bda

// Fixed addresses of the BIOS and the mouse driver, as the vector table holds them.
constexpr FarPtr kBiosTimerVector{0xFEA5, 0xF000};
constexpr FarPtr kBiosIretVector{0xFF53, 0xF000};
constexpr FarPtr kMouseDriverVector{0x0010, 0xC800};

// Machine::foreground_pid from the moment a program is started until it attaches (or, for a
// host program, until its starter learns its pid): the program is busy, not idle.
constexpr int32_t kForegroundStarting = -1;

// Ticks of the PC timer: 1,193,182 Hz divided by 65,536.
constexpr int64_t kPitHz = 1193182;
constexpr uint32_t kTicksPerDay = 0x1800B0;

// An input event from the host, stamped with the machine tick at which it happened.
struct InputEvent {
    enum Kind : uint8_t { kKey = 1, kShift = 2, kMouseAbsolute = 3, kMouseRelative = 4 };
    uint8_t kind = 0;
    uint8_t shift_flags = 0;  // kKey, kShift: the flag byte at 0040:0017 from then on
    uint16_t key = 0;         // kKey: the INT 16h word
    int16_t x = 0, y = 0;     // mouse: position (absolute) or mickeys (relative)
    uint8_t buttons = 0;      // mouse: bit 0 left, 1 right, 2 middle
    uint8_t pad[7] = {};
    uint64_t tick = 0;
};

struct MouseDriver {
    int16_t x, y;
    int16_t min_x, max_x, min_y, max_y;
    uint16_t buttons;
    int16_t counter;  // the driver's visibility counter: the pointer shows at 0
    int16_t hot_x, hot_y;
    uint16_t screen_mask[16];
    uint16_t cursor_mask[16];
    uint16_t handler_mask;
    FarPtr handler;
    int32_t handler_pid;
    uint16_t ratio_x, ratio_y;  // mickeys per 8 pixels
    int32_t mickey_x, mickey_y;  // motion counters, and the remainders of relative motion
    int32_t rest_x, rest_y;
};

struct Speaker {
    uint16_t divisor;
    uint8_t port61;
    uint8_t control;        // last PIT control word for channel 2
    uint8_t low_pending;    // 1: the next write to 42h is the high byte
    uint8_t sounding;
    uint8_t pad[2];
    uint64_t tone_start;    // machine tick at which the current tone started
};

struct ToneRecord {
    uint64_t start_tick;
    uint32_t frequency;  // Hz
    uint32_t length;     // ticks
};

// A DOS drive letter mapped to a host directory.
struct Drive {
    uint8_t mapped;
    uint8_t read_only;
    uint8_t has_free;  // free_kb replaces the host's free space (for tests)
    uint8_t hard_disk; // one of the BIOS's hard disks (INT 13h)
    uint32_t free_kb;
    char label[12];    // volume label, upper case, at most 11 characters
    char host_dir[4096];
};

struct DosState {
    Drive drives[26];
    uint8_t current_drive;  // 0 = A:
    uint8_t booted;         // environment and clock set up
    uint8_t pad[2];
    char current_dir[26][68];  // each drive's current directory, without drive and leading ""
    // The machine's environment as DOS keeps it: NAME=VALUE strings, each ended by a zero
    // byte, and one more zero byte after the last.
    char environment[2048];
    // The host file that keeps the clock offset across runs; empty: the offset is not kept.
    char clock_file[4096];
    // 1 while the foreground program is a DOS program of this machine (linked with the
    // platform), 0 while it is a host program.
    std::atomic<uint32_t> foreground_dos;
};

struct Machine {
    uint32_t magic;
    uint32_t version;
    uint8_t memory[1 << 20];  // conventional memory, BIOS area, text screen
    VgaState vga;
    MouseDriver mouse;
    Speaker speaker;

    // Time. Elapsed time is real (CLOCK_MONOTONIC since boot) or virtual.
    uint8_t virtual_time;
    uint8_t mouse_present;
    uint8_t pad0[6];
    int64_t boot_monotonic_ns;
    int64_t clock_base_ns;  // local wall-clock time at boot, ns since 1970-01-01 00:00
    std::atomic<int64_t> clock_offset_ns;  // moved by setting the DOS date or time
    std::atomic<int64_t> virtual_ns;

    // Input from the host: one producer (the host), one consumer (the foreground program).
    static constexpr uint32_t kInputRing = 1024;
    std::atomic<uint32_t> input_head;  // next to read
    std::atomic<uint32_t> input_tail;  // next to write
    InputEvent input[kInputRing];
    std::atomic<uint32_t> input_seq;  // bumped for every input and every move of virtual time
    std::atomic<uint32_t> idle_seq;   // the input_seq the foreground program saw when it
                                      // went to sleep with nothing to do
    std::atomic<int32_t> foreground_pid;  // kForegroundStarting while one is being started
    std::atomic<uint32_t> foreground_attached;
    std::atomic<int32_t> keyboard_owner;  // pid of the DOS program whose keys go to the BIOS
                                          // ring: from its attach until it ends (its host
                                          // children have them meanwhile)
    std::atomic<uint32_t> video_dirty;
    // The host's console: present, busy reading terminal output onto the screen, and a count
    // of the reads it has shown, so that a DOS program's output is on the screen when its
    // call returns.
    std::atomic<uint32_t> console_present;
    std::atomic<uint32_t> console_busy;
    std::atomic<uint32_t> console_reads;

    DosState dos;

    // Tones played on the speaker, for the host's record.
    static constexpr uint32_t kToneRing = 256;
    std::atomic<uint32_t> tone_head, tone_tail;
    ToneRecord tones[kToneRing];
};

// Time arithmetic shared by the host and the programs.
int64_t TicksToNs(uint64_t ticks);      // start of tick `ticks` (rounded up to whole ns)
uint64_t NsToTicks(int64_t ns);         // ticks completed by then
uint32_t TimeOfDayTicks(int64_t local_ns);  // the BIOS count since midnight for that time

}  // namespace platform
