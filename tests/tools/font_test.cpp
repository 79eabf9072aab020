/*
 * Tests fonts on their way from drawing to finished byte array: the BDF sources, the system font
 * linked into the program, the metrics reader, the font builder and the command-line compiler. The
 * tests of the linked font read it through Record, on which Advance, Ink and Box rest, so a new
 * array layout has to be followed there first. SmallMetrics and SmallFont form a matching pair
 * that BuildFont accepts, and the refusal tests spoil one thing at a time and expect the complaint
 * that fits. The compiler tests run the real program through a shell and judge its exit status,
 * output file and error log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/system_font.h"
#include "tools/bdf.h"
#include "tools/font_format.h"
#include "tests/tools/temp_dir.h"


namespace {

using tools::BdfFont;
using tools::BdfGlyph;
using tools::FontMetrics;

// ---------------------------------------------------------------------------------------------
// Every font of the program, as drawn from its BDF source

// The lowest row with ink of a glyph, counted up from the baseline (-1 is a row below it).
int LowestInkRow(const BdfFont& font, int code) {
    for (const BdfGlyph& g : font.glyphs) {
        if (g.encoding != code) continue;
        // Rows are stored from the top down, so the scan starts at the last one, which lies bbx_y
        // above the baseline. With bbx_h 3, bbx_y 0 and a blank last row, the hit is at row 1 and
        // the result is 0 + (3 - 1 - 1) = 1.
        for (int row = g.bbx_h - 1; row >= 0; --row)
            if (g.rows[row] != 0) return g.bbx_y + (g.bbx_h - 1 - row);
    }
    // Reached when no glyph has the code or when its rows are all blank; 1000 lies far above any
    // real row of these small fonts.
    return 1000;
}

// A colon whose lower dot hangs below the baseline reads as a semicolon in a small font: the
// time "18:15:22" looked like "18;15;22". Its lower dot stands where the full stop does.
TEST(ProgramFonts, TheColonStandsOnTheBaselineLikeTheFullStop) {
    // The trace puts the font's name into a failure message. A font that cannot be read ends the
    // whole test, so the fonts after it are then not looked at.
    for (const char* name : {"system", "standard", "small", "message"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(FONTS_DIR) + "/" + name + ".bdf");
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadBdf(in, font, error)) << error;
        EXPECT_EQ(LowestInkRow(font, ':'), LowestInkRow(font, '.'));
        // Heights count upward, so a smaller value means further down: the semicolon must reach
        // below the colon's lower dot, which keeps the two apart.
        EXPECT_LT(LowestInkRow(font, ';'), LowestInkRow(font, ':')) << "the semicolon's tail";
    }
}

// ---------------------------------------------------------------------------------------------
// The built-in system font, as the program links it

constexpr int kFirst = 32, kLast = 140, kHeight = 16, kBytesPerRow = 2;
// One advance byte and then the rows of the picture: 1 + 16 * 2 = 33 bytes.
constexpr int kRecord = 1 + kHeight * kBytesPerRow;

// The records follow the 32-byte header in order of code without gaps, so 'A' (65) starts at 32 +
// (65 - 32) * 33 = 1121. Nothing checks the range: ch must lie from kFirst to kLast, or the
// pointer leaves the array.
const unsigned char* Record(int ch) {
    return orlo::kSystemFont + 32 + (ch - kFirst) * kRecord;
}

// The advance is how far the pen moves after the glyph, in pixels; it is not the width of the ink.
int Advance(int ch) {
    return Record(ch)[0];
}

// The highest bit of a byte is its leftmost pixel. Column 9 is therefore in the row's second byte
// under the mask 0x80 >> 1 = 0x40. The column must stay below 16, since column 16 would already
// read the row beneath.
bool Ink(int ch, int row, int col) {
    return Record(ch)[1 + row * kBytesPerRow + col / 8] & (0x80 >> (col % 8));
}

// The rows and columns that hold ink, or -1 for a blank glyph.
struct InkBox {
    // Both ends are inclusive, so a width is right - left + 1. The four values are set together at
    // the first inked pixel, and testing top alone is enough to recognise a blank glyph.
    int top = -1, bottom = -1, left = -1, right = -1;
};

// Looks at all 16 columns and not just those within the advance, so ink that strays past the
// advance still shows up in the box.
InkBox Box(int ch) {
    InkBox box;
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < 8 * kBytesPerRow; ++col) {
            if (!Ink(ch, row, col)) continue;
            if (box.top < 0) box.top = row;
            // Rows come in rising order, so the first one with ink is the top and the latest one
            // seen is the bottom. Columns start again on every row and need a true minimum and
            // maximum.
            box.bottom = row;
            // The test for -1 is needed here because no column is smaller than -1; for right, the
            // same start value gives way to the first inked column by itself.
            if (box.left < 0 || col < box.left) box.left = col;
            if (col > box.right) box.right = col;
        }
    }
    return box;
}

std::string Name(int ch) {
    std::string s = std::to_string(ch);
    // Gives "65 'A'" for a printable character and the bare number for the space, for 127 and for
    // the symbols from 128 up.
    if (ch > 32 && ch < 127) s += std::string(" '") + static_cast<char>(ch) + "'";
    return s;
}

// Compares byte by byte, so a failure names the offset that differs.
TEST(SystemFont, HeaderIsExact) {
    const unsigned char header[32] = {
        0x51, 0xF0, 0x56,           // signature
        32,   140,  16,   2,        // first, last, height, bytes per row
        12,   6,    6,    1,    1,  // pivot row, reserved, slant, bold, reserved
        14,   1,    1,    14,       // underline row and thickness, reserved
        0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55,  // grey pattern
        20,                                              // line height
        0,    0,    0,    0,    0,    0,    0,           // reserved
    };
    for (int i = 0; i < 32; ++i) EXPECT_EQ(orlo::kSystemFont[i], header[i]) << "byte " << i;
    // Codes 32 to 140 are 109 glyphs, so the array holds 32 + 109 * 33 = 3629 bytes.
    EXPECT_EQ(orlo::kSystemFont_size, 32u + 109u * kRecord);
}

// The advances decide how wide every text comes out, so they are written down here apart from the
// metrics file: a change to the font and its metrics together still has to be repeated in this
// table.
TEST(SystemFont, EveryGlyphHasItsAdvanceWidth) {
    const int widths[109] = {
        6,  4,  8,  10, 8,  13, 9,  4,  4,  4,  6,  8,  4,  6,  4,  6,   // 32-47
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  4,  4,  8,  8,  8,  8,   // 48-63
        14, 10, 10, 9,  10, 9,  8,  10, 10, 4,  8,  9,  8,  12, 10, 10,  // 64-79
        10, 10, 10, 9,  8,  10, 8,  14, 11, 10, 11, 4,  6,  4,  7,  8,   // 80-95
        6,  8,  8,  8,  8,  8,  6,  8,  8,  4,  4,  8,  4,  12, 8,  8,   // 96-111
        8,  8,  5,  8,  5,  8,  8,  10, 10, 9,  8,  4,  4,  4,  7,  4,   // 112-127
        11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12,              // 128-140
    };
    for (int ch = kFirst; ch <= kLast; ++ch)
        EXPECT_EQ(Advance(ch), widths[ch - kFirst]) << Name(ch);
}

// The blank column is the gap between neighbouring letters. An advance of 10 covers columns 0 to
// 9, so the ink may reach column 8 at most.
TEST(SystemFont, EveryGlyphLeavesTheLastColumnOfItsAdvanceBlank) {
    for (int ch = kFirst; ch <= kLast; ++ch) {
        const InkBox box = Box(ch);
        // A blank glyph has no right edge to test.
        if (box.top < 0) continue;
        EXPECT_LE(box.right, Advance(ch) - 2) << Name(ch);
    }
}

// Two codes with one picture would look the same on the screen, which is what a glyph copied as a
// starting point and never redrawn leads to.
TEST(SystemFont, SpaceIsBlankAndEveryOtherGlyphHasItsOwnPicture) {
    EXPECT_EQ(Box(' ').top, -1);
    std::set<std::vector<unsigned char>> seen;
    for (int ch = kFirst + 1; ch <= kLast; ++ch) {
        EXPECT_GE(Box(ch).top, 0) << "blank glyph " << Name(ch);
        // The copy starts after the advance byte, so two glyphs that differ just in their advance
        // still count as the same picture.
        std::vector<unsigned char> picture(Record(ch) + 1, Record(ch) + kRecord);
        // insert reports false in second when the set already holds an equal picture.
        EXPECT_TRUE(seen.insert(picture).second) << Name(ch) << " repeats an earlier glyph";
    }
}

// The baseline runs beneath row 12. The equalities are exact, so a round letter may not overshoot,
// and a Q or J may not hang below the line either.
TEST(SystemFont, CapitalsAndDigitsFillRowsThreeToTheBaseline) {
    std::string chars;
    for (char c = 'A'; c <= 'Z'; ++c) chars += c;
    for (char c = '0'; c <= '9'; ++c) chars += c;
    for (char c : chars) {
        SCOPED_TRACE(c);
        const InkBox box = Box(static_cast<unsigned char>(c));
        EXPECT_EQ(box.top, 3);
        EXPECT_EQ(box.bottom, 12);
    }
}

TEST(SystemFont, LowerCaseStandsOnTheBaselineAndOnlyDescendersGoBelow) {
    // Rows as Box gives them, inclusive, shared by all the letters of the string.
    struct Shape {
        const char* letters;
        int top, bottom;
    };
    const Shape shapes[] = {
        {"acemnorsuvwxz", 6, 12},  // x-height
        {"bdfhikl", 3, 12},        // ascenders (and the dot of the i)
        {"t", 4, 12},
        {"gpqy", 6, 15},  // descenders
        {"j", 3, 15},
    };
    std::string all;
    for (const Shape& s : shapes) {
        for (const char* p = s.letters; *p; ++p) {
            SCOPED_TRACE(*p);
            all += *p;
            const InkBox box = Box(static_cast<unsigned char>(*p));
            EXPECT_EQ(box.top, s.top);
            EXPECT_EQ(box.bottom, s.bottom);
        }
    }
    // Guards the table itself: a letter dropped from it would otherwise go untested without any
    // failure.
    EXPECT_EQ(all.size(), 26u);
}

// Row 15 is the last of the cell's 16 rows, so these marks enclose capitals, which start at row 3,
// and descenders, which end at row 15.
TEST(SystemFont, BracketsReachTheBottomRow) {
    for (char c : std::string("()[]{}|")) {
        SCOPED_TRACE(c);
        const InkBox box = Box(static_cast<unsigned char>(c));
        EXPECT_LE(box.top, 3);
        EXPECT_EQ(box.bottom, 15);
    }
}

TEST(SystemFont, SymbolsAreCentredInTheirCells) {
    for (int ch = 128; ch <= 140; ++ch) {
        SCOPED_TRACE(ch);
        const InkBox box = Box(ch);
        // A blank symbol has left and right at -1, and its margins would mean nothing, so the test
        // stops here.
        ASSERT_GE(box.top, 0);
        // Shapes of even width cannot sit exactly in the middle of an odd cell.
        const int left = box.left, right = Advance(ch) - 1 - box.right;
        EXPECT_LE(std::abs(left - right), 1) << "margins " << left << " and " << right;
        // The two margins add up to the advance less the ink width. Ink of 7 in a cell of 11
        // leaves 4, which must split into 2 and 2; ink of 8 leaves 3, where 1 and 2 is the best
        // there is.
        if ((box.right - box.left + 1) % 2 == Advance(ch) % 2) {
            EXPECT_EQ(left, right);
        }
        // Rows 3 to 12 are the ones capitals fill, so a symbol within them lines up with text
        // beside it.
        EXPECT_GE(box.top, 3);
        EXPECT_LE(box.bottom, 12);
    }
}

// Each direction's symbol is the other's mirror image: up and down flip about the middle of
// their ink, left and right mirror about the middle of the cell.
TEST(SystemFont, OpposedSymbolsMirrorEachOther) {
    // vertical means the pair flips top to bottom; otherwise it mirrors left to right.
    struct Pair {
        int a, b;
        bool vertical;
    };
    const Pair pairs[] = {
        {128, 129, true},  {130, 131, false}, {132, 133, true},
        {134, 135, false}, {136, 137, true},  {138, 139, false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.a << " and " << p.b);
        const InkBox a = Box(p.a), b = Box(p.b);
        // The width of the first symbol serves for both, so the mirror comparison counts on the
        // two having the same advance, as the table of widths demands for these codes.
        const int width = Advance(p.a);
        for (int row = 0; row < kHeight; ++row) {
            for (int col = 0; col < width; ++col) {
                // The first symbol's top row falls on the second one's bottom row. With a.top 4
                // and b.bottom 11, row 4 maps to 11 and row 5 to 10.
                const int row_b = p.vertical ? a.top + b.bottom - row : row;
                // In a cell 11 wide, column 0 maps to column 10 and column 5 to itself.
                const int col_b = p.vertical ? col : width - 1 - col;
                // The flip is about the ink and not the cell, so row_b can fall outside 0 to 15.
                // Such a row counts as blank, and the range test must come first because Ink would
                // read another glyph's bytes.
                const bool in_b = row_b >= 0 && row_b < kHeight && Ink(p.b, row_b, col_b);
                EXPECT_EQ(Ink(p.a, row, col), in_b) << "row " << row << " column " << col;
            }
        }
    }
}

TEST(SystemFont, ArrowsPointTheirWay) {
    // The tip is one pixel on the middle column (up, down) or middle row (left, right).
    const InkBox up = Box(128), down = Box(129), left = Box(130), right = Box(131);
    // Ink gives a bool, which adds 0 or 1 to the sum.
    auto count_row = [](int ch, int row) {
        int n = 0;
        for (int col = 0; col < 16; ++col) n += Ink(ch, row, col);
        return n;
    };
    auto count_col = [](int ch, int col) {
        int n = 0;
        for (int row = 0; row < 16; ++row) n += Ink(ch, row, col);
        return n;
    };
    EXPECT_EQ(count_row(128, up.top), 1);
    // Column 5 is the middle of a cell 11 pixels wide, with five columns on either side.
    EXPECT_TRUE(Ink(128, up.top, 5));
    EXPECT_EQ(count_row(129, down.bottom), 1);
    EXPECT_TRUE(Ink(129, down.bottom, 5));
    EXPECT_EQ(count_col(130, left.left), 1);
    EXPECT_EQ(count_col(131, right.right), 1);
    // The right arrow's tip gets no row test of its own; its row follows from the mirror test,
    // which keeps rows unchanged for this pair.
    EXPECT_TRUE(Ink(130, 8, left.left));
    // The bars of "to top" and "to start" lie beyond the arrow's tip.
    EXPECT_EQ(count_row(132, Box(132).top), Box(132).right - Box(132).left + 1);
    // A bar fills its whole edge of the ink box, so the pixels counted equal the inclusive length
    // of that edge. The opposite symbols, 133 and 135, follow from the mirror test.
    EXPECT_EQ(count_col(134, Box(134).left), Box(134).bottom - Box(134).top + 1);
}

// ---------------------------------------------------------------------------------------------
// Metrics files

constexpr const char* kMetrics =
    "# a small font\n"           // 1
    "first 65\n"                 // 2
    "last 67\n"                  // 3
    "height 8\n"                 // 4
    "bytes-per-row 2\n"          // 5
    "descent 2   # baseline\n"   // 6
    "ORLO_SLANT 6\n"             // 7
    "ORLO_SIGNATURE 51 F0 56\n"  // 8
    "widths 65-66 6 10\n"        // 9
    "widths 67 3\n";             // 10

// Pins two header values, ORLO_SLANT and ORLO_SIGNATURE, and leaves the others to the font. That
// lets the builder tests cover both pinned and unpinned properties.
FontMetrics SmallMetrics() {
    std::istringstream in(kMetrics);
    FontMetrics m;
    std::string error;
    // The ASSERT macros return without a value and so do not compile in a function that returns
    // one; the EXPECT form records the failure and goes on.
    EXPECT_TRUE(tools::ReadFontMetrics(in, m, error)) << error;
    return m;
}

TEST(FontMetrics, ReadsRangeCellHeaderValuesAndWidths) {
    const FontMetrics m = SmallMetrics();
    EXPECT_EQ(m.first, 65);
    EXPECT_EQ(m.last, 67);
    EXPECT_EQ(m.height, 8);
    EXPECT_EQ(m.bytes_per_row, 2);
    EXPECT_EQ(m.descent, 2);
    // The widths stand in order of code from first on, joined from both lines: 65 and 66 from the
    // range, 67 from its own line.
    EXPECT_EQ(m.widths, (std::vector<int>{6, 10, 3}));
    ASSERT_EQ(m.header.size(), 2u);
    EXPECT_EQ(m.header.at("ORLO_SLANT"), std::vector<uint8_t>{6});
    EXPECT_EQ(m.header.at("ORLO_SIGNATURE"), (std::vector<uint8_t>{0x51, 0xF0, 0x56}));
}

TEST(FontMetrics, TheSystemFontsFileReads) {
    std::ifstream in(SYSTEM_FONT_METRICS);
    FontMetrics m;
    std::string error;
    ASSERT_TRUE(tools::ReadFontMetrics(in, m, error)) << error;
    // The same 109 codes, 32 to 140, that the linked array holds.
    EXPECT_EQ(m.widths.size(), 109u);
    EXPECT_EQ(m.header.size(), tools::kFontHeaderFields.size());  // every header value pinned
}

// Changes one line of kMetrics per case. Faults seen while reading a line carry its number; those
// that need the whole file, such as a code left without a width, are expected without one.
TEST(FontMetrics, ReportsMalformedFilesNamingTheLine) {
    struct Case {
        int line;          // of kMetrics, replaced
        const char* with;  // "" deletes it
        const char* error;
    };
    // Line numbers here are positions in kMetrics, so a line added or removed there shifts these
    // entries and the numbers in their messages.
    const Case cases[] = {
        {4, "size 8", "line 4: unknown keyword 'size'"},
        {4, "height eight", "line 4: height needs a number from 1 to 255"},
        {4, "height 8 9", "line 4: height needs a number from 1 to 255"},
        {5, "bytes-per-row 5", "line 5: bytes-per-row needs a number from 1 to 4"},
        {7, "ORLO_SLANT 300", "line 7: ORLO_SLANT needs a number from 0 to 255"},
        {8, "ORLO_SIGNATURE 51 F0", "line 8: ORLO_SIGNATURE needs 3 two-digit hexadecimal bytes"},
        {8, "ORLO_SIGNATURE 51 F0 5G", "line 8: ORLO_SIGNATURE needs 3 two-digit hexadecimal"},
        {8, "ORLO_SLANT 5", "line 8: ORLO_SLANT is given twice"},
        {9, "widths 65-66 6", "line 9: codes 65-66 need 2 widths, the line gives 1"},
        {9, "widths 66-65 6 10", "line 9: bad range of codes '66-65'"},
        {9, "widths 65-66 6 wide", "line 9: bad width 'wide' of code 66 'B'"},
        {10, "widths 66 3", "line 10: the width of code 66 'B' is given twice"},
        {10, "", "no width given for code 67 'C'"},
        {10, "widths 67-68 3 4", "a width is given for code 68 'D', outside first to last"},
        {6, "", "no descent given"},
        {3, "last 64", "first 65 is after last 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::istringstream base(kMetrics);
        std::string text, line;
        // A deleted line stays behind as an empty one, so the lines after it keep their numbers.
        for (int n = 1; std::getline(base, line); ++n) text += (n == c.line ? c.with : line) + "\n";
        std::istringstream in(text);
        FontMetrics m;
        std::string error;
        EXPECT_FALSE(tools::ReadFontMetrics(in, m, error));
        // Compares just the beginning, as long as the expected text, which may therefore stop
        // early, as the one for "5G" does.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    }
}

// ---------------------------------------------------------------------------------------------
// Compiling a font

// Three glyphs in a 16 x 8 cell whose baseline lies two rows above the bottom, and every
// header property.
BdfFont SmallFont() {
    BdfFont font;
    // Eight rows from two below the baseline leave six above it, so a glyph's top row lands in
    // cell row 6 - (bbx_y + bbx_h).
    font.box_w = 16, font.box_h = 8, font.box_x = 0, font.box_y = -2;
    // The header values are text, decimal for single bytes and hexadecimal for byte strings.
    // FONT_ASCENT has no place in the header and must not disturb the build. The final 07 makes a
    // nonzero last header byte, which shows that the bytes are copied and not merely left at zero.
    font.properties = {
        {"ORLO_SIGNATURE", "51 F0 56"},
        {"ORLO_PIVOT_ROW", "5"},
        {"ORLO_RESERVED_8", "6"},
        {"ORLO_SLANT", "6"},
        {"ORLO_BOLD_EXTRA", "1"},
        {"ORLO_RESERVED_11", "1"},
        {"ORLO_UNDERLINE_ROW", "7"},
        {"ORLO_UNDERLINE_THICKNESS", "1"},
        {"ORLO_RESERVED_14", "1"},
        {"ORLO_RESERVED_15", "14"},
        {"ORLO_GREY_PATTERN", "AA 55 AA 55 AA 55 AA 55"},
        {"ORLO_LINE_HEIGHT", "10"},
        {"ORLO_RESERVED_25", "00 00 00 00 00 00 07"},
        {"FONT_ASCENT", "6"},
    };
    BdfGlyph a;  // a 2x3 mark one pixel in, standing on the baseline: cell rows 3-5
    a.name = "A", a.encoding = 65, a.dwidth = 6;
    a.bbx_w = 2, a.bbx_h = 3, a.bbx_x = 1, a.bbx_y = 0;
    // Rows are left-aligned in 32 bits with the glyph's leftmost pixel in the highest bit:
    // 0xC0000000 is two pixels side by side, 0x40000000 the second one alone.
    a.rows = {0xC0000000u, 0x80000000u, 0x40000000u};
    BdfGlyph b;  // one pixel in the bottom-right corner of its 10-pixel cell
    b.name = "B", b.encoding = 66, b.dwidth = 10;
    b.bbx_w = 1, b.bbx_h = 1, b.bbx_x = 9, b.bbx_y = -2;
    b.rows = {0x80000000u};
    BdfGlyph c;  // blank
    c.name = "C", c.encoding = 67, c.dwidth = 3;
    BdfGlyph extra = a;  // not encoded, so not part of the font
    extra.name = "extra", extra.encoding = -1, extra.bbx_x = 20;
    // B stands before A, so the records have to be arranged by code and not by order in the file.
    // C must stay last, because the missing-glyph case removes it with pop_back.
    font.glyphs = {b, a, extra, c};
    return font;
}

TEST(BuildFont, LaysOutTheHeaderAndPlacesGlyphsByTheirOffsets) {
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(tools::BuildFont(SmallFont(), SmallMetrics(), out, error)) << error;

    // Bytes 3 to 6 are the range, height and bytes per row; the bytes around them come from the
    // properties of SmallFont in the order they are listed there.
    const std::vector<uint8_t> header = {
        0x51, 0xF0, 0x56, 65,   67,   8,    2,    5,    6,  6, 1, 1, 7, 1, 1, 14,
        0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 10, 0, 0, 0, 0, 0, 0, 7,
    };
    constexpr int kRec = 1 + 8 * 2;
    ASSERT_EQ(out.size(), 32u + 3 * kRec);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 32), header);

    std::vector<uint8_t> a(kRec, 0), b(kRec, 0), c(kRec, 0);
    a[0] = 6;
    // A starts at column 1, so its bits move one place right: 0xC0 becomes 0x60, 0x80 becomes 0x40
    // and 0x40 becomes 0x20. Its top row is 6 - (0 + 3) = 3.
    a[1 + 3 * 2] = 0x60, a[1 + 4 * 2] = 0x40, a[1 + 5 * 2] = 0x20;
    b[0] = 10;
    // Column 9 is the second bit of the row's second byte, and row 7 is the last, so this is the
    // record's final byte. Ink in the last column of the advance is allowed here; leaving it blank
    // is a demand on the system font alone.
    b[1 + 7 * 2 + 1] = 0x40;
    c[0] = 3;
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 32, out.begin() + 32 + kRec), a);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 32 + kRec, out.begin() + 32 + 2 * kRec), b);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 32 + 2 * kRec, out.end()), c);
}

TEST(BuildFont, TakesUnpinnedHeaderValuesFromTheFont) {
    FontMetrics m = SmallMetrics();
    // With the pinned 6 for ORLO_SLANT gone, the font's 3 is no longer a difference and must be
    // copied to byte 9.
    m.header.clear();
    BdfFont font = SmallFont();
    font.properties["ORLO_SLANT"] = "3";
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(tools::BuildFont(font, m, out, error)) << error;
    EXPECT_EQ(out[9], 3);
}

// Gives a reference into font.glyphs, so a change through it alters the font, and the reference is
// lost once the vector grows.
BdfGlyph& GlyphOf(BdfFont& font, int code) {
    for (BdfGlyph& g : font.glyphs)
        if (g.encoding == code) return g;
    ADD_FAILURE() << "no glyph " << code;
    // Something must be returned after the failure is recorded; this needs at least one glyph in
    // the font.
    return font.glyphs.front();
}

TEST(BuildFont, RefusesAFontThatDiffersFromItsMetrics) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(BdfFont&);
        const char* error;
    };
    // The ink cases follow from the cell arithmetic. A moved to column 5 has pixels in columns 5
    // and 6 of a cell that ends at 5; raised to bbx_y 4, its top row is 6 - (4 + 3) = -1. B
    // lowered to -3 lands in row 6 - (-3 + 1) = 8, one past the last.
    const Case cases[] = {
        {"wrong DWIDTH", [](BdfFont& f) { GlyphOf(f, 66).dwidth = 9; },
         "glyph 'B' (code 66 'B') advances 9 pixels, the metrics require 10"},
        {"missing glyph", [](BdfFont& f) { f.glyphs.pop_back(); },
         "the font has no glyph for code 67 'C'"},
        {"glyph outside the range",
         [](BdfFont& f) {
             f.glyphs.push_back(GlyphOf(f, 67));
             // The copy is reached through back(), since push_back may have moved the glyphs.
             f.glyphs.back().name = "D", f.glyphs.back().encoding = 68;
         },
         "glyph 'D' (code 68 'D') is outside the range 65 to 67"},
        {"two glyphs for one code",
         [](BdfFont& f) {
             f.glyphs.push_back(GlyphOf(f, 67));
             f.glyphs.back().name = "C.alt";
         },
         "code 67 'C' has two glyphs, 'C' and 'C.alt'"},
        {"ink beyond the advance", [](BdfFont& f) { GlyphOf(f, 65).bbx_x = 5; },
         "glyph 'A' (code 65 'A') has ink outside its cell of 6 x 8 pixels, at column 6 of row 3"},
        {"ink left of the origin", [](BdfFont& f) { GlyphOf(f, 65).bbx_x = -1; },
         "glyph 'A' (code 65 'A') has ink outside its cell of 6 x 8 pixels, at column -1 of row 3"},
        {"ink below the cell", [](BdfFont& f) { GlyphOf(f, 66).bbx_y = -3; },
         "glyph 'B' (code 66 'B') has ink outside its cell of 10 x 8 pixels, at column 9 of row 8"},
        {"ink above the cell", [](BdfFont& f) { GlyphOf(f, 65).bbx_y = 4; },
         "glyph 'A' (code 65 'A') has ink outside its cell of 6 x 8 pixels, at column 1 of row -1"},
        {"missing property", [](BdfFont& f) { f.properties.erase("ORLO_SLANT"); },
         "the font has no property ORLO_SLANT"},
        {"missing unpinned property", [](BdfFont& f) { f.properties.erase("ORLO_LINE_HEIGHT"); },
         "the font has no property ORLO_LINE_HEIGHT"},
        {"property differs", [](BdfFont& f) { f.properties["ORLO_SLANT"] = "5"; },
         "property ORLO_SLANT is 5, the metrics require 6"},
        {"byte string differs", [](BdfFont& f) { f.properties["ORLO_SIGNATURE"] = "51 F0 57"; },
         "property ORLO_SIGNATURE is 51 F0 57, the metrics require 51 F0 56"},
        {"property malformed", [](BdfFont& f) { f.properties["ORLO_GREY_PATTERN"] = "AA 55"; },
         "property ORLO_GREY_PATTERN is 'AA 55', it needs 8 two-digit hexadecimal bytes"},
        {"property not a byte", [](BdfFont& f) { f.properties["ORLO_PIVOT_ROW"] = "256"; },
         "property ORLO_PIVOT_ROW is '256', it needs a number from 0 to 255"},
        {"height differs", [](BdfFont& f) { f.box_h = 9; },
         "the font's bounding box is 9 rows high, the metrics require 8"},
        {"baseline elsewhere", [](BdfFont& f) { f.box_y = -1; },
         "the font's bounding box reaches 1 rows below the baseline, the metrics require 2"},
        {"too wide", [](BdfFont& f) { f.box_w = 17; },
         "the font's bounding box is 17 pixels wide, the metrics require 2 bytes per row (9 to "
         "16 pixels)"},
        {"too narrow", [](BdfFont& f) { f.box_w = 8; },
         "the font's bounding box is 8 pixels wide, the metrics require 2 bytes per row (9 to "
         "16 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BdfFont font = SmallFont();
        c.change(font);
        // Starts with one byte in it, so the later check for empty shows that a refusal clears the
        // output and does not just leave it alone.
        std::vector<uint8_t> out = {1};
        std::string error;
        EXPECT_FALSE(tools::BuildFont(font, SmallMetrics(), out, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(out.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// The tool

int RunCompiler(const std::vector<std::string>& args, const std::string& log) {
    // Each argument stands in single quotes, so one with spaces or a semicolon reaches the
    // compiler whole. An argument must not contain a single quote itself.
    std::string cmd = std::string("'") + FONT_COMPILER + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    // The redirection empties the log first, so after a call it holds the messages of that run
    // alone.
    cmd += " 2>'" + log + "'";
    // This is the status as std::system reports it, not a plain exit code, so the tests just tell
    // zero from nonzero.
    return std::system(cmd.c_str());
}

// Ties the checked-in sources to the linked array: the BDF and metrics files, compiled now, must
// give the same bytes the program carries.
TEST(FontCompiler, BinaryOutputIsTheBuiltInFont) {
    const std::string dir = PrivateTempDir();
    const std::string out = dir + "/system_font.bin";
    ASSERT_EQ(RunCompiler({SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--bin"}, dir + "/bin.log"),
              0)
        << ReadAll(dir + "/bin.log");
    const std::string bytes = ReadAll(out);
    ASSERT_EQ(bytes.size(), orlo::kSystemFont_size);
    // The explicit length is needed because the data contains zero bytes, at which a string built
    // from the pointer alone would end.
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(orlo::kSystemFont),
                                 orlo::kSystemFont_size));
}

TEST(FontCompiler, CppOutputDefinesTheNamedArrayInNamespaceOrlo) {
    const std::string dir = PrivateTempDir();
    const std::string out = dir + "/named_font.cpp";
    ASSERT_EQ(RunCompiler({SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--cpp", "kOtherFont"},
                          dir + "/cpp.log"),
              0);
    const std::string text = ReadAll(out);
    EXPECT_NE(text.find("namespace orlo {"), std::string::npos);
    // A const at namespace scope is private to its source file in C++, so without this extern
    // declaration other files could not link to the array.
    EXPECT_NE(text.find("extern const unsigned char kOtherFont[];"), std::string::npos);
    EXPECT_NE(text.find("extern const unsigned kOtherFont_size;"), std::string::npos);
    EXPECT_NE(text.find("const unsigned kOtherFont_size = 3629;"), std::string::npos);
    // The first seven header bytes in hexadecimal: the signature, then 32, 140, 16 and 2.
    EXPECT_NE(text.find("0x51, 0xF0, 0x56, 0x20, 0x8C, 0x10, 0x02,"), std::string::npos);
}

TEST(FontCompiler, RefusesAFontNamingTheGlyphAndLeavesNoOutput) {
    const std::string dir = PrivateTempDir();
    const std::string bad = dir + "/bad_system.bdf";
    const std::string out = dir + "/bad_system.cpp";
    const std::string log = dir + "/bad_system.log";
    // Removed beforehand, so that the check for its absence speaks of this run.
    std::filesystem::remove(out);
    std::string text = ReadAll(SYSTEM_FONT_BDF);
    const std::string glyph = "STARTCHAR A\nENCODING 65\n";
    const size_t at = text.find(glyph);
    ASSERT_NE(at, std::string::npos);
    // The search starts at the glyph's own entry, because other glyphs advance 10 pixels too and
    // an earlier match would spoil the wrong one.
    const size_t dwidth = text.find("DWIDTH 10 0", at);
    ASSERT_NE(dwidth, std::string::npos);
    text.replace(dwidth, 11, "DWIDTH 11 0");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the compiler opens it.
    std::ofstream(bad) << text;

    EXPECT_NE(RunCompiler({bad, SYSTEM_FONT_METRICS, out, "--cpp", "kSystemFont"}, log), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    // A temporary file next to the output must not stay behind either.
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    const std::string message = ReadAll(log);
    EXPECT_NE(message.find(bad + ": glyph 'A' (code 65 'A') advances 11 pixels, the metrics "
                                 "require 10"),
              std::string::npos)
        << message;
}

TEST(FontCompiler, RefusesBadArguments) {
    const std::string dir = PrivateTempDir();
    const std::string out = dir + "/args_font.cpp";
    const std::string log = dir + "/args.log";
    std::filesystem::remove(out);
    // In order: no output form, --cpp without a name, two names that are no C++ identifiers, an
    // argument too many after --bin, an unknown form, and two input files that do not exist.
    const std::vector<std::vector<std::string>> cases = {
        {SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out},
        {SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--cpp"},
        {SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--cpp", "k[]; int x"},
        {SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--cpp", "9Font"},
        {SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--bin", "extra"},
        {SYSTEM_FONT_BDF, SYSTEM_FONT_METRICS, out, "--hex"},
        {SYSTEM_FONT_BDF, dir + "/no_such.metrics", out, "--bin"},
        {dir + "/no_such.bdf", SYSTEM_FONT_METRICS, out, "--bin"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        EXPECT_NE(RunCompiler(args, log), 0);
        EXPECT_FALSE(std::filesystem::exists(out));
        // A refusal has to say something; its wording is left open here.
        EXPECT_FALSE(ReadAll(log).empty());
    }
}

}  // namespace
