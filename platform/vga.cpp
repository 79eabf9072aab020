#include "platform/vga.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// Graphics controller register numbers.
constexpr int kSetReset = 0;
constexpr int kEnableSetReset = 1;
constexpr int kColourCompare = 2;
constexpr int kDataRotate = 3;
constexpr int kReadMapSelect = 4;
constexpr int kGcMode = 5;
constexpr int kColourDontCare = 7;
constexpr int kBitMask = 8;

// Sequencer and attribute controller register numbers.
constexpr int kMapMask = 2;
constexpr int kModeControl = 0x10;
constexpr int kColourPlaneEnable = 0x12;
constexpr int kColourSelect = 0x14;

constexpr int kGcCount = sizeof(VgaState::gc);
constexpr int kSeqCount = sizeof(VgaState::seq);
constexpr int kAttrCount = sizeof(VgaState::attr);

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBytesPerRow = kWidth / 8;

// The register sets a BIOS programs for one video mode.
struct ModeRegisters {
    uint8_t mode;
    uint8_t misc;  // miscellaneous output, read back at 3CCh
    uint8_t seq[kSeqCount];
    uint8_t gc[kGcCount];
    uint8_t attr[kAttrCount];
};

constexpr ModeRegisters kModes[] = {
    {0x03,
     0x67,
     {0x03, 0x00, 0x0F, 0x00, 0x02},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00}},
    {0x07,
     0xA6,
     {0x03, 0x00, 0x0F, 0x00, 0x02},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0xFF},
     {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x18, 0x18,
      0x18, 0x18, 0x18, 0x18, 0x18, 0x0E, 0x00, 0x0F, 0x08, 0x00}},
    {0x12,
     0xE3,
     {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00}},
};

const ModeRegisters* FindMode(uint8_t mode) {
    for (const ModeRegisters& m : kModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

bool IsMono(const VgaState& vga) {
    return vga.mode == 0x07;
}

// All ones when bit `plane` of `value` is set, else all zeros.
uint8_t Expand(uint8_t value, int plane) {
    return (value >> plane) & 1 ? 0xFF : 0x00;
}

uint8_t RotateRight(uint8_t value, int count) {
    count &= 7;
    return uint8_t((value >> count) | (value << ((8 - count) & 7)));
}

// The function select of data rotate bits 3-4: copy, AND, OR, XOR with the latch.
uint8_t Combine(int function, uint8_t source, uint8_t latch) {
    switch (function) {
        case 1:
            return source & latch;
        case 2:
            return source | latch;
        case 3:
            return source ^ latch;
        default:
            return source;
    }
}

uint8_t Scale6To8(uint8_t v) {
    v &= 0x3F;
    return uint8_t((v << 2) | (v >> 4));
}

// What a read returns from the four bytes it loaded into the latches: the selected plane in
// read mode 0; in read mode 1 a bit set for every pixel whose colour matches Colour Compare
// in the planes Colour Don't Care lets take part.
uint8_t ReadResult(const VgaState& vga, const uint8_t* bytes) {
    if (!(vga.gc[kGcMode] & 0x08)) return bytes[vga.gc[kReadMapSelect] & 3];
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if (!((vga.gc[kColourDontCare] >> p) & 1)) continue;
        result &= uint8_t(~(bytes[p] ^ Expand(vga.gc[kColourCompare], p)));
    }
    return result;
}

// The registers of the write path, read once for any number of writes.
struct WriteRegisters {
    int mode;          // write mode 0-3
    uint8_t map_mask;  // planes written
    int rotate;
    int function;  // 0 copy, 1 AND, 2 OR, 3 XOR
    uint8_t set_reset;
    uint8_t enable;  // enable set/reset
    uint8_t bit_mask;
};

WriteRegisters WriteRegistersOf(const VgaState& vga) {
    return {vga.gc[kGcMode] & 3,        uint8_t(vga.seq[kMapMask] & 0x0F),
            vga.gc[kDataRotate] & 7,    (vga.gc[kDataRotate] >> 3) & 3,
            vga.gc[kSetReset],          vga.gc[kEnableSetReset],
            vga.gc[kBitMask]};
}

// The byte plane p stores for a write of `value` over `latch`.
inline uint8_t Written(const WriteRegisters& w, int p, uint8_t value, uint8_t latch) {
    if (w.mode == 1) return latch;
    uint8_t bit_mask = w.bit_mask;
    uint8_t source;
    if (w.mode == 0) {
        source = (w.enable >> p) & 1 ? Expand(w.set_reset, p) : RotateRight(value, w.rotate);
    } else if (w.mode == 2) {
        source = Expand(value, p);
    } else {
        source = Expand(w.set_reset, p);
        bit_mask &= RotateRight(value, w.rotate);
    }
    const uint8_t result = Combine(w.function, source, latch);
    return uint8_t((result & bit_mask) | (latch & ~bit_mask));
}

// A plane byte spread to eight nibbles: the pixel of bit 7 (leftmost) in nibble 0, bit 0 in
// nibble 7, each nibble holding 0 or 1. Four planes ORed at shifts 0-3 give eight pixels.
constexpr std::array<uint32_t, 256> kSpread = [] {
    std::array<uint32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        for (int k = 0; k < 8; ++k) {
            if (b & (0x80 >> k)) table[b] |= 1u << (4 * k);
        }
    }
    return table;
}();

}  // namespace

