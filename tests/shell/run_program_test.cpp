/*
 * Checks how a program item becomes something the launcher can run: its file is found, its command
 * tail made up, its work directory entered, and path and tail are left at fixed places in memory.
 * FindProgramFile takes COMSPEC from the machine's environment and the parameters from the global
 * HandoffCommandLine, so both must be set before the call; its answers come back in HandoffPath
 * and the same HandoffCommandLine. The later tests cover the texts of the password prompt, the
 * circle's title and slots, and the opening of a group. Much of this goes through globals, which
 * the fixture and the tests set back themselves.
 */
#include "shell/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/handoff_protocol.h"
#include "platform/pc.h"
#include "tests/shell/desktop_files.h"
#include "tests/shell/desktop_fixture.h"
#include "texts/text_catalog.h"

namespace {

using namespace orlo;
namespace fs = std::filesystem;

class RunProgramTest : public DesktopFixture {
  protected:
    // The plain case is made ready here: an interpreter that exists and a COMSPEC naming it. The
    // two handoff strings are globals and could still hold an earlier test's program.
    RunProgramTest() {
        Touch("COMMAND.COM");
        SetEnvironment("COMSPEC=C:\\COMMAND.COM");
        HandoffPath.clear();
        HandoffCommandLine.clear();
    }
    ~RunProgramTest() override {
        // The tests of the texts create the catalogue and leave it to this destructor. In the
        // others it may be null, which delete accepts.
        delete Catalogue;
        Catalogue = nullptr;
        CurrentLanguage = LanguageEnglish;
    }

    // A file of drive C, its directories made as needed ("TOOLS\\EDIT.EXE").
    void Touch(std::string dos_path) {
        // The argument is a copy, so turning the DOS backslashes into slashes for the host leaves
        // the caller's string alone.
        for (char& c : dos_path)
            if (c == '\\') c = '/';
        const fs::path host = dir_ / dos_path;
        fs::create_directories(host.parent_path());
        std::ofstream(host) << "x";
    }
    // The machine's environment: the given NAME=VALUE strings and nothing else.
    void SetEnvironment(const std::vector<std::string>& variables) {
        platform::DosEnvironment("PATH");  // DOS starts up and builds its own first
        char* p = m.dos.environment;
        // The strings lie one after the other, each with its NUL, and one more NUL ends the block.
        // "COMSPEC=C:\\COMMAND.COM" has 22 characters, so it takes bytes 0 to 22 and the closing
        // NUL is byte 23.
        for (const std::string& v : variables) {
            std::memcpy(p, v.c_str(), v.size() + 1);
            p += v.size() + 1;
        }
        *p = '\0';
    }
    void SetEnvironment(const std::string& variable) {
        SetEnvironment(std::vector<std::string>{variable});
    }
    // Drives count from 0 for A, and the stored directory has neither drive nor leading backslash:
    // drive 2 with "ORLO" reads "C:\\ORLO", and the root, stored empty, reads "C:\\".
    std::string CurrentDirectory() const {
        return std::string(1, char('A' + m.dos.current_drive)) + ":\\" +
               m.dos.current_dir[m.dos.current_drive];
    }

