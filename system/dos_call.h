// Internal to the library: DOS calls with data in conventional memory.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "system/pstring.h"

namespace orlo::dos {

// The library's own area of conventional memory, taken once per machine: a DTA for the
// searches, two name buffers and a transfer chunk for file data.
constexpr uint16_t kDta = 16;
constexpr uint16_t kNameA = 64;
constexpr uint16_t kNameB = 320;
constexpr uint16_t kChunk = 576;
constexpr uint16_t kChunkBytes = 4096;

platform::FarPtr Area(uint16_t offset);
inline uint8_t* Bytes(uint16_t offset) { return platform::Far(Area(offset)); }

// Puts s as an ASCIIZ name at `offset` of the area and returns its address.
platform::FarPtr PutName(uint16_t offset, const PString& s);
// Reads the ASCIIZ text at `offset` (at most `limit` bytes).
PString GetName(uint16_t offset, uint16_t limit);

// INT 21h: 0 on success, else the DOS error code from AX.
uint16_t Call(platform::Regs& r);

uint8_t CurrentDrive();           // AH=19h, 0 = A:
uint8_t SelectDrive(uint8_t drive);  // AH=0Eh; gives the number of logical drives

}  // namespace orlo::dos
