/*
 * Builds and runs the modal dialogs that create, edit, delete and choose the desktop's groups,
 * programs and circle slots, and holds the commands that start them. A command checks a limit or
 * asks for a password, makes or copies an item and hands it to EditGroup or EditProgram. These
 * load its fields into locals, let the dialog's controls write to those, and store them in the
 * item after cmOK. Buttons send private commands that the dialogs' HandleEvent methods answer,
 * some with a nested dialog. Free hot keys travel as a KeySet, taken before the dialog and written
 * back after it, on Cancel too.
 */
#include "shell/item_dialogs.h"

#include <functional>
#include <utility>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/vga_driver.h"
#include "system/heap.h"
#include "shell/commands.h"
#include "shell/desktop_state.h"
#include "shell/dialog_parts.h"
#include "shell/run_program.h"
#include "system/config.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/event.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/mouse_shapes.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

// The dialogs' own commands.
constexpr uint16_t cmCheckName = 22;  // OK of a dialog that checks its fields first
constexpr uint16_t cmEditSecurity = 105;
constexpr uint16_t cmChooseKey = 106;
constexpr uint16_t cmProgramOptions = 51;
constexpr uint16_t cmChooseIcon = 102;
constexpr uint16_t cmCopyFileName = 114;

// Labels and messages.
constexpr uint16_t kMessageDelete = 14;
constexpr uint16_t kLabelModify = 23;
constexpr uint16_t kLabelOptions = 30;
constexpr uint16_t kLabelIcons = 301;
constexpr uint16_t kLabelIcon = 302;
constexpr uint16_t kLabelNewObject = 303;
constexpr uint16_t kLabelObject = 304;
constexpr uint16_t kLabelProgramGroup = 305;
constexpr uint16_t kLabelProgram = 306;
constexpr uint16_t kLabelNewGroup = 307;
constexpr uint16_t kLabelNewProgram = 308;
constexpr uint16_t kLabelName = 309;
constexpr uint16_t kLabelHotkey = 310;
constexpr uint16_t kLabelSecure = 311;
constexpr uint16_t kLabelPasswordButton = 312;
constexpr uint16_t kLabelBrowseKey = 313;
constexpr uint16_t kLabelOpening = 314;
constexpr uint16_t kLabelModifying = 315;
constexpr uint16_t kLabelClosing = 316;
constexpr uint16_t kLabelFromDigits = 317;
constexpr uint16_t kLabelFromLetters = 318;
constexpr uint16_t kLabelKeys = 319;
constexpr uint16_t kLabelNone = 320;
constexpr uint16_t kLabelVerify = 321;
constexpr uint16_t kLabelModifyGroup = 322;
constexpr uint16_t kLabelModifyProgram = 323;
constexpr uint16_t kLabelFileName = 328;
constexpr uint16_t kLabelWorkDirectory = 329;
constexpr uint16_t kLabelParameters = 330;
constexpr uint16_t kLabelBrowseFile = 335;
constexpr uint16_t kLabelBrowseIcon = 340;
constexpr uint16_t kLabelGetConfirmation = 331;
constexpr uint16_t kLabelAskParameters = 332;
constexpr uint16_t kLabelWaitKey = 333;
constexpr uint16_t kLabelClearScreen = 334;
constexpr uint16_t kLabelBeforeRunning = 337;
constexpr uint16_t kLabelAfterRunning = 338;
constexpr uint16_t kLabelRunning = 339;
constexpr uint16_t kLabelTheGroup = 351;
constexpr uint16_t kLabelTheProgram = 352;

constexpr uint16_t kErrorTooManyGroups = 228;
constexpr uint16_t kErrorNameEmpty = 230;
constexpr uint16_t kErrorTooManyPrograms = 232;
constexpr uint16_t kErrorPasswordsDiffer = 231;

// Help contexts.
constexpr uint16_t kHelpIcon = 100;
constexpr uint16_t kHelpNewObject = 103;
constexpr uint16_t kHelpGroup = 106;
constexpr uint16_t kHelpProgram = 109;
constexpr uint16_t kHelpHotKey = 112;

// Where the file browser puts its top edge; the browser takes directories of this length.
constexpr int16_t kBrowserTop = 150;
constexpr size_t kBrowserDirectoryLength = 79;
// The slot frame among the toolkit's pictures, and the system font's copy arrow.
constexpr int kSlotFrameImage = 16;
constexpr uint8_t kCopySymbol = 133;
constexpr uint16_t kHelpSecurity = 115;
constexpr uint16_t kHelpOptions = 121;
constexpr uint16_t kHelpDelete = 148;

constexpr ColourString kClusterColours{2, 0, 1, 3};
constexpr ColourString kCaptionColours{2, 0, 0};
constexpr ColourString kHotKeyColours{15, 0, 0};
constexpr ColourString kPanelColours{0, 15};
constexpr uint8_t kPanelStyle = 7;

Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

// A line of the dialogs; the text handed in is cut to the field's limit first.
InputLine* NewLine(const Rect& r, const PString& label, PString* data, const CharSet& allowed,
                   uint8_t max_len, bool password = false) {
    *data = Cut(*data, max_len);
    // The line edits *data itself, so the string has to live as long as the dialog; the callers
    // pass their own locals or those of the function that runs the dialog.
    return DialogLine(r, label, data, allowed, max_len, password);
}

