// The host's conversion of the machine's screen into an RGB picture, per frame.
#include <benchmark/benchmark.h>

#include <random>

#include "host/frame.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

namespace {

// The mode lands in AL and leaves AH at 0, the BIOS function that sets the video mode: 0x12 gives
// AX = 0x0012.
void SetMode(uint8_t mode) {
    platform::Regs r;
    r.ax = mode;
    platform::Int(0x10, r);
}

void BM_FrameGraphics640x480(benchmark::State& state) {
    platform::TestMachine tm;
    SetMode(0x12);
    // The fixed seed gives the same picture on every run, so that results can be compared.
    std::mt19937 random(1);
    for (auto& plane : tm.machine().vga.planes)
        for (auto& byte : plane) byte = uint8_t(random());
    host::Picture picture;
    for (auto _ : state) {
        host::RenderScreen(tm.machine(), picture, {.pointer = true});
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    // Four bytes a pixel: 640 * 480 * 4 = 1,228,800 bytes a frame.
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(BM_FrameGraphics640x480);

void BM_FrameText80x25(benchmark::State& state) {
    platform::TestMachine tm;
    SetMode(0x03);
    // Fills 80 * 25 = 2000 cells of two bytes, character low and attribute high. Cell 300 lies at
    // offset 600 and holds 0x1F2C.
    for (int i = 0; i < 2000; ++i) platform::PokeW(0xB800, uint16_t(2 * i), uint16_t(0x1F00 | (i & 0xFF)));
    host::Picture picture;
    for (auto _ : state) {
        host::RenderScreen(tm.machine(), picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_FrameText80x25);

}  // namespace

BENCHMARK_MAIN();
