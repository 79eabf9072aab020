// The `orlo` command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct DriveOption {
    char letter = 0;  // 'A'..'Z'
    std::string directory;
    std::string label;
    std::optional<uint32_t> free_kb;
    bool read_only = false;
};

struct Options {
    std::string home;  // the machine home, drive C: by default
    std::vector<DriveOption> drives;
    bool headless = false;
    std::string script;
    bool virtual_time = false;
    std::optional<int64_t> clock_ns;  // local time, ns since 1970
    int scale = 2;
    bool fullscreen = false;
    std::string beeps;
    bool no_mouse = false;
    std::string program;  // DOS path of the first program (default C:\ORLO\ORLO.EXE)
    std::vector<std::string> arguments;
    bool help = false, version = false, write_config = false;
};

// Parses argv over the settings in `start` (those of the config file): what the command line
// says wins, its drives come after the start's. On failure returns nullopt and puts a message
// into `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    Options start = {});
std::optional<DriveOption> ParseDrive(const std::string& text, std::string& error);
// "1994-03-09 19:05:00" (seconds optional) as local ns since 1970.
std::optional<int64_t> ParseClock(const std::string& text);

extern const char* const kUsage;
extern const char* const kHelp;     // what each option does, to follow kUsage
extern const char* const kVersion;  // "orlo 1.2.3"

}  // namespace host
