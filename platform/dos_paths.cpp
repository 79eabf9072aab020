#include "platform/dos_paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace platform {

bool MapDrive(Machine& m, char letter, const std::string& host_dir, const std::string& label,
              bool read_only, const uint32_t* free_kb) {
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= 26) return false;
    Drive& d = m.dos.drives[i];
    if (host_dir.empty() || host_dir.size() >= sizeof d.host_dir) return false;
    d = Drive{};
    d.mapped = 1;
    d.read_only = read_only;
    d.has_free = free_kb != nullptr;
    d.free_kb = free_kb ? *free_kb : 0;
    std::strncpy(d.label, label.c_str(), sizeof d.label - 1);
    std::strncpy(d.host_dir, host_dir.c_str(), sizeof d.host_dir - 1);
    return true;
}

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The entry of `dir` that DOS would call `name`, or "" when there is none.
std::string FindEntry(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (!d) return "";
    std::string found;
    std::string stem;
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".EXE") == 0)
        stem = name.substr(0, name.size() - 4);
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
        if (!stem.empty() && found.empty() && strcasecmp(e->d_name, stem.c_str()) == 0 &&
            std::strchr(e->d_name, '.') == nullptr && IsExecutableFile(dir + "/" + e->d_name))
            found = e->d_name;
    }
    closedir(d);
    return found;
}

}  // namespace

std::optional<std::string> HostPath(const Machine& m, const std::string& dos_path) {
    std::string p = dos_path;
    int drive = m.dos.current_drive;
    if (p.size() >= 2 && p[1] == ':') {
        drive = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
        p = p.substr(2);
    }
    if (drive < 0 || drive >= 26 || !m.dos.drives[drive].mapped) return std::nullopt;
    std::vector<std::string> parts;
    auto split = [&](const std::string& s) {
        size_t start = 0;
        while (start <= s.size()) {
            size_t end = s.find_first_of("\\/", start);
            if (end == std::string::npos) end = s.size();
            std::string part = s.substr(start, end - start);
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = end + 1;
        }
    };
    if (p.empty() || (p[0] != '\\' && p[0] != '/')) split(m.dos.current_dir[drive]);
    split(p);
    std::string host = m.dos.drives[drive].host_dir;
    for (const std::string& part : parts) {
        std::string entry = FindEntry(host, part);
        if (entry.empty()) return std::nullopt;
        host += "/" + entry;
    }
    return host;
}

}  // namespace platform
