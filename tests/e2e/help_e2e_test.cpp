// End to end: online help in OR94. F1 on the desktop opens the index and Esc gives the screen
// back; links by keys and by the mouse, Back, PgUp and PgDn, Shift+F1 and F1 inside the
// window; a note pops up at the press and Esc closes only the note; the Dutch texts; a help
// file that is empty or cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

class HelpEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        home_ = dir_ / "home";
        fs::create_directories(home_ / "ORLO");
    }

    // OR94 up, the script, then Alt+X. Fails the test when a check of the script fails.
    void Run(const std::string& script) {
        // A first start: the missing desktop file is reported (Enter), and the quit question
        // answered at the end.
        const e2e::OrloRun run = RunScript(home_, "wait 40\nidle\nwait 3\nidle\nkey enter\nidle\n" +
                                                      script + "key alt+x\nidle\nkey enter\nidle\n");
        EXPECT_EQ(run.exit_code, 0) << run.errors;
    }
    std::string Shot(const std::string& name) const { return (dir_ / (name + ".png")).string(); }
    // The help window's area of a screenshot (the clock and the pointer's usual place left
    // out).
    std::vector<uint32_t> Window(const std::string& name) const {
        const e2e::PngPicture p = e2e::ReadPng(Shot(name));
        std::vector<uint32_t> area;
        if (p.width != 640) return area;
        for (int y = 30; y < 458; ++y)
            for (int x = 335; x < 625; ++x) area.push_back(p.At(x, y));
        return area;
    }
    uint32_t Pixel(const std::string& name, int x, int y) const { return e2e::PngPixel(Shot(name), x, y); }
    fs::path Hlp() const { return home_ / "ORLO" / "ORLO.HLP"; }

    fs::path home_;
};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xAAAAAA;      // colour 2: the header panel

TEST_F(HelpEndToEnd, F1OpensTheIndexAndEscGivesTheScreenBack) {
    Run("screenshot " + Shot("before") + "\n"
        "key f1\nidle\nscreenshot " + Shot("index") + "\n"
        "expect-pixel 340 98 2\nexpect-pixel 333 300 15\n"
        "key esc\nidle\nscreenshot " + Shot("after") + "\n");
    EXPECT_EQ(Pixel("before", 400, 200), kWhite) << "the desktop's main panel";
    EXPECT_EQ(Pixel("index", 340, 98), kGrey);
    EXPECT_EQ(Pixel("index", 500, 400), kWhite);
    EXPECT_EQ(Window("after"), Window("before"));
}

TEST_F(HelpEndToEnd, LinksKeysAndButtonsChangeTheTopic) {
    Run("key f1\nidle\nscreenshot " + Shot("index") + "\n"
        "key down\nkey enter\nidle\nscreenshot " + Shot("six") + "\n"       // the first link
        "key pgdn\nidle\nscreenshot " + Shot("next") + "\n"
        "key pgup\nidle\nscreenshot " + Shot("six_again") + "\n"
        "key alt+f1\nidle\nscreenshot " + Shot("back") + "\n"               // back: next
        "key shift+f1\nidle\nscreenshot " + Shot("index_again") + "\n"
        "key f1\nidle\nscreenshot " + Shot("help_on_help") + "\n"
        "key shift+f1\nidle\nclick 380 197\nmouse 100 100\nidle\nscreenshot " + Shot("clicked") + "\n"
        "click 365 80\nmouse 100 100\nidle\nscreenshot " + Shot("index_button") + "\n"
        "key esc\nidle\n");
    const auto index = Window("index"), six = Window("six");
    ASSERT_FALSE(index.empty());
    EXPECT_NE(six, index);
    EXPECT_NE(Window("next"), six);
    EXPECT_EQ(Window("six_again"), six);
    EXPECT_EQ(Window("back"), Window("next"));
    EXPECT_EQ(Window("index_again"), index);
    EXPECT_EQ(Window("help_on_help"), six) << "the first link of the index is help on help";
    EXPECT_EQ(Window("clicked"), six);
    EXPECT_EQ(Window("index_button"), index);
}

