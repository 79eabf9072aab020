// Pictures from XPM into the program's Image format.
//
// The pictures are drawn as XPM files in the sixteen colours of one palette (the desktop's,
// or the introduction pictures' own), each colour written as the palette entry's exact RGB:
// a 6-bit value v becomes the 8-bit (v << 2) | (v >> 4). Colours are given with the "c" key
// as #RRGGBB; "None" marks see-through pixels.
//
// The Image format has no transparency flag of its own: when an image is drawn transparent,
// the colour of its first run (its top-left pixel) is left out wherever it appears. So a
// picture with "None" pixels must start with one, and "None" becomes a palette colour that
// no visible pixel of the picture uses (the lowest such index).
//
// Image: width (16-bit big-endian), height (16-bit big-endian), then runs of two bytes, row
// after row: colour in the high nibble of the first byte, length in its low nibble (x 256)
// and the second byte, at most 4095. Runs never cross a row end.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace tools {

// Sixteen (red, green, blue) entries of 6-bit values, as graphics/palettes.h has them.
using Palette6 = std::array<uint8_t, 48>;

// A picture as palette indices, row after row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height indices 0-15
};

// The 8-bit RGB the XPM files write for palette entry `index`: 0xRRGGBB.
uint32_t PaletteRgb(const Palette6& palette, int index);

// Reads an XPM (version 3, the C array form) whose colours are all entries of `palette`.
// On failure returns false with `error` saying what is wrong (the line of the file, the
// colour that is not in the palette, a "None" that does not start the picture ...).
bool ReadXpm(std::istream& in, const Palette6& palette, IndexedImage& image, std::string& error);

// Run-length codes the picture in the Image format. The image must be 1-65535 pixels each
// way with width x height indices below 16.
std::vector<uint8_t> EncodeImage(const IndexedImage& image);

// Writes the picture back as an XPM in the palette's colours, one character a colour (for
// tests and for turning a picture into an editable source).
std::string WriteXpm(const IndexedImage& image, const Palette6& palette, const std::string& name);

}  // namespace tools
