// Running programs: everything between the user's choice of a program and the handoff to
// the launcher. The main program never starts a program itself: it finds the program file,
// builds the command tail (batch files and "%COMMAND" go through the command interpreter
// COMSPEC names), enters the work directory, leaves path and tail in the HandoffArea, saves
// its data and ends. Here also: the password and parameter prompts, the confirmation, the
// Run dialog with its DOS session, and the circle chooser.
#pragma once

#include <cstdint>

#include "shell/desktop_data.h"
#include "system/pstring.h"

namespace orlo {

// What the launcher runs next: the program file (or the command interpreter) and its
// command tail, each at most 120 characters.
extern PString HandoffPath;
extern PString HandoffCommandLine;
constexpr size_t kHandoffRoom = 120;

// The circle slot Ctrl+F1..F6 and the circle views last chose, 1-6 (0 at start: none).
extern uint16_t CurrentCircleSlot;

// The command of the parameter prompt; every other command makes PromptDialog a password
// prompt (31 open or run, 33 delete, 34 close, 38 modify, 39 run).
constexpr uint16_t kPromptParameters = 100;

// The Run dialog's own commands: Browse, and the DOS session that ends it.
constexpr uint16_t cmBrowseFile = 21;
constexpr uint16_t cmDosSession = 115;

// What running needs from the rest of the desktop; whoever builds it fills it in.
struct RunHooks {
    // Hides the Shell and runs its destructor, which restores the text mode and ends the
    // program with exit code 0. nullptr: HandOff returns once the data is saved.
    void (*EndShell)() = nullptr;
    // The file browser: true when a file was chosen; directory and name then hold it.
    // nullptr: the Run dialog's Browse does nothing.
    bool (*FileBrowser)(const PString& title, PString& directory, PString& name,
                        uint16_t help_context, int16_t top, bool must_exist) = nullptr;
    // Shows a group's window: SwitchGroupWindow when a group is open, else OpenGroupWindow
    // with drawing and the focus. nullptr: OpenGroup alone changes.
    void (*ShowGroup)(GroupItem* group) = nullptr;
};
extern RunHooks Running;

// ---- the program file ----

// Finds the item's program file and builds HandoffPath and HandoffCommandLine (which holds
// the tail the program is to get when this is called): a name whose last part has no
// extension tries BAT, COM and EXE (the last found wins); a path with "BAT" in it, and a tail
// with "%COMMAND", go through COMSPEC "/C". 0, or the error to show: 2 (no such file) or 236
// (no command interpreter).
uint16_t FindProgramFile(const ProgramItem& item);
// The item's work directory (or its file's directory) made current: 0, or 235 when it
// cannot be entered.
uint16_t EnterWorkDirectory(const ProgramItem& item);

// FindProgramFile, EnterWorkDirectory (its error is shown and the program runs all the same),
// then HandOff with the low byte of the option word. An error of the file stops it.
void StartProgram(ProgramItem& item);
// The tail gets the flags byte, the HandoffArea both strings; the settings and the desktop
// are saved (a desktop that cannot be is reported, and the handoff goes on) and the Shell
// ends.
void HandOff(uint8_t flags);
// Message 350 in its box: the desktop could not be saved.
void ReportDesktopNotSaved();

// The file browser of the program and Run dialogs (Browse), on the header's last directory
// (cut to directory_room characters) and its mask: true when a file was chosen, with its path
// in `path`; the directory it was chosen in becomes the header's. False without a browser.
bool BrowseProgramFile(int16_t top, size_t directory_room, PString& path);

// ---- asking the user ----

// The catalogue's lines for the prompt: message 332 (parameters), 321 (closing) or 312 with
// the verb, the object and the item's name put in.
void LoadPromptMessage(const ProgramItem& item, uint16_t command, bool group, bool closing);
// Password mode: true when the typed password is the item's (else error 234). Parameters
// mode: the item's parameters become the typed text; true. False when not ended with OK.
bool PromptDialog(ProgramItem* item, uint16_t command, bool group, bool closing);
// With ofAskParameters the parameters are asked for this run only; otherwise, with
// ofConfirm, a question box asks first. Then StartProgram. nullptr does nothing.
void RunProgram(ProgramItem* item);

// Open (31) on the focused list's current item: in the groups list the group opens, asking
// the open group's closing password and the group's own first (a group locked against
// closing asks it already when it is opened); in a group's list the program runs, asking
// its password first. nullptr, and the group already open, do nothing.
void OpenItem(ProgramItem* item, bool groups_list);

// ---- the Run dialog and the circle ----

// File > Run...: a command, or a DOS session, through the command interpreter.
void RunDialog();

// The slot n (1-6) of the circle; nullptr for any other n or before the desktop is loaded.
ProgramItem* CircleSlot(uint16_t n);
// The chooser's title: label verb (12 Open, 23 Modify) and label 324 (Circle), in the order
// of the language.
PString CircleTitle(uint16_t verb_label);
// The circle chooser: the slot chosen (1-6), or 0. Either becomes the current slot.
uint16_t ChooseCircleSlot(const PString& title);
// Ctrl+F1..F6 and a click on the circle (104): the current slot runs.
void RunCircleItem();
// Circle > Open... (107): a slot chosen and run.
void OpenCircle();

}  // namespace orlo
