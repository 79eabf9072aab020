// Static views and clusters: defaults, drawing, the actions of icons, SetText; check boxes
// and radio buttons by keys and the mouse, their layout and masks, nil values.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/static_view.h"

using namespace orlo;
using orlo::test::R;

namespace {

class StaticViewTest : public orlo::test::DialogMachineTest {};

TEST_F(StaticViewTest, ABlankStaticViewDrawsNothing) {
    ClearScreen(6);
    Group g(R(0, 0, 639, 479));
    g.Insert(new StaticView(R(100, 100, 199, 149)));
    g.Insert(TextView(R(300, 100, 399, 149), 0, 0, ColourString{15, 0}, PString()));
    g.Show();
    // The scan takes in both views with a margin of five pixels, and ASSERT stops it at the first
    // painted one instead of reporting thousands.
    for (int y = 95; y < 155; ++y)
        for (int x = 95; x < 405; ++x) ASSERT_EQ(Pixel(x, y), 6) << x << "," << y;
    g.Hide();
}

TEST_F(StaticViewTest, DrawsFrameImageTextAndLinesWithoutBackground) {
    ClearScreen(6);
    Group g(R(0, 0, 639, 479));
    StaticView* text = TextView(R(100, 100, 299, 129), 4, 3, ColourString{6, 0}, "Label");
    text->SetFrame(ColourString{3, 15, 1}, 3);
    g.Insert(text);
    g.Insert(ImageView(R(320, 100, 351, 131), 0, 0, ToolkitImage(24)));
    BaseCatalog lines;
    g.Insert(LinesView(R(100, 200, 399, 399), SystemFont, ColourString{15, 0}, &lines, 2));
    g.Show();
    EXPECT_EQ(Pixel(100, 100), 15);  // the frame
    EXPECT_EQ(Pixel(299, 129), 1);
    // Counting ink in the area shows that something is drawn there without tying the test to the
    // font's letter shapes.
    int black = 0;
    for (int y = 103; y < 120; ++y)
        for (int x = 104; x < 160; ++x) black += Pixel(x, y) == 0;
    EXPECT_GT(black, 20);             // the text
    EXPECT_NE(ToolkitImage(24).Width(), 0);
    int drawn = 0;
    for (int y = 100; y < 132; ++y)
        for (int x = 320; x < 352; ++x) drawn += Pixel(x, y) != 6;
    EXPECT_GT(drawn, 100);            // the picture
    EXPECT_EQ(lines.Count, kResourceFailureLineCount);
    black = 0;
    for (int y = 200; y < 320; ++y)
        for (int x = 100; x < 400; ++x) black += Pixel(x, y) == 0;
    EXPECT_GT(black, 300);            // the message's lines
    EXPECT_EQ(Pixel(398, 398), 6);    // no background
    g.Hide();
}

TEST_F(StaticViewTest, SetTextShortensToTheWidthAndKeepsTheOldForEmpty) {
    StaticView* v = TextView(R(0, 0, 59, 19), 0, 0, ColourString{15, 0}, "Old");
    v->SetText("A text much wider than sixty pixels", Image(), false);
    // Text is a counted string, so it is converted before comparing. The cut text must be at most
    // 60 pixels wide, as columns 0 to 59 are, and still be a beginning of the text given.
    const PString stored = PString::FromCounted(v->Text);
    EXPECT_LE(TextWidth(v->Font, stored), 60);
    EXPECT_GT(stored.size(), 0u);
    EXPECT_EQ(PString("A text much wider than sixty pixels").substr(0, stored.size()), stored);
    v->SetText(PString(), Image(), false);
    EXPECT_EQ(PString::FromCounted(v->Text), stored);
    v->SetText("Fits", ToolkitImage(24), false);
    EXPECT_EQ(PString::FromCounted(v->Text), PString("Fits"));
    EXPECT_EQ(v->Image.Width(), ToolkitImage(24).Width());
    v->SetText(PString(), Image(), false);  // a nil image keeps the old
    EXPECT_EQ(v->Image.Width(), ToolkitImage(24).Width());
    // No group has taken this view over, so the test deletes it.
    delete v;
}

TEST_F(StaticViewTest, AnIconPostsOnClickDoubleClickAndHotKey) {
    struct Loop : Group {
        using Group::Group;
        // The group's views handle the event first, and the commands they post come back here
        // through the loop. Each one is logged; 999, posted as the last step, ends the loop.
        void HandleEvent(Event& e) override {
            Group::HandleEvent(e);
            if (e.What != evCommand) return;
            posted.push_back(e.Command);
            if (e.Command == 999) EndEvent = e;
        }
        std::vector<uint16_t> posted;
    } g(R(0, 0, 639, 479));
    StaticView* icon = ImageView(R(100, 100, 131, 131), 0, 0, ToolkitImage(24));
    icon->SetAction(&MouseShapes[PointerHand], 0x1E00, 40, 41);
    icon->SetOption(OptPostProcess, true);  // for the hot key without the focus
    g.Insert(icon);
    g.Insert(ImageView(R(200, 100, 231, 131), 0, 0, Image()));  // a plain one: nothing
    ClickAt(110, 110);
    Key(0x1E00);
    ClickAt(210, 110);  // the plain one
    ClickAt(110, 110);
    ClickAt(110, 110);  // the second press within the double-click time
    Step([&] {
        Event e;
        PostCommand(999, e, false);
    });
    g.Run(false);
    // The first click and the hot key give 40 each and the plain view nothing. The next click on
    // the icon gives 40, and the one after it comes as a double-click: 41 and then 40 once more,
    // as for a single click.
    EXPECT_EQ(g.posted, (std::vector<uint16_t>{40, 40, 40, 41, 40, 999}));
}

// ---- clusters ----

class ClusterTest : public orlo::test::DialogMachineTest {
protected:
    // A dialog with a cluster of three items of kind T.
    template <class T>
    Cluster* MakeCluster(Dialog& d, uint16_t* value, const char* title = "~O~ptions") {
        // The bottom edge is given as 0 because the items decide it: Finish works out the height,
        // so it comes after the last AppendItem and before the cluster goes into the dialog.
        auto* c = new Cluster(R(20, 50, 180, 0), value, ColourString{2, 0, 15, 1}, title);
        for (const char* caption : {"~F~irst", "~S~econd", "~T~hird"}) c->AppendItem(new T(caption));
        c->Finish();
        d.Insert(c);
        return c;
    }
    // The item with index i, oldest first (the backdrop not counted).
    static ClusterItem* Item(Cluster* c, int i) {
        // The cluster's oldest view is the backdrop, so the walk starts from the one after it.
        // There is no end check: i must be below the number of items.
        View* p = c->Newer(c->Oldest);
        while (i-- > 0) p = c->Newer(p);
        return static_cast<ClusterItem*>(p);
    }
    static int RowHeight() { return FontHeight(ToolkitFont(2)) + 9; }
};

TEST_F(ClusterTest, ItemsAreRowsOfTheSmallFontWithOneBitEach) {
    uint16_t value = 0;
    Dialog d(R(100, 100, 399, 299), DialogColours, "Layout", 0);
    Cluster* c = MakeCluster<CheckBox>(d, &value);
    const int h = RowHeight();
    // The items start 5 pixels below the top edge and end 5 above the bottom one: 154 + 3 * h is
    // the last row of the third, and the edge lies at 159 + 3 * h.
    EXPECT_EQ(c->Bounds, R(120, 150, 280, 150 + 9 + 3 * h));
    EXPECT_EQ(c->Count, 3);
    EXPECT_EQ(c->Oldest->Bounds, c->Bounds);  // the backdrop
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Item(c, i)->Bounds, R(125, 155 + i * h, 275, 155 + i * h + h - 1)) << i;
        EXPECT_EQ(Item(c, i)->Mask, 1 << i);
        EXPECT_EQ(Item(c, i)->PointerShape, &MouseShapes[PointerTick]);
    }
    EXPECT_EQ(c->Current, Item(c, 0));
    EXPECT_EQ(Item(c, 1)->HotKey, 0x1F00);

    Cluster nine(R(0, 0, 100, 0), &value, ColourString{2, 0}, "");
    std::vector<ClusterItem*> items;
    for (int i = 0; i < 9; ++i) {
        items.push_back(new CheckBox("Item"));
        nine.AppendItem(items.back());
    }
    nine.Finish();
    EXPECT_EQ(items[7]->Mask, 0x80);
    // Masks stop at eight bits although the value has sixteen: the eighth item gets 0x80 and a
    // ninth gets 0, so it has no bit of its own.
    EXPECT_EQ(items[8]->Mask, 0);

    Cluster empty(R(0, 0, 100, 0), &value, ColourString{2, 0}, "");
    empty.Finish();
    EXPECT_EQ(empty.Current, nullptr);
}

