// A DOS program of the tests: an application whose desktop opens the file browser on keys and
// records what it returns ("ok DIR NAME" or "cancel DIR") in C:\RESULTS.TXT.
//   b  the browser at the Run dialog's place (top 185); a typed name must exist
//   p  at the program dialog's place (top 150)
//   c  centred; a typed name need not exist
//   l  English / Dutch
//   Alt+X ends the program.
// The first argument is the directory to start in (afterwards the one last chosen), the
// second the mask list (default *.exe;*.com;*.bat).
#include <cstdio>

#include "help/file_browser.h"
#include "tests/e2e/test_program.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/core/view.h"

using namespace orlo;

namespace {

constexpr uint16_t kBrowseLabel = 335;
constexpr uint16_t kBrowseHelp = 124;

PString directory;
PString masks = "*.exe;*.com;*.bat";

void HelpHook(Event& event, uint16_t context, bool) {
    test_program::Recordf("help %u", context);
    event.What = evNothing;
}

void Browse(int16_t top, bool must_exist) {
    PString name = masks;
    static TextCatalog texts;  // the browser itself does without the program's catalogue
    FileBrowser(texts.PlainLabel(kBrowseLabel), directory, name, kBrowseHelp, top, must_exist);
    test_program::Record(name.empty() ? "cancel " + directory : "ok " + directory + " " + name);
}

void OnKey(uint8_t key) {
    switch (key) {
        case 'b': Browse(185, true); break;
        case 'p': Browse(150, true); break;
        case 'c': Browse(-1, false); break;
        case 'l': test_program::ToggleLanguage(); break;
        default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) directory = argv[1];
    if (argc > 2) masks = argv[2];
    InstalledIdleRoutine = IdleRoutine;  // the caret blinks
    return test_program::RunTestProgram(argc, argv, OnKey, [] { InstalledHelpHook = HelpHook; });
}
