/*
 * Turns the machine's memory and VGA state into a picture of 32-bit pixels. RenderScreen picks the
 * path from the BIOS mode byte: 12h is drawn by VgaRenderGraphics with the pointer's shape laid
 * over it, and any other value is drawn as an 80x25 text screen, where the pointer is a cell with
 * altered colours. The machine is only read; the Picture is resized to fit the mode.
 */
#include "host/frame.h"

#include <array>

#include "host/text_font.h"

namespace host {

namespace {

using platform::Machine;

// For each glyph row byte, its eight pixels from the left: all ones where the bit is set.
const auto kGlyphMasks = [] {
    std::array<std::array<uint32_t, 8>, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int b = 0; b < 8; ++b) masks[bits][b] = (bits >> (7 - b)) & 1 ? ~0u : 0u;
    return masks;
}();

void RenderText(const Machine& m, Picture& p, const FrameOptions& options) {
    const uint8_t mode = m.memory[platform::bda::kVideoMode];
    const bool mono = mode == 0x07;
    const uint8_t* text = &m.memory[mono ? platform::bda::kTextMono : platform::bda::kTextColour];
    // With this bit set, attribute bit 7 no longer counts towards the background: 9Fh gives
    // background 1 instead of 9.
    const bool blink = m.vga.attr[0x10] & 0x08;
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = platform::VgaShownColour(m.vga, uint8_t(i));

    p.width = 640;
    p.height = 400;
    p.pixels.resize(size_t(p.width) * p.height);  // every pixel is drawn below
    int pointer_cell = -1;
    // Both mouse coordinates count 8 units per cell, though a cell is 16 pixels high: x=320, y=96
    // is row 12, column 40, cell 1000. When hidden, -1 matches no cell.
    if (options.pointer && m.mouse.counter == 0)
        pointer_cell = (m.mouse.y / 8) * 80 + m.mouse.x / 8;
    for (int cell = 0; cell < 80 * 25; ++cell) {
        uint8_t ch = text[2 * cell];
        uint8_t attr = text[2 * cell + 1];
        if (cell == pointer_cell) attr ^= 0x77;
        uint8_t fg = attr & 0x0F, bg = blink ? (attr >> 4) & 7 : attr >> 4;
        bool underline = false;
        if (mono) {
            // Masking with 77h leaves out intensity and bit 7, so 70h, 78h and F0h all count as
            // reverse.
            bool reverse = (attr & 0x77) == 0x70;
            bool hidden = (attr & 0x77) == 0 || (attr & 0x77) == 0x77;
            underline = (attr & 0x07) == 0x01;
            fg = hidden ? 0 : reverse ? 0 : (attr & 0x08 ? 15 : 7);
            bg = reverse ? 7 : 0;
        }
        const unsigned char* glyph = kTextFont[ch];
        int x0 = (cell % 80) * 8, y0 = (cell / 80) * 16;
        const uint32_t ink = colours[fg], paper = colours[bg], flip = ink ^ paper;
        for (int row = 0; row < 16; ++row) {
            uint8_t bits = glyph[row];
            if (underline && row == 15) bits = 0xFF;
            uint32_t* out = &p.pixels[size_t(y0 + row) * 640 + x0];
            const uint32_t* mask = kGlyphMasks[bits].data();
            // XOR with flip turns paper into ink where the mask is all ones, without a branch per
            // pixel.
            for (int b = 0; b < 8; ++b) out[b] = paper ^ (flip & mask[b]);
        }
    }
    // The hardware cursor: the rows of the cursor shape in the cell of page 0's position.
    uint16_t shape = uint16_t(m.memory[platform::bda::kCursorShape] |
                              m.memory[platform::bda::kCursorShape + 1] << 8);
    int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    if (options.cursor_on && !(shape & 0x2000) && start <= end) {
        if (end < 8) start *= 2, end = end * 2 + 1;  // a CGA-style shape on a 16-row cell
        int col = m.memory[platform::bda::kCursorPos], row = m.memory[platform::bda::kCursorPos + 1];
        if (col < 80 && row < 25) {
            uint8_t attr = text[2 * (row * 80 + col) + 1];
            uint32_t c = colours[mono ? 7 : attr & 0x0F];
            // The end line can be as high as 31, so y is also held inside the cell.
            for (int y = start; y <= end && y < 16; ++y)
                for (int x = 0; x < 8; ++x) p.pixels[size_t(row * 16 + y) * 640 + col * 8 + x] = c;
        }
    }
}

void DrawPointer(const Machine& m, Picture& p) {
    const platform::MouseDriver& d = m.mouse;
    int left = d.x - d.hot_x, top = d.y - d.hot_y;
    for (int row = 0; row < 16; ++row) {
        int y = top + row;
        if (y < 0 || y >= p.height) continue;
        for (int col = 0; col < 16; ++col) {
            int x = left + col;
            if (x < 0 || x >= p.width) continue;
            uint16_t bit = uint16_t(0x8000 >> col);
            // Screen mask 1 with cursor mask 0 leaves the pixel alone; both 1 invert it, index 1
            // becoming 14. The masks work on colour indices, so the pixel is read from the VGA,
            // not from the finished picture.
            bool keep = d.screen_mask[row] & bit, flip = d.cursor_mask[row] & bit;
            uint8_t index = platform::VgaPixel(m.vga, x, y);
            index = uint8_t((keep ? index : 0) ^ (flip ? 0x0F : 0));
            p.pixels[size_t(y) * p.width + x] = platform::VgaShownColour(m.vga, index);
        }
    }
}

}  // namespace

void RenderScreen(const Machine& m, Picture& picture, FrameOptions options) {
    if (m.memory[platform::bda::kVideoMode] != 0x12) {
        RenderText(m, picture, options);
        return;
    }
    picture.width = 640;
    picture.height = 480;
    picture.pixels.resize(640 * 480);
    platform::VgaRenderGraphics(m.vga, picture.pixels.data());
    if (options.pointer && m.mouse.counter == 0) DrawPointer(m, picture);
}

}  // namespace host