bool VgaModeSupported(uint8_t mode) {
    return FindMode(mode) != nullptr;
}

void VgaSetMode(VgaState& vga, uint8_t mode) {
    const ModeRegisters* m = FindMode(mode);
    if (!m) return;
    std::memcpy(vga.seq, m->seq, sizeof(vga.seq));
    std::memcpy(vga.gc, m->gc, sizeof(vga.gc));
    std::memcpy(vga.attr, m->attr, sizeof(vga.attr));
    std::memset(vga.latch, 0, sizeof(vga.latch));
    vga.gc_index = 0;
    vga.seq_index = 0;
    vga.attr_index = 0x20;  // palette address source set: the picture is shown
    vga.attr_flipflop = 0;

    for (int n = 0; n < 256; ++n) {
        uint8_t* entry = vga.dac[n];
        if (n >= 64) {
            entry[0] = entry[1] = entry[2] = 0;
        } else if (mode == 0x07) {
            uint8_t grey = uint8_t((n & 0x08 ? 0x2A : 0) + (n & 0x10 ? 0x15 : 0));
            entry[0] = entry[1] = entry[2] = grey;
        } else {
            // Bits 2, 1, 0 are red, green, blue at two thirds; bits 5, 4, 3 add one third.
            for (int c = 0; c < 3; ++c) {
                int bit = 2 - c;
                entry[c] = uint8_t(((n >> bit) & 1 ? 0x2A : 0) + ((n >> (bit + 3)) & 1 ? 0x15 : 0));
            }
        }
    }
    vga.dac_write_index = 0;
    vga.dac_read_index = 0;
    vga.dac_component = 0;
    vga.dac_state = 0;
    vga.dac_pel_mask = 0xFF;
    vga.input_status = 0;
    vga.mode = mode;
}

uint8_t VgaRead(VgaState& vga, uint16_t offset) {
    for (int p = 0; p < 4; ++p) vga.latch[p] = vga.planes[p][offset];
    return ReadResult(vga, vga.latch);
}

void VgaWrite(VgaState& vga, uint16_t offset, uint8_t value) {
    const WriteRegisters w = WriteRegistersOf(vga);
    for (int p = 0; p < 4; ++p) {
        if ((w.map_mask >> p) & 1) vga.planes[p][offset] = Written(w, p, value, vga.latch[p]);
    }
}

// ---- runs ----
//
// Each run gives exactly what the byte-at-a-time loop beside it would: the planes, the
// latches (those of the last byte read) and what was read. The fast paths work on whole
// planes with the registers read once; a run that wraps past the end of the 64 KiB window, or
// a copy whose writes land on bytes it has still to read, takes the loop itself.

