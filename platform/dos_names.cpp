/*
 * Translates between host file names and the 8.3 names DOS programs use. ListDirectory reads a
 * host directory, drops what DOS should not see and hands the remaining names to DosNames, which
 * gives every one a distinct DOS name. Names typed by a program go through NormaliseName, or
 * through ParseFcbName straight into an FCB. FcbForm pads names and patterns to 11 characters so
 * that FcbMatch can compare them by position. No state is kept between calls, so aliases are
 * worked out afresh from the names present.
 */
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <set>

namespace platform::dos {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperText(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = Upper(c);
    return out;
}

bool IsWild(char c) { return c == '?' || c == '*'; }

// An empty text is refused, which makes Fits83 reject "NAME." and ".EXT". A second dot is refused
// too, as a dot is no name character.
bool AllNameChars(const std::string& s, size_t max) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s)
        if (!IsNameChar(uint8_t(c))) return false;
    return true;
}

// A host name that DOS can show as it is: 1-8 name characters, and 1-3 after one dot.
bool Fits83(const std::string& name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return AllNameChars(name, 8);
    return AllNameChars(name.substr(0, dot), 8) && AllNameChars(name.substr(dot + 1), 3);
}

// Drops characters DOS does not allow instead of replacing them, and counts only the kept ones
// towards `max`: "my long file" with 6 gives "MYLONG".
std::string ValidChars(const std::string& s, size_t max) {
    std::string out;
    for (char c : s) {
        if (out.size() == max) break;
        if (IsNameChar(uint8_t(c))) out += Upper(c);
    }
    return out;
}

std::string Join(const std::string& dir, const char* name) {
    return dir == "/" ? "/" + std::string(name) : dir + "/" + name;
}

}  // namespace

