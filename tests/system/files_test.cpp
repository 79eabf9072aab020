// Files with the one error code, on a mapped host directory: the sticky error, reading and
// writing across the transfer chunks, the backup, the existence check, stored strings and
// the change of directory.
#include <string>

#include "dos_fixture.h"
#include "system/drives.h"
#include "system/files.h"

using namespace orlo;

namespace {

using FilesTest = DosFixture;

// The term i / 256 keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is 1.
// Without it, a chunk misplaced by a multiple of 256 would still compare equal.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(i * 31 + i / 256);
    return s;
}

TEST_F(FilesTest, FailedOpenLeavesItsErrorAndTouchesNothing) {
    File f;
    OpenFile(f, "C:\\MISSING.DAT", false, 1);
    EXPECT_EQ(FileError, 2);
    EXPECT_FALSE(f.open);

    // Seven characters and the terminator fill all 8 bytes, so a read that went ahead despite the
    // error would show in the text.
    char buffer[8] = "sentine";
    SeekFile(f, 100);
    ReadBlock(f, buffer, 4);
    WriteBlock(f, "data", 4);
    EXPECT_EQ(FileError, 2);
    EXPECT_STREQ(buffer, "sentine");
    EXPECT_FALSE(std::filesystem::exists(C("MISSING.DAT")));

    // With false the earlier error stays; with true the result of the close replaces it.
    CloseFile(f, false);
    EXPECT_EQ(FileError, 2);
    CloseFile(f, true);  // the close result counts: nothing was open
    EXPECT_EQ(FileError, kErrorFileNotOpen);
}

TEST_F(FilesTest, ErrorStaysUntilTheNextOpen) {
    Put(C("SHORT.DAT"), "abc");
    File f;
    OpenFile(f, "C:\\SHORT.DAT", false);
    ASSERT_EQ(FileError, 0);
    char buffer[8] = {};
    ReadBlock(f, buffer, 5);  // only 3 bytes are there
    EXPECT_EQ(FileError, kErrorDiskRead);
    EXPECT_EQ(std::string(buffer, 3), "abc");  // what was there has been read

    // The read error still stands, so the write is skipped and the file must keep "abc".
    SeekFile(f, 0);
    WriteBlock(f, "XYZ", 3);
    EXPECT_EQ(FileError, kErrorDiskRead);
    CloseFile(f, false);
    EXPECT_EQ(Get(C("SHORT.DAT")), "abc");

    OpenFile(f, "C:\\SHORT.DAT", false);
    EXPECT_EQ(FileError, 0);
    CloseFile(f, true);
    EXPECT_EQ(FileError, 0);
}

// The count is a 16-bit number, so 10000 bytes fit in one call, which must split them into chunks
// itself and join them without a gap or an overlap.
TEST_F(FilesTest, BlocksLargerThanTheTransferChunkRoundTrip) {
    const std::string data = Bytes(10000);
    File f;
    OpenFile(f, "C:\\BIG.DAT", true);
    WriteBlock(f, data.data(), uint16_t(data.size()));
    CloseFile(f, true);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(Get(C("BIG.DAT")), data);

    std::string back(6000, '\0');
    OpenFile(f, "c:\\big.dat", false);  // DOS names are not case sensitive
    // Reading bytes 3000 to 8999 leaves data on both sides, so a wrong position or a shifted chunk
    // gives different bytes.
    SeekFile(f, 3000);
    ReadBlock(f, back.data(), 6000);
    CloseFile(f, true);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(back, data.substr(3000, 6000));
}

TEST_F(FilesTest, PositionsAndCountsAreInRecords) {
    Put(C("REC.DAT"), "0123456789ABCDEF");
    File f;
    // With 4-byte records, the seek to 2 lands on byte 8 and the read of 2 takes 8 bytes,
    // "89ABCDEF". The ninth byte of the buffer stays zero and ends the string.
    OpenFile(f, "C:\\REC.DAT", false, 4);
    char buffer[9] = {};
    SeekFile(f, 2);
    ReadBlock(f, buffer, 2);
    CloseFile(f, true);
    EXPECT_EQ(FileError, 0);
    EXPECT_STREQ(buffer, "89ABCDEF");
}