namespace {

// Whether [offset, offset + count) runs past the end of the window.
bool Wraps(uint16_t offset, int count) { return int(offset) + count > 0x10000; }

// What reads of bytes offset .. offset + count - 1 return, from the planes as they stand; the
// latches are left alone.
void ReadResults(const VgaState& vga, uint16_t offset, uint8_t* out, int count) {
    if (!(vga.gc[kGcMode] & 0x08)) {
        std::memcpy(out, vga.planes[vga.gc[kReadMapSelect] & 3] + offset, size_t(count));
        return;
    }
    // Colour compare: every plane taking part contributes the pixels that match its bit.
    std::memset(out, 0xFF, size_t(count));
    for (int p = 0; p < 4; ++p) {
        if (!((vga.gc[kColourDontCare] >> p) & 1)) continue;
        const uint8_t* plane = vga.planes[p] + offset;
        const uint8_t want = Expand(vga.gc[kColourCompare], p);
        for (int i = 0; i < count; ++i) out[i] &= uint8_t(~(plane[i] ^ want));
    }
}

void LoadLatches(VgaState& vga, uint16_t offset) {
    for (int p = 0; p < 4; ++p) vga.latch[p] = vga.planes[p][offset];
}

// Whether a write to plane p stores the same byte whatever the value written, given the
// latch: write mode 1, and write mode 0 where set/reset gives the plane its bits.
bool IgnoresValue(const WriteRegisters& w, int p) {
    return w.mode == 1 || (w.mode == 0 && ((w.enable >> p) & 1));
}

constexpr uint64_t Broadcast(uint8_t byte) { return byte * 0x0101010101010101ull; }

// Up to eight bytes from p as one word, the first in the lowest byte. A short load is put
// together in a register: a word read back from bytes just stored one at a time waits for the
// stores to drain.
uint64_t Load(const uint8_t* p, int count) {
    uint64_t word = 0;
    if (count == 8) {
        std::memcpy(&word, p, 8);
        return word;
    }
    for (int i = 0; i < count; ++i) word |= uint64_t(p[i]) << (8 * i);
    return word;
}

// The low count bytes of word to p.
void Store(uint8_t* p, uint64_t word, int count) {
    if (count == 8) {
        std::memcpy(p, &word, 8);
        return;
    }
    for (int i = 0; i < count; ++i) p[i] = uint8_t(word >> (8 * i));
}

// memset for runs of about a screen row: eight-byte stores, the last overlapping the one
// before (a string store takes longer to start than such a row takes to fill).
inline void FillShort(uint8_t* out, uint8_t value, int count) {
    if (count < 8 || count > 128) {
        std::memset(out, value, size_t(count));
        return;
    }
    const uint64_t word = Broadcast(value);
    for (int i = 0; i + 8 < count; i += 8) std::memcpy(out + i, &word, 8);
    std::memcpy(out + count - 8, &word, 8);
}

// For n bytes: out := the function of the source and the latch byte, through the mask, over
// the latch byte; the loop of Written for one plane, with the function chosen once. Every
// step is bitwise, so it goes eight bytes at a time; source(i, k) and mask(i, k) give the
// words for bytes i .. i + k - 1. Each word is read before it is written and the writes
// trail the reads, so out may be latch or lie before it.
template <typename Source, typename Mask>
void MergeRun(int function, uint8_t* out, const uint8_t* latch, int n, Source source, Mask mask) {
    const auto run = [&](auto combine) {
        const auto step = [&](int i, int k) {
            const uint64_t l = Load(latch + i, k), m = mask(i, k);
            Store(out + i, (combine(source(i, k), l) & m) | (l & ~m), k);
        };
        int i = 0;
        for (; i + 8 <= n; i += 8) step(i, 8);
        if (i < n) step(i, n - i);
    };
    switch (function) {
        case 0: run([](uint64_t s, uint64_t) { return s; }); break;
        case 1: run([](uint64_t s, uint64_t l) { return s & l; }); break;
        case 2: run([](uint64_t s, uint64_t l) { return s | l; }); break;
        default: run([](uint64_t s, uint64_t l) { return s ^ l; }); break;
    }
}

// memcpy for a run of about a screen row: 16-byte moves in line, the last one overlapping the
// one before, rather than a call for every plane.
inline void CopyShort(uint8_t* out, const uint8_t* in, int count) {
    if (count < 16 || count > 128) {
        std::memcpy(out, in, size_t(count));
        return;
    }
    for (int i = 0; i + 16 < count; i += 16) std::memcpy(out + i, in + i, 16);
    std::memcpy(out + count - 16, in + count - 16, 16);
}

// CopyShort of the same count bytes to `out` and the same offset of the three planes after
// it, each 16 bytes loaded once for all four.
inline void CopyToFourPlanes(uint8_t* out, const uint8_t* in, int count) {
    constexpr size_t kPlane = sizeof(VgaState::planes[0]);
    if (count < 16 || count > 128) {
        for (int p = 0; p < 4; ++p) std::memcpy(out + p * kPlane, in, size_t(count));
        return;
    }
    const auto step = [&](int i) {
        uint8_t chunk[16];
        std::memcpy(chunk, in + i, 16);
        std::memcpy(out + i, chunk, 16);
        std::memcpy(out + kPlane + i, chunk, 16);
        std::memcpy(out + 2 * kPlane + i, chunk, 16);
        std::memcpy(out + 3 * kPlane + i, chunk, 16);
    };
    for (int i = 0; i + 16 < count; i += 16) step(i);
    step(count - 16);
}

// Whether a byte written lands as it is in every plane written without set/reset: write mode
// 0, no rotation, the function copy, the Bit Mask open.
bool Plain(const WriteRegisters& w) {
    return w.mode == 0 && w.rotate == 0 && w.function == 0 && w.bit_mask == 0xFF;
}

// Writes of `values` (or of `fill` everywhere when values is null) to offset .., under
// latches that the writes do not change.
void WriteRun(VgaState& vga, uint16_t offset, const uint8_t* values, uint8_t fill, int count) {
    const WriteRegisters w = WriteRegistersOf(vga);
    const bool plain = Plain(w);
    if (plain && values != nullptr && (w.enable & w.map_mask) == 0) {
        // The bytes land as they are (the usual copy to the screen).
        for (int p = 0; p < 4; ++p) {
            if ((w.map_mask >> p) & 1) CopyShort(vga.planes[p] + offset, values, count);
        }
        return;
    }
    for (int p = 0; p < 4; ++p) {
        if (!((w.map_mask >> p) & 1)) continue;
        uint8_t* out = vga.planes[p] + offset;
        const uint8_t latch = vga.latch[p];
        if (values == nullptr || IgnoresValue(w, p)) {
            std::memset(out, Written(w, p, fill, latch), size_t(count));
        } else if (plain) {
            std::memcpy(out, values, size_t(count));
        } else {
            for (int i = 0; i < count; ++i) out[i] = Written(w, p, values[i], latch);
        }
    }
}

}  // namespace