    static ProgramItem* Item(const std::string& file, const std::string& directory = "",
                             const std::string& parameters = "", const char* name = "Program") {
        // The item is put into no list, so the test that asked for it must delete it.
        auto* item = new ProgramItem(name);
        AssignString(item->FileNameText, PString(file));
        AssignString(item->WorkDirectoryText, PString(directory));
        AssignString(item->ParametersText, PString(parameters));
        return item;
    }
};

// Without an extension the file is looked for as EXE, COM and BAT, in that order of preference. A
// path containing BAT, or %COMMAND among the parameters, runs through COMSPEC with "/C", and
// %COMMAND is taken out with the spaces after it. Error 2 means that the program is missing, 236
// that the interpreter is.
TEST_F(RunProgramTest, TheProgramFileAndItsTail) {
    // 130 characters are more than a tail can hold. "/C C:\\GO.BAT " takes 13 of the 120 places,
    // so 107 of them are left in the expected tail.
    const std::string long_tail(130, 'p');
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* comspec;  // nullptr: no COMSPEC at all
        std::string file, parameters;
        uint16_t error;
        std::string path, tail;
    } cases[] = {
        {"the last extension found wins", {"TOOLS\\EDIT.COM", "TOOLS\\EDIT.EXE"}, "C:\\COMMAND.COM",
         "C:\\TOOLS\\EDIT", "a.txt", 0, "C:\\TOOLS\\EDIT.EXE", "a.txt"},
        {"COM before BAT", {"TOOLS\\EDIT.BAT", "TOOLS\\EDIT.COM"}, "C:\\COMMAND.COM",
         "C:\\TOOLS\\EDIT", "", 0, "C:\\TOOLS\\EDIT.COM", ""},
        {"a trailing dot is no extension", {"TOOLS\\EDIT.EXE"}, "C:\\COMMAND.COM",
         "C:\\TOOLS\\EDIT.", "", 0, "C:\\TOOLS\\EDIT.EXE", ""},
        {"a dotted directory is no extension", {"V1.0\\EDIT.EXE"}, "C:\\COMMAND.COM",
         "C:\\V1.0\\EDIT", "", 0, "C:\\V1.0\\EDIT.EXE", ""},
        {"a batch file found by its extension", {"TOOLS\\GO.BAT"}, "C:\\COMMAND.COM",
         "C:\\TOOLS\\GO", "x y", 0, "C:\\COMMAND.COM", "/C C:\\TOOLS\\GO.BAT x y"},
        {"BAT anywhere in the path", {"BATCH\\TOOL.EXE"}, "C:\\COMMAND.COM",
         "C:\\BATCH\\TOOL.EXE", "-v", 0, "C:\\COMMAND.COM", "/C C:\\BATCH\\TOOL.EXE -v"},
        {"%COMMAND and the spaces after it", {"A.EXE"}, "C:\\COMMAND.COM", "C:\\A.EXE",
         "%COMMAND  /X", 0, "C:\\COMMAND.COM", "/C C:\\A.EXE /X"},
        {"%command in any case, in the middle", {"A.EXE"}, "C:\\COMMAND.COM", "C:\\A.EXE",
         "1 %Command 2", 0, "C:\\COMMAND.COM", "/C C:\\A.EXE 1 2"},
        {"%COMMAND on the interpreter itself", {}, "C:\\COMMAND.COM", "C:\\COMMAND.COM",
         "%COMMAND /K", 0, "C:\\COMMAND.COM", "/K"},
        {"an extension given", {"A.EXE"}, "C:\\COMMAND.COM", "C:\\A.EXE", "x", 0, "C:\\A.EXE", "x"},
        {"a missing file", {}, "C:\\COMMAND.COM", "C:\\A.EXE", "", 2, "", ""},
        {"a missing file without extension", {"TOOLS\\EDIT.TXT"}, "C:\\COMMAND.COM",
         "C:\\TOOLS\\EDIT", "", 2, "", ""},
        {"an empty circle slot", {}, "C:\\COMMAND.COM", "", "", 2, "", ""},
        {"a batch file and no COMSPEC", {"GO.BAT"}, nullptr, "C:\\GO.BAT", "", 236, "", ""},
        {"COMSPEC naming nothing", {"GO.BAT"}, "C:\\DOS\\NONE.COM", "C:\\GO.BAT", "", 236, "", ""},
        {"%COMMAND and no COMSPEC", {"A.EXE"}, nullptr, "C:\\A.EXE", "%COMMAND", 236, "", ""},
        {"long tails cut to 120", {"GO.BAT"}, "C:\\COMMAND.COM", "C:\\GO.BAT", long_tail, 0,
         "C:\\COMMAND.COM", ("/C C:\\GO.BAT " + long_tail).substr(0, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& f : c.files) Touch(f);
        if (c.comspec != nullptr)
            SetEnvironment(std::string("COMSPEC=") + c.comspec);
        else
            SetEnvironment("PATH=C:\\");
        ProgramItem* item = Item(c.file, "", c.parameters);
        HandoffPath.clear();
        // The finder rewrites the tail it finds here and does not fetch it from the item, so the
        // caller has to put the parameters in first.
        HandoffCommandLine = PString(c.parameters).substr(0, kHandoffRoom);
        EXPECT_EQ(FindProgramFile(*item), c.error);
        // After an error neither path nor tail is compared; the table leaves them empty.
        if (c.error == 0) {
            EXPECT_EQ(HandoffPath.str(), c.path);
            EXPECT_EQ(HandoffCommandLine.str(), c.tail);
        }
        delete item;
        // A file left behind would change the next search: TOOLS\\EDIT.EXE of the first case would
        // win over the EDIT.COM that the second one expects. COMMAND.COM and the ORLO directory
        // stay, since later cases need them.
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename() != "ORLO" && entry.path().filename() != "COMMAND.COM")
                fs::remove_all(entry.path());
    }
}

