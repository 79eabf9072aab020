// What the menu tests read back: an item's name as the user sees it (the commands the menus
// posted are test::PostedCommands, in view_fixture.h).
#pragma once

#include <string>

#include "graphics/text.h"
#include "toolkit/controls/menu.h"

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

}  // namespace orlo::test
