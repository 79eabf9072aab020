// Drive and directory queries. Letters are drive letters "A" to "Z" (lower case is taken
// as upper case).
#pragma once

#include <cstdint>

#include "system/pstring.h"

namespace orlo {

// The letter is a drive of its own: DOS selects it, and the logical drive map does not give
// it to another letter (the second letter of a single floppy drive is not valid). The
// current drive is left as it was.
bool IsValidDrive(uint8_t letter);

// "@" plus the number of logical drives DOS reports ("A" for one drive).
uint8_t LastDriveLetter();

// The drive holds a fixed medium (INT 21h AX=4408h).
bool IsFixedDrive(uint8_t letter);

// The volume label of a fixed drive, lower case, with the "." removed; empty for other
// drives and for a drive without a label. FileError := the search result (fixed drives).
PString VolumeLabel(uint8_t letter);

// The current directory of a drive (0 the current drive, 1 A: ...), lower case and ending
// in "\", like "c:\orlo\". With check, the directory is searched for: a named drive whose
// directory cannot be searched gives an empty string; for the current drive the current
// directory of the first fixed drive is taken instead (empty when there is none).
// FileError := the search result, or 0 after falling back. Without check, FileError := DOS's
// answer to the question for the directory (15 for a drive that is not there), and the
// string is empty when DOS could not give one.
PString GetDirectory(uint8_t drive, bool check);

}  // namespace orlo
