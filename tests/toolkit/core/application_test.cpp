// The application: start-up with the system check, the resource blocks and the failure
// window, the introduction's wait, the toolkit's commands, modal loops inside the
// application's loop, shutdown, the desktop background and the run time's end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/vga_driver.h"
#include "platform/cpu.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "system/config.h"
#include "system/heap.h"
#include "tests/toolkit/core/application_fixture.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"

using namespace orlo;
namespace fs = std::filesystem;

namespace {

// Loops that wait for input nobody gives would spin for ever on the test machine: after
// this many idle passes the innermost loop is ended and the test fails.
int idle_passes = 0;
// A single action for a test to run from inside a waiting loop: the next idle pass takes it, and
// it has to be set again for another. A pass that runs an action does not count towards the limit.
std::function<void()> on_idle;
void TestIdle(bool, uint16_t) {
    if (on_idle) {
        // The action runs from a local copy with the global already empty, so it may set a
        // follow-up without destroying the function being executed.
        auto action = on_idle;
        on_idle = nullptr;
        action();
        return;
    }
    // The count goes up before TopView is looked at, so passes outside a loop add to it too, and
    // SetUp alone resets it. With a loop running, pass 99999 returns here and pass 100000 fails
    // the test.
    if (++idle_passes < 100000 || TopView == nullptr) return;
    ADD_FAILURE() << "a loop waited for input that never came";
    TopView->EndEvent.What = evCommand;
    TopView->EndEvent.Command = cmTerminate;
}

// A view that runs an action for each of its keys (it sees keys after the focused chain).
class Actor : public View {
public:
    explicit Actor(std::map<uint8_t, std::function<void()>> keys)
        : View(Rect{{0, 0}, {10, 10}}), keys_(std::move(keys)) {
        Options = OptPostProcess;
    }
    void HandleEvent(Event& e) override {
        View::HandleEvent(e);
        if (e.What != evKeyDown) return;
        // Key('d') gives 0x2064, and the cast leaves 0x64, which is 'd'; the scan code in the high
        // byte plays no part.
        auto it = keys_.find(uint8_t(e.KeyCode));
        if (it == keys_.end()) return;
        // The key is spent before its action starts, because the action may run a whole modal loop
        // and return much later.
        ConsumeEvent(e);
        it->second();
    }

private:
    std::map<uint8_t, std::function<void()>> keys_;
};

// A dialog stand-in: a group that ends its loop on cmOK.
class Box : public Group {
public:
    using Group::Group;
    // The group's views see the event first. A command other than cmOK, cmQuit included, leaves
    // EndEvent alone here, so the loop goes on.
    void HandleEvent(Event& e) override {
        Group::HandleEvent(e);
        if (e.What == evCommand && e.Command == cmOK) EndEvent = e;
    }
};

// An application that logs the commands reaching it, answers ConfirmQuit as told and can
// act at the introduction.
class TestApp : public Application {
public:
    void HandleEvent(Event& e) override {
        if (e.What == evCommand) commands.push_back(e.Command);
        Application::HandleEvent(e);
    }
    bool ConfirmQuit() override {
        ++confirm_calls;
        return answer;
    }
    // Replaces the base class's introduction with a time stamp and the test's input. Init calls it
    // before the wait, so input pushed here is already queued when the wait begins.
    void ShowIntroduction() override {
        intro_started_ns = platform::CurrentMachine().virtual_ns.load();
        if (at_introduction) at_introduction();
    }
    std::vector<uint16_t> commands;
    int confirm_calls = 0;
    bool answer = true;
    std::function<void()> at_introduction;
    int64_t intro_started_ns = -1;
};

uint16_t Key(char c) { return uint16_t(0x2000 | uint8_t(c)); }

class ApplicationTest : public orlo::test::ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        identity = DefaultConfigRecord();
        SetRecordString(identity.CompanionBase, 90, PString("C:\\ORLO\\ORLO.EXE"));
        idle_passes = 0;
        on_idle = nullptr;
        InstalledIdleRoutine = TestIdle;
        InstalledHelpHook = nullptr;
    }
    void TearDown() override {
        // The action may refer to locals of a test that has ended, so it goes before the fixture's
        // teardown can cause another idle pass.
        on_idle = nullptr;
        ApplicationFixture::TearDown();
    }

    void Keys(const std::string& keys) {
        for (char c : keys) platform::PushKey(m, Key(c), 0);
    }
    uint8_t Pixel(int x, int y) { return platform::VgaPixel(m.vga, x, y); }
    uint8_t Mode() { return m.memory[platform::bda::kVideoMode]; }
    // AllBlocksLoaded(false) asks that every block is absent and is not the opposite of
    // AllBlocksLoaded(true): a half-loaded set fails both.
    bool AllBlocksLoaded(bool loaded) {
        for (uint8_t* p : ToolkitResources)
            if ((p != nullptr) != loaded) return false;
        return true;
    }

    ConfigRecord identity;
    char arg0[8] = "OR94";
    char* argv[2] = {arg0, nullptr};
};

