// What a DOS program of this machine calls: interrupts with registers, ports, the A000h
// window, conventional memory, interrupt vectors and handlers. Pending timer ticks and input
// are delivered to the program's handlers at the start of every interrupt and port call and
// of a read of the BIOS tick count (unless interrupts are disabled), the way a real interrupt
// would have run just before; plain memory and the A000h window are memory, not calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/machine.h"

namespace platform {

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;
    bool carry = false;
    bool zero = false;

    uint8_t al() const { return ax & 0xFF; }
    uint8_t ah() const { return ax >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    uint8_t cl() const { return cx & 0xFF; }
    uint8_t ch() const { return cx >> 8; }
    uint8_t dl() const { return dx & 0xFF; }
    uint8_t dh() const { return dx >> 8; }
    void set_al(uint8_t v) { ax = (ax & 0xFF00) | v; }
    void set_ah(uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
    void set_bl(uint8_t v) { bx = (bx & 0xFF00) | v; }
    void set_bh(uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
    void set_cl(uint8_t v) { cx = (cx & 0xFF00) | v; }
    void set_ch(uint8_t v) { cx = (cx & 0x00FF) | (v << 8); }
    void set_dl(uint8_t v) { dx = (dx & 0xFF00) | v; }
    void set_dh(uint8_t v) { dx = (dx & 0x00FF) | (v << 8); }
};

// Starts a DOS program: attaches to the machine named in the environment, or boots a private
// headless machine when there is none. Called first thing in main.
void Attach(int argc, char** argv);
Machine& CurrentMachine();
bool Attached();

// Software interrupts: 10h video, 13h disk, 16h keyboard, 1Ah timer, 21h DOS, 33h mouse.
void Int(uint8_t number, Regs& regs);
// The same with AX to DX given and the other registers zero; the registers it leaves.
Regs Int(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);
void OutW(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1
// The OutW of values[0], values[1] ... in turn, as one string output (REP OUTSW): the
// registers of an index/data pair set in one call.
void OutsW(uint16_t port, const uint16_t* values, int count);

// The graphics window at A000:offset, with the VGA's read and write semantics.
uint8_t VideoRead(uint16_t offset);
void VideoWrite(uint16_t offset, uint8_t value);
// Runs of bytes through the window, each the same as its loop of VideoRead and VideoWrite
// (platform/vga.h): reads into out; writes of values; writes of one value; and for each
// byte a read at from + i and a write of what it gave at to + i (with from = to, the read
// and write of every byte that drawing through the latches does).
void VideoReadSpan(uint16_t offset, uint8_t* out, int count);
void VideoWriteSpan(uint16_t offset, const uint8_t* values, int count);
void VideoFillSpan(uint16_t offset, uint8_t value, int count);
void VideoCopySpan(uint16_t from, uint16_t to, int count);
// Rows of count bytes, each pitch bytes after the one before in the window and stride bytes
// after the one before in out or values: the VideoReadSpan or VideoWriteSpan of every row in
// turn, in one call.
void VideoReadRows(uint16_t offset, int pitch, uint8_t* out, int stride, int count, int rows);
void VideoWriteRows(uint16_t offset, int pitch, const uint8_t* values, int stride, int count,
                    int rows);
// The VideoCopySpan of every row in turn, row r from from + r * pitch to to + r * pitch.
void VideoCopyRows(uint16_t from, uint16_t to, int pitch, int count, int rows);

// Conventional memory. Reading the BIOS tick count through these is a poll of the clock.
uint8_t PeekB(uint16_t seg, uint16_t off);
uint16_t PeekW(uint16_t seg, uint16_t off);
void PokeB(uint16_t seg, uint16_t off, uint8_t value);
void PokeW(uint16_t seg, uint16_t off, uint16_t value);
uint8_t* Linear(uint32_t address);  // direct access, for bulk copies (text screen, strings)
inline uint8_t* Far(FarPtr p) { return Linear(p.Linear()); }

// A block of conventional memory owned by this program until it ends, for data that a far
// pointer must reach (buffers handed to a service, strings left for another program).
FarPtr LowAlloc(uint16_t bytes);

// Interrupt handlers. A handler receives the registers the interrupt passes (the mouse
// driver's condition, buttons, x, y ...). MakeHandler gives it an address for the vector
// table or the mouse driver; CallHandler calls whatever an address denotes (the BIOS's own
// routines included), as a hook calls the previous handler.
using Handler = void (*)(Regs&);
FarPtr MakeHandler(Handler handler);
void CallHandler(FarPtr address, Regs& regs);
FarPtr GetVector(uint8_t number);
void SetVector(uint8_t number, FarPtr address);

// CLI / STI, and the scoped form of them. A section with interrupts off that does not poll
// (it takes what the handlers queued) counts as work: the next poll does not sleep.
void DisableInterrupts();
void EnableInterrupts();
class InterruptGuard {
public:
    InterruptGuard() { DisableInterrupts(); }
    ~InterruptGuard() { EnableInterrupts(); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// HLT: delivers what is pending, or sleeps until the next interrupt (input or tick). Unlike a
// poll it takes input past a key that has not been read (only a full key ring holds it
// back), so a loop that waits for a button's release ends even if a key came first.
void Halt();

// The program needs no timer tick on time for the next `ticks` ticks (1: the next tick, as
// without this): its next wait for input or an interrupt may sleep until that many ticks have
// passed, and the ticks it sleeps through run the handlers, in order, the moment it wakes,
// before anything else. Input wakes it at once, as ever. It holds for that one wait, and only
// while nothing happens first: a tick or input delivered, or work done before a poll, undoes it.
void NextTickNeeded(uint32_t ticks);

// Lets `ms` milliseconds pass: a sleep in real time, a step of the clock in virtual time.
// Ticks falling in that span run the handlers.
void Sleep(uint32_t ms);

// The DOS environment of the machine: the value of variable `name` (COMSPEC, PATH, ORLO ...,
// matched without regard to case), or nullptr when it is not set.
const char* DosEnvironment(const char* name);

// This program's own DOS path ("C:\ORLO\OR94.EXE"), as DOS gives it after the environment;
// empty when the program was not started by a machine.
std::string DosProgramPath();

// Where the BIOS and the DOS layer meet the delivery machinery.
namespace detail {
void Service();          // deliver pending interrupts unless disabled
void PollFoundNothing(); // a poll found nothing new: sleep if nothing happened since the last
void NoteActivity();     // the program did real work since its last poll
void InputPoll();        // the program asks for keyboard or mouse input: paced input may follow
void WaitForKey();       // a blocking key read's wait: as a poll's, paced (Halt is not)
bool OwnsKeyboard();     // keys reach this program through the BIOS ring, not the terminal
uint64_t MachineTicks(); // ticks since boot
int64_t MachineClockNs();  // local wall-clock time of the machine
}  // namespace detail

}  // namespace platform
