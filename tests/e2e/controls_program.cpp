// A DOS program of the tests: an application whose desktop opens a dialog of the toolkit's
// controls and writes what the dialog ended with to C:\RESULTS.TXT, a line each.
//   c  the controls dialog: input lines for a name, a password, a date and a path, check
//      boxes, radio buttons, a list with its scroll bar, a slider, OK and Cancel; the name
//      line has the focus at first
//   l  English / Dutch
//   Alt+X ends the program.
#include "system/config.h"
#include "tests/e2e/test_program.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/application.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

using namespace orlo;

namespace {

using test_program::NewCluster;
using test_program::Record;

// What the dialog edits; kept from one run of it to the next.
PString name("Orlo");
PString password;
PString date("09/03/94");
PString path("C:\\DOS");
uint16_t checks = 1;
uint16_t size = 2;
int16_t volume = 7;

constexpr const char* kColours[] = {"Black", "Blue", "Green", "Cyan", "Red",
                                    "Magenta", "Brown", "Grey", "Yellow", "White"};
constexpr const char* kKleuren[] = {"Zwart", "Blauw", "Groen", "Cyaan", "Rood",
                                    "Magenta", "Bruin", "Grijs", "Geel", "Wit"};

InputLine* Line(int16_t y, int16_t right, const char* label, PString* data,
                const CharSet& allowed, uint8_t max_len, bool masked) {
    return new InputLine(Rect{{15, y}, {right, int16_t(y + 20)}}, label, data, allowed, max_len,
                         InputLineLabelOffset.X, InputLineLabelOffset.Y, ToolkitFont(2),
                         InputLineColours, masked);
}

void RunControlsDialog() {
    const bool dutch = Config.Settings.Language == LanguageDutch;
    // Small enough for the screen beneath it to be saved (a 64 KB block) and put back.
    auto* d = new Dialog(Rect{{-1, -1}, {450, 270}}, DialogColours,
                         dutch ? "Bedieningselementen" : "Controls", 0);
    d->Insert(StandardButton(15, 222, OptDefault, cmOK));
    d->Insert(StandardButton(110, 222, 0, cmCancel));
    d->Insert(StandardSlider(Rect{{235, 240}, {416, 0}}, dutch ? "~S~terkte" : "~V~olume", &volume));
    auto* colours = new LineList;
    for (const char* c : dutch ? kKleuren : kColours) colours->AddLine(c);
    auto* list = new ListView(Rect{{325, 50}, {410, 0}}, 0, 0, -18, 7, colours,
                              dutch ? "K~l~eur" : "Colou~r~", ToolkitFont(0), false);
    d->Insert(list->ScrollBar);
    d->Insert(list);
    d->Insert(NewCluster<RadioButton>(
        Rect{{200, 135}, {310, 0}}, &size, dutch ? "~G~rootte" : "~S~ize",
        {dutch ? "~K~lein" : "S~m~all", dutch ? "~M~iddel" : "M~e~dium", dutch ? "G~r~oot" : "~L~arge"}));
    d->Insert(NewCluster<CheckBox>(Rect{{200, 55}, {310, 0}}, &checks, dutch ? "~O~pties" : "~O~ptions",
                                   {dutch ? "~V~et" : "~B~old", dutch ? "S~c~huin" : "~I~talic"}));
    // Inserted in the reverse of the Tab order: name, password, date, path.
    d->Insert(Line(185, 185, dutch ? "~B~estand" : "~F~ile", &path, PathChars, 79, false));
    d->Insert(Line(140, 100, dutch ? "~D~atum" : "~D~ate", &date, DigitChars.With('/'), 8, false));
    d->Insert(Line(95, 185, dutch ? "~W~achtwoord" : "~P~assword", &password, TextChars, 10,
                   true));
    InputLine* name_line = Line(50, 185, dutch ? "~N~aam" : "~N~ame", &name, TextChars, 30, false);
    d->Insert(name_line);
    d->Current = name_line;
    d->Run(true);
    test_program::Recordf("dialog %u checks %u size %u", d->EndEvent.Command, checks, size);
    test_program::Recordf("colour %u volume %u", list->Current->Number, unsigned(volume));
    Record("name " + name);
    Record("password " + password);
    Record("date " + date);
    Record("path " + path);
    delete d;
}

void OnKey(uint8_t key) {
    if (key == 'c') RunControlsDialog();
    if (key == 'l') test_program::ToggleLanguage();
}

}  // namespace

int main(int argc, char** argv) {
    InstalledIdleRoutine = IdleRoutine;  // the caret blinks
    return test_program::RunTestProgram(argc, argv, OnKey);
}
