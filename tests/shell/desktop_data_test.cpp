/*
 * Checks loading, changing and saving of the desktop against file images built field by field with
 * the desktop_files helpers. The usual path is to put an image on disk, call LoadDesktop, look at
 * the globals Circle, Groups, OpenGroup and DesktopHead, then call SaveDesktop and compare the
 * bytes written. Load errors arrive as queued commands; TakeCommands returns and empties the
 * queue, so a test takes them after one load before it judges the next. Further tests cover key
 * assignment, icon libraries, exhausted memory, crashes in the middle of a save, and the rendering
 * of names.
 */
#include "shell/desktop_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/resource_file.h"
#include "tests/shell/describe_desktop.h"
#include "tests/shell/desktop_files.h"
#include "tests/shell/desktop_fixture.h"
#include "toolkit/core/application.h"

namespace {

using namespace orlo;
namespace df = desktop_files;

// The groups and beta's programs are deliberately out of order: beta before Alpha, Editor before
// Calc. A load has to sort both levels, so tests that compare a saved file swap both pairs in the
// expected image.
df::Desktop TwoGroups() {
    df::Desktop d;
    df::Group beta{.tag = '3', .name = "beta"};
    beta.programs = {{.flags = ofConfirm | ofWaitKey,
                      .tag = 'B',
                      .icon = 7,
                      .name = "Editor",
                      .file = "C:\\ED.EXE",
                      .directory = "C:\\",
                      .parameters = "%1",
                      .password = "pw"},
                     {.tag = 'A', .name = "Calc"}};
    df::Group alpha{.flags = ofSecureOpen, .tag = '0', .name = "Alpha", .password = "x"};
    d.groups = {beta, alpha};
    // The digits 0 and 3 are missing because Alpha and beta hold them as tags.
    d.group_keys = df::KeySet("12456789");
    return d;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DesktopDataTest : public DesktopFixture {};

// The answer needs three things together: an item, a password that is not empty, and the flag bit
// belonging to the command. With ofSecureOpen and "pw", cmOpen is protected but cmModify is not.
// Command 113 stays unprotected even with all of 0x0F00 set.
TEST_F(DesktopDataTest, IsProtectedTestsTheCommandsBitOnlyWithAPassword) {
    struct Case {
        uint16_t flags;
        const char* password;
        uint16_t command;
        bool protected_;
    } cases[] = {
        {ofSecureOpen, "pw", cmOpen, true},     {ofSecureOpen, "", cmOpen, false},
        {ofSecureModify, "pw", cmModify, true}, {ofSecureClose, "pw", cmCloseGroup, true},
        {ofSecureOpen, "pw", cmModify, false},  {ofSecureModify, "pw", cmCloseGroup, false},
        {0x0F00, "", cmCloseGroup, false},      {0x0F00, "pw", 113, false},
        {ofSecureClose, "pw", cmOpen, false},
    };
    for (const Case& c : cases) {
        ProgramItem* item = NewProgramItem(PString("x"), nullptr);
        item->Flags = c.flags;
        AssignString(item->PasswordText, PString(c.password));
        EXPECT_EQ(IsProtected(item, c.command), c.protected_)
            << c.flags << " '" << c.password << "' " << c.command;
        delete item;
    }
    // A null item counts as unprotected, so callers may ask without a selection.
    EXPECT_FALSE(IsProtected(nullptr, cmOpen));
}

// The lowest free key within the range of the list's kind wins, and 0 means none. A groups list
// with only A and B free gives 0, because letters are no keys for groups; a programs list with Z
// and 0 free gives Z.
TEST_F(DesktopDataTest, FirstFreeKeyLooksOnlyInTheRangeOfItsKind) {
    struct Case {
        uint8_t kind;
        std::string free;
        uint8_t first;
    } cases[] = {
        {kindGroups, df::kDigits, '0'},
        {kindGroups, "79", '7'},
        {kindGroups, "AB", 0},
        {kindPrograms, df::kLetters, 'A'},
        {kindPrograms, "Z0", 'Z'},
        {kindPrograms, "0a", 0},
        {kindGroups, "", 0},
    };
    for (const Case& c : cases) {
        ItemList list(c.kind);
        const std::string set = df::KeySet(c.free);
        // Overwrites whatever set the constructor made. The 32 bytes are 256 bits, one for each
        // character code.
        std::memcpy(list.FreeKeys, set.data(), 32);
        EXPECT_EQ(FirstFreeKey(list), c.first) << c.free;
    }
    ItemList* groups = NewItemList(kindGroups);
    ItemList* programs = NewItemList(kindPrograms);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(groups->FreeKeys), 32), df::KeySet(df::kDigits));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(programs->FreeKeys), 32),
              df::KeySet(df::kLetters));
    // Keys above 255 are no characters: the set ignores them.
    programs->SetKeyFree(0x141, false);
    EXPECT_TRUE(programs->KeyFree('A'));
    EXPECT_FALSE(programs->KeyFree(0x141));
    delete groups;
    delete programs;
}

