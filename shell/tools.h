// The tools of the desktop that need nothing of it: parking the hard disks and telling the
// user, the break with a blanked display, the DOS screen, and loading and saving the settings.
// The Shell's commands put them together with its own steps (saving the desktop, drawing
// it again, giving the focus back).
#pragma once

#include <cstdint>

#include "system/bios.h"
#include "toolkit/core/event.h"

namespace orlo {

// Moves the heads of every hard disk of the BIOS to its innermost cylinder (INT 13h 08h for
// its geometry, then 0Ch), drive 80h first, until a drive does not answer. Returns how many
// were parked.
uint16_t ParkDisks();

// Message 342 in the catalogue, with %1 the number of parked disks and %2 "s" unless it is 1.
void LoadShutdownMessage(uint16_t parked);

// The end of a shutdown, after the settings and the desktop are saved: the disks parked and
// the information box saying how many, which the user either switches the computer off in
// front of or closes with Enter. Returns the number parked.
uint16_t ParkDisksAndTell();

// Asks (message 344, OK/Cancel) and on OK takes the break: BreakUntilShiftHeld.
void TakeBreak();
// The display blanked until a Shift key is held for 51 ticks without letting go; keys and
// mouse events meanwhile are taken and dropped. The screen saver's count starts again.
void BreakUntilShiftHeld();

// The DOS screen: the pointer hidden and its shape forgotten, the text mode that was active
// before the desktop with `saved` (the screen and cursor) and the text palette, until a key
// or a button press (dropped; movements do not end it); then graphics again with the mouse
// ratio and the palette of the settings, blanked. The caller draws the desktop, gives the
// focus back, unblanks the screen and shows the pointer.
void ShowSavedDosScreen(const TextScreenSave& saved);

// Options > Open: the settings read again from the resource file. A file that cannot be read
// shows its error and changes nothing. Otherwise the commands for what changed are posted
// (through `event`, consumed): 18 for another language, else 15 for another user name and 16
// for another time format; then the settings are taken over and applied.
void OpenOptions(Event& event);
// Options > Save: the settings written to the resource file, an error shown.
void SaveOptions();

}  // namespace orlo
