// Scroll bars and sliders: the thumb's range, length and place, the arrows with their
// auto-repeat, the track's pages, the slider's keys, focus and value, and dragging (a drag
// that leaves the control gives the value back).
#include <gtest/gtest.h>

#include "platform/machine_host.h"
#include "tests/toolkit/controls/list_fixture.h"

using namespace orlo;
using orlo::test::KeyDown;
using orlo::test::MouseDown;

namespace {

class ScrollBarTest : public orlo::test::ListMachineTest {
protected:
    Point Centre(const Rect& r) { return Point{int16_t((r.A.X + r.B.X) / 2), int16_t((r.A.Y + r.B.Y) / 2)}; }
    // Both arrows are found through the sibling chain: the thumb's Next is the down arrow, whose
    // Next is the up arrow. Inserting the parts in another order would make these helpers return
    // the wrong view.
    View* DownArrow(ScrollBar& bar) { return bar.TheThumb->Next; }
    View* UpArrow(ScrollBar& bar) { return DownArrow(bar)->Next; }
};

TEST_F(ScrollBarTest, TwentyItemsInSevenRowsGiveMaxFourteen) {
    ListView* v = ShowList(Names());
    ScrollBar& bar = *v->ScrollBar;
    ScrollThumb& t = *bar.TheThumb;
    EXPECT_EQ(bar.Bounds, (Rect{{310, 101}, {327, int16_t(v->Bounds.B.Y + 3)}}));
    const int h = bar.Bounds.B.Y - bar.Bounds.A.Y;
    // h is the difference of the edges, one less than the height in rows. The track starts 24 rows
    // below the bar's top: 101 + 24 = 125.
    EXPECT_EQ(t.TrackSize, h - 49);
    // Max is the highest top item that still fills the rows: 20 - 7 + 1 = 14.
    EXPECT_EQ(t.Max, 14);
    EXPECT_EQ(t.PageSize, 7);
    // The thumb takes the visible share of the track, 7 of 20, but is at least 20 pixels long.
    EXPECT_EQ(t.ThumbSize, std::max(t.TrackSize * 7 / 20, 20));
    EXPECT_EQ(t.Bounds, (Rect{{310, 125}, {328, int16_t(125 + t.ThumbSize - 1)}}));
    EXPECT_EQ(Pixel(319, 125 + t.ThumbSize / 2), 2);  // the face; the trough below it
    EXPECT_EQ(Pixel(319, t.Bounds.B.Y + 3), 15);
    Handle(KeyDown(kbEnd));
    EXPECT_EQ(bar.TopNumber, 14);
    EXPECT_EQ(t.Bounds.B.Y, 125 + t.TrackSize - 1);  // at the end of the track
    EXPECT_EQ(Pixel(319, 130), 15);                    // the old place restored
}

TEST_F(ScrollBarTest, AShortListFillsTheTrackAndIgnoresDrags) {
    ListView* v = ShowList(Names(7));
    ScrollThumb& t = *v->ScrollBar->TheThumb;
    // With as many items as rows the range is 7 - 7 + 1 = 1, so the thumb has no room to move.
    EXPECT_EQ(t.Max, 1);
    EXPECT_EQ(t.ThumbSize, t.TrackSize);
    EXPECT_EQ(t.Bounds.B.Y - t.Bounds.A.Y + 1, t.TrackSize);
    const Point p = Centre(t.Bounds);
    Mouse(p.X, p.Y, 1);
    WhileHalted({[&] { Push(p.X, p.Y + 20, 1); }, [&] { Push(p.X, p.Y + 20, 0); }});
    Handle(MouseDown(p.X, p.Y));
    // No halt was counted, so the press did not enter a drag loop that waits for the mouse, and
    // the queued moves were not needed.
    EXPECT_EQ(halts, 0);
    EXPECT_EQ(v->Top->Number, 1);
}

TEST_F(ScrollBarTest, ArrowsScrollByOneRowAndStopAtTheEnds) {
    ListView* v = ShowList(Names());
    ScrollBar& bar = *v->ScrollBar;
    const Point down = Centre(DownArrow(bar)->Bounds);
    const Point up = Centre(UpArrow(bar)->Bounds);
    Handle(MouseDown(down.X, down.Y));
    EXPECT_EQ(v->Top->Number, 2);
    EXPECT_EQ(v->Current->Number, 1);  // the current item stays where it was
    EXPECT_EQ(bar.TopNumber, 2);
    Handle(MouseDown(up.X, up.Y));
    // The first press goes from 2 back to 1; the second finds the list at its start and changes
    // nothing.
    Handle(MouseDown(up.X, up.Y));
    EXPECT_EQ(v->Top->Number, 1);
    EXPECT_EQ(bar.TopNumber, 1);
    Handle(KeyDown(kbEnd));
    Handle(MouseDown(down.X, down.Y));
    EXPECT_EQ(v->Top->Number, 14);
    EXPECT_EQ(bar.TopNumber, 14);
    EXPECT_TRUE(test::PostedCommands().size() == 1);  // only the End key's change
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAfterAutoRepeatTicksThenEveryTick) {
    ListView* v = ShowList(Names());
    const Point down = Centre(DownArrow(*v->ScrollBar)->Bounds);
    // Takes one event from the real mouse reader, so the repeat timing is that of ReadMouseEvent
    // and not of hand-made events.
    auto next_event = [&] {
        Event e;
        ReadMouseEvent(e);
        if (e.What != evNothing) Handle(e);
        return e.What;
    };
    // A poll with the button still up takes in the move to the arrow, so the next poll reports the
    // button going down.
    Mouse(down.X, down.Y, 0);
    next_event();
    Mouse(down.X, down.Y, 1);
    EXPECT_EQ(next_event(), evMouseDown);
    EXPECT_EQ(v->Top->Number, 2);
    // Ticks 1 to AutoRepeatTicks - 1 must stay silent. The first pass of the next loop is the tick
    // that completes the delay, and from there each tick scrolls one row, from 3 to 6.
    for (int tick = 1; tick < AutoRepeatTicks; ++tick) {
        platform::AdvanceTicks(tm.machine(), 1);
        platform::Halt();
        EXPECT_EQ(next_event(), evNothing) << tick;
    }
    EXPECT_EQ(v->Top->Number, 2);
    for (int top = 3; top <= 6; ++top) {
        platform::AdvanceTicks(tm.machine(), 1);
        platform::Halt();
        EXPECT_EQ(next_event(), evMouseAuto);
        EXPECT_EQ(v->Top->Number, top);
    }
    EXPECT_TRUE(test::PostedCommands().empty());  // the arrows post nothing, not even their key code
    Mouse(down.X, down.Y, 0);
    EXPECT_EQ(next_event(), evMouseUp);
}

TEST_F(ScrollBarTest, TheTrackPagesTowardsThePointer) {
    ListView* v = ShowList(Names());
    ScrollBar& bar = *v->ScrollBar;
    const int16_t x = 319;
    const int16_t below = int16_t(bar.TheThumb->Bounds.B.Y + 5);
    Handle(MouseDown(x, below));
    // A page is seven rows: 1 + 7 = 8, then 8 + 7 = 15 is cut to 14. Upwards 14 - 7 = 7, then 7 -
    // 7 = 0 is raised to 1.
    EXPECT_EQ(bar.TopNumber, 8);
    EXPECT_EQ(v->Top->Number, 8);
    // The thumb moves with each page, so the press position is worked out anew from its current
    // bounds.
    Handle(MouseDown(x, int16_t(bar.TheThumb->Bounds.B.Y + 5)));
    EXPECT_EQ(v->Top->Number, 14);  // stops at Max
    Handle(MouseDown(x, int16_t(bar.TheThumb->Bounds.A.Y - 3)));
    EXPECT_EQ(v->Top->Number, 7);
    Handle(MouseDown(x, int16_t(bar.TheThumb->Bounds.A.Y - 3)));
    EXPECT_EQ(v->Top->Number, 1);
    EXPECT_EQ(v->Current->Number, 1);
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsTheListAndLeavingTheBarGivesItBack) {
    ListView* v = ShowList(Names());
    ScrollBar& bar = *v->ScrollBar;
    ScrollThumb& t = *bar.TheThumb;
    const Point p = Centre(t.Bounds);
    // The distance the thumb can travel; a drag is measured against this and not against the whole
    // track.
    const int room = t.TrackSize - t.ThumbSize;
    int top_while_dragging = 0;
    uint8_t face_while_dragging = 0;
    // Half the way down, then far to the left, then released there.
    Mouse(p.X, p.Y, 1);
    // The press handler runs its own loop until the button is released, so the moves have to be
    // fed in while it halts. The values are read in a step after the move, once the loop has acted
    // on it.
    WhileHalted({[&] { Push(p.X, p.Y + room / 2, 1); },
                 [&] {
                     top_while_dragging = v->Top->Number;
                     face_while_dragging = Pixel(t.Bounds.A.X + 5, t.Bounds.A.Y + 2);
                 },
                 [&] { Push(20, p.Y + room / 2, 1); }, nullptr, [&] { Push(20, p.Y + room / 2, 0); }});
    Handle(MouseDown(p.X, p.Y));
    // The share of the room covered is scaled by Max in whole numbers and counted from 1: with a
    // room of 100, 14 * 50 / 100 + 1 = 8.
    EXPECT_EQ(top_while_dragging, t.Max * (room / 2) / room + 1);
    EXPECT_EQ(face_while_dragging, 1);  // the bevel swapped: pressed
    EXPECT_EQ(bar.TopNumber, 1);
    EXPECT_EQ(v->Top->Number, 1);
    EXPECT_EQ(t.Bounds.A.Y, 125);
    EXPECT_FALSE(t.State & StateDragging);
    EXPECT_EQ(Pixel(t.Bounds.A.X + 5, t.Bounds.A.Y + 2), 3);

    // Released inside: the value stays and the thumb goes to the place of its value.
    halts = 0;
    // The cancelled drag put the thumb back at its start, so p is still its centre.
    Mouse(p.X, p.Y, 1);
    WhileHalted({[&] { Push(p.X, p.Y + room, 1); }, [&] { Push(p.X, p.Y + room, 0); }});
    Handle(MouseDown(p.X, p.Y));
    // The full distance would give 14 + 1 = 15 by the formula above, so the result is held at Max.
    EXPECT_EQ(bar.TopNumber, 14);
    EXPECT_EQ(v->Top->Number, 14);
    EXPECT_EQ(t.Bounds.A.Y, 125 + room);
    EXPECT_EQ(v->Current->Number, 1);
}

// ---- sliders ----

class SliderTest : public orlo::test::ListMachineTest {
protected:
    Slider* ShowSlider(int16_t& value) {
        // The rectangle's bottom is given as 0 and the slider sets its own height. It works on the
        // caller's variable through the pointer, so that variable must outlive its use.
        Slider* s = StandardSlider(Rect{{40, 300}, {221, 0}}, "~S~ensitivity", &value);
        host->Insert(s);
        host->Show();
        return s;
    }
    int16_t ThumbLeft(const Slider& s, int value) {
        const SliderThumb& t = *s.TheThumb;
        // Fifteen values make 14 steps over the free part of the track. With the track 132 and the
        // thumb 39 wide there are 93 pixels: value 3 lies at 40 + 24 + 2 * 93 / 14 = 77, value 15
        // at 157.
        return int16_t(s.Bounds.A.X + 24 + (value - 1) * (t.TrackSize - t.ThumbSize) / 14);
    }
};

TEST_F(SliderTest, KeysStepPageAndStopAtTheEnds) {
    int16_t value = 1;
    Slider* s = ShowSlider(value);
    s->TheThumb->TakeState(StateFocused);
    struct Case {
        int16_t from;
        uint16_t key;
        int16_t to;
    };
    // Arrow keys step by 1, with Up and Right increasing, and the page keys by 5. Results are held
    // to 1..15: 12 + 5 = 17 becomes 15, 3 - 5 = -2 becomes 1.
    const Case cases[] = {
        {15, kbRight, 15}, {12, kbPgDn, 15}, {3, kbPgUp, 1}, {7, kbPgDn, 12}, {7, kbPgUp, 2},
        {1, kbLeft, 1},    {5, kbUp, 6},     {5, kbDown, 4}, {5, kbLeft, 4},  {5, kbRight, 6},
        {9, kbHome, 1},    {9, kbEnd, 15},
    };
    for (const Case& c : cases) {
        value = c.from;
        // The value was changed directly in the variable, so the slider is redrawn before the key
        // arrives.
        s->TheThumb->DrawState();
        Event e = KeyDown(c.key);
        host->HandleEvent(e);
        EXPECT_EQ(value, c.to) << c.from << " " << std::hex << c.key;
        // The key counts as handled even at an end, where the value does not change.
        EXPECT_EQ(e.What, evNothing) << c.from << " " << std::hex << c.key;
        EXPECT_EQ(s->TheThumb->Bounds.A.X, ThumbLeft(*s, c.to)) << c.from << " " << std::hex << c.key;
    }
    // Without the focus the keys pass on.
    s->TheThumb->SetState(StateFocused, false);
    Event e = KeyDown(kbRight);
    s->HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    // Still the 15 that the last case, End, left behind.
    EXPECT_EQ(value, 15);
}

TEST_F(SliderTest, ValuesOutsideTheRangeAreBroughtIntoIt) {
    for (auto [given, kept] : {std::pair<int16_t, int16_t>{0, 1}, {-5, 1}, {99, 15}, {8, 8}}) {
        int16_t value = given;
        std::unique_ptr<Slider> s(StandardSlider(Rect{{40, 300}, {221, 0}}, "", &value));
        // The constructor writes the corrected value back into the caller's variable, before the
        // slider is shown or used.
        EXPECT_EQ(value, kept) << given;
        EXPECT_EQ(s->Bounds.B.Y, 317);
    }
}

TEST_F(SliderTest, TheThumbShowsItsValueCentredAndItsFocus) {
    int16_t value = 15;
    Slider* s = ShowSlider(value);
    const SliderThumb& t = *s->TheThumb;
    EXPECT_EQ(t.ThumbSize, 39);
    EXPECT_EQ(t.TrackSize, 181 - 49);
    EXPECT_EQ(t.Bounds.B.X - t.Bounds.A.X + 1, 39);
    // The digits' extent is found from their black pixels, leaving out three columns at each side
    // for the thumb's edge. The start values are crossed, so the check below fails if no black
    // pixel was found.
    int left = 640, right = -1;
    for (int y = t.Bounds.A.Y; y <= t.Bounds.B.Y; ++y)
        for (int x = t.Bounds.A.X + 3; x <= t.Bounds.B.X - 3; ++x)
            if (Pixel(x, y) == 0) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, (t.Bounds.A.X + t.Bounds.B.X) / 2.0, 1.5);
    EXPECT_EQ(Pixel(t.Bounds.A.X + 4, t.Bounds.A.Y + 3), 2);  // the face, not focused
    // The label's Alt key focuses the thumb: the focused face.
    Handle(KeyDown(AltKeyCode('S')));
    EXPECT_TRUE(t.State & StateFocused);
    EXPECT_EQ(Pixel(t.Bounds.A.X + 4, t.Bounds.A.Y + 3), 3);
    // The etched frame around the slider.
    EXPECT_EQ(Pixel(40 - 9, 300 + 5), 0);
    EXPECT_EQ(Pixel(40 - 8, 300 + 5), 15);
}

