/*
 * Holds the program's one configuration record and converts its length-prefixed fields to and from
 * PString, clamping the length both ways.
 */
#include "system/config.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orlo {

// Initialised at compile time, so static initialisers elsewhere can already read it.
constinit ConfigRecord Config = DefaultConfigRecord();

const Palette& PaletteOf(const ConfigRecord&) { return DesktopPalette; }

PString RecordString(const uint8_t* field, size_t capacity) {
    const size_t n = std::min<size_t>(field[0], capacity);
    return PString(std::string_view(reinterpret_cast<const char*>(field + 1), n));
}


void SetRecordString(uint8_t* field, size_t capacity, const PString& s) {
    size_t n = std::min(s.size(), capacity);
    field[0] = uint8_t(n);
    std::memcpy(field + 1, s.data(), n);
}

}  // namespace orlo
