// DOS file names: 8.3 names and their 11-character directory form, DOS wildcard matching,
// the names DOS sees for the entries of a host directory, and parsing a name into an FCB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::dos {

// A character DOS allows in a file name (wildcards excluded). Only ASCII: host names are
// not code page 437 text.
bool IsNameChar(uint8_t c);

// One path component as DOS takes it: upper case, the name cut to 8 characters and the
// extension to 3, "NAME.EXT" or "NAME". False when it is no valid name; "?" and "*" count as
// valid only when `wildcards` is set.
bool NormaliseName(const std::string& component, bool wildcards, std::string& out);

// The 11-character form of a name or a pattern: 8 name characters and 3 extension
// characters, blank padded and upper case. "*" fills the rest of its field with "?" and
// what follows it in that field is ignored, as DOS does.
std::string FcbForm(const std::string& name);

// DOS matching of an 11-character pattern against an 11-character name: "?" matches any
// character, blanks included.
bool FcbMatch(const std::string& pattern, const std::string& name);

// "NAME    EXT" back to "NAME.EXT" (volume labels keep their inner blanks).
std::string FromFcbForm(const std::string& fcb, bool label);

// A host directory entry as the naming sees it.
struct HostName {
    std::string name;
    bool executable_file = false;  // a regular file the user may execute
};

// The DOS names of a directory's entries, in the order given: upper-case 8.3 names; an
// executable file without an extension gets the extension EXE; a name that does not fit (or
// whose DOS name is taken) gets an alias of its first six valid characters, "~" and a number.
// The result depends only on the set of names. Names starting with "." get "" (not shown).
std::vector<std::string> DosNames(const std::vector<HostName>& names);

// An entry of a host directory as DOS sees it.
struct DirEntry {
    std::string dos;       // "NAME.EXT"
    std::string path;      // the entry itself on the host (dir + "/" + host name)
    std::string real;      // what it leads to (symbolic links resolved)
    bool directory = false;
    bool outside = false;  // a link to an executable outside the drive: only EXEC follows it
};

// True when `path` lies in `root` or is it (both resolved host paths).
bool Inside(const std::string& path, const std::string& root);

// The entries DOS sees in the host directory `dir` of a drive whose resolved root is `root`,
// sorted by DOS name. Links that lead outside the drive are left out, except links to
// executable files; so are hidden files, devices, pipes and sockets.
std::vector<DirEntry> ListDirectory(const std::string& dir, const std::string& root);

// INT 21h function 29h: parses a file name at `text` (at most `size` bytes) into the drive
// byte, name and extension of an FCB (`fcb`, 12 bytes), with the flag bits of AL. Returns the
// number of bytes consumed; `result` gets 0 (no wildcards), 1 (wildcards) or FFh (invalid
// drive, as told by `drive_valid`).
size_t ParseFcbName(const uint8_t* text, size_t size, uint8_t flags, uint8_t* fcb,
                    bool (*drive_valid)(int drive), uint8_t& result);

}  // namespace platform::dos
