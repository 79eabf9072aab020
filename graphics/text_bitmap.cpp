#include "graphics/text_bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/text.h"
#include "graphics/vga_registers.h"
#include "platform/pc.h"
#include "system/heap.h"

namespace orlo {

namespace {

using namespace vga;

// What BlitTextBitmap turns into screen bytes before each write.
constexpr int kBlockBytes = 2048;

// The work area of one glyph.
constexpr int kWorkRows = 32;
constexpr int kWorkBytes = 4;

uint16_t GetWord(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The shape of a buffer: B (bytes a row copies to the screen) and h, checked against the
// block's size so that nothing reads or writes past it.
struct Shape {
    int bytes = 0;   // B
    int rows = 0;    // h
    int stride = 0;  // B + 1
};

bool ShapeOf(const uint8_t* buffer, Shape& shape) {
    if (buffer == nullptr || SizedSize(buffer) < TextBitmapHeaderSize) return false;
    shape.bytes = GetWord(buffer);
    shape.rows = GetWord(buffer + 2);
    shape.stride = shape.bytes + 1;
    return long(shape.stride) * shape.rows + TextBitmapHeaderSize <= SizedSize(buffer);
}

// A glyph row of the work area as one 32-bit value, its first byte on top.
uint32_t WorkRow(const uint8_t* row) {
    return uint32_t(row[0]) << 24 | uint32_t(row[1]) << 16 | uint32_t(row[2]) << 8 | row[3];
}

// Renders ch at the drawing position of a line whose top is bitmap row `line`.
void RenderGlyph(TextBitmap& bitmap, const Shape& shape, int line, uint8_t ch) {
    const Font font = bitmap.Face;
    const bool bold = bitmap.Style & StyleBold;
    const int rows = std::min<int>(font.Height(), kWorkRows);
    const int bytes_per_row = std::min<int>(font.BytesPerRow(), kWorkBytes);
    const int advance = font.Advance(ch) + (bold ? font.BoldExtra() : 0);

    uint32_t work[kWorkRows] = {};
    for (int r = 0; r < rows; ++r) {
        uint8_t row[kWorkBytes] = {};
        std::memcpy(row, font.Row(ch, r), size_t(bytes_per_row));
        work[r] = WorkRow(row);
    }
    if (bold && font.BoldExtra() < 32)
        for (int r = 0; r < rows; ++r) work[r] |= work[r] >> font.BoldExtra();
    if ((bitmap.Style & StyleUnderline) && font.UnderlineRow() < kWorkRows) {
        // Only the first underline row, whatever the thickness: the advance in whole bytes,
        // then the top bits of the next.
        const int length = std::min(advance, kWorkBytes * 8);
        if (length > 0) work[font.UnderlineRow()] |= ~uint32_t(0) << (32 - length);
    }

    // OR the rows in at the drawing position, each within its own bitmap row: ink that
    // would go past a row's end or below the last row is dropped.
    const int column = bitmap.WriteOffset - (TextBitmapHeaderSize + line * shape.stride);
    for (int r = 0; r < rows; ++r) {
        const int y = line + r;
        if (y < 0 || y >= shape.rows) continue;
        const uint32_t value = work[r] >> bitmap.BitOffset;
        uint8_t* out = bitmap.Buffer + TextBitmapHeaderSize + y * shape.stride;
        for (int k = 0; k < kWorkBytes; ++k) {
            if (column + k >= 0 && column + k < shape.stride)
                out[column + k] |= uint8_t(value >> (24 - 8 * k));
        }
    }

    const int t = bitmap.BitOffset + advance;
    bitmap.WriteOffset = uint16_t(bitmap.WriteOffset + t / 8);
    bitmap.BitOffset = uint8_t(t % 8);
}

// Eight bytes from p as one number, the first byte the most significant, and back.
uint64_t BigEndian(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}
void PutBigEndian(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// Sixteen bytes as eight 16-bit lanes, for shifts by the same count in every byte.
using Lanes = uint16_t __attribute__((vector_size(16)));

// For each of `rows` rows of row[], stride bytes apart, and k < count: out[k] := NOT the low
// byte of ((row[k] x 256 + row[k + 1]) shifted right by `shift`), the bits of the row from bit
// 8 - shift on; the rows packed in out[], count bytes each. Sixteen bytes a step: each byte's
// own bits moved left and its right neighbour's moved right, shifted as 16-bit lanes and
// masked to the bits that stay in their byte; the last step of a row overlaps the one before
// (each byte depends on row[] alone). Short rows eight bytes a step as one 64-bit number, or
// bytewise.
void ShiftedInverse(const uint8_t* row, int stride, uint8_t* out, int count, int rows,
                    int shift) {
    if (count >= 16) {
        const uint16_t l = uint16_t(uint8_t(0xFF << (8 - shift)) * 0x101);
        const uint16_t r = uint16_t(uint8_t(0xFF >> shift) * 0x101);
        const Lanes left = {l, l, l, l, l, l, l, l}, right = {r, r, r, r, r, r, r, r};
        for (int y = 0; y < rows; ++y, row += stride, out += count) {
            const auto step = [&](int k) {
                Lanes own, next;
                std::memcpy(&own, row + k, 16);
                std::memcpy(&next, row + k + 1, 16);
                const Lanes bits = ~(((own << (8 - shift)) & left) | ((next >> shift) & right));
                std::memcpy(out + k, &bits, 16);
            };
            for (int k = 0; k + 16 < count; k += 16) step(k);
            step(count - 16);
        }
        return;
    }
    for (int y = 0; y < rows; ++y, row += stride, out += count) {
        int k = 0;
        for (; k + 8 <= count; k += 8) {
            uint64_t bits = BigEndian(row + k + 1);
            if (shift != 0) bits = bits >> shift | uint64_t(row[k]) << (64 - shift);
            PutBigEndian(out + k, ~bits);
        }
        for (; k < count; ++k) {
            const unsigned pair = unsigned(row[k]) << 8 | row[k + 1];
            out[k] = uint8_t(~(pair >> shift));
        }
    }
}

}  // namespace

TextBitmap::TextBitmap(const Rect& r, Font font) : Face(font) {
    const int w = r.B.X - r.A.X + 1;
    const int h = r.B.Y - r.A.Y + 1;
    if (w <= 0 || h <= 0) return;
    const int bytes = w / 8 + (w % 8 ? 1 : 0) + 1;
    const long size = long(bytes + 1) * h + TextBitmapHeaderSize;
    if (size > 0xFFFF) return;
    AllocSized(Buffer, uint16_t(size));
    if (Buffer == nullptr) return;
    std::memset(Buffer, 0, size_t(size));
    PutWord(Buffer, uint16_t(bytes));
    PutWord(Buffer + 2, uint16_t(h));
}

TextBitmap::~TextBitmap() { FreeSized(Buffer); }

uint8_t* TextBitmap::Release() {
    uint8_t* buffer = Buffer;
    Buffer = nullptr;
    return buffer;
}

void ClearTextBitmap(TextBitmap& bitmap, uint8_t fill) {
    Shape shape;
    if (!ShapeOf(bitmap.Buffer, shape)) return;
    std::memset(bitmap.Buffer + TextBitmapHeaderSize, fill, size_t(shape.stride * shape.rows));
}

void RenderText(TextBitmap& bitmap, const Rect& r, const PString& text) {
    Shape shape;
    if (!ShapeOf(bitmap.Buffer, shape) || bitmap.Face.IsNull()) return;
    const Font font = bitmap.Face;
    if (text.empty() || r.A.Y + font.Height() > r.B.Y) return;

    // The text starts at r's left edge: past the header and the row's lead byte.
    bitmap.WriteOffset = uint16_t(shape.stride * r.A.Y + (r.A.X >> 3) + TextBitmapHeaderSize + 1);
    bitmap.BitOffset = uint8_t(r.A.X & 7);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t ch = text[i];
        if (ch == StyleEscape) {
            if (++i == text.size()) break;
            switch (text[i]) {
                case 'B': bitmap.Style |= StyleBold; break;
                case 'b': bitmap.Style &= ~StyleBold; break;
                case 'U': bitmap.Style |= StyleUnderline; break;
                case 'u': bitmap.Style &= ~StyleUnderline; break;
                default: break;
            }
            continue;
        }
        if (font.Contains(ch)) RenderGlyph(bitmap, shape, r.A.Y, ch);
    }
}

void BlitTextBitmap(const TextBitmap& bitmap, Point at) { BlitTextBitmap(bitmap.Buffer, at); }

void BlitTextBitmap(const uint8_t* buffer, Point at) {
    Shape shape;
    if (!ShapeOf(buffer, shape)) return;
    // Each byte written lands whole in all four planes.
    PlainWrites();
    const int shift = at.X & 7;
    const int top = at.Y * kBytesPerRow + (at.X >> 3);
    const uint8_t* rows = buffer + TextBitmapHeaderSize;
    uint8_t block[kBlockBytes];
    if (shape.bytes <= kBlockBytes) {
        // As many whole rows at a time as the block holds, in one write.
        const int batch = kBlockBytes / shape.bytes;
        for (int y = 0; y < shape.rows; y += batch) {
            const int n = std::min(batch, shape.rows - y);
            ShiftedInverse(rows + y * shape.stride, shape.stride, block, shape.bytes, n, shift);
            platform::VideoWriteRows(uint16_t(top + y * kBytesPerRow), kBytesPerRow,
                                     block, shape.bytes, shape.bytes, n);
        }
        return;
    }
    // Rows longer than the block, a piece at a time.
    for (int y = 0; y < shape.rows; ++y) {
        for (int from = 0; from < shape.bytes; from += kBlockBytes) {
            const int count = std::min(shape.bytes - from, kBlockBytes);
            ShiftedInverse(rows + y * shape.stride + from, shape.stride, block, count, 1, shift);
            platform::VideoWriteSpan(uint16_t(top + y * kBytesPerRow + from), block, count);
        }
    }
}

}  // namespace orlo
