#pragma once

#include <string>

#include "host/frame.h"

namespace host {

// Writes the picture as an 8-bit RGB PNG; false (with a message) when it cannot.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

}  // namespace host
