// End to end: the settings dialogs and the desktop's tools in a DOS program under `orlo`,
// driven by keys. The program writes each result and the settings it touched to
// C:\RESULTS.TXT; the scripts check the dialogs' frames at their centred bounds, and the
// screenshots show what the display showed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

class SettingsEndToEnd : public e2e::ProgramTest {
protected:
    SettingsEndToEnd() : ProgramTest(SETTINGS_PATH, "settings") {}

    // The beeps are written to beeps.txt; `extra` are more options of orlo.
    e2e::OrloRun Run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--beeps", (dir_ / "beeps.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProgramTest::Run(script, args);
    }
    // Whether every pixel of a screenshot is black.
    static bool AllBlack(const std::string& png) {
        const e2e::PngPicture p = e2e::ReadPng(png);
        if (p.rgb.empty()) return false;
        for (uint32_t rgb : p.rgb)
            if (rgb != 0) return false;
        return true;
    }
};

// The frame of a w x h dialog centred on the screen: black outline, white band, black line,
// the interior (colour 2), and the checkered shadow beyond the bottom-right corner.
std::string FrameChecks(int w, int h) {
    const int x = (639 - w) / 2, y = (479 - h) / 2, right = x + w - 1, bottom = y + h - 1;
    const int shade = (right + 1 + bottom) % 2 == 0 ? right + 1 : right + 2;  // a checkered pixel
    return e2e::Pixel(x, y, 0) + e2e::Pixel(x - 1, y - 1, 3) + e2e::Pixel(x + 2, y + h / 2, 15) +
           e2e::Pixel(x + 5, y + h / 2, 0) + e2e::Pixel(x + 7, y + h / 2, 2) +
           e2e::Pixel(right, bottom, 0) + e2e::Pixel(shade, bottom, 1);
}

const char kStart[] = "settings language 0 order 1 time 1 beeps 101 ratio 5 5 click 8 caret 5 5\n";

TEST_F(SettingsEndToEnd, CommunicationDialogInBothLanguages) {
    const std::string frame = FrameChecks(304, 261);
    e2e::OrloRun run = Run("key c\n" + frame + "screenshot " + Shot("communication-en.png") +
                           "\n"
                           "key alt+d\nkey alt+q\nkey alt+1\nkey enter\n"
                           "key c\n" + frame + "screenshot " + Shot("communication-nl.png") +
                           "\n"
                           "key alt+e\nkey alt+v\nkey esc\n"
                           "key c\nkey alt+2\nkey enter\n"
                           "key c\nkey alt+e\nkey enter\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              std::string(kStart) +
                  "communication\n"
                  "settings language 1 order 0 time 0 beeps 111 ratio 5 5 click 8 caret 5 5\n"
                  "command 18\n"
                  "communication\n"
                  "settings language 1 order 0 time 0 beeps 111 ratio 5 5 click 8 caret 5 5\n"
                  "communication\n"
                  "settings language 1 order 0 time 1 beeps 111 ratio 5 5 click 8 caret 5 5\n"
                  "command 16\n"
                  "communication\n"
                  "settings language 0 order 1 time 1 beeps 111 ratio 5 5 click 8 caret 5 5\n"
                  "command 18\n");
}

