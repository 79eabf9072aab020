// The machine's monitor, keyboard, mouse and speaker in an SDL window.
#pragma once

#include <functional>

#include "platform/machine.h"

namespace host {

struct WindowHooks {
    std::function<bool()> running;  // false once the machine should be switched off
    std::function<void(uint16_t key, uint8_t flags)> key_to_console;
    std::function<void()> started;  // the window and the speaker are up
};

// Runs the window until it is closed or `hooks.running` turns false. Returns false (with a
// message on stderr) when no window could be opened.
bool RunWindow(platform::Machine& machine, int scale, bool fullscreen, const WindowHooks& hooks);

}  // namespace host
