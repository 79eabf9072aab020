// DOS file and directory services: handles, reading and writing, names, attributes, the
// current directory of each drive.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_services.h"

namespace platform::dos {

namespace {

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Turns an errno value into a DOS error code. Several host refusals collapse into access denied,
// since DOS has no finer code for them here; an errno not listed yields the caller's `otherwise`.
// It has to be called before another library call can overwrite errno.
uint16_t HostError(int error, uint16_t otherwise) {
    switch (error) {
        case ENOENT: return kFileNotFound;
        case ENOTDIR: return kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
        case ELOOP:
        case ETXTBSY: return kAccessDenied;
        case EROFS: return kWriteProtect;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        case EXDEV: return kNotSameDevice;
        default: return otherwise;
    }
}

bool ReadOnlyDrive(int drive) { return M().dos.drives[drive].read_only != 0; }

// An existing file or directory named by a DOS path. A path that ends in a directory ("C:\",
// "C:\DIR\", "..") names that directory.
struct Target {
    Path path;
    std::string dir, root;  // the host directory holding the entry, and the drive's root
    // The calls below unlink, rename or rmdir `entry.path`, so a symbolic link itself is affected,
    // while opening and permission tests use `entry.real`, the place it leads to.
    DirEntry entry;
    bool is_root = false;
};

// 0, 3 (path not found) or 2 (file not found).
int Locate(const std::string& text, Target& t) {
    if (int e = ParsePath(M(), text, t.path)) return e;
    if (HostDirectory(M(), t.path, t.dir, t.root) != 0) return kPathNotFound;
    // No last component means the path named a directory, so there is no entry to search for. The
    // entry is filled from the directory already resolved, and only an empty directory list makes
    // it the root.
    if (t.path.name.empty()) {
        t.is_root = t.path.dirs.empty();
        t.entry.dos = t.path.dirs.empty() ? "" : t.path.dirs.back();
        t.entry.path = t.entry.real = t.dir;
        t.entry.directory = true;
        return 0;
    }
    // A wildcard or malformed last component cannot name one existing entry, so it reports the
    // same code as a name that is absent.
    if (!t.path.name_valid || t.path.wild) return kFileNotFound;
    if (!FindEntry(t.dir, t.root, t.path.name, t.entry)) return kFileNotFound;
    return 0;
}

// The directory and the new name for something a DOS path is to create: 0 or 3.
int Prepare(const std::string& text, Path& path, std::string& dir, std::string& root) {
    if (int e = ParsePath(M(), text, path)) return e;
    if (HostDirectory(M(), path, dir, root) != 0) return kPathNotFound;
    // Whether the name is already taken is left to the callers, because CreateFile accepts an
    // existing file while MakeDirectory and RenameFile refuse one.
    if (path.name.empty() || !path.name_valid || path.wild) return kPathNotFound;
    return 0;
}

std::string PathOf(const Regs& r) { return StringAt(r.ds, r.dx, 128); }

// Maps a handle number from a register to its slot in the current process. Numbers past the table
// and free slots both give nullptr, which the callers report as an invalid handle.
Handle* HandleOf(uint16_t number) {
    if (number >= Process::kHandles) return nullptr;
    Handle& h = Proc().handles[number];
    return h.kind == Handle::kFree ? nullptr : &h;
}

// Gives the lowest free number, as DOS programs expect when they close a standard handle and open
// a file to take its place. With 0 to 4 in use the answer is 5; a full table gives -1.
int FreeHandle() {
    Process& p = Proc();
    for (int h = 0; h < Process::kHandles; ++h)
        if (p.handles[h].kind == Handle::kFree) return h;
    return -1;
}

// The directory path below the root as the current directory keeps it: "DIR\SUB".
std::string DirectoryText(const std::vector<std::string>& dirs) {
    std::string s;
    for (const std::string& d : dirs) s += (s.empty() ? "" : "\\") + d;
    return s;
}

// Fills the lowest free slot with an open descriptor and returns its number in AX. The slot takes
// over `fd`, which CloseFile or CloseAllFiles later closes. Callers must have seen FreeHandle
// succeed first, since the -1 of a full table would be used as an index here.
void OpenHandle(Regs& r, int fd, uint8_t access, bool write_protected, int drive) {
    int h = FreeHandle();
    Handle& handle = Proc().handles[h];
    handle = Handle{};
    handle.kind = Handle::kFile;
    handle.fd = fd;
    handle.access = access;
    handle.write_protected = write_protected;
    handle.drive = drive;
    r.ax = uint16_t(h);
}

}  // namespace

// Packs a host time into the two DOS words, in local time. The time word holds hour, minute and
// seconds halved in 5, 6 and 5 bits; the date word holds years since 1980, month and day in 7, 4
// and 5 bits.
void DosStamp(time_t t, uint16_t& time, uint16_t& date) {
    tm local;
    localtime_r(&t, &local);
    // Seven bits of year cover 1980 to 2107, so times outside are clamped to the nearest end
    // instead of wrapping. The lower end packs to time 0 and date 0021h, the upper to BF7Dh and
    // FF9Fh.
    if (local.tm_year < 80) local = tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    if (local.tm_year > 207) local = tm{58, 59, 23, 31, 11, 207, 0, 0, 0, 0, nullptr};
    time = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    date = uint16_t((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

// Reverses DosStamp to the two-second precision DOS keeps. Fields are not range checked: mktime
// normalises odd ones, so month 0 becomes December of the year before. A tm_isdst of -1 lets
// mktime work out daylight saving for that date.
time_t HostTime(uint16_t time, uint16_t date) {
    tm local{};
    local.tm_sec = (time & 31) * 2;
    local.tm_min = (time >> 5) & 63;
    local.tm_hour = time >> 11;
    local.tm_mday = date & 31;
    local.tm_mon = ((date >> 5) & 15) - 1;
    local.tm_year = (date >> 9) + 80;
    local.tm_isdst = -1;
    return mktime(&local);
}

uint8_t Attributes(const std::string& host_path, bool directory) {
    if (directory) return 0x10;
    // Read-only: no write permission at all, or none for this user.
    struct stat st;
    // A path that stat cannot reach counts as read-only, so the callers that want to change it
    // refuse. A file of mode 0444 gives 21h, one this user may write gives 20h.
    bool read_only = stat(host_path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0 ||
                     access(host_path.c_str(), W_OK) != 0;
    return uint8_t(0x20 | (read_only ? 0x01 : 0));
}

void CreateFile(Regs& r) {
    Path path;
    std::string dir, root;
    if (int e = Prepare(PathOf(r), path, dir, root)) return Fail(r, uint16_t(e));
    if (r.cx & 0x18) return Fail(r, kAccessDenied);  // volume labels and directories are not files
    if (ReadOnlyDrive(path.drive)) return Fail(r, kWriteProtect);
    // The table is checked before open, because open would already create or empty the file and
    // there would then be no slot to hold the descriptor.
    if (FreeHandle() < 0) return Fail(r, kTooManyOpenFiles);
    DirEntry entry;
    int fd;
    if (FindEntry(dir, root, path.name, entry)) {
        if (entry.directory || entry.outside || (Attributes(entry.real, false) & 0x01))
            return Fail(r, kAccessDenied);
        // `entry.real` is used because the host name may differ from the DOS name in case or be
        // hidden behind an alias. Its links are already resolved, so O_NOFOLLOW makes the open
        // fail with ELOOP if a link stands there now.
        fd = open(entry.real.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    } else {
        // A new name; the host may still hold something DOS does not show under it.
        fd = open(Join(dir, path.name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) return Fail(r, HostError(errno, kAccessDenied));
    if (r.cx & 0x01) {
        struct stat st;
        // Write permission is removed after the open, since the host checks it at that moment:
        // this handle can still write the new file, but later opens for writing are refused.
        if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & ~mode_t(0222));
    }
    OpenHandle(r, fd, 2, false, path.drive);
}

void OpenFile(Regs& r) {
    // The low three bits hold the access mode: 0 read, 1 write, 2 both. The higher bits, sharing
    // and inheritance, are ignored.
    uint8_t access = r.al() & 0x07;
    if (access > 2) return Fail(r, kInvalidAccess);
    Target t;
    if (int e = Locate(PathOf(r), t)) return Fail(r, uint16_t(e));
    if (t.entry.directory || t.entry.outside) return Fail(r, kAccessDenied);
    if (access != 0 && (Attributes(t.entry.real, false) & 0x01)) return Fail(r, kAccessDenied);
    if (FreeHandle() < 0) return Fail(r, kTooManyOpenFiles);
    // On a read-only drive a request to write still opens, with a read-only descriptor. The handle
    // keeps the access asked for and is marked protected, so the error appears at the first
    // WriteFile and not here.
    bool protect = ReadOnlyDrive(t.path.drive);
    int flags = protect || access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    int fd = open(t.entry.real.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Fail(r, HostError(errno, kAccessDenied));
    OpenHandle(r, fd, access, protect && access != 0, t.path.drive);
}

void CloseFile(Regs& r) {
    Handle* h = HandleOf(r.bx);
    if (h == nullptr) return Fail(r, kInvalidHandle);
    // Console slots are freed without closing their descriptors; a later slot may refer to the
    // same console.
    if (h->kind == Handle::kFile) close(h->fd);
    *h = Handle{};
}

void CloseAllFiles() {
    for (Handle& h : Proc().handles) {
        if (h.kind != Handle::kFile) continue;
        close(h.fd);
        h = Handle{};
    }
}

void ReadFile(Regs& r) {
    Handle* h = HandleOf(r.bx);
    if (h == nullptr) return Fail(r, kInvalidHandle);
    if (h->access == 1) return Fail(r, kAccessDenied);
    std::vector<uint8_t> buffer(r.cx);
    size_t got = 0;
    if (h->kind == Handle::kConsole) {
        got = ReadConsole(h->fd, buffer.data(), buffer.size());
    } else if (h->kind == Handle::kFile) {
        // A host read may return less than asked, so it is repeated until the request is full or
        // the file ends. A short count in AX therefore means end of file, and 0 means nothing was
        // left. The console is read with a single call instead, and the null device gives 0 bytes.
        while (got < buffer.size()) {
            ssize_t n = read(h->fd, buffer.data() + got, buffer.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Fail(r, kAccessDenied);
            if (n == 0) break;
            got += size_t(n);
        }
    }
    // The linear address is segment times 16 plus offset: DS 1234h with DX 0010h gives 12350h. CX
    // limits the count to 65535, so it fits in AX.
    CopyIn(uint32_t(r.ds) * 16 + r.dx, buffer.data(), got);
    r.ax = uint16_t(got);
}

void WriteFile(Regs& r) {
    Handle* h = HandleOf(r.bx);
    if (h == nullptr) return Fail(r, kInvalidHandle);
    if (h->access == 0) return Fail(r, kAccessDenied);
    if (h->write_protected) return Fail(r, kWriteProtect);
    std::vector<uint8_t> buffer(r.cx);
    CopyOut(uint32_t(r.ds) * 16 + r.dx, buffer.data(), buffer.size());
    // The console has separate descriptors for input and output; a file uses one for both.
    int fd = h->kind == Handle::kConsole ? h->out_fd : h->fd;
    if (h->kind == Handle::kNull) {
        r.ax = r.cx;
        return;
    }
    if (h->kind == Handle::kFile && buffer.empty()) {
        // A write of nothing sets the file's end at the current position.
        off_t at = lseek(fd, 0, SEEK_CUR);
        // This cuts the file when the position lies before its end and extends it when the
        // position lies beyond. The position itself does not move.
        if (at < 0 || ftruncate(fd, at) != 0) return Fail(r, HostError(errno, kAccessDenied));
        r.ax = 0;
        return;
    }
    if (h->kind == Handle::kConsole) {
        WriteConsole(fd, buffer.data(), buffer.size());
        r.ax = uint16_t(buffer.size());
        return;
    }
    size_t put = 0;
    while (put < buffer.size()) {
        ssize_t n = write(fd, buffer.data() + put, buffer.size() - put);
        if (n < 0 && errno == EINTR) continue;
        // An error is reported only if nothing was written yet. After a partial write, or on a
        // full disk, the call succeeds with the smaller count, so the program learns how many
        // bytes got through.
        if (n < 0 && errno != ENOSPC && put == 0 && h->kind == Handle::kFile)
            return Fail(r, HostError(errno, kAccessDenied));
        if (n <= 0) break;  // a full disk: fewer bytes written than asked, as DOS reports it
        put += size_t(n);
    }
    r.ax = uint16_t(put);
}

void EraseFile(Regs& r) {
    Target t;
    if (int e = Locate(PathOf(r), t)) return Fail(r, uint16_t(e));
    if (t.entry.directory) return Fail(r, kAccessDenied);
    if (ReadOnlyDrive(t.path.drive)) return Fail(r, kWriteProtect);
    if (Attributes(t.entry.real, false) & 0x01) return Fail(r, kAccessDenied);
    // Removes the directory entry itself: for a symbolic link the link goes and the file it leads
    // to stays, although the read-only test above looked at that file.
    if (unlink(t.entry.path.c_str()) != 0) return Fail(r, HostError(errno, kAccessDenied));
}

void SeekFile(Regs& r) {
    Handle* h = HandleOf(r.bx);
    if (h == nullptr) return Fail(r, kInvalidHandle);
    if (r.al() > 2) return Fail(r, kInvalidFunction);
    // Devices have no position, so a seek on them succeeds and reports 0.
    if (h->kind != Handle::kFile) {
        r.ax = r.dx = 0;
        return;
    }
    uint32_t offset = uint32_t(r.cx) << 16 | r.dx;
    // From the start of the file the offset is unsigned and reaches 4 GB; from the current
    // position or the end it is signed. FFFF:FFFE is 4294967294 with AL 0, but -2 with AL 1, which
    // moves from position 10 to 8.
    int64_t target = offset;
    if (r.al() != 0) {
        off_t base = lseek(h->fd, 0, r.al() == 1 ? SEEK_CUR : SEEK_END);
        if (base < 0) return Fail(r, kSeekError);
        target = int64_t(base) + int32_t(offset);
    }
    // The new position must fit in DX:AX, so both a negative one and one past 32 bits are refused
    // before the file pointer moves.
    if (target < 0 || target > int64_t(0xFFFFFFFF)) return Fail(r, kSeekError);
    if (lseek(h->fd, off_t(target), SEEK_SET) < 0) return Fail(r, kSeekError);
    r.ax = uint16_t(target);
    r.dx = uint16_t(target >> 16);
}

void FileAttributes(Regs& r) {
    if (r.al() > 1) return Fail(r, kInvalidFunction);
    Target t;
    if (int e = Locate(PathOf(r), t)) return Fail(r, uint16_t(e));
    uint8_t now = Attributes(t.entry.real, t.entry.directory);
    if (r.al() == 0) {
        r.cx = now;
        r.ax = now;
        return;
    }
    uint16_t want = r.cx;
    if (ReadOnlyDrive(t.path.drive)) return Fail(r, kWriteProtect);
    // The host keeps only read-only: hidden, system and volume bits cannot be set, and a file
    // cannot become a directory.
    if ((want & 0x0E) || ((want & 0x10) && !t.entry.directory) || t.entry.outside)
        return Fail(r, kAccessDenied);
    // Directories and requests that leave the read-only bit as it is succeed without touching the
    // host.
    if (t.entry.directory || bool(want & 0x01) == bool(now & 0x01)) return;
    struct stat st;
    if (stat(t.entry.real.c_str(), &st) != 0) return Fail(r, HostError(errno, kAccessDenied));
    // Setting read-only clears write permission for everyone, but clearing it returns it to the
    // owner alone: 0664 becomes 0444 and then 0644.
    mode_t mode = want & 0x01 ? st.st_mode & ~mode_t(0222) : st.st_mode | S_IWUSR;
    if (chmod(t.entry.real.c_str(), mode & 07777) != 0)
        return Fail(r, HostError(errno, kAccessDenied));
}

void DeviceInfo(Regs& r) {
    Handle* h = HandleOf(r.bx);
    if (h == nullptr) return Fail(r, kInvalidHandle);
    switch (h->kind) {
        case Handle::kConsole: r.dx = 0x80D3; break;  // character device: console in and out
        case Handle::kNull: r.dx = 0x8084; break;     // character device: NUL
        default: r.dx = uint16_t(h->drive); break;    // a file on that drive
    }
    r.ax = r.dx;
}

void RenameFile(Regs& r) {
    Target from;
    if (int e = Locate(PathOf(r), from)) return Fail(r, uint16_t(e));
    if (from.path.name.empty()) return Fail(r, kAccessDenied);
    Path to;
    std::string dir, root;
    int e = ParsePath(M(), StringAt(r.es, r.di, 128), to);
    // The drives are compared before Prepare looks at the target directory, so a rename across
    // drives reports that error even if the directory does not exist there.
    if (e == 0 && to.drive != from.path.drive) return Fail(r, kNotSameDevice);
    if (e == 0) e = Prepare(StringAt(r.es, r.di, 128), to, dir, root);
    if (e) return Fail(r, uint16_t(e));
    if (ReadOnlyDrive(from.path.drive)) return Fail(r, kWriteProtect);
    DirEntry existing;
    if (FindEntry(dir, root, to.name, existing)) return Fail(r, kAccessDenied);
    // A directory may be renamed in place but not moved to another parent; files may move within
    // the drive.
    if (from.entry.directory && dir != from.dir) return Fail(r, kAccessDenied);
    std::string target = Join(dir, to.name);
    // The search above sees what DOS sees. The host may hold a hidden file, device or dangling
    // link under the new name, and RENAME_NOREPLACE keeps it from being overwritten.
    if (renameat2(AT_FDCWD, from.entry.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
        0)
        return;
    if (errno != EINVAL && errno != ENOSYS) return Fail(r, HostError(errno, kAccessDenied));
    // A file system that cannot refuse to replace: look first.
    struct stat st;
    if (lstat(target.c_str(), &st) == 0) return Fail(r, kAccessDenied);
    if (rename(from.entry.path.c_str(), target.c_str()) != 0)
        return Fail(r, HostError(errno, kAccessDenied));
}

void FileDateTime(Regs& r) {
    Handle* h = HandleOf(r.bx);
    if (h == nullptr) return Fail(r, kInvalidHandle);
    if (r.al() > 1) return Fail(r, kInvalidFunction);
    if (r.al() == 0) {
        struct stat st;
        time_t t = time(nullptr);
        if (h->kind == Handle::kFile && fstat(h->fd, &st) == 0) t = st.st_mtime;
        DosStamp(t, r.cx, r.dx);
        return;
    }
    if (h->kind != Handle::kFile) return;
    // The drive is tested as well as the handle, because a handle opened for reading on a
    // read-only drive is not marked as protected.
    if (h->write_protected || ReadOnlyDrive(h->drive)) return Fail(r, kWriteProtect);
    timespec times[2];
    // The access time stays as it is; only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = HostTime(r.cx, r.dx);
    times[1].tv_nsec = 0;
    if (futimens(h->fd, times) != 0) return Fail(r, HostError(errno, kAccessDenied));
}

void MakeDirectory(Regs& r) {
    Path path;
    std::string dir, root;
    if (int e = Prepare(PathOf(r), path, dir, root)) return Fail(r, uint16_t(e));
    std::vector<std::string> dirs = path.dirs;
    dirs.push_back(path.name);
    // ChangeDirectory applies the same limit, so a directory made here has a path that can also
    // become the current one.
    if (DirectoryText(dirs).size() > kMaxDirectory) return Fail(r, kPathNotFound);
    if (ReadOnlyDrive(path.drive)) return Fail(r, kWriteProtect);
    DirEntry existing;
    if (FindEntry(dir, root, path.name, existing)) return Fail(r, kAccessDenied);
    if (mkdir(Join(dir, path.name).c_str(), 0777) != 0)
        return Fail(r, HostError(errno, kAccessDenied));
}

void RemoveDirectory(Regs& r) {
    Target t;
    int e = Locate(PathOf(r), t);
    // For directory calls a missing name, or one that belongs to a file, is a path error and not a
    // file error.
    if (e == kFileNotFound || (e == 0 && !t.entry.directory)) e = kPathNotFound;
    if (e) return Fail(r, uint16_t(e));
    if (t.is_root) return Fail(r, kAccessDenied);
    std::vector<std::string> dirs = t.path.dirs;
    // Directories {"A"} with name "B" and directories {"A", "B"} with no name both give "A\B", so
    // either spelling matches the stored current directory.
    if (!t.path.name.empty()) dirs.push_back(t.path.name);
    if (DirectoryText(dirs) == M().dos.current_dir[t.path.drive])
        return Fail(r, kRemoveCurrentDirectory);
    if (ReadOnlyDrive(t.path.drive)) return Fail(r, kWriteProtect);
    if (rmdir(t.entry.path.c_str()) != 0) {
        uint16_t code = HostError(errno, kAccessDenied);
        return Fail(r, code == kFileNotFound ? uint16_t(kPathNotFound) : code);
    }
}

void ChangeDirectory(Regs& r) {
    Target t;
    int e = Locate(PathOf(r), t);
    if (e == kFileNotFound || (e == 0 && (!t.entry.directory || t.entry.outside)))
        e = kPathNotFound;
    if (e) return Fail(r, uint16_t(e));
    std::vector<std::string> dirs = t.path.dirs;
    if (!t.path.name.empty()) dirs.push_back(t.path.name);
    std::string text = DirectoryText(dirs);
    if (text.size() > kMaxDirectory) return Fail(r, kPathNotFound);
    char* current = M().dos.current_dir[t.path.drive];
    // Clearing the whole field first leaves no tail of a longer old path behind a shorter new one.
    // The length check has to come before this, as the field has a fixed size.
    std::memset(current, 0, sizeof M().dos.current_dir[0]);
    std::memcpy(current, text.data(), text.size());
}

void CurrentDirectory(Regs& r) {
    int drive = DriveNumber(r.dl());
    if (drive < 0) return Fail(r, kInvalidDrive);
    const char* current = M().dos.current_dir[drive];
    // The terminating zero is copied too. The text carries neither drive letter nor leading
    // backslash, so the root arrives as a single zero byte.
    CopyIn(uint32_t(r.ds) * 16 + r.si, current, std::strlen(current) + 1);
    r.ax = 0x0100;
}

}  // namespace platform::dos
