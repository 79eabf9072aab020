// The settings dialogs on an in-process machine: the date and time texts and how they set the
// DOS clock, the communication dialog's settings and the commands it posts, and the mouse
// settings reaching the input driver and the mouse driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/settings_dialogs.h"
#include "platform/pc.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"

using namespace orlo;

namespace {

// Drives the settings dialogs and their helper functions through the globals they share: the
// Config.Settings block, the live mouse and caret values, and the DOS clock. Key presses and Step
// callbacks are queued first, and the dialog call that follows works through them in that order,
// so everything the dialog is to receive, including the closing Enter or Esc, must be queued
// before it is opened. After the call the tests compare the stored settings, the live values and
// the posted commands. The table-driven tests set their starting state again for each row, because
// a row may change it.
class SettingsTest : public orlo::test::CatalogueMachineTest {
protected:

    // Sets the date with INT 21h function 2Bh and then the time with 2Dh; both give AL = 0 when
    // DOS accepts the values. Month and day, hour and minute share a register, high byte first: 9
    // March goes in as 0x0309. The hundredths are set to 0. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void SetClock(int year, int month, int day, int hour, int minute, int second) {
        ASSERT_EQ(platform::Int(0x21, 0x2B00, 0, uint16_t(year), uint16_t(month << 8 | day)).al(), 0);
        ASSERT_EQ(platform::Int(0x21, 0x2D00, 0, uint16_t(hour << 8 | minute),
                                uint16_t(second << 8)).al(), 0);
    }
    // "YYYY-MM-DD HH:MM:SS.hh" of the DOS clock.
    static std::string Clock() {
        // Function 2Ah gives the year in CX and month and day in DH and DL; 2Ch gives hour and
        // minute in CH and CL, seconds and hundredths in DH and DL.
        const platform::Regs d = platform::Int(0x21, 0x2A00);
        const platform::Regs t = platform::Int(0x21, 0x2C00);
        char text[32];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u", d.cx, d.dh(), d.dl(),
                      t.ch(), t.cl(), t.dh(), t.dl());
        return text;
    }
    // Characters as the BIOS gives them on a US keyboard: digits, "/" and ":".
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) {
            // The digits 1 to 9 have the scan codes 2 to 10, so '7' gives 7 - 1 + 2 = 8; 0 comes
            // after 9 with 0x0B. The formula holds for no characters but these, so a new one in a
            // test text needs its own case here.
            uint16_t scan = *c == '0' ? 0x0B : *c == '/' ? 0x35 : *c == ':' ? 0x27 : uint16_t(*c - '1' + 2);
            // BIOS key word: scan code in the high byte, character in the low one, so '7' is
            // queued as 0x0837.
            Key(uint16_t(scan << 8 | uint8_t(*c)));
        }
    }
    // The idle routine's call of the idle hook, which the loops of these tests leave out.
    void IdlePass() { Step([] { IdleHook(false, 0); }); }
};

TEST_F(SettingsTest, DateTimeTextFollowsTheDateOrder) {
    SetClock(1994, 3, 9, 19, 5, 0);
    const struct {
        uint8_t order;
        const char* date;
    } cases[] = {{0, "09/03/94"}, {1, "03/09/94"}, {2, "94/03/09"}, {3, "03/09/94"}, {255, "03/09/94"}};
    // Orders 0, 1 and 2 are day, month or year first; other values, here 3 and 255, give the same
    // text as 1.
    for (const auto& c : cases) {
        Config.Settings.DateOrder = c.order;
        EXPECT_EQ(DateTimeText(true).str(), c.date) << int(c.order);
    }
    Config.Settings.TimeFormat = 0;  // the dialog's time is 24-hour whatever the clock shows
    EXPECT_EQ(DateTimeText(false).str(), "19:05:00");
    // Midnight and a single-digit second show that each part keeps its leading zero, and 2003 that
    // the year is cut to two digits.
    SetClock(2003, 12, 31, 0, 0, 9);
    Config.Settings.DateOrder = 0;
    EXPECT_EQ(DateTimeText(true).str(), "31/12/03");
    EXPECT_EQ(DateTimeText(false).str(), "00:00:09");
}

