// Whole-process benchmark of the introduction: the real time of a first start, from starting
// orlo to the desktop's first idle poll after the introduction's 3000 ms, each with a machine
// home of its own.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/orlo_runs.h"

namespace fs = std::filesystem;

namespace {

// The milliseconds from starting orlo on a new home until the script's idle returned.
double FirstStart(const fs::path& home, const fs::path& script) {
    const double start = bench::Now();
    bench::Reap(bench::Orlo(home, script));
    return (bench::Now() - start) * 1000;
}

}  // namespace

int main() {
    char name[] = "/tmp/orlo-introduction-bench-XXXXXX";
    fs::path dir = mkdtemp(name);
    std::ofstream(dir / "first.orlo") << "idle\nquit\n";
    constexpr int kRuns = 5;
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i)
        ms.push_back(FirstStart(dir / ("home" + std::to_string(i)), dir / "first.orlo"));
    std::sort(ms.begin(), ms.end());
    std::printf("first start to the desktop, the introduction waiting 3000 ms: median %.0f ms "
                "(%.0f to %.0f over %d runs), %.0f ms beyond the 3000\n",
                ms[kRuns / 2], ms.front(), ms.back(), kRuns, ms[kRuns / 2] - 3000);
    fs::remove_all(dir);
    return 0;
}
