// What the desktop's dialogs share: the catalogue they take their texts from, their input
// lines and check boxes, and running one to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "system/pstring.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/dialog.h"

namespace orlo {

// The Shell's catalogue, or one of the dialogs' own while there is none.
BaseCatalog& Texts();

// s cut to its first n characters.
PString Cut(PString s, size_t n);

// The label of a password line: label 312 (the Password... button's) without its "...".
PString PasswordLineLabel();

// An input line of the dialogs: font 2, the label above its frame.
InputLine* DialogLine(const Rect& r, const PString& label, PString* data, const CharSet& allowed,
                      uint8_t max_len, bool password = false);

// Check boxes on value under the title, captioned with the labels in order.
Cluster* CheckBoxes(const Rect& r, uint16_t* value, const PString& title,
                    std::initializer_list<uint16_t> captions);

// The pointer takes the shape of whatever is under it again, once a dialog is gone.
void UpdatePointerAfterDialog();

// Runs the dialog with `first` focused (when there is one), destroys it and gives the pointer
// its shape again; the command the dialog ended with.
uint16_t RunDialogOnce(Dialog* d, View* first = nullptr);

}  // namespace orlo
