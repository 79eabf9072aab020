// DOS paths on the host: drive letters mapped to host directories, DOS paths parsed against
// the current drive and directory, and looked up name by name in the directories DOS sees.
// A path never leaves its drive's directory: ".." stops at the root, and a link that leads
// outside it is not followed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/machine.h"

namespace platform {

// Maps drive `letter` to `host_dir`; false when the letter is not A-Z or the path too long.
// An empty label gives the letter's default (C: ORLO, D: HOME, Z: ROOT, others none). The
// drive is one of the BIOS's hard disks.
bool MapDrive(Machine& machine, char letter, const std::string& host_dir, const std::string& label,
              bool read_only, const uint32_t* free_kb);

// The machine home: $XDG_DATA_HOME/orlo, else ~/.local/share/orlo.
std::string DefaultMachineHome();

// C: the machine home, D: the user's home (when $HOME is set), Z: the root, read-only. Only
// C: is a hard disk of the BIOS.
void MapDefaultDrives(Machine& machine, const std::string& home);

// The host path of an existing file or directory named by a DOS path ("C:\ORLO\ORLO.EXE",
// "\X.EXE" on the current drive, or relative to the drive's current directory), for starting
// a program: a link to a program outside the drive counts.
std::optional<std::string> HostPath(const Machine& machine, const std::string& dos_path);

// The full DOS path of an existing file or directory named by a DOS path, relative or not:
// "ORLO\orlo.exe" on C: gives "C:\ORLO\ORLO.EXE".
std::optional<std::string> FullDosPath(const Machine& machine, const std::string& dos_path);

// The DOS path naming the host file `host_path` (absolute, or relative to the working
// directory): through the mapped drive that holds it (the closest one when several do), with
// the names a directory search shows ("C:\ORLOBU~1\ORLO.EXE" for "<C:>/Orlo build/orlo").
// Links in its directory are resolved, a link as its last name is kept. None when no drive
// reaches it: outside every drive, under a name DOS does not show, or too long a path.
std::optional<std::string> DosPath(const Machine& machine, const std::string& host_path);

namespace dos {

constexpr size_t kMaxPath = 79;       // a whole path with its drive: "C:\DIR\NAME.EXT"
constexpr size_t kMaxDirectory = 63;  // a current directory, below the root

// A DOS path taken apart.
struct Path {
    int drive = 0;                  // 0 = A:
    std::vector<std::string> dirs;  // the directories below the root, "." and ".." applied
    std::string name;               // the last name ("" when the path ends in a directory)
    bool name_valid = true;         // false: the last name is malformed
    bool wild = false;              // the last name holds "?" or "*"
};

// Parses `text` against the current drive and its current directory. Error 3 (path not
// found) for a drive letter that is not mapped, a malformed directory name, or a path longer
// than kMaxPath; otherwise 0. A malformed last name is left for the caller to judge.
int ParsePath(const Machine& machine, const std::string& text, Path& out);

// "C:\DIR\NAME" (the root is "C:\").
std::string PathText(const Path& path);

bool DriveMapped(const Machine& machine, int drive);

// The resolved host directory of a drive, "" when the drive is unmapped or its directory gone.
std::string DriveRoot(const Machine& machine, int drive);

// The host directory that the directories of `path` lead to, and the drive's resolved root:
// 0, or 3 (path not found).
int HostDirectory(const Machine& machine, const Path& path, std::string& dir, std::string& root);

// Looks up a DOS name (already normalised) in a host directory. False when there is none.
bool FindEntry(const std::string& dir, const std::string& root, const std::string& name,
               DirEntry& out);

}  // namespace dos
}  // namespace platform
