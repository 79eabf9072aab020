// Text: measuring, lines drawn on the screen in every style, and text bitmaps, checked pixel
// by pixel against the glyphs of the fonts themselves.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/text.h"
#include "graphics/text_bitmap.h"
#include "graphics/vga_driver.h"
#include "screen_fixture.h"
#include "system/heap.h"

namespace orlo::test {
namespace {

// Both corners belong to the rectangle, so R(10, 10, 40, 30) is 31 pixels wide and 21 high. The
// casts let tests pass plain int sums without narrowing errors in the braces.
Rect R(int x1, int y1, int x2, int y2) {
    return Rect{{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}};
}

// Test texts write the style escape as '^': "^BOK^b" is a bold "OK".
PString T(std::string_view text) {
    // Only the escape character is swapped, in place, so the length stays that of the literal. A
    // real '^' therefore cannot be put into a test text through this helper.
    PString s(text);
    for (uint8_t& ch : s)
        if (ch == '^') ch = StyleEscape;
    return s;
}

// Tells whether the glyph has ink at a column counted from its left edge. Columns outside the
// stored bytes count as empty, which lets the bold smear ask for c - extra below 0. The row and
// the code are not checked: callers pass a row below Height() and a code the font contains.
bool Ink(Font f, uint8_t ch, int row, int col) {
    if (col < 0 || col >= 8 * f.BytesPerRow()) return false;
    // The highest bit is the leftmost pixel: column 9 is byte 1 with mask 0x40.
    return f.Row(ch, row)[col / 8] & (0x80 >> (col % 8));
}

// Reads a grey pattern byte, leftmost pixel in the highest bit, repeating every 8 columns: 0xAA
// has ink at columns 0, 2, 4 and so on. The column must not be negative.
bool Bit(uint8_t pattern, int col) { return (pattern >> (7 - col % 8)) & 1; }

// A font of the tests' own, with metrics unlike the system font's: codes 'A'..'D', 10 rows
// of 2 bytes, pivot row 4, slant 3, bold extra 2, a two-row underline from row 8, its own
// grey pattern. The glyphs are noise over both bytes of every row (ink past the advance
// too), with advances 16 (whole bytes), 3, 9 and 7.
const std::vector<uint8_t>& TestFontBytes() {
    // Built once and kept for the whole run, because TestFont() hands out a bare pointer into this
    // vector.
    static const std::vector<uint8_t> bytes = [] {
        const uint8_t advances[] = {16, 3, 9, 7};
        // A 32-byte header comes first and the glyph records follow it. Fields that are not set
        // below stay 0.
        std::vector<uint8_t> b(32, 0);
        b[0] = 0x51, b[1] = 0xF0, b[2] = 0x56;
        b[3] = 'A', b[4] = 'D', b[5] = 10, b[6] = 2, b[7] = 4, b[9] = 3, b[10] = 2;
        b[12] = 8, b[13] = 2;
        const uint8_t grey[] = {0xF0, 0x0F, 0xCC, 0x33, 0x81, 0x7E, 0xFF, 0x00};
        for (int i = 0; i < 8; ++i) b[16 + i] = grey[i];
        b[24] = 12;
        // A fixed seed makes the noise the same on every run, so a failure can be repeated. The
        // unsigned multiplication simply wraps around.
        uint32_t v = 77;
        for (uint8_t advance : advances) {
            // A record is the advance byte and then 10 rows of 2 bytes, 21 bytes in all, so the
            // font is 32 + 4 x 21 = 116 bytes long.
            b.push_back(advance);
            for (int i = 0; i < 20; ++i) {
                v = v * 1103515245u + 12345u;
                // The middle bits are taken because the low bits of such a generator repeat after
                // very few steps.
                b.push_back(uint8_t(v >> 16));
            }
        }
        return b;
    }();
    return bytes;
}
// Font is built on the shared bytes. A test that needs other metrics must change a copy of them,
// as the test without a pivot row does.
Font TestFont() { return Font(TestFontBytes().data()); }

// ---- the reference: what drawing does to a picture, pixel by pixel ----

int ItalicShift(Font f, int r) {
    // The pivot row must not be 0, since both branches divide by it. With the test font (pivot 4,
    // slant 3) row 0 moves 3 right, row 1 moves 9 / 4 = 2, row 4 stays, row 5 moves 1 left and row
    // 9 moves 15 / 4 + 1 = 4 left.
    const int p = f.PivotRow(), s = f.Slant();
    return r <= p ? (p - r) * s / p : -((r - p) * s / p + 1);
}

// One glyph at (x, y); returns its advance.
int ReferenceGlyph(Picture& pic, Font f, int x, int y, TextStyle style, uint8_t bg, uint8_t fg,
                   uint8_t ch) {
    // A code outside the font is drawn, and advances, as the first code does. In the system font
    // that is the space.
    if (!f.Contains(ch)) ch = f.First();
    const bool bold = style & StyleBold;
    const int extra = f.BoldExtra();
    // Bold widens the cell itself, so the next glyph starts later and the opaque background and
    // the underline reach further too.
    const int a = f.Advance(ch) + (bold ? extra : 0);
    // Whole bytes needed for the cell, rounded up: an advance of 10 needs 2.
    const int n = (a + 7) / 8;
    // How many pixels of the cell's last byte are in use, 1 to 8. A width that is a multiple of 8
    // fills that byte, so the remainder 0 has to become 8.
    const int tail = a % 8 ? a % 8 : 8;
    // The glyph row keeps the bytes of the cell and one more.
    const int kept = 8 * std::min<int>(f.BytesPerRow(), n + 1);
    for (int r = 0; r < f.Height(); ++r) {
        // The italic shift changes from row to row, so the bit offset and the number of bytes
        // written must be worked out for each row anew.
        const int rx = x + ((style & StyleItalic) ? ItalicShift(f, r) : 0);
        // The mask also gives the right offset for a negative x: -3 & 7 is 5, where -3 % 8 would
        // be -3.
        const int b = rx & 7;
        // One byte more is written only if the shift pushes used pixels over a byte edge. For an
        // advance of 10 (tail 2), offset 7 gives 9 > 8 and so 3 bytes, while offset 5 gives 7 and
        // stays at 2.
        const int bytes = n + (b != 0 && tail + b > 8 ? 1 : 0);  // bytes written
        const bool under = (style & StyleUnderline) && r >= f.UnderlineRow() &&
                           r < f.UnderlineRow() + f.UnderlineThickness();
        // The cell's bytes become a solid line; a byte beyond them keeps the glyph.
        auto base = [&](int c) {
            // Pixels beyond the kept bytes are empty even when the loop below reaches them.
            if (c < 0 || c >= kept) return false;
            // On an underlined row the line replaces the glyph's ink within the cell's bytes.
            // Columns from the advance to the byte's end therefore become empty, even where the
            // glyph had ink.
            if (under && c < 8 * n) return c < a;
            return Ink(f, ch, r, c);
        };
        // The row ends at the last written byte, not at the advance. Ink past the advance still
        // shows up to that byte's edge, which the noise glyphs of the test font are there to
        // exercise.
        for (int c = 0; (b + c) / 8 < bytes; ++c) {
            // Bold is the row ORed with itself moved right by the extra width. An underline goes
            // through the same smear.
            bool ink = base(c) || (bold && base(c - extra));
            // The pattern comes after the smear and is indexed by the cell's column, not the
            // screen's, so it moves along with the glyph and its slant.
            if (style & StyleGrey) ink = ink && Bit(f.GreyPattern(r), c);
            // Ink wins over background. Ink may lie past the advance, but the background is
            // painted only inside it; other pixels keep the picture beneath.
            if (ink)
                pic.at(rx + c, y + r) = fg;
            else if ((style & StyleOpaque) && c < a)
                pic.at(rx + c, y + r) = bg;
        }
    }
    // The widened advance is returned, so the caller needs no correction for bold.
    return a;
}

// One line as DrawTextLine draws it; the style is the cursor's and keeps the codes. Returns
// the x after the last glyph.
int ReferenceLine(Picture& pic, Font f, const Rect& r, TextStyle& style,
                  std::array<uint8_t, 3> colours, const PString& text) {
    int x = r.A.X;
    // AlignLeft wins over the other bits, and with it the text need not be measured.
    if (!(style & AlignLeft)) {
        // Bold is left out of this width, as in TextWidth. Bold text that is right-aligned and
        // fits thus ends one extra width per bold letter beyond the right edge.
        int w = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == StyleEscape) {
                // Skips the letter after the escape as well. If the escape is the last character,
                // the index just runs past the end and the loop stops.
                ++i;
                continue;
            }
            w += f.Advance(f.Contains(text[i]) ? text[i] : f.First());
        }
        // The right edge is inclusive, hence the + 1.
        const int room = r.B.X - r.A.X + 1;
        // Text as wide as the room or wider stays at the left edge; a negative remainder would
        // otherwise move it left of the rectangle. With neither alignment bit set the text is
        // centred, rounding down.
        if (w < room) x += (style & AlignRight) ? room - w : (room - w) / 2;
    }
    // The foreground starts afresh with each line, while style is a reference and carries its
    // changes back to the caller. That is why a highlight ends with its line and an open underline
    // does not.
    uint8_t fg = colours[1];
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != StyleEscape) {
            // Nothing clips at the rectangle's right edge; a long text runs on.
            x += ReferenceGlyph(pic, f, x, r.A.Y, style, colours[0], fg, text[i]);
            continue;
        }
        // A lone escape at the end of the text draws nothing and ends the line.
        if (++i == text.size()) break;
        // Capital letters switch a style on and small ones off. Other letters are swallowed
        // without effect. The case letters matter: 'G' is the opaque background, while the grey
        // pattern is 'F'.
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
            case 'H': fg = colours[2]; break;
            case 'h': fg = colours[1]; break;
            default: break;
        }
    }
    return x;
}

