// Attaching to the machine, time, and the delivery of ticks and input to a program's
// handlers at its platform calls.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/machine_host.h"
#include "platform/pc.h"
#include "platform/services.h"

namespace platform {

namespace {

int64_t MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t LocalWallClockNs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    return (int64_t(ts.tv_sec) + local.tm_gmtoff) * 1000000000 + ts.tv_nsec;
}

long Futex(std::atomic<uint32_t>* word, int op, uint32_t value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op, value, timeout, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) { Futex(&word, FUTEX_WAKE, INT32_MAX, nullptr); }

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected, int64_t timeout_ns) {
    if (timeout_ns < 0) timeout_ns = 0;
    timespec ts{time_t(timeout_ns / 1000000000), long(timeout_ns % 1000000000)};
    Futex(&word, FUTEX_WAIT, expected, &ts);
}

int64_t ElapsedNs(const Machine& m) {
    if (m.virtual_time) return m.virtual_ns.load(std::memory_order_acquire);
    return MonotonicNs() - m.boot_monotonic_ns;
}

// This program's side of the machine.
struct Local {
    Machine* m = nullptr;
    bool test = false;  // in-process test machine: never sleep
    int32_t pid = 0;
    int depth = 0;
    uint64_t delivered_ticks = 0;
    uint32_t generation = 0;  // counts every tick and input delivered
    uint32_t last_poll_generation = ~0u;
    bool activity = true;
    int interrupts_off = 0;
    uint32_t polls = 0;               // polls that found nothing, counted
    uint32_t polls_when_disabled = 0;  // that count when interrupts went off
    bool in_interrupt = false;
    bool hold_input = false;  // input after a delivered key waits for the next input poll
    int64_t delay_end_ns = INT64_MIN / 2;  // where the last Sleep was due to end
    int64_t next_tick_ns = 0;  // when the tick after the last delivered one is due
    uint64_t quiet_until = 0;  // NextTickNeeded: the tick the next wait may sleep to
    uint32_t quiet_generation = 0;  // the generation it was said in
    std::vector<Handler> handlers;
    uint32_t low_used = 0;
    std::function<void()> halt_hook;  // test machine: what happens while the program halts
    std::function<void()> rest_hook;  // test machine: what happens while the program rests
};

Local local;

uint16_t ArenaSegment() { return uint16_t(0x1000 + 0x1000 * (local.depth % 8)); }
constexpr uint32_t kArenaBytes = 0xF000;          // then 4 KiB of handler addresses
uint16_t HandlerSegment() { return ArenaSegment() + 0x0F00; }

bool IsOwnHandler(FarPtr v) {
    return v.seg == HandlerSegment() && v.off % 16 == 0 && v.off / 16u < local.handlers.size();
}

bool IsForeground() {
    return local.test || local.m->foreground_pid.load(std::memory_order_relaxed) == local.pid;
}

void DeliverTick() {
    ++local.delivered_ticks;
    ++local.generation;
    local.next_tick_ns = TicksToNs(local.delivered_ticks + 1);
    Regs regs;
    FarPtr vector = GetVector(0x08);
    // A vector left by a program that has ended points nowhere: the BIOS tick still runs.
    if (!(vector == kBiosTimerVector || IsOwnHandler(vector))) vector = kBiosTimerVector;
    CallHandler(vector, regs);
}

void DeliverInput(const InputEvent& e) {
    ++local.generation;
    switch (e.kind) {
        case InputEvent::kKey:
            local.m->memory[bda::kShiftFlags] = e.shift_flags;
            if (e.key != 0) BiosKeyboardInterrupt(e.key);
            break;
        case InputEvent::kShift:
            local.m->memory[bda::kShiftFlags] = e.shift_flags;
            break;
        case InputEvent::kMouseAbsolute:
        case InputEvent::kMouseRelative:
            MouseHardwareEvent(e);
            break;
        default:
            break;
    }
}

