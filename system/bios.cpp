#include "system/bios.h"

#include <cstring>

#include "platform/pc.h"
#include "system/heap.h"

namespace orlo {

using platform::Int;
using platform::Regs;

uint8_t PreviousVideoMode = 3;
uint16_t DelayCount = 1;

namespace {

Regs Video(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) { return Int(0x10, ax, bx, 0, dx); }

uint8_t ActivePage() { return Video(0x0F00).bh(); }

uint8_t* TextScreen() {
    return platform::Linear(GetVideoMode() == 7 ? platform::bda::kTextMono
                                                : platform::bda::kTextColour);
}

// The low word of the BIOS tick count at 0040:006C, read straight from memory: as the
// timer handler left it at the last platform call, without looking at the clock.
uint16_t TickLow() {
    const volatile uint8_t* count = platform::Linear(platform::bda::kTickCount);
    return uint16_t(count[0] | count[1] << 8);
}

// Display combination code of the active display (INT 10h AX=1A00h); false when the BIOS
// does not know the call.
bool DisplayCombination(uint8_t& code) {
    Regs r = Video(0x1A00);
    code = r.bl();
    return r.al() == 0x1A;
}

bool IsVgaClassDisplay(uint8_t code) { return code == 7 || code == 8 || code == 11 || code == 12; }

}  // namespace

uint8_t GetVideoMode() { return Video(0x0F00).al(); }

void RememberVideoMode() { PreviousVideoMode = GetVideoMode(); }

void GotoXY(uint8_t column, uint8_t row) {
    Video(0x0200, uint16_t(ActivePage() << 8), uint16_t(row << 8 | column));
}

uint8_t WhereX() { return Video(0x0300, uint16_t(ActivePage() << 8)).dl(); }

uint8_t WhereY() { return Video(0x0300, uint16_t(ActivePage() << 8)).dh(); }

void SaveTextScreen(TextScreenSave& t) {
    HeapFree(t.screen);
    t.screen = static_cast<uint8_t*>(HeapAlloc(kTextScreenBytes));
    t.column = WhereX();
    t.row = WhereY();
    if (t.screen) std::memcpy(t.screen, TextScreen(), kTextScreenBytes);
}

void RestoreTextScreen(const TextScreenSave& t) {
    GotoXY(uint8_t(t.column), uint8_t(t.row));
    if (t.screen) std::memcpy(TextScreen(), t.screen, kTextScreenBytes);
}

void RestoreAndFreeTextScreen(TextScreenSave& t) {
    RestoreTextScreen(t);
    HeapFree(t.screen);
    t.screen = nullptr;
}

uint8_t DetectAdapter() {
    Regs ega = Video(0x1200, 0x0010);
    uint8_t code = 0;
    bool combination = DisplayCombination(code) && IsVgaClassDisplay(code);
    if (ega.bl() != 0x10) {
        if (combination) return 5;
        return ega.bl() == 0 ? 3 : 4;
    }
    if (combination) return 2;
    return GetVideoMode() == 7 ? 0 : 1;
}

uint16_t DosVersion() {
    Regs r;
    r.ax = 0x3000;
    Int(0x21, r);
    return uint16_t(r.al() * 100 + r.ah());
}

void CalibrateDelay() {
    const volatile uint8_t* timer = platform::Linear(platform::bda::kTickCount);
    uint8_t seen = *timer;
    uint16_t count = 0xFFFF;
    while (count > 0 && *timer == seen) {
        volatile int inner = 4;
        while (inner > 0) inner = inner - 1;
        --count;
    }
    DelayCount = uint16_t((0xFFFFu - count) / 55);
}

void Delay(uint16_t ms) {
    if (ms == 0) return;
    platform::Sleep(ms);
}

void Beep(uint16_t divisor, uint16_t ticks) {
    uint8_t gate = platform::In(0x61);
    if ((gate & 0x03) == 0) {
        platform::Out(0x61, gate | 0x03);
        platform::Out(0x43, 0xB6);  // channel 2, low then high byte, square wave
    }
    platform::Out(0x42, uint8_t(divisor));
    platform::Out(0x42, uint8_t(divisor >> 8));
    // Counted as ticks gone by rather than waiting for the count to equal start + ticks: a
    // wait that takes several ticks at once (a busy host, a script's wait under virtual time)
    // must not step over the end and sound on for an hour. Only the timer handler moves the
    // count, so each pass halts until an interrupt: the program sleeps through the tone, and
    // under virtual time it rests until the clock moves.
    uint16_t start = TickLow();
    while (uint16_t(TickLow() - start) < ticks) platform::Halt();
    platform::Out(0x61, platform::In(0x61) & ~0x03);
}

}  // namespace orlo
