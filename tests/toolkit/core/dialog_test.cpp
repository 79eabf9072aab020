// Dialogs and buttons: hot letters, the frame styles, the button frame, a dialog's geometry
// and drawing, its keys and moves, and the buttons' events, looks and ready-made forms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/static_view.h"

using namespace orlo;
using orlo::test::R;

namespace {

// ---- hot letters ----

struct HotLetterCase {
    const char* caption;
    // With true the key is the Alt code of the letter, as in 0x1500 for Alt+Y, whose low byte is
    // zero. With false it is the plain capital letter, so the lowercase "a" in "Save ~a~s" gives
    // 'A'.
    bool alt;
    const char* result;  // with "\x9D" for the style escape
    // The letter that counts is the first one after the first tilde. It is 0 when there is no
    // tilde or nothing follows it.
    uint16_t hot_key;
};

TEST(HotLetter, MarksTheLetterAndDerivesTheKey) {
    const HotLetterCase cases[] = {
        {"~Y~es", true, "\x9DUY\x9Du" "es", 0x1500},
        {"~N~o", true, "\x9DUN\x9Du" "o", 0x3100},
        {"Save ~a~s", false, "Save \x9DU" "a\x9Du" "s", 'A'},
        {"~Only one", true, "\x9DUOnly one", 0x1800},  // underline on, never off
        {"None", true, "None", 0},
        {"End~", true, "End\x9DU", 0},                  // nothing read past the end
        {"~", true, "\x9DU", 0},
        {"", true, "", 0},
    };
    // Each caption is copied into a fresh string, because ProcessHotLetter rewrites its argument
    // in place. Every tilde becomes two characters, the style escape and a letter: U at the first
    // tilde, u at the second.
    for (const auto& c : cases) {
        PString s(c.caption);
        // The key starts at a value that no row expects, so the rows with 0 prove that the key is
        // written even when the caption has no hot letter.
        uint16_t key = 0xFFFF;
        ProcessHotLetter(s, key, c.alt);
        EXPECT_EQ(s, PString(c.result)) << c.caption;
        EXPECT_EQ(key, c.hot_key) << c.caption;
    }
}

TEST(HotLetter, NeverGrowsBeyond255Characters) {
    PString s(std::string(250, 'x') + "~a~b");  // 254 characters; two codes would make 256
    uint16_t key = 0;
    ProcessHotLetter(s, key, true);
    EXPECT_EQ(s.size(), 255u);
    // Indexes count from 0, so the 250 x's fill 0 to 249 and the first escape lands at 250. The
    // closing pair takes 253 and 254, the last two places of a 255-character string.
    EXPECT_EQ(s[250], StyleEscape);
    EXPECT_EQ(s[251], 'U');
    EXPECT_EQ(s[252], 'a');
    EXPECT_EQ(s[253], StyleEscape);
    EXPECT_EQ(s[254], 'u');  // the "b" fell off the end
    EXPECT_EQ(key, AltKeyCode('a'));

    // The 254 x's fill indexes 0 to 253 and the tilde stands at 254. Its escape takes that place
    // and the U would need index 255, which does not exist, so the string ends in a lone escape.
    PString full(std::string(254, 'x') + "~");
    ProcessHotLetter(full, key, true);
    EXPECT_EQ(full.size(), 255u);  // the underline code does not fit
    EXPECT_EQ(full[254], StyleEscape);
    // The key still held Alt+A from the first call, so a 0 here shows that a tilde with no letter
    // after it clears the old value.
    EXPECT_EQ(key, 0);
}

// ---- frames ----

class FrameTest : public orlo::test::DialogMachineTest {};

// Each style is drawn on the same 40 by 30 rectangle and checked at a few telling pixels: corners,
// the second ring at (101,101) or (138,128), the middle, and for the styles with a shadow some
// points outside.
TEST_F(FrameTest, EveryStyleDrawsItsEdgesAndNothingOutside) {
    const ColourString c{4, 14, 1, 2};
    const Rect r = R(100, 100, 139, 129);
    struct Expect { int x, y, colour; };
    struct Case { uint8_t style; std::vector<Expect> pixels; };
    // Taken from the settings and not written as a number, because style 10 shades in whatever
    // colour is configured.
    const uint8_t shadow = Config.Settings.ShadowColour;
    // A 7 in a row is the background fill, so it says that the style leaves that pixel alone.
    // Style 2, for instance, is 4 at (101,101) and 7 at (102,102): a ring two pixels wide with an
    // untouched middle.
    const Case cases[] = {
        {1, {{100, 100, 4}, {120, 115, 4}, {139, 129, 4}}},
        {2, {{100, 100, 4}, {101, 101, 4}, {102, 102, 7}, {139, 129, 4}, {138, 128, 4}}},
        {3, {{100, 100, 14}, {139, 100, 14}, {139, 110, 1}, {120, 129, 1}, {100, 129, 14},
             {101, 101, 4}, {120, 115, 4}}},
        {4, {{100, 100, 1}, {139, 129, 14}, {139, 110, 14}, {100, 128, 1}, {100, 129, 14}, {101, 101, 4},
             {120, 115, 7}}},
        {5, {{100, 100, 14}, {101, 101, 4}, {102, 102, 7}}},
        {6, {{100, 100, 14}, {139, 129, 1}, {101, 101, 1}, {138, 128, 14}, {139, 100, 4},
             {120, 115, 7}}},
        {7, {{100, 100, 0}, {101, 101, 3}, {102, 102, 3}, {103, 103, 15}, {138, 128, 15}}},
        {8, {{100, 100, 0}, {120, 115, 15}, {141, 131, 1}, {140, 131, 7}, {142, 130, 7}}},
        {9, {{100, 100, 0}, {101, 101, 0}, {102, 102, 15}, {139, 129, 0}}},
        {10, {{120, 115, 7}, {148, 120, 7}}},
        {11, {{100, 100, 7}, {120, 115, 7}}},
    };
    for (const auto& k : cases) {
        // The fill is renewed for each style, or the pixels of the previous one would show through
        // where the next draws nothing. It reaches 21 pixels past the right and bottom edges,
        // which leaves room for the 8-pixel shadow.
        FillRect(R(90, 90, 160, 150), 7, SolidPattern);
        DrawFrame(r, c, k.style);
        for (const auto& e : k.pixels)
            EXPECT_EQ(Pixel(e.x, e.y), e.colour) << "style " << int(k.style) << " at " << e.x << "," << e.y;
        // Styles 8 and 10 paint to the right of and below the rectangle on purpose. For the
        // others, the pixel just off the lower right corner must keep the fill.
        if (k.style != 8 && k.style != 10) {
            EXPECT_EQ(Pixel(140, 130), 7) << int(k.style);
        }
        if (k.style == 10) {
            // The settings' 8-pixel checkered shadow right of and below the rectangle.
            int shaded = 0;
            // The rows end at 137, which is the bottom edge 129 plus 8, and the columns 140 to 147
            // lie just right of the edge at 139. That is 29 rows of 8 pixels, 232 in all, and the
            // checker pattern colours half of them, 116.
            for (int y = 109; y <= 137; ++y)
                for (int x = 140; x <= 147; ++x) shaded += Pixel(x, y) == shadow;
            EXPECT_EQ(shaded, 8 * 29 / 2);
        }
    }
}

// In the table above, style 3 with first colour 4 also filled the middle at (120,115). With 2 as
// the first of three colours the ring inside the edge still takes that colour, but the middle
// keeps the background.
TEST_F(FrameTest, SunkenFrameOnlyOutlinesInColour2) {
    FillRect(R(90, 90, 160, 150), 7, SolidPattern);
    DrawFrame(R(100, 100, 139, 129), ColourString{2, 14, 1}, 3);
    EXPECT_EQ(Pixel(101, 101), 2);
    EXPECT_EQ(Pixel(120, 115), 7);
}

// The calls draw over one another on the same rectangle, so their order matters: each check of a
// ring that goes or stays depends on what the call before left on the screen.
TEST_F(FrameTest, ButtonFrameRingsAndBevels) {
    const ColourString c = TextButtonColours;  // ring 0, highlight 15, face 3, dark 2
    const Rect r = R(100, 100, 159, 124);
    // The background is 6, a colour the button does not use, so a 6 can be told from the ring,
    // highlight, face and dark edge.
    FillRect(R(90, 90, 170, 140), 6, SolidPattern);
    // Raised, not focused: the thin ring without corners, the background around it.
    DrawButtonFrame(r, c, 0, true);
    EXPECT_EQ(Pixel(99, 99), 6);     // corner of the ring left out
    EXPECT_EQ(Pixel(120, 99), 0);    // the ring
    // Row 98 is where the second ring of a focused button runs. It must still be empty here, or
    // the later check that focus adds it would prove nothing.
    EXPECT_EQ(Pixel(120, 98), 6);
    EXPECT_EQ(Pixel(100, 100), 15);  // highlight at the top and left
    EXPECT_EQ(Pixel(101, 101), 15);
    EXPECT_EQ(Pixel(159, 124), 2);   // dark edge at the bottom right
    EXPECT_EQ(Pixel(158, 123), 2);
    EXPECT_EQ(Pixel(159, 100), 2);   // the highlight is one pixel shorter
    // Focused: a full ring and a corner-less one outside it.
    DrawButtonFrame(r, c, StateFocused, true);
    // With the focus the corner at (99,99), left out before, is filled, and the gap in the corner
    // moves one pixel outwards to (98,98).
    EXPECT_EQ(Pixel(99, 99), 0);
    EXPECT_EQ(Pixel(98, 98), 6);
    EXPECT_EQ(Pixel(120, 98), 0);
    // Unfocused again with erase: the outer ring goes back to the background.
    DrawButtonFrame(r, c, 0, true);
    EXPECT_EQ(Pixel(120, 98), 6);
    EXPECT_EQ(Pixel(99, 99), 6);
    // Without erase, the outer ring stays.
    DrawButtonFrame(r, c, StateFocused, true);
    DrawButtonFrame(r, c, 0, false);
    // The last argument decides this: the same unfocused frame drawn with true gave 6 at this
    // pixel a moment ago.
    EXPECT_EQ(Pixel(120, 98), 0);
    // Pressed: dark at the top and left, the face colour at the bottom and right.
    DrawButtonFrame(r, c, StatePressed, true);
    EXPECT_EQ(Pixel(100, 100), 2);
    EXPECT_EQ(Pixel(101, 110), 2);
    EXPECT_EQ(Pixel(159, 124), 3);
    EXPECT_EQ(Pixel(158, 110), 3);
}

// ---- dialogs ----

class DialogTest : public orlo::test::DialogMachineTest {
protected:
    // The sub-view that posts `command`, or nullptr.
    static View* WithCommand(Group& g, uint16_t command) {
        // FirstThat walks from the newest view to the oldest, so if two sub-views posted the same
        // command, the one inserted later would be found.
        return g.FirstThat([command](const View* v) { return v->Command == command; });
    }
};

// A first corner of -1 asks for centring, and the second corner then holds the size. On x that
// gives (639 - 300) / 2 = 169, on y (479 - 200) / 2 = 139, both rounded down. Working from 639 and
// not from the width 640 puts the dialog one pixel further left than Group::Insert would put a
// view of this size.
TEST_F(DialogTest, CentresOnTheLargestCoordinatesAndPlacesItsParts) {
    Dialog d(R(-1, -1, 300, 200), DialogColours, "Title", 0);
    EXPECT_EQ(d.Bounds, R(169, 139, 468, 338));
    EXPECT_EQ(d.ShadowExtent, 8);
    EXPECT_EQ(d.Options, OptSelectable | OptSaveUnder);
    View* close = WithCommand(d, cmClose);
    ASSERT_NE(close, nullptr);
    // Relative to the dialog's corner (169,139) the close box runs from (6,6) to (36,30), and the
    // title bar below from (42,5) to 4 pixels before the right edge.
    EXPECT_EQ(close->Bounds, R(175, 145, 205, 169));
    EXPECT_EQ(close->Options, OptPostProcess);
    View* title = WithCommand(d, cmMove);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Bounds, R(211, 144, 464, 164));
    EXPECT_EQ(WithCommand(d, cmHelp), nullptr);

