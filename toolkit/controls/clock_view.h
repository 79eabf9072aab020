// The clock: one line with the weekday, the date in words and the time, centred in the view,
// for example "- Wednesday March 9, 1994, 19:05 -". The idle routine polls DOS for it, the
// date and the time on alternate passes, and it redraws only what changed: the time part
// once a minute (every second with ShowSeconds), the whole line when the date changes.
//
// The texts follow the settings: the language (English "March 9, 1994", Dutch "9 Maart
// 1994") and the time format (24-hour "19:05", otherwise 12-hour "07:05 PM", where noon and
// midnight read 00). It is a static view whose click posts cmDateTime, which opens the date
// and time settings; its Font, its Colours (background, text) and its TextOffset are the
// static view's, and it draws its own two texts instead of Text.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "system/pstring.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/static_view.h"

namespace orlo {

constexpr uint16_t cmDateTime = 55;      // the date and time settings

class ClockView : public StaticView {
public:
    static constexpr size_t kDateTextMax = 50;
    static constexpr size_t kTimeTextMax = 15;

    // A clock showing the date and time of now. `colours`: background, text.
    ClockView(const Rect& bounds, orlo::Font font, const ColourString& colours, bool show_seconds);

    // The background, then date and time as one centred line.
    void Draw() override;

    // One poll: the time (true) or the date (false); redraws what changed.
    void ClockTick(bool time_phase);
    // Reads date and time again, rebuilds both texts and redraws the whole view, so that a
    // new time format, language or DOS date shows at once.
    void RefreshClock();
    // Read DOS, compare with the stamp, keep the new one; true when it changed.
    bool ReadDateStamp();
    bool ReadTimeStamp();
    // TimeText, DateText and TimeX.
    void BuildClockText();
    void BuildTimeText();
    // Redraws only the time part, where Draw put it.
    void DrawTime();
    // Timer ticks from now until the time it shows is over (its minute, or its second with
    // ShowSeconds), by the BIOS tick count; 1 when the count is already outside it.
    uint32_t TicksToNextChange() const;

    PString DateText;         // "- ", weekday, date in words, ", "
    PString TimeText;         // hour, minute, [seconds], [AM/PM], " -"
    uint16_t DateStamp[2] = {};  // (year mod 100, month), (day, day of week): low byte first
    uint16_t TimeStamp[2] = {};  // (hour, minute), (seconds or 0)
    bool ShowSeconds;
    int16_t TimeX = 0;        // where TimeText starts, from the view's left edge
};

}  // namespace orlo
