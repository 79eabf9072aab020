/*
 * Lets a thumb on a track choose a number: the first visible row of a list, or a caller's value.
 * Arrow buttons, track presses and slider keys become key codes for ThumbCommand, which steps
 * *Value and has Place derive Bounds from it. Dragging runs the other way: MoveThumbTo limits the
 * pixel move and derives *Value from the resulting place. The parts find the thumb as their
 * group's Current, and a scroll thumb reports to its list through Passed. A thumb must have its
 * Owner before it can be placed, and is hidden before its Bounds change.
 */
#include "toolkit/controls/scroll_bar.h"

#include <algorithm>
#include <cstdio>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

// The thumb stays this far inside the group's ends: past the arrow buttons.
constexpr int kNearEnd = 24;
constexpr int kFarEnd = 25;
constexpr ColourString kEtchedColours{2, 0, 15};
constexpr uint8_t kBlackText[] = {15, 0, 0};

constexpr uint8_t kArrowUp = 128;
constexpr uint8_t kArrowDown = 129;
constexpr uint8_t kArrowLeft = 130;
constexpr uint8_t kArrowRight = 131;

// A thumb's face is a symbol button's, a focused slider's a text button's; pressed, the
// highlight and the dark edge change places.
constexpr ColourString kThumbColours = SymbolButtonColours;
constexpr ColourString kThumbPressedColours{0, 1, 2, 3};
constexpr ColourString kFocusedSliderColours = TextButtonColours;
constexpr ColourString kFocusedSliderPressedColours{0, 2, 3, 15};

// The thumb of the group a part lies in.
Thumb* ThumbOf(const View* part) {
    // The cast gives null when Current is unset or is some other kind of view, so callers must
    // test the result.
    return part->Owner == nullptr ? nullptr : dynamic_cast<Thumb*>(part->Owner->Current);
}

int16_t AxisOf(Point p, bool vertical) { return vertical ? p.Y : p.X; }

}  // namespace

// The thumb is hidden before the step because StepThumb changes Bounds, and the screen saved under
// it belongs to the old place. A thumb that is not shown is stepped without being drawn.
void ThumbCommand(uint16_t code, Event& event, Thumb& thumb) {
    if ((thumb.Options & OptSelectable) && !(thumb.State & StateFocused))
        thumb.TakeState(StateFocused);
    const bool shown = thumb.State & StateShown;
    if (shown) thumb.Hide();
    thumb.StepThumb(code);
    thumb.ConsumeEvent(event);
    if (shown) thumb.Show();
}

// ---- Thumb ----

Thumb::Thumb(const Rect& bounds, int16_t* value) : View(bounds), Value(value) {}

void Thumb::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (State & StateDisabled) return;
    // Drag returns only after the buttons are released, so the press is used up by then. A thumb
    // that is not draggable leaves the event unconsumed.
    if (event.What == evMouseDown && Draggable()) {
        Drag(event);
        ConsumeEvent(event);
    }
}

void Thumb::Draw() {
    // The face lies one pixel inside Bounds, so a thumb of two pixels or fewer has no room for
    // one.
    if (!(State & StateShown) || ThumbSize <= 2) return;
    const ColourString c = FaceColours();
    const Rect inner = Grown(Bounds, -1);
    HidePointer();
    FillRect(inner, c[2], SolidPattern);
    DrawButtonFrame(inner, c, 0, false);
    if (ShowValue && !ToolkitFont(SmallFontIndex).IsNull()) {
        // Eight bytes hold the longest int16_t text, "-32768", and its terminator.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", int(*Value));
        Rect r = inner;
        r.Adjust(0, 2, 0, 2);
        const uint8_t colours[] = {c[2], 0, 0};
        DrawText(r, ToolkitFont(SmallFontIndex), AlignCentre, colours, PString(digits));
    }
    ShowPointer();
}

