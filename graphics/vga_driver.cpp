#include "graphics/vga_driver.h"

#include <algorithm>
#include <cstring>

#include "graphics/vga_registers.h"
#include "platform/pc.h"
#include "system/heap.h"

namespace orlo {

uint16_t VideoSegment = 0xA000;
int16_t ScreenMaxX = 639;
int16_t ScreenMaxY = 479;
uint8_t WriteOperation = OpCopy;

const FillPattern SolidPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const FillPattern CheckerPattern = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

namespace {

using namespace vga;

void VideoInt(platform::Regs& r) { platform::Int(0x10, r); }

uint16_t ByteOffset(int x, int y) { return uint16_t(y * kBytesPerRow + (x >> 3)); }

// A read that fills the latches, then a write of the same byte: inside the bracket the pixels
// of the Bit Mask take the Set/Reset colour and the others keep their latched values. The
// run form does the same for count bytes from offset, one after the other.
void Touch(uint16_t offset) { platform::VideoWrite(offset, platform::VideoRead(offset)); }
void Touch(uint16_t offset, int count) { platform::VideoCopySpan(offset, offset, count); }

// The masks of a run's first and last byte: the pixels from x on, and up to x.
uint8_t LeftMask(int x) { return uint8_t(0xFF >> (x & 7)); }
uint8_t RightMask(int x) { return uint8_t(0xFF << (7 - (x & 7))); }

// The horizontal run inside the bracket: pixels x .. x + length - 1 of row y whose bit in
// `pattern` is set. The pattern bit of a pixel is that of its screen x.
void LineCore(int x, int y, int length, uint8_t colour, uint8_t pattern) {
    if (length <= 0) return;
    uint16_t offset = ByteOffset(x, y);
    int room = 8 - (x & 7);  // pixels from x to the end of its byte
    uint8_t first = pattern & LeftMask(x);
    int remaining = 0;
    if (length <= room) {
        first &= uint8_t(0xFF << (room - length));
    } else {
        remaining = length - room;
    }
    Gc(kBitMask, first);
    Gc(kSetReset, colour);
    Touch(offset);
    if (remaining == 0) return;

    if (const int whole = remaining / 8; whole > 0) {
        Gc(kBitMask, pattern);
        Touch(uint16_t(offset + 1), whole);
        offset = uint16_t(offset + whole);
    }
    if (remaining % 8) {
        Gc(kBitMask, pattern & uint8_t(0xFF << (8 - remaining % 8)));
        Touch(++offset);
    }
}

// The vertical run inside the bracket: count pixels from (x, y) down, every one when solid is
// FFh, otherwise the 1st, 3rd, 5th ...
void ColumnCore(int x, int y, int count, uint8_t colour, uint8_t solid) {
    if (count <= 0) return;
    Gc(kSetReset, colour);
    Gc(kBitMask, uint8_t(0x80 >> (x & 7)));
    uint16_t offset = ByteOffset(x, y);
    // Every row, or every other row for a dotted column.
    const int step = solid == 0xFF ? 1 : 2;
    platform::VideoCopyRows(offset, offset, step * kBytesPerRow, 1, (count + step - 1) / step);
    Gc(kSetReset, 0);
}

// FillRect's rows inside the bracket; nothing when the rectangle has no rows. Every byte of
// the rectangle is drawn once and on its own, so the order of the rows does not matter: the
// rows of one pattern byte are drawn together, their left edges, middles and right edges each
// with one load of the Bit Mask. Whole screen rows of one pattern byte follow each other in
// the frame buffer and are one run.
void FillCore(int x1, int y1, int x2, int y2, uint8_t colour, const FillPattern& pattern) {
    if (y1 > y2) return;
    Gc(kSetReset, colour);
    const bool one_pattern = std::all_of(pattern.begin(), pattern.end(),
                                         [&](uint8_t row) { return row == pattern[0]; });
    if (x1 == 0 && x2 == kBytesPerRow * 8 - 1 && one_pattern) {
        Gc(kBitMask, pattern[0]);
        Touch(ByteOffset(0, y1), (y2 - y1 + 1) * kBytesPerRow);
        return;
    }
    // The row's bytes: a left edge, a middle and a right edge; an edge that is a whole byte
    // belongs to the middle.
    uint8_t left = LeftMask(x1), right = RightMask(x2);
    int first = x1 >> 3, last = x2 >> 3;  // of the middle
    if (first == last) left = right = left & right;
    if (left != 0xFF) ++first;
    if (right != 0xFF && last >= first) --last;
    const int skip = first - (x1 >> 3), middle = last - first + 1;
    const bool right_edge = right != 0xFF && (x2 >> 3) != (x1 >> 3);

    bool drawn[8] = {};
    for (int k = 0; k < 8; ++k) {
        if (drawn[k]) continue;
        const uint8_t bits = pattern[k];
        for (int j = k; j < 8; ++j) drawn[j] = drawn[j] || pattern[j] == bits;
        // The bytes from..from + count - 1 of the row, in every row of this pattern byte.
        const auto rows = [&](uint8_t mask, int from, int count) {
            if (mask == 0 || count <= 0) return;  // draws nothing
            Gc(kBitMask, mask);
            if (one_pattern) {
                platform::VideoCopyRows(uint16_t(ByteOffset(x1, y1) + from),
                                        uint16_t(ByteOffset(x1, y1) + from), kBytesPerRow, count,
                                        y2 - y1 + 1);
                return;
            }
            for (int y = y1; y <= y2; ++y) {
                if (pattern[y & 7] != bits) continue;
                Touch(uint16_t(ByteOffset(x1, y) + from), count);
            }
        };
        if (left != 0xFF) rows(bits & left, 0, 1);
        rows(bits, skip, middle);
        if (right_edge) rows(bits & right, (x2 >> 3) - (x1 >> 3), 1);
    }
}

// The conventional-memory block that carries a palette to the BIOS, taken once per machine
// this program runs on (a machine is known by its address and its boot time, as a new one
// may be mapped where an old one was).
platform::FarPtr PaletteBlock() {
    static const platform::Machine* owner = nullptr;
    static int64_t owner_boot = 0;
    static platform::FarPtr block;
    const platform::Machine& current = platform::CurrentMachine();
    if (owner != &current || owner_boot != current.boot_monotonic_ns || block.IsNull()) {
        block = platform::LowAlloc(sizeof(Palette));
        owner = &current;
        owner_boot = current.boot_monotonic_ns;
    }
    return block;
}

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint16_t GetWord(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// ---- the solid-drawing bracket ----

void BeginSolidDrawing() {
    Gc(kMode, 0x00);
    Gc(kDataRotate, uint8_t((WriteOperation & 3) << 3));
    Gc(kEnableSetReset, 0x0F);
}

void EndSolidDrawing() {
    Gc(kEnableSetReset, 0x00);
    Gc(kDataRotate, 0x00);
    Gc(kMode, 0x00);
    Gc(kBitMask, 0xFF);
}

// ---- mode and palette ----

void SetVideoMode(uint8_t mode, int16_t max_x, int16_t max_y) {
    platform::Regs query;
    query.ax = 0x0F00;
    VideoInt(query);
    PreviousVideoMode = query.al();

    platform::Regs set;
    set.ax = mode;
    VideoInt(set);
    ScreenMaxX = max_x;
    ScreenMaxY = max_y;
}

void SetPalette(const Palette& palette) {
    for (int n = 15; n >= 0; --n) {
        platform::Regs r;
        r.ax = 0x1000;
        r.bx = uint16_t(n | n << 8);
        VideoInt(r);
    }
    platform::FarPtr block = PaletteBlock();
    if (block.IsNull()) return;  // no conventional memory left for the table
    std::memcpy(platform::Far(block), palette.data(), palette.size());
    platform::Regs r;
    r.ax = 0x1012;
    r.bx = 0;
    r.cx = 16;
    r.es = block.seg;
    r.dx = block.off;
    VideoInt(r);
}

namespace {
void SetColourPlaneEnable(uint8_t planes) {
    platform::Regs r;
    r.ax = 0x1000;
    r.bx = uint16_t(0x12 | planes << 8);
    VideoInt(r);
}
}  // namespace

void BlankScreen() { SetColourPlaneEnable(0x00); }
void UnblankScreen() { SetColourPlaneEnable(0x0F); }

void SetWriteOperation(uint8_t op) { WriteOperation = op; }

// ---- drawing ----

void ClearScreen(uint8_t colour) {
    Gc(kSetReset, colour);
    Gc(kEnableSetReset, 0x0F);
    const int words = (ScreenMaxY + 1) * (kBytesPerRow / 2);
    platform::VideoFillSpan(0, 0, 2 * words);
    Gc(kEnableSetReset, 0x00);
}

uint8_t GetPixel(int16_t x, int16_t y) {
    const uint16_t offset = ByteOffset(x, y);
    const uint8_t mask = uint8_t(0x80 >> (x & 7));
    uint8_t colour = 0;
    for (int plane = 3; plane >= 0; --plane) {
        Gc(kReadMapSelect, uint8_t(plane));
        colour = uint8_t(colour << 1 | ((platform::VideoRead(offset) & mask) ? 1 : 0));
    }
    return colour;
}

void VerticalLine(int16_t x, int16_t y, int16_t count, uint8_t colour, uint8_t solid) {
    BeginSolidDrawing();
    ColumnCore(x, y, count, colour, solid);
    EndSolidDrawing();
}

void HorizontalLine(int16_t x, int16_t y, int16_t length, uint8_t colour, uint8_t pattern) {
    BeginSolidDrawing();
    LineCore(x, y, length, colour, pattern);
    EndSolidDrawing();
}

void FrameRect(const Rect& r, uint8_t colour) {
    const int x1 = r.A.X, y1 = r.A.Y, x2 = r.B.X, y2 = r.B.Y;
    BeginSolidDrawing();
    // Top and bottom edges without their right end, the right edge whole, the left edge
    // between them. A rectangle one row high or one column wide is a single line, and its
    // pixels too are drawn once.
    LineCore(x1, y1, x2 - x1, colour, 0xFF);
    if (y2 != y1) LineCore(x1, y2, x2 - x1, colour, 0xFF);
    ColumnCore(x2, y1, y2 - y1 + 1, colour, 0xFF);
    if (x2 != x1) ColumnCore(x1, y1 + 1, y2 - y1 - 1, colour, 0xFF);
    EndSolidDrawing();
}

void FillRect(const Rect& r, uint8_t colour, const FillPattern& pattern) {
    BeginSolidDrawing();
    FillCore(r.A.X, r.A.Y, r.B.X, r.B.Y, colour, pattern);
    EndSolidDrawing();
}

void DrawShade(const Rect& r, uint16_t kind, int16_t size, uint8_t colour,
               const FillPattern& pattern) {
    const int x1 = r.A.X, y1 = r.A.Y, x2 = r.B.X, y2 = r.B.Y, s = size;
    BeginSolidDrawing();
    switch (kind) {
        case ShadeInner:
            FillCore(x1 + 1, y1 + 1, x1 + s, y2 - 1, colour, pattern);  // left band
            FillCore(x1 + 1, y1 + 1, x2 - 1, y1 + s, colour, pattern);  // top band
            break;
        case ShadeBar:
            FillCore(x1 + 1, y1 + 3, x1 + 2, y2 - 1, colour, pattern);
            break;
        case ShadeDrop:
            FillCore(x2 + 1, y1 + s + 1, x2 + s, y2 + s, colour, pattern);  // right band
            FillCore(x1 + s + 1, y2 + 1, x2 + s, y2 + s, colour, pattern);  // bottom band
            break;
        default:
            break;
    }
    EndSolidDrawing();
}

void RecolourRect(const Rect& r, std::span<const uint8_t> pairs) {
    const int c1 = r.A.X >> 3, c2 = r.B.X >> 3;
    uint8_t left = LeftMask(r.A.X), right = RightMask(r.B.X);
    if (c1 == c2) left = right = left & right;

    // Read mode 1 sets a bit for every pixel of colour `from`; written back in write mode 3
    // (which ANDs the written byte into the Bit Mask), it gives those pixels the Set/Reset
    // colour and the rest their latched values. An edge byte is written back within its mask.
    const auto edge = [](uint16_t offset, uint8_t mask) {
        platform::VideoWrite(offset, platform::VideoRead(offset) & mask);
    };
    // From the last pair towards the first, so a swap can be written as one string.
    for (size_t n = pairs.size(); n >= 2; n -= 2) {
        Gc(kMode, 0x0B);  // write mode 3, read mode 1
        Gc(kColourCompare, pairs[n - 2]);
        Gc(kSetReset, pairs[n - 1]);
        Gc(kBitMask, 0xFF);
        for (int y = r.A.Y; y <= r.B.Y; ++y) {
            uint16_t offset = ByteOffset(r.A.X, y);
            int inner = c2 - c1 + 1;  // one byte when both edges share it
            if (left != 0xFF) {
                edge(offset, left);
                offset = uint16_t(offset + 1);
                --inner;
            }
            const bool right_edge = inner > 0 && right != 0xFF;
            if (right_edge) --inner;
            if (inner > 0) platform::VideoCopySpan(offset, offset, inner);
            if (right_edge) edge(uint16_t(offset + inner), right);
        }
    }
    Gc(kSetReset, 0);
    Gc(kColourCompare, 0);
    Gc(kMode, 0x00);
    Gc(kBitMask, 0xFF);
}

void MoveRectPixels(const Rect& r, const Point& delta) {
    const int dx = delta.X, dy = delta.Y;
    const int tx1 = r.A.X + dx, tx2 = r.B.X + dx;  // destination columns, in pixels
    const int d1 = tx1 >> 3, d2 = tx2 >> 3;
    uint8_t left = LeftMask(tx1), right = RightMask(tx2);
    if (d1 == d2) left = right = left & right;

    // Destination byte D holds the source pixels from D x 8 - dx on: they start in source
    // byte D + skip, `shift` pixels in. For 0 < dx <= 8 this is the low byte of
    // (source[D - 1], source[D]) shifted right by dx; for -8 <= dx < 0 the high byte of
    // (source[D], source[D + 1]) shifted left by -dx.
    const int skip = (-dx) >> 3;
    const int shift = (-dx) & 7;
    const int first_source = d1 + skip;
    const int columns = std::min(d2 - d1 + 1, kBytesPerRow);  // at most a screen row
    uint8_t source[kBytesPerRow + 1];
    uint8_t moved[kBytesPerRow];

    // The planes do not meet, so each is moved whole before the next.
    const int rows = r.B.Y - r.A.Y + 1;
    for (int plane = 0; plane < 4; ++plane) {
        MapMask(uint8_t(1 << plane));
        Gc(kReadMapSelect, uint8_t(plane));
        for (int i = 0; i < rows; ++i) {
            // Moving up: from the top; otherwise from the bottom, so no row is overwritten
            // before it has been copied.
            const int sy = dy < 0 ? r.A.Y + i : r.B.Y - i;
            const uint16_t from = uint16_t(sy * kBytesPerRow + first_source);
            const uint16_t to = uint16_t((sy + dy) * kBytesPerRow + d1);
            platform::VideoReadSpan(from, source, columns + 1);
            for (int k = 0; k < columns; ++k) {
                const unsigned pair = unsigned(source[k]) << 8 | source[k + 1];
                uint8_t value = uint8_t((pair << shift) >> 8);
                const uint8_t mask = k == 0 ? left : k == d2 - d1 ? right : 0xFF;
                if (mask != 0xFF) {
                    const uint8_t old = platform::VideoRead(uint16_t(to + k));
                    value = uint8_t((value & mask) | (old & ~mask));
                }
                moved[k] = value;
            }
            platform::VideoWriteSpan(to, moved, columns);
        }
    }
    Gc(kReadMapSelect, 0);
    MapMask(0x0F);
}

void ScrollRectRows(const Rect& r, int16_t dy) {
    const int width = (r.B.X >> 3) - (r.A.X >> 3) + 1;
    const int rows = r.B.Y - r.A.Y + 1;
    const int step = dy < 0 ? kBytesPerRow : -kBytesPerRow;
    uint16_t from = ByteOffset(r.A.X, dy < 0 ? r.A.Y : r.B.Y);
    uint16_t to = uint16_t(from + dy * kBytesPerRow);
    Gc(kMode, 0x01);  // write mode 1: each write stores the four latches
    platform::VideoCopyRows(from, to, step, width, rows);
    Gc(kMode, 0x00);
}

long SavedAreaSize(const Rect& r) {
    const int width = (r.B.X >> 3) - (r.A.X >> 3) + 1;
    const int rows = r.B.Y - r.A.Y + 1;
    return long(width) * rows * 4 + 8;
}

void SaveRect(const Rect& r, uint8_t*& save) {
    save = nullptr;
    const uint16_t offset = ByteOffset(r.A.X, r.A.Y);
    const int width = (r.B.X >> 3) - (r.A.X >> 3) + 1;
    const int rows = r.B.Y - r.A.Y + 1;
    // The block's size is 16-bit; an area that does not fit is not saved rather than copied
    // past the end of a block whose size wrapped.
    const long size = SavedAreaSize(r);
    if (width <= 0 || rows <= 0 || size > 0xFFFF) return;
    // The program can do without a saved area: a full heap gives none, not a run-time error.
    TryAllocSized(save, uint16_t(size));
    if (save == nullptr) return;

    PutWord(save, offset);
    PutWord(save + 2, uint16_t(width));
    PutWord(save + 4, uint16_t(rows));
    // Plane by plane: each row of the block holds the row's bytes of planes 0 to 3.
    ReadPlanes(offset, save + ScreenSaveHeaderSize, width, 4 * width, width, rows);
}

void RestoreRect(uint8_t*& save, bool free) {
    if (save == nullptr) return;
    uint16_t row = GetWord(save);
    const int width = GetWord(save + 2);
    const int rows = GetWord(save + 4);
    WritePlanes(row, save + ScreenSaveHeaderSize, width, 4 * width, width, rows);
    if (free) FreeSized(save);
}

}  // namespace orlo