TEST_F(SettingsTest, SetDateTimeFromTextSetsWhatIsWellFormedAndPossible) {
    // Two-digit years from 80 up belong to 1980 and later, those below to 2000 and later: 80 is
    // 1980 but 79 is 2079. A larger year is still added to 1900, so 1994 becomes 3894 and is
    // refused. Each field may be one digit long, but there must be exactly three, none empty, with
    // the separator of their kind. Setting a date keeps the time and the other way round.
    const struct {
        const char* text;
        bool date;
        uint8_t order;
        bool ok;
        const char* clock;  // after the call, from 1994-03-09 19:05:00.00
    } cases[] = {
        {"1/2/3", true, 0, true, "2003-02-01 19:05:00.00"},
        {"1/2/3", true, 1, true, "2003-01-02 19:05:00.00"},
        {"1/2/3", true, 2, true, "2001-02-03 19:05:00.00"},
        {"1/2/3", true, 9, true, "2003-01-02 19:05:00.00"},  // an unknown order reads as 1
        {"1/1/80", true, 0, true, "1980-01-01 19:05:00.00"},
        {"1/1/79", true, 0, true, "2079-01-01 19:05:00.00"},
        {"29/02/96", true, 0, true, "1996-02-29 19:05:00.00"},
        {"7:5:0", false, 0, true, "1994-03-09 07:05:00.00"},
        {"23:59:59", false, 0, true, "1994-03-09 23:59:59.00"},
        // Malformed.
        {"", true, 0, false, nullptr},
        {"/1/2", true, 0, false, nullptr},
        {"1/2", true, 0, false, nullptr},
        {"1/2/", true, 0, false, nullptr},
        {"1//2", true, 0, false, nullptr},
        {"1/2/3/4", true, 0, false, nullptr},
        {"1:2:3", true, 0, false, nullptr},
        {"12:30", false, 0, false, nullptr},
        {":1:2", false, 0, false, nullptr},
        {"1:2:x", false, 0, false, nullptr},
        // Well formed, but no date or time DOS takes.
        {"13/13/94", true, 0, false, nullptr},
        {"31/02/94", true, 0, false, nullptr},
        {"0/1/94", true, 0, false, nullptr},
        {"3/9/1994", true, 1, false, nullptr},  // the year 3894
        {"1/1/99999", true, 0, false, nullptr},
        {"25:00:00", false, 0, false, nullptr},
        {"12:60:00", false, 0, false, nullptr},
        {"256:0:0", false, 0, false, nullptr},  // not hour 0
    };
    for (const auto& c : cases) {
        // The accepted rows move the clock, so each row starts from the same moment again.
        SetClock(1994, 3, 9, 19, 5, 0);
        Config.Settings.DateOrder = c.order;
        EXPECT_EQ(SetDateTimeFromText(PString(c.text), c.date), c.ok) << c.text;
        // A refused text must leave the clock as it was; the rows with a null clock expect the
        // starting moment.
        EXPECT_EQ(Clock(), c.clock ? c.clock : "1994-03-09 19:05:00.00") << c.text;
    }
}

TEST_F(SettingsTest, ApplyMouseSettingsReachesTheInputAndMouseDrivers) {
    // The ratio runs against the sensitivity: 1 gives 15, 11 gives 5 and 15 gives 1. Both axes get
    // the same ratio, and the one blink value sets both the on and the off time of the caret.
    for (int16_t sensitivity : {1, 11, 15}) {
        SensitivityValue = sensitivity;
        BlinkValue = 15;
        DoubleClickValue = 3;
        ApplyMouseSettings(false, 0);
        EXPECT_EQ(MouseRatio.X, 16 - sensitivity);
        EXPECT_EQ(MouseRatio.Y, 16 - sensitivity);
        EXPECT_EQ(tm.machine().mouse.ratio_x, 16 - sensitivity);
        EXPECT_EQ(tm.machine().mouse.ratio_y, 16 - sensitivity);
        EXPECT_EQ(CaretOffTicks, 15);
        EXPECT_EQ(CaretOnTicks, 15);
        EXPECT_EQ(DoubleClickTicks, 3);
    }
}

