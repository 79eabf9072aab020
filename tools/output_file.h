// How the build-time tools write what they make, which sources they may read, and the command
// line the manifest compilers share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Writes `bytes` to `path` through a temporary file renamed into place, so that a failed run
// leaves neither a half-written output nor none at all where an old one stood. False with a
// message naming the file.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether a source path of a manifest stays inside the directory it is relative to: not
// absolute, no root name, no "..".
bool SafeRelative(const std::string& path);

// The path of a manifest's source `relative` below `assets`, or empty with a message that
// starts with `relative` when it leaves the directory or names no file.
std::string SourcePath(const std::filesystem::path& assets, const std::string& relative,
                       std::string& error);

// The words of a manifest line, "#" starting a comment.
std::vector<std::string> ManifestWords(std::string line);

// The main program of a compiler of a manifest:
//   TOOL MANIFEST ASSETS-DIR OUT       builds OUT
//   TOOL --check MANIFEST ASSETS-DIR   checks the manifest and every source only
// `compile` reads and checks the manifest, open as `manifest` (named `manifest_name` in
// messages), and everything it names, reporting every fault itself, and gives the bytes of
// the output; false when anything was wrong. Returns the exit code: 0, 1 after a fault, 2
// for a wrong command line.
using CompileManifest =
    std::function<bool(std::istream& manifest, const std::string& manifest_name,
                       const std::string& assets, std::vector<uint8_t>& bytes)>;
int ManifestCompilerMain(int argc, char** argv, const char* tool,
                         const CompileManifest& compile);

}  // namespace tools
