// The Shell's own option dialogs: the preferences (user name, what is saved and shown, the
// screen saver) and the templates for new groups and programs with the file-browsing mask.
// Each is built, run and destroyed within one call; only OK changes anything, and only in
// memory (the settings reach the resource file when they are saved, the mask the data file
// with the next write of the header).
#pragma once

#include <cstdint>

#include "system/config.h"
#include "system/pstring.h"

namespace orlo {

// Screen saver ticks a minute as the preferences store the delay.
constexpr uint16_t kTicksPerMinute = 1092;

// The user name, the five options (automatic saving, the introduction, the screen saver,
// always saving the desktop, confirming the exit) and the saver's delay in whole minutes,
// 1 to 15. OK stores them, posts 15 when the name (trimmed of blanks) changed, and gives the
// input driver the new delay and whether the saver is on.
void PreferencesDialog();

// The security templates of new groups and programs, the run options of new programs, and
// the name mask for browsing. OK stores the templates and the mask in lower case.
void TemplatesDialog();

// The stored user name, cut to its field whatever a damaged file says.
PString StoredUserName(const SettingsBlock& s);

}  // namespace orlo
