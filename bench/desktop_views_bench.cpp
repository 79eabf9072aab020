// The desktop views on an in-process machine with the resource file's fonts and pictures:
// building them (16 groups, the open one holding 26 programs, the six circle slots) and
// destroying them again, and showing the whole desktop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "graphics/vga_driver.h"
#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "shell/desktop_data.h"
#include "shell/desktop_views.h"
#include "shell/shell_images.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "tests/toolkit/core/built_resources.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"

namespace {

using namespace orlo;

// A machine in mode 12h with the resource file's blocks loaded and the fullest desktop.
class Desk {
public:
    // Order matters here: the resource blocks come first because the slots below copy one of them,
    // and the lists are complete before OpenGroup points into them. The views themselves are left
    // to BuildDesktop.
    Desk() {
        orlo::test::ReadBuiltToolkit(tm_.machine(), RESOURCE_FILE, [](File& f) {
            for (int i = 0; i < 13; ++i) ReadCheckedBlock(f, ShellImages[i], i == 3 ? BlockKind::Font : BlockKind::Image);
        });
        SetVideoMode(0x12, 639, 479);
        DetectMouse();
        StartInput();
        Catalogue = new TextCatalog;
        Groups = NewItemList(kindGroups);
        Circle = new LineList;
        for (int i = 0; i < kCircleSlots; ++i) {
            ProgramItem* slot = NewProgramItem(PString("Slot"), nullptr);
            // Each slot gets a copy of the placeholder picture, so that no slot shares its block
            // with ShellImages, which the destructor frees separately.
            slot->Bitmap = DuplicateSized(ShellImages[ShellImagePlaceholderIcon]);
            Circle->InsertLine(slot, false);
        }
        // Fills every group to the limit, not just the open one. The number at the end keeps the
        // names distinct.
        for (int g = 0; g < kMaxGroups; ++g) {
            GroupItem* group = NewGroupItem(PString(("Group " + std::to_string(g)).c_str()), true);
            for (int p = 0; p < kMaxPrograms; ++p)
                group->Programs->InsertLine(
                    NewProgramItem(PString(("A program with a long name " + std::to_string(p)).c_str()),
                                   group->Programs),
                    true);
            Groups->InsertLine(group, true);
        }
        // Points at a group that the Groups list holds, so it is valid only as long as that list
        // is.
        OpenGroup = static_cast<GroupItem*>(Groups->First);
        shell = new Group(Rect{{0, 0}, {639, 479}});
        TopView = shell;
    }
    // Takes things down from the top: TopView is cleared before its view is deleted, the views go
    // before the desktop data, and the resource blocks go last. The machine outlives all of this,
    // being a member.
    ~Desk() {
        TopView = nullptr;
        delete shell;
        DisposeDesktop();
        delete Catalogue;
        Catalogue = nullptr;
        FreeBlinkImages();
        StopInput();
        for (uint8_t*& block : ToolkitResources) FreeSized(block);
        for (uint8_t*& block : ShellImages) FreeSized(block);
    }
    // Returns the shell to an empty group so that BuildDesktop can run on it again. The loop over
    // Oldest relies on a deleted view leaving its group; the pointers reset afterwards would
    // otherwise still refer to deleted views.
    void Clear() {
        shell->Hide();
        DetachDesktopViews();
        while (shell->Oldest != nullptr) delete shell->Oldest;
        shell->Clock = nullptr;
        shell->Current = nullptr;
        Desktop = DesktopViewState{};
    }

    Group* shell = nullptr;

private:
    platform::TestMachine tm_{{.virtual_time = true, .has_clock = true, .clock_ns = 0}};
};

// Clear is inside the loop, so the reported time is that of building and destroying together.
void BM_BuildDesktop(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        BuildDesktop(*desk.shell);
        desk.Clear();
    }
}
BENCHMARK(BM_BuildDesktop);

void BM_ShowDesktop(benchmark::State& state) {
    Desk desk;
    BuildDesktop(*desk.shell);
    // There is no Hide between the calls, so after the first pass this draws a desktop that is
    // already shown.
    for (auto _ : state) desk.shell->Show();
    desk.Clear();
}
BENCHMARK(BM_ShowDesktop);

}  // namespace

BENCHMARK_MAIN();
