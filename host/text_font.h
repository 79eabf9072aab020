// The text-mode font: 8x16 cells for all 256 characters of code page 437, generated at build
// time from assets/fonts/text_8x16.bdf. Row 0 is the top of the cell; bit 7 of a row byte is
// the leftmost pixel.
#pragma once

namespace host {

extern const unsigned char kTextFont[256][16];

}  // namespace host
