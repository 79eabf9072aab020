// DOS files, directories, searches and drives on an in-process machine whose drives are
// temporary host directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_machine.h"
#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The fixture for all tests here. It gives a machine the drives C:, E: and the read-only R:, each
// a directory under one temporary root. The helpers load registers, call INT 21h and turn the
// answer into C++ values, while the tests look at the same files from the host's side. Strings and
// buffers handed to DOS live in one 4096-byte block: eight text slots from 000h, the data buffer
// at 800h, and search areas and file control blocks from C00h up.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orlo-dos-XXXXXX";
        root_ = mkdtemp(name);
        fs::create_directories(root_ / "c");
        fs::create_directories(root_ / "e");
        fs::create_directories(root_ / "r");
        MapDrive(m, 'C', (root_ / "c").string(), "", false, nullptr);
        MapDrive(m, 'E', (root_ / "e").string(), "", false, nullptr);
        MapDrive(m, 'R', (root_ / "r").string(), "", true, nullptr);
        BootDos(m, "");
        scratch_ = LowAlloc(4096);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path C(const std::string& rel = "") const { return root_ / "c" / rel; }
    fs::path R(const std::string& rel = "") const { return root_ / "r" / rel; }

    // The stream is a temporary, so the file is written and closed by the end of the statement and
    // the next DOS call sees all of it.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A string in conventional memory; a few live at once.
    FarPtr Text(const std::string& s) {
        // Slots are 256 bytes each and are taken in turn, at offsets 000h to 700h. A string with
        // its final zero must fit in one slot, and the ninth call overwrites the first string.
        FarPtr p{uint16_t(next_ * 256), scratch_.seg};
        next_ = (next_ + 1) % 8;
        std::memcpy(Far(p), s.c_str(), s.size() + 1);
        return p;
    }
    // There are 1024 bytes from here to the search area at C00h. Write, ReadHandle and CurrentDir
    // share them, so each call replaces what the one before left.
    FarPtr Buffer() const { return FarPtr{0x800, scratch_.seg}; }

    // DS:DX is set to the text even when the path is empty. A call that needs a value of its own
    // in DX, such as selecting a drive, must fill in its registers itself.
    Regs Dos(uint16_t ax, const std::string& path = "", uint16_t bx = 0, uint16_t cx = 0) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        FarPtr p = Text(path);
        r.ds = p.seg;
        r.dx = p.off;
        Int(0x21, r);
        return r;
    }
    // AX holds an error code only when the carry flag is set; otherwise it is the call's result
    // and this returns 0.
    static int Error(const Regs& r) { return r.carry ? r.ax : 0; }

    // A handle comes back as it is and an error as its negative, so -2 means DOS error 2 and one
    // number tells the two apart.
    int Open(const std::string& path, uint8_t mode) {
        Regs r = Dos(uint16_t(0x3D00 | mode), path);
        return r.carry ? -r.ax : r.ax;
    }
    int Create(const std::string& path) {
        Regs r = Dos(0x3C00, path);
        return r.carry ? -r.ax : r.ax;
    }
    // The data must fit in the 1024-byte buffer. With empty data CX is 0, which DOS takes as an
    // order to cut or extend the file to the current position.
    Regs Write(int handle, const std::string& data) {
        std::memcpy(Far(Buffer()), data.data(), data.size());
        Regs r;
        r.ax = 0x4000;
        r.bx = uint16_t(handle);
        r.cx = uint16_t(data.size());
        r.ds = Buffer().seg;
        r.dx = Buffer().off;
        Int(0x21, r);
        return r;
    }
    // An error comes back as text such as "error 5", so that a test can compare either outcome
    // with one string. The length is taken from AX, which at the end of the file is less than n.
    std::string ReadHandle(int handle, uint16_t n) {
        Regs r;
        r.ax = 0x3F00;
        r.bx = uint16_t(handle);
        r.cx = n;
        r.ds = Buffer().seg;
        r.dx = Buffer().off;
        Int(0x21, r);
        if (r.carry) return "error " + std::to_string(r.ax);
        return std::string(reinterpret_cast<char*>(Far(Buffer())), r.ax);
    }
    // The signed offset is split over CX:DX: -5 is FFFFFFFBh, so CX = FFFFh and DX = FFFBh. The
    // new position comes back in DX:AX. After a failure that value is no position, so a caller
    // that expects one must look at `error`.
    uint32_t Seek(int handle, uint8_t how, int32_t offset, int* error = nullptr) {
        Regs r;
        r.ax = uint16_t(0x4200 | how);
        r.bx = uint16_t(handle);
        r.cx = uint16_t(uint32_t(offset) >> 16);
        r.dx = uint16_t(offset);
        Int(0x21, r);
        if (error) *error = Error(r);
        return uint32_t(r.dx) << 16 | r.ax;
    }
    void Close(int handle) { Dos(0x3E00, "", uint16_t(handle)); }
    Regs Rename(const std::string& from, const std::string& to) {
        Regs r;
        r.ax = 0x5600;
        // Both names must be in memory at the same time, which is what the separate text slots
        // allow.
        FarPtr a = Text(from), b = Text(to);
        r.ds = a.seg;
        r.dx = a.off;
        r.es = b.seg;
        r.di = b.off;
        Int(0x21, r);
        return r;
    }
    // Here drives count from 1 for A:, so 3 is C:, and 0 stands for the current drive. DOS gives
    // the path without a drive letter or a leading backslash.
    std::string CurrentDir(uint8_t drive = 0) {
        Regs r;
        r.ax = 0x4700;
        r.dx = drive;
        r.ds = Buffer().seg;
        r.si = Buffer().off;
        Int(0x21, r);
        if (r.carry) return "error " + std::to_string(r.ax);
        return reinterpret_cast<char*>(Far(Buffer()));
    }

    // Every name a search finds, in the order DOS gives them; or the error of find first.
    std::vector<std::string> Find(const std::string& mask, uint8_t attributes, int* error = nullptr) {
        std::vector<std::string> names;
        // The search keeps its state in this transfer area, away from the text slots and the data
        // buffer, so that the calls made between two steps of the search do not disturb it.
        FarPtr dta{0xC00, scratch_.seg};
        Regs set;
        set.ax = 0x1A00;
        set.ds = dta.seg;
        set.dx = dta.off;
        Int(0x21, set);
        Regs r = Dos(0x4E00, mask, 0, attributes);
        if (error) *error = Error(r);
        // The name lies at 1Eh in the transfer area and is copied out before find next replaces
        // it. A search that has begun must end with error 18; one that finds nothing at all skips
        // the loop, and its code is left in `error`.
        while (!r.carry) {
            names.push_back(reinterpret_cast<char*>(Far(dta) + 0x1E));
            r = Dos(0x4F00);
            if (r.carry) {
                EXPECT_EQ(r.ax, 18) << mask;
            }
        }
        return names;
    }

    TestMachine tm{{.virtual_time = true}};
    // A reference into tm, which must therefore be declared, and so constructed, before it.
    Machine& m = tm.machine();
    fs::path root_;
    FarPtr scratch_;
    int next_ = 0;
};

