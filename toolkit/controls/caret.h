// The text caret: a thin rectangle that blinks where typing goes. It is drawn by inverting
// the pixels under it (exclusive-or), so drawing it twice puts the screen back and the text
// beneath is never redrawn. The timer interrupt alternates CaretPhase; the idle routine keeps
// the current caret in step with it (SyncCaret), so the caret blinks while nothing happens.
//
// Only one caret is current at a time. A caret remembers the one that was current when it
// was made and hands the role back to it when it is hidden, so a field of a nested dialog
// gives the blinking back to the field of the dialog beneath.
#pragma once

#include <cstdint>

#include "system/heap.h"
#include "toolkit/core/geometry.h"

namespace orlo {

class Caret : public HeapObject {
public:
    // Not shown, at (0, 0) until moved; `colour` is exclusive-or'ed into the pixels.
    Caret(int16_t width, int16_t height, uint8_t colour);
    // Hidden first, so the screen is left as it was.
    virtual ~Caret();
    Caret(const Caret&) = delete;
    Caret& operator=(const Caret&) = delete;

    // The caret's top-left corner goes to p; a caret on the screen is erased there and drawn
    // here in the current phase.
    void MoveCaret(Point p);
    // The caret belongs on the screen from now on and becomes the current one.
    void ShowCaret();
    // The caret leaves the screen; the caret that was current when this one was made becomes
    // current again.
    void HideCaret();
    // Drawn while CaretPhase is 1, erased while it is 0 (a hidden caret is left alone).
    void SyncCaret();

    Caret* Previous;    // CurrentCaret when this caret was made
    Rect Area;          // the pixels it covers
    bool Shown = false; // it belongs on the screen (its field is being edited)
    bool Drawn = false; // its pixels are inverted on the screen now
    Point Size;         // width and height in pixels
    uint8_t Colour;     // exclusive-or'ed into the pixels

private:
    // Inverts the pixels under the caret.
    void Toggle();
};

// The caret the idle routine keeps blinking; nullptr when none is.
extern Caret* CurrentCaret;

}  // namespace orlo
