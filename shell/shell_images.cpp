#include "shell/shell_images.h"

namespace orlo {

uint8_t* ShellImages[ShellImageCount] = {};

}  // namespace orlo
