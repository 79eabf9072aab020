#include "graphics/text.h"

#include <algorithm>
#include <cstring>

#include "graphics/vga_driver.h"
#include "graphics/vga_registers.h"
#include "platform/pc.h"

namespace orlo {

namespace {

using namespace vga;

// One glyph row in the making: the widest cell (255 pixels and a bold extra of 255) covers
// 64 bytes, and the row keeps one byte more for what a shift carries out of the cell.
constexpr int kRowBuffer = 66;

// Shifts the first `count` bytes of buf right by `bits`, carrying across bytes; what leaves
// the last byte is lost.
void ShiftRight(uint8_t* buf, int count, int bits) {
    const int bytes = bits / 8, rest = bits % 8;
    for (int k = count - 1; k >= 0; --k) {
        const int from = k - bytes;
        const unsigned hi = from >= 0 ? buf[from] : 0;
        const unsigned lo = from >= 1 ? buf[from - 1] : 0;
        buf[k] = uint8_t((hi >> rest) | ((lo << 8) >> rest));
    }
}

// Bold: the row ORed with itself moved right by the smear distance.
void Smear(uint8_t* buf, int count, int distance) {
    uint8_t moved[kRowBuffer];
    std::memcpy(moved, buf, size_t(count));
    ShiftRight(moved, count, distance);
    for (int k = 0; k < count; ++k) buf[k] |= moved[k];
}

// How far row r of an italic glyph moves right (negative: left): rows above the pivot lean
// right by up to the slant, rows below it lean left.
int ItalicMove(int r, int pivot, int slant) {
    if (pivot == 0) return 0;  // a font without a pivot row is not slanted
    if (r <= pivot) return (pivot - r) * slant / pivot;
    return -((r - pivot) * slant / pivot + 1);
}

// The screen rows a line of text is drawn in, plane by plane, while DrawTextLine draws it:
// its glyphs are painted here and the rows written back once.
constexpr int kBandRows = 32;
struct LineBand {
    uint16_t top = 0;  // offset of the first row
    int bytes = 0;     // of the rows, in each plane
    uint8_t planes[4][kBandRows * kBytesPerRow];
};

// The mask's pixels take the colour, the others keep theirs: in `band` when it holds the
// byte, else on the screen, with a read to load the latches and the colour through the Bit
// Mask (write mode 2). An empty mask would change nothing, so the byte is not touched (most
// glyph rows are blank at the top and bottom).
void Paint(LineBand* band, uint16_t offset, uint8_t mask, uint8_t colour) {
    if (mask == 0) return;
    if (band != nullptr && offset >= band->top && offset - band->top < band->bytes) {
        for (int p = 0; p < 4; ++p) {
            uint8_t& byte = band->planes[p][offset - band->top];
            byte = uint8_t(((colour >> p) & 1 ? mask : 0) | (byte & ~mask));
        }
        return;
    }
    Gc(kBitMask, mask);
    platform::VideoRead(offset);
    platform::VideoWrite(offset, colour);
}

// Takes the rows of a line from the screen into band, and back: they follow each other in
// the planes, one run of band.bytes.
void ReadBand(LineBand& band) {
    Gc(kMode, 0x00);
    ReadPlanes(band.top, band.planes[0], sizeof band.planes[0], band.bytes, band.bytes, 1);
}
void WriteBand(const LineBand& band) {
    PlainWrites();
    WritePlanes(band.top, band.planes[0], sizeof band.planes[0], band.bytes, band.bytes, 1);
}

uint8_t ColourAt(TextColours colours, size_t index) {
    return index < colours.size() ? colours[index] : 0;
}

}  // namespace

// ---- measuring ----

uint8_t CharWidth(Font font, uint8_t ch) { return font.Contains(ch) ? font.Advance(ch) : 0; }

uint16_t TextWidth(Font font, const PString& s) {
    unsigned width = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == StyleEscape) {
            ++i;  // the code letter
            continue;
        }
        width += font.Advance(font.Contains(s[i]) ? s[i] : font.First());
    }
    return uint16_t(width);
}

uint8_t FontHeight(Font font) { return font.Height(); }
uint8_t LineHeight(Font font) { return font.LineHeight(); }

PString TruncateToWidth(Font font, const PString& s, int16_t max_width) {
    // Measured afresh after each cut: a style code's letter has no width of its own, so
    // subtracting what the last byte would measure alone would misjudge a text that ends in
    // a code (and could leave it wider than max_width).
    PString result = s;
    while (!result.empty() && int(TextWidth(font, result)) > max_width)
        result.erase(result.size() - 1, 1);
    return result;
}

// ---- drawing ----

void BeginTextDrawing() {
    Gc(kMode, 0x0A);  // write mode 2, read mode 1
    Gc(kDataRotate, 0x00);
    Gc(kColourDontCare, 0x00);
}

void EndTextDrawing() {
    Gc(kEnableSetReset, 0x00);
    Gc(kDataRotate, 0x00);
    Gc(kMode, 0x00);
    Gc(kColourDontCare, 0x0F);
    Gc(kBitMask, 0xFF);
}