// Entry 0 of NewProgram supplies the protection bits of new groups, entry 1 those of new programs
// and entry 2 the run options of programs. So 0x02 and 0x0F together give a program ofSecureModify
// plus four run options, while a group gets only the two bits of 0x03.
TEST_F(DesktopDataTest, NewItemsTakeTheTemplatesAndTheFirstFreeKey) {
    Config.Settings.NewProgram[0] = 0x03;  // groups: opening and modifying
    Config.Settings.NewProgram[1] = 0x02;  // programs: modifying
    Config.Settings.NewProgram[2] = 0x0F;  // every run option
    ItemList* list = NewItemList(kindPrograms);
    ProgramItem* a = NewProgramItem(PString("a"), list);
    ProgramItem* b = NewProgramItem(PString("b"), list);
    EXPECT_EQ(a->Flags, ofConfirm | ofAskParameters | ofWaitKey | ofClearScreen | ofSecureModify);
    EXPECT_EQ(a->Icon, kIconNone);
    EXPECT_EQ(a->Tag, 'A');
    EXPECT_EQ(b->Tag, 'B');
    // Creating an item takes its key out of the list's set at once; otherwise b would have been
    // given A as well.
    EXPECT_FALSE(list->KeyFree('A') || list->KeyFree('B'));
    EXPECT_TRUE(list->KeyFree('C'));
    // Unset texts are allocated with a first byte of 0 rather than left null.
    for (HeapString s : {a->FileNameText, a->WorkDirectoryText, a->ParametersText, a->PasswordText})
        ASSERT_TRUE(s != nullptr && s[0] == 0);

    // NewGroupItem has no list parameter: it draws the key from the global Groups, which must
    // therefore exist first.
    Groups = NewItemList(kindGroups);
    GroupItem* g = NewGroupItem(PString("g"), true);
    GroupItem* h = NewGroupItem(PString("h"), false);
    EXPECT_EQ(g->Flags, ofSecureOpen | ofSecureModify);
    EXPECT_EQ(g->Tag, '0');
    // With false as second argument the group gets tag 0 and uses up no key, so the next free one
    // is still 1 after g took 0.
    EXPECT_EQ(h->Tag, 0);
    EXPECT_EQ(g->Programs->Kind, kindPrograms);
    EXPECT_EQ(FirstFreeKey(*Groups), '1');
    delete a;
    delete b;
    delete g;
    delete h;
    delete list;
    ExpectHeapBack();
}