void Thumb::DrawState() {
    const bool shown = State & StateShown;
    if (shown) Hide();
    // Code 0 matches no key, so Value stays and Place runs again; a scroll thumb's override also
    // passes the 0 on to its list.
    StepThumb(0);
    if (shown) Show();
}

void Thumb::SetState(uint16_t bits, bool enable) {
    View::SetState(bits, enable);
    if (bits & (StateFocused | StateDragging)) DrawState();
}

// A single step that would cross a limit is dropped, while a page is cut short at it: with 1 to 15
// and a page of 5, kbPgDn takes 13 to 15. The sums are made in int, so they cannot overflow
// int16_t.
void Thumb::StepThumb(uint16_t code) {
    const int v = *Value;
    const bool vertical = Vertical();
    int n = v;
    if (code == kbLeft || (vertical && code == kbUp)) {
        if (v - Step >= Min) n = v - Step;
    } else if (code == kbRight || (vertical && code == kbDown)) {
        if (v + Step <= Max) n = v + Step;
    } else if (code == kbPgUp) {
        n = std::max(v - PageStep, int(Min));
    } else if (code == kbPgDn) {
        n = std::min(v + PageStep, int(Max));
    } else if (code == kbHome) {
        n = Min;
    } else if (code == kbEnd) {
        n = Max;
    }
    *Value = int16_t(n);
    Place();
}

// Spreads Min..Max evenly over the free pixels, rounding down: with 1 to 15 and 70 free pixels,
// value 8 gives 7 * 70 / 14 = 35. The early return also prevents a division by zero, and the clamp
// keeps a value outside the range on the track.
int16_t Thumb::Offset(int16_t value) const {
    const int room = TrackSize - ThumbSize;
    if (Max <= Min || room <= 0) return 0;
    const int at = (value - Min) * room / (Max - Min);
    return int16_t(std::clamp(at, 0, room));
}

void Thumb::Drag(const Event& press) {
    const Group* group = Owner;
    if (group == nullptr) return;
    const bool vertical = Vertical();
    const int16_t start = *Value;
    // The distance from the thumb's near edge to the pressed point, kept constant so that this
    // point stays under the pointer. With the edge at 100 and a press at 108 the grip is 8; a
    // pointer at 120 then asks for a move of 12.
    const int16_t grip = int16_t(AxisOf(press.Position, vertical) - AxisOf(Bounds.A, vertical));
    int16_t passed = start;
    while (MouseButtonState != 0) {
        platform::Halt();
        // Leaving the group's area cancels the drag for the time being: the starting value returns
        // and the list is told. Coming back in with the button still held resumes it.
        if (group->Bounds.Contains(MousePosition)) {
            if (!(State & StateDragging)) SetState(StateDragging, true);
            const int16_t want = int16_t(AxisOf(MousePosition, vertical) -
                                         AxisOf(Bounds.A, vertical) - grip);
            Point delta{vertical ? int16_t(0) : want, vertical ? want : int16_t(0)};
            MoveThumbTo(delta);
            // MoveThumbTo has already cut delta to what the track allows, so a thumb held against
            // an end is not redrawn.
            if (delta.X != 0 || delta.Y != 0) {
                Hide();
                MoveBy(delta);
                Show();
            }
            // Several pixels can map to the same value; the change is passed on only when the
            // number differs from the last one reported.
            if (*Value != passed) {
                passed = *Value;
                Passed(uint16_t(passed));
            }
        } else if (State & StateDragging) {
            *Value = start;
            // *Value is already back at start here, which matters because clearing StateDragging
            // redraws the thumb at the place *Value gives.
            if (passed != start) Passed(uint16_t(start));
            passed = start;
            SetState(StateDragging, false);
        }
    }
    // The pointer may have left the group after the loop's last pass, so a release outside is
    // checked once more.
    if (!group->Bounds.Contains(MousePosition)) {
        *Value = start;
        if (passed != start) Passed(uint16_t(start));
    }
    // The redraw this causes also moves the thumb from the pixel where it was dropped to the exact
    // place of its value.
    SetState(StateDragging, false);
}

