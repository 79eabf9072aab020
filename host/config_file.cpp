/*
 * Turns the kept options into "name = value" text and back. Reading goes line by line: each
 * setting is trimmed, split and checked, then stored straight into the caller's Options, so those
 * before a faulty line have already taken effect when the read fails. Writing builds the whole
 * text from an Options and puts it in place by renaming a finished temporary file. The names and
 * value forms in ConfigText have to match what ReadConfig accepts, or a written file could not be
 * read again.
 */
#include "host/config_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos_paths.h"

namespace host {

namespace {

// Only spaces and tabs are cut. Once a first other character is found, a last one exists too, so
// the second search cannot fail.
std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "~/..." is the user's home, as in a shell.
std::string ExpandHome(const std::string& path) {
    const char* home = std::getenv("HOME");
    // Only the "~" itself is replaced: with HOME=/h, "~/dos" becomes "/h/dos". A form such as
    // "~name/dos" stays as it is, and so does every path when HOME is unset or empty.
    if (home && *home && (path == "~" || path.rfind("~/", 0) == 0)) return home + path.substr(1);
    return path;
}

std::optional<bool> ParseYesNo(const std::string& s) {
    if (s == "yes" || s == "true" || s == "on") return true;
    if (s == "no" || s == "false" || s == "off") return false;
    return std::nullopt;
}

const char* YesNo(bool b) { return b ? "yes" : "no"; }

// Writes the form ParseDrive is given in ReadConfig, for example "E=/dos,label=WORK,free=500,ro".
// The free size is tested for being present, so a size of 0 is written too.
std::string DriveText(const DriveOption& d) {
    std::string text = std::string(1, d.letter) + "=" + d.directory;
    if (!d.label.empty()) text += ",label=" + d.label;
    if (d.free_kb) text += ",free=" + std::to_string(*d.free_kb);
    if (d.read_only) text += ",ro";
    return text;
}

}  // namespace

std::string ConfigFilePath() {
    // A variable that is set but empty counts as unset. Without HOME as well, the path starts at
    // the current directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/orlo/orlo.conf";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/orlo/orlo.conf";
}

bool ReadConfig(std::istream& in, const std::string& name, Options& o, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a CRLF line ending, which Trim would not remove.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why + ": " + text;
            return false;
        };
        // The first "=" divides the line, so "drive = E=~/dos" gives the key "drive" and the value
        // "E=~/dos".
        size_t equals = text.find('=');
        if (equals == std::string::npos) return fail("not \"name = value\"");
        std::string key = Trim(text.substr(0, equals)), value = Trim(text.substr(equals + 1));
        if (value.empty()) return fail("no value");
        if (key == "home") {
            o.home = ExpandHome(value);
        } else if (key == "drive") {
            std::string why;
            auto d = ParseDrive(value, why);
            if (!d) return fail("drive wants X=DIR[,label=NAME][,free=KB][,ro]");
            d->directory = ExpandHome(d->directory);
            // Drive lines add up, after any drives already in the options; for the other settings
            // a later line replaces an earlier one.
            o.drives.push_back(*d);
        } else if (key == "scale") {
            if (value.size() != 1 || value[0] < '1' || value[0] > '8')
                return fail("scale wants a number from 1 to 8");
            o.scale = value[0] - '0';
        } else if (key == "fullscreen" || key == "mouse") {
            auto b = ParseYesNo(value);
            if (!b) return fail(key + " wants yes or no");
            if (key == "fullscreen") o.fullscreen = *b;
            else o.no_mouse = !*b;
        } else {
            return fail("unknown setting \"" + key + "\"");
        }
    }
    return true;
}

bool ReadConfigFile(const std::string& path, Options& o, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        // A missing file is the normal case before anything was saved, and the options keep the
        // values they came with.
        if (errno == ENOENT) return true;
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return ReadConfig(in, path, o, error);
}

std::string ConfigText(const Options& o) {
    std::ostringstream out;
    out << "# The settings of orlo, read at every start; what the command line says wins.\n"
           "# One setting a line, name = value; a line starting with # is a comment.\n"
           "\n"
           "# The machine home, drive C:. Unset, it is $XDG_DATA_HOME/orlo, else\n"
           "# ~/.local/share/orlo.\n";
    // An unset home is written as a comment showing the default, so that reading the file back
    // leaves it unset.
    if (o.home.empty()) out << "# home = " << platform::DefaultMachineHome() << "\n";
    else out << "home = " << o.home << "\n";
    out << "\n"
           "# Drives, one line each: X=DIR[,label=NAME][,free=KB][,ro]. D: is your home and Z:\n"
           "# the root, read-only, unless a line maps them otherwise.\n";
    if (o.drives.empty()) out << "# drive = E=~/dos,label=WORK\n";
    for (const DriveOption& d : o.drives) out << "drive = " << DriveText(d) << "\n";
    out << "\n"
           "# The window's integer scale, 1 to 8.\n"
           "scale = "
        << o.scale
        << "\n"
           "\n"
           "# Start in full screen (Alt+Enter toggles it): yes or no.\n"
           "fullscreen = "
        << YesNo(o.fullscreen)
        << "\n"
           "\n"
           "# A mouse driver in the machine: yes or no.\n"
           "mouse = "
        << YesNo(!o.no_mouse) << "\n";
    return out.str();
}

bool WriteConfigFile(const std::string& path, const Options& o, std::string& error) {
    std::error_code failed;
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // create_directories also returns false when the folder already exists; only the error code
    // tells that from a failure.
    if (!dir.empty() && !std::filesystem::create_directories(dir, failed) && failed) {
        error = "cannot create " + dir.string() + ": " + failed.message();
        return false;
    }
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << ConfigText(o);
        // Closing flushes the buffered text, so a full disk may show only now; the stream is
        // therefore tested after it.
        out.close();
        if (!out) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            return false;
        }
    }
    // The old file stays whole until this step replaces it. The temporary name lies in the same
    // folder, since a rename cannot cross file systems.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace host
