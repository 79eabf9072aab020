#include "graphics/font.h"

#include "graphics/system_font.h"

namespace orlo {

constinit const Font SystemFont{kSystemFont};

size_t Font::Size() const {
    const size_t glyphs = Last() >= First() ? size_t(Last() - First()) + 1 : 0;
    return HeaderSize + glyphs * RecordSize();
}

bool Font::Fits(std::span<const uint8_t> block) {
    if (block.size() < HeaderSize) return false;
    const Font font(block.data());
    // Characters outside the font are drawn as its first, so it needs at least one glyph.
    return font.Last() >= font.First() && font.Size() <= block.size();
}

}  // namespace orlo
