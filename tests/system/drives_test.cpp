// Drive queries on mapped and unmapped letters, volume labels, and the current directory
// with its fall-back to the first fixed drive.
#include <string>

#include "dos_fixture.h"
#include "system/drives.h"
#include "system/files.h"

using namespace orlo;

namespace {

using DrivesTest = DosFixture;

TEST_F(DrivesTest, MappedLettersAreValidFixedDrives) {
    MapAnother('E', "DATA1994ABC");
    struct Case {
        uint8_t letter;
        bool valid, fixed;
    } cases[] = {
        {'C', true, true}, {'E', true, true}, {'e', true, true},
        {'A', false, false}, {'D', false, false}, {'Z', false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDrive(c.letter), c.valid) << c.letter;
        EXPECT_EQ(IsFixedDrive(c.letter), c.fixed) << c.letter;
        EXPECT_EQ(m.dos.current_drive, 2) << "the current drive is put back";
    }
    EXPECT_EQ(LastDriveLetter(), 'Z');
}

TEST_F(DrivesTest, VolumeLabels) {
    MapAnother('E', "DATA1994ABC");  // an 11-character label reads as DATA1994.ABC
    MapAnother('F');                 // no label of its own
    EXPECT_EQ(VolumeLabel('C').str(), "system");
    EXPECT_EQ(VolumeLabel('E').str(), "data1994abc");
    EXPECT_EQ(VolumeLabel('F').str(), "");
    EXPECT_NE(FileError, 0);
    FileError = 0;
    EXPECT_EQ(VolumeLabel('Q').str(), "");  // not a fixed drive: no search at all
    EXPECT_EQ(FileError, 0);
}

TEST_F(DrivesTest, CurrentDirectoryIsLowerCaseWithItsBackslash) {
    std::filesystem::create_directories(C("ORLO"));
    EXPECT_EQ(GetDirectory(0, false).str(), "c:\\");
    EXPECT_EQ(GetDirectory(0, true).str(), "c:\\");  // the root searches as "not found"
    ChangeDirectory("C:\\ORLO");
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(GetDirectory(0, true).str(), "c:\\orlo\\");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(GetDirectory(3, true).str(), "c:\\orlo\\");
    EXPECT_EQ(GetDirectory(17, false).str(), "");  // Q: is not there
    EXPECT_EQ(FileError, 15);
    EXPECT_EQ(GetDirectory(3, false).str(), "c:\\orlo\\");
    EXPECT_EQ(FileError, 0);
}

TEST_F(DrivesTest, UnsearchableCurrentDirectoryFallsBackToTheFirstFixedDrive) {
    std::filesystem::create_directories(C("ORLO"));
    ChangeDirectory("C:\\ORLO");
    std::filesystem::path d = MapAnother('D');
    std::filesystem::create_directories(d / "OLD" / "GONE");
    ChangeDirectory("D:\\OLD\\GONE");
    ASSERT_EQ(FileError, 0);
    std::filesystem::remove_all(d / "OLD");  // taken away behind DOS's back

    // Named, the drive gives nothing and the error stays.
    EXPECT_EQ(GetDirectory(4, true).str(), "");
    EXPECT_EQ(FileError, 3);
    // Unchecked, DOS's answer is taken as it is.
    EXPECT_EQ(GetDirectory(4, false).str(), "d:\\old\\gone\\");
    // As the current drive, C: (the first fixed drive) stands in.
    EXPECT_EQ(GetDirectory(0, true).str(), "c:\\orlo\\");
    EXPECT_EQ(FileError, 0);
}

}  // namespace
