// End to end: the system's beep under `orlo --headless --virtual-time --beeps`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

TEST(UtilitiesEndToEnd, BeepIsTheToneAndLengthItAsks) {
    char name[] = "/tmp/orlo-beep-XXXXXX";
    fs::path dir = fs::canonical(mkdtemp(name));
    fs::create_directories(dir / "c");
    fs::create_symlink(BEEP_PATH, dir / "c" / "beep");
    std::ofstream(dir / "s.orlo") << "wait 2\nidle\nwait 5\n";
    e2e::OrloRun run =
        e2e::RunOrlo(dir, {"--headless", "--virtual-time", "--home", (dir / "c").string(),
                           "--script", (dir / "s.orlo").string(), "--beeps",
                           (dir / "beeps.txt").string(), "C:\\BEEP.EXE"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    // Divisor 1500 is 1,193,182 / 1500 = 795 Hz; two ticks from where the program began.
    std::string beeps = e2e::ReadText(dir / "beeps.txt");
    EXPECT_EQ(beeps.substr(beeps.find(' ')), " 795 2\n") << beeps;
    fs::remove_all(dir);
}
