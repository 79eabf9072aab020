// The Shell on a test machine with the built resource file: its start and end with the heap
// back where it was, the menu bar against its table in both languages, the locked-group
// guard, the single-key selection, the quit question, the introduction's pictures, the
// error boxes of the start, the rebuild and the About box.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "shell/desktop_state.h"
#include "shell/run_program.h"
#include "shell/desktop_views.h"
#include "shell/shell.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "tests/shell/desktop_files.h"
#include "tests/toolkit/core/application_fixture.h"
#include "tests/toolkit/controls/menu_names.h"
#include "tests/toolkit/core/view_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"

using namespace orlo;
namespace fs = std::filesystem;

namespace {

// What the boxes the Shell opened were (their help contexts, and an error box's text), and
// the key each one is answered with.
std::vector<uint16_t> boxes;
// Filled for boxes of type ErrorBox alone, so it can be shorter than the list of boxes.
std::vector<std::string> error_texts;
// Filled together with boxes: the same index means the same box.
std::vector<Rect> box_bounds;
uint16_t answer = kbEnter;
// Work for the Shell's own loop: TestIdle runs one step a pass, and just when no box is on top.
std::vector<std::function<void()>> steps;
// Idle passes in a row in which nothing was answered or run. Any progress sets it back to 0.
int idle_passes = 0;
// Null while a Shell is being built, which makes TestIdle treat any view on top at that time as a
// box.
Group* shell_group = nullptr;

// The box answered last. The idle routine runs many times while one box is open, and this keeps it
// from being noted and answered more than once.
EventSource noted_box = NoSource;
// A command no one answers: it brings the loop out of its wait to look at EndEvent.
constexpr uint16_t kWakeCommand = 0x7FFF;

// Takes the user's place while a loop waits. A box on top gets the key in answer, and without a
// box the next step runs. If neither happens for more than 5000 passes the test fails and the loop
// is ended, so that a mistake cannot hang the run.
void TestIdle(bool, uint16_t) {
    if (TopView != nullptr && TopView != shell_group) {
        // A box: note it once and answer it.
        if (TopView->Handle() != noted_box) {
            noted_box = TopView->Handle();
            boxes.push_back(TopView->HelpCtx);
            box_bounds.push_back(TopView->Bounds);
            if (auto* e = dynamic_cast<ErrorBox*>(TopView)) error_texts.push_back(e->ErrorText.str());
            platform::PushKey(platform::CurrentMachine(), answer, 0);
            platform::Halt();
            idle_passes = 0;
            return;
        }
    } else if (!steps.empty()) {
        // The step is copied and taken off the list before it runs. It may open a box, whose loop
        // comes back into this function, and the same step must not be found there again.
        auto step = steps.front();
        steps.erase(steps.begin());
        step();
        idle_passes = 0;
        return;
    }
    if (TopView != nullptr && ++idle_passes > 5000) {
        ADD_FAILURE() << "a loop waited for input that never came: help context "
                      << TopView->HelpCtx << ", " << boxes.size() << " boxes";
        idle_passes = 0;
        // Setting EndEvent tells the loop to end, but it looks at it after an event, so a command
        // is posted as well to bring it out of its wait.
        TopView->EndEvent.What = evCommand;
        TopView->EndEvent.Command = cmTerminate;
        Event e;
        PostCommand(kWakeCommand, e, false);
    }
}

class ShellTest : public orlo::test::ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        // An empty file is enough here. Its path goes into the environment as ORLO further down.
        Put(C("ORLO/ORLO.EXE"), "");
        // No beeps: they wait for ticks, which only a script's time would bring here.
        for (size_t offset : {40, 41, 42}) PatchSetting(offset, 0);
        SetEnvironment("ORLO=C:\\ORLO\\ORLO.EXE");
        // These are globals of the file, so what an earlier test noted or left undone is dropped.
        boxes.clear();
        error_texts.clear();
        box_bounds.clear();
        steps.clear();
        answer = kbEnter;
        noted_box = NoSource;
    }
    void TearDown() override {
        IdleHook = NoIdleHook;
        // A started Shell leaves two idle phases behind; the count goes back to 1 for the tests
        // that follow.
        IdlePhaseCount = 1;
        shell_group = nullptr;
        ApplicationFixture::TearDown();
    }

    // Adds one entry and keeps those that are there.
    void SetEnvironment(const std::string& entry) {
        platform::DosEnvironment("PATH");  // DOS sets its environment up first
        char* env = m.dos.environment;
        // The search stops at the NUL that closes the block, and the entry overwrites it. With end
        // at 50 and an entry of 21 characters, bytes 50 to 71 hold the entry with its NUL, and
        // byte 72 closes the block again.
        size_t end = 0;
        while (env[end] != 0) end += std::strlen(env + end) + 1;
        std::memcpy(env + end, entry.c_str(), entry.size() + 1);
        env[end + entry.size() + 1] = 0;
    }
    // Changes the resource file and not the settings in memory, so it must come before the start
    // or the reading that is to see it. The string is built with a length of one, which lets a
    // zero byte through.
    void PatchSetting(size_t offset, uint8_t value) { Patch(offset, std::string(1, char(value))); }

    // Starts a Shell with this StartParameter; the test's idle routine takes over.
    // Without ORLO.DAT and ORLO.LIB the start posts its two errors; unless they are kept,
    // they are taken out of the queue.
    void Start(Shell*& shell, const char* parameter, bool drop_start_errors = true) {
        // argv points to param, which has room for seven characters and the NUL.
        std::strcpy(param, parameter);
        // Installed before the Shell is built, since a start that fails already opens a window and
        // waits for a key.
        InstalledIdleRoutine = TestIdle;
        shell_group = nullptr;  // until it is built, its loop is the failure window's
        // The Shell is built in the fixture's own storage. It must never be deleted; End closes it
        // and calls the destructor by hand.
        shell = new (storage) Shell(2, argv);
        shell_group = shell;
        if (drop_start_errors) {
            // Comparing the posted commands also empties the queue, so later checks see just what
            // the test itself caused.
            EXPECT_EQ(Posted(), (std::vector<uint16_t>{cmDataFileError, cmLibraryError}));
        }
    }
    // Runs the event loop until the steps are done and the Shell is told to end.
    void RunSteps(Shell& shell) {
        // The end is added as the last step, so it comes after every step the test put in and
        // after the boxes they opened have closed.
        steps.push_back([&shell] {
            shell.EndEvent.What = evCommand;
            Event e;
            PostCommand(kWakeCommand, e, false);
        });
        shell.Run(false);
    }
    void End(Shell* shell) {
        // Done shuts the program down and reports its exit code to ended_with; the destructor
        // follows because the storage is not the heap's.
        shell->Done();
        shell->~Shell();
        EXPECT_EQ(ended_with, 0);
    }
    // One event through the Shell, as its loop hands it over.
    static Event Send(Shell& shell, uint16_t what, uint16_t code) {
        // The caller gets the event back as the Shell left it: What is evNothing if it was
        // consumed.
        Event e;
        e.What = what;
        // Commands are sent through this field too, so a key code and a command must share their
        // place in an Event.
        e.KeyCode = code;
        // No loop is running here to make the Shell the top view, and TestIdle would take any
        // other view for a box.
        TopView = &shell;
        shell.HandleEvent(e);
        return e;
    }
    static std::vector<uint16_t> Posted() { return orlo::test::PostedCommands(); }
    static MenuBar* BarOf(Shell& shell) {
        // Gives null when there is no bar. A rebuild makes a new bar, so a pointer from before it
        // must not be kept.
        return static_cast<MenuBar*>(shell.FirstThat([](const View* v) { return dynamic_cast<const MenuBar*>(v) != nullptr; }));
    }
    static std::string Plain(const MenuItem* i) { return orlo::test::PlainName(i); }

    // Raw, aligned memory, so that a test decides when its Shell begins and ends.
    alignas(Shell) unsigned char storage[sizeof(Shell)];
    char arg0[8] = "OR94";
    char param[8] = "#O#F@@";
    char* argv[3] = {arg0, param, nullptr};
};

