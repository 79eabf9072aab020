// libFuzzer target: whatever ORLO.LIB holds, the circle slots get their icons or the
// placeholder (with error 227 once and icon 254), the icon list is whole or not made at all,
// every picture kept is an icon that is drawn inside the screen, never a crash, and the
// counted heap gets every byte back.
#include <cstdint>
#include <cstdlib>

#include "graphics/image.h"
#include "tests/fuzz/desktop_stage.h"

namespace {

void Draw(const uint8_t* icon, int16_t x) {
    Check(orlo::IsIconImage(icon));
    orlo::DrawImage(x, 380, false, orlo::Image({icon, orlo::SizedSize(icon)}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DesktopStage stage;
    static const uint32_t free_at_start = orlo::FreeMemory();
    stage.Remove("ORLO.DAT");
    stage.Put("ORLO.LIB", data, size);

    orlo::LoadDesktop();  // the default circle: icons 0, 3, 28, 45, 38 and 2
    int data_errors = 0, library_errors = 0;
    DesktopStage::TakeCommands(data_errors, library_errors);
    Check(data_errors == 1 && library_errors <= 1);
    int16_t x = 109;
    for (orlo::LineNode* n = orlo::Circle->First; n != nullptr; n = n->Next, x += 88) {
        const auto* slot = static_cast<orlo::ProgramItem*>(n);
        Check(library_errors == 0 || slot->Icon == orlo::kIconPlaceholder);
        Draw(slot->Bitmap, x);
    }

    if (orlo::LineList* icons = orlo::ReadIconLibrary()) {
        for (orlo::LineNode* n = icons->First; n != nullptr; n = n->Next) Draw(n->Bitmap, 0);
        delete icons;
    }
    orlo::DisposeDesktop();
    Check(orlo::FreeMemory() == free_at_start);
    return 0;
}
