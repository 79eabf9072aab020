// OR94.EXE, the main program: started by the launcher with the StartParameter.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/pc.h"
#include "shell/shell.h"
#include "system/heap.h"
#include "toolkit/controls/idle_routine.h"

namespace {

// For the end-to-end tests of the run time: ORLO_FORCE_CRASH=fault makes the program touch
// memory it has not got, =heap asks the heap for more than it holds.
void ForceCrashWhenAsked() {
    const char* crash = std::getenv("ORLO_FORCE_CRASH");
    if (crash == nullptr) return;
    if (std::strcmp(crash, "heap") == 0) {
        orlo::HeapAlloc(orlo::kHeapCapacity + 1);
    } else if (std::strcmp(crash, "fault") == 0) {
        // The first page is never mapped; not a null pointer, which a sanitizing build
        // would report instead of letting it fault.
        volatile int* volatile nowhere = reinterpret_cast<volatile int*>(uintptr_t{16});
        *nowhere = 1;
    }
}

// The one Shell lives in static storage for the whole run and is never destroyed by the
// run time: Done ends the program, and an end through a run-time error must leave the text
// screen as the fatal error exit wrote it.
alignas(orlo::Shell) unsigned char shell_storage[sizeof(orlo::Shell)];

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    orlo::InstalledIdleRoutine = orlo::IdleRoutine;
    orlo::Shell& shell = *::new (shell_storage) orlo::Shell(argc, argv);
    if (!shell.Started()) return 0;
    ForceCrashWhenAsked();
    shell.Run(false);
    shell.Done();
    return 0;
}
