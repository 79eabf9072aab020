#include "host/home_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

bool LockHome(const std::string& home, std::string& error) {
    std::string path = home + "/.lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the machine home " + home + " is not writable: " + std::strerror(errno);
        return false;
    }
    // A record lock rather than flock: the kernel also says which process holds it. It stays
    // while this descriptor is open, which is until the process ends.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLK, &lock) == 0) return true;
        if (errno != EACCES && errno != EAGAIN) break;
        if (fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) {
            error = "the machine home " + home + " is in use by orlo (pid " +
                    std::to_string(lock.l_pid) + ")";
            close(fd);
            return false;
        }
        // Let go between the two calls: try again.
    }
    error = "cannot lock the machine home " + home + ": " + std::strerror(errno);
    close(fd);
    return false;
}

}  // namespace host
