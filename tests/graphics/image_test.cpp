// Run-length images: the header, the runs row by row, the transparent first colour and the
// write operation, pixel by pixel against a reference picture.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/image.h"
#include "graphics/vga_driver.h"
#include "screen_fixture.h"

namespace orlo::test {
namespace {

struct Run {
    uint8_t colour;
    int length;
};
using Rows = std::vector<std::vector<Run>>;

// The stored form: width and height big-endian, then two bytes a run.
std::vector<uint8_t> Encode(int width, const Rows& rows) {
    std::vector<uint8_t> b = {uint8_t(width >> 8), uint8_t(width), uint8_t(rows.size() >> 8),
                              uint8_t(rows.size())};
    for (const auto& row : rows) {
        for (const Run& run : row) {
            b.push_back(uint8_t(run.colour << 4 | run.length >> 8));
            b.push_back(uint8_t(run.length));
        }
    }
    return b;
}

// What DrawImage should do; `transparent` -1 for none.
void Reference(Picture& p, int x, int y, const Rows& rows, int transparent, uint8_t op = OpCopy) {
    for (size_t r = 0; r < rows.size(); ++r) {
        int column = 0;
        for (const Run& run : rows[r]) {
            if (run.colour != transparent)
                for (int i = 0; i < run.length; ++i) {
                    uint8_t& px = p.at(x + column + i, y + int(r));
                    px = Combine(op, px, run.colour);
                }
            column += run.length;
        }
    }
}

// A picture that uses every colour, starts with colour 0 and comes back to it in later
// rows, has runs that start and end inside bytes, a run of zero length, and runs longer
// than 255 pixels (the length's high nibble).
const Rows kPicture = {
    {{0, 3}, {5, 10}, {0, 7}, {12, 280}, {1, 300}},
    {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1},
     {13, 1}, {14, 1}, {15, 1}, {0, 586}},
    {{0, 0}, {15, 17}, {0, 300}, {9, 283}},
    {{0, 600}},
    {{7, 299}, {0, 2}, {7, 299}},
};
constexpr int kPictureWidth = 600;

using ImageTest = ScreenTest;

TEST_F(ImageTest, HeaderIsBigEndian) {
    const std::vector<uint8_t> bytes = Encode(kPictureWidth, kPicture);
    const Image image(bytes);
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 5);
    const uint8_t too_short[] = {1, 2, 3};
    EXPECT_EQ(Image(too_short).Width(), 0);
    EXPECT_EQ(Image(too_short).Height(), 0);
}

TEST_F(ImageTest, FirstColourIsTransparentInEveryRow) {
    for (int x : {0, 3, 8, 21, 39}) {
        Picture expected = Picture::Noise(uint32_t(x + 1));
        Show(expected);
        const std::vector<uint8_t> bytes = Encode(kPictureWidth, kPicture);
        DrawImage(int16_t(x), 100, false, Image(bytes));
        Reference(expected, x, 100, kPicture, 0);
        EXPECT_TRUE(ScreenIs(expected)) << "at x " << x;
    }
}

TEST_F(ImageTest, OpaqueDrawsEveryColour) {
    Picture expected = Picture::Noise(2);
    Show(expected);
    const std::vector<uint8_t> bytes = Encode(kPictureWidth, kPicture);
    DrawImage(13, 7, true, Image(bytes));
    Reference(expected, 13, 7, kPicture, -1);
    EXPECT_TRUE(ScreenIs(expected));
}

TEST_F(ImageTest, TransparentIsTheFirstRunsColourWhateverItIs) {
    // An icon on a colour-6 background: colour 6 is left alone, colour 0 is drawn.
    const Rows icon = {
        {{6, 4}, {0, 8}, {6, 4}},
        {{6, 2}, {0, 2}, {14, 8}, {0, 2}, {6, 2}},
        {{0, 16}},
        {{6, 16}},
    };
    Picture expected = Picture::Noise(3);
    Show(expected);
    const std::vector<uint8_t> bytes = Encode(16, icon);
    DrawImage(301, 401, false, Image(bytes));
    Reference(expected, 301, 401, icon, 6);
    EXPECT_TRUE(ScreenIs(expected));
}