TEST_F(FilesTest, CreateEmptiesAnExistingFileAndZeroCountWritesNothing) {
    Put(C("OLD.DAT"), "old contents");
    File f;
    OpenFile(f, "C:\\OLD.DAT", false);
    // A cut at this position would leave just "old".
    SeekFile(f, 3);
    WriteBlock(f, "", 0);  // a 0-byte DOS write would cut the file at the position
    CloseFile(f, true);
    EXPECT_EQ(Get(C("OLD.DAT")), "old contents");

    // The new text is shorter than the old on purpose: had the create not emptied the file, it
    // would now hold "new contents".
    OpenFile(f, "C:\\OLD.DAT", true);
    WriteBlock(f, "new", 3);
    CloseFile(f, true);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(Get(C("OLD.DAT")), "new");
}

// Each pass reuses the same File without closing it. If OpenFile dropped the old handle unclosed,
// the handles would run out before the loop ends; as it is, one close at the end is enough.
TEST_F(FilesTest, ReopeningAnOpenFileClosesItsHandleFirst) {
    Put(C("ONE.DAT"), "1");
    File f;
    for (int i = 0; i < 40; ++i) {  // more than a program's 20 handles
        OpenFile(f, "C:\\ONE.DAT", false);
        ASSERT_EQ(FileError, 0) << "open number " << i;
    }
    CloseFile(f, true);
    EXPECT_EQ(FileError, 0);
}

TEST_F(FilesTest, WriteProtectedDriveReportsTheWrite) {
    std::filesystem::path d = dir_ / "r";
    std::filesystem::create_directories(d);
    Put(d / "FIXED.DAT", "fixed");
    // Mapped by hand because MapAnother passes false for the write protection.
    platform::MapDrive(m, 'R', d.string(), "", true, nullptr);
    File f;
    OpenFile(f, "R:\\FIXED.DAT", false);  // as on a protected disk, the write is refused
    ASSERT_EQ(FileError, 0);
    char buffer[6] = {};
    ReadBlock(f, buffer, 5);
    EXPECT_STREQ(buffer, "fixed");
    SeekFile(f, 0);
    WriteBlock(f, "other", 5);
    EXPECT_EQ(FileError, 19);
    CloseFile(f, false);
    EXPECT_EQ(FileError, 19);
    EXPECT_EQ(Get(d / "FIXED.DAT"), "fixed");
}

TEST_F(FilesTest, BackupWithoutAnOldBackup) {
    Put(C("ORLO.DAT"), "desktop");
    MakeBackup("C:\\ORLO.DAT");
    EXPECT_EQ(FileError, 0);  // the failed erase does not count
    EXPECT_FALSE(std::filesystem::exists(C("ORLO.DAT")));
    EXPECT_EQ(Get(C("ORLO.BAK")), "desktop");
}

// DOS does not rename onto an existing name, so the old backup has to be gone before the file can
// take its place.
TEST_F(FilesTest, BackupReplacesTheOldBackup) {
    Put(C("ORLO.DAT"), "new desktop");
    Put(C("ORLO.BAK"), "old desktop");
    MakeBackup("C:\\ORLO.DAT");
    EXPECT_EQ(FileError, 0);
    EXPECT_FALSE(std::filesystem::exists(C("ORLO.DAT")));
    EXPECT_EQ(Get(C("ORLO.BAK")), "new desktop");
}

