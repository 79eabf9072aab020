#include "host/home.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace host {

namespace {

bool IsExecutable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string CommandComBinary() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, size_t(n));
        dir.erase(dir.rfind('/') + 1);
        if (IsExecutable(dir + "command_com")) return dir + "command_com";
    }
#ifdef ORLO_COMMAND_COM
    if (IsExecutable(ORLO_COMMAND_COM)) return ORLO_COMMAND_COM;
#endif
    return "";
}

bool InstallCommandCom(const std::string& home, const std::string& binary, std::string& error) {
    std::string existing;
    if (DIR* d = opendir(home.c_str())) {
        while (dirent* e = readdir(d))
            if (strcasecmp(e->d_name, "COMMAND.COM") == 0) existing = home + "/" + e->d_name;
        closedir(d);
    }
    struct stat st;
    if (!existing.empty()) {
        if (stat(existing.c_str(), &st) == 0) return true;  // the user's own, or ours
        if (lstat(existing.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) ||
            unlink(existing.c_str()) != 0) {
            error = existing + " leads nowhere and cannot be replaced";
            return false;
        }
    }
    if (binary.empty()) {
        error = "the command interpreter command_com is not installed beside orlo";
        return false;
    }
    std::string link = home + "/COMMAND.COM";
    if (symlink(binary.c_str(), link.c_str()) != 0) {
        error = "cannot create " + link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace host