// The screen x just after where a cursor stands.
int CursorX(const TextCursor& c, int y) { return (c.Position + 1 - y * 80) * 8 + c.BitOffset; }

using TextTest = ScreenTest;

// ---- measuring ----

TEST(TextMeasure, CharWidthIsTheAdvanceInsideTheFontAndZeroOutside) {
    // The codes on both sides of each limit are listed: 31 and 32 (the space) at the start, 140
    // and 141 at the end.
    const struct {
        uint8_t ch;
        int width;
    } cases[] = {{' ', 6}, {'A', 10}, {'i', 4}, {'W', 14}, {127, 4}, {128, 11},
                 {140, 12}, {141, 0}, {200, 0}, {StyleEscape, 0}, {31, 0}, {0, 0}};
    // The cast makes a failure print the code's number instead of a raw, perhaps unprintable,
    // character.
    for (const auto& c : cases) EXPECT_EQ(CharWidth(SystemFont, c.ch), c.width) << int(c.ch);
}

// TextWidth differs from CharWidth here: a code outside the font has width 0 when asked about
// alone, but inside a text it counts 6, the advance of the space drawn in its place.
TEST(TextMeasure, TextWidthSkipsCodesAndCountsStrangersAsTheFirstCode) {
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"OK", 19},
        {"^BOK^b", 19},                 // codes take no width, bold or not
        {"^Z^GO^g^HK", 19},             // neither do unknown ones
        {"O\xC8K", 19 + 6},             // above 140: measured as a space
        {"O\x0AK", 19 + 6},             // below 32 too
        {"OK^", 19},                    // an escape at the very end
        {"^^K", 0 + 9},                 // the second '^' is the first one's letter
        {"Hello, World!", 10 + 8 + 4 + 4 + 8 + 4 + 6 + 14 + 8 + 5 + 4 + 8 + 4},
    };
    for (const auto& c : cases) EXPECT_EQ(TextWidth(SystemFont, T(c.text)), c.width) << c.text;
}

// Glyph height and line height are separate header fields: the system font leaves 4 rows between
// lines, the test font 2.
TEST(TextMeasure, HeightsComeFromTheHeader) {
    EXPECT_EQ(FontHeight(SystemFont), 16);
    EXPECT_EQ(LineHeight(SystemFont), 20);
    EXPECT_EQ(FontHeight(TestFont()), 10);
    EXPECT_EQ(LineHeight(TestFont()), 12);
}

// Characters are dropped one at a time from the end. For "Hello^b" in 33 pixels, dropping 'b' and
// '^' leaves the width at 34, then dropping 'o' gives "Hell" at 26. A closing code can be lost
// this way, leaving its style open.
TEST(TextMeasure, TruncateToWidthCutsFromTheEndUntilItFits) {
    // "Hello" is 10 + 8 + 4 + 4 + 8 = 34 pixels.
    const struct {
        const char* text;
        int max;
        const char* result;
    } cases[] = {
        {"Hello", 34, "Hello"},  // exactly the width
        {"Hello", 33, "Hell"},   // one pixel less
        {"Hello", 26, "Hell"},
        {"Hello", 25, "Hel"},
        {"Hello", 0, ""},
        {"Hello", -5, ""},
        {"", 10, ""},
        {"^BHello^b", 34, "^BHello^b"},
        // A code at the end has no width: the letters before it go until the rest fits.
        {"Hello^b", 33, "Hell"},
        {"Hello^b", 26, "Hell"},
        {"A^b", 5, ""},
    };
    for (const auto& c : cases) {
        const PString got = TruncateToWidth(SystemFont, T(c.text), int16_t(c.max));
        EXPECT_EQ(got, T(c.result)) << c.text << " in " << c.max;
        // A negative limit can only give the empty text, whose width is 0, so the limit is raised
        // to 0 before comparing.
        EXPECT_LE(TextWidth(SystemFont, got), std::max(c.max, 0)) << c.text << " in " << c.max;
    }
}

// ---- lines on the screen, against the reference ----

struct LineCase {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // The style the line starts with, alignment bits included; codes in the text change it from
    // there.
    TextStyle style;
    Rect rect;
    // Rows that leave it out use the system font.
    bool test_font = false;
};

