// libFuzzer target: whatever ORLO.DAT holds, loading it gives a desktop within its limits or
// the defaults (with error 229 once), never a crash; the names are rendered and the slots
// drawn inside the screen; a save and a fresh load give the same desktop back; and disposing
// of it gives back every byte of the counted heap.
#include <cstdint>
#include <cstdlib>

#include "graphics/image.h"
#include "graphics/text_bitmap.h"
#include "tests/fuzz/desktop_stage.h"
#include "tests/shell/describe_desktop.h"

namespace {

void CheckDesktop() {
    using namespace orlo;
    Check(Circle != nullptr && Circle->Count == kCircleSlots && Groups != nullptr);
    Check(Groups->Kind == kindGroups && Groups->Count <= kMaxGroups);
    for (LineNode* n = Groups->First; n != nullptr; n = n->Next) {
        const ItemList* programs = static_cast<GroupItem*>(n)->Programs;
        Check(programs != nullptr && programs->Kind == kindPrograms &&
              programs->Count <= kMaxPrograms);
        BlitTextBitmap(n->Bitmap, Point{132, 140});
    }
    for (LineNode* n = Circle->First; n != nullptr; n = n->Next)
        if (IsIconImage(n->Bitmap))
            DrawImage(109, 380, false, Image({n->Bitmap, SizedSize(n->Bitmap)}));
    Check(PString::FromCounted(DesktopHead.Directory).size() <= 120);
    Check(PString::FromCounted(DesktopHead.Mask).size() <= 30);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DesktopStage stage;
    static const uint32_t free_at_start = orlo::FreeMemory();
    stage.Remove("ORLO.BAK");
    stage.Remove("ORLO.NEW");
    stage.Put("ORLO.DAT", data, size);

    orlo::LoadDesktop();
    int data_errors = 0, library_errors = 0;
    DesktopStage::TakeCommands(data_errors, library_errors);
    Check(data_errors <= 1 && library_errors == 0);
    CheckDesktop();

    const std::string loaded = DescribeDesktop();
    orlo::MarkModified();
    Check(orlo::SaveDesktop() == 0);
    orlo::LoadDesktop();
    DesktopStage::TakeCommands(data_errors, library_errors);
    Check(data_errors == 0 && DescribeDesktop() == loaded);

    orlo::DisposeDesktop();
    Check(orlo::FreeMemory() == free_at_start);
    return 0;
}
