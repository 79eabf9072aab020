// The console's pseudo-terminal: one thread does all its reading and writing.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/console.h"
#include "platform/machine_host.h"

namespace host {

namespace {

std::string ReadSmallFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char text[512];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    return n > 0 ? std::string(text, size_t(n)) : "";
}

// Where a process sleeps when it waits for a terminal: reading it, or polling it.
bool IsInputWait(const std::string& wchan) {
    for (const char* place : {"wait_woken", "n_tty_read", "poll", "select"})
        if (wchan.find(place) != std::string::npos) return true;
    return false;
}

// Every process of the group asleep, and one of them waiting for input. Where the kernel does
// not tell where a process sleeps, asleep counts as waiting.
bool GroupWaitsForInput(pid_t group) {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool waiting = false, busy = false;
    while (dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        std::string dir = std::string("/proc/") + e->d_name;
        std::string stat = ReadSmallFile(dir + "/stat");
        size_t name_end = stat.rfind(')');
        char state = 0;
        int parent = 0, pgrp = 0;
        if (name_end == std::string::npos ||
            std::sscanf(stat.c_str() + name_end + 1, " %c %d %d", &state, &parent, &pgrp) != 3 ||
            pgrp != group)
            continue;
        if (state == 'Z' || state == 'X') continue;
        if (state != 'S') {
            busy = true;
            break;
        }
        std::string wchan = ReadSmallFile(dir + "/wchan");
        if (wchan.empty() || wchan == "0" || IsInputWait(wchan)) waiting = true;
    }
    closedir(proc);
    return waiting && !busy;
}

}  // namespace

bool ConsolePty::Open(std::string& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        error = std::strerror(errno);
        return false;
    }
    device_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (slave_ < 0 || wake_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    size.ws_xpixel = 640;
    size.ws_ypixel = 400;
    ioctl(master_, TIOCSWINSZ, &size);
    termios t;
    if (tcgetattr(slave_, &t) == 0) {
        t.c_iflag |= IUTF8;  // the line editor erases whole UTF-8 characters
        tcsetattr(slave_, TCSANOW, &t);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    reader_ = std::thread([this] { Run(); });
    return true;
}

ConsolePty::~ConsolePty() {
    // Nobody shows the terminal's output any more: a program waiting for its text goes on.
    machine_.console_present.store(0, std::memory_order_release);
    platform::ConsoleShown(machine_);
    if (reader_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        Wake();
        reader_.join();
    }
    for (int fd : {master_, slave_, wake_})
        if (fd >= 0) close(fd);
}

void ConsolePty::Wake() {
    uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) { /* already signalled */ }
}

void ConsolePty::Run() {
    char buffer[4096];
    for (;;) {
        bool to_write;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            to_write = !pending_.empty();
        }
        pollfd fds[2] = {{master_, short(POLLIN | (to_write ? POLLOUT : 0)), 0},
                         {wake_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            if (read(wake_, &count, sizeof count) < 0) { /* nothing was signalled */ }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // Read under the lock, so that Drain never misses output read but not yet shown;
            // a DOS program waits while the console is busy (see WriteConsole).
            std::lock_guard<std::mutex> lock(mutex_);
            machine_.console_busy.store(1, std::memory_order_release);
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                console_.Write(buffer, size_t(n));
                pending_ += console_.TakeInput();
                last_activity_ = std::chrono::steady_clock::now();
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                usleep(10000);  // no program holds the terminal: nothing comes until one does
            }
            if (n > 0) machine_.console_reads.fetch_add(1, std::memory_order_acq_rel);
            machine_.console_busy.store(0, std::memory_order_release);
            platform::ConsoleShown(machine_);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_.empty()) {
            ssize_t n = write(master_, pending_.data(), pending_.size());
            if (n > 0) pending_.erase(0, size_t(n));
        }
    }
}

void ConsolePty::Drain() {
    std::lock_guard<std::mutex> lock(mutex_);
    machine_.console_busy.store(1, std::memory_order_release);
    char buffer[4096];
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN)) break;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        console_.Write(buffer, size_t(n));
        pending_ += console_.TakeInput();
        last_activity_ = std::chrono::steady_clock::now();
        machine_.console_reads.fetch_add(1, std::memory_order_acq_rel);
    }
    machine_.console_busy.store(0, std::memory_order_release);
    platform::ConsoleShown(machine_);
}

void ConsolePty::Key(uint16_t code, uint8_t shift_flags) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        console_.Key(code, shift_flags);
        pending_ += console_.TakeInput();
        last_activity_ = std::chrono::steady_clock::now();
    }
    Wake();
}

bool ConsolePty::Quiet(int quiet_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_.empty()) return false;
    int unread = 0;
    if (ioctl(master_, FIONREAD, &unread) == 0 && unread > 0) return false;
    return std::chrono::steady_clock::now() - last_activity_ >= std::chrono::milliseconds(quiet_ms);
}

bool ConsolePty::WaitingForInput() {
    int typed = 0;
    if (ioctl(slave_, TIOCINQ, &typed) == 0 && typed > 0) return false;
    pid_t group = tcgetpgrp(master_);
    if (group <= 0) {
        // No program made the terminal its own: the machine's foreground program stands in.
        pid_t pid = machine_.foreground_pid.load();
        group = pid > 0 ? getpgid(pid) : -1;
    }
    return group > 0 && GroupWaitsForInput(group);
}

}  // namespace host
