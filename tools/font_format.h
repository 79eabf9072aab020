// Compiling a BDF font into the program's Font format: a 32-byte header followed by one glyph
// record per character code, each record the advance width and then the glyph's rows from the
// top, bytesPerRow bytes a row with bit 7 of the first byte the leftmost pixel.
//
// A font's metrics file says what the program's layouts rely on: the range of codes, the
// height, the bytes per row, where the baseline lies and every advance width, and optionally
// the values the header must have. The font itself carries its header values as BDF
// properties (ORLO_PIVOT_ROW and so on), so the BDF stays the single source of the font.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "tools/bdf.h"

namespace tools {

// One header field kept as a BDF property: its property name, its offset in the header and its
// length in bytes. A one-byte field is written as a decimal number (ORLO_SLANT 6), a longer one
// as a quoted string of hexadecimal bytes (ORLO_GREY_PATTERN "AA 55 AA 55 AA 55 AA 55").
struct FontHeaderField {
    const char* property;
    int offset;
    int length;
};

// Every header byte that is not one of the five glyph layout bytes (3-6), in header order.
extern const std::vector<FontHeaderField> kFontHeaderFields;

constexpr int kFontHeaderSize = 32;

struct FontMetrics {
    int first = -1, last = -1;  // character codes, 0-255
    int height = 0;             // rows of every glyph
    int bytes_per_row = 0;      // 1-4
    int descent = -1;           // rows of the cell below the baseline
    std::vector<int> widths;    // advance of each code from first to last
    // Header values the font must carry, by property name, as the bytes they stand for.
    std::map<std::string, std::vector<uint8_t>> header;
};

// Reads a metrics file. Lines are "keyword values", "#" starts a comment:
//   first 32 / last 140 / height 16 / bytes-per-row 2 / descent 3
//   widths 32-47 6 4 8 ...     the advances of the codes 32 to 47, one number each
//   ORLO_SLANT 6               a header property and the value the font must give it
// Every code from first to last needs exactly one width. On malformed input returns false with
// `error` naming the line.
bool ReadFontMetrics(std::istream& in, FontMetrics& metrics, std::string& error);

// Checks the font against the metrics and lays it out in the Font format. The font's glyphs
// must cover first to last exactly once with the advances of the metrics (unencoded glyphs are
// ignored), its bounding box must be `height` rows with `descent` rows below the baseline and
// at most 8 x bytes-per-row pixels wide, every header property must be present and as the
// metrics require, and no glyph may have ink outside its cell (its advance by the height, row 0
// at the top of the bounding box, column 0 at the glyph origin). On failure returns false with
// `error` naming the glyph or the property.
bool BuildFont(const BdfFont& font, const FontMetrics& metrics, std::vector<uint8_t>& out,
               std::string& error);

// True when `name` can be used as a C++ identifier.
bool IsCppIdentifier(const std::string& name);

// C++ source defining the Font bytes as `extern const unsigned char NAME[]` and
// `extern const unsigned NAME_size` inside namespace orlo; `source` names the BDF file in the
// opening comment.
std::string FontCppSource(const std::vector<uint8_t>& font, const std::string& name,
                          const std::string& source);

}  // namespace tools
