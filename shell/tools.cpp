#include "shell/tools.h"

#include "graphics/palettes.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "shell/commands.h"
#include "shell/option_dialogs.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr uint16_t kShutdownMessage = 342;  // also the title's label
constexpr uint16_t kBreakMessage = 344;     // also the title's label
constexpr uint16_t kShutdownHelp = 139;
constexpr uint16_t kBreakHelp = 136;
// Ticks a Shift key must be held without a break to end the break: above 50.
constexpr uint16_t kBreakShiftTicks = 50;
// As long as a wait may sleep when only input can end it.
constexpr uint32_t kUntilInput = 65535;

}  // namespace

uint16_t ParkDisks() {
    uint16_t parked = 0;
    for (uint16_t drive = 0x80; drive < 0xFF; ++drive) {
        // CX the highest cylinder and its sectors, DH the highest head.
        const platform::Regs geometry = platform::Int(0x13, 0x0800, 0, 0, drive);
        if (geometry.carry) break;
        const platform::Regs seek =
            platform::Int(0x13, 0x0C00, 0, geometry.cx, uint16_t(geometry.dh() << 8 | drive));
        if (seek.carry) break;
        ++parked;
    }
    return parked;
}

void LoadShutdownMessage(uint16_t parked) {
    Catalogue->Message(kShutdownMessage);
    Catalogue->SubstituteParams(DecimalText(parked), parked == 1 ? "" : "s", "");
}

uint16_t ParkDisksAndTell() {
    const uint16_t parked = ParkDisks();
    LoadShutdownMessage(parked);
    InfoBox(Catalogue->PlainLabel(kShutdownMessage), ToolkitFont(1), true, false, kShutdownHelp);
    return parked;
}

void TakeBreak() {
    Catalogue->Message(kBreakMessage);
    if (QuestionBox(Catalogue->PlainLabel(kBreakMessage), false, false, false, kBreakHelp) == cmOK)
        BreakUntilShiftHeld();
}

void BreakUntilShiftHeld() {
    BlankScreen();
    TickCount = 0;
    // The timer counts on; every look that finds neither Shift key held starts it again.
    for (;;) {
        Event dropped;
        ReadMouseEvent(dropped);
        ReadKeyEvent(dropped);
        if ((ShiftState() & 0x03) == 0) TickCount = 0;
        if (TickCount > kBreakShiftTicks) break;
        // Without Shift only input matters (a Shift key is input); with it, the tick that
        // ends the break.
        platform::NextTickNeeded((ShiftState() & 0x03) == 0 ? kUntilInput
                                                            : uint32_t(kBreakShiftTicks + 1 - TickCount));
        platform::Halt();
    }
    IdleTicks = 0;
    UnblankScreen();
}

void ShowSavedDosScreen(const TextScreenSave& saved) {
    HidePointer();
    ForgetPointerShape();
    SetVideoMode(PreviousVideoMode, 79, 24);
    RestoreTextScreen(saved);
    SetPalette(TextModePalette);
    for (;;) {
        Event event;
        ReadKeyEvent(event);
        if (event.What == evNothing) ReadMouseEvent(event);
        if (event.What & (evKeyDown | evMouseDown)) break;
        if (event.What != evNothing) continue;
        platform::NextTickNeeded(kUntilInput);  // only a key or a press ends it
        platform::Halt();
    }
    SetVideoMode(0x12, 639, 479);
    SetMouseRatio(uint16_t(MouseRatio.X), uint16_t(MouseRatio.Y));
    SetPalette(PaletteOf(Config));
    BlankScreen();
}

void OpenOptions(Event& event) {
    ConfigRecord copy = Config;
    File f;
    OpenResourceFile(copy, f);
    if (FileError != 0) {
        ShowError(FileError);
    } else {
        const SettingsBlock& now = Config.Settings;
        const SettingsBlock& read = copy.Settings;
        if (read.Language != now.Language) {
            PostCommand(cmRebuildDesktop, event, true);
        } else {
            if (StoredUserName(read) != StoredUserName(now))
                PostCommand(cmUserNameChanged, event, true);
            if (read.TimeFormat != now.TimeFormat) PostCommand(cmRefreshClock, event, true);
        }
        Config = copy;
        ApplySettings(Config);
        SetMouseRatio(uint16_t(MouseRatio.X), uint16_t(MouseRatio.Y));
    }
    // A file that would not open has nothing to close: its error stays.
    if (f.open) CloseFile(f, true);
}

void SaveOptions() {
    SaveSettings(Config);
    ShowError(FileError);
}

}  // namespace orlo
