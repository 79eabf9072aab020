/*
 * Turns entries of the block table into Font and Image values; an image also needs its length, so
 * a null block is caught before SizedSize.
 */
#include "toolkit/core/toolkit_resources.h"

#include <span>

#include "system/heap.h"

namespace orlo {

uint8_t* ToolkitResources[ToolkitResourceCount] = {};

Image ImageOfBlock(const uint8_t* block) {
    if (block == nullptr) return Image();
    return Image(std::span<const uint8_t>(block, SizedSize(block)));
}

Font ToolkitFont(int index) { return Font(ToolkitResources[index]); }

Image ToolkitImage(int index) { return ImageOfBlock(ToolkitResources[index]); }

}  // namespace orlo
