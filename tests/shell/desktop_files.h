// Builders of ORLO.DAT and ORLO.LIB bytes for tests, fuzz seeds and benchmarks, written from
// the file layouts rather than through the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_files {

struct Program {
    uint16_t flags = 0;
    uint16_t tag = 0;
    uint16_t icon = 255;
    std::string name = {}, file = {}, directory = {}, parameters = {}, password = {};
};

// The 32-byte free-key set holding every character of `keys`.
inline std::string KeySet(const std::string& keys) {
    std::string set(32, '\0');
    for (unsigned char c : keys) set[c >> 3] = char(uint8_t(set[c >> 3]) | 1 << (c & 7));
    return set;
}

inline const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::string kDigits = "0123456789";

struct Group {
    uint16_t flags = 0;
    uint16_t tag = 0;
    uint16_t icon = 255;
    std::string name = {}, password = {};
    uint8_t kind = 0;  // of its programs list
    std::string keys = KeySet(kLetters);
    std::vector<Program> programs = {};
};

struct Desktop {
    std::string signature = std::string("\x03Q\xF0V", 4);
    std::string directory;
    std::string mask = "*.exe;*.com;*.bat";
    uint8_t modified = 0;
    uint16_t open_group = 0;
    uint8_t focused = 0;
    std::string reserved = std::string(33, '\0');
    std::vector<Program> circle = {
        {0, 0, 0, "MS Windows"},     {0, 0, 3, "File Manager"}, {0, 0, 28, "Word Processor"},
        {0, 0, 45, "Paint Program"}, {0, 0, 38, "Spreadsheet"}, {0, 0, 2, "DOS Prompt"},
    };
    uint8_t groups_kind = 1;
    std::string group_keys = KeySet(kDigits);
    std::vector<Group> groups;
};

inline void Word(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// A length byte, then the characters complemented.
inline void Scrambled(std::string& out, const std::string& s) {
    out += char(s.size());
    for (unsigned char c : s) out += char(255 - c);
}

// A string[n] field of the header: n + 1 bytes, the characters complemented.
inline void Field(std::string& out, const std::string& s, size_t n) {
    std::string f;
    Scrambled(f, s);
    f.resize(n + 1, '\0');
    out += f;
}

inline void ProgramRecord(std::string& out, const Program& p) {
    Word(out, p.flags);
    Word(out, p.tag);
    Word(out, p.icon);
    for (const std::string* s : {&p.name, &p.file, &p.directory, &p.parameters, &p.password})
        Scrambled(out, *s);
}

inline void ListHead(std::string& out, uint8_t kind, const std::string& keys, size_t count) {
    out += char(kind);
    out += keys;
    Word(out, uint16_t(count));
}

inline void GroupRecord(std::string& out, const Group& g) {
    Word(out, g.flags);
    Word(out, g.tag);
    Word(out, g.icon);
    Scrambled(out, g.name);
    Scrambled(out, g.password);
    ListHead(out, g.kind, g.keys, g.programs.size());
    for (const Program& p : g.programs) ProgramRecord(out, p);
}

inline std::string Header(const Desktop& d) {
    std::string out = d.signature;
    out.resize(5, '\0');
    Field(out, d.directory, 120);
    Field(out, d.mask, 30);
    out += char(d.modified);
    Word(out, d.open_group);
    out += char(d.focused);
    out += d.reserved;
    return out;
}

inline std::string DesktopFile(const Desktop& d) {
    std::string out = Header(d);
    for (const Program& p : d.circle) ProgramRecord(out, p);
    ListHead(out, d.groups_kind, d.group_keys, d.groups.size());
    for (const Group& g : d.groups) GroupRecord(out, g);
    return out;
}

// Two groups stored "beta", "Alpha": beta (key 1) holds Editor (E) and Browser (B), Alpha
// (key 2) Word (W). Sorted, Alpha is group 1 and beta group 2.
inline Desktop TwoGroups(uint16_t open_group, uint8_t focused) {
    Desktop d;
    d.open_group = open_group;
    d.focused = focused;
    d.group_keys = KeySet("03456789");
    d.groups = {
        {.tag = '1', .name = "beta", .keys = KeySet("ACDFGHIJKLMNOPQRSTUVWXYZ"),
         .programs = {{.tag = 'E', .name = "Editor"}, {.tag = 'B', .name = "Browser"}}},
        {.tag = '2', .name = "Alpha", .keys = KeySet("ABCDEFGHIJKLMNOPQRSTUVXYZ"),
         .programs = {{.tag = 'W', .name = "Word"}}},
    };
    return d;
}

// A picture of one colour in the Image format.
inline std::string SolidImage(int width, int height, int colour) {
    std::string out;
    out += char(width >> 8);
    out += char(width & 0xFF);
    out += char(height >> 8);
    out += char(height & 0xFF);
    for (int row = 0; row < height; ++row) {
        out += char(colour << 4 | (width >> 8 & 0x0F));
        out += char(width & 0xFF);
    }
    return out;
}

// N, the offset table, then each record (its length and its bytes).
inline std::string IconLibrary(const std::vector<std::string>& images) {
    std::string out;
    Word(out, uint16_t(images.size()));
    uint32_t at = uint32_t(2 + 4 * images.size());
    for (const std::string& image : images) {
        for (int i = 0; i < 4; ++i) out += char(at >> (8 * i) & 0xFF);
        at += uint32_t(2 + image.size());
    }
    for (const std::string& image : images) {
        Word(out, uint16_t(image.size()));
        out += image;
    }
    return out;
}

// A library of n icons, icon i in colour i mod 16.
inline std::string IconLibraryOf(int n) {
    std::vector<std::string> images;
    for (int i = 0; i < n; ++i) images.push_back(SolidImage(32, 32, i % 16));
    return IconLibrary(images);
}

}  // namespace desktop_files
