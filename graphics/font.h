// Bitmap fonts in the system's own format, read in place: the built-in system font and the
// fonts of the resource file stay in memory exactly as stored, and a `Font` is a view of
// those bytes (a pointer, cheap to copy and keep in a view).
//
// Layout: a 32-byte header, then one glyph record per code from first to last.
//   0  3 bytes  signature 51h F0h 56h (not looked at when drawing)
//   3           first character code
//   4           last character code
//   5           glyph height in rows (the font height)
//   6           bytes per glyph row
//   7           slant pivot row (the baseline; italic rows shift relative to it)
//   8           reserved
//   9           slant: italic offset in pixels of row 0 relative to the pivot row
//   10          bold extra: pixels added to the advance, and the smear distance, when bold
//   11          reserved
//   12          first underline row
//   13          underline thickness in rows
//   14 2 bytes  reserved
//   16 8 bytes  grey pattern, one byte per glyph row, indexed by row mod 8
//   24          line height: the distance between successive lines of text
//   25 7 bytes  reserved
// A glyph record is the advance width in pixels, then the rows from the top, each
// bytes-per-row bytes with bit 7 of its first byte the leftmost pixel (1 = ink).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orlo {

class Font {
public:
    static constexpr size_t HeaderSize = 32;

    constexpr Font() = default;
    constexpr explicit Font(const uint8_t* bytes) : bytes_(bytes) {}

    const uint8_t* bytes() const { return bytes_; }
    bool IsNull() const { return bytes_ == nullptr; }

    // Header fields.
    uint8_t First() const { return bytes_[3]; }
    uint8_t Last() const { return bytes_[4]; }
    uint8_t Height() const { return bytes_[5]; }
    uint8_t BytesPerRow() const { return bytes_[6]; }
    uint8_t PivotRow() const { return bytes_[7]; }
    uint8_t Slant() const { return bytes_[9]; }
    uint8_t BoldExtra() const { return bytes_[10]; }
    uint8_t UnderlineRow() const { return bytes_[12]; }
    uint8_t UnderlineThickness() const { return bytes_[13]; }
    uint8_t GreyPattern(int row) const { return bytes_[16 + (row & 7)]; }
    uint8_t LineHeight() const { return bytes_[24]; }

    // Glyph records.
    bool Contains(uint8_t ch) const { return ch >= First() && ch <= Last(); }
    size_t RecordSize() const { return 1 + size_t(Height()) * BytesPerRow(); }
    // The record of `ch`, which must lie within First..Last.
    const uint8_t* Record(uint8_t ch) const {
        return bytes_ + HeaderSize + size_t(ch - First()) * RecordSize();
    }
    uint8_t Advance(uint8_t ch) const { return Record(ch)[0]; }
    const uint8_t* Row(uint8_t ch, int row) const {
        return Record(ch) + 1 + size_t(row) * BytesPerRow();
    }

    // The bytes the font occupies: the header and every record.
    size_t Size() const;
    // Whether `block` holds a whole font (its header and all the records it announces), for
    // fonts read from a file.
    static bool Fits(std::span<const uint8_t> block);

private:
    const uint8_t* bytes_ = nullptr;
};

// The font built into the program (graphics/system_font.h): codes 32-140, 16 rows of 2
// bytes, a proportional sans-serif with the toolkit's symbols at 128-140.
extern const Font SystemFont;

}  // namespace orlo
