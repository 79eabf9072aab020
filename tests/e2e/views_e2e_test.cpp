// End to end: the desktop views as a user sees them. A first start reports the missing data
// file and draws every panel; F9 writes the default file and the next start shows no box.
// A desktop of two groups opens the group its header names, with the focus where it says;
// Esc and a click on the group's title close it, leaving the screen as if it had never been
// opened; the Open button and the digits open and switch; F9 stores the lists in order with
// their current and top rows. A group locked against closing stays closed, and the small
// exit picture quits only on a double click. Del asks before it deletes and gives the digit
// back for the next new group; a digit chosen in the key chooser opens its group; a program
// made through the new-object dialog is stored as it was typed; a group locked against
// changes is deleted only with its password and without the question, one locked against
// closing asks for it to open and to close and answers Alt+X with a box; a slot is renamed
// from its label, and slot 1 takes another icon through the slot chooser.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/orlo_run.h"
#include "tests/shell/desktop_files.h"

namespace fs = std::filesystem;
namespace df = desktop_files;
using df::TwoGroups;

namespace {

class ViewsEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        home_ = dir_ / "home";
        fs::create_directories(home_ / "ORLO");
        fs::copy_file(RESOURCE_FILE, home_ / "ORLO" / "ORLO.OVL");
    }

    e2e::OrloRun Orlo(const std::string& script) {
        return RunScript(home_, script, {"--clock", "1994-03-09 19:05"});
    }
    std::string Shot(const std::string& name) const { return (dir_ / (name + ".png")).string(); }
    fs::path Dat() const { return home_ / "ORLO" / "ORLO.DAT"; }
    void PutDat(const df::Desktop& d) const { std::ofstream(Dat(), std::ios::binary) << df::DesktopFile(d); }
    std::string GetDat() const { return e2e::ReadText(Dat()); }

    fs::path home_;
};

using e2e::Pixel;

// Where two pictures differ first, "" when they do not.
std::string FirstDifference(const e2e::PngPicture& a, const e2e::PngPicture& b) {
    if (a.rgb.size() != b.rgb.size()) return "sizes";
    for (size_t i = 0; i < a.rgb.size(); ++i)
        if (a.rgb[i] != b.rgb[i]) return std::to_string(i % 640) + "," + std::to_string(i / 640);
    return "";
}

// Where the pointer rests for screenshots: the desktop's background, with the arrow.
const char kPointerAside[] = "mouse 630 475\nidle\n";
// After a step that opens or closes a dialog: time for the box to be drawn.
const char kDrawn[] = "idle\nwait 3\nidle\n";
// The two boxes that Del may bring up, each told by its title bar where the other has none;
// where neither is, the desktop's main panel.
const std::string kQuestionBox = Pixel(380, 175, 10) + Pixel(380, 132, 15);
const std::string kPasswordBox = Pixel(380, 132, 4) + Pixel(380, 175, 15);
const std::string kNeitherBox = Pixel(380, 132, 15) + Pixel(380, 175, 15);
// A start from a fresh home: the box of the missing data file, dismissed.
const std::string kFreshStart = std::string(kDrawn) + "key enter\nidle\n";

// Checks that the library's icon `n` is drawn with its top-left corner at (x, y): every pixel
// but the transparent ones (those of the colour its first run has).
std::string IconPixels(int n, int x, int y) {
    const std::string library = e2e::ReadText(ICON_LIBRARY);
    auto byte = [&](size_t i) { return unsigned(uint8_t(library.at(i))); };
    const size_t entry = 2 + 4 * size_t(n);
    size_t at = byte(entry) | byte(entry + 1) << 8 | byte(entry + 2) << 16 | byte(entry + 3) << 24;
    at += 2;  // the record's length
    const int width = int(byte(at) << 8 | byte(at + 1)), height = int(byte(at + 2) << 8 | byte(at + 3));
    at += 4;
    const unsigned transparent = byte(at) >> 4;
    std::string checks;
    for (int row = 0, column = 0; row < height; at += 2) {
        const unsigned colour = byte(at) >> 4;
        const int length = int((byte(at) & 0x0F) << 8 | byte(at + 1));
        if (colour != transparent)
            for (int i = 0; i < length; ++i) checks += Pixel(x + column + i, y + row, int(colour));
        column += length;
        if (column >= width) {
            column = 0;
            ++row;
        }
    }
    return checks;
}

