/*
 * Sorts each SDL key event into a window command, a change of shift flags or a key code. Key tries
 * the window's own combinations first, then brings the machine's shift flags up to date, and last
 * delivers a code for a pressed key.
 */
#include "host/window_keyboard.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "host/frame.h"
#include "host/keymap.h"
#include "host/screenshot.h"
#include "platform/machine_host.h"

namespace host {

namespace {

uint8_t ShiftFlagsFromSdl(uint16_t mod) {
    uint8_t f = 0;
    if (mod & KMOD_RSHIFT) f |= kRightShift;
    if (mod & KMOD_LSHIFT) f |= kLeftShift;
    if (mod & KMOD_CTRL) f |= kCtrl;
    if (mod & KMOD_ALT) f |= kAlt;
    return f;
}

}  // namespace

WindowKeyboard::Action WindowKeyboard::Key(int sc, uint16_t mod, bool down, bool cursor_on) {
    if (down && sc == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) return Action::kToggleFullscreen;
    if (down && sc == SDL_SCANCODE_F10 && (mod & KMOD_CTRL)) return Action::kToggleCapture;
    if (down && sc == SDL_SCANCODE_F11 && (mod & KMOD_CTRL)) {
        Screenshot(cursor_on);
        return Action::kNone;
    }
    // Runs for releases too, so letting go of Shift reaches the machine. It comes before the key,
    // so that the machine already has the flags the key is pressed with.
    uint8_t now = ShiftFlagsFromSdl(mod);
    if (now != flags_) {
        flags_ = now;
        platform::PushShiftFlags(machine_, flags_);
    }
    if (!down) return Action::kNone;
    auto key = PcKeyFromSdl(sc);
    // Modifiers end here: they count only through the flags above.
    if (!key || ModifierFlag(*key)) return Action::kNone;
    uint16_t code = BiosKeyCode(*key, flags_);
    if (code == 0) return Action::kNone;
    if (platform::KeyboardClaimed(machine_)) {
        platform::PushKey(machine_, code, flags_);
    } else if (key_to_console_) {
        key_to_console_(code, flags_);
    }
    return Action::kNone;
}

void WindowKeyboard::Screenshot(bool cursor_on) {
    Picture picture;
    RenderScreen(machine_, picture, {.pointer = true, .cursor_on = cursor_on});
    std::string error;
    std::string path = WriteScreenshot(ScreenshotDirectory(), picture, error);
    if (path.empty()) std::fprintf(stderr, "orlo: no screenshot: %s\n", error.c_str());
    else std::fprintf(stderr, "orlo: screenshot %s\n", path.c_str());
}

}  // namespace host
