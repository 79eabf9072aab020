// The help window and the help hook: F1 and the Help menu open a window that shows one topic
// of the help file at a time, with its pictures and links, buttons for the index and the
// topic before, and PgUp / PgDn for the neighbouring topic numbers.
#pragma once

#include <cstdint>

#include "help/help_text.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/event.h"
#include "toolkit/core/group.h"

namespace orlo {

// The help window's commands, besides cmClose and the Help menu's 61-63.
constexpr uint16_t cmHelpPageUp = 65;
constexpr uint16_t cmHelpPageDown = 66;
constexpr uint16_t cmHelpFollow = 67;  // a jump link: the target is in the window's HelpCtx

// The error shown instead of the window when the heap has too little room for it.
constexpr uint16_t kHelpMemoryError = 237;
// Help opens only while more than this many KB of the heap are free.
constexpr uint32_t kHelpMemoryKb = 110;

// The catalogue messages of the help system: the help file is missing (3) and a text could
// not be loaded (4, help_text.h).
constexpr uint16_t kHelpFileMissingMessage = 3;

class HelpWindow : public Dialog {
public:
    // At (330, 30)-(615, 450), titled with the product name and " Help", with its buttons and
    // the viewer of the topic shown in the history.
    HelpWindow();

    // The window's commands and keys before the dialog's: 61 help on help, 62 back, 63 the
    // index, 65 and 66 the previous and next topic, 67 a followed link; F1 (help on help),
    // Shift+F1 (index), Alt+F1 (back) and Esc (close).
    void HandleEvent(Event& event) override;
    // White, with the buttons on a header panel in the interior colour.
    void Draw() override;

    // Changes the topic: cmClose (3) goes back in the history, 7 and 8 page down and up,
    // any other number goes to that topic; then the viewer is built anew.
    void ShowTopic(uint16_t request);
    // The free memory in the header, when the configuration asks for the memory report.
    void DrawMemory();

    ArrowGroup* Viewer = nullptr;

private:
    // A viewer of History[HistoryPos], inserted last and focused.
    void BuildViewer();
};

// Pops up note `note` beside `link` and waits for a key or a mouse press; every event read
// meanwhile, the one that closes the note too, is dropped.
void ShowNote(uint16_t note, const View& link);
// Where a note `width` x `height` pixels with a shadow of `shadow` opens beside a link: ending
// 10 pixels left of the link's right edge when there is room (else 10 right of its left
// edge), 10 below it unless that comes within 10 of the screen's bottom (then 10 above it),
// and moved onto the screen, shadow included, where it would pass an edge.
Point NotePlace(const Rect& link, int16_t width, int16_t height, int16_t shadow);

// The help hooks of the toolkit (view.h): with a usable help file the window, otherwise the
// message that the help file could not be opened. Context 1 asks for nothing, and requests
// that come while a help window or a help box is open are ignored.
void HelpHook(Event& event, uint16_t context, bool restore_focus);
void NoHelpHook(Event& event, uint16_t context, bool restore_focus);

// Reads the help file's index and installs HelpHook, or NoHelpHook when it cannot be used.
// Needs the program's Catalogue. DoneHelp frees the index and removes the hook.
void InitHelp();
void DoneHelp();

}  // namespace orlo
