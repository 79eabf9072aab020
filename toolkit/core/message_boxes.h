// The ready-made modal boxes the program talks to the user with: the error box (a DOS or
// program error code as text), the information box (a message and OK) and the question box
// (Yes/No, Yes/No/Cancel or OK/Cancel). The information and question boxes show the lines
// the caller has just put into the Catalogue (Message, then SubstituteParams); they empty it.
// Each box is built, run, destroyed within its call; afterwards the pointer takes the shape
// of what lies under it again.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "system/pstring.h"
#include "toolkit/core/dialog.h"

namespace orlo {

// The error box of ShowError.
class ErrorBox : public Dialog {
public:
    // Centred, 270 pixels wide or the text's width + 70 when that is above 200, with the
    // title "Error" and help context 5.
    explicit ErrorBox(uint16_t code);
    // The dialog, a white panel with the centred text, and the error symbol below it.
    void Draw() override;

    PString ErrorText;
    Font TextFont;  // the message font

private:
    ErrorBox(const PString& text, orlo::Font font);
};

// The box's width for an error text `text_width` pixels wide.
uint16_t ErrorBoxWidth(uint16_t text_width);

// The error box for a code, with an OK button; code 0 shows nothing, so callers may pass the
// last file error as it is.
void ShowError(uint16_t code);

// The catalogue's lines with an OK button (Enter); a message taller than 80 pixels also gets
// the information symbol, which Esc or a click closes the box with. A null font means the
// message font. beep sounds when the settings want a beep with messages.
void InfoBox(const PString& title, Font font, bool restore_focus, bool beep, uint16_t help_context);

// The catalogue's lines with Yes and No (and Cancel), or OK and Cancel; Esc is Cancel in
// every form. Returns cmYes, cmNo, cmCancel, cmOK, or cmClose for the close box and Alt+F3.
uint16_t QuestionBox(const PString& title, bool yes_no, bool with_cancel, bool beep,
                     uint16_t help_context);

}  // namespace orlo
