// A DOS program of the tests: an application whose desktop opens the toolkit's boxes and a
// sample dialog on keys, and writes every result to C:\RESULTS.TXT, a line each.
//   e  error box, code 229      0  ShowError(0): no box      u  error box, unknown code 99
//   i  short information box    t  tall information box      n  information box, no lines
//   q  question Yes/No/Cancel   y  question Yes/No           o  question OK/Cancel
//   d  the sample dialog (help context 7): clusters, static views, every kind of button
//   h  a dialog without help (context 1)
//   l  English / Dutch          b  the three beeps off / on  s  window shadows off / on
//   Alt+X ends the program.
#include "graphics/text.h"
#include "system/config.h"
#include "tests/e2e/test_program.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/static_view.h"

using namespace orlo;

namespace {

constexpr uint16_t cmApply = 100;
constexpr uint16_t cmSymbol = 101;
constexpr uint16_t cmIcon = 102;

using test_program::NewCluster;
using test_program::Record;
using test_program::Recordf;

void HelpHook(Event& event, uint16_t context, bool) {
    Recordf("help %u", context);
    event.What = evNothing;
}

void Lines(std::initializer_list<const char*> lines) {
    Catalogue->ClearLines();
    for (const char* l : lines) Catalogue->AddLine(l);
}

// The sample dialog records the commands that do not end it.
class SampleDialog : public Dialog {
public:
    using Dialog::Dialog;
    void HandleEvent(Event& event) override {
        if (event.What == evCommand &&
            (event.Command == cmApply || event.Command == cmSymbol || event.Command == cmIcon))
            Recordf("command %u", event.Command);
        Dialog::HandleEvent(event);
    }
};

uint16_t checks = 5;
uint16_t radio = 2;

void RunSampleDialog() {
    const bool dutch = Config.Settings.Language == LanguageDutch;
    auto* d = new SampleDialog(Rect{{-1, -1}, {304, 261}}, DialogColours,
                               dutch ? "Voorbeeld" : "Sample", 7);
    d->Insert(StandardButton(15, 205, OptDefault, cmOK));
    d->Insert(StandardButton(110, 205, 0, cmCancel));
    d->Insert(TextButton(205, 205, 84, 0, cmApply, dutch ? "~T~oepassen" : "~A~pply"));
    Button* off = TextButton(225, 140, 64, 0, cmApply, dutch ? "~U~it" : "O~f~f");
    d->Insert(off);
    off->SetState(StateDisabled, true);
    d->Insert(SymbolButton(200, 142, OptSelectable, cmSymbol, 0x1F00, 0x80));
    StaticView* field = TextView(Rect{{15, 140}, {145, 160}}, 5, 3, ColourString{3, 0},
                                 dutch ? "Vaste tekst" : "Static text");
    field->SetFrame(ColourString{3, 1, 15}, 3);
    d->Insert(field);
    StaticView* icon = ImageView(Rect{{160, 135}, {191, 166}}, 0, 0, ToolkitImage(24));
    icon->SetAction(&MouseShapes[PointerHand], 0, 0, cmIcon);
    d->Insert(icon);
    d->Insert(NewCluster<RadioButton>(
        Rect{{160, 55}, {290, 0}}, &radio, dutch ? "~G~rootte" : "~S~ize",
        {dutch ? "~K~lein" : "S~m~all", dutch ? "~M~iddel" : "M~e~dium", dutch ? "~G~root" : "~L~arge"}));
    d->Insert(NewCluster<CheckBox>(
        Rect{{15, 55}, {145, 0}}, &checks, dutch ? "~O~pties" : "~O~ptions",
        {dutch ? "~V~et" : "~B~old", dutch ? "~S~chuin" : "~I~talic",
         dutch ? "~O~nderstreept" : "~U~nderline"}));
    d->Run(true);
    Recordf("dialog %u checks %u radio %u", d->EndEvent.Command, checks, radio);
    Recordf("dialog at %u %u", uint16_t(d->Bounds.A.X), uint16_t(d->Bounds.A.Y));
    delete d;
}

void RunPlainDialog() {
    auto* d = new Dialog(Rect{{-1, -1}, {300, 200}}, DialogColours, "Plain", 1);
    d->Insert(StandardButton(-1, 140, OptDefault, cmOK));
    d->Run(true);
    Recordf("plain %u", d->EndEvent.Command);
    delete d;
}

void ToggleBeeps() {
    SettingsBlock& s = Config.Settings;
    const uint8_t on = s.BeepErrors ? 0 : 1;
    s.BeepErrors = s.BeepQuestions = s.BeepMessages = on;
    Recordf("beeps %u", on);
}

void OnKey(uint8_t key) {
    switch (key) {
        case 'e': ShowError(229); Record("error 229"); break;
        case '0': ShowError(0); Record("error 0"); break;
        case 'u': ShowError(99); Record("error 99"); break;
        case 'i':
            Lines({"The desktop has been saved."});
            InfoBox("Information", Font(), true, true, 0);
            Record("info short");
            break;
        case 't':
            Lines({"A message of several lines:", "the second line,", "the third line,",
                   "the fourth line,", "the fifth line", "and the last one."});
            InfoBox("Information", Font(), true, true, 0);
            Record("info tall");
            break;
        case 'n':
            Catalogue->ClearLines();
            InfoBox("Information", Font(), true, false, 0);
            Record("info empty");
            break;
        case 'q':
            Lines({"Save the changes", "to the group", "before closing?"});
            Recordf("question %u", QuestionBox("Question", true, true, true, 0));
            break;
        case 'y':
            Lines({"Delete the program?"});
            Recordf("question %u", QuestionBox("Question", true, false, true, 0));
            break;
        case 'o':
            Lines({"Run the program now?"});
            Recordf("question %u", QuestionBox("Question", false, false, true, 0));
            break;
        case 'd': RunSampleDialog(); break;
        case 'h': RunPlainDialog(); break;
        case 'l': test_program::ToggleLanguage(); break;
        case 'b': ToggleBeeps(); break;
        case 's':
            Config.Settings.WindowShadows = Config.Settings.WindowShadows ? 0 : 1;
            Recordf("shadows %u", Config.Settings.WindowShadows);
            break;
        default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return test_program::RunTestProgram(
        argc, argv, OnKey,
        [] {
            Catalogue = new TextCatalog;
            InstalledHelpHook = HelpHook;
        },
        [] {
            delete Catalogue;
            Catalogue = nullptr;
        });
}
