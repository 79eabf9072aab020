// Lines of text on the screen: measuring, shortening, and drawing straight into the frame
// buffer with the graphics controller in write mode 2, eight pixels at a time.
//
// Style codes. Inside any text the byte StyleEscape (9Dh) and the byte after it form a code;
// codes are never drawn and take no width. "B"/"b" bold on/off, "I"/"i" italic, "U"/"u"
// underline, "F"/"f" grey, "G"/"g" opaque background, "H"/"h" highlight colour on / normal
// colour back; any other letter does nothing. Codes change the style of the TextCursor, so a
// style switched on stays on for the rest of the line and for later lines drawn with the same
// cursor (the highlight colour lasts to the end of the line).
//
// Register state. DrawTextLine holds the controller in write mode 2 / read mode 1 from its
// first glyph to the end of the line, then leaves the state between calls of the VGA driver;
// no other drawing may come in between. Nothing here hides the mouse pointer or clips.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/font.h"
#include "system/pstring.h"
#include "toolkit/core/geometry.h"

namespace orlo {

using TextStyle = uint16_t;
constexpr TextStyle StyleOpaque = 0x01;     // paint each glyph cell in the background first
constexpr TextStyle AlignLeft = 0x02;       // text starts at the rectangle's left edge
constexpr TextStyle AlignRight = 0x04;      // text ends at its right edge (unless AlignLeft)
constexpr TextStyle AlignCentre = 0x08;     // what callers pass for centred text; text is
                                            // centred whenever AlignLeft and AlignRight are
                                            // both clear
constexpr TextStyle StyleItalic = 0x10;     // slanted around the font's pivot row
constexpr TextStyle StyleBold = 0x20;       // smeared right by the font's bold extra
constexpr TextStyle StyleUnderline = 0x40;  // a solid line across the cell
constexpr TextStyle StyleGrey = 0x80;       // masked by the font's grey pattern

constexpr uint8_t StyleEscape = 0x9D;

// A colour string: byte 1 the background (opaque cells), byte 2 the normal text colour,
// byte 3 the highlight colour. Callers give all three; a missing byte counts as colour 0.
using TextColours = std::span<const uint8_t>;

// The state of a line being drawn.
struct TextCursor {
    // Init: the font and style; position and segment stay 0 until a line is drawn.
    TextCursor(Font font, TextStyle style) : Style(style), Face(font) {}

    uint8_t BitOffset = 0;  // x mod 8 of the drawing position
    TextStyle Style = 0;
    Font Face;
    uint16_t Position = 0;  // offset of the byte before the one holding the drawing
                            // position: y x 80 + x div 8 - 1
    uint16_t Segment = 0;   // frame-buffer paragraph (VideoSegment)
};

// Measuring.

// The advance width of ch; 0 outside the font's first..last.
uint8_t CharWidth(Font font, uint8_t ch);
// The sum of the advance widths; style codes count 0, and a character outside the font counts
// as its first character (as it is drawn). The bold extra is not added.
uint16_t TextWidth(Font font, const PString& s);
uint8_t FontHeight(Font font);
uint8_t LineHeight(Font font);
// s with characters taken off its end until its width is at most max_width.
PString TruncateToWidth(Font font, const PString& s, int16_t max_width);

// Drawing.

// Draws one line with its glyphs' row 0 on r's top row: at r's left edge with AlignLeft,
// otherwise right-aligned or centred by the measured width when the text is narrower than r
// (and at the left edge when it is not). r's bottom is not used. The cursor keeps the style
// changes and ends after the last glyph.
void DrawTextLine(const Rect& r, TextColours colours, const PString& text, TextCursor& cursor);
// DrawTextLine with a cursor of its own.
void DrawText(const Rect& r, Font font, TextStyle style, TextColours colours,
              const PString& text);

// One character at the cursor, which then moves to the right of its cell; a character
// outside the font is drawn as its first. Only between BeginTextDrawing and EndTextDrawing
// (DrawTextLine brackets its line so).
void DrawGlyph(TextCursor& cursor, uint8_t background, uint8_t foreground, uint8_t ch);
// Write mode 2, read mode 1, Data Rotate 00h, Colour Don't Care 00h: every read returns FFh,
// and writing a colour paints exactly the pixels of the Bit Mask.
void BeginTextDrawing();
// Back to the state between calls.
void EndTextDrawing();

}  // namespace orlo