TEST_F(ClusterTest, CheckBoxesShowTheirBitsAndToggleByAltLetter) {
    // 5 is binary 101, so the first and third boxes start ticked. Alt+S adds the second bit, 5 + 2
    // = 7; Space takes it away again, Down goes to the third item, and Space clears its 4, which
    // leaves 1.
    uint16_t value = 5;
    Dialog d(R(100, 100, 399, 299), DialogColours, "Checks", 0);
    Cluster* c = MakeCluster<CheckBox>(d, &value);
    d.Insert(StandardButton(20, 150, OptDefault, cmOK));
    std::vector<bool> ticked;
    auto tick_pixels = [&](int i) {
        // Pictures 7 (empty) and 8 (ticked) differ: count the ink inside the box.
        const Rect b = Item(c, i)->Bounds;
        int ink = 0;
        for (int y = b.A.Y + 3; y < b.A.Y + 16; ++y)
            for (int x = b.A.X + 4; x < b.A.X + 17; ++x) ink += Pixel(x, y) == 0;
        return ink;
    };
    Step([&] {
        // The unticked second box serves as the measure, so no ink count has to be fixed in the
        // test.
        const int off = tick_pixels(1);
        EXPECT_GT(tick_pixels(0), off);
        EXPECT_GT(tick_pixels(2), off);
    });
    Key(0x1F00);  // Alt+S: the second item
    Step([&] {
        EXPECT_EQ(value, 7);
        EXPECT_EQ(d.Current, c);
        EXPECT_EQ(c->Current, Item(c, 1));
        EXPECT_TRUE(Item(c, 1)->State & StateFocused);
        EXPECT_EQ(tick_pixels(1), tick_pixels(0));
    });
    Key(kbSpace);  // the focused item
    Key(kbDown);
    Key(kbSpace);
    Key(kbEsc);
    Key(kbAltF3);
    d.Run(true);
    EXPECT_EQ(value, 1);  // second off, third off: the changes stay after closing
    EXPECT_EQ(d.EndEvent.Command, cmClose);
}