void VgaReadSpan(VgaState& vga, uint16_t offset, uint8_t* out, int count) {
    if (count <= 0) return;
    if (Wraps(offset, count)) {
        const int first = 0x10000 - offset;
        VgaReadSpan(vga, offset, out, first);
        VgaReadSpan(vga, 0, out + first, count - first);
        return;
    }
    ReadResults(vga, offset, out, count);
    LoadLatches(vga, uint16_t(offset + count - 1));
}

void VgaReadRows(VgaState& vga, uint16_t offset, int pitch, uint8_t* out, int stride, int count,
                 int rows) {
    if (count <= 0 || rows <= 0) return;
    const int last = int(offset) + (rows - 1) * pitch;
    if (pitch <= 0 || last + count > 0x10000) {
        for (int r = 0; r < rows; ++r)
            VgaReadSpan(vga, uint16_t(offset + r * pitch), out + r * stride, count);
        return;
    }
    // Reads leave the planes alone: only the latches of the last byte read remain.
    for (int r = 0; r < rows; ++r)
        ReadResults(vga, uint16_t(offset + r * pitch), out + r * stride, count);
    LoadLatches(vga, uint16_t(last + count - 1));
}

void VgaWriteSpan(VgaState& vga, uint16_t offset, const uint8_t* values, int count) {
    if (count <= 0) return;
    if (Wraps(offset, count)) {
        const int first = 0x10000 - offset;
        VgaWriteSpan(vga, offset, values, first);
        VgaWriteSpan(vga, 0, values + first, count - first);
        return;
    }
    WriteRun(vga, offset, values, 0, count);
}

