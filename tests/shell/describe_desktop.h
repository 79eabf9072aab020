// The loaded desktop as text, for comparing desktops: every stored field of every item.
#pragma once

#include <string>

#include "shell/desktop_data.h"

// Builds the text from the live globals, so two loads can be compared with a plain string compare.
// A null Circle or Groups adds nothing, and no open group prints as 0.
inline std::string DescribeDesktop() {
    using namespace orlo;
    // Modified and Focused of DesktopHead are left out, as are the bitmaps: two desktops that
    // differ only there give equal text.
    std::string out;
    auto item = [&](const LineNode* n) {
        const auto* p = static_cast<const ProgramItem*>(n);
        out += std::to_string(p->Number) + " " + p->GetText().str() + " f" +
               std::to_string(p->Flags) + " t" + std::to_string(p->Tag) + " i" +
               std::to_string(p->Icon) + " [" + p->FileName().str() + "|" +
               p->WorkDirectory().str() + "|" + p->Parameters().str() + "|" + p->Password().str() +
               "]\n";
    };
    if (Circle != nullptr)
        for (const LineNode* n = Circle->First; n != nullptr; n = n->Next) item(n);
    if (Groups != nullptr) {
        // The length 32 is passed because the key set is raw bits: a zero byte in it would end a C
        // string early.
        out += "keys " + std::string(reinterpret_cast<const char*>(Groups->FreeKeys), 32) + "\n";
        for (const LineNode* n = Groups->First; n != nullptr; n = n->Next) {
            const ItemList* programs = static_cast<const GroupItem*>(n)->Programs;
            out += "group ";
            item(n);
            // Each group's line is followed by its own key set and then its programs, so a program
            // that changes groups changes the text.
            out +=
                "keys " + std::string(reinterpret_cast<const char*>(programs->FreeKeys), 32) + "\n";
            for (const LineNode* p = programs->First; p != nullptr; p = p->Next) item(p);
        }
    }
    out += "open " + std::to_string(OpenGroup ? OpenGroup->Number : 0) + " dir " +
           PString::FromCounted(DesktopHead.Directory).str() + " mask " +
           PString::FromCounted(DesktopHead.Mask).str() + " reserved " +
           std::string(reinterpret_cast<const char*>(DesktopHead.Reserved),
                       sizeof DesktopHead.Reserved);
    return out;
}
