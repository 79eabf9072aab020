// A DOS program of the tests that sets the stage for the main program: arguments MODE KEYS
// PARAM. It sets the video mode (3 or 7), marks the first cells of both text screens, waits
// until KEYS keys wait in the BIOS ring (typed by the script, left unread), then runs
// C:\ORLO\OR94.EXE with PARAM as its StartParameter, and writes to prelude.txt what the two
// text screens start with afterwards and how many keys are left.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc.h"

using platform::Regs;

namespace {

int KeysWaiting() {
    Regs r;
    r.ax = 0x0100;
    platform::Int(0x16, r);  // a poll, so the script's keys keep coming
    uint16_t head = platform::PeekW(0x40, 0x1A), tail = platform::PeekW(0x40, 0x1C);
    return ((tail - head + 32) % 32) / 2;
}

std::string Cells(uint16_t segment) {
    std::string s;
    for (uint16_t i = 0; i < 4; ++i) s += char(platform::PeekB(segment, uint16_t(2 * i)));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    if (argc < 4) return 2;
    Regs r;
    r.ax = uint16_t(std::atoi(argv[1]));
    platform::Int(0x10, r);
    for (uint16_t i = 0; i < 4; ++i) {
        platform::PokeW(0xB800, uint16_t(2 * i), 0x0758);  // "X"
        platform::PokeW(0xB000, uint16_t(2 * i), 0x0759);  // "Y"
    }
    while (KeysWaiting() < std::atoi(argv[2])) {
    }

    const char* program = "C:\\ORLO\\OR94.EXE";
    platform::FarPtr path = platform::LowAlloc(80), tail = platform::LowAlloc(130),
                     block = platform::LowAlloc(14);
    std::strcpy(reinterpret_cast<char*>(platform::Far(path)), program);
    size_t n = std::strlen(argv[3]);
    platform::Far(tail)[0] = uint8_t(n);
    std::memcpy(platform::Far(tail) + 1, argv[3], n);
    platform::Far(tail)[1 + n] = '\r';
    uint8_t* b = platform::Far(block);
    std::memset(b, 0, 14);
    b[2] = uint8_t(tail.off);
    b[3] = uint8_t(tail.off >> 8);
    b[4] = uint8_t(tail.seg);
    b[5] = uint8_t(tail.seg >> 8);
    r = {};
    r.ax = 0x4B00;
    r.ds = path.seg;
    r.dx = path.off;
    r.es = block.seg;
    r.bx = block.off;
    platform::Int(0x21, r);

    std::FILE* report = std::fopen("prelude.txt", "w");
    std::fprintf(report, "exec %d colour %s mono %s keys %d\n", r.carry ? r.ax : 0,
                 Cells(0xB800).c_str(), Cells(0xB000).c_str(), KeysWaiting());
    std::fclose(report);
    return 0;
}
