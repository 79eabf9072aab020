// What every fuzz target stands on: a test machine with drive C on a private directory (in
// the temporary directory, named after the target and the process, removed at the end), C
// current and the screen in mode 12h; and the check that ends the run when a property fails.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

inline void Check(bool ok) {
    if (!ok) std::abort();
}

struct FuzzMachine {
    platform::TestMachine machine;
    std::filesystem::path dir;

    explicit FuzzMachine(const std::string& name)
        : dir(std::filesystem::temp_directory_path() /
              ("orlo-fuzz-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
        platform::MapDrive(machine.machine(), 'C', dir.string(), "FUZZ", false, nullptr);
        machine.machine().dos.current_drive = 2;
        platform::Regs r;
        r.ax = 0x0012;
        platform::Int(0x10, r);
    }
    ~FuzzMachine() { std::filesystem::remove_all(dir); }
};
