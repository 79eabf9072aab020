// Menus on the VGA: a fixture bar of two menus (a hint, a key code, a separator) against the
// geometry; the highlight and the opening leave every pixel as it was; the routing of keys
// and of the mouse through bar, titles, boxes and items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "system/config.h"
#include "tests/toolkit/controls/menu_names.h"
#include "tests/toolkit/core/view_fixture.h"
#include "toolkit/controls/menu.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"

using namespace orlo;
using orlo::test::R;

namespace {

// The rest of the screen: a striped field that can take the focus and is the default.
class Field : public View {
public:
    explicit Field(const Rect& r) : View(r) { Options = OptSelectable | OptDefault; }
    void Draw() override {
        HidePointer();
        for (int16_t y = Bounds.A.Y; y <= Bounds.B.Y; ++y)
            HorizontalLine(Bounds.A.X, y, Bounds.Extent(true), uint8_t(y % 7 + 2), 0xFF);
        ShowPointer();
    }
};

using Planes = std::vector<uint8_t>;

class MenuTest : public orlo::test::ViewMachineTest {
protected:
    void SetUp() override {
        ViewMachineTest::SetUp();
        Config = DefaultConfigRecord();
        ReadAll();
        desk = new Group(R(0, 0, 639, 479));
        TopView = desk;
        field = new Field(R(0, 0, 639, 479));
        desk->Insert(field);
        bar = new MenuBar(8, 26);
        desk->Insert(bar);

        file = new MenuTitle("~F~ile", 0);
        AddTitle(file, bar);
        file_box = new MenuBox;
        AddItem(new_item = new MenuItem("~N~ew...", "Ins", kbIns, 30, 11), file_box);
        AddItem(separator = new MenuItem("", "", 0, 0, 0), file_box);
        AddItem(run_item = new MenuItem("~R~un...", "", 0, 39, 18), file_box);
        AddItem(exit_item = new MenuItem("E~x~it", "Alt+X", 0x2D00, 1, 19), file_box);
        FinishBox(file_box);
        AttachBox(bar, file_box, file);

        tools = new MenuTitle("~T~ools", 0);
        AddTitle(tools, bar);
        tools_box = new MenuBox;
        AddItem(os_item = new MenuItem("~O~S screen", "F5", 0x3F00, 111, 25), tools_box);
        AddItem(break_item = new MenuItem("~T~ake a break...", "F7", 0x4100, 112, 26), tools_box);
        FinishBox(tools_box);
        AttachBox(bar, tools_box, tools);

        desk->Show();
        desk->SetState(StateFocused, true);
    }
    void TearDown() override {
        ReadAll();
        TopView = nullptr;
        delete desk;
        ViewMachineTest::TearDown();
    }

    Planes Screen() {
        const auto& vga = tm.machine().vga;
        Planes p;
        for (const auto& plane : vga.planes) p.insert(p.end(), plane, plane + 80 * 480);
        return p;
    }
    uint8_t Pixel(int x, int y) { return GetPixel(int16_t(x), int16_t(y)); }

    static std::vector<uint16_t> ReadAll() { return orlo::test::PostedCommands(); }
    // One event through the desk, as the event loop hands it over.
    void Deliver(Event e) { desk->HandleEvent(e); }
    void Key(uint16_t code) {
        Event e;
        e.What = evKeyDown;
        e.KeyCode = code;
        Deliver(e);
    }
    void MouseEvent(uint16_t what, int x, int y, uint8_t buttons) {
        Event e;
        e.What = what;
        e.Buttons = buttons;
        e.Position = Point{int16_t(x), int16_t(y)};
        Deliver(e);
    }
    static Point Centre(const View* v) {
        return Point{int16_t((v->Bounds.A.X + v->Bounds.B.X) / 2), int16_t((v->Bounds.A.Y + v->Bounds.B.Y) / 2)};
    }
    void Press(const View* v) { MouseEvent(evMouseDown, Centre(v).X, Centre(v).Y, 1); }
    void DragTo(const View* v) { MouseEvent(evMouseMove, Centre(v).X, Centre(v).Y, 1); }
    void Release(const View* v) { MouseEvent(evMouseUp, Centre(v).X, Centre(v).Y, 0); }

