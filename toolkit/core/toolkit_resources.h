// The toolkit's fonts and images: the 26 blocks it reads from the resource file at start-up
// (Application::LoadImages) and keeps for the whole run.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"

namespace orlo {

// 0 the standard font, 1 the message font, 2 the small font, 3-25 images (title bar ends,
// close box, check boxes, radio buttons, help button, error and information symbols, file
// dialog symbols, OK and Cancel). Sized heap blocks; nullptr while not loaded.
constexpr int ToolkitResourceCount = 26;
constexpr int ToolkitFontCount = 3;
extern uint8_t* ToolkitResources[ToolkitResourceCount];

// The fonts' indices.
constexpr int StandardFontIndex = 0;  // captions, labels and titles
constexpr int MessageFontIndex = 1;   // the text of message boxes
constexpr int SmallFontIndex = 2;     // input lines, cluster items, slider values

// Views of a loaded block (an empty font or image for one that is not loaded).
Font ToolkitFont(int index);
Image ToolkitImage(int index);
Image ImageOfBlock(const uint8_t* block);

}  // namespace orlo