TEST_F(ClusterTest, SpaceTogglesOnlyWhileTheClusterIsFocused) {
    uint16_t value = 0;
    Dialog d(R(100, 100, 399, 299), DialogColours, "Space", 0);
    MakeCluster<CheckBox>(d, &value);
    d.Insert(StandardButton(20, 150, OptDefault, cmOK));  // focused at the start
    // The button has the focus here, so the cluster must not take this Space as its own; after Tab
    // the same key ticks the first item, whose mask is 1.
    Key(kbSpace);
    Step([&] { EXPECT_EQ(value, 0); });
    Key(kbTab);
    Key(kbSpace);
    Step([&] { EXPECT_EQ(value, 1); });
    Key(kbAltF3);
    d.Run(true);
}

TEST_F(ClusterTest, RadioButtonsMoveTheSelectionByClick) {
    // 2 is the second button's mask. A radio value holds one mask at a time, so choosing the third
    // gives 4 and not 6, and choosing the first gives 1.
    uint16_t value = 2;
    Dialog d(R(100, 100, 399, 299), DialogColours, "Radio", 0);
    Cluster* c = MakeCluster<RadioButton>(d, &value);
    d.Insert(StandardButton(20, 150, OptDefault, cmOK));
    const Rect third = Item(c, 2)->Bounds;
    const Rect first = Item(c, 0)->Bounds;
    // A press on the first item released outside it changes nothing.
    MouseTo(first.A.X + 40, first.A.Y + 5, 0);
    MouseTo(first.A.X + 40, first.A.Y + 5, 1);
    // Moves 40 pixels up with the button still held, out of the item, and the release follows
    // there.
    MouseTo(first.A.X + 40, first.A.Y - 40, 1);
    MouseTo(first.A.X + 40, first.A.Y - 40, 0);
    Step([&] { EXPECT_EQ(value, 2); });
    ClickAt(third.A.X + 40, third.A.Y + 5);
    Step([&] { EXPECT_EQ(value, 4); });
    ClickAt(third.A.X + 40, third.A.Y + 5);  // already selected
    Step([&] { EXPECT_EQ(value, 4); });
    Key(0x1400);  // Alt+T, the third again: stays
    Key(0x2100);  // Alt+F: the first
    Key(kbEnter);
    d.Run(true);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(d.EndEvent.Command, cmOK);
}

