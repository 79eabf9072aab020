/*
 * Checks how a BDF bitmap font becomes a table of 256 character cells, 16 bytes each, one stage at
 * a time. ReadBdf parses strings held in memory, and BuildTextCells gets fonts assembled in code,
 * so the layout checks do not depend on the reader. The converter then runs as a separate process
 * on real files, judged by its exit status, its messages and its output. The last group reads only
 * the pixels of the linked kTextFont, so its expectations describe the drawn font rather than any
 * parsing. Both stages report failure by returning false and filling an error string, whose
 * wording is part of what is checked.
 */
#include "tools/bdf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bitset>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/text_font.h"
#include "tests/tools/temp_dir.h"


namespace {

using tools::BdfFont;
using tools::BdfGlyph;

// ---------------------------------------------------------------------------------------------
// Reader

// Two glyphs of a proportional font with their own boxes, comments, quoted properties and
// DOS line endings.
constexpr const char* kSmallFont =
    "STARTFONT 2.1\r\n"
    "COMMENT a small proportional font\r\n"
    "FONT -Test-Small-Medium-R-Normal--10-100-75-75-P-50-ISO8859-1\r\n"
    "SIZE 10 75 75\r\n"
    "FONTBOUNDINGBOX 9 12 -1 -3\r\n"
    "STARTPROPERTIES 4\r\n"
    "FAMILY_NAME \"Small \"\"Test\"\"\"\r\n"
    "FONT_ASCENT 9\r\n"
    "FONT_DESCENT 3\r\n"
    "COPYRIGHT \"\"\r\n"
    "ENDPROPERTIES\r\n"
    "CHARS 2\r\n"
    "STARTCHAR exclam\r\n"
    "ENCODING 33\r\n"
    "SWIDTH 200 0\r\n"
    "DWIDTH 3 0\r\n"
    "BBX 1 7 1 0\r\n"
    "BITMAP\r\n"
    "80\r\n80\r\n80\r\n80\r\n80\r\n00\r\n80\r\n"
    "ENDCHAR\r\n"
    "COMMENT a wide glyph reaching below the baseline\r\n"
    "STARTCHAR wide\r\n"
    "ENCODING -1 300\r\n"
    "DWIDTH 12 0\r\n"
    "BBX 10 2 -1 -3\r\n"
    "BITMAP\r\n"
    "FFC0\r\n"
    "8040\r\n"
    "ENDCHAR\r\n"
    "ENDFONT\r\n";

// The sample mixes what a reader must cope with in one file: CRLF line ends, COMMENT lines before
// and between glyphs, SWIDTH on one glyph only, and boxes that differ from the font's own. A
// carriage return left on a line would show up in the name and property comparisons.
TEST(BdfReader, ReadsHeaderPropertiesAndGlyphMetrics) {
    std::istringstream in(kSmallFont);
    BdfFont font;
    std::string error;
    ASSERT_TRUE(tools::ReadBdf(in, font, error)) << error;

    EXPECT_EQ(font.name, "-Test-Small-Medium-R-Normal--10-100-75-75-P-50-ISO8859-1");
    EXPECT_EQ(font.box_w, 9);
    EXPECT_EQ(font.box_h, 12);
    EXPECT_EQ(font.box_x, -1);
    EXPECT_EQ(font.box_y, -3);
    EXPECT_EQ(font.ascent, 9);
    EXPECT_EQ(font.descent, 3);
    // The outer quotes are dropped and a doubled quote inside stands for one, so "Small ""Test"""
    // in the file reads as Small "Test".
    EXPECT_EQ(font.properties["FAMILY_NAME"], "Small \"Test\"");
    EXPECT_EQ(font.properties["FONT_ASCENT"], "9");
    // The count has to be taken before the lookup below, because operator[] would insert a missing
    // key with an empty value and so hide a property that was never stored.
    EXPECT_EQ(font.properties.count("COPYRIGHT"), 1u);
    EXPECT_EQ(font.properties["COPYRIGHT"], "");

    ASSERT_EQ(font.glyphs.size(), 2u);
    const BdfGlyph& exclam = font.glyphs[0];
    EXPECT_EQ(exclam.name, "exclam");
    EXPECT_EQ(exclam.encoding, 33);
    EXPECT_EQ(exclam.dwidth, 3);
    EXPECT_EQ(exclam.bbx_w, 1);
    EXPECT_EQ(exclam.bbx_h, 7);
    EXPECT_EQ(exclam.bbx_x, 1);
    EXPECT_EQ(exclam.bbx_y, 0);
    // Rows are left-aligned in 32 bits whatever the glyph's width: the single byte 80 lands in the
    // top byte as 0x80000000, and the leftmost pixel is always bit 31. The sixth row is the gap
    // above the dot.
    EXPECT_EQ(exclam.rows, (std::vector<uint32_t>{0x80000000u, 0x80000000u, 0x80000000u,
                                                  0x80000000u, 0x80000000u, 0, 0x80000000u}));

    // The file says ENCODING -1 300. Only the first number ends up in encoding, so the 300 must
    // not appear there.
    const BdfGlyph& wide = font.glyphs[1];
    EXPECT_EQ(wide.encoding, -1);  // not in the standard encoding
    EXPECT_EQ(wide.dwidth, 12);
    EXPECT_EQ(wide.bbx_w, 10);
    EXPECT_EQ(wide.bbx_x, -1);
    EXPECT_EQ(wide.bbx_y, -3);
    // Left-aligned: ten pixels across, then the two ends of the second row.
    EXPECT_EQ(wide.rows, (std::vector<uint32_t>{0xFFC00000u, 0x80400000u}));
}

// With no FONT_ASCENT or FONT_DESCENT the box is split at the baseline: a height of 16 with a y
// offset of -4 gives 4 rows below and 16 - 4 = 12 above. CHARS 0 is also valid and yields an empty
// glyph list.
TEST(BdfReader, TakesAscentAndDescentFromTheBoxWithoutProperties) {
    std::istringstream in("STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nCHARS 0\nENDFONT\n");
    BdfFont font;
    std::string error;
    ASSERT_TRUE(tools::ReadBdf(in, font, error)) << error;
    EXPECT_EQ(font.ascent, 12);
    EXPECT_EQ(font.descent, 4);
    EXPECT_TRUE(font.glyphs.empty());
}

// 32 pixels is the widest row a uint32_t holds. The value has ink in the first and last columns,
// so a shift that is off by one at either end loses a pixel. The case with width 33 in kMalformed
// covers the other side of this limit.
TEST(BdfReader, ReadsRowsUpToThirtyTwoPixels) {
    std::istringstream in(
        "STARTFONT 2.1\nFONTBOUNDINGBOX 32 1 0 0\nCHARS 1\n"
        "STARTCHAR w\nENCODING 1\nDWIDTH 32 0\nBBX 32 1 0 0\nBITMAP\n80000001\nENDCHAR\n"
        "ENDFONT\n");
    BdfFont font;
    std::string error;
    ASSERT_TRUE(tools::ReadBdf(in, font, error)) << error;
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.glyphs[0].rows, std::vector<uint32_t>{0x80000001u});
}

