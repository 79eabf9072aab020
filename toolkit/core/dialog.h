// Dialogs: every window of the program. A dialog is a group with a white frame, a title bar
// that moves it, a close box, an optional help button and a drop shadow; it saves the
// screen beneath it and runs modally: construct it, insert the controls (relative to its
// top-left corner, in the reverse of the Tab order), Run(true), read EndEvent.Command and
// the controls, destroy it.
#pragma once

#include <cstdint>

#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/group.h"

namespace orlo {

// Colours of message boxes and of most other dialogs: title bar, title text, interior.
constexpr ColourString MessageBoxColours{10, 15, 2, 3};
constexpr ColourString DialogColours{4, 15, 2, 3};

class Dialog : public Group {
public:
    // Bounds (-1, -1, w, h) centre a w x h dialog on the screen. The close box, the title
    // bar (unless the title is empty) and, for a help context above 1, the help button (F1)
    // are its oldest sub-views, none of them selectable.
    Dialog(Rect bounds, const ColourString& colours, const PString& title, uint16_t help_context);

    // Moving (cmMove by the mouse, Ctrl+F5 by the keyboard), help (cmHelp, Shift+F1, Alt+F1),
    // and the end of Run on cmClose, cmOK, cmCancel, cmYes and cmNo.
    void HandleEvent(Event& event) override;
    void Draw() override;

    // C1 title bar, C2 title text, C3 interior.
    ColourString Colours;

protected:
    // What Draw draws, with `panel` as the interior: white with a black outline and the
    // window shadow, the panel in C3 with its own outline and a small shadow.
    void DrawWindow(const Rect& panel);

private:
    // The outline that stands for the dialog while it moves; drawn twice, it is gone.
    void DrawMoveOutline();
    void MoveByMouse();
    void MoveByKeyboard(Event& event);
};

// Runs d (the focus put back afterwards), destroys it and gives the pointer the shape of
// what lies beneath; the command d ended with.
uint16_t ExecuteDialog(Dialog* d);

// The strip across the top of a dialog: its title, and a press on it posts Command.
class TitleBar : public View {
public:
    TitleBar(Dialog* owner, const PString& title, uint16_t command);
    ~TitleBar() override;
    void HandleEvent(Event& event) override;
    void Draw() override;

    HeapString Title = nullptr;

private:
    Dialog* dialog_;
};

// The close box in a dialog's top-left corner: a click, or Alt+F3 anywhere, posts cmClose.
class CloseBox : public View {
public:
    // At (x, y) relative to the dialog, 31 x 25.
    CloseBox(int16_t x, int16_t y);
    void HandleEvent(Event& event) override;
    void Draw() override;
    void DrawState() override;
    void SetState(uint16_t bits, bool enable) override;
};

}  // namespace orlo
