/*
 * Turns the command line into an Options value, and holds the texts for usage, help and version.
 * ParseOptions starts from settings its caller already has and overwrites them argument by
 * argument, handing drive and clock values to ParseDrive and ParseClock. Parsing stops at the
 * first bad argument with nullopt, so a half-filled result never gets out. ParseOptions and
 * ParseDrive explain a failure in `error`; ParseClock only returns nullopt, and its caller words
 * the message.
 */
#include "host/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host {

// The extern declarations in the header give these constants external linkage; a const pointer
// defined without one would be private to this file.
const char* const kUsage =
    "usage: orlo [--home DIR] [--drive X=DIR[,label=NAME][,free=KB][,ro]]... [--headless]\n"
    "            [--script FILE] [--virtual-time] [--clock \"YYYY-MM-DD HH:MM[:SS]\"]\n"
    "            [--scale N] [--fullscreen] [--beeps FILE] [--no-mouse] [--write-config]\n"
    "            [--help] [--version] [DOS-PROGRAM [ARGS]]\n";

// The defaults and limits quoted here are plain text: a change to the scale range checked in
// ParseOptions, or to the default in Options, has to be made here too.
const char* const kHelp =
    "The virtual PC of the Orlo desktop: starts DOS-PROGRAM (C:\\ORLO\\ORLO.EXE unless named;\n"
    "a name containing / is a host path) and exits with its exit code.\n"
    "\n"
    "  --home DIR          the machine home, drive C: (default $XDG_DATA_HOME/orlo,\n"
    "                      else ~/.local/share/orlo); one machine at a time uses it\n"
    "  --drive X=DIR,...   map drive X: to DIR, with a volume label, the free space it\n"
    "                      reports and read-only if asked (D: is ~ and Z: is /)\n"
    "  --headless          no window\n"
    "  --script FILE       drive the run with a script of keys, mouse, waits and checks\n"
    "  --virtual-time      time moves only when the script waits or the program delays\n"
    "  --clock TIME        set the machine's clock\n"
    "  --scale N           the window's integer scale, 1 to 8 (default 2)\n"
    "  --fullscreen        start in full screen (Alt+Enter toggles it)\n"
    "  --beeps FILE        record every tone of the speaker\n"
    "  --no-mouse          a machine without a mouse driver\n"
    "  --write-config      write these settings to the config file, then end\n"
    "  --help, --version   this text; the version\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/orlo/orlo.conf (else ~/.config/orlo/orlo.conf) holds home,\n"
    "drive, scale, fullscreen and mouse, one \"name = value\" a line; the command line wins.\n"
    "In the window: Alt+Enter full screen, Ctrl+F10 captures the mouse, Ctrl+F11 writes a\n"
    "screenshot to $XDG_PICTURES_DIR/orlo (else ~/Pictures/orlo). See orlo(1).\n";

// Joined by literal concatenation, so ORLO_VERSION must expand to a string literal.
const char* const kVersion = "orlo " ORLO_VERSION;

namespace {

// Takes plain decimal digits only, so a sign, a blank or an empty string fails. Nine digits at
// most keep the value (up to 999999999) within 32 bits. `out` is untouched on failure.
bool ParseUnsigned(const std::string& s, uint32_t& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = uint32_t(std::strtoul(s.c_str(), nullptr, 10));
    return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end of a year; January and
    // February belong to the year before.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = unsigned(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0, 31, 61, 92
    // and so on.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 moves day 0 to 1970-01-01. For that date era
    // is 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

}  // namespace

std::optional<int64_t> ParseClock(const std::string& text) {
    int y, mo, d, h, mi, s = 0;
    char tail;
    // Without seconds five fields convert and `s` keeps its 0. The final %c converts only if a
    // character follows the seconds, which makes n 7 and is refused.
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n != 5 && n != 6) return std::nullopt;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is checked before it indexes kDays, where February has 29 days; the leap test then
    // refuses the 29th in ordinary years.
    if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] ||
        (mo == 2 && d == 29 && !leap) || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    // 1994-03-09 19:05:00 is day 8833, so 8833 * 86400 + 68700 = 763239900 seconds. Even the end
    // of 2099 stays below half the int64_t range in nanoseconds.
    int64_t seconds = DaysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + s;
    return seconds * 1000000000;
}

