// Text rendered off-screen into a monochrome bitmap, which lists then copy to the screen in
// one pass of whole-byte writes (black ink on white) and recolour with RecolourRect.
//
// The buffer is a sized heap block (system/heap.h). For a bitmap of w x h pixels:
//   0  16-bit  B = w div 8 + (1 when w mod 8 is not 0) + 1
//   2  16-bit  h
//   4          h rows of B + 1 bytes
// little-endian. The first byte of every row is an empty lead byte: pixel x of a row is bit
// 7 - x mod 8 of row byte x div 8 + 1. The block is (B + 1) x h + 4 bytes.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "system/pstring.h"
#include "toolkit/core/geometry.h"

namespace orlo {

constexpr uint16_t TextBitmapHeaderSize = 4;

class TextBitmap {
public:
    // Init: a cleared bitmap of r's size. Buffer is nullptr when the heap cannot give the
    // block, when r is empty, or when the block would not fit in 64 KB.
    TextBitmap(const Rect& r, Font font);
    // Done: frees the buffer (unless it was released).
    ~TextBitmap();
    TextBitmap(const TextBitmap&) = delete;
    TextBitmap& operator=(const TextBitmap&) = delete;

    // Hands the buffer to the caller (a list line keeps it and blits it later); the bitmap
    // no longer owns it.
    uint8_t* Release();

    Font Face;                // the font RenderText uses
    uint8_t* Buffer = nullptr;
    uint16_t Style = 0;       // bold and underline, kept from line to line
    uint16_t WriteOffset = 0; // buffer offset of the drawing position's byte
    uint8_t BitOffset = 0;    // x mod 8 of the drawing position
};

// Every row byte (lead bytes included) becomes `fill`.
void ClearTextBitmap(TextBitmap& bitmap, uint8_t fill);

// Renders one line with its top-left corner at r's (bitmap coordinates). Nothing is drawn for
// an empty text, or unless r is at least one row taller than the font. Only the bold and
// underline codes take effect; characters outside the font are skipped. Ink that would fall
// outside the bitmap's rows is dropped. Fonts drawn this way have at most 4 bytes per row and
// 32 rows.
void RenderText(TextBitmap& bitmap, const Rect& r, const PString& text);

// Copies the whole bitmap to the screen with its pixel (0, 0) at `at`: ink colour 0, the rest
// colour 15. B whole bytes are written per row, so every pixel from at.X rounded down to a
// byte to the end of the last byte is replaced.
void BlitTextBitmap(const TextBitmap& bitmap, Point at);
// The same for a buffer kept apart from its bitmap; nullptr draws nothing.
void BlitTextBitmap(const uint8_t* buffer, Point at);

}  // namespace orlo
