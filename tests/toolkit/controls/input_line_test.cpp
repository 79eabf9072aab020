// The input line on the VGA: its geometry and drawing, the editing keys as one table, the
// mouse rules, the selection's highlight and the caret on it, password fields, the limits
// of length and width, and the line inside a running dialog.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/controls/caret.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/group.h"
#include "toolkit/core/toolkit_resources.h"

using namespace orlo;
using orlo::test::R;

namespace {

using Pixels = std::vector<uint8_t>;

class InputLineTest : public orlo::test::DialogMachineTest {
protected:
    void SetUp() override {
        DialogMachineTest::SetUp();
        CurrentCaret = nullptr;
        // Phase 1 is the half of the blink in which the caret is drawn, so the tests can look for
        // its pixels without waiting.
        CaretPhase = 1;
        font = ToolkitFont(2);
        ClearScreen(3);
    }
    // The loop ends because deleting a view takes it out of the group and moves Oldest on. The
    // lines go before the base class takes its own fixture down.
    void TearDown() override {
        while (desktop.Oldest != nullptr) delete desktop.Oldest;
        CurrentCaret = nullptr;
        TopView = nullptr;
        DialogMachineTest::TearDown();
    }

    // A line in a screen-sized group: outer bounds (100, 100)-(199, ...), so the edit area
    // starts at (105, 104) and is 95 pixels wide.
    InputLine* NewLine(PString* data, const CharSet& allowed = TextChars, uint8_t max_len = 40,
                       bool password = false) {
        // The line edits the caller's string in place through this pointer. The tests' strings are
        // locals that are already gone when TearDown or ClearDesktop deletes the line, so the
        // line's destructor must not touch its data.
        auto* line = new InputLine(R(100, 100, 199, 120), "~N~ame", data, allowed, max_len,
                                   InputLineLabelOffset.X, InputLineLabelOffset.Y, font,
                                   InputLineColours, password);
        desktop.Insert(line);
        TopView = &desktop;
        return line;
    }
    // Takes the lines out of the group again.
    void ClearDesktop() {
        while (desktop.Oldest != nullptr) delete desktop.Oldest;
        // Forgets that the group was shown, so that the next desktop.Show() starts from the same
        // state as in a new test.
        desktop.State = 0;
        ClearScreen(3);
    }
    // A key through the BIOS, with the shift flags it was typed with; true when the line
    // consumed it.
    bool Press(InputLine* line, uint16_t code, uint8_t shift = 0) {
        // The key is queued in the machine, Halt lets the handlers run, and ReadKeyEvent picks the
        // key up. It then goes straight to the line, not through the group, so an event still set
        // afterwards means that the line itself passed it on.
        platform::PushKey(tm.machine(), code, shift);
        platform::Halt();
        Event e;
        ReadKeyEvent(e);
        EXPECT_EQ(e.What, evKeyDown);
        line->HandleEvent(e);
        return e.What == evNothing;
    }
    // Hands over a press without a release. DoubleClick is set by hand, so no timing between
    // presses is involved.
    void MouseDown(InputLine* line, int x, bool double_click = false) {
        Event e;
        e.What = evMouseDown;
        e.Buttons = 1;
        e.DoubleClick = double_click;
        e.Position = Point{int16_t(x), int16_t(line->Bounds.A.Y + 5)};
        line->HandleEvent(e);
    }
    Pixels Snapshot(const Rect& r) {
        Pixels p;
        for (int y = r.A.Y; y <= r.B.Y; ++y)
            for (int x = r.A.X; x <= r.B.X; ++x) p.push_back(Pixel(x, y));
        return p;
    }
    // How many pixels of r have colour c.
    int Count(const Rect& r, uint8_t c) {
        int n = 0;
        // The comparison counts as 1 or 0, so this adds up the matching pixels.
        for (uint8_t p : Snapshot(r)) n += p == c;
        return n;
    }
    // Expected positions are built from measured widths, which keeps the tests free of the font's
    // actual letter widths.
    int Width(const char* s) { return orlo::TextWidth(font, PString(s)); }