// Each record goes from disk into an item and back to a second file, which must equal the first
// byte for byte. The cases include flag bits without a name, a tag wider than a character, a name
// of 255 characters and characters outside ASCII, so nothing may be masked or normalised on the
// way.
TEST_F(DesktopDataTest, RecordsAreStoredByteForByteAndReadBack) {
    struct Case {
        const char* what;
        df::Program program;
    } cases[] = {
        {"empty", {}},
        {"every field", {0x0FF3, 'Q', 12, "Name", "C:\\A\\B.EXE", "C:\\A\\", "/x %1", "secret"}},
        {"tag above 255, flags kept", {0xFFFF, 0x1234, 254, std::string(255, 'n')}},
        {"high characters", {0, 0, 255, "\x80\xFF\x01", "", "", "", "\xE1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected;
        df::ProgramRecord(expected, c.program);
        Put("REC", expected);
        File f;
        OpenFile(f, PString("C:\\ORLO\\REC"), false);
        ProgramItem* item = LoadProgramItem(f);
        CloseFile(f, false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetText().str(), c.program.name);
        EXPECT_EQ(item->Tag, c.program.tag);
        EXPECT_EQ(item->Password().str(), c.program.password);
        // True opens the file for writing, and CloseFile is told the same. FileError is looked at
        // only after the close, so a failure there counts too.
        OpenFile(f, PString("C:\\ORLO\\OUT"), true);
        item->StoreItem(f);
        CloseFile(f, true);
        ASSERT_EQ(FileError, 0);
        EXPECT_EQ(Get("OUT"), expected);
        delete item;
    }

    // A group: its own record, then its programs as a list record, read back sorted.
    df::Group group{
        .flags = ofSecureClose, .tag = '5', .icon = 9, .name = "Games", .password = "p"};
    // Only C, D and E are marked free, although F to Z are unused as well. A load that worked the
    // set out again from the two programs would give C to Z and fail the comparison below.
    group.keys = df::KeySet("CDE");
    group.programs = {{.tag = 'B', .name = "zork"}, {.tag = 'A', .name = "Asteroids"}};
    std::string stored;
    df::GroupRecord(stored, group);
    Put("REC", stored);
    File f;
    OpenFile(f, PString("C:\\ORLO\\REC"), false);
    GroupItem* g = LoadGroupItem(f);
    CloseFile(f, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Programs->First->GetText(), "Asteroids");
    EXPECT_EQ(g->Programs->First->Number, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g->Programs->FreeKeys), 32), group.keys);
    OpenFile(f, PString("C:\\ORLO\\OUT"), true);
    g->StoreItem(f);
    CloseFile(f, true);
    // The load sorted the programs, so the expected record has to list Asteroids before zork.
    std::swap(group.programs[0], group.programs[1]);
    std::string sorted;
    df::GroupRecord(sorted, group);
    EXPECT_EQ(Get("OUT"), sorted);
    delete g;
    ExpectHeapBack();
}

// Without a data file the load reports the error once, builds six default slots and an empty
// groups list, and marks the desktop modified so that the save writes it out in full.
TEST_F(DesktopDataTest, FirstStartHasTheDefaultsAndF9WritesThem) {
    LoadDesktop();
    EXPECT_EQ(TakeCommands(), std::vector<uint16_t>{cmDataFileError});
    EXPECT_EQ(DesktopHead.Modified, 1);
    EXPECT_EQ(Groups->Count, 0);
    EXPECT_EQ(Groups->Kind, kindGroups);
    EXPECT_EQ(OpenGroup, nullptr);
    // Cuts the description at the first "keys", which leaves just the lines of the circle.
    EXPECT_EQ(DescribeDesktop().substr(0, DescribeDesktop().find("keys")),
              "1 MS Windows f0 t0 i0 [|||]\n2 File Manager f0 t0 i3 [|||]\n"
              "3 Word Processor f0 t0 i28 [|||]\n4 Paint Program f0 t0 i45 [|||]\n"
              "5 Spreadsheet f0 t0 i38 [|||]\n6 DOS Prompt f0 t0 i2 [|||]\n");
    // Each slot shows its icon from the library: icon i is colour i mod 16.
    for (LineNode* n = Circle->First; n != nullptr; n = n->Next) {
        const auto* slot = static_cast<ProgramItem*>(n);
        ASSERT_TRUE(IsIconImage(slot->Bitmap));
        // The high four bits of byte 4 hold the colour. Icon 45 must show 13 and icon 28 must show
        // 12.
        EXPECT_EQ(slot->Bitmap[4] >> 4, slot->Icon % 16);
    }

    ASSERT_EQ(SaveDesktop(), 0);
    EXPECT_EQ(DesktopHead.Modified, 0);
    df::Desktop defaults;
    defaults.modified = 1;  // as it was when written
    // The header takes 194 of these bytes; the other 171 are the six slots and the empty groups
    // list.
    EXPECT_EQ(Get("ORLO.DAT").size(), 365u);
    EXPECT_EQ(Get("ORLO.DAT"), df::DesktopFile(defaults));
    // There was no earlier data file to keep, so no backup appears, and the temporary ORLO.NEW
    // must not stay behind.
    EXPECT_FALSE(Exists("ORLO.BAK"));
    EXPECT_FALSE(Exists("ORLO.NEW"));

    LoadDesktop();
    EXPECT_TRUE(TakeCommands().empty());
    // The file itself holds 1 in this field, so the load has to reset it; otherwise an untouched
    // desktop would look changed after every start.
    EXPECT_EQ(DesktopHead.Modified, 0);
    ExpectHeapBack();
}

