// Lists: the rows and their colours, the keys, letter search and item keys, the mouse (one
// Command for a press however far it tracks, a double click), the list operations, the
// position kept across a rebuild, and the one-row scroll that moves pixels.
#include <gtest/gtest.h>

#include "tests/toolkit/controls/list_fixture.h"
#include "texts/text_catalog.h"

using namespace orlo;
using orlo::test::cmChanged;
using orlo::test::cmChosen;
using orlo::test::KeyDown;
using orlo::test::MouseDown;

namespace {

class ListTest : public orlo::test::ListMachineTest {
protected:
    // The colour of row `row` at its right end, where no text reaches.
    uint8_t RowFill(const ListView& v, int row) {
        return Pixel(v.Bounds.B.X - 1, v.Bounds.A.Y + (row - 1) * v.RowHeight + 1);
    }
    int RowY(const ListView& v, int row) { return v.Bounds.A.Y + (row - 1) * v.RowHeight + 2; }
};

TEST_F(ListTest, TwentyItemsInSevenRows) {
    ListView* v = ShowList(Names());
    EXPECT_EQ(v->RowHeight, FontHeight(ToolkitFont(0)) + 2);
    EXPECT_EQ(v->Bounds, (Rect{{105, 105}, {295, int16_t(105 + 7 * v->RowHeight - 1)}}));
    EXPECT_EQ(v->Top->Number, 1);
    EXPECT_EQ(v->Bottom->Number, 7);
    EXPECT_EQ(v->Current->Number, 1);
    EXPECT_TRUE(v->Current->Flags & ListCurrentFlag);
    EXPECT_EQ(v->HotKey, AltKeyCode('N'));
    // Focused current row white on 4, the others white, the frame's black outline around.
    EXPECT_EQ(RowFill(*v, 1), 4);
    for (int row = 2; row <= 7; ++row) EXPECT_EQ(RowFill(*v, row), 15) << row;
    EXPECT_EQ(Pixel(100, 150), 0);
    // Losing the focus turns the current row to 6.
    v->SetState(StateFocused, false);
    EXPECT_EQ(RowFill(*v, 1), 6);
}

TEST_F(ListTest, KeysMoveTheCurrentItem) {
    ListView* v = ShowList(Names());
    struct Case {
        uint16_t key;
        int current, top;
        size_t commands;
    };
    const Case cases[] = {
        {kbUp, 1, 1, 0},        // at the first item: nothing changes, nothing is posted
        {kbLeft, 1, 1, 0},
        {kbPgDn, 8, 2, 1},      // 7 forward: the current item becomes the last row
        {kbDown, 9, 3, 1},
        {kbCtrlPgUp, 3, 3, 1},  // the first visible row
        {kbCtrlPgDn, 9, 3, 1},  // the last visible row
        {kbPgUp, 2, 2, 1},
        {kbPgUp, 1, 1, 1},      // stops at the first
        {kbEnd, 20, 14, 1},
        {kbDown, 20, 14, 0},    // at the last item
        {kbRight, 20, 14, 0},
        {kbPgDn, 20, 14, 0},
        {kbHome, 1, 1, 1},
        {kbRight, 2, 1, 1},
    };
    for (const Case& c : cases) {
        Event e = KeyDown(c.key);
        v->HandleEvent(e);
        EXPECT_EQ(e.What, evNothing) << std::hex << c.key;
        EXPECT_EQ(v->Current->Number, c.current) << std::hex << c.key;
        EXPECT_EQ(v->Top->Number, c.top) << std::hex << c.key;
        EXPECT_EQ(test::PostedCommands().size(), c.commands) << std::hex << c.key;
        EXPECT_EQ(RowFill(*v, c.current - c.top + 1), 4) << std::hex << c.key;
        EXPECT_EQ(v->ScrollBar->TopNumber, c.top) << std::hex << c.key;
    }
    Event enter = KeyDown(kbEnter);
    v->HandleEvent(enter);
    EXPECT_EQ(test::PostedCommands(), std::vector<uint16_t>{cmChosen});
}

TEST_F(ListTest, PgDnShowsRowsTwoToEight) {
    ListView* v = ShowList(Names());
    Handle(KeyDown(kbPgDn));
    EXPECT_EQ(v->Current->Number, 8);
    EXPECT_EQ(v->Top->Number, 2);
    EXPECT_EQ(v->Bottom->Number, 8);
    EXPECT_EQ(test::PostedCommands(), std::vector<uint16_t>{cmChanged});
    // Exactly the rows a list built on that position draws.
    const Rect rows = v->Bounds;
    const std::vector<uint8_t> scrolled = Pixels(rows);
    v->Draw();
    EXPECT_EQ(Pixels(rows), scrolled);
}

TEST_F(ListTest, OneRowScrollEqualsAFullRedraw) {
    ListView* v = ShowList(Names());
    Rect field = v->Bounds;
    field.Adjust(-5, -5, 5, 3);
    // Down by one row (Down on the last row), then up by one (Up on the first row).
    for (uint16_t key : {kbPgDn, kbDown, kbCtrlPgUp, kbUp}) {
        Handle(KeyDown(key));
        const std::vector<uint8_t> moved = Pixels(field);
        v->Draw();
        EXPECT_EQ(Pixels(field), moved) << std::hex << key << " top " << v->Top->Number;
    }
    EXPECT_EQ(v->Top->Number, 2);
}

TEST_F(ListTest, LetterSearchFindsTheFirstItemNotBelowTheLetter) {
    ListView* v = ShowList(Names());
    struct Case {
        uint16_t key;
        const char* current;
    };
    const Case cases[] = {
        {'m', "Mango"}, {'B', "Banana"}, {'h', "Kiwi"},  // no H: the next one up
        {'q', "Pear"},  {'z', "Pear"},                  // none: the last item
        {'a', "Apple"},
    };
    for (const Case& c : cases) {
        Event e = KeyDown(c.key);
        v->HandleEvent(e);
        EXPECT_EQ(e.What, evNothing) << char(c.key);
        EXPECT_EQ(v->Current->GetText(), PString(c.current)) << char(c.key);
    }
    // Without the focus, or with letter search off, the letter passes on.
    v->SetState(StateFocused, false);
    Event e = KeyDown('m');
    v->HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    v->SetState(StateFocused, true);
    v->SetListOptions(cmChosen, false, false, true);
    v->HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(v->Current->GetText(), PString("Apple"));
}

TEST_F(ListTest, KeyedItemsWorkWithoutTheFocus) {
    LineList* list = Names();
    list->FindLine(12)->Tag = 0x2C00;  // Alt+Z
    ListView* v = ShowList(list);
    v->SetListOptions(cmChosen, true, true, true);
    v->SetState(StateFocused, false);
    Handle(KeyDown(0x2C00));
    EXPECT_EQ(v->Current->Number, 12);
    EXPECT_TRUE(v->State & StateFocused);
    EXPECT_EQ(test::PostedCommands(), (std::vector<uint16_t>{cmChanged, cmChosen}));
}

TEST_F(ListTest, PressBelowTracksUntilTheReleaseAndPostsOnce) {
    ListView* v = ShowList(Names());
    const int x = 200;
    const int below = v->Bounds.B.Y + 10;
    Mouse(x, RowY(*v, 7), 1);
    WhileHalted({[&] { Push(x, below, 1); }, nullptr, nullptr, nullptr, nullptr,
                 [&] { Push(x, below, 0); }});
    Event press = MouseDown(x, RowY(*v, 7));
    v->HandleEvent(press);
    // Row 7 at the press, then one item further for each of the six passes below the list.
    EXPECT_EQ(v->Current->Number, 13);
    EXPECT_EQ(v->Top->Number, 7);
    EXPECT_EQ(press.What, evNothing);
    EXPECT_EQ(test::PostedCommands(), std::vector<uint16_t>{cmChanged});
    EXPECT_FALSE(v->State & StateDragging);
    EXPECT_EQ(v->ScrollBar->TopNumber, 7);
}

TEST_F(ListTest, PressAboveStepsBackAndAClickOnAnEmptyRowDoesNothing) {
    ListView* v = ShowList(Names(3));
    Handle(KeyDown(kbEnd));
    test::PostedCommands();
    Mouse(200, 50, 1);
    WhileHalted({[&] { Push(200, 50, 0); }});
    Event press = MouseDown(200, 50);
    v->HandleEvent(press);
    EXPECT_EQ(v->Current->Number, 1);  // one at the press, one at the pass
    EXPECT_EQ(test::PostedCommands(), std::vector<uint16_t>{cmChanged});
    // The rows below the last item are white and choose nothing.
    EXPECT_EQ(RowFill(*v, 5), 15);
    Event empty = MouseDown(200, RowY(*v, 5));
    v->HandleEvent(empty);
    EXPECT_EQ(v->Current->Number, 1);
}

TEST_F(ListTest, DoubleClickPostsEnterCommandAndLeavesTheEvent) {
    ListView* v = ShowList(Names());
    Event second = MouseDown(200, RowY(*v, 3), true);
    v->HandleEvent(second);
    EXPECT_EQ(second.What, evMouseDown);
    EXPECT_EQ(v->Current->Number, 1);
    EXPECT_FALSE(v->State & StateDragging);
    EXPECT_EQ(test::PostedCommands(), std::vector<uint16_t>{cmChosen});
}

TEST_F(ListTest, RebuiltOnAMarkedListShowsTheSameRows) {
    LineList* list = Names();
    ListView* v = ShowList(list);
    v->SetListOptions(cmChosen, true, false, false);
    Handle(KeyDown(kbEnd));
    Handle(KeyDown(kbPgUp));
    Handle(KeyDown(kbPgUp));  // current 6, top 6
    Handle(KeyDown(kbCtrlPgDn));  // current 12
    ASSERT_EQ(v->Top->Number, 6);
    const std::vector<uint8_t> before = Pixels(v->Bounds);
    v->SaveListPosition(true);
    host->Hide();
    delete v;  // and its scroll bar
    ASSERT_EQ(host->Oldest, nullptr);
    ListView* again = ShowList(list);  // which owns the list now
    EXPECT_EQ(again->Top->Number, 6);
    EXPECT_EQ(again->Current->Number, 12);
    EXPECT_FALSE(again->Top->Flags & ListTopFlag);  // taken back, so the mark is gone
    EXPECT_EQ(again->ScrollBar->TopNumber, 6);
    EXPECT_EQ(Pixels(again->Bounds), before);
}

TEST_F(ListTest, InsertAndRemoveKeepACurrentVisibleItem) {
    ListView* v = ShowList(Names(8));
    auto* node = NewLine("Quince");
    v->InsertItem(node, true);
    EXPECT_EQ(v->Current, node);
    EXPECT_EQ(node->Number, 9);
    EXPECT_EQ(v->Top->Number, 3);
    EXPECT_EQ(v->ScrollBar->TheThumb->Max, 3);
    // The current last item goes: the one before it becomes current.
    v->RemoveItem(node, true);
    EXPECT_EQ(v->Current->Number, 8);
    EXPECT_TRUE(v->Current->Flags & ListCurrentFlag);
    EXPECT_EQ(v->Top->Number, 2);
    v->RemoveItem(v->Top, true);  // the list stays full from its new top
    EXPECT_EQ(v->Top->Number, 1);
    EXPECT_EQ(v->Bottom->Number, 7);
    EXPECT_EQ(v->ScrollBar->TheThumb->Max, 1);
    v->SetCurrent(nullptr, true);
    v->InsertItem(nullptr, false);
    v->RemoveItem(nullptr, true);
    EXPECT_EQ(v->List->Count, 7);
}

TEST_F(ListTest, AnEmptyListIgnoresKeysAndMouseAndShowsTheFocusMark) {
    ListView* v = ShowList(new LineList);
    EXPECT_EQ(v->Current, nullptr);
    const Rect first{v->Bounds.A, {v->Bounds.B.X, int16_t(v->Bounds.A.Y + v->RowHeight - 1)}};
    EXPECT_EQ(Pixel(first.A.X, first.A.Y), 4);
    for (uint16_t key : {kbDown, kbEnd, kbEnter, uint16_t('a')}) {
        Event e = KeyDown(key);
        v->HandleEvent(e);
        EXPECT_EQ(e.What, evKeyDown);
    }
    Event press = MouseDown(200, RowY(*v, 1));
    v->HandleEvent(press);
    EXPECT_TRUE(test::PostedCommands().empty());
    v->SetState(StateFocused, false);
    EXPECT_EQ(Pixel(first.A.X, first.A.Y), 15);  // the mark is erased
    // The last item removed: the mark again.
    v->InsertItem(NewLine("One"), false);
    v->SetState(StateFocused, true);
    v->RemoveItem(v->Current, true);
    EXPECT_EQ(Pixel(first.A.X, first.A.Y), 4);
    EXPECT_EQ(Pixel(first.B.X, first.B.Y), 4);
    EXPECT_EQ(v->ScrollBar->TopNumber, 1);
}

TEST_F(ListTest, SetListOfItsOwnListKeepsIt) {
    LineList* list = Names();
    ListView* v = ShowList(list);
    Handle(KeyDown(kbPgDn));
    v->SetList(list, true);
    EXPECT_EQ(v->List, list);
    EXPECT_EQ(v->Current->Number, 8);  // from the node flag
    EXPECT_EQ(v->Top->Number, 1);      // no top mark: the first item
    LineList* other = Names(3);
    v->SetList(other, false);  // the old one is left to the caller
    EXPECT_EQ(v->ScrollBar->TheThumb->Max, 1);
    delete list;
}

TEST_F(ListTest, NothingIsDrawnWhileTheListIsHidden) {
    ListView* v = ShowList(Names());
    host->Hide();
    FillRect(Rect{{0, 0}, {639, 479}}, 9, SolidPattern);
    v->SetCurrent(v->List->FindLine(10), true);
    v->InsertItem(NewLine("Zucchini"), true);
    v->RemoveItem(v->List->First, true);
    v->SetList(v->List, false);
    v->ScrollBar->RefreshRange();
    for (int y = 80; y < 260; y += 3)
        for (int x = 90; x < 340; x += 3) ASSERT_EQ(Pixel(x, y), 9) << x << "," << y;
}

TEST_F(ListTest, ImageItemsAreRecolouredForTheCurrentRow) {
    LineList* names = Names(5);
    const Rect line{{0, 0}, {150, int16_t(FontHeight(ToolkitFont(0)) + 1)}};
    LineList* rendered = names->CloneRenderedLines(line, ToolkitFont(0));
    delete names;
    ListView* v = ShowList(rendered, true);
    // No black left in the focused row: white text on 4; the other rows black on white.
    auto count = [&](int row, uint8_t colour) {
        int n = 0;
        for (int y = 0; y < v->RowHeight; ++y)
            for (int x = v->Bounds.A.X; x <= v->Bounds.B.X; ++x)
                n += Pixel(x, v->Bounds.A.Y + (row - 1) * v->RowHeight + y) == colour;
        return n;
    };
    EXPECT_EQ(count(1, 0), 0);
    EXPECT_GT(count(1, 15), 0);
    EXPECT_GT(count(1, 4), 0);
    EXPECT_GT(count(2, 0), 0);
    EXPECT_EQ(count(2, 4), 0);
    v->SetState(StateFocused, false);
    EXPECT_GT(count(1, 0), 0);
    EXPECT_GT(count(1, 6), 0);
    EXPECT_EQ(count(1, 4), 0);
}

TEST_F(ListTest, TextViewListScrollsItsLinesThroughTheThumb) {
    Catalogue = new TextCatalog;
    auto* v = new TextViewList(Rect{{100, 100}, {400, 0}}, kComplementedMessage, 7, ToolkitFont(1), true);
    host->Insert(v->ScrollBar);
    host->Insert(v);
    host->Show();
    EXPECT_FALSE(v->Options & OptSelectable);
    EXPECT_EQ(Catalogue->Count, 0);
    ASSERT_GT(v->List->Count, 7);
    size_t letters = 0, bytes = 0;
    for (LineNode* p = v->List->First; p != nullptr; p = p->Next) {
        ASSERT_NE(p->Bitmap, nullptr);
        for (uint8_t c : p->GetText()) letters += c >= 'a' && c <= 'z', ++bytes;
    }
    EXPECT_GT(letters, bytes / 2);  // turned back into plain text
    struct Case {
        uint16_t key;
        int top;
    };
    const int last_top = v->List->Count - 6;
    const Case cases[] = {{kbDown, 2}, {kbRight, 3}, {kbPgDn, 10 > last_top ? last_top : 10},
                          {kbEnd, last_top}, {kbDown, last_top}, {kbUp, last_top - 1},
                          {kbLeft, last_top - 2}, {kbHome, 1}, {kbPgUp, 1}};
    for (const Case& c : cases) {
        Event e = KeyDown(c.key);
        host->HandleEvent(e);
        EXPECT_EQ(e.What, evNothing) << std::hex << c.key;
        EXPECT_EQ(v->Top->Number, c.top) << std::hex << c.key;
        EXPECT_EQ(v->ScrollBar->TopNumber, c.top) << std::hex << c.key;
    }
    EXPECT_EQ(v->Current->Number, 1);  // the text scrolls; no item is chosen
    // No highlight: the first row is black on white.
    for (int x = v->Bounds.A.X; x <= v->Bounds.B.X; ++x) EXPECT_NE(Pixel(x, v->Bounds.A.Y + 3), 4);
    host.reset();
    delete Catalogue;
    Catalogue = nullptr;
}

TEST_F(ListTest, TheScrollBarGoesWithItsListInEitherOrder) {
    for (bool list_first : {true, false}) {
        auto group = std::make_unique<Group>(Rect{{0, 0}, {639, 479}});
        auto* v = new ListView(Rect{{100, 100}, {300, 0}}, cmChanged, 0, -16, 7, Names(), "",
                               ToolkitFont(0), false);
        ScrollBar* bar = v->ScrollBar;
        group->Insert(list_first ? static_cast<View*>(v) : bar);
        group->Insert(list_first ? static_cast<View*>(bar) : v);
        group.reset();  // oldest first; the heap check at the end finds what is left
    }
    // A list that was never inserted takes its scroll bar with it.
    delete new ListView(Rect{{100, 100}, {300, 0}}, cmChanged, 0, -16, 7, Names(), "",
                        ToolkitFont(0), false);
}

}  // namespace
