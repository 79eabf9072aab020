// What the launcher and the main program agree on: the StartParameter and the HandoffArea.
#pragma once

#include <cstdint>

namespace orlo {

// The first three characters of every StartParameter; the main program refuses to run
// without them.
constexpr char kStartMarker[] = "#O#";
constexpr int kStartParameterLength = 6;

// The HandoffArea: far pointers to the path and the command-line string, in the BIOS
// inter-application communication area 0040:00F0-0040:00F7.
constexpr uint16_t kHandoffSegment = 0x0040;
constexpr uint16_t kHandoffPathOffset = 0x00F0;
constexpr uint16_t kHandoffCommandLineOffset = 0x00F4;

// HandoffFlags, the byte after the command tail.
constexpr uint8_t kHandoffWaitForKey = 0x40;
constexpr uint8_t kHandoffClearScreen = 0x80;

}  // namespace orlo