TEST_F(ShellTest, StartsWithItsMenuBarAndEndsWithTheHeapAsItWas) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    ASSERT_TRUE(shell->Started());
    EXPECT_EQ(IdlePhaseCount, 2);
    EXPECT_EQ(IntroductionWait, 1) << "not a first start";
    ASSERT_NE(Catalogue, nullptr);
    // The images up to ShellStartImageCount are read at each start. Numbers 13 and 14 belong to
    // the introduction and stay null here.
    for (int i = 0; i < ShellStartImageCount; ++i) EXPECT_NE(ShellImages[i], nullptr) << i;
    EXPECT_EQ(ShellImages[13], nullptr);
    EXPECT_EQ(ShellImages[14], nullptr);
    MenuBar* bar = BarOf(*shell);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Bounds.A, (Point{8, 26}));
    End(shell);
    EXPECT_EQ(Catalogue, nullptr);
    // The end has to clear the pointers as well as free the images, because the next Shell uses
    // the same array.
    for (uint8_t* p : ShellImages) EXPECT_EQ(p, nullptr);
}

// The main menu: every entry's name, hint, key code, command and help context.
TEST_F(ShellTest, TheMenuBarIsTheTableInBothLanguages) {
    // An entry with an empty name is a separator line: no hint, key, command or help context.
    struct Entry {
        const char* name;
        const char* hint;
        uint16_t key, command, help;
    };
    struct Menu {
        const char* title;
        std::vector<Entry> entries;
    };
    const std::vector<Menu> english = {
        {"File", {{"New...", "Ins", 0x5200, 30, 11}, {"Open", "F3", 0x3D00, 31, 12},
                  {"Delete", "Del", 0x5300, 33, 14}, {"Modify...", "", 0x1C0A, 38, 17},
                  {"", "", 0, 0, 0}, {"Run...", "", 0, 39, 18}, {"", "", 0, 0, 0},
                  {"Exit Orlo", "Alt+X", 0x2D00, 1, 19}}},
        {"Circle", {{"Open...", "Ctrl+F1..F6", 0, 107, 20}, {"Modify...", "Ctrl+F7", 0x6400, 108, 21}}},
        {"Tools", {{"OS screen", "F5", 0x3F00, 111, 25}, {"Take a break...", "F7", 0x4100, 112, 26},
                   {"Save desktop", "F9", 0x4300, 113, 27}, {"", "", 0, 0, 0},
                   {"Shutdown...", "Ctrl+Back", 0x0E7F, 110, 28}}},
        {"Options", {{"Preferences...", "", 0, 51, 31}, {"Communication...", "", 0, 52, 32},
                     {"Date and time...", "", 0, 55, 33}, {"Mouse...", "", 0, 56, 34},
                     {"", "", 0, 0, 0}, {"Templates...", "", 0, 114, 35}, {"", "", 0, 0, 0},
                     {"Open", "Shift+F3", 0x5600, 53, 36}, {"Save", "Shift+F2", 0x5500, 54, 37}}},
        {"Help", {{"Index", "Shift+F1", 0x5400, 63, 51}, {"Previous topic", "Alt+F1", 0x6800, 62, 50},
                  {"How to use Help", "", 0, 61, 52}, {"", "", 0, 0, 0}, {"About Orlo...", "", 0, 64, 53}}},
    };
    // Hints, keys, commands and help contexts must be the same in both languages. The names are
    // compared in full for English; in Dutch an empty name must still stand where the table has a
    // separator, and a few names are checked at the end.
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        SCOPED_TRACE(int(language));
        // Byte 32 holds the language, which is read at the start, so it is changed before each new
        // Shell.
        PatchSetting(32, language);
        Shell* shell = nullptr;
        Start(shell, "#O#F@@");
        MenuBar* bar = BarOf(*shell);
        ASSERT_NE(bar, nullptr);
        // Every title, box and shadow on the screen; the bar inside the top panel.
        EXPECT_LE(bar->Bounds.B.X, 490);
        EXPECT_LT(bar->Bounds.B.Y, 49);
        // This m counts the titles and hides the fixture's machine of the same name for the rest
        // of the loop body.
        size_t m = 0;
        // From the oldest view to newer ones is the order in which the table lists the menus, and
        // the entries in a box are walked the same way.
        for (View* t = bar->Oldest; t != nullptr; t = bar->Newer(t), ++m) {
            auto* title = static_cast<MenuTitle*>(t);
            ASSERT_LT(m, english.size());
            ASSERT_NE(title->Box, nullptr);
            const Rect b = title->Box->Bounds;
            // The box opens 3 pixels left of its title and at row 54 whichever menu it is.
            EXPECT_EQ(b.A, (Point{int16_t(title->Bounds.A.X - 3), 54}));
            // The 2 added here and below stand for the shadow, which must also stay within the 640
            // by 480 screen.
            EXPECT_LE(b.B.X + 2, 639) << english[m].title;
            EXPECT_LE(b.B.Y + 2, 479);
            EXPECT_EQ(title->HelpCtx, 0);
            if (language == LanguageEnglish) {
                EXPECT_EQ(Plain(title), english[m].title);
            }
            size_t i = 0;
            for (View* v = title->Box->Oldest; v != nullptr; v = title->Box->Newer(v), ++i) {
                auto* item = static_cast<MenuItem*>(v);
                ASSERT_LT(i, english[m].entries.size());
                const Entry& e = english[m].entries[i];
                if (language == LanguageEnglish) {
                    EXPECT_EQ(Plain(item), e.name);
                }
                EXPECT_EQ(Plain(item).empty(), std::string(e.name).empty()) << e.name;
                EXPECT_EQ(item->Hint == nullptr ? "" : PString::FromCounted(item->Hint).str(), e.hint);
                EXPECT_EQ(item->KeyCode, e.key) << e.name;
                EXPECT_EQ(item->Command, e.command) << e.name;
                EXPECT_EQ(item->HelpCtx, e.help) << e.name;
            }
            // The check inside the loop catches an entry too many and this one an entry too few.
            EXPECT_EQ(i, english[m].entries.size());
        }
        EXPECT_EQ(m, english.size());
        if (language == LanguageDutch) {
            auto* first = static_cast<MenuTitle*>(bar->Oldest);
            EXPECT_EQ(Plain(first), "Bestand");
            EXPECT_EQ(first->HotKey, AltKeyCode('B'));
            EXPECT_EQ(Plain(static_cast<MenuItem*>(first->Box->Oldest)), "Nieuw...");
        }
        End(shell);
    }
}