TEST_F(DosTest, ErrorCodes) {
    fs::create_directories(C("full"));
    Write(C("full/x.txt"), "x");
    Write(C("file.txt"), "data");
    Write(R("ro.txt"), "r");
    Write(root_ / "e" / "other.txt", "e");
    struct Case {
        const char* what;
        // The call is kept as a function so that it runs in the loop below, one case after another
        // on the same files, and not while the table is being built.
        std::function<Regs()> call;
        int error;
    };
    const Case cases[] = {
        {"open a missing file", [&] { return Dos(0x3D00, "C:\\MISSING.TXT"); }, 2},
        {"open in a missing directory", [&] { return Dos(0x3D00, "C:\\NODIR\\FILE.TXT"); }, 3},
        {"open on an unmapped drive", [&] { return Dos(0x3D00, "Q:\\FILE.TXT"); }, 3},
        {"open with access code 3", [&] { return Dos(0x3D03, "C:\\FILE.TXT"); }, 12},
        {"open with a wildcard", [&] { return Dos(0x3D00, "C:\\*.TXT"); }, 2},
        {"open a directory", [&] { return Dos(0x3D00, "C:\\FULL"); }, 5},
        {"read an unused handle", [&] { return Dos(0x3F00, "", 7, 1); }, 6},
        {"close a handle past the table", [&] { return Dos(0x3E00, "", 99); }, 6},
        {"seek with AL=3", [&] { return Dos(0x4203, "", 1); }, 1},
        {"create on a read-only drive", [&] { return Dos(0x3C00, "R:\\NEW.TXT"); }, 19},
        {"write on a read-only drive",
         [&] {
             // The open for reading and writing has to succeed here: with a failed open the write
             // would get a bad handle and report 6 instead of 19. So it is the write that is
             // refused.
             int h = Open("R:\\RO.TXT", 2);
             Regs r = Write(h, "x");
             Close(h);
             return r;
         },
         19},
        {"erase on a read-only drive", [&] { return Dos(0x4100, "R:\\RO.TXT"); }, 19},
        {"rename on a read-only drive", [&] { return Rename("R:\\RO.TXT", "R:\\NEW.TXT"); }, 19},
        {"mkdir on a read-only drive", [&] { return Dos(0x3900, "R:\\NEWDIR"); }, 19},
        {"rename across drives", [&] { return Rename("C:\\FILE.TXT", "E:\\FILE.TXT"); }, 17},
        {"rename onto an existing name", [&] { return Rename("C:\\FILE.TXT", "C:\\FULL"); }, 5},
        {"rename a missing file", [&] { return Rename("C:\\NONE.TXT", "C:\\NEW.TXT"); }, 2},
        {"erase a directory", [&] { return Dos(0x4100, "C:\\FULL"); }, 5},
        {"erase a missing file", [&] { return Dos(0x4100, "C:\\NONE.TXT"); }, 2},
        {"mkdir where a file is", [&] { return Dos(0x3900, "C:\\FILE.TXT"); }, 5},
        {"mkdir in a missing directory", [&] { return Dos(0x3900, "C:\\NODIR\\SUB"); }, 3},
        {"rmdir a directory that is not empty", [&] { return Dos(0x3A00, "C:\\FULL"); }, 5},
        {"rmdir a file", [&] { return Dos(0x3A00, "C:\\FILE.TXT"); }, 3},
        {"chdir to a missing directory", [&] { return Dos(0x3B00, "C:\\NODIR"); }, 3},
        {"chdir to a file", [&] { return Dos(0x3B00, "C:\\FILE.TXT"); }, 3},
        {"create a volume label", [&] { return Dos(0x3C00, "C:\\LABEL", 0, 0x08); }, 5},
        {"hide a file", [&] { return Dos(0x4301, "C:\\FILE.TXT", 0, 0x02); }, 5},
        {"find first in a missing directory", [&] { return Dos(0x4E00, "C:\\NODIR\\*.*"); }, 3},
        {"find first matching nothing", [&] { return Dos(0x4E00, "C:\\*.XYZ"); }, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.call()), c.error) << c.what;
    // 17 is Q:, which is not mapped. This call reports an invalid drive as 15, where opening a
    // file on Q: gives 3.
    EXPECT_EQ(CurrentDir(17), "error 15");
    // The refused calls must also have left the host's files alone, not just have returned the
    // right code.
    EXPECT_EQ(Read(R("ro.txt")), "r");
    EXPECT_FALSE(fs::exists(R("NEW.TXT")));
}