// A stored directory goes before the program's own and works with or without its last backslash.
// When it cannot be entered the result is 235 and the current drive and directory stay as they
// were.
TEST_F(RunProgramTest, TheWorkDirectory) {
    fs::create_directories(dir_ / "DOS");
    fs::create_directories(dir_ / "WORK");
    struct Case {
        const char* what;
        std::string file, directory;
        uint16_t error;
        std::string current;
    } cases[] = {
        {"the program's own directory", "C:\\DOS\\MEM.EXE", "", 0, "C:\\DOS"},
        {"a file name without a directory changes nothing", "MEM.EXE", "", 0, "C:\\ORLO"},
        {"the stored directory first", "C:\\DOS\\MEM.EXE", "C:\\WORK\\", 0, "C:\\WORK"},
        {"a stored directory without its backslash", "C:\\DOS\\MEM.EXE", "C:\\WORK", 0, "C:\\WORK"},
        {"a drive alone is its root", "C:\\DOS\\MEM.EXE", "C:", 0, "C:\\"},
        {"a directory that is not there", "C:\\DOS\\MEM.EXE", "C:\\NOPE\\", 235, "C:\\ORLO"},
        {"a drive that is not there", "C:\\DOS\\MEM.EXE", "Q:\\", 235, "C:\\ORLO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that succeeds moves the current directory, so each one starts from C:\\ORLO
        // again. The failing cases depend on this, because they expect to be still there.
        ChangeDirectory("C:\\ORLO\\");
        ASSERT_EQ(CurrentDirectory(), "C:\\ORLO");
        ProgramItem* item = Item(c.file, c.directory);
        EXPECT_EQ(EnterWorkDirectory(*item), c.error);
        EXPECT_EQ(CurrentDirectory(), c.current);
        delete item;
    }
}

TEST_F(RunProgramTest, HandOffLeavesPathTailAndTheOptionWordsLowByteAndSavesTheDesktop) {
    LoadDesktop();
    TakeCommands();
    Touch("TOOLS\\EDIT.EXE");
    ProgramItem* item = Item("C:\\TOOLS\\EDIT", "", "one two");
    // Four flags go in, but 0xD0 has three bits set, 0x80, 0x40 and 0x10. ofSecureOpen lies
    // outside the low byte and does not reach the launcher.
    item->Flags = ofSecureOpen | ofClearScreen | ofWaitKey | ofConfirm;
    // StartProgram also expects the parameters in the global already, as FindProgramFile does.
    HandoffCommandLine = item->Parameters();
    StartProgram(*item);

    // A far pointer is kept as two words, offset first and segment two bytes further on.
    const platform::FarPtr path{platform::PeekW(kHandoffSegment, kHandoffPathOffset),
                                platform::PeekW(kHandoffSegment, kHandoffPathOffset + 2)};
    const platform::FarPtr line{platform::PeekW(kHandoffSegment, kHandoffCommandLineOffset),
                                platform::PeekW(kHandoffSegment, kHandoffCommandLineOffset + 2)};
    ASSERT_FALSE(path.IsNull());
    const uint8_t* p = platform::Far(path);
    const uint8_t* l = platform::Far(line);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 1), p[0]), "C:\\TOOLS\\EDIT.EXE");
    // The length is the seven characters of "one two" plus one byte of options after them, which
    // is why the tail is compared without its last byte.
    ASSERT_EQ(l[0], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l + 1), 7), "one two");
    EXPECT_EQ(l[8], 0xD0);  // the low byte: wait, clear, confirm
    EXPECT_EQ(CurrentDirectory(), "C:\\TOOLS");
    EXPECT_TRUE(Exists("ORLO.DAT"));
    // The item has to go before the heap is compared with its state at the start.
    delete item;
    ExpectHeapBack();
}