// The missing source must be noticed before the old backup is erased, or the one remaining copy
// would be lost.
TEST_F(FilesTest, BackupOfAMissingFileKeepsTheOldBackupAndTheSaveStillWorks) {
    Put(C("ORLO.BAK"), "the only copy");
    MakeBackup("C:\\ORLO.DAT");
    EXPECT_EQ(FileError, 2);
    EXPECT_EQ(Get(C("ORLO.BAK")), "the only copy");

    // What a save does next: create the file anew, which sets the error afresh.
    File f;
    // If error 2 outlived the create, the write below would be skipped and the save would come out
    // empty.
    OpenFile(f, "C:\\ORLO.DAT", true);
    EXPECT_EQ(FileError, 0);
    WriteBlock(f, "saved", 5);
    CloseFile(f, true);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(Get(C("ORLO.DAT")), "saved");
}

// FileExists reports through the same FileError as the file calls, so a search that finds nothing
// also stops reads on a file that is already open. A caller that goes on reading has to deal with
// the code first.
TEST_F(FilesTest, FileExistsSetsTheSearchResultThatReadsThenSee) {
    Put(C("THERE.DAT"), "here");
    std::filesystem::create_directories(C("SUBDIR"));
    EXPECT_TRUE(FileExists("C:\\THERE.DAT"));
    EXPECT_EQ(FileError, 0);
    EXPECT_TRUE(FileExists("C:\\SUBDIR"));  // any attribute: directories too

    File f;
    OpenFile(f, "C:\\THERE.DAT", false);
    ASSERT_EQ(FileError, 0);
    EXPECT_FALSE(FileExists("C:\\NOTHERE.DAT"));
    EXPECT_TRUE(FileError == 2 || FileError == 18) << FileError;
    uint16_t search_result = FileError;
    char buffer[5] = "xxxx";
    ReadBlock(f, buffer, 4);
    EXPECT_EQ(FileError, search_result);
    EXPECT_STREQ(buffer, "xxxx");
    CloseFile(f, false);
}

TEST_F(FilesTest, StringsRoundTripComplementedAndPlain) {
    File f;
    OpenFile(f, "C:\\STR.DAT", true);
    WriteString(f, "Orlo", true);
    WriteString(f, "plain", false);
    WriteString(f, "", true);
    // 255 characters is the most that the length byte can count.
    WriteString(f, PString(255, 0x9D), true);
    CloseFile(f, true);
    ASSERT_EQ(FileError, 0);

    std::string bytes = Get(C("STR.DAT"));
    // Each string takes one length byte plus its characters, so they start at offsets 0, 5, 11 and
    // 12.
    ASSERT_EQ(bytes.size(), 5u + 6u + 1u + 256u);
    EXPECT_EQ(uint8_t(bytes[0]), 4);  // the length byte stays plain
    // Complemented characters are stored as 255 minus their code: 'O' (79) becomes 176.
    EXPECT_EQ(uint8_t(bytes[1]), 255 - 'O');
    EXPECT_EQ(uint8_t(bytes[4]), 255 - 'o');
    EXPECT_EQ(bytes.substr(5, 6), "\x05plain");
    EXPECT_EQ(uint8_t(bytes[11]), 0);
    EXPECT_EQ(uint8_t(bytes[12]), 255);
    EXPECT_EQ(uint8_t(bytes[13]), 255 - 0x9D);

    PString a, b, c, d;
    OpenFile(f, "C:\\STR.DAT", false);
    ReadString(f, a, true);
    ReadString(f, b, false);
    ReadString(f, c, true);
    ReadString(f, d, true);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(a, "Orlo");
    EXPECT_EQ(b, "plain");
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(d, PString(255, 0x9D));

    PString after("unchanged");
    ReadString(f, after, true);  // at the end of the file
    EXPECT_EQ(FileError, kErrorDiskRead);
    EXPECT_TRUE(after.empty());
    CloseFile(f, false);
}

TEST_F(FilesTest, ShortStringIsAnErrorAndGivesTheEmptyString) {
    // The length byte promises 10 characters but 3 follow. The literal is split because a, b and c
    // are hex digits and would otherwise be read as part of the \x escape.
    Put(C("CUT.DAT"), std::string("\x0A" "abc", 4));
    File f;
    OpenFile(f, "C:\\CUT.DAT", false);
    PString s("before");
    ReadString(f, s, false);
    EXPECT_EQ(FileError, kErrorDiskRead);
    EXPECT_TRUE(s.empty());
    CloseFile(f, false);
}

