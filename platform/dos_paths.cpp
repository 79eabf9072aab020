/*
 * Translates between DOS paths and host paths. Going in, ParsePath turns text into a drive,
 * directories and a last name; HostDirectory walks the directories down from the drive's root, and
 * Lookup adds the last name. Going back, DosPath resolves the host directory, finds the drives
 * that hold it and rebuilds the path from the names that listings show. Both ways depend on the
 * drive table in Machine, which MapDrive fills, so a drive must be mapped before a path on it
 * parses.
 */
#include "platform/dos_paths.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

// Drives count from A: as 0, so 2 is C:, 3 is D: and 25 is Z:.
std::string DefaultLabel(int drive) {
    switch (drive) {
        case 2: return "ORLO";
        case 3: return "HOME";
        case 25: return "ROOT";
        default: return "";
    }
}

}  // namespace

bool MapDrive(Machine& m, char letter, const std::string& host_dir, const std::string& label,
              bool read_only, const uint32_t* free_kb) {
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= 26) return false;
    Drive& d = m.dos.drives[i];
    // Named from here: programs start in their own drive's directory, where a relative name
    // would lead elsewhere.
    std::string dir = host_dir;
    // An empty directory is left empty here, so that it fails below instead of becoming the
    // working directory.
    if (!dir.empty() && dir[0] != '/') {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (error) return false;
        dir = (here / dir).string();
    }
    // The last check before the drive is touched: a failed call leaves an earlier mapping as it
    // was.
    if (dir.empty() || dir.size() >= sizeof d.host_dir) return false;
    // The reset also supplies the closing zeros: the label loop writes none, nor does strncpy for
    // a path that just fits.
    d = Drive{};
    d.mapped = 1;
    d.hard_disk = 1;
    d.read_only = read_only;
    // The flag tells "no figure given" apart from a given figure of 0.
    d.has_free = free_kb != nullptr;
    d.free_kb = free_kb ? *free_kb : 0;
    std::string text = label.empty() ? DefaultLabel(i) : label;
    size_t n = 0;
    // Characters outside printable ASCII are dropped and take no room. A given label that holds
    // nothing else ends up empty, not as the default.
    for (char c : text) {
        if (n == sizeof d.label - 1) break;
        if (c >= 0x20 && c < 0x7F) d.label[n++] = char(std::toupper(static_cast<unsigned char>(c)));
    }
    std::strncpy(d.host_dir, dir.c_str(), sizeof d.host_dir - 1);
    // A directory kept from an earlier mapping might not exist under the new one, so the drive
    // starts at its root.
    std::memset(m.dos.current_dir[i], 0, sizeof m.dos.current_dir[i]);
    return true;
}

std::string DefaultMachineHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orlo";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the result is relative; MapDrive makes it absolute.
    return std::string(home && *home ? home : ".") + "/.local/share/orlo";
}

void MapDefaultDrives(Machine& m, const std::string& home) {
    MapDrive(m, 'C', home, "", false, nullptr);
    // The user's home and the root are DOS drives, but no disks of this machine's BIOS.
    if (const char* user_home = std::getenv("HOME"); user_home && *user_home) {
        MapDrive(m, 'D', user_home, "", false, nullptr);
        // Must follow MapDrive, which sets the flag on each drive it maps.
        m.dos.drives[3].hard_disk = 0;
    }
    MapDrive(m, 'Z', "/", "", true, nullptr);
    m.dos.drives[25].hard_disk = 0;
}

