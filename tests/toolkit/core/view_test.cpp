// Views on an in-process machine in mode 12h: showing and hiding with the saved area read
// back from VGA memory, dragging inside limits, help contexts, a view's own event handling,
// and the event pump with the waits built on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/vga_driver.h"
#include "platform/machine_host.h"
#include "platform/pc.h"
#include "system/heap.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"
#include "toolkit/core/view.h"
#include "tests/toolkit/core/view_fixture.h"

using namespace orlo;
using orlo::test::R;

namespace {


// A view that paints its bounds in one colour and its shadow band in another, so that what
// it covers shows in VGA memory.
class Panel : public View {
public:
    // A shadow of 0 means no band is drawn. The band falls outside Bounds, to the right and below,
    // so a save-under view has to save more than its bounds.
    Panel(const Rect& r, uint8_t colour, uint16_t shadow = 0) : View(r), colour_(colour) {
        ShadowExtent = shadow;
    }
    // Counts its calls, so that a test can tell a redraw from a call to Show that did nothing.
    void Draw() override {
        ++draws;
        FillRect(Bounds, colour_, SolidPattern);
        if (ShadowExtent != 0) DrawShade(Bounds, ShadeDrop, int16_t(ShadowExtent), 0, SolidPattern);
    }
    int draws = 0;

private:
    uint8_t colour_;
};

class ViewTest : public test::ViewMachineTest {
protected:
    platform::Machine& m() { return tm.machine(); }
    void Key(uint16_t code) { platform::PushKey(m(), code, 0); }