// The steps build on one another: each starts in the directory that the one before it left.
TEST_F(FilesTest, ChangeDirectory) {
    std::filesystem::create_directories(C("ORLO/SUB"));
    struct Step {
        const char* path;
        uint16_t error;
        const char* current;  // GetDirectory(0, false) afterwards
    } steps[] = {
        {"C:\\ORLO\\", 0, "c:\\orlo\\"},      // one trailing "\" goes
        {"SUB", 0, "c:\\orlo\\sub\\"},         // relative to the current directory
        {"", 0, "c:\\orlo\\sub\\"},            // nothing to change
        {"C:\\NOPE", 3, "c:\\orlo\\sub\\"},    // path not found: unchanged
        {"\\", 0, "c:\\"},                     // the root
        {"ORLO", 0, "c:\\orlo\\"},
        {"C:\\", 0, "c:\\"},                   // a drive's root keeps its "\"
    };
    for (const Step& s : steps) {
        // A leftover code shows that ChangeDirectory neither stops at an earlier error nor leaves
        // it standing, even for the empty path.
        FileError = 99;
        ChangeDirectory(s.path);
        // Checked before GetDirectory, which sets FileError itself.
        EXPECT_EQ(FileError, s.error) << s.path;
        EXPECT_EQ(GetDirectory(0, false).str(), s.current) << s.path;
    }
}

// The two numberings differ: current_drive has 2 for C and 3 for D, while GetDirectory takes 0 for
// the current drive and 4 for D.
TEST_F(FilesTest, ChangeDirectoryWithADriveChangesTheDriveOnlyWhenItWorks) {
    std::filesystem::path d = MapAnother('D');
    std::filesystem::create_directories(d / "WORK");

    ChangeDirectory("D:\\NOPE");
    EXPECT_EQ(FileError, 3);
    EXPECT_EQ(m.dos.current_drive, 2);  // still C:

    ChangeDirectory("Q:\\");
    EXPECT_EQ(FileError, 15);
    EXPECT_EQ(m.dos.current_drive, 2);

    ChangeDirectory("d:\\work\\");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(m.dos.current_drive, 3);
    EXPECT_EQ(GetDirectory(0, false).str(), "d:\\work\\");

    // A drive without a path switches the drive alone.
    ChangeDirectory("C:");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(m.dos.current_drive, 2);
    EXPECT_EQ(GetDirectory(4, false).str(), "d:\\work\\");  // D: keeps its directory
}

TEST_F(FilesTest, SearchWalksAllMatches) {
    for (const char* name : {"A.TXT", "B.TXT", "C.DOC"}) Put(C(name), "x");
    SearchRec rec;
    std::vector<std::string> names;
    // FileError drives the loop: 0 means that rec holds a match, and 18 ends the walk when no more
    // files are left.
    for (FindFirst("C:\\*.TXT", 0x20, rec); FileError == 0; FindNext(rec))
        names.push_back(rec.name.str());
    EXPECT_EQ(FileError, 18);
    // Sorted so that the test does not depend on the order in which the host lists its files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

// The place of a search lives in its SearchRec, so the one inside FileExists cannot disturb it.
// That search finds nothing and leaves an error, yet FindNext goes on and sets the code anew.
TEST_F(FilesTest, InterleavedSearchesKeepTheirOwnPlace) {
    for (const char* name : {"A.TXT", "B.TXT"}) Put(C(name), "x");
    SearchRec outer;
    FindFirst("C:\\*.TXT", 0x20, outer);
    ASSERT_EQ(FileError, 0);
    std::string first = outer.name.str();
    EXPECT_TRUE(FileExists("C:\\C.DOC") == false);  // another search in between
    FindNext(outer);
    ASSERT_EQ(FileError, 0);
    EXPECT_NE(outer.name.str(), first);
    FindNext(outer);
    EXPECT_EQ(FileError, 18);
}

}  // namespace