// Covers a full round trip: the load sorts, the save writes the sorted order, and the previous
// file survives unchanged as the backup.
TEST_F(DesktopDataTest, GroupsAreSortedAndKeepTheirStoredKeys) {
    df::Desktop d = TwoGroups();
    // The number counts in sorted order. Group 2 is beta, although beta is stored first in the
    // file.
    d.open_group = 2;
    d.focused = 1;
    d.reserved[0] = 'r';
    d.directory = "C:\\GAMES\\";
    Put("ORLO.DAT", df::DesktopFile(d));
    LoadDesktop();
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_EQ(Groups->First->GetText(), "Alpha");
    EXPECT_EQ(Groups->First->Tag, '0');
    ASSERT_NE(OpenGroup, nullptr);
    EXPECT_EQ(OpenGroup->GetText(), "beta");
    EXPECT_EQ(OpenGroup->Tag, '3');
    EXPECT_EQ(OpenGroup->Programs->First->GetText(), "Calc");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Groups->FreeKeys), 32), df::KeySet("12456789"));
    EXPECT_EQ(PString::FromCounted(DesktopHead.Directory), "C:\\GAMES\\");
    EXPECT_EQ(DesktopHead.Focused, 1);

    // The whole file again, in the sorted order, with the reserved bytes carried over.
    ASSERT_EQ(SaveDesktop(), 0);
    df::Desktop sorted = TwoGroups();
    std::swap(sorted.groups[0], sorted.groups[1]);
    std::swap(sorted.groups[1].programs[0], sorted.groups[1].programs[1]);
    sorted.open_group = 2;
    sorted.focused = 0;  // no group window has the focus: there are no views
    sorted.reserved[0] = 'r';
    sorted.directory = "C:\\GAMES\\";
    EXPECT_EQ(Get("ORLO.DAT"), df::DesktopFile(sorted));
    EXPECT_EQ(Get("ORLO.BAK"), df::DesktopFile(d));
    ExpectHeapBack();
}

// A closing lock takes effect only with a password, so the same flag without one lets the group
// open. The last two cases ask for group 3 of one and for group 0: both leave no group open.
TEST_F(DesktopDataTest, AGroupLockedAgainstClosingStartsClosed) {
    struct Case {
        uint16_t flags;
        const char* password;
        uint16_t open_group;
        bool open;
    } cases[] = {
        {ofSecureClose, "pw", 1, false},
        {ofSecureClose, "", 1, true},
        {ofSecureOpen, "pw", 1, true},
        {0, "", 3, false},
        {0, "", 0, false},
    };
    for (const Case& c : cases) {
        df::Desktop d;
        d.groups = {{.flags = c.flags, .name = "g", .password = c.password}};
        d.open_group = c.open_group;
        Put("ORLO.DAT", df::DesktopFile(d));
        LoadDesktop();
        EXPECT_EQ(OpenGroup != nullptr, c.open) << c.flags << c.password << c.open_group;
    }
    ExpectHeapBack();
}

// The short save overwrites the header in place, so it makes no new file and leaves the backup
// alone. Everything from byte 194 on must stay as it was.
TEST_F(DesktopDataTest, NothingModifiedAndAlwaysSaveOffRewritesOnlyTheHeader) {
    Put("ORLO.DAT", df::DesktopFile(TwoGroups()));
    Put("ORLO.BAK", "old backup");
    LoadDesktop();
    Config.Settings.AlwaysSaveDesktop = 0;
    // Set directly, without MarkModified: which group is open lives in the header, so the short
    // save is enough to record it.
    OpenGroup = static_cast<GroupItem*>(Groups->FindLine(1));
    const std::string before = Get("ORLO.DAT");
    // Call 0 is never reached, so nothing crashes; the point is set only to start the count of
    // file calls again.
    platform::SetCrashPoint(0, false);
    ASSERT_EQ(SaveDesktop(), 0);
    EXPECT_EQ(platform::FileCallsCounted(), 3);  // open, one 194-byte write, close
    const std::string after = Get("ORLO.DAT");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(194), before.substr(194));
    EXPECT_EQ(uint8_t(after[158]), 1);  // the open group
    EXPECT_EQ(Get("ORLO.BAK"), "old backup");

    // Marked modified, the whole file is written and the old one becomes the backup.
    MarkModified();
    // The backup now equals the file as the short save left it, not the image first put there.
    ASSERT_EQ(SaveDesktop(), 0);
    EXPECT_EQ(Get("ORLO.BAK"), after);
    ExpectHeapBack();
}