    // Every pixel of the screen, one colour index each.
    std::vector<uint8_t> Screen() {
        // One byte per pixel, row by row, so (x, y) is at y * 640 + x. Two such copies can be
        // compared whole, which also catches damage outside the view.
        std::vector<uint8_t> px(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) px[y * 640 + x] = platform::VgaPixel(m().vga, x, y);
        return px;
    }
    // A screen where neighbouring pixels differ, so that a pixel out of place shows.
    void PaintNoise() {
        // An xorshift generator, whose state must not start at 0 because it would stay 0. The
        // fixed seed paints the same screen on every run.
        uint32_t v = 2463534242u;
        for (int pl = 0; pl < 4; ++pl)
            for (int i = 0; i < 640 * 480 / 8; ++i) {
                v ^= v << 13;
                v ^= v >> 17;
                v ^= v << 5;
                // Writes the planes directly, past the drawing routines. Each byte holds one bit
                // of eight neighbouring pixels, so 38400 bytes fill a plane, and the four planes
                // together give each pixel its colour index.
                m().vga.planes[pl][i] = uint8_t(v);
            }
    }
    int16_t PointerCounter() { return m().mouse.counter; }
};

// ---- showing and hiding ----

TEST_F(ViewTest, HideRestoresTheScreenUnderASaveUnderViewAndItsShadow) {
    PaintNoise();
    const std::vector<uint8_t> before = Screen();
    const int16_t counter = PointerCounter();
    Panel v(R(101, 53, 250, 140), 12, 6);
    // The option has to be set before Show, which saves the area under the view as it draws it.
    v.SetOption(OptSaveUnder, true);

    v.Show();
    EXPECT_TRUE(v.State & StateShown);
    ASSERT_NE(v.SavedScreen, nullptr);
    // The saved area lives on the toolkit's heap, so free memory drops while the view is shown and
    // must be back in full after Hide.
    EXPECT_LT(FreeMemory(), heap_at_start);
    EXPECT_EQ(platform::VgaPixel(m().vga, 101, 53), 12);
    // The bounds end at (250, 140) and the shadow reaches 6 further, to (256, 146). Hide brings
    // that corner back only if the saved area covers the band.
    EXPECT_EQ(platform::VgaPixel(m().vga, 250 + 6, 140 + 6), 0);  // the shadow's corner

    // Showing a shown view redraws it and keeps the area saved the first time.
    v.Show();
    EXPECT_EQ(v.draws, 2);

    v.Hide();
    EXPECT_FALSE(v.State & StateShown);
    EXPECT_EQ(v.SavedScreen, nullptr);
    EXPECT_EQ(FreeMemory(), heap_at_start);
    EXPECT_TRUE(Screen() == before) << "the screen under the view did not come back exactly";
    EXPECT_EQ(PointerCounter(), counter) << "pointer hidden and shown unevenly";

    // Hiding again does nothing.
    v.Hide();
    EXPECT_TRUE(Screen() == before);
}

TEST_F(ViewTest, AViewWithoutSaveUnderLeavesItsImageWhenHidden) {
    PaintNoise();
    Panel v(R(10, 10, 40, 30), 9);
    v.Show();
    EXPECT_EQ(v.SavedScreen, nullptr);
    EXPECT_EQ(FreeMemory(), heap_at_start);
    v.Hide();
    EXPECT_FALSE(v.State & StateShown);
    for (int y = 10; y <= 30; ++y)
        for (int x = 10; x <= 40; ++x) ASSERT_EQ(platform::VgaPixel(m().vga, x, y), 9);
}

TEST_F(ViewTest, NestedSaveUnderViewsComeBackInReverseOrder) {
    PaintNoise();
    const std::vector<uint8_t> before = Screen();
    // A dialog-like group with a save-under popup over part of it and beyond its edge.
    auto* dialog = new Group(R(100, 100, 299, 249));
    dialog->SetOption(OptSaveUnder, true);
    dialog->ShadowExtent = 4;
    auto* face = new Panel(R(0, 0, 199, 149), 7);
    auto* popup = new Panel(R(150, 100, 259, 179), 14, 3);
    popup->SetOption(OptSaveUnder, true);
    // A second one over the first, also reaching out of the dialog.
    auto* second = new Panel(R(200, 60, 279, 129), 11);
    second->SetOption(OptSaveUnder, true);
    dialog->Insert(face);
    dialog->Insert(popup);
    dialog->Insert(second);

    dialog->Show();
    EXPECT_EQ(platform::VgaPixel(m().vga, 100, 100), 7);
    EXPECT_EQ(platform::VgaPixel(m().vga, 250, 200), 14) << "the newer view lies on top";
    EXPECT_EQ(platform::VgaPixel(m().vga, 359, 279), 14);
    EXPECT_EQ(platform::VgaPixel(m().vga, 300, 200), 11);
    // The area saved for the second panel contains pixels of the popup. It must be put back before
    // the popup's own area, or pieces of the popup would stay on the screen.
    dialog->Hide();
    EXPECT_FALSE(dialog->State & StateShown);
    EXPECT_FALSE(popup->State & StateShown);
    EXPECT_FALSE(second->State & StateShown);
    EXPECT_TRUE(Screen() == before);
    // A group deletes the views inserted into it, so this frees the three panels too, and the heap
    // check in TearDown would show one left behind.
    delete dialog;
}

TEST_F(ViewTest, ADisabledGroupIsNotShown) {
    PaintNoise();
    const std::vector<uint8_t> before = Screen();
    Group g(R(0, 0, 99, 99));
    g.Insert(new Panel(R(0, 0, 99, 99), 4));
    g.SetState(StateDisabled, true);
    g.Show();
    EXPECT_FALSE(g.State & StateShown);
    EXPECT_FALSE(g.Newest()->State & StateShown);
    EXPECT_TRUE(Screen() == before);
}

// The view is deleted without a Hide, so its destructor has to release the saved area.
TEST_F(ViewTest, DestroyingAShownSaveUnderViewReturnsItsSavedArea) {
    auto* v = new Panel(R(0, 0, 300, 200), 3);
    v->SetOption(OptSaveUnder, true);
    v->Show();
    ASSERT_NE(v->SavedScreen, nullptr);
    delete v;
    // TearDown checks that the heap is back where it started.
}

// ---- moving ----

TEST_F(ViewTest, DragByStopsWhereTheViewAndItsShadowTouchTheLimit) {
    // The shadow counts on the right and at the bottom only. With the owner's right edge at 399, a
    // view ending at 349 with a shadow of 8 can move 399 - 349 - 8 = 42, while to the left it
    // moves the full 150 - 100 = 50. With free drag the screen is the limit: 639 - 349 - 8 = 282.
    const struct {
        const char* name;
        Rect view;          // absolute bounds
        uint16_t shadow;
        uint16_t options;
        bool owned;         // inside a group at (100, 100)-(399, 299)
        Point delta;
        Point moved;        // the delta made
    } cases[] = {
        {"inside", R(150, 150, 199, 199), 0, 0, true, {10, -20}, {10, -20}},
        {"right edge with shadow", R(300, 150, 349, 199), 8, 0, true, {100, 0}, {42, 0}},
        {"right edge just reached", R(300, 150, 349, 199), 8, 0, true, {42, 0}, {42, 0}},
        {"left edge", R(150, 150, 199, 199), 8, 0, true, {-200, 5}, {-50, 5}},
        {"bottom with shadow", R(150, 250, 199, 279), 5, 0, true, {0, 50}, {0, 15}},
        {"top", R(150, 150, 199, 199), 0, 0, true, {0, -80}, {0, -50}},
        {"free drag: the screen", R(300, 150, 349, 199), 8, OptFreeDrag, true, {500, 0}, {282, 0}},
        {"no owner: the screen", R(10, 10, 59, 59), 2, 0, false, {-30, 1000}, {-10, 418}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Group owner(R(100, 100, 399, 299));
        auto* v = new View(R(0, 0, 0, 0));
        if (c.owned) owner.Insert(v);
        // The bounds are set after Insert, which would otherwise shift them by the owner's corner,
        // and the table gives them in screen positions.
        v->Bounds = c.view;
        v->ShadowExtent = c.shadow;
        v->Options = c.options;
        Point d = c.delta;
        // DragBy takes the delta by reference and writes back the move it really made, so it gets
        // a copy and the table entry stays as it was.
        v->DragBy(d);
        EXPECT_EQ(d, c.moved);
        Rect expected = c.view;
        expected.Adjust(c.moved.X, c.moved.Y, c.moved.X, c.moved.Y);
        EXPECT_EQ(v->Bounds, expected);
        // An owned view is deleted by its group at the end of the pass; deleting it here as well
        // would free it twice.
        if (!c.owned) delete v;
    }
}

TEST_F(ViewTest, AGroupDragsItsSubViewsByTheClampedDelta) {
    Group desk(R(0, 0, 639, 479));
    auto* dialog = new Group(R(500, 100, 599, 199));
    auto* inner = new Group(R(10, 10, 59, 59));
    auto* leaf = new View(R(5, 5, 9, 9));
    inner->Insert(leaf);
    dialog->Insert(inner);
    desk.Insert(dialog);
    // The tree is built from the inside out, and each Insert shifts everything below the inserted
    // group. The leaf's x is 5 + 10 + 500 = 515, its y 5 + 10 + 100 = 115.
    EXPECT_EQ(leaf->Bounds, R(515, 115, 519, 119));

    Point d{100, -10};
    dialog->DragBy(d);
    // The dialog ends at 599 and the desk at 639, so 40 of the 100 pixels are left. The two axes
    // are limited separately, and y keeps its full -10.
    EXPECT_EQ(d, (Point{40, -10}));
    EXPECT_EQ(dialog->Bounds, R(540, 90, 639, 189));
    EXPECT_EQ(inner->Bounds, R(550, 100, 599, 149));
    EXPECT_EQ(leaf->Bounds, R(555, 105, 559, 109));
}

// ---- help contexts ----

TEST_F(ViewTest, HelpContextFallsBackToTheOwnerAndIsFourWhileDragging) {
    const struct {
        const char* name;
        uint16_t own;
        uint16_t owner;
        bool owned;
        uint16_t state;
        uint16_t expected;
    } cases[] = {
        {"own context 0 inside a dialog with 7", 0, 7, true, 0, 7},
        {"own context wins", 12, 7, true, 0, 12},
        {"dragging", 12, 7, true, StateDragging, 4},
        {"dragging with context 0", 0, 7, true, StateDragging, 4},
        {"context 0 and no owner", 0, 7, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Group dialog(R(0, 0, 99, 99));
        dialog.HelpCtx = c.owner;
        auto* v = new View(R(0, 0, 9, 9));
        if (c.owned) dialog.Insert(v);
        v->HelpCtx = c.own;
        v->State = c.state;
        EXPECT_EQ(v->HelpContext(), c.expected);
        if (!c.owned) delete v;
    }
    // The owner's own dragging counts too, as the owner's context.
    Group outer(R(0, 0, 99, 99));
    outer.HelpCtx = 7;
    auto* v = new View(R(0, 0, 9, 9));
    outer.Insert(v);
    // The view's own context is 0, so it asks its owner, and the dragging owner answers 4 instead
    // of its 7.
    outer.State |= StateDragging;
    EXPECT_EQ(v->HelpContext(), 4);
}

// ---- a view's own event handling ----

struct HelpCall {
    uint16_t key;
    uint16_t context;
    bool restore;
};
// The hook is a plain function that cannot reach a test's locals, so it records its calls here.
// Each test that installs it clears the list first.
std::vector<HelpCall> help_calls;
// Leaves the event as it is, so the test below can send the same F1 event through the view again.
void RecordHelp(Event& e, uint16_t context, bool restore) {
    help_calls.push_back({e.KeyCode, context, restore});
}

TEST_F(ViewTest, F1AsksTheHelpHookWithTheViewsContext) {
    Group dialog(R(0, 0, 99, 99));
    dialog.HelpCtx = 7;
    auto* v = new View(R(0, 0, 9, 9));
    dialog.Insert(v);

    Event e;
    e.What = evKeyDown;
    e.KeyCode = kbF1;
    v->HandleEvent(e);  // no hook yet: nothing
    EXPECT_EQ(e.What, evKeyDown);

    help_calls.clear();
    InstalledHelpHook = RecordHelp;
    v->HandleEvent(e);
    ASSERT_EQ(help_calls.size(), 1u);
    EXPECT_EQ(help_calls[0].key, kbF1);
    EXPECT_EQ(help_calls[0].context, 7);
    EXPECT_TRUE(help_calls[0].restore);

    // A view whose hot key is F1 takes the state instead.
    TopView = &dialog;
    v->HotKey = kbF1;
    // The hot key is matched before the help key: the view becomes active and the number of
    // recorded calls stays at 1.
    v->HandleEvent(e);
    EXPECT_EQ(help_calls.size(), 1u);
    EXPECT_TRUE(v->State & StateActive);
}

TEST_F(ViewTest, OnlyTheHotKeyTakesTheStateAndAViewWithoutOneHasNone) {
    Group top(R(0, 0, 99, 99));
    TopView = &top;
    auto* v = new View(R(0, 0, 9, 9));
    auto* keyed = new View(R(0, 0, 9, 9));
    top.Insert(v);
    top.Insert(keyed);
    v->Options = keyed->Options = OptSelectable;
    keyed->HotKey = 0x1F00;  // Alt+S
    // The whole code has to match. 0x1F73 has the high byte of the hot key but carries a
    // character, so it does nothing, and code 0 must not match a view whose HotKey is 0.
    for (uint16_t code : {uint16_t(0x0000), uint16_t(0x1F73), uint16_t(0x1F00)}) {
        SCOPED_TRACE(code);
        Event e;
        e.What = evKeyDown;
        e.KeyCode = code;
        v->HandleEvent(e);
        EXPECT_EQ(v->State, 0) << "HotKey 0 is no hot key, not the key code 0";
        keyed->HandleEvent(e);
        // Taking the state does not consume the key; the event is still a key press afterwards.
        EXPECT_EQ(e.What, evKeyDown);
        EXPECT_EQ(keyed->State != 0, code == 0x1F00);
    }
    // A selectable view gets the focus as well and becomes the current view of its group.
    EXPECT_EQ(keyed->State & (StateActive | StateFocused), StateActive | StateFocused);
    EXPECT_EQ(top.Current, keyed);

    // Without OptSelectable the hot key makes the view active only.
    keyed->Options = 0;
    // Clears what the first half of the test set, in the view and its group, so that the check at
    // the end sees only the effect of this key.
    keyed->SetState(StateActive | StateFocused, false);
    top.SetState(StateActive | StateFocused, false);
    Event e;
    e.What = evKeyDown;
    e.KeyCode = 0x1F00;
    keyed->HandleEvent(e);
    EXPECT_EQ(keyed->State & (StateActive | StateFocused), StateActive);
}

TEST_F(ViewTest, ADisabledViewIgnoresEverything) {
    Group top(R(0, 0, 99, 99));
    TopView = &top;
    auto* v = new View(R(0, 0, 9, 9));
    top.Insert(v);
    v->Options = OptSelectable | OptAutoRepeat;
    v->HotKey = 'x';
    v->Command = 77;
    v->SetState(StateDisabled, true);
    InstalledHelpHook = RecordHelp;
    help_calls.clear();

    // The view has a hot key, a command, auto-repeat and a help hook within reach, so each of
    // these events would have an effect if the view were enabled. Every event must also come back
    // unconsumed.
    for (uint16_t what : {evMouseDown, evMouseMove, evMouseAuto, evKeyDown}) {
        Event e;
        e.What = what;
        if (what == evKeyDown) e.KeyCode = 'x';
        v->HandleEvent(e);
        EXPECT_EQ(e.What, what);
        e.KeyCode = kbF1;
        v->HandleEvent(e);
    }
    EXPECT_EQ(v->State, StateDisabled);
    EXPECT_TRUE(help_calls.empty());
    // Equal indexes mean that the queue is empty, so command 77 was not posted.
    EXPECT_EQ(CommandQueue.ReadIndex, CommandQueue.WriteIndex);
}

TEST_F(ViewTest, AutoRepeatPostsTheCommandOnlyWhileActive) {
    Group top(R(0, 0, 99, 99));
    TopView = &top;
    auto* v = new View(R(0, 0, 9, 9));
    top.Insert(v);
    v->Command = 42;
    Event e;

    const struct {
        uint16_t options;
        uint16_t state;
        bool posts;
    } cases[] = {
        {OptAutoRepeat, StateActive, true},
        {OptAutoRepeat, 0, false},
        {0, StateActive, false},
    };
    for (const auto& c : cases) {
        v->Options = c.options;
        v->State = c.state;
        // The event is filled in again on every pass, because the first case consumes it.
        e.What = evMouseAuto;
        e.Buttons = 1;
        v->HandleEvent(e);
        Event read;
        // Reading also empties the queue, so a command posted in one case cannot be taken for the
        // result of the next.
        ReadCommandEvent(read);
        if (c.posts) {
            EXPECT_EQ(e.What, evNothing) << "the repeat is consumed";
            EXPECT_EQ(read.What, evCommand);
            EXPECT_EQ(read.Command, 42);
        } else {
            EXPECT_EQ(e.What, evMouseAuto);
            EXPECT_EQ(read.What, evNothing);
        }
    }
}

TEST_F(ViewTest, MovingOverAViewShowsItsPointerUnlessItIsDragging) {
    Group top(R(0, 0, 99, 99));
    TopView = &top;
    auto* v = new View(R(0, 0, 9, 9));
    top.Insert(v);
    v->PointerShape = &MouseShapes[PointerIBeam];
    Event e;
    e.What = evMouseMove;
    e.Buttons = 0;

    v->State = StateDragging;
    v->HandleEvent(e);
    EXPECT_NE(LastPointerShape, v->PointerShape);

    v->State = 0;
    v->HandleEvent(e);
    EXPECT_EQ(LastPointerShape, v->PointerShape);
    // The hot spot is read from the machine's mouse, which shows that the shape reached the driver
    // and not just the global.
    EXPECT_EQ(m().mouse.hot_x, MouseShapes[PointerIBeam].HotX);
    EXPECT_FALSE(v->State & StatePressed);

    // Entering with a button held presses the view.
    e.Buttons = 1;
    // The same move event is sent again with a button down. The press is passed up, so the owning
    // group is marked as pressed too.
    v->HandleEvent(e);
    EXPECT_TRUE(v->State & StatePressed);
    EXPECT_TRUE(top.State & StatePressed);
}

TEST_F(ViewTest, ConsumingAnEventNamesTheViewByItsHandle) {
    View a(R(0, 0, 1, 1)), b(R(0, 0, 1, 1));
    EXPECT_NE(a.Handle(), NoSource);
    EXPECT_NE(a.Handle(), b.Handle());
    Event e;
    e.What = evCommand;
    e.Command = 10;
    b.ConsumeEvent(e);
    EXPECT_EQ(e.What, evNothing);
    // The consumed event carries the handle of the view that took it, which is why two views must
    // not share a handle and none may equal NoSource.
    EXPECT_EQ(e.Source, b.Handle());
}

// ---- the event pump ----

int idle_calls = 0;
// Posts a command on its third call, which gives the waiting NextEvent something to return.
// Without it the wait would not end.
void IdleThenCommand(bool flag, uint16_t value) {
    EXPECT_FALSE(flag);
    EXPECT_EQ(value, 0);
    if (++idle_calls == 3) {
        Event unused;
        PostCommand(99, unused, false);
    }
}

TEST_F(ViewTest, NextEventTakesCommandsThenKeysThenTheMouseAndIdlesMeanwhile) {
    View v(R(0, 0, 1, 1));
    // The events are set up in the reverse of the order they must come out in, so the result shows
    // the pump's own ranking and not the order of arrival.
    Mouse(20, 30, 1);
    Key(0x1E61);
    Event unused;
    PostCommand(10, unused, false);

    Event e;
    v.NextEvent(e);
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Command, 10);
    v.NextEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 0x1E61);
    v.NextEvent(e);
    EXPECT_EQ(e.What, evMouseDown);
    EXPECT_EQ(e.Position, (Point{20, 30}));

    // Nothing waits: the idle routine runs until something arrives.
    idle_calls = 0;
    InstalledIdleRoutine = IdleThenCommand;
    v.NextEvent(e);
    EXPECT_EQ(idle_calls, 3);
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Command, 99);
}

