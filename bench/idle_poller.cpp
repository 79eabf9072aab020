// A DOS program for the idle benchmark: polls the keyboard as an event loop does and reports
// each key with the monotonic time at which it was read, until Esc.
#include <time.h>

#include <cstdio>

#include "platform/pc.h"

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    for (;;) {
        platform::Regs r;
        r.ax = 0x0100;
        platform::Int(0x16, r);
        if (r.zero) continue;
        r.ax = 0x0000;
        platform::Int(0x16, r);
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("%04X %lld\n", r.ax, static_cast<long long>(ts.tv_sec) * 1000000000 + ts.tv_nsec);
        std::fflush(stdout);
        if (r.ax == 0x011B) return 0;
    }
}
