/*
 * Keeps the loaded blocks and wraps one as Image or Font; indexes must stay below 15.
 */
#include "shell/shell_images.h"

#include "toolkit/core/toolkit_resources.h"

namespace orlo {

uint8_t* ShellImages[ShellImageCount] = {};

Image ShellImage(int index) { return ImageOfBlock(ShellImages[index]); }

Font ShellFont(int index) { return Font(ShellImages[index]); }

}  // namespace orlo
