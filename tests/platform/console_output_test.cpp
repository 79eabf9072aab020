// DOS console output on a machine with a console: the call returns once the console has
// shown the text, however long the console takes, and not at all later when it is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/dos_services.h"
#include "platform/machine_host.h"

using namespace platform;

namespace {

// A terminal pair: the program writes to `slave`, the console reads `master`.
struct Terminal {
    Terminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Terminal() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    int master = -1, slave = -1;
};

enum class Console { kShowsLate, kHangsUp, kGoes };

TEST(ConsoleOutput, WaitsUntilShownOrTheConsoleIsGone) {
    for (Console how : {Console::kShowsLate, Console::kHangsUp, Console::kGoes}) {
        TestMachine tm;
        Machine& m = tm.machine();
        Terminal t;
        ASSERT_GE(t.slave, 0);
        m.console_present.store(1);
        std::atomic<bool> shown{false};
        // A console slowed down by a busy host: it comes to the text a good while later.
        std::thread console([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (how == Console::kShowsLate) {
                char buffer[64];
                EXPECT_GT(read(t.master, buffer, sizeof buffer), 0);
                shown = true;
                m.console_reads.fetch_add(1);
                ConsoleShown(m);
            } else if (how == Console::kHangsUp) {
                close(t.master);
                t.master = -1;
            } else {
                m.console_present.store(0);
                ConsoleShown(m);
            }
        });
        dos::WriteConsole(t.slave, "Hello", 5);
        const bool returned_shown = shown.load();
        console.join();
        if (how == Console::kShowsLate) {
            EXPECT_TRUE(returned_shown);
        }
    }
}

}  // namespace