void VgaWriteRows(VgaState& vga, uint16_t offset, int pitch, const uint8_t* values, int stride,
                  int count, int rows) {
    if (count <= 0 || rows <= 0) return;
    const WriteRegisters w = WriteRegistersOf(vga);
    const bool plain = Plain(w) && (w.enable & w.map_mask) == 0;
    if (!plain || pitch <= 0 || int(offset) + (rows - 1) * pitch + count > 0x10000) {
        for (int r = 0; r < rows; ++r)
            VgaWriteSpan(vga, uint16_t(offset + r * pitch), values + r * stride, count);
        return;
    }
    // The bytes land as they are, row after row in every plane written (the usual copy of a
    // block to the screen).
    if (w.map_mask == 0x0F) {
        uint8_t* out = vga.planes[0] + offset;
        for (int r = 0; r < rows; ++r) CopyToFourPlanes(out + r * pitch, values + r * stride, count);
        return;
    }
    for (int p = 0; p < 4; ++p) {
        if (!((w.map_mask >> p) & 1)) continue;
        uint8_t* out = vga.planes[p] + offset;
        for (int r = 0; r < rows; ++r) CopyShort(out + r * pitch, values + r * stride, count);
    }
}

void VgaFillSpan(VgaState& vga, uint16_t offset, uint8_t value, int count) {
    if (count <= 0) return;
    if (Wraps(offset, count)) {
        const int first = 0x10000 - offset;
        VgaFillSpan(vga, offset, value, first);
        VgaFillSpan(vga, 0, value, count - first);
        return;
    }
    WriteRun(vga, offset, nullptr, value, count);
}

namespace {

// What a copy of runs does with the registers as they stand, worked out once for all its rows.
struct CopyPlan {
    WriteRegisters w;
    bool needs_values = false;  // some enabled plane takes the bytes read
};

CopyPlan PlanCopy(const VgaState& vga) {
    CopyPlan plan{WriteRegistersOf(vga)};
    for (int p = 0; p < 4; ++p) {
        if (((plan.w.map_mask >> p) & 1) && !IgnoresValue(plan.w, p)) plan.needs_values = true;
    }
    return plan;
}

// The bytes of VgaCopySpan for a run that neither wraps nor starts inside its source after
// the source's start; the latches are the caller's.
void CopyRun(VgaState& vga, const CopyPlan& plan, uint16_t from, uint16_t to, int count) {
    const WriteRegisters& w = plan.w;
    // In pieces, each read before any of it is written.
    constexpr int kPiece = 512;
    uint8_t values[kPiece];  // filled before use
    for (int done = 0; done < count; done += kPiece) {
        const int n = std::min(kPiece, count - done);
        const uint16_t source = uint16_t(from + done);
        if (plan.needs_values) ReadResults(vga, source, values, n);
        for (int p = 0; p < 4; ++p) {
            if (!((w.map_mask >> p) & 1)) continue;
            const uint8_t* in = vga.planes[p] + source;
            uint8_t* out = vga.planes[p] + to + done;
            if (w.mode == 1) {
                std::memmove(out, in, size_t(n));
            } else if (IgnoresValue(w, p) && w.function == 0 && w.bit_mask == 0xFF) {
                FillShort(out, Expand(w.set_reset, p), n);
            } else if (IgnoresValue(w, p)) {
                // Solid drawing: the set/reset colour through the bit mask.
                const uint64_t colour = Broadcast(Expand(w.set_reset, p));
                const uint64_t mask = Broadcast(w.bit_mask);
                MergeRun(w.function, out, in, n, [&](int, int) { return colour; },
                         [&](int, int) { return mask; });
            } else if (w.mode == 3 && w.rotate == 0) {
                // Colour replacement: the set/reset colour where the byte read has bits.
                const uint64_t colour = Broadcast(Expand(w.set_reset, p));
                const uint64_t mask = Broadcast(w.bit_mask);
                MergeRun(w.function, out, in, n, [&](int, int) { return colour; },
                         [&](int i, int k) { return mask & Load(values + i, k); });
            } else {
                for (int i = 0; i < n; ++i) out[i] = Written(w, p, values[i], in[i]);
            }
        }
    }
}

// Whether VgaCopySpan(from, to, count) must go byte by byte: the destination starts inside
// the source after its start, or a run wraps. Otherwise byte i is read before it is written,
// and earlier writes went to bytes before to + i, so every read sees the source as it was.
bool CopiesByteByByte(uint16_t from, uint16_t to, int count) {
    const bool overruns = to > from && to < from + count;
    return overruns || Wraps(from, count) || Wraps(to, count);
}

void CopyBytes(VgaState& vga, uint16_t from, uint16_t to, int count) {
    for (int i = 0; i < count; ++i) VgaWrite(vga, uint16_t(to + i), VgaRead(vga, uint16_t(from + i)));
}

// The latches a copy of the run from `from` leaves: its last byte as it was read.
void LastOfRun(const VgaState& vga, uint16_t from, int count, uint8_t* last) {
    for (int p = 0; p < 4; ++p) last[p] = vga.planes[p][from + count - 1];
}

}  // namespace

