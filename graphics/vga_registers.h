#pragma once

// The VGA registers the drawing code sets: the graphics controller's and the sequencer's
// ports, the register numbers behind them, and the word one OUT writes to set one of them;
// and the moves of a block of the four planes between the screen and memory built on them.

#include <cstdint>

#include "platform/pc.h"

namespace orlo::vga {

constexpr uint16_t kGcPort = 0x3CE;
constexpr uint16_t kSeqPort = 0x3C4;
constexpr int kBytesPerRow = 80;

// Graphics controller registers.
constexpr uint8_t kSetReset = 0;
constexpr uint8_t kEnableSetReset = 1;
constexpr uint8_t kColourCompare = 2;
constexpr uint8_t kDataRotate = 3;
constexpr uint8_t kReadMapSelect = 4;
constexpr uint8_t kMode = 5;
constexpr uint8_t kColourDontCare = 7;
constexpr uint8_t kBitMask = 8;

// Sequencer register.
constexpr uint8_t kMapMask = 2;

// The word that sets register `index` of a controller to value: index low, value high.
constexpr uint16_t RegisterWord(uint8_t index, uint8_t value) {
    return uint16_t(index | value << 8);
}

inline void Gc(uint8_t index, uint8_t value) {
    platform::OutW(kGcPort, RegisterWord(index, value));
}
inline void MapMask(uint8_t planes) { platform::OutW(kSeqPort, RegisterWord(kMapMask, planes)); }

// Read mode 0 and write mode 0 with nothing in the way (no set/reset, no rotation, the
// function copy, the Bit Mask open): each byte written lands as it is in the planes the Map
// Mask opens.
inline void PlainWrites() {
    static constexpr uint16_t kPlain[] = {
        RegisterWord(kMode, 0x00), RegisterWord(kEnableSetReset, 0x00),
        RegisterWord(kBitMask, 0xFF), RegisterWord(kDataRotate, 0x00)};
    platform::OutsW(kGcPort, kPlain, 4);
}

// The four planes of `rows` screen rows of `count` bytes from `offset`, and a copy of them in
// memory: plane p at planes + p * plane_step, `stride` bytes from one of its rows to the next.
// ReadPlanes wants read mode 0; WritePlanes wants PlainWrites and leaves the Map Mask open.
inline void ReadPlanes(uint16_t offset, uint8_t* planes, int plane_step, int stride, int count,
                       int rows) {
    for (int p = 0; p < 4; ++p) {
        Gc(kReadMapSelect, uint8_t(p));
        platform::VideoReadRows(offset, kBytesPerRow, planes + p * plane_step, stride, count,
                                rows);
    }
}
inline void WritePlanes(uint16_t offset, const uint8_t* planes, int plane_step, int stride,
                        int count, int rows) {
    for (int p = 0; p < 4; ++p) {
        MapMask(uint8_t(1 << p));
        platform::VideoWriteRows(offset, kBytesPerRow, planes + p * plane_step, stride, count,
                                 rows);
    }
    MapMask(0x0F);
}

}  // namespace orlo::vga
