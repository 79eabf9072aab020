/*
 * Holds the single Desktop record of view pointers and answers small questions on focus, hot keys
 * and the open group.
 */
#include "shell/desktop_state.h"

namespace orlo {

DesktopViewState Desktop;

void FocusList(View* list) {
    if (list == nullptr) return;
    list->TakeState(StateFocused);
    list->TakeState(StateActive);
}

bool HasFocus(const View* v) { return v != nullptr && (v->State & StateFocused); }

LineNode* FindHotKey(const ItemList& list, uint8_t ch) {
    if (list.KeyFree(ch)) return nullptr;
    // When several items carry the same tag, the first in list order wins.
    for (LineNode* n = list.First; n != nullptr; n = n->Next)
        if (n->Tag == ch) return n;
    return nullptr;
}

bool OpenGroupLocked() {
    return IsProtected(OpenGroup, cmCloseGroup);
}

}  // namespace orlo
