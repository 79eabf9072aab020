// The resource file: the record and settings laid out byte for byte with their defaults,
// finding the companion base, opening and reading the blocks in order, saving only the
// settings block, and applying the settings to the input driver.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "system/heap.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "system/resource_file.h"
#include "texts/text_catalog.h"
#include "toolkit/core/input.h"

using namespace orlo;

namespace {

// The copy takes the value's raw memory, so later checks by offset or whole vector see the layout
// itself, including any padding. T therefore has to be plain data.
template <typename T>
std::vector<uint8_t> BytesOf(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof value);
}

// Nothing checks the range, so callers first assert the size of the vector. Str(r, 21, 4) takes
// bytes 21 to 24: a length byte and three characters.
std::string Str(const std::vector<uint8_t>& bytes, size_t from, size_t n) {
    return std::string(bytes.begin() + long(from), bytes.begin() + long(from + n));
}

// Low byte first: the bytes 54h 15h read as 1554h, which is 5460. The shift binds tighter than the
// "|", so just the high byte moves.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Offsets are written as numbers on purpose: a member added, removed or resized shifts those after
// it and fails here.
TEST(ResourceRecordTest, ConfigRecordDefaultsAreByteExact) {
    const std::vector<uint8_t> r = BytesOf(DefaultConfigRecord());
    ASSERT_EQ(r.size(), 258u);
    EXPECT_EQ(Str(r, 0, 5), "\x04Orlo");
    // The literal is in two parts because a hex escape swallows the hex digits that follow it;
    // joined, the 1 would become part of the escape. A letter such as O ends the escape by itself.
    EXPECT_EQ(Str(r, 21, 4), "\x03" "1.0");
    EXPECT_EQ(Str(r, 32, 5), "\x04" "1994");
    EXPECT_EQ(Str(r, 43, 9), "\x08ORLO.EXE");
    struct Field {
        size_t offset;
        uint8_t value;
    };
    for (Field f : {Field{134, 0}, {135, 0}, {136, 1}, {137, 0}, {138, 1}, {139, 1}})
        EXPECT_EQ(r[f.offset], f.value) << "offset " << f.offset;
    EXPECT_EQ(Word(r, 140) | Word(r, 142) << 16, 0);  // free memory, filled at start-up
    EXPECT_EQ(Word(r, 144), 320);                      // DOS 3.20
    EXPECT_EQ(Word(r, 146), 0);                        // settings at the start of the file
    // Compared by address, so the record has to lead to DesktopPalette itself and not to a palette
    // with equal contents.
    EXPECT_EQ(&PaletteOf(DefaultConfigRecord()), &DesktopPalette);
    const std::vector<uint8_t> settings = BytesOf(DefaultSettingsBlock());
    // The settings are the tail of the record: 152 + 106 = 258 bytes.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 152, r.end()), settings);
}

TEST(ResourceRecordTest, SettingsBlockDefaultsAreByteExact) {
    const std::vector<uint8_t> s = BytesOf(DefaultSettingsBlock());
    // An assertion rather than an expectation, because the lines below index up to byte 105.
    ASSERT_EQ(s.size(), 106u);
    // Offset, width in bytes, value (little-endian for two bytes).
    struct Field {
        size_t offset;
        int width;
        unsigned value;
    };
    // Two-byte values stand at odd offsets such as 33 and 35. Ordinary alignment of two-byte
    // members would insert padding there, so the block has to stay packed to keep its 106 bytes.
    const Field fields[] = {
        {0, 1, 1},  {9, 1, 3},  {10, 1, 3},  {11, 1, 3},  {12, 1, 1},  {20, 1, 1},
        {21, 1, 1}, {22, 2, 5}, {24, 2, 5},  {26, 1, 0},  {27, 1, 1},  {28, 2, 8},
        {30, 2, 8}, {32, 1, 0}, {33, 2, 5},  {35, 2, 5},  {37, 1, 1},  {38, 2, 8},
        {40, 1, 1}, {41, 1, 0}, {42, 1, 1},  {43, 1, 1},  {44, 2, 5460}, {88, 1, 1},
        {89, 1, 1}, {90, 1, 0}, {91, 1, 0},  {92, 1, 0},  {93, 1, 1},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.width == 1 ? s[f.offset] : Word(s, f.offset), f.value) << "offset " << f.offset;
    for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(s[i], 0xFF) << "pattern row " << i - 1;
    for (size_t i = 13; i < 20; ++i) EXPECT_EQ(s[i], 0) << "reserved " << i;
    for (size_t i = 94; i < 106; ++i) EXPECT_EQ(s[i], 0) << "reserved " << i;
    // The user name: a short text of at most 40 characters, nothing after it.
    ASSERT_GE(s[46], 1);
    // The length byte is checked before it is used as a count, which keeps the reads below inside
    // the block.
    ASSERT_LE(s[46], 40);
    EXPECT_EQ(Str(s, 47, s[46]), kDefaultUserName);
    // Starts right behind the last character: a name of five letters would have bytes 52 to 87
    // checked for zero.
    for (size_t i = 47 + s[46]; i < 88; ++i) EXPECT_EQ(s[i], 0) << "user name byte " << i;
}