TEST_F(SettingsEndToEnd, ShutdownBoxCountsCAndTheMappedDrives) {
    fs::create_directories(dir_ / "e");
    fs::create_directories(dir_ / "f");
    e2e::OrloRun run = Run("key p\nscreenshot " + Shot("shutdown-one.png") + "\nkey enter\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), std::string(kStart) + "parked 1\n" + kStart);
    fs::remove(home_ / "RESULTS.TXT");
    run = Run("key l\nkey p\nscreenshot " + Shot("shutdown-nl.png") + "\nkey enter\nkey l\n",
              {"--drive", "E=" + (dir_ / "e").string(), "--drive", "F=" + (dir_ / "f").string()});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(Results().find("parked 3\n"), std::string::npos) << Results();
    EXPECT_EQ(e2e::ReadText(dir_ / "beeps.txt"), "") << "the shutdown box is silent";
}

// Shift held for fewer than 51 ticks, keys and clicks leave the display blank; three
// seconds of Shift bring it back.
TEST_F(SettingsEndToEnd, BreakEndsOnlyWithShiftHeld) {
    e2e::OrloRun run = Run(
        "key b\nscreenshot " + Shot("break-question.png") + "\nkey enter\n"
        "screenshot " + Shot("blank-1.png") + "\n"
        "hold shift\nwait 40\nrelease shift\nwait 1\n"
        "hold shift\nwait 40\nrelease shift\nwait 1\n"
        "key enter\nkey esc\nclick 320 240\n"
        "screenshot " + Shot("blank-2.png") + "\n"
        "hold shift\nwait 55\nrelease shift\nwait 2\nidle\n"
        "screenshot " + Shot("after-break.png") + "\n"
        "key b\nkey esc\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), std::string(kStart) + "break\n" + kStart + "break\n" + kStart);
    EXPECT_TRUE(AllBlack(Shot("blank-1.png")));
    EXPECT_TRUE(AllBlack(Shot("blank-2.png")));
    EXPECT_FALSE(AllBlack(Shot("after-break.png")));
    EXPECT_EQ(e2e::ReadText(dir_ / "beeps.txt"), "") << "the question is asked without a beep";
}

TEST_F(SettingsEndToEnd, DosScreenUntilAKeyOrAPress) {
    e2e::OrloRun run = Run(
        "key f5\nexpect-mode 3\nexpect-text 0 0 Before the settings program.\n"
        "screenshot " + Shot("dos-screen.png") + "\n"
        "mouse 100 100\nexpect-mode 3\n"
        "key space\nexpect-mode 12h\nexpect-pixel 320 240 3\n"
        "key f5\nexpect-mode 3\nclick 10 10\nexpect-mode 12h\n"
        "screenshot " + Shot("back-from-dos.png") + "\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), std::string(kStart) + "dos screen\ndos screen\n");
    EXPECT_FALSE(AllBlack(Shot("back-from-dos.png")));
}

// Shift+F2 writes the settings block to the start of ORLO.OVL; Shift+F3 reads it back, here
// with another language than the one changed to meanwhile.
TEST_F(SettingsEndToEnd, SaveAndOpenTheSettings) {
    e2e::OrloRun run = Run("key c\nkey alt+1\nkey enter\nkey shift+f2\n"
                           "key c\nkey alt+d\nkey enter\nkey shift+f3\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              std::string(kStart) +
                  "communication\n"
                  "settings language 0 order 1 time 0 beeps 101 ratio 5 5 click 8 caret 5 5\n"
                  "command 16\n"
                  "save 0\n"
                  "settings language 0 order 1 time 0 beeps 101 ratio 5 5 click 8 caret 5 5\n"
                  "communication\n"
                  "settings language 1 order 0 time 0 beeps 101 ratio 5 5 click 8 caret 5 5\n"
                  "command 18\n"
                  "open 0\n"
                  "settings language 0 order 1 time 0 beeps 101 ratio 5 5 click 8 caret 5 5\n"
                  "command 18\n");
    const std::string ovl = e2e::ReadText(home_ / "ORLO" / "ORLO.OVL");
    ASSERT_GT(ovl.size(), 106u);
    EXPECT_EQ(ovl[32], 0);  // language
    EXPECT_EQ(ovl[88], 1);  // date order
    EXPECT_EQ(ovl[89], 0);  // time format
}

// The date order of the settings is month/day/year; the machine's clock starts on 9 March 1994.
// Under virtual time the clock moves only with the script's waits, well within a second here.
TEST_F(SettingsEndToEnd, DateAndTimeDialog) {
    const std::string frame = FrameChecks(260, 195);
    e2e::OrloRun run = Run(
        "key t\n" + frame + "screenshot " + Shot("date-time-en.png") + "\n"
        "key alt+d\ntype 01/02/03\nwait 2\nidle\nkey alt+t\ntype 07:05:00\nwait 2\nidle\n"
        "key enter\n"
        "key t\nkey alt+d\ntype 13/13/94\nwait 2\nidle\n"
        "key enter\nscreenshot " + Shot("invalid-date.png") + "\nkey enter\n"
        "key l\nkey t\n" + frame + "screenshot " + Shot("date-time-nl.png") + "\n"
        "key alt+d\ntype 1/2\nwait 2\nidle\nkey enter\nscreenshot " + Shot("invalid-date-nl.png") +
        "\nkey enter\nkey l\n",
        {"--clock", "1994-03-09 19:05:00"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    // A refused date leaves the time field to be set again, which posts 16 still.
    const std::string clock = "clock 2003-01-02 07:05:00\n";
    const std::string english = std::string(kStart), dutch = "settings language 1" + english.substr(19);
    EXPECT_EQ(Results(), english + clock + english + "command 16\n" + clock + english +
                             "command 16\n" + dutch + clock + dutch + "command 16\n" + english);
}

TEST_F(SettingsEndToEnd, MouseDialogPreviewsAndStoresOnOk) {
    e2e::OrloRun run = Run("key m\n" + FrameChecks(261, 368) + "screenshot " +
                           Shot("mouse-en.png") + "\n"
                           "key alt+s\nkey right\nkey right\nkey alt+c\nkey left\nkey enter\n"
                           "key m\nkey alt+s\nkey left\nkey alt+d\nkey right\nkey esc\n"
                           "key l\nkey m\n" + FrameChecks(261, 368) + "screenshot " +
                           Shot("mouse-nl.png") + "\nkey esc\nkey l\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              std::string(kStart) +
                  "mouse live ratio 3 caret 4 click 8\n"
                  "settings language 0 order 1 time 1 beeps 101 ratio 3 3 click 8 caret 4 4\n"
                  "mouse live ratio 3 caret 4 click 8\n"
                  "settings language 0 order 1 time 1 beeps 101 ratio 3 3 click 8 caret 4 4\n"
                  "settings language 1 order 1 time 1 beeps 101 ratio 3 3 click 8 caret 4 4\n"
                  "mouse live ratio 3 caret 4 click 8\n"
                  "settings language 1 order 1 time 1 beeps 101 ratio 3 3 click 8 caret 4 4\n"
                  "settings language 0 order 1 time 1 beeps 101 ratio 3 3 click 8 caret 4 4\n");
}

}  // namespace