// Each row becomes a test of its own, drawn once by DrawText and once by ReferenceLine. In a text
// with \x escapes the next plain character must not be a hex digit, or the compiler reads it as
// part of the escape.
const LineCase kLines[] = {
    {"Left", "Hello, World!", AlignLeft, R(100, 50, 400, 80)},
    {"LeftUnaligned", "Hello, World!", AlignLeft, R(103, 50, 400, 80)},
    {"Right", "Right edge", AlignRight, R(37, 200, 301, 230)},
    {"CentreEvenRoom", "OK", AlignCentre, R(10, 10, 40, 30)},  // room 31 - 19 = 12
    {"CentreOddRoom", "OK", AlignCentre, R(10, 10, 39, 30)},   // 11: starts 5 in
    {"CentreNoStyleBits", "OK", 0, R(10, 10, 39, 30)},
    {"LeftWinsOverRight", "OK", AlignLeft | AlignRight, R(10, 10, 39, 30)},
    {"WiderThanRectRight", "Much too wide", AlignRight, R(205, 300, 240, 320)},
    {"WiderThanRectCentre", "Much too wide", AlignCentre, R(205, 300, 240, 320)},
    {"ExactlyAsWide", "OK", AlignRight, R(50, 60, 68, 80)},
    {"Bold", "^BOK^b", AlignLeft, R(17, 100, 300, 120)},
    {"BoldByStyle", "Bold text", AlignLeft | StyleBold, R(17, 100, 300, 120)},
    {"Italic", "Slanted |/\\", AlignLeft | StyleItalic, R(66, 140, 300, 160)},
    {"ItalicAtByteStart", "|||", AlignLeft | StyleItalic, R(64, 140, 300, 160)},
    {"Underline", "^UF^uile", AlignLeft, R(9, 400, 300, 420)},
    {"Grey", "Greyed out", AlignLeft | StyleGrey, R(222, 5, 600, 25)},
    {"Opaque", "Opaque cells", AlignLeft | StyleOpaque, R(301, 77, 600, 95)},
    {"Highlight", "A^HB^hC", AlignCentre, R(0, 460, 639, 479)},
    {"EveryCode", "^Bb^b ^Ii^i ^Uu^u ^Ff^f ^Gg^g ^Hh^h", AlignLeft, R(5, 250, 600, 270)},
    {"AllAtOnce", "^B^I^U^F^G^HAll styles", AlignLeft, R(131, 333, 600, 350)},
    {"Symbols", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C", AlignLeft,
     R(10, 360, 600, 380)},
    {"OutOfRange", "A\xC8\x0A\x8D\xFFZ", AlignLeft | StyleOpaque, R(10, 380, 600, 400)},
    {"UnknownAndTrailingCodes", "A^ZB^", AlignLeft, R(10, 420, 600, 440)},
    {"TopLeftCorner", "At 0,0", AlignLeft, R(0, 0, 100, 20)},
    {"RightEdgeOfScreen", "Edge", AlignRight, R(500, 30, 639, 50)},
    {"TestFont", "ABCD", AlignLeft, R(20, 20, 300, 40), true},
    {"TestFontUnaligned", "ABCDDCBA", AlignLeft, R(21, 20, 300, 40), true},
    {"TestFontBold", "^BABCD", AlignLeft, R(22, 20, 300, 40), true},
    {"TestFontItalic", "^IABCDA", AlignLeft, R(23, 20, 300, 40), true},
    {"TestFontUnderline", "^UABCD", AlignLeft, R(27, 20, 300, 40), true},
    {"TestFontGrey", "^FABCD", AlignLeft, R(29, 20, 300, 40), true},
    {"TestFontOpaque", "^GABCD", AlignLeft, R(30, 20, 300, 40), true},
    {"TestFontEverything", "^B^I^U^F^GABCDCBA", AlignLeft, R(31, 20, 300, 40), true},
};

// GoogleTest looks this function up by the argument's type, so it has to stay in the same
// namespace as LineCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Background, normal foreground and highlight, in the order ReferenceLine reads them. They differ
// from each other and from the plain backdrops used below (0, 1, 9 and 15), so a pixel's colour
// tells who painted it.
constexpr std::array<uint8_t, 3> kColours = {3, 14, 11};

class TextLineTest : public ScreenTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextLineTest, DrawsWhatTheGlyphsSay) {
    const LineCase& c = GetParam();
    const Font font = c.test_font ? TestFont() : SystemFont;
    // Noise underneath shows up a pixel that is written though it should be left alone, which a
    // plain backdrop of the same colour could hide.
    Picture expected = Picture::Noise(21);
    Show(expected);
    DrawText(c.rect, font, c.style, kColours, T(c.text));
    // ReferenceLine changes the style it is given, so it gets a copy and the table row stays as it
    // is.
    TextStyle style = c.style;
    ReferenceLine(expected, font, c.rect, style, kColours, T(c.text));
    EXPECT_TRUE(ScreenIs(expected));
}

// The lambda names each test after its row, so one case can be run or found by name instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Cases, TextLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A line is drawn off screen and written back: the same pixels as its glyphs drawn one by one
// on the screen, also where they fall outside the line's rows (an italic glyph at the left
// edge leans into the row above's end, text past the right edge runs into the next row, and
// on the screen's last rows past the end of the line's rows).
TEST_F(TextTest, ALineIsTheSameAsItsGlyphsDrawnOneByOne) {
    const struct {
        const char* text;
        int x, y;
        TextStyle style;
    } cases[] = {
        {"^I|/\\|Lean", 0, 0, AlignLeft},
        {"^I^G|Lean left", 0, 200, AlignLeft},
        {"Past the right edge of the screen", 560, 100, AlignLeft | StyleOpaque},
        {"^B^I^U^F^GAll^H styles ^hto the end", 530, 463, AlignLeft},
        {"Bottom", 600, 464, AlignLeft | StyleItalic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Rect r = R(c.x, c.y, 639, c.y + 19);
        // Line and single glyphs must start from the same picture, so it is kept and shown twice.
        Picture start = Picture::Noise(uint32_t(c.x + c.y));
        Show(start);
        DrawText(r, SystemFont, c.style, kColours, T(c.text));
        const Picture line = Screen();

        Show(start);
        TextCursor cursor(SystemFont, c.style);
        // An empty text has width 0, so this puts the cursor at the rectangle's left edge only
        // because each case has AlignLeft. With AlignRight it would land past the right edge.
        DrawTextLine(r, kColours, PString(), cursor);  // places the cursor
        const PString text = T(c.text);
        // DrawGlyph is called only between BeginTextDrawing and EndTextDrawing; DrawText and
        // DrawTextLine are called without this pair.
        BeginTextDrawing();
        // DrawGlyph takes the foreground as an argument, so the highlight is tracked here, while
        // the other codes go into the cursor's style.
        uint8_t foreground = kColours[1];
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != StyleEscape) {
                DrawGlyph(cursor, kColours[0], foreground, uint8_t(text[i]));
                continue;
            }
            // Reads the next character without a length check, so a case's text must not end in an
            // escape. Apart from 'h', the codes that switch a style off are not handled here and
            // should not be used in this table.
            switch (text[++i]) {
                case 'B': cursor.Style |= StyleBold; break;
                case 'I': cursor.Style |= StyleItalic; break;
                case 'U': cursor.Style |= StyleUnderline; break;
                case 'F': cursor.Style |= StyleGrey; break;
                case 'G': cursor.Style |= StyleOpaque; break;
                case 'H': foreground = kColours[2]; break;
                case 'h': foreground = kColours[1]; break;
                default: break;
            }
        }
        EndTextDrawing();
        EXPECT_TRUE(line.px == Screen().px);
    }
}