// The OK button of a dialog that checks its fields: it sends `command` instead of 10.
Button* CheckingOkButton(int16_t x, int16_t y, uint16_t command) {
    // Made as a normal OK button and then given another command, so pressing it does not end the
    // dialog at once. The dialog's HandleEvent gets the command and posts cmOK when the fields
    // pass.
    Button* ok = StandardButton(x, y, OptDefault, cmOK);
    if (ok != nullptr) ok->Command = command;
    return ok;
}

// Runs a dialog of one list with its scroll bar and Cancel above OK at `x`, the list focused
// (without the list when it could not be made: its `lines` are freed instead), and destroys
// it; on OK `take` gets the list's current line first.
void RunListDialog(Dialog* d, ListView* list, LineList* lines, int16_t x, int16_t cancel_y,
                   int16_t ok_y, const std::function<void(LineNode*)>& take) {
    if (list != nullptr) {
        d->Insert(list);
        d->Insert(list->ScrollBar);
    } else {
        delete lines;
    }
    d->Insert(StandardButton(x, cancel_y, 0, cmCancel));
    d->Insert(StandardButton(x, ok_y, OptDefault, cmOK));
    if (list != nullptr) d->Current = list;
    d->Run(true);
    // An empty list has no current line, so OK then takes nothing. The lines go with the dialog,
    // so `take` has to copy what it keeps: ChooseHotKey copies a character, ChooseIcon duplicates
    // the picture.
    if (d->EndEvent.Command == cmOK && list != nullptr && list->Current != nullptr) take(list->Current);
    delete d;
    UpdatePointerAfterDialog();
}

// ---- the password dialog ----

class SecurityDialog : public Dialog {
public:
    // Group dialogs are 22 pixels taller to hold a third check box, and `e` moves the buttons down
    // by the same amount. The three pointers belong to EditSecurity, whose locals the controls
    // write to.
    SecurityDialog(bool group, PString* password, PString* verify, uint16_t* security)
        : Dialog(R(-1, -1, 149, 359 + (group ? 22 : 0)), DialogColours,
                 Texts().PlainLabel(kLabelPasswordButton), kHelpSecurity),
          password_(password), verify_(verify) {
        BaseCatalog& texts = Texts();
        const int e = group ? 22 : 0;
        if (group)
            Insert(CheckBoxes(R(30, 170, 118, 200), security, Texts().Label(kLabelSecure),
                              {kLabelOpening, kLabelModifying, kLabelClosing}));
        else
            Insert(CheckBoxes(R(30, 170, 118, 200), security, Texts().Label(kLabelSecure),
                              {kLabelRunning, kLabelModifying}));
        Insert(NewLine(R(30, 120, 114, 140), texts.Label(kLabelVerify), verify, TextChars,
                       kItemPasswordLength, true));
        // Kept in a member so that EditSecurity can focus it when the dialog starts.
        PasswordLine = NewLine(R(30, 70, 114, 90), PasswordLineLabel(), password, TextChars,
                               kItemPasswordLength, true);
        Insert(PasswordLine);
        Insert(StandardButton(31, int16_t(e + 294), 0, cmCancel));
        Insert(CheckingOkButton(31, int16_t(e + 244), cmCheckName));
    }

    // The base class goes first and turns a click or key into a command; what is then still
    // cmCheckName is the OK button asking for the check.
    void HandleEvent(Event& event) override {
        Dialog::HandleEvent(event);
        if (event.What != evCommand || event.Command != cmCheckName) return;
        // The password line starts with the present password but the verify line starts empty.
        // With "abc" set, OK is therefore refused until "abc" is typed again; emptying the first
        // line and leaving the second empty removes the password.
        if (*password_ != *verify_) {
            ConsumeEvent(event);
            ShowError(kErrorPasswordsDiffer);
        } else {
            PostCommand(cmOK, event, true);
        }
    }

    InputLine* PasswordLine = nullptr;

private:
    PString* password_;
    PString* verify_;
};

}  // namespace

// ---- free keys ----

KeySet FreeKeysOf(const ItemList& list) {
    // Takes a snapshot of the keys that are both in the list's range and free. The dialogs change
    // this copy, and nothing reaches the list until SetFreeKeys writes it back.
    KeySet keys;
    for (unsigned key = 0; key < 256; ++key)
        if (InKeyRange(list.Kind, uint16_t(key)) && list.KeyFree(uint16_t(key))) keys.set(key);
    return keys;
}

// Overwrites the state of all 256 keys, so the set must be a full one from FreeKeysOf with the
// changes made to it. A key outside the list's range is marked as not free even if the set holds
// it, such as one added for the chooser.
void SetFreeKeys(ItemList& list, const KeySet& keys) {
    for (unsigned key = 0; key < 256; ++key)
        list.SetKeyFree(uint16_t(key), InKeyRange(list.Kind, uint16_t(key)) && keys.test(key));
}

// ---- the small dialogs ----

PString HotKeyText(bool group, uint8_t key) {
    // Key 0 and '-' both mean that there is no hot key and show the same text.
    BaseCatalog& texts = Texts();
    PString text = texts.Label(group ? kLabelFromDigits : kLabelFromLetters);
    if (key == 0 || key == '-') return text + texts.Label(kLabelNone);
    text.push_back(key);
    return text;
}

// Message loads the text and SubstituteParams then fills in the kind of object and the item's
// name, so the two calls must stay in this order.
void LoadDeleteMessage(const ProgramItem& item, bool group) {
    BaseCatalog& texts = Texts();
    const PString object = texts.PlainLabel(group ? kLabelTheGroup : kLabelTheProgram);
    texts.Message(kMessageDelete);
    texts.SubstituteParams(object, item.GetText(), PString());
}

