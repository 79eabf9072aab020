// A stand-in for the main program in the launcher's tests. Started by the launcher, it
// appends the StartParameter it received to log.txt and its own DOS path to paths.txt,
// clears the HandoffArea as the main program does, and hands over the next program of
// plan.txt (one line a handoff: path, a tab, the command tail, a tab, the flag byte in hex,
// and optionally a tab and a DOS directory to make current first; a path starting with "!"
// writes the strings by hand, unchecked, to hand over more than the main program ever
// would). A line "early" ends it before it clears the HandoffArea, as a main program that
// fails to start. With no plan line left it ends without a handoff. Its files are in the
// root of drive C:, wherever the DOS current directory is.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/handoff_protocol.h"
#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "platform/pc.h"
#include "shell/handoff.h"

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    if (chdir(platform::HostPath(platform::CurrentMachine(), "C:\\").value_or(".").c_str()) != 0)
        return 1;
    std::ofstream("log.txt", std::ios::app) << "param " << (argc > 1 ? argv[1] : "") << "\n";
    std::ofstream("paths.txt", std::ios::app) << platform::DosProgramPath() << "\n";

    int done = 0;
    std::ifstream("count.txt") >> done;
    std::ifstream plan("plan.txt");
    std::string line;
    bool planned = true;
    for (int i = 0; i <= done && planned; ++i) planned = bool(std::getline(plan, line));
    if (planned) std::ofstream("count.txt") << done + 1;
    if (planned && line == "early") return 0;
    for (uint16_t i = 0; i < 8; ++i) platform::PokeB(0x40, uint16_t(0xF0 + i), 0);
    if (!planned) return 0;

    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    std::string path = fields[0], tail = fields[1];
    uint8_t flags = uint8_t(std::stoul(fields[2], nullptr, 16));
    if (fields.size() > 3) {
        // INT 21h 3Bh, as the main program makes a program's work directory current.
        platform::FarPtr dir = platform::LowAlloc(uint16_t(fields[3].size() + 1));
        std::memcpy(platform::Far(dir), fields[3].c_str(), fields[3].size() + 1);
        platform::Regs r;
        r.ax = 0x3B00;
        r.ds = dir.seg;
        r.dx = dir.off;
        platform::Int(0x21, r);
    }
    if (path[0] != '!') {
        orlo::HandOver(path, tail, flags);
        return 0;
    }
    path.erase(0, 1);
    platform::FarPtr p = platform::LowAlloc(uint16_t(path.size() + 1));
    platform::FarPtr c = platform::LowAlloc(uint16_t(tail.size() + 2));
    platform::Far(p)[0] = uint8_t(path.size());
    std::memcpy(platform::Far(p) + 1, path.data(), path.size());
    platform::Far(c)[0] = uint8_t(tail.size() + 1);
    std::memcpy(platform::Far(c) + 1, tail.data(), tail.size());
    platform::Far(c)[tail.size() + 1] = flags;
    platform::PokeW(0x40, 0xF0, p.off);
    platform::PokeW(0x40, 0xF2, p.seg);
    platform::PokeW(0x40, 0xF4, c.off);
    platform::PokeW(0x40, 0xF6, c.seg);
    return 0;
}