TEST_F(SettingsTest, CommunicationDialogStoresItsChoicesOnOk) {
    // OK posts 18 when the language changes and 16 when only the time format does; with both
    // changed, 18 stands alone. The date order follows the language on OK, 1 for English and 0 for
    // Dutch, even if nothing was chosen: order 2 becomes 1 in the "nothing changed" row. A
    // language the dialog doesn't know keeps its value and its date order unless another is
    // chosen, while an unknown time format becomes 0 and counts as a change.
    const struct {
        const char* name;
        uint8_t language, time_format, date_order;
        std::vector<char> alt_letters;  // in the dialog's language
        uint16_t end;
        std::vector<uint16_t> posted;
        uint8_t language_after, time_format_after, date_order_after;
    } cases[] = {
        {"English to Dutch", 0, 1, 1, {'D'}, kbEnter, {18}, 1, 1, 0},
        {"Dutch to English", 1, 1, 0, {'E'}, kbEnter, {18}, 0, 1, 1},
        {"the time format alone", 0, 1, 1, {'1'}, kbEnter, {16}, 0, 0, 1},
        {"both: only the rebuild", 0, 0, 1, {'2', 'D'}, kbEnter, {18}, 1, 1, 0},
        {"nothing changed", 0, 1, 2, {}, kbEnter, {}, 0, 1, 1},
        {"Cancel", 0, 1, 1, {'D', '1'}, kbEsc, {}, 0, 1, 1},
        {"an unknown language stays", 7, 1, 2, {'1'}, kbEnter, {16}, 7, 0, 2},
        {"an unknown language chosen away", 7, 1, 2, {'E'}, kbEnter, {18}, 0, 1, 1},
        {"an unknown time format", 0, 9, 1, {}, kbEnter, {16}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SettingsBlock& s = Config.Settings;
        // The dialog runs in the current language, so the two are set together; the checks below
        // expect them still equal afterwards.
        s.Language = CurrentLanguage = c.language;
        s.TimeFormat = c.time_format;
        s.DateOrder = c.date_order;
        for (char letter : c.alt_letters) Alt(letter);
        Key(c.end);
        CommunicationDialog();
        // Each row is compared with its own commands alone, so none from an earlier row may still
        // be waiting here.
        EXPECT_EQ(test::PostedCommands(), c.posted) << c.name;
        EXPECT_EQ(s.Language, c.language_after) << c.name;
        EXPECT_EQ(CurrentLanguage, c.language_after) << c.name;
        EXPECT_EQ(s.TimeFormat, c.time_format_after) << c.name;
        EXPECT_EQ(s.DateOrder, c.date_order_after) << c.name;
    }
}

TEST_F(SettingsTest, CommunicationDialogSounds) {
    SettingsBlock& s = Config.Settings;
    // Errors on, questions off, messages on; Alt+O, Alt+Q and Alt+N toggle them.
    for (uint16_t end : {kbEsc, kbEnter}) {
        s.BeepErrors = 1, s.BeepQuestions = 0, s.BeepMessages = 1;
        Alt('O');
        Alt('Q');
        Alt('N');
        Key(end);
        CommunicationDialog();
        EXPECT_TRUE(test::PostedCommands().empty());
        const bool ok = end == kbEnter;
        EXPECT_EQ(s.BeepErrors, ok ? 0 : 1);
        EXPECT_EQ(s.BeepQuestions, ok ? 1 : 0);
        EXPECT_EQ(s.BeepMessages, ok ? 0 : 1);
    }
}

TEST_F(SettingsTest, DateTimeDialogSetsEachFieldOnItsOwn) {
    // Date and time are judged separately: a refused one brings its error box, 224 for the date or
    // 225 for the time, and the other is still set. Command 16 is posted when at least one field
    // was accepted, which includes fields left unchanged, and not when both fail or on Esc.
    const struct {
        const char* name;
        const char* date;  // typed into the date field (date order 1), nullptr: left alone
        const char* time;
        uint16_t end;
        std::vector<uint16_t> errors;
        std::vector<uint16_t> posted;
        const char* clock;
    } cases[] = {
        {"unchanged", nullptr, nullptr, kbEnter, {}, {16}, "1994-03-09 19:05:00.00"},
        {"both", "1/2/3", "7:5:0", kbEnter, {}, {16}, "2003-01-02 07:05:00.00"},
        {"Esc", "1/2/3", "7:5:0", kbEsc, {}, {}, "1994-03-09 19:05:00.00"},
        {"a malformed date", "1/2", "7:5:0", kbEnter, {224}, {16}, "1994-03-09 07:05:00.00"},
        {"a date DOS refuses", "13/13/94", "7:5:0", kbEnter, {224}, {16}, "1994-03-09 07:05:00.00"},
        {"a time DOS refuses", "1/2/3", "25:00:00", kbEnter, {225}, {16}, "2003-01-02 19:05:00.00"},
        {"neither", "/1/2", "12:30", kbEnter, {224, 225}, {}, "1994-03-09 19:05:00.00"},
    };
    Config.Settings.DateOrder = 1;
    for (const auto& c : cases) {
        SetClock(1994, 3, 9, 19, 5, 0);
        // Runs once the dialog is open, before any of the keys queued below. The expected corner
        // centres a 260 by 195 box in the 639 by 479 extent: (639 - 260) / 2 = 189 across and (479
        // - 195) / 2 = 142 down.
        Step([] {
            ASSERT_NE(TopView, nullptr);
            EXPECT_EQ(TopView->HelpCtx, 91);
            EXPECT_EQ(TopView->Bounds.A.X, (639 - 260) / 2);
            EXPECT_EQ(TopView->Bounds.A.Y, (479 - 195) / 2);
        });
        // The Alt key goes to the field, and the typed text then stands in place of what the field
        // showed. A null text leaves the field as the dialog filled it.
        if (c.date) {
            Alt('D');
            Type(c.date);
        }
        if (c.time) {
            Alt('T');
            Type(c.time);
        }
        Key(c.end);
        // Queued after the closing key because the boxes come up in answer to it, the date's
        // before the time's.
        for (uint16_t code : c.errors) ExpectErrorBox(code);
        DateTimeDialog();
        EXPECT_EQ(TopView, nullptr) << c.name;
        EXPECT_EQ(test::PostedCommands(), c.posted) << c.name;
        // The first 19 characters end with the seconds, so the hundredths are left out of the
        // comparison.
        EXPECT_EQ(Clock().substr(0, 19), std::string(c.clock).substr(0, 19)) << c.name;
    }
}

// Fixture for the mouse dialog, which replaces the idle hook while it is open and changes live
// values before OK is pressed. It gives the settings, the live variables and the mouse driver the
// same known start, so that a test can tell a restored value from a previewed one.
class MouseDialogTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The hook does nothing; its address is the mark by which a test sees that the dialog put
        // the earlier hook back.
        IdleHook = RecordingHook;
        // Live values that differ from what the settings make of them.
        SettingsBlock& s = Config.Settings;
        // X and Y differ, and so do the caret's off and on times. The sliders can only make equal
        // pairs, so finding 5 and 9 or 5 and 7 again proves that the old values were restored and
        // not worked out from a slider.
        s.MouseRatioX = 5, s.MouseRatioY = 9;
        s.CaretOffTicks = 5, s.CaretOnTicks = 7;
        s.DoubleClickTicks = 8;
        MouseRatio = Point{5, 9};
        SetMouseRatio(5, 9);
        CaretOffTicks = 5, CaretOnTicks = 7;
        DoubleClickTicks = 8;
    }
    void TearDown() override {
        // The hook is a global, so it is put back before the base class takes its part down.
        IdleHook = NoIdleHook;
        SettingsTest::TearDown();
    }
    static void RecordingHook(bool, uint16_t) {}

    // The sensitivity two steps up and the blink interval one step down, then applied as an
    // idle pass does.
    void Preview() {
        // Ratio 5 is sensitivity 16 - 5 = 11; two steps up make 13, which gives ratio 3. The blink
        // interval starts from the off time 5 and goes to 4, and both caret times take it.
        Alt('S');
        Key(kbRight);
        Key(kbRight);
        Alt('C');
        Key(kbLeft);
        // Moving a slider alone does not reach the live values here; the idle hook carries them
        // over, so this must come after the slider keys and before the checks.
        IdlePass();
        // The checks are a step of their own so that they run while the dialog is still open,
        // before the closing key.
        Step([this] {
            EXPECT_EQ(MouseRatio.X, 3);
            EXPECT_EQ(MouseRatio.Y, 3);
            EXPECT_EQ(tm.machine().mouse.ratio_x, 3);
            EXPECT_EQ(CaretOffTicks, 4);
            EXPECT_EQ(CaretOnTicks, 4);
        });
    }
};

