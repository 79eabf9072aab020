/*
 * Finds the folder for screenshots and writes each picture there under the next free number. The
 * folder comes from the environment, then from the user-dirs.dirs file, then from a default under
 * the home directory. Numbering keeps no state of its own: each call reads the folder again, and
 * WritePng does the encoding.
 */
#include "host/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/png_writer.h"

namespace host {

namespace {

// An unset or empty HOME gives the current directory.
std::string UserHome() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// The line XDG_PICTURES_DIR="$HOME/..." of user-dirs.dirs, as xdg-user-dirs writes it.
std::string PicturesFromUserDirs() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config ? config : UserHome() + "/.config";
    std::ifstream in(base + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The prefix test comes first, so back() is not called on an empty line.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME/Pictures" with HOME=/home/user becomes "/home/user/Pictures".
        if (value.rfind("$HOME", 0) == 0) value = UserHome() + value.substr(5);
        // Only an absolute path counts; otherwise the search goes on, and a missing file or entry
        // ends in "".
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

}  // namespace

std::string ScreenshotDirectory() {
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir)
        return std::string(dir) + "/orlo";
    std::string pictures = PicturesFromUserDirs();
    return (pictures.empty() ? UserHome() + "/Pictures" : pictures) + "/orlo";
}

std::string WriteScreenshot(const std::string& directory, const Picture& picture,
                            std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    fs::create_directories(directory, failed);
    if (failed) {
        error = "cannot create " + directory + ": " + failed.message();
        return "";
    }
    int highest = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(directory, failed)) {
        std::string name = e.path().filename().string();
        // "orlo-" and ".png" take nine characters, so ten is the shortest name with a digit in it.
        if (name.size() < 10 || name.rfind("orlo-", 0) != 0 || !name.ends_with(".png")) continue;
        std::string digits = name.substr(5, name.size() - 9);
        // At most eight digits keep stoi within int.
        if (digits.size() < 9 && digits.find_first_not_of("0123456789") == std::string::npos)
            highest = std::max(highest, std::stoi(digits));
    }
    char name[32];
    // Gaps are not refilled: with orlo-0001.png and orlo-0007.png there, the next is
    // orlo-0008.png. Four digits are a minimum, so 9999 is followed by 10000.
    std::snprintf(name, sizeof name, "orlo-%04d.png", highest + 1);
    std::string path = directory + "/" + name;
    if (!WritePng(path, picture, error)) return "";
    return path;
}

}  // namespace host
