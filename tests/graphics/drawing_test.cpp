// The drawing primitives, pixel by pixel against a reference picture.
#include <array>
#include <cstdint>
#include <string>

#include "graphics/vga_driver.h"
#include "screen_fixture.h"

namespace orlo::test {
namespace {

// Bit 7 is the leftmost pixel of a screen byte, so the pattern is tied to the screen column and
// not to where the drawing starts. Pattern 7Fh at x = 8 is shifted right by 7, which leaves 0, and
// the pixel stays as it was. x must not be negative, or the shift would pass 7.
bool PatternBit(uint8_t pattern, int x) { return (pattern >> (7 - x % 8)) & 1; }

// What FillRect should do to a picture.
void ReferenceFill(Picture& p, int x1, int y1, int x2, int y2, uint8_t colour,
                   const FillPattern& pattern, uint8_t op = OpCopy) {
    // Both ends are inclusive, and a y2 above y1 paints nothing. The pattern row comes from y % 8
    // of the screen: a rectangle whose top is at y = 5 begins with pattern[5], not pattern[0]. A
    // clear bit leaves the pixel untouched, it does not paint a background.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (PatternBit(pattern[y % 8], x)) p.at(x, y) = Combine(op, p.at(x, y), colour);
}

// Lets the tables and loops use plain ints. The casts are needed because brace initialisation
// refuses to narrow an int variable to int16_t. Both corners belong to the rectangle.
Rect R(int x1, int y1, int x2, int y2) {
    return Rect{{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}};
}

using DrawingTest = ScreenTest;

// ---- HorizontalLine ----

struct LineCase {
    // Also becomes the name of the test, so two rows must still differ once their spaces and
    // punctuation are turned into underscores.
    const char* what;
    int x, y, length;
    uint8_t pattern;
};

// The starts and lengths decide which screen bytes are covered in part. Start 6 with length 17
// ends at x = 22: two pixels of byte 0, all of byte 1 and seven of byte 2. Start 5 with length 11
// ends at x = 15, the last pixel of byte 1.
const LineCase kLines[] = {
    {"length 0 draws nothing", 13, 7, 0, 0xFF},
    {"length 1, pattern bit set", 13, 7, 1, 0xFF},
    {"length 1, pattern bit clear", 8, 7, 1, 0x7F},
    {"AAh from an odd start: even x only", 3, 50, 10, 0xAA},
    {"AAh from an even start", 4, 50, 10, 0xAA},
    {"55h across three bytes", 6, 51, 17, 0x55},
    {"inside one byte", 2, 60, 4, 0xFF},
    {"one whole byte", 8, 61, 8, 0xFF},
    {"ends on a byte boundary", 5, 62, 11, 0xFF},
    {"ragged both ends, many bytes", 5, 63, 300, 0xFF},
    {"patterned, many bytes", 1, 64, 250, 0xC3},
    {"whole bottom row", 0, 479, 640, 0xFF},
    {"last pixel of the screen", 639, 479, 1, 0xFF},
};

class HorizontalLineTest : public ScreenTest, public ::testing::WithParamInterface<LineCase> {};

// The background is noise and not a plain colour, so a pixel wrongly changed beside the line, or
// under a clear pattern bit, is likely to show.
TEST_P(HorizontalLineTest, DrawsThePixelsWhosePatternBitIsSet) {
    const LineCase& c = GetParam();
    Picture expected = Picture::Noise();
    Show(expected);
    HorizontalLine(int16_t(c.x), int16_t(c.y), int16_t(c.length), 9, c.pattern);
    for (int x = c.x; x < c.x + c.length; ++x)
        if (PatternBit(c.pattern, x)) expected.at(x, c.y) = 9;
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, HorizontalLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) {
                             // GoogleTest takes letters, digits and underscores in a parameter
                             // name: "length 1, pattern bit set" becomes
                             // "length_1__pattern_bit_set". The cast to uint8_t keeps a negative
                             // char away from isalnum, where it would be undefined behaviour.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!isalnum(uint8_t(ch))) ch = '_';
                             return name;
                         });

// Sixteen starts take in each position within a byte twice. Ten pixels span at least two bytes,
// and from start 7 they reach x = 16 and touch three. The expected pixels depend on x alone, so a
// pattern that began anew at the start of the line would fail at the odd starts.
TEST_F(DrawingTest, LinePatternFollowsScreenXWhateverTheStart) {
    for (int start = 0; start < 16; ++start) {
        Picture expected = Picture::Plain(1);
        Show(expected);
        HorizontalLine(int16_t(start), 20, 10, 12, 0xAA);
        for (int x = start; x < start + 10; ++x)
            if (x % 2 == 0) expected.at(x, 20) = 12;
        EXPECT_TRUE(ScreenIs(expected)) << "start " << start;
    }
}

TEST_F(DrawingTest, LineUnderEachWriteOperation) {
    for (uint8_t op : {OpCopy, OpAnd, OpOr, OpXor}) {
        Picture expected = Picture::Noise(op + 7);
        Show(expected);
        SetWriteOperation(op);
        HorizontalLine(3, 100, 200, 0x0A, 0xFF);
        // The write operation stays in force between calls, so it is put back to copy before the
        // screen is compared and the next picture shown.
        SetWriteOperation(OpCopy);
        // Combine takes the old pixel from the expected picture before the result replaces it, so
        // each pixel must be visited just once here.
        for (int x = 3; x < 203; ++x) expected.at(x, 100) = Combine(op, expected.at(x, 100), 0x0A);
        EXPECT_TRUE(ScreenIs(expected)) << "operation " << int(op);
    }
}

// ---- VerticalLine ----

struct ColumnCase {
    const char* what;
    int x, y, count;
    // FFh gives a solid line. Other values are not used as a bit pattern: the table expects the
    // same dotting from 00h and 55h.
    uint8_t solid;
    // The step from one drawn row to the next: 1 for solid, 2 for dotted.
    int every;  // 0: nothing drawn
};

const ColumnCase kColumns[] = {
    {"solid, 5 rows", 10, 10, 5, 0xFF, 1},
    {"dotted 00h, 5 rows: 1st, 3rd, 5th", 10, 10, 5, 0x00, 2},
    {"dotted by any value but FFh", 15, 3, 8, 0x55, 2},
    {"count 0 draws nothing", 10, 10, 0, 0xFF, 0},
    {"count 1", 0, 0, 1, 0x00, 1},
    {"leftmost pixel of a byte, full height", 8, 0, 480, 0xFF, 1},
    {"rightmost pixel of the screen", 639, 400, 80, 0xFF, 1},
};

class VerticalLineTest : public ScreenTest, public ::testing::WithParamInterface<ColumnCase> {};

// The dots are counted from the line's own first row, not from the screen as in HorizontalLine.
// The case at y = 3 with count 8 draws rows 3, 5, 7 and 9, although they are odd.
TEST_P(VerticalLineTest, DrawsEveryOrEverySecondPixel) {
    const ColumnCase& c = GetParam();
    Picture expected = Picture::Noise(3);
    Show(expected);
    VerticalLine(int16_t(c.x), int16_t(c.y), int16_t(c.count), 14, c.solid);
    if (c.every)
        for (int i = 0; i < c.count; i += c.every) expected.at(c.x, c.y + i) = 14;
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, VerticalLineTest, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- FrameRect ----

const Rect kFrames[] = {
    R(10, 10, 50, 30),  // ragged on both sides
    R(8, 40, 15, 41),   // one byte wide, two rows
    R(100, 100, 100, 120),  // one column
    R(0, 0, 639, 479),  // the whole screen
    R(3, 200, 4, 260),
};

// The narrow frames are where sides meet: in the one-column frame left and right are the same
// pixels, and in the two-row frame there is nothing between top and bottom. Each outline pixel
// must still be inverted exactly once, corners included.
TEST_F(DrawingTest, FrameDrawsTheOutlineOnce) {
    for (const Rect& r : kFrames) {
        Picture expected = Picture::Noise(5);
        Show(expected);
        SetWriteOperation(OpXor);
        FrameRect(r, 2);
        SetWriteOperation(OpCopy);
        // Under XOR a pixel drawn twice would come out unchanged.
        for (int y = r.A.Y; y <= r.B.Y; ++y)
            for (int x = r.A.X; x <= r.B.X; ++x)
                if (y == r.A.Y || y == r.B.Y || x == r.A.X || x == r.B.X) expected.at(x, y) ^= 2;
        EXPECT_TRUE(ScreenIs(expected)) << r.A.X << "," << r.A.Y << " - " << r.B.X << "," << r.B.Y;
    }
}

// XOR with the same colour undoes itself: 5 becomes 7 and then 5 again. A pixel drawn twice within
// one frame would pass here too, so this does not replace the test that the outline is drawn once.
TEST_F(DrawingTest, FrameUnderXorTwiceRestoresTheScreen) {
    const Picture before = Picture::Noise(6);
    Show(before);
    SetWriteOperation(OpXor);
    for (const Rect& r : kFrames) FrameRect(r, 2);
    for (const Rect& r : kFrames) FrameRect(r, 2);
    SetWriteOperation(OpCopy);
    EXPECT_TRUE(ScreenIs(before));
}

// Top and bottom are the same row here. Drawing both under XOR would cancel out and leave the 21
// pixels unchanged.
TEST_F(DrawingTest, FrameOneRowHighDrawsTheRowOnce) {
    Picture expected = Picture::Noise(8);
    Show(expected);
    SetWriteOperation(OpXor);
    FrameRect(R(20, 30, 40, 30), 5);
    SetWriteOperation(OpCopy);
    for (int x = 20; x <= 40; ++x) expected.at(x, 30) ^= 5;
    EXPECT_TRUE(ScreenIs(expected));
}

// ---- FillRect ----

struct FillCase {
    Rect r;
    FillPattern pattern;
    uint8_t op;
};

// The fill from x = 9 to 13 on row 2 stays inside one byte and uses pattern row 24h, whose set
// bits fall on x = 10 and 13. Of the later cases, 3 to 207 has a ragged left edge and a whole last
// byte, 8 to 100 the reverse, and 16 to 23 is exactly one byte wide.
const FillCase kFills[] = {
    {R(0, 0, 639, 479), SolidPattern, OpCopy},
    {R(3, 5, 200, 77), SolidPattern, OpCopy},
    {R(3, 5, 200, 77), CheckerPattern, OpCopy},
    {R(17, 9, 18, 90), CheckerPattern, OpCopy},
    {R(9, 2, 13, 2), {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, OpCopy},
    {R(1, 1, 300, 40), {0xF0, 0x0F, 0xFF, 0x00, 0x3C, 0xC3, 0x01, 0x80}, OpOr},
    {R(5, 100, 600, 130), CheckerPattern, OpXor},
    {R(5, 100, 600, 130), SolidPattern, OpAnd},
    // Whole screen rows, edges that are whole bytes on one side or both.
    {R(0, 3, 639, 50), CheckerPattern, OpXor},
    {R(0, 10, 639, 20), SolidPattern, OpXor},
    {R(3, 5, 207, 20), CheckerPattern, OpCopy},
    {R(8, 5, 100, 20), {0xF0, 0x0F, 0xFF, 0x00, 0x3C, 0xC3, 0x01, 0x80}, OpCopy},
    {R(16, 5, 23, 9), CheckerPattern, OpOr},
};

class FillRectTest : public ScreenTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRectTest, FillsThePatternAnchoredToTheScreen) {
    const FillCase& c = GetParam();
    Picture expected = Picture::Noise(11);
    Show(expected);
    SetWriteOperation(c.op);
    FillRect(c.r, 6, c.pattern);
    SetWriteOperation(OpCopy);
    ReferenceFill(expected, c.r.A.X, c.r.A.Y, c.r.B.X, c.r.B.Y, 6, c.pattern, c.op);
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FillRectTest, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The pattern is tied to the screen, so the second fill meets the same pixels and copy writes the
// same colour again. The overlapping bands of DrawShade count on this.
TEST_F(DrawingTest, CheckerFillTwiceEqualsOnce) {
    Show(Picture::Noise(12));
    FillRect(R(7, 7, 333, 99), 4, CheckerPattern);
    const Picture once = Screen();
    FillRect(R(7, 7, 333, 99), 4, CheckerPattern);
    EXPECT_TRUE(ScreenIs(once));
}

// The bottom, 19, is one less than the top, 20, which makes the height zero. This must not be
// taken as a very large row count.
TEST_F(DrawingTest, FillWithNoRowsDrawsNothing) {
    const Picture before = Picture::Noise(13);
    Show(before);
    FillRect(R(10, 20, 30, 19), 7, SolidPattern);
    EXPECT_TRUE(ScreenIs(before));
}

// ---- DrawShade ----

struct ShadeCase {
    uint16_t kind;
    // The width of the bands in pixels for the inner and drop shades. The bar keeps its two
    // columns whatever the size, which is why it is tried with 2 and 9.
    int size;
    FillPattern pattern;
};

const ShadeCase kShades[] = {
    {ShadeInner, 2, SolidPattern}, {ShadeInner, 3, CheckerPattern}, {ShadeBar, 2, SolidPattern},
    {ShadeBar, 9, CheckerPattern}, {ShadeDrop, 2, CheckerPattern}, {ShadeDrop, 4, SolidPattern},
    {ShadeDrop, 7, CheckerPattern},
};

class DrawShadeTest : public ScreenTest, public ::testing::WithParamInterface<ShadeCase> {};

TEST_P(DrawShadeTest, FillsTheBandsOfItsKind) {
    const ShadeCase& c = GetParam();
    const int x1 = 41, y1 = 33, x2 = 203, y2 = 150, s = c.size;
    Picture expected = Picture::Noise(14);
    Show(expected);
    DrawShade(R(x1, y1, x2, y2), c.kind, int16_t(s), 3, c.pattern);
    if (c.kind == ShadeInner) {
        // The inner shade lies just inside the left and top edges. With size 2 the left band
        // covers columns 42 and 43, rows 34 to 149, and leaves the outline itself alone.
        ReferenceFill(expected, x1 + 1, y1 + 1, x1 + s, y2 - 1, 3, c.pattern);
        ReferenceFill(expected, x1 + 1, y1 + 1, x2 - 1, y1 + s, 3, c.pattern);
    } else if (c.kind == ShadeBar) {
        // The bar begins two rows lower than the inner shade, at row 36, and has no band along the
        // top.
        ReferenceFill(expected, x1 + 1, y1 + 3, x1 + 2, y2 - 1, 3, c.pattern);
    } else {
        // The bands overlap in the corner square; filled twice it looks filled once.
        ReferenceFill(expected, x2 + 1, y1 + s + 1, x2 + s, y2 + s, 3, c.pattern);
        // The drop shade lies outside the rectangle, moved down and right by its size. With size 4
        // the bottom band covers rows 151 to 154 from x = 46 to 207, and the right band columns
        // 204 to 207 from row 38.
        ReferenceFill(expected, x1 + s + 1, y2 + 1, x2 + s, y2 + s, 3, c.pattern);
    }
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawShadeTest, ::testing::ValuesIn(kShades),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The kind is a plain number, so a caller can pass one that is none of the three shades. The
// screen must then stay as it is.
TEST_F(DrawingTest, UnknownShadeKindDrawsNothing) {
    const Picture before = Picture::Noise(15);
    Show(before);
    DrawShade(R(40, 40, 100, 100), 2, 3, 9, SolidPattern);
    EXPECT_TRUE(ScreenIs(before));
}

// ---- RecolourRect ----

// Black "text" (a diagonal of pixels and a block) on white, inside a picture of other colours.
Picture TextOnWhite(const Rect& r) {
    // Inside the rectangle there are just the colours 0 and 15, which the recolouring test relies
    // on when it works out its result. The noise around it shows whether the edges are kept.
    Picture p = Picture::Noise(16);
    for (int y = r.A.Y; y <= r.B.Y; ++y)
        for (int x = r.A.X; x <= r.B.X; ++x)
            p.at(x, y) = ((x + y) % 5 == 0 || (x % 7 < 2 && y % 3 == 0)) ? 0 : 15;
    return p;
}

TEST_F(DrawingTest, RecolourTakesThePairsFromTheEnd) {
    const Rect r = R(13, 20, 141, 35);
    Picture expected = TextOnWhite(r);
    Show(expected);
    const uint8_t pairs[] = {0x00, 0x0F, 0x0F, 0x04};
    RecolourRect(r, pairs);
    // White text on colour 4; front to back would have turned both into 4.
    int white = 0;
    for (int y = r.A.Y; y <= r.B.Y; ++y) {
        for (int x = r.A.X; x <= r.B.X; ++x) {
            uint8_t& c = expected.at(x, y);
            // Two outcomes are enough because the rectangle held two colours: the last pair has
            // turned 15 into 4 before the first pair turns 0 into 15.
            c = c == 0 ? 15 : 4;
            white += c == 15;
        }
    }
    // Makes sure there was black text to recolour. Without it the check of the screen could pass
    // with the first pair never put to use.
    EXPECT_GT(white, 0);
    EXPECT_TRUE(ScreenIs(expected));
}

struct RecolourCase {
    const char* what;
    std::vector<uint8_t> pairs;
    // Written out by hand and not worked out from the pairs, so the test does not share a
    // misreading of their order with the code it checks.
    std::vector<std::pair<uint8_t, uint8_t>> passes;  // applied in this order
};

// In the link swap a pixel of colour 11 becomes 1 in the first pass and 15 in the last, while 15
// ends as 11. In the chained case 1 becomes 2 and then 3, so 1 and 2 both end as 3. With an odd
// length the pairs are counted from the end, and the first byte is left without a partner.
const RecolourCase kRecolours[] = {
    {"empty string", {}, {}},
    {"one byte", {0x07}, {}},
    {"one pair", {0x0F, 0x06}, {{0x0F, 0x06}}},
    {"odd length ignores the first byte", {0x03, 0x05, 0x09}, {{0x05, 0x09}}},
    {"link swap", {0x01, 0x0F, 0x0F, 0x0B, 0x0B, 0x01}, {{0x0B, 0x01}, {0x0F, 0x0B}, {0x01, 0x0F}}},
    {"chained passes", {0x02, 0x03, 0x01, 0x02}, {{0x01, 0x02}, {0x02, 0x03}}},
};

class RecolourTest : public ScreenTest, public ::testing::WithParamInterface<RecolourCase> {};

TEST_P(RecolourTest, ReplacesOnlyInsideTheRectangle) {
    const RecolourCase& c = GetParam();
    const Rect r = R(5, 60, 300, 90);  // ragged edges: pixels 0-4 and 301-303 share bytes
    Picture expected = Picture::Noise(17);
    Show(expected);
    RecolourRect(r, c.pairs);
    // Each pass covers the whole rectangle before the next begins, and sees the colours the
    // earlier ones left.
    for (auto [from, to] : c.passes)
        for (int y = r.A.Y; y <= r.B.Y; ++y)
            for (int x = r.A.X; x <= r.B.X; ++x)
                if (expected.at(x, y) == from) expected.at(x, y) = to;
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecolourTest, ::testing::ValuesIn(kRecolours),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Both edges fall in the byte of pixels 16 to 23, so the left and right limits must hold together:
// 16, 17, 22 and 23 stay white.
TEST_F(DrawingTest, RecolourInsideOneByte) {
    Picture expected = Picture::Plain(15);
    Show(expected);
    const uint8_t pairs[] = {0x0F, 0x0C};
    RecolourRect(R(18, 4, 21, 6), pairs);
    for (int y = 4; y <= 6; ++y)
        for (int x = 18; x <= 21; ++x) expected.at(x, y) = 12;
    EXPECT_TRUE(ScreenIs(expected));
}

// ---- GetPixel and ClearScreen ----

TEST_F(DrawingTest, GetPixelReturnsWhatFillRectWrote) {
    Show(Picture::Noise(18));
    // The corners of the screen, the two sides of a byte boundary (7 and 8) and some points
    // between. Each colour is written over the one before, so bits left from the old colour would
    // show.
    const int points[][2] = {{0, 0}, {7, 0}, {8, 1}, {333, 222}, {639, 479}, {600, 3}};
    for (uint8_t colour = 0; colour < 16; ++colour) {
        for (const auto& p : points) {
            const int16_t x = int16_t(p[0]), y = int16_t(p[1]);
            FillRect(Rect{{x, y}, {x, y}}, colour, SolidPattern);
            EXPECT_EQ(GetPixel(x, y), colour) << p[0] << "," << p[1];
        }
    }
}

TEST_F(DrawingTest, GetPixelReadsEveryPixelOfAPicture) {
    const Picture picture = Picture::Noise(19);
    Show(picture);
    // A step of 7 rows still meets each value of y % 8, at a seventh of the reads. ASSERT stops at
    // the first wrong pixel and spares a flood of messages.
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(GetPixel(int16_t(x), int16_t(y)), picture.at(x, y));
}

TEST_F(DrawingTest, ClearScreenFillsRowsUpToScreenMaxY) {
    Show(Picture::Noise(20));
    ClearScreen(8);
    EXPECT_TRUE(ScreenIs(Picture::Plain(8)));

    Picture expected = Picture::Noise(21);
    Show(expected);
    // ScreenMaxY is shared by the whole program. It is put back right after the call, or later
    // tests would clear only the top of the screen. It names the last row, so 99 means 100 rows.
    const int16_t saved = ScreenMaxY;
    ScreenMaxY = 99;
    ClearScreen(3);
    ScreenMaxY = saved;
    for (int y = 0; y <= 99; ++y)
        for (int x = 0; x < kWidth; ++x) expected.at(x, y) = 3;
    EXPECT_TRUE(ScreenIs(expected));
}

// ---- MoveRectPixels ----

struct MoveCase {
    Rect r;
    int dx, dy;
};

// Rectangles and deltas must keep the moved copy on the screen, since the expected picture is
// written at the moved place without a check.
const MoveCase kMoves[] = {
    {R(10, 10, 50, 30), 2, 2},    {R(12, 12, 52, 32), -2, -2}, {R(10, 10, 50, 30), 0, 1},
    {R(10, 10, 50, 30), 0, -3},   {R(100, 100, 300, 150), 8, 3}, {R(100, 100, 300, 150), -8, -3},
    {R(3, 40, 5, 45), 1, 1},      {R(3, 40, 5, 45), 4, 2},       {R(200, 300, 260, 302), 7, 5},
    {R(201, 300, 262, 310), -5, -1}, {R(0, 0, 620, 20), 3, 1},   {R(16, 400, 31, 479), 0, 0},
    {R(9, 60, 630, 70), -1, -6},
    // Beyond the deltas the desktop uses: sideways only, against the row order, further than
    // a byte.
    {R(30, 200, 90, 210), -4, 0}, {R(30, 200, 90, 210), 5, 0}, {R(30, 200, 90, 210), 3, -2},
    {R(30, 200, 90, 210), -3, 2}, {R(30, 200, 90, 210), 12, 1}, {R(30, 200, 90, 210), -19, -4},
};

class MoveRectTest : public ScreenTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRectTest, CopiesThePixelsToTheMovedRectangle) {
    const MoveCase& c = GetParam();
    const Picture before = Picture::Noise(22);
    Show(before);
    MoveRectPixels(c.r, Point{int16_t(c.dx), int16_t(c.dy)});
    // Source and target mostly overlap, so the expected pixels are read from the untouched
    // picture. Moving rows 10 to 30 down by 2 from the top would overwrite row 12 before it had
    // been copied; the result must look as if all was read first.
    Picture expected = before;
    for (int y = c.r.A.Y; y <= c.r.B.Y; ++y)
        for (int x = c.r.A.X; x <= c.r.B.X; ++x) expected.at(x + c.dx, y + c.dy) = before.at(x, y);
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveRectTest, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DrawingTest, MoveByTwoTwoShiftsTheButtonFace) {
    const Picture before = Picture::Noise(23);
    Show(before);
    MoveRectPixels(R(10, 10, 50, 30), Point{2, 2});
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 40; ++i)
            ASSERT_EQ(platform::VgaPixel(vga(), 12 + i, 12 + j), before.at(10 + i, 10 + j))
                << i << "," << j;
    // The strip the face left keeps its old pixels, for the caller to redraw.
    for (int y = 10; y <= 30; ++y) EXPECT_EQ(platform::VgaPixel(vga(), 10, y), before.at(10, y));
}

// ---- ScrollRectRows ----

struct ScrollCase {
    Rect r;
    // Rows to move by, negative for up. The moved rows must stay on the screen: rows 1 to 479 go
    // up by 1, rows 0 to 478 down by 1.
    int dy;
};

const ScrollCase kScrolls[] = {
    {R(13, 50, 300, 200), -16}, {R(13, 50, 300, 200), 16}, {R(0, 1, 639, 479), -1},
    {R(0, 0, 639, 478), 1},     {R(100, 10, 100, 10), 5},  {R(20, 100, 27, 140), -3},
};

class ScrollRowsTest : public ScreenTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollRowsTest, CopiesTheWidenedRows) {
    const ScrollCase& c = GetParam();
    const Picture before = Picture::Noise(24);
    Show(before);
    ScrollRectRows(c.r, int16_t(c.dy));
    Picture expected = before;
    // Whole bytes are scrolled, so the sides are widened to byte edges: 13 to 300 becomes 8 to
    // 303, and the single pixel at 100 becomes 96 to 103. A caller must expect the neighbours in
    // those bytes to move too.
    const int x1 = c.r.A.X / 8 * 8, x2 = c.r.B.X / 8 * 8 + 7;
    for (int y = c.r.A.Y; y <= c.r.B.Y; ++y)
        for (int x = x1; x <= x2; ++x) expected.at(x, y + c.dy) = before.at(x, y);
    EXPECT_TRUE(ScreenIs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollRowsTest, ::testing::ValuesIn(kScrolls),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace orlo::test
