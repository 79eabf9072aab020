// What the program does while it waits for the user: the event loop runs one pass of the
// idle routine whenever no command, key or mouse event is waiting. A pass keeps the caret
// blinking, blanks the display once the user has been away long enough (the screen saver),
// polls the clock of the innermost modal group, and calls the application's idle hook.
//
// The passes are numbered cyclically 0 to IdlePhaseCount: pass 0 polls the clock's date,
// pass 1 its time, and any later phase is left to the idle hook. The program makes it the
// event loop's idle routine with `InstalledIdleRoutine = IdleRoutine`.
#pragma once

#include <cstdint>

namespace orlo {

extern uint16_t IdlePhase;       // the phase of the next pass: 0 to IdlePhaseCount
extern uint16_t IdlePhaseCount;  // the last phase; 1 unless the application wants more

// One idle pass; the event loop passes false and 0, which go on to the idle hook.
void IdleRoutine(bool flag, uint16_t value);

// Timer ticks from now until an idle pass has something to do: the caret's next flip, the
// screen saver's start, the clock's next minute (1 unless the next pass is the one that polls
// the time). Each pass tells the machine, so that the event loop's next wait sleeps through
// the ticks before then; they still run the timer handler, in order, when it wakes. With an
// idle hook of the application's, or a button held, every tick counts, unless the hook says
// through IdleHookTicks how long it can wait.
uint32_t TicksUntilIdleWork();

// Timer ticks from now until the application's idle hook has something to do; nil when it
// wants every tick.
extern uint32_t (*IdleHookTicks)();

// With the screen saver on: blanks the display and waits (sleeping, not spinning) until the
// user is back, then shows it again. A key ends it and is thrown away; a mouse movement ends
// it too, and button changes made meanwhile stay queued as events. With it off, nothing.
void ScreenSaver();

}  // namespace orlo