TEST_F(ViewTest, WaitKeyEventDropsEverythingButAKey) {
    View v(R(0, 0, 1, 1));
    Event unused;
    // The command ranks before the key, so the wait reads it and throws it away. The mouse press
    // ranks after the key and is never reached, which leaves it in its queue.
    PostCommand(10, unused, false);
    Mouse(5, 5, 1);
    Key(0x2D00);
    Event e;
    v.WaitKeyEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 0x2D00);
    ReadCommandEvent(e);
    EXPECT_EQ(e.What, evNothing) << "the command before the key was dropped";
    EXPECT_EQ(MouseQueue.Count, 1) << "the mouse comes after the key";
}

TEST_F(ViewTest, TrackMouseReturnsAtAClassOfTheMaskOrAtTheRelease) {
    View v(R(0, 0, 1, 1));
    Mouse(50, 50, 1);  // the press is not in the mask and is dropped
    Key(0x1E61);       // so is a key
    Event e;
    // The move is only read after the press and the key, so it is pushed once they are.
    InstalledIdleRoutine = [](bool, uint16_t) {
        platform::PushMouse(platform::CurrentMachine(), 55, 50, 1);
        InstalledIdleRoutine = nullptr;
    };
    // True means that an event of the mask arrived, here the move to (55, 50).
    EXPECT_TRUE(v.TrackMouse(e, evMouseMove | evMouseAuto));
    EXPECT_EQ(e.What, evMouseMove);
    EXPECT_EQ(e.Position, (Point{55, 50}));
    // The key was read and dropped on the way, not left for a later reader.
    EXPECT_FALSE(KeyWaiting());

    // A move outside the mask is dropped; the release ends the wait.
    Mouse(60, 50, 1);
    InstalledIdleRoutine = [](bool, uint16_t) {
        platform::PushMouse(platform::CurrentMachine(), 60, 50, 0);
        InstalledIdleRoutine = nullptr;
    };
    // False means that the release ended the wait; the event still holds it, with the position
    // where the button came up.
    EXPECT_FALSE(v.TrackMouse(e, evMouseAuto));
    EXPECT_EQ(e.What, evMouseUp);
    EXPECT_EQ(e.Position, (Point{60, 50}));
}

}  // namespace
