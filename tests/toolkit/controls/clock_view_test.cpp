// The clock on the VGA, reading the machine's DOS clock: the time text in both formats, the
// date text in both languages, the redraw of the time part alone, polling, and the click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "system/config.h"
#include "tests/toolkit/core/view_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/clock_view.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"

using namespace orlo;
using orlo::test::R;

namespace {

// A redraw leaves 15 in the view's corner, as the polling test checks. The tests mark pixels with
// 4, which is neither entry here nor the 3 of the cleared screen, so a mark that was painted over
// cannot be mistaken for one that survived.
constexpr ColourString kColours{15, 7};

// DOS function 2Bh takes the year in CX, the month in DH and the day in DL, so March 9 is passed
// as 0x0309. AL comes back 0 when DOS accepts the date. A failed ASSERT leaves this helper alone;
// the calling test runs on.
void SetDosDate(int year, int month, int day) {
    ASSERT_EQ(platform::Int(0x21, 0x2B00, 0, uint16_t(year), uint16_t(month << 8 | day)).al(), 0);
}

// Function 2Dh takes the hour in CH, the minute in CL and the second in DH: 19:05 is 0x1305 in CX.
// DL, the hundredths, stays 0.
void SetDosTime(int hour, int minute, int second) {
    ASSERT_EQ(platform::Int(0x21, 0x2D00, 0, uint16_t(hour << 8 | minute), uint16_t(second << 8)).al(),
              0);
}

using Pixels = std::vector<uint8_t>;

// Reads row by row with both corners included, so the pixel (x, y) lands at index (y - A.Y) *
// width + (x - A.X). The redraw test relies on this order to look up a single old pixel.
Pixels Snapshot(const Rect& r) {
    Pixels p;
    for (int16_t y = r.A.Y; y <= r.B.Y; ++y)
        for (int16_t x = r.A.X; x <= r.B.X; ++x) p.push_back(GetPixel(x, y));
    return p;
}

class ClockTest : public orlo::test::ViewMachineTest {
protected:
    // Config and CurrentLanguage are globals that outlive a test, hence the reset here and again
    // in TearDown. The DOS clock has to be set before a test builds its view, because the
    // constructor already reads it.
    void SetUp() override {
        ViewMachineTest::SetUp();
        Config = DefaultConfigRecord();
        CurrentLanguage = LanguageEnglish;
        SetDosDate(1994, 3, 9);
        SetDosTime(19, 5, 0);
        ClearScreen(3);
    }
    void TearDown() override {
        Config = DefaultConfigRecord();
        CurrentLanguage = LanguageEnglish;
        ViewMachineTest::TearDown();
    }
    // Sets the stored setting and the language in force together, so that the two agree whichever
    // of them is read.
    void Language(uint8_t language) {
        Config.Settings.Language = language;
        CurrentLanguage = language;
    }
    // The system font is 16 rows high, so the view is taller than the desktop's.
    const Rect bounds = R(100, 400, 539, 419);
};

TEST_F(ClockTest, TheTimeTextInBothFormats) {
    struct Case {
        uint8_t format;
        uint8_t hour, minute, second;
        bool seconds;
        const char* text;
    };
    const Case cases[] = {
        {1, 19, 5, 0, false, "19:05 -"},
        {0, 19, 5, 0, false, "07:05 PM -"},
        {2, 19, 5, 0, false, "07:05 PM -"},  // every format but 1 is the 12-hour one
        {0, 0, 30, 0, false, "00:30 AM -"},
        {0, 12, 0, 0, false, "00:00 PM -"},  // noon, and
        {0, 0, 0, 0, false, "00:00 AM -"},   // midnight read 00
        {0, 11, 59, 0, false, "11:59 AM -"},
        {1, 0, 0, 0, false, "00:00 -"},
        {1, 23, 59, 7, true, "23:59:07 -"},
        {0, 13, 1, 9, true, "01:01:09 PM -"},
    };
    ClockView clock(bounds, SystemFont, kColours, false);
    for (const Case& c : cases) {
        Config.Settings.TimeFormat = c.format;
        clock.ShowSeconds = c.seconds;
        // The stamp holds the hour in the low byte and the minute in the high byte: 19:05 is 19 +
        // 5 * 256 = 1299. Filling the stamps by hand lets BuildTimeText format times that the DOS
        // clock does not show.
        clock.TimeStamp[0] = uint16_t(c.hour | c.minute << 8);
        clock.TimeStamp[1] = c.second;
        clock.BuildTimeText();
        EXPECT_EQ(clock.TimeText.str(), c.text) << int(c.format) << " " << int(c.hour) << ":"
                                                << int(c.minute);
    }
}

TEST_F(ClockTest, ItStartsWithTheDosDateAndTime) {
    ClockView clock(bounds, SystemFont, kColours, false);
    EXPECT_EQ(clock.DateText.str(), "- Wednesday March 9, 1994, ");
    EXPECT_EQ(clock.TimeText.str(), "19:05 -");
    // The first date word is the year since 1900 with the month above it, the second the day with
    // the weekday above it. DOS counts weekdays from Sunday as 0, so Wednesday gives 3.
    EXPECT_EQ(clock.DateStamp[0], 94 | 3 << 8);
    EXPECT_EQ(clock.DateStamp[1], 9 | 3 << 8);
    EXPECT_EQ(clock.TimeStamp[0], 19 | 5 << 8);
    EXPECT_EQ(clock.TimeStamp[1], 0) << "no seconds without ShowSeconds";
    EXPECT_EQ(clock.Command, cmDateTime);
    EXPECT_EQ(clock.PointerShape, &MouseShapes[PointerPencil]);
    const int date = TextWidth(SystemFont, clock.DateText);
    const int time = TextWidth(SystemFont, clock.TimeText);
    // Date and time are centred as one line in the 440 columns from 100 to 539, and TimeX is
    // relative to the view's left edge. With a date 200 wide and a time 50 wide it would be 95 +
    // 200 = 295.
    EXPECT_EQ(clock.TimeX, (440 - date - time) / 2 + date);
}

TEST_F(ClockTest, TheDateTextInBothLanguages) {
    struct Case {
        uint8_t language;
        int year, month, day;
        const char* text;
    };
    const Case cases[] = {
        {LanguageEnglish, 1994, 3, 9, "- Wednesday March 9, 1994, "},
        {LanguageDutch, 1994, 3, 9, "- Woensdag 9 Maart 1994, "},
        {LanguageEnglish, 2001, 1, 1, "- Monday January 1, 2001, "},  // a year below 80 is 20xx
        {LanguageDutch, 2079, 7, 14, "- Vrijdag 14 Juli 2079, "},
        {LanguageEnglish, 1980, 12, 31, "- Wednesday December 31, 1980, "},
        {2, 1994, 3, 10, "Thursday "},  // another language: the weekday alone
    };
    for (const Case& c : cases) {
        Language(c.language);
        SetDosDate(c.year, c.month, c.day);
        // A new view for each row, since the constructor is what reads the date and builds the
        // text here.
        ClockView clock(bounds, SystemFont, kColours, false);
        EXPECT_EQ(clock.DateText.str(), c.text);
    }
}

TEST_F(ClockTest, ANewMinuteRedrawsTheTimePartAloneWhereTheWholeLinePutsIt) {
    ClockView clock(bounds, SystemFont, kColours, false);
    clock.Show();
    const Pixels at_1905 = Snapshot(bounds);
    // A mark on the date part, just left of the time.
    const Point mark{int16_t(bounds.A.X + clock.TimeX - 1), int16_t(bounds.A.Y + 8)};
    FillRect(Rect{mark, mark}, 4, SolidPattern);

    SetDosTime(19, 6, 0);
    // The flag picks the phase: false polls the date, true the time. A new minute therefore goes
    // unnoticed until the second call.
    clock.ClockTick(false);
    EXPECT_EQ(GetPixel(mark.X, mark.Y), 4) << "the date did not change: nothing drawn";
    clock.ClockTick(true);
    EXPECT_EQ(clock.TimeText.str(), "19:06 -");
    EXPECT_EQ(GetPixel(mark.X, mark.Y), 4) << "the date part is left alone";
    // Puts the marked pixel back to its 19:05 colour, or the mark itself would make the comparison
    // with a full drawing fail. The mark is 8 rows down, so its index is 8 * 440 + TimeX - 1.
    FillRect(Rect{mark, mark}, at_1905[size_t((mark.Y - bounds.A.Y) * 440 + (mark.X - bounds.A.X))],
             SolidPattern);
    const Pixels after_tick = Snapshot(bounds);
    EXPECT_NE(after_tick, at_1905);

    // Exactly what drawing the whole line at 19:06 gives.
    ClearScreen(3);
    clock.Draw();
    EXPECT_EQ(Snapshot(bounds), after_tick);
}

TEST_F(ClockTest, APollRedrawsOnlyWhatChangedAndNothingWhileHidden) {
    ClockView clock(bounds, SystemFont, kColours, false);
    clock.Show();
    const Point mark{int16_t(bounds.B.X - 1), int16_t(bounds.B.Y - 1)};  // in the time part
    FillRect(Rect{mark, mark}, 4, SolidPattern);
    clock.ClockTick(true);
    clock.ClockTick(false);
    EXPECT_EQ(GetPixel(mark.X, mark.Y), 4) << "the same minute and date: nothing drawn";

    // A new day: the whole line.
    SetDosDate(1994, 3, 10);
    clock.ClockTick(true);
    EXPECT_EQ(GetPixel(mark.X, mark.Y), 4) << "the time phase does not look at the date";
    clock.ClockTick(false);
    EXPECT_EQ(clock.DateText.str(), "- Thursday March 10, 1994, ");
    EXPECT_EQ(GetPixel(mark.X, mark.Y), 15);
    const Pixels drawn = Snapshot(bounds);

    // Not on the screen: the texts follow, the pixels stay.
    clock.Hide();
    SetDosDate(1994, 3, 11);
    SetDosTime(20, 0, 0);
    clock.ClockTick(false);
    clock.ClockTick(true);
    EXPECT_EQ(clock.DateText.str(), "- Friday March 11, 1994, ");
    EXPECT_EQ(clock.TimeText.str(), "20:00 -");
    EXPECT_EQ(Snapshot(bounds), drawn);
}

TEST_F(ClockTest, WithSecondsTheTimePartChangesEverySecond) {
    ClockView clock(bounds, SystemFont, kColours, true);
    clock.Show();
    EXPECT_EQ(clock.TimeText.str(), "19:05:00 -");
    const Pixels before = Snapshot(bounds);
    // Hour and minute stay the same, so the redraw can come from the seconds in TimeStamp[1]
    // alone.
    SetDosTime(19, 5, 7);
    clock.ClockTick(true);
    EXPECT_EQ(clock.TimeText.str(), "19:05:07 -");
    EXPECT_EQ(clock.TimeStamp[1], 7);
    EXPECT_NE(Snapshot(bounds), before);
}

TEST_F(ClockTest, RefreshShowsANewTimeFormatAndLanguageAtOnce) {
    ClockView clock(bounds, SystemFont, kColours, false);
    clock.Show();
    const Pixels before = Snapshot(bounds);
    // A poll compares date and time, and neither moves when a setting changes. Whoever changes the
    // format or the language has to call RefreshClock to get new texts on the screen.
    Config.Settings.TimeFormat = 0;
    Language(LanguageDutch);
    clock.ClockTick(true);
    clock.ClockTick(false);
    EXPECT_EQ(clock.TimeText.str(), "19:05 -") << "a poll sees no change";
    EXPECT_EQ(Snapshot(bounds), before);

    clock.RefreshClock();
    EXPECT_EQ(clock.DateText.str(), "- Woensdag 9 Maart 1994, ");
    EXPECT_EQ(clock.TimeText.str(), "07:05 PM -");
    const Pixels refreshed = Snapshot(bounds);
    EXPECT_NE(refreshed, before);
    ClearScreen(3);
    clock.Draw();
    EXPECT_EQ(Snapshot(bounds), refreshed);
}

TEST_F(ClockTest, AClickPostsTheDateAndTimeCommand) {
    Group desktop(R(0, 0, 639, 479));
    auto* clock = new ClockView(bounds, SystemFont, kColours, false);
    desktop.Insert(clock);
    TopView = &desktop;
    desktop.Show();
    Event e;
    e.What = evMouseDown;
    e.Buttons = 1;
    e.Position = Point{300, 410};
    desktop.HandleEvent(e);
    // The event is reused, so the release happens at the position of the press, inside the clock.
    // The command does not come back in this event, which ends up as evNothing; it is fetched from
    // the command queue below.
    e.What = evMouseUp;
    e.Buttons = 0;
    desktop.HandleEvent(e);
    EXPECT_EQ(e.What, evNothing);
    Event command;
    ReadCommandEvent(command);
    EXPECT_EQ(command.What, evCommand);
    EXPECT_EQ(command.Command, cmDateTime);
}

}  // namespace