// A valid one-glyph font, edited line by line for the malformed cases.
const std::vector<std::string> kBase = {
    "STARTFONT 2.1",            // 1
    "FONT test",                // 2
    "FONTBOUNDINGBOX 8 2 0 0",  // 3
    "CHARS 1",                  // 4
    "STARTCHAR a",              // 5
    "ENCODING 97",              // 6
    "DWIDTH 8 0",               // 7
    "BBX 8 2 0 0",              // 8
    "BITMAP",                   // 9
    "FF",                       // 10
    "81",                       // 11
    "ENDCHAR",                  // 12
    "ENDFONT",                  // 13
};

// One change to kBase. A line of 0 matches nothing and so leaves the font whole, which other tests
// use to get the valid text.
struct Edit {
    int line;          // 1-based line of kBase to replace
    const char* with;  // its replacement ("" deletes it, "\n" separates added lines),
                       // nullptr cuts the file before this line
};

std::string Edited(const Edit& edit) {
    std::string text;
    for (int i = 1; i <= static_cast<int>(kBase.size()); ++i) {
        if (i == edit.line) {
            // A null replacement must be tested before it is dereferenced on the next line.
            // Leaving the loop drops this line and all after it, which imitates a truncated file.
            if (!edit.with) break;
            if (*edit.with) text += std::string(edit.with) + "\n";
            continue;
        }
        text += kBase[i - 1] + "\n";
    }
    return text;
}

