// The resource file ORLO.OVL and the configuration record it completes.
//
// The file is delivered with the program (tools/resource_compiler builds it); the program
// reads all of it and writes only the settings block:
//
//   offset 0 (SettingsOffset)  the SettingsBlock, 106 bytes
//   106                        toolkit blocks 0-25 (three fonts, then images)
//   after them                 shell blocks 0-12 (desktop images; block 3 is the clock font)
//   after them                 shell blocks 13-14 (the introduction pictures, read only at
//                              a first start)
//
// A ResourceBlock is a 16-bit little-endian length N and N bytes. Blocks carry no names: the
// toolkit and the shell read them once at start-up, in this order, and a block is known only
// by its position.
#pragma once

#include "system/config.h"
#include "system/files.h"
#include "system/pstring.h"

namespace orlo {

// Turns the launcher's file name at offset 43 into the companion base: a name that holds
// "\" is kept; otherwise the launcher is looked for through the environment variable named
// after it (ORLO), then next to this program. The result is that path without its "EXE"
// (ending with "."), or empty when the launcher was not found.
void ResolveCompanionBase(ConfigRecord& record);

// The name of a companion file: the companion base + extension ("OVL", "DAT" ...).
PString CompanionFile(const ConfigRecord& record, const char* extension);

// Opens CompanionBase + "OVL" for reading and writing (never creating it). With the load
// flag the 106 bytes at SettingsOffset replace the record's settings (only when all of them
// could be read); otherwise they are skipped. f is left at the first ResourceBlock; the
// caller reads the blocks and closes it. FileError tells the result.
void OpenResourceFile(ConfigRecord& record, File& f);

// Reads the next block into a new sized heap block (a block of length 0 gives a valid empty
// block). p is nullptr when FileError was already set, when the read fails, or when the heap
// cannot hold the block (FileError 8, not enough memory).
void ReadResourceBlock(File& f, uint8_t*& p);

// With the save flag: opens the resource file (never creating it), writes the 106 bytes at
// SettingsOffset and closes it, leaving the rest of the file as it was. FileError tells the
// first failing step. Without the save flag only FileError := 0.
void SaveSettings(const ConfigRecord& record);

// Copies the settings the input driver, the idle routine and the catalogue keep in
// variables of their own: mouse ratio, button swap, double-click and auto-repeat intervals,
// caret times, screen saver switch and delay, and the language.
void ApplySettings(const ConfigRecord& record);

}  // namespace orlo