TEST_F(ApplicationTest, InitBringsTheMachineUpAndDoneTakesItBackDown) {
    // The DOS screen: a word at the top and the cursor at column 5, row 7.
    const char* dos = "C>dir";
    // A text cell is a word with the character in the low byte and attribute 7 in the high byte,
    // so letter i lies at offset 2 * i: the 'r' of C>dir is letter 4, at offset 8, where it is
    // looked for after Done.
    for (int i = 0; dos[i]; ++i) platform::PokeW(0xB800, uint16_t(2 * i), uint16_t(0x0700 | dos[i]));
    GotoXY(5, 7);
    bool destroyed = false;
    // Tells through the flag when it is destroyed, which shows that Done deletes the views
    // inserted in the application while the application object itself still exists.
    struct Marker : View {
        bool& flag;
        explicit Marker(bool& f) : View(Rect{{0, 0}, {1, 1}}), flag(f) {}
        ~Marker() override { flag = true; }
    };
    {
        TestApp app;
        ASSERT_TRUE(app.Init(identity, 1, argv));
        EXPECT_EQ(Mode(), 0x12);
        EXPECT_EQ(app.Bounds, (Rect{{0, 0}, {639, 479}}));
        EXPECT_TRUE(AllBlocksLoaded(true));
        EXPECT_TRUE(MouseHandlerOn);
        EXPECT_EQ(ExitHandler, &FatalErrorExit);
        EXPECT_EQ(Config.FreeMemoryAtStart, heap_at_start);
        EXPECT_EQ(RecordString(Config.CompanionBase), PString("C:\\ORLO\\ORLO."));
        // ended_with holds the exit code once the program's end is reached and -1 until then, so
        // Init came back without ending anything.
        EXPECT_EQ(ended_with, -1);

        app.Insert(new Marker(destroyed));
        Event e;
        PostCommand(cmTerminate, e, false);
        app.Run(false);
        EXPECT_EQ(app.EndEvent.Command, cmTerminate);

        Keys("zz");  // typed ahead: gone with the desktop
        app.Done();
        EXPECT_EQ(ended_with, 0);
        EXPECT_EQ(Mode(), 0x03);
        EXPECT_EQ(platform::PeekW(0xB800, 0), 0x0700 | 'C');
        EXPECT_EQ(platform::PeekW(0xB800, 8), 0x0700 | 'r');
        EXPECT_EQ(WhereX(), 5);
        EXPECT_EQ(WhereY(), 7);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(app.Oldest, nullptr);
        EXPECT_TRUE(AllBlocksLoaded(false));
        EXPECT_FALSE(MouseHandlerOn);
        EXPECT_EQ(ExitHandler, nullptr);
        EXPECT_FALSE(KeyWaiting());
        EXPECT_EQ(FreeMemory(), heap_at_start);
    }
}

TEST_F(ApplicationTest, MemoryNotGivenBackIsReportedWithABeepUntilEnter) {
    identity.ReportMemory = 1;
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    // Taken after Init and held across Done, so the free memory at the end is exactly these 10
    // bytes short of FreeMemoryAtStart.
    void* kept = HeapAlloc(10);
    platform::TakeTones(m);
    // The user: each time the program waits, a tick goes by and Enter is pressed, until Done
    // returns.
    tm.OnRest([&] {
        platform::AdvanceTicks(m, 1);
        platform::PushKey(m, kbEnter, 0);
    });
    testing::internal::CaptureStdout();
    app.Done();
    const std::string out = testing::internal::GetCapturedStdout();
    tm.OnRest(nullptr);
    HeapFree(kept);
    EXPECT_EQ(out, "10 Bytes not disposed.\r\n\r\n");
    const std::vector<platform::ToneRecord> tones = platform::TakeTones(m);
    ASSERT_EQ(tones.size(), 1u);
    // The PC timer's clock of 1193182 Hz divided by 1500 is 795 in whole numbers.
    EXPECT_EQ(tones[0].frequency, 1193182u / 1500);
    EXPECT_EQ(tones[0].length, 2u);
    EXPECT_EQ(ended_with, 0);
}