TEST_F(HelpEndToEnd, ANotePopsUpAtThePressAndEscClosesOnlyTheNote) {
    // Topic 6 has a note link ("note") on its 15th line.
    Run("key f1\nidle\nkey down\nkey enter\nidle\nmouse 100 100\nidle\nscreenshot " + Shot("six") + "\n"
        "mouse 437 326\npress\nidle\nscreenshot " + Shot("pressed") + "\n"
        "release\nidle\nscreenshot " + Shot("released") + "\n"
        "key esc\nmouse 100 100\nidle\nscreenshot " + Shot("closed") + "\n"
        "expect-pixel 340 98 2\nkey esc\nidle\nexpect-pixel 340 98 15\n");
    EXPECT_NE(Window("pressed"), Window("six"));
    EXPECT_EQ(Window("released"), Window("pressed")) << "the release is dropped";
    // Only the focus of the note link differs from before.
    const auto six = Window("six"), closed = Window("closed");
    ASSERT_EQ(six.size(), closed.size());
    size_t differ = 0;
    for (size_t i = 0; i < six.size(); ++i) differ += six[i] != closed[i];
    EXPECT_GT(differ, 0u);
    EXPECT_LT(differ, 600u);
}

TEST_F(HelpEndToEnd, WithLanguage1TheTextsAreDutch) {
    Run("key f1\nidle\nscreenshot " + Shot("english") + "\nkey esc\nidle\n");
    fs::copy_file(RESOURCE_FILE, home_ / "ORLO" / "ORLO.OVL", fs::copy_options::overwrite_existing);
    {
        std::fstream ovl(home_ / "ORLO" / "ORLO.OVL", std::ios::in | std::ios::out | std::ios::binary);
        ovl.seekp(32);  // the language setting
        ovl.put(1);
    }
    Run("key f1\nidle\nscreenshot " + Shot("dutch") + "\nexpect-pixel 340 98 2\nkey esc\nidle\n");
    EXPECT_NE(Window("dutch"), Window("english"));
}

TEST_F(HelpEndToEnd, AnEmptyHelpFileGivesTheMessageThatItCouldNotBeOpened) {
    std::ofstream(Hlp()).close();
    Run("screenshot " + Shot("before") + "\nkey f1\nwait 10\nidle\nscreenshot " + Shot("box") + "\n"
        "expect-pixel 340 98 15\nkey enter\nidle\nscreenshot " + Shot("after") + "\n");
    EXPECT_EQ(fs::file_size(Hlp()), 0u) << "the user's file stays";
    // The box in the middle of the screen, in the colours of message boxes.
    EXPECT_EQ(Pixel("box", 320, 147), 0x9A5171u) << "the title bar, colour 10";
    EXPECT_EQ(Pixel("box", 320, 400), Pixel("before", 320, 400));
    EXPECT_EQ(Pixel("after", 320, 147), Pixel("before", 320, 147));
}

TEST_F(HelpEndToEnd, ACutHelpFileShowsTheErrorTextInTheWindow) {
    const std::string bytes = e2e::ReadText(HELP_FILE);
    const size_t index = 6 + size_t(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8);
    std::ofstream(Hlp(), std::ios::binary) << bytes.substr(0, index + 40);
    Run("key f1\nidle\nscreenshot " + Shot("cut") + "\nexpect-pixel 340 98 2\n"
        "key pgdn\nidle\nexpect-pixel 340 98 2\nkey esc\nidle\n");
    fs::remove(Hlp());
    Run("key f1\nidle\nscreenshot " + Shot("whole") + "\nkey esc\nidle\n");
    EXPECT_NE(Window("cut"), Window("whole"));
}

}  // namespace