// How pending host input is handed over. A poll is paced by the keyboard: after a key, what
// came after it waits until the program has taken the key and asks for input again, so the
// program handles each key with the shift state and the mouse as they were when it was
// pressed, however fast a script types. HLT takes everything: a program that halts waits for
// its handlers (a button held, a drag), so only a full key ring stops it, and no key is lost.
enum class Pacing { kPoll, kHalt };

// The oldest host input may be delivered now.
bool InputDeliverable(Pacing pacing) {
    Machine& m = *local.m;
    uint32_t head = m.input_head.load(std::memory_order_acquire);
    if (head == m.input_tail.load(std::memory_order_acquire)) return false;
    if (pacing == Pacing::kPoll) return !local.hold_input && !BiosKeyWaiting();
    const InputEvent& e = m.input[head % Machine::kInputRing];
    return !(e.kind == InputEvent::kKey && e.key != 0 && BiosKeyRingFull());
}

void DeliverPending(Pacing pacing = Pacing::kPoll) {
    if (local.m == nullptr || local.interrupts_off > 0 || local.in_interrupt) return;
    if (!IsForeground()) return;
    Machine& m = *local.m;
    local.in_interrupt = true;
    while (InputDeliverable(pacing)) {
        uint32_t head = m.input_head.load(std::memory_order_acquire);
        InputEvent e = m.input[head % Machine::kInputRing];
        while (local.delivered_ticks < e.tick) DeliverTick();
        m.input_head.store(head + 1, std::memory_order_release);
        DeliverInput(e);
        if (e.kind == InputEvent::kKey && e.key != 0) local.hold_input = true;
    }
    // Most calls fall between two ticks: one comparison with the next tick's time.
    const int64_t now_ns = ElapsedNs(m);
    if (now_ns >= local.next_tick_ns) {
        const uint64_t now = NsToTicks(now_ns);
        while (local.delivered_ticks < now) DeliverTick();
    }
    local.in_interrupt = false;
}

// The tick up to which the wait that begins now may sleep: the next one, or later when the
// program said it needs none before then and nothing has happened since. Said once, used once.
uint64_t WakeTick() {
    uint64_t wake = local.delivered_ticks + 1;
    if (local.quiet_generation == local.generation && !local.activity)
        wake = std::max(wake, local.quiet_until);
    local.quiet_until = 0;
    return wake;
}

// Sleeps until an input arrives or the tick it may sleep to is due, then delivers.
void WaitForInterrupt(Pacing pacing) {
    if (local.test && local.rest_hook && local.interrupts_off == 0 && !local.in_interrupt)
        local.rest_hook();
    const uint64_t wake_tick = WakeTick();
    if (local.test || local.interrupts_off > 0 || local.in_interrupt) {
        DeliverPending(pacing);
        return;
    }
    Machine& m = *local.m;
    uint32_t seq = m.input_seq.load(std::memory_order_acquire);
    local.hold_input = false;
    const int64_t now_ns = ElapsedNs(m);
    if (InputDeliverable(pacing) || now_ns >= local.next_tick_ns) {
        DeliverPending(pacing);
        return;
    }
    if (IsForeground()) {
        m.idle_seq.store(seq, std::memory_order_release);
        FutexWake(m.idle_seq);
    }
    int64_t timeout = m.virtual_time ? 200000000 : TicksToNs(wake_tick) - now_ns;
    FutexWait(m.input_seq, seq, timeout);
    DeliverPending(pacing);
}

void Detach() {
    if (local.m == nullptr || local.test) return;
    Machine& m = *local.m;
    int32_t me = local.pid;
    m.keyboard_owner.compare_exchange_strong(me, 0);
    if (m.mouse.handler_pid == local.pid) {
        m.mouse.handler_mask = 0;
        m.mouse.handler = {};
        m.mouse.handler_pid = 0;
    }
    if (m.foreground_pid.load() == local.pid) {
        m.foreground_attached.store(0);
        ForegroundChanged(m);
    }
}

