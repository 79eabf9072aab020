// End to end: a dialog of the toolkit's controls (input lines, check boxes, radio buttons,
// a list, a slider, OK and Cancel) in a DOS program under `orlo`, driven by keys and the
// mouse in English and Dutch. The program writes what the dialog ended with to C:\RESULTS.TXT.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

class ControlsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orlo-controls-XXXXXX";
        dir_ = fs::canonical(mkdtemp(name));
        home_ = dir_ / "home";
        fs::create_directories(home_);
        fs::create_symlink(CONTROLS_PATH, home_ / "controls");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every line of input is followed by a wait for the program to take it and finish
    // drawing.
    e2e::OrloRun Run(const std::string& script) {
        std::ofstream(dir_ / "script.orlo") << e2e::WaitingAfterInput("idle\n" + script + "key alt+x\n");
        return e2e::RunOrlo(dir_, {"--headless", "--virtual-time", "--home", home_.string(),
                                   "--script", (dir_ / "script.orlo").string(),
                                   "C:\\CONTROLS.EXE"});
    }
    // The results the program wrote, without its "ready" lines.
    std::string Results() const { return e2e::RecordedResults(home_ / "RESULTS.TXT"); }

    fs::path dir_, home_;
};

// The 580 x 310 dialog lies at (30, 85). Edit areas: the name (55, 144)-(280, 160), the
// password 50 rows lower, the date (55, 244)-(150, 260), the path (55, 294)-(280, 310).
// "Large" is the third radio button, at (340, 292); the list's fourth row at (475, 198); the
// slider's right arrow at (571, 357).
TEST_F(ControlsEndToEnd, TheDialogsValuesAfterKeysAndTheMouse) {
    e2e::OrloRun run = Run(
        "key c\n"
        "expect-pixel 56 144 4\n"  // the name selected at first
        "expect-pixel 56 194 15\n"
        "screenshot english.png\n"
        "key end\n"
        "expect-pixel 56 144 15\n"
        "key space\ntype 94\n"
        "key tab\n"
        "type secret\n"            // shown as six masks, stored in capitals
        "key tab\n"
        "expect-pixel 56 244 4\n"
        "type 1a2\n"               // "a" is no date character
        "key shift+left\n"
        "type 3\n"
        "click 220 300\n"          // behind the end of the path
        "expect-pixel 56 244 15\n"
        "type \\BIN\n"
        "key alt+b\n"              // Bold off
        "click 340 292\n"          // Large
        "click 475 198\n"          // Cyan, then one further down
        "key down\n"
        "key alt+v\n"              // the slider: one step with the key, one with the arrow
        "key right\n"
        "click 571 357\n"
        "dblclick 120 150\n"       // the whole name selected again
        "expect-pixel 56 144 4\n"
        "screenshot edited.png\n"
        "key home\nkey del\n"
        "key enter\n"              // no command in the line: the default button
        "key l\n"
        "key c\n"
        "screenshot dutch.png\n"
        "key ctrl+y\n"
        "key alt+w\n"              // Wachtwoord: the password line, all selected
        "expect-pixel 56 194 4\n"
        "type x\n"
        "key esc\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              "dialog 10 checks 0 size 4\n"
              "colour 5 volume 9\n"
              "name rlo 94\n"
              "password SECRET\n"
              "date 13\n"
              "path C:\\DOS\\BIN\n"
              "language 1\n"
              "dialog 11 checks 0 size 4\n"
              "colour 1 volume 9\n"
              "name \n"
              "password X\n"
              "date 13\n"
              "path C:\\DOS\\BIN\n");
}

}  // namespace
