// A DOS program of the tests: an application whose desktop opens the file browser on keys and
// writes what it returns to C:\RESULTS.TXT, a line each ("ok DIR NAME" or "cancel DIR").
//   b  the browser at the Run dialog's place (top 185); a typed name must exist
//   p  at the program dialog's place (top 150)
//   c  centred; a typed name need not exist
//   l  English / Dutch
//   Alt+X ends the program.
// The first argument is the directory to start in (the last one chosen afterwards), the
// second the mask list (default *.exe;*.com;*.bat).
#include <cstdio>

#include "help/file_browser.h"
#include "platform/pc.h"
#include "system/config.h"
#include "system/files.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"

using namespace orlo;

namespace {

constexpr uint16_t kBrowseLabel = 335;
constexpr uint16_t kBrowseHelp = 124;

PString results;
PString directory;
PString masks = "*.exe;*.com;*.bat";

void Record(const PString& text) {
    results += text;
    results += "\r\n";
    File f;
    OpenFile(f, "C:\\RESULTS.TXT", true);
    WriteBlock(f, results.data(), uint16_t(results.size()));
    CloseFile(f, false);
}

void HelpHook(Event& event, uint16_t context, bool) {
    char line[16];
    std::snprintf(line, sizeof line, "help %u", context);
    Record(line);
    event.What = evNothing;
}

void Browse(int16_t top, bool must_exist) {
    PString name = masks;
    FileBrowser(Catalogue->PlainLabel(kBrowseLabel), directory, name, kBrowseHelp, top, must_exist);
    Record(name.empty() ? "cancel " + directory : "ok " + directory + " " + name);
}

void OnKey(uint8_t key) {
    switch (key) {
        case 'b': Browse(185, true); break;
        case 'p': Browse(150, true); break;
        case 'c': Browse(-1, false); break;
        case 'l':
            Config.Settings.Language = CurrentLanguage = Config.Settings.Language == 0 ? 1 : 0;
            Record(Config.Settings.Language ? "language 1" : "language 0");
            break;
        default: break;
    }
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
        if (event.What != evKeyDown) return;
        if (event.KeyCode == kbAltX) {
            PostCommand(cmQuit, event, true);
            return;
        }
        const uint8_t key = uint8_t(event.KeyCode);
        ConsumeEvent(event);
        OnKey(key);
        Record("ready");
    }
};

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    if (argc > 1) directory = argv[1];
    if (argc > 2) masks = argv[2];
    ConfigRecord identity = DefaultConfigRecord();
    SetRecordString(identity.CompanionBase, sizeof identity.CompanionBase - 1, "C:\\ORLO\\ORLO.EXE");
    IntroductionWait = 1;
    Application application;
    if (!application.Init(identity, argc, argv)) return 0;
    Catalogue = new TextCatalog;
    InstalledHelpHook = HelpHook;
    application.Insert(new Desktop);
    ShowPointer();
    Record("ready");
    application.Run(false);
    delete Catalogue;
    Catalogue = nullptr;
    application.Done();
    return 0;
}