    // The setting must change before the next dialog is built: the shadow extent checked below is
    // already fixed before that dialog is shown.
    Config.Settings.WindowShadows = 0;
    // Help context 1 is the largest tested that yields no help button, the other side of the limit
    // that the next test covers with 7. The empty title leaves out the title bar.
    Dialog plain(R(10, 20, 109, 79), DialogColours, "", 1);
    EXPECT_EQ(plain.Bounds, R(10, 20, 109, 79));
    EXPECT_EQ(plain.ShadowExtent, 0);
    EXPECT_EQ(WithCommand(plain, cmMove), nullptr);  // no title, no bar
    EXPECT_EQ(WithCommand(plain, cmHelp), nullptr);

    // Wider than the screen: at the left edge.
    Dialog wide(R(-1, 5, 700, 100), DialogColours, "", 0);
    // A width of 700 would put the left edge at (639 - 700) / 2, a negative number, so it is held
    // at 0. The width is kept, and the right edge lies at 699, beyond the screen.
    EXPECT_EQ(wide.Bounds.A.X, 0);
    EXPECT_EQ(wide.Bounds.B.X, 699);
}

TEST_F(DialogTest, HelpContextAboveOneGivesTheHelpButton) {
    Dialog d(R(-1, -1, 300, 200), DialogColours, "Title", 7);
    View* help = WithCommand(d, cmHelp);
    ASSERT_NE(help, nullptr);
    // The button is 11 pixels square and ends at offset (295,195), 4 pixels short of the edges of
    // a dialog 300 wide and 200 high.
    EXPECT_EQ(help->Bounds, R(169 + 285, 139 + 185, 169 + 295, 139 + 195));
    EXPECT_EQ(help->HotKey, kbF1);
    // It takes part in post-processing but is not selectable, so F1 reaches it without Tab ever
    // stopping on it.
    EXPECT_EQ(help->Options, OptPostProcess);
    EXPECT_EQ(help->PointerShape, &MouseShapes[PointerQuestion]);
    EXPECT_EQ(d.HelpCtx, 7);
}

