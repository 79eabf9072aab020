// Scratch files for the tool tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// A directory of this test process's own, removed when it ends: test runs side by side
// never share files.
inline std::string PrivateTempDir() {
    struct Dir {
        std::string path = testing::TempDir() + "/orlo-tools-" + std::to_string(getpid());
        Dir() { std::filesystem::create_directories(path); }
        ~Dir() { std::filesystem::remove_all(path); }
    };
    static const Dir dir;
    return dir.path;
}