// Every fault, from a missing header to one item too many, must lead to the same fallback: the
// backup if it is good, otherwise the defaults. Each image is therefore tried twice, with and
// without a backup.
TEST_F(DesktopDataTest, DamagedFilesFallBackToTheBackupThenToTheDefaults) {
    const df::Desktop good = TwoGroups();
    std::vector<std::pair<const char*, std::string>> damaged;
    auto add = [&](const char* what, df::Desktop d) {
        damaged.push_back({what, df::DesktopFile(d)});
    };
    damaged.push_back({"empty", ""});
    damaged.push_back({"short header", df::DesktopFile(good).substr(0, 100)});
    // The cut at 400 lies behind the 194-byte header, so the header reads well and the fault shows
    // only in the lists.
    damaged.push_back({"short groups", df::DesktopFile(good).substr(0, 400)});
    {
        df::Desktop d = good;
        // The length byte 3 stays as it is and only the characters are inverted: 0x51, 0xF0 and
        // 0x56 become 0xAE, 0x0F and 0xA9.
        d.signature = std::string("\x03\xAE\x0F\xA9", 4);  // complemented
        add("complemented signature", d);
        d.signature = std::string("\x04Q\xF0V", 4);
        add("signature length 4", d);
    }
    {
        df::Desktop d = good;
        std::string bytes = df::DesktopFile(d);
        // Byte 5 is the length of the directory and byte 126 that of the mask. The 120 bytes
        // between them are the room for characters, so 121 is the smallest length that does not
        // fit.
        bytes[5] = char(121);
        damaged.push_back({"directory longer than its field", bytes});
        bytes = df::DesktopFile(d);
        bytes[126] = char(31);
        damaged.push_back({"mask longer than its field", bytes});
    }
    {
        df::Desktop d = good;
        d.groups[0].kind = 1;
        add("a group in a group", d);
        d = good;
        d.groups_kind = 0;
        add("groups list of kind 0", d);
        d = good;
        // One more than the 16 groups allowed; the 27 programs below are likewise one more than
        // 26.
        d.groups.assign(17, df::Group{.name = "g"});
        add("17 groups", d);
        d = good;
        d.groups[0].programs.assign(27, df::Program{.name = "p"});
        add("27 programs", d);
    }

    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // With a good backup: the backup, modified, 229 once.
        Put("ORLO.DAT", bytes);
        Put("ORLO.BAK", df::DesktopFile(good));
        LoadDesktop();
        EXPECT_EQ(TakeCommands(), std::vector<uint16_t>{cmDataFileError});
        // The recovered desktop counts as modified, so the next save writes a whole file over the
        // damaged one even if the user changes nothing.
        EXPECT_EQ(DesktopHead.Modified, 1);
        EXPECT_EQ(Groups->Count, 2);
        // The save drops the damaged file and keeps the good backup.
        ASSERT_EQ(SaveDesktop(), 0);
        // Were the damaged file moved to the backup as in an ordinary save, the only good copy
        // would be lost.
        EXPECT_EQ(Get("ORLO.BAK"), df::DesktopFile(good));
        LoadDesktop();
        EXPECT_TRUE(TakeCommands().empty());
        EXPECT_EQ(Groups->Count, 2);

        // Without a backup: the defaults, and the damaged file becomes the backup.
        std::filesystem::remove(HostFile("ORLO.BAK"));
        Put("ORLO.DAT", bytes);
        LoadDesktop();
        EXPECT_EQ(TakeCommands(), std::vector<uint16_t>{cmDataFileError});
        EXPECT_EQ(Groups->Count, 0);
        EXPECT_EQ(Circle->Count, 6);
        EXPECT_EQ(PString::FromCounted(DesktopHead.Mask), "*.exe;*.com;*.bat");
        ASSERT_EQ(SaveDesktop(), 0);
        EXPECT_EQ(Get("ORLO.BAK"), bytes);
        ExpectHeapBack();
    }
}