// A desktop built by hand: two groups ("1" and "3", and "5" taken by no item any more), the
// first with programs "A" and "B"; list views on them as the desktop's two lists. The desktop
// the Shell loaded comes back at the end.
class HandDesktop {
public:
    // The three globals are saved in the initialiser list, before the body puts its own lists and
    // views in their place.
    explicit HandDesktop(Shell& shell) : saved_groups_(Groups), saved_open_(OpenGroup), saved_(Desktop) {
        groups = NewItemList(kindGroups);
        games = static_cast<GroupItem*>(Add(*groups, new GroupItem("Games"), '1'));
        Add(*groups, new GroupItem("Tools"), '3');
        // Key 5 is marked as taken although no item has it, for the case of a digit that finds
        // nothing.
        groups->SetKeyFree('5', false);
        Add(*games->Programs, new ProgramItem("Editor"), 'A');
        Add(*games->Programs, new ProgramItem("Browser"), 'B');
        Groups = groups;
        OpenGroup = nullptr;
        groups_view = List(shell, GroupsListArea, groups);
        programs_view = List(shell, ProgramsListArea, games->Programs);
        Desktop.GroupsView = groups_view;
        Desktop.ProgramsView = programs_view;
    }
    // The Shell's own desktop must be back before the Shell ends, so the tests keep this object in
    // an inner block that closes before End.
    ~HandDesktop() {
        Groups = saved_groups_;
        OpenGroup = saved_open_;
        Desktop = saved_;
        delete groups;
    }
    // Makes the group the open one by setting the state directly, without a window or a password
    // prompt. Flags are replaced and not added to, so a case does not inherit the lock of the one
    // before.
    void Open(bool locked, bool password) {
        OpenGroup = games;
        games->Flags = locked ? ofSecureClose : 0;
        AssignString(games->PasswordText, password ? "secret" : "");
    }
    static LineNode* Add(ItemList& list, LineNode* item, uint8_t key) {
        item->Tag = key;
        list.InsertLine(item, false);
        // The list keeps track of its keys apart from the items, so the key given to the item has
        // to be marked as used here.
        list.SetKeyFree(key, false);
        return item;
    }
    static ListView* List(Shell& shell, const Rect& r, LineList* items) {
        auto* view = new ListView(r, 0, 0, 0, 10, items, PString(), ToolkitFont(1), false);
        view->SetListOptions(cmOpen, false, false, false);
        // The view is inserted into the Shell, so that it can take the focus like the desktop's
        // own lists.
        shell.Insert(view);
        return view;
    }

    ItemList* groups = nullptr;
    GroupItem* games = nullptr;
    ListView* groups_view = nullptr;
    ListView* programs_view = nullptr;

private:
    ItemList* saved_groups_;
    GroupItem* saved_open_;
    DesktopViewState saved_;
};

