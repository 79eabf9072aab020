/*
 * Gathers the small pieces dialogs are put together from: catalogue texts, input lines, check
 * boxes, and a run that shows a dialog once, deletes it and returns the command that ended it.
 */
#include "shell/dialog_parts.h"

#include "toolkit/core/view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {
constexpr uint16_t kLabelPasswordButton = 312;
}  // namespace

BaseCatalog& Texts() {
    static TextCatalog own;
    // Catalogue is looked at on each call, so one set later replaces the fallback at once.
    return Catalogue != nullptr ? *Catalogue : own;
}

PString Cut(PString s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

PString PasswordLineLabel() {
    PString label = Texts().Label(kLabelPasswordButton);
    // Drops the last three characters; a shorter label becomes empty, as the unsigned subtraction
    // would wrap.
    label.resize(label.size() >= 3 ? label.size() - 3 : 0);
    return label;
}

InputLine* DialogLine(const Rect& r, const PString& label, PString* data, const CharSet& allowed,
                      uint8_t max_len, bool password) {
    return new InputLine(r, label, data, allowed, max_len, InputLineLabelOffset.X,
                         InputLineLabelOffset.Y, ToolkitFont(2), InputLineColours, password);
}

Cluster* CheckBoxes(const Rect& r, uint16_t* value, const PString& title,
                    std::initializer_list<uint16_t> captions) {
    constexpr ColourString kColours{2, 0, 1, 3};
    auto* boxes = new Cluster(r, value, kColours, title);
    if (boxes == nullptr) return nullptr;
    for (uint16_t caption : captions) boxes->AppendItem(new CheckBox(Texts().Label(caption)));
    boxes->Finish();
    return boxes;
}

void UpdatePointerAfterDialog() {
    if (TopView != nullptr) TopView->UpdatePointer();
}

uint16_t RunDialogOnce(Dialog* d, View* first) {
    if (first != nullptr) d->Current = first;
    d->Run(true);
    // Read before the delete, because the command is stored in the dialog. The caller must not use
    // d afterwards.
    const uint16_t ended = d->EndEvent.Command;
    delete d;
    UpdatePointerAfterDialog();
    return ended;
}

}  // namespace orlo
