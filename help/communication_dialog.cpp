// The communication dialog: the language of the texts, the beeps with messages, and the time
// format of the clock.
#include <cstdint>

#include "help/settings_dialogs.h"
#include "shell/commands.h"
#include "system/config.h"
#include "texts/text_catalog.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"

namespace orlo {

namespace {

constexpr uint16_t kHelpContext = 93;
constexpr ColourString kClusterColours{2, 0, 1, 3};

// The radio buttons' mask for a setting of 0 or 1; none is chosen for any other value.
uint16_t RadioMask(uint8_t setting) { return setting < 2 ? uint16_t(1u << setting) : 0; }

Cluster* NewCluster(int16_t x, int16_t y, int16_t right, uint16_t* value, uint16_t title,
                    bool radio, std::initializer_list<uint16_t> items) {
    auto* c = new Cluster(Rect{{x, y}, {right, 0}}, value, kClusterColours, Catalogue->Label(title));
    if (c == nullptr) return nullptr;
    for (uint16_t id : items) {
        const PString caption = Catalogue->Label(id);
        c->AppendItem(radio ? static_cast<ClusterItem*>(new RadioButton(caption))
                            : new CheckBox(caption));
    }
    c->Finish();
    return c;
}

}  // namespace

void CommunicationDialog() {
    SettingsBlock& s = Config.Settings;
    uint16_t time_format = RadioMask(s.TimeFormat);
    uint16_t sounds = uint16_t((s.BeepErrors ? 1 : 0) | (s.BeepQuestions ? 2 : 0) |
                               (s.BeepMessages ? 4 : 0));
    uint16_t language = RadioMask(s.Language);

    auto* d = new Dialog(Rect{{-1, -1}, {304, 261}}, DialogColours, Catalogue->PlainLabel(32),
                         kHelpContext);
    if (d == nullptr) return;
    d->Insert(NewCluster(184, 70, 272, &time_format, 55, true, {57, 56}));
    d->Insert(NewCluster(30, 155, 155, &sounds, 45, false, {46, 52, 53}));
    d->Insert(NewCluster(30, 70, 155, &language, 34, true, {35, 36}));
    d->Insert(StandardButton(185, 193, 0, cmCancel));
    d->Insert(StandardButton(185, 143, OptDefault, cmOK));
    const uint16_t command = ExecuteDialog(d);
    if (command != cmOK) return;

    const uint8_t new_time_format = time_format == 2 ? 1 : 0;
    s.BeepErrors = sounds & 1;
    s.BeepQuestions = (sounds >> 1) & 1;
    s.BeepMessages = (sounds >> 2) & 1;
    // A language the dialog does not know stays, with its date order, until one is chosen.
    const uint8_t new_language = language == 1 ? LanguageEnglish
                                 : language == 2 ? LanguageDutch
                                                 : s.Language;
    Event event;
    if (new_language != s.Language)
        PostCommand(cmRebuildDesktop, event, true);
    else if (new_time_format != s.TimeFormat)
        PostCommand(cmRefreshClock, event, true);
    if (language != 0) s.DateOrder = new_language == LanguageDutch ? 0 : 1;
    s.Language = new_language;
    s.TimeFormat = new_time_format;
    CurrentLanguage = s.Language;
}

}  // namespace orlo
