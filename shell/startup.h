// The main program's start-up checks, before any graphics: the launcher's StartParameter,
// its wait-for-key and clear-screen requests, and the free disk space.
#pragma once

#include <cstdint>
#include <string>

namespace orlo {

// Runs the checks on the program's first argument; returns when they all pass, and
// otherwise ends the program with exit code 0 after its message.
void StartupChecks(int argc, char** argv);

// The StartParameter as the checks took it (cut to 79 characters); the Shell reads it again
// for the introduction screen.
const std::string& StartParameterText();

// Free-space test on the registers of INT 21h function 36h (AX sectors per cluster or FFFFh,
// BX free clusters, CX bytes per sector): at least 125 KB, or DOS's error value.
bool EnoughFreeSpace(uint16_t ax, uint16_t bx, uint16_t cx);

}  // namespace orlo