// Guards the table of malformed cases: if the unedited font were rejected, those cases could fail
// to parse for a reason other than their edit.
TEST(BdfReader, TheBaseOfTheMalformedCasesIsValid) {
    std::istringstream in(Edited({0, ""}));
    BdfFont font;
    std::string error;
    ASSERT_TRUE(tools::ReadBdf(in, font, error)) << error;
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.glyphs[0].rows, (std::vector<uint32_t>{0xFF000000u, 0x81000000u}));
}

// A label for the failure trace, one edit of kBase, and the message that edit has to produce.
struct Malformed {
    const char* what;
    Edit edit;
    const char* error;  // the message, or its beginning
};

const Malformed kMalformed[] = {
    {"not a BDF file", {1, "FONT test"}, "line 1: not a BDF file: expected STARTFONT"},
    {"unknown version", {1, "STARTFONT 3.0"}, "line 1: unsupported BDF version '3.0'"},
    {"bounding box missing", {3, ""}, "line 3: CHARS before FONTBOUNDINGBOX"},
    {"bounding box short",
     {3, "FONTBOUNDINGBOX 8 2 0"},
     "line 3: FONTBOUNDINGBOX needs 4 integers, got '8 2 0'"},
    {"glyph before CHARS", {4, ""}, "line 4: STARTCHAR before CHARS"},
    {"CHARS not a number", {4, "CHARS many"}, "line 4: CHARS needs 1 integer, got 'many'"},
    {"CHARS count wrong", {4, "CHARS 2"}, "line 13: CHARS on line 4 says 2 glyphs, the file has 1"},
    {"encoding missing", {6, ""}, "line 11: glyph 'a' (line 5) has no ENCODING"},
    {"encoding not a number", {6, "ENCODING a"}, "line 6: ENCODING needs 1 or 2 integers"},
    {"DWIDTH missing", {7, ""}, "line 11: glyph 'a' (line 5) has no DWIDTH"},
    {"BBX missing", {8, ""}, "line 8: BITMAP before BBX in glyph 'a' (line 5)"},
    {"BBX not a number", {8, "BBX 8 two 0 0"}, "line 8: BBX needs 4 integers, got '8 two 0 0'"},
    {"BBX negative", {8, "BBX 8 -2 0 0"}, "line 8: negative BBX size in glyph 'a' (line 5)"},
    {"glyph wider than 32",
     {8, "BBX 33 2 0 0"},
     "line 8: glyph 'a' (line 5) is 33 pixels wide, at most 32 are supported"},
    {"row not hexadecimal", {10, "FG"}, "line 10: bad BITMAP row 'FG' in glyph 'a'"},
    {"row too short", {10, "F"}, "line 10: bad BITMAP row 'F' in glyph 'a'"},
    {"row odd length", {10, "FF0"}, "line 10: bad BITMAP row 'FF0' in glyph 'a'"},
    {"row longer than 32 bits", {10, "FF00000000"}, "line 10: bad BITMAP row 'FF00000000'"},
    {"two values on a row", {10, "FF 00"}, "line 10: bad BITMAP row 'FF 00' in glyph 'a'"},
    {"ink beyond the BBX",
     {8, "BBX 4 2 0 0"},
     "line 10: bad BITMAP row 'FF' in glyph 'a': pixels beyond the BBX width 4"},
    {"too few rows",
     {11, ""},
     "line 11: glyph 'a' (line 5) has 1 of the 2 BITMAP rows its BBX gives"},
    {"too many rows",
     {11, "81\n00"},
     "line 12: more BITMAP rows than the BBX height 2 in glyph 'a'"},
    {"ENDCHAR missing", {12, ""}, "line 12: missing ENDCHAR of glyph 'a' (line 5) before ENDFONT"},
    {"ENDCHAR missing before the next glyph",
     {12, "STARTCHAR b"},
     "line 12: missing ENDCHAR of glyph 'a' (line 5) before STARTCHAR"},
    {"file ends in a glyph",
     {12, nullptr},
     "line 11: unexpected end of file, missing ENDCHAR of glyph 'a' (line 5)"},
    {"stray line between glyphs",
     {12, "ENDCHAR\nBOGUS 1"},
     "line 13: expected STARTCHAR or ENDFONT, got 'BOGUS'"},
    {"ENDFONT missing", {13, nullptr}, "line 12: unexpected end of file, missing ENDFONT"},
    {"property count wrong",
     {2, "FONT test\nSTARTPROPERTIES 2\nFONT_ASCENT 2\nENDPROPERTIES"},
     "line 5: STARTPROPERTIES on line 3 says 2 properties, 1 follow"},
    {"property badly quoted",
     {2, "FONT test\nSTARTPROPERTIES 1\nFAMILY_NAME \"Orlo\nENDPROPERTIES"},
     "line 4: badly quoted value of property FAMILY_NAME"},
    {"ascent not a number",
     {2, "FONT test\nSTARTPROPERTIES 1\nFONT_ASCENT high\nENDPROPERTIES"},
     "line 4: property FONT_ASCENT is not an integer: 'high'"},
    {"ENDPROPERTIES missing",
     {2, "STARTPROPERTIES 1\nFONT_ASCENT 2"},
     "line 14: unexpected end of file, missing ENDPROPERTIES"},
};

