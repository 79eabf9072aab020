// Buttons: a bevelled face with a caption or a picture that posts its command when it is
// clicked, when its hot key is pressed, or on Enter while it is focused or the default.
// The ready-made forms: text buttons, square symbol buttons, and the OK and Cancel buttons.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/view.h"

namespace orlo {

// Colours of text and standard buttons, and of symbol buttons: focus ring, highlight, face
// (and bevel when pressed), dark bevel.
constexpr ColourString TextButtonColours{0, 15, 3, 2};
constexpr ColourString SymbolButtonColours{0, 3, 2, 1};

class Button : public View {
public:
    // The caption's "~" marks the hot letter, whose Alt key becomes HotKey; a caption
    // without one takes default_hot_key.
    Button(const Rect& bounds, orlo::Font font, const ColourString& colours, Point text_offset,
           const PString& caption, Point image_offset, const orlo::Image& image, uint16_t options,
           uint16_t command, uint16_t default_hot_key);
    // Frees Caption.
    ~Button() override;

    void HandleEvent(Event& event) override;
    void Draw() override;
    // The press: the face moves by PressShift inside the bevel, and back on the release.
    void DrawState() override;
    void SetState(uint16_t bits, bool enable) override;

    ColourString Colours;
    orlo::Font Font;               // of the caption; null: no caption is drawn
    orlo::Image Image;             // symbol on the face; empty: none
    Point ImageOffset;             // from the button's top-left corner
    HeapString Caption = nullptr;  // after hot-letter processing; nullptr when empty
    Point TextOffset;              // of the caption's rectangle from the top-left corner
    Point PressShift{1, 1};
};

// The ready-made buttons (heap objects; nullptr when the heap is full). A -1 for x or y
// centres the button in its owner on insertion.
//
// A captioned button in the standard font, `width` wide and 11 rows taller than the font.
Button* TextButton(int16_t x, int16_t y, int16_t width, uint16_t options, uint16_t command,
                   const PString& caption);
// A square button of one character of the system font.
Button* SymbolButton(int16_t x, int16_t y, uint16_t options, uint16_t command, uint16_t hot_key,
                     uint8_t symbol);
// The OK (kind cmOK, Enter) or Cancel (kind cmCancel, Esc) button, 87 x 37, with its picture;
// Cancel is captioned in the language of the settings (English unless it is Dutch). Any
// other kind gets the Cancel form posting that kind.
Button* StandardButton(int16_t x, int16_t y, uint16_t options, uint16_t kind);

}  // namespace orlo
