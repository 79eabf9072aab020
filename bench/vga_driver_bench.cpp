// The VGA driver's bulk operations on an in-process machine, each reported as bytes of
// frame buffer moved per second beside a plain memcpy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/vga_driver.h"
#include "platform/machine_host.h"
#include "system/heap.h"

namespace {

using orlo::Rect;

// Four planes of 80 x 480 bytes.
constexpr int64_t kFillBytes = 4 * 80 * 480;
// 200 x 20 pixels from x = 0: 25 bytes x 20 rows x 4 planes.
constexpr Rect kRecolourArea{{0, 100}, {199, 119}};
constexpr int64_t kRecolourBytes = 4 * 25 * 20;
// 300 x 200 pixels from x = 4: bytes 0..37 of 200 rows, 4 planes.
constexpr Rect kSaveArea{{4, 50}, {303, 249}};
constexpr int64_t kSaveBytes = 4 * 38 * 200;

void GraphicsMode() {
    orlo::SetVideoMode(0x12, 639, 479);
    orlo::ClearScreen(15);
}

void BM_FillRectFullScreen(benchmark::State& state) {
    platform::TestMachine machine;
    GraphicsMode();
    uint8_t colour = 0;
    for (auto _ : state) orlo::FillRect(Rect{{0, 0}, {639, 479}}, colour++ & 15, orlo::SolidPattern);
    state.SetBytesProcessed(state.iterations() * kFillBytes);
}
BENCHMARK(BM_FillRectFullScreen);

// The list highlight: two passes, black to white and white to colour 4, then back.
void BM_RecolourRect200x20(benchmark::State& state) {
    platform::TestMachine machine;
    GraphicsMode();
    orlo::HorizontalLine(0, 105, 200, 0, 0xAA);
    const uint8_t on[] = {0x00, 0x0F, 0x0F, 0x04};
    const uint8_t off[] = {0x0F, 0x00, 0x04, 0x0F};
    bool lit = false;
    for (auto _ : state) {
        orlo::RecolourRect(kRecolourArea, lit ? off : on);
        lit = !lit;
    }
    state.SetBytesProcessed(state.iterations() * kRecolourBytes);
}
BENCHMARK(BM_RecolourRect200x20);

void BM_SaveRect300x200(benchmark::State& state) {
    platform::TestMachine machine;
    GraphicsMode();
    uint8_t* save = nullptr;
    for (auto _ : state) {
        orlo::SaveRect(kSaveArea, save);
        benchmark::DoNotOptimize(save);
        orlo::FreeSized(save);
    }
    state.SetBytesProcessed(state.iterations() * kSaveBytes);
}
BENCHMARK(BM_SaveRect300x200);

void BM_RestoreRect300x200(benchmark::State& state) {
    platform::TestMachine machine;
    GraphicsMode();
    uint8_t* save = nullptr;
    orlo::SaveRect(kSaveArea, save);
    for (auto _ : state) orlo::RestoreRect(save, false);
    orlo::FreeSized(save);
    state.SetBytesProcessed(state.iterations() * kSaveBytes);
}
BENCHMARK(BM_RestoreRect300x200);

// The same number of bytes copied by memcpy on this machine, for scale.
void BM_Memcpy(benchmark::State& state, int64_t bytes) {
    std::vector<uint8_t> from(size_t(bytes), 0x5A);
    std::vector<uint8_t> to(size_t(bytes), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size_t(bytes));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_Memcpy, FillRectFullScreen, kFillBytes);
BENCHMARK_CAPTURE(BM_Memcpy, RecolourRect200x20, kRecolourBytes);
BENCHMARK_CAPTURE(BM_Memcpy, SaveRect300x200, kSaveBytes);
BENCHMARK_CAPTURE(BM_Memcpy, RestoreRect300x200, kSaveBytes);

}  // namespace

BENCHMARK_MAIN();
