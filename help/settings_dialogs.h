// The settings dialogs of the Options menu: communication (language, beeps, time format), the
// date and time, and the mouse (sensitivity, double-click delay, caret blink interval). Each
// is built, run and destroyed within one call; the changes reach the configuration's
// settings (and, where the toolkit keeps a live copy, the running values) only on OK, and
// the resource file only when the settings are saved.
#pragma once

#include <cstdint>

#include "system/pstring.h"

namespace orlo {

// Language, beeps with errors, questions and messages, time format. OK posts 18 (rebuild the
// desktop) when the language changed, else 16 (refresh the clock) when the time format did.
// A stored language other than English or Dutch stays until one is chosen.
void CommunicationDialog();

// The DOS date and time, each in a field of its own. OK sets each field that is a possible
// date or time and shows error 224 or 225 for one that is not (the other is still set);
// command 16 (refresh the clock) is posted once when either was set.
void DateTimeDialog();

// The current date or time as the dialog shows it: "hh:mm:ss" (always 24-hour), or the date
// as two digits each (the year modulo 100) with "/" in the date order of the settings:
// 0 day/month/year, 2 year/month/day, any other value month/day/year.
PString DateTimeText(bool date);

// Sets the DOS date or time from a text of three numbers with two separators ("/" for a
// date, ":" for a time), each number non-empty and of digits only. A date is read in the
// date order (as DateTimeText writes it), its year y becoming 2000 + y below 80 and 1900 + y
// otherwise; a time gets hundredths 0. False when the text is not of that form, or when DOS
// refuses the value (month 13, 25 o'clock, 31 February): nothing is set then.
bool SetDateTimeFromText(const PString& text, bool date);

// The sliders start at the settings brought into their range; while the dialog runs, its
// idle hook applies them at once (the Shell's own idle hook is off meanwhile). OK stores the
// mouse ratio (both axes), the caret's off and on times and the double-click delay; any other
// end puts back the live values the preview changed.
void MouseDialog();

// The mouse dialog's working values, 1-15 each, which its sliders edit in place: the caret
// blink interval in ticks, the double-click delay in ticks, and the sensitivity (the mouse
// ratio is 16 minus it).
extern int16_t BlinkValue;
extern int16_t DoubleClickValue;
extern int16_t SensitivityValue;

// Copies the three working values into the input driver: the mouse ratio (both axes), the
// caret's off and on times, the double-click delay; and sends the ratio to the mouse driver.
// The idle hook while the mouse dialog runs (its arguments are not used), so that the pointer,
// the caret and double clicks follow the sliders at once.
void ApplyMouseSettings(bool flag, uint16_t value);

}  // namespace orlo