TEST_F(DialogTest, DrawsFrameInteriorAndShadows) {
    // The screen is filled with 1 first, so that a 1 after Hide can be told from the dialog's own
    // colours and shows that the saved picture was put back.
    ClearScreen(1);
    Dialog d(R(100, 100, 299, 249), DialogColours, "Title", 0);
    d.Show();
    EXPECT_EQ(Pixel(100, 100), 0);   // outline
    EXPECT_EQ(Pixel(102, 200), 15);  // white border
    EXPECT_EQ(Pixel(105, 200), 0);   // inner outline
    EXPECT_EQ(Pixel(150, 200), 2);   // interior C3
    EXPECT_EQ(Pixel(295, 200), 3);   // grey inner shadow along the right edge
    EXPECT_EQ(Pixel(200, 245), 3);
    // The outer shadow is checkered, so of two neighbouring pixels one has the shadow colour.
    // Testing both, just right of the edge at 299, keeps the check independent of where the
    // pattern starts.
    EXPECT_EQ(Pixel(300, 200) == Config.Settings.ShadowColour || Pixel(301, 200) == Config.Settings.ShadowColour, true);
    EXPECT_EQ(Pixel(160, 115), 4);   // title bar C1
    EXPECT_EQ(Pixel(133, 125), 2);   // close box: the block right of its triangle
    d.Hide();
    EXPECT_EQ(Pixel(150, 200), 1);   // the screen beneath is back
    // This point lies outside the dialog, whose corner is (299,249), but inside its 8-pixel
    // shadow, so the saved area has to include the shadow.
    EXPECT_EQ(Pixel(305, 255), 1);
}

