/*
 * Draws a view from whichever parts have been filled in, and turns clicks and the hot key into
 * posted commands. The builder functions at the end set only the fields for their own kind of
 * content, and Draw passes over a frame, text or message that was not set. Event handling relies
 * on View::HandleEvent to keep the active state that decides whether a release counts.
 */
#include "toolkit/core/static_view.h"

#include "graphics/vga_driver.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

StaticView::StaticView(const Rect& bounds) : View(bounds) {}

StaticView::~StaticView() { DisposeString(Text); }

void StaticView::HandleEvent(Event& event) {
    // The base goes first: a press makes this view active, and a key struck while a mouse button
    // is held comes back as evNothing, so the switch ignores it.
    View::HandleEvent(event);
    // The base returns early for a disabled view, but control still comes back here, so the test
    // is repeated.
    if (State & StateDisabled) return;
    switch (event.What) {
        case evMouseUp:
            // On a release the base clears only StatePressed, so StateActive still tells whether
            // this view was the one chosen.
            if (State & StateActive) PostCommand(Command, event, true);
            break;
        case evMouseDown:
            if (event.DoubleClick) PostCommand(DoubleCommand, event, true);
            break;
        case evKeyDown:
            if (HotKey != 0 && event.KeyCode == HotKey) PostCommand(Command, event, true);
            break;
        default:
            break;
    }
}

void StaticView::Draw() {
    if (FrameStyle != 0) DrawFrame(Bounds, FrameColours, FrameStyle);
    DrawPicture(int16_t(Bounds.A.X + ImageOffset.X), int16_t(Bounds.A.Y + ImageOffset.Y), Image);
    if (Font.IsNull()) return;
    if (Text != nullptr) {
        Rect r = Bounds;
        r.Adjust(TextOffset.X, TextOffset.Y, 0, 0);
        DrawText(r, Font, TextStyle, Colours.Text(), PString::FromCounted(Text));
    }
    if (Lines != nullptr) {
        // DrawLines is given no message number, so the message has to be selected first.
        Lines->Message(LineId);
        Lines->DrawLines(Bounds, Font, nullptr, Colours.Text());
    }
}

void StaticView::SetFrame(const ColourString& colours, uint8_t style) {
    FrameColours = colours;
    FrameStyle = style;
}

void StaticView::SetAction(const MouseShape* shape, uint16_t hot_key, uint16_t command,
                           uint16_t double_command) {
    PointerShape = shape;
    HotKey = hot_key;
    Command = command;
    DoubleCommand = double_command;
}

void StaticView::SetText(const PString& text, const orlo::Image& image, bool redraw) {
    if (!text.empty()) {
        // The width is measured in Font, so Font has to be set before this call; without one the
        // text is stored whole.
        const PString fitted = Font.IsNull()
                                   ? text
                                   : TruncateToWidth(Font, text, Bounds.Extent(true));
        AssignString(Text, fitted);
    }
    if (!image.bytes().empty()) Image = image;
    // Show also puts a hidden view on the screen, so pass redraw as false for a view that should
    // stay hidden.
    if (redraw) Show();
}

StaticView* TextView(const Rect& bounds, int16_t x, int16_t y, const ColourString& colours,
                     const PString& text) {
    auto* v = new StaticView(bounds);
    if (v == nullptr) return nullptr;
    v->TextOffset.Assign(x, y);
    v->Font = ToolkitFont(StandardFontIndex);
    if (!text.empty()) v->Text = NewString(text);
    v->Colours = colours;
    return v;
}

StaticView* ImageView(const Rect& bounds, int16_t x, int16_t y, const orlo::Image& image) {
    auto* v = new StaticView(bounds);
    if (v == nullptr) return nullptr;
    v->ImageOffset.Assign(x, y);
    v->Image = image;
    return v;
}

// The catalogue is borrowed: the destructor frees only Text, so source must stay valid for as long
// as the view can be drawn.
StaticView* LinesView(const Rect& bounds, orlo::Font font, const ColourString& colours,
                      BaseCatalog* source, uint16_t n) {
    auto* v = new StaticView(bounds);
    if (v == nullptr) return nullptr;
    v->Font = font;
    v->Colours = colours;
    v->Lines = source;
    v->LineId = n;
    return v;
}

}  // namespace orlo
