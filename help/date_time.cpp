// The date and time dialog, and the date and time as it shows and takes them, through the
// DOS clock.
#include <cstdint>

#include "help/settings_dialogs.h"
#include "platform/pc.h"
#include "shell/commands.h"
#include "system/config.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/core/button.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr uint16_t kHelpContext = 91;
constexpr uint16_t kInvalidDate = 224;
constexpr uint16_t kInvalidTime = 225;
constexpr uint8_t kFieldLength = 8;  // "hh:mm:ss", "dd/mm/yy"

InputLine* Field(int16_t x, int16_t right, uint16_t label, PString* text, uint8_t separator) {
    return new InputLine(Rect{{x, 74}, {right, 94}}, Catalogue->Label(label), text,
                         DigitChars.With(separator), kFieldLength, InputLineLabelOffset.X,
                         InputLineLabelOffset.Y, ToolkitFont(2), InputLineColours, false);
}

// Where day, month and year stand in a date text of the date order: day/month/year,
// month/day/year or year/month/day (every other order is read as the second).
struct DateFields {
    int day, month, year;
};
DateFields FieldsOf(uint8_t date_order) {
    switch (date_order) {
        case 0: return {0, 1, 2};
        case 2: return {2, 1, 0};
        default: return {1, 0, 2};
    }
}

// The decimal value of a run of digits; false for an empty run or any other character.
// Values beyond 16 bits stay beyond them, for the range checks to refuse.
bool DecimalValue(const uint8_t* first, const uint8_t* last, uint32_t& value) {
    if (first == last) return false;
    value = 0;
    for (const uint8_t* p = first; p != last; ++p) {
        if (*p < '0' || *p > '9') return false;
        if (value <= 0xFFFF) value = value * 10 + (*p - '0');
    }
    return true;
}

// The three numbers of "n1 sep n2 sep n3", each non-empty and of digits only.
bool ThreeNumbers(const PString& text, uint8_t separator, uint32_t (&numbers)[3]) {
    const uint8_t* p = text.begin();
    const uint8_t* end = text.end();
    for (int i = 0; i < 2; ++i) {
        const uint8_t* sep = p;
        while (sep != end && *sep != separator) ++sep;
        if (sep == end || !DecimalValue(p, sep, numbers[i])) return false;
        p = sep + 1;
    }
    return DecimalValue(p, end, numbers[2]);
}

}  // namespace

PString DateTimeText(bool date) {
    if (!date) {
        // CH hour, CL minute, DH second.
        const platform::Regs r = platform::Int(0x21, 0x2C00);
        return TwoDigits(r.ch()) + ":" + TwoDigits(r.cl()) + ":" + TwoDigits(r.dh());
    }
    // CX year, DH month, DL day.
    const platform::Regs r = platform::Int(0x21, 0x2A00);
    unsigned values[3];
    const DateFields f = FieldsOf(Config.Settings.DateOrder);
    values[f.day] = r.dl();
    values[f.month] = r.dh();
    values[f.year] = r.cx % 100u;
    return TwoDigits(values[0]) + "/" + TwoDigits(values[1]) + "/" + TwoDigits(values[2]);
}

bool SetDateTimeFromText(const PString& text, bool date) {
    uint32_t n[3];
    if (!ThreeNumbers(text, date ? '/' : ':', n)) return false;
    platform::Regs r;
    if (date) {
        const DateFields f = FieldsOf(Config.Settings.DateOrder);
        const uint32_t year = n[f.year] + (n[f.year] < 80 ? 2000 : 1900);
        // Values the registers cannot carry are as impossible as those DOS refuses.
        if (year > 0xFFFF || n[f.month] > 0xFF || n[f.day] > 0xFF) return false;
        r.ax = 0x2B00;
        r.cx = uint16_t(year);
        r.set_dh(uint8_t(n[f.month]));
        r.set_dl(uint8_t(n[f.day]));
    } else {
        if (n[0] > 0xFF || n[1] > 0xFF || n[2] > 0xFF) return false;
        r.ax = 0x2D00;
        r.set_ch(uint8_t(n[0]));
        r.set_cl(uint8_t(n[1]));
        r.set_dh(uint8_t(n[2]));
        r.set_dl(0);
    }
    platform::Int(0x21, r);
    return r.al() == 0;
}

void DateTimeDialog() {
    auto* d = new Dialog(Rect{{-1, -1}, {260, 195}}, DialogColours, Catalogue->PlainLabel(50),
                         kHelpContext);
    if (d == nullptr) return;
    d->Insert(StandardButton(143, 127, 0, cmCancel));
    d->Insert(StandardButton(31, 127, OptDefault, cmOK));
    PString date = DateTimeText(true);
    d->Insert(Field(142, 227, 59, &date, '/'));
    PString time = DateTimeText(false);
    d->Insert(Field(30, 115, 58, &time, ':'));
    const uint16_t command = ExecuteDialog(d);
    if (command != cmOK) return;

    // Each field on its own: the date is set even when the time is refused, and the other
    // way round. The clock is redrawn once when either changed; the command is posted after
    // the error boxes, whose loops would take it otherwise.
    const bool date_set = SetDateTimeFromText(date, true);
    if (!date_set) ShowError(kInvalidDate);
    const bool time_set = SetDateTimeFromText(time, false);
    if (!time_set) ShowError(kInvalidTime);
    Event event;
    if (date_set || time_set) PostCommand(cmRefreshClock, event, true);
}

}  // namespace orlo
