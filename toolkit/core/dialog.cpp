/*
 * Builds and runs dialog windows with a close box, an optional title bar and an optional help
 * picture. The small views post commands, and Dialog::HandleEvent answers them after the group's
 * own handling: moving and help are dealt with on the spot, while a closing command is copied to
 * EndEvent. ExecuteDialog runs the dialog, picks the command out of EndEvent and destroys the
 * object. Both ways of moving hide the dialog and drag an XOR outline, which has to be erased at
 * the same bounds it was drawn at.
 */
#include "toolkit/core/dialog.h"

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "system/config.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr int kTitleLeftImage = 3;
constexpr int kTitleRightImage = 4;
constexpr int kCloseImage = 5;
constexpr int kClosePressedImage = 6;
constexpr int kHelpImage = 11;

// Help contexts of the keys that ask for help on the help system itself.
constexpr uint16_t kHelpIndexContext = 2;     // Shift+F1
constexpr uint16_t kHelpPreviousContext = 3;  // Alt+F1

void CallHelp(Event& event, uint16_t context) {
    // Without an installed hook, a request for help does nothing.
    if (InstalledHelpHook != nullptr) InstalledHelpHook(event, context, true);
}

}  // namespace

// ---- Dialog ----

Dialog::Dialog(Rect bounds, const ColourString& colours, const PString& title,
               uint16_t help_context)
    : Group(bounds) {
    // Centred on the screen by its largest coordinate, not by its size.
    CentreAxis(Bounds.A.X, Bounds.B.X, ScreenMaxX);
    CentreAxis(Bounds.A.Y, Bounds.B.Y, ScreenMaxY);
    Colours = colours;
    HelpCtx = help_context;
    State = StateFocused;
    Insert(new CloseBox(6, 6));
    // With WindowShadows at 0 the product is 0, and DrawWindow leaves the drop shadow out.
    ShadowExtent = uint16_t(Config.Settings.WindowShadows * Config.Settings.ShadowSize);
    Options = OptSelectable | OptSaveUnder;
    // Without a title there is no bar to post cmMove, so the mouse cannot move the dialog; Ctrl+F5
    // still can.
    if (!title.empty()) Insert(new TitleBar(this, title, cmMove));
    // Contexts 0 and 1 get no help picture and so no F1 key from it; Shift+F1 and Alt+F1 are
    // answered in HandleEvent regardless.
    if (help_context > 1) {
        const int16_t w = int16_t(Bounds.B.X - Bounds.A.X);
        const int16_t h = int16_t(Bounds.B.Y - Bounds.A.Y);
        StaticView* help = ImageView(Rect{{int16_t(w - 14), int16_t(h - 14)},
                                          {int16_t(w - 4), int16_t(h - 4)}},
                                     0, 0, ToolkitImage(kHelpImage));
        if (help != nullptr) {
            help->SetAction(&MouseShapes[PointerQuestion], kbF1, cmHelp, 0);
            // Replaces the options, so the picture is not selectable.
            help->Options = OptPostProcess;
        }
        Insert(help);
    }
}

void Dialog::Draw() { DrawWindow(Grown(Bounds, -5)); }

// Paints from the back to the front: the border area, the panel over it, then both outlines and
// the shades. The panel is a parameter, so the inner area need not be the one Draw uses.
void Dialog::DrawWindow(const Rect& panel) {
    FillRect(Bounds, 15, SolidPattern);
    FillRect(panel, Colours[2], SolidPattern);
    FrameRect(Bounds, 0);
    FrameRect(panel, 0);
    if (ShadowExtent > 0)
        DrawShade(Bounds, ShadeDrop, int16_t(ShadowExtent), Config.Settings.ShadowColour,
                  CheckerPattern);
    DrawShade(panel, ShadeDrop, 2, 3, SolidPattern);
}