// Starts each test with a default record, a directory ORLO on drive C and neither environment
// variable set, so a launcher path from one test cannot decide the base in another.
class ResourceFileTest : public DosFixture {
protected:
    ResourceFileTest() : record(DefaultConfigRecord()) {
        std::filesystem::create_directories(C("ORLO"));
        unsetenv("ORLO");
        unsetenv("ORLO_PROGRAM");
        m.dos.booted = 0;  // the environment is built again at the next DOS call
    }
    // The variables belong to the whole process and would outlive the fixture.
    ~ResourceFileTest() override {
        unsetenv("ORLO");
        unsetenv("ORLO_PROGRAM");
    }
    // The DOS environment variable ORLO (set before DOS starts up).
    void SetOrlo(const char* value) {
        setenv("ORLO", value, 1);
        // Without this a DOS environment built earlier in the test would go on showing the old
        // value.
        m.dos.booted = 0;
    }
    // Stores the text as it stands, up to the 90 characters of the field; dropping the extension
    // is left to ResolveCompanionBase.
    void SetBase(const char* base) { SetRecordString(record.CompanionBase, 90, base); }
    PString Base() const { return RecordString(record.CompanionBase); }

    // A resource file: the given settings block, then blocks of the given contents.
    static std::string ResourceBytes(const SettingsBlock& settings,
                                     const std::vector<std::string>& blocks) {
        // The settings have no length in front of them, unlike the blocks. A reader has to know
        // their size to find the first block.
        std::string file(reinterpret_cast<const char*>(&settings), sizeof settings);
        for (const std::string& b : blocks) {
            // The length goes low byte first: a block of 1000 bytes gets E8h 03h. Two bytes limit
            // a block to 65535 bytes; the bits above that would be lost.
            file += char(b.size() & 0xFF);
            file += char(b.size() >> 8);
            file += b;
        }
        return file;
    }

    ConfigRecord record;
};

TEST_F(ResourceFileTest, CompanionBaseComesFromTheVariableNamingTheLauncher) {
    std::filesystem::create_directories(C("ELSE"));
    Put(C("ORLO/ORLO.EXE"), "launcher");
    Put(C("ELSE/ORLO.EXE"), "another launcher");
    SetOrlo("c:\\orlo\\orlo.exe");  // upper-cased before use
    // This directory holds a launcher as well, so the result shows that ORLO is preferred, not
    // that it was the one candidate left.
    setenv("ORLO_PROGRAM", "C:\\ELSE\\OR94.EXE", 1);
    ResolveCompanionBase(record);
    // The base keeps its final dot, so CompanionFile can complete the name by adding the
    // extension.
    EXPECT_EQ(Base(), "C:\\ORLO\\ORLO.");
    EXPECT_EQ(CompanionFile(record, "OVL"), "C:\\ORLO\\ORLO.OVL");
}

