// Dialogs on an in-process machine with the toolkit's fonts and images: showing and hiding
// an error box and a 304 x 261 dialog with clusters and buttons, the keyboard move, and
// opening the icon chooser.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "graphics/vga_driver.h"
#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "platform/pc.h"
#include "shell/item_dialogs.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "tests/toolkit/core/built_resources.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"

namespace {

using namespace orlo;

// A machine in mode 12h with the resource file's blocks loaded, as the application has them.
class Desk {
public:
    Desk() {
        orlo::test::ReadBuiltToolkit(tm_.machine(), RESOURCE_FILE);
        SetVideoMode(0x12, 639, 479);
        ClearScreen(3);
        DetectMouse();
        StartInput();
    }
    ~Desk() {
        StopInput();
        for (uint8_t*& block : ToolkitResources) FreeSized(block);
    }
    platform::Machine& machine() { return tm_.machine(); }

private:
    platform::TestMachine tm_{{.virtual_time = true}};
};

uint16_t checks = 5, radio = 2;

Dialog* SampleDialog() {
    auto* d = new Dialog(Rect{{-1, -1}, {304, 261}}, DialogColours, "Sample", 7);
    d->Insert(StandardButton(15, 205, OptDefault, cmOK));
    d->Insert(StandardButton(110, 205, 0, cmCancel));
    d->Insert(TextButton(205, 205, 84, 0, 100, "~A~pply"));
    for (int k = 0; k < 2; ++k) {
        auto* c = new Cluster(Rect{{int16_t(15 + 145 * k), 55}, {int16_t(145 + 145 * k), 0}},
                              k == 0 ? &checks : &radio, ColourString{2, 0, 15, 1}, "~O~ptions");
        for (const char* caption : {"~F~irst", "~S~econd", "~T~hird"}) {
            if (k == 0)
                c->AppendItem(new CheckBox(caption));
            else
                c->AppendItem(new RadioButton(caption));
        }
        c->Finish();
        d->Insert(c);
    }
    return d;
}

void BM_ErrorBoxShowHide(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        ErrorBox box(229);
        box.Insert(StandardButton(-1, 100, OptDefault, cmOK));
        box.Show();
        box.Hide();
    }
}
BENCHMARK(BM_ErrorBoxShowHide);

void BM_SampleDialogShowHide(benchmark::State& state) {
    Desk desk;
    Dialog* d = SampleDialog();
    for (auto _ : state) {
        d->Show();
        d->Hide();
    }
    delete d;
}
BENCHMARK(BM_SampleDialogShowHide);

// One keyboard move of 15 steps (the BIOS ring holds 16 keys) and the redraw at its end,
// reported per step.
void BM_KeyboardMoveStep(benchmark::State& state) {
    Desk desk;
    Dialog* d = SampleDialog();
    d->Show();
    constexpr int kSteps = 15;
    bool right = true;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) platform::PushKey(desk.machine(), right ? kbRight : kbLeft, 0);
        platform::PushKey(desk.machine(), kbEnter, 0);
        right = !right;
        Event e;
        e.What = evKeyDown;
        e.KeyCode = kbCtrlF5;
        d->HandleEvent(e);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    d->Hide();
    delete d;
}
BENCHMARK(BM_KeyboardMoveStep);

}  // namespace

// The icon chooser from the shipped library: read, shown, closed with Esc.
void BM_IconChooserOpen(benchmark::State& state) {
    Desk desk;
    LineList* library = ReadIconLibrary();
    if (library == nullptr) {
        state.SkipWithError("no icon library");
        return;
    }
    delete library;
    for (auto _ : state) {
        platform::PushKey(desk.machine(), kbEsc, 0);
        uint8_t* picture = nullptr;
        uint16_t icon = 0;
        benchmark::DoNotOptimize(ChooseIcon(picture, icon));
    }
}
BENCHMARK(BM_IconChooserOpen);

BENCHMARK_MAIN();
