// Changing the desktop's contents: the dialogs that create, modify and delete groups and
// programs, and the small dialogs they reach: the password dialog, the program options, the
// hot-key chooser and the icon chooser. Every dialog works on copies and writes them back
// only when it ends with OK; every accepted change marks the desktop modified.
#pragma once

#include <bitset>
#include <cstdint>

#include "shell/desktop_data.h"
#include "toolkit/controls/list_view.h"
#include "system/pstring.h"

namespace orlo {

// A set of key characters.
using KeySet = std::bitset<256>;

// The security bits as the dialogs pass them (the option word's bits 8-11).
constexpr uint16_t kSecureOpen = 1;
constexpr uint16_t kSecureModify = 2;
constexpr uint16_t kSecureClose = 4;

// The limits of the dialogs' fields.
constexpr uint8_t kGroupNameLength = 30;
constexpr uint8_t kProgramNameLength = 40;
constexpr uint8_t kPathLength = 80;
constexpr uint8_t kItemParametersLength = 40;
constexpr uint8_t kItemPasswordLength = 10;

// The keys of a list's free set that lie in its range ("0".."9" for groups, "A".."Z" for
// programs).
KeySet FreeKeysOf(const ItemList& list);
// The list's free set made to hold exactly the keys of its range in keys.
void SetFreeKeys(ItemList& list, const KeySet& keys);

// "From 0..9: " (group) or "From A..Z: " followed by the key; "None" for 0 and "-".
PString HotKeyText(bool group, uint8_t key);

// The catalogue's lines for the delete question: message 14 with the object and the name.
void LoadDeleteMessage(const ProgramItem& item, bool group);
// The delete question for the item; true on Yes.
bool ConfirmDelete(const ProgramItem& item, bool group);

// The key chooser: every character of keys from "-" to "Z" ("-" shown as "--"). The key
// chosen, or 0.
uint8_t ChooseHotKey(const KeySet& keys);

// The password dialog: password and security bits (1 open or run, 2 modify, 4 close) are
// changed only on OK.
bool EditSecurity(PString& password, uint16_t& security, bool group);

// The program options dialog: run options (1 confirm, 2 ask parameters, 4 wait, 8 clear
// screen); password and security from its password dialog; all changed only on OK.
bool EditProgramOptions(uint16_t& run_options, uint16_t& security, PString& password);

// The icon chooser's list: the library's pictures, one a row.
class IconListView : public ListView {
public:
    IconListView(const Rect& bounds, LineList* icons, const PString& label);
    // The row filled with the third row colour, the picture 9 right and 3 down from its
    // corner, transparent.
    void DrawItem(const Rect& r, LineNode* node, const ColourString& colours) override;
};

// The icon chooser over the icon library (error 227 when it cannot be read). On OK, true:
// picture is a new copy of the chosen icon (the caller's to free) and icon its number.
bool ChooseIcon(uint8_t*& picture, uint16_t& icon);

// The group dialog on item (title 307 new, 322 modify). OK: the item takes the name, key,
// password and security bits and the desktop is marked modified. Cancel: the item is
// destroyed and item is nullptr. Either way the groups list's free keys are again exactly
// the digits no group uses.
void EditGroup(GroupItem*& item, uint16_t title);

// The program dialog on item (title 308 new, 323 modify), or with circle on a circle slot
// in place (its title then names the circle). OK: the item takes every field and the desktop
// is marked modified; a slot also takes the chosen picture and icon number. Cancel: a slot
// stays as it was; any other item is destroyed and item is nullptr. The open group's
// programs' free keys are again exactly the letters no program uses. True on OK.
bool EditProgram(ProgramItem*& item, bool circle, uint16_t title);

// ---- the Shell's commands ----

// What the commands need of the desktop views; whoever builds them fills it in.
struct ItemViewHooks {
    // Closes the open group's window. nullptr: OpenGroup alone becomes nullptr.
    void (*CloseGroupWindow)() = nullptr;
    // The circle's button of slot n takes the slot's picture and its label the slot's name;
    // both are redrawn. nullptr: nothing is shown.
    void (*ShowCircleSlot)(uint16_t n) = nullptr;
};
extern ItemViewHooks ItemViews;

// A new group on the groups list view (Desktop.GroupsView), error 228 when 16 are there.
void NewGroup();
// A new program on the open group's list view (Desktop.ProgramsView), error 232 at 26.
void NewProgram();
// Command 30: a new group when none is open, else the new-object question first.
void NewObject();
// Command 33 on the focused list view (the groups list or the open group's list).
void DeleteFocusedItem(ListView* list);
// Command 38 on the focused list view.
void ModifyFocusedItem(ListView* list);
// Command 34: the open group closes, asking its password when it is locked.
void CloseOpenGroup();
// Command 103: the current circle slot in the program dialog.
void ModifyCircleSlot();
// Command 108: a slot chosen in the circle chooser, then ModifyCircleSlot.
void ModifyCircle();

}  // namespace orlo