TEST_F(ResourceFileTest, CompanionBaseFallsBackToTheProgramsOwnDirectory) {
    Put(C("ORLO/ORLO.EXE"), "launcher");
    setenv("ORLO_PROGRAM", "c:\\orlo\\or94.exe", 1);
    struct Case {
        const char* orlo;  // nullptr: unset
        const char* why;
    };
    // The unset case has to come first, since nothing in the loop removes ORLO once SetOrlo has
    // stored it.
    for (Case c : {Case{nullptr, "unset"}, {"C:\\NOWHERE\\ORLO.EXE", "names a missing file"},
                   {"C:\\ORLO\\", "does not name the launcher"}}) {
        // A base left by the previous pass contains a backslash and would be kept as it is, so
        // each case needs a fresh record.
        record = DefaultConfigRecord();
        if (c.orlo) SetOrlo(c.orlo);
        ResolveCompanionBase(record);
        EXPECT_EQ(Base(), "C:\\ORLO\\ORLO.") << "ORLO " << c.why;
    }
}

TEST_F(ResourceFileTest, WithoutTheLauncherTheBaseIsEmptyAndOvlIsTriedInTheCurrentDirectory) {
    setenv("ORLO_PROGRAM", "C:\\ORLO\\OR94.EXE", 1);  // no ORLO.EXE beside it
    ResolveCompanionBase(record);
    EXPECT_EQ(Base(), "");
    // With an empty base the extension alone becomes the whole file name, without a dot.
    EXPECT_EQ(CompanionFile(record, "OVL"), "OVL");

    // A settings block without any blocks behind it is enough for the open to succeed.
    Put(C("OVL"), ResourceBytes(DefaultSettingsBlock(), {}));
    File f;
    OpenResourceFile(record, f);  // the file "OVL" of the current directory C:\ is found
    EXPECT_EQ(FileError, 0);
    CloseFile(f, false);
    std::filesystem::remove(C("OVL"));
    OpenResourceFile(record, f);
    EXPECT_EQ(FileError, 2);
}

// A base that already holds a backslash takes precedence over the variable; what follows its final
// dot is dropped and the dot stays.
TEST_F(ResourceFileTest, NameWithABackslashIsKeptWithoutItsExtension) {
    SetBase("D:\\TOOLS\\ORLO.EXE");  // not checked for existence
    SetOrlo("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    EXPECT_EQ(Base(), "D:\\TOOLS\\ORLO.");
}

TEST_F(ResourceFileTest, PathTooLongForTheRecordIsNotTakenCut) {
    // The directory part is 3 + 40 + 1 + 40 + 1 = 85 characters, so the launcher's eight take the
    // path past the field's limit.
    const std::string dir = "C:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\";
    std::filesystem::create_directories(C(std::string(40, 'A') + "/" + std::string(40, 'B')));
    Put(C(std::string(40, 'A') + "/" + std::string(40, 'B') + "/ORLO.EXE"), "launcher");
    SetOrlo((dir + "ORLO.EXE").c_str());  // 92 characters: the field holds 90
    ResolveCompanionBase(record);
    // A cut path could name some other file, so the result is empty. ORLO_PROGRAM is unset here
    // and C:\ORLO holds no launcher, so no fallback fills the base either.
    EXPECT_EQ(Base(), "");
}

TEST_F(ResourceFileTest, OpenLoadsTheSettingsAndReadsTheBlocksInOrder) {
    Put(C("ORLO/ORLO.EXE"), "launcher");
    SetOrlo("C:\\ORLO\\ORLO.EXE");
    SettingsBlock stored = DefaultSettingsBlock();
    stored.Language = 1;
    // 300 does not fit in one byte, so both bytes of the value have to arrive.
    stored.ShadowSize = 300;
    const std::string big(1000, '\x5A');
    // The lengths cover the cases that differ: a short block, an empty one, one whose length needs
    // both bytes, and a single byte at the end of the file.
    Put(C("ORLO/ORLO.OVL"), ResourceBytes(stored, {"abc", "", big, "z"}));
    ResolveCompanionBase(record);

    // Measured before the open, so the comparison at the end covers memory taken by the open as
    // well as by the reads.
    const uint32_t free_before = FreeMemory();
    File f;
    OpenResourceFile(record, f);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(BytesOf(record.Settings), BytesOf(stored));

    uint8_t* blocks[5];
    // Five reads for four blocks. A read takes no index: it continues where the last one stopped,
    // so callers have to ask for blocks in file order.
    for (uint8_t*& p : blocks) ReadResourceBlock(f, p);
    ASSERT_NE(blocks[0], nullptr);
    // The block has no terminator; SizedSize supplies its length.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blocks[0]), SizedSize(blocks[0])), "abc");
    // A null pointer is how a failed read shows, so an empty block has to come back as a pointer
    // with size 0.
    ASSERT_NE(blocks[1], nullptr) << "an empty block is a valid block";
    EXPECT_EQ(SizedSize(blocks[1]), 0);
    ASSERT_NE(blocks[2], nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blocks[2]), SizedSize(blocks[2])), big);
    ASSERT_NE(blocks[3], nullptr);
    EXPECT_EQ(blocks[3][0], 'z');
    EXPECT_EQ(blocks[4], nullptr) << "past the last block";
    EXPECT_EQ(FileError, kErrorDiskRead);
    CloseFile(f, false);
    // The last entry is the null of the failed read, so FreeSized is given that too.
    for (uint8_t*& p : blocks) FreeSized(p);
    EXPECT_EQ(FreeMemory(), free_before);
}

