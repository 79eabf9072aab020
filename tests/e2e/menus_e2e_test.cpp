// End to end: the desktop's menus and its end. Every title opens by its Alt key and by F10
// at the place its width gives it, in both languages; the keys and the mouse move through
// the boxes and run items; About shows centred; Exit asks (Cancel stays, OK ends with exit
// code 0) unless the settings say not to.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/text.h"
#include "tests/e2e/desktop_test.h"

namespace fs = std::filesystem;

namespace {

// A first start finds no desktop data file: its error box is answered first, after its
// beep of two ticks (on a later start the Enter goes to the closed menus, which leave it).
using MenusEndToEnd = e2e::DesktopTest;

using e2e::Pixel;

const int kItemRows = orlo::FontHeight(orlo::SystemFont) + 4;

// The left edges of the titles, edge to edge from x 8, each its name's width plus 14.
std::vector<int> TitleLefts(const std::vector<std::string>& names) {
    std::vector<int> lefts;
    int x = 8;
    for (const std::string& n : names) {
        lefts.push_back(x);
        x += 14 + orlo::TextWidth(orlo::SystemFont, orlo::PString(n.c_str()));
    }
    return lefts;
}

// The box of the title at `left` open: its frame at (left - 3, 54), the first item
// highlighted, the title too; the desktop around.
std::string OpenChecks(int left) {
    const int x0 = left - 3;
    return Pixel(x0, 54, 0) + Pixel(x0 + 1, 55, 15) + Pixel(x0 + 3, 57, 4) +
           Pixel(x0 + 3, 57 + kItemRows - 1, 4) + Pixel(x0 + 3, 57 + kItemRows, 15) +
           Pixel(x0 - 1, 54, 3) + Pixel(left, 26, 4);
}
// Closed again: the desktop back where the box was, the title plain. The second item's row
// is looked at right of the button panel, where the background shows above the main panel.
std::string ClosedChecks(int left) {
    const int x0 = left - 3;
    return Pixel(x0, 54, 3) + Pixel(x0 + 3, 57, 3) + Pixel(std::max(x0 + 3, 84), 57 + kItemRows, 3) +
           Pixel(left, 26, 15);
}

TEST_F(MenusEndToEnd, EveryTitleOpensByItsAltKeyAndByF10InBothLanguages) {
    struct Language {
        char setting;
        std::vector<std::string> titles;
        std::string keys;
    } languages[] = {
        {0, {"File", "Circle", "Tools", "Options", "Help"}, "fctoh"},
        {1, {"Bestand", "Cirkel", "Taken", "Opties", "Help"}, "bctoh"},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE(int(l.setting));
        Setting(32, l.setting);
        const std::vector<int> lefts = TitleLefts(l.titles);
        std::string script = "idle\n";
        for (size_t i = 0; i < lefts.size(); ++i) {
            // Alt+letter, closed by Esc; then F10 from the one opened last, closed by F10.
            script += "key alt+" + std::string(1, l.keys[i]) + "\nidle\n" + OpenChecks(lefts[i]) +
                      "screenshot " + std::to_string(int(l.setting)) + "-" + std::to_string(i) + ".png\n" +
                      "key esc\nidle\n" + ClosedChecks(lefts[i]) + "key f10\nidle\n" +
                      OpenChecks(lefts[i]) + "key f10\nidle\n" + ClosedChecks(lefts[i]);
        }
        // A click on the desktop closes an open box too.
        script += "key alt+" + std::string(1, l.keys[0]) + "\nidle\nclick 400 300\nidle\n" +
                  ClosedChecks(lefts[0]);
        script += "quit\n";
        e2e::OrloRun run = Orlo(script);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        // The shadow: checkered, right of and below each box.
        for (size_t i = 0; i < lefts.size(); ++i) {
            const e2e::PngPicture p = e2e::ReadPng(Shot(std::to_string(int(l.setting)) + "-" + std::to_string(i) + ".png"));
            ASSERT_EQ(p.width, 640);
            int right = lefts[i] - 3;
            while (right < 639 && p.At(right + 1, 54) == 0) ++right;  // the top frame line
            int bottom = 54;
            while (bottom < 479 && p.At(lefts[i] - 3, bottom + 1) == 0) ++bottom;
            EXPECT_GT(right, lefts[i] + 40);
            EXPECT_GT(bottom, 54 + kItemRows);
            EXPECT_NE(p.At(right + 1, 60), p.At(right + 1, 61)) << "a checkered band at the right";
            EXPECT_NE(p.At(lefts[i] + 10, bottom + 1), p.At(lefts[i] + 11, bottom + 1)) << "and below";
            EXPECT_EQ(p.At(right + 3, 60), p.At(right + 3, 61)) << "two pixels wide";
        }
    }
}

TEST_F(MenusEndToEnd, KeysMoveThroughTheBoxAndRunItems) {
    const int x0 = 5;  // File's box
    const int y1 = 57, y2 = 57 + kItemRows, y5 = 57 + 4 * kItemRows + 5;  // New, Open, Run
    const int y_sep = 57 + 4 * kItemRows;
    const std::string script =
        "idle\n"
        // Plain F opens nothing.
        "key f\nidle\n" + Pixel(x0 + 3, y1, 3) +
        // Down, Up wrapping to Exit, Home, End; the separators are passed by and stay lines.
        "key alt+f\nidle\nkey down\nidle\n" + Pixel(x0 + 3, y2, 4) + Pixel(x0 + 3, y1, 15) +
        "key down\nkey down\nkey down\nidle\n" + Pixel(x0 + 3, y5, 4) + Pixel(x0 + 3, y_sep + 2, 0) +
        Pixel(x0 + 3, y_sep + 1, 15) +
        "key home\nidle\n" + Pixel(x0 + 3, y1, 4) + "key up\nidle\n" + Pixel(x0 + 3, y1, 15) +
        "key end\nidle\nkey home\nidle\nkey end\nidle\n"
        // Reopening on the last item used.
        "key esc\nidle\nkey alt+f\nidle\n" + Pixel(x0 + 3, y1, 15) + Pixel(x0 + 3, y5 + kItemRows + 5, 4) +
        // Enter runs the highlighted item (Exit): the question; Esc is Cancel and stays.
        "key enter\nidle\nscreenshot quit.png\nkey esc\nidle\nexpect-mode 12h\n" + Pixel(x0 + 3, y1, 3) +
        // The hot letter runs its item whichever is highlighted.
        "key alt+f\nidle\nkey home\nkey x\nidle\nkey esc\nidle\nexpect-mode 12h\n"
        // Alt+X in an open box, and with another box open.
        "key alt+f\nidle\nkey alt+x\nidle\nkey esc\nidle\n"
        "key alt+t\nidle\nkey alt+x\nidle\nkey esc\nidle\nexpect-mode 12h\n" + Pixel(x0 + 3, y1, 3) +
        // Right and Left wrap along the bar.
        "key alt+f\nidle\nkey left\nidle\nscreenshot help.png\nkey right\nidle\n" + Pixel(x0 + 3, y1, 15) +
        "key esc\nidle\n"
        // Enter on New...: the menu closes and the new group's dialog opens; Esc ends it.
        "key alt+f\nidle\nkey home\nkey enter\nidle\nwait 3\nidle\nkey esc\nidle\n" + Pixel(x0 + 3, y1, 3) +
        // At last OK: text mode, exit code 0.
        "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    // The quit box: its title bar in the message box colour across the middle.
    const e2e::PngPicture quit = e2e::ReadPng(Shot("quit.png"));
    ASSERT_EQ(quit.width, 640);
    EXPECT_NE(quit.At(320, 167), quit.At(320, 400));
}

TEST_F(MenusEndToEnd, TheMouseOpensDragsAndRunsItems) {
    const std::vector<int> lefts = TitleLefts({"File", "Circle", "Tools", "Options", "Help"});
    const int file_x = lefts[0] + 5, tools_x = lefts[2] + 5, help_x = lefts[4] + 5;
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
    const int y_sep = 57 + 4 * kItemRows + 2;
    const std::string script =
        "idle\n"
        // A press on a title opens it, a second press closes it.
        "click " + at(file_x, 35) + "idle\n" + OpenChecks(lefts[0]) +
        "click " + at(file_x, 35) + "idle\n" + ClosedChecks(lefts[0]) +
        // Press, drag along the bar to Tools and down to its second item, release there: run
        // (Take a break asks first; Esc cancels it), closed.
        "mouse " + at(file_x, 35) + "press\nidle\nmouse " + at(tools_x, 35) + "idle\n" +
        OpenChecks(lefts[2]) + ClosedChecks(lefts[0]) +
        "mouse " + at(tools_x + 10, 57 + kItemRows + 5) + "idle\n" +
        Pixel(lefts[2], 57 + kItemRows, 4) + "release\nidle\nkey esc\nidle\n" + ClosedChecks(lefts[2]) +
        // A release on a separator runs nothing and leaves the box open.
        "mouse " + at(file_x, 35) + "press\nidle\nmouse " + at(file_x + 10, y_sep) + "idle\n" +
        "release\nidle\n" + Pixel(lefts[0], 54, 0) + "click 400 300\nidle\n" + ClosedChecks(lefts[0]) +
        // About from the Help menu: centred, 396 x 301.
        "click " + at(help_x, 35) + "idle\nclick " + at(help_x + 10, 57 + 3 * kItemRows + 5 + 5) +
        "idle\n" + Pixel(121, 89, 0) + Pixel(516, 389, 0) + Pixel(120, 88, 15) + Pixel(122, 90, 15) +
        "screenshot about.png\nkey enter\nidle\n" + Pixel(121, 89, 15) +
        // Exit by the mouse: File, Exit, OK.
        "click " + at(file_x, 35) + "idle\nclick " + at(file_x + 10, 57 + 5 * kItemRows + 10 + 5) +
        "idle\nscreenshot quit.png\nclick 265 282\nidle\nexpect-mode 3\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

TEST_F(MenusEndToEnd, WithoutTheConfirmationExitEndsAtOnce) {
    Setting(21, 0);
    e2e::OrloRun run = Orlo("idle\nkey alt+x\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

// The introduction in real time (its waits are milliseconds of the clock, which virtual
// time would move at once): the grey screen with the picture panel and the banner's frame,
// then the desktop.
TEST_F(MenusEndToEnd, AFirstStartShowsTheIntroductionForThreeSeconds) {
    std::ofstream(dir_ / "script.orlo")
        << "wait 30\n" + Pixel(0, 0, 8) + Pixel(639, 479, 8) + Pixel(580, 315, 15) +
               Pixel(70, 348, 0) + Pixel(570, 420, 0) + Pixel(72, 400, 7) +
               "wait 80\nidle\nkey enter\nidle\n" + Pixel(505, 20, 3) +
               "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n";
    e2e::OrloRun run = e2e::RunOrlo(dir_, {"--headless", "--home", home_.string(), "--script",
                                           (dir_ / "script.orlo").string()});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

}  // namespace