// The image keeps to every limit of the format and fails only by its size: 16 groups of 26
// programs with five texts of 255 characters make 530,400 bytes of text.
TEST_F(DesktopDataTest, ADesktopTooBigForTheHeapIsDamagedNotTheEnd) {
    df::Desktop d;
    for (int g = 0; g < 16; ++g) {
        df::Group group{.name = "group " + std::to_string(g)};
        for (int p = 0; p < 26; ++p)
            group.programs.push_back({.name = std::string(255, 'n'),
                                      .file = std::string(255, 'f'),
                                      .directory = std::string(255, 'd'),
                                      .parameters = std::string(255, 'p'),
                                      .password = std::string(255, 'w')});
        d.groups.push_back(group);
    }
    Put("ORLO.DAT", df::DesktopFile(d));
    // The application's policy: a heap request that cannot be met ends the program.
    HeapError = [](uint32_t, const void*) -> bool { std::abort(); };
    // The load has to notice the shortage without letting the handler run, since that would end
    // the test program. It then falls back to the defaults and gives back what it had allocated.
    LoadDesktop();
    HeapError = nullptr;
    EXPECT_EQ(TakeCommands(), std::vector<uint16_t>{cmDataFileError});
    EXPECT_EQ(Groups->Count, 0);
    EXPECT_EQ(Circle->Count, 6);
    ExpectHeapBack();
}

