// A list of 200 items in 10 rows on an in-process machine: scrolling by one row (the rows'
// pixels moved, one row drawn) beside redrawing every row, for text and for image items.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "graphics/font.h"
#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "lists/line_list.h"
#include "platform/machine_host.h"
#include "toolkit/controls/list_view.h"

namespace {

using orlo::ListView;

// Sets the video mode itself, so a machine must exist before the call. The caller deletes the
// returned view before that machine goes.
ListView* ShownList(bool images) {
    orlo::SetVideoMode(0x12, 639, 479);
    orlo::ClearScreen(7);
    auto* names = new orlo::LineList;
    for (int i = 1; i <= 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Program number %d", i);
        names->AddLine(name);
    }
    orlo::LineList* items = names;
    if (images) {
        // One row's area for the rendered items, 200 pixels wide and one pixel taller than the
        // font.
        const orlo::Rect line{{0, 0}, {200, int16_t(orlo::FontHeight(orlo::SystemFont) + 1)}};
        items = names->CloneRenderedLines(line, orlo::SystemFont);
        // The text list can go at once, as the view is given only the rendered one.
        delete names;
    }
    auto* list = new ListView(orlo::Rect{{100, 100}, {330, 0}}, 0, 0, -16, 10, items, "",
                              orlo::SystemFont, images);
    list->Show();
    return list;
}

// Alternates down and up, so the list stays near its start however many iterations run and never
// reaches the end of its 200 items. Creating and showing the list is outside the timing.
void ScrollOneRow(benchmark::State& state, bool images) {
    platform::TestMachine machine;
    ListView* list = ShownList(images);
    bool down = true;
    for (auto _ : state) {
        list->ScrollListTo(down ? orlo::kbDown : orlo::kbUp);
        down = !down;
    }
    delete list;
}

// The baseline for ScrollOneRow: the position doesn't change, and each iteration draws the rows
// afresh.
void RedrawAllRows(benchmark::State& state, bool images) {
    platform::TestMachine machine;
    ListView* list = ShownList(images);
    for (auto _ : state) list->DrawRows();
    delete list;
}

// The flag picks the items: false keeps the text lines, true has them rendered to images first.
// Comparing scroll with redraw for the same flag shows what moving pixels saves.
void BM_ListScrollOneRow(benchmark::State& state) { ScrollOneRow(state, false); }
void BM_ListRedrawAllRows(benchmark::State& state) { RedrawAllRows(state, false); }
void BM_ImageListScrollOneRow(benchmark::State& state) { ScrollOneRow(state, true); }
void BM_ImageListRedrawAllRows(benchmark::State& state) { RedrawAllRows(state, true); }
BENCHMARK(BM_ListScrollOneRow);
BENCHMARK(BM_ListRedrawAllRows);
BENCHMARK(BM_ImageListScrollOneRow);
BENCHMARK(BM_ImageListRedrawAllRows);

}  // namespace

BENCHMARK_MAIN();