struct RunCase {
    const char* name;
    std::vector<uint16_t> keys;
    uint16_t result;
};

// The keys are only queued before Run. They are delivered one at a time from the idle routine,
// each time the modal loop has nothing left to do.
TEST_F(DialogTest, KeysEndTheDialogThroughItsButtons) {
    const RunCase cases[] = {
        {"Esc: Cancel's hot key", {kbEsc}, cmCancel},
        {"Enter: the default button", {kbEnter}, cmOK},
        {"Alt+F3: the close box", {kbAltF3}, cmClose},
        {"Tab to Cancel, Enter presses it", {kbTab, kbEnter}, cmCancel},
        {"Alt+Y: the hot letter", {0x1500}, cmYes},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so that focus and EndEvent start fresh.
        Dialog d(R(-1, -1, 400, 200), DialogColours, "Keys", 0);
        d.Insert(TextButton(220, 140, 70, 0, cmYes, "~Y~es"));
        // Insertion order sets the Tab order. OK goes in last and is the default, so it is current
        // at the start, and Tab steps to the next older view, which is Cancel.
        d.Insert(StandardButton(120, 140, 0, cmCancel));
        d.Insert(StandardButton(20, 140, OptDefault, cmOK));
        for (uint16_t k : c.keys) Key(k);
        d.Run(true);
        EXPECT_EQ(d.EndEvent.What, evCommand) << c.name;
        EXPECT_EQ(d.EndEvent.Command, c.result) << c.name;
    }
}

