// Whole-process benchmark of an idle DOS program: its CPU time while it polls the keyboard
// with nothing to do for 10 s of real time, and the delay from a key sent by the host to the
// key read by the program.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine_host.h"

extern char** environ;

namespace {

// Nanoseconds on the monotonic clock. It is the same clock for all processes, so a time reported
// by the child can be subtracted from one taken here.
int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    double idle_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    platform::SharedMachine shared({});
    platform::Machine& m = shared.machine();

    int out[2];
    if (pipe(out) != 0) return 1;
    // The child finds the shared machine by this descriptor number in its environment. The string
    // must live until posix_spawn returns, as env holds only a pointer to it.
    std::string fd = std::string(platform::kMachineFdVariable) + "=" + std::to_string(shared.fd());
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(fd.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = IDLE_POLLER_PATH;
    char* child_argv[] = {program.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, child_argv, env.data()) != 0) return 1;
    // With the parent's write end closed, the child holds the only one left, so reading ends when
    // the child exits instead of blocking forever.
    close(out[1]);
    m.foreground_pid = pid;
    FILE* reports = fdopen(out[0], "r");

    // Let it claim the keyboard, then leave it alone.
    while (!platform::KeyboardClaimed(m)) usleep(1000);
    platform::WaitIdle(m, 5000);
    // Also the start of wall_s, which therefore covers the idle stretch and the key test.
    int64_t start = Now();
    usleep(useconds_t(idle_seconds * 1e6));
    int64_t idle_ns = Now() - start;

    std::vector<double> delays_us;
    for (int i = 0; i < 50; ++i) {
        bool last = i == 49;
        int64_t sent = Now();
        // The last key is Esc (0x011B), on which the poller returns; without it the waitpid below
        // would not end.
        platform::PushKey(m, last ? 0x011B : 0x1E61, 0);
        unsigned key;
        long long read_at;
        // Blocks until the poller has reported this key, so one key at a time is under way.
        if (std::fscanf(reports, "%x %lld", &key, &read_at) != 2) break;
        delays_us.push_back(double(read_at - sent) / 1000.0);
        // Gives the poller 20 ms to settle into idle polling again, so that each delay is measured
        // from rest.
        usleep(20000);
    }
    int status;
    // Must come before getrusage, because RUSAGE_CHILDREN counts only children that have been
    // waited for.
    waitpid(pid, &status, 0);
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    double cpu_s = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    double wall_s = double(Now() - start) / 1e9;
    std::sort(delays_us.begin(), delays_us.end());
    std::printf("idle poll: %.1f s real time (%.1f s of it idle), child CPU %.3f s = %.3f %% of one core\n",
                wall_s, double(idle_ns) / 1e9, cpu_s, 100.0 * cpu_s / wall_s);
    // Guards the indexing and back() when no report came. With all 50 delays the median is element
    // 25 of the sorted values.
    if (!delays_us.empty())
        std::printf("key delay over %zu keys: median %.0f us, worst %.0f us\n", delays_us.size(),
                    delays_us[delays_us.size() / 2], delays_us.back());
    return 0;
}