// The guard needs both the lock and a password: with just one of them cmQuit goes through. It
// looks at the low byte of the command, so 0x0300 | cmQuit is refused like cmQuit, and 0x0100 |
// cmOpen passes like cmOpen.
TEST_F(ShellTest, ALockedGroupLeavesOnlyOpeningClosingAndHelp) {
    PatchSetting(21, 0);  // quit without asking
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    // Only the guard is looked at here: the help commands pass it, and no help window opens.
    const HelpHookProc help = InstalledHelpHook;
    InstalledHelpHook = nullptr;
    {
        HandDesktop desk(*shell);
        struct Case {
            bool locked, password;
            uint16_t command;
            bool refused;
        } cases[] = {
            {true, true, cmQuit, true},         {true, true, cmRebuildDesktop, true},
            {true, true, cmNewObject, true},    {true, true, 0x0300 | cmQuit, true},
            {true, true, cmOpen, false},        {true, true, cmCloseGroup, false},
            {true, true, cmHelp, false},        {true, true, cmHelpIndex, false},
            {true, true, 0x0100 | cmOpen, false}, {true, false, cmQuit, false},
            {false, true, cmQuit, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            desk.Open(c.locked, c.password);
            boxes.clear();
            // A cmQuit that was let through leaves its command in EndEvent, which would spoil the
            // check of the next case.
            shell->EndEvent.What = evNothing;
            const Event e = Send(*shell, evCommand, c.command);
            if (c.refused) {
                // A refused command is consumed after its message, so no other view gets to act on
                // it.
                EXPECT_EQ(e.What, evNothing);
                EXPECT_EQ(boxes, std::vector<uint16_t>{115}) << "message 327 in its box";
                EXPECT_EQ(shell->EndEvent.What, evNothing);
            } else if (c.command == cmCloseGroup && c.locked && c.password) {
                // Let through: closing the locked group asks for its password (and an empty
                // one is wrong), never the guard's message.
                ASSERT_FALSE(boxes.empty());
                EXPECT_NE(boxes[0], 115);
            } else {
                EXPECT_TRUE(boxes.empty());
            }
            // With the question switched off, a cmQuit that passes the guard ends the Shell at
            // once, and EndEvent shows it.
            if (c.command == cmQuit && !c.refused) {
                EXPECT_EQ(shell->EndEvent.Command, cmQuit);
            }
        }
        // Esc and Alt+F3 close the open group, locked or not; without one they pass.
        desk.Open(true, true);
        for (uint16_t key : {kbEsc, kbAltF3}) {
            // The key itself closes nothing. It is consumed and turned into cmCloseGroup, which
            // then takes the same way as the menu's command.
            EXPECT_EQ(Send(*shell, evKeyDown, key).What, evNothing);
            EXPECT_EQ(Posted(), std::vector<uint16_t>{cmCloseGroup});
        }
        OpenGroup = nullptr;
        EXPECT_EQ(Send(*shell, evKeyDown, kbEsc).What, evKeyDown);
        EXPECT_TRUE(Posted().empty());
    }
    // The hook goes back before the Shell ends, so the rest of the program finds it as it was.
    InstalledHelpHook = help;
    End(shell);
}

// Digits select a group and letters a program of the open group, from either list. A digit or
// letter that finds nothing is still consumed but posts nothing, while other keys, and any key
// when neither list has the focus, pass untouched.
TEST_F(ShellTest, SingleKeysSelectGroupsAndProgramsByHotKey) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    {
        HandDesktop desk(*shell);
        // Groups names a focus here and hides the global list of the same name in this test.
        enum Focus { Groups, Programs, Elsewhere };
        // A key code has the scan code in its high byte and the character in its low byte: 0x0231
        // is key 2 with '1'. 0x155A carries a 'Z' on the key where a US keyboard has Y, and such a
        // pair is not accepted.
        struct Case {
            const char* name;
            uint16_t key;
            Focus focus;
            bool open;
            const char* selected;  // nullptr: nothing posted
            bool consumed;
        } cases[] = {
            {"digit of a group", 0x0231, Groups, false, "Games", true},
            {"digit from the group window", 0x0433, Programs, true, "Tools", true},
            {"a free digit", 0x0332, Groups, false, nullptr, true},
            {"a digit taken by no item", 0x0635, Groups, false, nullptr, true},
            {"Shift+1", 0x0221, Groups, false, nullptr, false},
            {"a letter of the open group", 0x1E61, Groups, true, "Editor", true},
            {"a capital letter", 0x3042, Programs, true, "Browser", true},
            {"a letter with no group open", 0x1E61, Groups, false, nullptr, true},
            {"a free letter", 0x2E63, Programs, true, nullptr, true},
            {"Alt+A", 0x1E00, Groups, true, nullptr, false},
            {"Z where Y sits", 0x155A, Programs, true, nullptr, false},
            {"no list has the focus", 0x0231, Elsewhere, true, nullptr, false},
            {"F6 is no hot key", 0x4000, Groups, true, nullptr, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.open)
                desk.Open(false, false);
            else
                OpenGroup = nullptr;
            TopView = shell;
            if (c.focus == Groups) FocusList(desk.groups_view);
            if (c.focus == Programs) FocusList(desk.programs_view);
            if (c.focus == Elsewhere) {
                // Taking the focus from the Shell is not enough for this case, so the flag is also
                // cleared in both lists by hand.
                shell->SetState(StateFocused, false);
                desk.groups_view->State &= uint16_t(~StateFocused);
                desk.programs_view->State &= uint16_t(~StateFocused);
            }
            desk.groups_view->SetCurrent(desk.groups->First, true);
            desk.programs_view->SetCurrent(desk.games->Programs->First, true);
            // Called for its side effect: whatever the focusing and selecting posted is dropped
            // before the key is sent.
            Posted();
            const Event e = Send(*shell, evKeyDown, c.key);
            EXPECT_EQ(e.What == evNothing, c.consumed);
            // Digit keys have scan codes from 0x02 to 0x0B and letters start at 0x10, so comparing
            // the high byte with 0x0F tells which list should hold the item.
            if (c.selected != nullptr) {
                EXPECT_EQ(Posted(), std::vector<uint16_t>{cmOpen});
                // The list that holds it has the focus now, and the item is its current one.
                ListView* list = c.key >> 8 < 0x0F ? desk.groups_view : desk.programs_view;
                ASSERT_NE(list->Current, nullptr);
                EXPECT_EQ(list->Current->GetText().str(), c.selected);
                EXPECT_TRUE(list->State & StateFocused);
            } else {
                EXPECT_TRUE(Posted().empty());
                // A key that selects nothing must leave the current item of both lists alone, even
                // when it was consumed.
                EXPECT_EQ(desk.groups_view->Current, desk.groups->First);
                EXPECT_EQ(desk.programs_view->Current, desk.games->Programs->First);
            }
        }
    }
    End(shell);
}

// The desktop is saved before the question is asked, so the data file is there even after Cancel.
// A failed save shows its own box, 142, and then goes on as usual; it does not stop the quit.
TEST_F(ShellTest, ConfirmQuitSavesAsksAndGoesToTheRootWhateverTheAnswer) {
    struct Case {
        bool confirm;
        bool save_fails;  // the drive is read-only
        uint16_t key;     // the answer to each box
        bool quits;
        std::vector<uint16_t> boxes;
    } cases[] = {
        {true, false, kbEnter, true, {19}},   // OK (10)
        {true, false, kbEsc, false, {19}},    // Cancel (11)
        {true, false, kbAltF3, false, {19}},  // the close box (3)
        {false, false, kbEsc, true, {}},      // no question: as OK
        {true, true, kbEnter, true, {142, 19}},  // message 350, then the question as usual
        {false, true, kbEnter, true, {142}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.save_fails ? " failing" : ""));
        PatchSetting(21, c.confirm ? 1 : 0);
        // A file from the case before would make the check for a saved desktop succeed by itself.
        fs::remove(C("ORLO/ORLO.DAT"));
        Shell* shell = nullptr;
        Start(shell, "#O#F@@");
        // The drive becomes read-only after the start, so that just the saving meets it.
        platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", c.save_fails, nullptr);
        // The quit goes to the root, which can be seen only from a directory below it.
        ChangeDirectory("C:\\ORLO");
        ASSERT_STREQ(m.dos.current_dir[2], "ORLO");
        boxes.clear();
        answer = c.key;
        TopView = shell;
        EXPECT_EQ(shell->ConfirmQuit(), c.quits);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(fs::exists(C("ORLO/ORLO.DAT")), !c.save_fails) << "the desktop saved first";
        // The root is stored as an empty directory, and it is expected after Cancel too.
        EXPECT_STREQ(m.dos.current_dir[2], "");
        // Writable again, because the next case patches the resource file and removes the data
        // file.
        platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", false, nullptr);
        End(shell);
    }
}

// The pictures need both a first start, the T in the parameter, and the option in the settings.
// The wait depends on the parameter alone: 1 when it is no first start, otherwise the 3000 set
// beforehand.
TEST_F(ShellTest, TheIntroductionPicturesAreReadOnlyForAFirstStartThatWantsThem) {
    struct Case {
        const char* parameter;
        bool option;
        bool read;
        uint16_t wait;
    } cases[] = {
        {"#O#T@@", true, true, 3000},
        {"#O#T@@", false, false, 3000},
        {"#O#F@@", true, false, 1},
        {"#O#F@@", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + (c.option ? " on" : " off"));
        // The option is off in the file during the start and set in memory afterwards, so that the
        // reading can be watched apart from the showing.
        PatchSetting(20, 0);  // the start itself shows nothing
        Shell* shell = nullptr;
        IntroductionWait = 3000;
        Start(shell, c.parameter);
        // Read the resource file again as the start reads it.
        shell->FreeImages();
        // The same calls in the order of the start: open, the standard images, then the optional
        // ones from the same open file.
        File f;
        OpenResourceFile(Config, f);
        Config.Settings.ShowIntroduction = c.option;
        shell->LoadImages(f);
        shell->LoadOptionalImages(f);
        CloseFile(f, false);
        EXPECT_EQ(FileError, 0);
        // Both pictures or neither: the introduction needs them together.
        EXPECT_EQ(ShellImages[13] != nullptr, c.read);
        EXPECT_EQ(ShellImages[14] != nullptr, c.read);
        EXPECT_EQ(IntroductionWait, c.wait);
        End(shell);
    }
}