TEST_F(MouseDialogTest, ThePreviewIsUndoneUnlessOk) {
    Step([] {
        ASSERT_NE(TopView, nullptr);
        EXPECT_EQ(TopView->HelpCtx, 90);
        EXPECT_EQ(TopView->Bounds.A.X, (639 - 261) / 2);
        EXPECT_EQ(IdleHook, &ApplyMouseSettings) << "the dialog's own idle hook";
    });
    // Only queues the keys and checks; they are played inside MouseDialog below, after the step
    // above.
    Preview();
    Key(kbEsc);
    MouseDialog();
    EXPECT_EQ(IdleHook, &RecordingHook);
    EXPECT_EQ(MouseRatio.X, 5);
    EXPECT_EQ(MouseRatio.Y, 9);
    EXPECT_EQ(tm.machine().mouse.ratio_x, 5);
    EXPECT_EQ(tm.machine().mouse.ratio_y, 9);
    EXPECT_EQ(CaretOffTicks, 5);
    EXPECT_EQ(CaretOnTicks, 7);
    EXPECT_EQ(DoubleClickTicks, 8);
    // The settings block must be untouched too, as the preview changes live values only.
    EXPECT_EQ(uint16_t(Config.Settings.MouseRatioY), 9);
    EXPECT_EQ(uint16_t(Config.Settings.CaretOnTicks), 7);
}