// A stored desktop as read back at the records' offsets: the names and option words of its
// groups and their programs in file order, and every record whole.
struct Stored {
    uint16_t open_group = 0;
    uint8_t focused = 0;
    std::vector<std::string> items;  // "name flags", groups and then their programs
    std::string group_keys;          // each group's hot key, in file order
    std::vector<std::string> circle; // the six slots' names
    std::vector<df::Program> slots;  // the six slots' records
    std::vector<df::Group> groups;   // each group's record, its programs' records with it
};

Stored ReadStored(const std::string& file) {
    Stored s;
    size_t at = 0;
    auto word = [&] {
        const uint16_t v = uint16_t(uint8_t(file.at(at)) | uint8_t(file.at(at + 1)) << 8);
        at += 2;
        return v;
    };
    auto text = [&] {
        const size_t n = uint8_t(file.at(at++));
        std::string t;
        for (size_t i = 0; i < n; ++i) t += char(255 - uint8_t(file.at(at++)));
        return t;
    };
    s.open_group = uint16_t(uint8_t(file.at(158)) | uint8_t(file.at(159)) << 8);
    s.focused = uint8_t(file.at(160));
    at = 194;
    auto program = [&] {
        df::Program p;
        p.flags = word();
        p.tag = word();
        p.icon = word();
        for (std::string* t : {&p.name, &p.file, &p.directory, &p.parameters, &p.password}) *t = text();
        return p;
    };
    for (int i = 0; i < 6; ++i) {
        s.slots.push_back(program());
        s.circle.push_back(s.slots.back().name);
    }
    at += 33;
    const uint16_t groups = word();
    for (uint16_t i = 0; i < groups; ++i) {
        df::Group g;
        g.flags = word();
        g.tag = word();
        g.icon = word();
        g.name = text();
        g.password = text();
        s.group_keys += char(g.tag);
        s.items.push_back(g.name + " " + std::to_string(g.flags));
        g.kind = uint8_t(file.at(at++));
        g.keys = file.substr(at, 32);
        at += 32;
        const uint16_t programs = word();
        for (uint16_t n = 0; n < programs; ++n) {
            g.programs.push_back(program());
            s.items.push_back("  " + g.programs.back().name + " " + std::to_string(g.programs.back().flags));
        }
        s.groups.push_back(g);
    }
    return s;
}

// The panels of the desktop: edges, fills and shades.
const std::string kPanels =
    // The top panel, its black edges and its shade.
    Pixel(1, 1, 15) + Pixel(0, 49, 0) + Pixel(490, 0, 0) + Pixel(491, 10, 2) + Pixel(491, 2, 3) +
    Pixel(100, 51, 2) + Pixel(2, 50, 3) +
    // The main panel to the bottom row, without a bottom edge.
    Pixel(100, 86, 0) + Pixel(101, 87, 15) + Pixel(600, 300, 0) + Pixel(601, 88, 3) + Pixel(601, 89, 2) +
    Pixel(602, 479, 2) + Pixel(603, 300, 3) + Pixel(99, 300, 3) + Pixel(300, 479, 15) +
    // The circle panel: its frame (the fill covers the left edge), the band below, the shade.
    Pixel(0, 360, 0) + Pixel(0, 400, 6) + Pixel(610, 400, 0) + Pixel(609, 400, 6) + Pixel(300, 450, 0) +
    Pixel(612, 400, 2) + Pixel(612, 363, 3) + Pixel(605, 453, 2) + Pixel(300, 451, 3) + Pixel(300, 453, 15) +
    Pixel(50, 453, 2) +
    // The button panel: checkered 6 and 15, its edge and shade.
    Pixel(0, 63, 0) + Pixel(81, 200, 0) + Pixel(82, 66, 2) + Pixel(40, 64, 6) + Pixel(41, 64, 15) +
    Pixel(0, 100, 6) +
    // The groups panel.
    Pixel(113, 100, 0) + Pixel(114, 101, 2) + Pixel(346, 200, 0) + Pixel(347, 200, 3) + Pixel(349, 200, 15) +
    Pixel(200, 346, 3) + Pixel(200, 348, 15);

