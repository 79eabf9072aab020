// The built-in system font, in the Font format: a 32-byte header, then one glyph record per
// code from 32 to 140 (the advance width, then 16 rows of 2 bytes, bit 7 of the first byte the
// leftmost pixel). Generated at build time from assets/fonts/system.bdf.
#pragma once

namespace orlo {

extern const unsigned char kSystemFont[];
extern const unsigned kSystemFont_size;

}  // namespace orlo
