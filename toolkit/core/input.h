// The input driver: turns the mouse, the keyboard, the BIOS timer and the program's own
// commands into events. Two interrupt handlers (the mouse driver's event handler and a hook
// on the timer interrupt) keep the live mouse state, the idle counter and the caret phase up
// to date; the event loop takes events with the three readers.
#pragma once

#include <cstdint>

#include "toolkit/core/event.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/mouse_shapes.h"

namespace orlo {

// ---- driver state ----

extern uint8_t MouseButtonCount;  // buttons the driver's reset reported; 0: no mouse, and
                                  // every mouse operation below does nothing
extern bool MouseHandlerOn;       // the event handler is installed in the mouse driver
extern bool SwapButtons;          // exchange left and right
extern uint16_t DoubleClickTicks; // two presses closer than this (in ticks) are a double click
extern uint16_t AutoRepeatTicks;  // ticks a button is held still before the first evMouseAuto
extern Point MouseRatio;          // mickeys per 8 pixels as configured (see SetMouseRatio)
extern uint8_t MouseButtonState;  // buttons held now, not swapped (mouse handler)
extern Point MousePosition;       // pointer position now (mouse handler)
extern uint16_t IdleTicks;        // ticks since the last mouse activity or key press; stops
                                  // growing at IdleLimit + 1
extern uint16_t IdleLimit;        // idle ticks after which the display is blanked
extern bool ScreenSaverOn;        // the blanking is enabled
extern uint16_t TickCount;        // free-running count of timer ticks
extern uint8_t CaretPhase;        // 0 or 1: input lines show their caret while it is 1
extern uint16_t CaretOffTicks;    // length of phase 0
extern uint16_t CaretOnTicks;     // length of phase 1
extern const MouseShape* LastPointerShape;  // the shape most recently sent to the driver

// Button changes as the mouse handler saw them, for the reader to turn into events. The
// handler appends at Tail, the reader takes from Head with interrupts disabled.
constexpr int MouseQueueSize = 32;
struct MouseQueueEntry {
    uint16_t Ticks;    // low word of the BIOS tick count when the handler ran
    uint16_t Buttons;  // the driver's button word; the low byte holds the button bits
    uint16_t X;
    uint16_t Y;
};
struct MouseEventQueue {
    MouseQueueEntry Entries[MouseQueueSize];
    uint16_t Count;  // 0 to 32
    uint16_t Head;   // next entry to read
    uint16_t Tail;   // next entry to write
};
extern MouseEventQueue MouseQueue;

// Commands waiting to be read, oldest at ReadIndex. Empty when the two indices are equal, so
// at most 31 wait.
constexpr int CommandQueueSize = 32;
struct CommandRing {
    uint16_t Slots[CommandQueueSize];
    uint8_t WriteIndex;
    uint8_t ReadIndex;
};
extern CommandRing CommandQueue;

// ---- operations ----

// Finds and resets the mouse driver (after the switch to graphics, so that it reports pixel
// positions of that mode) and sets MouseButtonCount.
void DetectMouse();
// Installs the timer handler, empties both queues and installs the mouse handler. The
// pointer stays hidden until the first ShowPointer.
void StartInput();
// Removes both handlers. Must run on every way out of the program.
void StopInput();

// Visibility is counted by the driver: every HidePointer needs one ShowPointer.
void ShowPointer();
void HidePointer();
// Sends a shape to the driver unless it is the one sent last.
void SetPointerShape(const MouseShape* shape);
// Makes the next SetPointerShape reach the driver, whatever it was before.
void ForgetPointerShape();
// Mouse speed in mickeys per 8 pixels.
void SetMouseRatio(uint16_t x, uint16_t y);

// Timer ticks until the timer handler next changes CaretPhase (at least 1).
uint16_t TicksToCaretChange();

// The three readers each fill the event or leave it empty (all zero).
void ReadMouseEvent(Event& event);
void ReadKeyEvent(Event& event);
void ReadCommandEvent(Event& event);
// Queues a command for a later ReadCommandEvent (command 0 is never queued; a full queue
// drops it). With consume, the given event is emptied in the same call.
void PostCommand(uint16_t command, Event& event, bool consume);

// The BIOS keyboard flags: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt.
uint8_t ShiftState();
// Either Shift key is down.
bool ShiftHeld();
bool KeyWaiting();
void FlushKeys();

// The key code Alt+ch produces (character 0, scan code high), 0 when there is none.
uint16_t AltKeyCode(uint8_t ch);
// Ctrl+letter editing keys to cursor keys (Ctrl+S Left, Ctrl+D Right ... Ctrl+H Backspace),
// decided by the character byte alone; any other key comes back unchanged.
uint16_t MapControlKey(uint16_t key);
// The scan codes of the keypad's cursor keys (Home, Up, PgUp, Left, Right, End, Down, PgDn),
// which give a digit as their character with Shift.
bool IsKeypadScan(uint8_t scan);

}  // namespace orlo