TEST_F(DialogTest, HelpKeysCallTheHookWithTheirContexts) {
    // The hook below is a lambda without captures, so it can reach the list only if that is
    // static. A static outlives the test body, hence the clear before use.
    static std::vector<uint16_t> contexts;
    contexts.clear();
    InstalledHelpHook = [](Event& e, uint16_t context, bool restore) {
        EXPECT_TRUE(restore);
        contexts.push_back(context);
        // Setting the event to evNothing marks the key as handled, so that nothing after the hook
        // acts on it.
        e.What = evNothing;
    };
    Dialog d(R(-1, -1, 300, 200), DialogColours, "Help", 7);
    d.Insert(StandardButton(20, 140, OptDefault, cmOK));
    Key(kbF1);
    Key(kbShiftF1);
    Key(kbAltF1);
    ClickAt(169 + 290, 139 + 190);  // the help button
    Key(kbEnter);
    d.Run(true);
    // F1 and the help button pass the dialog's own context 7, while Shift+F1 passes 2 and Alt+F1
    // passes 3 whatever the dialog's context is.
    EXPECT_EQ(contexts, (std::vector<uint16_t>{7, 2, 3, 7}));
}

// From (100,100) the keys go 10 left, 1 left and 1 down, to (89,101). Esc ends the move there and
// does not return to the start. The second move asks for 12 times 10 up, 120 pixels, but only 101
// are left, so it stops at 0.
TEST_F(DialogTest, KeyboardMoveStepsByOneOrTenAndEscKeepsThePlace) {
    Config.Settings.WindowShadows = 0;
    Dialog d(R(100, 100, 399, 299), DialogColours, "Move", 0);
    d.Insert(StandardButton(20, 140, OptDefault, cmOK));
    Key(kbCtrlF5);
    // Bits 0x02 and 0x01 of the shift flags are the left and the right Shift key. The test uses
    // one here and the other further down, so either must give the step of ten.
    Key(0x4B34, 0x02);  // Shift+Left on the keypad: 10 left
    Key(0x1F13);        // Ctrl+S: 1 left
    Key(kbDown);
    Key(kbEsc);
    // This check runs as a step of its own between the two moves, while the loop is still going.
    // After Run only the final place could be seen.
    Step([&] { EXPECT_EQ(d.Bounds, R(89, 101, 388, 300)); });
    Key(kbCtrlF5);
    for (int i = 0; i < 12; ++i) Key(0x4838, 0x01);  // Shift+Up: clamped at the top
    // The first Enter ends the move mode and the second presses the default button, which ends the
    // dialog. With one Enter fewer the loop would wait for input.
    Key(kbEnter);
    Key(kbEnter);
    d.Run(true);
    EXPECT_EQ(d.Bounds, R(89, 0, 388, 199));
    // The buttons moved with the dialog.
    EXPECT_EQ(WithCommand(d, cmOK)->Bounds.A.X, 89 + 20);
}

