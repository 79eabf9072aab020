// The desktop as the Shell's commands see it: the groups and the open group with their hot
// keys, the two list views, and the operations on them that belong to the desktop's own data
// and views. Whoever builds the desktop fills it in; until the desktop's data and views are
// there, the Shell builds the background and the clock alone, and the tests build a state by
// hand.
#pragma once

#include <cstdint>

#include "lists/line_list.h"
#include "toolkit/core/group.h"

namespace orlo {

// Option word of groups and programs: a password is needed to close the group, and while it
// is open only its own programs can be run.
constexpr uint16_t ofSecureClose = 0x0400;

// The items of one desktop list as their hot keys see them: each item's Tag is its hot key.
struct HotKeyList {
    LineList* Items = nullptr;
    uint8_t FreeKeys[32] = {};  // bit n of byte n div 8: character n is no item's hot key

    bool IsFree(uint8_t ch) const { return (FreeKeys[ch >> 3] >> (ch & 7)) & 1; }
    void SetFree(uint8_t ch, bool free);
    // The first item whose hot key is ch; nullptr when ch is free or no item has it.
    LineNode* FindHotKey(uint8_t ch) const;
};

struct DesktopState {
    HotKeyList* Groups = nullptr;        // every group
    HotKeyList* OpenPrograms = nullptr;  // the open group's programs; nullptr: no group open
    uint16_t OpenGroupOptions = 0;       // the open group's option word
    bool OpenGroupHasPassword = false;
    View* GroupsView = nullptr;          // the groups list
    View* ProgramsView = nullptr;        // the open group's list; nullptr when none
    bool FocusInGroupWindow = false;     // where the focus was when the views went away

    // The desktop's own operations; nullptr: there is nothing to do.
    // Builds the desktop views into the Shell (the menu bar comes after them).
    void (*BuildViews)(Group& shell) = nullptr;
    // The list views let go of the desktop's data, which outlives them.
    void (*DetachViews)() = nullptr;
    // Makes item the current item of its list view.
    void (*MakeCurrent)(View* list, LineNode* item) = nullptr;
    // Writes the desktop data file, reporting a failure when asked to.
    void (*SaveDesktop)(bool report) = nullptr;

    bool GroupOpen() const { return OpenPrograms != nullptr; }
    // A group is open that is locked against closing with a password.
    bool Locked() const {
        return GroupOpen() && (OpenGroupOptions & ofSecureClose) && OpenGroupHasPassword;
    }
};

extern DesktopState Desktop;

// Gives a list view the focus: it becomes focused and active.
void FocusList(View* list);

}  // namespace orlo
