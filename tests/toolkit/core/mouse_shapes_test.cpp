// The pointer table: hot spots, and pictures that read on any background.
#include <gtest/gtest.h>

#include "toolkit/core/mouse_shapes.h"

using namespace orlo;

namespace {

enum class Pixel { Transparent, Black, White, Inverted };

// Decodes one pixel from the two masks, where bit 15 is the leftmost column: x = 3 tests 0x1000. A
// set screen bit keeps the background, or inverts it if the cursor bit is set too. A clear one
// gives white or black by the cursor bit. The masks are indexed without a check, so x and y must
// lie in 0 to 15.
Pixel At(const MouseShape& s, int x, int y) {
    bool screen = s.ScreenMask[y] & (0x8000 >> x);
    bool cursor = s.CursorMask[y] & (0x8000 >> x);
    if (screen) return cursor ? Pixel::Inverted : Pixel::Transparent;
    return cursor ? Pixel::White : Pixel::Black;
}

TEST(MouseShapes, HotSpots) {
    const struct {
        PointerIndex index;
        uint8_t x, y;
    } want[] = {
        {PointerArrow, 1, 1},     {PointerMove, 7, 7},          {PointerHourglass, 7, 8},
        {PointerCrosshair, 7, 7}, {PointerQuestion, 8, 7},      {PointerPencil, 0, 15},
        {PointerTick, 3, 11},     {PointerIBeam, 6, 6},         {PointerCross, 8, 7},
        {PointerHand, 7, 7},      {PointerUpRightArrow, 14, 1}, {PointerPointingHand, 6, 2},
    };
    // A shape added to the table does not compile here until its hot spot is listed as well.
    static_assert(std::size(want) == PointerShapeCount);
    for (const auto& w : want) {
        SCOPED_TRACE(testing::Message() << "shape " << int(w.index));
        EXPECT_EQ(MouseShapes[w.index].HotX, w.x);
        EXPECT_EQ(MouseShapes[w.index].HotY, w.y);
    }
    EXPECT_EQ(ArrowPointer, &MouseShapes[PointerArrow]);
}

// A white body inside a black outline: no white pixel borders on a transparent one or on the
// edge of the picture, nothing is drawn inverted, and the hot spot lies on the picture or
// right beside it.
TEST(MouseShapes, WhiteBodiesInBlackOutlines) {
    for (int i = 0; i < PointerShapeCount; ++i) {
        SCOPED_TRACE(testing::Message() << "shape " << i);
        const MouseShape& s = MouseShapes[i];
        int white = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                Pixel p = At(s, x, y);
                EXPECT_NE(p, Pixel::Inverted);
                if (p != Pixel::White) continue;
                ++white;
                // Left, right, up and down; diagonal neighbours are not checked, so an outline may
                // step diagonally.
                const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    // ASSERT leaves the test at once, which keeps At from reading outside the
                    // masks: a white pixel in row 0 would ask for row -1.
                    ASSERT_TRUE(nx >= 0 && nx < 16 && ny >= 0 && ny < 16);
                    EXPECT_NE(At(s, nx, ny), Pixel::Transparent);
                }
            }
        }
        // Without this, a picture with no white in it would pass, since the neighbour checks run
        // for white pixels only.
        EXPECT_GT(white, 8);
        bool near = false;
        // Looks at the 3 by 3 pixels around the hot spot, clipped to the picture. For the pencil's
        // (0, 15) that leaves four pixels.
        for (int y = s.HotY - 1; y <= s.HotY + 1; ++y)
            for (int x = s.HotX - 1; x <= s.HotX + 1; ++x)
                if (x >= 0 && x < 16 && y >= 0 && y < 16 && At(s, x, y) != Pixel::Transparent)
                    near = true;
        EXPECT_TRUE(near);
    }
}

TEST(MouseShapes, UpRightArrowMirrorsTheArrow) {
    const MouseShape& left = MouseShapes[PointerArrow];
    const MouseShape& right = MouseShapes[PointerUpRightArrow];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(At(left, x, y), At(right, 15 - x, y));
    EXPECT_EQ(right.HotX, 15 - left.HotX);
    EXPECT_EQ(right.HotY, left.HotY);
}

}  // namespace