// With a shadow of 8 the dialog starts with its shadow ending at 607, which leaves 32 pixels up to
// 639. Six steps of ten ask for 60, so the move has to stop early, at a right edge of 631.
TEST_F(DialogTest, KeyboardMoveKeepsTheShadowOnTheScreen) {
    Dialog d(R(300, 100, 599, 299), DialogColours, "Move", 0);
    d.Insert(StandardButton(20, 140, OptDefault, cmOK));
    Key(kbCtrlF5);
    for (int i = 0; i < 6; ++i) Key(0x4D36, 0x02);  // Shift+Right, 60 wanted
    Key(kbEnter);
    Key(kbEnter);
    d.Run(true);
    EXPECT_EQ(d.Bounds.B.X + d.ShadowExtent, ScreenMaxX);
}

// The dialog follows the pointer by the distance from where it was grabbed: from (200,110) to
// (250,170) is 50 right and 60 down, which takes the corner from (100,100) to (150,160).
TEST_F(DialogTest, MouseMoveDragsByTheTitleBar) {
    ClearScreen(1);
    Dialog d(R(100, 100, 399, 299), DialogColours, "Move", 0);
    d.Insert(StandardButton(20, 140, OptDefault, cmOK));
    MouseTo(200, 110, 0);
    MouseTo(200, 110, 1);
    MouseTo(230, 150, 1);
    MouseTo(250, 170, 1);
    MouseTo(250, 170, 0);
    // Checked from inside the loop, while the dialog is still on the screen, since Run hides it at
    // the end.
    Step([&] {
        EXPECT_EQ(d.Bounds, R(150, 160, 449, 359));
        EXPECT_EQ(Pixel(150, 160), 0);
        EXPECT_EQ(Pixel(120, 120), 1);  // the old place is the desktop again
    });
    Key(kbEnter);
    d.Run(true);
}

// ---- buttons ----

class ButtonTest : public orlo::test::DialogMachineTest {
protected:
    // A group running modally with the button and a second view to release over.
    struct Loop : Group {
        using Group::Group;
        // The base class goes first, so that the views get their turn and a command one of them
        // consumes is not recorded. Command 999 is the tests' own signal: it is recorded too, and
        // then setting EndEvent ends the loop.
        void HandleEvent(Event& e) override {
            Group::HandleEvent(e);
            if (e.What == evCommand) {
                posted.push_back(e.Command);
                if (e.Command == 999) EndEvent = e;
            }
        }
        std::vector<uint16_t> posted;
    };
};

// TextButton adds post-processing to the options given, which is how a button without the focus
// still sees its hot key, and Enter when it is the default.
TEST_F(ButtonTest, PostsOnHotKeyEnterAndAReleaseOverIt) {
    struct Case {
        const char* name;
        uint16_t options;
        bool disabled;
        bool focused;
        std::vector<uint16_t> keys;
        std::vector<uint16_t> posted;
    };
    const Case cases[] = {
        {"hot key", 0, false, false, {0x1E00}, {7}},
        {"Enter when focused", 0, false, true, {kbEnter}, {7}},
        {"Enter as the default", OptDefault, false, false, {kbEnter}, {7}},
        {"Enter neither focused nor default", 0, false, false, {kbEnter}, {}},
        {"disabled: hot key", 0, true, false, {0x1E00}, {}},
        {"disabled: Enter as the default", OptDefault, true, false, {kbEnter}, {}},
    };
    for (const auto& c : cases) {
        Loop g(R(0, 0, 639, 479));
        Button* b = TextButton(100, 100, 80, c.options, 7, "~A~pply");
        // This view gives the focus a place away from the button. Since it handles no keys,
        // whatever is posted must come from the button.
        View* other = new View(R(300, 100, 379, 124));  // focusable, takes no keys
        other->Options = OptSelectable;
        g.Insert(other);
        g.Insert(b);
        // Set by hand after both insertions, because inserting a button with OptDefault makes it
        // current, and the default case needs it not to be.
        g.Current = c.focused ? b : other;
        if (c.disabled) b->SetState(StateDisabled, true);
        for (uint16_t k : c.keys) Key(k);
        // The end signal is queued behind the keys, so a command that a key posts is read before
        // 999.
        Step([&] {
            Event e;
            PostCommand(999, e, false);
        });
        g.Run(false);
        std::vector<uint16_t> expected = c.posted;
        // The list must match exactly, so a case that posts nothing leaves just 999, and a command
        // posted twice fails as well.
        expected.push_back(999);
        EXPECT_EQ(g.posted, expected) << c.name;
    }
}

