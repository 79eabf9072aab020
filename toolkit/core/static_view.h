// Static views: the passive views that fill dialogs. One shows a picture, a line of text, a
// framed box or a whole catalogue message (or several of these at once); given an action it
// is an icon that posts commands when clicked, double-clicked or when its hot key is pressed.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/text.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "texts/text_catalog.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/view.h"

namespace orlo {

class StaticView : public View {
public:
    // Every field at its default: nothing shown, no frame, no action.
    explicit StaticView(const Rect& bounds);
    // Frees Text.
    ~StaticView() override;

    // A release on the view posts Command, a double click DoubleCommand, HotKey Command.
    void HandleEvent(Event& event) override;
    // Frame, picture, text, message lines, in this order; no background.
    void Draw() override;

    void SetFrame(const ColourString& colours, uint8_t style);
    void SetAction(const MouseShape* shape, uint16_t hot_key, uint16_t command,
                   uint16_t double_command);
    // A non-empty text replaces Text, shortened from the end to the view's width in Font; an
    // image that is not nil replaces Image. With redraw, the view is shown again.
    void SetText(const PString& text, const orlo::Image& image, bool redraw);

    orlo::Image Image;          // picture at ImageOffset; empty: none
    Point ImageOffset;          // relative to the view's top-left corner
    HeapString Text = nullptr;  // one line of text; nullptr: none
    Point TextOffset;           // the text's rectangle is Bounds with its top-left moved by it
    orlo::Font Font;            // of Text and of the message lines; null: they are not drawn
    ColourString Colours;       // text colours
    orlo::TextStyle TextStyle = AlignLeft;
    uint8_t FrameStyle = 0;     // 0: no frame
    ColourString FrameColours;
    uint16_t DoubleCommand = 0;   // posted on a double click
    BaseCatalog* Lines = nullptr; // the catalogue whose message LineId is drawn
    uint16_t LineId = 0;
};

// The ready-made static views (heap objects; nullptr when the heap is full).
// A line of text in the standard font, at (x, y) inside the view.
StaticView* TextView(const Rect& bounds, int16_t x, int16_t y, const ColourString& colours,
                     const PString& text);
// A picture at (x, y) inside the view; an empty image gives an invisible view.
StaticView* ImageView(const Rect& bounds, int16_t x, int16_t y, const orlo::Image& image);
// Message n of the catalogue, its lines from the view's top-left corner down.
StaticView* LinesView(const Rect& bounds, orlo::Font font, const ColourString& colours,
                      BaseCatalog* source, uint16_t n);

}  // namespace orlo
