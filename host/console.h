// The machine's text console: a terminal emulator (libvterm) whose screen is the text screen
// in conventional memory (B800h, B000h in mode 7), and the pseudo-terminal that every program
// of the machine has as its standard input, output and error.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/machine.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace host {

// The emulator and the text screen. Program output goes in through Write; the cells, the
// cursor position (BIOS area, page 0) and the cursor's visibility come out in the machine's
// memory. Whatever a program wrote to the text screen or the BIOS cursor itself since the
// last Write is taken over first, so further output continues on it. Not thread-safe.
class Console {
public:
    explicit Console(platform::Machine& machine);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Output of the programs, as read from the terminal.
    void Write(const char* bytes, size_t length);
    // A key that no DOS program claimed: its BIOS word and the shift flags held with it.
    void Key(uint16_t code, uint8_t shift_flags);
    // The bytes the terminal sends to the programs since the last call: keys, and answers to
    // the programs' queries (cursor position, device attributes).
    std::string TakeInput();

private:
    friend struct ConsoleCallbacks;
    void TakeOverScreen();  // reseeds the emulator from the text screen and the BIOS cursor
    void Render();          // the emulator's screen into the text screen
    uint32_t Base() const;

    platform::Machine& machine_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    std::string input_;
    uint8_t shown_[80 * 25 * 2];  // the cells as last written to the text screen
    uint32_t shown_base_ = 0;
    uint8_t shown_col_ = 0, shown_row_ = 0;
    bool cursor_visible_ = true;
    bool cursor_visible_shown_ = true;
};

// The pseudo-terminal around a Console: its reader thread feeds the program output to the
// emulator, and keys and answers go back to the programs.
class ConsolePty {
public:
    explicit ConsolePty(platform::Machine& machine) : machine_(machine), console_(machine) {}
    ~ConsolePty();
    ConsolePty(const ConsolePty&) = delete;
    ConsolePty& operator=(const ConsolePty&) = delete;

    // Creates the 80x25 terminal and starts reading it; false with a reason on failure.
    bool Open(std::string& error);
    // The path of the terminal's device, for the first program's standard input, output and
    // error (opened by the program as a session leader, it becomes its controlling terminal).
    const std::string& device() const { return device_; }

    void Key(uint16_t code, uint8_t shift_flags);
    // Shows at once whatever the programs have written to the terminal so far.
    void Drain();
    // Nothing came from the programs or went to them for `quiet_ms` (real time), and nothing
    // waits to be read or written.
    bool Quiet(int quiet_ms);
    // The terminal's foreground programs are all asleep, one of them waiting for input from
    // the terminal, and everything typed so far has been read.
    bool WaitingForInput();

private:
    void Run();
    void Wake();

    platform::Machine& machine_;
    Console console_;
    std::mutex mutex_;
    int master_ = -1;
    int slave_ = -1;   // kept open: the terminal outlives the programs
    int wake_ = -1;    // eventfd: input to send, or the end
    bool stop_ = false;
    std::string pending_;  // for the programs, not yet written
    std::chrono::steady_clock::time_point last_activity_ = std::chrono::steady_clock::now();
    std::string device_;
    std::thread reader_;
};

}  // namespace host