TEST_F(MouseDialogTest, OkStoresTheSlidersInTheSettings) {
    Preview();
    // Takes the double-click slider from 8 to 7. No idle pass is queued after this, so the live
    // value of 7 checked at the end has to come from OK itself.
    Alt('D');
    Key(kbLeft);
    Key(kbEnter);
    MouseDialog();
    const SettingsBlock& s = Config.Settings;
    EXPECT_EQ(uint16_t(s.MouseRatioX), 3);
    EXPECT_EQ(uint16_t(s.MouseRatioY), 3) << "Y follows X";
    EXPECT_EQ(uint16_t(s.CaretOffTicks), 4);
    EXPECT_EQ(uint16_t(s.CaretOnTicks), 4);
    EXPECT_EQ(uint16_t(s.DoubleClickTicks), 7);
    EXPECT_EQ(MouseRatio.Y, 3);
    EXPECT_EQ(tm.machine().mouse.ratio_y, 3);
    EXPECT_EQ(DoubleClickTicks, 7);
}

TEST_F(MouseDialogTest, SlidersStartInTheirRange) {
    SettingsBlock& s = Config.Settings;
    // A sensitivity of 16 is above the slider's range and is pulled to 15, so OK stores ratio 16 -
    // 15 = 1. In the same way a blink interval of 40 becomes 15 and a double-click time of 0
    // becomes 1, although no slider is touched.
    s.MouseRatioX = 0;  // sensitivity 16
    s.CaretOffTicks = 40;
    s.DoubleClickTicks = 0;
    Key(kbEnter);
    MouseDialog();
    EXPECT_EQ(uint16_t(s.MouseRatioX), 1);
    EXPECT_EQ(uint16_t(s.CaretOffTicks), 15);
    EXPECT_EQ(uint16_t(s.CaretOnTicks), 15);
    EXPECT_EQ(uint16_t(s.DoubleClickTicks), 1);
}

}  // namespace