void Dialog::HandleEvent(Event& event) {
    // The group goes first, so the tests below see the event as the dialog's views have left it.
    Group::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Command) {
            case cmMove:
                ConsumeEvent(event);
                MoveByMouse();
                break;
            case cmHelp:
                CallHelp(event, HelpContext());
                break;
            case cmClose:
            case cmOK:
            case cmCancel:
            case cmYes:
            case cmNo:
                // Keeps the closing command for ExecuteDialog, which returns it to its caller.
                EndEvent = event;
                break;
            default:
                break;
        }
    } else if (event.What == evKeyDown) {
        switch (event.KeyCode) {
            case kbCtrlF5:
                MoveByKeyboard(event);
                break;
            case kbShiftF1:
                CallHelp(event, kHelpIndexContext);
                break;
            case kbAltF1:
                CallHelp(event, kHelpPreviousContext);
                break;
            default:
                break;
        }
    }
}

// Takes ownership: d must come from new and must not be used after the call.
uint16_t ExecuteDialog(Dialog* d) {
    d->Run(true);
    // Read before the delete, since EndEvent is part of the dialog.
    const uint16_t command = d->EndEvent.Command;
    delete d;
    // The view under the pointer may have changed now that the dialog is gone.
    if (TopView != nullptr) TopView->UpdatePointer();
    return command;
}

// XOR makes a second call at the same bounds undo the first: colour 3 becomes 1, then 3 again.
// Each change of Bounds therefore needs one call before it and one after. The write operation goes
// back to OpCopy so that later drawing is not XORed.
void Dialog::DrawMoveOutline() {
    HidePointer();
    SetWriteOperation(OpXor);
    FrameRect(Bounds, 2);
    SetWriteOperation(OpCopy);
    ShowPointer();
}

void Dialog::MoveByMouse() {
    Hide();
    DrawMoveOutline();
    Point last = MousePosition;
    Event e;
    while (TrackMouse(e, evMouseMove)) {
        // The step is the pointer's travel since the last pass: from (100, 80) to (103, 78) it is
        // (3, -2).
        Point d = MousePosition;
        d.Subtract(last);
        last = MousePosition;
        DrawMoveOutline();
        DragBy(d);
        DrawMoveOutline();
    }
    // Erases the last outline while the dialog is still hidden; after Show the XOR would hit the
    // dialog's own pixels.
    DrawMoveOutline();
    Show();
}

void Dialog::MoveByKeyboard(Event& event) {
    Hide();
    DrawMoveOutline();
    uint16_t key;
    do {
        WaitKeyEvent(event);
        key = MapControlKey(event.KeyCode);
        int16_t step = 1;
        // Shift turns the keypad arrows into digits: the 8 key arrives as scan code 48h with
        // character 38h. Clearing the low byte leaves 4800h, the plain cursor code, and the step
        // becomes 10 pixels.
        if (ShiftHeld() && IsKeypadScan(uint8_t(key >> 8))) {
            key &= 0xFF00;
            step = 10;
        }
        Point d;
        switch (key) {
            case kbUp: d.Assign(0, int16_t(-step)); break;
            case kbDown: d.Assign(0, step); break;
            case kbLeft: d.Assign(int16_t(-step), 0); break;
            case kbRight: d.Assign(step, 0); break;
            default: break;
        }
        // Other keys leave d at (0, 0), so the outline is not redrawn for nothing.
        if (d.X != 0 || d.Y != 0) {
            DrawMoveOutline();
            DragBy(d);
            DrawMoveOutline();
        }
    } while (key != kbEnter && key != kbEsc);
    // Uses up the Enter or Esc that ended the move, so that it does not also act as a dialog key.
    // Both keys keep the position reached.
    ConsumeEvent(event);
    DrawMoveOutline();
    Show();
}

// ---- TitleBar ----

TitleBar::TitleBar(Dialog* owner, const PString& title, uint16_t command)
    : View(Rect{{42, 5}, {int16_t(owner->Bounds.B.X - owner->Bounds.A.X - 4), 25}}),
      dialog_(owner) {
    // The bar starts at column 42, clear of the close box, which the dialog places at columns
    // 6-36.
    Command = command;
    Title = NewString(title);
    if (command == cmMove) PointerShape = &MouseShapes[PointerMove];
}

