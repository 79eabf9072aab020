// Scratch files for the tool tests, and running a tool.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The whole of a file, empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a tool's `command` line with its messages going to `log_file`; its exit code, and the
// messages in `log`.
inline int RunTool(const std::string& command, const std::string& log_file, std::string& log) {
    const int status = std::system((command + " 2> " + log_file).c_str());
    log = ReadAll(log_file);
    return WEXITSTATUS(status);
}