bool ConfirmDelete(const ProgramItem& item, bool group) {
    BaseCatalog& texts = Texts();
    // QuestionBox is handed a title but no text, so the question has to be loaded in the catalogue
    // before the call.
    LoadDeleteMessage(item, group);
    return QuestionBox(texts.PlainLabel(kLabelVerify), true, false, true, kHelpDelete) == cmYes;
}

// Offers the keys of the set and gives the chosen one, or 0 when the dialog is cancelled, has
// nothing to choose from or cannot be made. The caller marks the key as used; the set passed in
// stays as it is.
uint8_t ChooseHotKey(const KeySet& keys) {
    BaseCatalog& texts = Texts();
    auto* d = new Dialog(R(-1, -1, 230, 198), DialogColours, texts.PlainLabel(kLabelBrowseKey),
                         kHelpHotKey);
    if (d == nullptr) return 0;
    LineList* items = new LineList;
    if (items != nullptr) {
        // Runs over the character codes 45 to 90, so digits and capitals come in ascending order
        // after '-'. Keys of the set outside these codes are not offered.
        for (unsigned ch = '-'; ch <= 'Z'; ++ch) {
            if (!keys.test(ch)) continue;
            if (LineNode* node = NewLine(ch == '-' ? PString("--") : PString(1, char(ch))))
                items->InsertLine(node, false);
        }
    }
    auto* list = new ListView(R(30, 70, 60, 100), 0, 3, -18, 6, items, texts.Label(kLabelKeys),
                              ToolkitFont(2), false);
    if (list != nullptr) {
        list->TextStyle = AlignCentre;
        list->TextOffset = Point{0, 0};
        list->SetListOptions(cmOK, true, false, true);
    }
    uint8_t key = 0;
    // The line's first character is the key: "7" gives '7', and the "--" line gives '-', which
    // HotKeyText shows as none.
    RunListDialog(d, list, items, 114, 130, 75, [&key](LineNode* chosen) {
        const PString text = chosen->GetText();
        if (!text.empty()) key = text[0];
    });
    return key;
}

// Edits copies and changes the caller's password and bits together after cmOK; on any other result
// both stay as they were.
bool EditSecurity(PString& password, uint16_t& security, bool group) {
    PString typed = password;
    PString verify;
    // The bits the dialog shows: a program cannot be closed.
    const uint16_t shown = kSecureOpen | kSecureModify | (group ? kSecureClose : 0);
    uint16_t bits = uint16_t(security & shown);
    auto* d = new SecurityDialog(group, &typed, &verify, &bits);
    if (d == nullptr) return false;
    // The dialog is destroyed when this returns, but the results are in the locals its controls
    // wrote to, so they can still be read below.
    if (RunDialogOnce(d, d->PasswordLine) != cmOK) return false;
    password = typed;
    // Bits without a check box are carried over: a program whose security has kSecureClose set
    // still has it afterwards, whatever was ticked.
    security = uint16_t((security & ~shown) | bits);
    return true;
}

namespace {

class ProgramOptionsDialog : public Dialog {
public:
    ProgramOptionsDialog(uint16_t* before, uint16_t* after, PString* password, uint16_t* security)
        : Dialog(R(-1, -1, 333, 237), DialogColours,
                 Texts().PlainLabel(kLabelProgram) + " " + LowerCase(Texts().PlainLabel(kLabelOptions)),
                 kHelpOptions),
          password_(password), security_(security) {
        Insert(CheckBoxes(R(30, 153, 195, 183), after, Texts().Label(kLabelAfterRunning),
                          {kLabelWaitKey, kLabelClearScreen}));
        Before = CheckBoxes(R(30, 70, 195, 100), before, Texts().Label(kLabelBeforeRunning),
                            {kLabelGetConfirmation, kLabelAskParameters});
        Insert(Before);
        Insert(StandardButton(218, 169, 0, cmCancel));
        Insert(StandardButton(218, 119, OptDefault, cmOK));
        Insert(TextButton(218, 55, 87, 0, cmEditSecurity, Texts().Label(kLabelPasswordButton)));
    }

    // Answers the Password button with a nested dialog. This one stays open, and its password and
    // security pointers receive the result.
    void HandleEvent(Event& event) override {
        Dialog::HandleEvent(event);
        if (event.What != evCommand || event.Command != cmEditSecurity) return;
        ConsumeEvent(event);
        EditSecurity(*password_, *security_, false);
    }

    Cluster* Before = nullptr;

private:
    PString* password_;
    uint16_t* security_;
};

}  // namespace

bool EditProgramOptions(uint16_t& run_options, uint16_t& security, PString& password) {
    // The low two bits are the boxes before running, the next two those after it. With run_options
    // 9, binary 1001, `before` is 1 and `after` is 2; OK without a change joins them again as 2 <<
    // 2 | 1 = 9.
    uint16_t before = uint16_t(run_options & 3);
    uint16_t after = uint16_t((run_options >> 2) & 3);
    // The nested password dialog works on copies too, so Cancel here drops what it took.
    PString new_password = password;
    uint16_t new_security = security;
    auto* d = new ProgramOptionsDialog(&before, &after, &new_password, &new_security);
    if (d == nullptr) return false;
    if (RunDialogOnce(d, nullptr) != cmOK) return false;
    // Clears just the four bits the dialog edits, so higher bits of the caller's value survive.
    run_options = uint16_t((run_options & ~15u) | (after << 2) | before);
    security = new_security;
    password = new_password;
    return true;
}