TEST_F(DosTest, TooManyOpenFiles) {
    Write(C("a.txt"), "a");
    std::vector<int> handles;
    // A program has 20 handles and the standard devices hold 0 to 4, so 15 opens fill 5 to 19 and
    // the next one gets error 4.
    for (int i = 0; i < 15; ++i) handles.push_back(Open("C:\\A.TXT", 0));
    EXPECT_EQ(handles.front(), 5);  // after the five standard devices
    EXPECT_EQ(handles.back(), 19);
    EXPECT_EQ(Open("C:\\A.TXT", 0), -4);
    Close(7);
    // A freed handle in the middle of the table is the one given out next, as DOS hands out the
    // lowest free number.
    EXPECT_EQ(Open("C:\\A.TXT", 0), 7);
}

TEST_F(DosTest, CreateWriteSeekReadTruncate) {
    int h = Create("C:\\NOTES.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(Write(h, "hello, world").ax, 12);
    EXPECT_EQ(Seek(h, 2, 0), 12u);   // from the end: the size
    // The position was 12, so 5 back is 7, where "world" begins. The read below asks for 100 bytes
    // and gets the 5 that are left, which is no error.
    EXPECT_EQ(Seek(h, 1, -5), 7u);   // back from the current position
    EXPECT_EQ(ReadHandle(h, 100), "world");
    EXPECT_EQ(Seek(h, 0, 5), 5u);
    EXPECT_EQ(Write(h, "").ax, 0);   // writing nothing cuts the file here
    int error = 0;
    // The position is still 5 after the cut, so 6 back would be -1.
    Seek(h, 1, -6, &error);
    EXPECT_EQ(error, 25);            // before the start
    Close(h);
    EXPECT_EQ(Read(C("NOTES.TXT")), "hello");

    // Read-only and write-only handles refuse the other direction.
    h = Open("C:\\NOTES.TXT", 0);
    EXPECT_EQ(Error(Write(h, "x")), 5);
    Close(h);
    // Without a drive or a leading backslash the name is looked up in the current directory, here
    // the root of C:, and the lower case finds NOTES.TXT.
    h = Open("notes.txt", 1);
    EXPECT_EQ(ReadHandle(h, 1), "error 5");
    Close(h);

    // Creating an existing file (found without regard to case) truncates it.
    Write(C("Mixed.Txt"), "old content");
    h = Create("C:\\MIXED.TXT");
    Write(h, "new");
    Close(h);
    // Without the truncation the file would read "new content". The next check makes sure that no
    // second file with the upper case name has appeared beside it.
    EXPECT_EQ(Read(C("Mixed.Txt")), "new");
    EXPECT_FALSE(fs::exists(C("MIXED.TXT")));
}

TEST_F(DosTest, HostNamesAsDosSeesThem) {
    Write(C("A Long Name.text"), "long");
    Write(C(".secret"), "hidden");
    Write(C("tool"), "#!/bin/sh\n");
    fs::permissions(C("tool"), fs::perms::owner_all);
    Write(C("plain"), "no extension, not executable");
    std::set<std::string> seen;
    for (const std::string& n : Find("C:\\*.*", 0x3F)) seen.insert(n);
    // The long name loses its blanks, is cut to six letters and "~1", and keeps three letters of
    // its extension. An executable without an extension is shown as .EXE, and a name that starts
    // with a dot is not shown.
    EXPECT_EQ(seen, (std::set<std::string>{"ALONGN~1.TEX", "TOOL.EXE", "PLAIN"}));
    int h = Open("c:\\alongn~1.tex", 0);
    EXPECT_EQ(ReadHandle(h, 10), "long");
    Close(h);
    EXPECT_GE(Open("C:\\TOOL.EXE", 0), 5);
    // A file answers to the name a search shows, not to its host name: "tool" can be opened as
    // TOOL.EXE but not as TOOL.
    EXPECT_EQ(Open("C:\\TOOL", 0), -2);
    EXPECT_EQ(Open("C:\\.SECRET", 0), -2);
}

TEST_F(DosTest, DirectoriesAndTheCurrentDirectoryOfEachDrive) {
    EXPECT_EQ(Error(Dos(0x3900, "C:\\WORK")), 0);
    EXPECT_EQ(Error(Dos(0x3900, "C:\\WORK\\SUB")), 0);
    EXPECT_TRUE(fs::is_directory(C("WORK/SUB")));
    EXPECT_EQ(Error(Dos(0x3B00, "work\\sub")), 0);
    EXPECT_EQ(CurrentDir(), "WORK\\SUB");
    EXPECT_EQ(CurrentDir(3), "WORK\\SUB");
    // A directory that is current cannot be removed. This is reported as 16, not as the 5 of a
    // directory that is not empty.
    EXPECT_EQ(Error(Dos(0x3A00, "C:\\WORK\\SUB")), 16);  // the current directory
    int h = Create("HERE.TXT");  // relative to the current directory
    Close(h);
    EXPECT_TRUE(fs::exists(C("WORK/SUB/HERE.TXT")));
    EXPECT_EQ(Error(Dos(0x3B00, "..")), 0);
    EXPECT_EQ(CurrentDir(), "WORK");

    // Another drive keeps its own; chdir with a drive letter does not change the drive.
    EXPECT_EQ(Error(Dos(0x3900, "E:\\ELSE")), 0);
    EXPECT_EQ(Error(Dos(0x3B00, "E:\\ELSE")), 0);
    // 19h and 0Eh count drives from 0, so 2 is C: and 4 is E:, while CurrentDir counts from 1 and
    // has E: as 5.
    EXPECT_EQ(Dos(0x1900).al(), 2);
    EXPECT_EQ(CurrentDir(5), "ELSE");
    Regs select;
    select.ax = 0x0E00;
    select.dx = 0;  // A: is not mapped: nothing changes
    Int(0x21, select);
    // AL is the number of drive letters and comes back even though the drive was not changed, so
    // the current drive has to be asked for separately.
    EXPECT_EQ(select.al(), 26);
    EXPECT_EQ(Dos(0x1900).al(), 2);
    select.ax = 0x0E00;
    select.dx = 4;
    Int(0x21, select);
    EXPECT_EQ(Dos(0x1900).al(), 4);
    EXPECT_EQ(CurrentDir(), "ELSE");
    EXPECT_EQ(m.dos.current_drive, 4);  // machine-wide

    // Rename a file into another directory, a directory in place; then remove.
    Write(C("WORK/a.txt"), "a");
    EXPECT_EQ(Error(Rename("C:\\WORK\\A.TXT", "C:\\B.TXT")), 0);
    EXPECT_EQ(Read(C("B.TXT")), "a");
    // A directory may get a new name under the same parent, even with a file in it. Giving it
    // another parent is refused below.
    EXPECT_EQ(Error(Rename("C:\\WORK\\SUB", "C:\\WORK\\DONE")), 0);
    EXPECT_EQ(Error(Rename("C:\\WORK\\DONE", "C:\\DONE")), 5);  // no moving directories
    // HERE.TXT, made above under the directory's old name, has to go first, since only an empty
    // directory can be removed.
    EXPECT_EQ(Error(Dos(0x4100, "C:\\WORK\\DONE\\HERE.TXT")), 0);
    EXPECT_EQ(Error(Dos(0x3A00, "C:\\WORK\\DONE")), 0);
    EXPECT_FALSE(fs::exists(C("WORK/DONE")));
}

TEST_F(DosTest, PathsNeverLeaveTheirDrive) {
    fs::create_directories(C("sub"));
    Write(C("inside.txt"), "inside");
    fs::create_symlink("/etc", C("etc"));
    fs::create_symlink("/etc/passwd", C("passwd"));
    fs::create_symlink(C("inside.txt"), C("sub/link.txt"));  // a link within the drive
    // Makes SUB the current directory, from which the relative paths below start their climb.
    Dos(0x3B00, "C:\\SUB");
    struct Case {
        const char* path;
        int error;
    };
    // A link out of the drive counts as missing. It gives 3 when it stands for a directory on the
    // way and 2 when it is the last name. "[:" and "1:" have no drive letter before the colon and
    // give 3. The paths that do open all lead to the same file, so one text checks them.
    const Case cases[] = {
        {"..\\..\\..\\etc\\passwd", 3},  // ".." stops at the root, and C:\ETC is no way out
        {"..\\..\\..\\..\\INSIDE.TXT", 0},
        {"C:\\ETC\\PASSWD", 3},
        {"C:\\PASSWD", 2},
        {"/etc/passwd", 3},             // a host path is a DOS path of this drive
        {"\\\\etc\\passwd", 3},
        {"[:\\ETC\\PASSWD", 3},
        {"1:\\ETC\\PASSWD", 3},
        {"C:\\SUB\\LINK.TXT", 0},
        {"C:\\SUB\\..\\SUB\\.\\LINK.TXT", 0},
    };
    for (const Case& c : cases) {
        int h = Open(c.path, 0);
        EXPECT_EQ(h < 0 ? -h : 0, c.error) << c.path;
        if (h >= 0) {
            EXPECT_EQ(ReadHandle(h, 20), "inside") << c.path;
            Close(h);
        }
    }
    // The links that leave the drive are not shown, and not entered.
    std::vector<std::string> root = Find("C:\\*.*", 0x3F);
    EXPECT_EQ(std::set<std::string>(root.begin(), root.end()),
              (std::set<std::string>{"INSIDE.TXT", "SUB"}));
    EXPECT_EQ(Error(Dos(0x3B00, "C:\\ETC")), 3);
    EXPECT_EQ(Error(Dos(0x4E00, "C:\\ETC\\*.*", 0, 0x3F)), 3);
    // A name the host holds as a link out of the drive is not written through.
    Write(root_ / "outside.txt", "outside");
    // Made only after the listing above, which would otherwise have to account for it.
    fs::create_symlink(root_ / "outside.txt", C("OUT.TXT"));
    // Creating a file through this link would empty the file outside the drive, so the call must
    // fail with 5. The checks after it show that the target kept its text and that the link was
    // not replaced.
    EXPECT_EQ(Error(Dos(0x3C00, "C:\\OUT.TXT")), 5);
    EXPECT_EQ(Error(Dos(0x3900, "C:\\OUT.TXT")), 5);
    EXPECT_EQ(Read(root_ / "outside.txt"), "outside");
    EXPECT_TRUE(fs::is_symlink(C("OUT.TXT")));
    // Erasing a link within the drive removes the link, not what it leads to.
    EXPECT_EQ(Error(Dos(0x4100, "C:\\SUB\\LINK.TXT")), 0);
    EXPECT_EQ(Read(C("inside.txt")), "inside");
}

TEST_F(DosTest, LinksToProgramsOutsideTheDriveCanOnlyBeRun) {
    fs::create_symlink("/bin/true", C("true"));
    EXPECT_EQ(Find("C:\\*.EXE", 0), std::vector<std::string>{"TRUE.EXE"});
    // The search shows the program, so opening it is refused with 5, access denied, rather than
    // with 2 as for the hidden links to other files.
    EXPECT_EQ(Open("C:\\TRUE.EXE", 0), -5);
    EXPECT_EQ(Error(Dos(0x3C00, "C:\\TRUE.EXE")), 5);
    auto host = HostPath(m, "C:\\TRUE.EXE");
    ASSERT_TRUE(host.has_value());
    // The path given to the host is the link's target, resolved in full.
    EXPECT_EQ(fs::path(*host), fs::canonical("/bin/true"));
}

TEST_F(DosTest, HostFilesNamedThroughTheDrives) {
    fs::create_directories(C("ORLO"));
    fs::create_directories(C("Orlo build"));
    fs::create_directories(C(".hidden"));
    fs::create_directories(C("nest"));
    fs::create_directories(root_ / "x");
    for (const char* f : {"ORLO/ORLO.EXE", "Orlo build/orlo", ".hidden/ORLO.EXE", "nest/A.TXT"})
        Write(C(f), "#!/bin/sh\n");
    fs::permissions(C("Orlo build/orlo"), fs::perms::owner_all);
    Write(root_ / "e" / "B.TXT", "e");
    Write(root_ / "x" / "ORLO.EXE", "outside");
    fs::create_symlink("/bin/true", C("ORLO/tool"));
    fs::create_symlink(C("ORLO"), C("via"));
    fs::path deep = C("");
    // Makes a DOS path of 83 characters: 3 for "C:\", 8 times 9 for the directories with their
    // backslashes, and 8 for LONG.TXT.
    for (int i = 0; i < 8; ++i) deep /= "DDDDDDDD";
    fs::create_directories(deep);
    Write(deep / "LONG.TXT", "79 and more");
    // F: lies inside C:, so nest/A.TXT could be named through either drive. The table below
    // expects the drive whose directory is nearer to the file.
    MapDrive(m, 'F', C("nest").string(), "", false, nullptr);

    struct Case {
        fs::path host;
        const char* dos;  // nullptr: no drive reaches it
    };
    const Case cases[] = {
        {C("ORLO/ORLO.EXE"), "C:\\ORLO\\ORLO.EXE"},
        {C("Orlo build/orlo"), "C:\\ORLOBU~1\\ORLO.EXE"},  // the names a search shows
        {C("ORLO/tool"), "C:\\ORLO\\TOOL.EXE"},            // a link as the last name stays
        {C("via/ORLO.EXE"), "C:\\ORLO\\ORLO.EXE"},         // a link on the way is followed
        {C("ORLO/../ORLO/./ORLO.EXE"), "C:\\ORLO\\ORLO.EXE"},
        {C("nest/A.TXT"), "F:\\A.TXT"},                      // the closest drive
        {root_ / "e" / "B.TXT", "E:\\B.TXT"},
        {C(".hidden/ORLO.EXE"), nullptr},                    // DOS does not show it
        {root_ / "x" / "ORLO.EXE", nullptr},                 // on no drive
        {C("ORLO/MISSING.EXE"), nullptr},
        {deep / "LONG.TXT", nullptr},                        // longer than a DOS path
    };
    for (const Case& c : cases) {
        std::optional<std::string> dos = DosPath(m, c.host.string());
        EXPECT_EQ(dos.value_or("(none)"), c.dos ? c.dos : "(none)") << c.host;
    }
    // A relative host path is taken from the working directory.
    fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back below before other
    // tests run and before TearDown removes this tree.
    fs::current_path(C("ORLO"));
    EXPECT_EQ(DosPath(m, "ORLO.EXE").value_or("(none)"), "C:\\ORLO\\ORLO.EXE");
    EXPECT_EQ(DosPath(m, "../via/ORLO.EXE").value_or("(none)"), "C:\\ORLO\\ORLO.EXE");
    fs::current_path(before);

    // A DOS path in full: the drive, the directories from the root, the names upper case.
    Dos(0x3B00, "C:\\ORLO");
    EXPECT_EQ(FullDosPath(m, "orlo.exe").value_or("(none)"), "C:\\ORLO\\ORLO.EXE");
    EXPECT_EQ(FullDosPath(m, "..\\via\\..\\orlo\\.\\Orlo.Exe").value_or("(none)"),
              "C:\\ORLO\\ORLO.EXE");
    EXPECT_EQ(FullDosPath(m, "\\ORLOBU~1").value_or("(none)"), "C:\\ORLOBU~1");
    EXPECT_EQ(FullDosPath(m, "F:a.txt").value_or("(none)"), "F:\\A.TXT");
    EXPECT_EQ(FullDosPath(m, "NOPE.EXE").value_or("(none)"), "(none)");
}

TEST_F(DosTest, SearchMasksAndAttributes) {
    // A subdirectory, because the root would not show the "." and ".." that some cases expect.
    fs::create_directories(C("d"));
    for (const char* n : {"README.TXT", "NOEXT", "AXB.C", "AZZZ.C", "A.C", "B.C", "DATA.DAT"})
        Write(C("d") / n, "12345");
    fs::create_directories(C("d/SUBDIR"));
    fs::create_directories(C("d/OTHER.DIR"));
    struct Case {
        const char* mask;
        uint8_t attributes;
        std::vector<std::string> names;
    };
    // Names are compared as DOS does it, padded to 8 and 3 characters. "*" fills the rest of its
    // part, so the B in "A*B.C" does not count and A.C matches. "?" also matches padding, so
    // "A?.C" finds A.C. A mask without a dot asks for an empty extension. Attribute 10h adds
    // directories to the files. The lists are in the order of the names.
    const Case cases[] = {
        {"*.*", 0x00, {"A.C", "AXB.C", "AZZZ.C", "B.C", "DATA.DAT", "NOEXT", "README.TXT"}},
        {"*.*", 0x20, {"A.C", "AXB.C", "AZZZ.C", "B.C", "DATA.DAT", "NOEXT", "README.TXT"}},
        {"*", 0x00, {"NOEXT"}},
        {"*", 0x10, {".", "..", "NOEXT", "SUBDIR"}},
        {"*.TXT", 0x3F, {"README.TXT"}},
        {"A*B.C", 0x00, {"A.C", "AXB.C", "AZZZ.C"}},
        {"A?.C", 0x00, {"A.C"}},
        {"?.C", 0x00, {"A.C", "B.C"}},
        {"*.D*", 0x10, {"DATA.DAT", "OTHER.DIR"}},
        {"*.*", 0x10,
         {".", "..", "A.C", "AXB.C", "AZZZ.C", "B.C", "DATA.DAT", "NOEXT", "OTHER.DIR",
          "README.TXT", "SUBDIR"}},
        {"SUBDIR", 0x10, {"SUBDIR"}},
        {"readme.txt", 0x00, {"README.TXT"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(std::string("C:\\D\\") + c.mask, c.attributes), c.names)
            << c.mask << " " << int(c.attributes);
    }
    // The root has no "." and "..".
    std::vector<std::string> root = Find("C:\\*.*", 0x10);
    EXPECT_EQ(root, (std::vector<std::string>{"D"}));
    int error = 0;
    EXPECT_TRUE(Find("C:\\D\\SUBDIR", 0x00, &error).empty());  // a directory without 10h
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(Find("C:\\", 0x10, &error).empty());
    EXPECT_EQ(error, 2);
}

TEST_F(DosTest, TransferAreaLayout) {
    fs::create_directories(C("d"));
    // More than 65,535 bytes, so the size needs both of its words: 70,000 is 11170h, with 1 in the
    // high word and 1170h in the low one.
    Write(C("d/FILE.BIN"), std::string(70000, 'x'));
    struct stat st;
    ASSERT_EQ(stat(C("d/FILE.BIN").c_str(), &st), 0);
    std::tm local;
    // DOS file times are local time, so the host's time is converted before the two are compared.
    localtime_r(&st.st_mtime, &local);

    // Without 1Ah the transfer area is at PSP:0080h.
    Regs psp = Dos(0x6200);
    Regs dta = Dos(0x2F00);
    EXPECT_EQ(dta.es, psp.bx);
    EXPECT_EQ(dta.bx, 0x80);
    Regs r = Dos(0x4E00, "C:\\D\\*.BIN", 0, 0);
    ASSERT_FALSE(r.carry);
    uint16_t seg = dta.es;
    EXPECT_EQ(PeekB(seg, 0x80 + 0x15), 0x20);
    // The hour is in the top 5 bits of the time and the minute in the next 6. The date has the
    // year since 1980 in its top 7 bits, then 4 bits of month and 5 of day. As tm_year counts from
    // 1900, 80 is taken off it.
    uint16_t time = PeekW(seg, 0x80 + 0x16), date = PeekW(seg, 0x80 + 0x18);
    EXPECT_EQ(time >> 11, local.tm_hour);
    EXPECT_EQ((time >> 5) & 63, local.tm_min);
    EXPECT_EQ(date >> 9, local.tm_year - 80);
    EXPECT_EQ((date >> 5) & 15, local.tm_mon + 1);
    EXPECT_EQ(date & 31, local.tm_mday);
    EXPECT_EQ(PeekW(seg, 0x80 + 0x1A) | uint32_t(PeekW(seg, 0x80 + 0x1C)) << 16, 70000u);
    EXPECT_STREQ(reinterpret_cast<char*>(Linear(seg * 16u + 0x80 + 0x1E)), "FILE.BIN");
    EXPECT_EQ(Error(Dos(0x4F00)), 18);
    // Asked again, a finished search still reports 18 and does not start over.
    EXPECT_EQ(Error(Dos(0x4F00)), 18);

    // A transfer area that find first never filled has nothing more to give.
    Regs set;
    set.ax = 0x1A00;
    set.ds = Buffer().seg;
    set.dx = Buffer().off;
    Int(0x21, set);
    // 43 bytes are the whole search record: 1Eh before the name and 13 for the name with its final
    // zero.
    std::memset(Far(Buffer()), 0, 43);
    EXPECT_EQ(Error(Dos(0x4F00)), 18);
    EXPECT_EQ(Dos(0x2F00).bx, Buffer().off);
}

TEST_F(DosTest, NestedSearchesKeepTheirOwnPlace) {
    fs::create_directories(C("a"));
    fs::create_directories(C("b"));
    for (const char* n : {"1", "2", "3"}) {
        Write(C("a") / n, "");
        Write(C("b") / n, "");
    }
    FarPtr outer{0xC00, scratch_.seg}, inner{0xD00, scratch_.seg};
    auto set_dta = [&](FarPtr p) {
        Regs r;
        r.ax = 0x1A00;
        r.ds = p.seg;
        r.dx = p.off;
        Int(0x21, r);
    };
    std::vector<std::string> seen;
    set_dta(outer);
    // The outer area must be set again before find next, which goes on with whichever search the
    // current area holds. By the last outer step the text slots have been used again and the outer
    // mask is overwritten, so the search has to carry on from its area alone.
    for (Regs r = Dos(0x4E00, "C:\\A\\*.*"); !r.carry; set_dta(outer), r = Dos(0x4F00)) {
        std::string a = reinterpret_cast<char*>(Far(outer) + 0x1E);
        set_dta(inner);
        for (Regs q = Dos(0x4E00, "C:\\B\\*.*"); !q.carry; q = Dos(0x4F00))
            seen.push_back(a + reinterpret_cast<char*>(Far(inner) + 0x1E));
    }
    // Three outer names with three inner ones each, from "11" to "33". A search that lost its
    // place would change the count or the ends.
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen.front(), "11");
    EXPECT_EQ(seen.back(), "33");
}

TEST_F(DosTest, AttributesAndFileTimes) {
    Write(C("f.txt"), "f");
    fs::create_directories(C("dir"));
    EXPECT_EQ(Dos(0x4300, "C:\\F.TXT").cx, 0x20);
    EXPECT_EQ(Dos(0x4300, "C:\\DIR").cx, 0x10);
    // 21h is the archive bit with the read-only bit 01h. From here on opening for writing,
    // creating and erasing fail with 5, while reading still works and a search still shows the
    // file.
    EXPECT_EQ(Error(Dos(0x4301, "C:\\F.TXT", 0, 0x21)), 0);
    EXPECT_EQ(Dos(0x4300, "C:\\F.TXT").cx, 0x21);
    EXPECT_EQ(Open("C:\\F.TXT", 2), -5);
    EXPECT_EQ(Error(Dos(0x3C00, "C:\\F.TXT")), 5);
    EXPECT_EQ(Error(Dos(0x4100, "C:\\F.TXT")), 5);  // read-only files are not erased
    EXPECT_GE(Open("C:\\F.TXT", 0), 5);
    EXPECT_EQ(Find("C:\\*.*", 0x01), std::vector<std::string>{"F.TXT"});
    // Takes the read-only bit off again, without which the open for writing below would fail.
    EXPECT_EQ(Error(Dos(0x4301, "C:\\F.TXT", 0, 0x20)), 0);
    EXPECT_EQ(Dos(0x4300, "C:\\F.TXT").cx, 0x20);

    // 57h: set a DOS time on a handle and read it back, here and from the host.
    int h = Open("C:\\F.TXT", 2);
    // 19:05:30 packs to 98AFh and 1994-03-09 to 1C69h. Seconds are stored halved, so an odd second
    // could not be read back exactly.
    uint16_t time = 19 << 11 | 5 << 5 | 30 / 2, date = (1994 - 1980) << 9 | 3 << 5 | 9;
    Regs set;
    set.ax = 0x5701;
    set.bx = uint16_t(h);
    set.cx = time;
    set.dx = date;
    Int(0x21, set);
    EXPECT_FALSE(set.carry);
    Regs get = Dos(0x5700, "", uint16_t(h));
    EXPECT_EQ(get.cx, time);
    EXPECT_EQ(get.dx, date);
    Close(h);
    struct stat st;
    stat(C("f.txt").c_str(), &st);
    std::tm local;
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year, 94);
    EXPECT_EQ(local.tm_hour, 19);
}