    Group desktop{R(0, 0, 639, 479)};
    Font font;
};

// ---- the character sets ----

TEST(CharSets, HoldWhatTheirFieldsMayType) {
    struct Case {
        const char* name;
        const CharSet& set;
        const char* in;
        const char* out;
    };
    // With leaves DigitChars itself as it was: the digits row below still rejects '/'. The set has
    // a name here because the table refers to it.
    const CharSet dates = DigitChars.With('/');
    const Case cases[] = {
        {"text", TextChars, " ~\x7F\x9C\x9E\xFF", "\x1F\x9D\r"},
        {"digits", DigitChars, "0123456789", "/:a "},
        {"dates", dates, "0/9", ":-."},
        {"paths", PathChars, "!#)-.09:@AZ\\^az{}~\x80", " \"*+,/;<=>?[]|\x81"},
        {"masks", MaskChars, "!#*-.09;?@Z^{}\x80", " \":\\+,/<=>[]|\x81"},
    };
    for (const Case& c : cases) {
        // The cast matters for characters from 0x80 up, which are negative where char is signed.
        // The strings end at their first 0, which is why character 0 gets a check of its own after
        // the loop.
        for (const char* p = c.in; *p; ++p) EXPECT_TRUE(c.set.Contains(uint8_t(*p))) << c.name << " " << *p;
        for (const char* p = c.out; *p; ++p) EXPECT_FALSE(c.set.Contains(uint8_t(*p))) << c.name << " " << *p;
    }
    EXPECT_FALSE(TextChars.Contains(0));
}

// ---- construction and drawing ----

TEST_F(InputLineTest, TheEditAreaFrameAndLabel) {
    PString data("Orlo");
    InputLine* line = NewLine(&data);
    // The edit area lies 5 columns and 4 rows inside the outer corner, keeps the right edge at
    // 199, and is four rows higher than the font. The caret has that same height.
    EXPECT_EQ(line->Bounds, R(105, 104, 199, 104 + FontHeight(font) + 3));
    EXPECT_EQ(line->Options, OptSelectable | OptPostProcess);
    EXPECT_EQ(line->PointerShape, &MouseShapes[PointerIBeam]);
    EXPECT_EQ(line->HotKey, AltKeyCode('N'));
    // The mask does not come from the text, although "Orlo" happens to start with it: the password
    // test gets the same letter for "AB".
    EXPECT_EQ(line->MaskChar, 'O');
    EXPECT_EQ(line->Caret->Size, (Point{1, int16_t(FontHeight(font) + 4)}));
    EXPECT_EQ(line->Caret->Colour, 15);
    // Everything selected, the caret behind the text.
    EXPECT_EQ(line->SelStart, 0);
    EXPECT_EQ(line->SelEnd, 4);
    EXPECT_EQ(line->CurPos, 4);
    EXPECT_EQ(line->TextWidth, Width("Orlo"));
    EXPECT_EQ(line->Caret->Area.A, (Point{int16_t(105 + Width("Orlo")), 104}));

    line->Show();
    // The frame reaches past the edit area, by three columns on the right and two rows at the
    // bottom, so it is not the outer rectangle given to the constructor.
    const Rect frame = R(100, 100, 202, line->Bounds.B.Y + 2);
    EXPECT_EQ(Pixel(frame.A.X, frame.A.Y), 0) << "black outline";
    EXPECT_EQ(Pixel(frame.B.X, frame.B.Y), 0);
    EXPECT_EQ(Pixel(101, 110), 3) << "grey inner shade on the left";
    EXPECT_EQ(Pixel(150, 101), 3) << "and along the top";
    EXPECT_EQ(Pixel(frame.B.X - 1, frame.B.Y - 1), 15);
    EXPECT_EQ(Pixel(99, 99), 3) << "nothing outside the frame but the label";
    // The text one row down in black on white; the label in the standard font above.
    EXPECT_EQ(Count(R(105, 104, 199, 104), 0), 0);
    // The thresholds of 10 pixels show that something was written there without tying the test to
    // the shapes of the letters.
    EXPECT_GT(Count(R(105, 105, 104 + Width("Orlo"), line->Bounds.B.Y), 0), 10);
    EXPECT_EQ(Count(line->Bounds, 4), 0) << "not focused: no highlight";
    EXPECT_GT(Count(R(106, 82, 160, 97), 0), 10);
    EXPECT_EQ(CurrentCaret, nullptr);
}

TEST_F(InputLineTest, ATextTooWideForTheFieldIsCutFromItsEnd) {
    PString data("WWWWWWWWWWWWWWWW");  // 16 x 10 pixels into 95
    InputLine* line = NewLine(&data);
    // The text is cut to 93 pixels, two less than the field has. With letters 10 pixels wide, nine
    // make 90 and stay, while a tenth would make 100. The caller's own string is shortened, not
    // just what is displayed.
    EXPECT_EQ(data, PString(TruncateToWidth(font, "WWWWWWWWWWWWWWWW", 93)));
    EXPECT_LE(line->TextWidth, 93);
    line->SetData("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", false);
    EXPECT_LE(orlo::TextWidth(font, data), 93);
    // Together with the check before it this pins the cut to the longest text that fits: one more
    // "i" would go over 93.
    EXPECT_GT(orlo::TextWidth(font, data) + Width("i"), 93);
    EXPECT_EQ(line->SelEnd, data.size()) << "all of it selected";
}

// ---- focus, highlight and caret ----

TEST_F(InputLineTest, FocusSelectsAllInFourOnFifteenAndLosingItRemovesEveryTrace) {
    PString data("abc");
    InputLine* line = NewLine(&data);
    desktop.Show();
    const Rect field = line->Bounds;
    // Taken after the first drawing but before the focus, and wide enough to hold frame and label.
    // Losing the focus has to bring back exactly this picture.
    const Pixels plain = Snapshot(R(95, 80, 210, 130));

    line->SetState(StateFocused, true);
    EXPECT_TRUE(line->State & StateOpen);
    EXPECT_EQ(CurrentCaret, line->Caret);
    const Rect sel = line->SelectionArea;
    EXPECT_EQ(sel, R(105, field.A.Y, 105 + Width("abc") - 1, field.B.Y));
    EXPECT_EQ(Count(sel, 0), 0) << "no black left in the selection";
    // Highlighting turns the white background (15) into 4 and the black letters (0) into 15. The
    // two counts must fill the whole rectangle, so no pixel may be left in a third colour.
    EXPECT_EQ(Count(sel, 4) + Count(sel, 15), Width("abc") * (field.B.Y - field.A.Y + 1));
    EXPECT_GT(Count(sel, 15), 10) << "the letters in white";
    EXPECT_EQ(Pixel(105, field.A.Y), 4);
    // The caret right of the selection: black on white.
    const int caret_x = 105 + Width("abc");
    // The caret inverts what lies under it: 15 xor 15 is 0, one black column over the full height
    // of the field.
    EXPECT_EQ(Count(R(caret_x, field.A.Y, caret_x, field.B.Y), 0), field.B.Y - field.A.Y + 1);

    line->SetState(StateFocused, false);
    EXPECT_FALSE(line->State & StateOpen);
    EXPECT_EQ(CurrentCaret, nullptr);
    EXPECT_EQ(Snapshot(R(95, 80, 210, 130)), plain) << "highlight and caret gone";
}

TEST_F(InputLineTest, TheCaretIsBlackOnWhiteAndElevenOnTheSelection) {
    PString data("abc");
    InputLine* line = NewLine(&data);
    desktop.Show();
    line->SetState(StateFocused, true);
    const int16_t top = line->Bounds.A.Y;  // the row above the text: background only
    EXPECT_EQ(Pixel(105 + Width("abc"), top), 0);

    Press(line, kbEnd);
    Press(line, kbHome, 0x02);  // Shift+Home: the caret at the selection's start
    // SelStart is the fixed end, where the selection began, and SelEnd the end that moves with the
    // caret. Selecting backwards therefore leaves SelStart above SelEnd, here 3 and 0, and code
    // that needs the left end must order the two first.
    EXPECT_EQ(line->SelStart, 3);
    EXPECT_EQ(line->SelEnd, 0);
    EXPECT_EQ(Pixel(105, top), 11) << "4 xor 15";
    EXPECT_EQ(Pixel(106, top), 4);
    EXPECT_EQ(Pixel(105 + Width("abc"), top), 15) << "the old caret is gone";

    // The blink restores the selection's colour.
    CaretPhase = 0;
    // Inverting a second time undoes the first: 11 xor 15 is 4 again. This works as long as nobody
    // redraws the pixels under a caret that is still shown.
    CurrentCaret->SyncCaret();
    EXPECT_EQ(Pixel(105, top), 4);
}

TEST_F(InputLineTest, TheHighlightIsDrawnAtMostOnce) {
    PString data("abc");
    InputLine* line = NewLine(&data);
    desktop.Show();
    line->SetState(StateFocused, true);
    const Pixels once = Snapshot(line->Bounds);

    // A redraw of the whole line takes the highlight off the screen: removing it again
    // afterwards would blacken the background.
    line->Show();
    Press(line, kbUp);  // passed on, but the highlight is removed and applied again
    EXPECT_EQ(Snapshot(line->Bounds), once);
    // New text with redraw: highlighted once, not on top of the old highlight.
    line->SetData("abc", true);
    EXPECT_EQ(Snapshot(line->Bounds), once);
    line->SetState(StateFocused, true);  // already editing: nothing more
    EXPECT_EQ(Snapshot(line->Bounds), once);
}

TEST_F(InputLineTest, NothingIsDrawnWhileTheLineIsNotShown) {
    PString data("abc");
    InputLine* line = NewLine(&data);
    const Pixels blank = Snapshot(R(95, 80, 210, 130));
    // The desktop has not been shown. Focus, selection and text must still change as usual, and
    // SetData selects the whole text, which is why the 'q' replaces "xyz" and is not added to it.
    line->SetState(StateFocused, true);
    line->SetData("xyz", true);
    EXPECT_TRUE(Press(line, 'q'));
    EXPECT_EQ(data, PString("q"));
    EXPECT_EQ(Snapshot(R(95, 80, 210, 130)), blank);

    // Shown later, it draws with the caret and the selection highlighted.
    line->SetData("xyz", false);
    line->Show();
    EXPECT_EQ(Count(line->SelectionArea, 0), 0);
    EXPECT_GT(Count(line->SelectionArea, 4), 0);
    EXPECT_EQ(Pixel(105 + Width("xyz"), line->Bounds.A.Y), 0);

    // Hidden: the caret goes, and the highlight comes back with the next drawing.
    line->Hide();
    EXPECT_EQ(CurrentCaret, nullptr);
    // The selection itself survives hiding; the flag says that its highlight is owed and has to be
    // applied by the next drawing.
    EXPECT_TRUE(line->HighlightPending);
    EXPECT_FALSE(line->State & StateShown);
    ClearScreen(3);
    // Moved while hidden, the field goes from (105, 104) to (115, 124). Selection and caret must
    // follow, since they hold screen positions of their own.
    line->MoveBy(Point{10, 20});
    line->Show();
    EXPECT_EQ(line->SelectionArea.A, (Point{115, int16_t(124)}));
    EXPECT_EQ(Count(line->SelectionArea, 0), 0);
    EXPECT_EQ(line->Caret->Area.A, (Point{int16_t(115 + Width("xyz")), 124}));
    EXPECT_EQ(Pixel(115 + Width("xyz"), 124), 0);
}

TEST_F(InputLineTest, ANestedLineHandsTheCaretBackWhenItLosesTheFocus) {
    PString outer_text("outer"), inner_text("inner");
    InputLine* outer = NewLine(&outer_text);
    desktop.Show();
    outer->SetState(StateFocused, true);
    ASSERT_EQ(CurrentCaret, outer->Caret);

    // The line of a dialog opened over it.
    Group dialog(R(100, 200, 399, 299));
    // Built while the outer caret is the current one. The check below finds Previous set to it
    // before the inner line has had the focus, so the order of focusing and building matters here.
    auto* inner = new InputLine(R(20, 20, 200, 40), "~I~nner", &inner_text, TextChars, 40, 6,
                                -18, font, InputLineColours, false);
    dialog.Insert(inner);
    EXPECT_EQ(inner->Caret->Previous, outer->Caret);
    dialog.Show();
    inner->SetState(StateFocused, true);
    EXPECT_EQ(CurrentCaret, inner->Caret);
    inner->SetState(StateFocused, false);
    EXPECT_EQ(CurrentCaret, outer->Caret);
}

// ---- keys ----

struct Stroke {
    // Laid out as the BIOS delivers a key: scan code in the high byte, character in the low byte.
    // A plain 'x' leaves the scan code 0, while 0x4B34 is the keypad's Left key carrying the
    // character '4'.
    uint16_t code;
    uint8_t shift = 0;
};

// The expected fields describe the state after the last key. A sel_start greater than sel_end is a
// selection made backwards.
struct KeyCase {
    const char* name;
    std::vector<Stroke> keys;  // after focusing "abc": all selected, the caret at 3
    const char* text;
    int cur, sel_start, sel_end;
    bool consumed;             // the last key
    // A null pointer stands for the date set, which is a local of the test and so cannot be named
    // in the table's defaults.
    const CharSet* allowed = &TextChars;
    uint8_t max_len = 40;
};

// The bit for the left Shift key in the BIOS shift flags.
constexpr uint8_t kShift = 0x02;

TEST_F(InputLineTest, TheEditingKeys) {
    // Keys that are passed on must leave everything alone, so those rows keep the selection 0 to 3
    // that focusing made. For "a letter replaces them", Home and two Shift+Right select 0 to 2,
    // and 'x' takes the place of "ab": "xc" with the caret at 1. With a MaxLen of 3, 'x' at the
    // end of "abc" is swallowed, but replacing the full selection fits, because the selection is
    // removed before the length is checked.
    const KeyCase cases[] = {
        {"Right collapses at the end", {{kbRight}}, "abc", 3, 3, 3, true},
        {"Left", {{kbLeft}}, "abc", 2, 2, 2, true},
        {"Home", {{kbHome}}, "abc", 0, 0, 0, true},
        {"Home, Right", {{kbHome}, {kbRight}}, "abc", 1, 1, 1, true},
        {"Left stops at 0", {{kbHome}, {kbLeft}}, "abc", 0, 0, 0, true},
        {"End", {{kbHome}, {kbEnd}}, "abc", 3, 3, 3, true},
        {"Shift+Right twice selects two", {{kbHome}, {kbRight, kShift}, {kbRight, kShift}}, "abc",
         2, 0, 2, true},
        {"a letter replaces them", {{kbHome}, {kbRight, kShift}, {kbRight, kShift}, {'x'}}, "xc",
         1, 1, 1, true},
        {"Shift+Left", {{kbEnd}, {kbLeft, kShift}}, "abc", 2, 3, 2, true},
        {"Shift+End", {{kbHome}, {kbRight}, {kbEnd, kShift}}, "abc", 3, 1, 3, true},
        {"Shift+Home", {{kbEnd}, {kbHome, kShift}}, "abc", 0, 3, 0, true},
        {"Shift+keypad 4 extends and inserts nothing", {{kbEnd}, {0x4B34, kShift}}, "abc", 2, 3,
         2, true},
        {"keypad 4 without Shift is a digit", {{kbEnd}, {0x4B34}}, "abc4", 4, 4, 4, true},
        {"Del after the caret", {{kbHome}, {kbDel}}, "bc", 0, 0, 0, true},
        {"Del at the end passes on", {{kbEnd}, {kbDel}}, "abc", 3, 3, 3, false},
        {"Del removes the selection", {{kbDel}}, "", 0, 0, 0, true},
        {"Backspace", {{kbEnd}, {kbBackspace}}, "ab", 2, 2, 2, true},
        {"Backspace in the middle", {{kbHome}, {kbRight}, {kbBackspace}}, "bc", 0, 0, 0, true},
        {"Backspace at the start passes on", {{kbHome}, {kbBackspace}}, "abc", 0, 0, 0, false},
        {"Backspace removes the selection", {{kbEnd}, {kbLeft, kShift}, {kbBackspace}}, "ab", 2,
         2, 2, true},
        {"Ctrl+Y empties", {{kbHome}, {0x1519}}, "", 0, 0, 0, true},
        {"Ctrl+S is Left", {{0x1F13}}, "abc", 2, 2, 2, true},
        {"Ctrl+D is Right", {{kbHome}, {0x2004}}, "abc", 1, 1, 1, true},
        {"Ctrl+A is Home", {{0x1E01}}, "abc", 0, 0, 0, true},
        {"Ctrl+F is End", {{kbHome}, {0x2106}}, "abc", 3, 3, 3, true},
        {"Ctrl+G is Del", {{kbHome}, {0x2207}}, "bc", 0, 0, 0, true},
        {"Ctrl+H is Backspace", {{kbEnd}, {0x2308}}, "ab", 2, 2, 2, true},
        {"typing replaces the selection", {{'x'}}, "x", 1, 1, 1, true},
        {"typing inserts at the caret", {{kbHome}, {kbRight}, {'x'}}, "axbc", 2, 2, 2, true},
        {"Enter without a command passes on", {{kbEnter}}, "abc", 3, 0, 3, false},
        {"Up passes on", {{kbUp}}, "abc", 3, 0, 3, false},
        {"PgDn passes on", {{kbPgDn}}, "abc", 3, 0, 3, false},
        {"Esc passes on", {{kbEsc}}, "abc", 3, 0, 3, false},
        {"F2 passes on", {{0x3C00}}, "abc", 3, 0, 3, false},
        {"Ins: no overwrite mode", {{kbHome}, {kbIns}, {'x'}}, "xabc", 1, 1, 1, true},
        {"Alt+A passes on", {{0x1E00}}, "abc", 3, 0, 3, false},
        {"a letter outside the set passes on", {{kbEnd}, {'x'}}, "abc", 3, 3, 3, false,
         &DigitChars},
        {"a digit inside it", {{kbEnd}, {'7'}}, "abc7", 4, 4, 4, true, &DigitChars},
        {"the date set takes '/'", {{kbEnd}, {'/'}}, "abc/", 4, 4, 4, true, nullptr},
        {"beyond MaxLen: dropped but consumed", {{kbEnd}, {'x'}}, "abc", 3, 3, 3, true,
         &TextChars, 3},
        {"a replaced selection still makes room", {{'x'}}, "x", 1, 1, 1, true, &TextChars, 3},
        {"the style escape is not text", {{kbEnd}, {0x009D}}, "abc", 3, 3, 3, false},
    };
    const CharSet dates = DigitChars.With('/');
    for (const KeyCase& c : cases) {
        PString data("abc");
        // Removes the previous row's line, which would otherwise stay in the group and on the
        // screen.
        ClearDesktop();
        InputLine* line = NewLine(&data, c.allowed ? *c.allowed : dates, c.max_len);
        desktop.Show();
        line->SetState(StateFocused, true);
        bool consumed = false;
        // Overwritten by each key, so what remains is the answer to the last one.
        for (const Stroke& k : c.keys) consumed = Press(line, k.code, k.shift);
        EXPECT_EQ(data, PString(c.text)) << c.name;
        EXPECT_EQ(line->CurPos, c.cur) << c.name;
        EXPECT_EQ(line->SelStart, c.sel_start) << c.name;
        EXPECT_EQ(line->SelEnd, c.sel_end) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(line->TextWidth, orlo::TextWidth(font, data)) << c.name;
        // The screen shows the text and the caret where the fields say.
        const int16_t caret_x = int16_t(105 + orlo::TextWidth(font, data.substr(0, line->CurPos)));
        EXPECT_EQ(line->Caret->Area.A.X, caret_x) << c.name;
        EXPECT_TRUE(line->Caret->Drawn) << c.name;
        // The reference picture below is drawn without a highlight, so it can be compared only
        // when nothing is selected.
        if (line->SelStart == line->SelEnd) {
            EXPECT_EQ(Count(line->Bounds, 4), 0) << c.name << ": no highlight left";
            const Pixels shown = Snapshot(line->Bounds);
            // The caret has to be off before the field is painted over. Left on, it would be lost
            // under the fill while still counting as drawn, and the next inversion would go wrong.
            line->Caret->HideCaret();
            FillRect(line->Bounds, 15, SolidPattern);
            DrawText(R(105, line->Bounds.A.Y + 1, 199, 0), font, AlignLeft,
                     InputLineColours.Text(), data);
            line->Caret->ShowCaret();
            EXPECT_EQ(Snapshot(line->Bounds), shown) << c.name;
        }
    }
}

TEST_F(InputLineTest, EnterPostsTheCommandWhenThereIsOne) {
    PString data("abc");
    InputLine* line = NewLine(&data);
    // The table covers a line without a command, where Enter is passed on for the default button.
    // With one set, the line consumes Enter and puts the command in the queue.
    line->Command = 22;
    desktop.Show();
    line->SetState(StateFocused, true);
    EXPECT_TRUE(Press(line, kbEnter));
    Event e;
    ReadCommandEvent(e);
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Command, 22);
}

