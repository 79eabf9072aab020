// End to end: a dialog with a list, a scrolling text and a slider, driven by keys in English
// and by the mouse in Dutch; the program writes what the dialog ended with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

class ListsEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        fs::create_directories(dir_ / "home");
    }

    e2e::OrloRun Run(const std::string& script) {
        return RunScript(dir_ / "home", script, {LISTS_PROGRAM_PATH});
    }
    std::string Results() const { return e2e::ReadText(dir_ / "home" / "RESULTS.TXT"); }
};

// The list's rows start at (75, 150), 16 pixels apart; its scroll bar's thumb starts at
// (230, 170) and is 24 pixels long.
TEST_F(ListsEndToEnd, KeysMoveTheListAndTheSlider) {
    const e2e::OrloRun run = Run(
        "idle\nkey d\nidle\n"
        "expect-pixel 212 152 4\n"           // Apple, current and focused
        "expect-pixel 239 196 15\n"          // the trough below the thumb
        "key pgdn\nkey down\nidle\n"
        "expect-pixel 212 248 4\n"           // Guava on the last row
        "expect-pixel 239 194 2\n"           // the thumb followed the list
        "key tab\nidle\n"
        "expect-pixel 212 248 6\n"           // the list lost the focus to the slider
        "key pgdn\nkey right\nkey right\nkey right\nidle\n"
        "key enter\nidle\nkey alt+x\nidle\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(Results().find("dialog 10 item 9 Guava top 3 level 15 changes 2"), std::string::npos)
        << Results();
}

TEST_F(ListsEndToEnd, TheMouseDragsClicksAndScrollsInDutch) {
    const e2e::OrloRun run = Run(
        "idle\nkey l\nidle\nkey d\nidle\n"
        "click 578 267\nclick 578 267\nclick 578 230\nidle\n"   // the text: 2 rows, 1 page
        "mouse 238 181\npress\nwait 2\nmouse 238 200\nwait 2\nmouse 238 250\nwait 2\nidle\n"
        "release\nidle\n"
        "click 120 220\nidle\n"                                 // Papaya, on row 5
        "expect-pixel 212 216 4\n"
        "mouse 238 225\npress\nwait 2\nmouse 238 200\nwait 2\nmouse 400 200\nwait 2\nrelease\nidle\n"  // out: back
        "key enter\nidle\nkey alt+x\nidle\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(Results().find("dialog 10 item 18 Papaya top 14 level 7 changes 1"), std::string::npos)
        << Results();
}

}  // namespace
