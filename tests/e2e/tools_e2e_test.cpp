// End to end on the real desktop: the Options dialogs open by their menu letters (and the
// date and time by the clock) at their centred bounds in both languages and close with Esc;
// OK and Shift+F2 reach ORLO.OVL, F9 the mask in ORLO.DAT; a change of language and
// Shift+F3 back; the Run dialog's Browse opens the file browser; the saver follows the
// preferences; F5 shows the launcher's banner; F7 blanks until Shift is held; Ctrl+Backspace
// writes both files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/desktop_test.h"

namespace fs = std::filesystem;

namespace {

class ToolsEndToEnd : public e2e::DesktopTest {
protected:
    // Each script starts once the desktop is idle again.
    e2e::OrloRun Orlo(const std::string& script) { return DesktopTest::Orlo("idle\n" + script); }
};

using e2e::Pixel;

// Screenshots the same above the clock's row (the clock may move on between them); the
// pointer is in both, so the script puts it in the same place.
bool SameDesktop(const fs::path& a, const fs::path& b) {
    const e2e::PngPicture p = e2e::ReadPng(a.string()), q = e2e::ReadPng(b.string());
    if (p.width != 640 || q.width != 640) return false;
    for (int y = 0; y < 455; ++y)
        for (int x = 0; x < 640; ++x)
            if (p.At(x, y) != q.At(x, y)) return false;
    return true;
}

// A dialog of w x h centred: open, its frame at both corners, shot as NAME.png; after
// `close`, shot as NAME_after.png, to be compared with the desktop shot before it opened
// (NAME_before.png) by CheckDialogs.
struct DialogShot {
    std::string name;
    int w, h;
};
std::string DialogChecks(const std::string& open, const DialogShot& d,
                         const std::string& close = "key esc\n") {
    const int x = (639 - d.w) / 2, y = (479 - d.h) / 2;
    // A dialog that reads the clock may be drawn only after the machine first looked idle.
    return "screenshot " + d.name + "_before.png\n" + open + "idle\nwait 1\nidle\n" +
           Pixel(x, y + 40, 0) + Pixel(x + d.w - 1, y + d.h - 1, 0) + "screenshot " + d.name +
           ".png\n" + close + "idle\nscreenshot " + d.name + "_after.png\n";
}

TEST_F(ToolsEndToEnd, EveryOptionsDialogOpensCentredInBothLanguages) {
    const struct {
        const char* language;
        char setting;
        const char *preferences, *communication, *date_time, *mouse, *templates;
    } languages[] = {{"en", 0, "p", "c", "d", "m", "t"}, {"nl", 1, "v", "c", "d", "m", "b"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        Setting(32, l.setting);
        const std::string menu = "key alt+o\nidle\nkey ";
        const std::string pre = std::string(l.language) + "_";
        const DialogShot shots[] = {{pre + "date_time_clock", 260, 195}, {pre + "preferences", 260, 401},
                                    {pre + "communication", 304, 261},  {pre + "date_time", 260, 195},
                                    {pre + "mouse", 261, 368},          {pre + "templates", 446, 266}};
        const std::string script =
            // The clock's click opens the date and time too.
            "mouse 300 466\nidle\n" + DialogChecks("click 300 466\n", shots[0]) +
            DialogChecks(menu + l.preferences + "\n", shots[1]) +
            DialogChecks(menu + l.communication + "\n", shots[2]) +
            DialogChecks(menu + l.date_time + "\n", shots[3]) +
            DialogChecks(menu + l.mouse + "\n", shots[4]) +
            DialogChecks(menu + l.templates + "\n", shots[5]) + "quit\n";
        e2e::OrloRun run = Orlo(script);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        for (const DialogShot& d : shots) {
            SCOPED_TRACE(d.name);
            const int x = (639 - d.w) / 2, y = (479 - d.h) / 2;
            // The desktop left of the dialog stays; closing gives the desktop back.
            const fs::path before = dir_ / (d.name + "_before.png");
            EXPECT_EQ(e2e::PngPixel((dir_ / (d.name + ".png")).string(), x - 1, y + d.h - 10),
                      e2e::PngPixel(before.string(), x - 1, y + d.h - 10));
            EXPECT_TRUE(SameDesktop(before, dir_ / (d.name + "_after.png")));
        }
        fs::remove(Dat());
    }
}

TEST_F(ToolsEndToEnd, TheRunDialogsBrowseOpensTheFileBrowserAtItsPlace) {
    // The browser 508 pixels wide, centred across, its top at 185, over the Run dialog.
    const std::string script =
        "key alt+f\nidle\nkey r\nidle\nwait 1\nidle\nkey alt+s\nidle\nwait 1\nidle\n" +
        // Left of it the desktop's button column (colour 2), which the Run dialog leaves free.
        Pixel(65, 225, 0) + Pixel(64, 225, 2) + "screenshot browse.png\nkey esc\nidle\n" +
        Pixel(65, 225, 2) + "key esc\nidle\nquit\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

// Whether a screenshot shows anything but black.
bool Lit(const fs::path& shot) {
    const e2e::PngPicture p = e2e::ReadPng(shot.string());
    return p.width == 0 || std::any_of(p.rgb.begin(), p.rgb.end(), [](uint32_t c) { return c != 0; });
}

TEST_F(ToolsEndToEnd, ThePreferencesSetTheSaverToOneMinuteAndSwitchItOff) {
    Setting(43, 1);
    const std::string script =
        // One minute (from 5), OK: blank after 1092 idle ticks, back when the mouse moves.
        std::string("key alt+o\nidle\nkey p\nidle\nkey alt+v\nidle\n") +
        "key left\nidle\nkey left\nidle\nkey left\nidle\nkey left\nidle\nkey enter\nidle\n"
        "wait 1080\nidle\nscreenshot before.png\nwait 20\nidle\nscreenshot saver.png\n"
        "mouse 200 200\nidle\nwait 2\nidle\nscreenshot woken.png\n"
        // The saver switched off: nothing after a minute.
        "key alt+o\nidle\nkey p\nidle\nkey alt+e\nidle\nkey enter\nidle\n"
        "wait 1200\nidle\nscreenshot off.png\nquit\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(Lit(dir_ / "before.png"));
    EXPECT_FALSE(Lit(dir_ / "saver.png"));
    EXPECT_TRUE(Lit(dir_ / "woken.png"));
    EXPECT_TRUE(Lit(dir_ / "off.png"));
}

TEST_F(ToolsEndToEnd, OkAndShiftF2ReachTheResourceFileAndF9TheMask) {
    Setting(0, 1);
    Setting(93, 0);
    const std::string before = e2e::ReadText(Ovl());
    const std::string script =
        // Preferences: automatic saving off, always save the desktop on, OK.
        "key alt+o\nidle\nkey p\nidle\nkey alt+a\nidle\nkey alt+d\nidle\nkey enter\nidle\n" +
        // Nothing reaches the file before Shift+F2.
        std::string("key shift+f2\nidle\n") +
        // Templates: a mask in capitals, OK; F9 writes it into the header.
        "key alt+o\nidle\nkey t\nidle\nkey alt+n\nidle\ntype *.COM\nidle\nkey enter\nidle\n"
        "key f9\nidle\nquit\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const std::string after = e2e::ReadText(Ovl());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], 0);
    EXPECT_EQ(after[93], 1);
    EXPECT_EQ(after.substr(106), before.substr(106)) << "only the settings block";
    const std::string dat = e2e::ReadText(Dat());
    ASSERT_GT(dat.size(), 132u);
    // The header's strings are stored complemented, the length byte plain.
    std::string mask;
    for (int i = 0; i < dat[126]; ++i) mask += char(~dat[127 + i]);
    EXPECT_EQ(mask, "*.com");
}

TEST_F(ToolsEndToEnd, ALanguageChosenAndShiftF3BringsTheStoredOneBack) {
    const std::string script =
        "screenshot english.png\n"
        // The rebuild may let the machine look idle with the screen blanked: a tick more.
        "key alt+o\nidle\nkey c\nidle\nkey alt+d\nidle\nkey enter\nidle\nwait 2\nidle\n"
        "screenshot dutch.png\nkey shift+f3\nidle\nwait 2\nidle\nscreenshot back.png\nquit\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_FALSE(SameDesktop(dir_ / "english.png", dir_ / "dutch.png")) << "a Dutch desktop";
    EXPECT_TRUE(SameDesktop(dir_ / "english.png", dir_ / "back.png")) << "English again";
}

TEST_F(ToolsEndToEnd, F5ShowsTheLaunchersScreenUntilAKey) {
    const std::string script =
        "mouse 100 100\nidle\nscreenshot desk.png\nkey f5\nidle\nexpect-mode 3\nscreenshot dos.png\n"
        "mouse 120 120\nidle\nmouse 100 100\nidle\nexpect-mode 3\nkey space\nidle\nexpect-mode 12h\n" +
        Pixel(10, 30, 15) + "screenshot back.png\nquit\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(SameDesktop(dir_ / "desk.png", dir_ / "back.png"));
    // The launcher's banner on the first row (lit cells), nothing below the cursor's row.
    const e2e::PngPicture dos = e2e::ReadPng((dir_ / "dos.png").string());
    ASSERT_GT(dos.width, 0);
    int banner = 0, below = 0;
    for (int y = 0; y < dos.height; ++y)
        for (int x = 0; x < dos.width; ++x)
            if (dos.At(x, y) != 0) ++(y < 16 ? banner : y >= 64 ? below : banner);
    EXPECT_GT(banner, 500);
    EXPECT_EQ(below, 0);
}

TEST_F(ToolsEndToEnd, F7BlanksUntilShiftIsHeldForThreeSeconds) {
    const std::string script =
        "mouse 300 300\nidle\nscreenshot desk.png\nkey f7\nidle\nscreenshot break.png\nkey enter\nwait 2\nscreenshot blank1.png\n"
        // Taps shorter than 51 ticks, keys and clicks: still blank.
        "hold shift\nwait 30\nrelease shift\nwait 2\nhold shift\nwait 30\nrelease shift\nwait 2\n"
        "key a\nclick 300 300\nwait 5\nscreenshot blank2.png\n"
        "hold shift\nwait 60\nrelease shift\nidle\nscreenshot after.png\nquit\n";
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_FALSE(Lit(dir_ / "blank1.png"));
    EXPECT_FALSE(Lit(dir_ / "blank2.png"));
    EXPECT_TRUE(Lit(dir_ / "after.png"));
    EXPECT_TRUE(SameDesktop(dir_ / "desk.png", dir_ / "after.png"));
}

TEST_F(ToolsEndToEnd, CtrlBackspaceWritesBothFilesAndTellsTheParkedDisks) {
    Setting(0, 0);
    const std::string script =
        "key alt+o\nidle\nkey p\nidle\nkey alt+a\nidle\nkey enter\nidle\n"
        "screenshot desk.png\nkey ctrl+backspace\nidle\nscreenshot shutdown.png\n" +
        Pixel(300, 250, 15) + "key enter\nidle\nscreenshot back.png\nquit\n";
    ASSERT_FALSE(fs::exists(Dat()));
    e2e::OrloRun run = Orlo(script);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(e2e::ReadText(Ovl())[0], 1) << "the settings saved";
    EXPECT_TRUE(fs::exists(Dat())) << "the desktop saved";
    EXPECT_TRUE(SameDesktop(dir_ / "desk.png", dir_ / "back.png"));
}

}  // namespace