// Separates faults of the library, which put icon 254 on all slots and queue cmLibraryError, from
// icons it merely lacks, which show the placeholder without an error.
TEST_F(DesktopDataTest, IconLibraryFaultsGiveThePlaceholderOnce) {
    const std::string good = df::IconLibraryOf(48);
    struct Case {
        const char* what;
        std::string library;
        bool error;
    } cases[] = {
        {"missing", "", true},
        {"short table", good.substr(0, 50), true},
        {"short records", good.substr(0, good.size() - 10), false},  // icon 47 unused
        {"icon of 33 x 32",
         df::IconLibrary({df::SolidImage(33, 32, 1), df::SolidImage(32, 32, 1),
                          df::SolidImage(32, 32, 1), df::SolidImage(32, 32, 1)}),
         true},
        {"count above 254", df::IconLibraryOf(255), true},
        {"few icons", df::IconLibraryOf(4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(HostFile("ORLO.LIB"));
        if (!c.library.empty()) Put("ORLO.LIB", c.library);
        // With no data file each case starts from the default slots, whose icon numbers are known.
        // That is also why cmDataFileError is expected in every case, ahead of the library's
        // error.
        std::filesystem::remove(HostFile("ORLO.DAT"));
        LoadDesktop();
        const std::vector<uint16_t> both{cmDataFileError, cmLibraryError};
        EXPECT_EQ(TakeCommands(), c.error ? both : std::vector<uint16_t>{cmDataFileError});
        const uint16_t expected_icons[] = {0, 3, 28, 45, 38, 2};
        int i = 0;
        for (LineNode* n = Circle->First; n != nullptr; n = n->Next, ++i) {
            auto* slot = static_cast<ProgramItem*>(n);
            ASSERT_TRUE(IsIconImage(slot->Bitmap));
            // Icons past the library's end show the placeholder and keep their number.
            const bool placeholder =
                c.error || (slot->Icon >= 4 && std::string(c.what) == "few icons");
            EXPECT_EQ(slot->Icon, c.error ? kIconPlaceholder : expected_icons[i]);
            // Colour 7 marks the placeholder. In the library of four, icons 0, 2 and 3 show their
            // own colour, while 28, 38 and 45 show 7.
            EXPECT_EQ(slot->Bitmap[4] >> 4, placeholder ? 7 : slot->Icon % 16) << i;
        }
        if (c.error) {
            // Saved so: icon 254 on every slot.
            ASSERT_EQ(SaveDesktop(), 0);
            // The first slot's record follows the header directly, and its icon is the byte at
            // offset 4.
            EXPECT_EQ(uint8_t(Get("ORLO.DAT")[194 + 4]), 254);
        }
    }
    ExpectHeapBack();
}

// Unlike LoadDesktop, which overlooks a cut in a record it does not use, this reads the whole
// library, so one short or wrongly sized icon makes the result null.
TEST_F(DesktopDataTest, ReadIconLibraryGivesEveryIconOrNothing) {
    Put("ORLO.LIB", df::IconLibraryOf(50));
    const uint32_t before = FreeMemory();
    LineList* icons = ReadIconLibrary();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->Count, 50);
    EXPECT_EQ(icons->FindLine(18)->Bitmap[4] >> 4, 17 % 16);  // node n holds icon n - 1
    delete icons;
    for (const std::string& bad : {std::string(), df::IconLibraryOf(50).substr(0, 2000),
                                   df::IconLibrary({df::SolidImage(32, 40, 1)})}) {
        std::filesystem::remove(HostFile("ORLO.LIB"));
        if (!bad.empty()) Put("ORLO.LIB", bad);
        EXPECT_EQ(ReadIconLibrary(), nullptr);
    }
    // Also covers the failed reads: icons read before the fault must have been freed, as the
    // caller gets no list to delete.
    EXPECT_EQ(FreeMemory(), before);
}

// The first save here is only preparation: it makes sure that both files exist, so that the failed
// one can be shown to touch neither.
TEST_F(DesktopDataTest, AFailedSaveLeavesBothFilesAndStaysModified) {
    Put("ORLO.DAT", df::DesktopFile(TwoGroups()));
    LoadDesktop();
    ASSERT_EQ(SaveDesktop(), 0);
    const std::string data = Get("ORLO.DAT"), backup = Get("ORLO.BAK");
    MarkModified();
    // The new file cannot be made: a directory stands in its way.
    std::filesystem::create_directory(HostFile("ORLO.NEW"));
    EXPECT_NE(SaveDesktop(), 0);
    // The mark may be cleared only after a save that worked; otherwise the next save could write
    // just the header and the change would never reach the disk.
    EXPECT_EQ(DesktopHead.Modified, 1);
    EXPECT_EQ(Get("ORLO.DAT"), data);
    EXPECT_EQ(Get("ORLO.BAK"), backup);
    ExpectHeapBack();
}

// A crash at every file call of a save, and in the middle of every write: a fresh load
// finds the desktop whole, as it was before the save or as it is after it.
TEST_F(DesktopDataTest, ACrashAtAnyPointOfASaveLosesNothing) {
    // An older desktop in the backup: finding it would be losing the last save.
    df::Desktop older;
    older.groups = {{.name = "Old"}};
    const std::string saved_data = df::DesktopFile(TwoGroups());
    const std::string saved_backup = df::DesktopFile(older);
    Put("ORLO.DAT", saved_data);
    LoadDesktop();
    const std::string before = DescribeDesktop();
    // Set in each round to the number of file calls that a complete save makes.
    int calls_of_a_save = 0;

    // The first round stops the save at a call; the second also cuts the write at that point in
    // half.
    for (bool cut : {false, true}) {
        // Has no upper bound: the loop ends with the first crash point that lies beyond the last
        // call of the save.
        for (int call = 1;; ++call) {
            SCOPED_TRACE("call " + std::to_string(call) + (cut ? " cut" : ""));
            // Each pass starts from the same files and a fresh load, because the pass before it
            // may have left a half-finished save on disk and a renamed group in memory.
            Put("ORLO.DAT", saved_data);
            Put("ORLO.BAK", saved_backup);
            std::filesystem::remove(HostFile("ORLO.NEW"));
            LoadDesktop();
            // "Alpha 2" still sorts before beta, so the order after a reload matches the
            // description taken here.
            RenameItem(*static_cast<ProgramItem*>(Groups->First), PString("Alpha 2"),
                       GroupsListArea);
            MarkModified();
            const std::string after = DescribeDesktop();

            platform::SetCrashPoint(call, cut);
            SaveDesktop();
            // If a save makes 60 calls, point 61 is never reached: 60 is less than 61, the save
            // ran to its end, and call - 1 gives the 60.
            const bool finished = platform::FileCallsCounted() < call;
            // Has to come before the load, which needs working file calls again.
            platform::EndCrash();

            LoadDesktop();
            const std::string found = DescribeDesktop();
            // The group "Old" from the backup matches neither text, so falling back too far fails
            // here.
            EXPECT_TRUE(found == before || found == after) << found;
            if (finished) {
                calls_of_a_save = call - 1;
                EXPECT_EQ(found, after);
                EXPECT_TRUE(TakeCommands().empty());
                break;
            }
            // A load after a crash may report an error, which is allowed. The queue is emptied so
            // that it does not fail the check for a finished save in a later pass.
            TakeCommands();
        }
    }
    // Guards against a loop that ends early and so proves nothing.
    EXPECT_GT(calls_of_a_save, 50);
    ExpectHeapBack();
}

}  // namespace

