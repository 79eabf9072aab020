// The VGA driver: the only code that draws into the frame buffer of mode 12h (640 x 480, 16
// colours, four bit planes, 80 bytes a row), through the graphics controller, the sequencer
// and the video BIOS.
//
// Register state between calls. Every primitive assumes and leaves: Enable Set/Reset 00h,
// Data Rotate 00h, Mode 00h, Colour Don't Care 0Fh, Bit Mask FFh, Map Mask 0Fh (Set/Reset,
// Colour Compare and Read Map Select may hold anything). The BIOS mode set leaves the same.
//
// The solid-drawing operations (lines, outlines, fills, shades, and images drawn by the text
// and image renderer) run inside one bracket: Set/Reset gives the colour on every plane, the
// Bit Mask chooses the pixels, and `WriteOperation` combines them with what is there.
//
// Nothing here clips or checks its arguments: callers keep coordinates on the screen and pass
// rectangles with A.X <= B.X and A.Y <= B.Y. Nothing hides the mouse pointer either; callers
// hide it around drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/palettes.h"
#include "system/bios.h"
#include "toolkit/core/geometry.h"

namespace orlo {

// Driver variables.
extern uint16_t VideoSegment;      // paragraph of the frame buffer: A000h
extern int16_t ScreenMaxX;         // largest x: 639 in graphics mode, 79 in text mode
extern int16_t ScreenMaxY;         // largest y: 479 in graphics mode, 24 in text mode
// PreviousVideoMode, the BIOS mode that was active before the last SetVideoMode, is declared
// in system/bios.h.
extern uint8_t WriteOperation;     // solid drawing: 0 copy, 1 AND, 2 OR, 3 XOR

constexpr uint8_t OpCopy = 0;
constexpr uint8_t OpAnd = 1;
constexpr uint8_t OpOr = 2;
constexpr uint8_t OpXor = 3;

// Fill patterns: one byte per screen row (y mod 8), bit 7 - x mod 8 for pixel x; 1 draws,
// 0 leaves the pixel as it is. Patterns are anchored to the screen, not to what is filled.
using FillPattern = std::array<uint8_t, 8>;
extern const FillPattern SolidPattern;    // every pixel
extern const FillPattern CheckerPattern;  // a 50 % checkerboard, for shadows and greyed areas

// The kinds of DrawShade.
constexpr uint16_t ShadeInner = 1;  // left and top bands inside the rectangle
constexpr uint16_t ShadeBar = 3;    // a two-pixel bar down the left side
constexpr uint16_t ShadeDrop = 4;   // right and bottom bands outside: a drop shadow

// A saved screen area (SaveRect, RestoreRect) is a sized heap block (system/heap.h) of
// width x rows x 4 + 8 bytes:
//   0  16-bit  frame-buffer offset of the top-left byte: y1 x 80 + x1 div 8
//   2  16-bit  width in bytes: x2 div 8 - x1 div 8 + 1
//   4  16-bit  rows: y2 - y1 + 1
//   6          each row from the top: its bytes of plane 0, then planes 1, 2 and 3
// little-endian; the last 2 bytes of the block are not written. The area is the rectangle
// widened to whole bytes on both sides.
constexpr uint16_t ScreenSaveHeaderSize = 6;

// Mode and palette.

// Records the current BIOS mode in PreviousVideoMode, sets `mode`, and records the largest
// coordinates of the new mode.
void SetVideoMode(uint8_t mode, int16_t max_x, int16_t max_y);
// Attribute palette register n := n for every colour, then DAC entries 0-15 from the table.
void SetPalette(const Palette& palette);
// Every pixel shows colour 0 (colour plane enable 0); the frame buffer is untouched.
void BlankScreen();
void UnblankScreen();
// Takes effect at the next solid-drawing bracket.
void SetWriteOperation(uint8_t op);

// Drawing.

// Every byte of rows 0..ScreenMaxY becomes `colour`.
void ClearScreen(uint8_t colour);
uint8_t GetPixel(int16_t x, int16_t y);
// Pixels (x, y) .. (x, y + count - 1); solid FFh draws all, anything else the 1st, 3rd, 5th ...
void VerticalLine(int16_t x, int16_t y, int16_t count, uint8_t colour, uint8_t solid);
// Pixels (x, y) .. (x + length - 1, y) whose bit in `pattern` is set (FFh: a solid line).
void HorizontalLine(int16_t x, int16_t y, int16_t length, uint8_t colour, uint8_t pattern);
// A one-pixel outline, every pixel drawn once (so it can be drawn and erased under XOR).
void FrameRect(const Rect& r, uint8_t colour);
void FillRect(const Rect& r, uint8_t colour, const FillPattern& pattern);
// Shading bands of `kind` and width `size`, filled as FillRect fills.
void DrawShade(const Rect& r, uint16_t kind, int16_t size, uint8_t colour,
               const FillPattern& pattern);
// Inside r, replaces colour `from` by `to` for each (from, to) pair of `pairs`, taking the
// pairs from the end of the string: (p[n-2] -> p[n-1]) first, then (p[n-4] -> p[n-3]) ...;
// for an odd length the first byte is ignored. So 00h 0Fh 0Fh 04h turns white into 4 and
// then black into white.
void RecolourRect(const Rect& r, std::span<const uint8_t> pairs);
// Copies r's pixels to r moved by delta, plane by plane; pixels of r outside the destination
// keep their colours (the caller redraws them). Any delta moves exactly; the desktop uses
// (2, 2) and (-2, -2) for the pressed-button effect.
void MoveRectPixels(const Rect& r, const Point& delta);
// Copies r's rows, widened to whole bytes, dy rows down (negative: up).
void ScrollRectRows(const Rect& r, int16_t dy);
// The size of the block SaveRect takes for r (width x rows x 4 + 8).
long SavedAreaSize(const Rect& r);
// Allocates a saved area and copies the screen into it; `save` is nullptr when the heap
// cannot give the block (never a heap error) or the area is too large for a 64 KB block.
void SaveRect(const Rect& r, uint8_t*& save);
// Copies a saved area back to its place; with `free`, releases it and sets `save` to nullptr.
// A nullptr save does nothing.
void RestoreRect(uint8_t*& save, bool free);

// The solid-drawing bracket, for the renderer of text and images, which draws inside it with
// the same registers: begin programs Mode, Data Rotate (from WriteOperation) and Enable
// Set/Reset; end restores the state between calls.
void BeginSolidDrawing();
void EndSolidDrawing();

}  // namespace orlo