void VgaCopySpan(VgaState& vga, uint16_t from, uint16_t to, int count) {
    if (count <= 0) return;
    if (CopiesByteByByte(from, to, count)) {
        CopyBytes(vga, from, to, count);
        return;
    }
    uint8_t last[4];
    LastOfRun(vga, from, count, last);
    CopyRun(vga, PlanCopy(vga), from, to, count);
    std::memcpy(vga.latch, last, sizeof(last));
}

void VgaCopyRows(VgaState& vga, uint16_t from, uint16_t to, int pitch, int count, int rows) {
    if (count <= 0 || rows <= 0) return;
    const CopyPlan plan = PlanCopy(vga);
    uint8_t last[4];
    for (int r = 0; r < rows; ++r) {
        const uint16_t source = uint16_t(from + r * pitch), target = uint16_t(to + r * pitch);
        if (CopiesByteByByte(source, target, count)) {
            CopyBytes(vga, source, target, count);
            continue;
        }
        LastOfRun(vga, source, count, last);
        CopyRun(vga, plan, source, target, count);
        std::memcpy(vga.latch, last, sizeof(last));
    }
}

void VgaOut(VgaState& vga, uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C0:
            if (vga.attr_flipflop == 0) {
                vga.attr_index = value & 0x3F;
            } else {
                int index = vga.attr_index & 0x1F;
                // The palette registers hold six bits.
                if (index < 16) value &= 0x3F;
                if (index < kAttrCount) vga.attr[index] = value;
            }
            vga.attr_flipflop ^= 1;
            break;
        case 0x3C4:
            vga.seq_index = value;
            break;
        case 0x3C5:
            if (vga.seq_index < kSeqCount) vga.seq[vga.seq_index] = value;
            break;
        case 0x3C6:
            vga.dac_pel_mask = value;
            break;
        case 0x3C7:
            vga.dac_read_index = value;
            vga.dac_component = 0;
            vga.dac_state = 0x03;
            break;
        case 0x3C8:
            vga.dac_write_index = value;
            vga.dac_component = 0;
            vga.dac_state = 0x00;
            break;
        case 0x3C9:
            vga.dac[vga.dac_write_index][vga.dac_component % 3] = value & 0x3F;
            if (++vga.dac_component >= 3) {
                vga.dac_component = 0;
                ++vga.dac_write_index;
            }
            break;
        case 0x3CE:
            vga.gc_index = value;
            break;
        case 0x3CF:
            if (vga.gc_index < kGcCount) vga.gc[vga.gc_index] = value;
            break;
        default:
            break;
    }
}

void VgaOutW(VgaState& vga, uint16_t port, uint16_t value) {
    // The graphics controller's and the sequencer's index and data, the drawing code's
    // register writes, straight to their registers.
    const uint8_t index = uint8_t(value), data = uint8_t(value >> 8);
    if (port == 0x3CE) {
        vga.gc_index = index;
        if (index < kGcCount) vga.gc[index] = data;
    } else if (port == 0x3C4) {
        vga.seq_index = index;
        if (index < kSeqCount) vga.seq[index] = data;
    } else {
        VgaOut(vga, port, index);
        VgaOut(vga, uint16_t(port + 1), data);
    }
}

