// Whole-process benchmarks of orlo: starting it on a machine home with a script, waiting for
// the run, and the clock and median they are measured with. ORLO_PATH names the program.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Seconds on the monotonic clock.
inline double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// orlo running `program` (the launcher when empty).
inline pid_t Orlo(const std::filesystem::path& home, const std::filesystem::path& script,
                  const std::string& program = "") {
    std::vector<std::string> args{ORLO_PATH, "--headless", "--home", home.string(), "--script",
                                  script.string()};
    if (!program.empty()) args.push_back(program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) std::exit(1);
    return pid;
}

// Waits for a run; its CPU seconds, children included.
inline double Reap(pid_t pid) {
    int status;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