void ResetLocal(Machine* m, bool test) {
    local = Local{};
    local.m = m;
    local.test = test;
    local.pid = getpid();
    local.delivered_ticks = NsToTicks(ElapsedNs(*m));
    local.next_tick_ns = TicksToNs(local.delivered_ticks + 1);
}

Machine* NewMachineMemory(int* fd_out) {
    size_t size = sizeof(Machine);
    void* p;
    if (fd_out) {
        int fd = memfd_create("orlo-machine", 0);
        if (fd < 0 || ftruncate(fd, off_t(size)) != 0) return nullptr;
        p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        *fd_out = fd;
    } else {
        p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (p == MAP_FAILED) return nullptr;
    return new (p) Machine;
}

}  // namespace

// ---- time ----

int64_t TicksToNs(uint64_t ticks) {
    __int128 num = __int128(ticks) * 65536 * 1000000000;
    return int64_t((num + kPitHz - 1) / kPitHz);
}

uint64_t NsToTicks(int64_t ns) {
    if (ns <= 0) return 0;
    return uint64_t(__int128(ns) * kPitHz / (__int128(65536) * 1000000000));
}

uint32_t TimeOfDayTicks(int64_t local_ns) {
    constexpr int64_t kDayNs = 86400LL * 1000000000;
    int64_t in_day = local_ns % kDayNs;
    if (in_day < 0) in_day += kDayNs;
    uint64_t t = NsToTicks(in_day);
    return t >= kTicksPerDay ? kTicksPerDay - 1 : uint32_t(t);
}

