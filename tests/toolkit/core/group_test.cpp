// Groups: the ring of sub-views and its walks, insertion with centring, deletion and
// destruction, event routing with post-processing, the chain bits, the focus operations,
// the pointer under the mouse, the arrow group and the modal loop.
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


using Log = std::vector<std::string>;

// A view that writes what happens to it into a log. With `consumes` it consumes the events
// of that class that reach it.
class Probe : public View {
public:
    Probe(const std::string& name, const Rect& r, Log& log, uint16_t options = 0)
        : View(r), name_(name), log_(log) {
        // Set in the body because View's constructor is given just the bounds.
        Options = options;
    }
    ~Probe() override { log_.push_back("done " + name_); }
    // The name is logged before View looks at the event, so the log shows each view the event
    // reached, even one that ignores it. Consuming comes last, so the normal reaction of a view
    // still takes place.
    void HandleEvent(Event& e) override {
        log_.push_back(name_);
        View::HandleEvent(e);
        if (e.What != evNothing && e.What == consumes) ConsumeEvent(e);
    }
    void Draw() override { log_.push_back("draw " + name_); }
    // Logs only when the view is really on the screen, so hiding it twice leaves one entry.
    void Hide() override {
        if (State & StateShown) log_.push_back("hide " + name_);
        View::Hide();
    }
    // The default evNothing means that the probe consumes nothing, since the test in HandleEvent
    // leaves empty events out.
    uint16_t consumes = evNothing;

private:
    std::string name_;
    Log& log_;
};

class LoggedGroup : public Group {
public:
    LoggedGroup(const std::string& name, const Rect& r, Log& log)
        : Group(r), name_(name), log_(log) {}
    // A derived destructor runs before its base class part, and it is the base part that destroys
    // the sub-views. The group's own entry therefore comes before those of its views.
    ~LoggedGroup() override { log_.push_back("done " + name_); }

private:
    std::string name_;
    Log& log_;
};

// Names of the sub-views, newest to oldest, as ForEach gives them.
template <class G>
std::vector<View*> Ring(G& g) {
    std::vector<View*> out;
    g.ForEach([&](View* v) { out.push_back(v); });
    return out;
}

class GroupTest : public test::ViewMachineTest {
protected:
    // This only builds an event and does not touch the machine's mouse. Tests that need a button
    // really held, or the pointer really moved, call Mouse instead.
    static Event MouseEvent(uint16_t what, int x, int y, uint8_t buttons) {
        Event e;
        e.What = what;
        e.Buttons = buttons;
        e.Position = {int16_t(x), int16_t(y)};
        return e;
    }
    static Event KeyEvent(uint16_t code) {
        Event e;
        e.What = evKeyDown;
        e.KeyCode = code;
        return e;
    }
    static Event CommandEvent(uint16_t command) {
        Event e;
        e.What = evCommand;
        e.Command = command;
        return e;
    }
    // Compares what the mouse driver holds, the hot spot and the 16 rows of both masks, with the
    // wanted shape. It does not compare addresses, so two shapes with equal contents would count
    // as the same.
    bool DriverShape(const MouseShape* shape) {
        const platform::MouseDriver& d = tm.machine().mouse;
        if (d.hot_x != shape->HotX || d.hot_y != shape->HotY) return false;
        for (int i = 0; i < 16; ++i)
            if (d.screen_mask[i] != shape->ScreenMask[i] || d.cursor_mask[i] != shape->CursorMask[i])
                return false;
        return true;
    }

    Log log;
};

// Three overlapping selectable views A, B, C inserted in that order.
class RingTest : public GroupTest {
protected:
    void SetUp() override {
        // The group starts at (0,0), so the bounds below are also screen coordinates. The square
        // from (90,90) to (110,110) lies in A, B and C alike, which is why the mouse tests press
        // at (100,100).
        GroupTest::SetUp();
        g = new Group(R(0, 0, 639, 479));
        a = new Probe("A", R(10, 10, 110, 110), log, OptSelectable);
        b = new Probe("B", R(50, 50, 150, 150), log, OptSelectable);
        c = new Probe("C", R(90, 90, 190, 190), log, OptSelectable);
        g->Insert(a);
        g->Insert(b);
        g->Insert(c);
        TopView = g;
    }
    void TearDown() override {
        // The group destroys the views it still holds. A test may delete a view itself, because
        // the destructor takes it out of the ring first; a view removed with Delete is no longer
        // the group's and has to be deleted by the test.
        delete g;
        GroupTest::TearDown();
    }
    Group* g;
    Probe *a, *b, *c;
};

// ---- the ring ----