// ---- the icon chooser ----

IconListView::IconListView(const Rect& bounds, LineList* icons, const PString& label)
    : ListView(bounds, 0, 5, -17, 5, icons, label, orlo::Font(), false) {
    SetListOptions(cmOK, false, false, true);
}

// The row is cleared first because icons are transparent and would otherwise be drawn over what
// stood there. A row without a line or picture stays blank.
void IconListView::DrawItem(const Rect& r, LineNode* node, const ColourString& colours) {
    if (colours.Length >= 3) FillRect(r, colours[2], SolidPattern);
    if (node != nullptr && node->Bitmap != nullptr)
        DrawImage(int16_t(r.A.X + 9), int16_t(r.A.Y + 3), false, ImageOfBlock(node->Bitmap));
}

// On true the caller owns a new copy in `picture` and has its number in `icon`. On false both are
// untouched, and whatever `picture` pointed to before is not freed in either case.
bool ChooseIcon(uint8_t*& picture, uint16_t& icon) {
    LineList* icons = ReadIconLibrary();
    // A missing file, a damaged record and a lack of memory all end here with the same message.
    if (icons == nullptr) {
        ShowError(kMessageLibraryNotFound);
        return false;
    }
    BaseCatalog& texts = Texts();
    auto* d = new Dialog(R(-1, -1, 150, 406), DialogColours, texts.PlainLabel(kLabelIcon), kHelpIcon);
    if (d == nullptr) {
        // RunListDialog has not taken over the lines yet, so they are freed here.
        delete icons;
        return false;
    }
    auto* list = new IconListView(R(32, 65, 90, 200), icons, texts.Label(kLabelIcons));
    bool chosen = false;
    RunListDialog(d, list, icons, 32, 339, 286, [&](LineNode* line) {
        // The list's own block goes with the dialog, hence the duplicate. If that fails, `chosen`
        // stays false and the result is the same as for Cancel.
        if (uint8_t* copy = DuplicateSized(line->Bitmap)) {
            picture = copy;
            // Lines count from 1 and icons from 0, so the first line is icon 0.
            icon = uint16_t(line->Number - 1);
            chosen = true;
        }
    });
    return chosen;
}

// ---- the group dialog ----

namespace {

// The hot-key text of the group and program dialogs: framed, centred, a click chooses.
StaticView* HotKeyView(const Rect& r, bool group, uint8_t key) {
    auto* v = new StaticView(r);
    if (v == nullptr) return nullptr;
    v->Font = ToolkitFont(2);
    v->Colours = kHotKeyColours;
    v->TextOffset = Point{-1, 6};
    v->TextStyle = AlignCentre;
    v->SetFrame(kPanelColours, kPanelStyle);
    // A click sends the same cmChooseKey as the browse button, so both end up in
    // ItemDialog::ChooseKey.
    v->SetAction(&MouseShapes[PointerPencil], 0, cmChooseKey, 0);
    v->SetText(HotKeyText(group, key), Image(), false);
    return v;
}

// What the group and program dialogs share: the name that must not be blank, the password
// and security bits, and the hot key with its chooser.
class ItemDialog : public Dialog {
public:
    // The pointers lead to the caller's locals, which the nested dialogs change directly; the
    // caller drops them all on Cancel. The key set is copied, as the chooser only reads it.
    ItemDialog(const Rect& bounds, const PString& title, uint16_t help, bool group, PString* name,
               PString* password, uint16_t* security, uint8_t* key, const KeySet& keys)
        : Dialog(bounds, DialogColours, title, help), name_(name), password_(password),
          security_(security), key_(key), keys_(keys), group_(group) {}

    // Runs the base class first and then answers the three commands shared by both item dialogs.
    // Commands it does not know pass through untouched, so ProgramDialog can deal with them after
    // calling this.
    void HandleEvent(Event& event) override {
        Dialog::HandleEvent(event);
        if (event.What != evCommand) return;
        switch (event.Command) {
            case cmCheckName: {
                // The line keeps its text until the dialog ends: it edits that string.
                PString trimmed = *name_;
                // A name of blanks alone counts as empty and keeps the dialog open.
                TrimBlanks(trimmed);
                if (trimmed.empty()) {
                    ConsumeEvent(event);
                    ShowError(kErrorNameEmpty);
                    // Back to the name, which is what has to change.
                    if (NameLine != nullptr) NameLine->TakeState(StateFocused);
                } else {
                    // Stored before cmOK is posted, since RunItemDialog collects it as soon as the
                    // dialog has ended.
                    trimmed_name_ = trimmed;
                    PostCommand(cmOK, event, true);
                }
                break;
            }
            case cmEditSecurity:
                ConsumeEvent(event);
                EditSecurity(*password_, *security_, group_);
                break;
            case cmChooseKey:
                ConsumeEvent(event);
                ChooseKey();
                break;
            default:
                break;
        }
    }

    PString* Password() const { return password_; }
    uint16_t* Security() const { return security_; }

    // The name as OK took it, without its outer blanks.
    const PString& TrimmedName() const { return trimmed_name_; }