TEST_F(TextTest, EveryStyleAtEveryBitOffset) {
    const TextStyle styles[] = {0,         StyleBold,   StyleItalic, StyleUnderline,
                                StyleGrey, StyleOpaque, StyleBold | StyleItalic | StyleOpaque};
    for (TextStyle s : styles) {
        // 40 is a multiple of 8, so x 40 to 47 runs through the bit offsets 0 to 7.
        for (int x = 40; x < 48; ++x) {
            for (Font font : {SystemFont, TestFont()}) {
                // The test font holds only 'A' to 'D'; other letters would all turn into its 'A'.
                const PString text = font.First() == 'A' ? T("ABCDA") : T("Ag|W\x8C");
                Picture expected = Picture::Noise(uint32_t(x + s));
                Show(expected);
                DrawText(R(x, 100, 600, 120), font, TextStyle(AlignLeft | s), kColours, text);
                TextStyle style = TextStyle(AlignLeft | s);
                ReferenceLine(expected, font, R(x, 100, 600, 120), style, kColours, text);
                // Stops at the first mismatch, as one broken shift would otherwise fail in many of
                // the 112 combinations.
                ASSERT_TRUE(ScreenIs(expected)) << "style " << s << " at x " << x;
            }
        }
    }
}

// ---- lines on the screen, fact by fact ----

TEST_F(TextTest, BoldOkIsOnePixelWiderPerLetterThanMeasured) {
    Show(Picture::Plain(15));
    const PString text = T("^BOK^b");
    EXPECT_EQ(TextWidth(SystemFont, text), 19);
    TextCursor cursor(SystemFont, AlignLeft);
    DrawTextLine(R(100, 50, 400, 70), kColours, text, cursor);
    // O advances 10 + 1 and K 9 + 1, so the cursor ends at 121, two pixels beyond the measured 19.
    EXPECT_EQ(CursorX(cursor, 50), 100 + 11 + 10);
    // The right-hand stroke of the O (columns 7-8 on row 7) is smeared to column 9, and the K
    // starts one pixel later than it would plain.
    EXPECT_EQ(GetPixel(100 + 9, 50 + 7), 14);
    // Column 10 is the last of the widened O cell and stays background, which proves the smear is
    // one pixel and no more.
    EXPECT_EQ(GetPixel(100 + 10, 50 + 7), 15);
    EXPECT_EQ(GetPixel(100 + 11, 50 + 3), 14);  // K's stem starts at x 11
    EXPECT_EQ(GetPixel(100 + 13, 50 + 3), 14);  // 2 pixels wide, smeared to 3
    EXPECT_EQ(GetPixel(100 + 14, 50 + 3), 15);
    // Not bold: "OK" is 19 pixels and the K's stem is 2 wide from x 10.
    TextCursor plain(SystemFont, AlignLeft);
    Show(Picture::Plain(15));
    DrawTextLine(R(100, 50, 400, 70), kColours, T("OK"), plain);
    EXPECT_EQ(CursorX(plain, 50), 119);
    EXPECT_EQ(GetPixel(100 + 10, 50 + 3), 14);
    EXPECT_EQ(GetPixel(100 + 12, 50 + 3), 15);
}

TEST_F(TextTest, CharactersOutsideTheFontLookLikeASpace) {
    for (const char* odd : {"\xC8", "\x8D", "\xFF", "\x1F", "\x01"}) {
        for (TextStyle s : {TextStyle(AlignLeft), TextStyle(AlignLeft | StyleOpaque)}) {
            Show(Picture::Noise(5));
            TextCursor a(SystemFont, s);
            // The string is put together from parts because "\xC8B" in one literal would be read
            // as a single, too large, hex escape.
            DrawTextLine(R(30, 30, 300, 50), kColours, T(std::string("A") + odd + "B"), a);
            const Picture odd_screen = Screen();
            Show(Picture::Noise(5));
            TextCursor b(SystemFont, s);
            DrawTextLine(R(30, 30, 300, 50), kColours, T("A B"), b);
            EXPECT_TRUE(ScreenIs(odd_screen)) << int(uint8_t(odd[0]));
            // A, the space's 6 pixels and B: the strange code also advances like a space.
            EXPECT_EQ(CursorX(a, 30), 30 + 10 + 6 + 10);
        }
    }
}

TEST_F(TextTest, CentringByAnOddNumberOfPixelsRoundsTowardsTheLeft) {
    // "OK" is 19 wide; the rectangle is 30, so the text starts (30 - 19) div 2 = 5 in.
    Show(Picture::Noise(8));
    DrawText(R(200, 90, 229, 110), SystemFont, AlignCentre, kColours, T("OK"));
    const Picture centred = Screen();
    Show(Picture::Noise(8));
    // The right edge differs on purpose: only the starting x may matter, and 200 + 5 is 205.
    DrawText(R(205, 90, 400, 110), SystemFont, AlignLeft, kColours, T("OK"));
    EXPECT_TRUE(ScreenIs(centred));
}

TEST_F(TextTest, TextAtLeastAsWideAsTheRectangleStartsAtItsLeftEdge) {
    // Style 0 has no alignment bit and is therefore centred.
    for (TextStyle s : {AlignRight, AlignCentre, TextStyle(0)}) {
        for (int right : {218, 217, 150}) {  // exactly 19 wide, narrower, much narrower
            TextCursor cursor(SystemFont, s);
            Show(Picture::Plain(0));
            DrawTextLine(R(200, 90, right, 110), kColours, T("OK"), cursor);
            // In each case the text starts at 200 and takes its full 19 pixels, though it overruns
            // the two narrower rectangles.
            EXPECT_EQ(CursorX(cursor, 90), 219) << s << " " << right;
            EXPECT_EQ(GetPixel(200, 90 + 5), 14);  // the O's left stroke
        }
    }
}

TEST_F(TextTest, HotLetterIsUnderlinedOnRow14AcrossItsCell) {
    // "~F~ile" as the toolkit hands it over.
    const Picture before = Picture::Plain(15);
    Show(before);
    DrawText(R(16, 60, 300, 80), SystemFont, AlignLeft, kColours, T("^UF^uile"));
    for (int x = 16; x < 16 + 8; ++x) EXPECT_EQ(GetPixel(int16_t(x), 60 + 14), 14) << x;
    for (int row : {13, 15})
        for (int x = 16; x < 16 + 8; ++x) EXPECT_EQ(GetPixel(int16_t(x), int16_t(60 + row)), 15);
    // "ile" is 4 + 4 + 8 = 16 pixels wide; row 14 must be clear below it, since ^u ended the
    // underline.
    for (int x = 16 + 8; x < 16 + 8 + 16; ++x) EXPECT_EQ(GetPixel(int16_t(x), 60 + 14), 15) << x;
}

TEST_F(TextTest, AnOpenCodeLastsIntoLaterLinesOfTheSameCursor) {
    TextCursor cursor(SystemFont, AlignLeft);
    Show(Picture::Plain(15));
    DrawTextLine(R(10, 10, 300, 30), kColours, T("^UOpen"), cursor);
    DrawTextLine(R(10, 30, 300, 50), kColours, T("Next"), cursor);
    // The underline lives in the cursor's style, and DrawTextLine leaves it there when the line
    // ends.
    EXPECT_TRUE(cursor.Style & StyleUnderline);
    EXPECT_EQ(GetPixel(10, 30 + 14), 14);
    EXPECT_EQ(GetPixel(20, 30 + 14), 14);
    // A fresh cursor starts plain again.
    DrawText(R(10, 50, 300, 70), SystemFont, AlignLeft, kColours, T("Plain"));
    EXPECT_EQ(GetPixel(20, 50 + 14), 15);
}

