/*
 * Shared parts of the command-line tools that compile a manifest into one binary file.
 * ManifestCompilerMain handles arguments, opens the manifest and hands it to the tool's callback,
 * then passes the resulting bytes to WriteOutputFile. The path and word helpers are there for
 * callbacks to use while reading manifest lines.
 */
#include "tools/output_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace tools {

// Writes beside the target and renames at the end, so a failed write leaves an existing file at
// the path untouched.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".tmp";
    std::error_code ignored;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = temp + ": cannot open for writing";
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the test below, before the
        // rename.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ignored);
            error = temp + ": write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ignored);
        error = path + ": cannot replace: " + ec.message();
        return false;
    }
    return true;
}

// Compares whole path components: "a..b" passes, while "x/../y" is refused although it would lead
// back inside.
bool SafeRelative(const std::string& path) {
    std::filesystem::path p(path);
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const std::filesystem::path& part : p)
        if (part == "..") return false;
    return true;
}

// Returns an empty string with error set on failure.
std::string SourcePath(const std::filesystem::path& assets, const std::string& relative,
                       std::string& error) {
    if (!SafeRelative(relative)) {
        error = relative + ": sources are given relative to the assets directory, without \"..\"";
        return {};
    }
    const std::filesystem::path p = assets / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        error = relative + ": no such file";
        return {};
    }
    return p.string();
}

std::vector<std::string> ManifestWords(std::string line) {
    // The cut is made at the first "#" even inside a word, so a manifest path cannot contain one.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

int ManifestCompilerMain(int argc, char** argv, const char* tool,
                         const CompileManifest& compile) {
    // Both forms have four arguments, so the first one tells them apart.
    const bool check = argc == 4 && std::string(argv[1]) == "--check";
    if (!check && (argc != 4 || argv[1][0] == '-')) {
        std::cerr << "usage: " << tool << " MANIFEST ASSETS-DIR OUT\n"
                  << "       " << tool << " --check MANIFEST ASSETS-DIR\n";
        return 2;
    }
    const std::string manifest = check ? argv[2] : argv[1];
    std::ifstream in(manifest);
    if (!in) {
        std::cerr << tool << ": " << manifest << ": cannot open for reading\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!compile(in, manifest, check ? argv[3] : argv[2], bytes)) return 1;
    // The check form stops only after the full compile, so it finds the same faults as a real run.
    if (check) return 0;
    std::string error;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!WriteOutputFile(argv[3], view, error)) {
        std::cerr << tool << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tools