namespace {

// DrawGlyph, painting what falls into `band` (when not nullptr) there.
void DrawGlyphIn(LineBand* band, TextCursor& cursor, uint8_t background, uint8_t foreground,
                 uint8_t ch) {
    const Font font = cursor.Face;
    const TextStyle style = cursor.Style;
    if (!font.Contains(ch)) ch = font.First();

    const int advance = font.Advance(ch) + ((style & StyleBold) ? font.BoldExtra() : 0);
    const int n = advance / 8 + (advance % 8 ? 1 : 0);  // bytes the cell covers
    const uint8_t last_mask = advance % 8 ? uint8_t(0xFF << (8 - advance % 8)) : 0xFF;
    const int tail = advance % 8 ? advance % 8 : 8;  // pixels of the cell in its last byte
    const int span = n + 1;                          // the cell and the byte after it
    const int bytes_per_row = font.BytesPerRow();
    const int underline_from = font.UnderlineRow();
    const int underline_to = underline_from + font.UnderlineThickness();

    const uint16_t start = cursor.Position;
    const int start_bit = cursor.BitOffset;
    uint16_t row_start = start;
    for (int r = 0; r < font.Height(); ++r, row_start = uint16_t(row_start + kBytesPerRow)) {
        // Only the cell and the byte after it are ever read.
        uint8_t glyph[kRowBuffer];
        uint8_t back[kRowBuffer];
        std::memset(glyph, 0, size_t(span));
        std::memset(back, 0, size_t(span));
        std::memcpy(glyph, font.Row(ch, r), size_t(std::min(bytes_per_row, span)));
        if ((style & StyleOpaque) && n > 0) {
            std::memset(back, 0xFF, size_t(n));
            back[n - 1] &= last_mask;
        }
        if ((style & StyleUnderline) && r >= underline_from && r < underline_to && n > 0) {
            std::memset(glyph, 0xFF, size_t(n));
            glyph[n - 1] = last_mask;
        }
        if (style & StyleBold) Smear(glyph, span, font.BoldExtra());

        // The row's drawing position: the cursor's, moved by the slant for this row only.
        int bit = start_bit;
        uint16_t at = row_start;
        if (style & StyleItalic) {
            bit += ItalicMove(r, font.PivotRow(), font.Slant());
            at = uint16_t(at + (bit >> 3));  // with the borrow of a move to the left
            bit &= 7;
        }
        if (style & StyleGrey) {
            const uint8_t grey = font.GreyPattern(r);
            for (int k = 0; k < span; ++k) glyph[k] &= grey;
        }
        int count = n;
        if (bit != 0) {
            if (tail + bit > 8) ++count;
            ShiftRight(glyph, span, bit);
            if (style & StyleOpaque) ShiftRight(back, span, bit);
        }

        for (int k = count - 1; k >= 0; --k) {
            const uint16_t offset = uint16_t(at + 1 + k);
            if (style & StyleOpaque) Paint(band, offset, back[k], background);
            Paint(band, offset, glyph[k], foreground);
        }
    }

    const int t = start_bit + advance;
    cursor.Position = uint16_t(start + t / 8);
    cursor.BitOffset = uint8_t(t % 8);
}

}  // namespace

void DrawGlyph(TextCursor& cursor, uint8_t background, uint8_t foreground, uint8_t ch) {
    DrawGlyphIn(nullptr, cursor, background, foreground, ch);
}

void DrawTextLine(const Rect& r, TextColours colours, const PString& text, TextCursor& cursor) {
    int x = r.A.X;
    const int y = r.A.Y;
    if (!(cursor.Style & AlignLeft)) {
        const int width = TextWidth(cursor.Face, text);
        const int room = r.B.X - r.A.X + 1;
        if (width < room) x += (cursor.Style & AlignRight) ? room - width : (room - width) / 2;
    }
    cursor.Position = uint16_t(y * kBytesPerRow + (x >> 3) - 1);
    cursor.BitOffset = uint8_t(x & 7);
    cursor.Segment = VideoSegment;
    if (text.empty()) return;

    // The line's rows are painted off screen, unless they run past the end of the window.
    LineBand band;
    const int rows = cursor.Face.Height();
    band.top = uint16_t(y * kBytesPerRow);
    band.bytes = rows * kBytesPerRow;
    const bool banded = rows <= kBandRows && y >= 0 && band.top + band.bytes <= 0x10000;
    if (banded) ReadBand(band);
    BeginTextDrawing();
    const uint8_t background = ColourAt(colours, 0);
    const uint8_t normal = ColourAt(colours, 1);
    const uint8_t highlight = ColourAt(colours, 2);
    uint8_t foreground = normal;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t ch = text[i];
        if (ch != StyleEscape) {
            DrawGlyphIn(banded ? &band : nullptr, cursor, background, foreground, ch);
            continue;
        }
        if (++i == text.size()) break;  // an escape with no letter after it
        TextStyle& style = cursor.Style;
        switch (text[i]) {
            case 'B': style |= StyleBold; break;
            case 'b': style &= ~StyleBold; break;
            case 'I': style |= StyleItalic; break;
            case 'i': style &= ~StyleItalic; break;
            case 'U': style |= StyleUnderline; break;
            case 'u': style &= ~StyleUnderline; break;
            case 'F': style |= StyleGrey; break;
            case 'f': style &= ~StyleGrey; break;
            case 'G': style |= StyleOpaque; break;
            case 'g': style &= ~StyleOpaque; break;
            case 'H': foreground = highlight; break;
            case 'h': foreground = normal; break;
            default: break;
        }
    }
    if (banded) WriteBand(band);
    EndTextDrawing();
}

void DrawText(const Rect& r, Font font, TextStyle style, TextColours colours,
              const PString& text) {
    TextCursor cursor(font, style);
    DrawTextLine(r, colours, text, cursor);
}

}  // namespace orlo
