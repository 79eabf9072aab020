// Points and rectangles: 16-bit arithmetic, inclusive corners, unsigned containment.
#include <gtest/gtest.h>

#include "toolkit/core/geometry.h"

using namespace orlo;

namespace {

// Each step is chosen to cross the 16-bit limits: 32767 + 1 becomes -32768, and -32768 - 1 becomes
// 32767.
TEST(Point, ArithmeticWrapsAtSixteenBits) {
    Point p;
    p.Assign(32767, -32768);
    p.Offset(1, -1);
    EXPECT_EQ(p, (Point{-32768, 32767}));
    p.Negate();  // -(-32768) is -32768 again in 16 bits
    EXPECT_EQ(p, (Point{-32768, -32767}));
    p.Subtract(Point{1, 1});
    EXPECT_EQ(p, (Point{32767, -32768}));

    Point q;
    q.CopyFrom(p);
    EXPECT_TRUE(q.Equals(p));
    q.Offset(0, 1);
    EXPECT_FALSE(q.Equals(p));
}

TEST(Rect, AdjustShrinksExtendsAndMoves) {
    Rect r;
    r.Assign(10, 20, 109, 69);
    // Both corners belong to the rectangle, so the extent is the difference plus one: 109 - 10 + 1
    // = 100 across with true, 69 - 20 + 1 = 50 down with false.
    EXPECT_EQ(r.Extent(true), 100);
    EXPECT_EQ(r.Extent(false), 50);

    Rect shrunk;
    shrunk.CopyFrom(r);
    // The four values are added to the left, top, right and bottom in turn, so this takes 3 pixels
    // off each side and the width drops by 6.
    shrunk.Adjust(3, 3, -3, -3);
    EXPECT_EQ(shrunk, (Rect{{13, 23}, {106, 66}}));
    EXPECT_EQ(shrunk.Extent(true), 94);

    Rect moved = r;
    // Equal amounts for both corners move the rectangle and keep its size.
    moved.Adjust(-10, 5, -10, 5);
    EXPECT_EQ(moved, (Rect{{0, 25}, {99, 74}}));
    EXPECT_EQ(moved.Extent(true), r.Extent(true));

    Rect one;
    one.Assign(7, 7, 7, 7);
    EXPECT_EQ(one.Extent(true), 1);
    EXPECT_EQ(one.Extent(false), 1);
}

// Coordinates are compared as unsigned numbers. In the last case the left edge -5 counts as 65531,
// so x = 0 lies to the left of it and the point is outside.
TEST(Rect, ContainsBothCornersAndComparesUnsigned) {
    const Rect r{{0, 0}, {639, 479}};
    const Rect small{{10, 20}, {30, 40}};
    struct Case {
        Rect rect;
        Point p;
        bool inside;
    } cases[] = {
        {small, {10, 20}, true},    // corner A
        {small, {30, 40}, true},    // corner B is inside too
        {small, {31, 40}, false},
        {small, {30, 41}, false},
        {small, {9, 30}, false},
        {r, {639, 479}, true},
        {r, {-1, 0}, false},        // 0xFFFF as an unsigned number
        {r, {0, -1}, false},
        {r, {-32768, 100}, false},
        {Rect{{-5, 0}, {10, 10}}, {0, 5}, false},  // a negative corner is a huge one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.X << "," << c.p.Y << ") in (" << c.rect.A.X
                                        << "," << c.rect.A.Y << ")-(" << c.rect.B.X << ","
                                        << c.rect.B.Y << ")");
        EXPECT_EQ(c.rect.Contains(c.p), c.inside);
    }
}

}  // namespace
