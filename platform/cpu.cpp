// Faults arrive as signals; the address of the instruction is the program counter of the
// signal's context. The program's code is found once, in its program headers.
#include "platform/cpu.h"

#include <link.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>

namespace platform {

namespace {

// Where the program was loaded, and the extent of its executable segments.
struct ProgramImage {
    bool known = false;
    uintptr_t base = 0;
    uintptr_t code_start = UINTPTR_MAX;
    uintptr_t code_end = 0;
};

ProgramImage image;
FaultHandler fault_handler = nullptr;

// The first object dl_iterate_phdr reports is the program itself.
int NoteProgram(dl_phdr_info* info, size_t, void*) {
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + h.p_vaddr;
        if (start < lowest) lowest = start;
        if (!(h.p_flags & PF_X)) continue;
        if (start < image.code_start) image.code_start = start;
        if (start + h.p_memsz > image.code_end) image.code_end = start + h.p_memsz;
    }
    image.base = lowest & ~uintptr_t(0xFFF);
    image.known = true;
    return 1;
}

void FindProgram() {
    if (!image.known) dl_iterate_phdr(NoteProgram, nullptr);
}

uintptr_t ProgramCounter(const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return uintptr_t(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void OnSignal(int signal, siginfo_t*, void* context) {
    Fault fault = Fault::Protection;
    if (signal == SIGFPE) fault = Fault::Division;
    if (signal == SIGILL) fault = Fault::Instruction;
    if (signal == SIGABRT) fault = Fault::Abort;
    const auto* pc = reinterpret_cast<const void*>(ProgramCounter(context));
    if (const FaultHandler handler = fault_handler) handler(fault, ProgramOffset(pc));
    // A handler that returns (or none): the system's own end of the fault.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

}  // namespace

void CatchFaults(FaultHandler handler) {
    FindProgram();  // here, not in the signal handler
    fault_handler = handler;
    struct sigaction action = {};
    if (handler != nullptr) {
        action.sa_sigaction = OnSignal;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
    } else {
        action.sa_handler = SIG_DFL;
    }
    sigemptyset(&action.sa_mask);
    for (int s : kFaultSignals) sigaction(s, &action, nullptr);
}

uint32_t ProgramOffset(const void* code) {
    FindProgram();
    const auto at = reinterpret_cast<uintptr_t>(code);
    if (at < image.code_start || at >= image.code_end) return 0;
    return uint32_t(at - image.base);
}

}  // namespace platform
