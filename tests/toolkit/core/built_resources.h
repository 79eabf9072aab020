// The built resource file ORLO.OVL opened on an in-process machine, as the application opens
// its own: drive C: is the folder it lies in and the companion base C:\ORLO.EXE.
#pragma once

#include <filesystem>
#include <string>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"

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

}  // namespace orlo::test