namespace {

// Runs against the library that is delivered, not a generated one, so a library that no longer
// fits the code fails here.
TEST_F(DesktopFixture, TheShippedIconLibraryHoldsEveryIconTheDesktopNeeds) {
    std::ifstream in(SHIPPED_ICON_LIBRARY, std::ios::binary);
    Put("ORLO.LIB", std::string(std::istreambuf_iterator<char>(in), {}));
    orlo::LineList* icons = orlo::ReadIconLibrary();
    ASSERT_NE(icons, nullptr);
    EXPECT_GE(icons->Count, 48);
    // Number 254 stands for the placeholder, so no real icon may reach it.
    EXPECT_LT(icons->Count, 254);
    for (const orlo::LineNode* n = icons->First; n != nullptr; n = n->Next)
        EXPECT_TRUE(orlo::IsIconImage(n->Bitmap)) << n->Number - 1;
    delete icons;
    orlo::LoadDesktop();  // the defaults, with their icons from the library
    // Only the missing data file is reported; a second command would mean that the library was
    // refused.
    EXPECT_EQ(TakeCommands(), std::vector<uint16_t>{orlo::cmDataFileError});
}

}  // namespace

namespace {

// Names are rendered in font 1 into bitmaps 149 pixels wide for the groups list and 165 for
// the programs list, 18 rows high: a longer name is cut there.
TEST_F(DesktopFixture, NamesAreRenderedToTheWidthOfTheirList) {
    std::ifstream in(SHIPPED_RESOURCE_FILE, std::ios::binary);
    Put("ORLO.OVL", std::string(std::istreambuf_iterator<char>(in), {}));
    orlo::File f;
    orlo::OpenResourceFile(orlo::Config, f);
    // The two blocks follow each other in the file and are read in that order from where
    // OpenResourceFile left it. They are loaded before the first name is rendered and freed by
    // hand at the end.
    for (int i = 0; i < 2; ++i) orlo::ReadResourceBlock(f, orlo::ToolkitResources[i]);
    orlo::CloseFile(f, false);
    ASSERT_EQ(orlo::FileError, 0);

    struct Case {
        orlo::Rect area;
        // For 149 pixels this is 18 whole bytes, one for the remaining 5 pixels and the lead byte,
        // 20 in all; 165 pixels give 22.
        uint16_t row_bytes;  // B = width div 8, one more for a part byte, one lead byte
    } cases[] = {{orlo::GroupsListArea, 149 / 8 + 1 + 1},
                 {orlo::ProgramsListArea, 165 / 8 + 1 + 1}};
    for (const Case& c : cases) {
        orlo::ProgramItem* item =
            orlo::NewProgramItem(orlo::PString(std::string(80, 'W')), nullptr);
        // Only the picture is cut to the list's width: the item keeps all 90 characters of the new
        // name, and the old text and bitmap are replaced.
        orlo::RenameItem(*item, orlo::PString(std::string(90, 'M')), c.area);
        ASSERT_NE(item->Bitmap, nullptr);
        EXPECT_EQ(item->GetText(), orlo::PString(std::string(90, 'M')));
        // Bytes 0 and 1 of a bitmap hold the bytes in a row and bytes 2 and 3 the number of rows,
        // low byte first.
        EXPECT_EQ(item->Bitmap[0] | item->Bitmap[1] << 8, c.row_bytes);
        EXPECT_EQ(item->Bitmap[2] | item->Bitmap[3] << 8, 18);
        delete item;
    }
    for (int i = 0; i < 2; ++i) orlo::FreeSized(orlo::ToolkitResources[i]);
}

}  // namespace