TEST_F(DosTest, FreeSpaceIsExactWhenGivenAndCappedOtherwise) {
    auto free_space = [](uint8_t drive) {
        // The answer has sectors per cluster in AX, free clusters in BX, bytes per sector in CX
        // and all clusters in DX. Their product is formed in 64 bits, because the product of three
        // words can need more than 32.
        Regs r;
        r.ax = 0x3600;
        r.dx = drive;
        Int(0x21, r);
        return r;
    };
    auto bytes = [](const Regs& r) { return uint64_t(r.ax) * r.bx * r.cx; };
    uint32_t kb = 125;
    // The last argument gives the free space in KB, and nullptr leaves it open. MapDrive is called
    // again after each change of kb.
    MapDrive(m, 'F', C().string(), "", false, &kb);
    Regs r = free_space(6);
    EXPECT_EQ(bytes(r), 125u * 1024);
    EXPECT_LE(r.bx, r.dx);
    kb = 124;
    MapDrive(m, 'F', C().string(), "", false, &kb);
    // A program that asks for 125 KB must see one KB less as too little, so the answer may not be
    // rounded up to a whole larger cluster.
    EXPECT_LT(bytes(free_space(6)) >> 10, 125u);

    kb = 50u * 1024 * 1024;  // 50 GB
    MapDrive(m, 'F', C().string(), "", false, &kb);
    r = free_space(6);
    EXPECT_EQ(r.ax, 64);
    EXPECT_EQ(r.cx, 512);
    EXPECT_EQ(r.bx, 0xFFFF);
    EXPECT_LT(bytes(r), 2ull << 30);
    // 64 sectors of 512 bytes times 65,535 clusters are 2,147,450,880 bytes, 32 KB short of 2 GB.
    // That is the most these cluster sizes can express, so 50 GB is reported as that.
    EXPECT_GT(bytes(r), (2ull << 30) - (64 << 10));

    EXPECT_EQ(free_space(17).ax, 0xFFFF);  // Q:
    EXPECT_NE(free_space(0).ax, 0xFFFF);   // the current drive
}

