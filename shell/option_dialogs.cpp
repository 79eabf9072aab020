/*
 * Two modal dialogs edit local copies of settings: the options are packed into bit words, the
 * controls change those words through pointers, and the values go back to Config.Settings and
 * DesktopHead only when RunDialogOnce returns cmOK. The preferences also reach the running Shell,
 * through IdleLimit, ScreenSaverOn and a posted command. Nothing here writes a file.
 */
#include "shell/option_dialogs.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "shell/commands.h"
#include "shell/desktop_data.h"
#include "shell/dialog_parts.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr uint16_t kPreferencesHelp = 92;
constexpr uint16_t kTemplatesHelp = 130;
constexpr uint8_t kUserNameLength = 40;
constexpr uint8_t kMaskLength = 20;
constexpr int16_t kInputHeight = 20;
// The rectangle these dialogs give a cluster: its top-left corner and right edge, bottom 0.
Rect ClusterTop(int16_t x, int16_t y, int16_t right) { return Rect{{x, y}, {right, 0}}; }

// The line edits data in place, so the string must outlive the dialog. The bottom edge comes from
// the top: y 220 gives 240.
InputLine* TextField(int16_t x, int16_t y, int16_t right, uint16_t label, PString* data,
                     const CharSet& allowed, uint8_t max_len) {
    return DialogLine(Rect{{x, y}, {right, int16_t(y + kInputHeight)}}, Catalogue->Label(label),
                      data, allowed, max_len);
}

// A plural label made singular for " pw": its last character cut in English, the last two
// in Dutch (any other language is cut as English).
PString SecurityTitle(uint16_t label) {
    PString text = Catalogue->Label(label);
    // The cut is held to the label's length; an empty label would otherwise make size() - cut wrap
    // round to a huge count.
    const size_t cut = std::min<size_t>(CurrentLanguage == LanguageDutch ? 2 : 1, text.size());
    return text.substr(0, text.size() - cut) + " pw";
}

// The result is exactly 0 or 1: for bits 10, bit 3 gives 1 and bit 2 gives 0.
uint8_t Flag(uint16_t bits, int bit) { return uint8_t((bits >> bit) & 1); }

}  // namespace

PString StoredUserName(const SettingsBlock& s) { return RecordString(s.UserName); }

void PreferencesDialog() {
    SettingsBlock& s = Config.Settings;
    PString name = StoredUserName(s).substr(0, kUserNameLength);
    // Each option's bit here must match the order of the check box labels below and the Flag calls
    // after OK. Automatic saving and the screen saver alone give 1 + 4 = 5.
    uint16_t options = uint16_t((s.AutoSave ? 1 : 0) | (s.ShowIntroduction ? 2 : 0) |
                                (s.ScreenSaver ? 4 : 0) | (s.AlwaysSaveDesktop ? 8 : 0) |
                                (s.ConfirmExit ? 16 : 0));
    // A stored delay outside the slider's range starts at its nearer end.
    int16_t minutes = int16_t(std::clamp(s.ScreenSaverTicks / kTicksPerMinute, 1, 15));

    auto* d = new Dialog(Rect{{-1, -1}, {260, 401}}, DialogColours, Catalogue->PlainLabel(31),
                         kPreferencesHelp);
    if (d == nullptr) return;
    d->Insert(TextField(30, 220, 228, 38, &name, TextChars, kUserNameLength));
    d->Insert(CheckBoxes(ClusterTop(30, 70, 230), &options, Catalogue->Label(30),
                         {44, 43, 200, 349, 60}));
    d->Insert(StandardButton(144, 333, 0, cmCancel));
    d->Insert(StandardButton(31, 333, OptDefault, cmOK));
    d->Insert(StandardSlider(Rect{{39, 283}, {222, 0}}, Catalogue->Label(201), &minutes));
    const uint16_t command = RunDialogOnce(d);

    // Trimming comes before the comparison with the stored name, so blanks added around the same
    // name do not count as a change.
    TrimBlanks(name);
    if (command != cmOK) return;
    s.AutoSave = Flag(options, 0);
    s.ShowIntroduction = Flag(options, 1);
    s.ScreenSaver = Flag(options, 2);
    s.AlwaysSaveDesktop = Flag(options, 3);
    s.ConfirmExit = Flag(options, 4);
    // The slider knows whole minutes only, so OK rounds an odd delay down: 5000 ticks show as 4
    // and are stored as 4368. The largest value, 15 * 1092 = 16380, fits the 16-bit field.
    s.ScreenSaverTicks = uint16_t(minutes * kTicksPerMinute);
    // This test has to run before SetRecordString below overwrites the field, or a change would
    // never be seen.
    if (name != StoredUserName(s)) {
        Event event;
        PostCommand(cmUserNameChanged, event, true);
    }
    // The running Shell keeps the delay and the switch in variables of their own; storing the
    // settings alone would leave the old values in force.
    IdleLimit = s.ScreenSaverTicks;
    ScreenSaverOn = s.ScreenSaver != 0;
    SetRecordString(s.UserName, kUserNameLength, name);
}

void TemplatesDialog() {
    SettingsBlock& s = Config.Settings;
    PString mask = PString::FromCounted(DesktopHead.Mask).substr(0, kMaskLength);
    // Each template is a pair of bits. The third byte holds two pairs: 13 is split into before 1
    // (bits 0-1) and after 3 (bits 2-3), and OK joins them again as 3 << 2 | 1 = 13.
    uint16_t programs = s.NewProgram[1] & 0x03;
    uint16_t groups = s.NewProgram[0] & 0x03;
    uint16_t after = (s.NewProgram[2] >> 2) & 0x03;
    uint16_t before = s.NewProgram[2] & 0x03;

    auto* d = new Dialog(Rect{{-1, -1}, {446, 266}}, DialogColours, Catalogue->PlainLabel(345),
                         kTemplatesHelp);
    if (d == nullptr) return;
    d->Insert(TextField(216, 155, 412, 20, &mask, MaskChars, kMaskLength));
    d->Insert(CheckBoxes(ClusterTop(327, 70, 415), &programs, SecurityTitle(325), {346, 347}));
    d->Insert(CheckBoxes(ClusterTop(216, 70, 304), &groups, SecurityTitle(300), {314, 315}));
    d->Insert(CheckBoxes(ClusterTop(28, 182, 195), &after, Catalogue->Label(338), {348, 334}));
    d->Insert(CheckBoxes(ClusterTop(28, 70, 195), &before, Catalogue->Label(337), {331, 332}));
    d->Insert(StandardButton(328, 198, 0, cmCancel));
    d->Insert(StandardButton(217, 198, OptDefault, cmOK));
    if (RunDialogOnce(d) != cmOK) return;

    // Whole bytes are written, so the bits that the masks left out above become zero.
    s.NewProgram[0] = uint8_t(groups);
    s.NewProgram[1] = uint8_t(programs);
    s.NewProgram[2] = uint8_t(after << 2 | before);
    // The header is not marked modified: the mask goes with the next write of it.
    SetRecordString(DesktopHead.Mask, sizeof DesktopHead.Mask - 1, LowerCase(mask));
}

}  // namespace orlo