TEST_F(InputLineTest, TypingStopsWhereTheFieldIsFull) {
    PString data;
    InputLine* line = NewLine(&data);
    desktop.Show();
    line->SetState(StateFocused, true);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(Press(line, 'W')) << "consumed, also when dropped";
    const int w = Width("W");
    EXPECT_LT(line->TextWidth, 95);
    // Typing may fill the field up to 94 pixels, one more than the 93 to which SetData cuts. The
    // two checks say that the last accepted letter fits and one more of the same width would not.
    EXPECT_GE(line->TextWidth + w, 95);
    EXPECT_EQ(data, PString(size_t(line->TextWidth / w), 'W'));
    // A narrower letter still fits into what is left.
    const size_t before = data.size();
    Press(line, 'i');
    EXPECT_EQ(data.size(), before + (line->TextWidth <= 95 ? 1u : 0u));

    // A selection replaced by a letter too wide for the room it leaves: the selection goes,
    // and the screen shows it gone.
    line->SetData("WWWWWWWWiiii", false);  // 88 pixels; without the last "i", 86
    Press(line, kbEnd);
    Press(line, kbLeft, kShift);
    // Removing the selected "i" leaves 86 pixels, and a "W" of 10 would make 96, too wide for the
    // field. The letter is dropped, yet the selection it was to replace stays deleted.
    EXPECT_TRUE(Press(line, 'W'));
    EXPECT_EQ(data, PString("WWWWWWWWiii"));
    const Pixels shown = Snapshot(line->Bounds);
    // A full redraw must not change a pixel, which shows that the display kept up with the
    // deletion by itself.
    line->Show();
    EXPECT_EQ(Snapshot(line->Bounds), shown);
}

