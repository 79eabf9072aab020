// The browser's entries on a fixture tree: the directory and file lists, the masks, the
// paths the entries lead to and the path line's text.
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/text.h"
#include "help/file_entries.h"
#include "system/drives.h"
#include "system/files.h"
#include "system/heap.h"
#include "tests/system/dos_fixture.h"

using namespace orlo;

namespace {

// An entry as the tests write it: its text and its flags word.
struct Entry {
    std::string text;
    uint16_t flags;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << '{' << e.text << ", 0x" << std::hex << e.flags << std::dec << '}';
}

std::vector<Entry> Entries(const LineList* list) {
    std::vector<Entry> entries;
    if (list == nullptr) return entries;
    for (LineNode* n = list->First; n != nullptr; n = n->Next)
        entries.push_back({n->GetText().str(), n->Flags});
    return entries;
}

std::vector<std::string> Names(const LineList* list) {
    std::vector<std::string> names;
    for (const Entry& e : Entries(list)) names.push_back(e.text);
    return names;
}

// C: holds AUTOEXEC.BAT, COMMAND.COM, CONFIG.SYS and the directories
//   DOS      EDIT.COM EDIT.EXE README.TXT ABC.TXT AXC.TXT, UTIL (X.BAT), OLD.EXE (a directory)
//   V1.0     RUN.EXE
//   2GO      (empty)
// and E: (no label) is a second drive.
class FileEntriesTest : public DosFixture {
protected:
    FileEntriesTest() {
        for (const char* d : {"DOS/UTIL", "DOS/OLD.EXE", "V1.0", "2GO"})
            std::filesystem::create_directories(C(d));
        for (const char* f : {"DOS/EDIT.COM", "DOS/EDIT.EXE", "DOS/README.TXT", "DOS/ABC.TXT",
                              "DOS/AXC.TXT", "DOS/UTIL/X.BAT", "V1.0/RUN.EXE", "AUTOEXEC.BAT",
                              "COMMAND.COM", "CONFIG.SYS"})
            Put(C(f), "x");
        e_ = MapAnother('E');
        start_free_ = FreeMemory();
    }
    ~FileEntriesTest() override { EXPECT_EQ(FreeMemory(), start_free_) << "no heap leak"; }

