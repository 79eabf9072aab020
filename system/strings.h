// String services on PString (system/pstring.h). Letters are the ASCII ones only: code
// page 437's accented letters are left as they are.
#pragma once

#include <cstdint>

#include "system/pstring.h"

namespace orlo {

PString UpperCase(PString s);  // a-z to A-Z, nothing else
PString LowerCase(PString s);  // A-Z to a-z, nothing else
uint8_t UpperChar(uint8_t c);  // one character, as UpperCase

// Removes leading and trailing spaces (the space character only; tabs stay).
void TrimBlanks(PString& s);

// Every character c becomes 255 - c; the length stays. Applying it twice restores s.
void ComplementString(PString& s);

// s := n copies of ch (at most 255).
void FillString(PString& s, uint8_t n, uint8_t ch);

// Decimal digits of n, without leading zeros ("0" for 0).
PString DecimalText(uint32_t n);
// The last two decimal digits of n, with a leading zero ("07").
PString TwoDigits(unsigned n);

// Upper-case hexadecimal: 4 digits of value when wide, else 2 digits of its low byte.
PString HexText(uint16_t value, bool wide);

// The free heap in KB, in decimal, followed by " Kb" ("297 Kb").
PString FreeMemoryText();

// The credit line of the start-up banner: a lead text, `text` (the year) with " by" unless
// short, and the credit, joined by single spaces. `extra` 1 ends the credit with its full
// stop; 0 leaves it off.
PString CreditLine(const PString& text, bool short_form, uint8_t extra);

}  // namespace orlo