TEST(BdfReader, ReportsMalformedInputNamingTheLine) {
    for (const Malformed& m : kMalformed) {
        // All cases share the assertions below, so the trace is what tells which one failed.
        SCOPED_TRACE(m.what);
        std::istringstream in(Edited(m.edit));
        BdfFont font;
        std::string error;
        EXPECT_FALSE(tools::ReadBdf(in, font, error));
        // Compares only as many characters as the table gives, so an entry may stop early, as the
        // one for a non-numeric ENCODING does. The full message is printed on a mismatch.
        EXPECT_EQ(error.substr(0, std::string(m.error).size()), m.error) << error;
    }
}

// An empty stream has no first line to blame, so only the word "empty" is required and not a line
// number.
TEST(BdfReader, ReportsAnEmptyFile) {
    std::istringstream in("");
    BdfFont font;
    std::string error;
    EXPECT_FALSE(tools::ReadBdf(in, font, error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// Laying a font into text-mode cells

// 256 full-cell glyphs, each with the character code in row 0.
BdfFont FullCellFont() {
    BdfFont font;
    font.box_w = 8, font.box_h = 16, font.box_x = 0, font.box_y = -4;
    for (int ch = 0; ch < 256; ++ch) {
        BdfGlyph g;
        g.encoding = ch;
        g.name = "g" + std::to_string(ch);
        g.dwidth = 8;
        g.bbx_w = 8, g.bbx_h = 16, g.bbx_x = 0, g.bbx_y = -4;
        g.rows.assign(16, 0);
        // Shifting by 24 puts the code in the eight leftmost pixels, so the finished cell should
        // hold the code itself in byte 0.
        g.rows[0] = static_cast<uint32_t>(ch) << 24;
        font.glyphs.push_back(g);
    }
    return font;
}

// A glyph's top row in the cell is box_h + box_y - (bbx_y + bbx_h), and its first column is bbx_x
// - box_x. For the small glyph that is 16 - 4 - (0 + 3) = 9 and column 3.
TEST(TextCells, PlacesEachGlyphByItsOffsetsInTheBox) {
    BdfFont font = FullCellFont();
    // A 2x3 glyph standing on the baseline three pixels in: rows 9-11, columns 3-4.
    BdfGlyph& small = font.glyphs['.'];
    small.bbx_w = 2, small.bbx_h = 3, small.bbx_x = 3, small.bbx_y = 0;
    small.rows = {0xC0000000u, 0x80000000u, 0x40000000u};
    // One reaching to the bottom-right corner of the cell.
    BdfGlyph& corner = font.glyphs['_'];
    corner.bbx_w = 1, corner.bbx_h = 1, corner.bbx_x = 7, corner.bbx_y = -4;
    corner.rows = {0x80000000u};
    // An unencoded extra glyph is not part of the code page.
    BdfGlyph extra = font.glyphs['A'];
    // Keeping the code of 'A' would make this a duplicate, which is an error. With -1 the glyph is
    // passed over, unlike an encoding of 300, which is rejected.
    extra.encoding = -1;
    // push_back may move the glyphs, which would leave the references small and corner dangling,
    // so neither is used after this point. The extra glyph is a copy for the same reason.
    font.glyphs.push_back(extra);

    tools::TextCells cells;
    std::string error;
    ASSERT_TRUE(tools::BuildTextCells(font, cells, error)) << error;

    std::array<uint8_t, 16> expected{};
    // Two pixels from column 3 give 0x18, one at column 3 gives 0x10 and one at column 4 gives
    // 0x08. The leftmost pixel of a cell is bit 7.
    expected[9] = 0x18, expected[10] = 0x10, expected[11] = 0x08;
    EXPECT_EQ(cells['.'], expected);
    expected = {};
    expected[15] = 0x01;
    EXPECT_EQ(cells['_'], expected);
    for (int ch : {0x00, 0x41, 0xB3, 0xFF}) {
        EXPECT_EQ(cells[ch][0], ch) << ch;
        for (int row = 1; row < 16; ++row) EXPECT_EQ(cells[ch][row], 0) << ch;
    }
}

// Only ink has to lie inside the cell, not the glyph's box. This box starts one column left of the
// cell and one row above it, since 12 - (-5 + 18) = -1, so bitmap row 1, column 1 falls on cell
// row 0, column 0.
TEST(TextCells, AcceptsABoxReachingOutsideTheCellWhereItIsBlank) {
    BdfFont font = FullCellFont();
    BdfGlyph& g = font.glyphs['x'];
    g.bbx_w = 10, g.bbx_h = 18, g.bbx_x = -1, g.bbx_y = -5;
    g.rows.assign(18, 0);
    g.rows[1] = 0x40000000u;  // the cell's top-left pixel
    tools::TextCells cells;
    std::string error;
    ASSERT_TRUE(tools::BuildTextCells(font, cells, error)) << error;
    EXPECT_EQ(cells['x'][0], 0x80);
}

// Some changes break two rules at once, and the exact message fixes which one is reported. Giving
// glyph 0x42 the code 0x41 also leaves 0x42 unfilled, yet the duplicate is named; moving glyph 7
// to 300 leaves 0x07 unfilled, yet the range is named. Glyph names are decimal, so 0x41 is 'g65'.
// A long list of missing codes stops after eight and gives the total.
TEST(TextCells, RejectsFontsThatDoNotFillTheCodePage) {
    struct Case {
        const char* what;
        void (*change)(BdfFont&);
        const char* error;
    };
    const Case cases[] = {
        {"not an 8x16 box", [](BdfFont& f) { f.box_h = 14; },
         "the font's bounding box is 8x14, text-mode cells are 8x16"},
        {"one missing", [](BdfFont& f) { f.glyphs.erase(f.glyphs.begin() + 0x41); },
         "missing encodings: 0x41"},
        {"many missing", [](BdfFont& f) { f.glyphs.resize(0x80); },
         "missing encodings: 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, ... (128 in all)"},
        {"twice", [](BdfFont& f) { f.glyphs[0x42].encoding = 0x41; },
         "encoding 0x41 appears twice: glyphs 'g65' and 'g66'"},
        {"outside the code page", [](BdfFont& f) { f.glyphs[7].encoding = 300; },
         "glyph 'g7': encoding 300 is outside the code page (0-255)"},
        {"proportional advance", [](BdfFont& f) { f.glyphs[0x69].dwidth = 4; },
         "glyph 'g105' (0x69) advances 4 pixels, text-mode cells are 8 wide"},
        {"ink right of the cell",
         [](BdfFont& f) {
             // Moving the box one column right puts its last column at cell column 8, just
             // outside. The ink from row 0 moves from column 2 to 3 and stays inside, so the pixel
             // set on the next line is the only one at fault.
             f.glyphs[0x20].bbx_x = 1;
             f.glyphs[0x20].rows[3] = 0x01000000u;
         },
         "glyph 'g32' (0x20) has ink outside the 8x16 cell"},
        {"ink below the cell",
         [](BdfFont& f) {
             // Lowering the box by one row puts its rows at 1 to 16 of the cell, so ink in the
             // last bitmap row falls on row 16, one past the end.
             f.glyphs[0x20].bbx_y = -5;
             f.glyphs[0x20].rows[15] = 0x80000000u;
         },
         "glyph 'g32' (0x20) has ink outside the 8x16 cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh font, so that one change does not carry over into the
        // next.
        BdfFont font = FullCellFont();
        c.change(font);
        tools::TextCells cells;
        std::string error;
        EXPECT_FALSE(tools::BuildTextCells(font, cells, error));
        EXPECT_EQ(error, c.error);
    }
}

// ---------------------------------------------------------------------------------------------
// The tool

TEST(BdfToTextFont, FailsOnABadFontWithoutLeavingOutput) {
    const std::string dir = PrivateTempDir();
    const std::string bad = dir + "/bad_text_font.bdf";
    const std::string out = dir + "/bad_text_font.cpp";
    const std::string log = dir + "/bad_text_font.log";
    // A file left by an earlier run would make the check for missing output fail. Removing a file
    // that does not exist is not an error.
    std::filesystem::remove(out);
    {
        // The inner block closes the stream, and so flushes the font to disk, before the tool
        // opens it.
        std::ofstream f(bad);
        f << Edited({0, ""});  // a valid BDF file, but not a text-mode font
    }
    // BDF_TO_TEXT_FONT is a string literal defined outside this code. The single quotes keep paths
    // with spaces whole in the shell, and stderr goes to a log so that the message can be read
    // back.
    const std::string cmd =
        std::string("'") + BDF_TO_TEXT_FONT + "' '" + bad + "' '" + out + "' 2>'" + log + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Neither the result nor a partly written temporary next to it may remain.
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    const std::string message = ReadAll(log);
    EXPECT_NE(message.find("bounding box is 8x2"), std::string::npos) << message;
    EXPECT_NE(message.find(bad), std::string::npos) << message;
}

TEST(BdfToTextFont, WritesTheTableTheHostLinks) {
    const std::string out = PrivateTempDir() + "/text_font_again.cpp";
    const std::string cmd =
        std::string("'") + BDF_TO_TEXT_FONT + "' '" + TEXT_FONT_BDF + "' '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = ReadAll(out);
    EXPECT_NE(text.find("namespace host {"), std::string::npos);
    // A const array at namespace scope has internal linkage in C++, so without this extern
    // declaration the generated table could not be linked from other source files.
    EXPECT_NE(text.find("extern const unsigned char kTextFont[256][16];"), std::string::npos);
    // The full block, all sixteen rows set.
    EXPECT_NE(text.find("{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, "
                        "0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // DB"),
              std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The text-mode font as the host gets it

using host::kTextFont;

// Column 0 is the leftmost pixel and the top bit of the byte, so column 3 tests 0x10.
bool Ink(int ch, int row, int col) {
    return kTextFont[ch][row] & (0x80 >> col);
}

int InkCount(int ch) {
    int n = 0;
    for (int row = 0; row < 16; ++row) n += std::bitset<8>(kTextFont[ch][row]).count();
    return n;
}

// Returns the first row with ink, or -1 for a blank glyph. The callers compare with lower bounds
// of 2 or 3, so a blank glyph fails there instead of passing.
int TopRow(int ch) {
    for (int row = 0; row < 16; ++row)
        if (kTextFont[ch][row]) return row;
    return -1;
}

int BottomRow(int ch) {
    for (int row = 15; row >= 0; --row)
        if (kTextFont[ch][row]) return row;
    return -1;
}

// A repeated picture is found by inserting the 16 bytes of each glyph into a set, which refuses a
// second equal entry. The three blank codes are left out of the loop, as they would be equal to
// one another.
TEST(TextFont, BlankCharactersAreBlankAndEveryOtherHasItsOwnPicture) {
    for (int ch : {0x00, 0x20, 0xFF}) EXPECT_EQ(InkCount(ch), 0) << std::hex << ch;
    std::set<std::vector<uint8_t>> seen;
    for (int ch = 0x01; ch <= 0xFE; ++ch) {
        if (ch == 0x20) continue;
        EXPECT_GT(InkCount(ch), 0) << "blank glyph " << std::hex << ch;
        std::vector<uint8_t> picture(kTextFont[ch], kTextFont[ch] + 16);
        EXPECT_TRUE(seen.insert(picture).second)
            << "glyph " << std::hex << ch << " repeats an earlier one";
    }
}

TEST(TextFont, BlocksAreExact) {
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(kTextFont[0xDB][row], 0xFF);
        // Row 8 starts the lower half, so 0xDC and 0xDF together fill the cell without overlap,
        // just as the left half 0xF0 and the right half 0x0F do for 0xDD and 0xDE.
        EXPECT_EQ(kTextFont[0xDC][row], row < 8 ? 0x00 : 0xFF);
        EXPECT_EQ(kTextFont[0xDD][row], 0xF0);
        EXPECT_EQ(kTextFont[0xDE][row], 0x0F);
        EXPECT_EQ(kTextFont[0xDF][row], row < 8 ? 0xFF : 0x00);
    }
}

// The densities are a quarter, a half and three quarters of the 128 pixels. Spread evenly over 16
// rows that makes 2, 4 and 6 pixels in a row.
TEST(TextFont, ShadesAreRegularPatternsOfRisingDensity) {
    const struct {
        int ch;
        int ink;  // of 128 pixels
    } shades[] = {{0xB0, 32}, {0xB1, 64}, {0xB2, 96}};
    for (const auto& s : shades) {
        SCOPED_TRACE(s.ch);
        EXPECT_EQ(InkCount(s.ch), s.ink);
        for (int row = 0; row < 16; ++row) {
            const int bits = std::bitset<8>(kTextFont[s.ch][row]).count();
            EXPECT_EQ(bits, s.ink / 16) << "row " << row;
            // The pattern repeats every two rows, so the shade tiles from cell to cell,
            // and within a row every four columns.
            EXPECT_EQ(kTextFont[s.ch][row], kTextFont[s.ch][row % 2]);
            // Equal halves of the byte mean a period of four columns; a row of 0x88, for instance,
            // has 8 in both.
            EXPECT_EQ(kTextFont[s.ch][row] >> 4, kTextFont[s.ch][row] & 0x0F);
        }
        // Neighbouring rows are offset, not stacked into stripes.
        EXPECT_NE(kTextFont[s.ch][0], kTextFont[s.ch][1]);
    }
}

// Where lines leave a box-drawing cell: the single stroke on column 3 / row 8, the double
// strokes on columns 2 and 4 / rows 7 and 9, so that they join the neighbouring cells.
TEST(TextFont, BoxDrawingStrokesMeetTheCellEdgesAtSharedPositions) {
    struct Box {
        int ch;
        int up, down, left, right;  // 0 none, 1 single, 2 double
    };
    // Covers the codes 0xB3 to 0xDA without a gap. For example 0xB5 has single strokes up and
    // down, a double one to the left and nothing to the right.
    const Box boxes[] = {
        {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
        {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
        {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
        {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
        {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
        {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
        {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
        {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
        {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
        {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
    };
    // The edge pixels each style leaves: bit i set for position i along the edge.
    const uint16_t vertical[] = {0, 1 << 3, (1 << 2) | (1 << 4)};
    // Both tables are indexed by the stroke style from Box, 0 to 2. Positions along a side edge
    // run to 15, hence the 16-bit type.
    const uint16_t horizontal[] = {0, 1 << 8, (1 << 7) | (1 << 9)};
    // Collects a row with column 0 in bit 0, the reverse of the font's own bytes: a stroke in
    // column 3 is 0x10 in kTextFont but 1 << 3 here.
    auto row_bits = [](int ch, int row) {
        uint16_t bits = 0;
        for (int col = 0; col < 8; ++col)
            if (Ink(ch, row, col)) bits |= 1 << col;
        return bits;
    };
    auto col_bits = [](int ch, int col) {
        uint16_t bits = 0;
        for (int row = 0; row < 16; ++row)
            if (Ink(ch, row, col)) bits |= 1 << row;
        return bits;
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(testing::Message() << std::hex << b.ch);
        // The whole edge is compared for equality, so a stray pixel beside the stroke fails as
        // well as a missing one, and style 0 demands an empty edge.
        EXPECT_EQ(row_bits(b.ch, 0), vertical[b.up]) << "top edge";
        EXPECT_EQ(row_bits(b.ch, 15), vertical[b.down]) << "bottom edge";
        EXPECT_EQ(col_bits(b.ch, 0), horizontal[b.left]) << "left edge";
        EXPECT_EQ(col_bits(b.ch, 7), horizontal[b.right]) << "right edge";
    }
    // The straight lines are the strokes of the crossing.
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(kTextFont[0xB3][row], 0x10);
        // The single crossing must be exactly the vertical and horizontal lines laid over each
        // other. The 0x28 expected of 0xBA below is columns 2 and 4, that is 0x20 | 0x08.
        EXPECT_EQ(kTextFont[0xC5][row], kTextFont[0xB3][row] | kTextFont[0xC4][row]);
        EXPECT_EQ(kTextFont[0xC4][row], row == 8 ? 0xFF : 0);
        EXPECT_EQ(kTextFont[0xCD][row], row == 7 || row == 9 ? 0xFF : 0);
        EXPECT_EQ(kTextFont[0xBA][row], 0x28);
    }
}

// In this font row 12 is the last row above the baseline. Rows 0 and 1 stay empty, and Q alone may
// go further down, to row 13 at most.
TEST(TextFont, CapitalsAndDigitsStandOnTheBaseline) {
    std::string chars;
    for (char c = 'A'; c <= 'Z'; ++c) chars += c;
    for (char c = '0'; c <= '9'; ++c) chars += c;
    for (char c : chars) {
        const int ch = static_cast<unsigned char>(c);
        SCOPED_TRACE(c);
        EXPECT_GT(InkCount(ch), 0);
        EXPECT_GE(TopRow(ch), 2);
        EXPECT_LE(BottomRow(ch), 13);
        if (c != 'Q') {
            EXPECT_EQ(BottomRow(ch), 12);  // Q's tail hangs below
        }
        EXPECT_FALSE(kTextFont[ch][0] || kTextFont[ch][1]);
    }
}

TEST(TextFont, OnlyDescendingLettersReachBelowTheBaseline) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const int ch = static_cast<unsigned char>(c);
        SCOPED_TRACE(c);
        const bool descends = std::string("gjpqy").find(c) != std::string::npos;
        if (descends) {
            // Descenders must reach at least two rows past row 12, so a tail of a single row does
            // not count. The other letters have to end on row 12 exactly.
            EXPECT_GE(BottomRow(ch), 14);
        } else {
            EXPECT_EQ(BottomRow(ch), 12);
        }
        EXPECT_GE(TopRow(ch), 3);
    }
}

// Cells are drawn edge to edge in a text grid, so an empty column 7 keeps a glyph from touching
// its right neighbour. The range is printable ASCII without the space, which is blank anyway.
TEST(TextFont, LettersKeepTheirLastColumnForSpacing) {
    for (int ch = 0x21; ch <= 0x7E; ++ch) {
        if (ch == '_') continue;  // the underscore joins its neighbours
        for (int row = 0; row < 16; ++row) EXPECT_FALSE(Ink(ch, row, 7)) << static_cast<char>(ch);
    }
}

}  // namespace
