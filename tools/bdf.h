// A reader for bitmap fonts in the BDF 2.1 text format, the form in which the project keeps
// its fonts (assets/fonts). It reads the header, the properties and every glyph with its own
// BBX and DWIDTH, so fixed-cell and proportional fonts come through the same way, and it
// rejects malformed input with a message that names the line.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct BdfGlyph {
    int encoding = -1;  // -1 when the glyph is not encoded
    std::string name;
    int dwidth = 0;  // horizontal advance in pixels
    int bbx_w = 0, bbx_h = 0, bbx_x = 0, bbx_y = 0;
    std::vector<uint32_t> rows;  // bbx_h rows, top first; bits left-aligned: bit 31 = leftmost
};

struct BdfFont {
    std::string name;
    int box_w = 0, box_h = 0, box_x = 0, box_y = 0;  // FONTBOUNDINGBOX
    int ascent = 0, descent = 0;  // FONT_ASCENT / FONT_DESCENT, else taken from the box
    std::map<std::string, std::string> properties;  // string values without their quotes
    std::vector<BdfGlyph> glyphs;                   // in file order
};

// Reads a whole BDF file. On malformed input returns false with `error` naming the line.
bool ReadBdf(std::istream& in, BdfFont& font, std::string& error);

// The text-mode font: 256 characters of 16 rows, row 0 at the top, bit 7 = leftmost pixel.
using TextCells = std::array<std::array<uint8_t, 16>, 256>;

// Lays the glyphs of an 8x16 font into text-mode cells. Every encoding 0-255 must be present
// exactly once with an advance of 8; each glyph is placed by its BBX offsets relative to the
// font's bounding box, and none may put ink outside the cell. Unencoded glyphs are ignored.
bool BuildTextCells(const BdfFont& font, TextCells& cells, std::string& error);

}  // namespace tools