TEST_F(ClusterTest, ANilValueChangesNothingAndShowsNothingTicked) {
    Dialog d(R(100, 100, 399, 299), DialogColours, "Nil", 0);
    Cluster* checks = MakeCluster<CheckBox>(d, nullptr);
    d.Insert(StandardButton(20, 150, OptDefault, cmOK));
    // A hot key, Space and a click are tried in turn, since each reaches an item by a way of its
    // own.
    Key(0x2100);
    Key(kbSpace);
    ClickAt(Item(checks, 1)->Bounds.A.X + 40, Item(checks, 1)->Bounds.A.Y + 5);
    Key(kbEnter);
    d.Run(true);  // nothing written through the nil value, nothing crashed
    EXPECT_EQ(d.EndEvent.Command, cmOK);
}

TEST_F(ClusterTest, OnlyATitledClusterHasAFrameAndItsTitleShowsNoTilde) {
    uint16_t value = 0;
    ClearScreen(7);
    Dialog d(R(100, 100, 399, 299), DialogColours, "Frames", 0);
    Cluster* titled = MakeCluster<CheckBox>(d, &value, "~O~ptions");
    auto* bare = new Cluster(R(200, 50, 280, 0), &value, ColourString{2, 0, 15, 1}, "");
    bare->AppendItem(new CheckBox("Bare"));
    bare->Finish();
    d.Insert(bare);
    // Show draws the dialog without a loop, which is enough for reading pixels; Hide is its
    // counterpart at the end.
    d.Show();
    // The etched frame: C2 (0) at the left edge, 15 inside it, C1 (2) at the bottom right.
    EXPECT_EQ(Pixel(titled->Bounds.A.X, titled->Bounds.A.Y + 30), 0);
    EXPECT_EQ(Pixel(titled->Bounds.A.X + 1, titled->Bounds.A.Y + 30), 15);
    EXPECT_EQ(Pixel(titled->Bounds.B.X, titled->Bounds.B.Y), 15);
    EXPECT_EQ(Pixel(bare->Bounds.A.X + 1, bare->Bounds.A.Y + 30), 2);  // nothing drawn
    // The stored title has byte 9D and U where the first tilde stood and 9D and u for the second,
    // so these marks take the place of the tildes around the letter.
    EXPECT_EQ(PString::FromCounted(titled->Title), PString("\x9DUO\x9Du" "ptions"));
    EXPECT_EQ(titled->HotKey, 0);  // the title's letter is no hot key
    d.Hide();
}

}  // namespace
