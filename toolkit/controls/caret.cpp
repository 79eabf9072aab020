/*
 * Inverts a rectangle of pixels to make a caret: only Toggle touches the screen, and it flips
 * Drawn each time, so the other methods know whether a call would draw or erase.
 */
#include "toolkit/controls/caret.h"

#include "graphics/vga_driver.h"
#include "toolkit/core/input.h"

namespace orlo {

Caret* CurrentCaret = nullptr;

Caret::Caret(int16_t width, int16_t height, uint8_t colour)
    : Previous(CurrentCaret), Size{width, height}, Colour(colour) {}

Caret::~Caret() { HideCaret(); }

void Caret::MoveCaret(Point p) {
    // Erased before Area changes, or the old mark would stay.
    if (Shown && Drawn) Toggle();
    Area.A = p;
    Area.B = Point{int16_t(p.X + Size.X - 1), int16_t(p.Y + Size.Y - 1)};
    if (Shown) SyncCaret();
}

void Caret::ShowCaret() {
    if (Shown) return;
    Shown = true;
    SyncCaret();
    CurrentCaret = this;
}

void Caret::HideCaret() {
    if (!Shown) return;
    CurrentCaret = Previous;
    Shown = false;
    if (Drawn) Toggle();
}

void Caret::SyncCaret() {
    if (Shown && Drawn != (CaretPhase == 1)) Toggle();
}

void Caret::Toggle() {
    HidePointer();
    // Put back afterwards, so that later drawing is not exclusive-or'ed.
    const uint8_t previous = WriteOperation;
    SetWriteOperation(OpXor);
    FillRect(Area, Colour, SolidPattern);
    SetWriteOperation(previous);
    Drawn = !Drawn;
    ShowPointer();
}

}  // namespace orlo
