#include "tools/output_file.h"

#include <filesystem>
#include <fstream>

namespace tools {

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

bool SafeRelative(const std::string& path) {
    std::filesystem::path p(path);
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const std::filesystem::path& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace tools