TEST_F(ShellTest, TheIntroductionIsDrawnOnAFirstStartAndItsPicturesFreed) {
    Shell* shell = nullptr;
    Start(shell, "#O#T@@");
    ASSERT_TRUE(shell->Started());
    // The start has shown the pictures by now and given their memory back, so the pointers are
    // null although this was a first start.
    EXPECT_EQ(ShellImages[13], nullptr);
    EXPECT_EQ(ShellImages[14], nullptr);
    // Still in the frame buffer: the grey screen, the two white panels, the banner's frame
    // and its inner shade.
    auto px = [&](int x, int y) { return platform::VgaPixel(m.vga, x, y); };
    // Pixels on both sides of an edge pin it down: 580 is still white and 581 is grey, so the
    // panel ends at 580. In the same way the banner's frame runs from (70, 348) to (570, 420), and
    // its shade begins one pixel further in.
    EXPECT_EQ(px(0, 0), 8);
    EXPECT_EQ(px(639, 479), 8);
    EXPECT_EQ(px(59, 100), 8);
    EXPECT_EQ(px(580, 315), 15);
    EXPECT_EQ(px(581, 315), 8);
    EXPECT_EQ(px(70, 348), 0);
    EXPECT_EQ(px(570, 420), 0);
    EXPECT_EQ(px(71, 349), 7);
    EXPECT_EQ(px(72, 400), 7) << "the left band";
    EXPECT_EQ(px(300, 350), 7) << "the top band";
    EXPECT_EQ(px(569, 419), 15);
    End(shell);
}

TEST_F(ShellTest, AFirstStartWithoutDataFileAndLibraryShowsBothErrorsEachOnce) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@", false);
    // The two errors are still in the queue and are shown by the loop. The step that ends it
    // cannot run while a box is open, and comparing the whole list would show a box that came
    // twice.
    RunSteps(*shell);
    EXPECT_EQ(error_texts, (std::vector<std::string>{"Orlo could not load the data file",
                                                     "Library file not found"}));
    End(shell);
}

TEST_F(ShellTest, UnknownCommandsAndTheOtherPartsCommandsShowNothing) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    // 113 is Save desktop in the menu and needs no box when it succeeds. 0x1234 has the low byte
    // 52, the menu's Communication, yet opens no dialog, so outside the guard a command counts as
    // a whole word.
    for (uint16_t c : {uint16_t(15), uint16_t(113), uint16_t(200), uint16_t(0x1234)}) {
        Send(*shell, evCommand, c);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(shell->EndEvent.What, evNothing);
    End(shell);
}

TEST_F(ShellTest, TheToolsAndOptionsCommandsOpenTheirDialogsCentred) {
    // A centred box of w x h pixels.
    auto centred = [](int w, int h) {
        // The division drops the half: a box 260 wide starts at (639 - 260) / 2 = 189 and ends at
        // 189 + 260 - 1 = 448, since the far corner belongs to the box.
        const int16_t x = int16_t((639 - w) / 2), y = int16_t((479 - h) / 2);
        return Rect{{x, y}, {int16_t(x + w - 1), int16_t(y + h - 1)}};
    };
    // The date dialog comes twice, which shows that it opens again at the same place after another
    // dialog.
    const struct {
        uint16_t command;
        uint16_t help;
        Rect bounds;
    } cases[] = {
        {cmPreferences, 92, centred(260, 401)}, {cmTemplates, 130, centred(446, 266)},
        {cmCommunication, 93, centred(304, 261)}, {cmDateTime, 91, centred(260, 195)},
        {cmMouse, 90, centred(261, 368)}, {cmDateTime, 91, centred(260, 195)},
    };
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    // Esc leaves each dialog without storing anything, so the cases cannot change the settings for
    // one another.
    answer = kbEsc;
    for (const auto& c : cases) {
        boxes.clear();
        box_bounds.clear();
        Send(*shell, evCommand, c.command);
        EXPECT_EQ(boxes, std::vector<uint16_t>{c.help}) << c.command;
        ASSERT_EQ(box_bounds.size(), 1u) << c.command;
        EXPECT_EQ(box_bounds[0], c.bounds) << c.command;
    }
    // The break asks first; Esc there is no break.
    boxes.clear();
    Send(*shell, evCommand, cmTakeBreak);
    // A single box means that Esc ended the matter at the question.
    EXPECT_EQ(boxes, std::vector<uint16_t>{136});
    End(shell);
}

TEST_F(ShellTest, ShutdownSavesBothFilesAndParksEvenWhenASaveFails) {
    for (bool save_fails : {false, true}) {
        SCOPED_TRACE(save_fails ? "failing" : "saving");
        fs::remove(C("ORLO/ORLO.DAT"));
        // The first byte of the file is AutoSave. It is 0 in the file and becomes 1 in memory
        // after the start, so a 1 found later can only have been written by the shutdown.
        PatchSetting(0, 0);
        Shell* shell = nullptr;
        Start(shell, "#O#F@@");
        platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", save_fails, nullptr);
        Config.Settings.AutoSave = 1;  // to find in the file
        boxes.clear();
        error_texts.clear();
        Send(*shell, evCommand, cmShutdown);
        // A failed save: its error, the desktop's box (142), then the parked disks' (139).
        EXPECT_EQ(boxes.back(), 139);
        // A failure does not stop the shutdown: both saves are tried, each shows its box, and the
        // disks are parked all the same.
        EXPECT_EQ(boxes.size(), save_fails ? 3u : 1u);
        // Of the three boxes of a failed run just one is an ErrorBox, so one text is noted.
        EXPECT_EQ(error_texts.size(), save_fails ? 1u : 0u);
        EXPECT_EQ(Get(Ovl())[0], save_fails ? 0 : 1) << "the settings saved";
        EXPECT_EQ(fs::exists(C("ORLO/ORLO.DAT")), !save_fails) << "the desktop saved";
        platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", false, nullptr);
        End(shell);
    }
}

