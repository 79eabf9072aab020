// A DOS program of the tests: an application whose desktop opens the settings dialogs and
// the tools on keys, and writes every result to C:\RESULTS.TXT, a line each, followed by the
// settings it touched.
//   c  the communication dialog     t  the date and time dialog (the clock is recorded)
//   m  the mouse dialog (its preview runs in the idle routine)
//   p  park the hard disks, with the shutdown box
//   b  take a break (the question first)
//   F5 the DOS screen (the text screen from before the program's start)
//   Shift+F3 / Shift+F2  open / save the settings (C:\ORLO\ORLO.OVL)
//   l  English / Dutch
//   Alt+X ends the program.
// Commands 15, 16 and 18, which the dialogs post for the desktop, are recorded as they arrive.
#include <cstdio>
#include <cstring>

#include "graphics/vga_driver.h"
#include "help/settings_dialogs.h"
#include "platform/pc.h"
#include "shell/tools.h"
#include "system/config.h"
#include "tests/e2e/test_program.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"

using namespace orlo;

namespace {

constexpr uint16_t kbF5 = 0x3F00;
constexpr uint16_t kbShiftF2 = 0x5500;
constexpr uint16_t kbShiftF3 = 0x5600;

using test_program::Record;
using test_program::Recordf;

void RecordSettings() {
    const SettingsBlock& s = Config.Settings;
    char line[120];
    std::snprintf(line, sizeof line,
                  "settings language %u order %u time %u beeps %u%u%u ratio %u %u click %u caret %u %u",
                  s.Language, s.DateOrder, s.TimeFormat, s.BeepErrors, s.BeepQuestions,
                  s.BeepMessages, s.MouseRatioX, s.MouseRatioY, s.DoubleClickTicks,
                  s.CaretOffTicks, s.CaretOnTicks);
    Record(line);
}

Application* app = nullptr;

void DosScreen() {
    ShowSavedDosScreen(app->SavedDosScreen);
    app->Show();
    TopView->UpdatePointer();
    UnblankScreen();
    ShowPointer();
}

void OnKey(uint16_t key, Event& event) {
    switch (key) {
        case kbF5: DosScreen(); Record("dos screen"); return;
        case kbShiftF3: OpenOptions(event); Recordf("open %u", FileError); break;
        case kbShiftF2: SaveOptions(); Recordf("save %u", FileError); break;
        default: break;
    }
    switch (uint8_t(key)) {
        case 'c': CommunicationDialog(); Record("communication"); break;
        case 't': {
            DateTimeDialog();
            const platform::Regs d = platform::Int(0x21, 0x2A00);
            const platform::Regs t = platform::Int(0x21, 0x2C00);
            char line[40];
            std::snprintf(line, sizeof line, "clock %04u-%02u-%02u %02u:%02u:%02u", d.cx, d.dh(),
                          d.dl(), t.ch(), t.cl(), t.dh());
            Record(line);
            break;
        }
        case 'm':
            MouseDialog();
            Recordf("mouse live ratio %u caret %u click %u", uint16_t(MouseRatio.X), CaretOffTicks,
                    DoubleClickTicks);
            break;
        case 'p': Recordf("parked %u", ParkDisksAndTell()); break;
        case 'b': TakeBreak(); Record("break"); break;
        case 'l':
            Config.Settings.Language = CurrentLanguage = Config.Settings.Language == 0 ? 1 : 0;
            break;
        default: break;
    }
    RecordSettings();
}

class Desktop : public View {
public:
    Desktop() : View(Rect{}) {
        InitScreenView(*this);
        Options = OptPostProcess;
    }
    void Draw() override { DrawDesktopBackground(*this); }
    void HandleEvent(Event& event) override {
        View::HandleEvent(event);
        if (event.What == evCommand &&
            (event.Command == 15 || event.Command == 16 || event.Command == 18)) {
            Recordf("command %u", event.Command);
            ConsumeEvent(event);
            return;
        }
        if (event.What != evKeyDown) return;
        if (event.KeyCode == kbAltX) {
            PostCommand(cmQuit, event, true);
            return;
        }
        const uint16_t key = event.KeyCode;
        ConsumeEvent(event);
        OnKey(key, event);
        Record("ready");
    }
};

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    // What the DOS screen shows again, through DOS, so that it is on the screen at once.
    static const char kBefore[] = "Before the settings program.\r\n$";
    const platform::FarPtr text = platform::LowAlloc(sizeof kBefore);
    std::memcpy(platform::Far(text), kBefore, sizeof kBefore);
    platform::Regs r;
    r.ax = 0x0900;
    r.ds = text.seg;
    r.dx = text.off;
    platform::Int(0x21, r);
    ConfigRecord identity = DefaultConfigRecord();
    SetRecordString(identity.CompanionBase, sizeof identity.CompanionBase - 1, "C:\\ORLO\\ORLO.EXE");
    IntroductionWait = 1;
    InstalledIdleRoutine = IdleRoutine;
    Application application;
    app = &application;
    if (!application.Init(identity, argc, argv)) return 0;
    Catalogue = new TextCatalog;
    application.Insert(new Desktop);
    ShowPointer();
    Record("ready");
    RecordSettings();
    application.Run(false);
    delete Catalogue;
    Catalogue = nullptr;
    application.Done();
    return 0;
}
