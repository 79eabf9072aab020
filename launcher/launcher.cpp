// ORLO.EXE: alternates between the main program OR94.EXE and the program the main program
// hands over through the HandoffArea, until the main program ends without a handoff.
#include <cstdint>
#include <cstring>
#include <string>

#include "launcher/handoff_protocol.h"
#include "platform/pc.h"

namespace {

using platform::FarPtr;
using platform::Regs;

constexpr int kMaxPath = 79;
constexpr int kMaxTail = 126;

// Launcher state. Strings are length-prefixed, as DOS keeps them.
uint8_t StartParameter[1 + orlo::kStartParameterLength];
uint8_t MainProgramPath[1 + kMaxPath];
uint8_t FlagByte = 0;

// Conventional memory for what DOS reads through far pointers.
struct LowBuffers {
    FarPtr text;     // "$"-terminated output
    FarPtr path;     // zero-terminated program path
    FarPtr tail;     // length byte, characters, carriage return
    FarPtr fcb1, fcb2;
    FarPtr block;    // EXEC parameter block
};
LowBuffers low;

void Print(const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(platform::Far(low.text), text, n);
    platform::Far(low.text)[n] = '$';
    Regs r;
    r.ax = 0x0900;
    r.ds = low.text.seg;
    r.dx = low.text.off;
    platform::Int(0x21, r);
}

void PutFar(uint8_t* at, FarPtr p) {
    at[0] = uint8_t(p.off);
    at[1] = uint8_t(p.off >> 8);
    at[2] = uint8_t(p.seg);
    at[3] = uint8_t(p.seg >> 8);
}

// DOS EXEC of `path` (length-prefixed) with `tail` (length-prefixed); the DOS error, or 0.
uint16_t Run(const uint8_t* path, const uint8_t* tail) {
    int path_length = path[0] > kMaxPath ? kMaxPath : path[0];
    uint8_t* p = platform::Far(low.path);
    std::memcpy(p, path + 1, size_t(path_length));
    p[path_length] = 0;

    int tail_length = tail[0] > kMaxTail ? kMaxTail : tail[0];
    uint8_t* t = platform::Far(low.tail);
    t[0] = uint8_t(tail_length);
    std::memcpy(t + 1, tail + 1, size_t(tail_length));
    t[1 + tail_length] = '\r';

    // The two file control blocks: the tail parsed twice, skipping leading separators.
    Regs r;
    r.ax = 0x2901;
    r.ds = low.tail.seg;
    r.si = uint16_t(low.tail.off + 1);
    r.es = low.fcb1.seg;
    r.di = low.fcb1.off;
    platform::Int(0x21, r);
    r.ax = 0x2901;
    r.es = low.fcb2.seg;
    r.di = low.fcb2.off;
    platform::Int(0x21, r);

    // Parameter block: environment segment 0 (the launcher's own), tail, FCB 1, FCB 2.
    uint8_t* b = platform::Far(low.block);
    b[0] = b[1] = 0;
    PutFar(b + 2, low.tail);
    PutFar(b + 6, low.fcb1);
    PutFar(b + 10, low.fcb2);

    r = {};
    r.ax = 0x4B00;
    r.ds = low.path.seg;
    r.dx = low.path.off;
    r.es = low.block.seg;
    r.bx = low.block.off;
    platform::Int(0x21, r);
    return r.carry ? r.ax : 0;
}

void SetPath(const std::string& own_path) {
    // The launcher's own name is 8 characters ("ORLO.EXE"); what remains is its directory.
    std::string path = own_path.substr(0, kMaxPath);
    path = path.size() >= 8 ? path.substr(0, path.size() - 8) : std::string();
    path += "OR94.EXE";
    if (path.size() > kMaxPath) path.resize(kMaxPath);
    MainProgramPath[0] = uint8_t(path.size());
    std::memcpy(MainProgramPath + 1, path.data(), path.size());
}

FarPtr HandoffPointer(uint16_t offset) {
    return FarPtr{platform::PeekW(orlo::kHandoffSegment, offset),
                  platform::PeekW(orlo::kHandoffSegment, uint16_t(offset + 2))};
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    low.text = platform::LowAlloc(256);
    low.path = platform::LowAlloc(kMaxPath + 1);
    low.tail = platform::LowAlloc(kMaxTail + 2);
    low.fcb1 = platform::LowAlloc(37);
    low.fcb2 = platform::LowAlloc(37);
    low.block = platform::LowAlloc(14);

    Print("\n\rOrlo Version 1.0, a desktop for DOS, (c) 2026 the Orlo developers.\r\n");
    SetPath(platform::DosProgramPath());
    StartParameter[0] = orlo::kStartParameterLength;
    std::memcpy(StartParameter + 1, orlo::kStartMarker, 3);
    std::memcpy(StartParameter + 4, "TAA", 3);

    uint8_t path[1 + 255];
    uint8_t tail[1 + 255];
    for (;;) {
        uint16_t error = Run(MainProgramPath, StartParameter);
        if (error != 0) {
            Print(error == 8 ? "Orlo requires at least 512 Kb base memory.\r\n"
                             : "Could not load OR94.EXE; please read documentation.\r\n");
            break;
        }
        FarPtr path_pointer = HandoffPointer(orlo::kHandoffPathOffset);
        if (path_pointer.IsNull()) break;
        FarPtr line_pointer = HandoffPointer(orlo::kHandoffCommandLineOffset);

        // Copy both strings at once: they lie in memory the main program no longer owns.
        const uint8_t* handed_path = platform::Far(path_pointer);
        const uint8_t* line = platform::Far(line_pointer);
        std::memcpy(path, handed_path, size_t(handed_path[0]) + 1);
        FlagByte = line[0] > 0 ? line[line[0]] : 0;
        tail[0] = line[0] > 0 ? uint8_t(line[0] - 1) : 0;
        std::memcpy(tail + 1, line + 1, tail[0]);
        // Taken: a main program that ends before it clears the area must not hand it over again.
        for (uint16_t i = 0; i < 8; ++i)
            platform::PokeB(orlo::kHandoffSegment, uint16_t(orlo::kHandoffPathOffset + i), 0);

        StartParameter[5] = (FlagByte & orlo::kHandoffWaitForKey) ? 'P' : '@';
        StartParameter[6] = (FlagByte & orlo::kHandoffClearScreen) ? 'C' : '@';
        StartParameter[4] = 'F';
        Run(path, tail);  // a program that cannot be loaded is skipped without a word
    }
    return 0;
}
