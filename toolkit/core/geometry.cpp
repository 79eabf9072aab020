/*
 * Does the in-place arithmetic on points and inclusive rectangles behind moving, hit testing and
 * centring. Changes to a rectangle go through its two corner points, whose sums wrap instead of
 * overflowing.
 */
#include "toolkit/core/geometry.h"

namespace orlo {

namespace {
// Sums and differences wrap at 16 bits, as the machine's registers do.
int16_t Add16(int16_t a, int16_t b) { return int16_t(uint16_t(a) + uint16_t(b)); }
int16_t Sub16(int16_t a, int16_t b) { return int16_t(uint16_t(a) - uint16_t(b)); }
}  // namespace

void Point::Assign(int16_t x, int16_t y) {
    X = x;
    Y = y;
}

// Because of the wrap, -32768 stays -32768.
void Point::Negate() {
    X = Sub16(0, X);
    Y = Sub16(0, Y);
}

void Point::CopyFrom(const Point& p) { *this = p; }

void Point::Subtract(const Point& p) {
    X = Sub16(X, p.X);
    Y = Sub16(Y, p.Y);
}

void Point::Offset(int16_t dx, int16_t dy) {
    X = Add16(X, dx);
    Y = Add16(Y, dy);
}

bool Point::Equals(const Point& p) const { return X == p.X && Y == p.Y; }

void Rect::Assign(int16_t ax, int16_t ay, int16_t bx, int16_t by) {
    A.Assign(ax, ay);
    B.Assign(bx, by);
}

void Rect::CopyFrom(const Rect& r) { *this = r; }

void Rect::Adjust(int16_t dax, int16_t day, int16_t dbx, int16_t dby) {
    A.Offset(dax, day);
    B.Offset(dbx, dby);
}

bool Rect::Contains(const Point& p) const {
    // An X of -1 turns into 65535, beyond a right edge of 639.
    uint16_t x = uint16_t(p.X), y = uint16_t(p.Y);
    return uint16_t(A.X) <= x && x <= uint16_t(B.X) && uint16_t(A.Y) <= y && y <= uint16_t(B.Y);
}

int16_t Rect::Extent(bool horizontal) const {
    return horizontal ? Add16(Sub16(B.X, A.X), 1) : Add16(Sub16(B.Y, A.Y), 1);
}

void CentreAxis(int16_t& start, int16_t& end, int16_t room) {
    if (start != -1) return;
    // The size is read before end is overwritten. A size of 200 in a room of 640 gives 220 to 419;
    // 700 gives 0 to 699.
    const int16_t size = end;
    start = size < room ? int16_t((room - size) / 2) : int16_t(0);
    end = int16_t(start + size - 1);
}

}  // namespace orlo
