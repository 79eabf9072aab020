// A stand-in for the main program in the launcher's tests. Started by the launcher, it
// clears the HandoffArea as the main program does, appends the StartParameter it received
// to log.txt, and hands over the next program of plan.txt (one line a handoff: path, a tab,
// the command tail, a tab, the flag byte in hex; a path starting with "!" writes the strings
// by hand, unchecked, to hand over more than the main program ever would). With no plan line
// left it ends without a handoff. Files are in the working directory.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/handoff_protocol.h"
#include "platform/pc.h"
#include "shell/handoff.h"

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    for (uint16_t i = 0; i < 8; ++i) platform::PokeB(0x40, uint16_t(0xF0 + i), 0);
    std::ofstream("log.txt", std::ios::app) << "param " << (argc > 1 ? argv[1] : "") << "\n";

    int done = 0;
    std::ifstream("count.txt") >> done;
    std::ifstream plan("plan.txt");
    std::string line;
    for (int i = 0; i <= done; ++i)
        if (!std::getline(plan, line)) return 0;
    std::ofstream("count.txt") << done + 1;

    size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    std::string path = line.substr(0, tab1);
    std::string tail = line.substr(tab1 + 1, tab2 - tab1 - 1);
    uint8_t flags = uint8_t(std::stoul(line.substr(tab2 + 1), nullptr, 16));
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
