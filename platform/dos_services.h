// The pieces of the DOS layer (INT 21h) that its files share: error codes, access to
// conventional memory, this program's own DOS state (handles, transfer area, searches, the
// last child's return code) and the services, grouped by file. Internal to the platform.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/pc.h"

namespace platform::dos {

// DOS error codes, as AX holds them after a failed call.
enum Error : uint16_t {
    kInvalidFunction = 1,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInsufficientMemory = 8,
    kInvalidFormat = 11,
    kInvalidAccess = 12,
    kInvalidDrive = 15,
    kRemoveCurrentDirectory = 16,
    kNotSameDevice = 17,
    kNoMoreFiles = 18,
    kWriteProtect = 19,
    kSeekError = 25,
};

Machine& M();
void Boot();  // sets DOS up with the default drives on a machine that no host set up
void Fail(Regs& r, uint16_t code);  // carry set, AX = the code

// The string every program linked with the platform carries.
extern const char kDosProgramMark[];

// Conventional memory as DOS reaches it: addresses wrap at 1 MiB.
std::string StringAt(uint16_t seg, uint16_t off, size_t max);  // zero-terminated, cut at max
// Console output: DOS text is code page 437, the terminal takes UTF-8.
void WriteConsole(int fd, const void* data, size_t n);
// Console input for a read of a console handle reading `fd`: at most `n` bytes of a line.
size_t ReadConsole(int fd, uint8_t* data, size_t n);
void CopyIn(uint32_t linear, const void* data, size_t n);
void CopyOut(uint32_t linear, void* data, size_t n);

// The drive a DOS drive number names: 0 the current drive, 1 A: ...; -1 when unmapped.
int DriveNumber(uint8_t number);

// DOS file time and date words of a host time, and back (local time; 1980 to 2107).
void DosStamp(time_t t, uint16_t& time, uint16_t& date);
time_t HostTime(uint16_t time, uint16_t date);

// The attribute byte DOS shows for a host file or directory.
uint8_t Attributes(const std::string& host_path, bool directory);

// ---- this program's own state ----

struct Handle {
    enum Kind : uint8_t { kFree, kConsole, kNull, kFile };
    Kind kind = kFree;
    int fd = -1;           // kFile: the host descriptor
    int out_fd = -1;       // kConsole: where writes go
    uint8_t access = 2;    // 0 read, 1 write, 2 both
    bool write_protected = false;  // on a read-only drive
    int drive = 0;
};

struct FoundEntry {
    uint8_t attributes = 0;
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
    std::string name;  // "NAME.EXT"
};

struct Search {
    uint16_t generation = 0;
    std::vector<FoundEntry> found;
};

struct Process {
    static constexpr int kHandles = 20;  // a program's handle table, as DOS gives it
    static constexpr int kSearches = 64;

    const Machine* machine = nullptr;
    int64_t boot = 0;
    Handle handles[kHandles];
    FarPtr psp;
    FarPtr dta;
    bool dta_set = false;
    Search searches[kSearches];
    uint16_t next_search = 0;
    uint16_t search_generation = 0;
    uint16_t return_code = 0;  // of the last child, AH type, AL code
    int pending_scan = -1;     // second half of an extended key read through 06h-08h
    std::string typed;         // the rest of a console line typed on the keyboard
};

// This program's state on the current machine (made anew for every new machine).
Process& Proc();
FarPtr ProgramSegmentPrefix();  // made on first use, with the environment after it
FarPtr TransferArea();          // the DTA: set by 1Ah, else PSP:0080h

// ---- services ----

// dos_files.cpp
void CreateFile(Regs& r);      // 3Ch
void OpenFile(Regs& r);        // 3Dh
void CloseFile(Regs& r);       // 3Eh
void ReadFile(Regs& r);        // 3Fh
void WriteFile(Regs& r);       // 40h
void EraseFile(Regs& r);       // 41h
void SeekFile(Regs& r);        // 42h
void FileAttributes(Regs& r);  // 43h
void DeviceInfo(Regs& r);      // 4400h
void RenameFile(Regs& r);      // 56h
void FileDateTime(Regs& r);    // 57h
void MakeDirectory(Regs& r);   // 39h
void RemoveDirectory(Regs& r); // 3Ah
void ChangeDirectory(Regs& r); // 3Bh
void CurrentDirectory(Regs& r);  // 47h
void CloseAllFiles();

// dos_search.cpp
void SetTransferArea(Regs& r);  // 1Ah
void GetTransferArea(Regs& r);  // 2Fh
void FindFirst(Regs& r);        // 4Eh
void FindNext(Regs& r);         // 4Fh

// dos_disk.cpp
void FreeSpace(Regs& r);      // 36h
void DriveIoctl(Regs& r);     // 4408h, 4409h, 440Eh

// dos_clock.cpp
void GetDate(Regs& r);  // 2Ah
void SetDate(Regs& r);  // 2Bh
void GetTime(Regs& r);  // 2Ch
void SetTime(Regs& r);  // 2Dh
void LoadClockOffset(Machine& machine);  // from the machine's clock file, if any

// dos_exec.cpp
void Exec(Regs& r);        // 4Bh
void ReturnCode(Regs& r);  // 4Dh
void BuildEnvironment(Machine& machine);
// How a DOS C runtime splits a command tail into arguments.
std::vector<std::string> SplitCommandTail(const std::string& tail);

}  // namespace platform::dos
