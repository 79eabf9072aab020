#include "host/script.h"

#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "host/frame.h"
#include "host/keymap.h"
#include "host/png_writer.h"
#include "platform/cp437.h"
#include "platform/machine_host.h"
#include "platform/vga.h"

namespace host {

namespace {

constexpr int kIdleTimeoutMs = 20000;
// Output a DOS program wrote before it came to rest reaches the text screen within this.
constexpr int kConsoleSettleMs = 10;
// A host program has come to rest when the console has been quiet this long and the program
// waits for input.
constexpr int kHostQuietMs = 100;
// How long a started program may take to attach before it counts as a host program: short
// unless the machine says a DOS program is starting.
constexpr auto kAttachGrace = std::chrono::milliseconds(300);
constexpr auto kDosAttachGrace = std::chrono::milliseconds(5000);

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }


struct Verb {
    const char* name;
    int min_args, max_args;
    bool has_text;  // the rest of the line is free text
};

constexpr Verb kVerbs[] = {
    {"key", 1, 1, false},         {"type", 0, 0, true},         {"hold", 1, 1, false},
    {"release", 0, 1, false},     {"mouse", 2, 2, false},       {"press", 0, 1, false},
    {"click", 2, 2, false},       {"dblclick", 2, 2, false},    {"wait", 1, 1, false},
    {"idle", 0, 0, false},        {"screenshot", 1, 1, false},  {"expect-pixel", 3, 3, false},
    {"expect-mode", 1, 1, false}, {"expect-text", 2, 2, true},  {"expect-file", 1, 1, false},
    {"quit", 0, 0, false},
};

const Verb* FindVerb(const std::string& name) {
    for (const Verb& v : kVerbs)
        if (name == v.name) return &v;
    return nullptr;
}

// Decimal, 0x-prefixed hexadecimal, or hexadecimal with an "h" suffix ("12h"); nullopt for
// anything else. A number too large for a long comes back as the largest (or smallest) long.
std::optional<long> ParseNumber(const std::string& s) {
    bool suffix = s.size() > 1 && (s.back() == 'h' || s.back() == 'H');
    std::string digits = suffix ? s.substr(0, s.size() - 1) : s;
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(digits.c_str(), &end, suffix ? 16 : 0);
    if (*end != '\0') return std::nullopt;
    return v;
}

// The numbers a command takes, in the order of its arguments: screen pixels, text cells,
// colours, ticks (at most a day of them) and video modes.
struct NumberRange {
    long min, max;
};
constexpr NumberRange kX{0, 639}, kY{0, 479}, kRow{0, 24}, kColumn{0, 79}, kColour{0, 15},
    kTicks{0, platform::kTicksPerDay}, kMode{0, 0xFF};

struct NumericVerb {
    const char* name;
    NumberRange ranges[3];
};

constexpr NumericVerb kNumericVerbs[] = {
    {"mouse", {kX, kY}},          {"click", {kX, kY}},        {"dblclick", {kX, kY}},
    {"wait", {kTicks}},           {"expect-mode", {kMode}},   {"expect-pixel", {kX, kY, kColour}},
    {"expect-text", {kRow, kColumn}},
};

const NumericVerb* FindNumericVerb(const std::string& name) {
    for (const NumericVerb& v : kNumericVerbs)
        if (name == v.name) return &v;
    return nullptr;
}

// The script is UTF-8, the text screen code page 437.
std::string Utf8ToCp437(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        uint32_t u = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) u = u << 6 | (text[i + k] & 0x3F);
        i += size_t(extra) + 1;
        out += char(u < 0x80 ? uint8_t(u) : platform::UnicodeToCp437(u));
    }
    return out;
}

bool IsMouseButton(const std::string& s) { return s == "left" || s == "right" || s == "middle"; }

uint8_t ButtonBit(const std::string& s) {
    return s == "right" ? 2 : s == "middle" ? 4 : 1;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(std::istream& in, const std::string& name,
                                                      std::string& error) {
    std::vector<ScriptCommand> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptCommand c;
        c.line = number;
        c.source = line.substr(first);
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why + ": " + c.source;
            return std::nullopt;
        };
        std::istringstream words(c.source);
        words >> c.verb;
        const Verb* verb = FindVerb(c.verb);
        if (!verb) return fail("unknown command");
        std::string word;
        while (int(c.args.size()) < verb->max_args && words >> word) c.args.push_back(word);
        if (verb->has_text) {
            std::getline(words, c.rest);
            if (!c.rest.empty() && c.rest[0] == ' ') c.rest.erase(0, 1);
            if (c.rest.empty()) return fail("text missing");
        } else if (words >> word) {
            return fail("too many arguments");
        }
        if (int(c.args.size()) < verb->min_args) return fail("arguments missing");

        if (c.verb == "key" || ((c.verb == "hold" || c.verb == "release" || c.verb == "press") &&
                                !c.args.empty() && !IsMouseButton(c.args[0]))) {
            if (c.verb == "press") return fail("press takes left, right or middle");
            if (!ParseKeyName(c.args[0])) return fail("unknown key \"" + c.args[0] + "\"");
        }
        if (c.verb == "type")
            for (char ch : c.rest)
                if (!KeyForChar(ch)) return fail(std::string("cannot type '") + ch + "'");
        if (const NumericVerb* numeric = FindNumericVerb(c.verb)) {
            for (size_t i = 0; i < c.args.size(); ++i) {
                const std::string& a = c.args[i];
                auto n = ParseNumber(a);
                const NumberRange& range = numeric->ranges[i];
                if (!n && c.verb == "expect-mode") return fail("unknown mode");
                if (!n) return fail("\"" + a + "\" is not a number");
                if (*n < range.min || *n > range.max)
                    return fail("\"" + a + "\" is out of range (" + std::to_string(range.min) +
                                " to " + std::to_string(range.max) + ")");
            }
        }
        out.push_back(c);
    }
    return out;
}

