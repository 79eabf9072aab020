/*
 * Decides whether the program may go on, before the Shell sets up anything. StartupChecks keeps
 * the start parameter for later readers, ends the program when its form is wrong or disk space is
 * short, and waits for a key or clears the screen when its letters ask for it. Output goes through
 * DOS and keys come from the BIOS.
 */
#include "shell/startup.h"

#include <cstdlib>
#include <cstring>

#include "launcher/handoff_protocol.h"
#include "platform/pc.h"

namespace orlo {

namespace {

using platform::Regs;

std::string start_parameter;

// DOS function 09h prints up to a '$', so the text may not contain one, and with the '$' it must
// fit the 256 bytes.
void Write(const char* text) {
    size_t n = std::strlen(text);
    static platform::FarPtr buffer = platform::LowAlloc(256);
    std::memcpy(platform::Far(buffer), text, n);
    platform::Far(buffer)[n] = '$';
    Regs r;
    r.ax = 0x0900;
    r.ds = buffer.seg;
    r.dx = buffer.off;
    platform::Int(0x21, r);
}

bool KeyAvailable() {
    Regs r;
    r.ax = 0x0100;
    platform::Int(0x16, r);
    return !r.zero;
}

void EmptyKeyboard() {
    while (KeyAvailable()) {
        Regs r;
        r.ax = 0x0000;
        platform::Int(0x16, r);
    }
}

void ClearTextScreen() {
    Regs r;
    r.ax = 0x0F00;
    platform::Int(0x10, r);
    uint16_t segment = r.al() == 0x07 ? 0xB000 : 0xB800;
    uint8_t page = r.bh();
    for (uint16_t cell = 0; cell < 80 * 25; ++cell) platform::PokeW(segment, uint16_t(2 * cell), 0x0720);
    r = {};
    r.ax = 0x0200;
    r.set_bh(page);
    r.dx = 0;
    platform::Int(0x10, r);
}

}  // namespace

bool EnoughFreeSpace(uint16_t ax, uint16_t bx, uint16_t cx) {
    // DOS reports an invalid drive as 0xFFFF, which counts as enough. With 8 sectors of 512 bytes,
    // 32 free clusters give 128 Kb and pass; 31 give 124 and fail.
    uint32_t bytes = ax == 0xFFFF ? 0xFFFFFFFFu : uint32_t(ax) * bx * cx;
    return (bytes >> 10) >= 125;
}

const std::string& StartParameterText() { return start_parameter; }

void StartupChecks(int argc, char** argv) {
    // Cleared first, so the early exits below leave no old path behind.
    for (uint16_t i = 0; i < 8; ++i) platform::PokeB(kHandoffSegment, uint16_t(kHandoffPathOffset + i), 0);

    start_parameter = argc > 1 ? std::string(argv[1]).substr(0, 79) : std::string();
    if (start_parameter.size() != size_t(kStartParameterLength) ||
        start_parameter.compare(0, 3, kStartMarker) != 0) {
        Write("\n\rOrlo Overlay File.\r\n");
        std::exit(0);
    }

    if (start_parameter[4] == 'P') {
        EmptyKeyboard();
        Write("\n\rPress any key to return to Orlo...");
        while (!KeyAvailable()) {
        }
        EmptyKeyboard();
        Write("\r\n");
    }

    Regs r;
    r.ax = 0x3600;
    r.dx = 0;
    platform::Int(0x21, r);
    if (!EnoughFreeSpace(r.ax, r.bx, r.cx)) {
        Write("Orlo requires at least 125 Kb free disk space.\r\n");
        std::exit(0);
    }

    if (start_parameter[5] == 'C') ClearTextScreen();
}

}  // namespace orlo
