// A machine with drive C holding C:\ORLO\ (the companion files' directory), the
// configuration pointing there, an icon library of 48 icons, the placeholder icon loaded and the
// command queue empty.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "shell/desktop_data.h"
#include "shell/shell_images.h"
#include "system/config.h"
#include "system/files.h"
#include "system/heap.h"
#include "tests/shell/desktop_files.h"
#include "tests/toolkit/core/view_fixture.h"

// Sets up a throwaway host directory as drive C, writes companion files into it, and tears both
// down after each test. The constructor points the global configuration at that directory and
// records free heap before loading the placeholder icon, so ExpectHeapBack can compare against it
// later. Put, Get and Exists reach the same files from the host side, past the machine. The
// destructor disposes of the desktop while the machine member is still alive.
class DesktopFixture : public ::testing::Test {
  protected:
    DesktopFixture() {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("orlo-desktop-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(dir_ / "ORLO");
        platform::MapDrive(m, 'C', dir_.string(), "SYSTEM", false, nullptr);
        m.dos.current_drive = 2;
        orlo::FileError = 0;
        orlo::Config = orlo::DefaultConfigRecord();
        // The base ends at the dot, so an extension completes it: LIB gives C:\ORLO\ORLO.LIB, the
        // file Put writes below.
        orlo::SetRecordString(orlo::Config.CompanionBase, 90, orlo::PString("C:\\ORLO\\ORLO."));
        TakeCommands();
        Put("ORLO.LIB", desktop_files::IconLibraryOf(48));
        // Must precede the placeholder's allocation, which ExpectHeapBack adds back: 4 + 32 * 2 =
        // 68 bytes plus 2.
        free_at_start_ = orlo::FreeMemory();
        const std::string placeholder = desktop_files::SolidImage(32, 32, 7);
        orlo::AllocSized(orlo::ShellImages[orlo::ShellImagePlaceholderIcon],
                         uint16_t(placeholder.size()));
        std::memcpy(orlo::ShellImages[orlo::ShellImagePlaceholderIcon], placeholder.data(),
                    placeholder.size());
    }
    ~DesktopFixture() override {
        orlo::DisposeDesktop();
        orlo::FreeSized(orlo::ShellImages[orlo::ShellImagePlaceholderIcon]);
        platform::EndCrash();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path HostFile(const std::string& name) const { return dir_ / "ORLO" / name; }
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(HostFile(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string; Exists tells the two apart.
    std::string Get(const std::string& name) const {
        std::ifstream in(HostFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(HostFile(name)); }

    // The commands posted since the last call, oldest first.
    static std::vector<uint16_t> TakeCommands() { return orlo::test::PostedCommands(); }

    // Every byte the desktop took is back once it is disposed of.
    void ExpectHeapBack() {
        orlo::DisposeDesktop();
        EXPECT_EQ(orlo::FreeMemory() +
                      orlo::SizedSize(orlo::ShellImages[orlo::ShellImagePlaceholderIcon]) + 2,
                  free_at_start_);
    }

    platform::TestMachine tm;
    // Bound to tm, which must therefore stay declared before it.
    platform::Machine& m = tm.machine();
    std::filesystem::path dir_;
    uint32_t free_at_start_ = 0;
};