    StaticView* KeyView = nullptr;
    InputLine* NameLine = nullptr;

private:
    void ChooseKey() {
        if (TopView != nullptr) TopView->SetState(StateActive, false);
        // keys_ is not changed by a choice, so the key chosen before is on offer again when the
        // chooser is reopened.
        KeySet offered = keys_;
        // The free set need not hold '-', so it is added here to let a group go without a hot key.
        if (group_) offered.set('-');
        const uint8_t chosen = ChooseHotKey(offered);
        // 0 means that nothing was chosen, and the present key stays. It cannot be used to clear
        // the key; '-' does that.
        if (chosen == 0) return;
        *key_ = chosen;
        if (KeyView != nullptr) KeyView->SetText(HotKeyText(group_, chosen), Image(), true);
    }

    PString* name_;
    PString trimmed_name_;
    PString* password_;
    uint16_t* security_;
    uint8_t* key_;
    KeySet keys_;
    bool group_;
};

// Runs the dialog from its name line and destroys it: the command it ended with, and the
// name as OK took it.
uint16_t RunItemDialog(ItemDialog* d, PString& name) {
    // The name line must already be set and inserted, because the dialog starts with it focused.
    d->Current = d->NameLine;
    d->Run(true);
    const uint16_t ended = d->EndEvent.Command;
    // Read before the dialog is destroyed. When the name check was not passed, as on Cancel, this
    // is an empty string, so the callers use the name after cmOK alone.
    name = d->TrimmedName();
    delete d;
    UpdatePointerAfterDialog();
    return ended;
}

// A tag that does not fit a byte is no key and becomes 0, where a plain cast would turn 0x141 into
// 'A'.
uint8_t KeyOf(const ProgramItem& item) { return uint8_t(item.Tag > 0xFF ? 0 : item.Tag); }

}  // namespace

// Takes over an item that is not in any list yet. After OK it holds the new values; after Cancel,
// or if there is no memory for the dialog, it is deleted and the caller's pointer becomes nullptr,
// which is how the callers learn of it.
void EditGroup(GroupItem*& item, uint16_t title) {
    if (item == nullptr) return;
    BaseCatalog& texts = Texts();
    PString name = item->GetText();
    PString password = item->Password();
    uint8_t key = KeyOf(*item);
    // Security sits in bits 8 to 11 of Flags: 0x0300 gives 3.
    uint16_t security = uint16_t((item->Flags >> 8) & 15);
    KeySet keys = Groups != nullptr ? FreeKeysOf(*Groups) : KeySet();
    // The item's own key is marked as used in the list, so it is added here to stay on offer.
    if (InKeyRange(kindGroups, key)) keys.set(key);

    uint16_t ended = 0;
    auto* d = new ItemDialog(R(-1, -1, 277, 217), texts.PlainLabel(title), kHelpGroup, true, &name,
                             &password, &security, &key, keys);
    if (d != nullptr) {
        d->Insert(TextView(R(35, 103, 70, 110), 0, 0, kCaptionColours, texts.Label(kLabelHotkey)));
        d->KeyView = HotKeyView(R(30, 120, 130, 142), true, key);
        d->Insert(d->KeyView);
        d->NameLine = NewLine(R(30, 70, 127, 90), texts.Label(kLabelName), &name, TextChars,
                              kGroupNameLength);
        d->Insert(d->NameLine);
        d->Insert(StandardButton(160, 150, 0, cmCancel));
        d->Insert(CheckingOkButton(160, 100, cmCheckName));
        d->Insert(TextButton(160, 52, 87, 0, cmEditSecurity, texts.Label(kLabelPasswordButton)));
        d->Insert(TextButton(30, 163, 100, 0, cmChooseKey, texts.Label(kLabelBrowseKey)));
        ended = RunItemDialog(d, name);
    }

    if (ended == cmOK) {
        item->Flags = uint16_t((item->Flags & ~0x0F00u) | (security << 8));
        // The new key leaves the set while the old one, added above, stays in it. Changing '3' to
        // '5' thus writes 3 back as free and 5 as used; keeping '3' just removes it again.
        if (InKeyRange(kindGroups, key)) keys.reset(key);
        if (Groups != nullptr) SetFreeKeys(*Groups, keys);
        RenameItem(*item, name, GroupsListArea);
        AssignString(item->PasswordText, password);
        MarkModified();
        item->Tag = key;
        return;
    }
    // A modified group's copy carries the group's own key, which stays in use.
    if (title == kLabelModifyGroup) keys.reset(KeyOf(*item));
    // For a new group the key added at the start is still in the set, so this call gives it back
    // to the list. Without it each cancelled group would use up a key.
    if (Groups != nullptr) SetFreeKeys(*Groups, keys);
    delete item;
    item = nullptr;
}

// ---- the program dialog ----

namespace {

// Adds file browsing, run options, the circle icon and the copying of the file name to what
// ItemDialog does. `picture` is nullptr for a program of a group, which has a hot key instead of
// an icon.
class ProgramDialog : public ItemDialog {
public:
    ProgramDialog(const Rect& bounds, const PString& title, PString* name, PString* password,
                  uint16_t* security, uint8_t* key, const KeySet& keys, uint16_t* run_options,
                  uint8_t** picture, uint16_t* icon)
        : ItemDialog(bounds, title, kHelpProgram, false, name, password, security, key, keys),
          run_options_(run_options), picture_(picture), icon_(icon) {}

