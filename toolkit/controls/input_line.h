// The input line: a one-line text field of a dialog. It edits a string of the caller in
// place, with a blinking caret, a selection shown by recolouring its pixels, positioning and
// dragging with the mouse, a double click that selects everything, and a set of characters
// that typing may insert. A password field shows one mask character per character.
//
// The field never scrolls: a text is accepted only as long as it fits inside the field. Each
// input line draws its own sunken frame and its label, whose hot letter (with Alt) moves the
// focus to it. While the line is focused it is editing (StateOpen): its caret blinks and its
// text is selected when the focus arrives.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "graphics/font.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/controls/caret.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/view.h"

namespace orlo {

// A set of the 256 characters: character k is bit k mod 8 of byte k div 8.
struct CharSet {
    // The characters first..last (both included) of each pair.
    constexpr CharSet(std::initializer_list<std::pair<uint8_t, uint8_t>> ranges) {
        for (const auto& [first, last] : ranges)
            for (int ch = first; ch <= last; ++ch) Bits[ch >> 3] |= uint8_t(1 << (ch & 7));
    }
    constexpr bool Contains(uint8_t ch) const { return (Bits[ch >> 3] >> (ch & 7)) & 1; }
    // This set and `ch`.
    constexpr CharSet With(uint8_t ch) const {
        CharSet s = *this;
        s.Bits[ch >> 3] |= uint8_t(1 << (ch & 7));
        return s;
    }

    uint8_t Bits[32] = {};
};
static_assert(sizeof(CharSet) == 32);

// Every printable character but the style escape: names, passwords, free text.
constexpr CharSet TextChars{{0x20, 0x9C}, {0x9E, 0xFF}};
// The digits; dates add "/" (DigitChars.With('/')), times ":".
constexpr CharSet DigitChars{{0x30, 0x39}};
// Letters, digits, the colon, the backslash and the punctuation DOS file names allow.
constexpr CharSet PathChars{{0x21, 0x21}, {0x23, 0x29}, {0x2D, 0x2E}, {0x30, 0x3A},
                            {0x40, 0x5A}, {0x5C, 0x5C}, {0x5E, 0x7B}, {0x7D, 0x80}};
// File name masks: PathChars without colon and backslash, with "*", "?" and ";".
constexpr CharSet MaskChars{{0x21, 0x21}, {0x23, 0x2A}, {0x2D, 0x2E}, {0x30, 0x39},
                            {0x3B, 0x3B}, {0x3F, 0x5A}, {0x5E, 0x7B}, {0x7D, 0x80}};

// What the dialogs pass: the label above the frame, and the colours (background and caret,
// text, selected background, selected text, and the label's highlight).
constexpr Point InputLineLabelOffset{6, -18};
constexpr ColourString InputLineColours{15, 0, 4, 15, 1};

class InputLine : public View {
public:
    // `bounds` is the outer rectangle the dialog gives; the view itself is the edit area
    // inside the frame, as high as the font plus 4 rows. A text in *data too wide for the
    // field is cut from its end. The label's "~" letter with Alt becomes HotKey; the label
    // is drawn at (label_x, label_y) from the frame's top-left corner. Everything starts
    // selected.
    InputLine(const Rect& bounds, const PString& label, PString* data, const CharSet& allowed,
              uint8_t max_len, int16_t label_x, int16_t label_y, orlo::Font font,
              const ColourString& palette, bool password);
    // Destroys the caret (taking it off the screen first) and frees Label.
    ~InputLine() override;

    // Mouse positioning, selecting and dragging, and the editing keys while editing; keys it
    // has no use for are left to the owner (Enter too, unless Command is set).
    void HandleEvent(Event& event) override;
    // Moves the selection's pixels and the caret along.
    void MoveBy(Point delta) override;
    // Frame, label and text.
    void Draw() override;
    // Takes the caret off the screen and leaves the pixels to the owner; the selection is
    // highlighted again when the line is drawn next.
    void Hide() override;
    // Editing (StateOpen) follows the focus: it starts with the caret shown and the whole
    // text selected, and ends with both taken off.
    void SetState(uint16_t bits, bool enable) override;

    // Stores s, cut to the field, into the caller's string and selects all of it; with
    // redraw, the text is drawn with the selection highlighted.
    void SetData(const PString& s, bool redraw);

    orlo::Caret* Caret = nullptr;  // owned
    Rect SelectionArea{};          // the selected pixels while they are highlighted
    uint16_t TextWidth = 0;        // of the text's own characters, also in password mode
    bool Password;                 // MaskChar for each character; typed letters upper-cased
    bool HighlightPending = false; // highlight the selection at the end of the next text drawing
    PString* Data;                 // the caller's string, edited in place
    uint8_t CurPos = 0;            // characters before the caret
    uint8_t MaxLen;
    uint8_t SelStart = 0;          // the fixed end of the selection
    uint8_t SelEnd = 0;            // its moving end, at the caret
    uint8_t MaskChar = 'O';
    ColourString Palette;          // C1 background and caret, C2 text, C3 selected background,
                                   // C4 selected text
    orlo::Font Font;
    CharSet AllowedChars;
    HeapString Label = nullptr;    // after hot-letter processing; nullptr when empty
    Point LabelOffset;             // of the label from the frame's top-left corner

private:
    // The text as shown: MaskChar for each character in password mode.
    PString DisplayedText() const;
    // The width ch takes when shown, as the text is drawn.
    uint16_t ShownWidth(uint8_t ch) const;
    // The shown width of the characters from..to - 1.
    uint16_t ShownWidth(size_t from, size_t to) const;
    // The text cut from its end to the field.
    PString Fitted(const PString& s) const;
    bool Editing() const { return (State & StateOpen) != 0; }
    bool SelectionEmpty() const { return SelStart == SelEnd; }

    void SelectAll();
    // CurPos := SelEnd := p, and SelStart too with collapse; the caret goes there.
    void PlaceCaret(uint8_t p, bool collapse);
    // The fill of the edit area and the text, then the caret and a pending highlight.
    void DrawTextPart();
    // Recolours the selected pixels (on) or puts them back (off); the caret is shown again
    // after on.
    void Highlight(bool on);
    void DeleteSelection();
    // False when it does not fit (MaxLen, or the field's width).
    bool InsertChar(uint8_t ch);
    // The position under screen column x.
    uint8_t PositionAt(int16_t x) const;
    // While the button is held: the selection follows the pointer.
    void TrackSelection(Event& event);
    // The editing keys, with whether Shift was held; false for a key left to the owner.
    bool HandleKey(Event& event, bool shift_held);
    // The caret's operations, skipped when the heap had no room for it.
    void ShowCaret();
    void HideCaret();
    void MoveCaretTo(Point p);

    // The selection's pixels are recoloured on the screen now, so that a second highlight
    // is never laid over the first.
    bool highlighted_ = false;
};

}  // namespace orlo
