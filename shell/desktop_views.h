// The desktop views: one full screen of panels, the title strip, the logo, the five image
// buttons, the groups list, the open group's window (its title, its programs list and that
// list's scroll bar), the circle of six favourite programs and the clock, all inserted into
// the Shell. Also the opening, switching and closing of the group window, the focused item
// the commands act on, and the logo's blink while the desktop is idle.
#pragma once

#include <cstdint>

#include "shell/desktop_data.h"
#include "shell/desktop_state.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/core/group.h"
#include "toolkit/core/static_view.h"

namespace orlo {

// The whole screen: the desktop background, then the panels.
class DesktopBackground : public View {
public:
    DesktopBackground();
    void Draw() override;
};

// The strip at the top: product, version and the user's name; a click opens the
// Preferences, and a changed user name (command 15) redraws it.
class TitleStrip : public StaticView {
public:
    explicit TitleStrip(const Rect& bounds);
    void HandleEvent(Event& event) override;
    void Draw() override;
};

// A circle slot's button (its picture in the slot frame; the slot key runs it) or its label
// (the slot's name; a click modifies it). A press on either makes its slot the current one.
class CircleView : public StaticView {
public:
    CircleView(const Rect& bounds, uint16_t slot, uint16_t slot_key);
    void HandleEvent(Event& event) override;
    void Draw() override;

    uint16_t Slot;     // 1-6
    uint16_t SlotKey;  // Ctrl+F1..F6 for a button, 0 for a label
};

// The open group's programs: its panel joined to the groups panel, then the list.
class ProgramListView : public ListView {
public:
    using ListView::ListView;
    void Draw() override;
};

// Inserts every desktop view into the shell (the menu bar comes after them); the open
// group's window too, focused when the header says so.
void BuildDesktop(Group& shell);
// Builds the three views of a group window and makes the group the open one; with draw they
// are shown, with focus its list takes the focus.
void OpenGroupWindow(GroupItem* group, bool draw, bool focus, Group& shell);
void ShowGroupWindow();
// Shows another group in the open window.
void SwitchGroupWindow(GroupItem* group);
// Takes the window away and paints the desktop back where it was.
void CloseGroupWindow();
// The list view that has the focus and its current item; both nullptr when neither the
// groups list nor the group window's list has it (or the focused list is empty).
void FocusedItem(ListView*& view, LineNode*& item);
// Before the views are destroyed for a rebuild: the lists keep their first visible rows
// and let go of the desktop's data.
void DetachDesktopViews();

// A group that may be opened (its passwords asked) takes the group window, or the open
// group's place in it.
void ShowOpenedGroup(GroupItem* group);

// The circle's slot n shows its program again: the label its name, the button its picture.
void ShowCircleSlot(uint16_t n);

// The Shell's idle hook: about every 20 seconds of an idle desktop the logo shows its
// second picture for a tenth of a second.
void LogoBlink(bool flag, uint16_t value);
// Ticks until the logo is due to blink (the idle routine sleeps through the ticks before).
uint32_t LogoBlinkTicks();
// The two saved areas of the blink.
void FreeBlinkImages();

}  // namespace orlo