    // Which box is shown and which item of it is highlighted: "file:New", "tools:OS", "closed".
    std::string Open() {
        std::string s;
        for (MenuBox* box : {file_box, tools_box}) {
            if (box->State & StateDisabled) continue;
            s += box == file_box ? "file:" : "tools:";
            for (MenuItem* i : {new_item, run_item, exit_item, os_item, break_item})
                if (i->Owner == box && (i->State & StateFocused)) s += orlo::test::PlainName(i).substr(0, 6);
        }
        return s.empty() ? "closed" : s;
    }

    Group* desk = nullptr;
    Field* field = nullptr;
    MenuBar* bar = nullptr;
    MenuTitle *file = nullptr, *tools = nullptr;
    MenuBox *file_box = nullptr, *tools_box = nullptr;
    MenuItem *new_item = nullptr, *separator = nullptr, *run_item = nullptr, *exit_item = nullptr;
    MenuItem *os_item = nullptr, *break_item = nullptr;
};

TEST_F(MenuTest, TheFixtureLiesWhereTheGeometrySays) {
    const int h = FontHeight(SystemFont);
    // Titles edge to edge from the bar's corner, each 2 x 7 wider than its name.
    EXPECT_EQ(file->Bounds, R(8, 26, 8 + 14 + TextWidth(SystemFont, "File") - 1, 26 + h + 3));
    EXPECT_EQ(tools->Bounds.A.X, file->Bounds.B.X + 1);
    EXPECT_EQ(tools->Bounds.B.X - tools->Bounds.A.X + 1, 14 + TextWidth(SystemFont, "Tools"));
    EXPECT_EQ(bar->Bounds, R(8, 26, tools->Bounds.B.X, file->Bounds.B.Y));
    EXPECT_EQ(file->HotKey, 0x2100) << "Alt+F";
    EXPECT_EQ(tools->HotKey, 0x1400) << "Alt+T";
    EXPECT_EQ(new_item->HotKey, 'N');
    EXPECT_EQ(exit_item->HotKey, 'X');
    EXPECT_EQ(separator->HotKey, 0);
    EXPECT_EQ(separator->Options, 0);
    EXPECT_EQ(new_item->Options, OptSelectable | OptPostProcess);

    // The box 3 pixels left of its title and 9 rows below it; items from (3, 3) inside it,
    // named ones FontHeight + 4 rows, the separator 5, all as wide as the widest.
    const int w = 20 + TextWidth(SystemFont, "Take a break...") + 30 + TextWidth(SystemFont, "F7");
    EXPECT_EQ(ItemWidth(*break_item), w);
    EXPECT_EQ(ItemWidth(*run_item), 20 + TextWidth(SystemFont, "Run..."));
    const int x0 = file->Bounds.A.X - 3;
    EXPECT_EQ(x0, 5);
    const int fw = std::max({ItemWidth(*new_item), ItemWidth(*run_item), ItemWidth(*exit_item)});
    EXPECT_EQ(new_item->Bounds, R(x0 + 3, 57, x0 + 3 + fw - 1, 57 + h + 3));
    EXPECT_EQ(separator->Bounds, R(x0 + 3, 57 + h + 4, x0 + 3 + fw - 1, 57 + h + 8));
    EXPECT_EQ(run_item->Bounds.A.Y, 57 + h + 9);
    EXPECT_EQ(exit_item->Bounds.B.Y, 57 + 3 * (h + 4) + 5 - 1);
    EXPECT_EQ(file_box->Bounds, R(x0, 54, x0 + fw + 5, exit_item->Bounds.B.Y + 3));
    EXPECT_EQ(tools_box->Bounds, R(tools->Bounds.A.X - 3, 54, tools->Bounds.A.X - 3 + w + 5,
                                   54 + 2 * (h + 4) + 5));
    EXPECT_EQ(file_box->Current, new_item);
    EXPECT_EQ(file_box->Owner, desk);
    EXPECT_EQ(file_box->Title, file);
    EXPECT_EQ(file->Box, file_box);
    EXPECT_EQ(file_box->ShadowExtent, 2);
    EXPECT_TRUE(file_box->State & StateDisabled);
}

TEST_F(MenuTest, AnOpenBoxShowsItsItemsFrameShadowAndHighlight) {
    Key(0x2100);  // Alt+F
    ASSERT_EQ(Open(), "file:New...");
    const Rect b = file_box->Bounds;
    EXPECT_EQ(Pixel(b.A.X, b.A.Y), 0) << "frame";
    EXPECT_EQ(Pixel(b.B.X, b.B.Y), 0);
    EXPECT_EQ(Pixel(b.A.X + 1, b.A.Y + 1), 15) << "border";
    // The shadow: checkered colour 1 right of and below the box.
    const int shadow = Pixel(b.B.X + 1, b.A.Y + 2) == 1 ? 1 : Pixel(b.B.X + 1, b.A.Y + 3);
    EXPECT_EQ(shadow, 1);
    // The highlighted item: background 4 and its text 15; the others 15 with text 0.
    const Rect n = new_item->Bounds;
    EXPECT_EQ(Pixel(n.A.X, n.A.Y), 4);
    EXPECT_EQ(Pixel(n.B.X, n.B.Y), 4);
    int text_white = 0, text_black = 0;
    for (int x = n.A.X; x <= n.B.X; ++x)
        for (int y = n.A.Y; y <= n.B.Y; ++y) text_white += Pixel(x, y) == 15;
    for (int x = exit_item->Bounds.A.X; x <= exit_item->Bounds.B.X; ++x)
        for (int y = exit_item->Bounds.A.Y; y <= exit_item->Bounds.B.Y; ++y) text_black += Pixel(x, y) == 0;
    EXPECT_GT(text_white, 20);
    EXPECT_GT(text_black, 20);
    // The separator's line at its third row, across the whole width.
    const Rect s = separator->Bounds;
    for (int x : {int(s.A.X), int(s.B.X)}) {
        EXPECT_EQ(Pixel(x, s.A.Y + 2), 0);
        EXPECT_EQ(Pixel(x, s.A.Y + 1), 15);
    }
    // The open title is highlighted too.
    EXPECT_EQ(Pixel(file->Bounds.A.X, file->Bounds.A.Y), 4);
    EXPECT_EQ(Pixel(tools->Bounds.A.X, tools->Bounds.A.Y), 15);
}

TEST_F(MenuTest, NoShadowWithoutWindowShadows) {
    Config.Settings.WindowShadows = 0;
    const Planes before = Screen();
    Key(0x2100);
    const Rect b = file_box->Bounds;
    for (int y = b.A.Y + 2; y <= b.B.Y + 2; ++y)
        for (int x = b.B.X + 1; x <= b.B.X + 2; ++x)
            EXPECT_EQ(Pixel(x, y), platform::VgaPixel(tm.machine().vga, x, y));
    Key(kbEsc);
    EXPECT_EQ(Screen(), before);
}

TEST_F(MenuTest, HighlightAndOpeningLeaveEveryPixelAsItWas) {
    const Planes closed = Screen();
    Key(0x2100);
    const Planes on_new = Screen();
    Key(kbDown);  // past the separator to Run
    EXPECT_EQ(Open(), "file:Run...");
    Key(kbUp);
    EXPECT_EQ(Open(), "file:New...");
    EXPECT_EQ(Screen(), on_new) << "highlight off and on again";
    Key(kbRight);  // the other menu, then back
    EXPECT_EQ(Open(), "tools:OS scr");
    Key(kbLeft);
    EXPECT_EQ(Screen(), on_new);
    Key(kbEsc);
    EXPECT_EQ(Open(), "closed");
    EXPECT_EQ(Screen(), closed) << "closing restores what was under the box and its title";
    // Opening by mouse and closing by a press elsewhere.
    Press(tools);
    MouseEvent(evMouseUp, Centre(tools).X, Centre(tools).Y, 0);
    EXPECT_EQ(Open(), "tools:OS scr");
    MouseEvent(evMouseDown, 400, 400, 1);
    EXPECT_EQ(Open(), "closed");
    EXPECT_EQ(Screen(), closed);
    EXPECT_TRUE(ReadAll().empty());
}

// Keys, from the closed state or from the File menu open on its first item.
TEST_F(MenuTest, KeysOpenMoveRunAndClose) {
    struct Case {
        const char* name;
        bool open_first;
        std::vector<uint16_t> keys;
        std::string open;                // what is shown afterwards
        std::vector<uint16_t> commands;  // what was posted
    } cases[] = {
        {"Alt+F opens File", false, {0x2100}, "file:New...", {}},
        {"plain F opens nothing", false, {0x2166}, "closed", {}},
        {"Alt+T opens Tools", false, {0x1400}, "tools:OS scr", {}},
        {"F10 opens the current title", false, {kbF10}, "file:New...", {}},
        {"F10 closes", true, {kbF10}, "closed", {}},
        {"Esc closes", true, {kbEsc}, "closed", {}},
        {"Esc while closed is left alone", false, {kbEsc}, "closed", {}},
        {"Ins while closed posts 30", false, {kbIns}, "closed", {30}},
        {"Alt+X while closed posts 1", false, {0x2D00}, "closed", {1}},
        {"F5 while closed posts 111", false, {0x3F00}, "closed", {111}},
        {"Down skips the separator", true, {kbDown}, "file:Run...", {}},
        {"Up wraps to the last", true, {kbUp}, "file:Exit", {}},
        {"Down wraps to the first", true, {kbDown, kbDown, kbDown}, "file:New...", {}},
        {"End, then Home", true, {kbEnd, kbHome}, "file:New...", {}},
        {"End", true, {kbEnd}, "file:Exit", {}},
        {"Tab is the owner's: it closes the menu", true, {kbTab}, "closed", {}},
        {"Enter runs the highlighted item", true, {kbDown, kbEnter}, "closed", {39}},
        {"a hot letter runs its item", true, {0x2D78}, "closed", {1}},
        {"a shifted hot letter too", true, {0x2D58}, "closed", {1}},
        {"a key code runs its item in the box", true, {kbIns}, "closed", {30}},
        {"Alt+X in the open box", true, {0x2D00}, "closed", {1}},
        {"F5 in the other box closes this one", true, {0x3F00}, "closed", {111}},
        {"Right to Tools", true, {kbRight}, "tools:OS scr", {}},
        {"Right wraps to File", true, {kbRight, kbRight}, "file:New...", {}},
        {"Left wraps to Tools", true, {kbLeft}, "tools:OS scr", {}},
        {"Left, Right while closed do nothing", false, {kbLeft, kbRight}, "closed", {}},
        {"a letter no item has", true, {0x1071}, "file:New...", {}},
        {"Alt+T switches menus", true, {0x1400}, "tools:OS scr", {}},
        {"Alt+F on the open title does nothing", true, {0x2100}, "file:New...", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.open_first) Key(0x2100);
        for (uint16_t k : c.keys) Key(k);
        EXPECT_EQ(Open(), c.open);
        EXPECT_EQ(ReadAll(), c.commands);
        // Back to the start: closed, both boxes on their first item, focus on the field.
        Key(kbEsc);
        ASSERT_EQ(Open(), "closed");
        file_box->Current = new_item;
        tools_box->Current = os_item;
        bar->Current = file;
        EXPECT_TRUE(field->State & StateFocused);
        ReadAll();
    }
}

TEST_F(MenuTest, AMenuReopensOnTheItemAndTitleUsedLast) {
    Key(0x1400);
    Key(kbDown);
    Key(kbEsc);
    Key(kbF10);
    EXPECT_EQ(Open(), "tools:Take a");
    Key(kbF10);
    Key(0x2100);
    Key(kbEnd);
    Key(kbEsc);
    Key(0x2100);
    EXPECT_EQ(Open(), "file:Exit");
}

TEST_F(MenuTest, ClosingGivesTheFocusBackToTheViewThatHadIt) {
    ASSERT_TRUE(field->State & StateFocused);
    Key(0x2100);
    EXPECT_FALSE(field->State & StateFocused);
    EXPECT_EQ(desk->Current, file_box);
    Key(kbRight);  // switching keeps the saved view
    Key(kbEsc);
    EXPECT_TRUE(field->State & StateFocused);
    EXPECT_EQ(desk->Current, field);
    EXPECT_FALSE(bar->State & StateOpen);
    EXPECT_FALSE(tools->State & StateOpen);
}

TEST_F(MenuTest, KeysWithAButtonHeldAreDropped) {
    Key(0x2100);
    Mouse(300, 300, 1);
    ASSERT_NE(MouseButtonState, 0);
    for (uint16_t k : {uint16_t(0x2D78), kbEnter, kbEsc, uint16_t(0x1400), kbIns}) Key(k);
    EXPECT_EQ(Open(), "file:New...");
    EXPECT_TRUE(ReadAll().empty());
    Mouse(300, 300, 0);
    Key(kbEsc);
    for (uint16_t k : {kbIns, uint16_t(0x2100)}) {
        Mouse(300, 300, 1);
        Key(k);
        Mouse(300, 300, 0);
    }
    EXPECT_EQ(Open(), "closed");
    EXPECT_TRUE(ReadAll().empty());
}

TEST_F(MenuTest, HelpOnAnItemAsksForItsContext) {
    static uint16_t asked;
    static bool restore;
    static int calls;
    calls = 0;
    InstalledHelpHook = [](Event&, uint16_t context, bool r) {
        asked = context;
        restore = r;
        ++calls;
    };
    Key(0x2100);
    Key(kbEnd);
    Key(kbF1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, 19);
    EXPECT_FALSE(restore);
    EXPECT_EQ(Open(), "file:Exit");
}

// The mouse: presses, drags and releases as the event loop delivers them.
TEST_F(MenuTest, TheMouseOpensDragsRunsAndCloses) {
    // Press on a title opens it; the release on the title leaves it open.
    Press(file);
    EXPECT_EQ(Open(), "file:New...");
    Release(file);
    EXPECT_EQ(Open(), "file:New...");
    // A second press on the open title closes it.
    Press(file);
    EXPECT_EQ(Open(), "closed");
    Release(file);
    EXPECT_TRUE(field->State & StateFocused);

    // Press, drag along the bar to the other title, down onto an item, release: it runs.
    Press(file);
    DragTo(tools);
    EXPECT_EQ(Open(), "tools:OS scr");
    DragTo(break_item);
    EXPECT_EQ(Open(), "tools:Take a");
    Release(break_item);
    EXPECT_EQ(Open(), "closed");
    EXPECT_EQ(ReadAll(), std::vector<uint16_t>{112});
    EXPECT_TRUE(field->State & StateFocused);

    // Moving over the bar without a button opens nothing.
    MouseEvent(evMouseMove, Centre(tools).X, Centre(tools).Y, 0);
    EXPECT_EQ(Open(), "closed");

    // A release on the separator, on the border or outside the box runs nothing.
    Press(file);
    DragTo(run_item);
    Release(separator);
    EXPECT_EQ(Open(), "file:Run...");
    Press(run_item);
    MouseEvent(evMouseMove, file_box->Bounds.A.X + 1, file_box->Bounds.A.Y + 1, 1);
    MouseEvent(evMouseUp, file_box->Bounds.A.X + 1, file_box->Bounds.A.Y + 1, 0);
    EXPECT_EQ(Open(), "file:Run...");
    Press(run_item);
    MouseEvent(evMouseMove, 400, 400, 1);
    MouseEvent(evMouseUp, 400, 400, 0);
    EXPECT_EQ(Open(), "file:Run...");
    // A press on the border is a press on no view: it closes the menu.
    MouseEvent(evMouseDown, file_box->Bounds.A.X + 1, file_box->Bounds.A.Y + 1, 1);
    EXPECT_EQ(Open(), "closed");
    MouseEvent(evMouseUp, file_box->Bounds.A.X + 1, file_box->Bounds.A.Y + 1, 0);
    Press(file);
    Release(file);
    EXPECT_TRUE(ReadAll().empty());
    // A click on an item selects and runs it.
    Press(exit_item);
    EXPECT_EQ(Open(), "file:Exit");
    Release(exit_item);
    EXPECT_EQ(ReadAll(), std::vector<uint16_t>{1});
    EXPECT_EQ(Open(), "closed");

    // A press outside every view closes the box.
    desk->Delete(field);
    Press(file);
    Release(file);
    MouseEvent(evMouseDown, 600, 400, 1);
    EXPECT_EQ(Open(), "closed");
    desk->Insert(field);
}

TEST_F(MenuTest, AHotKeyOrKeyCodeOfZeroNeverMatches) {
    // An item with no "~" and no key code: the character 0 of Alt keys and key code 0.
    auto* box = new MenuBox;
    auto* title = new MenuTitle("Plain", 0);
    AddTitle(title, bar);
    MenuItem* plain = new MenuItem("Plain", "", 0, 77, 0);
    AddItem(plain, box);
    FinishBox(box);
    AttachBox(bar, box, title);
    EXPECT_EQ(title->HotKey, 0);
    EXPECT_EQ(plain->HotKey, 0);
    Key(0x0000);
    EXPECT_TRUE(ReadAll().empty());
    OpenMenu(title, bar);
    Key(0x0000);
    Key(0x3000);  // Alt+B: character 0
    EXPECT_TRUE(box->State & StateFocused) << "still open";
    EXPECT_TRUE(ReadAll().empty());
    Key(kbEsc);
}

}  // namespace