TEST_F(ViewsEndToEnd, AFirstStartDrawsTheDesktopAndF9WritesTheDefaultFile) {
    e2e::OrloRun run = Orlo(std::string("idle\nwait 3\nidle\nscreenshot ") + Shot("box") +
                            "\nkey enter\nidle\n" + kPointerAside + kPanels + "screenshot " +
                            Shot("first") + "\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(fs::file_size(Dat()), 365u) << "header, six slots, no groups";
    EXPECT_NE(e2e::ReadPng(Shot("box")).rgb, e2e::ReadPng(Shot("first")).rgb) << "the box of 229";
    // No box the next time: the same desktop at once.
    run = Orlo(std::string("idle\nwait 3\nidle\n") + kPointerAside + "screenshot " + Shot("second") + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(e2e::ReadPng(Shot("second")).rgb, e2e::ReadPng(Shot("first")).rgb);
}

TEST_F(ViewsEndToEnd, TheHeadersGroupOpensAndClosesAsIfItHadNeverBeenOpened) {
    // The desktop with no group open, as the reference.
    PutDat(TwoGroups(0, 0));
    e2e::OrloRun run = Orlo(std::string("idle\n") + kPointerAside + "screenshot " + Shot("never") + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    // beta open from the header, its list focused: its panel joined to the groups panel.
    PutDat(TwoGroups(2, 1));
    run = Orlo(std::string("idle\n") + kPointerAside + Pixel(337, 100, 0) + Pixel(337, 200, 2) +
               Pixel(586, 200, 0) + Pixel(587, 200, 3) + Pixel(230, 109, 0) + "screenshot " +
               Shot("open") + "\nkey esc\nidle\n" + kPointerAside + "screenshot " + Shot("esc") +
               // Open again by its digit (which makes it the current group), closed by a click on
               // its title; Up makes Alpha current again.
               "\nkey 1\nidle\n" + Pixel(337, 100, 0) + "click 320 120\nidle\nkey up\nidle\n" + kPointerAside +
               "screenshot " + Shot("title") + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const e2e::PngPicture never = e2e::ReadPng(Shot("never"));
    ASSERT_EQ(never.width, 640);
    EXPECT_NE(FirstDifference(e2e::ReadPng(Shot("open")), never), "");
    EXPECT_EQ(FirstDifference(e2e::ReadPng(Shot("esc")), never), "");
    EXPECT_EQ(FirstDifference(e2e::ReadPng(Shot("title")), never), "");
}

TEST_F(ViewsEndToEnd, TheOpenButtonAndTheDigitsOpenAndSwitchAndF9StoresThePositions) {
    PutDat(TwoGroups(0, 0));
    // The Open button opens the current group (Alpha); the digit 1 switches to beta, whose
    // second program (Editor) becomes current; F9.
    e2e::OrloRun run = Orlo(std::string("idle\nclick 40 95\nidle\n") + Pixel(337, 100, 0) +
                            "key 1\nidle\nkey down\nidle\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const Stored s = ReadStored(GetDat());
    EXPECT_EQ(s.open_group, 2) << "beta";
    EXPECT_EQ(s.focused, 1);
    // Sorted; the groups list's first row (Alpha) is its top row, beta its current item;
    // Alpha's list keeps its current item and the top row it had when beta took its place.
    EXPECT_EQ(s.items, (std::vector<std::string>{"Alpha 2", "  Word 3", "beta 1", "  Browser 2",
                                                 "  Editor 1"}));
    // The next start opens beta with the focus in its window, Editor current: a press of the
    // digit 2 switches back to Alpha.
    run = Orlo("idle\nkey 2\nidle\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadStored(GetDat()).open_group, 1);
}

TEST_F(ViewsEndToEnd, InsMakesANewGroupThatF9Stores) {
    PutDat(TwoGroups(0, 0));
    e2e::OrloRun run = Orlo("idle\nkey ins\nidle\nwait 3\nidle\ntype Games\nkey enter\nidle\n"
                            "wait 3\nidle\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<std::string> items = ReadStored(GetDat()).items;
    EXPECT_NE(std::find_if(items.begin(), items.end(),
                           [](const std::string& i) { return i.rfind("Games ", 0) == 0; }),
              items.end());
    EXPECT_EQ(items.size(), 6u) << "two groups with three programs, and Games";
}

TEST_F(ViewsEndToEnd, DelAsksFirstEscKeepsEnterDeletesAndTheNextNewGroupTakesTheDigit) {
    df::Desktop d = TwoGroups(0, 0);
    d.group_keys = df::KeySet("3456789");
    PutDat(d);
    // Del on Alpha (key 2), the groups list's current row, asks the question: Esc keeps it;
    // Del again and Enter deletes it. A new group made with Ins takes the digit Alpha gave back.
    e2e::OrloRun run = Orlo(std::string("idle\nkey del\n") + kDrawn + kPointerAside + kQuestionBox +
                            "key esc\nidle\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    Stored s = ReadStored(GetDat());
    EXPECT_EQ(s.items, (std::vector<std::string>{"Alpha 3", "  Word 0", "beta 0", "  Browser 0",
                                                 "  Editor 0"}));
    EXPECT_EQ(s.group_keys, "21");
    run = Orlo("idle\nkey del\nidle\nwait 3\nidle\nkey enter\nidle\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    s = ReadStored(GetDat());
    EXPECT_EQ(s.items, (std::vector<std::string>{"beta 3", "  Browser 0", "  Editor 0"}));
    EXPECT_EQ(s.group_keys, "1");
    run = Orlo("idle\nkey ins\nidle\nwait 3\nidle\ntype Games\nkey enter\nidle\nwait 3\nidle\n"
               "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    s = ReadStored(GetDat());
    ASSERT_EQ(s.items.size(), 4u);
    EXPECT_EQ(s.items[3].rfind("Games ", 0), 0u) << s.items[3];
    EXPECT_EQ(s.group_keys, "12") << "Games takes Alpha's 2, the lowest free digit";
}

TEST_F(ViewsEndToEnd, AGroupWhoseKeyIsChosenInTheKeyChooserOpensByThatDigit) {
    // From a fresh home: the box of the missing file dismissed, Ins, a name, the key chooser's
    // button (which keeps the focus), End for the last free digit (9), Enter for it, and a
    // click on the group's OK.
    e2e::OrloRun run = Orlo(kFreshStart + "key ins\nidle\nwait 3\nidle\n"
                            "type Games\nclick 260 304\nidle\nwait 3\nidle\nkey end\nidle\n"
                            "key enter\nidle\nclick 385 249\nidle\nwait 3\nidle\n" + kPointerAside +
                            Pixel(586, 200, 15) + "key 9\nidle\n" + Pixel(586, 200, 0) +
                            "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const Stored s = ReadStored(GetDat());
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_EQ(s.items[0].rfind("Games ", 0), 0u) << s.items[0];
    EXPECT_EQ(s.group_keys, "9");
    EXPECT_EQ(s.open_group, 1) << "opened by its digit";
}

TEST_F(ViewsEndToEnd, AProgramMadeThroughTheNewObjectDialogIsStoredAsTyped) {
    // From a fresh home: a new group (no group is open, so Ins asks for nothing else), opened
    // by its digit; a click on its row gives the groups list the focus, so the new-object
    // dialog offers a group: Down and Space choose the program instead. Its name, its file
    // name typed into the file-name line, Down (the copy button's key) copying that into the
    // work directory; Options... with Ask for parameters and Clear screen ticked, OK there and
    // OK in the program dialog.
    e2e::OrloRun run = Orlo(kFreshStart + "key ins\n" + kDrawn + "type Tools\nkey enter\n" + kDrawn +
                            "key 0\nidle\nclick 200 153\nidle\nkey ins\n" + kDrawn +
                            "key down\nidle\nkey space\nidle\nkey enter\n" + kDrawn +
                            "type Calculator\nclick 300 280\nidle\ntype C:\\APPS\\CALC.EXE\nkey down\nidle\n"
                            "click 378 233\n" + kDrawn + "click 250 228\nidle\nclick 240 311\nidle\n"
                            "click 414 258\n" + kDrawn + "click 488 180\n" + kDrawn + "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const Stored s = ReadStored(GetDat());
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0].name, "Tools");
    EXPECT_EQ(s.groups[0].tag, '0');
    ASSERT_EQ(s.groups[0].programs.size(), 1u);
    const df::Program& p = s.groups[0].programs[0];
    EXPECT_EQ(p.name, "Calculator");
    EXPECT_EQ(p.file, "C:\\APPS\\CALC.EXE");
    EXPECT_EQ(p.directory, "C:\\APPS\\CALC.EXE") << "copied from the file-name line";
    EXPECT_EQ(p.parameters, "");
    EXPECT_EQ(p.password, "");
    // Ask for parameters and clear screen; the current item and the top row of its list.
    EXPECT_EQ(p.flags, 0x0020 | 0x0080 | 0x0001 | 0x0002);
    EXPECT_EQ(p.tag, 'A') << "the first free letter";
    EXPECT_EQ(p.icon, 255);
    EXPECT_EQ(s.groups[0].keys, df::KeySet(df::kLetters.substr(1))) << "A is taken";
}

TEST_F(ViewsEndToEnd, SlotOnesIconIsChangedThroughTheSlotChooser) {
    // A fresh home's first slot shows the library's icon 0, and F9 stores that number.
    ASSERT_NE(IconPixels(0, 0, 0), IconPixels(1, 0, 0)) << "icons 0 and 1 tell apart";
    e2e::OrloRun run = Orlo(kFreshStart + kPointerAside + IconPixels(0, 133, 383) + "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const Stored before = ReadStored(GetDat());
    EXPECT_EQ(before.slots[0].icon, 0);
    // Ctrl+F7, Enter for slot 1 (chosen at first); a click on the slot's picture opens the icon
    // chooser: Down to icon 1, its OK shows it in the dialog; Enter is the dialog's OK, and the
    // circle button shows it too.
    run = Orlo(std::string("idle\nkey ctrl+f7\n") + kDrawn + "key enter\n" + kDrawn + "click 260 182\n" +
               kDrawn + "key down\nidle\nclick 318 340\n" + kDrawn + IconPixels(1, 244, 167) +
               "key enter\n" + kDrawn + kPointerAside + IconPixels(1, 133, 383) + "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const Stored after = ReadStored(GetDat());
    EXPECT_EQ(after.slots[0].icon, 1);
    EXPECT_EQ(after.circle, before.circle) << "nothing cut when only the icon changes";
    // The next start takes slot 1's picture from the stored number.
    run = Orlo(std::string("idle\n") + kPointerAside + IconPixels(1, 133, 383) + "quit\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

TEST_F(ViewsEndToEnd, AGroupLockedAgainstChangesIsDeletedOnlyWithItsPassword) {
    df::Desktop d = TwoGroups(0, 0);
    d.groups[1].flags = 0x0200;  // Alpha: locked against changes
    d.groups[1].password = "PW";
    PutDat(d);
    // Del asks for the password instead of the question: a wrong one is refused with a box
    // (Enter closes it) and Alpha stays; the right one deletes it at once, with no question
    // drawn after it, so the next key (F9) already goes to the desktop.
    const std::string del = std::string("idle\nkey del\n") + kDrawn + kPointerAside + kPasswordBox;
    e2e::OrloRun run = Orlo(del + "type XX\nkey enter\n" + kDrawn + "key enter\nidle\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    Stored s = ReadStored(GetDat());
    EXPECT_EQ(s.group_keys, "21");
    ASSERT_EQ(s.items.size(), 5u);
    EXPECT_EQ(s.items[0].rfind("Alpha ", 0), 0u) << s.items[0];
    run = Orlo(del + "type PW\nkey enter\n" + kDrawn + kNeitherBox + "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    s = ReadStored(GetDat());
    EXPECT_EQ(s.group_keys, "1");
    EXPECT_EQ(s.items, (std::vector<std::string>{"beta 3", "  Browser 0", "  Editor 0"}));
}

TEST_F(ViewsEndToEnd, AGroupLockedAgainstClosingAsksItsPasswordToOpenAndToCloseAndBlocksAltX) {
    df::Desktop d = TwoGroups(0, 0);
    d.groups[0].flags = 0x0400;  // beta: locked against closing
    d.groups[0].password = "PW";
    PutDat(d);
    // The digit asks for the password and opens beta; Esc asks again and, cancelled, leaves it
    // open; Alt+X answers with a box instead of quitting; Esc with the password closes it.
    e2e::OrloRun run = Orlo(std::string("idle\n") + Pixel(586, 200, 15) + "key 1\nidle\nwait 3\nidle\n" +
                            Pixel(586, 200, 15) + "type PW\nkey enter\nidle\n" + Pixel(586, 200, 0) +
                            "key esc\nidle\nwait 3\nidle\nscreenshot " + Shot("close") +
                            "\nkey esc\nidle\n" + kPointerAside + "screenshot " + Shot("open") +
                            "\nkey alt+x\nidle\nwait 3\nidle\n" + kPointerAside + "screenshot " +
                            Shot("altx") + "\nkey enter\nidle\n" + kPointerAside + Pixel(586, 200, 0) +
                            "screenshot " + Shot("after") + "\nkey esc\nidle\nwait 3\nidle\ntype PW\n"
                            "key enter\nidle\n" + Pixel(586, 200, 15) + "key f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadStored(GetDat()).open_group, 0);
    const e2e::PngPicture open = e2e::ReadPng(Shot("open"));
    EXPECT_NE(FirstDifference(e2e::ReadPng(Shot("close")), open), "") << "the password box";
    EXPECT_NE(FirstDifference(e2e::ReadPng(Shot("altx")), open), "") << "the box of 327";
    EXPECT_EQ(FirstDifference(e2e::ReadPng(Shot("after")), open), "");
}

TEST_F(ViewsEndToEnd, SlotSixIsRenamedThroughItsLabel) {
    PutDat(TwoGroups(0, 0));
    // A click on the label under the sixth picture opens the slot's dialog, its name line
    // focused with the name selected: typing replaces it, Enter keeps it, F9 stores it.
    e2e::OrloRun run = Orlo(std::string("idle\n") + kPointerAside + "screenshot " + Shot("before") +
                            "\nclick 547 435\nidle\nwait 3\nidle\nscreenshot " +
                            Shot("slot") + "\ntype Command\nkey enter\nidle\nwait 3\nidle\n" +
                            kPointerAside + "screenshot " + Shot("renamed") + "\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    // The label under the picture shows the new name at once.
    EXPECT_NE(FirstDifference(e2e::ReadPng(Shot("renamed")), e2e::ReadPng(Shot("before"))), "");
    EXPECT_EQ(ReadStored(GetDat()).circle,
              (std::vector<std::string>{"MS Windows", "File Manager", "Word Processor", "Paint Program",
                                        "Spreadsheet", "Command"}));
}

TEST_F(ViewsEndToEnd, AProgramOfTheOpenGroupRunsByItsKeyAndTheDesktopComesBack) {
    // Editor is a batch file that leaves a mark; its hot key runs it through the handoff,
    // and the launcher brings the desktop back with beta still open.
    df::Desktop d = TwoGroups(2, 1);
    d.groups[0].programs[0].file = "C:\\MARK.BAT";
    PutDat(d);
    std::ofstream(home_ / "MARK.BAT") << "echo ran > RAN.TXT\n";
    e2e::OrloRun run = Orlo("idle\nkey e\nidle\nwait 5\nidle\nexpect-file " +
                            (home_ / "RAN.TXT").string() + "\nexpect-mode 12h\nkey f9\nidle\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadStored(GetDat()).open_group, 2);
}

TEST_F(ViewsEndToEnd, AGroupLockedAgainstClosingAsksItsPasswordBeforeItOpens) {
    df::Desktop d = TwoGroups(2, 1);
    d.groups[0].flags = 0x0400;  // beta: locked against closing
    d.groups[0].password = "pw";
    PutDat(d);
    // Opening beta asks for its closing password first (a box over the desktop); Esc leaves
    // it closed, and Alpha opens as usual.
    e2e::OrloRun run = Orlo(std::string("idle\n") + Pixel(400, 200, 15) + "key 1\nidle\nwait 3\nidle\n" +
                            Pixel(400, 200, 0) + "key esc\nidle\n" + Pixel(400, 200, 15) +
                            "key 2\nidle\n" + Pixel(337, 100, 0) + "quit\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

TEST_F(ViewsEndToEnd, TheExitPictureQuitsOnADoubleClickOnly) {
    PutDat(TwoGroups(0, 0));
    e2e::OrloRun run = Orlo(std::string("idle\nclick 480 40\nwait 20\nidle\n") + kPointerAside +
                            "screenshot " + Shot("clicked") + "\ndblclick 480 40\nidle\nscreenshot " +
                            Shot("asked") + "\nkey enter\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const e2e::PngPicture clicked = e2e::ReadPng(Shot("clicked"));
    const e2e::PngPicture asked = e2e::ReadPng(Shot("asked"));
    ASSERT_EQ(clicked.width, 640);
    EXPECT_EQ(clicked.At(450, 250), 0xFFFFFFu) << "nothing in front of the desktop";
    EXPECT_NE(FirstDifference(asked, clicked), "") << "the quit question";
}

}  // namespace