TitleBar::~TitleBar() { DisposeString(Title); }

void TitleBar::HandleEvent(Event& event) {
    View::HandleEvent(event);
    // Posts on the press rather than the release, because MoveByMouse follows the mouse from
    // there.
    if (event.What == evMouseDown) PostCommand(Command, event, true);
}

void TitleBar::Draw() {
    const ColourString& c = dialog_->Colours;
    Rect r = Bounds;
    // The surround reaches 5 columns left, 2 right and 5 rows below the bar; it is painted first
    // and the bar goes on top.
    r.Adjust(-5, 0, 2, 5);
    FillRect(r, 15, SolidPattern);
    VerticalLine(r.A.X, r.A.Y, r.Extent(false), 0, 0xFF);
    HorizontalLine(r.A.X, r.B.Y, int16_t(r.B.X - r.A.X - 2), 0, 0xFF);
    DrawShade(r, ShadeBar, 2, 3, SolidPattern);
    FillRect(Bounds, c[0], SolidPattern);
    DrawPicture(int16_t(Bounds.A.X - 1), Bounds.A.Y, ToolkitImage(kTitleLeftImage));
    DrawPicture(int16_t(Bounds.B.X - 7), Bounds.A.Y, ToolkitImage(kTitleRightImage));
    Rect text = Bounds;
    // Lines the text up by its bottom: a font 16 high starts 2 rows down and one 14 high 4 rows
    // down, and both end at the same row.
    text.A.Y = int16_t(text.A.Y + 18 - FontHeight(SystemFont));
    if (Title != nullptr) DrawText(text, SystemFont, AlignCentre, c.Text(), PString::FromCounted(Title));
}

// ---- CloseBox ----

CloseBox::CloseBox(int16_t x, int16_t y)
    : View(Rect{{x, y}, {int16_t(x + 30), int16_t(y + 24)}}) {
    Command = cmClose;
    PointerShape = &MouseShapes[PointerHand];
    Options = OptPostProcess;
}

void CloseBox::HandleEvent(Event& event) {
    View::HandleEvent(event);
    // A disabled box ignores Alt+F3 as well as the mouse.
    if (State & StateDisabled) return;
    if (event.What == evKeyDown && event.KeyCode == kbAltF3)
        PostCommand(Command, event, true);
    else if (event.What == evMouseUp && (State & StateActive))
        PostCommand(Command, event, true);
}

void CloseBox::Draw() { DrawState(); }

void CloseBox::DrawState() {
    if (!(State & StateShown)) return;
    const bool pressed = (State & StatePressed) != 0;
    const uint8_t triangle = pressed ? 2 : 3;
    const int16_t x = Bounds.A.X;
    const int16_t y = Bounds.A.Y;
    HidePointer();
    // Row i is i pixels long and ends at column x + 20, so the rows widen into a triangle. The
    // strips below and the picture are then drawn over and around it.
    for (int16_t i = 0; i <= 20; ++i) HorizontalLine(int16_t(x + 20 - i), int16_t(y + i), i, triangle, 0xFF);
    for (int16_t i = 0; i <= 24; ++i) HorizontalLine(int16_t(x + 20), int16_t(y + i), 10, 2, 0xFF);
    for (int16_t i = 1; i <= 3; ++i) HorizontalLine(x, int16_t(y + 20 + i), 25, 2, 0xFF);
    DrawPicture(int16_t(x - 2), int16_t(y - 2), ToolkitImage(pressed ? kClosePressedImage : kCloseImage));
    ShowPointer();
}

void CloseBox::SetState(uint16_t bits, bool enable) {
    View::SetState(bits, enable);
    // The press is the one state that changes the look, so other bits cause no redraw here.
    if ((bits & StatePressed) && (State & StateActive)) DrawState();
}

}  // namespace orlo