TEST_F(InputLineTest, APasswordShowsMasksAndStoresCapitals) {
    PString data;
    InputLine* line = NewLine(&data, TextChars, 10, true);
    desktop.Show();
    line->SetState(StateFocused, true);
    Press(line, 'a');
    Press(line, 'b');
    EXPECT_EQ(data, PString("AB"));
    // TextWidth measures the stored letters, while the caret, the drawing and the highlight go by
    // the masks. Using TextWidth to place anything on the screen would be wrong for a password.
    EXPECT_EQ(line->TextWidth, Width("AB")) << "the real letters' width";
    const int mask = Width("O");
    EXPECT_EQ(line->Caret->Area.A.X, 105 + 2 * mask);
    // The screen shows two masks.
    const Pixels shown = Snapshot(line->Bounds);
    line->Caret->HideCaret();
    FillRect(line->Bounds, 15, SolidPattern);
    DrawText(R(105, line->Bounds.A.Y + 1, 199, 0), font, AlignLeft, InputLineColours.Text(), "OO");
    line->Caret->ShowCaret();
    EXPECT_EQ(Snapshot(line->Bounds), shown);

    // The highlight covers the masks.
    Press(line, kbHome, kShift);
    // The right edge is inclusive: two masks from column 105 end at 105 + 2 * mask - 1.
    EXPECT_EQ(line->SelectionArea, R(105, line->Bounds.A.Y, 104 + 2 * mask, line->Bounds.B.Y));
    Rect right_of_caret = line->SelectionArea;
    right_of_caret.A.X = 106;  // the caret at 0 inverts the masks' first column
    EXPECT_EQ(Count(right_of_caret, 0), 0);
    EXPECT_GT(Count(line->SelectionArea, 15), 10) << "white masks on the selection colour";
}