TEST_F(ShellTest, OptionsSaveAndOpenGoThroughTheResourceFile) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    // The lowest bit is flipped, so the value in memory differs from the one in the file and the
    // save has something to show.
    Config.Settings.TimeFormat = uint8_t(Config.Settings.TimeFormat ^ 1);
    Send(*shell, evCommand, cmSaveOptions);
    EXPECT_EQ(uint8_t(Get(Ovl())[89]), Config.Settings.TimeFormat);
    // Open reads it back: another time format refreshes the clock.
    PatchSetting(89, uint8_t(Config.Settings.TimeFormat ^ 1));
    // Built by hand as a command event; after the call What tells whether the Shell consumed it.
    Event event;
    event.What = evCommand;
    event.Command = cmOpenOptions;
    shell->HandleEvent(event);
    EXPECT_EQ(event.What, evNothing);
    EXPECT_EQ(Config.Settings.TimeFormat, uint8_t(Get(Ovl())[89]));
    Event posted;
    ReadCommandEvent(posted);
    // The refresh is posted because the format read differs from the one in use, the byte in the
    // file having just been flipped.
    EXPECT_EQ(posted.Command, cmRefreshClock);
    EXPECT_TRUE(boxes.empty());
    End(shell);
}

TEST_F(ShellTest, TheAboutBoxIsCentredWithItsHelpContext) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    Send(*shell, evCommand, cmAbout);
    EXPECT_EQ(boxes, std::vector<uint16_t>{54});
    ASSERT_EQ(box_bounds.size(), 1u);
    // The box is 396 by 301 pixels: (639 - 396) / 2 = 121 and (479 - 301) / 2 = 89, with the last
    // pixel at (516, 389).
    EXPECT_EQ(box_bounds[0], (Rect{{121, 89}, {516, 389}}));
    End(shell);
}

using desktop_files::TwoGroups;

// The rebuild throws the views away and makes them again, so it has to carry over which group is
// open, which item is current and which list has the focus. The header's Focused field holds the
// last of these: 1 for the programs, 0 for the groups.
TEST_F(ShellTest, TheRebuildBuildsViewsAndMenusAgainAndKeepsTheGroupAndTheFocus) {
    // The data file must be there before the start. It names the second group as the open one and
    // gives the programs list the focus.
    Put(C("ORLO/ORLO.DAT"), desktop_files::DesktopFile(TwoGroups(2, 1)));
    Shell* shell = nullptr;
    Start(shell, "#O#F@@", false);
    // With a data file present the library's error is the only one left.
    EXPECT_EQ(Posted(), std::vector<uint16_t>{cmLibraryError});
    ASSERT_NE(OpenGroup, nullptr);
    EXPECT_EQ(OpenGroup->GetText().str(), "beta");
    ASSERT_NE(Desktop.ProgramsView, nullptr);
    EXPECT_EQ(shell->Current, Desktop.ProgramsView) << "the header's focus flag";
    TopView = shell;
    FocusList(Desktop.ProgramsView);
    // The last program is made current, because the first one would also be found if the choice
    // were lost.
    Desktop.ProgramsView->SetCurrent(Desktop.ProgramsView->List->LastLine(), true);
    // The new language shows in the label and the menu bar just after the rebuild, since their
    // texts are made when the views are built.
    CurrentLanguage = LanguageDutch;
    Send(*shell, evCommand, cmRebuildDesktop);
    EXPECT_EQ(DesktopHead.Focused, 1);
    ASSERT_NE(Desktop.ProgramsView, nullptr);
    EXPECT_EQ(OpenGroup->GetText().str(), "beta");
    // The views are read from Desktop again after each rebuild; a pointer kept from before would
    // lead to a view that is gone.
    EXPECT_EQ(Desktop.ProgramsView->List, OpenGroup->Programs);
    EXPECT_EQ(Desktop.ProgramsView->Current->GetText().str(), "Editor") << "the current item kept";
    EXPECT_TRUE(Desktop.ProgramsView->State & StateFocused);
    EXPECT_FALSE(Desktop.GroupsView->State & StateFocused);
    EXPECT_EQ(PString::FromCounted(Desktop.ProgramsView->Label).str(), "\x9dUP\x9durogramma's");
    MenuBar* bar = BarOf(*shell);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Plain(static_cast<MenuItem*>(bar->Oldest)), "Bestand");
    // With the focus in the groups list it stays there; the group stays open.
    FocusList(Desktop.GroupsView);
    CurrentLanguage = LanguageEnglish;
    Send(*shell, evCommand, cmRebuildDesktop);
    EXPECT_EQ(DesktopHead.Focused, 0);
    EXPECT_TRUE(Desktop.GroupsView->State & StateFocused);
    ASSERT_NE(Desktop.ProgramsView, nullptr);
    EXPECT_EQ(OpenGroup->GetText().str(), "beta");
    EXPECT_EQ(Plain(static_cast<MenuItem*>(BarOf(*shell)->Oldest)), "File");
    End(shell);
}

TEST_F(ShellTest, ADamagedShellBlockGivesTheFailureWindowAndLeaksNothing) {
    struct Case {
        int block;  // of the shell's blocks
        const char* parameter;
    } cases[] = {
        {0, "#O#F@@"},   // the logo
        {14, "#O#T@@"},  // the second introduction picture, with the first one already read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Each case damages the file, so it is copied afresh. That also undoes the patches of
        // SetUp, and the beeps have to be switched off again.
        fs::copy_file(RESOURCE_FILE, Ovl(), fs::copy_options::overwrite_existing);
        for (size_t offset : {40, 41, 42}) PatchSetting(offset, 0);
        Patch(BlockOffset(ToolkitResourceCount + c.block) + 2, "\xFF\x7F");
        // A value no successful end gives, so that the 0 further down proves that the failed start
        // ended the program by itself.
        ended_with = -1;
        Shell* shell = nullptr;
        Start(shell, c.parameter, false);  // the failure window is answered as a box
        EXPECT_FALSE(shell->Started());
        EXPECT_EQ(ended_with, 0);
        for (uint8_t* p : ShellImages) EXPECT_EQ(p, nullptr);
        // Only the destructor is called, not Done: the failed start has already ended the program
        // and reported its code.
        shell->~Shell();
        // Everything read before the damaged block must be free again, in the second case the
        // first introduction picture among it.
        EXPECT_EQ(FreeMemory(), heap_at_start);
    }
}

TEST_F(ShellTest, SaveDesktopWritesTheDataFileAndReportsAFailure) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    Send(*shell, evCommand, cmSaveDesktop);
    EXPECT_TRUE(fs::exists(C("ORLO/ORLO.DAT")));
    EXPECT_TRUE(error_texts.empty());
    platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", true, nullptr);
    // The first save went well, so the desktop is marked as changed again to give the second one
    // something to write.
    MarkModified();
    Send(*shell, evCommand, cmSaveDesktop);
    EXPECT_EQ(error_texts, std::vector<std::string>{"Orlo could not save the desktop"});
    platform::MapDrive(m, 'C', (dir_ / "c").string(), "SYSTEM", false, nullptr);
    End(shell);
}

}  // namespace

// ---- the desktop views ----

