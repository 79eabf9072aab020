// The machine seen from outside the DOS programs: creating it (the `orlo` host, or an
// in-process machine for unit tests) and feeding it input and time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/machine.h"

namespace platform {

struct MachineOptions {
    bool virtual_time = false;
    bool mouse_present = true;
    bool has_clock = false;   // clock_ns holds the machine's wall-clock time at boot
    int64_t clock_ns = 0;     // local time, ns since 1970-01-01 00:00
};

// The power-on state: BIOS data area, vector table, text mode 3, mouse driver defaults.
void InitMachine(Machine& machine, const MachineOptions& options);

// A machine in a shared memory object whose descriptor child processes inherit. The
// environment variable kMachineFdVariable names it for them.
constexpr const char* kMachineFdVariable = "ORLO_MACHINE_FD";
class SharedMachine {
public:
    explicit SharedMachine(const MachineOptions& options);
    ~SharedMachine();
    SharedMachine(const SharedMachine&) = delete;
    SharedMachine& operator=(const SharedMachine&) = delete;
    bool ok() const { return machine_ != nullptr; }
    Machine& machine() { return *machine_; }
    int fd() const { return fd_; }

private:
    Machine* machine_ = nullptr;
    int fd_ = -1;
};

// A machine inside the calling process, attached as the current machine of this process,
// for unit tests: virtual time, and services never sleep (a poll with nothing new returns at
// once). Input pushed before a call is delivered at that call.
class TestMachine {
public:
    explicit TestMachine(const MachineOptions& options = {.virtual_time = true});
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;
    Machine& machine() { return *machine_; }
    // Runs `hook` at every Halt of this process, before what is pending is delivered: the
    // interrupt a halted program waits for (a test pushes input or moves time there).
    // An empty hook removes it.
    void OnHalt(std::function<void()> hook);
    // Runs `hook` wherever a program on a real machine would sleep until its next interrupt
    // (a poll that found nothing new, a wait for a key, a halt), before what is pending is
    // delivered: the host's move while the program rests, as a script's idle and then its
    // wait or input. An empty hook removes it.
    void OnRest(std::function<void()> hook);

private:
    Machine* machine_;
};

// A crash of the program, for tests of what its files survive. From SetCrashPoint on, the
// DOS file calls of this process (create, open, close, read, write, seek, erase, rename and
// the directory searches) are counted; the one numbered `call` (from 1) and every one after
// it fail and change nothing, as if the program had died just before it. With cut_write,
// that call, when it is a write of more than one byte, first writes half of them. 0 turns
// the crash point off.
void SetCrashPoint(int call, bool cut_write);
// The file calls counted since SetCrashPoint.
int FileCallsCounted();
// The end of the crashed program: every file it had open is closed, as the system would
// close them, and the crash point is off.
void EndCrash();

// The producer side, used by the host and by tests. Each input is stamped with the current
// machine tick and wakes the foreground program; what does not fit into a full queue is
// dropped.
uint64_t CurrentTicks(const Machine& machine);
void PushKey(Machine& machine, uint16_t code, uint8_t shift_flags);
void PushShiftFlags(Machine& machine, uint8_t shift_flags);
void PushMouse(Machine& machine, int x, int y, uint8_t buttons);
void PushMouseMotion(Machine& machine, int dx, int dy, uint8_t buttons);
// Inputs that happen at once (the keys of a typed text, the press and release of a click):
// the program finds all of them queued or none of them, however it runs meanwhile.
InputEvent KeyInput(uint16_t code, uint8_t shift_flags);
InputEvent ShiftInput(uint8_t shift_flags);
InputEvent MouseInput(int x, int y, uint8_t buttons);
void PushInputs(Machine& machine, std::span<const InputEvent> events);
// Virtual time: move the clock to the start of the tick `ticks` ticks ahead.
void AdvanceTicks(Machine& machine, uint32_t ticks);
// Wakes whoever waits for input without adding any.
void WakeMachine(Machine& machine);
// The foreground program changed (started, attached, ended): it counts as busy until it polls
// with nothing to do, and every waiter looks again.
void ForegroundChanged(Machine& machine);
// The console has shown what it read from the terminal (console_reads moved and it is no
// longer busy), or has gone: wakes the programs waiting for their output to appear.
void ConsoleShown(Machine& machine);

// Waits until the foreground program has polled with nothing to do after seeing every input
// and tick so far. Returns false when `timeout_ms` of real time passed first. Returns true at
// once when no program is attached as the foreground.
bool WaitIdle(Machine& machine, int timeout_ms);

// The tones the speaker finished playing since the last call.
std::vector<ToneRecord> TakeTones(Machine& machine);

// True when `pid` names a living process.
bool ProcessAlive(int32_t pid);

// True when a living DOS program owns the keyboard (keys go to the machine, not the console).
bool KeyboardClaimed(const Machine& machine);

}  // namespace platform