// Limits a move along one axis of the thumb [a, b] to [group_a + 24, group_b - 25], and gives
// the thumb's distance from the track start afterwards.
namespace {

// The coordinates are inclusive. A thumb at 30..49 in a group at 0..148 that asks for 100 gets 74,
// since 49 + 74 = 123 is the far limit, and the result is 30 + 74 - 24 = 80. The far limit is
// tested last, so it wins when the thumb does not fit.
int16_t LimitMove(int16_t& d, int16_t a, int16_t b, int16_t group_a, int16_t group_b) {
    const int low = group_a + kNearEnd;
    const int high = group_b - kFarEnd;
    int move = d;
    if (a + move < low) move = low - a;
    if (b + move > high) move = high - b;
    d = int16_t(move);
    return int16_t(a + move - low);
}

}  // namespace

// ---- ScrollThumb ----

void ScrollThumb::MoveThumbTo(Point& delta) {
    if (Owner == nullptr) return;
    delta.X = 0;
    // The result can reach room + 1, because the limits leave one pixel more than TrackSize; the
    // clamp below absorbs that. With Max 31 and 75 free pixels, 30 gives 31 * 30 / 75 + 1 = 13.
    // Without free room delta is still limited but Value stays.
    const int16_t at = LimitMove(delta.Y, Bounds.A.Y, Bounds.B.Y, Owner->Bounds.A.Y, Owner->Bounds.B.Y);
    const int room = TrackSize - ThumbSize;
    if (room <= 0) return;
    *Value = int16_t(std::clamp(Max * at / room + 1, int(Min), int(Max)));
}

// The list receives two kinds of number through Passed: a row for the page keys, Home and End,
// otherwise the code itself. An arrow's code is passed on even when Value was already at its
// limit.
void ScrollThumb::StepThumb(uint16_t code) {
    Thumb::StepThumb(code);
    if (code == kbHome || code == kbEnd || code == kbPgUp || code == kbPgDn)
        Passed(uint16_t(*Value));
    else
        Passed(code);
}

void ScrollThumb::SetRange(ListView& list) {
    const uint16_t count = list.List == nullptr ? 0 : list.List->Count;
    *Value = list.Top == nullptr ? 1 : int16_t(list.Top->Number);
    // The last row that can stand first with a full page below it: 40 items on 10 rows give 31. A
    // list that fits on one page gives 1, which also makes the thumb undraggable.
    Max = count > PageSize ? int16_t(count - PageSize + 1) : int16_t(1);
    ThumbSize = TrackSize;
    // The thumb takes the visible share of the track but at least 20 pixels: 100 pixels, 10 rows
    // and 40 items give 25, while 1000 items would give 1 and get 20. Max above 1 implies that
    // count is not zero.
    if (Max > 1) ThumbSize = int16_t(std::max(TrackSize * PageSize / count, 20));
    // On a track shorter than 20 pixels the minimum above would be too long.
    ThumbSize = std::clamp(ThumbSize, int16_t(0), std::max(TrackSize, int16_t(0)));
    StepThumb(0);
}

// Without an owner there is nothing to measure from, so Bounds stay as they are. When there is
// nothing to scroll, the thumb fills the track.
void ScrollThumb::Place() {
    if (Owner == nullptr) return;
    const Rect& bar = Owner->Bounds;
    const int16_t top = int16_t(bar.A.Y + kNearEnd);
    Bounds.A.X = bar.A.X;
    Bounds.B.X = int16_t(bar.B.X + 1);
    if (Max > 1) {
        Bounds.A.Y = int16_t(top + Offset(*Value));
        Bounds.B.Y = int16_t(Bounds.A.Y + ThumbSize - 1);
    } else {
        Bounds.A.Y = top;
        Bounds.B.Y = int16_t(top + TrackSize - 1);
    }
}