TEST_F(InputLineTest, APasswordIsLimitedByTheMasksItShows) {
    PString data("iiiiiiiiiiiiiiiiiiii");  // 20 narrow letters: 14 masks fit into 93 pixels
    InputLine* line = NewLine(&data, TextChars, 40, true);
    // The letters alone would fit easily, so a shorter text shows that the masks set the limit.
    const size_t fit = size_t(93 / Width("O"));
    EXPECT_EQ(data.size(), fit);
    desktop.Show();
    line->SetState(StateFocused, true);
    Press(line, kbEnd);
    Press(line, 'i');
    // Typing goes by the looser limit of 94 pixels, so one more letter may get in after the cut to
    // 93. If a mask were 6 wide, 15 would fit, and a sixteenth would need 96 and be dropped.
    EXPECT_EQ(data.size(), (fit + 1) * Width("O") < 95 ? fit + 1 : fit);
    EXPECT_LE(int(data.size()) * Width("O"), 94) << "the masks stay inside the field";
}

// ---- the mouse ----

TEST_F(InputLineTest, AClickPutsTheCaretByTheHalvesOfTheCharacters) {
    PString data("abc");
    InputLine* line = NewLine(&data);
    desktop.Show();
    line->SetState(StateFocused, true);
    const int a = Width("a"), b = Width("b"), c = Width("c");
    struct Case {
        int x, position;
    };
    // Half a width is rounded down, and that column still belongs to the left half. For a letter 6
    // pixels wide, offsets 0 to 3 put the caret before it, 4 and 5 behind it.
    const Case cases[] = {
        {105, 0},
        {105 + a / 2, 0},          // the last column of the left half
        {105 + a / 2 + 1, 1},      // the first of the right half
        {105 + a - 1, 1},
        {105 + a, 1},              // b's first column
        {105 + a + b / 2, 1},
        {105 + a + b / 2 + 1, 2},
        {105 + a + b + c / 2, 2},
        {105 + a + b + c / 2 + 1, 3},
        {105 + a + b + c, 3},      // right of the text
        {190, 3},
    };
    for (const Case& k : cases) {
        MouseDown(line, k.x);
        EXPECT_EQ(line->CurPos, k.position) << k.x;
        // A single click also drops the old selection and starts a new, empty one at the caret,
        // which is where a drag would extend from.
        EXPECT_EQ(line->SelStart, k.position) << k.x;
    }
    MouseDown(line, 110, true);
    EXPECT_EQ(line->SelStart, 0);
    EXPECT_EQ(line->SelEnd, 3);
    EXPECT_EQ(line->CurPos, 3);
    EXPECT_EQ(Count(line->SelectionArea, 0), 0) << "highlighted";
}

