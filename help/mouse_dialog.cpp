// The mouse dialog: sensitivity, double-click delay and caret blink interval on sliders, with
// a test field where the changes can be tried while the dialog is open.
#include <algorithm>

#include "help/settings_dialogs.h"
#include "system/config.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/application.h"
#include "toolkit/core/button.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr uint16_t kHelpContext = 90;

// A stored value as the sliders take it: 1 to 15.
int16_t SliderValue(int value) { return int16_t(std::clamp(value, 1, 15)); }

}  // namespace

int16_t BlinkValue = 5;
int16_t DoubleClickValue = 8;
int16_t SensitivityValue = 11;

void ApplyMouseSettings(bool, uint16_t) {
    // The ratio runs against the sensitivity: 11 gives 5, and the ends 15 and 1 give 1 and 15.
    // Working values within 1-15 therefore keep the ratio from reaching 0.
    const int16_t ratio = int16_t(16 - SensitivityValue);
    MouseRatio = Point{ratio, ratio};
    CaretOffTicks = CaretOnTicks = uint16_t(BlinkValue);
    DoubleClickTicks = uint16_t(DoubleClickValue);
    SetMouseRatio(uint16_t(MouseRatio.X), uint16_t(MouseRatio.Y));
}

void MouseDialog() {
    SettingsBlock& s = Config.Settings;
    const IdleHookProc saved_hook = IdleHook;
    BlinkValue = SliderValue(s.CaretOffTicks);
    DoubleClickValue = SliderValue(s.DoubleClickTicks);
    // Undoes the subtraction in ApplyMouseSettings: a stored ratio of 5 gives 11. One of 20 gives
    // -4, which is clamped to 1, so OK then stores 15 even if no slider was moved.
    SensitivityValue = SliderValue(16 - int(s.MouseRatioX));
    // What the preview changes, to put back unless the dialog ends with OK.
    const Point ratio = MouseRatio;
    // The two caret times are kept apart although the preview makes them equal, so that a cancel
    // can bring back times that differ.
    const uint16_t caret_off = CaretOffTicks, caret_on = CaretOnTicks;
    const uint16_t double_click = DoubleClickTicks;

    auto* d = new Dialog(Rect{{-1, -1}, {261, 368}}, DialogColours, Catalogue->PlainLabel(49),
                         kHelpContext);
    if (d == nullptr) return;
    PString test_text = Catalogue->Label(48);
    d->Insert(new InputLine(Rect{{31, 257}, {228, 277}}, Catalogue->Label(47), &test_text,
                            TextChars, 40, InputLineLabelOffset.X, InputLineLabelOffset.Y,
                            ToolkitFont(2), InputLineColours, false));
    d->Insert(StandardSlider(Rect{{40, 201}, {221, 0}}, Catalogue->Label(40), &SensitivityValue));
    d->Insert(StandardSlider(Rect{{40, 139}, {221, 0}}, Catalogue->Label(41), &DoubleClickValue));
    d->Insert(StandardSlider(Rect{{40, 77}, {221, 0}}, Catalogue->Label(42), &BlinkValue));
    d->Insert(StandardButton(144, 303, 0, cmCancel));
    d->Insert(StandardButton(31, 303, OptDefault, cmOK));
    // The hook stays in place only while the dialog runs. The one found on entry goes back before
    // the result is looked at, whichever way the dialog ended.
    IdleHook = ApplyMouseSettings;
    const uint16_t command = ExecuteDialog(d);
    IdleHook = saved_hook;

    if (command == cmOK) {
        s.MouseRatioX = s.MouseRatioY = uint16_t(16 - SensitivityValue);
        s.CaretOffTicks = s.CaretOnTicks = uint16_t(BlinkValue);
        s.DoubleClickTicks = uint16_t(DoubleClickValue);
        // A slider may have moved after the last idle call, so the final values are applied once
        // more.
        ApplyMouseSettings(false, 0);
    } else {
        // These are the live values from entry, not the settings, which may differ. The ratio must
        // also be sent again, as the preview passed its own to the mouse driver.
        MouseRatio = ratio;
        CaretOffTicks = caret_off;
        CaretOnTicks = caret_on;
        DoubleClickTicks = double_click;
        SetMouseRatio(uint16_t(MouseRatio.X), uint16_t(MouseRatio.Y));
    }
}

}  // namespace orlo