namespace {

// Looks up an existing file or directory by its DOS path: its parsed path and where it leads.
bool Lookup(const Machine& m, const std::string& dos_path, dos::Path& path, std::string& real) {
    std::string dir, root;
    if (dos::ParsePath(m, dos_path, path) != 0 || !path.name_valid || path.wild ||
        dos::HostDirectory(m, path, dir, root) != 0)
        return false;
    // No last name, as in "C:\" or "DIR\..": the path means the directory itself.
    if (path.name.empty()) {
        real = dir;
        return true;
    }
    dos::DirEntry entry;
    if (!dos::FindEntry(dir, root, path.name, entry)) return false;
    real = entry.real;
    return true;
}

// The DOS name under which `dir` shows its entry `host_name`, or "".
std::string ShownName(const std::string& dir, const std::string& root,
                      const std::string& host_name) {
    // Compared as text with the listing's paths, so a root of "/" must not give "//name".
    std::string entry_path = dir == "/" ? "/" + host_name : dir + "/" + host_name;
    for (const dos::DirEntry& e : dos::ListDirectory(dir, root))
        if (e.path == entry_path) return e.dos;
    return "";
}

// The DOS path of `dir` (resolved, inside `root`, the root of `drive`) and its entry `name`.
std::optional<std::string> DosPathThrough(int drive, const std::string& root,
                                          const std::string& dir, const std::string& name) {
    std::string text = std::string(1, char('A' + drive)) + ":";
    std::string at = root;
    // Skips the root and its slash: root "/srv/x" and dir "/srv/x/a/b" start at 7 and yield "a",
    // then "b". When dir is the root itself, the loop does not run.
    size_t start = root == "/" ? 1 : root.size() + 1;
    while (start < dir.size()) {
        size_t end = dir.find('/', start);
        if (end == std::string::npos) end = dir.size();
        // Each name is looked up in the listing of its own parent, which `at` follows down. One
        // name that is not shown ends the attempt.
        std::string shown = ShownName(at, root, dir.substr(start, end - start));
        if (shown.empty()) return std::nullopt;
        text += "\\" + shown;
        at = dir.substr(0, end);
        start = end + 1;
    }
    std::string shown = ShownName(at, root, name);
    if (shown.empty()) return std::nullopt;
    text += "\\" + shown;
    // The limit ParsePath applies, so a path given out here is not refused there for its length.
    if (text.size() > dos::kMaxPath) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> HostPath(const Machine& m, const std::string& dos_path) {
    dos::Path path;
    std::string real;
    if (!Lookup(m, dos_path, path, real)) return std::nullopt;
    return real;
}

// The text comes from the parsed path; the lookup only proves that the entry exists.
std::optional<std::string> FullDosPath(const Machine& m, const std::string& dos_path) {
    dos::Path path;
    std::string real;
    if (!Lookup(m, dos_path, path, real)) return std::nullopt;
    return dos::PathText(path);
}

std::optional<std::string> DosPath(const Machine& m, const std::string& host_path) {
    std::string absolute = host_path;
    if (absolute.empty() || absolute[0] != '/') {
        char* cwd = get_current_dir_name();
        if (cwd == nullptr) return std::nullopt;
        absolute = std::string(cwd) + "/" + absolute;
        std::free(cwd);
    }
    size_t slash = absolute.rfind('/');
    std::string name = absolute.substr(slash + 1);
    // For "/x" the part before the slash is empty, which realpath refuses, hence the explicit "/".
    char* resolved = realpath(slash == 0 ? "/" : absolute.substr(0, slash).c_str(), nullptr);
    // A path ending in a slash has no last name and gives none. free accepts null, so one exit
    // serves both cases.
    if (resolved == nullptr || name.empty()) {
        std::free(resolved);
        return std::nullopt;
    }
    std::string dir = resolved;
    std::free(resolved);
    // The drives that hold it, the closest first.
    std::vector<std::pair<std::string, int>> holders;
    for (int drive = 0; drive < 26; ++drive) {
        std::string root = dos::DriveRoot(m, drive);
        if (!root.empty() && dos::Inside(dir, root)) holders.emplace_back(root, drive);
    }
    // All these roots contain dir, so the longest is the deepest: "/srv/x" comes before "/".
    // Drives with equal roots keep letter order.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // A drive that cannot show the path is passed over for the next one out.
    for (const auto& [root, drive] : holders)
        if (auto text = DosPathThrough(drive, root, dir, name)) return text;
    return std::nullopt;
}

namespace dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool DriveMapped(const Machine& m, int drive) {
    return drive >= 0 && drive < 26 && m.dos.drives[drive].mapped;
}

int ParsePath(const Machine& m, const std::string& text, Path& out) {
    out = Path{};
    std::string p = text;
    out.drive = m.dos.current_drive;
    if (p.size() >= 2 && p[1] == ':') {
        char letter = char(std::toupper(static_cast<unsigned char>(p[0])));
        if (letter < 'A' || letter > 'Z') return 3;
        out.drive = letter - 'A';
        p = p.substr(2);
    }
    if (!DriveMapped(m, out.drive)) return 3;

    std::vector<std::string> parts;
    // "C:X.TXT" is relative too: with DIR current on C: it gives the directory DIR and the name
    // X.TXT.
    if (p.empty() || !IsSeparator(p[0])) {
        // Relative to the drive's current directory, which holds only valid names.
        std::string current = m.dos.current_dir[out.drive];
        size_t start = 0;
        while (start < current.size()) {
            size_t end = current.find('\\', start);
            if (end == std::string::npos) end = current.size();
            parts.push_back(current.substr(start, end - start));
            start = end + 1;
        }
    } else {
        // Only one separator is dropped. "C:\" leaves one empty last component, the root; "C:\\X"
        // leaves an empty one before X and fails.
        p = p.substr(1);
    }
    // The components; an empty one is allowed only at the end ("C:\DIR\").
    std::vector<std::string> components;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < p.size() && !IsSeparator(p[end])) ++end;
        components.push_back(p.substr(start, end - start));
        if (end >= p.size()) break;
        start = end + 1;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& c = components[i];
        bool last = i + 1 == components.size();
        if (c.empty()) {
            if (!last) return 3;
        } else if (c == ".") {
        } else if (c == "..") {
            // Works on the text alone: "NOSUCH\..\X" parses as "X", and NOSUCH is never looked up.
            if (!parts.empty()) parts.pop_back();
        } else if (last) {
            out.wild = c.find_first_of("?*") != std::string::npos;
            out.name_valid = NormaliseName(c, true, out.name);
            if (!out.name_valid) {
                // Kept in upper case, so the length check below still counts it.
                out.name = c;
                for (char& ch : out.name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            }
        } else {
            std::string name;
            if (!NormaliseName(c, false, name)) return 3;
            parts.push_back(name);
        }
    }
    out.dirs = std::move(parts);
    // Measures the finished path, with the current directory added and "." and ".." applied, so
    // PathText needs out.dirs filled first.
    if (PathText(out).size() > kMaxPath) return 3;
    return 0;
}

std::string PathText(const Path& path) {
    std::string s(1, char('A' + path.drive));
    s += ":\\";
    for (size_t i = 0; i < path.dirs.size(); ++i) {
        // The root already ends in a backslash, so the first directory adds none: A, B and N give
        // "C:\A\B\N".
        if (i) s += '\\';
        s += path.dirs[i];
    }
    if (!path.name.empty()) {
        if (!path.dirs.empty()) s += '\\';
        s += path.name;
    }
    return s;
}

std::string DriveRoot(const Machine& m, int drive) {
    if (!DriveMapped(m, drive)) return "";
    // Resolved anew on each call, so a directory removed after mapping is noticed, and comparisons
    // with other resolved paths hold.
    char* resolved = realpath(m.dos.drives[drive].host_dir, nullptr);
    if (resolved == nullptr) return "";
    std::string root = resolved;
    std::free(resolved);
    return root;
}

int HostDirectory(const Machine& m, const Path& path, std::string& dir, std::string& root) {
    root = DriveRoot(m, path.drive);
    if (root.empty()) return 3;
    dir = root;
    // Each step goes on from the entry's real path, not its DOS name. On failure dir is left at
    // the deepest directory reached.
    for (const std::string& name : path.dirs) {
        DirEntry entry;
        if (!FindEntry(dir, root, name, entry) || !entry.directory) return 3;
        dir = entry.real;
    }
    return 0;
}

bool FindEntry(const std::string& dir, const std::string& root, const std::string& name,
               DirEntry& out) {
    // DOS names come from the listing, so each lookup lists the whole directory. The match is
    // exact, and out stays untouched when there is none.
    for (DirEntry& e : ListDirectory(dir, root)) {
        if (e.dos == name) {
            out = std::move(e);
            return true;
        }
    }
    return false;
}

}  // namespace dos
}  // namespace platform