// Dutch puts the verb after the name, so the two languages break their lines at different places
// and the whole text is compared line by line. An empty string in the table is a blank line.
TEST_F(RunProgramTest, PromptTextsInBothLanguages) {
    // LoadPromptMessage leaves its lines in the global catalogue, so one must exist before the
    // first call.
    Catalogue = new TextCatalog;
    ProgramItem* item = Item("C:\\A.EXE", "", "", "Games");
    struct Case {
        uint8_t language;
        uint16_t command;
        bool group, closing;
        std::vector<std::string> lines;
    } cases[] = {
        {0, cmOpen, true, false, {"Enter the password required to open", "the group \"Games\"..."}},
        {0, cmOpen, false, false, {"Enter the password required to run", "the program \"Games\"..."}},
        {0, 39, false, false, {"Enter the password required to run", "the program \"Games\"..."}},
        {0, 33, false, false, {"Enter the password required to delete", "the program \"Games\"..."}},
        {0, cmModify, true, false, {"Enter the password required to modify", "the group \"Games\"..."}},
        {0, cmCloseGroup, true, true,
         {"This group is protected against closing.", "", "To prevent you from making mistakes,",
          "enter the password required to close", "the group \"Games\"..."}},
        {0, kPromptParameters, false, false,
         {"Enter the parameters for the program", "\"Games\"..."}},
        {1, cmOpen, true, false, {"Geef het paswoord om de groep", "\"Games\" te openen..."}},
        {1, 39, false, false, {"Geef het paswoord om het programma", "\"Games\" te starten..."}},
        {1, 33, false, false, {"Geef het paswoord om het programma", "\"Games\" te verwijderen..."}},
        {1, cmModify, false, false, {"Geef het paswoord om het programma", "\"Games\" te wijzigen..."}},
        {1, cmCloseGroup, true, true,
         {"Deze groep is beveiligd tegen sluiten.", "", "Om vergissingen te voorkomen, geef",
          "het paswoord om de groep", "\"Games\" te sluiten..."}},
        {1, kPromptParameters, false, false,
         {"Geef de parameters voor het programma", "\"Games\"..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.command));
        CurrentLanguage = c.language;
        LoadPromptMessage(*item, c.command, c.group, c.closing);
        EXPECT_EQ(orlo::test::LineTexts(*Catalogue), c.lines);
        // The lines stay in the catalogue until they are cleared; otherwise the next case would be
        // compared with this one's text as well.
        Catalogue->ClearLines();
    }
    delete item;
}

TEST_F(RunProgramTest, TheCircleChoosersTitleFollowsTheLanguage) {
    Catalogue = new TextCatalog;
    EXPECT_EQ(CircleTitle(12).str(), "Open circle");
    EXPECT_EQ(CircleTitle(23).str(), "Modify circle");
    // Nothing is reloaded after the switch: the title follows the language in force when it is
    // asked for.
    CurrentLanguage = LanguageDutch;
    EXPECT_EQ(CircleTitle(12).str(), "Cirkel openen");
    EXPECT_EQ(CircleTitle(23).str(), "Cirkel wijzigen");
}

TEST_F(RunProgramTest, CircleSlotsAreNumberedOneToSix) {
    LoadDesktop();
    TakeCommands();
    // Numbers on either side of 1 to 6 give null instead of an item, so a caller can pass slot 0,
    // which stands for no choice.
    EXPECT_EQ(CircleSlot(0), nullptr);
    EXPECT_EQ(CircleSlot(7), nullptr);
    ASSERT_NE(CircleSlot(1), nullptr);
    EXPECT_EQ(CircleSlot(1), Circle->First);
    EXPECT_EQ(CircleSlot(6), Circle->LastLine());
    // Slot 0 runs nothing: no dialog, no handoff.
    CurrentCircleSlot = 0;
    RunCircleItem();
    // A segment word of 0 shows that no path was handed over.
    EXPECT_EQ(platform::PeekW(kHandoffSegment, kHandoffPathOffset + 2), 0);
    ExpectHeapBack();
}

// The ShowGroup routine below captures nothing and reports the group it was given through this
// variable.
GroupItem* shown_group = nullptr;

TEST_F(RunProgramTest, OpeningAGroupWithoutPasswordsShowsItsWindowUnlessItIsOpen) {
    // The routine sets OpenGroup as well, because OpenItem compares with it to see that a group is
    // open already.
    Running.ShowGroup = [](GroupItem* group) {
        shown_group = group;
        OpenGroup = group;
    };
    auto* games = new GroupItem("Games");
    auto* tools = new GroupItem("Tools");
    // A password alone protects nothing: the option bits decide.
    AssignString(tools->PasswordText, PString("KEY"));
    OpenItem(games, true);
    EXPECT_EQ(shown_group, games);
    // Cleared so that a second call for the same group would show up.
    shown_group = nullptr;
    OpenItem(games, true);
    EXPECT_EQ(shown_group, nullptr) << "the open group is not opened again";
    OpenItem(tools, true);
    EXPECT_EQ(shown_group, tools);
    // A null item is passed over and the open group stays open.
    OpenItem(nullptr, true);
    EXPECT_EQ(OpenGroup, tools);
    // OpenGroup still points to tools, so it is cleared before the groups are deleted.
    OpenGroup = nullptr;
    Running.ShowGroup = nullptr;
    delete games;
    delete tools;
}

}  // namespace
