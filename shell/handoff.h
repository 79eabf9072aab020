// The main program's side of the handoff: the program to run next and its command line,
// left in conventional memory for the launcher, with far pointers in the HandoffArea.
#pragma once

#include <cstdint>
#include <string>

namespace orlo {

// Fills `HandoffPath` (at most 120 characters) and `HandoffCommandLine` (the tail, at most
// 120 characters, then the HandoffFlags byte counted in its length) and stores both far
// pointers, path first.
void HandOver(const std::string& path, const std::string& tail, uint8_t flags);

}  // namespace orlo