void ScriptRunner::Key(uint16_t code, uint8_t flags) {
    // A program just started gets its keys once it has attached. The keys of one command all
    // go where the first goes: until the command ends, the program has none of them.
    if (burst_.empty()) {
        Resolve();
        if (!platform::KeyboardClaimed(*host_.machine)) {
            if (host_.key_to_console) host_.key_to_console(code, flags);
            return;
        }
    }
    if (flags != held_flags_) burst_.push_back(platform::ShiftInput(flags));
    burst_.push_back(platform::KeyInput(code, flags));
    if (flags != held_flags_) burst_.push_back(platform::ShiftInput(held_flags_));
}

void ScriptRunner::SendMouse() { burst_.push_back(platform::MouseInput(mouse_x_, mouse_y_, buttons_)); }

ScriptRunner::Foreground ScriptRunner::Classify() {
    platform::Machine& m = *host_.machine;
    int32_t pid = m.foreground_pid.load();
    if (pid == platform::kForegroundStarting) return Foreground::kStarting;
    // A foreground DOS program that has ended leaves the console to whoever started it.
    if (!platform::ProcessAlive(pid)) return Foreground::kHost;
    if (m.foreground_attached.load()) {
        unattached_pid_ = 0;
        return Foreground::kDos;
    }
    auto now = std::chrono::steady_clock::now();
    if (pid != unattached_pid_) {
        unattached_pid_ = pid;
        unattached_since_ = now;
    }
    auto grace = m.dos.foreground_dos.load() ? kDosAttachGrace : kAttachGrace;
    return now - unattached_since_ >= grace ? Foreground::kHost : Foreground::kStarting;
}

ScriptRunner::Foreground ScriptRunner::Resolve() {
    Foreground f;
    while ((f = Classify()) == Foreground::kStarting) SleepMs(2);
    return f;
}

bool ScriptRunner::ConsoleQuiet(int ms) { return !host_.console_quiet || host_.console_quiet(ms); }

bool ScriptRunner::Idle(std::string& failure) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleTimeoutMs);
    for (;;) {
        if (!host_.program_running()) {
            // Nothing runs any more: what the programs wrote last still reaches the screen.
            while (!ConsoleQuiet(kConsoleSettleMs) && std::chrono::steady_clock::now() < deadline)
                SleepMs(2);
            return true;
        }
        switch (Classify()) {
            case Foreground::kDos: {
                // The program's rest counts only while it is still the foreground: when it
                // ended meanwhile, whoever started it has the console again (a host program
                // about to write its prompt, say) and is looked at in its turn.
                int32_t pid = host_.machine->foreground_pid.load();
                if (platform::WaitIdle(*host_.machine, 20) && Classify() == Foreground::kDos &&
                    host_.machine->foreground_pid.load() == pid) {
                    if (ConsoleQuiet(kConsoleSettleMs)) return true;
                    SleepMs(2);
                }
                break;
            }
            case Foreground::kHost:
                if (ConsoleQuiet(kHostQuietMs) &&
                    (!host_.console_waiting || host_.console_waiting()))
                    return true;
                SleepMs(5);
                break;
            case Foreground::kStarting:
                SleepMs(2);
                break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            failure = "the program did not come to rest within " +
                      std::to_string(kIdleTimeoutMs / 1000) + " s";
            return false;
        }
    }
}

void ScriptRunner::Wait(uint32_t ticks) {
    platform::Machine& m = *host_.machine;
    int64_t ns = platform::TicksToNs(ticks);
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    if (!host_.virtual_time) {
        nanosleep(&ts, nullptr);
        return;
    }
    // One tick at a time, each taken by the program before the next, and the first only once
    // the program has taken the input before it: runs are repeatable.
    bool host_program = false;
    for (uint32_t i = 0; i <= ticks; ++i) {
        if (i > 0) platform::AdvanceTicks(m, 1);
        if (!host_.program_running()) continue;
        if (Resolve() == Foreground::kDos) platform::WaitIdle(m, kIdleTimeoutMs);
        else host_program = true;
    }
    // A host program knows only real time: it gets the time the script waits.
    if (host_program) nanosleep(&ts, nullptr);
}

