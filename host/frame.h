// The picture the monitor shows: mode 12h through the palette and DAC, or the text screen
// with the project's 8x16 font, and the mouse pointer drawn over it from the driver's shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace host {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

struct FrameOptions {
    bool pointer = true;    // draw the mouse pointer when the driver shows it
    bool cursor_on = true;  // the text cursor's blink phase
};

// 640x480 in mode 12h, 640x400 in the text modes.
void RenderScreen(const platform::Machine& machine, Picture& picture, FrameOptions options = {});

}  // namespace host