TEST_F(ResourceFileTest, WithoutTheLoadFlagTheSettingsAreSkipped) {
    SetBase("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    SettingsBlock stored = DefaultSettingsBlock();
    stored.AutoSave = 0;
    Put(C("ORLO/ORLO.OVL"), ResourceBytes(stored, {"first"}));
    // Skipping still has to move past the 106 bytes of settings. Otherwise the first block read
    // would take its length from them.
    record.LoadFlag = 0;
    File f;
    OpenResourceFile(record, f);
    ASSERT_EQ(FileError, 0);
    // The file holds 0 and the default is 1, so a 1 shows that the record was left alone.
    EXPECT_EQ(record.Settings.AutoSave, 1);
    uint8_t* p = nullptr;
    ReadResourceBlock(f, p);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), SizedSize(p)), "first");
    FreeSized(p);
    CloseFile(f, false);
}

// Three stages on one record: no file, a file cut inside the settings, and a file that ends right
// behind them.
TEST_F(ResourceFileTest, MissingOrShortFileFailsAndLeavesTheSettingsAlone) {
    SetBase("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    const std::vector<uint8_t> before = BytesOf(record.Settings);
    SettingsBlock stored = DefaultSettingsBlock();
    stored.Language = 1;
    const std::string settings(reinterpret_cast<const char*>(&stored), sizeof stored);

    File f;
    OpenResourceFile(record, f);  // no file at all
    EXPECT_EQ(FileError, 2);
    EXPECT_FALSE(std::filesystem::exists(C("ORLO/ORLO.OVL"))) << "never created";
    // An arbitrary non-null value, so that the null below proves the read stored it. The pointer
    // is not followed or freed.
    uint8_t* p = reinterpret_cast<uint8_t*>(&f);
    ReadResourceBlock(f, p);
    EXPECT_EQ(p, nullptr);

    // 60 of the 106 bytes: the file opens but the read of the settings comes up short, which is
    // why the close below is still needed.
    Put(C("ORLO/ORLO.OVL"), settings.substr(0, 60));  // shorter than the settings block
    OpenResourceFile(record, f);
    EXPECT_EQ(FileError, kErrorDiskRead);
    // The whole block is compared, so even the 60 bytes that could be read must not have reached
    // the record.
    EXPECT_EQ(BytesOf(record.Settings), before) << "half a block is not taken";
    CloseFile(f, false);

    // Exactly the settings: they load, and the first block is missing.
    Put(C("ORLO/ORLO.OVL"), settings);
    OpenResourceFile(record, f);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(record.Settings.Language, 1);
    ReadResourceBlock(f, p);
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(FileError, 0);
    uint8_t* later = reinterpret_cast<uint8_t*>(&f);
    ReadResourceBlock(f, later);
    EXPECT_EQ(later, nullptr) << "every read after a failure gives nothing";
    CloseFile(f, false);
}

TEST_F(ResourceFileTest, TruncatedBlockGivesNothingAndFreesWhatItTook) {
    SetBase("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    std::string file = ResourceBytes(DefaultSettingsBlock(), {"ok"});
    // The explicit length 2 keeps the zero high byte, which would otherwise end the literal. Nine
    // bytes follow where 16 are announced.
    file += std::string("\x10\x00", 2) + "only five";  // claims 16 bytes
    Put(C("ORLO/ORLO.OVL"), file);
    File f;
    OpenResourceFile(record, f);
    uint8_t *first = nullptr, *second = nullptr;
    ReadResourceBlock(f, first);
    // Measured after the first read, so the block still held in first does not count and the
    // balance concerns the failed read alone.
    const uint32_t free_before = FreeMemory();
    ReadResourceBlock(f, second);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(FileError, kErrorDiskRead);
    EXPECT_EQ(FreeMemory(), free_before);
    // The failure of the second read leaves the first block valid and still owned by the test.
    FreeSized(first);
    CloseFile(f, false);
}

TEST_F(ResourceFileTest, BlockTheHeapCannotHoldIsAnErrorNotAMissingPicture) {
    SetBase("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    Put(C("ORLO/ORLO.OVL"), ResourceBytes(DefaultSettingsBlock(), {std::string(4000, 'x'), "y"}));
    File f;
    // Opened while the heap still has room, so the shortage hits the block read and not the open.
    OpenResourceFile(record, f);
    ASSERT_EQ(FileError, 0);
    std::vector<void*> filler;  // leave less than the block needs
    // Large pieces first, then small ones, until at most 3000 bytes are free, too few for the
    // block of 4000. Ignoring overhead, 20500 free would go to 4500, 3500 and 2500.
    while (FreeMemory() > 3000) {
        filler.push_back(HeapAlloc(FreeMemory() > 20000 ? 16000 : 1000));
        ASSERT_NE(filler.back(), nullptr);
    }
    uint8_t *big = nullptr, *next = nullptr;
    ReadResourceBlock(f, big);
    EXPECT_EQ(big, nullptr);
    // 8 is the DOS code for insufficient memory.
    EXPECT_EQ(FileError, 8) << "reported, so the failure window follows";
    // The next block is a single byte, yet it is not delivered: after a failure the position in
    // the file no longer matches the order of the blocks the caller expects.
    ReadResourceBlock(f, next);
    EXPECT_EQ(next, nullptr);
    for (void* p : filler) HeapFree(p);
    CloseFile(f, false);
}

TEST_F(ResourceFileTest, SaveRewritesOnlyTheSettingsBlock) {
    SetBase("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    const std::string original =
        ResourceBytes(DefaultSettingsBlock(), {"font bytes", std::string(300, '\x11'), ""});
    Put(C("ORLO/ORLO.OVL"), original);
    record.Settings.Language = 1;
    record.Settings.ScreenSaverTicks = 1234;
    SetRecordString(record.Settings.UserName, 40, "Anna");
    SaveSettings(record);
    EXPECT_EQ(FileError, 0);
    const std::string saved = Get(C("ORLO/ORLO.OVL"));
    // Equal size comes first: it shows that the file was neither cut off behind the settings nor
    // extended.
    ASSERT_EQ(saved.size(), original.size());
    EXPECT_EQ(saved.substr(0, 106),
              std::string(reinterpret_cast<const char*>(&record.Settings), 106));
    // Everything from byte 106 on, lengths and contents of the blocks, has to be untouched.
    EXPECT_EQ(saved.substr(106), original.substr(106));

    // And it reads back as saved.
    ConfigRecord again = DefaultConfigRecord();
    // Written in the form ResolveCompanionBase leaves, with the final dot, so it need not be
    // called for this second record.
    SetRecordString(again.CompanionBase, 90, "C:\\ORLO\\ORLO.");
    File f;
    OpenResourceFile(again, f);
    CloseFile(f, false);
    EXPECT_EQ(BytesOf(again.Settings), BytesOf(record.Settings));
}

TEST_F(ResourceFileTest, SaveNeverCreatesTheFile) {
    SetBase("C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    const std::vector<uint8_t> before = BytesOf(record.Settings);
    SaveSettings(record);
    EXPECT_EQ(FileError, 2);
    EXPECT_FALSE(std::filesystem::exists(C("ORLO/ORLO.OVL")));
    EXPECT_EQ(BytesOf(record.Settings), before);

    // Without the save flag nothing is tried and nothing is an error.
    record.SaveFlag = 0;
    // A leftover error is planted, so the 0 below shows that SaveSettings clears it even when it
    // has nothing to do.
    FileError = 5;
    SaveSettings(record);
    EXPECT_EQ(FileError, 0);
    EXPECT_FALSE(std::filesystem::exists(C("ORLO/ORLO.OVL")));
}

TEST_F(ResourceFileTest, SaveOnAReadOnlyDriveReportsTheFailure) {
    std::filesystem::path d = dir_ / "r";
    std::filesystem::create_directories(d / "ORLO");
    const std::string original = ResourceBytes(DefaultSettingsBlock(), {"x"});
    Put(d / "ORLO" / "ORLO.OVL", original);
    platform::MapDrive(m, 'R', d.string(), "", true, nullptr);
    // The finished form of the base, so no launcher is needed on drive R.
    SetRecordString(record.CompanionBase, 90, "R:\\ORLO\\ORLO.");
    record.Settings.Language = 1;
    SaveSettings(record);
    EXPECT_NE(FileError, 0);
    // The record's Language was changed before the save, and the file still has to hold the bytes
    // it started with.
    EXPECT_EQ(Get(d / "ORLO" / "ORLO.OVL"), original);
}

// The resource file the build makes from the manifest reads back block by block: 26 toolkit
// blocks, 13 shell blocks and the two introduction pictures, each a font or a picture of the
// size the manifest gives, and nothing after them.
TEST_F(ResourceFileTest, BuiltResourceFileReadsAsTheManifestListsIt) {
    // What one manifest line says about its block. Width and height stay 0 for a font, whose size
    // is not compared.
    struct Block {
        bool font;
        int width, height;
    };
    std::vector<Block> manifest;
    std::ifstream in(RESOURCE_MANIFEST);
    for (std::string line; std::getline(in, line);) {
        // Cuts off a comment. Without a "#" find gives npos, and substr then returns the whole
        // line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string group, index, kind, source;
        int w = 0, h = 0;
        // Lines with fewer than four words, such as blank ones and pure comments, describe no
        // block.
        if (!(words >> group >> index >> kind >> source)) continue;
        if (kind == "image") words >> w >> h;
        manifest.push_back({kind == "font", w, h});
    }
    // The read loop below runs by this count, so a wrongly parsed manifest has to stop the test
    // here.
    ASSERT_EQ(manifest.size(), 26u + 13u + 2u);

    std::filesystem::copy_file(RESOURCE_FILE, C("ORLO/ORLO.OVL"));
    SetRecordString(record.CompanionBase, 90, "C:\\ORLO\\ORLO.EXE");
    ResolveCompanionBase(record);
    File f;
    OpenResourceFile(record, f);
    ASSERT_EQ(FileError, 0);
    EXPECT_EQ(BytesOf(record.Settings), BytesOf(DefaultSettingsBlock()));
    for (size_t i = 0; i < manifest.size(); ++i) {
        uint8_t* p = nullptr;
        ReadResourceBlock(f, p);
        ASSERT_NE(p, nullptr) << "block " << i;
        // What is shipped passes the checks that keep damaged blocks from being drawn.
        std::span<const uint8_t> block(p, SizedSize(p));
        EXPECT_TRUE(manifest[i].font ? Font::Fits(block) : Image::Fits(block)) << "block " << i;
        if (manifest[i].font) {
            ASSERT_GE(SizedSize(p), 32);
            // The size was checked first because these reads index straight into the block.
            EXPECT_EQ(p[0] << 16 | p[1] << 8 | p[2], 0x51F056) << "block " << i;
        } else {
            ASSERT_GE(SizedSize(p), 4);
            // Picture sizes are stored high byte first, the opposite of the block length: a width
            // of 320 is 01h 40h.
            EXPECT_EQ(p[0] << 8 | p[1], manifest[i].width) << "block " << i;
            EXPECT_EQ(p[2] << 8 | p[3], manifest[i].height) << "block " << i;
        }
        // Freed within the pass, so the heap has to hold one block at a time and not the whole
        // file.
        FreeSized(p);
    }
    uint8_t* beyond = nullptr;
    ReadResourceBlock(f, beyond);
    EXPECT_EQ(beyond, nullptr);
    CloseFile(f, false);
}

TEST(ResourceApplyTest, ApplySettingsReachesTheInputDriver) {
    ConfigRecord r = DefaultConfigRecord();
    SettingsBlock& s = r.Settings;
    // The numbers all differ, so two settings applied to each other's variable would be noticed.
    s.MouseRatioX = 7;
    s.MouseRatioY = 11;
    s.SwapButtons = 1;
    s.DoubleClickTicks = 12;
    s.AutoRepeatTicks = 4;
    s.CaretOffTicks = 3;
    s.CaretOnTicks = 9;
    s.ScreenSaver = 1;
    s.ScreenSaverTicks = 2000;
    s.Language = 1;
    ApplySettings(r);
    EXPECT_EQ(MouseRatio.X, 7);
    EXPECT_EQ(MouseRatio.Y, 11);
    EXPECT_TRUE(SwapButtons);
    EXPECT_EQ(DoubleClickTicks, 12);
    EXPECT_EQ(AutoRepeatTicks, 4);
    EXPECT_EQ(CaretOffTicks, 3);
    EXPECT_EQ(CaretOnTicks, 9);
    EXPECT_TRUE(ScreenSaverOn);
    EXPECT_EQ(IdleLimit, 2000);
    EXPECT_EQ(CurrentLanguage, 1);

    s.SwapButtons = 0;
    s.ScreenSaver = 0;
    s.Language = 0;
    // A second pass with the flags at 0 shows that ApplySettings also switches things off. It
    // returns CurrentLanguage, a global that outlives this test, to 0 as well.
    ApplySettings(r);
    EXPECT_FALSE(SwapButtons);
    EXPECT_FALSE(ScreenSaverOn);
    EXPECT_EQ(CurrentLanguage, 0);
}

TEST(ResourceFailureTest, FailureLinesAreTheSevenOfTheWindow) {
    // An assertion, because the lines below index entries 4 and 6.
    ASSERT_EQ(kResourceFailureLineCount, 7);
    EXPECT_STREQ(kResourceFailureLines[0], "There were problems with locating or");
    EXPECT_STREQ(kResourceFailureLines[4], "");
    EXPECT_STREQ(kResourceFailureLines[6], "further information.");
}

}  // namespace

namespace {

// A length byte larger than its field (a damaged file) reads only what the field holds.
TEST(RecordStringTest, AReadStopsAtTheEndOfItsField) {
    orlo::ConfigRecord record = orlo::DefaultConfigRecord();
    // The largest length a byte can state. One byte of the field is the length itself, so at most
    // sizeof - 1 characters can come back.
    record.Settings.UserName[0] = 255;
    EXPECT_EQ(orlo::RecordString(record.Settings.UserName).size(), sizeof record.Settings.UserName - 1);
    record.ProductName[0] = 200;
    // The field is 21 bytes, a length and 20 characters, so a stated 200 is reduced to 20.
    EXPECT_EQ(orlo::RecordString(record.ProductName).size(), 20u);
    EXPECT_EQ(orlo::RecordString(record.Version), orlo::PString("1.0"));
}

}  // namespace
