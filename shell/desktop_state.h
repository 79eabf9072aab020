// The desktop views as the Shell's commands see them: the groups list and the open group's
// list, and the operations on them that belong to the desktop views. Whoever builds the
// desktop views fills it in; until they are there, the Shell builds the background and the
// clock alone, and the tests build views by hand.
#pragma once

#include <cstdint>

#include "lists/line_list.h"
#include "shell/desktop_data.h"
#include "toolkit/core/group.h"

namespace orlo {

struct DesktopViewState {
    View* GroupsView = nullptr;    // the groups list
    View* ProgramsView = nullptr;  // the open group's list; nullptr when none

    // The desktop views' own operations; nullptr: there is nothing to do.
    // Builds the desktop views into the Shell (the menu bar comes after them).
    void (*BuildViews)(Group& shell) = nullptr;
    // The list views let go of the desktop's data, which outlives them.
    void (*DetachViews)() = nullptr;
    // Makes item the current item of its list view.
    void (*MakeCurrent)(View* list, LineNode* item) = nullptr;
};

extern DesktopViewState Desktop;

// Gives a list view the focus: it becomes focused and active.
void FocusList(View* list);

// The first item of the list whose hot key is ch; nullptr when ch is a free key or no item
// has it.
LineNode* FindHotKey(const ItemList& list, uint8_t ch);

// A group is open that is locked against closing with a password: while it is, only its
// programs can be run.
bool OpenGroupLocked();

}  // namespace orlo
