// The desktop views as the Shell's commands see them: the groups list, the open group's
// window and the circle, and the small operations on them that the commands share. The
// views themselves are built in shell/desktop_views.*; the pointers are nullptr while a view
// does not exist.
#pragma once

#include <cstdint>

#include "lists/line_list.h"
#include "shell/desktop_data.h"
#include "toolkit/core/group.h"

namespace orlo {

class CircleView;
class ListView;
class StaticView;

struct DesktopViewState {
    Group* Host = nullptr;            // the group the desktop is built into (the Shell)
    ListView* GroupsView = nullptr;   // the groups list
    ListView* ProgramsView = nullptr; // the open group's list; nullptr when none is open
    StaticView* GroupTitle = nullptr; // above the open group's list
    CircleView* CircleButtons[kCircleSlots] = {};
    CircleView* CircleLabels[kCircleSlots] = {};
};

extern DesktopViewState Desktop;

// Gives a list view the focus: it becomes focused and active.
void FocusList(View* list);
// Whether the view exists and has the focus.
bool HasFocus(const View* v);

// The first item of the list whose hot key is ch; nullptr when ch is a free key or no item
// has it.
LineNode* FindHotKey(const ItemList& list, uint8_t ch);

// A group is open that is locked against closing with a password: while it is, only its
// programs can be run.
bool OpenGroupLocked();

}  // namespace orlo