TEST_F(SliderTest, ArrowsAndTrackFocusAndStep) {
    int16_t value = 8;
    Slider* s = ShowSlider(value);
    // x 45 lies in the 24 pixels before the track; row 309 is about the middle of rows 300 to 317.
    Handle(MouseDown(45, 309));  // the left arrow
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(s->TheThumb->State & StateFocused);
    Handle(MouseDown(215, 309));  // the right arrow
    EXPECT_EQ(value, 8);
    Handle(MouseDown(s->TheThumb->Bounds.B.X + 4, 309));  // the track right of the thumb
    // A track press moves by the same 5 as the page keys: 8 + 5 = 13, then back to 8.
    EXPECT_EQ(value, 13);
    Handle(MouseDown(s->TheThumb->Bounds.A.X - 4, 309));
    EXPECT_EQ(value, 8);
}

TEST_F(SliderTest, ADragOutOfTheSliderRestoresTheValue) {
    int16_t value = 3;
    Slider* s = ShowSlider(value);
    SliderThumb& t = *s->TheThumb;
    const int16_t x = int16_t(t.Bounds.A.X + 10);
    const int16_t y = 309;
    int16_t dragged = 0;
    Mouse(x, y, 1);
    // The pointer leaves downwards here: row 369 is far below the slider's last row, 317, though
    // its column is still over the track.
    WhileHalted({[&] { Push(x + 40, y, 1); }, [&] { dragged = value; }, [&] { Push(x + 40, y + 60, 1); },
                 [&] { Push(x + 40, y + 60, 0); }});
    Handle(MouseDown(x, y));
    EXPECT_GT(dragged, 3);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(t.Bounds.A.X, ThumbLeft(*s, 3));
    // Released inside: the new value, the thumb at its place.
    Mouse(x, y, 1);
    // Leaving is not final: the pointer goes far to the right, returns inside and is released
    // there, so the new value counts.
    WhileHalted({[&] { Push(x + 1000, y, 1); }, [&] { Push(s->Bounds.B.X - 1, y, 1); },
                 [&] { Push(s->Bounds.B.X - 1, y, 0); }});
    Handle(MouseDown(x, y));
    EXPECT_EQ(value, 15);
    EXPECT_EQ(t.Bounds.A.X, ThumbLeft(*s, 15));
}

}  // namespace
