/*
 * Answers questions about drives and directories through INT 21h. Some DOS calls number drives
 * from 0, others from 1 with 0 for the current drive, so a letter is converted to suit the call.
 * Searches go through FindFirst, which leaves its result in FileError.
 */
#include "system/drives.h"

#include "system/dos_call.h"
#include "system/files.h"
#include "system/strings.h"

namespace orlo {

using platform::FarPtr;
using platform::Regs;

namespace {

uint8_t Upper(uint8_t letter) { return letter >= 'a' && letter <= 'z' ? uint8_t(letter - 32) : letter; }

// The drive's current directory as DOS reports it, with the drive: "C:\ORLO". Empty, with
// `error` set, when DOS cannot report it.
PString CurrentDirectory(uint8_t drive, uint16_t& error) {
    FarPtr buffer = dos::Area(dos::kNameB);
    Regs r;
    r.ax = 0x4700;
    r.set_dl(drive);
    r.ds = buffer.seg;
    r.si = buffer.off;
    error = dos::Call(r);
    if (error != 0) return PString();
    // DOS gives the path without drive or leading backslash, so both are put in front; drive 3
    // becomes C.
    uint8_t letter = uint8_t('A' + (drive == 0 ? dos::CurrentDrive() : drive - 1));
    PString s;
    s += char(letter);
    s += ":\\";
    return s + dos::GetName(dos::kNameB, 64);
}

}  // namespace

bool IsValidDrive(uint8_t letter) {
    uint8_t drive = uint8_t(Upper(letter) - 'A');
    uint8_t remembered = dos::CurrentDrive();
    dos::SelectDrive(drive);
    bool valid = false;
    // Selecting a missing drive gives no error here, so the current drive is read back to see
    // whether the change took.
    if (dos::CurrentDrive() == drive) {
        Regs r;
        r.ax = 0x440E;
        r.set_bl(uint8_t(drive + 1));
        // AL is 0 when the drive has one letter, else the number of the letter in use: on a single
        // floppy last used as A, B asks for 2 and gets 1.
        valid = dos::Call(r) == 0 && (r.al() == 0 || r.al() == drive + 1);
    }
    dos::SelectDrive(remembered);
    return valid;
}

// Selecting the current drive changes nothing and returns the count: 5 drives give 45h, "E".
uint8_t LastDriveLetter() { return uint8_t(0x40 + dos::SelectDrive(dos::CurrentDrive())); }

bool IsFixedDrive(uint8_t letter) {
    Regs r;
    r.ax = 0x4408;
    r.set_bl(uint8_t(Upper(letter) - 0x40));
    return dos::Call(r) == 0 && r.al() == 1;
}

PString VolumeLabel(uint8_t letter) {
    if (!IsFixedDrive(letter)) return PString();
    PString pattern;
    pattern += char(Upper(letter));
    pattern += ":\\*.*";
    SearchRec found;
    FindFirst(pattern, 0x08, found);
    if (FileError != 0) return PString();
    PString label;
    for (uint8_t c : found.name)
        if (c != '.') label.push_back(c);
    return LowerCase(label);
}

PString GetDirectory(uint8_t drive, bool check) {
    uint16_t error = 0;
    PString s = CurrentDirectory(drive, error);
    if (check) {
        if (error == 0) {
            SearchRec found;
            FindFirst(s, 0x10, found);
            error = FileError;
        }
        FileError = error;
        // Errors 2 and 18 mean only that nothing matched, which a root directory without an entry
        // of its own can cause, so the path is kept.
        if (error != 0 && error != 2 && error != 18) {
            s.clear();
            if (drive == 0) {
                FileError = 0;
                uint8_t last = LastDriveLetter();
                for (uint8_t letter = 'A'; letter <= last && letter <= 'Z'; ++letter) {
                    if (IsFixedDrive(letter)) {
                        s = CurrentDirectory(uint8_t(letter - '@'), error);
                        break;
                    }
                }
            }
        }
    } else {
        FileError = error;
    }
    if (!s.empty() && s.back() != '\\') s += '\\';
    return LowerCase(s);
}

}  // namespace orlo
