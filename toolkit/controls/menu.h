// Menus: a horizontal bar of titles, each owning a pull-down box of items and separator
// lines. Choosing an item posts its command; an item's key code posts it while the menus are
// closed, and F1 on an item asks for help on its help context.
//
// The bar and every box are sub-views of the same owner (the application); titles are
// sub-views of the bar, items of their box. A box is closed while it has StateDisabled; a
// title and the bar have StateOpen while a box is shown. Closed boxes still see the keys the
// focused chain leaves (OptPostProcess), so shortcut keys, Alt+letter and F10 always work.
//
// Building order: create the bar and insert it into the owner; then for each menu create the
// title, AddTitle, create the box, create and AddItem each item, FinishBox, AttachBox.
//
// Highlighting never redraws text: the pixels of the view are recoloured in place.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/group.h"

namespace orlo {

class MenuBox;
class MenuBar;

// Palette entries: 1 background, 2 text and separator line, 3 highlighted background,
// 4 highlighted text, 5 the box's shadow.
constexpr ColourString MenuColours{15, 0, 4, 15, 1};

// One entry of a box; an empty name makes a separator, which never takes the focus and never
// sees keys.
class MenuItem : public View {
public:
    // The name's "~" marks the hot letter (HotKey, upper case). Named items are FontHeight + 4
    // rows tall, separators 5; the width comes from FinishBox.
    MenuItem(const PString& name, const PString& hint, uint16_t key_code, uint16_t command,
             uint16_t help_ctx);
    // Frees Name and Hint.
    ~MenuItem() override;

    void HandleEvent(Event& event) override;
    // Background, then the separator line or the name left and the hint right; the highlight
    // is applied afterwards by SetState.
    void Draw() override;
    // Sets or clears the bits without passing them to the owner; a change of StateFocused on
    // a shown item highlights it or takes the highlight away, and focusing an item makes it
    // its box's Current.
    void SetState(uint16_t bits, bool enable) override;

    orlo::Font Font;
    ColourString Palette = MenuColours;
    HeapString Name = nullptr;  // after hot-letter processing; nullptr for a separator
    uint16_t NameWidth = 0;
    HeapString Hint = nullptr;  // nullptr when there is none
    uint16_t HintWidth = 0;
    uint16_t Margin = 10;       // left and right of the text
    uint16_t Gap = 30;          // at least between name and hint
    uint16_t KeyCode = 0;       // works while the menus are closed; 0 none

protected:
    // Recolours the view's pixels: on turns entries 1/2 into 3/4, off the other way.
    void Highlight(bool on);
};

// A title on the bar; its HotKey becomes the Alt key of the hot letter in AddTitle.
class MenuTitle : public MenuItem {
public:
    MenuTitle(const PString& name, uint16_t help_ctx);

    void HandleEvent(Event& event) override;
    // As View; a change of StateOpen highlights or unhighlights the title, passes the change
    // to the bar, and makes an opened title the bar's Current.
    void SetState(uint16_t bits, bool enable) override;

    MenuBox* Box = nullptr;  // not owned
};

// A pull-down box. It saves the screen under itself (and its 2-pixel shadow) when it opens
// and puts it back when it closes.
class MenuBox : public Group {
public:
    // (0, 0)-(5, 5), closed.
    MenuBox();

    // Up, Down (wrapping past separators), Home, End, F1 and Tab while the box has the focus;
    // everything else as Group.
    void HandleEvent(Event& event) override;
    // Background, frame, and the shadow when windows have shadows.
    void Draw() override;
    // As Group; losing StateActive closes the box; StateDisabled hides or shows it.
    void SetState(uint16_t bits, bool enable) override;

    ColourString Palette = MenuColours;
    MenuTitle* Title = nullptr;  // not owned

private:
    void Close();
};

// The bar of titles. It draws nothing itself: the titles cover it.
class MenuBar : public Group {
public:
    // (x, y)-(x, y): an empty bar with its top-left corner at (x, y).
    MenuBar(int16_t x, int16_t y);

    // Left and Right while open, F10, Esc; everything else as Group.
    void HandleEvent(Event& event) override;

    View* SavedSelection = nullptr;  // the owner's sub-view focused when a menu was opened
                                     // from the closed state; nullptr none
};

// Building. A nullptr item, title or box (a full heap) is ignored.
void AddItem(MenuItem* item, MenuBox* box);
void FinishBox(MenuBox* box);
void AddTitle(MenuTitle* title, MenuBar* bar);
void AttachBox(MenuBar* bar, MenuBox* box, MenuTitle* title);
// 2 x Margin + NameWidth, plus Gap + HintWidth when there is a hint.
uint16_t ItemWidth(const MenuItem& item);

// Shows the title's box with the focus on its current item (closing any other box first).
void OpenMenu(MenuTitle* title, MenuBar* bar);
// Remembers the bar's owner's focused sub-view, to give the focus back when the menu closes.
void SaveSelection(MenuBar* bar);

}  // namespace orlo