TEST_F(DosTest, DriveQueriesAndVolumeLabels) {
    struct Case {
        uint16_t ax;
        uint8_t drive;
        int error;
        uint16_t result;
    };
    const Case cases[] = {
        {0x4408, 3, 0, 1},    // C: fixed
        {0x4408, 0, 0, 1},    // the current drive
        {0x4408, 1, 15, 0},   // A: not mapped
        {0x4408, 27, 15, 0},
        {0x440E, 3, 0, 0},    // one letter for the drive
        {0x440E, 2, 15, 0},
        {0x4409, 5, 0, 0},
    };
    for (const Case& c : cases) {
        Regs r = Dos(c.ax, "", c.drive);
        EXPECT_EQ(Error(r), c.error) << std::hex << c.ax << " " << int(c.drive);
        if (!c.error) {
            // The attributes from 4409h come back in DX, the other answers in AX. Dos() left the
            // offset of its text in DX, which is 600h for this seventh call, so the 0 must come
            // from DOS.
            EXPECT_EQ(c.ax == 0x4409 ? r.dx : r.ax, c.result) << std::hex << c.ax;
        }
    }
    // Labels: the letter's default, the one given, none; only in the root, only with 08h.
    MapDrive(m, 'G', C().string(), "My Disk Label", false, nullptr);
    EXPECT_EQ(Find("C:\\*.*", 0x08), std::vector<std::string>{"ORLO"});
    // A label is 11 characters in upper case, given like a file name with a dot after the eighth,
    // which here is a blank.
    EXPECT_EQ(Find("G:\\*.*", 0x08), std::vector<std::string>{"MY DISK .LAB"});
    int error = 0;
    EXPECT_TRUE(Find("E:\\*.*", 0x08, &error).empty());
    EXPECT_EQ(error, 2);
    fs::create_directories(C("sub"));
    EXPECT_TRUE(Find("C:\\SUB\\*.*", 0x08).empty());
    // With 3Fh the label bit is set among others, and then the search lists the directory and not
    // the label.
    EXPECT_EQ(Find("C:\\*.*", 0x3F), std::vector<std::string>{"SUB"});
}