TEST_F(TextTest, HighlightLastsToTheEndOfTheLineOnly) {
    TextCursor cursor(SystemFont, AlignLeft);
    Show(Picture::Plain(15));
    // "|" draws columns 0-1 of rows 3-15.
    DrawTextLine(R(10, 10, 300, 30), kColours, T("|^H|"), cursor);
    DrawTextLine(R(10, 30, 300, 50), kColours, T("|"), cursor);
    // The first bar takes x 10 and 11 and advances 4, so the highlighted one starts at x 14. Row
    // 15 is row 5 of the glyph, well inside the bar.
    EXPECT_EQ(GetPixel(10, 15), 14);
    EXPECT_EQ(GetPixel(14, 15), 11);
    // The highlight has no bit in the cursor's style, so the next line is back to the normal
    // foreground.
    EXPECT_EQ(GetPixel(10, 35), 14);
}

TEST_F(TextTest, ItalicRowsShiftAroundThePivotRow) {
    // The system font: pivot 12, slant 6. Row r moves (12 - r) x 6 div 12 to the right above
    // the pivot and (r - 12) x 6 div 12 + 1 to the left below it.
    const int moves[16] = {6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, -1, -2, -2};
    Show(Picture::Plain(15));
    DrawText(R(100, 100, 300, 120), SystemFont, AlignLeft | StyleItalic, kColours, T("|"));
    for (int r = 3; r < 16; ++r) {  // "|" has ink in columns 0-1 of rows 3-15
        const int x = 100 + moves[r];
        // The neighbours on both sides are checked too, so a bar that is too wide fails as well as
        // one in the wrong place.
        EXPECT_EQ(GetPixel(int16_t(x - 1), int16_t(100 + r)), 15) << "row " << r;
        EXPECT_EQ(GetPixel(int16_t(x), int16_t(100 + r)), 14) << "row " << r;
        EXPECT_EQ(GetPixel(int16_t(x + 1), int16_t(100 + r)), 14) << "row " << r;
        EXPECT_EQ(GetPixel(int16_t(x + 2), int16_t(100 + r)), 15) << "row " << r;
    }
}

TEST_F(TextTest, ItalicWithoutAPivotRowIsUpright) {
    // A copy, since the shared bytes serve the other tests. It must outlive the font built on its
    // data.
    std::vector<uint8_t> bytes = TestFontBytes();
    // Byte 7 is the pivot row. ItalicShift would divide by it, so this test compares two drawings
    // with each other instead of using the reference.
    bytes[7] = 0;
    const Font flat(bytes.data());
    Show(Picture::Noise(3));
    DrawText(R(50, 50, 300, 70), flat, AlignLeft | StyleItalic, kColours, T("ABC"));
    const Picture italic = Screen();
    Show(Picture::Noise(3));
    DrawText(R(50, 50, 300, 70), flat, AlignLeft, kColours, T("ABC"));
    EXPECT_TRUE(ScreenIs(italic));
}

TEST_F(TextTest, GreyTextKeepsOnlyThePatternsPixels) {
    const Picture backdrop = Picture::Plain(1);
    Show(backdrop);
    DrawText(R(96, 40, 400, 60), SystemFont, AlignLeft, kColours, T("W"));
    const Picture plain = Screen();
    Show(backdrop);
    DrawText(R(96, 40, 400, 60), SystemFont, AlignLeft | StyleGrey, kColours, T("W"));
    int drawn = 0;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 14; ++c) {
            // The plain drawing tells where W has ink; the grey one may keep only those pixels
            // that the pattern has too.
            const bool ink = plain.at(96 + c, 40 + r) == 14;
            const bool pattern = Bit(r % 2 ? 0x55 : 0xAA, c);
            EXPECT_EQ(GetPixel(int16_t(96 + c), int16_t(40 + r)), ink && pattern ? 14 : 1)
                << c << ", " << r;
            drawn += ink && pattern;
        }
    }
    // Guards against passing on nothing: had W drawn no ink, the loop above would have expected
    // plain background everywhere.
    EXPECT_GT(drawn, 10);
}

TEST_F(TextTest, OpaqueCellsPaintTheAdvanceTimesTheHeight) {
    Picture expected = Picture::Plain(9);
    Show(expected);
    // "i" is 4 wide: the cell covers x 203..206, rows 50..65; nothing else changes.
    DrawText(R(203, 50, 400, 70), SystemFont, AlignLeft | StyleOpaque, kColours, T("i"));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 4; ++c)
            expected.at(203 + c, 50 + r) = Ink(SystemFont, 'i', r, c) ? 14 : 3;
    EXPECT_TRUE(ScreenIs(expected));
}

TEST_F(TextTest, UnderlineOnTheScreenCoversItsWholeThickness) {
    // The test font underlines rows 8 and 9.
    Show(Picture::Plain(0));
    DrawText(R(40, 40, 300, 60), TestFont(), AlignLeft | StyleUnderline, kColours, T("A"));
    // Rows 8 and 9 are the last two of the ten, and 16 columns are the whole advance of 'A'. A
    // text bitmap underlines only the first of these rows.
    for (int r : {8, 9})
        for (int c = 0; c < 16; ++c) EXPECT_EQ(GetPixel(int16_t(40 + c), int16_t(40 + r)), 14);
}

TEST_F(TextTest, TextIgnoresTheSolidWriteOperation) {
    for (uint8_t op : {OpAnd, OpOr, OpXor}) {
        Show(Picture::Noise(9));
        DrawText(R(33, 33, 400, 60), SystemFont, AlignLeft | StyleOpaque, kColours, T("Copy"));
        const Picture copied = Screen();
        Show(Picture::Noise(9));
        SetWriteOperation(op);
        DrawText(R(33, 33, 400, 60), SystemFont, AlignLeft | StyleOpaque, kColours, T("Copy"));
        // Put back before the next round, whose first drawing must again be made under OpCopy to
        // serve as the model.
        SetWriteOperation(OpCopy);
        EXPECT_TRUE(ScreenIs(copied)) << int(op);
    }
}

TEST_F(TextTest, EmptyTextOnlyPlacesTheCursor) {
    const Picture before = Picture::Noise(4);
    Show(before);
    TextCursor cursor(SystemFont, AlignRight);
    // A new cursor points nowhere; the first DrawTextLine gives it a place, even with no text to
    // draw.
    EXPECT_EQ(cursor.Position, 0);
    EXPECT_EQ(cursor.Segment, 0);
    DrawTextLine(R(100, 20, 131, 40), kColours, PString(), cursor);
    EXPECT_TRUE(ScreenIs(before));
    // The rectangle is 32 pixels wide and the text 0, so right alignment starts at 100 + 32, one
    // pixel past the inclusive right edge.
    EXPECT_EQ(CursorX(cursor, 20), 132);
    EXPECT_EQ(cursor.Position, 20 * 80 + 132 / 8 - 1);
    EXPECT_EQ(cursor.BitOffset, 132 % 8);
    // 0xA000 is the segment of the VGA's graphics memory.
    EXPECT_EQ(cursor.Segment, 0xA000);
}

