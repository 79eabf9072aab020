// The desktop's tools on an in-process machine: parking the hard disks and the shutdown
// message, the way back from the DOS screen, and loading and saving the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/vga_driver.h"
#include "platform/dos_paths.h"
#include "shell/tools.h"
#include "system/config.h"
#include "system/resource_file.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"

using namespace orlo;
namespace fs = std::filesystem;

namespace {

// Runs the desktop's tools against a simulated PC whose drives are host directories and whose
// ticks, keys and mouse come from the test. Each test gets a fresh temporary directory, and drives
// are mapped to subdirectories of it named by letter. The settings tests put a resource file with
// an edited settings block on drive C:, call the load or save routine, then compare memory, file
// and posted commands. The tests that open a box queue their checks and keys before the call,
// because the call returns only after the box has closed.
class ToolsTest : public orlo::test::CatalogueMachineTest {
protected:
    void SetUp() override {
        CatalogueMachineTest::SetUp();
        // mkdtemp writes the unique name over the X's in place, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/orlo-tools-XXXXXX";
        dir_ = mkdtemp(name);
    }
    void TearDown() override {
        // The base goes first, so the machine is finished with before the directories behind its
        // drives are deleted.
        CatalogueMachineTest::TearDown();
        fs::remove_all(dir_);
    }

