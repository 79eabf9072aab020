// The desktop's own pictures, blocks 0-14 of the shell's part of the resource file (see
// assets/resources.manifest). Sized heap blocks; nullptr while not loaded.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"

namespace orlo {

constexpr int ShellImageCount = 15;
constexpr int ShellImageClockFont = 3;         // a font, not a picture
constexpr int ShellImagePlaceholderIcon = 12;  // a circle slot without its icon

extern uint8_t* ShellImages[ShellImageCount];

// Views of a loaded block (an empty image or font for one that is not loaded): 3 is the
// clock's font, the others are pictures.
Image ShellImage(int index);
Font ShellFont(int index);

}  // namespace orlo
