// Scroll bars and sliders: a thumb moved along a track to choose a number. The vertical
// ScrollBar stands at the right of every list and chooses its first visible row; the
// horizontal Slider edits a small number of its caller (1 to 15 in every dialog).
//
// Both are groups of the same parts, oldest first: the track (the slider's frame, which also
// draws its label), the two arrow buttons that step the value with auto-repeat, and the thumb,
// which is the group's Current. Every change goes through ThumbCommand; the thumb saves the
// screen under itself, so moving it never redraws the track.
#pragma once

#include <cstdint>

#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/button.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/group.h"
#include "toolkit/core/view.h"

namespace orlo {

class ListView;

// What both thumbs share: the value they choose and the geometry of the track.
class Thumb : public View {
public:
    Thumb(const Rect& bounds, int16_t* value);

    // A press drags the thumb (while a button is held).
    void HandleEvent(Event& event) override;
    // The face in the thumb's own area: normal, focused or pressed while dragging.
    void Draw() override;
    // Takes the thumb off, places it at its value and shows it again.
    void DrawState() override;
    // Redraws through DrawState whenever the focus or the dragging bit is touched.
    void SetState(uint16_t bits, bool enable) override;

    // Limits a wanted move along the track so that the thumb stays 24 pixels inside the
    // group's near end and 25 inside its far end, and sets Value from the place it gives.
    virtual void MoveThumbTo(Point& delta) = 0;
    // Changes Value for a key code (the table of the arrows, pages, Home and End; any other
    // code changes nothing) and places the thumb.
    virtual void StepThumb(uint16_t code);

    // Along which axis the thumb moves.
    virtual bool Vertical() const = 0;

    int16_t* Value;  // belongs to the caller (slider) or to the scroll bar
    int16_t Min = 1;
    int16_t Max = 1;
    int16_t PageSize = 1;
    int16_t Step = 1;
    int16_t PageStep = 1;
    int16_t TrackSize = 0;  // pixels
    int16_t ThumbSize = 0;  // pixels, never more than TrackSize
    bool ShowValue = false;

protected:
    // Moves Bounds to where Value puts the thumb; draws nothing.
    virtual void Place() = 0;
    // The face colours for the current state.
    virtual ColourString FaceColours() const = 0;
    // What the value's change means beyond the thumb (the scroll bar's list scrolls).
    virtual void Passed(uint16_t) {}
    // A press of the thumb; false when it cannot be dragged.
    virtual bool Draggable() const { return true; }
    // Pixels between the track's start and the thumb's near edge.
    int16_t Offset(int16_t value) const;

private:
    void Drag(const Event& press);
};

// The thumb of a scroll bar: Value is the number of the list's first visible item.
class ScrollThumb : public Thumb {
public:
    using Thumb::Thumb;
    void MoveThumbTo(Point& delta) override;
    // Also scrolls the list: by one row for the arrows, to the new Value for the pages,
    // Home and End.
    void StepThumb(uint16_t code) override;
    // Recomputes the range, the thumb's length and Value from the list, and places it.
    virtual void SetRange(ListView& list);
    bool Vertical() const override { return true; }

protected:
    void Place() override;
    ColourString FaceColours() const override;
    void Passed(uint16_t code) override;
    bool Draggable() const override { return Max > 1; }
};

// The thumb of a slider: it can take the focus and then answers the cursor keys, and it may
// show its value.
class SliderThumb : public Thumb {
public:
    using Thumb::Thumb;
    void HandleEvent(Event& event) override;
    void MoveThumbTo(Point& delta) override;
    bool Vertical() const override { return false; }

protected:
    void Place() override;
    ColourString FaceColours() const override;
};

// The trough between the arrow buttons; a press on its free part (and the repeats while it
// stays pressed) pages the value towards the pointer.
class ScrollTrack : public View {
public:
    explicit ScrollTrack(const Rect& bounds);
    ~ScrollTrack() override;
    void HandleEvent(Event& event) override;
    void Draw() override;

    HeapString Label = nullptr;  // after hot-letter processing; nullptr: none
    Point LabelOffset;

protected:
    // The sunken trough.
    virtual Rect Trough() const;
};

// The slider's track, with its label in an etched frame around the slider; the label's Alt
// key gives the slider the focus.
class SliderFrame : public ScrollTrack {
public:
    SliderFrame(const Rect& bounds, const PString& label, Point label_offset);
    void HandleEvent(Event& event) override;
    void Draw() override;

protected:
    Rect Trough() const override;
};

// A 17 x 17 button with an arrow symbol of the system font (128 up, 129 down, 130 left,
// 131 right) whose press, and every repeat while it is held, steps the thumb of its group by
// the key code it stands for (kbLeft for up and left, kbRight for down and right).
class ArrowButton : public Button {
public:
    ArrowButton(int16_t x, int16_t y, uint8_t symbol, uint16_t command);
    void HandleEvent(Event& event) override;
};

class ScrollBar : public Group {
public:
    // 18 pixels wide from bounds.A.X, as tall as bounds; the list is not owned. The owner of
    // the list inserts the scroll bar next to it; the list destroys it.
    ScrollBar(const Rect& bounds, ListView* list);
    // Tells a list that still lives that its scroll bar is gone.
    ~ScrollBar() override;

    // After a change of the list's current item: moves the thumb when the list's first
    // visible item changed.
    void FollowList();
    // After a change of the list's contents: the range again, with the thumb off the screen
    // meanwhile.
    void RefreshRange();

    ListView* List;
    int16_t TopNumber = 1;  // the scroll thumb's Value
    ScrollThumb* TheThumb = nullptr;
};

class Slider : public Group {
public:
    // 18 pixels tall from bounds.A.Y, as wide as bounds. A value outside min..max is brought
    // into that range.
    Slider(const Rect& bounds, const PString& label, int16_t label_x, int16_t label_y,
           int16_t* value, bool show_value, int16_t min, int16_t max, int16_t page_size,
           int16_t step, int16_t page_step, uint16_t extra_options);

    // Draws nothing itself: its parts do.
    void Draw() override {}

    SliderThumb* TheThumb = nullptr;
};

// The standard slider of the dialogs: 1 to 15, its value shown, paged by 5, selectable, the
// label 5 pixels right of and 17 above the etched frame's corner.
Slider* StandardSlider(const Rect& bounds, const PString& label, int16_t* value);

// The one way buttons, the track and keys act on a thumb: it takes the focus when it can,
// steps by `code` and is shown again; the event is consumed.
void ThumbCommand(uint16_t code, Event& event, Thumb& thumb);

}  // namespace orlo