TEST_F(ButtonTest, AReleaseOverAnotherViewPostsNothing) {
    Loop g(R(0, 0, 639, 479));
    g.Insert(TextButton(300, 100, 80, 0, 8, "Other"));
    g.Insert(TextButton(100, 100, 80, 0, 7, "Press"));
    ClickAt(120, 110);     // once
    MouseTo(120, 110, 1);  // pressed, dragged off, released over the other button
    MouseTo(320, 110, 1);
    MouseTo(320, 110, 0);
    Step([&] {
        Event e;
        PostCommand(999, e, false);
    });
    g.Run(false);
    // The full click gives the single 7. The drag ends over the other button, and neither 7 nor
    // that button's 8 is posted.
    EXPECT_EQ(g.posted, (std::vector<uint16_t>{7, 999}));
}

TEST_F(ButtonTest, APressShiftsTheFaceAndSinksTheBevel) {
    ClearScreen(3);
    Loop g(R(0, 0, 639, 479));
    Button* b = TextButton(100, 100, 80, 0, 7, "Press");
    g.Insert(b);
    std::vector<uint8_t> face;
    // These steps are only queued here and run in g.Run at the end. The snapshots further down are
    // taken before them, straight through SetState.
    MouseTo(140, 110, 0);
    MouseTo(140, 110, 1);
    Step([&] {
        EXPECT_EQ(Pixel(100, 100), 2);  // dark at the top left
        EXPECT_EQ(Pixel(179, 110), 3);
    });
    MouseTo(140, 110, 0);
    Step([&] {
        EXPECT_EQ(Pixel(100, 100), 15);
        EXPECT_EQ(Pixel(179, 110), 2);
        Event e;
        PostCommand(999, e, false);
    });
    // The caption's pixels one right and down while pressed, back after.
    std::vector<uint8_t> before, pressed, after;
    // Reads a block of 60 by 14 pixels around the caption, moved right and down by `dx`. If the
    // pressed picture read with 1 equals the raised one read with 0, the caption has moved by
    // exactly one pixel both ways.
    auto snapshot = [&](std::vector<uint8_t>& v, int dx) {
        v.clear();
        for (int y = 106; y < 120; ++y)
            for (int x = 110; x < 170; ++x) v.push_back(Pixel(x + dx, y + dx));
    };
    g.Show();
    snapshot(before, 0);
    b->SetState(StateActive, true);
    b->SetState(StatePressed, true);
    snapshot(pressed, 1);
    b->SetState(StatePressed, false);
    snapshot(after, 0);
    EXPECT_EQ(before, pressed);
    EXPECT_EQ(before, after);
    // The state is cleared and the group hidden before Run, so the queued mouse steps begin with a
    // raised button.
    b->SetState(StateActive, false);
    g.Hide();
    g.Run(false);
}

TEST_F(ButtonTest, DisabledButtonsAreGreyed) {
    ClearScreen(7);
    Group g(R(0, 0, 639, 479));
    Button* b = TextButton(100, 100, 80, 0, 7, "Off");
    g.Insert(b);
    g.Show();
    // Two neighbouring pixels are checked, because a checkered pattern would colour just one of
    // them: an enabled button has a plain face.
    EXPECT_EQ(Pixel(104, 104), 3);
    EXPECT_EQ(Pixel(105, 104), 3);
    b->SetState(StateDisabled, true);
    // The checker pattern leaves the face colour on the face: the caption's black goes
    // half grey.
    int black_before = 0;
    for (int y = 105; y < 120; ++y)
        for (int x = 104; x < 176; ++x) black_before += Pixel(x, y) == 0;
    // The first count was taken while the button was disabled, so `black_before` is the greyed
    // caption and `black_after` the normal one. The second must be larger, and the first above
    // zero, since greying thins the caption out without removing it.
    b->SetState(StateDisabled, false);
    int black_after = 0;
    for (int y = 105; y < 120; ++y)
        for (int x = 104; x < 176; ++x) black_after += Pixel(x, y) == 0;
    EXPECT_GT(black_after, black_before);
    EXPECT_GT(black_before, 0);
    g.Hide();
}

