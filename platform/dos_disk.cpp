// The disks: free space (INT 21h 36h), the drive queries of IOCTL (INT 21h 44h), and the
// BIOS disk service (INT 13h) for the mapped hard disks.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos_services.h"
#include "platform/services.h"

namespace platform {

namespace dos {

namespace {

// Total and free bytes of a drive's host file system.
void DriveBytes(int drive, uint64_t& total, uint64_t& free) {
    total = free = 0;
    std::string root = DriveRoot(M(), drive);
    struct statvfs vfs;
    if (!root.empty() && statvfs(root.c_str(), &vfs) == 0) {
        total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
        free = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    }
}

}  // namespace

void FreeSpace(Regs& r) {
    int drive = DriveNumber(r.dl());
    if (drive < 0) {
        r.ax = 0xFFFF;
        return;
    }
    const Drive& d = M().dos.drives[drive];
    uint64_t total, free;
    DriveBytes(drive, total, free);
    if (d.has_free) free = uint64_t(d.free_kb) * 1024;
    total = std::max(total, free);
    // 512-byte sectors, as few per cluster as keep the count within 16 bits, 64 at most: so
    // a large disk shows just under 2 GB, as DOS shows it. A given free space sets the
    // cluster size by itself, so that it is reported to the kilobyte.
    uint64_t basis = d.has_free ? free : total;
    uint32_t sectors = 1;
    while (sectors < 64 && basis > uint64_t(sectors) * 512 * 0xFFFF) sectors *= 2;
    uint64_t cluster = uint64_t(sectors) * 512;
    uint64_t free_clusters = std::min<uint64_t>(free / cluster, 0xFFFF);
    uint64_t total_clusters = std::min<uint64_t>(std::max(total / cluster, free_clusters), 0xFFFF);
    r.ax = uint16_t(sectors);
    r.bx = uint16_t(free_clusters);
    r.cx = 512;
    r.dx = uint16_t(total_clusters);
}

void DriveIoctl(Regs& r) {
    uint8_t function = r.al();
    if (function != 0x08 && function != 0x09 && function != 0x0E)
        return Fail(r, kInvalidFunction);
    if (DriveNumber(r.bl()) < 0) return Fail(r, kInvalidDrive);
    switch (function) {
        case 0x08: r.ax = 1; break;  // fixed: every mapped drive is a hard disk
        case 0x09: r.dx = 0; break;  // local
        case 0x0E: r.ax = 0; break;  // the only letter of its drive
    }
}

}  // namespace dos

namespace {

// The BIOS's hard disks 80h, 81h ...: the drives from C: on that are mapped as hard disks
// (every drive but the default D: and Z:), in letter order. The drive for `number`, or -1;
// `count` gets the number of hard disks.
int HardDisk(uint8_t number, int& count) {
    count = 0;
    int found = -1;
    for (int d = 2; d < 26; ++d) {
        if (!dos::DriveMapped(CurrentMachine(), d) || !CurrentMachine().dos.drives[d].hard_disk)
            continue;
        if (number >= 0x80 && count == number - 0x80) found = d;
        ++count;
    }
    return found;
}

}  // namespace

void DiskInterrupt(Regs& r) {
    detail::NoteActivity();
    int count = 0;
    int drive = HardDisk(r.dl(), count);
    if (drive < 0) {
        r.set_ah(r.dl() >= 0x80 ? 0x07 : 0x01);
        r.carry = true;
        return;
    }
    r.carry = false;
    switch (r.ah()) {
        case 0x00:  // reset
            r.set_ah(0);
            break;
        case 0x08: {
            // A geometry the size of the host's file system, within what CHS can address.
            uint64_t total, free;
            dos::DriveBytes(drive, total, free);
            uint32_t heads = total <= uint64_t(1024) * 16 * 63 * 512 ? 16 : 255;
            uint64_t cylinders = std::clamp<uint64_t>(total / (uint64_t(heads) * 63 * 512), 1, 1024);
            uint32_t last = uint32_t(cylinders - 1);
            r.ax = 0;
            r.set_ch(uint8_t(last));
            r.set_cl(uint8_t((last >> 2 & 0xC0) | 63));
            r.set_dh(uint8_t(heads - 1));
            r.set_dl(uint8_t(count));
            break;
        }
        case 0x0C: {
            // Parking: whatever the host holds for the disk is written out.
            int fd = open(CurrentMachine().dos.drives[drive].host_dir, O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                syncfs(fd);
                close(fd);
            } else {
                sync();
            }
            r.set_ah(0);
            break;
        }
        default:
            r.set_ah(0x01);
            r.carry = true;
            break;
    }
}

}  // namespace platform