bool ScriptRunner::Execute(const ScriptCommand& c, std::string& failure, bool& quit) {
    platform::Machine& m = *host_.machine;
    if ((c.verb.rfind("expect-", 0) == 0 || c.verb == "screenshot") && host_.console_drain)
        host_.console_drain();
    auto num = [&](size_t i) { return *ParseNumber(c.args[i]); };
    const std::string& v = c.verb;
    if (v == "key") {
        NamedKey k = *ParseKeyName(c.args[0]);
        uint16_t code = BiosKeyCode(k.key, k.flags | held_flags_);
        if (code) Key(code, k.flags | held_flags_);
    } else if (v == "type") {
        for (char ch : c.rest) {
            NamedKey k = *KeyForChar(ch);
            Key(BiosKeyCode(k.key, k.flags | held_flags_), k.flags | held_flags_);
        }
    } else if (v == "hold" || v == "release" || v == "press") {
        bool down = v != "release";
        if (c.args.empty() || IsMouseButton(c.args[0])) {
            uint8_t bit = ButtonBit(c.args.empty() ? "left" : c.args[0]);
            buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
            SendMouse();
        } else {
            NamedKey k = *ParseKeyName(c.args[0]);
            uint8_t flag = ModifierFlag(k.key);
            if (flag) {
                held_flags_ = down ? (held_flags_ | flag) : (held_flags_ & ~flag);
                burst_.push_back(platform::ShiftInput(held_flags_));
            } else if (down) {
                uint16_t code = BiosKeyCode(k.key, k.flags | held_flags_);
                if (code) Key(code, k.flags | held_flags_);
            }
        }
    } else if (v == "mouse" || v == "click" || v == "dblclick") {
        mouse_x_ = int(num(0));
        mouse_y_ = int(num(1));
        SendMouse();
        for (int i = 0; i < (v == "mouse" ? 0 : v == "click" ? 1 : 2); ++i) {
            buttons_ |= 1;
            SendMouse();
            buttons_ &= ~1;
            SendMouse();
        }
    } else if (v == "wait") {
        Wait(uint32_t(num(0)));
    } else if (v == "idle") {
        return Idle(failure);
    } else if (v == "screenshot") {
        Picture p;
        RenderScreen(m, p);
        return WritePng(c.args[0], p, failure);
    } else if (v == "expect-pixel") {
        long x = num(0), y = num(1), want = num(2);
        int got = platform::VgaPixel(m.vga, int(x), int(y));
        if (got != want) {
            failure = "found colour " + std::to_string(got);
            return false;
        }
    } else if (v == "expect-mode") {
        long want = *ParseNumber(c.args[0]);
        int got = m.memory[platform::bda::kVideoMode];
        if (got != want) {
            char text[16];
            std::snprintf(text, sizeof text, "%Xh", got);
            failure = std::string("the mode is ") + text;
            return false;
        }
    } else if (v == "expect-text") {
        long row = num(0), col = num(1);
        std::string want = Utf8ToCp437(c.rest);
        uint32_t base = m.memory[platform::bda::kVideoMode] == 0x07 ? platform::bda::kTextMono
                                                                    : platform::bda::kTextColour;
        std::string got;
        for (size_t i = 0; i < want.size(); ++i) {
            long cell = row * 80 + col + long(i);
            if (cell >= 80 * 25) break;
            got += char(m.memory[base + 2 * cell]);
        }
        if (got != want) {
            failure = "found \"" +
                      platform::Cp437ToUtf8(reinterpret_cast<const uint8_t*>(got.data()), got.size()) +
                      "\"";
            return false;
        }
    } else if (v == "expect-file") {
        struct stat st;
        if (stat(c.args[0].c_str(), &st) != 0) {
            failure = "no such file";
            return false;
        }
    } else if (v == "quit") {
        quit = true;
    }
    // The input of a command arrives at once, as from a quick hand: a program that acts on
    // its first key (starting another program, say) still finds the rest queued behind it.
    if (!burst_.empty()) {
        platform::PushInputs(m, burst_);
        burst_.clear();
    }
    return true;
}

bool ScriptRunner::Run(const std::vector<ScriptCommand>& commands, const std::string& name,
                       std::string& error, bool& quit) {
    quit = false;
    for (const ScriptCommand& c : commands) {
        std::string failure;
        if (!Execute(c, failure, quit)) {
            error = name + ":" + std::to_string(c.line) + ": " + c.source + ": " + failure;
            return false;
        }
        if (quit) break;
    }
    return true;
}

}  // namespace host
