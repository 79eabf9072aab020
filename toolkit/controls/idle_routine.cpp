#include "toolkit/controls/idle_routine.h"

#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "toolkit/controls/caret.h"
#include "toolkit/controls/clock_view.h"
#include "toolkit/core/application.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"

namespace orlo {

uint16_t IdlePhase = 0;
uint16_t IdlePhaseCount = 1;

void IdleRoutine(bool flag, uint16_t value) {
    if (CurrentCaret != nullptr) CurrentCaret->SyncCaret();
    if (IdleTicks > IdleLimit) ScreenSaver();
    // Only the innermost modal group's clock: the desktop's stands still under a dialog and
    // catches up when the desktop is on top again.
    if (IdlePhase <= 1 && TopView != nullptr) {
        if (auto* clock = dynamic_cast<ClockView*>(TopView->Clock)) clock->ClockTick(IdlePhase == 1);
    }
    IdleHook(flag, value);
    IdlePhase = IdlePhase >= IdlePhaseCount ? 0 : uint16_t(IdlePhase + 1);
}

void ScreenSaver() {
    if (!ScreenSaverOn) return;
    BlankScreen();
    // The timer stops counting at IdleLimit + 1, so any input brings the count to or below
    // the limit; a limit of 0 still wakes.
    for (;;) {
        Event key;
        ReadKeyEvent(key);  // a waiting key is taken (and lost); it sets IdleTicks to 0
        if (IdleTicks <= IdleLimit) break;
        platform::Halt();
    }
    UnblankScreen();
}

}  // namespace orlo
