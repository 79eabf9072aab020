// What the menu tests read back: an item's name as the user sees it, and the commands the
// menus posted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/text.h"
#include "toolkit/controls/menu.h"
#include "toolkit/core/input.h"

namespace orlo::test {

// The name without its style codes ("" for a separator).
inline std::string PlainName(const MenuItem* item) {
    if (item->Name == nullptr) return "";
    const PString name = PString::FromCounted(item->Name);
    std::string s;
    for (size_t k = 0; k < name.size(); ++k) {
        if (name[k] == StyleEscape)
            ++k;
        else
            s += char(name[k]);
    }
    return s;
}

// Every command waiting in the queue, oldest first; the queue is empty afterwards.
inline std::vector<uint16_t> PostedCommands() {
    std::vector<uint16_t> commands;
    for (;;) {
        Event e;
        ReadCommandEvent(e);
        if (e.What == evNothing) return commands;
        commands.push_back(e.Command);
    }
}

}  // namespace orlo::test
