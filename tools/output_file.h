// How the build-time tools write what they make, and which sources they may read.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// Writes `bytes` to `path` through a temporary file renamed into place, so that a failed run
// leaves neither a half-written output nor none at all where an old one stood. False with a
// message naming the file.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether a source path of a manifest stays inside the directory it is relative to: not
// absolute, no root name, no "..".
bool SafeRelative(const std::string& path);

}  // namespace tools
