// How the build-time tools write what they make.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// Writes `bytes` to `path` through a temporary file renamed into place, so that a failed run
// leaves neither a half-written output nor none at all where an old one stood. False with a
// message naming the file.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace tools