uint8_t VgaIn(VgaState& vga, uint16_t port) {
    if (port == (IsMono(vga) ? 0x3BA : 0x3DA)) {
        vga.attr_flipflop = 0;
        vga.input_status = vga.input_status ? 0x00 : 0x09;
        return vga.input_status;
    }
    switch (port) {
        case 0x3C0:
            return vga.attr_index;
        case 0x3C1: {
            int index = vga.attr_index & 0x1F;
            return index < kAttrCount ? vga.attr[index] : 0xFF;
        }
        case 0x3C4:
            return vga.seq_index;
        case 0x3C5:
            return vga.seq_index < kSeqCount ? vga.seq[vga.seq_index] : 0xFF;
        case 0x3C6:
            return vga.dac_pel_mask;
        case 0x3C7:
            return vga.dac_state;
        case 0x3C8:
            return vga.dac_write_index;
        case 0x3C9: {
            uint8_t v = vga.dac[vga.dac_read_index][vga.dac_component % 3];
            if (++vga.dac_component >= 3) {
                vga.dac_component = 0;
                ++vga.dac_read_index;
            }
            return v;
        }
        case 0x3CC: {
            const ModeRegisters* m = FindMode(vga.mode);
            return m ? m->misc : kModes[0].misc;
        }
        case 0x3CE:
            return vga.gc_index;
        case 0x3CF:
            return vga.gc_index < kGcCount ? vga.gc[vga.gc_index] : 0xFF;
        default:
            return 0xFF;
    }
}

uint8_t VgaPixel(const VgaState& vga, int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    const int offset = y * kBytesPerRow + x / 8;
    const int bit = 7 - x % 8;
    uint8_t value = 0;
    for (int p = 0; p < 4; ++p) value |= uint8_t(((vga.planes[p][offset] >> bit) & 1) << p);
    return value;
}

uint32_t VgaShownColour(const VgaState& vga, uint8_t pixel) {
    const uint8_t palette = vga.attr[(pixel & vga.attr[kColourPlaneEnable]) & 0x0F];
    const uint8_t select = vga.attr[kColourSelect];
    uint8_t index;
    if (vga.attr[kModeControl] & 0x80) {
        index = uint8_t(((select & 0x0F) << 4) | (palette & 0x0F));
    } else {
        index = uint8_t(((select & 0x0C) << 4) | (palette & 0x3F));
    }
    index &= vga.dac_pel_mask;
    const uint8_t* entry = vga.dac[index];
    return (uint32_t(Scale6To8(entry[0])) << 16) | (uint32_t(Scale6To8(entry[1])) << 8) |
           Scale6To8(entry[2]);
}

void VgaRenderGraphics(const VgaState& vga, uint32_t* rgb) {
    // The colours of two pixels side by side for each byte of two pixel values (the left one
    // in the low nibble, as kSpread puts it), so a row goes two pixels a step.
    uint32_t pairs[256][2];
    for (int b = 0; b < 256; ++b) {
        pairs[b][0] = VgaShownColour(vga, uint8_t(b & 0x0F));
        pairs[b][1] = VgaShownColour(vga, uint8_t(b >> 4));
    }
    for (int row = 0; row < kHeight; ++row) {
        const int start = row * kBytesPerRow;
        const uint8_t* p0 = vga.planes[0] + start;
        const uint8_t* p1 = vga.planes[1] + start;
        const uint8_t* p2 = vga.planes[2] + start;
        const uint8_t* p3 = vga.planes[3] + start;
        for (int k = 0; k < kBytesPerRow; ++k, rgb += 8) {
            const uint32_t nibbles = kSpread[p0[k]] | kSpread[p1[k]] << 1 | kSpread[p2[k]] << 2 |
                                     kSpread[p3[k]] << 3;
            std::memcpy(rgb, pairs[nibbles & 0xFF], 8);
            std::memcpy(rgb + 2, pairs[(nibbles >> 8) & 0xFF], 8);
            std::memcpy(rgb + 4, pairs[(nibbles >> 16) & 0xFF], 8);
            std::memcpy(rgb + 6, pairs[nibbles >> 24], 8);
        }
    }
}

}  // namespace platform
