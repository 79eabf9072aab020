// What the file browser shows: the entries of a directory (its sub-directories and the
// drives, or its files that match a list of masks) as line lists, and the path arithmetic
// around them. Every path here is a directory ending in "\" (at most 79 characters), the
// way GetDirectory gives one.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "lists/line_list.h"
#include "system/pstring.h"

namespace orlo {

// What an entry is, in its node's flags word. The bits lie apart from the list view's own
// (0x01 the current item, 0x02 the top one), so they are tested as bits.
constexpr uint16_t EntryFile = 0x10;
constexpr uint16_t EntryDirectory = 0x20;
constexpr uint16_t EntryParent = 0x40;      // "..": the flags word is exactly this
constexpr uint16_t EntryDrive = 0x80;       // a drive that is not a fixed disk
constexpr uint16_t EntryFixedDrive = 0x100;

// Paths and names of the browser are cut to this.
constexpr size_t kBrowserPathLength = 79;

// s cut to kBrowserPathLength characters.
PString CutToPathLength(PString s);

// The sub-directories of dir, sorted ("..", then by name), then every valid drive in letter
// order ("c: " and its volume label). FileError := the directory search's result, 0 when
// it merely found nothing; after any other error the list holds only what was read before
// it and no drives. A volume label that cannot be read is empty and changes nothing.
// nullptr only when the heap is full.
LineList* ReadDirectories(const PString& dir);

// The files of dir (never directories, hidden or system files) that match the masks of the
// list ("*.exe;*.com"), sorted, once for every mask they match; an empty mask ends the list.
// FileError as for ReadDirectories.
LineList* ReadFiles(const PString& dir, const PString& masks);

// Adds a found name, lower case and sorted, as a file or a directory entry; "." is left out
// and ".." becomes the parent entry. Nothing while FileError is not 0.
void AddEntry(LineList& list, const PString& name, bool is_file);

// The text of a drive's entry: "c: " and the drive's volume label.
PString DriveEntryText(uint8_t letter);

// Splits the next mask off rest: mask := rest up to its first ";" (which rest loses with
// it), or all of rest, which is then empty. Blanks stay.
void NextMask(PString& mask, PString& rest);

// The directory an entry of dir's list leads to: the parent, a sub-directory, or a drive's
// current directory (GetDirectory, which sets FileError; empty when DOS cannot say).
PString ComposePath(const PString& dir, const LineNode& entry);

// The path as the path line shows it: lower case, without its closing "\" (a root keeps
// it), and when wider than width in font, with the directories after the drive given up
// from the left, one at a time, for "\.." until it fits: c:\..\system\drivers. The last
// name always stays.
PString ShortenPath(const PString& path, Font font, uint16_t width);

// Turns every "?" of text into "*"; true when text then holds a "*" (it is a mask).
bool HasWildcards(PString& text);

}  // namespace orlo