    std::filesystem::path e_;
    uint32_t start_free_;
};

const std::vector<Entry> kDrives = {{"c: system", EntryFixedDrive}, {"e: ", EntryFixedDrive}};

std::vector<Entry> WithDrives(std::vector<Entry> entries) {
    entries.insert(entries.end(), kDrives.begin(), kDrives.end());
    return entries;
}

TEST_F(FileEntriesTest, DirectoriesSortedThenTheDrives) {
    struct Case {
        const char* dir;
        std::vector<Entry> entries;
    } cases[] = {
        // The root has no "..", as DOS reports none; files are not listed.
        {"c:\\", WithDrives({{"2go", EntryDirectory}, {"dos", EntryDirectory},
                             {"v1.0", EntryDirectory}})},
        // ".." first, a directory with a dotted name among the others.
        {"c:\\dos\\", WithDrives({{"..", EntryParent}, {"old.exe", EntryDirectory},
                                  {"util", EntryDirectory}})},
        // Nothing but ".." (and no ".").
        {"c:\\dos\\util\\", WithDrives({{"..", EntryParent}})},
        {"C:\\V1.0\\", WithDrives({{"..", EntryParent}})},
    };
    for (const Case& c : cases) {
        FileError = 0;
        LineList* list = ReadDirectories(c.dir);
        EXPECT_EQ(FileError, 0) << c.dir;
        EXPECT_EQ(Entries(list), c.entries) << c.dir;
        delete list;
    }
}

TEST_F(FileEntriesTest, UnreadableDirectoryKeepsItsErrorAndListsNoDrives) {
    for (const char* dir : {"c:\\nothere\\", "q:\\"}) {
        LineList* list = ReadDirectories(dir);
        EXPECT_EQ(FileError, 3) << dir;
        EXPECT_EQ(Entries(list), std::vector<Entry>()) << dir;
        delete list;
    }
}

TEST_F(FileEntriesTest, UnreadableVolumeLabelIsEmptyAndTheListingStands) {
    std::filesystem::remove_all(e_);  // E: is still mapped, its label search now fails
    FileError = 0;
    VolumeLabel('E');
    ASSERT_NE(FileError, 0);
    ASSERT_NE(FileError, 18);
    FileError = 0;
    LineList* list = ReadDirectories("c:\\dos\\util\\");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(Entries(list), WithDrives({{"..", EntryParent}}));
    delete list;
}

TEST_F(FileEntriesTest, FilesOfEveryMaskSorted) {
    struct Case {
        const char* dir;
        const char* masks;
        std::vector<std::string> names;
    } cases[] = {
        {"c:\\dos\\", "*.exe;*.com;*.bat", {"edit.com", "edit.exe"}},
        {"c:\\", "*.exe;*.com;*.bat", {"autoexec.bat", "command.com"}},
        // A file matching two masks is listed twice; directories never are (OLD.EXE).
        {"c:\\dos\\", "*.exe;*.e*", {"edit.exe", "edit.exe"}},
        {"c:\\dos\\", "*.*", {"abc.txt", "axc.txt", "edit.com", "edit.exe", "readme.txt"}},
        // An empty mask ends the list.
        {"c:\\dos\\", "*.exe;;*.com", {"edit.exe"}},
        {"c:\\dos\\", ";*.exe", {}},
        {"c:\\dos\\", "", {}},
        // What DOS matches: a*c.txt is the same as a*.txt; a name without wildcards.
        {"c:\\dos\\", "a*c.txt", {"abc.txt", "axc.txt"}},
        {"c:\\dos\\", "readme.txt", {"readme.txt"}},
        // Nothing matching is an empty list without an error.
        {"c:\\dos\\", "*.xyz", {}},
        {"c:\\dos\\", "*.xyz;*.com", {"edit.com"}},
        {"c:\\v1.0\\", "*.exe", {"run.exe"}},
    };
    for (const Case& c : cases) {
        FileError = 7;  // left over from before: the reading starts afresh
        LineList* list = ReadFiles(c.dir, c.masks);
        EXPECT_EQ(FileError, 0) << c.dir << " " << c.masks;
        EXPECT_EQ(Names(list), c.names) << c.dir << " " << c.masks;
        for (const Entry& e : Entries(list)) EXPECT_EQ(e.flags, EntryFile) << e.text;
        delete list;
    }
}

TEST_F(FileEntriesTest, FilesOfAMissingDirectory) {
    LineList* list = ReadFiles("c:\\nothere\\", "*.exe;*.com");
    EXPECT_EQ(FileError, 3);
    EXPECT_EQ(Names(list), std::vector<std::string>());
    delete list;
}

TEST_F(FileEntriesTest, AddEntry) {
    LineList list;
    for (const char* name : {"ZED", ".", "..", "1ST", "Abc"}) AddEntry(list, name, false);
    AddEntry(list, "B.TXT", true);
    EXPECT_EQ(Entries(&list), (std::vector<Entry>{{"..", EntryParent},
                                                  {"1st", EntryDirectory},
                                                  {"abc", EntryDirectory},
                                                  {"b.txt", EntryFile},
                                                  {"zed", EntryDirectory}}));
    FileError = 18;
    AddEntry(list, "LATE", false);
    EXPECT_EQ(list.Count, 5);
}

TEST(NextMaskTest, SplitsAtEachSemicolon) {
    struct Case {
        const char* list;
        std::vector<std::string> masks;  // until rest is empty
    } cases[] = {
        {"*.exe;*.com;*.bat", {"*.exe", "*.com", "*.bat"}},
        {"*.exe", {"*.exe"}},
        {"*.exe;", {"*.exe"}},
        {"*.exe;;*.com", {"*.exe", "", "*.com"}},
        {" *.exe ; *.com", {" *.exe ", " *.com"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        PString mask, rest = c.list;
        std::vector<std::string> masks;
        do {
            NextMask(mask, rest);
            masks.push_back(mask.str());
        } while (!rest.empty());
        EXPECT_EQ(masks, c.masks) << c.list;
    }
}

TEST_F(FileEntriesTest, WhereEntriesLead) {
    ChangeDirectory("E:\\");
    std::filesystem::create_directories(e_ / "WORK");
    ChangeDirectory("E:\\WORK");
    ChangeDirectory("C:\\");
    ASSERT_EQ(FileError, 0);
    struct Case {
        const char* dir;
        const char* text;
        uint16_t flags;
        const char* result;
        uint16_t error;
    } cases[] = {
        {"c:\\dos\\util\\", "..", EntryParent, "c:\\dos\\", 0},
        {"c:\\dos\\", "..", EntryParent | 0x01, "c:\\", 0},  // with the list's own bits
        {"c:\\", "dos", EntryDirectory, "c:\\dos\\", 0},
        {"c:\\dos\\", "util", EntryDirectory | 0x03, "c:\\dos\\util\\", 0},
        // A drive's current directory, not its root.
        {"c:\\dos\\", "e: ", EntryFixedDrive, "e:\\work\\", 0},
        {"e:\\work\\", "c: system", EntryFixedDrive | 0x02, "c:\\", 0},
        {"c:\\", "q: ", EntryDrive, "", 15},
        // Cut to 79 characters.
        {"c:\\aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd\\eeeeeeee\\ffffffff\\gggggggg\\hhhhhhhh\\",
         "iiiiiiii", EntryDirectory,
         "c:\\aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd\\eeeeeeee\\ffffffff\\gggggggg\\hhhhhhhh\\iiii", 0},
    };
    for (const Case& c : cases) {
        LineNode node{PString(c.text)};
        node.Flags = c.flags;
        FileError = 0;
        EXPECT_EQ(ComposePath(c.dir, node).str(), c.result) << c.dir << " " << c.text;
        EXPECT_EQ(FileError, c.error) << c.dir << " " << c.text;
    }
}

TEST(ShortenPathTest, GivesUpDirectoriesFromTheLeft) {
    const Font font = SystemFont;
    auto width = [&](const char* s) { return TextWidth(font, PString(s)); };
    struct Case {
        const char* path;
        uint16_t width;
        const char* shown;
    } cases[] = {
        {"c:\\", 265, "c:\\"},
        {"c:\\", 1, "c:\\"},
        {"C:\\DOS\\", 265, "c:\\dos"},
        {"c:\\windows\\system\\drivers\\", width("c:\\windows\\system\\drivers"),
         "c:\\windows\\system\\drivers"},
        {"c:\\windows\\system\\drivers\\", width("c:\\..\\system\\drivers"), "c:\\..\\system\\drivers"},
        {"c:\\windows\\system\\drivers\\", uint16_t(width("c:\\..\\system\\drivers") - 1),
         "c:\\..\\drivers"},
        // The last name stays, even when it alone is too wide.
        {"c:\\windows\\system\\drivers\\", 10, "c:\\..\\drivers"},
        {"c:\\windows\\", 10, "c:\\windows"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, font, c.width).str(), c.shown) << c.path << " " << c.width;
}

TEST(HasWildcardsTest, QuestionMarksBecomeStars) {
    struct Case {
        const char* text;
        const char* after;
        bool wild;
    } cases[] = {
        {"a?c.txt", "a*c.txt", true}, {"*.exe", "*.exe", true}, {"edit.com", "edit.com", false},
        {"??", "**", true},           {"", "", false},           {"*.exe;*.com", "*.exe;*.com", true},
    };
    for (const Case& c : cases) {
        PString s = c.text;
        EXPECT_EQ(HasWildcards(s), c.wild) << c.text;
        EXPECT_EQ(s.str(), c.after) << c.text;
    }
}

}  // namespace
