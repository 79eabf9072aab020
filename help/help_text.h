// The text of a help topic or note: reading it from the help file into the catalogue, the
// pictures placed in it, and the links found in its lines.
//
// The lines travel through the catalogue (a LineList): loading clears it and adds the lines;
// the viewer's text block renders them and empties it again. The links and the pictures
// are views of the viewer group, with bounds relative to the viewer until it is inserted.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "texts/text_catalog.h"
#include "toolkit/core/group.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/view.h"

namespace orlo {

// The text area of the help window, and the viewer's bounds in the window.
constexpr int16_t kHelpTextWidth = 259;
constexpr int16_t kHelpTextHeight = 331;

// Pictures are loaded only while the heap keeps this much free besides them: the largest
// note (the text area's size with its margins and shadow) needs about 55 KB for the screen
// beneath it and 12 KB for its text.
constexpr uint32_t kHelpPictureReserve = 72 * 1024;

// The catalogue message shown in place of a text that cannot be read.
constexpr uint16_t kHelpTextMissingMessage = 4;

constexpr uint8_t kJumpLink = 0;
constexpr uint8_t kNoteLink = 1;

// A link in the text: its label drawn over the text block, underlined in the link colour
// (10 for a jump, 4 for a note), white on that colour while focused. The target (a topic or
// note number) is its HelpCtx. Its bounds reach 2 pixels beyond the label on either side;
// only the bar of the focus uses them, so a full stop right after a label stays visible.
class LinkView : public View {
public:
    // (x, y): where the label starts in the viewer. Bounds (x - 2, y)-(x + w + 1, y + the
    // font height) for a label w pixels wide.
    LinkView(int16_t x, int16_t y, uint16_t target, orlo::Font font, const PString& label,
             uint8_t kind);
    // Frees LinkText.
    ~LinkView() override;

    void Draw() override;
    // Takes the link off the screen: its label's area white again, the bar colour of a focus
    // white too (ink of the neighbouring characters stays).
    void Hide() override;
    // F1 is not passed on (the help window answers it). Enter or Space while focused and a
    // click follow a jump link; a note link pops up its note at the press, or on Enter or
    // Space.
    void HandleEvent(Event& event) override;
    // A change of focus redraws the link.
    void SetState(uint16_t bits, bool enable) override;

    uint8_t LinkColour() const { return Kind == kNoteLink ? 4 : 10; }
    // Posts cmHelpFollow for the help window, with the target in the window's HelpCtx.
    void Follow(Event& event);

    orlo::Font Font;
    uint8_t Kind = kJumpLink;
    HeapString LinkText = nullptr;
};

// A picture in the text, drawn at its full size (its first colour transparent) from the top
// left corner of its 11 x 11 bounds. It owns the image's block.
class PictureView : public StaticView {
public:
    // Takes `block`, a sized heap block holding an Image that passed Image::Fits.
    PictureView(int16_t x, int16_t y, uint8_t* block);
    ~PictureView() override;

    uint8_t* Block = nullptr;
};

// Topic `number` in the language of the settings into `lines` (the catalogue), its pictures
// into `viewer`; with viewer nullptr, note `number` (lines only). Only the lines that fit
// the text area whole are kept (a line is LineHeight(font) tall); a picture that is damaged,
// leaves the text area or would leave less than `reserve` bytes of the heap free is skipped.
// When the text is missing or cannot be read, `lines` holds message 4 instead (pictures read
// before stay).
void LoadTopic(uint16_t number, Group* viewer, BaseCatalog& lines, orlo::Font font,
               uint32_t reserve = kHelpPictureReserve);

// Takes the link markers out of every line of `lines` and inserts a LinkView for each link
// into `viewer`, line by line, the jump link of a line before its note link.
void ScanLinks(LineList& lines, Group& viewer, orlo::Font font);

// One link of the line s, whose marker starts at position p (0-based). The marker, its
// number and the byte after it are taken out of s, and so is the "~" that closes the label,
// searched from the marker on; without one the label is the rest of the line. False (s
// unchanged) when p is npos.
struct HelpLink {
    uint8_t kind = kJumpLink;
    uint16_t target = 0;
    size_t at = 0;                    // where the label starts in s now
    PString label;
    size_t closing_at = PString::npos;  // where the closing "~" was taken out, if there was one
};
bool MakeLink(PString& s, size_t p, uint8_t kind, HelpLink& link);

// The position of the first `marker` in s, or npos.
size_t FindMarker(const PString& s, const char* marker);

}  // namespace orlo
