// BIOS and DOS queries, the text screen, the delay and the speaker beep.
#pragma once

#include <cstdint>

namespace orlo {

// The BIOS video mode that was active before the last mode switch. The VGA driver's
// SetVideoMode records it and RememberVideoMode sets it; it lives here, below the driver,
// so that both reach the one variable.
extern uint8_t PreviousVideoMode;

uint8_t GetVideoMode();    // INT 10h AH=0Fh: AL
void RememberVideoMode();  // PreviousVideoMode := GetVideoMode()

// The cursor on the active page, 0-based column and row.
void GotoXY(uint8_t column, uint8_t row);
uint8_t WhereX();
uint8_t WhereY();

// A copy of the 80 x 25 text screen (character and attribute bytes) and the cursor, taken
// from B000h in mode 7 and from B800h otherwise. The copy is a 4000-byte block of the
// counted heap. (The cursor is kept as column and row here rather than as the toolkit's
// Point: this library sits below the toolkit.)
struct TextScreenSave {
    int16_t column = 0;
    int16_t row = 0;
    uint8_t* screen = nullptr;
};
constexpr uint16_t kTextScreenBytes = 4000;

// Takes a new copy (a copy already held is freed first); without heap memory the copy
// stays nullptr and only the cursor is kept.
void SaveTextScreen(TextScreenSave& t);
// Puts the cursor and the copy back, to the segment of the mode active now.
void RestoreTextScreen(const TextScreenSave& t);
// RestoreTextScreen, then frees the copy.
void RestoreAndFreeTextScreen(TextScreenSave& t);

// The display class: 0 MDA, 1 CGA, 2 MCGA, 3 EGA with 64 KB, 4 EGA, 5 VGA.
uint8_t DetectAdapter();

// INT 21h AH=30h: major x 100 + minor (6.22 gives 622).
uint16_t DosVersion();

// Busy-loop passes per millisecond, as CalibrateDelay found them.
extern uint16_t DelayCount;

// The calibration loop: a 4-step countdown and a look at the timer byte 0040:006C per pass,
// counted down from FFFFh until the byte changes; passes per millisecond := passes div 55.
// The byte is read straight from memory, without taking interrupts, so it holds still and
// the loop runs its whole range, as it did on every machine fast enough to run FFFFh passes
// within one tick: 1191. It never waits for the clock (which under virtual time moves only
// when a script lets it) and takes well under a millisecond. Delay does not use the count.
void CalibrateDelay();

// Lets ms milliseconds pass (0 returns at once). It sleeps rather than spinning; under
// virtual time the clock moves on by ms at once.
void Delay(uint16_t ms);

// Sounds the speaker at 1,193,182 / divisor Hz for `ticks` BIOS timer ticks.
void Beep(uint16_t divisor, uint16_t ticks);

}  // namespace orlo