bool ProcessAlive(int32_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

uint64_t CurrentTicks(const Machine& machine) { return NsToTicks(ElapsedNs(machine)); }

// ---- the machine from outside ----

void InitMachine(Machine& m, const MachineOptions& options) {
    std::memset(static_cast<void*>(&m), 0, sizeof(Machine));
    m.magic = kMachineMagic;
    m.version = kMachineVersion;
    m.virtual_time = options.virtual_time;
    m.mouse_present = options.mouse_present;
    m.boot_monotonic_ns = MonotonicNs();
    m.clock_base_ns = options.has_clock ? options.clock_ns : LocalWallClockNs();
    InitBios(m);
    BiosSetTickCount(m, TimeOfDayTicks(m.clock_base_ns));
}

SharedMachine::SharedMachine(const MachineOptions& options) {
    machine_ = NewMachineMemory(&fd_);
    if (machine_) InitMachine(*machine_, options);
}

SharedMachine::~SharedMachine() {
    if (machine_) munmap(machine_, sizeof(Machine));
    if (fd_ >= 0) close(fd_);
}

TestMachine::TestMachine(const MachineOptions& options) {
    machine_ = NewMachineMemory(nullptr);
    if (machine_ == nullptr) std::abort();
    InitMachine(*machine_, options);
    machine_->foreground_pid = getpid();
    machine_->foreground_attached = 1;
    machine_->keyboard_owner = getpid();
    ResetLocal(machine_, true);
}

void TestMachine::OnHalt(std::function<void()> hook) {
    if (local.m == machine_) local.halt_hook = std::move(hook);
}

void TestMachine::OnRest(std::function<void()> hook) {
    if (local.m == machine_) local.rest_hook = std::move(hook);
}

TestMachine::~TestMachine() {
    if (local.m == machine_) local = Local{};
    munmap(machine_, sizeof(Machine));
}

InputEvent KeyInput(uint16_t code, uint8_t shift_flags) {
    InputEvent e;
    e.kind = InputEvent::kKey;
    e.key = code;
    e.shift_flags = shift_flags;
    return e;
}

InputEvent ShiftInput(uint8_t shift_flags) {
    InputEvent e;
    e.kind = InputEvent::kShift;
    e.shift_flags = shift_flags;
    return e;
}

InputEvent MouseInput(int x, int y, uint8_t buttons) {
    InputEvent e;
    e.kind = InputEvent::kMouseAbsolute;
    e.x = int16_t(x);
    e.y = int16_t(y);
    e.buttons = buttons;
    return e;
}

void PushInputs(Machine& m, std::span<const InputEvent> events) {
    uint64_t tick = CurrentTicks(m);
    uint32_t tail = m.input_tail.load(std::memory_order_relaxed);
    uint32_t room = Machine::kInputRing - (tail - m.input_head.load(std::memory_order_acquire));
    for (size_t i = 0; i < events.size() && i < room; ++i) {
        InputEvent& slot = m.input[tail++ % Machine::kInputRing];
        slot = events[i];
        slot.tick = tick;
    }
    // One store: the consumer sees the whole burst at once.
    m.input_tail.store(tail, std::memory_order_release);
    WakeMachine(m);
}

void PushKey(Machine& m, uint16_t code, uint8_t shift_flags) {
    InputEvent e = KeyInput(code, shift_flags);
    PushInputs(m, {&e, 1});
}

void PushShiftFlags(Machine& m, uint8_t shift_flags) {
    InputEvent e = ShiftInput(shift_flags);
    PushInputs(m, {&e, 1});
}

void PushMouse(Machine& m, int x, int y, uint8_t buttons) {
    InputEvent e = MouseInput(x, y, buttons);
    PushInputs(m, {&e, 1});
}

void PushMouseMotion(Machine& m, int dx, int dy, uint8_t buttons) {
    InputEvent e = MouseInput(dx, dy, buttons);
    e.kind = InputEvent::kMouseRelative;
    PushInputs(m, {&e, 1});
}

void AdvanceTicks(Machine& m, uint32_t ticks) {
    uint64_t target = NsToTicks(m.virtual_ns.load()) + ticks;
    m.virtual_ns.store(TicksToNs(target), std::memory_order_release);
    WakeMachine(m);
}

void ForegroundChanged(Machine& m) {
    // An idle mark left by the program before cannot stand for the new one.
    m.idle_seq.store(m.input_seq.load(std::memory_order_acquire) - 1, std::memory_order_release);
    WakeMachine(m);
    FutexWake(m.idle_seq);
}

void WakeMachine(Machine& m) {
    m.input_seq.fetch_add(1, std::memory_order_acq_rel);
    FutexWake(m.input_seq);
}

void ConsoleShown(Machine& m) { FutexWake(m.console_reads); }

void WaitForConsole(Machine& m, uint32_t reads, int64_t timeout_ns) {
    FutexWait(m.console_reads, reads, timeout_ns);
}

bool WaitIdle(Machine& m, int timeout_ms) {
    int64_t deadline = MonotonicNs() + int64_t(timeout_ms) * 1000000;
    for (;;) {
        uint32_t idle = m.idle_seq.load(std::memory_order_acquire);
        int32_t pid = m.foreground_pid.load();
        if (pid != kForegroundStarting && (pid == 0 || !ProcessAlive(pid))) return true;
        // A program that was started but has not attached yet counts as busy.
        if (m.foreground_attached.load() && idle == m.input_seq.load(std::memory_order_acquire))
            return true;
        int64_t left = deadline - MonotonicNs();
        if (left <= 0) return false;
        FutexWait(m.idle_seq, idle, left < 20000000 ? left : 20000000);
    }
}

std::vector<ToneRecord> TakeTones(Machine& m) {
    std::vector<ToneRecord> out;
    uint32_t head = m.tone_head.load(std::memory_order_acquire);
    uint32_t tail = m.tone_tail.load(std::memory_order_acquire);
    for (; head != tail; ++head) out.push_back(m.tones[head % Machine::kToneRing]);
    m.tone_head.store(head, std::memory_order_release);
    return out;
}

bool KeyboardClaimed(const Machine& m) { return ProcessAlive(m.keyboard_owner.load()); }

// ---- the program's side ----

void Attach(int argc, char** argv) {
    (void)argc;
    (void)argv;
    Machine* m = nullptr;
    if (const char* fd_text = std::getenv(kMachineFdVariable)) {
        int fd = std::atoi(fd_text);
        void* p = mmap(nullptr, sizeof(Machine), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            m = static_cast<Machine*>(p);
            if (m->magic != kMachineMagic || m->version != kMachineVersion) {
                munmap(p, sizeof(Machine));
                m = nullptr;
            }
        }
    }
    if (m == nullptr) {
        // Started outside any machine: a private one, with the terminal as its console.
        m = NewMachineMemory(nullptr);
        if (m == nullptr) {
            std::fputs("orlo: cannot create a machine\n", stderr);
            std::exit(1);
        }
        InitMachine(*m, {});
    }
    ResetLocal(m, false);
    if (const char* depth = std::getenv("ORLO_DEPTH")) local.depth = std::atoi(depth);
    // A program that starts is the foreground program until it ends (or starts another), and
    // owns the keyboard from now on: keys typed before it first reads them wait in the BIOS
    // ring, as on a PC.
    m->keyboard_owner.store(local.pid);
    m->foreground_pid.store(local.pid);
    m->foreground_attached.store(1);
    ForegroundChanged(*m);
    BiosSetTickCount(*m, TimeOfDayTicks(m->clock_base_ns + ElapsedNs(*m) +
                                    m->clock_offset_ns.load()));
    std::atexit(Detach);
}

Machine& CurrentMachine() { return *local.m; }
bool Attached() { return local.m != nullptr; }

namespace detail {

void Service() { DeliverPending(); }

void PollFoundNothing() {
    ++local.polls;
    // What arrives while this poll sleeps is news for the next one.
    uint32_t seen = local.generation;
    if (!local.activity && seen == local.last_poll_generation) WaitForInterrupt(Pacing::kPoll);
    else local.quiet_until = 0;  // what the program said before its work no longer holds
    local.last_poll_generation = seen;
    local.activity = false;
}

void NoteActivity() { local.activity = true; }

void InputPoll() { local.hold_input = false; }

void WaitForKey() { WaitForInterrupt(Pacing::kPoll); }

bool OwnsKeyboard() { return local.m->keyboard_owner.load() == local.pid; }

uint64_t MachineTicks() { return local.delivered_ticks; }

int64_t MachineClockNs() {
    Machine& m = *local.m;
    return m.clock_base_ns + ElapsedNs(m) + m.clock_offset_ns.load();
}

int64_t TickClockNs(uint64_t tick) {
    Machine& m = *local.m;
    return m.clock_base_ns + TicksToNs(tick) + m.clock_offset_ns.load();
}

}  // namespace detail

void Halt() {
    if (local.test && local.halt_hook) local.halt_hook();
    WaitForInterrupt(Pacing::kHalt);
}

void NextTickNeeded(uint32_t ticks) {
    local.quiet_until = local.delivered_ticks + std::max<uint32_t>(ticks, 1);
    local.quiet_generation = local.generation;
}

void Sleep(uint32_t ms) {
    Machine& m = *local.m;
    DeliverPending();
    local.activity = true;
    if (m.virtual_time) {
        m.virtual_ns.fetch_add(int64_t(ms) * 1000000, std::memory_order_acq_rel);
        DeliverPending();
        return;
    }
    // Delays in a row follow one deadline on the machine clock: each ends its length after
    // the end the one before was due, so a wait made of many short delays lasts their sum
    // however late each wake-up comes. A delay more than a tick after the last starts now.
    int64_t start = ElapsedNs(m);
    if (start - local.delay_end_ns <= TicksToNs(1)) start = local.delay_end_ns;
    int64_t end = start + int64_t(ms) * 1000000;
    local.delay_end_ns = end;
    for (;;) {
        int64_t now = ElapsedNs(m);
        if (now >= end) break;
        int64_t next_tick = local.next_tick_ns - now;
        uint32_t seq = m.input_seq.load();
        FutexWait(m.input_seq, seq, std::min(end - now, next_tick > 0 ? next_tick : 0));
        DeliverPending();
    }
    DeliverPending();
}

void DisableInterrupts() {
    if (local.interrupts_off++ == 0) local.polls_when_disabled = local.polls;
}

void EnableInterrupts() {
    if (local.interrupts_off > 0 && --local.interrupts_off == 0) {
        // With interrupts off a program takes what its handlers left (a queued mouse event):
        // that is work, and the next poll must not sleep on the rest. A section that polled
        // (the queue was empty, so it read the clock) did none.
        if (local.polls == local.polls_when_disabled) local.activity = true;
        DeliverPending();
    }
}

// ---- memory ----

uint8_t* Linear(uint32_t address) { return &local.m->memory[address & 0xFFFFF]; }

namespace {
bool IsTickCount(uint32_t a) { return a >= bda::kTickCount && a <= bda::kMidnight; }
}  // namespace

uint8_t PeekB(uint16_t seg, uint16_t off) {
    uint32_t a = (uint32_t(seg) * 16 + off) & 0xFFFFF;
    if (IsTickCount(a)) {
        DeliverPending();
        detail::PollFoundNothing();
    }
    return local.m->memory[a];
}

uint16_t PeekW(uint16_t seg, uint16_t off) {
    uint32_t a = (uint32_t(seg) * 16 + off) & 0xFFFFF;
    if (IsTickCount(a)) {
        DeliverPending();
        detail::PollFoundNothing();
    }
    return uint16_t(local.m->memory[a] | local.m->memory[(a + 1) & 0xFFFFF] << 8);
}

void PokeB(uint16_t seg, uint16_t off, uint8_t value) {
    local.m->memory[(uint32_t(seg) * 16 + off) & 0xFFFFF] = value;
}

void PokeW(uint16_t seg, uint16_t off, uint16_t value) {
    uint32_t a = (uint32_t(seg) * 16 + off) & 0xFFFFF;
    local.m->memory[a] = uint8_t(value);
    local.m->memory[(a + 1) & 0xFFFFF] = uint8_t(value >> 8);
}

FarPtr LowAlloc(uint16_t bytes) {
    uint32_t size = (uint32_t(bytes) + 15) & ~15u;
    if (local.low_used + size > kArenaBytes) return {};
    FarPtr p{0, uint16_t(ArenaSegment() + local.low_used / 16)};
    local.low_used += size;
    std::memset(Far(p), 0, size);
    return p;
}

// ---- vectors and handlers ----

FarPtr MakeHandler(Handler handler) {
    for (size_t i = 0; i < local.handlers.size(); ++i)
        if (local.handlers[i] == handler) return {uint16_t(i * 16), HandlerSegment()};
    local.handlers.push_back(handler);
    return {uint16_t((local.handlers.size() - 1) * 16), HandlerSegment()};
}

void CallHandler(FarPtr address, Regs& regs) {
    if (address == kBiosTimerVector) {
        BiosTimerTick();
        return;
    }
    if (IsOwnHandler(address)) {
        bool was = local.in_interrupt;
        local.in_interrupt = true;
        local.handlers[address.off / 16](regs);
        local.in_interrupt = was;
        return;
    }
    // Anything else (a handler of another program, the IRET stub) does nothing here. A
    // timer vector that points nowhere known still gets the BIOS's own tick.
    (void)regs;
}

FarPtr GetVector(uint8_t number) {
    FarPtr p;
    std::memcpy(&p, &local.m->memory[number * 4u], 4);
    return p;
}

void SetVector(uint8_t number, FarPtr address) {
    std::memcpy(&local.m->memory[number * 4u], &address, 4);
}

}  // namespace platform