TEST_F(ImageTest, TheWriteOperationApplies) {
    for (uint8_t op : {OpAnd, OpOr, OpXor}) {
        Picture expected = Picture::Noise(op);
        Show(expected);
        const std::vector<uint8_t> bytes = Encode(kPictureWidth, kPicture);
        SetWriteOperation(op);
        DrawImage(5, 200, false, Image(bytes));
        SetWriteOperation(OpCopy);
        Reference(expected, 5, 200, kPicture, 0, op);
        EXPECT_TRUE(ScreenIs(expected)) << "operation " << int(op);
    }
}

// Large images are drawn a band of rows at a time: every band, and the rows where one ends
// and the next begins, get their runs, at every write operation and at edges inside bytes.
TEST_F(ImageTest, AnImageOfManyRowsIsDrawnWholeAcrossItsBands) {
    constexpr int kWidth = 611, kRows = 150;
    uint32_t seed = 7;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    Rows rows(kRows);
    for (auto& row : rows) {
        for (int left = kWidth; left > 0;) {
            const int length = std::min(left, 1 + next(40));
            row.push_back({uint8_t(next(16)), length});
            left -= length;
        }
    }
    const std::vector<uint8_t> bytes = Encode(kWidth, rows);
    ASSERT_TRUE(Image::Fits(bytes));
    for (uint8_t op : {OpCopy, OpXor}) {
        for (int x : {0, 5, 29}) {
            Picture expected = Picture::Noise(uint32_t(x + op));
            Show(expected);
            SetWriteOperation(op);
            DrawImage(int16_t(x), 317, false, Image(bytes));
            SetWriteOperation(OpCopy);
            Reference(expected, x, 317, rows, rows[0][0].colour, op);
            EXPECT_TRUE(ScreenIs(expected)) << "operation " << int(op) << " at x " << x;
        }
    }
}

TEST_F(ImageTest, DrawingStopsAtTheLastRowOrTheEndOfTheBytes) {
    // Runs after the last row are not drawn.
    Rows rows = {{{3, 10}}, {{4, 10}}};
    std::vector<uint8_t> bytes = Encode(10, rows);
    bytes[3] = 1;  // the header says one row
    Picture expected = Picture::Noise(4);
    Show(expected);
    DrawImage(50, 50, true, Image(bytes));
    Reference(expected, 50, 50, {rows[0]}, -1);
    EXPECT_TRUE(ScreenIs(expected));

    // Bytes that end before the rows do: what is there is drawn, nothing past it is read.
    bytes = Encode(10, {{{3, 4}, {5, 6}}, {{4, 10}}, {{6, 10}}});
    bytes.pop_back();  // the last run has lost its second byte
    Show(expected);
    DrawImage(50, 60, true, Image(bytes));
    Reference(expected, 50, 60, {{{3, 4}, {5, 6}}, {{4, 10}}}, -1);
    EXPECT_TRUE(ScreenIs(expected));

    // A header alone, or an image of no rows, draws nothing.
    const uint8_t empty[] = {0, 10, 0, 0, 0x30, 10};
    const uint8_t header_only[] = {0, 10, 0, 1};
    Show(expected);
    DrawImage(50, 70, true, Image(empty));
    DrawImage(50, 70, true, Image(header_only));
    EXPECT_TRUE(ScreenIs(expected));
}

TEST(ImageFits, WholeImagesTheScreenCanHoldAndNothingElse) {
    std::vector<uint8_t> good = Encode(kPictureWidth, kPicture);
    EXPECT_TRUE(Image::Fits(good));
    EXPECT_TRUE(Image::Fits(Encode(640, {{{1, 640}}})));

    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    const std::vector<std::vector<uint8_t>> damaged = {
        {},                                                   // no header
        {0, 10, 0},                                           // a short header
        Encode(0, {}),                                        // no width, no rows
        Encode(641, {{{1, 641}}}),                            // wider than the screen
        Encode(10, Rows(481, {{1, 10}})),                     // taller than the screen
        Encode(10, {{{1, 4}, {2, 7}}}),                       // a run across the row's end
        Encode(10, {{{1, 10}}, {{1, 9}}}),                    // the last row short
        with([](auto& b) { b.resize(b.size() - 1); }),         // half a run
        with([](auto& b) { b.push_back(0x10); b.push_back(1); }),  // a run after the last row
        with([](auto& b) { b[3] = uint8_t(b[3] + 1); }),      // more rows said than stored
    };
    for (size_t i = 0; i < damaged.size(); ++i) EXPECT_FALSE(Image::Fits(damaged[i])) << i;
}

}  // namespace
}  // namespace orlo::test