TEST(SystemCheck, VgaFirstThenTheDosVersion) {
    char vga_lower[] = "vga", vga_mixed[] = "VgA", other[] = "xvga", name[] = "OR94";
    const char* no_vga = "Error: No VGA card detected. Program halted.";
    const char* old_dos = "Error: Incorrect DOS version. Program halted.";
    struct Case {
        uint8_t adapter;
        // The major version times 100 plus the minor one, so 622 is DOS 6.22 and versions compare
        // as plain numbers.
        uint16_t version;
        std::vector<char*> args;
        const char* message;
    } cases[] = {
        {5, 622, {name}, nullptr},
        {4, 622, {name}, no_vga},
        {4, 622, {name, vga_lower}, nullptr},         // "vga" on a lesser adapter passes
        {1, 622, {name, other, vga_mixed}, nullptr},  // any argument, any case of letters
        {3, 622, {name, other}, no_vga},
        {5, 310, {name}, old_dos},   // DOS 3.10 below the default 3.20
        {5, 320, {name}, nullptr},   // DOS 3.20
        {0, 310, {name}, no_vga},  // both wrong: the adapter is reported
        {4, 622, {vga_lower}, no_vga},  // the program's own name is not an argument
    };
    for (const Case& c : cases) {
        std::vector<char*> args = c.args;
        const char* got = SystemCheckMessage(c.adapter, c.version, DefaultConfigRecord().MinDosVersion,
                                             int(args.size()), args.data());
        EXPECT_STREQ(got, c.message) << int(c.adapter) << " " << c.version;
    }
}

