// The VGA driver's bulk operations on an in-process machine, each reported as bytes of
// frame buffer moved per second beside a plain memcpy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/text.h"
#include "graphics/text_bitmap.h"
#include "graphics/vga_driver.h"
#include "platform/machine_host.h"
#include "system/config.h"
#include "system/heap.h"
#include "toolkit/core/application.h"
#include "toolkit/core/view.h"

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
// 60 characters of the system font from x = 0: the bytes of the 16 rows the line covers, in
// all four planes (write mode 2 writes them at once).
constexpr const char* kTextLine = "The quick brown fox jumps over the lazy dog: 0123456789 ABCD";
int64_t TextLineBytes() {
    const int width = orlo::TextWidth(orlo::SystemFont, orlo::PString(kTextLine));
    return 4 * 16 * int64_t((width + 7) / 8);
}
// A list row of 300 x 20 pixels: 39 bytes a row (the spare byte included), 20 rows, all four
// planes.
constexpr Rect kListRow{{0, 0}, {299, 19}};
constexpr int64_t kBlitBytes = 4 * 39 * 20;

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

void BM_DrawTextLine60(benchmark::State& state) {
    platform::TestMachine machine;
    GraphicsMode();
    const orlo::PString text(kTextLine);
    const uint8_t colours[] = {15, 0, 11};
    for (auto _ : state) orlo::DrawText(Rect{{0, 100}, {639, 119}}, orlo::SystemFont,
                                        orlo::AlignLeft, colours, text);
    state.SetBytesProcessed(state.iterations() * TextLineBytes());
}
BENCHMARK(BM_DrawTextLine60);

void BM_BlitTextBitmap300x20(benchmark::State& state) {
    platform::TestMachine machine;
    GraphicsMode();
    orlo::TextBitmap row(kListRow, orlo::SystemFont);
    orlo::RenderText(row, Rect{{2, 2}, {299, 19}}, orlo::PString("C:\\ORLO\\ORLO.EXE  list row"));
    for (auto _ : state) orlo::BlitTextBitmap(row, orlo::Point{4, 200});
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_BlitTextBitmap300x20);

// A full redraw of the desktop as the main program has it: the background over the whole
// screen, in the default settings (one solid fill) and with a desktop pattern chosen
// (the background colour, then the pattern over it).
void BM_DesktopRedraw(benchmark::State& state, bool patterned) {
    platform::TestMachine machine;
    GraphicsMode();
    orlo::Config.Settings = orlo::DefaultSettingsBlock();
    if (patterned) std::memcpy(orlo::Config.Settings.Pattern, orlo::CheckerPattern.data(), 8);
    orlo::View background(Rect{});
    orlo::InitScreenView(background);
    for (auto _ : state) orlo::DrawDesktopBackground(background);
    state.SetBytesProcessed(state.iterations() * kFillBytes * (patterned ? 2 : 1));
}
BENCHMARK_CAPTURE(BM_DesktopRedraw, Default, false);
BENCHMARK_CAPTURE(BM_DesktopRedraw, Patterned, true);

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
BENCHMARK_CAPTURE(BM_Memcpy, DrawTextLine60, TextLineBytes());
BENCHMARK_CAPTURE(BM_Memcpy, BlitTextBitmap300x20, kBlitBytes);
BENCHMARK_CAPTURE(BM_Memcpy, DesktopRedrawPatterned, 2 * kFillBytes);

}  // namespace

BENCHMARK_MAIN();
