// A DOS program of the console tests. It clears the text screen through the BIOS, writes a
// word straight into it and puts the BIOS cursor after it, then prints through DOS, so the
// console must continue on what the program wrote. A second line lists its arguments, each
// after a "|". With the argument "wait" it waits for a key first; it exits with 20 plus the
// number of its arguments. With "late" it first lets ten ticks pass without a keyboard call,
// then prints the keys that were typed meanwhile, as "keys:" and their BIOS words. With
// "read" it reads two lines from standard input, four bytes a read, and prints each read in
// brackets after "read:" (CR as "\", LF as "/").
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc.h"

using platform::Regs;

namespace {

void Print(const std::string& text) {
    platform::FarPtr p = platform::LowAlloc(uint16_t(text.size() + 1));
    std::memcpy(platform::Far(p), text.data(), text.size());
    platform::Far(p)[text.size()] = '$';
    Regs r;
    r.ax = 0x0900;
    r.ds = p.seg;
    r.dx = p.off;
    platform::Int(0x21, r);
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    Regs r;
    r.ax = 0x0003;
    platform::Int(0x10, r);
    const char* word = "direct";
    for (int i = 0; word[i]; ++i)
        platform::PokeW(0xB800, uint16_t(2 * (10 * 80 + i)), uint16_t(0x1E00 | uint8_t(word[i])));
    r = {};
    r.ax = 0x0200;
    r.dx = 0x0A06;  // row 10, column 6
    platform::Int(0x10, r);
    Print(" and dos\r\n");
    std::string args = "args:";
    bool wait = false, late = false, read = false;
    for (int i = 1; i < argc; ++i) {
        args += std::string("|") + argv[i];
        wait = wait || std::strcmp(argv[i], "wait") == 0;
        late = late || std::strcmp(argv[i], "late") == 0;
        read = read || std::strcmp(argv[i], "read") == 0;
    }
    Print(args + "\r\n");
    if (late) {
        uint16_t start = platform::Int(0x1A, 0x0000).dx;
        while (uint16_t(platform::Int(0x1A, 0x0000).dx - start) < 10) {
        }
        std::string keys = "keys:";
        while (!platform::Int(0x16, 0x0100).zero) {
            char word[8];
            std::snprintf(word, sizeof word, " %04X", platform::Int(0x16, 0x0000).ax);
            keys += word;
        }
        Print(keys + "\r\n");
    }
    if (read) {
        platform::FarPtr buffer = platform::LowAlloc(4);
        std::string reads = "read:";
        for (int lines = 0; lines < 2;) {
            r = {};
            r.ax = 0x3F00;
            r.cx = 4;
            r.ds = buffer.seg;
            r.dx = buffer.off;
            platform::Int(0x21, r);
            if (r.carry || r.ax == 0) break;
            reads += "[";
            for (int i = 0; i < r.ax; ++i) {
                char c = char(platform::Far(buffer)[i]);
                reads += c == '\r' ? '\\' : c == '\n' ? '/' : c;
                lines += c == '\n';
            }
            reads += "]";
        }
        Print(reads + "\r\n");
    }
    if (wait) {
        r = {};
        platform::Int(0x16, r);
    }
    return 20 + argc - 1;
}
