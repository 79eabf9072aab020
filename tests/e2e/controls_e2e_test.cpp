// End to end: a dialog of the toolkit's controls (input lines, check boxes, radio buttons,
// a list, a slider, OK and Cancel) in a DOS program under `orlo`, driven by keys and the
// mouse in English and Dutch. The program writes what the dialog ended with to C:\RESULTS.TXT.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/orlo_run.h"

namespace {

class ControlsEndToEnd : public e2e::ProgramTest {
protected:
    ControlsEndToEnd() : ProgramTest(CONTROLS_PATH, "controls") {}
};

// The 450 x 270 dialog lies at (95, 105). Edit areas: the name (115, 159)-(280, 175), the
// password 45 rows lower, the date (115, 249)-(195, 265), the path (115, 294)-(280, 310).
// "Large" is the third radio button, at (330, 297); the list's fourth row at (445, 213); the
// slider's right arrow at (500, 352).
TEST_F(ControlsEndToEnd, TheDialogsValuesAfterKeysAndTheMouse) {
    e2e::OrloRun run = Run(
        "key c\n"
        "expect-pixel 116 159 4\n"  // the name selected at first
        "expect-pixel 116 204 15\n"
        "screenshot english.png\n"
        "key end\n"
        "expect-pixel 116 159 15\n"
        "key space\ntype 94\n"
        "key tab\n"
        "type secret\n"            // shown as six masks, stored in capitals
        "key tab\n"
        "expect-pixel 116 249 4\n"
        "type 1a2\n"               // "a" is no date character
        "key shift+left\n"
        "type 3\n"
        "click 230 300\n"          // behind the end of the path
        "expect-pixel 116 249 15\n"
        "type \\BIN\n"
        "key alt+b\n"              // Bold off
        "click 330 297\n"          // Large
        "click 445 213\n"          // Cyan, then one further down
        "key down\n"
        "key alt+v\n"              // the slider: one step with the key, one with the arrow
        "key right\n"
        "click 500 352\n"
        "dblclick 170 165\n"       // the whole name selected again
        "expect-pixel 116 159 4\n"
        "screenshot edited.png\n"
        "key home\nkey del\n"
        "key enter\n"              // no command in the line: the default button
        "expect-pixel 116 159 3\n"  // the desktop beneath is back
        "key l\n"
        "key c\n"
        "screenshot dutch.png\n"
        "key ctrl+y\n"
        "key alt+w\n"              // Wachtwoord: the password line, all selected
        "expect-pixel 116 204 4\n"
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