// ---- in a running dialog ----

class InputLineDialogTest : public InputLineTest {
protected:
    // A dialog with two lines, OK as the default button, and Tab order first, second, OK.
    void Build(Dialog& d) {
        // Inserted in the reverse of the Tab order: the button first, the first line last. The
        // button has the focus when the dialog starts, so one Tab leads to the first line.
        d.Insert(StandardButton(20, 140, OptDefault, cmOK));
        second = new InputLine(R(20, 90, 250, 110), "~S~econd", &second_text, TextChars, 40, 6,
                               -18, font, InputLineColours, false);
        d.Insert(second);
        first = new InputLine(R(20, 40, 250, 60), "~F~irst", &first_text, TextChars, 40, 6, -18,
                              font, InputLineColours, false);
        d.Insert(first);
    }
    // Members of the fixture, so they outlive the dialog, which is a local of the test, and can
    // still be read after it has closed.
    PString first_text{"first"}, second_text{"second"};
    InputLine* first = nullptr;
    InputLine* second = nullptr;
};

TEST_F(InputLineDialogTest, TabbingInSelectsAllAndTypingReplacesIt) {
    Dialog d(R(-1, -1, 300, 200), DialogColours, "Lines", 0);
    Build(d);
    Key(kbTab);  // from OK to the first line
    Key('n');
    Key('e');
    Key('w');
    Key(kbTab);
    // Keys and steps are queued up front and played while Run is going. A step thus sees the
    // dialog as the keys before it left it, while the checks after Run see the finished state.
    Step([&] {
        EXPECT_TRUE(second->State & StateOpen);
        EXPECT_FALSE(first->State & StateOpen);
        EXPECT_EQ(CurrentCaret, second->Caret);
        EXPECT_EQ(second->SelEnd - second->SelStart, 6);
    });
    Key('2');
    Key(kbEnter);  // no command: the default button ends the dialog
    d.Run(true);
    EXPECT_EQ(d.EndEvent.Command, cmOK);
    EXPECT_EQ(first_text, PString("new"));
    EXPECT_EQ(second_text, PString("2"));
    EXPECT_EQ(CurrentCaret, nullptr);
}