TEST_F(ApplicationTest, ARefusedDosVersionEndsBeforeGraphicsAfterTheBanner) {
    identity.MinDosVersion = 623;  // the machine's DOS is 6.22
    identity.Banner = 1;
    TestApp app;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(app.Init(identity, 1, argv));
    std::string out = testing::internal::GetCapturedStdout();
    // rfind limited to position 0 tests that the output starts with the banner; the banner opens
    // with line feed before carriage return, the error line the other way round.
    EXPECT_EQ(out.rfind("\n\rOrlo Version 1.0, ", 0), 0u) << out;
    EXPECT_NE(out.find("1994"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nError: Incorrect DOS version. Program halted.\r\n"), std::string::npos)
        << out;
    EXPECT_EQ(ended_with, 0);
    EXPECT_EQ(Mode(), 0x03);
    EXPECT_FALSE(MouseHandlerOn);
}

// A resource file that cannot be read: the failure window, then the program ends through
// Done, with every block freed and nothing drawn from a damaged one.
TEST_F(ApplicationTest, AMissingOrDamagedResourceFileShowsTheFailureWindow) {
    const std::string original = Get(Ovl());
    struct Case {
        const char* what;
        std::function<void()> damage;
        // Blocks are read in order. The cut leaves five bytes of block 20, so blocks 0 to 19 are
        // loaded and 20 is the first that is not.
        int first_lost;  // the first block that is not loaded
    } cases[] = {
        {"missing", [&] { fs::remove(Ovl()); }, 0},
        {"settings only", [&] { Put(Ovl(), original.substr(0, kSettingsBlockSize)); }, 0},
        {"cut inside a block", [&] { Put(Ovl(), original.substr(0, BlockOffset(20) + 5)); }, 20},
        // The standard font claims 64 rows of characters up to 255.
        {"font bigger than its block", [&] { Patch(BlockOffset(0) + 2 + 4, std::string("\xFF\x40", 2)); }, 0},
        // The first image claims 480 rows more than it has.
        {"image bigger than its block", [&] { Patch(BlockOffset(3) + 2 + 2, std::string("\x01\xE0", 2)); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(Ovl(), original);
        c.damage();
        ended_with = -1;
        bool shown = false;
        TestApp app;
        // Runs at an idle pass inside Init, while the failure window waits. The window cannot be
        // inspected later, as the screen is back in text mode when Init returns.
        on_idle = [&] {
            shown = true;
            EXPECT_EQ(TopView, &app);
            EXPECT_EQ(Mode(), 0x12);
            EXPECT_EQ(Pixel(0, 0), 10);   // checkered colour 10 over black
            EXPECT_EQ(Pixel(1, 0), 0);
            EXPECT_EQ(Pixel(1, 1), 10);
            // (640 - 300) / 2 is 170 and (480 - 230) / 2 is 125, so the box's corners are (170,
            // 125) and (469, 354).
            EXPECT_EQ(Pixel(170, 125), 0);  // the box, 300 x 230, centred, double frame
            EXPECT_EQ(Pixel(171, 126), 0);
            EXPECT_EQ(Pixel(172, 127), 15);
            EXPECT_EQ(Pixel(469, 354), 0);
            EXPECT_EQ(Pixel(300, 318), 3);  // the OK button's face at (280, 305)
            EXPECT_EQ(Pixel(359, 329), 2);
            int black = 0;  // the first line of the text
            for (int y = 145; y < 162; ++y)
                for (int x = 190; x < 450; ++x) black += Pixel(x, y) == 0;
            EXPECT_GT(black, 100);
            for (int i = 0; i < ToolkitResourceCount; ++i)
                EXPECT_EQ(ToolkitResources[i] != nullptr, i < c.first_lost) << i;
            platform::PushKey(m, kbEnter, 0);
        };
        EXPECT_FALSE(app.Init(identity, 1, argv));
        // Proves that the checks in the idle action ran; without a window they would be passed
        // over in silence.
        EXPECT_TRUE(shown);
        EXPECT_EQ(ended_with, 0);
        EXPECT_EQ(app.EndEvent.Command, cmTerminate);
        EXPECT_EQ(Mode(), 0x03);
        EXPECT_TRUE(AllBlocksLoaded(false));
        EXPECT_EQ(FreeMemory(), heap_at_start);
    }
}

TEST_F(ApplicationTest, TheIntroductionEndsOnAKeyOrAClickButNotOnMovement) {
    struct Case {
        const char* what;
        // The input is given from ShowIntroduction. The click is a press and a release; the
        // movement is two positions with the button up in both.
        std::function<void()> input;
        bool ends_early;
    } cases[] = {
        {"key", [&] { platform::PushKey(m, Key('k'), 0); }, true},
        {"click", [&] { platform::PushMouse(m, 100, 100, 1); platform::PushMouse(m, 100, 100, 0); }, true},
        {"movement", [&] { platform::PushMouse(m, 100, 100, 0); platform::PushMouse(m, 200, 150, 0); }, false},
        {"nothing", [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp app;
        app.at_introduction = c.input;
        ASSERT_TRUE(app.Init(identity, 1, argv));
        ASSERT_GE(app.intro_started_ns, 0);
        // The wait is measured on the machine's virtual clock in nanoseconds: 3000000000 of them
        // divided by 1000000 are the 3000 ms expected when nothing ends it.
        const int64_t waited_ms = (m.virtual_ns.load() - app.intro_started_ns) / 1000000;
        if (c.ends_early)
            EXPECT_LT(waited_ms, 20);
        else
            EXPECT_NEAR(double(waited_ms), 3000.0, 30.0);
        EXPECT_FALSE(KeyWaiting()) << "the key that ended the wait is not the desktop's";
        app.Done();
    }
}

// Two things are kept apart: the settings are written whatever the answer, and the answer decides
// whether EndEvent is set. The event goes straight to HandleEvent, so no loop has to run.
TEST_F(ApplicationTest, QuitSavesTheSettingsEvenWhenConfirmQuitRefuses) {
    const std::string original = Get(Ovl());
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        Put(Ovl(), original);
        TestApp app;
        app.answer = answer;
        ASSERT_TRUE(app.Init(identity, 1, argv));
        Config.Settings.UserName[0] = 3;
        std::memcpy(Config.Settings.UserName + 1, "Ann", 3);
        Event e;
        e.What = evCommand;
        e.Command = cmQuit;
        app.HandleEvent(e);
        EXPECT_EQ(app.confirm_calls, 1);
        EXPECT_EQ(app.EndEvent.What, answer ? evCommand : evNothing);
        std::string file = Get(Ovl());
        // The settings block is stored as the record's raw bytes at the start of the file, so it
        // can be compared whole; the next check covers everything behind it.
        EXPECT_EQ(file.substr(0, kSettingsBlockSize),
                  std::string(reinterpret_cast<const char*>(&Config.Settings), kSettingsBlockSize));
        EXPECT_EQ(file.substr(kSettingsBlockSize), original.substr(kSettingsBlockSize));
        app.Done();
    }
    // Without save-on-exit the file is left alone.
    Put(Ovl(), original);
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    Config.Settings.AutoSave = 0;
    Config.Settings.UserName[0] = 1;
    Event e;
    e.What = evCommand;
    e.Command = cmQuit;
    app.HandleEvent(e);
    EXPECT_EQ(Get(Ovl()), original);
    app.Done();
}

TEST_F(ApplicationTest, HelpCommandsCallTheHookWithTheirContexts) {
    // Static so that the hook, a lambda without captures, can reach it, and cleared because it
    // outlives a repeated run of the test.
    static std::vector<std::pair<uint16_t, bool>> calls;
    calls.clear();
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    Event e;
    e.What = evCommand;
    e.Command = cmHelpIndex;
    app.HandleEvent(e);  // no hook yet: nothing happens
    EXPECT_EQ(e.What, evCommand);
    InstalledHelpHook = [](Event&, uint16_t context, bool restore) { calls.push_back({context, restore}); };
    for (uint16_t command : {cmHelpOnHelp, cmHelpPrevious, cmHelpIndex}) {
        e.What = evCommand;
        e.Command = command;
        app.HandleEvent(e);
        EXPECT_EQ(e.What, evCommand) << "not consumed";
    }
    // The contexts are 6, 3 and 2 for help on help, previous and index, in the order sent; the
    // first call, made without a hook, left no entry.
    EXPECT_EQ(calls, (std::vector<std::pair<uint16_t, bool>>{{6, true}, {3, true}, {2, true}}));
    EXPECT_EQ(app.EndEvent.What, evNothing);
    app.Done();
}

// A posted command goes to the loop that is running. While the dialog's loop runs inside the key
// handler of the application's loop, the application's HandleEvent sees none of its commands.
TEST_F(ApplicationTest, CommandsPostedInsideADialogAreLostToTheApplication) {
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    Event e;
    Box* dialog = nullptr;
    app.Insert(new Actor({
        {'d', [&] {
             Box box(Rect{{100, 100}, {300, 300}});
             dialog = &box;
             box.Insert(new Actor({{'p', [&] { PostCommand(99, e, false); }},
                                   {'q', [&] { PostCommand(cmQuit, e, false); }},
                                   {'o', [&] { PostCommand(cmOK, e, false); }}}));
             box.Run(true);
             dialog = nullptr;
         }},
        {'x', [&] { PostCommand(cmQuit, e, false); }},
    }));
    // In the dialog: an unhandled command, a quit (dialogs ignore it), OK; then quit outside.
    Keys("dpqox");
    // The application's loop takes d, the box's loop p, q and o, and x is left for the application
    // after box.Run returns.
    app.Run(false);
    EXPECT_EQ(app.EndEvent.Command, cmQuit);
    EXPECT_EQ(app.commands, std::vector<uint16_t>{cmQuit});
    EXPECT_EQ(app.confirm_calls, 1);
    app.Done();
}

TEST_F(ApplicationTest, ASaveUnderViewShownWithAFullHeapRunsOnAndLeavesItsPixels) {
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    struct Panel : View {
        using View::View;
        void Draw() override { FillRect(Bounds, 9, SolidPattern); }
    };
    auto* panel = new Panel(Rect{{100, 100}, {299, 199}});
    panel->Options = OptSaveUnder;
    app.Insert(panel);
    ClearScreen(2);
    // Every byte of the heap taken: a further request would be a run-time error.
    void* hog = HeapAlloc(FreeMemory());
    ASSERT_NE(hog, nullptr);
    // Asserted, since with memory left the Show below could save the pixels and test another path.
    ASSERT_EQ(FreeMemory(), 0u);

    panel->Show();
    EXPECT_EQ(panel->SavedScreen, nullptr);
    EXPECT_EQ(Pixel(150, 150), 9);
    panel->Hide();
    EXPECT_EQ(Pixel(150, 150), 9) << "nothing was saved, so nothing comes back";
    EXPECT_EQ(Pixel(99, 99), 2);
    EXPECT_EQ(ended_with, -1);

    // With memory to spare the area under it comes back.
    HeapFree(hog);
    ClearScreen(2);
    panel->Show();
    EXPECT_NE(panel->SavedScreen, nullptr);
    panel->Hide();
    EXPECT_EQ(Pixel(150, 150), 2);
    app.Done();
}

// Three loops are stacked: application, outer box, inner box. TopView names the group whose loop
// is innermost, and each Run puts the previous one back when it returns.
TEST_F(ApplicationTest, ANestedDialogTakesTheFocusAndTheLoopAndGivesThemBack) {
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    Event e;
    Box outer(Rect{{100, 100}, {400, 400}});
    Box inner(Rect{{150, 150}, {350, 350}});
    View* outer_view = new View(Rect{{10, 10}, {20, 20}});
    outer_view->Options = OptSelectable | OptDefault;
    View* inner_view = new View(Rect{{10, 10}, {20, 20}});
    inner_view->Options = OptSelectable;
    std::vector<std::string> seen;
    inner.Insert(inner_view);
    inner.Insert(new Actor({
        {'c', [&] {
             EXPECT_EQ(TopView, &inner);
             EXPECT_FALSE(outer.State & StateFocused);
             EXPECT_TRUE(inner.State & StateFocused);
             // A release clears the pressed bit only inside the inner dialog.
             outer_view->State |= StatePressed;
             inner_view->SetState(StatePressed, true);
             Event up;
             up.What = evMouseUp;
             up.Position = {165, 165};
             inner.HandleEvent(up);
             EXPECT_FALSE(inner_view->State & StatePressed);
             EXPECT_TRUE(outer_view->State & StatePressed);
             seen.push_back("inner");
         }},
        {'o', [&] { PostCommand(cmOK, e, false); }},
    }));
    outer.Insert(outer_view);
    outer.Insert(new Actor({
        {'n', [&] {
             EXPECT_EQ(TopView, &outer);
             EXPECT_TRUE(outer.State & StateFocused);
             inner.Run(true);
             EXPECT_EQ(TopView, &outer);
             EXPECT_TRUE(outer.State & StateFocused);
             EXPECT_TRUE(outer_view->State & StateFocused);
             seen.push_back("back");
         }},
        {'k', [&] { PostCommand(cmOK, e, false); }},
    }));
    app.Insert(new Actor({{'s', [&] {
                              outer.Run(true);
                              EXPECT_EQ(TopView, &app);
                              PostCommand(cmTerminate, e, false);
                          }}}));
    // s opens the outer box, n the inner one, c makes the checks, o closes the inner box and k the
    // outer one.
    Keys("sncok");
    app.Run(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "back"}));
    EXPECT_EQ(app.EndEvent.Command, cmTerminate);
    EXPECT_EQ(TopView, nullptr);
    app.Done();
}

TEST_F(ApplicationTest, FatalErrorExitRestoresTextModeAndWritesTheLine) {
    TestApp app;
    ASSERT_TRUE(app.Init(identity, 1, argv));
    // The handler is called by hand with the error's globals filled in. Code and address are
    // printed from them, the address as four hexadecimal digits for each half, so 0x45 comes out
    // as 0045.
    ExitCode = 204;
    ErrorSegment = 0x0A1B;
    ErrorOffset = 0x0045;
    testing::internal::CaptureStdout();
    FatalErrorExit();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "R.V. Fatal Error: 204, Address: 0A1B:0045.\r\n");
    EXPECT_EQ(Mode(), 0x03);
    EXPECT_FALSE(MouseHandlerOn);
    // FatalErrorExit puts back the handler that Init had saved, which lets a further handler in
    // the chain run next.
    EXPECT_EQ(ExitHandler, app.SavedExitHandler);
    app.Done();
}

using ApplicationDeathTest = ApplicationTest;

// The places of the two run-time errors below, each just after a mark of where it is.
const void* marked = nullptr;
// Not inlined, because the builtin gives the return address of the function it stands in: that is
// the point just after the Mark call in the caller.
__attribute__((noinline)) void Mark() { marked = __builtin_return_address(0); }
__attribute__((noinline)) void AskTheHeapTooMuch() {
    Mark();
    HeapAlloc(kHeapCapacity + 1);
    asm volatile("");  // the call stays a call, with its return address here
}
__attribute__((noinline)) void TouchNowhere() {
    Mark();
    // The first page is never mapped; not a null pointer, which a sanitizing build would
    // report instead of letting it fault.
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(uintptr_t{16});
    *nowhere = 1;
    asm volatile("");
}

// An exit handler after FatalErrorExit: says on standard error whether the error address
// lies within the few instructions after the mark.
void ReportTheAddress() {
    // Segment and offset are the high and low halves of one number: 0A1B:0045 would be 0x0A1B0045.
    const uint32_t address = uint32_t(ErrorSegment) << 16 | ErrorOffset;
    const uint32_t mark = platform::ProgramOffset(marked);
    // A mark of 0 counts as none. The address must lie after the mark and less than 256 bytes from
    // it, so an address in a function far away fails.
    const bool inside = mark != 0 && address > mark && address < mark + 256;
    std::fprintf(stderr, inside ? "address inside\n" : "address %08X, mark %08X\n", address, mark);
}

TEST_F(ApplicationDeathTest, TheErrorAddressNamesTheFaultOrTheCodeThatAskedTheHeap) {
    // The fast style forks and runs the statement in the child at once, without running the test
    // program again from its start.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        void (*place)();
        int code;
    } cases[] = {{AskTheHeapTooMuch, kRunTimeHeapOverflow}, {TouchNowhere, kRunTimeProtectionFault}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                TestApp app;
                app.Init(identity, 1, argv);
                app.SavedExitHandler = ReportTheAddress;
                c.place();
            },
            testing::ExitedWithCode(c.code), "address inside");
    }
}