// ---- text bitmaps ----

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Header: a word holding the row length less one, then a word with the number of rows. Each row
// starts with a lead byte that holds no text, so pixel 0 is in the second byte. With a first word
// of 39 the stride is 40, and pixel (9, 2) is at 4 + 80 + 1 + 1 = 86, mask 0x40.
bool BitmapInk(const uint8_t* buffer, int x, int y) {
    const int stride = Word(buffer) + 1;
    return buffer[4 + y * stride + x / 8 + 1] & (0x80 >> (x % 8));
}

class TextBitmapTest : public ScreenTest {
protected:
    // Runs after the test body's local variables are gone, so a bitmap's own destructor has had
    // its turn and a difference means a block was left behind or freed wrongly.
    void TearDown() override {
        ScreenTest::TearDown();
        EXPECT_EQ(FreeMemory(), free_at_start);
    }
    // Initialised when the fixture is built, before the test body allocates anything.
    const uint32_t free_at_start = FreeMemory();
};

TEST_F(TextBitmapTest, InitLaysOutTheHeaderAndClearedRows) {
    const struct {
        // The width in bytes, rounded up, plus one spare byte: 8 pixels give 1 + 1, 9 give 2 + 1
        // and 300 give 38 + 1. The lead byte comes on top of this.
        int w, h, bytes;
    } cases[] = {{1, 1, 2}, {8, 20, 2}, {9, 20, 3}, {16, 3, 3}, {300, 20, 39}, {640, 1, 81}};
    for (const auto& c : cases) {
        // The rectangle starts away from 0,0 to show that only its size decides the layout.
        TextBitmap bitmap(R(5, 7, 5 + c.w - 1, 7 + c.h - 1), SystemFont);
        ASSERT_NE(bitmap.Buffer, nullptr);
        EXPECT_EQ(Word(bitmap.Buffer), c.bytes) << c.w;
        EXPECT_EQ(Word(bitmap.Buffer + 2), c.h);
        EXPECT_EQ(SizedSize(bitmap.Buffer), (c.bytes + 1) * c.h + 4);
        for (int i = 4; i < SizedSize(bitmap.Buffer); ++i) ASSERT_EQ(bitmap.Buffer[i], 0) << i;
        EXPECT_EQ(bitmap.Style, 0);
    }
}

TEST_F(TextBitmapTest, ABlockBeyond64KbOrAnEmptyRectangleGivesNoBuffer) {
    // 640 pixels take 80 bytes, plus the spare and the lead byte: 82. That makes 73886 bytes, more
    // than a 16-bit size can hold.
    TextBitmap huge(R(0, 0, 639, 900), SystemFont);  // 82 x 901 + 4 bytes
    EXPECT_EQ(huge.Buffer, nullptr);
    // The right edge is one less than the left, which makes the width exactly 0.
    TextBitmap flat(R(10, 10, 9, 20), SystemFont);
    EXPECT_EQ(flat.Buffer, nullptr);
    // Nothing to draw from either.
    RenderText(huge, R(0, 0, 100, 100), T("text"));
    // A bitmap without a buffer must be accepted and ignored by the drawing calls, so callers need
    // not check first.
    ClearTextBitmap(flat, 0xFF);
    const Picture before = Picture::Noise(6);
    Show(before);
    BlitTextBitmap(huge, Point{10, 10});
    EXPECT_TRUE(ScreenIs(before));
}

TEST_F(TextBitmapTest, ReleaseHandsTheBufferOver) {
    uint8_t* kept = nullptr;
    {
        TextBitmap bitmap(R(0, 0, 99, 19), SystemFont);
        // From here the caller owns the block. The scope ends before it is read, which shows that
        // the destructor no longer frees it.
        kept = bitmap.Release();
        EXPECT_EQ(bitmap.Buffer, nullptr);
    }
    ASSERT_NE(kept, nullptr);
    // 100 pixels are 13 bytes, plus the spare.
    EXPECT_EQ(Word(kept), 14);
    // Without this the count of free memory in TearDown would not match.
    FreeSized(kept);
}

TEST_F(TextBitmapTest, ClearFillsEveryRowByteAndKeepsTheHeader) {
    TextBitmap bitmap(R(0, 0, 20, 4), SystemFont);
    ClearTextBitmap(bitmap, 0xA5);
    EXPECT_EQ(Word(bitmap.Buffer), 4);
    EXPECT_EQ(Word(bitmap.Buffer + 2), 5);
    // The fill covers the lead and spare bytes too, not just the visible pixels.
    for (int i = 4; i < SizedSize(bitmap.Buffer); ++i) EXPECT_EQ(bitmap.Buffer[i], 0xA5) << i;
}

// What RenderText should leave: each glyph's rows ORed in, bold smeared, the first underline
// row filled across the advance, characters outside the font skipped.
std::vector<std::vector<bool>> ReferenceBitmap(Font f, int w, int h, int x, int y,
                                               const PString& text, uint16_t& style) {
    const int bytes = w / 8 + (w % 8 ? 1 : 0) + 1;
    // The columns begin after the lead byte and include the spare byte, the same range that
    // BitmapInk can read. Nothing is drawn into the lead byte.
    std::vector<std::vector<bool>> ink(size_t(h), std::vector<bool>(size_t(8 * bytes)));
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t ch = text[i];
        if (ch == StyleEscape) {
            if (++i == text.size()) break;
            // Only bold and underline mean anything in a bitmap; the other codes are skipped. The
            // style is handed back to be compared with the bitmap's own.
            if (text[i] == 'B') style |= StyleBold;
            if (text[i] == 'b') style &= ~StyleBold;
            if (text[i] == 'U') style |= StyleUnderline;
            if (text[i] == 'u') style &= ~StyleUnderline;
            continue;
        }
        // Unlike on the screen, a code outside the font leaves neither ink nor a gap.
        if (!f.Contains(ch)) continue;
        const bool bold = style & StyleBold;
        const int a = f.Advance(ch) + (bold ? f.BoldExtra() : 0);
        // Rows below the bitmap are cut off.
        for (int r = 0; r < f.Height() && y + r < h; ++r) {
            // A glyph row reaches at most four bytes, counted from the byte it starts in, and ends
            // at the row's spare byte. Starting at x 3, that leaves columns 0 to 28.
            for (int c = 0; c + x % 8 < 32 && x + c < 8 * bytes; ++c) {
                bool on = Ink(f, ch, r, c) || (bold && Ink(f, ch, r, c - f.BoldExtra()));
                // The line is ORed over the glyph and takes one row only, whereas on the screen it
                // replaces the ink and has the font's full thickness.
                if ((style & StyleUnderline) && r == f.UnderlineRow() && c < a) on = true;
                if (on) ink[size_t(y + r)][size_t(x + c)] = true;
            }
        }
        // x may pass the right edge; the column test above then lets nothing more through.
        x += a;
    }
    return ink;
}

struct RenderCase {
    const char* name;
    const char* text;
    int x, y;
    bool test_font = false;
};