TEST_F(ButtonTest, ReadyMadeFormsHaveTheirSizesKeysAndCaptions) {
    const int h = FontHeight(ToolkitFont(0));
    Button* text = TextButton(10, 20, 70, 0, cmYes, "~Y~es");
    EXPECT_EQ(text->Bounds, R(10, 20, 79, 20 + h + 10));
    EXPECT_EQ(text->HotKey, 0x1500);
    // The options passed were 0, so both bits come from TextButton itself.
    EXPECT_EQ(text->Options, OptSelectable | OptPostProcess);
    EXPECT_EQ(text->TextOffset, (Point{0, 5}));
    // The buttons in this test are not put into a group, which would destroy them, so each is
    // deleted by hand.
    delete text;
    Button* centred = TextButton(-1, -1, 70, 0, cmYes, "Yes");
    // With -1 as the first corner the second holds the size, so 70 here is the width itself. In
    // the button above the same width runs from 10 to 79.
    EXPECT_EQ(centred->Bounds, R(-1, -1, 70, h + 10));
    EXPECT_EQ(centred->HotKey, 0);
    delete centred;

    Button* symbol = SymbolButton(5, 6, 0, 33, 0x1F00, 0x80);
    EXPECT_EQ(symbol->Bounds, R(5, 6, 21, 22));  // the system font is 16 rows
    EXPECT_EQ(symbol->HotKey, 0x1F00);
    // SymbolButton adds no option bits to the 0 it is given, unlike TextButton.
    EXPECT_EQ(symbol->Options, 0);
    EXPECT_EQ(PString::FromCounted(symbol->Caption), PString(1, 0x80));
    delete symbol;

    Button* ok = StandardButton(-1, 40, OptDefault, cmOK);
    EXPECT_EQ(ok->Bounds, R(-1, 40, 87, 76));
    // The OK button has no caption at all, not an empty one, so code that reads Caption must allow
    // for nullptr.
    EXPECT_EQ(ok->Caption, nullptr);
    EXPECT_EQ(ok->HotKey, kbEnter);
    EXPECT_EQ(ok->ImageOffset, (Point{8, 2}));
    delete ok;

    struct Language { uint8_t setting; const char* caption; Point text, image; };
    // Language 7 is expected to give the same caption and offsets as 0, so a setting without a
    // form of its own falls back to "Cancel". The offsets change with the language because the
    // longer word needs more room.
    for (const Language& l : {Language{0, "Cancel", {25, 13}, {7, 2}},
                              Language{1, "Opheffen", {22, 13}, {2, 2}},
                              Language{7, "Cancel", {25, 13}, {7, 2}}}) {
        // Must come before StandardButton, which reads the language while it builds the button.
        Config.Settings.Language = l.setting;
        Button* cancel = StandardButton(3, 4, 0, cmCancel);
        EXPECT_EQ(cancel->Bounds, R(3, 4, 89, 40));
        EXPECT_EQ(PString::FromCounted(cancel->Caption), PString(l.caption)) << int(l.setting);
        EXPECT_EQ(cancel->TextOffset, l.text);
        EXPECT_EQ(cancel->ImageOffset, l.image);
        EXPECT_EQ(cancel->HotKey, kbEsc);
        EXPECT_EQ(cancel->Command, cmCancel);
        delete cancel;
    }
}

TEST_F(ButtonTest, NilFontAndImageAreNeverDrawn) {
    ClearScreen(7);
    Group g(R(0, 0, 639, 479));
    // The font and the image are default-constructed, while the caption is real text that a font
    // would draw. Row 112 runs through the middle of the face, so anything drawn there would break
    // the run of 3s.
    g.Insert(new Button(R(100, 100, 179, 124), Font(), TextButtonColours, Point{0, 5}, "OK",
                        Point{0, 0}, Image(), 0, 7, 0));
    g.Show();
    for (int x = 104; x < 176; ++x) EXPECT_EQ(Pixel(x, 112), 3);
    g.Hide();
}

}  // namespace