ColourString ScrollThumb::FaceColours() const {
    return State & StateDragging ? kThumbPressedColours : kThumbColours;
}

void ScrollThumb::Passed(uint16_t code) {
    // During a drag this runs at each change of the row, so the list scrolls along with the thumb.
    auto* bar = dynamic_cast<ScrollBar*>(Owner);
    if (bar != nullptr && bar->List != nullptr) bar->List->ScrollListTo(code);
}

// ---- SliderThumb ----

void SliderThumb::HandleEvent(Event& event) {
    Thumb::HandleEvent(event);
    if (event.What != evKeyDown || !(State & StateFocused) || (State & StateDisabled)) return;
    uint16_t code = 0;
    switch (event.KeyCode) {
        case kbHome:
        case kbEnd:
        case kbPgUp:
        case kbPgDn:
            code = event.KeyCode;
            break;
        // Up and Down are translated because StepThumb accepts them for vertical thumbs only. Up
        // raises a slider's value, whereas in a vertical thumb it lowers it.
        case kbUp:
        case kbRight:
            code = kbRight;
            break;
        case kbLeft:
        case kbDown:
            code = kbLeft;
            break;
        default:
            return;
    }
    ThumbCommand(code, event, *this);
}

void SliderThumb::MoveThumbTo(Point& delta) {
    if (Owner == nullptr) return;
    delta.Y = 0;
    // The track is divided into equal bands, one for each value: with 1 to 15 and 70 free pixels,
    // 35 gives 15 * 35 / 70 + 1 = 8. The far end would give 16, hence the limit to Max.
    const int16_t at = LimitMove(delta.X, Bounds.A.X, Bounds.B.X, Owner->Bounds.A.X, Owner->Bounds.B.X);
    const int room = TrackSize - ThumbSize;
    if (room <= 0) return;
    *Value = int16_t(std::min((Max - Min + 1) * at / room + Min, int(Max)));
}

void SliderThumb::Place() {
    if (Owner == nullptr) return;
    Bounds.A.X = int16_t(Owner->Bounds.A.X + kNearEnd + Offset(*Value));
    Bounds.B.X = int16_t(Bounds.A.X + ThumbSize - 1);
}

ColourString SliderThumb::FaceColours() const {
    const bool dragging = State & StateDragging;
    if (State & StateFocused) return dragging ? kFocusedSliderPressedColours : kFocusedSliderColours;
    return dragging ? kThumbPressedColours : kThumbColours;
}

// ---- ScrollTrack and SliderFrame ----

ScrollTrack::ScrollTrack(const Rect& bounds) : View(bounds) {}

// The track owns its label, though only SliderFrame sets one.
ScrollTrack::~ScrollTrack() { DisposeString(Label); }

void ScrollTrack::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (State & StateDisabled) return;
    if (event.What == evMouseDown || (event.What == evMouseAuto && (State & StateActive))) {
        Thumb* thumb = ThumbOf(this);
        if (thumb == nullptr) return;
        const bool vertical = thumb->Vertical();
        // Only the thumb's near edge is compared: with the edge at 60, a press at 50 pages back
        // and one at 60 or beyond pages forward.
        const bool before = AxisOf(event.Position, vertical) < AxisOf(thumb->Bounds.A, vertical);
        ThumbCommand(before ? kbPgUp : kbPgDn, event, *thumb);
    }
}

Rect ScrollTrack::Trough() const {
    Rect r = Bounds;
    r.Adjust(6, 24, -6, -26);
    return r;
}

void ScrollTrack::Draw() {
    if (!(State & StateShown)) return;
    const Rect r = Trough();
    // A track too short for both arrow buttons has no trough: a height of 48 would run from 24 to
    // 22.
    if (r.A.X > r.B.X || r.A.Y > r.B.Y) return;
    HidePointer();
    DrawFrame(r, ColourString{}, 7);
    ShowPointer();
}