    // ItemDialog deals with the name check, the password and the hot key first; an event it
    // consumed is no longer a command and stops at the test below.
    void HandleEvent(Event& event) override {
        ItemDialog::HandleEvent(event);
        if (event.What != evCommand) return;
        switch (event.Command) {
            case cmBrowseFile:
                ConsumeEvent(event);
                Browse();
                break;
            case cmProgramOptions:
                ConsumeEvent(event);
                // OK in the options dialog changes the locals of EditProgram, not the item, so
                // Cancel in this dialog still undoes it.
                EditProgramOptions(*run_options_, *Security(), *Password());
                break;
            case cmChooseIcon:
                ConsumeEvent(event);
                ChooseSlotIcon();
                break;
            case cmCopyFileName:
                ConsumeEvent(event);
                // Copies the whole file name, path included, into the work directory line as a
                // start for editing.
                if (FileLine != nullptr && WorkLine != nullptr) WorkLine->SetData(*FileLine->Data, true);
                break;
            default:
                break;
        }
    }

    InputLine* FileLine = nullptr;
    InputLine* WorkLine = nullptr;
    StaticView* PictureView = nullptr;

private:
    void Browse() {
        PString path;
        // The browser may return a longer path than the field takes, so it is cut to kPathLength
        // first.
        if (BrowseProgramFile(kBrowserTop, kBrowserDirectoryLength, path) && FileLine != nullptr)
            FileLine->SetData(Cut(path, kPathLength), true);
    }
    void ChooseSlotIcon() {
        if (picture_ == nullptr) return;
        uint8_t* chosen = nullptr;
        uint16_t number = 0;
        if (!ChooseIcon(chosen, number)) return;
        // The old picture is freed once a new one is in hand, so leaving the chooser keeps it.
        // *picture_ is the working copy owned by EditProgram; the slot's own picture is not
        // touched here.
        FreeSized(*picture_);
        *picture_ = chosen;
        *icon_ = number;
        if (PictureView != nullptr) {
            // The frame behind it first: icons are transparent.
            if (FrameView != nullptr) FrameView->Show();
            PictureView->SetText(PString(), ImageOfBlock(chosen), true);
        }
    }

public:
    StaticView* FrameView = nullptr;

private:
    uint16_t* run_options_;
    uint8_t** picture_;
    uint16_t* icon_;
};

}  // namespace

// True means OK, with the new values in the item. On false a circle slot is left unchanged,
// because it lives on in the circle, but a program of a group is deleted and the pointer set to
// nullptr. The item passed without `circle` must therefore not be in a list.
bool EditProgram(ProgramItem*& item, bool circle, uint16_t title) {
    if (item == nullptr) return false;
    BaseCatalog& texts = Texts();
    PString name = item->GetText();
    PString file = item->FileName();
    PString work = item->WorkDirectory();
    PString parameters = item->Parameters();
    PString password = item->Password();
    uint8_t key = circle ? 0 : KeyOf(*item);
    uint16_t security = uint16_t((item->Flags >> 8) & 15);
    // Flags holds the run options in bits 4 to 7 and security in bits 8 to 11: 0x0390 gives run
    // options 9 and security 3.
    uint16_t run_options = uint16_t((item->Flags >> 4) & 15);
    // Circle slots have no hot keys, so for them there is no list to take keys from or write them
    // back to.
    ItemList* programs = !circle && OpenGroup != nullptr ? OpenGroup->Programs : nullptr;
    KeySet keys = programs != nullptr ? FreeKeysOf(*programs) : KeySet();
    if (!circle && key != 0) keys.set(key);
    // The dialog works on a duplicate, so the slot keeps its own picture if the user cancels after
    // choosing another.
    uint8_t* picture = circle ? DuplicateSized(item->Bitmap) : nullptr;
    uint16_t icon = item->Icon;

    const PString caption = circle ? CircleTitle(kLabelModify) : texts.PlainLabel(title);
    uint16_t ended = 0;
    auto* d = new ProgramDialog(R(-1, -1, 480, 256), caption, &name, &password, &security, &key, keys,
                                &run_options, circle ? &picture : nullptr, &icon);
    if (d != nullptr) {
        d->WorkLine = NewLine(R(27, 206, 450, 226), texts.Label(kLabelWorkDirectory), &work, PathChars,
                              kPathLength);
        d->Insert(d->WorkLine);
        d->FileLine = NewLine(R(27, 158, 450, 178), texts.Label(kLabelFileName), &file, PathChars,
                              kPathLength);
        d->Insert(d->FileLine);
        d->Insert(NewLine(R(27, 112, 230, 132), texts.Label(kLabelParameters), &parameters, TextChars,
                          kItemParametersLength));
        d->NameLine = NewLine(R(27, 66, circle ? 111 : 132, 86), texts.Label(kLabelName), &name,
                              TextChars, kProgramNameLength);
        d->Insert(d->NameLine);
        d->Insert(StandardButton(366, 97, 0, cmCancel));
        d->Insert(CheckingOkButton(366, 50, cmCheckName));
        d->Insert(TextButton(250, 110, 100, 0, cmProgramOptions, texts.Label(kLabelOptions) + "..."));
        d->Insert(TextButton(250, 80, 100, 0, cmBrowseFile, texts.Label(kLabelBrowseFile)));
        // The third button and the area beside the name depend on the kind of item: a picture for
        // a circle slot, a hot key for a program of a group.
        d->Insert(TextButton(250, 50, 100, 0, circle ? cmChooseIcon : cmChooseKey,
                             texts.Label(circle ? kLabelBrowseIcon : kLabelBrowseKey)));
        d->Insert(SymbolButton(436, 185, OptPostProcess, cmCopyFileName, kbDown, kCopySymbol));
        if (circle) {
            d->FrameView = ImageView(R(152, 43, 208, 98), 0, 0, ToolkitImage(kSlotFrameImage));
            d->Insert(d->FrameView);
            d->PictureView = ImageView(R(152, 43, 208, 98), 13, 13, ImageOfBlock(picture));
            if (d->PictureView != nullptr)
                d->PictureView->SetAction(&MouseShapes[PointerPencil], 0, cmChooseIcon, 0);
            d->Insert(d->PictureView);
        } else {
            d->Insert(TextView(R(158, 49, 170, 60), 0, 0, kCaptionColours, texts.Label(kLabelHotkey)));
            d->KeyView = HotKeyView(R(152, 66, 232, 88), false, key);
            d->Insert(d->KeyView);
        }
        ended = RunItemDialog(d, name);
    }

    // If the dialog could not be made, `ended` is still 0, and the item takes the same way out as
    // on Cancel.
    if (ended == cmOK) {
        // Clears and refills bits 4 to 11 and leaves the other flags as they were.
        item->Flags = uint16_t((item->Flags & ~0x0FF0u) | (run_options << 4) | (security << 8));
        AssignString(item->FileNameText, file);
        AssignString(item->WorkDirectoryText, work);
        AssignString(item->ParametersText, parameters);
        AssignString(item->PasswordText, password);
        MarkModified();
        if (circle) {
            SetItemName(*item, name);
            // The working picture passes to the item, so the old one has to go first and `picture`
            // is not freed on this path.
            FreeSized(item->Bitmap);
            item->Bitmap = picture;
            item->Icon = icon;
        } else {
            // The old key stays in the set and becomes free, the chosen one is taken out and
            // becomes used, as in EditGroup.
            if (key != 0) keys.reset(key);
            if (programs != nullptr) SetFreeKeys(*programs, keys);
            RenameItem(*item, name, ProgramsListArea);
            item->Tag = key;
        }
        return true;
    }
    // Nobody took over the working picture, so it is freed here, whether it is still the duplicate
    // or one from the chooser.
    FreeSized(picture);
    if (circle) return false;
    if (title == kLabelModifyProgram) keys.reset(KeyOf(*item));
    // A new program's key is still in the set and becomes free again, while a modified one's was
    // just taken out because the original in the list goes on using it.
    if (programs != nullptr) SetFreeKeys(*programs, keys);
    delete item;
    item = nullptr;
    return false;
}

