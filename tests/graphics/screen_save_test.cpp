// SaveRect and RestoreRect: the saved block's layout, and the area coming back.
#include <cstdint>
#include <cstring>

#include "graphics/vga_driver.h"
#include "screen_fixture.h"
#include "system/heap.h"

namespace orlo::test {
namespace {

Rect R(int x1, int y1, int x2, int y2) {
    return Rect{{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}};
}

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class ScreenSaveTest : public ScreenTest {
protected:
    void TearDown() override {
        FreeSized(save);
        ScreenTest::TearDown();
        EXPECT_EQ(FreeMemory(), free_at_start);
    }
    uint8_t* save = nullptr;
    const uint32_t free_at_start = FreeMemory();
};

TEST_F(ScreenSaveTest, BlockHoldsHeaderThenEachRowPlaneByPlane) {
    Show(Picture::Noise(30));
    const Rect r = R(13, 7, 50, 9);  // bytes 1..6 of rows 7..9
    SaveRect(r, save);
    ASSERT_NE(save, nullptr);
    const int width = 6, rows = 3;
    EXPECT_EQ(SizedSize(save), width * rows * 4 + 8);
    EXPECT_EQ(Word(save), 7 * 80 + 1);
    EXPECT_EQ(Word(save + 2), width);
    EXPECT_EQ(Word(save + 4), rows);
    const uint8_t* data = save + ScreenSaveHeaderSize;
    for (int row = 0; row < rows; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int k = 0; k < width; ++k)
                EXPECT_EQ(data[(row * 4 + plane) * width + k], vga().planes[plane][(7 + row) * 80 + 1 + k])
                    << "row " << row << " plane " << plane << " byte " << k;
}

TEST_F(ScreenSaveTest, RestoreBringsBackTheAreaWidenedToWholeBytes) {
    const Picture before = Picture::Noise(31);
    Show(before);
    const Rect r = R(21, 40, 130, 95);
    SaveRect(r, save);
    ASSERT_NE(save, nullptr);
    FillRect(R(0, 30, 300, 120), 5, SolidPattern);
    RestoreRect(save, true);
    EXPECT_EQ(save, nullptr);

    // Everything of bytes 2..16 of rows 40..95 is back, including pixels 16-20 and 131-135
    // outside the rectangle; the rest keeps the fill.
    Picture expected = before;
    for (int y = 30; y <= 120; ++y)
        for (int x = 0; x <= 300; ++x)
            if (!(y >= 40 && y <= 95 && x >= 16 && x <= 135)) expected.at(x, y) = 5;
    EXPECT_TRUE(ScreenIs(expected));
}

TEST_F(ScreenSaveTest, RestoreWithoutFreeKeepsTheBlockForAnotherRestore) {
    const Picture before = Picture::Noise(32);
    Show(before);
    SaveRect(R(0, 0, 639, 50), save);
    ASSERT_NE(save, nullptr);
    for (int i = 0; i < 2; ++i) {
        ClearScreen(uint8_t(9 + i));
        RestoreRect(save, false);
        ASSERT_NE(save, nullptr);
        Picture expected = Picture::Plain(uint8_t(9 + i));
        for (int y = 0; y <= 50; ++y)
            for (int x = 0; x < kWidth; ++x) expected.at(x, y) = before.at(x, y);
        EXPECT_TRUE(ScreenIs(expected)) << "restore " << i;
    }
}

TEST_F(ScreenSaveTest, LargestAllowedAreaFitsAndLargerIsRefused) {
    Show(Picture::Noise(33));
    // 80 bytes x 204 rows = 16,320 (within the 16,379 callers keep to).
    SaveRect(R(0, 0, 639, 203), save);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(SizedSize(save), 80 * 204 * 4 + 8);
    FreeSized(save);

    // The whole screen would need a block beyond 64 KB: nothing is allocated or copied.
    SaveRect(R(0, 0, 639, 479), save);
    EXPECT_EQ(save, nullptr);
    EXPECT_EQ(FreeMemory(), free_at_start);
}

TEST_F(ScreenSaveTest, FullHeapGivesNoSaveAndRestoreOfNoneDoesNothing) {
    const Picture before = Picture::Noise(34);
    Show(before);
    // The heap's policy is never asked: where a failed request is fatal, the program runs on.
    const HeapErrorFunction hook = HeapError;
    static bool asked;
    asked = false;
    HeapError = [](uint32_t, const void*) { return asked = true, false; };
    void* hog = HeapAlloc(FreeMemory() - 100);
    ASSERT_NE(hog, nullptr);
    SaveRect(R(0, 0, 100, 100), save);
    EXPECT_EQ(save, nullptr);
    EXPECT_FALSE(asked);
    HeapFree(hog);
    HeapError = hook;

    RestoreRect(save, true);
    EXPECT_EQ(save, nullptr);
    EXPECT_TRUE(ScreenIs(before));
}

}  // namespace
}  // namespace orlo::test