    // A host directory of its own as drive `letter`.
    fs::path Map(char letter) {
        const fs::path d = dir_ / std::string(1, letter);
        fs::create_directories(d);
        platform::MapDrive(tm.machine(), letter, d.string(), "", false, nullptr);
        return d;
    }
    // C: becomes a writable copy of the resource file, with `change` made to its settings.
    fs::path ResourceCopy(void (*change)(SettingsBlock&), size_t cut = 0) {
        // Mapping comes first because it also creates the directory that copy_file needs. A cut of
        // 0 leaves the file whole; any other value is the length it is resized to.
        const fs::path ovl = Map('C') / "ORLO.OVL";
        fs::copy_file(RESOURCE_FILE, ovl);
        std::string bytes = Read(ovl);
        SettingsBlock s;
        // The settings block sits at the very start of the file, so it is copied out, changed and
        // copied back at offset 0 while the bytes after it stay as they were.
        std::memcpy(&s, bytes.data(), sizeof s);
        change(s);
        std::memcpy(bytes.data(), &s, sizeof s);
        if (cut) bytes.resize(cut);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the caller finds the finished file on disk.
        std::ofstream(ovl, std::ios::binary | std::ios::trunc) << bytes;
        return ovl;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(ToolsTest, ParkDisksCountsTheHardDisksFromC) {
    platform::Machine& m = tm.machine();
    // Clearing all 26 drives makes the count start from zero, whatever the fixture had mapped.
    for (int d = 0; d < 26; ++d) m.dos.drives[d] = platform::Drive{};
    EXPECT_EQ(ParkDisks(), 0);
    Map('C');
    EXPECT_EQ(ParkDisks(), 1);
    Map('E');
    EXPECT_EQ(ParkDisks(), 2);
    Map('K');
    EXPECT_EQ(ParkDisks(), 3);
    // The user's home and the root of the default drives are no disks of the BIOS.
    platform::MapDefaultDrives(m, (dir_ / "C").string());
    EXPECT_EQ(ParkDisks(), 3);
}

// English takes the singular for exactly 1, so 0 reads "harddisks"; Dutch keeps one wording and
// puts the number in brackets.
TEST_F(ToolsTest, ShutdownMessageNamesTheParkedDisks) {
    const struct {
        uint8_t language;
        uint16_t parked;
        const char* second_line;
    } cases[] = {
        {LanguageEnglish, 0, "parked 0 harddisks."},
        {LanguageEnglish, 1, "parked 1 harddisk."},
        {LanguageEnglish, 2, "parked 2 harddisks."},
        {LanguageDutch, 1, "harde schijven geparkeerd (aantal: 1)."},
        {LanguageDutch, 3, "harde schijven geparkeerd (aantal: 3)."},
    };
    for (const auto& c : cases) {
        CurrentLanguage = c.language;
        LoadShutdownMessage(c.parked);
        const std::vector<std::string> lines = CatalogueLines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], c.second_line);
    }
}

TEST_F(ToolsTest, ParkDisksAndTellShowsTheShutdownBox) {
    Step([this] {
        ASSERT_NE(TopView, nullptr);
        EXPECT_EQ(TopView->HelpCtx, 139);
        // The box keeps the message in its own bitmap; the catalogue is empty meanwhile.
        EXPECT_EQ(catalogue_.Count, 0);
    });
    Key(kbEnter);
    EXPECT_EQ(ParkDisksAndTell(), 1);
    EXPECT_EQ(TopView, nullptr);
}

TEST_F(ToolsTest, TakeBreakCancelledLeavesTheDisplayOn) {
    Step([] {
        ASSERT_NE(TopView, nullptr);
        EXPECT_EQ(TopView->HelpCtx, 136);
    });
    Key(kbEsc);
    TakeBreak();
    // Attribute register 12h is the VGA's colour plane enable: 0x0F shows all four planes and 0
    // blanks the picture.
    EXPECT_EQ(tm.machine().vga.attr[0x12], 0x0F);
}

// Each halt of the break is a tick: Shift is held for 40 ticks, let go, held for 40, let go,
// then held for good; a key and a click come meanwhile.
TEST_F(ToolsTest, TheBreakEndsAfterFiftyOneTicksOfShiftHeld) {
    // Ticks 0 to 39 and 41 to 80 hold Shift for 40 ticks each, too short to end the break. Tick 81
    // lets go, so the final hold starts at tick 82 and a count that was not restarted on release
    // would end the break too early.
    platform::Machine& m = tm.machine();
    int tick = 0;
    bool blank = true;
    tm.OnHalt([&] {
        blank = blank && m.vga.attr[0x12] == 0;
        const bool held = !(tick == 40 || tick == 81);
        platform::PushShiftFlags(m, held ? 0x02 : 0);
        if (tick == 10) platform::PushKey(m, kbEnter, 0x02);
        if (tick == 20) platform::PushMouse(m, 50, 50, 1);
        if (tick == 21) platform::PushMouse(m, 50, 50, 0);
        platform::AdvanceTicks(m, 1);
        ++tick;
    });
    // A value other than zero, so that the reset checked below can be seen.
    IdleTicks = 300;
    BreakUntilShiftHeld();
    // The hook captures locals by reference and must be removed before they go out of scope.
    tm.OnHalt(nullptr);
    EXPECT_TRUE(blank);
    EXPECT_GE(tick, 82 + 51);
    EXPECT_LE(tick, 82 + 53);
    EXPECT_EQ(m.vga.attr[0x12], 0x0F);
    EXPECT_EQ(IdleTicks, 0);
    EXPECT_FALSE(KeyWaiting()) << "the key was dropped";
    Event e;
    ReadMouseEvent(e);
    EXPECT_FALSE(e.What & (evMouseDown | evMouseUp)) << "the click was dropped";
}

// The first two mouse events have no button down and must be passed over; the third is the press
// that ends the wait. The queue is empty afterwards, so the desktop does not get that press as a
// click.
TEST_F(ToolsTest, TheDosScreenEndsAtAPressNotAMovement) {
    TextScreenSave saved;
    platform::PushMouse(tm.machine(), 100, 100, 0);
    platform::PushMouse(tm.machine(), 120, 110, 0);
    platform::PushMouse(tm.machine(), 120, 110, 1);
    // Unusual ratios show that the return to graphics mode sets the mouse driver again from
    // MouseRatio.
    MouseRatio = Point{3, 7};
    ShowSavedDosScreen(saved);
    EXPECT_EQ(ScreenMaxX, 639);
    EXPECT_EQ(GetVideoMode(), 0x12);
    EXPECT_EQ(PreviousVideoMode, 0x03);
    EXPECT_EQ(tm.machine().vga.attr[0x12], 0) << "blanked until the desktop is drawn";
    EXPECT_EQ(tm.machine().mouse.ratio_x, 3);
    EXPECT_EQ(tm.machine().mouse.ratio_y, 7);
    EXPECT_EQ(MouseQueue.Count, 0);
    UnblankScreen();
    ShowPointer();
}

// A changed language posts 18 alone, even when the name and time format differ too. Otherwise a
// new name posts 15 and a new time format 16, in that order. A new mouse ratio posts nothing and
// is applied directly.
TEST_F(ToolsTest, OpenOptionsPostsWhatChanged) {
    const struct {
        const char* name;
        void (*change)(SettingsBlock&);
        std::vector<uint16_t> posted;
    } cases[] = {
        {"nothing", [](SettingsBlock&) {}, {}},
        {"the language", [](SettingsBlock& s) { s.Language = 1, s.TimeFormat = 0, s.UserName[1] = 'X'; }, {18}},
        {"the user name", [](SettingsBlock& s) { s.UserName[1] = 'X'; }, {15}},
        {"the time format", [](SettingsBlock& s) { s.TimeFormat = 0; }, {16}},
        {"name and time format", [](SettingsBlock& s) { s.TimeFormat = 0, s.UserName[0] = 2; }, {15, 16}},
        {"the mouse", [](SettingsBlock& s) { s.MouseRatioX = 3, s.MouseRatioY = 9; }, {}},
        // A length beyond the name's field is read only as far as the field goes.
        {"a damaged name", [](SettingsBlock& s) { s.UserName[0] = 200; }, {15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // copy_file fails when its target exists, so the copy from the previous case has to go
        // first.
        fs::remove_all(dir_ / "C");
        ResourceCopy(c.change);
        Config.Settings = DefaultSettingsBlock();
        // The same change is made to the file's block and to the defaults, so the comparison holds
        // only while the resource file ships with the default settings.
        SettingsBlock expected = DefaultSettingsBlock();
        c.change(expected);
        Event event;
        event.What = evCommand;
        event.Command = 53;
        OpenOptions(event);
        EXPECT_EQ(test::PostedCommands(), c.posted);
        EXPECT_EQ(std::memcmp(&Config.Settings, &expected, sizeof expected), 0);
        EXPECT_EQ(FileError, 0);
        EXPECT_EQ(CurrentLanguage, expected.Language);
        EXPECT_EQ(MouseRatio.X, int16_t(expected.MouseRatioX));
        EXPECT_EQ(tm.machine().mouse.ratio_x, uint16_t(expected.MouseRatioX));
        EXPECT_EQ(tm.machine().mouse.ratio_y, uint16_t(expected.MouseRatioY));
    }
}

TEST_F(ToolsTest, OpenOptionsWithoutAWholeFileKeepsTheSettings) {
    // Here 0 means no file at all, giving DOS error 2, file not found; 50 leaves a file too short
    // for the settings, giving a read error.
    for (size_t cut : {size_t(0), size_t(50)}) {
        SCOPED_TRACE(cut);
        fs::remove_all(dir_ / "C");
        Map('C');
        if (cut) ResourceCopy([](SettingsBlock& s) { s.Language = 1; }, cut);
        Config.Settings = DefaultSettingsBlock();
        Config.Settings.BeepErrors = 0;  // the beep waits for ticks that do not come here
        // Differs from the default, so falling back to default settings after the error would be
        // noticed.
        Config.Settings.MouseRatioX = 12;
        const SettingsBlock before = Config.Settings;
        ExpectErrorBox(cut ? kErrorDiskRead : 2);
        Event event;
        OpenOptions(event);
        EXPECT_TRUE(test::PostedCommands().empty());
        EXPECT_EQ(std::memcmp(&Config.Settings, &before, sizeof before), 0);
    }
}

TEST_F(ToolsTest, SaveOptionsWritesTheSettingsBlockOnly) {
    const fs::path ovl = ResourceCopy([](SettingsBlock&) {});
    const std::string original = Read(ovl);
    Config.Settings.MouseRatioX = 14;
    Config.Settings.Language = 1;
    SaveOptions();
    // An unchanged size and an identical remainder show that the block is overwritten in place and
    // the resources behind it survive.
    const std::string saved = Read(ovl);
    ASSERT_EQ(saved.size(), original.size());
    EXPECT_EQ(saved.compare(0, sizeof(SettingsBlock),
                            std::string(reinterpret_cast<const char*>(&Config.Settings), sizeof(SettingsBlock))),
              0);
    EXPECT_EQ(saved.substr(sizeof(SettingsBlock)), original.substr(sizeof(SettingsBlock)));

    fs::remove(ovl);
    ExpectErrorBox(2);
    SaveOptions();
    EXPECT_FALSE(fs::exists(ovl)) << "saving creates no file";
}

}  // namespace
