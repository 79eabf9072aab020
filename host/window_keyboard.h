// The window's keyboard: SDL's key events become the machine's keys and shift flags, apart
// from the keys the window keeps for itself (Alt+Enter, Ctrl+F10, Ctrl+F11).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine.h"

namespace host {

class WindowKeyboard {
public:
    // What the window itself must do for a key.
    enum class Action { kNone, kToggleFullscreen, kToggleCapture };

    // Keys go to the machine while a DOS program has claimed the keyboard, else to
    // `key_to_console`.
    WindowKeyboard(platform::Machine& machine,
                   std::function<void(uint16_t key, uint8_t flags)> key_to_console)
        : machine_(machine), key_to_console_(std::move(key_to_console)) {}

    // A key went down or up: its SDL scancode and SDL's modifier state. Ctrl+F11 writes the
    // screen as shown (`cursor_on`: the text cursor's blink phase) to the next numbered PNG of
    // ScreenshotDirectory() and says so on stderr; the DOS program never sees that key.
    Action Key(int sdl_scancode, uint16_t sdl_mod, bool down, bool cursor_on);

private:
    void Screenshot(bool cursor_on);

    platform::Machine& machine_;
    std::function<void(uint16_t, uint8_t)> key_to_console_;
    uint8_t flags_ = 0;
};

}  // namespace host
