// The built resource file ORLO.OVL opened on an in-process machine, as the application opens
// its own: drive C: is the folder it lies in and the companion base C:\ORLO.EXE; and the
// toolkit's fonts and images read from it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "toolkit/core/application.h"

namespace orlo::test {

inline void OpenBuiltResourceFile(platform::Machine& m, const char* path, File& f) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    platform::MapDrive(m, 'C', folder, "SYSTEM", true, nullptr);
    m.dos.current_drive = 2;
    static const PString kLauncher("C:\\ORLO.EXE");
    SetRecordString(Config.CompanionBase, sizeof Config.CompanionBase - 1, kLauncher);
    ResolveCompanionBase(Config);
    OpenResourceFile(Config, f);
}

// The default configuration and the toolkit's blocks of the built resource file; `more` reads
// the blocks after them before the file is closed. FileError tells how it went.
inline void ReadBuiltToolkit(platform::Machine& m, const char* path,
                             const std::function<void(File&)>& more = {}) {
    Config = DefaultConfigRecord();
    FileError = 0;
    File f;
    OpenBuiltResourceFile(m, path, f);
    ReadToolkitResources(f);
    if (more) more(f);
    CloseFile(f, false);
}

}  // namespace orlo::test
