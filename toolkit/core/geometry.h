// Pixel geometry of the toolkit: points and rectangles on the 640 x 480 screen. Coordinates
// are signed 16-bit and all arithmetic wraps at 16 bits, as on the machine the system targets.
#pragma once

#include <cstdint>

namespace orlo {

struct Point {
    int16_t X = 0;
    int16_t Y = 0;

    void Assign(int16_t x, int16_t y);
    void Negate();
    void CopyFrom(const Point& p);
    void Subtract(const Point& p);
    void Offset(int16_t dx, int16_t dy);
    bool Equals(const Point& p) const;

    friend bool operator==(const Point&, const Point&) = default;
};
static_assert(sizeof(Point) == 4);

// A rectangle from corner A (top-left) to corner B (bottom-right), both corners included:
// the width is B.X - A.X + 1, and a one-pixel rectangle has A = B.
struct Rect {
    Point A;
    Point B;

    void Assign(int16_t ax, int16_t ay, int16_t bx, int16_t by);
    void CopyFrom(const Rect& r);
    // Adds the deltas to A.X, A.Y, B.X, B.Y: (d, d, -d, -d) shrinks by d on every side,
    // (dx, dy, dx, dy) moves the rectangle.
    void Adjust(int16_t dax, int16_t day, int16_t dbx, int16_t dby);
    // Compares the coordinates as unsigned 16-bit numbers, so a negative coordinate lies
    // outside every rectangle whose corners are on the screen.
    bool Contains(const Point& p) const;
    // The width when horizontal is true, otherwise the height.
    int16_t Extent(bool horizontal) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};
static_assert(sizeof(Rect) == 8);

// Centres one axis of relative bounds: a -1 start means the end holds the size, to be placed
// in the middle of `room` (at the start when it does not fit). Any other start is left as it is.
void CentreAxis(int16_t& start, int16_t& end, int16_t room);

}  // namespace orlo
