// The three palettes the desktop loads into the DAC with SetPalette: sixteen entries of
// (red, green, blue), each 0-63, entry n for colour n.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

using Palette = std::array<uint8_t, 48>;

// The desktop's colours, loaded when the graphics mode starts and whenever the desktop comes
// back from the text screen.
extern const Palette DesktopPalette;
// The usual colours of the text mode, loaded just after switching back to it so that DOS
// screens look as they should.
extern const Palette TextModePalette;
// The colours of the introduction pictures, in the order of the colour numbers they use.
extern const Palette PicturePalette;

}  // namespace orlo
