// A DOS program of the tests: switches to mode 12h, draws through the VGA ports, hooks the
// timer, installs a mouse handler, and reports every key, mouse call and tick count it
// receives to the file named by its first argument, until Esc. Exits with code 7.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc.h"

using platform::Regs;

namespace {

std::FILE* report = nullptr;
platform::FarPtr previous_timer;
unsigned hook_ticks = 0;

void TimerHook(Regs&) {
    Regs r;
    platform::CallHandler(previous_timer, r);
    ++hook_ticks;
}

void MouseHandler(Regs& r) {
    std::fprintf(report, "mouse %u %u %u %u\n", r.ax, r.bx, r.cx, r.dx);
    std::fflush(report);
}

uint32_t BiosTicks() {
    Regs r;
    r.ax = 0x0000;
    platform::Int(0x1A, r);
    return uint32_t(r.cx) << 16 | r.dx;
}

// A filled rectangle in write mode 0 with set/reset, byte-aligned: colour c everywhere.
void FillBox(int x0, int y0, int x1, int y1, uint8_t colour) {
    platform::OutW(0x3CE, uint16_t(colour << 8 | 0x00));  // set/reset
    platform::OutW(0x3CE, 0x0F01);                         // enable set/reset, all planes
    platform::OutW(0x3CE, 0xFF08);                         // bit mask
    for (int y = y0; y <= y1; ++y)
        for (int x = x0 / 8; x <= x1 / 8; ++x) platform::VideoWrite(uint16_t(y * 80 + x), 0);
    platform::OutW(0x3CE, 0x0001);
}

// One pixel in write mode 2, keeping its neighbours through the latches.
void PutPixel(int x, int y, uint8_t colour) {
    platform::OutW(0x3CE, 0x0205);  // write mode 2
    platform::OutW(0x3CE, uint16_t((0x80 >> (x % 8)) << 8 | 0x08));
    uint16_t at = uint16_t(y * 80 + x / 8);
    platform::VideoRead(at);
    platform::VideoWrite(at, colour);
    platform::OutW(0x3CE, 0xFF08);
    platform::OutW(0x3CE, 0x0005);
}

// The speaker for `ticks` ticks at 1,193,182 / divisor Hz, timed by the BIOS tick count.
void Beep(uint16_t divisor, uint16_t ticks) {
    uint8_t gate = platform::In(0x61);
    platform::Out(0x43, 0xB6);
    platform::Out(0x42, uint8_t(divisor));
    platform::Out(0x42, uint8_t(divisor >> 8));
    platform::Out(0x61, gate | 3);
    uint16_t target = uint16_t(BiosTicks() + ticks);
    while (uint16_t(BiosTicks()) != target) {
    }
    platform::Out(0x61, gate & ~3);
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    if (argc < 2 || !(report = std::fopen(argv[1], "w"))) return 2;
    std::fprintf(report, "start ticks %u\n", BiosTicks());

    Regs r;
    r.ax = 0x0012;
    platform::Int(0x10, r);
    FillBox(96, 100, 199, 149, 4);
    PutPixel(10, 20, 14);
    PutPixel(11, 20, 9);

    previous_timer = platform::GetVector(0x08);
    platform::SetVector(0x08, platform::MakeHandler(TimerHook));

    r = {};
    platform::Int(0x33, r);  // reset
    std::fprintf(report, "mouse reset %04X %u\n", r.ax, r.bx);
    platform::FarPtr handler = platform::MakeHandler(MouseHandler);
    r = {};
    r.ax = 0x000C;
    r.cx = 0x001F;
    r.es = handler.seg;
    r.dx = handler.off;
    platform::Int(0x33, r);
    r = {};
    r.ax = 0x0001;
    platform::Int(0x33, r);
    std::fflush(report);

    for (;;) {
        r = {};
        r.ax = 0x0100;
        platform::Int(0x16, r);
        if (r.zero) continue;
        r.ax = 0x0000;
        platform::Int(0x16, r);
        uint16_t key = r.ax;
        uint8_t flags = platform::PeekB(0x40, 0x17);
        uint32_t bios = BiosTicks();
        std::fprintf(report, "key %04X flags %02X hook %u bios %u\n", key, flags, hook_ticks, bios);
        std::fflush(report);
        if (key == 0x011B) break;
        if ((key & 0xFF) == 'b') Beep(1500, 2);
    }

    platform::SetVector(0x08, previous_timer);
    r = {};
    platform::Int(0x33, r);
    r = {};
    r.ax = 0x0003;
    platform::Int(0x10, r);
    // A line straight into the text screen: every attribute colour on its own background.
    const char* text = "Probe done: \x01\x03\xB0\xB1\xB2\xDB\xC9\xCD\xBB";
    for (int i = 0; text[i]; ++i) platform::PokeW(0xB800, uint16_t(2 * i), uint16_t(0x1E00 | uint8_t(text[i])));
    for (int c = 0; c < 16; ++c) platform::PokeW(0xB800, uint16_t(160 + 2 * c), uint16_t((c << 8) | 0xDB));
    // And a line through DOS, below them: code page 437 reaches the console as such.
    r = {};
    r.ax = 0x0200;
    r.dx = 0x0500;  // row 5, column 0
    platform::Int(0x10, r);
    platform::FarPtr line = platform::LowAlloc(32);
    std::memcpy(platform::Far(line), "Box: \xC9\xCD\xBB \x84$", 11);
    r = {};
    r.ax = 0x0900;
    r.ds = line.seg;
    r.dx = line.off;
    platform::Int(0x21, r);
    std::fprintf(report, "end\n");
    std::fclose(report);
    return 7;
}