TEST_F(RingTest, InsertionOrderGivesTheWalks) {
    // Next leads from a view to the next older one, and from the oldest back to the newest. The
    // group therefore needs just the oldest as its anchor: the newest is Oldest->Next.
    EXPECT_EQ(g->Oldest, a);
    EXPECT_EQ(g->Newest(), c);
    EXPECT_EQ(c->Next, b);
    EXPECT_EQ(b->Next, a);
    EXPECT_EQ(a->Next, c);
    EXPECT_EQ(g->Newer(a), b);
    EXPECT_EQ(g->Newer(b), c);
    // Newer stops at the newest view with nullptr, whereas PrevInRing goes round and gives the
    // oldest for the same view.
    EXPECT_EQ(g->Newer(c), nullptr);
    EXPECT_EQ(g->PrevInRing(a), b);
    EXPECT_EQ(g->PrevInRing(c), a);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{c, b, a}));
    for (View* v : {a, b, c}) EXPECT_EQ(v->Owner, g);

    // Both B and C fit this condition, and C wins because the search begins at the newest. In the
    // next line C is ruled out and B comes before A.
    EXPECT_EQ(g->FirstThat([](const View* v) { return v->Bounds.A.X >= 50; }), c);
    EXPECT_EQ(g->FirstThat([](const View* v) { return v->Bounds.A.X < 90; }), b);
    EXPECT_EQ(g->FirstThat([](const View*) { return false; }), nullptr);

    // Showing runs from the oldest to the newest, so that newer views are painted on top. Hiding
    // goes the opposite way.
    g->Show();
    g->Hide();
    EXPECT_EQ(log, (Log{"draw A", "draw B", "draw C", "hide C", "hide B", "hide A"}));
}

TEST_F(RingTest, ForEachMayDestroyTheViewItIsGiven) {
    std::vector<View*> seen;
    g->ForEach([&](View* v) {
        seen.push_back(v);
        // Deleting B takes it out of the ring in the middle of the walk. The walk must still
        // arrive at A, so it cannot depend on B's Next after the callback.
        if (v == b) delete v;
    });
    EXPECT_EQ(seen, (std::vector<View*>{c, b, a}));
    EXPECT_EQ(Ring(*g), (std::vector<View*>{c, a}));
    EXPECT_EQ(log, Log{"done B"});

    // Here the callback deletes each view in turn, down to the last. The anchor has to follow and
    // end as nullptr, and not point to a destroyed view.
    g->ForEach([](View* v) { delete v; });
    EXPECT_EQ(g->Oldest, nullptr);
    EXPECT_EQ(g->Newest(), nullptr);
    EXPECT_EQ(log, (Log{"done B", "done C", "done A"}));
    EXPECT_EQ(g->FirstThat([](const View*) { return true; }), nullptr);
}

TEST_F(RingTest, InsertBehindPlacesTheViewJustBelowItsTarget) {
    auto* p = new Probe("P", R(0, 0, 9, 9), log, OptDefault);
    g->InsertBehind(p, b);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{c, b, p, a}));
    EXPECT_EQ(g->Current, nullptr) << "OptDefault is not looked at";
    EXPECT_EQ(p->Owner, g);

    // Behind the oldest is on top; the anchor stays.
    auto* q = new Probe("Q", R(1, 2, 3, 4), log);
    // The ring closes at the oldest view, so the place after A is also the place of the newest. Q
    // therefore ends on top while A stays the anchor.
    g->InsertBehind(q, a);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{q, c, b, p, a}));
    EXPECT_EQ(g->Oldest, a);
    EXPECT_EQ(g->Newest(), q);

    // Behind no view, or behind a view of another group: on top, as Insert puts it, and
    // still without looking at OptDefault.
    Group other(R(0, 0, 9, 9));
    auto* foreign = new View(R(0, 0, 1, 1));
    other.Insert(foreign);
    auto* r = new Probe("R", R(0, 0, 1, 1), log, OptDefault);
    auto* s = new Probe("S", R(0, 0, 1, 1), log, OptDefault);
    g->InsertBehind(r, nullptr);
    g->InsertBehind(s, foreign);
    // R went in first and S after it, each on top of what was there, so S comes out newest.
    EXPECT_EQ(Ring(*g), (std::vector<View*>{s, r, q, c, b, p, a}));
    EXPECT_EQ(Ring(other), std::vector<View*>{foreign});
    EXPECT_EQ(g->Current, nullptr);
    EXPECT_EQ(other.Current, nullptr);
}

// Delete only unlinks: the view stays alive with Owner and Next cleared, and the test deletes it.
// The three cases are the anchor, the current view and the last one left.
TEST_F(RingTest, DeleteKeepsTheRingAndTheAnchorRight) {
    g->Delete(a);  // the oldest: the second-oldest becomes the anchor
    EXPECT_EQ(g->Oldest, b);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{c, b}));
    EXPECT_EQ(a->Owner, nullptr);
    EXPECT_EQ(a->Next, nullptr);
    delete a;

    c->SetState(StateFocused, true);
    ASSERT_EQ(g->Current, c);
    g->Delete(c);  // the current view
    EXPECT_EQ(g->Current, nullptr);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{b}));
    // A single view is its own ring, so its Next points to itself and not to nullptr.
    EXPECT_EQ(b->Next, b);
    delete c;

    g->Delete(b);  // the only one
    EXPECT_EQ(g->Oldest, nullptr);
    EXPECT_EQ(g->Newest(), nullptr);
    delete b;
    EXPECT_EQ(log, (Log{"done A", "done C", "done B"}));
}

