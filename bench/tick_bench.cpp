// What one timer tick costs an idle desktop in its own code, on an in-process machine: the
// tick delivered through the BIOS and the input driver's hook, then one pass of the event
// loop's polls (command queue, keyboard, mouse) that finds nothing. What a real tick costs
// beyond this is the sleep and the wake-up (bench/desktop_bench measures the whole).
#include <benchmark/benchmark.h>

#include "platform/machine_host.h"
#include "toolkit/core/event.h"
#include "toolkit/core/input.h"

namespace {

void BM_IdleTick(benchmark::State& state) {
    platform::TestMachine tm;
    orlo::DetectMouse();
    orlo::StartInput();
    orlo::Event event;
    const uint16_t before = orlo::TickCount;
    for (auto _ : state) {
        platform::AdvanceTicks(tm.machine(), 1);
        event.What = orlo::evNothing;
        orlo::ReadCommandEvent(event);
        orlo::ReadKeyEvent(event);
        orlo::ReadMouseEvent(event);
        benchmark::DoNotOptimize(event);
    }
    // The hook counts the ticks it saw (in 16 bits).
    if (uint16_t(orlo::TickCount - before) != uint16_t(state.iterations()))
        state.SkipWithError("a tick did not reach the input driver's hook");
    orlo::StopInput();
}
BENCHMARK(BM_IdleTick);

}  // namespace

BENCHMARK_MAIN();