// ---- the Shell's commands ----

ItemViewHooks ItemViews;

namespace {

void CloseGroupWindow() {
    // With a hook set, closing is left to it entirely; without one there is no window to close and
    // forgetting the open group is enough.
    if (ItemViews.CloseGroupWindow != nullptr)
        ItemViews.CloseGroupWindow();
    else
        OpenGroup = nullptr;
}

// A key back into the list's free set, when it is one of its range.
void GiveBackKey(ItemList& list, uint16_t key) {
    // A tag that is no real key, such as 0 for none, is passed over here, so callers need not test
    // it.
    if (InKeyRange(list.Kind, key)) list.SetKeyFree(key, true);
}

}  // namespace

// Creates a group and puts it in the list if the dialog ends with OK.
void NewGroup() {
    ListView* view = Desktop.GroupsView;
    if (view == nullptr || Groups == nullptr) return;
    FocusList(view);
    // Checked before an item is made, so a full list costs the user no typing and leaves the free
    // keys alone.
    if (Groups->Count >= kMaxGroups) {
        ShowError(kErrorTooManyGroups);
        return;
    }
    GroupItem* item = NewGroupItem(PString(), true);
    EditGroup(item, kLabelNewGroup);
    // EditGroup sets the pointer to nullptr on Cancel, and there is then nothing to insert.
    if (item != nullptr) view->InsertItem(item, true);
}

void NewProgram() {
    ListView* view = Desktop.ProgramsView;
    // A program needs a group to go into, so without an open one the command does nothing.
    if (view == nullptr || OpenGroup == nullptr || OpenGroup->Programs == nullptr) return;
    FocusList(view);
    if (OpenGroup->Programs->Count >= kMaxPrograms) {
        ShowError(kErrorTooManyPrograms);
        return;
    }
    ProgramItem* item = NewProgramItem(PString(), OpenGroup->Programs);
    EditProgram(item, false, kLabelNewProgram);
    // As with groups, a null pointer means that the dialog was cancelled and the item is already
    // gone.
    if (item != nullptr) view->InsertItem(item, true);
}

void NewObject() {
    ListView* groups = Desktop.GroupsView;
    if (groups == nullptr) return;
    // With no group open a program could not be added, so the question is skipped.
    if (OpenGroup == nullptr) {
        NewGroup();
        return;
    }
    BaseCatalog& texts = Texts();
    auto* d = new Dialog(R(-1, -1, 260, 219), DialogColours, texts.PlainLabel(kLabelNewObject),
                         kHelpNewObject);
    if (d == nullptr) return;
    // The cluster writes through: it gets a local.
    uint16_t choice = HasFocus(groups) ? 1 : 2;
    auto* kinds = new Cluster(R(30, 70, 230, 150), &choice, kClusterColours, texts.Label(kLabelObject));
    if (kinds != nullptr) {
        for (uint16_t caption : {kLabelProgramGroup, kLabelProgram}) {
            auto* item = new RadioButton(texts.Label(caption));
            if (item != nullptr) item->Command = cmOK;
            kinds->AppendItem(item);
        }
        // Called once all the buttons have been appended.
        kinds->Finish();
    }
    d->Insert(kinds);
    d->Insert(StandardButton(143, 150, 0, cmCancel));
    d->Insert(StandardButton(31, 150, OptDefault, cmOK));
    if (RunDialogOnce(d, kinds) != cmOK) return;
    // The choice follows the order of the captions above, 1 for a group and 2 for a program. If
    // the cluster could not be made, it still holds the preset for the focused list.
    if (choice == 1) NewGroup();
    if (choice == 2) NewProgram();
}

