/*
 * Runs pull-down menus by moving a few state bits between titles, boxes and items. A title turns a
 * press, a drag or its Alt key into OpenMenu, which closes whatever is active, marks the title and
 * bar open, shows the title's box and focuses the box's current item. Closing goes through one
 * door: clearing StateActive on TopView reaches MenuBox::SetState, which calls Close. The focus to
 * give back lives in the bar's SavedSelection, so SaveSelection must run before OpenMenu, and only
 * while the bar is not yet open. The building functions grow the box and bar bounds as parts are
 * added, so their order matters.
 */
#include "toolkit/controls/menu.h"

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "system/config.h"
#include "system/strings.h"
#include "toolkit/core/input.h"

namespace orlo {

namespace {

constexpr uint16_t kItemMargin = 10;
constexpr uint16_t kTitleMargin = 7;
constexpr int16_t kSeparatorHeight = 4;  // bounds height: 5 rows
constexpr int16_t kBoxBorder = 3;
constexpr int16_t kBoxDrop = 9;          // rows between a title's bottom and its box
constexpr uint16_t kBoxShadow = 2;

bool HasBits(const View* v, uint16_t bits) { return (v->State & bits) != 0; }

// When TopView is an open box that is active, clearing StateActive here closes the menu through
// MenuBox::SetState. With no TopView the call does nothing.
void ClearOnTop(uint16_t bits) {
    if (TopView != nullptr) TopView->SetState(bits, false);
}

// Selecting makes the item the box's focused and active one; executing also closes the menu
// and posts the item's command.
void ChooseItem(MenuItem* item, Event& event, bool execute) {
    if (Group* box = item->Owner) {
        if (View* v = box->FirstThat([](const View* v) { return HasBits(v, StateFocused); }))
            v->SetState(StateFocused, false);
        if (View* v = box->FirstThat([](const View* v) { return HasBits(v, StateActive); }))
            v->SetState(StateActive, false);
    }
    item->SetState(StateFocused, true);
    item->SetState(StateActive, true);
    if (execute) {
        // The menu closes before the command is posted, so the saved view has its focus back by
        // then.
        ClearOnTop(StateActive);
        PostCommand(item->Command, event, false);
    }
    item->ConsumeEvent(event);
}

bool IsOpen(const View* v) { return v != nullptr && (v->State & StateOpen) != 0; }

// The cast is unchecked, so a title may be inserted only into a MenuBar. A title without an owner
// gives nullptr, which IsOpen, SaveSelection and OpenMenu all accept.
MenuBar* BarOf(MenuTitle* title) { return static_cast<MenuBar*>(title->Owner); }

}  // namespace

// ---- MenuItem ----

MenuItem::MenuItem(const PString& name, const PString& hint, uint16_t key_code, uint16_t command,
                   uint16_t help_ctx)
    : View(Rect{}), Font(SystemFont) {
    Command = command;
    HelpCtx = help_ctx;
    KeyCode = key_code;
    Margin = kItemMargin;
    if (!name.empty()) {
        // ProcessHotLetter works on a copy. Name and NameWidth are taken from the processed text,
        // so the measured width is that of the text Draw shows.
        PString label = name;
        uint16_t hot = 0;
        ProcessHotLetter(label, hot, false);
        HotKey = hot;
        Name = NewString(label);
        NameWidth = TextWidth(Font, label);
        // Only named items become selectable. The mouse code and the box's arrow keys test
        // OptSelectable to pass over separators.
        Options = OptSelectable | OptPostProcess;
        Bounds.B.Y = int16_t(FontHeight(Font) + 3);
    } else {
        Bounds.B.Y = kSeparatorHeight;
    }
    if (!hint.empty()) {
        Hint = NewString(hint);
        HintWidth = TextWidth(Font, hint);
    }
}

MenuItem::~MenuItem() {
    DisposeString(Name);
    DisposeString(Hint);
}

void MenuItem::HandleEvent(Event& event) {
    if (State & StateDisabled) return;
    switch (event.What) {
        case evKeyDown:
            // Keys pressed while a mouse button is held are swallowed, so the keyboard cannot
            // choose an item in the middle of a drag.
            if (MouseButtonState != 0) {
                ConsumeEvent(event);
            } else if (Owner != nullptr && (Owner->State & StateFocused)) {
                // The typed character is raised to upper case because HotKey is stored that way:
                // "s" and "S" both match a hot letter S. HotKey 0 means none and must not match
                // keys without a character.
                const bool hot = HotKey != 0 && UpperChar(uint8_t(event.KeyCode)) == HotKey;
                const bool key = KeyCode != 0 && event.KeyCode == KeyCode;
                const bool enter = event.KeyCode == kbEnter && (State & StateFocused);
                // The hot letter and the key code work on any item of the focused box, Enter only
                // on the focused item.
                if (hot || key || enter) ChooseItem(this, event, true);
            } else if (KeyCode != 0 && event.KeyCode == KeyCode) {
                // This is the shortcut path, taken when the box does not have the focus. The item
                // is neither focused nor highlighted.
                ClearOnTop(StateActive);
                PostCommand(Command, event, true);
            }
            break;
        case evMouseDown:
            // A press only selects; the command waits for the release over the focused item.
            // Pressing an item that already has the focus therefore changes nothing until the
            // button comes up.
            if (!(State & StateFocused) && (Options & OptSelectable)) ChooseItem(this, event, false);
            break;
        case evMouseMove:
            SetPointerShape(PointerShape);
            if (event.Buttons != 0 && !(State & StateFocused) && (Options & OptSelectable))
                ChooseItem(this, event, false);
            break;
        case evMouseUp:
            if (State & StateFocused) ChooseItem(this, event, true);
            break;
        default:
            break;
    }
}

void MenuItem::Draw() {
    HidePointer();
    FillRect(Bounds, Palette[0], SolidPattern);
    if (Name == nullptr) {
        HorizontalLine(Bounds.A.X, int16_t(Bounds.A.Y + 2), Bounds.Extent(true), Palette[1], 0xFF);
    } else {
        Rect text = Bounds;
        text.Adjust(int16_t(Margin), 1, int16_t(-Margin), 0);
        const TextColours colours = Palette.Text();
        DrawText(text, Font, AlignLeft, colours, PString::FromCounted(Name));
        if (Hint != nullptr) DrawText(text, Font, AlignRight, colours, PString::FromCounted(Hint));
    }
    ShowPointer();
}

void MenuItem::SetState(uint16_t bits, bool enable) {
    const uint16_t before = State;
    if (enable)
        State |= bits;
    else
        State &= uint16_t(~bits);
    // Current follows the focus even when the item was focused already or is not shown. Losing the
    // focus leaves Current alone, so a box can reopen on the item used last.
    if ((bits & StateFocused) && Owner != nullptr && enable) Owner->Current = this;
    // Only a real change on the screen: a closed box's items keep their pixels to themselves.
    if ((bits & StateFocused) && ((before ^ State) & StateFocused) && (State & StateShown))
        Highlight(enable);
}

// Works only as a strict toggle. With MenuColours, on turns 15 into 4 and then 0 into 15; off
// turns 15 into 0 and then 4 into 15. Running on twice would turn the highlighted text, now 15,
// into 4 and lose it in the background, which is why SetState calls this only when the bit
// changes.
void MenuItem::Highlight(bool on) {
    const uint8_t p1 = Palette[0], p2 = Palette[1], p3 = Palette[2], p4 = Palette[3];
    // Pairs are taken from the end: background first when on, text first when off, because
    // entries 1 and 4 are the same colour.
    const uint8_t on_pairs[] = {p2, p4, p1, p3};
    const uint8_t off_pairs[] = {p3, p1, p4, p2};
    HidePointer();
    RecolourRect(Bounds, on ? std::span<const uint8_t>(on_pairs) : std::span<const uint8_t>(off_pairs));
    ShowPointer();
}

// ---- MenuTitle ----

MenuTitle::MenuTitle(const PString& name, uint16_t help_ctx)
    : MenuItem(name, PString(), 0, 0, help_ctx) {
    Margin = kTitleMargin;
}

void MenuTitle::HandleEvent(Event& event) {
    MenuBar* bar = BarOf(this);
    switch (event.What) {
        case evKeyDown:
            if (MouseButtonState != 0) {
                ConsumeEvent(event);
            } else if (!IsOpen(this) && HotKey != 0 && event.KeyCode == HotKey) {
                // While a menu is open the focus lies inside the menus, so saving again would
                // overwrite the view that must get the focus back.
                if (!IsOpen(bar)) SaveSelection(bar);
                OpenMenu(this, bar);
                ConsumeEvent(event);
            } else if (event.KeyCode == kbF1) {
                // The bar is what has the focus on a desktop with nothing else to focus: F1
                // asks for help as on any view.
                View::HandleEvent(event);
            }
            break;
        case evMouseDown:
            // The event goes on: a second press on an open title closes its menu.
            if (IsOpen(this)) {
                ClearOnTop(StateActive);
            } else {
                if (!IsOpen(bar)) SaveSelection(bar);
                OpenMenu(this, bar);
            }
            break;
        case evMouseMove:
            SetPointerShape(PointerShape);
            // Dragging along the bar switches menus only once one is open. SavedSelection is
            // therefore already set and is not saved again here.
            if (event.Buttons != 0 && !IsOpen(this) && IsOpen(bar)) {
                OpenMenu(this, bar);
                ConsumeEvent(event);
            }
            break;
        case evMouseUp:
            ClearOnTop(StatePressed);
            break;
        default:
            break;
    }
}

void MenuTitle::SetState(uint16_t bits, bool enable) {
    const uint16_t before = State;
    // Calls View's version and skips MenuItem's, so focusing a title does not highlight it; the
    // highlight follows StateOpen.
    View::SetState(bits, enable);
    if (!(bits & StateOpen)) return;
    if (((before ^ State) & StateOpen) && (State & StateShown)) Highlight(enable);
    if (Owner != nullptr) {
        // The bar's StateOpen copies the title's. When switching menus the old title must be
        // closed before the new one opens, or its closing would clear the bar's bit again.
        Owner->SetState(StateOpen, enable);
        if (enable) Owner->Current = this;
    }
}

// ---- MenuBox ----

MenuBox::MenuBox() : Group(Rect{{0, 0}, {5, 5}}) {
    Options = OptPostProcess | OptSaveUnder;
    State = StateDisabled;
    ShadowExtent = kBoxShadow;
}

void MenuBox::HandleEvent(Event& event) {
    // Without the focus, keys go to the group unchanged, which lets the items of a closed box test
    // their shortcut keys.
    if (event.What != evKeyDown || !(State & StateFocused)) {
        Group::HandleEvent(event);
        return;
    }
    switch (event.KeyCode) {
        case kbUp:
        case kbDown:
        case kbHome:
        case kbEnd: {
            View* p = Current;
            if (p == nullptr) break;
            // The old item gives up the focus before the search. If the search returns to the same
            // item, setting StateFocused is then still a real change and the highlight comes back.
            p->SetState(StateFocused, false);
            p->SetState(StateActive, false);
            // Wrapping steps skip what cannot be chosen; Home and End go to the first and
            // last item that can.
            // The ring's Next leads to the item above, and from the first to the last.
            auto older = [](View* v) { return v->Next; };
            auto newer = [this](View* v) {
                View* n = Newer(v);
                return n == nullptr ? Oldest : n;
            };
            View* start = p;
            switch (event.KeyCode) {
                case kbUp:
                    // Stepping before testing makes the search leave the current item. Arriving
                    // back at start ends it when no other item can be chosen.
                    do p = older(p);
                    while (!(p->Options & OptSelectable) && p != start);
                    break;
                case kbDown:
                    // With Open, a separator and Quit, Down from Open steps to the separator,
                    // finds it not selectable and stops at Quit. Down from Quit gets nullptr from
                    // Newer and wraps to Open.
                    do p = newer(p);
                    while (!(p->Options & OptSelectable) && p != start);
                    break;
                case kbHome:
                    p = Oldest;
                    while (!(p->Options & OptSelectable) && p != Newest()) p = newer(p);
                    break;
                default:
                    p = Newest();
                    while (!(p->Options & OptSelectable) && p != Oldest) p = older(p);
                    break;
            }
            p->SetState(StateFocused, true);
            p->SetState(StateActive, true);
            ConsumeEvent(event);
            break;
        }
        case kbF1:
            if (InstalledHelpHook != nullptr)
                InstalledHelpHook(event, Current != nullptr ? Current->HelpContext() : HelpContext(), false);
            // Help for the item, and nothing else answers the key.
            if (event.What != evNothing) ConsumeEvent(event);
            break;
        case kbTab:
            ConsumeEvent(event);
            break;
        default:
            Group::HandleEvent(event);
            break;
    }
}

void MenuBox::Draw() {
    HidePointer();
    FillRect(Bounds, Palette[0], SolidPattern);
    FrameRect(Bounds, Palette[1]);
    if (Config.Settings.WindowShadows)
        DrawShade(Bounds, ShadeDrop, int16_t(kBoxShadow), Palette[4], CheckerPattern);
    ShowPointer();
}

void MenuBox::SetState(uint16_t bits, bool enable) {
    const uint16_t before = State;
    Group::SetState(bits, enable);
    // The test of the earlier state makes only a real loss of StateActive close the box; clearing
    // the bit on an inactive box does nothing.
    if ((bits & StateActive) && !enable && (before & StateActive)) Close();
    if ((bits & StateDisabled) && ((before ^ State) & StateDisabled)) {
        if (enable)
            Hide();
        else
            Show();
    }
}

void MenuBox::Close() {
    // StateDisabled means already closed, so a repeated call cannot move the focus a second time.
    if (State & StateDisabled) return;
    ClearOnTop(StateFocused);
    SetState(StateDisabled, true);
    // Clearing the items' bits after the box is hidden makes focusing the current item a real
    // change at the next opening, so it is highlighted again.
    ForEach([](View* v) {
        v->SetState(StateFocused, false);
        v->SetState(StateActive, false);
    });
    if (Title != nullptr) Title->SetState(StateOpen, false);
    Group* owner = Owner;
    if (owner == nullptr) return;
    MenuBar* bar = Title != nullptr ? BarOf(Title) : nullptr;
    View* saved = bar != nullptr ? bar->SavedSelection : nullptr;
    // The saved view is used only while it still belongs to the same owner; otherwise the owner
    // picks its default view.
    if (saved != nullptr && saved->Owner == owner) {
        owner->Current = saved;
        saved->SetState(StateFocused, true);
    } else {
        owner->FocusDefault();
    }
}

// ---- MenuBar ----

MenuBar::MenuBar(int16_t x, int16_t y) : Group(Rect{{x, y}, {x, y}}) { Options = OptPostProcess; }

void MenuBar::HandleEvent(Event& event) {
    if (event.What == evKeyDown) {
        switch (event.KeyCode) {
            case kbLeft:
            case kbRight:
                // Switching needs an open menu; otherwise the arrow keys fall through to the
                // group. The cast below relies on the bar holding nothing but titles.
                if (IsOpen(this) && Current != nullptr) {
                    View* t = Current->Next;  // the title to the left, from the first the last
                    if (event.KeyCode == kbRight) {
                        t = Newer(Current);
                        if (t == nullptr) t = Oldest;
                    }
                    OpenMenu(static_cast<MenuTitle*>(t), this);
                    ConsumeEvent(event);
                    return;
                }
                break;
            case kbF10:
                if (IsOpen(this)) {
                    ClearOnTop(StateActive);
                } else if (Current != nullptr) {
                    SaveSelection(this);
                    OpenMenu(static_cast<MenuTitle*>(Current), this);
                }
                ConsumeEvent(event);
                return;
            case kbEsc:
                // Esc is consumed only when it closes a menu. On a closed bar it stays unhandled
                // and is not offered to the titles either.
                if (IsOpen(this)) {
                    ClearOnTop(StateActive);
                    ConsumeEvent(event);
                }
                return;
            default:
                break;
        }
    }
    Group::HandleEvent(event);
}

// ---- building ----

uint16_t ItemWidth(const MenuItem& item) {
    // With margin 10, a name 50 wide, a hint 40 wide and gap 30 the result is 20 + 50 + 40 + 30 =
    // 140. A separator without a hint counts only its margins, 20.
    uint16_t w = uint16_t(2 * item.Margin + item.NameWidth);
    if (item.Hint != nullptr) w = uint16_t(w + item.HintWidth + item.Gap);
    return w;
}

void AddItem(MenuItem* item, MenuBox* box) {
    // The item is handed over in every case: if there is no box it is destroyed, so the caller
    // must not use it afterwards.
    if (item == nullptr || box == nullptr) {
        delete item;
        return;
    }
    const int16_t h = item->Bounds.Extent(false);
    // An empty box ends at row 5, so the first item starts at row 3. If it is 5 rows tall it fills
    // rows 3 to 7, the box then ends at row 10 and the next item starts at row 8. Three rows of
    // border always remain below the last item.
    item->MoveBy(Point{kBoxBorder, int16_t(box->Bounds.B.Y - 2)});
    box->Bounds.B.Y = int16_t(box->Bounds.B.Y + h);
    box->Insert(item);
}

// Gives all items the width of the widest one, so highlights span the box. For a width of 120 the
// items cover columns 3 to 122 and the box ends at 125. Call it once, after the last AddItem: the
// width is added to the box's right edge, so a second call would widen it again.
void FinishBox(MenuBox* box) {
    if (box == nullptr) return;
    uint16_t w = 0;
    box->ForEach([&](View* v) {
        const uint16_t iw = ItemWidth(*static_cast<MenuItem*>(v));
        if (iw > w) w = iw;
    });
    box->ForEach([&](View* v) { v->Bounds.B.X = int16_t(v->Bounds.A.X + w - 1); });
    box->Bounds.B.X = int16_t(box->Bounds.B.X + w);
    box->Current = box->Oldest;
}

void AddTitle(MenuTitle* title, MenuBar* bar) {
    if (title == nullptr || bar == nullptr) {
        delete title;
        return;
    }
    const bool first = bar->Oldest == nullptr;
    const int16_t h = title->Bounds.Extent(false);
    if (first) bar->Bounds.B.Y = int16_t(bar->Bounds.B.Y + h - 1);
    const int16_t w = int16_t(ItemWidth(*title));
    // Bounds include their last column, so the first title starts at 0 and later ones one past the
    // bar's right edge. Titles 40 and 50 wide cover columns 0 to 39 and 40 to 89.
    const int16_t left = int16_t(bar->Bounds.B.X - bar->Bounds.A.X + (first ? 0 : 1));
    title->Bounds = Rect{{left, 0}, {int16_t(left + w - 1), int16_t(h - 1)}};
    // From here on HotKey holds a whole key code, which MenuTitle::HandleEvent compares with
    // event.KeyCode directly. Adding a title twice would convert it twice.
    title->HotKey = AltKeyCode(uint8_t(title->HotKey));
    bar->Bounds.B.X = int16_t(bar->Bounds.B.X + (first ? w - 1 : w));
    bar->Insert(title);
    if (first) bar->Current = title;
}

void AttachBox(MenuBar* bar, MenuBox* box, MenuTitle* title) {
    if (box == nullptr) return;
    // The box goes into the bar's owner, so the bar must be inserted there first; otherwise the
    // box is destroyed.
    if (title == nullptr || bar == nullptr || bar->Owner == nullptr) {
        delete box;
        return;
    }
    box->Title = title;
    bar->Owner->Insert(box);
    title->Box = box;
    // The title must already have its place from AddTitle. Moving the box left by its border lines
    // up the items with the title: for a title at column 40 the box moves by 37, and items at
    // column 3 land at 40.
    box->MoveBy(Point{int16_t(title->Bounds.A.X - kBoxBorder), int16_t(title->Bounds.B.Y + kBoxDrop)});
}

// ---- opening ----

void OpenMenu(MenuTitle* title, MenuBar* bar) {
    if (title == nullptr || bar == nullptr) return;
    // Closing an open box gives the focus back to the saved view: the second pair takes it
    // away again.
    for (int i = 0; i < 2; ++i) {
        ClearOnTop(StateFocused);
        ClearOnTop(StateActive);
    }
    title->SetState(StateFocused, true);
    title->SetState(StateActive, true);
    title->SetState(StateOpen, true);
    ClearOnTop(StateFocused);
    ClearOnTop(StateActive);
    MenuBox* box = title->Box;
    if (box == nullptr) return;
    // Showing the box comes first, because an item is highlighted only while it is shown.
    box->SetState(StateDisabled, false);
    if (box->Current != nullptr) {
        box->Current->SetState(StateFocused, true);
        box->Current->SetState(StateActive, true);
    }
    box->SetState(StateFocused, true);
    box->SetState(StateActive, true);
}

void SaveSelection(MenuBar* bar) {
    if (bar == nullptr || bar->Owner == nullptr) return;
    bar->SavedSelection = bar->Owner->FirstThat([](const View* v) { return HasBits(v, StateFocused); });
}

}  // namespace orlo
