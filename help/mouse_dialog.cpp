// The mouse dialog: sensitivity, double-click delay and caret blink interval on sliders, with
// a test field where the changes can be tried while the dialog is open.
#include "help/settings_dialogs.h"
#include "toolkit/core/input.h"

namespace orlo {

int16_t BlinkValue = 5;
int16_t DoubleClickValue = 8;
int16_t SensitivityValue = 11;

void ApplyMouseSettings(bool, uint16_t) {
    const int16_t ratio = int16_t(16 - SensitivityValue);
    MouseRatio = Point{ratio, ratio};
    CaretOffTicks = CaretOnTicks = uint16_t(BlinkValue);
    DoubleClickTicks = uint16_t(DoubleClickValue);
    SetMouseRatio(uint16_t(MouseRatio.X), uint16_t(MouseRatio.Y));
}

}  // namespace orlo