TEST_F(ApplicationDeathTest, AFailedHeapRequestAndAFaultAreRunTimeErrors) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            TestApp app;
            app.Init(identity, 1, argv);
            HeapAlloc(kHeapCapacity + 1);
        },
        testing::ExitedWithCode(kRunTimeHeapOverflow), "");
    // Raised by hand, the signal still has to end the program with the run-time code for a
    // protection fault instead of the signal itself.
    EXPECT_EXIT(
        {
            TestApp app;
            app.Init(identity, 1, argv);
            std::raise(SIGSEGV);
        },
        testing::ExitedWithCode(kRunTimeProtectionFault), "");
    EXPECT_EXIT(
        {
            TestApp app;
            app.Init(identity, 1, argv);
            std::raise(SIGFPE);
        },
        testing::ExitedWithCode(kRunTimeDivisionByZero), "");
}

// Uses a bare machine in graphics mode instead of an application, since drawing the background
// takes a screen and Config but no running loop.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Config;
        SetVideoMode(0x12, 639, 479);
        ClearScreen(5);
    }
    void TearDown() override { Config = saved_; }
    platform::TestMachine machine_;
    ConfigRecord saved_;
};

TEST_F(BackgroundTest, ThePatternFillsTheViewAndAClearedScreenUnlessTheLastRowIsFF) {
    struct Case {
        uint8_t last_row;
        uint8_t outside;  // a pixel outside the view
        uint8_t gap;      // a pixel of the view where the pattern has no bit
    } cases[] = {{0xFF, 5, 5}, {0x0F, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.last_row));
        ClearScreen(5);
        SettingsBlock& s = Config.Settings;
        // Seven rows of 0xF0 set the left four of every eight pixels. The last row chooses the
        // case: with 0xFF the screen's 5 stays in the gaps and outside the view, with 0x0F both
        // show the background colour 1.
        const uint8_t pattern[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, c.last_row};
        std::memcpy(s.Pattern, pattern, 8);
        s.BackgroundColour = 1;
        s.PatternColour = 14;
        View view(Rect{{16, 16}, {95, 63}});
        DrawDesktopBackground(view);
        const platform::VgaState& vga = machine_.machine().vga;
        EXPECT_EQ(platform::VgaPixel(vga, 200, 200), c.outside);
        // The pattern is eight pixels wide and 16 is a multiple of 8, so x = 16 falls on bit 7,
        // which 0xF0 sets, and x = 20 on bit 3, which it does not.
        EXPECT_EQ(platform::VgaPixel(vga, 16, 16), 14);   // bit 7 of row 0
        EXPECT_EQ(platform::VgaPixel(vga, 20, 16), c.gap); // bit 3 of row 0
        EXPECT_EQ(platform::VgaPixel(vga, 15, 16), c.outside);
    }
    View screen(Rect{});
    InitScreenView(screen);
    EXPECT_EQ(screen.Bounds, (Rect{{0, 0}, {639, 479}}));
}

}  // namespace
