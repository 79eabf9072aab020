// Host keys to PC keys: SDL reports the position of a key on the keyboard (its USB usage), the
// PC keyboard its XT make code. Keys a 101/102-key PC keyboard does not have map to nothing.
#include <SDL.h>

#include "host/keymap.h"

namespace host {

// Translates a host key position into the PC key at the same place, so the host's keyboard layout
// and held modifiers play no part. Letters go through a table, the digits and F1 to F10 through an
// offset, and the remaining keys through a switch. It keeps no state, and a caller must check the
// result, since a key without a PC counterpart gives nullopt.
std::optional<PcKey> PcKeyFromSdl(int sdl_scancode) {
    const int code = sdl_scancode;  // compared as int: any value is safe to pass
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        // SDL numbers the letters alphabetically while make codes follow the keyboard rows, so no
        // fixed offset works. The entries must stay in alphabetical order: Q lies 16 past A, and
        // kLetters[16] is kQ, make code 10h.
        static constexpr PcKey kLetters[26] = {
            PcKey::kA, PcKey::kB, PcKey::kC, PcKey::kD, PcKey::kE, PcKey::kF, PcKey::kG,
            PcKey::kH, PcKey::kI, PcKey::kJ, PcKey::kK, PcKey::kL, PcKey::kM, PcKey::kN,
            PcKey::kO, PcKey::kP, PcKey::kQ, PcKey::kR, PcKey::kS, PcKey::kT, PcKey::kU,
            PcKey::kV, PcKey::kW, PcKey::kX, PcKey::kY, PcKey::kZ,
        };
        // The range test above keeps the index within 0 to 25.
        return kLetters[code - SDL_SCANCODE_A];
    }
    // SDL orders the digits 1-9, 0 and the function keys F1-F12 as the PC does, except that
    // F11 and F12 come after the keypad on the PC.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
        return PcKey(uint8_t(PcKey::kDigit1) + (code - SDL_SCANCODE_1));
    // F10 lies 9 past F1, and 3Bh + 9 = 44h is kF10. The range must stop there: one step more
    // gives 45h, which is kNumLock.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
        return PcKey(uint8_t(PcKey::kF1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_RETURN:
            return PcKey::kEnter;
        case SDL_SCANCODE_ESCAPE:
            return PcKey::kEsc;
        case SDL_SCANCODE_BACKSPACE:
            return PcKey::kBackspace;
        case SDL_SCANCODE_TAB:
            return PcKey::kTab;
        case SDL_SCANCODE_SPACE:
            return PcKey::kSpace;
        case SDL_SCANCODE_MINUS:
            return PcKey::kMinus;
        case SDL_SCANCODE_EQUALS:
            return PcKey::kEquals;
        case SDL_SCANCODE_LEFTBRACKET:
            return PcKey::kLeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return PcKey::kRightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return PcKey::kBackslash;
        case SDL_SCANCODE_NONUSHASH:
            return PcKey::kBackslash;  // same make code on ISO boards
        case SDL_SCANCODE_SEMICOLON:
            return PcKey::kSemicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return PcKey::kQuote;
        case SDL_SCANCODE_GRAVE:
            return PcKey::kBackquote;
        case SDL_SCANCODE_COMMA:
            return PcKey::kComma;
        case SDL_SCANCODE_PERIOD:
            return PcKey::kPeriod;
        case SDL_SCANCODE_SLASH:
            return PcKey::kSlash;
        // Kept apart from kBackslash: this key sends 56h, not 2Bh.
        case SDL_SCANCODE_NONUSBACKSLASH:
            return PcKey::kKey102;
        case SDL_SCANCODE_CAPSLOCK:
            return PcKey::kCapsLock;
        case SDL_SCANCODE_F11:
            return PcKey::kF11;
        case SDL_SCANCODE_F12:
            return PcKey::kF12;
        case SDL_SCANCODE_PRINTSCREEN:
            return PcKey::kPrintScreen;
        // SysRq shares the Print Screen key on a 101/102-key board, so both scancodes give the
        // same PC key.
        case SDL_SCANCODE_SYSREQ:
            return PcKey::kPrintScreen;
        case SDL_SCANCODE_SCROLLLOCK:
            return PcKey::kScrollLock;
        case SDL_SCANCODE_PAUSE:
            return PcKey::kPause;
        // The grey keys keep their own values, apart from the keypad: Insert is D2h, keypad 0 is
        // 52h. Mixing them up would let Num Lock turn a grey key into a digit.
        case SDL_SCANCODE_INSERT:
            return PcKey::kInsert;
        case SDL_SCANCODE_HOME:
            return PcKey::kHome;
        case SDL_SCANCODE_PAGEUP:
            return PcKey::kPageUp;
        case SDL_SCANCODE_DELETE:
            return PcKey::kDelete;
        case SDL_SCANCODE_END:
            return PcKey::kEnd;
        case SDL_SCANCODE_PAGEDOWN:
            return PcKey::kPageDown;
        case SDL_SCANCODE_RIGHT:
            return PcKey::kRight;
        case SDL_SCANCODE_LEFT:
            return PcKey::kLeft;
        case SDL_SCANCODE_DOWN:
            return PcKey::kDown;
        case SDL_SCANCODE_UP:
            return PcKey::kUp;
        // SDL's name also covers the Clear key that Mac keyboards have in this place.
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return PcKey::kNumLock;
        // Keypad / and Enter differ from their main-block twins by the 80h bit: B5h against 35h,
        // 9Ch against 1Ch.
        case SDL_SCANCODE_KP_DIVIDE:
            return PcKey::kPadSlash;
        case SDL_SCANCODE_KP_MULTIPLY:
            return PcKey::kPadStar;
        case SDL_SCANCODE_KP_MINUS:
            return PcKey::kPadMinus;
        case SDL_SCANCODE_KP_PLUS:
            return PcKey::kPadPlus;
        case SDL_SCANCODE_KP_ENTER:
            return PcKey::kPadEnter;
        // An offset fails here, as SDL counts 1 to 9 then 0 while the PC keypad runs 7, 8, 9 from
        // 47h and has 1 at 4Fh. Num Lock is not looked at; BiosKeyCode applies it from the shift
        // flags.
        case SDL_SCANCODE_KP_1:
            return PcKey::kPad1;
        case SDL_SCANCODE_KP_2:
            return PcKey::kPad2;
        case SDL_SCANCODE_KP_3:
            return PcKey::kPad3;
        case SDL_SCANCODE_KP_4:
            return PcKey::kPad4;
        case SDL_SCANCODE_KP_5:
            return PcKey::kPad5;
        case SDL_SCANCODE_KP_6:
            return PcKey::kPad6;
        case SDL_SCANCODE_KP_7:
            return PcKey::kPad7;
        case SDL_SCANCODE_KP_8:
            return PcKey::kPad8;
        case SDL_SCANCODE_KP_9:
            return PcKey::kPad9;
        case SDL_SCANCODE_KP_0:
            return PcKey::kPad0;
        case SDL_SCANCODE_KP_PERIOD:
            return PcKey::kPadDot;
        case SDL_SCANCODE_LCTRL:
            return PcKey::kLeftCtrl;
        case SDL_SCANCODE_LSHIFT:
            // The PcKey qualifier matters: plain kLeftShift in this namespace is the flag bit 02h,
            // not the key 2Ah.
            return PcKey::kLeftShift;
        case SDL_SCANCODE_LALT:
            return PcKey::kLeftAlt;
        case SDL_SCANCODE_RCTRL:
            return PcKey::kRightCtrl;
        case SDL_SCANCODE_RSHIFT:
            return PcKey::kRightShift;
        case SDL_SCANCODE_RALT:
            return PcKey::kRightAlt;
        default:
            return std::nullopt;
    }
}

}  // namespace host
