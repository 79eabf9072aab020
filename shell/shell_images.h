// The desktop's own pictures, blocks 0-14 of the shell's part of the resource file (see
// assets/resources.manifest). Sized heap blocks; nullptr while not loaded.
#pragma once

#include <cstdint>

namespace orlo {

constexpr int ShellImageCount = 15;
constexpr int ShellImagePlaceholderIcon = 12;  // a circle slot without its icon

extern uint8_t* ShellImages[ShellImageCount];

}  // namespace orlo
