#pragma once

// The VGA registers the drawing code sets: the graphics controller's and the sequencer's
// ports, the register numbers behind them, and the word one OUT writes to set one of them.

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

}  // namespace orlo::vga