namespace views {

// A mouse press (with double_click, the second of two) or release at (x, y) through the Shell.
Event Mouse(Shell& shell, uint16_t what, int x, int y, bool double_click = false) {
    Event e;
    e.What = what;
    // A press carries the first button and a release none.
    e.Buttons = what == evMouseDown ? 1 : 0;
    e.DoubleClick = double_click ? 1 : 0;
    e.Position = Point{int16_t(x), int16_t(y)};
    // As in Send, the Shell is made the top view by hand because no loop is running.
    TopView = &shell;
    shell.HandleEvent(e);
    return e;
}

}  // namespace views

TEST_F(ShellTest, FocusedItemIsTheCurrentItemOfTheFocusedList) {
    Put(C("ORLO/ORLO.DAT"), desktop_files::DesktopFile(TwoGroups(2, 0)));
    Shell* shell = nullptr;
    Start(shell, "#O#F@@", false);
    Posted();
    TopView = shell;
    // Both views are kept for the whole table. Closing the window makes the programs pointer
    // useless, so the cases without a window come last and none of them uses it.
    ListView* groups = Desktop.GroupsView;
    ListView* programs = Desktop.ProgramsView;
    ASSERT_NE(programs, nullptr);
    enum Focus { OnGroups, OnPrograms, Nowhere };
    struct Case {
        const char* name;
        Focus focus;
        bool window;  // a group is open
        ListView* view;
        const char* item;
    } cases[] = {
        {"the groups list", OnGroups, true, groups, "Alpha"},
        {"the group window", OnPrograms, true, programs, "Browser"},
        {"no list", Nowhere, true, nullptr, nullptr},
        {"the groups list, no window", OnGroups, false, groups, "Alpha"},
        {"nothing, no window", Nowhere, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is closed once and never opened again in this test.
        if (!c.window && Desktop.ProgramsView != nullptr) CloseGroupWindow();
        shell->SetState(StateFocused, false);
        if (c.focus == OnGroups) FocusList(groups);
        if (c.focus == OnPrograms) FocusList(programs);
        // Both variables start with a real view and item, so a null afterwards must come from
        // FocusedItem and not from the start value.
        ListView* view = groups;
        LineNode* item = groups->Current;
        FocusedItem(view, item);
        EXPECT_EQ(view, c.view);
        EXPECT_EQ(item == nullptr ? "" : item->GetText().str(), c.item == nullptr ? "" : c.item);
    }
    // An empty groups list has no focused item even with the focus.
    Desktop.GroupsView->SetList(nullptr, false);
    FocusList(Desktop.GroupsView);
    ListView* view = groups;
    LineNode* item = nullptr;
    FocusedItem(view, item);
    EXPECT_EQ(view, nullptr);
    // The list goes back into its view before the Shell ends, as the rest of the desktop expects
    // it there.
    Desktop.GroupsView->SetList(Groups, false);
    End(shell);
}

TEST_F(ShellTest, CommandsOpenSwitchAndCloseTheGroupWindow) {
    Put(C("ORLO/ORLO.DAT"), desktop_files::DesktopFile(TwoGroups(0, 0)));
    Shell* shell = nullptr;
    Start(shell, "#O#F@@", false);
    Posted();
    TopView = shell;
    FocusList(Desktop.GroupsView);
    EXPECT_EQ(Desktop.ProgramsView, nullptr);
    // cmOpen carries no item: it opens the current one of the list that has the focus, here the
    // first group.
    Send(*shell, evCommand, cmOpen);
    ASSERT_NE(OpenGroup, nullptr);
    EXPECT_EQ(OpenGroup->GetText().str(), "Alpha");
    ASSERT_NE(Desktop.ProgramsView, nullptr);
    EXPECT_TRUE(Desktop.ProgramsView->State & StateFocused);
    EXPECT_EQ(PString::FromCounted(Desktop.GroupTitle->Text).str(), "- Alpha -");
    // The label "Programs" ends 188 pixels right of the list's left edge, in the font it is
    // drawn in.
    EXPECT_EQ(Desktop.ProgramsView->LabelOffset.X + TextWidth(ToolkitFont(0), PString("Programs")), 188);
    // Another group in the same window; the first one's list keeps its place.
    ListView* window = Desktop.ProgramsView;
    // The focus moved to the programs when the window opened, so it must come back before cmOpen
    // can mean a group.
    FocusList(Desktop.GroupsView);
    Desktop.GroupsView->SetCurrent(Groups->LastLine(), true);
    Send(*shell, evCommand, cmOpen);
    EXPECT_EQ(OpenGroup->GetText().str(), "beta");
    // Switching groups keeps the same view and gives it another list and title.
    EXPECT_EQ(Desktop.ProgramsView, window);
    EXPECT_EQ(window->List, OpenGroup->Programs);
    EXPECT_EQ(PString::FromCounted(Desktop.GroupTitle->Text).str(), "- beta -");
    // The group that was left marks the item that stood at the top of its window, so its place can
    // be found again.
    EXPECT_TRUE(static_cast<GroupItem*>(Groups->First)->Programs->First->Flags & ListTopFlag);
    // Opening the open group again changes nothing.
    OpenItem(OpenGroup, true);
    EXPECT_EQ(OpenGroup->GetText().str(), "beta");
    EXPECT_EQ(Desktop.ProgramsView, window);
    // 34 closes it, the focus back in the groups list.
    Send(*shell, evCommand, cmCloseGroup);
    EXPECT_EQ(OpenGroup, nullptr);
    EXPECT_EQ(Desktop.ProgramsView, nullptr);
    EXPECT_EQ(Desktop.GroupTitle, nullptr);
    EXPECT_TRUE(Desktop.GroupsView->State & StateFocused);
    // This is the list of the group just closed, the last one; its items stay but no longer hold
    // drawn names.
    for (const LineNode* p = static_cast<GroupItem*>(Groups->LastLine())->Programs->First; p != nullptr; p = p->Next)
        EXPECT_EQ(p->Bitmap, nullptr) << "the names' bitmaps freed";
    End(shell);
}

// A password for opening or for closing is asked for when the group is opened, one for modifying
// is not. Option bits with an empty password protect nothing. The prompt is answered with Enter on
// an empty line, which is wrong, so the protected groups stay closed.
TEST_F(ShellTest, AGroupThatNeedsAPasswordStaysClosed) {
    struct Case {
        uint16_t flags;
        const char* password;
        bool opens;
    } cases[] = {
        {ofSecureOpen, "pw", false}, {ofSecureClose, "pw", false}, {ofSecureModify, "pw", true},
        {ofSecureOpen | ofSecureClose, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        desktop_files::Desktop d = TwoGroups(0, 0);
        d.groups[1].flags = c.flags;  // Alpha, the first
        d.groups[1].password = c.password;
        // Written anew for each case, since the flags and the password reach the Shell through the
        // data file.
        Put(C("ORLO/ORLO.DAT"), desktop_files::DesktopFile(d));
        Shell* shell = nullptr;
        Start(shell, "#O#F@@", false);
        Posted();
        TopView = shell;
        FocusList(Desktop.GroupsView);
        Send(*shell, evCommand, cmOpen);
        EXPECT_EQ(OpenGroup != nullptr, c.opens);
        EXPECT_EQ(Desktop.ProgramsView != nullptr, c.opens);
        End(shell);
    }
}

TEST_F(ShellTest, TheCircleKeysRunTheirSlotAndAClickChoosesIt) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    EXPECT_EQ(CurrentCircleSlot, 0);
    TopView = shell;
    shell->Show();
    FocusList(Desktop.GroupsView);
    // The keys 0x5E00 to 0x6300 are Ctrl+F1 to Ctrl+F6, and the slot is the high byte less 0x5D:
    // 0x60 gives 3. Shift+F10, at 0x5D00, lies just below the range and must not count as slot 0.
    struct Case {
        uint16_t key;
        std::vector<uint16_t> posted;
        uint16_t slot;
    } cases[] = {
        {0x5E00, {cmRunCircleItem}, 1}, {0x6000, {cmRunCircleItem}, 3}, {0x6300, {cmRunCircleItem}, 6},
        {0x5D00, {}, 0},  // Shift+F10
        {0x4000, {}, 0},  // F6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Back to no slot, so a key that chooses nothing is seen to leave it at 0.
        CurrentCircleSlot = 0;
        const Event e = Send(*shell, evKeyDown, c.key);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(CurrentCircleSlot, c.slot);
        EXPECT_EQ(e.What == evNothing, !c.posted.empty()) << "the key is consumed";
    }
    // A click on the name under slot 3 modifies slot 3; a double click on the button of slot
    // 5 runs slot 5, the second press choosing it too.
    views::Mouse(*shell, evMouseDown, 3 * 80 + 40 + 20, 435);
    // The slots are 80 pixels apart, so x is 3 * 80 + 40 + 20 = 300 for slot 3 and 460 for slot 5.
    views::Mouse(*shell, evMouseUp, 3 * 80 + 40 + 20, 435);
    EXPECT_EQ(Posted(), std::vector<uint16_t>{cmModifyCircleItem});
    EXPECT_EQ(CurrentCircleSlot, 3);
    views::Mouse(*shell, evMouseDown, 5 * 80 + 40 + 20, 400);
    views::Mouse(*shell, evMouseUp, 5 * 80 + 40 + 20, 400);
    // The first press has already chosen slot 5. Clearing it shows that the second press sets it
    // by itself.
    CurrentCircleSlot = 0;
    views::Mouse(*shell, evMouseDown, 5 * 80 + 40 + 20, 400, true);
    views::Mouse(*shell, evMouseUp, 5 * 80 + 40 + 20, 400);
    EXPECT_EQ(Posted(), std::vector<uint16_t>{cmRunCircleItem});
    EXPECT_EQ(CurrentCircleSlot, 5);
    // The exit picture: a click does nothing, a double click quits.
    views::Mouse(*shell, evMouseDown, 480, 40);
    views::Mouse(*shell, evMouseUp, 480, 40);
    EXPECT_TRUE(Posted().empty());
    views::Mouse(*shell, evMouseDown, 480, 40, true);
    // The double click posts on the press; no release is sent before the check.
    EXPECT_EQ(Posted(), std::vector<uint16_t>{cmQuit});
    End(shell);
}

TEST_F(ShellTest, TheLogoBlinksInPhaseTwoAfterTwentySecondsOnTheDesktopOnly) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    auto logo = [&] {
        std::vector<uint8_t> pixels;
        for (int y = 10; y <= 58; ++y)
            for (int x = 543; x <= 639; ++x) pixels.push_back(platform::VgaPixel(m.vga, x, y));
        return pixels;
    };
    shell->Show();
    const std::vector<uint8_t> before = logo();
    // Never opened or drawn; it serves as a top view that is not the Shell.
    Dialog dialog(Rect{{0, 0}, {100, 100}}, DialogColours, PString("x"), 0);
    struct Case {
        uint16_t phase, ticks;
        bool on_desktop;
        bool blinks, reset;
    } cases[] = {
        {2, 361, false, false, true},  // under a dialog: only the count starts again
        {2, 360, true, false, false},  {1, 400, true, false, false}, {0, 400, true, false, false},
        {2, 361, true, true, true},    {2, 1000, true, true, true},  // the saved areas kept
    };
    // Taken after the dialog exists, so its memory does not count as the blink's.
    uint32_t free_before = FreeMemory();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.ticks));
        TopView = c.on_desktop ? static_cast<Group*>(shell) : &dialog;
        IdlePhase = c.phase;
        TickCount = c.ticks;
        const uint32_t free = FreeMemory();
        LogoBlink(false, 0);
        EXPECT_EQ(TickCount, c.reset ? 0 : c.ticks);
        // LogoBlink puts the picture back before it returns, so the pixels are equal whether it
        // blinked or not.
        EXPECT_EQ(logo(), before) << "the logo as it was";
        // Until the first blink the free memory equals free_before. That blink keeps the two areas
        // it saved, and the later ones use them again and take nothing more.
        if (c.blinks && free == free_before) {
            EXPECT_LT(FreeMemory(), free) << "the first blink saves the two areas";
        } else {
            EXPECT_EQ(FreeMemory(), free);
        }
    }
    IdlePhase = 0;
    End(shell);
}

