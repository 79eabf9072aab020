// A DOS program of the tests: an application whose desktop opens a dialog with a list and
// its scroll bar, a scrolling text and a slider, and writes the list's current item and
// the slider's value to C:\RESULTS.TXT when the dialog ends.
//   d  the dialog            l  English / Dutch            Alt+X ends the program.
#include <cstdio>

#include "system/config.h"
#include "tests/e2e/test_program.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/application.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

using namespace orlo;

namespace {

constexpr uint16_t cmItemChanged = 100;

using test_program::Record;

// The order matters to the tests: items are numbered from 1 in this order, so Guava, the ninth
// name, is reported as item 9.
constexpr const char* kNames[] = {
    "Apple", "Apricot", "Banana", "Cherry", "Date",  "Elder",     "Fig",    "Grape",  "Guava", "Kiwi",
    "Lemon", "Lime",    "Mango",  "Melon",  "Nectarine", "Olive", "Orange", "Papaya", "Peach", "Pear"};

// The slider works on this variable through its address. Neither it nor the count below is reset
// between dialogs, so a second dialog in one run carries on from their values.
int16_t level = 7;
uint16_t changes = 0;

class ListsDialog : public Dialog {
public:
    using Dialog::Dialog;
    // Counts the list's change command, then still passes the event to Dialog, which needs it for
    // its normal handling.
    void HandleEvent(Event& event) override {
        if (event.What == evCommand && event.Command == cmItemChanged) ++changes;
        Dialog::HandleEvent(event);
    }
};

void RunListsDialog() {
    const bool dutch = Config.Settings.Language == LanguageDutch;
    auto* d = new ListsDialog(Rect{{-1, -1}, {560, 330}}, DialogColours, dutch ? "Lijsten" : "Lists", 1);
    d->Insert(StandardButton(440, 270, OptDefault, cmOK));
    d->Insert(StandardButton(440, 220, 0, cmCancel));
    d->Insert(StandardSlider(Rect{{40, 270}, {221, 0}}, dutch ? "~N~iveau" : "~L~evel", &level));
    auto* text = new TextViewList(Rect{{250, 70}, {520, 0}}, kComplementedMessage, 7, ToolkitFont(1), true);
    d->Insert(text->ScrollBar);
    d->Insert(text);
    auto* names = new LineList;
    for (const char* n : kNames) names->AddLine(n);
    auto* list = new ListView(Rect{{30, 70}, {180, 0}}, cmItemChanged, 0, -18, 7, names,
                              dutch ? "~V~ruchten" : "~F~ruit", ToolkitFont(0), false);
    list->SetListOptions(cmOK, true, false, true);
    d->Insert(list->ScrollBar);
    d->Insert(list);
    list->SetOption(OptDefault, true);
    // The buttons and the slider went in first, so the list is made current explicitly; the first
    // keys then move its items.
    d->Current = list;
    d->Run(true);
    // The list is read after Run returns but before the dialog is deleted.
    const PString name = list->Current->GetText();
    char line[120];
    // The name is printed by its length, not up to a closing zero. From Apple, PgDn and Down give
    // item 8, then 9: two changes, and with seven rows showing, top 3.
    std::snprintf(line, sizeof line, "dialog %u item %u %.*s top %u level %d changes %u",
                  d->EndEvent.Command, list->Current->Number, int(name.size()),
                  reinterpret_cast<const char*>(name.data()), list->Top->Number, level, changes);
    Record(line);
    delete d;
}

void OnKey(uint8_t key) {
    if (key == 'd') RunListsDialog();
    // Flips 0 and 1 in both language variables together. RunListsDialog picks its labels on
    // opening, so the next dialog shows the change.
    if (key == 'l') Config.Settings.Language = CurrentLanguage = Config.Settings.Language == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    return test_program::RunTestProgram(
        argc, argv, OnKey, [] { Catalogue = new TextCatalog; },
        [] {
            delete Catalogue;
            Catalogue = nullptr;
        });
}
