#include "graphics/image.h"

#include <algorithm>

#include "graphics/vga_driver.h"
#include "graphics/vga_registers.h"
#include "platform/pc.h"

namespace orlo {

namespace {

using namespace vga;

// Inside the bracket: the latches take the byte, and the Bit Mask's pixels the colour.
void Touch(uint16_t offset, uint8_t mask) {
    Gc(kBitMask, mask);
    platform::VideoWrite(offset, platform::VideoRead(offset));
}

// A solid run of `length` pixels from (x, y): the edge bytes through their masks, the whole
// bytes between them as one run.
void Run(int x, int y, int length, uint8_t colour) {
    if (length <= 0) return;
    Gc(kSetReset, colour);
    uint16_t offset = uint16_t(y * kBytesPerRow + (x >> 3));
    const int room = 8 - (x & 7);  // pixels from x to the end of its byte
    uint8_t first = uint8_t(0xFF >> (x & 7));
    if (length <= room) {
        Touch(offset, uint8_t(first & (0xFF << (room - length))));
        return;
    }
    Touch(offset, first);
    const int remaining = length - room;
    if (const int whole = remaining / 8; whole > 0) {
        Gc(kBitMask, 0xFF);
        platform::VideoCopySpan(uint16_t(offset + 1), uint16_t(offset + 1), whole);
        offset = uint16_t(offset + whole);
    }
    if (remaining % 8) Touch(++offset, uint8_t(0xFF << (8 - remaining % 8)));
}

// The screen bytes under an image, plane by plane, a band of rows at a time: read, painted
// here and written back whole, for the same pixels as the runs drawn one by one.
constexpr int kBandBytes = 2048;  // of one plane

struct Band {
    uint8_t planes[4][kBandBytes];
    int stride = 0;  // bytes of a row
};

// Paints `length` pixels from pixel px of band row `row` in colour, combined with what is
// there by the write operation.
void Paint(Band& band, int row, int px, int length, uint8_t colour, uint8_t operation) {
    for (int b = px >> 3; b <= (px + length - 1) >> 3; ++b) {
        const int from = std::max(px, b * 8) - b * 8, to = std::min(px + length, b * 8 + 8) - b * 8;
        const uint8_t mask = uint8_t((0xFF >> from) & (0xFF << (8 - to)));
        for (int p = 0; p < 4; ++p) {
            uint8_t& byte = band.planes[p][row * band.stride + b];
            const uint8_t ink = (colour >> p) & 1 ? 0xFF : 0x00;
            uint8_t result = ink;
            if (operation == OpAnd) result = uint8_t(ink & byte);
            if (operation == OpOr) result = uint8_t(ink | byte);
            if (operation == OpXor) result = uint8_t(ink ^ byte);
            byte = uint8_t((result & mask) | (byte & ~mask));
        }
    }
}

// DrawImage for a whole image that lies inside the screen's rows.
void DrawBanded(int x, int y, int transparent, const Image& image) {
    const std::span<const uint8_t> bytes = image.bytes();
    const int width = image.Width(), height = image.Height();
    Band band;
    band.stride = ((x + width - 1) >> 3) - (x >> 3) + 1;
    const int band_rows = kBandBytes / band.stride;
    const uint8_t operation = WriteOperation & 3;
    PlainWrites();
    size_t i = Image::HeaderSize;
    int column = 0, row = 0;
    for (int top = 0; top < height; top += band_rows) {
        const int rows = std::min(band_rows, height - top);
        const uint16_t offset = uint16_t((y + top) * kBytesPerRow + (x >> 3));
        ReadPlanes(offset, band.planes[0], kBandBytes, band.stride, band.stride, rows);
        for (; i + 1 < bytes.size() && row < top + rows; i += 2) {
            const uint8_t colour = bytes[i] >> 4;
            const int length = (bytes[i] & 0x0F) << 8 | bytes[i + 1];
            if (colour != transparent && length > 0)
                Paint(band, row - top, (x & 7) + column, length, colour, operation);
            column += length;
            if (column >= width) {
                column = 0;
                ++row;
            }
        }
        WritePlanes(offset, band.planes[0], kBandBytes, band.stride, band.stride, rows);
    }
}

}  // namespace

bool Image::Fits(std::span<const uint8_t> block) {
    const Image image(block);
    const int width = image.Width(), height = image.Height();
    if (block.size() < HeaderSize || width < 1 || width > 640 || height < 1 || height > 480 ||
        (block.size() - HeaderSize) % 2 != 0)
        return false;
    int column = 0, row = 0;
    for (size_t i = HeaderSize; i < block.size(); i += 2) {
        if (row == height) return false;  // bytes after the last row
        column += (block[i] & 0x0F) << 8 | block[i + 1];
        if (column > width) return false;  // a run across the end of its row
        if (column == width) {
            column = 0;
            ++row;
        }
    }
    return row == height;
}

void DrawImage(int16_t x, int16_t y, bool opaque, const Image& image) {
    const std::span<const uint8_t> bytes = image.bytes();
    const int width = image.Width(), height = image.Height();
    const size_t first_run = Image::HeaderSize;
    if (bytes.size() < first_run + 2 || height == 0) return;
    // -1: no colour is transparent.
    const int transparent = opaque ? -1 : bytes[first_run] >> 4;

    // A whole image inside the screen's rows is painted off screen, a band at a time.
    if (x >= 0 && y >= 0 && x + width <= kBytesPerRow * 8 &&
        (y + height) * kBytesPerRow <= 0x10000 && Image::Fits(bytes)) {
        DrawBanded(x, y, transparent, image);
        return;
    }
    BeginSolidDrawing();
    int column = 0, row = 0;
    for (size_t i = first_run; i + 1 < bytes.size() && row < height; i += 2) {
        const uint8_t colour = bytes[i] >> 4;
        const int length = (bytes[i] & 0x0F) << 8 | bytes[i + 1];
        if (colour != transparent) Run(x + column, y + row, length, colour);
        column += length;
        if (column >= width) {
            column = 0;
            ++row;
        }
    }
    EndSolidDrawing();
}

}  // namespace orlo
