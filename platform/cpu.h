// What the processor tells a program about its own code: the faults it raises (a division by
// zero, an invalid instruction, a protection fault) with the address of the instruction that
// raised them, and code addresses as offsets from where the program was loaded, so that the
// same place reads the same in every run, wherever the program lands in memory.
#pragma once

#include <cstdint>

namespace platform {

enum class Fault : uint8_t {
    Division,       // integer division by zero or overflow
    Instruction,    // an invalid instruction
    Protection,     // memory the program may not touch
    Abort,          // the C library gave up (it found its heap broken, say)
};

// Called for a fault with the offset of the instruction that raised it (ProgramOffset). It
// runs in the fault's own context and ends the program: it must not return.
using FaultHandler = void (*)(Fault fault, uint32_t address);

// Sends every fault to `handler` from now on; nullptr gives them back to the system, which
// ends the program. A fault while the handler runs reaches it again.
void CatchFaults(FaultHandler handler);

// The offset of `code` from the program's load address (the low 32 bits), the same in every
// run; 0 for an address outside the program's own code (a system library, nowhere).
uint32_t ProgramOffset(const void* code);

}  // namespace platform
