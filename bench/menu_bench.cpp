// The desktop's menu bar on an in-process machine: opening and closing a box (the screen
// under it saved and put back), one highlight step (two items recoloured), and the redraw
// of a whole box.
#include <benchmark/benchmark.h>

#include "graphics/vga_driver.h"
#include "platform/machine_host.h"
#include "system/config.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/menu.h"
#include "toolkit/core/event.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"
#include "shell/shell.h"

namespace {

// The desktop's bar in a screen-sized group, with the input driver running; the File box.
struct Desk {
    Desk() {
        orlo::Config = orlo::DefaultConfigRecord();
        orlo::SetVideoMode(0x12, 639, 479);
        orlo::DetectMouse();
        orlo::StartInput();
        orlo::Catalogue = new orlo::TextCatalog;
        group = new orlo::Group(orlo::Rect{{0, 0}, {639, 479}});
        orlo::TopView = group;
        bar = orlo::BuildMenuBar(*group);
        file = static_cast<orlo::MenuTitle*>(bar->Oldest);
        group->Show();
    }
    ~Desk() {
        orlo::TopView = nullptr;
        delete group;
        delete orlo::Catalogue;
        orlo::Catalogue = nullptr;
        orlo::StopInput();
    }
    void Key(uint16_t code) {
        orlo::Event e;
        e.What = orlo::evKeyDown;
        e.KeyCode = code;
        group->HandleEvent(e);
    }

    platform::TestMachine tm{{.virtual_time = true, .has_clock = true, .clock_ns = 0}};
    orlo::Group* group = nullptr;
    orlo::MenuBar* bar = nullptr;
    orlo::MenuTitle* file = nullptr;
};

void BM_OpenAndCloseTheFileBox(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        desk.Key(0x2100);  // Alt+F
        desk.Key(orlo::kbEsc);
    }
}
BENCHMARK(BM_OpenAndCloseTheFileBox);

void BM_HighlightStep(benchmark::State& state) {
    Desk desk;
    desk.Key(0x2100);
    for (auto _ : state) desk.Key(orlo::kbDown);
    desk.Key(orlo::kbEsc);
}
BENCHMARK(BM_HighlightStep);

void BM_RedrawTheFileBox(benchmark::State& state) {
    Desk desk;
    desk.Key(0x2100);
    for (auto _ : state) desk.file->Box->Show();  // a shown view is drawn again
    desk.Key(orlo::kbEsc);
}
BENCHMARK(BM_RedrawTheFileBox);

}  // namespace

BENCHMARK_MAIN();
