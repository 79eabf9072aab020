// Files with one program-wide error code, and the directory searches that share it.
//
// FileError holds the result of the last step: 0, a DOS error code (2 file not found, 3 path
// not found, 5 access denied, 18 no more files ...) or a run-time I/O code (100 a read that
// gave fewer bytes than asked for, 101 a write that did, 103 a file that is not open). While
// it is not 0, SeekFile, ReadBlock and WriteBlock do nothing, so a sequence of operations
// is tested once at its end. OpenFile, CloseFile with keep, the searches and ChangeDirectory
// always run and store their own result.
//
// Data goes through a buffer of the library's own in conventional memory, where DOS needs
// it (DS:DX), a chunk at a time.
#pragma once

#include <cstdint>

#include "system/pstring.h"

namespace orlo {

extern uint16_t FileError;

constexpr uint16_t kErrorNotEnoughMemory = 8;  // DOS: insufficient memory
constexpr uint16_t kErrorDiskRead = 100;
constexpr uint16_t kErrorDiskWrite = 101;
constexpr uint16_t kErrorFileNotOpen = 103;

// An untyped file: positions and counts are in records of `record_size` bytes (all the
// system's files use 1).
struct File {
    uint16_t handle = 0;
    bool open = false;
    uint16_t record_size = 1;
    PString name;
};

// Opens an existing file for reading and writing, or with create a new empty one (an
// existing file of that name is emptied). A file that is still open is closed first.
// A record size of 0 counts as 1.
void OpenFile(File& f, const PString& name, bool create, uint16_t record_size = 1);
void SeekFile(File& f, uint32_t position);
// Reading fewer than count records is error 100; what was read is in the buffer.
void ReadBlock(File& f, void* buffer, uint16_t count);
// Writing fewer (a full disk) is error 101. A count of 0 writes nothing.
void WriteBlock(File& f, const void* buffer, uint16_t count);
// Closes the file (closing one that is not open is error 103); the result goes to
// FileError only when keep is true.
void CloseFile(File& f, bool keep);

// The backup name is name (cut to 79 characters) without its last 3 characters, plus
// "BAK". The old backup is erased and the file renamed to the backup name; FileError is the
// result of the rename. When the file itself is missing, the old backup is left alone, as
// it is then the only copy there is.
void MakeBackup(const PString& name);

// Erases a file, renames one (within its drive); FileError := the result.
void EraseFile(const PString& name);
void RenameFile(const PString& from, const PString& to);

// A directory search for name with any attribute; true when it finds something.
bool FileExists(const PString& name);

// A length byte, then that many characters; s is empty after an error. With complemented,
// the characters are stored as 255 - c (the length byte is not).
void ReadString(File& f, PString& s, bool complemented);
void WriteString(File& f, const PString& s, bool complemented);

// Removes one trailing "\" from a path longer than 3 characters and makes it the current
// directory; a drive letter also makes that drive current. An empty path changes nothing
// (FileError 0). When the directory cannot be changed the current drive stays as it was.
void ChangeDirectory(const PString& path);

// A directory search (INT 21h 4Eh/4Fh): FileError := the result (0, or 2 / 18 when nothing
// more is found). The record keeps the search's state between the calls.
struct SearchRec {
    uint8_t dta[43] = {};  // the DOS transfer area of this search
    uint8_t attr = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t size = 0;
    PString name;
};
void FindFirst(const PString& path, uint8_t attributes, SearchRec& s);
void FindNext(SearchRec& s);

}  // namespace orlo
