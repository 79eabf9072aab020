// A machine of its own for unit tests whose program must really wait: attached as a DOS
// program is (its polls and halts sleep), with a thread in the host's part that drives it as
// `orlo` does under virtual time.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/machine_host.h"
#include "platform/pc.h"

namespace platform::test {

class ClockedMachine {
public:
    // Under virtual time, unless told otherwise: then the ticks are those of real time.
    explicit ClockedMachine(bool virtual_time = true) : shared_({.virtual_time = virtual_time}) {
        setenv(kMachineFdVariable, std::to_string(shared_.fd()).c_str(), 1);
        Attach(0, nullptr);
        unsetenv(kMachineFdVariable);
    }
    Machine& machine() { return shared_.machine(); }

    // Runs `body` as the program while `host` runs on a thread of its own.
    template <class Host, class Body>
    void Run(Host host, Body body) {
        std::thread thread(host);
        body();
        thread.join();
    }

    // Each time the program has come to rest, the clock moves `step` ticks, as a script's
    // wait moves it.
    template <class Body>
    void RunWithClock(uint32_t step, Body body) {
        std::atomic<bool> done{false};
        Run(
            [&] {
                while (!done.load())
                    if (WaitIdle(machine(), 10) && !done.load()) AdvanceTicks(machine(), step);
            },
            [&] {
                body();
                done = true;
            });
    }

    // The host's side: waits until the program has come to rest (as a script's idle does).
    bool Idle() { return WaitIdle(machine(), 5000); }

private:
    SharedMachine shared_;
};

}  // namespace platform::test
