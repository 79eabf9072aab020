/*
 * Does the program's file work through INT 21h: opening, transfers by record, strings, renaming,
 * directory changes and searches. Names, file data and search results pass through one shared area
 * of conventional memory, where DOS can reach them. Outcomes land in FileError. Seeks, reads and
 * writes do nothing while it is non-zero, so a caller can open a file, run several transfers and
 * look once, but must look before a CloseFile with keep, which overwrites it.
 */
#include "system/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/dos_call.h"

namespace orlo {

using platform::FarPtr;
using platform::Regs;

uint16_t FileError = 0;

// ---- the library's conventional memory ----

namespace dos {

namespace {

// The area carries a stamp, so that a machine started afresh (which has none of it) gets
// a new area rather than one that now belongs to someone else.
constexpr uint8_t kStamp[8] = {'O', 'r', 'l', 'o', 'S', 'y', 's', 0x1A};
constexpr uint16_t kAreaBytes = kChunk + kChunkBytes;
FarPtr area;

}  // namespace

// Ask for the address at each use instead of keeping it: the stamp is checked on every call, and a
// machine without it gets a new area.
FarPtr Area(uint16_t offset) {
    if (area.IsNull() || std::memcmp(platform::Far(area), kStamp, sizeof kStamp) != 0) {
        area = platform::LowAlloc(kAreaBytes);
        if (area.IsNull()) {
            // One of the program's first blocks of conventional memory; without it no file
            // could be read or written at all.
            std::fputs("orlo: no conventional memory for the DOS transfer area\n", stderr);
            std::abort();
        }
        std::memcpy(platform::Far(area), kStamp, sizeof kStamp);
    }
    return FarPtr{uint16_t(area.off + offset), area.seg};
}

FarPtr PutName(uint16_t offset, const PString& s) {
    FarPtr p = Area(offset);
    uint8_t* out = platform::Far(p);
    // Each name buffer has 256 bytes (64 to 319 and 320 to 575), enough for 255 characters and the
    // closing zero; the length is not checked here.
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = 0;
    return p;
}

PString GetName(uint16_t offset, uint16_t limit) {
    const uint8_t* in = Bytes(offset);
    size_t n = 0;
    while (n < limit && in[n] != 0) ++n;
    return PString(std::string_view(reinterpret_cast<const char*>(in), n));
}

uint16_t Call(Regs& r) {
    platform::Int(0x21, r);
    return r.carry ? r.ax : 0;
}

uint8_t CurrentDrive() {
    Regs r;
    r.ax = 0x1900;
    Call(r);
    return r.al();
}

uint8_t SelectDrive(uint8_t drive) {
    Regs r;
    r.ax = 0x0E00;
    r.set_dl(drive);
    Call(r);
    return r.al();
}

}  // namespace dos

// ---- files ----

namespace {

// Fills name buffer A, so a call that needs two names must put the other in buffer B, as
// RenameFile does.
Regs NameCall(uint16_t ax, const PString& name, uint16_t cx = 0) {
    Regs r;
    FarPtr p = dos::PutName(dos::kNameA, name);
    r.ax = ax;
    r.cx = cx;
    r.ds = p.seg;
    r.dx = p.off;
    return r;
}

uint32_t RecordBytes(const File& f, uint32_t records) { return records * f.record_size; }

// Checks that a seek, read or write may run: only while FileError is 0, on an open file.
bool MayTransfer(const File& f) {
    if (FileError != 0) return false;
    if (!f.open) FileError = kErrorFileNotOpen;
    return FileError == 0;
}

}  // namespace

// An earlier FileError does not stop an open; it is replaced. Create empties an existing file,
// while a plain open asks for reading and writing and fails when the file is missing.
void OpenFile(File& f, const PString& name, bool create, uint16_t record_size) {
    if (f.open) CloseFile(f, false);
    f.name = name;
    f.record_size = record_size ? record_size : 1;
    Regs r = create ? NameCall(0x3C00, name, 0) : NameCall(0x3D02, name);
    FileError = dos::Call(r);
    f.open = FileError == 0;
    f.handle = f.open ? r.ax : 0;
}

void SeekFile(File& f, uint32_t position) {
    if (!MayTransfer(f)) return;
    // Positions count records: record 3 of 106 bytes is byte 318, passed as CX 0 and DX 318.
    uint32_t at = RecordBytes(f, position);
    Regs r;
    r.ax = 0x4200;
    r.bx = f.handle;
    r.cx = uint16_t(at >> 16);
    r.dx = uint16_t(at);
    FileError = dos::Call(r);
}

namespace {

void ReadBytes(File& f, uint8_t* out, uint32_t left) {
    if (!MayTransfer(f)) return;
    while (left > 0) {
        // The transfer goes chunk by chunk: 10000 bytes take passes of 4096, 4096 and 1808.
        uint16_t n = uint16_t(std::min<uint32_t>(left, dos::kChunkBytes));
        FarPtr chunk = dos::Area(dos::kChunk);
        Regs r;
        r.ax = 0x3F00;
        r.bx = f.handle;
        r.cx = n;
        r.ds = chunk.seg;
        r.dx = chunk.off;
        if ((FileError = dos::Call(r)) != 0) return;
        uint16_t got = std::min(r.ax, n);
        std::memcpy(out, platform::Far(chunk), got);
        // DOS reports the end of the file as a short count without carry; the bytes it did deliver
        // are already in the buffer.
        if (got < n) {
            FileError = kErrorDiskRead;
            return;
        }
        out += n;
        left -= n;
    }
}

// Never a DOS write of 0 bytes: that would cut the file off at the current position.
void WriteBytes(File& f, const uint8_t* in, uint32_t left) {
    if (!MayTransfer(f)) return;
    while (left > 0) {
        uint16_t n = uint16_t(std::min<uint32_t>(left, dos::kChunkBytes));
        FarPtr chunk = dos::Area(dos::kChunk);
        std::memcpy(platform::Far(chunk), in, n);
        Regs r;
        r.ax = 0x4000;
        r.bx = f.handle;
        r.cx = n;
        r.ds = chunk.seg;
        r.dx = chunk.off;
        if ((FileError = dos::Call(r)) != 0) return;
        // A full disk also comes back without carry, only with fewer bytes written.
        if (r.ax < n) {
            FileError = kErrorDiskWrite;
            return;
        }
        in += n;
        left -= n;
    }
}

}  // namespace

void ReadBlock(File& f, void* buffer, uint16_t count) {
    ReadBytes(f, static_cast<uint8_t*>(buffer), RecordBytes(f, count));
}

void WriteBlock(File& f, const void* buffer, uint16_t count) {
    WriteBytes(f, static_cast<const uint8_t*>(buffer), RecordBytes(f, count));
}

void CloseFile(File& f, bool keep) {
    uint16_t result = kErrorFileNotOpen;
    if (f.open) {
        Regs r;
        r.ax = 0x3E00;
        r.bx = f.handle;
        result = dos::Call(r);
        // The handle is given up even when DOS reports an error, so a second close makes no DOS
        // call.
        f.open = false;
        f.handle = 0;
    }
    if (keep) FileError = result;
}

void MakeBackup(const PString& name) {
    PString file = name.substr(0, 79);
    // The last three characters are swapped whatever they are: ORLO.DAT gives ORLO.BAK.
    PString backup = file.substr(0, file.size() >= 3 ? file.size() - 3 : 0) + "BAK";
    SearchRec found;
    FindFirst(file, 0x27, found);  // files only: read-only, hidden, system, archive
    // DOS does not rename onto an existing name, so the old backup goes first, but only when there
    // is a file to take its place. The error from a missing backup is overwritten by RenameFile.
    if (FileError == 0) EraseFile(backup);
    RenameFile(file, backup);
}

void EraseFile(const PString& name) {
    Regs r = NameCall(0x4100, name);
    FileError = dos::Call(r);
}

void RenameFile(const PString& from, const PString& to) {
    Regs r = NameCall(0x5600, from);
    FarPtr p = dos::PutName(dos::kNameB, to);
    r.es = p.seg;
    r.di = p.off;
    FileError = dos::Call(r);
}

bool FileExists(const PString& name) {
    SearchRec found;
    FindFirst(name, 0x3F, found);
    return FileError == 0;
}

void ReadString(File& f, PString& s, bool complemented) {
    uint8_t length = 0;
    ReadBytes(f, &length, 1);
    s.resize(FileError == 0 ? length : 0, 0);
    // If the length could not be read, FileError makes this call return at once.
    ReadBytes(f, s.data(), uint32_t(s.size()));
    if (FileError != 0) {
        s.clear();
        return;
    }
    if (complemented)
        for (uint8_t& c : s) c = uint8_t(255 - c);
}

void WriteString(File& f, const PString& s, bool complemented) {
    PString stored = s;
    if (complemented)
        for (uint8_t& c : stored) c = uint8_t(255 - c);
    // The block starts at the length byte, hence the + 1; that byte is stored plain even when the
    // characters are complemented.
    WriteBytes(f, stored.counted(), uint32_t(stored.size()) + 1);
}

void ChangeDirectory(const PString& path) {
    FileError = 0;
    PString p = path;
    if (p.empty()) return;
    if (p.size() > 3 && p.back() == '\\') p.resize(p.size() - 1);
    uint8_t before = dos::CurrentDrive();
    if (p.size() >= 2 && p[1] == ':') {
        uint8_t letter = p[0] >= 'a' && p[0] <= 'z' ? uint8_t(p[0] - 32) : p[0];
        uint8_t drive = uint8_t(letter - 'A');
        dos::SelectDrive(drive);
        if (dos::CurrentDrive() != drive) {
            FileError = 15;  // invalid drive
            dos::SelectDrive(before);
            return;
        }
        if (p.size() == 2) return;
    }
    Regs r = NameCall(0x3B00, p);
    FileError = dos::Call(r);
    if (FileError != 0) dos::SelectDrive(before);
}

// ---- directory searches ----

namespace {

void TakeResult(SearchRec& s) {
    const uint8_t* dta = dos::Bytes(dos::kDta);
    // DOS keeps its search position in the DTA, so the record holds a copy that FindNext puts
    // back; other searches may run in between.
    std::memcpy(s.dta, dta, sizeof s.dta);
    s.attr = dta[21];
    s.time = uint16_t(dta[22] | dta[23] << 8);
    s.date = uint16_t(dta[24] | dta[25] << 8);
    s.size = uint32_t(dta[26] | dta[27] << 8 | dta[28] << 16 | uint32_t(dta[29]) << 24);
    s.name = dos::GetName(dos::kDta + 30, 13);
}

void SetDta() {
    FarPtr dta = dos::Area(dos::kDta);
    Regs r;
    r.ax = 0x1A00;
    r.ds = dta.seg;
    r.dx = dta.off;
    dos::Call(r);
}

}  // namespace

void FindFirst(const PString& path, uint8_t attributes, SearchRec& s) {
    SetDta();
    Regs r = NameCall(0x4E00, path, attributes);
    FileError = dos::Call(r);
    // On failure s keeps its earlier contents, so look at FileError before using it.
    if (FileError == 0) TakeResult(s);
}

void FindNext(SearchRec& s) {
    SetDta();
    std::memcpy(dos::Bytes(dos::kDta), s.dta, sizeof s.dta);
    Regs r;
    r.ax = 0x4F00;
    FileError = dos::Call(r);
    if (FileError == 0) TakeResult(s);
}

}  // namespace orlo
