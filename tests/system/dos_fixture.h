// A test machine with a fresh host directory mapped as drive C (label SYSTEM), C current,
// and FileError cleared.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "system/files.h"

// The members exist before the constructor body runs and until the destructor body is done, so the
// machine is there for as long as the directory is mapped. Each test gets its own object, and with
// it a new directory.
class DosFixture : public ::testing::Test {
protected:
    DosFixture() {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("orlo-system-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(dir_ / "c");
        platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", false, nullptr);
        // Counted from 0 for A, so 2 is C.
        m.dos.current_drive = 2;
        orlo::FileError = 0;
    }
    ~DosFixture() override { std::filesystem::remove_all(dir_); }

    // A host directory of its own, mapped as `letter`.
    std::filesystem::path MapAnother(char letter, const std::string& label = "") {
        // Setting bit 0x20 lowers the letter: 'E' (0x45) gives the directory e beside c, which the
        // destructor removes with the rest.
        std::filesystem::path d = dir_ / std::string(1, char(letter | 0x20));
        std::filesystem::create_directories(d);
        platform::MapDrive(m, letter, d.string(), label, false, nullptr);
        return d;
    }
    std::filesystem::path C(const std::string& name) const { return dir_ / "c" / name; }
    static void Put(const std::filesystem::path& p, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the code under test opens the file.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string Get(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    platform::TestMachine tm;
    platform::Machine& m = tm.machine();
    std::filesystem::path dir_;
};