// Splits at commas, so a directory cannot contain one. "d=/srv,label=WORK,ro" gives letter D,
// directory "/srv", label "WORK" and read-only. A setting given twice keeps its last value.
std::optional<DriveOption> ParseDrive(const std::string& text, std::string& error) {
    DriveOption drive;
    if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        error = "--drive wants X=DIR, not \"" + text + "\"";
        return std::nullopt;
    }
    drive.letter = char(std::toupper(static_cast<unsigned char>(text[0])));
    std::string rest = text.substr(2);
    size_t comma = rest.find(',');
    drive.directory = rest.substr(0, comma);
    if (drive.directory.empty()) {
        error = "--drive " + text + ": no directory";
        return std::nullopt;
    }
    while (comma != std::string::npos) {
        size_t next = rest.find(',', comma + 1);
        // For the last item `next` is npos and the count wraps to a huge number, which substr cuts
        // to the end of the string.
        std::string item = rest.substr(comma + 1, next - comma - 1);
        comma = next;
        uint32_t kb;
        if (item == "ro") {
            drive.read_only = true;
        } else if (item.rfind("label=", 0) == 0) {
            // An empty label is accepted here. A bad number after "free=", or the empty item left
            // by a trailing comma, ends up as an unknown setting.
            drive.label = item.substr(6);
        } else if (item.rfind("free=", 0) == 0 && ParseUnsigned(item.substr(5), kb)) {
            drive.free_kb = kb;
        } else {
            error = "--drive " + text + ": unknown setting \"" + item + "\"";
            return std::nullopt;
        }
    }
    return drive;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    Options start) {
    Options o = std::move(start);
    size_t i = 0;
    // Steps `i` onto the value, and the loop's own ++i then moves past it. The next argument is
    // taken whatever it looks like, even if it starts with a dash.
    auto value = [&](const std::string& name) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The first argument that is not an option ends the options, so dashes after the program
        // name belong to the program. A lone "-" counts as a program name.
        if (a.empty() || a[0] != '-' || a.size() == 1) break;
        const std::string* v = nullptr;
        if (a == "--home") {
            if (!(v = value(a))) return std::nullopt;
            o.home = *v;
        } else if (a == "--drive") {
            if (!(v = value(a))) return std::nullopt;
            auto d = ParseDrive(*v, error);
            if (!d) return std::nullopt;
            // One entry per letter: a later --drive replaces an earlier one, or one from `start`,
            // and goes to the end of the list.
            std::erase_if(o.drives, [&](const DriveOption& e) { return e.letter == d->letter; });
            o.drives.push_back(*d);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!(v = value(a))) return std::nullopt;
            o.script = *v;
        } else if (a == "--virtual-time") {
            o.virtual_time = true;
        } else if (a == "--clock") {
            if (!(v = value(a))) return std::nullopt;
            o.clock_ns = ParseClock(*v);
            if (!o.clock_ns) {
                error = "--clock wants \"YYYY-MM-DD HH:MM[:SS]\" between 1980 and 2099, not \"" +
                        *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--scale") {
            uint32_t n;
            if (!(v = value(a))) return std::nullopt;
            if (!ParseUnsigned(*v, n) || n < 1 || n > 8) {
                error = "--scale wants a number from 1 to 8";
                return std::nullopt;
            }
            o.scale = int(n);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--beeps") {
            if (!(v = value(a))) return std::nullopt;
            o.beeps = *v;
        } else if (a == "--no-mouse") {
            o.no_mouse = true;
        } else if (a == "--write-config") {
            o.write_config = true;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--") {
            // Steps over the "--" itself, so that the program name after it may begin with a dash.
            ++i;
            break;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // With no program named, `program` and `arguments` keep what `start` held; naming one replaces
    // both, even if no arguments follow.
    if (i < args.size()) {
        o.program = args[i++];
        o.arguments.assign(args.begin() + long(i), args.end());
    }
    return o;
}

}  // namespace host
