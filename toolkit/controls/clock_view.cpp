/*
 * Shows date and time by polling DOS and comparing each reading with a stored stamp of two words.
 * Only a changed stamp leads to new text: a new time rebuilds TimeText alone, a new date both
 * texts and TimeX. DrawTime relies on the TimeX of the last full build, so BuildClockText has to
 * run before it, which the constructor sees to. TicksToNextChange works from the stored time
 * stamp, not from a new DOS reading.
 */
#include "toolkit/controls/clock_view.h"

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "system/config.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/core/input.h"

namespace orlo {

namespace {

constexpr uint16_t kFirstWeekday = 210;  // Sunday; Saturday is 216
constexpr uint16_t kFirstMonth = 220;    // January; December is 231
constexpr uint8_t kTwentyFourHours = 1;  // the time format setting

PString Cut(PString s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// Stores the stamp (first, second) and tells whether it differs from what was stored.
bool Restamp(uint16_t (&stored)[2], uint16_t first, uint16_t second) {
    if (stored[0] == first && stored[1] == second) return false;
    stored[0] = first;
    stored[1] = second;
    return true;
}

}  // namespace

ClockView::ClockView(const Rect& bounds, orlo::Font font, const ColourString& colours,
                     bool show_seconds)
    : StaticView(bounds), ShowSeconds(show_seconds) {
    TextOffset.Assign(0, 1);
    Colours = colours;
    Command = cmDateTime;
    PointerShape = &MouseShapes[PointerPencil];
    // Must be set before BuildClockText, which measures both texts in it to find TimeX.
    Font = font;
    ReadDateStamp();
    ReadTimeStamp();
    BuildClockText();
}

void ClockView::Draw() {
    FillRect(Bounds, Colours[0], SolidPattern);
    Rect r = Bounds;
    r.A.Y = int16_t(r.A.Y + TextOffset.Y);
    DrawText(r, Font, AlignCentre, Colours.Text(), DateText + TimeText);
}

void ClockView::DrawTime() {
    HidePointer();
    Rect r = Bounds;
    r.A.X = int16_t(r.A.X + TimeX);
    r.A.Y = int16_t(r.A.Y + TextOffset.Y);
    // The strip reaches from TimeX to the view's right edge, so a shorter new text leaves nothing
    // of the old one.
    FillRect(r, Colours[0], SolidPattern);
    DrawText(r, Font, AlignLeft, Colours.Text(), TimeText);
    ShowPointer();
}

void ClockView::ClockTick(bool time_phase) {
    if (time_phase) {
        if (!ReadTimeStamp()) return;
        BuildTimeText();
        if (State & StateShown) DrawTime();
    } else {
        if (!ReadDateStamp()) return;
        BuildClockText();
        if (!(State & StateShown)) return;
        HidePointer();
        Draw();
        ShowPointer();
    }
}

void ClockView::RefreshClock() {
    ReadTimeStamp();
    ReadDateStamp();
    BuildClockText();
    Show();
}

bool ClockView::ReadDateStamp() {
    // CX year, DH month, DL day, AL day of the week (0 Sunday).
    const platform::Regs r = platform::Int(0x21, 0x2A00);
    // Wednesday March 9, 1994 gives 94 + 3 * 256 = 862 and 9 + 3 * 256 = 777.
    return Restamp(DateStamp, uint16_t(r.cx % 100 | r.dh() << 8), uint16_t(r.dl() | r.al() << 8));
}

bool ClockView::ReadTimeStamp() {
    // CH hour, CL minute, DH second.
    const platform::Regs r = platform::Int(0x21, 0x2C00);
    // Without seconds the second word stays 0, so the stamp differs only when the minute or hour
    // does.
    return Restamp(TimeStamp, uint16_t(r.ch() | r.cl() << 8), ShowSeconds ? r.dh() : 0);
}

uint32_t ClockView::TicksToNextChange() const {
    const uint8_t* count_bytes = platform::Linear(platform::bda::kTickCount);
    int64_t count = 0;
    for (int i = 3; i >= 0; --i) count = count << 8 | count_bytes[i];
    // The first tick at or after a number of seconds since midnight.
    auto tick_at = [](int64_t seconds) { return (seconds * platform::kPitHz + 65535) / 65536; };
    const int64_t period = ShowSeconds ? 1 : 60;
    // At 19:05 without seconds this is 68700, and the change falls due at the first tick from
    // second 68760 on.
    const int64_t shown = (TimeStamp[0] & 0xFF) * 3600 + (TimeStamp[0] >> 8) * 60 + TimeStamp[1];
    const int64_t left = tick_at(shown + period) - count;
    // A count outside what is shown (past it; or before it, after midnight or when the clock
    // was set back) means a change is due now.
    return left >= 1 && left <= tick_at(period) + 1 ? uint32_t(left) : 1;
}

void ClockView::BuildTimeText() {
    const bool twelve_hours = Config.Settings.TimeFormat != kTwentyFourHours;
    unsigned hour = TimeStamp[0] & 0xFF;
    const bool pm = hour >= 12;
    if (twelve_hours && pm) hour -= 12;
    PString s = TwoDigits(hour) + ":" + TwoDigits(TimeStamp[0] >> 8);
    if (ShowSeconds) s += ":" + TwoDigits(TimeStamp[1]);
    if (twelve_hours) s += pm ? " PM" : " AM";
    TimeText = Cut(s + " -", kTimeTextMax);
}

void ClockView::BuildClockText() {
    BuildTimeText();
    const unsigned y = DateStamp[0] & 0xFF;
    // DOS dates begin in 1980, so 94 reads as 1994 and 5 as 2005.
    const PString year = DecimalText(y < 80 ? 2000 + y : 1900 + y);
    const PString day = DecimalText(DateStamp[1] & 0xFF);
    TextCatalog catalogue;
    const PString weekday = catalogue.Label(uint16_t(kFirstWeekday + (DateStamp[1] >> 8))) + " ";
    // DOS counts months from 1, hence the minus 1: March gives 219 + 3 = 222.
    const PString month = catalogue.Label(uint16_t(kFirstMonth - 1 + (DateStamp[0] >> 8))) + " ";
    PString s = weekday;
    // The setting picks the word order while Label picks the words by CurrentLanguage, so the two
    // have to agree.
    if (Config.Settings.Language == LanguageEnglish)
        s = "- " + weekday + month + day + ", " + year + ", ";
    else if (Config.Settings.Language == LanguageDutch)
        s = "- " + weekday + day + " " + month + year + ", ";
    DateText = Cut(s, kDateTextMax);
    const int date_width = TextWidth(Font, DateText);
    const int width = Bounds.Extent(true);
    // In a view 400 wide, with 200 for the date and 60 for the time, the line starts at 70 and the
    // time at 270.
    TimeX = int16_t((width - date_width - TextWidth(Font, TimeText)) / 2 + date_width);
}

}  // namespace orlo
