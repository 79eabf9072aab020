#include "system/config.h"

#include <cstring>

namespace orlo {

constinit ConfigRecord Config = DefaultConfigRecord();

const Palette& PaletteOf(const ConfigRecord&) { return DesktopPalette; }

PString RecordString(const uint8_t* field) { return PString::FromCounted(field); }


void SetRecordString(uint8_t* field, size_t capacity, const PString& s) {
    size_t n = std::min(s.size(), capacity);
    field[0] = uint8_t(n);
    std::memcpy(field + 1, s.data(), n);
}

}  // namespace orlo