TEST_F(InputLineDialogTest, TheLabelsHotLetterFocusesTheLine) {
    Dialog d(R(-1, -1, 300, 200), DialogColours, "Lines", 0);
    Build(d);
    // The tildes in "~S~econd" mark the hot letter. Reaching the line this way selects its text
    // just as Tab does.
    Key(AltKeyCode('S'));
    Step([&] {
        EXPECT_TRUE(second->State & StateFocused);
        EXPECT_EQ(second->SelStart, 0);
        EXPECT_EQ(second->SelEnd, 6);
        EXPECT_EQ(Count(second->SelectionArea, 4) > 0, true);
    });
    Key(kbEnter);
    d.Run(true);
    EXPECT_EQ(d.EndEvent.Command, cmOK);
}

TEST_F(InputLineDialogTest, AClickFocusesWithoutSelectingAndADragSelects) {
    Dialog d(R(-1, -1, 300, 200), DialogColours, "Lines", 0);
    Build(d);
    int x0 = 0, y = 0;
    Step([&] {
        // The line's place on the screen is read while the dialog is running, so this step has to
        // come before the mouse steps that use x0 and y.
        x0 = first->Bounds.A.X;
        y = first->Bounds.A.Y + 6;
    });
    // Into "first": a click after the "f"; then a press there and a drag to the right of
    // the field; then a double click.
    const auto at = [&](const char* left, int buttons) {
        // The step runs long after this call has returned, so left and buttons are captured by
        // value; references to them would dangle. One pixel past the given text is the left half
        // of the next letter, so "f" means position 1.
        Step([&, left, buttons] { Mouse(x0 + Width(left) + 1, y, uint8_t(buttons)); });
    };
    // Twenty timer ticks are about 1.1 seconds, enough to keep the next press from pairing with
    // the last one as a double click.
    const auto later = [&] { Step([&] { platform::AdvanceTicks(tm.machine(), 20); }); };
    at("f", 0);
    at("f", 1);
    at("f", 0);
    Step([&] {
        EXPECT_TRUE(first->State & StateFocused);
        EXPECT_EQ(first->CurPos, 1);
        EXPECT_EQ(first->SelStart, 1) << "nothing selected";
        EXPECT_EQ(first->SelEnd, 1);
        EXPECT_EQ(Count(first->Bounds, 4), 0);
    });
    later();
    // The press sets the fixed end at 1, and the moves with the button held pull the other end
    // along. Past the end of the field it stops at the text's length, 5.
    at("f", 1);
    at("fi", 1);
    at("fir", 1);
    Step([&] { Mouse(x0 + 240, y, 1); });  // past the end of the field
    Step([&] { Mouse(x0 + 240, y, 0); });
    Step([&] {
        EXPECT_EQ(first->SelStart, 1);
        EXPECT_EQ(first->SelEnd, 5);
        EXPECT_EQ(first->SelectionArea.A.X, x0 + Width("f"));
        EXPECT_EQ(first->SelectionArea.B.X, x0 + Width("first") - 1);
        EXPECT_FALSE(first->State & StatePressed) << "the release ended the press";
    });
    // Replaces the dragged selection "irst", leaving "fX".
    Key('X');
    later();
    // Two quick clicks without a pause between them make the double click, which selects both
    // remaining letters.
    at("", 1);
    at("", 0);
    at("", 1);
    at("", 0);
    Step([&] {
        EXPECT_EQ(first->SelStart, 0);
        EXPECT_EQ(first->SelEnd, 2);
    });
    Key(kbEnter);
    d.Run(true);
    EXPECT_EQ(first_text, PString("fX"));
}

}  // namespace