bool IsNameChar(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    // The test for zero is needed because strchr also finds the terminator of its string.
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool NormaliseName(const std::string& component, bool wildcards, std::string& out) {
    size_t dot = component.find('.');
    // Without a dot find gives npos and substr then takes the whole component. "longfilename.text"
    // becomes "LONGFILE.TEX" and "NAME." becomes "NAME", while ".A" and "A.B.C" are refused.
    std::string base = component.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : component.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return false;
    for (char c : component) {
        if (c == '.') continue;
        if (!(IsNameChar(uint8_t(c)) || (wildcards && IsWild(c)))) return false;
    }
    out = UpperText(base.substr(0, 8));
    if (!ext.empty()) out += "." + UpperText(ext.substr(0, 3));
    return true;
}

std::string FcbForm(const std::string& name) {
    std::string fcb(11, ' ');
    // The two directory entries are copied as they stand, since the dot would otherwise end the
    // name field at once and leave it blank.
    if (name == "." || name == "..") {
        fcb.replace(0, name.size(), name);
        return fcb;
    }
    size_t i = 0;
    auto field = [&](size_t start, size_t width) {
        for (size_t pos = 0; i < name.size() && name[i] != '.'; ++i) {
            if (name[i] == '*') {
                while (pos < width) fcb[start + pos++] = '?';
            } else if (pos < width) {
                fcb[start + pos++] = Upper(name[i]);
            }
        }
    };
    field(0, 8);
    if (i < name.size() && name[i] == '.') {
        ++i;
        field(8, 3);
    }
    return fcb;
}

// Both strings must have at least 11 characters, as FcbForm produces. The comparison is exact, so
// both must already be in upper case.
bool FcbMatch(const std::string& pattern, const std::string& name) {
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

std::string FromFcbForm(const std::string& fcb, bool label) {
    std::string base = fcb.substr(0, 8), ext = fcb.substr(8, 3);
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    base = trim(base);
    ext = trim(ext);
    if (label && !ext.empty()) return fcb.substr(0, 8) + "." + ext;
    return ext.empty() ? base : base + "." + ext;
}

std::vector<std::string> DosNames(const std::vector<HostName>& names) {
    std::vector<std::string> out(names.size());
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted, not the names, so results stay in the caller's order while claims follow
    // byte order. Of "readme.txt" and "Readme.txt" the second sorts first and gets README.TXT; the
    // other becomes README~1.TXT.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return names[a].name < names[b].name; });
    std::set<std::string> taken;
    std::vector<bool> done(names.size());
    auto claim = [&](size_t i, const std::string& dos) {
        // A failed claim leaves the entry not done, so a later pass tries it again under another
        // name.
        if (!taken.insert(dos).second) return false;
        out[i] = dos;
        done[i] = true;
        return true;
    };
    auto no_extension_program = [&](size_t i) {
        return names[i].executable_file && names[i].name.find('.') == std::string::npos;
    };
    for (size_t i : order)
        if (names[i].name.empty() || names[i].name[0] == '.') done[i] = true;
    // Names that fit keep their name; then programs without an extension take ".EXE".
    for (size_t i : order)
        if (!done[i] && !no_extension_program(i) && Fits83(names[i].name))
            claim(i, UpperText(names[i].name));
    // This pass comes after the names that fit, so a real "foo.exe" keeps FOO.EXE and a program
    // "foo" beside it ends up as FOO~1.EXE.
    for (size_t i : order)
        if (!done[i] && no_extension_program(i) && AllNameChars(names[i].name, 8))
            claim(i, UpperText(names[i].name) + ".EXE");
    // The rest get an alias: the first six valid characters, "~" and the lowest free number.
    for (size_t i : order) {
        if (done[i]) continue;
        const std::string& name = names[i].name;
        std::string stem = name, ext;
        if (no_extension_program(i)) {
            ext = "EXE";
        } else if (size_t dot = name.rfind('.'); dot != std::string::npos) {
            // The last dot separates the extension here: "a.tar.gz" gives stem "a.tar" and the
            // alias ATAR~1.GZ.
            stem = name.substr(0, dot);
            ext = ValidChars(name.substr(dot + 1), 3);
        }
        std::string base = ValidChars(stem, 6);
        if (base.empty()) base = "_";
        for (unsigned n = 1; !done[i]; ++n) {
            std::string tail = "~" + std::to_string(n);
            // The base shrinks as the number grows, to keep the name within 8 characters: MYLONG~9
            // is followed by MYLON~10.
            std::string alias = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
            claim(i, ext.empty() ? alias : alias + "." + ext);
        }
    }
    return out;
}

bool Inside(const std::string& path, const std::string& root) {
    if (root == "/") return !path.empty() && path[0] == '/';
    // The slash after the root matters: without it "/data" would also contain "/database". The
    // root "/" is handled above because it already ends in that slash.
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::vector<DirEntry> ListDirectory(const std::string& dir, const std::string& root) {
    std::vector<DirEntry> found;
    std::vector<HostName> names;
    DIR* d = opendir(dir.c_str());
    // A directory that cannot be opened gives the same empty list as one with no entries.
    if (d == nullptr) return found;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        DirEntry entry;
        entry.path = Join(dir, e->d_name);
        entry.real = entry.path;
        unsigned char type = e->d_type;
        struct stat st;
        // Some file systems do not report the type in the directory entry, so it has to be asked
        // for. lstat is used so that a link is still recognised as one.
        if (type == DT_UNKNOWN) {
            if (lstat(entry.path.c_str(), &st) != 0) continue;
            type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR
                                               : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            if (stat(entry.path.c_str(), &st) != 0) continue;  // dangling
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
            char* resolved = realpath(entry.path.c_str(), nullptr);
            if (resolved == nullptr) continue;
            entry.real = resolved;
            std::free(resolved);
            entry.directory = S_ISDIR(st.st_mode);
            if (!Inside(entry.real, root)) {
                // A link out of the drive is kept only for an executable file, and is marked so
                // that CreateFile, OpenFile and ChangeDirectory refuse it.
                if (entry.directory || access(entry.real.c_str(), X_OK) != 0) continue;
                entry.outside = true;
            }
        } else if (type == DT_DIR) {
            entry.directory = true;
        } else if (type != DT_REG) {
            continue;
        }
        HostName name{e->d_name, false};
        // Execute permission matters to DosNames only for names without a dot, so the check is
        // skipped for the others.
        if (!entry.directory && std::strchr(e->d_name, '.') == nullptr)
            name.executable_file = access(entry.path.c_str(), X_OK) == 0;
        names.push_back(name);
        found.push_back(std::move(entry));
    }
    closedir(d);
    std::vector<std::string> dos = DosNames(names);
    // `names` and `found` were filled in step, so index i means the same entry in both. This must
    // happen before `found` is sorted.
    for (size_t i = 0; i < found.size(); ++i) found[i].dos = dos[i];
    std::sort(found.begin(), found.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.dos < b.dos; });
    return found;
}

size_t ParseFcbName(const uint8_t* text, size_t size, uint8_t flags, uint8_t* fcb,
                    bool (*drive_valid)(int drive), uint8_t& result) {
    size_t i = 0;
    // Reading past the end gives 0, which counts as a terminator, so the scans below stop at
    // `size` without tests of their own.
    auto at = [&](size_t k) -> uint8_t { return k < size ? text[k] : 0; };
    auto blank = [](uint8_t c) { return c == ' ' || c == '\t'; };
    auto separator = [](uint8_t c) { return c != 0 && std::strchr(":.;,=+", c) != nullptr; };
    auto terminator = [&](uint8_t c) {
        return c < 0x20 || blank(c) || std::strchr("./\\\"[]<>|:;,=+", c) != nullptr;
    };
    while (blank(at(i))) ++i;
    if (flags & 0x01) {
        if (separator(at(i))) ++i;
        while (blank(at(i))) ++i;
    }
    result = 0;
    uint8_t letter = uint8_t(Upper(char(at(i))));
    if (letter >= 'A' && letter <= 'Z' && at(i + 1) == ':') {
        int drive = letter - 'A' + 1;
        fcb[0] = uint8_t(drive);
        // Parsing goes on after an invalid drive, so name and extension are still filled in; the
        // final test keeps FFh from being replaced by 1.
        if (!drive_valid(drive)) result = 0xFF;
        i += 2;
    } else if (!(flags & 0x02)) {
        fcb[0] = 0;
    }
    bool wild = false;
    // A field is blank filled when given, or when absent and its flag does not keep it.
    auto field = [&](uint8_t* out, size_t width, bool keep_when_absent) {
        bool given = !terminator(at(i));
        if (given || !keep_when_absent) std::memset(out, ' ', width);
        for (size_t pos = 0; !terminator(at(i)); ++i) {
            uint8_t c = at(i);
            if (c == '*') {
                while (pos < width) out[pos++] = '?';
            } else if (pos < width) {
                out[pos++] = uint8_t(Upper(char(c)));
            }
        }
        // Wildcards count only in a field given by the text; a "?" left in a kept field from an
        // earlier call does not.
        for (size_t k = 0; given && k < width; ++k) wild |= out[k] == '?';
    };
    field(fcb + 1, 8, flags & 0x04);
    if (at(i) == '.') {
        ++i;
        // A dot counts as giving the extension even with nothing after it, so the field is blanked
        // whatever flag 08h says.
        field(fcb + 9, 3, false);
    } else if (!(flags & 0x08)) {
        std::memset(fcb + 9, ' ', 3);
    }
    if (result == 0 && wild) result = 1;
    return std::min(i, size);
}

}  // namespace platform::dos