// The bitmap is 22 rows high and RenderText wants more rows than the font has, so y must stay at 5
// or less for the system font. Codes take just one letter: "^UU^under" is an underlined U followed
// by a plain "nder".
const RenderCase kRenders[] = {
    {"Plain", "Hello, World!", 0, 0},
    {"Unaligned", "Hello, World!", 3, 2},
    {"Bold", "^BBold^b plain", 5, 1},
    {"Underline", "^UU^under", 7, 0},
    {"ScreenOnlyCodesDoNothing", "^Ii^i^Ff^f^Gg^g^Hh^h^Zz", 1, 1},
    {"OutOfRangeIsSkipped", "A\xC8\x0A\x8DZ", 9, 3},
    {"Symbols", "\x80\x81\x8C", 2, 2},
    {"TestFont", "ABCD", 1, 1, true},
    {"TestFontBoldUnderline", "^B^UABCD", 6, 2, true},
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class RenderTextTest : public TextBitmapTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderTextTest, OrsTheGlyphsIntoTheRows) {
    const RenderCase& c = GetParam();
    const Font font = c.test_font ? TestFont() : SystemFont;
    const int w = 300, h = 22;
    TextBitmap bitmap(R(0, 0, w - 1, h - 1), font);
    ASSERT_NE(bitmap.Buffer, nullptr);
    RenderText(bitmap, R(c.x, c.y, w - 1, h - 1), T(c.text));
    uint16_t style = 0;
    // Starts from style 0, the same as a new bitmap, and receives the style left at the end of the
    // text.
    const auto expected = ReferenceBitmap(font, w, h, c.x, c.y, T(c.text), style);
    EXPECT_EQ(bitmap.Style, style);
    const int stride = Word(bitmap.Buffer) + 1;
    for (int y = 0; y < h; ++y) {
        // The lead byte stays clear even when the glyphs start at x 0.
        EXPECT_EQ(bitmap.Buffer[4 + y * stride], 0) << "lead byte of row " << y;
        // Covers the spare byte as well, so ink that runs too far is found.
        for (int x = 0; x < 8 * (stride - 1); ++x)
            ASSERT_EQ(BitmapInk(bitmap.Buffer, x, y), expected[size_t(y)][size_t(x)])
                << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTextTest, ::testing::ValuesIn(kRenders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBitmapTest, RenderTextNeedsARectangleTallerThanTheFont) {
    TextBitmap bitmap(R(0, 0, 99, 39), SystemFont);
    // Rows 2 to 17 are exactly the font's height, and that is not enough: nothing is drawn. One
    // row more, below, and the text appears.
    RenderText(bitmap, R(0, 2, 99, 2 + 16 - 1), T("Hello"));  // exactly 16 rows
    for (int i = 4; i < SizedSize(bitmap.Buffer); ++i) ASSERT_EQ(bitmap.Buffer[i], 0);
    RenderText(bitmap, R(0, 2, 99, 2 + 16), T("Hello"));  // one row more
    int ink = 0;
    for (int i = 4; i < SizedSize(bitmap.Buffer); ++i) ink += bitmap.Buffer[i] != 0;
    EXPECT_GT(ink, 0);
    TextBitmap other(R(0, 0, 99, 39), SystemFont);
    RenderText(other, R(0, 2, 99, 30), PString());
    for (int i = 4; i < SizedSize(other.Buffer); ++i) ASSERT_EQ(other.Buffer[i], 0);
}

TEST_F(TextBitmapTest, BoldAndUnderlineCarryOverToTheNextLine) {
    TextBitmap bitmap(R(0, 0, 99, 39), SystemFont);
    RenderText(bitmap, R(0, 0, 99, 19), T("^B^Ux"));
    // The style is kept in the bitmap between calls, so the caller must close the codes or expect
    // them on the next text.
    EXPECT_EQ(bitmap.Style, StyleBold | StyleUnderline);
    RenderText(bitmap, R(0, 20, 99, 39), T("|"));
    // "|" drawn bold (columns 0-2) and underlined on row 14 only, across its 5-pixel advance.
    EXPECT_TRUE(BitmapInk(bitmap.Buffer, 2, 20 + 5));
    EXPECT_FALSE(BitmapInk(bitmap.Buffer, 3, 20 + 5));
    EXPECT_TRUE(BitmapInk(bitmap.Buffer, 4, 20 + 14));
    EXPECT_FALSE(BitmapInk(bitmap.Buffer, 5, 20 + 14));
    EXPECT_FALSE(BitmapInk(bitmap.Buffer, 4, 20 + 15));
}

TEST_F(TextBitmapTest, UnderlineInABitmapIsOneRowWhateverTheThickness) {
    TextBitmap bitmap(R(0, 0, 63, 15), TestFont());
    RenderText(bitmap, R(0, 0, 63, 15), T("^U\x41"));
    // Row 8 is solid across the 16 pixels of the advance.
    for (int c = 0; c < 16; ++c) EXPECT_TRUE(BitmapInk(bitmap.Buffer, c, 8)) << c;
    for (int c = 0; c < 16; ++c)  // row 9 holds only the glyph's own ink
        EXPECT_EQ(BitmapInk(bitmap.Buffer, c, 9), Ink(TestFont(), 'A', 9, c)) << c;
}

TEST_F(TextBitmapTest, TextBeyondTheBitmapStaysInsideItsRows) {
    // 30 pixels wide (4 bytes a row plus the spare): a long text goes on past the right edge,
    // and a rectangle reaching below the bitmap runs out of rows.
    TextBitmap bitmap(R(0, 0, 29, 39), SystemFont);
    RenderText(bitmap, R(0, 0, 29, 19), T("A very long line of text"));
    // Starts at row 30 of 40, so only 10 of the 16 glyph rows fit, although the rectangle itself
    // is 31 rows high.
    RenderText(bitmap, R(0, 30, 29, 60), T("WWWWWWWWWWWW"));
    const int stride = Word(bitmap.Buffer) + 1;
    for (int y = 0; y < 40; ++y) {
        // A row that overran its end would first spill into the next row's lead byte, so this is
        // where it would show.
        EXPECT_EQ(bitmap.Buffer[4 + y * stride], 0) << "lead byte of row " << y;
        // The first text covers rows 0 to 15 and the second starts at 30; the rows between must be
        // untouched.
        if (y >= 16 && y < 30) {
            for (int k = 1; k < stride; ++k) EXPECT_EQ(bitmap.Buffer[4 + y * stride + k], 0);
        }
    }
    // Shows that the second text was really drawn, not refused because its rectangle reaches too
    // low.
    EXPECT_TRUE(BitmapInk(bitmap.Buffer, 0, 30 + 3));  // the W's top left
}

// The screen after BlitTextBitmap: B bytes a row from at.X rounded down, ink black, the
// rest white.
void ReferenceBlit(Picture& p, const uint8_t* buffer, int x, int y) {
    const int bytes = Word(buffer), rows = Word(buffer + 2);
    for (int r = 0; r < rows; ++r) {
        // With x 13 and 6 bytes a row this covers 8 to 55. The 40 pixels of text area end at 52,
        // so the spare byte is what takes up the shift.
        for (int sx = x / 8 * 8; sx < x / 8 * 8 + 8 * bytes; ++sx) {
            // Pixels left of x have no column in the bitmap and turn white; testing sx first keeps
            // a negative column away from BitmapInk.
            const bool ink = sx >= x && BitmapInk(buffer, sx - x, r);
            p.at(sx, y + r) = ink ? 0 : 15;
        }
    }
}

TEST_F(TextBitmapTest, BlitCopiesWholeBytesInkBlackRestWhite) {
    // Rows of 39, 14 and 6 bytes: sixteen, eight and one byte a step.
    for (int width : {300, 105, 40}) {
        // The remainders modulo 8 are 0, 0, 5, 7, 7, 7, 1, 2, 3, 4 and 6. The largest x still fits
        // the widest bitmap: 320 + 39 x 8 = 632, within the 640 pixels of a row.
        for (int x : {0, 8, 13, 103, 263, 319, 1, 50, 75, 204, 326}) {  // every shift
            TextBitmap bitmap(R(0, 0, width - 1, 19), SystemFont);
            RenderText(bitmap, R(0, 1, width - 1, 19), T("^BList^b row with ^Uunderline"));
            Picture expected = Picture::Noise(uint32_t(x));
            Show(expected);
            BlitTextBitmap(bitmap, Point{int16_t(x), 200});
            ReferenceBlit(expected, bitmap.Buffer, x, 200);
            EXPECT_TRUE(ScreenIs(expected)) << "width " << width << " at x " << x;
        }
    }
}

TEST_F(TextBitmapTest, BlitThenRecolourGivesTheListHighlight) {
    TextBitmap bitmap(R(0, 0, 199, 19), SystemFont);
    RenderText(bitmap, R(2, 2, 199, 19), T("Selected item"));
    Show(Picture::Noise(2));
    BlitTextBitmap(bitmap, Point{40, 100});
    const Picture black_on_white = Screen();
    // Pairs of old and new colour: 0 becomes 15 and 15 becomes 4. Each pixel may be changed once
    // only, or black would go on from 15 to 4.
    const uint8_t pairs[] = {0x00, 0x0F, 0x0F, 0x04};
    RecolourRect(R(40, 100, 239, 119), pairs);
    Picture expected = black_on_white;
    // Only the 200 pixels of the rectangle change. The blit wrote 26 bytes a row, so x 240 to 247
    // were painted white and must stay white.
    for (int y = 100; y < 120; ++y)
        for (int x = 40; x < 240; ++x) expected.at(x, y) = black_on_white.at(x, y) == 0 ? 15 : 4;
    EXPECT_TRUE(ScreenIs(expected));
}

// ---- the register state between calls, after every text operation ----

struct Operation {
    const char* name;
    // Run by the test once the screen is set up, not when the table is built; whatever it creates
    // is gone again when it returns.
    std::function<void()> run;
};

// A new text or image operation should get a row here, so that its effect on the registers is
// checked too.
const Operation kOperations[] = {
    {"DrawTextPlain", [] { DrawText(R(3, 3, 300, 30), SystemFont, AlignLeft, kColours, T("Ab")); }},
    {"DrawTextEveryStyle",
     [] {
         // Takes in an unknown code and a lone escape at the end, so those paths are checked as
         // well.
         DrawText(R(3, 3, 300, 30), SystemFont, AlignCentre, kColours,
                  T("^B^I^U^F^G^HAb^Zc^"));
     }},
    {"DrawTextUnderXor",
     [] {
         SetWriteOperation(OpXor);
         DrawText(R(3, 3, 300, 30), SystemFont, AlignRight, kColours, T("Ab"));
         // Restored by the entry itself, so that what is checked afterwards is the state left by
         // the drawing and not the XOR setting.
         SetWriteOperation(OpCopy);
     }},
    {"DrawTextLineEmpty",
     [] {
         TextCursor cursor(SystemFont, AlignLeft);
         DrawTextLine(R(3, 3, 300, 30), kColours, PString(), cursor);
     }},
    {"DrawGlyphBracketed",
     [] {
         TextCursor cursor(SystemFont, AlignLeft);
         // Places the cursor, which has no position of its own yet; DrawGlyph starts from there.
         DrawTextLine(R(3, 3, 300, 30), kColours, PString(), cursor);
         BeginTextDrawing();
         DrawGlyph(cursor, 1, 2, 'Q');
         EndTextDrawing();
     }},
    {"RenderAndBlit",
     [] {
         TextBitmap bitmap(R(0, 0, 99, 19), SystemFont);
         RenderText(bitmap, R(0, 0, 99, 19), T("Row"));
         ClearTextBitmap(bitmap, 0x0F);
         // 21 is not a multiple of 8, so the blit has to shift the rows by 5 pixels.
         BlitTextBitmap(bitmap, Point{21, 40});
     }},
    {"DrawImage",
     [] {
         const uint8_t image[] = {0, 20, 0, 2, 0x10, 5, 0x20, 15, 0x30, 20};
         DrawImage(100, 100, false, Image(image));
     }},
    {"DrawImageOpaque",
     [] {
         const uint8_t image[] = {0, 20, 0, 2, 0x10, 5, 0x20, 15, 0x30, 20};
         DrawImage(101, 100, true, Image(image));
     }},
};

void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

class TextRegisterStateTest : public ScreenTest, public ::testing::WithParamInterface<Operation> {
};

TEST_P(TextRegisterStateTest, LeavesTheStateBetweenCalls) {
    // Sets up the screen first, so the state checked below is what the operation left behind.
    Show(Picture::Noise(40));
    GetParam().run();
    ExpectStateBetweenCalls(vga());
}

INSTANTIATE_TEST_SUITE_P(Every, TextRegisterStateTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fonts ----

TEST(FontView, SystemFontHeaderFields) {
    const Font f = SystemFont;
    EXPECT_EQ(f.First(), 32);
    EXPECT_EQ(f.Last(), 140);
    EXPECT_EQ(f.Height(), 16);
    EXPECT_EQ(f.BytesPerRow(), 2);
    EXPECT_EQ(f.PivotRow(), 12);
    EXPECT_EQ(f.Slant(), 6);
    EXPECT_EQ(f.BoldExtra(), 1);
    EXPECT_EQ(f.UnderlineRow(), 14);
    EXPECT_EQ(f.UnderlineThickness(), 1);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(f.GreyPattern(r), r % 2 ? 0x55 : 0xAA);
    EXPECT_EQ(f.LineHeight(), 20);
    // 140 - 32 + 1 = 109 glyphs of 16 x 2 + 1 = 33 bytes each, after the header: 3629 bytes.
    EXPECT_EQ(f.Size(), 32u + 109u * 33u);
    // Code n's record starts at 32 + (n - first) x (height x bytes per row + 1).
    EXPECT_EQ(f.Record('A') - f.bytes(), 32 + ('A' - 32) * 33);
    EXPECT_EQ(f.Advance('A'), 10);
}

TEST(FontView, FitsNeedsTheHeaderAndEveryRecord) {
    const std::vector<uint8_t>& bytes = TestFontBytes();
    EXPECT_TRUE(Font::Fits(bytes));
    // One byte short cuts into the last glyph's record, which is enough to refuse the font.
    EXPECT_FALSE(Font::Fits(std::span(bytes).first(bytes.size() - 1)));
    // Shorter than the header itself, so the fields that give the font's size are not fully there.
    EXPECT_FALSE(Font::Fits(std::span(bytes).first(31)));
    std::vector<uint8_t> backwards = bytes;
    // Byte 4 is the last code. The data is now longer than such a header asks for, so the refusal
    // must come from the order of the codes and not from the size.
    backwards[4] = 'A' - 1;  // last before first: no glyph at all
    EXPECT_FALSE(Font::Fits(backwards));
}

}  // namespace
}  // namespace orlo::test