TEST_F(DosTest, HardDisksOfTheBios) {
    Regs r;
    r.ax = 0x0800;
    r.dx = 0x0080;
    Int(0x13, r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.dl(), 3);  // C:, E: and R:
    EXPECT_EQ(r.cl() & 63, 63);
    EXPECT_GE(r.dh(), 15);
    r.ax = 0x0800;
    // Disks count from 80h, so with three of them 82h is the last and 83h is one too many. AX and
    // DX are loaded again before each call, since the answer overwrote them.
    r.dx = 0x0083;
    Int(0x13, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ah(), 0x07);
    r.ax = 0x0800;
    r.dx = 0x0000;  // no floppy
    Int(0x13, r);
    EXPECT_TRUE(r.carry);
    r.ax = 0x0C00;
    r.dx = 0x0081;
    Int(0x13, r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ah(), 0);
}

// The default D: (the user's home) and Z: (the root) are drives of DOS, not disks of the
// BIOS; a drive mapped on purpose, D: too, is one.
TEST_F(DosTest, OnlyMappedDrivesAreHardDisks) {
    auto disks = [] {
        Regs r;
        r.ax = 0x0800;
        r.dx = 0x0080;
        Int(0x13, r);
        return r.carry ? -1 : int(r.dl());
    };
    const char* home = std::getenv("HOME");
    // A copy, since the pointer from getenv may no longer hold the old value once setenv has
    // changed the variable.
    const std::string saved = home ? home : "";
    // The default D: is to be the test's own directory while the drives are mapped, not the real
    // home of whoever runs the tests.
    setenv("HOME", root_.c_str(), 1);
    MapDefaultDrives(m, C().string());
    if (home) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
    // Drive numbers start at 0 for A:, so 3 is D: and 25 is Z:. Both must be mapped, or the count
    // of three disks below would prove nothing about them.
    ASSERT_TRUE(dos::DriveMapped(m, 3));
    ASSERT_TRUE(dos::DriveMapped(m, 25));
    EXPECT_EQ(disks(), 3);  // C:, E: and R:
    MapDrive(m, 'D', root_.string(), "", false, nullptr);
    EXPECT_EQ(disks(), 4);
    // Z: stays mapped, yet the BIOS must now report that there is no disk, which the helper turns
    // into -1.
    for (int d : {2, 3, 4, 17}) m.dos.drives[d] = Drive{};  // C:, D:, E:, R:
    EXPECT_EQ(disks(), -1);  // no hard disk at all
}

