#include "host/home.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/dos_machine.h"

namespace host {

namespace {

struct HomeFile {
    const char* directory;  // inside the home: "" or "ORLO"
    const char* name;
    bool link;              // programs are linked, data files copied
};

constexpr HomeFile kHomeFiles[] = {
    {"", "COMMAND.COM", true},  {"ORLO", "ORLO.EXE", true},  {"ORLO", "OR94.EXE", true},
    {"ORLO", "ORLO.OVL", false}, {"ORLO", "ORLO.LIB", false}, {"ORLO", "ORLO.HLP", false},
};

// The entry of `dir` named `name` in any case of letters, or "".
std::string FindAnyCase(const std::string& dir, const char* name) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcasecmp(e->d_name, name) == 0) found = dir + "/" + e->d_name;
        closedir(d);
    }
    return found;
}

bool Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out.good();
}

// True when `existing` is a link to another copy of the program `name` (a DOS program of
// that name, another build's) than `source`.
bool OtherCopy(const std::string& existing, const std::string& source, const char* name) {
    struct stat st, own;
    if (lstat(existing.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    if (stat(existing.c_str(), &st) != 0 || stat(source.c_str(), &own) != 0) return false;
    if (st.st_dev == own.st_dev && st.st_ino == own.st_ino) return false;
    char* real = realpath(existing.c_str(), nullptr);
    if (real == nullptr) return false;
    std::string file = real;
    std::free(real);
    return strcasecmp(file.substr(file.rfind('/') + 1).c_str(), name) == 0 &&
           platform::IsDosProgram(file);
}

}  // namespace

std::string ProgramDirectory() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    // Built, the programs lie beside orlo; installed, in a folder of their own beside bin/.
    struct stat st;
    if (stat((dir + "/ORLO.EXE").c_str(), &st) == 0) return dir;
    char installed[PATH_MAX];
    if (realpath((dir + "/" ORLO_INSTALLED_PROGRAMS).c_str(), installed)) return installed;
    return dir;
}

std::vector<std::string> FillHome(const std::string& home, const std::string& programs) {
    std::vector<std::string> problems;
    for (const HomeFile& f : kHomeFiles) {
        std::string dir = *f.directory ? home + "/" + f.directory : home;
        std::string source = programs + "/" + f.name;
        struct stat st;
        if (stat(source.c_str(), &st) != 0) {
            if (f.link) problems.push_back(std::string(f.name) + " is not installed in " + programs);
            continue;  // a data file not built yet
        }
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            problems.push_back("cannot create " + dir + ": " + std::strerror(errno));
            continue;
        }
        std::string existing = FindAnyCase(dir, f.name);
        if (!existing.empty()) {
            if (stat(existing.c_str(), &st) == 0) {
                // The user's own, or ours.
                if (!f.link || !OtherCopy(existing, source, f.name)) continue;
                // Another build's program: this build's takes its place, with no moment between.
                std::string fresh = dir + "/." + f.name + ".new";
                unlink(fresh.c_str());
                if (symlink(source.c_str(), fresh.c_str()) != 0 ||
                    rename(fresh.c_str(), existing.c_str()) != 0) {
                    problems.push_back("cannot point " + existing + " at " + source + ": " +
                                       std::strerror(errno));
                    unlink(fresh.c_str());
                }
                continue;
            }
            if (lstat(existing.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) ||
                unlink(existing.c_str()) != 0) {
                problems.push_back(existing + " leads nowhere and cannot be replaced");
                continue;
            }
        }
        std::string target = dir + "/" + f.name;
        bool ok = f.link ? symlink(source.c_str(), target.c_str()) == 0 : Copy(source, target);
        if (!ok) problems.push_back("cannot create " + target + ": " + std::strerror(errno));
    }
    return problems;
}

}  // namespace host
