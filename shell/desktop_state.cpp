#include "shell/desktop_state.h"

namespace orlo {

DesktopState Desktop;

void HotKeyList::SetFree(uint8_t ch, bool free) {
    const uint8_t bit = uint8_t(1 << (ch & 7));
    if (free)
        FreeKeys[ch >> 3] |= bit;
    else
        FreeKeys[ch >> 3] &= uint8_t(~bit);
}

LineNode* HotKeyList::FindHotKey(uint8_t ch) const {
    if (IsFree(ch) || Items == nullptr) return nullptr;
    for (LineNode* n = Items->First; n != nullptr; n = n->Next)
        if (n->Tag == ch) return n;
    return nullptr;
}

void FocusList(View* list) {
    if (list == nullptr) return;
    list->TakeState(StateFocused);
    list->TakeState(StateActive);
}

}  // namespace orlo
