// DOS paths on the host: drive letters mapped to host directories, names looked up without
// regard to case.
#pragma once

#include <optional>
#include <string>

#include "platform/machine.h"

namespace platform {

// Maps drive `letter` to `host_dir`; false when the letter is not A-Z or the path too long.
bool MapDrive(Machine& machine, char letter, const std::string& host_dir, const std::string& label,
              bool read_only, const uint32_t* free_kb);

// The host path of an existing file or directory named by a DOS path ("C:\ORLO\ORLO.EXE",
// "\X.EXE" on the current drive, or relative to the drive's current directory). A name with
// the extension EXE also finds an executable host file without an extension. Never leaves the
// drive's directory: ".." stops at its root.
std::optional<std::string> HostPath(const Machine& machine, const std::string& dos_path);

}  // namespace platform