// Asks first, then returns the item's key, closes its window if it is the open group, and removes
// it.
void DeleteFocusedItem(ListView* list) {
    if (list == nullptr || list->Current == nullptr) return;
    const bool groups = list == Desktop.GroupsView;
    auto* item = static_cast<ProgramItem*>(list->Current);
    // There is no separate protection against deleting: the one for modifying decides. A protected
    // item gets the password prompt in place of the plain question, so the user is asked once
    // either way.
    const bool asked = IsProtected(item, cmModify) ? PromptDialog(item, cmDelete, groups, false)
                                                    : ConfirmDelete(*item, groups);
    if (!asked) return;
    if (groups) {
        // The key goes back while the item still exists to read its tag from.
        if (Groups != nullptr) GiveBackKey(*Groups, item->Tag);
        // The window shows this group's programs, so it is closed before the group is removed.
        if (item == OpenGroup) CloseGroupWindow();
    } else if (OpenGroup != nullptr && OpenGroup->Programs != nullptr) {
        GiveBackKey(*OpenGroup->Programs, item->Tag);
    }
    list->RemoveItem(item, true);
    MarkModified();
}

// Edits a copy and swaps it for the original after OK. The original thus stays in its list
// untouched on Cancel, when the edit function deletes what it was given.
void ModifyFocusedItem(ListView* list) {
    if (list == nullptr || list->Current == nullptr) return;
    const bool groups = list == Desktop.GroupsView;
    auto* item = static_cast<ProgramItem*>(list->Current);
    if (IsProtected(item, cmModify) && !PromptDialog(item, cmModify, groups, false)) return;
    if (groups) {
        auto* group = static_cast<GroupItem*>(item);
        // Closed before editing, as OK replaces the group object that OpenGroup points to. It
        // stays closed after Cancel too.
        if (group == OpenGroup) CloseGroupWindow();
        GroupItem* copy = NewGroupItem(group->GetText(), false);
        if (copy == nullptr) return;
        AssignString(copy->PasswordText, group->Password());
        copy->Flags = group->Flags;
        // The copy carries the original's key, so EditGroup shows it and keeps it in use when the
        // user cancels.
        copy->Tag = group->Tag;
        EditGroup(copy, kLabelModifyGroup);
        if (copy == nullptr) return;
        // The programs are not copied but change owner. This must come before the removal, or they
        // would still belong to the group being removed.
        std::swap(copy->Programs, group->Programs);
        list->RemoveItem(group, true);
        list->InsertItem(copy, true);
        return;
    }
    // No list is passed, unlike in NewProgram: the copy takes over the original's key below.
    ProgramItem* copy = NewProgramItem(item->GetText(), nullptr);
    if (copy == nullptr) return;
    AssignString(copy->FileNameText, item->FileName());
    AssignString(copy->WorkDirectoryText, item->WorkDirectory());
    AssignString(copy->ParametersText, item->Parameters());
    AssignString(copy->PasswordText, item->Password());
    copy->Flags = item->Flags;
    copy->Tag = item->Tag;
    EditProgram(copy, false, kLabelModifyProgram);
    // EditProgram has deleted the copy on Cancel, and the original is still in place.
    if (copy == nullptr) return;
    list->RemoveItem(item, true);
    list->InsertItem(copy, true);
}

void CloseOpenGroup() {
    if (OpenGroup == nullptr) return;
    // A protected group stays open unless the prompt is answered; closing has its own protection,
    // apart from modifying.
    if (IsProtected(OpenGroup, cmCloseGroup) && !PromptDialog(OpenGroup, cmCloseGroup, true, false))
        return;
    CloseGroupWindow();
}

void ModifyCircleSlot() {
    // Read once, so that the button redrawn at the end belongs to the slot that was edited, even
    // if the current slot should change in between.
    const uint16_t n = CurrentCircleSlot;
    ProgramItem* slot = CircleSlot(n);
    if (slot == nullptr) return;
    if (IsProtected(slot, cmModify) && !PromptDialog(slot, cmModify, false, false)) return;
    // The slot itself is edited, without a copy: with `circle` set EditProgram does not delete the
    // item, and it writes to it after OK alone.
    ProgramItem* item = slot;
    // OK frees the slot's old picture, so its button takes the new one every time.
    if (EditProgram(item, true, 0) && ItemViews.ShowCircleSlot != nullptr) ItemViews.ShowCircleSlot(n);
}

void ModifyCircle() {
    // A result of 0 means that no slot was chosen. ModifyCircleSlot works on CurrentCircleSlot,
    // not on the number returned here.
    if (ChooseCircleSlot(CircleTitle(kLabelModify)) != 0) ModifyCircleSlot();
}

}  // namespace orlo