SliderFrame::SliderFrame(const Rect& bounds, const PString& label, Point label_offset)
    : ScrollTrack(bounds) {
    Label = NewCaption(label, HotKey);
    LabelOffset = label_offset;
    Options = OptPostProcess;
}

void SliderFrame::HandleEvent(Event& event) {
    ScrollTrack::HandleEvent(event);
    // HotKey 0 means that the label has no key. When the slider already has the focus, the key is
    // left unconsumed.
    if (event.What != evKeyDown || HotKey == 0 || event.KeyCode != HotKey) return;
    if (Owner == nullptr || (Owner->State & StateFocused)) return;
    if (Thumb* thumb = ThumbOf(this)) {
        thumb->TakeState(StateFocused);
        ConsumeEvent(event);
    }
}

Rect SliderFrame::Trough() const {
    Rect r = Bounds;
    r.Adjust(24, 6, -26, -6);
    return r;
}

void SliderFrame::Draw() {
    if (!(State & StateShown)) return;
    ScrollTrack::Draw();
    if (Label == nullptr) return;
    // The etched frame reaches beyond Bounds on all four sides, so a dialog must leave space
    // there. The label is placed from the frame's corner: an offset of 5, -17 puts it 4 pixels
    // left of and 24 above the slider's own corner.
    Rect etched = Bounds;
    etched.Adjust(-9, -7, 8, 6);
    HidePointer();
    DrawFrame(etched, kEtchedColours, 6);
    Rect at{etched.A, etched.B};
    at.Adjust(LabelOffset.X, LabelOffset.Y, 0, 0);
    DrawText(at, ToolkitFont(StandardFontIndex), AlignLeft, kBlackText, PString::FromCounted(Label));
    ShowPointer();
}

// ---- ArrowButton ----

ArrowButton::ArrowButton(int16_t x, int16_t y, uint8_t symbol, uint16_t command)
    : Button(Rect{{x, y}, {int16_t(x + 16), int16_t(y + 16)}}, SystemFont, SymbolButtonColours,
             Point{0, 0}, PString(1, symbol), Point{0, 0}, orlo::Image(), OptAutoRepeat, command, 0) {}

void ArrowButton::HandleEvent(Event& event) {
    // The repeats step the thumb here; the view's own handling would post the key code.
    const bool step = event.What == evMouseDown ||
                      (event.What == evMouseAuto && (State & StateActive));
    // step is settled before this call because Button::HandleEvent takes the event by reference
    // and may change it.
    if (event.What != evMouseAuto) Button::HandleEvent(event);
    if (!step || (State & StateDisabled)) return;
    if (Thumb* thumb = ThumbOf(this)) ThumbCommand(Command, event, *thumb);
}

// ---- ScrollBar ----

ScrollBar::ScrollBar(const Rect& bounds, ListView* list)
    : Group(Rect{bounds.A, {int16_t(bounds.A.X + 17), bounds.B.Y}}), List(list) {
    const int16_t h = int16_t(bounds.B.Y - bounds.A.Y);
    Insert(new ScrollTrack(Rect{{0, 0}, {18, h}}));
    Insert(new ArrowButton(1, 0, kArrowUp, kbLeft));
    Insert(new ArrowButton(1, int16_t(h - 18), kArrowDown, kbRight));
    // The thumb works directly on this bar's TopNumber, so assigning TopNumber is the same as
    // setting its Value.
    TheThumb = new ScrollThumb(Rect{{0, 24}, {18, int16_t(h - 26)}}, &TopNumber);
    if (TheThumb == nullptr) return;
    // 49 is the sum of kNearEnd and kFarEnd.
    TheThumb->TrackSize = int16_t(std::max(h - 49, 0));
    TheThumb->Min = 1;
    TheThumb->Step = 1;
    const int16_t rows = list == nullptr ? 1 : int16_t(list->VisibleRows);
    TheThumb->PageSize = TheThumb->PageStep = rows;
    TheThumb->ShowValue = false;
    TheThumb->Options = OptSaveUnder;
    Insert(TheThumb);
    Current = TheThumb;
    // This comes after Insert because Place needs the Owner, and after TrackSize and PageSize,
    // from which SetRange works out the thumb.
    if (list != nullptr) TheThumb->SetRange(*list);
}