// Asking a group to delete a view it does not own must do nothing. If it unlinked X here, the
// other group's ring would be changed behind its back.
TEST_F(RingTest, DeleteOfAViewOfAnotherGroupChangesNeitherRing) {
    Group other(R(0, 0, 99, 99));
    auto* x = new Probe("X", R(0, 0, 9, 9), log);
    auto* y = new Probe("Y", R(0, 0, 9, 9), log);
    other.Insert(x);
    other.Insert(y);

    g->Delete(x);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{c, b, a}));
    EXPECT_EQ(Ring(other), (std::vector<View*>{y, x}));
    EXPECT_EQ(x->Owner, &other);
    // In a ring of two, X is the oldest and its Next is Y, the newest, so the link is as it was
    // before the call.
    EXPECT_EQ(x->Next, y);

    View loose(R(0, 0, 1, 1));
    g->Delete(&loose);
    EXPECT_EQ(Ring(*g), (std::vector<View*>{c, b, a}));
    EXPECT_EQ(loose.Owner, nullptr);
}

// ---- insertion with centring ----

TEST_F(GroupTest, InsertMakesBoundsAbsoluteAndCentresMinusOne) {
    // The room is taken from the inclusive sizes: on the screen (640 - 200) / 2 = 220 and (480 -
    // 100) / 2 = 190. Odd room is rounded down, (640 - 201) / 2 = 219. In the group at (100,50),
    // 300 wide, a view of 100 gets (300 - 100) / 2 = 100 and so begins at 200.
    const struct {
        const char* name;
        Rect group;
        Rect view;
        Rect expected;
    } cases[] = {
        {"both axes on the screen", R(0, 0, 639, 479), R(-1, -1, 200, 100), R(220, 190, 419, 289)},
        {"odd room", R(0, 0, 639, 479), R(-1, 5, 201, 9), R(219, 5, 419, 9)},
        {"only x, in a group at (100, 50)", R(100, 50, 399, 249), R(-1, 10, 100, 30),
         R(200, 60, 299, 80)},
        {"only y", R(100, 50, 399, 249), R(20, -1, 40, 50), R(120, 125, 140, 174)},
        {"wider than the group: at its left edge", R(100, 50, 399, 249), R(-1, -1, 400, 50),
         R(100, 125, 499, 174)},
        {"as wide as the group", R(100, 50, 399, 249), R(-1, 0, 300, 10), R(100, 50, 399, 60)},
        {"no centring", R(100, 50, 399, 249), R(10, 20, 30, 40), R(110, 70, 130, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Group g(c.group);
        auto* v = new View(c.view);
        g.Insert(v);
        EXPECT_EQ(v->Bounds, c.expected);
    }
}

// The button is added while the dialog stands alone, so it starts at (310,220) in absolute terms.
// Inserting the dialog into the panel at (40,40) must shift both by 40, which brings the button to
// (350,260).
TEST_F(GroupTest, InsertingAGroupMovesWhatItAlreadyHolds) {
    Group desk(R(0, 0, 639, 479));
    auto* dialog = new Group(R(300, 200, 399, 299));
    auto* button = new View(R(10, 20, 59, 39));
    dialog->Insert(button);
    auto* panel = new Group(R(40, 40, 99, 99));
    desk.Insert(panel);
    panel->Insert(dialog);
    EXPECT_EQ(dialog->Bounds, R(340, 240, 439, 339));
    EXPECT_EQ(button->Bounds, R(350, 260, 399, 279));
}

TEST_F(GroupTest, ADefaultViewBecomesCurrentWithoutStateBits) {
    Group g(R(0, 0, 99, 99));
    auto* plain = new View(R(0, 0, 9, 9));
    auto* def = new View(R(0, 0, 9, 9));
    def->Options = OptDefault | OptSelectable;
    g.Insert(def);
    g.Insert(plain);
    // Insertion merely records which view is to get the focus. The plain view inserted afterwards
    // does not replace it, and no state bit is set until someone gives the focus.
    EXPECT_EQ(g.Current, def);
    EXPECT_EQ(def->State, 0);
    EXPECT_EQ(g.State, 0);

    g.Insert(nullptr);  // a failed allocation changes nothing
    EXPECT_EQ(Ring(g), (std::vector<View*>{plain, def}));
}

// ---- destruction ----

TEST_F(GroupTest, DestroyingAGroupDestroysItsSubViewsOldestFirst) {
    // Measured before the first allocation, so that equal free memory at the end shows that the
    // group gave back all its views and itself.
    const uint32_t before = FreeMemory();
    auto* g = new LoggedGroup("G", R(0, 0, 639, 479), log);
    auto* inner = new LoggedGroup("inner", R(10, 10, 200, 200), log);
    g->Insert(new Probe("A", R(0, 0, 9, 9), log));
    inner->Insert(new Probe("X", R(0, 0, 9, 9), log));
    inner->Insert(new Probe("Y", R(0, 0, 9, 9), log));
    g->Insert(inner);
    g->Insert(new Probe("C", R(0, 0, 9, 9), log));
    EXPECT_LT(FreeMemory(), before);

    // A sub-view destroyed on its own leaves the ring.
    auto* gone = new Probe("gone", R(0, 0, 9, 9), log);
    // The view is put in the middle of the ring, just below the inner group, so its own destructor
    // has to join the neighbours on both sides.
    g->InsertBehind(gone, inner);
    delete gone;
    EXPECT_EQ(Ring(*g).size(), 3u);

    delete g;
    // (A group's own destructor body runs before its sub-views go.)
    EXPECT_EQ(log, (Log{"done gone", "done G", "done A", "done inner", "done X", "done Y",
                        "done C"}));
    EXPECT_EQ(FreeMemory(), before);
}

TEST_F(GroupTest, AViewDestroyedOnItsOwnLeavesItsOwnersCurrent) {
    Group g(R(0, 0, 99, 99));
    auto* v = new View(R(0, 0, 9, 9));
    v->Options = OptSelectable;
    g.Insert(v);
    v->SetState(StateFocused, true);
    EXPECT_EQ(g.Current, v);
    // The group lives on after this, so its Current and Oldest must be cleared or they would point
    // to freed memory.
    delete v;
    EXPECT_EQ(g.Current, nullptr);
    EXPECT_EQ(g.Oldest, nullptr);
}

// ---- event routing ----

TEST_F(RingTest, MouseEventsGoToTheNewestShownViewUnderThePointer) {
    g->Show();
    // Showing has logged the draws. They are dropped so that the log holds only the routing of the
    // event.
    log.clear();
    Event e = MouseEvent(evMouseDown, 100, 100, 1);  // where all three overlap
    g->HandleEvent(e);
    EXPECT_EQ(log, Log{"C"});

    c->Hide();
    log.clear();
    e = MouseEvent(evMouseDown, 100, 100, 1);
    g->HandleEvent(e);
    EXPECT_EQ(log, Log{"B"}) << "a hidden view is passed over";

    // A disabled view still gets the event, and ignores it.
    c->Show();
    c->SetState(StateDisabled, true);
    log.clear();
    e = MouseEvent(evMouseDown, 100, 100, 1);
    g->HandleEvent(e);
    // Only C is logged: a disabled view still covers those beneath it, so the press does not fall
    // through to B.
    EXPECT_EQ(log, Log{"C"});
    EXPECT_FALSE(c->State & StateActive);
    // B got this bit from the press above, when C was hidden. As the disabled C refused the press,
    // nothing took the bit away.
    EXPECT_TRUE(b->State & StateActive) << "the previous holder keeps the bit";
}

TEST_F(RingTest, APressNowhereDropsTheActiveChain) {
    g->Show();
    Event e = MouseEvent(evMouseDown, 100, 100, 1);
    g->HandleEvent(e);
    ASSERT_TRUE(c->State & StateActive);
    Event up = MouseEvent(evMouseUp, 100, 100, 0);
    g->HandleEvent(up);

    c->PointerShape = &MouseShapes[PointerHand];
    // The hand is set first, so the arrow found at the end shows that the press on empty ground
    // changed the pointer.
    SetPointerShape(c->PointerShape);
    e = MouseEvent(evMouseDown, 400, 400, 1);
    g->HandleEvent(e);
    EXPECT_FALSE(c->State & StateActive);
    EXPECT_FALSE(g->State & StateActive);
    EXPECT_TRUE(c->State & StateFocused) << "the focus stays";
    EXPECT_TRUE(DriverShape(ArrowPointer));
}

// An application-like tree: a background view, and a dialog with two buttons, all under the
// modal group.
class TreeTest : public GroupTest {
protected:
    void SetUp() override {
        GroupTest::SetUp();
        // With the dialog at (100,100), X covers (110,110) to (189,139) and Y (210,110) to
        // (289,139). Y goes in first, so X is the newer of the two and comes first when the ring
        // is walked.
        app = new Group(R(0, 0, 639, 479));
        background = new Probe("background", R(0, 0, 639, 479), log);
        dialog = new Group(R(100, 100, 399, 299));
        x = new Probe("X", R(10, 10, 89, 39), log, OptSelectable | OptPostProcess);
        y = new Probe("Y", R(110, 10, 189, 39), log, OptSelectable | OptPostProcess);
        other = new Probe("other", R(500, 400, 599, 449), log, OptSelectable);
        dialog->Insert(y);
        dialog->Insert(x);
        app->Insert(background);
        app->Insert(dialog);
        app->Insert(other);
        TopView = app;
        app->Show();
        log.clear();
    }
    void TearDown() override {
        delete app;
        GroupTest::TearDown();
    }
    // Takes the event by value, so the caller cannot see whether it was consumed. Tests that care
    // call HandleEvent with an event of their own.
    void Deliver(Event e) { app->HandleEvent(e); }

    Group* app;
    Probe* background;
    Group* dialog;
    Probe *x, *y, *other;
};

TEST_F(TreeTest, PressAndReleaseMoveTheChainBits) {
    const uint16_t chain = StateActive | StatePressed | StateFocused;
    // The press sets the three bits on the whole path from the modal group to X, and each group on
    // the way notes the next one as Current.
    Deliver(MouseEvent(evMouseDown, 120, 120, 1));  // on X
    EXPECT_EQ(x->State & chain, chain);
    EXPECT_EQ(dialog->State & chain, chain);
    EXPECT_EQ(app->State & chain, chain);
    EXPECT_EQ(app->Current, dialog);
    EXPECT_EQ(dialog->Current, x);

    // Releasing over another view clears the pressed bit everywhere under the modal view.
    Deliver(MouseEvent(evMouseUp, 300, 50, 0));
    for (View* v : {static_cast<View*>(app), static_cast<View*>(dialog), static_cast<View*>(x)})
        EXPECT_FALSE(v->State & StatePressed);
    EXPECT_TRUE(x->State & StateActive);
    EXPECT_TRUE(x->State & StateFocused);

    // So does a release over no view at all: a flick off X onto the dialog's own area.
    Deliver(MouseEvent(evMouseDown, 120, 120, 1));
    ASSERT_TRUE(app->State & StatePressed);
    // The point lies inside the dialog but on neither of its buttons.
    Deliver(MouseEvent(evMouseUp, 250, 250, 0));
    for (View* v : {static_cast<View*>(app), static_cast<View*>(dialog), static_cast<View*>(x)})
        EXPECT_FALSE(v->State & StatePressed);
    EXPECT_TRUE(x->State & StateActive);

    // A press on another view takes all three bits from the previous holder.
    Deliver(MouseEvent(evMouseDown, 520, 420, 1));
    EXPECT_EQ(other->State & chain, chain);
    EXPECT_EQ(x->State & chain, 0);
    EXPECT_EQ(dialog->State & chain, 0);
    // The top group is above both the old and the new holder, so it keeps the bits, while the
    // dialog and X lose them.
    EXPECT_EQ(app->State & chain, chain);
    EXPECT_EQ(app->Current, other);

    // Moving with the button held onto X presses X instead.
    Deliver(MouseEvent(evMouseMove, 120, 120, 1));
    EXPECT_TRUE(x->State & StatePressed);
    EXPECT_TRUE(dialog->State & StatePressed);
    EXPECT_FALSE(other->State & StatePressed);
    // Dragging moves the pressed bit alone. The focus stays where the button went down, on the
    // other view.
    EXPECT_TRUE(other->State & StateFocused);
}

// The three keys stand for the ways a key could act: Y's hot key, the Tab that moves the focus,
// and a key nobody claims. The button is held through the machine's mouse, which is what the keys
// are checked against.
TEST_F(TreeTest, AKeyWithAButtonHeldIsConsumedAndDoesNothing) {
    y->HotKey = 'y';
    x->SetState(StateFocused, true);
    Mouse(300, 50, 1);
    ASSERT_NE(MouseButtonState, 0);
    for (uint16_t key : {uint16_t('y'), kbTab, uint16_t('q')}) {
        SCOPED_TRACE(key);
        Event e = KeyEvent(key);
        app->HandleEvent(e);
        EXPECT_EQ(e.What, evNothing);
        EXPECT_EQ(app->Current, dialog);
        EXPECT_EQ(dialog->Current, x);
        EXPECT_TRUE(x->State & StateFocused);
        EXPECT_FALSE(y->State & (StateActive | StateFocused));
    }
    // An empty log means that no probe was even offered the keys: the group consumed them before
    // passing anything on.
    EXPECT_EQ(log.size(), 0u);

    // The same key straight to a view is consumed there too.
    Event e = KeyEvent('y');
    y->HandleEvent(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_FALSE(y->State & StateActive);
}

TEST_F(TreeTest, KeysGoDownTheFocusChainAndThenToPostProcessingViews) {
    y->HotKey = 'y';
    x->SetState(StateFocused, true);
    Event e = KeyEvent('y');
    app->HandleEvent(e);
    // X is focused; Y sees the key by post-processing and takes it as its hot key.
    EXPECT_EQ(log, (Log{"X", "X", "Y"}));
    EXPECT_EQ(e.What, evKeyDown) << "a hot key is not consumed";
    EXPECT_TRUE(y->State & StateFocused);
    EXPECT_TRUE(y->State & StateActive);
    EXPECT_FALSE(x->State & StateFocused);
    EXPECT_EQ(dialog->Current, y);
}

TEST_F(GroupTest, UnconsumedCommandsReachPostProcessingViewsNewestFirstUntilConsumed) {
    Group g(R(0, 0, 639, 479));
    auto* p3 = new Probe("P3", R(0, 0, 9, 9), log, OptPostProcess);
    auto* p2 = new Probe("P2", R(0, 0, 9, 9), log, OptPostProcess);
    auto* plain = new Probe("plain", R(0, 0, 9, 9), log);
    auto* p1 = new Probe("P1", R(0, 0, 9, 9), log, OptPostProcess);
    auto* focused = new Probe("focused", R(0, 0, 9, 9), log, OptSelectable);
    // Put in from P3 to the focused view, so the walk from the newest meets P1, P2 and P3 in that
    // order. The plain view lies between P1 and P2 and is skipped for lack of OptPostProcess.
    for (View* v : {static_cast<View*>(p3), static_cast<View*>(p2), static_cast<View*>(plain),
                    static_cast<View*>(p1), static_cast<View*>(focused)})
        g.Insert(v);
    focused->SetState(StateFocused, true);

    Event e = CommandEvent(60);
    g.HandleEvent(e);
    EXPECT_EQ(log, (Log{"focused", "P1", "P2", "P3"}));
    EXPECT_EQ(e.What, evCommand) << "nobody consumed it";

    log.clear();
    p2->consumes = evCommand;
    e = CommandEvent(60);
    g.HandleEvent(e);
    EXPECT_EQ(log, (Log{"focused", "P1", "P2"}));
    EXPECT_EQ(e.What, evNothing);
    // Consuming leaves the handle of the view that took the event in Source, so the sender can
    // learn who answered.
    EXPECT_EQ(e.Source, p2->Handle());

    // Consumed by the focused view: no post-processing.
    log.clear();
    focused->consumes = evCommand;
    e = CommandEvent(60);
    g.HandleEvent(e);
    EXPECT_EQ(log, Log{"focused"});

    // Mouse events are never post-processed.
    log.clear();
    // The point is over no view, so ordinary routing delivers nothing and an entry in the log
    // could come from post-processing alone.
    e = MouseEvent(evMouseMove, 500, 500, 0);
    g.HandleEvent(e);
    EXPECT_TRUE(log.empty());
}

// ---- focus ----

TEST_F(RingTest, TabStepsToOlderViewsAndWrapsAround) {
    g->Show();
    c->SetState(StateFocused, true);
    std::vector<View*> focused;
    for (int i = 0; i < 4; ++i) {
        Event e = KeyEvent(kbTab);
        g->HandleEvent(e);
        EXPECT_EQ(e.What, evNothing);
        focused.push_back(g->Current);
        // Adding the masked bits gives exactly StateFocused when one view holds the focus. None
        // would give 0, and two would give double.
        EXPECT_EQ(int(a->State & StateFocused) + int(b->State & StateFocused) +
                      int(c->State & StateFocused),
                  StateFocused)
            << "one view holds the focus";
    }
    EXPECT_EQ(focused, (std::vector<View*>{b, a, c, b}));

    // FocusNewer goes the other way.
    focused.clear();
    // The Tabs ended at B, so going to newer views gives C, then wraps round to A and comes back
    // to B.
    for (int i = 0; i < 3; ++i) {
        Event e = KeyEvent(kbTab);
        g->FocusNewer(e);
        focused.push_back(g->Current);
    }
    EXPECT_EQ(focused, (std::vector<View*>{c, a, b}));
}

TEST_F(RingTest, TabSkipsHiddenDisabledAndUnselectableViews) {
    g->Show();
    auto* d = new Probe("D", R(0, 0, 9, 9), log, OptSelectable);
    g->Insert(d);
    // Shown separately because it was inserted after the group was already on the screen, and Tab
    // skips a hidden view.
    d->Show();
    d->SetState(StateFocused, true);

    const struct {
        const char* name;
        Probe* spoiled;
    } cases[] = {{"hidden", c}, {"disabled", c}, {"not selectable", c}};
    // All three cases spoil the same view C and build on each other: each undoes the previous
    // fault before adding its own, so they must run in this order. From D the step to older views
    // has to pass C and reach B, and the step back has to pass it again.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        d->SetState(StateFocused, true);
        if (i == 0) c->Hide();
        if (i == 1) {
            c->Show();
            c->SetState(StateDisabled, true);
        }
        if (i == 2) {
            c->SetState(StateDisabled, false);
            c->SetOption(OptSelectable, false);
        }
        Event e = KeyEvent(kbTab);
        g->FocusOlder(e);
        EXPECT_EQ(g->Current, b);
        e = KeyEvent(kbTab);
        g->FocusNewer(e);
        EXPECT_EQ(g->Current, d);
    }

    // With no other candidate the focus comes back to the current view.
    a->Hide();
    b->Hide();
    Event e = KeyEvent(kbTab);
    g->FocusOlder(e);
    EXPECT_EQ(g->Current, d);
    EXPECT_TRUE(d->State & StateFocused);
}

TEST_F(GroupTest, TabWithoutACurrentViewOnlyConsumesTheKey) {
    Group g(R(0, 0, 99, 99));
    g.Insert(new View(R(0, 0, 9, 9)));
    Event e = KeyEvent(kbTab);
    // Without a current view there is no place to step from, so the key is used up and no view
    // gets the focus.
    g.FocusOlder(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(g.Current, nullptr);
    EXPECT_EQ(g.Newest()->State, 0);
}

TEST_F(TreeTest, FocusMovesInsideANestedGroupAndStaysOnTheChain) {
    x->SetState(StateFocused, true);
    EXPECT_TRUE(app->State & StateFocused);
    EXPECT_TRUE(dialog->State & StateFocused);
    EXPECT_EQ(app->Current, dialog);

    Event e = KeyEvent(kbTab);
    app->HandleEvent(e);  // the app's Tab steps among its own views
    // The background is not selectable; the ring goes on at the newest view.
    EXPECT_EQ(app->Current, other);
    EXPECT_TRUE(other->State & StateFocused);
    EXPECT_FALSE(dialog->State & StateFocused);
    EXPECT_FALSE(x->State & StateFocused);

    // Giving the dialog the focus travels down to its current view.
    dialog->TakeState(StateFocused);
    EXPECT_TRUE(x->State & StateFocused);
    EXPECT_EQ(app->Current, dialog);
    EXPECT_FALSE(other->State & StateFocused);

    // FocusOlder inside the dialog keeps the dialog and the app on the chain.
    e = KeyEvent(kbTab);
    dialog->FocusOlder(e);
    EXPECT_EQ(dialog->Current, y);
    EXPECT_TRUE(y->State & StateFocused);
    EXPECT_FALSE(x->State & StateFocused);
    EXPECT_TRUE(dialog->State & StateFocused);
    EXPECT_TRUE(app->State & StateFocused);

    e = KeyEvent(kbTab);
    dialog->FocusNewer(e);
    EXPECT_EQ(dialog->Current, x);

    // A press inside takes the chain bits and clears them from the top level.
    app->SetState(StateActive, true);
    other->SetState(StateActive, true);
    x->TakeState(StateActive);
    EXPECT_TRUE(x->State & StateActive);
    EXPECT_FALSE(other->State & StateActive);
}

TEST_F(GroupTest, FocusDefaultFocusesTheNewestDefaultView) {
    Group g(R(0, 0, 99, 99));
    auto* first = new View(R(0, 0, 9, 9));
    auto* second = new View(R(0, 0, 9, 9));
    auto* plain = new View(R(0, 0, 9, 9));
    first->Options = second->Options = OptDefault | OptSelectable;
    plain->Options = OptSelectable;
    g.FocusDefault();  // empty: nothing
    g.Insert(first);
    g.Insert(second);
    g.Insert(plain);
    // The plain view is the newest but has no OptDefault, so the search goes on to the second
    // view. That one was already Current from its insertion, and the focus bits are what this call
    // adds.
    g.FocusDefault();
    EXPECT_TRUE(second->State & StateFocused);
    EXPECT_FALSE(first->State & StateFocused);
    EXPECT_EQ(g.Current, second);
    EXPECT_TRUE(g.State & StateFocused);

    Group none(R(0, 0, 99, 99));
    auto* v = new View(R(0, 0, 9, 9));
    none.Insert(v);
    none.FocusDefault();
    EXPECT_EQ(v->State, 0);
    EXPECT_EQ(none.Current, nullptr);
}

// ---- the pointer ----

TEST_F(TreeTest, UpdatePointerTakesTheShapeOfTheViewUnderThePointer) {
    background->PointerShape = &MouseShapes[PointerHourglass];
    x->PointerShape = &MouseShapes[PointerHand];
    y->PointerShape = &MouseShapes[PointerIBeam];
    dialog->PointerShape = &MouseShapes[PointerCross];  // a group's own shape is never used
    const struct {
        int x, y;
        const MouseShape* shape;
    } cases[] = {
        {120, 120, &MouseShapes[PointerHand]},       // X in the dialog
        {215, 115, &MouseShapes[PointerIBeam]},      // Y
        {300, 250, ArrowPointer},                    // the dialog's own area
        {20, 20, &MouseShapes[PointerHourglass]},    // the background
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // This moves the machine's own pointer, because UpdatePointer is given no event and has to
        // look up the position itself.
        Mouse(c.x, c.y, 0);
        app->UpdatePointer();
        EXPECT_TRUE(DriverShape(c.shape));
    }

    // A hidden view is passed over.
    Mouse(120, 120, 0);
    x->Hide();
    app->UpdatePointer();
    EXPECT_TRUE(DriverShape(ArrowPointer));
    // Showing the tree ends with the shape under the pointer.
    app->Hide();
    app->Show();
    EXPECT_TRUE(DriverShape(&MouseShapes[PointerHand]));
}

// ---- the arrow group ----

TEST_F(GroupTest, ArrowGroupMovesTheFocusWithTheCursorKeys) {
    ArrowGroup g(R(0, 0, 639, 479));
    auto* a = new Probe("A", R(0, 0, 9, 9), log, OptSelectable);
    auto* label = new Probe("label", R(0, 0, 9, 9), log);
    auto* b = new Probe("B", R(0, 0, 9, 9), log, OptSelectable);
    auto* c = new Probe("C", R(0, 0, 9, 9), log, OptSelectable);
    auto* top_label = new Probe("top label", R(0, 0, 9, 9), log);
    // The two labels cannot be selected and stand at places the keys must step over: one between A
    // and B, the other above C, at the point where the ring wraps.
    for (View* v : {static_cast<View*>(a), static_cast<View*>(label), static_cast<View*>(b),
                    static_cast<View*>(c), static_cast<View*>(top_label)})
        g.Insert(v);
    TopView = &g;
    g.Show();
    b->SetState(StateFocused, true);

    const struct {
        uint16_t key;
        View* focused;
    } steps[] = {
        {kbUp, a},   {kbDown, b},  {kbRight, c}, {kbRight, a}, {kbLeft, c},
        {kbHome, a}, {kbEnd, c},   {kbLeft, b},  {kbEnd, c},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        Event e = KeyEvent(s.key);
        g.HandleEvent(e);
        EXPECT_EQ(e.What, evNothing);
        EXPECT_EQ(g.Current, s.focused);
        EXPECT_TRUE(s.focused->State & StateFocused);
    }

    // Other keys pass; and without the focus the group leaves the cursor keys alone.
    Event e = KeyEvent('z');
    g.HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    // Taking away the focus leaves Current at C, so the last check shows that the cursor key was
    // ignored and not merely consumed.
    g.SetState(StateFocused, false);
    e = KeyEvent(kbUp);
    g.HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(g.Current, c);
}

TEST_F(GroupTest, ArrowGroupHomeAndEndWithoutSelectableViews) {
    ArrowGroup g(R(0, 0, 99, 99));
    auto* v = new View(R(0, 0, 9, 9));
    auto* w = new View(R(0, 0, 9, 9));
    g.Insert(v);
    g.Insert(w);
    TopView = &g;
    // The bit is set directly because no view is current that could pass the focus up to the
    // group, and without it the group would let the cursor keys through.
    g.State |= StateFocused;

    // No current view: consumed, nothing else.
    Event e = KeyEvent(kbHome);
    g.HandleEvent(e);
    EXPECT_EQ(e.What, evNothing);

    // With a current view that is not selectable: Home finds nothing and leaves the focus
    // cleared; End stops at the current view.
    v->SetState(StateFocused, true);
    e = KeyEvent(kbHome);
    g.HandleEvent(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_FALSE(v->State & StateFocused);
    EXPECT_FALSE(g.State & StateFocused);

    // Home has just cleared the focus from the group, so the bit is put back by hand. Otherwise
    // End would pass through unhandled.
    g.State |= StateFocused;
    e = KeyEvent(kbEnd);
    g.HandleEvent(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_TRUE(v->State & StateFocused);
}

// ---- the modal loop ----

// A group that ends its loop on command 10, as dialogs do.
class EndingGroup : public Group {
public:
    using Group::Group;
    // TopView is noted while an event is being handled, since Run puts the old value back before
    // it returns. The base class goes first, so a command that a sub-view consumes does not end
    // the loop.
    void HandleEvent(Event& e) override {
        Group::HandleEvent(e);
        seen_top = TopView;
        if (e.What == evCommand && e.Command == 10) EndEvent = e;
    }
    Group* seen_top = nullptr;
};

TEST_F(GroupTest, RunLoopsUntilEndEventAndGivesTheFocusBack) {
    Group app(R(0, 0, 639, 479));
    auto* field = new View(R(0, 0, 9, 9));
    field->Options = OptSelectable;
    app.Insert(field);
    TopView = &app;
    // The outer view gets the focus before the dialog runs, so that there is something for Run to
    // take away and give back.
    field->SetState(StateFocused, true);
    ASSERT_TRUE(app.State & StateFocused);

    EndingGroup dialog(R(220, 190, 419, 289));
    dialog.SetOption(OptSaveUnder, true);
    auto* ok = new View(R(10, 10, 59, 29));
    ok->Options = OptSelectable | OptDefault;
    dialog.Insert(ok);

    Event unused;
    // The commands are queued before Run, so the loop finds its input waiting. It passes over 60,
    // ends at 10 and must not read any further.
    PostCommand(60, unused, false);
    PostCommand(10, unused, false);
    PostCommand(11, unused, false);  // after the end: left for whoever reads next
    dialog.Run(true);

    EXPECT_EQ(dialog.seen_top, &dialog);
    EXPECT_EQ(dialog.EndEvent.What, evCommand);
    EXPECT_EQ(dialog.EndEvent.Command, 10);
    EXPECT_EQ(TopView, &app);
    EXPECT_FALSE(dialog.State & StateShown);
    // The dialog saves the screen under it, and that buffer has to be released when it is hidden.
    EXPECT_EQ(dialog.SavedScreen, nullptr);
    EXPECT_TRUE(field->State & StateFocused) << "the outer focus is back";
    EXPECT_TRUE(app.State & StateFocused);
    Event rest;
    // Reading 11 here shows that the loop stopped right after the ending command and left the rest
    // of the queue alone.
    ReadCommandEvent(rest);
    EXPECT_EQ(rest.Command, 11);
}

}  // namespace
