// The script language that drives a run: input, waits and checks, one command a line.
#pragma once

#include <chrono>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;  // split on blanks
    std::string rest;               // for type and expect-text: the text after the arguments
    std::string source;             // the line as written
};

// Parses and checks a whole script (verbs, argument counts, key names, numbers) before any
// of it runs. On failure: nullopt, and `error` names the line.
std::optional<std::vector<ScriptCommand>> ParseScript(std::istream& in, const std::string& name,
                                                      std::string& error);

// What the runner needs of the host around the machine.
struct ScriptHost {
    platform::Machine* machine = nullptr;
    bool virtual_time = false;
    std::function<bool()> program_running;            // the first program has not ended
    std::function<void(uint16_t key, uint8_t flags)> key_to_console;  // keys nobody claimed
    // The console: nothing went through it for `ms` of real time and nothing waits there.
    std::function<bool(int ms)> console_quiet;
    // The console's foreground programs wait for input from it.
    std::function<bool()> console_waiting;
    // Shows what the programs have written to the console so far, before a check looks.
    std::function<void()> console_drain;
};

class ScriptRunner {
public:
    explicit ScriptRunner(ScriptHost host) : host_(std::move(host)) {}
    // Runs the commands in order; false with a message naming the line when a check fails.
    // `quit` is true after a quit command.
    bool Run(const std::vector<ScriptCommand>& commands, const std::string& name,
             std::string& error, bool& quit);

private:
    bool Execute(const ScriptCommand& c, std::string& failure, bool& quit);
    void Key(uint16_t code, uint8_t flags);
    void SendMouse();
    bool Idle(std::string& failure);
    void Wait(uint32_t ticks);

    // What the foreground program is: a DOS program of this machine (it attached), a host
    // program in the console, or a program just started that has not attached yet.
    enum class Foreground { kDos, kHost, kStarting };
    Foreground Classify();
    Foreground Resolve();  // waits while the program is starting
    bool ConsoleQuiet(int ms);

    ScriptHost host_;
    uint8_t held_flags_ = 0;
    int mouse_x_ = 320, mouse_y_ = 240;
    uint8_t buttons_ = 0;
    std::vector<platform::InputEvent> burst_;  // the input of the command being run
    int32_t unattached_pid_ = 0;
    std::chrono::steady_clock::time_point unattached_since_;
};

}  // namespace host