ScrollBar::~ScrollBar() {
    // The list's pointer is cleared only if it still names this bar, so a replacement stays
    // attached.
    if (List != nullptr && List->ScrollBar == this) List->ScrollBar = nullptr;
}

void ScrollBar::FollowList() {
    if (List == nullptr || TheThumb == nullptr || List->Top == nullptr) return;
    const int16_t top = int16_t(List->Top->Number);
    if (top == TopNumber) return;
    const bool shown = TheThumb->State & StateShown;
    // The thumb comes off while Bounds still match the screen; TopNumber and the place change
    // after that.
    if (shown) TheThumb->Hide();
    TopNumber = top;
    TheThumb->StepThumb(0);
    if (shown) TheThumb->Show();
}

void ScrollBar::RefreshRange() {
    if (List == nullptr || TheThumb == nullptr) return;
    const bool shown = TheThumb->State & StateShown;
    // SetRange may change both the thumb's length and its place, so it must be off the screen
    // first.
    if (shown) TheThumb->Hide();
    TheThumb->SetRange(*List);
    if (shown) TheThumb->Show();
}

// ---- Slider ----

Slider::Slider(const Rect& bounds, const PString& label, int16_t label_x, int16_t label_y,
               int16_t* value, bool show_value, int16_t min, int16_t max, int16_t page_size,
               int16_t step, int16_t page_step, uint16_t extra_options)
    : Group(Rect{bounds.A, {bounds.B.X, int16_t(bounds.A.Y + 17)}}) {
    const int16_t w = int16_t(bounds.B.X - bounds.A.X);
    Options = uint16_t(extra_options | OptPostProcess);
    // std::clamp requires min <= max, so a reversed range shrinks to min alone. The caller's
    // variable is corrected at once, and as the thumb keeps the pointer, it must outlive the
    // slider.
    if (max < min) max = min;
    *value = std::clamp(*value, min, max);
    Insert(new SliderFrame(Rect{{0, 0}, {w, 18}}, label, Point{label_x, label_y}));
    Insert(new ArrowButton(0, 1, kArrowLeft, kbLeft));
    Insert(new ArrowButton(int16_t(w - 18), 1, kArrowRight, kbRight));
    TheThumb = new SliderThumb(Rect{{24, 0}, {int16_t(w - 26), 18}}, value);
    if (TheThumb == nullptr) return;
    TheThumb->Min = min;
    TheThumb->Max = max;
    TheThumb->PageSize = page_size;
    TheThumb->Step = step;
    TheThumb->PageStep = page_step;
    TheThumb->ShowValue = show_value;
    TheThumb->TrackSize = int16_t(std::max(w - 49, 0));
    // A thumb that shows its value is 39 pixels long, or less on a short track. Otherwise it fills
    // the track, leaving no room to drag: Value then changes through the arrows and keys.
    TheThumb->ThumbSize = show_value ? std::min(int16_t(39), TheThumb->TrackSize) : TheThumb->TrackSize;
    // The extra options go to the thumb as well as the group, because ThumbCommand looks for
    // OptSelectable on the thumb.
    TheThumb->Options = uint16_t(extra_options | OptPostProcess | OptSaveUnder);
    Insert(TheThumb);
    Current = TheThumb;
    TheThumb->StepThumb(0);
}

Slider* StandardSlider(const Rect& bounds, const PString& label, int16_t* value) {
    // After the value come show_value, min 1, max 15, page size 1, step 1 and page step 5.
    return new Slider(bounds, label, 5, -17, value, true, 1, 15, 1, 1, 5, OptSelectable);
}

}  // namespace orlo