TEST_F(DosTest, ParseFileNameAdvancesSi) {
    FarPtr text = Text("  c:readme.txt next");
    FarPtr fcb{0xE00, scratch_.seg};
    Regs r;
    r.ax = 0x2901;
    r.ds = text.seg;
    r.si = text.off;
    r.es = fcb.seg;
    r.di = fcb.off;
    Int(0x21, r);
    EXPECT_EQ(r.al(), 0);
    // The two blanks and the 12 characters of "c:readme.txt" are used up, so SI stands on the
    // blank before "next".
    EXPECT_EQ(r.si, text.off + 14);
    EXPECT_EQ(PeekB(fcb.seg, fcb.off), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Far(fcb) + 1), 11), "README  TXT");
    // AL has to be set again because it held the result. Its bit 0 makes DOS skip leading
    // separators, here the blank at which SI stopped. SI itself is left as the first call returned
    // it.
    r.ax = 0x2901;
    r.es = fcb.seg;
    r.di = fcb.off;
    Int(0x21, r);  // the second parse goes on where the first stopped
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Far(fcb) + 1), 11), "NEXT       ");
}

}  // namespace

namespace {

// A drive named relative to the current directory stays that directory when the process moves
// on (the host starts programs in their own drive's directory).
TEST_F(DosTest, ADriveNamedRelativeToHereKeepsItsDirectory) {
    fs::create_directories(root_ / "rel");
    Write(root_ / "rel" / "HERE.TXT", "here");
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    ASSERT_TRUE(MapDrive(m, 'G', "rel", "", false, nullptr));
    // There is no "rel" below this directory, so the open works only if the drive kept the place
    // that the name meant when it was mapped.
    fs::current_path(C());
    const int handle = Open("G:\\HERE.TXT", 0);
    // Put back before the checks, so that the test leaves the process where it found it and not in
    // a directory that TearDown removes.
    fs::current_path(before);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(DosPath(m, (root_ / "rel" / "HERE.TXT").string()).value_or("(none)"), "G:\\HERE.TXT");
}

}  // namespace
