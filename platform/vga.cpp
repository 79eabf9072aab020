#include "platform/vga.h"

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

    if (!(vga.gc[kGcMode] & 0x08)) return vga.latch[vga.gc[kReadMapSelect] & 3];

    // Colour compare: a bit stays set while every plane taking part matches its colour bit.
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if (!((vga.gc[kColourDontCare] >> p) & 1)) continue;
        result &= uint8_t(~(vga.latch[p] ^ Expand(vga.gc[kColourCompare], p)));
    }
    return result;
}

void VgaWrite(VgaState& vga, uint16_t offset, uint8_t value) {
    const int write_mode = vga.gc[kGcMode] & 3;
    const uint8_t map_mask = vga.seq[kMapMask] & 0x0F;
    const int rotate = vga.gc[kDataRotate] & 7;
    const int function = (vga.gc[kDataRotate] >> 3) & 3;
    const uint8_t set_reset = vga.gc[kSetReset];
    uint8_t bit_mask = vga.gc[kBitMask];
    if (write_mode == 3) bit_mask &= RotateRight(value, rotate);

    for (int p = 0; p < 4; ++p) {
        if (!((map_mask >> p) & 1)) continue;
        const uint8_t latch = vga.latch[p];
        if (write_mode == 1) {
            vga.planes[p][offset] = latch;
            continue;
        }
        uint8_t source;
        if (write_mode == 0) {
            source = (vga.gc[kEnableSetReset] >> p) & 1 ? Expand(set_reset, p)
                                                        : RotateRight(value, rotate);
        } else if (write_mode == 2) {
            source = Expand(value, p);
        } else {
            source = Expand(set_reset, p);
        }
        const uint8_t result = Combine(function, source, latch);
        vga.planes[p][offset] = uint8_t((result & bit_mask) | (latch & ~bit_mask));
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
    uint32_t shown[16];
    for (int c = 0; c < 16; ++c) shown[c] = VgaShownColour(vga, uint8_t(c));

    for (int offset = 0; offset < kBytesPerRow * kHeight; ++offset) {
        const uint32_t nibbles =
            kSpread[vga.planes[0][offset]] | kSpread[vga.planes[1][offset]] << 1 |
            kSpread[vga.planes[2][offset]] << 2 | kSpread[vga.planes[3][offset]] << 3;
        for (int k = 0; k < 8; ++k) rgb[k] = shown[(nibbles >> (4 * k)) & 0x0F];
        rgb += 8;
    }
}

}  // namespace platform
