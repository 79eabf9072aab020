// End to end: the toolkit's boxes and a sample dialog in a DOS program under `orlo`, driven
// by keys and the mouse. The program writes each result to C:\RESULTS.TXT; the scripts check
// placement, frames, focus and pressed looks at pixels, and the screen beneath after a close.
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "tests/e2e/orlo_run.h"

namespace {

class DialogsEndToEnd : public e2e::ProgramTest {
protected:
    DialogsEndToEnd() : ProgramTest(DIALOGS_PATH, "dialogs") {}

    // With `beeps`, the beeps are written to beeps.txt.
    e2e::OrloRun Run(const std::string& script, bool beeps = false) {
        if (!beeps) return ProgramTest::Run(script);
        return ProgramTest::Run(script, {"--beeps", (dir_ / "beeps.txt").string()});
    }
};

// The error box of 270 x 166 lies at (184, 156); its OK button at (275, 261)-(361, 297).
TEST_F(DialogsEndToEnd, ErrorBoxesAndTheScreenBeneathThem) {
    e2e::OrloRun run = Run(
        "key 0\n"
        "expect-pixel 184 156 3\n"
        "key e\n"
        "expect-pixel 184 156 0\nexpect-pixel 186 200 15\nexpect-pixel 189 200 0\n"
        "expect-pixel 200 200 2\n"
        "expect-pixel 274 260 0\nexpect-pixel 273 279 0\nexpect-pixel 273 259 2\n"  // focus ring
        "expect-pixel 454 200 1\nexpect-pixel 455 200 3\n"  // the checkered shadow
        "screenshot error.png\n"
        "key enter\n"
        "expect-pixel 184 156 3\nexpect-pixel 200 200 3\nexpect-pixel 454 200 3\n"
        "key u\nkey alt+f3\n"
        "expect-pixel 200 200 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), "error 0\nerror 229\nerror 99\n");
}

TEST_F(DialogsEndToEnd, InformationAndQuestionBoxesEndAsTheirButtonsSay) {
    e2e::OrloRun run = Run(
        "key i\nkey esc\n"
        "screenshot info.png\n"  // still open: a short box has no Esc
        "key enter\n"
        "key t\nkey esc\n"
        "key n\nkey enter\n"
        "key q\nkey tab\nkey enter\n"
        "key q\nkey esc\n"
        "key y\nkey esc\n"
        "key y\nkey enter\n"
        "key o\nkey enter\n"
        "key o\nkey alt+f3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              "info short\ninfo tall\ninfo empty\nquestion 13\nquestion 11\nquestion 11\n"
              "question 12\nquestion 10\nquestion 3\n");
    // The short box was still on the screen after Esc.
    EXPECT_NE(e2e::PngPixel((dir_ / "info.png").string(), 320, 240), 0xD3D3D3u);
}

// The sample dialog, 304 x 261, lies at (167, 109).
TEST_F(DialogsEndToEnd, SampleDialogFocusClustersAndButtons) {
    e2e::OrloRun run = Run(
        "key d\n"
        "expect-pixel 181 313 0\n"            // OK focused: its ring at (182, 314) grown by 1
        "screenshot dialog.png\n"
        "key tab\n"                           // Tab: to the check boxes
        "expect-pixel 181 313 2\n"            // OK's ring back to the thin one
        "key alt+i\nkey alt+l\n"              // Italic on, Large selected
        "mouse 410 325\npress\n"              // Apply pressed: dark at the top left
        "expect-pixel 372 314 2\n"
        "screenshot pressed.png\n"
        "mouse 410 380\nrelease\n"            // released outside: nothing
        "expect-pixel 372 314 15\n"
        "click 410 325\n"                     // a click posts once
        "key f1\n"
        "key esc\n"                           // Cancel: the values stay
        "key h\nkey f1\nkey enter\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              "command 100\nhelp 7\ndialog 11 checks 7 radio 4\ndialog at 167 109\n"
              "help 1\nplain 10\n");
}

TEST_F(DialogsEndToEnd, DialogsMoveByKeyboardAndMouseWithinTheScreen) {
    e2e::OrloRun run = Run(
        "key d\nkey ctrl+f5\nkey shift+left\nkey shift+left\nkey ctrl+s\nkey esc\n"
        "screenshot moved.png\n"
        "expect-pixel 146 109 0\nexpect-pixel 465 150 3\n"
        "key enter\n"
        "key d\n"
        "mouse 300 120\npress\nmouse 350 170\nrelease\n"
        "expect-pixel 217 159 0\n"
        "key enter\n"
        "key d\nkey ctrl+f5\n" + [] {
            std::string s;
            for (int i = 0; i < 20; ++i) s += "key shift+right\n";
            return s;
        }() + "key enter\nkey enter\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(),
              "dialog 10 checks 5 radio 2\ndialog at 146 109\n"
              "dialog 10 checks 5 radio 2\ndialog at 217 159\n"
              "dialog 10 checks 5 radio 2\ndialog at 328 109\n");
}

TEST_F(DialogsEndToEnd, BoxesBeepAsTheSettingsSay) {
    e2e::OrloRun run = Run(
        "key e\nkey enter\n"      // error beep on
        "key i\nkey enter\n"      // message beep on
        "key q\nkey esc\n"        // question beep off
        "key b\n"                 // all off
        "key e\nkey enter\nkey i\nkey enter\n"
        "key b\n"                 // all on
        "key q\nkey esc\n",
        true);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    std::istringstream beeps(e2e::ReadText(dir_ / "beeps.txt"));
    int count = 0;
    for (std::string line; std::getline(beeps, line);) {
        EXPECT_NE(line.find(" 795 2"), std::string::npos) << line;
        ++count;
    }
    EXPECT_EQ(count, 3);
}

TEST_F(DialogsEndToEnd, DutchCaptionsAndTexts) {
    e2e::OrloRun run = Run(
        "key l\n"
        "key o\nscreenshot nl-ok.png\nkey esc\n"
        "key q\nscreenshot nl-question.png\nkey alt+n\n"
        "key u\nscreenshot nl-error.png\nkey enter\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), "language 1\nquestion 11\nquestion 13\nerror 99\n");
}

}  // namespace
