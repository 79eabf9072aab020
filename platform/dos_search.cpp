// DOS directory search: find first and find next through the disk transfer area, with 8.3
// wildcards and search attributes.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/dos_services.h"

namespace platform::dos {

namespace {

// The transfer area as find first leaves it: 21 bytes of search state, then the entry.
constexpr uint32_t kStateSize = 21;
constexpr uint32_t kAttribute = 0x15, kTime = 0x16, kDate = 0x18, kSize = 0x1A, kName = 0x1E;
constexpr uint8_t kMark[2] = {'O', 'S'};  // state bytes 18-19: the state is ours

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void PutEntry(uint32_t dta, const FoundEntry& e) {
    uint8_t record[43 - kStateSize] = {};  // from the attribute byte to the end of the name
    record[kAttribute - kStateSize] = e.attributes;
    Put16(record + kTime - kStateSize, e.time);
    Put16(record + kDate - kStateSize, e.date);
    Put16(record + kSize - kStateSize, uint16_t(e.size));
    Put16(record + kSize + 2 - kStateSize, uint16_t(e.size >> 16));
    std::memcpy(record + kName - kStateSize, e.name.data(), std::min<size_t>(e.name.size(), 12));
    CopyIn(dta + kStateSize, record, sizeof record);
}

FoundEntry Found(uint8_t attributes, const std::string& name, const struct stat& st) {
    FoundEntry e;
    e.attributes = attributes;
    e.name = name;
    DosStamp(st.st_mtime, e.time, e.date);
    if (!S_ISDIR(st.st_mode))
        e.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
    return e;
}

// What a search for `pattern` (11-character form) with attribute byte `wanted` finds in the
// host directory `dir`.
std::vector<FoundEntry> Collect(const Path& path, const std::string& dir, const std::string& root,
                               const std::string& pattern, uint8_t wanted) {
    std::vector<FoundEntry> found;
    struct stat st;
    bool is_root = path.dirs.empty();
    if (stat(dir.c_str(), &st) != 0) return found;
    if (wanted == 0x08) {
        // The volume label alone, in the root.
        std::string label = M().dos.drives[path.drive].label;
        if (!is_root || label.empty()) return found;
        std::string fcb = (label + std::string(11, ' ')).substr(0, 11);
        if (FcbMatch(pattern, fcb)) found.push_back(Found(0x08, FromFcbForm(fcb, true), st));
        return found;
    }
    // Plain files always; hidden, system and directories only with their bits.
    uint8_t allowed = wanted & 0x16;
    if (!is_root && (allowed & 0x10)) {
        for (const char* name : {".", ".."})
            if (FcbMatch(pattern, FcbForm(name))) found.push_back(Found(0x10, name, st));
    }
    for (const DirEntry& e : ListDirectory(dir, root)) {
        uint8_t attributes = Attributes(e.real, e.directory);
        if ((attributes & 0x16) & ~allowed) continue;
        if (!FcbMatch(pattern, FcbForm(e.dos))) continue;
        struct stat entry;
        if (stat(e.real.c_str(), &entry) != 0) continue;
        found.push_back(Found(attributes, e.dos, entry));
    }
    return found;
}

// The transfer area, or false when there is none: the program left its default one (in its
// PSP) unset and no memory was left to make the PSP.
bool Area(uint32_t& dta) {
    FarPtr p = TransferArea();
    dta = p.Linear();
    return Proc().dta_set || !p.IsNull();
}

}  // namespace

void SetTransferArea(Regs& r) {
    Process& p = Proc();
    p.dta = FarPtr{r.dx, r.ds};
    p.dta_set = true;
}

void GetTransferArea(Regs& r) {
    FarPtr dta = TransferArea();
    r.es = dta.seg;
    r.bx = dta.off;
}

void FindFirst(Regs& r) {
    uint32_t dta;
    if (!Area(dta)) return Fail(r, kInsufficientMemory);
    Path path;
    std::string dir, root;
    if (int e = ParsePath(M(), StringAt(r.ds, r.dx, 128), path)) return Fail(r, uint16_t(e));
    if (HostDirectory(M(), path, dir, root) != 0) return Fail(r, kPathNotFound);
    if (path.name.empty() || !path.name_valid) return Fail(r, kFileNotFound);
    std::string pattern = FcbForm(path.name);
    uint8_t wanted = r.cl();
    std::vector<FoundEntry> found = Collect(path, dir, root, pattern, wanted);
    if (found.empty()) return Fail(r, kFileNotFound);

    Process& p = Proc();
    uint8_t slot = uint8_t(p.next_search++ % Process::kSearches);
    if (++p.search_generation == 0) ++p.search_generation;
    p.searches[slot] = Search{p.search_generation, std::move(found)};
    uint8_t state[kStateSize] = {};
    state[0] = uint8_t(path.drive + 1);
    std::memcpy(state + 1, pattern.data(), 11);
    state[12] = wanted;
    Put16(state + 13, 1);
    state[15] = slot;
    Put16(state + 16, p.search_generation);
    state[18] = kMark[0];
    state[19] = kMark[1];
    CopyIn(dta, state, sizeof state);
    PutEntry(dta, p.searches[slot].found[0]);
    r.ax = 0;
}

void FindNext(Regs& r) {
    uint32_t dta;
    if (!Area(dta)) return Fail(r, kInsufficientMemory);
    uint8_t state[kStateSize];
    CopyOut(dta, state, sizeof state);
    Process& p = Proc();
    uint8_t slot = state[15];
    if (state[18] != kMark[0] || state[19] != kMark[1] || slot >= Process::kSearches ||
        p.searches[slot].generation != Get16(state + 16))
        return Fail(r, kNoMoreFiles);
    Search& search = p.searches[slot];
    uint16_t index = Get16(state + 13);
    if (index >= search.found.size()) {
        search.found.clear();
        return Fail(r, kNoMoreFiles);
    }
    PutEntry(dta, search.found[index]);
    Put16(state + 13, uint16_t(index + 1));
    CopyIn(dta, state, sizeof state);
    r.ax = 0;
}

}  // namespace platform::dos
