// Run-length coded 16-colour pictures, read in place: images stay in memory exactly as the
// resource file and the icon library store them, and an `Image` is a view of those bytes.
//
// Layout: width in pixels (16-bit big-endian), height in rows (16-bit big-endian), then runs
// of two bytes, row after row and left to right: the colour in the high nibble of the first
// byte, the length in its low nibble (x 256) and the second byte (0-4095). The runs of a row
// add up to the width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orlo {

class Image {
public:
    static constexpr size_t HeaderSize = 4;

    constexpr Image() = default;
    constexpr explicit Image(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::span<const uint8_t> bytes() const { return bytes_; }
    // True when the bytes are one whole image that the screen can hold: the header, a width
    // of 1 to 640 and a height of 1 to 480, and runs that end exactly at the end of every row
    // and of the bytes. A block that fails is damaged and is never drawn.
    static bool Fits(std::span<const uint8_t> block);

    // 0 when the bytes do not even hold the header.
    uint16_t Width() const { return Word(0); }
    uint16_t Height() const { return Word(2); }

private:
    uint16_t Word(size_t at) const {
        return bytes_.size() < HeaderSize ? 0 : uint16_t(bytes_[at] << 8 | bytes_[at + 1]);
    }

    std::span<const uint8_t> bytes_;
};

// Draws the image with its top-left pixel at (x, y), inside one solid-drawing bracket, so the
// current WriteOperation applies. Unless `opaque`, the colour of the first run is transparent
// and its pixels are left as they are, wherever it appears. Drawing stops at the last row or
// at the end of the bytes, whichever comes first.
void DrawImage(int16_t x, int16_t y, bool opaque, const Image& image);

}  // namespace orlo
