#include "toolkit/controls/idle_routine.h"

#include <algorithm>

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

namespace {

// With nothing due at all the program still wakes once an hour.
constexpr uint32_t kLongestRest = 0xFFFF;

// Only the innermost modal group's clock: the desktop's stands still under a dialog and
// catches up when the desktop is on top again.
ClockView* PolledClock() {
    return TopView != nullptr ? dynamic_cast<ClockView*>(TopView->Clock) : nullptr;
}

}  // namespace

void IdleRoutine(bool flag, uint16_t value) {
    if (CurrentCaret != nullptr) CurrentCaret->SyncCaret();
    if (IdleTicks > IdleLimit) ScreenSaver();
    if (IdlePhase <= 1) {
        if (ClockView* clock = PolledClock()) clock->ClockTick(IdlePhase == 1);
    }
    IdleHook(flag, value);
    IdlePhase = IdlePhase >= IdlePhaseCount ? 0 : uint16_t(IdlePhase + 1);
    platform::NextTickNeeded(TicksUntilIdleWork());
}

uint32_t (*IdleHookTicks)() = nullptr;

uint32_t TicksUntilIdleWork() {
    // A held button wants every tick (it repeats), and so does an application's hook unless
    // it says otherwise.
    if (MouseButtonState != 0) return 1;
    uint32_t due = kLongestRest;
    if (IdleHook != NoIdleHook) {
        if (IdleHookTicks == nullptr) return 1;
        due = std::max<uint32_t>(1, IdleHookTicks());
    }
    if (CurrentCaret != nullptr && CurrentCaret->Shown)
        due = std::min<uint32_t>(due, TicksToCaretChange());
    if (ScreenSaverOn)
        due = std::min<uint32_t>(due, IdleTicks <= IdleLimit ? IdleLimit + 1u - IdleTicks : 1u);
    // The clock's time is polled in phase 1 only: before any other pass the loop goes on at
    // once, so that the pass that will see the new minute comes round in time.
    if (ClockView* clock = PolledClock())
        due = std::min(due, IdlePhase == 1 ? clock->TicksToNextChange() : 1u);
    return due;
}

void ScreenSaver() {
    if (!ScreenSaverOn) return;
    BlankScreen();
    // The timer stops counting at IdleLimit + 1, so any input brings the count to or below
    // the limit; a limit of 0 still wakes. The blank screen needs no tick: only input ends it.
    for (;;) {
        Event key;
        platform::NextTickNeeded(kLongestRest);
        ReadKeyEvent(key);  // a waiting key is taken (and lost); it sets IdleTicks to 0
        if (IdleTicks <= IdleLimit) break;
        platform::NextTickNeeded(kLongestRest);
        platform::Halt();
    }
    UnblankScreen();
}

}  // namespace orlo