TEST_F(ShellTest, TheTitleStripAndTheLogoAnswerClicksAndTheStripShowsANewUserName) {
    Shell* shell = nullptr;
    Start(shell, "#O#F@@");
    TopView = shell;
    shell->Show();
    // Each point lies on one picture of the desktop, and a single click there posts the same
    // command as the menu would.
    struct Case {
        int x, y;
        uint16_t command;
    } cases[] = {{200, 10, cmPreferences}, {590, 30, cmAbout}, {40, 95, cmOpen}, {40, 150, cmNewObject},
                 {40, 200, cmModify}, {40, 255, cmCloseGroup}, {40, 310, cmModifyCircle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        views::Mouse(*shell, evMouseDown, c.x, c.y);
        views::Mouse(*shell, evMouseUp, c.x, c.y);
        EXPECT_EQ(Posted(), std::vector<uint16_t>{c.command});
    }
    // The pixels of the title strip without its border, read before and after the name changes.
    auto strip = [&] {
        std::vector<uint8_t> pixels;
        for (int y = 3; y <= 22; ++y)
            for (int x = 3; x <= 486; ++x) pixels.push_back(platform::VgaPixel(m.vga, x, y));
        return pixels;
    };
    const std::vector<uint8_t> before = strip();
    // The 41 bytes are the length byte and 40 characters.
    SetRecordString(Config.Settings.UserName, 41, PString("Someone with another name"));
    // Storing a name draws nothing by itself. The strip changes when cmUserNameChanged arrives,
    // the command the preferences post.
    EXPECT_EQ(strip(), before);
    Send(*shell, evCommand, cmUserNameChanged);
    EXPECT_NE(strip(), before);
    End(shell);
}
