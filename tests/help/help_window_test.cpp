// The help window and the hooks, run on the shipped help file: what the window shows, its
// keys, notes, the history across windows, the memory check and the hook without a file.
#include <gtest/gtest.h>

#include <vector>

#include "help/help_file.h"
#include "help/help_text.h"
#include "help/help_window.h"
#include "system/heap.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/core/message_boxes.h"

namespace orlo::test {
namespace {

class HelpWindowTest : public CatalogueMachineTest {
protected:
    void SetUp() override {
        CatalogueMachineTest::SetUp();
        InitHelp();
        ASSERT_EQ(InstalledHelpHook, &HelpHook);
        FillRect(Rect{{0, 0}, {639, 479}}, 3, SolidPattern);
    }
    void TearDown() override {
        DoneHelp();
        CatalogueMachineTest::TearDown();
    }

    // Asks for help as F1 on a view with `context` does, and runs it.
    void AskHelp(uint16_t context) {
        Event e;
        e.What = evKeyDown;
        e.KeyCode = kbF1;
        InstalledHelpHook(e, context, true);
        EXPECT_EQ(e.What, evNothing) << "the request is consumed";
    }
    HelpWindow* Window() { return dynamic_cast<HelpWindow*>(TopView); }
    // The links of the window's viewer, oldest first.
    std::vector<LinkView*> Links() {
        std::vector<LinkView*> links;
        Window()->Viewer->ForEach([&](View* v) {
            if (auto* l = dynamic_cast<LinkView*>(v)) links.insert(links.begin(), l);
        });
        return links;
    }
};

TEST_F(HelpWindowTest, TheWindowShowsTheIndexAndGivesTheScreenBack) {
    Step([&] {
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(Window()->Bounds, (Rect{{330, 30}, {615, 450}}));
        EXPECT_EQ(Help.Shown(), 2);
        EXPECT_EQ(Pixel(330, 300), 0) << "outline";
        EXPECT_EQ(Pixel(335, 80), 0) << "the header panel's outline";
        EXPECT_EQ(Pixel(340, 98), 2) << "the panel in the interior colour";
        EXPECT_EQ(Pixel(333, 300), 15) << "white beside the text, no coloured interior";
        EXPECT_EQ(Pixel(610, 440), 15);
        EXPECT_EQ(Pixel(620, 300) + Pixel(621, 300), 1 + 3) << "the checkered shadow";
        // The viewer: text block, then the links in line order; the first link is focused
        // by the arrow keys.
        EXPECT_EQ(Window()->Viewer->Bounds, (Rect{{342, 110}, {600, 440}}));
        EXPECT_EQ(Window()->Viewer->Current, Window()->Viewer->Oldest);
        ASSERT_GE(Links().size(), 5u);
        EXPECT_EQ(Links()[0]->HelpCtx, 6);
        // An unfocused jump link: underlined in colour 10.
        const Rect b = Links()[0]->Bounds;
        int ten = 0;
        for (int x = b.A.X; x <= b.B.X; ++x) ten += Pixel(x, b.A.Y + 13) == 10;
        EXPECT_GT(ten, 20);
    });
    Key(kbEsc);
    AskHelp(0);
    EXPECT_EQ(TopView, nullptr);
    EXPECT_EQ(Pixel(400, 200), 3);
    EXPECT_EQ(Pixel(620, 300), 3);
}

TEST_F(HelpWindowTest, TheMemoryReportSwitchShowsTheFreeMemoryInTheHeader) {
    // (121, 42)-(167, 57) of the window: the free KB in black on colour 2, or nothing.
    auto black = [&] {
        int n = 0;
        for (int y = 72; y <= 87; ++y)
            for (int x = 451; x <= 497; ++x) n += Pixel(x, y) == 0;
        return n;
    };
    for (uint8_t report : {0, 1}) {
        SCOPED_TRACE(int(report));
        Config.ReportMemory = report;
        Step([&] {
            EXPECT_EQ(Pixel(452, 73), 2);
            if (report) EXPECT_GT(black(), 10);
            else EXPECT_EQ(black(), 0);
        });
        Key(kbPgDn);  // a new topic draws it again
        Step([&] { EXPECT_EQ(black() > 10, report == 1); });
        Key(kbEsc);
        AskHelp(2);
    }
    Config.ReportMemory = 0;
}

TEST_F(HelpWindowTest, KeysWalkTheHistoryAndTheTopicNumbers) {
    std::vector<uint16_t> shown;
    auto record = [&] { Step([&] { shown.push_back(Help.Shown()); }); };
    Key(kbDown);      // the first link: How to use Help
    Key(kbEnter);
    record();         // 6
    Key(kbPgDn);
    record();         // 11, the next topic number
    Key(kbPgUp);
    record();         // 6
    Key(kbAltF1);
    record();         // back: 11
    Key(kbShiftF1);
    record();         // the index, in this window (no second window opens)
    Step([&] { EXPECT_EQ(TopView, Window()); });
    Key(kbF1);
    record();         // help on help
    Key(kbEsc);
    AskHelp(2);
    EXPECT_EQ(shown, (std::vector<uint16_t>{6, 11, 6, 11, 2, 6}));
    // The history survives the window: resume opens at the topic shown last.
    Step([&] { EXPECT_EQ(Help.Shown(), 6); });
    Key(kbAltF1);
    record();
    Key(kbEsc);
    AskHelp(3);
    EXPECT_EQ(shown.back(), 2);
}

TEST_F(HelpWindowTest, BackAtTheFirstEntryAndPageUpAtTheIndexChangeNothing) {
    Step([&] {
        View* viewer = Window()->Viewer;
        Window()->ShowTopic(8);  // page up at the index: nothing, not even a new viewer
        EXPECT_EQ(Window()->Viewer, viewer);
        Window()->ShowTopic(3);  // back at entry 1: the same topic again
        EXPECT_EQ(Help.HistoryPos, 1);
        EXPECT_EQ(Help.Shown(), 2);
        EXPECT_EQ(Help.HistoryCount, 1);
    });
    Key(kbEsc);
    AskHelp(2);
}

TEST_F(HelpWindowTest, ANoteOpensAtThePressAndDropsWhatClosesIt) {
    // Topic 6 has a note link; find it and press on it.
    Rect note;
    std::vector<uint8_t> under;  // the row where the note's top edge comes
    auto row = [&] {
        std::vector<uint8_t> pixels;
        for (int x = 200; x < 640; ++x) pixels.push_back(Pixel(x, note.B.Y + 10));
        return pixels;
    };
    Step([&] {
        for (LinkView* l : Links())
            if (l->Kind == kNoteLink) note = l->Bounds;
        ASSERT_NE(note.B.X, 0);
        under = row();
        Mouse(note.A.X + 4, note.A.Y + 8, 0);
    });
    Step([&] { Mouse(note.A.X + 4, note.A.Y + 8, 1); });  // the press pops the note up
    Step([&] {
        EXPECT_EQ(Pixel(note.A.X + 4, note.B.Y + 10), 0) << "the note's frame below the link";
        EXPECT_EQ(Pixel(note.A.X + 4, note.B.Y + 12), 15);
        Mouse(note.A.X + 4, note.A.Y + 8, 0);  // the release is dropped
    });
    Key(kbEsc);  // closes the note only
    Step([&] {
        EXPECT_NE(Window(), nullptr);
        EXPECT_EQ(row(), under) << "the screen under the note is back";
    });
    Key(kbEsc);
    AskHelp(6);
    EXPECT_EQ(TopView, nullptr);
}

TEST_F(HelpWindowTest, NotesOpenBesideTheLinkAndStayOnTheScreen) {
    struct Case {
        const char* what;
        Rect link;
        int16_t w, h;
        Point at;
    };
    const Case cases[] = {
        {"room on the left: ends 10 left of the link's end, below",
         {{400, 200}, {440, 216}}, 200, 60, {230, 226}},
        {"no room on the left: 10 right of its start", {{20, 200}, {60, 216}}, 200, 60, {30, 226}},
        {"too near the bottom: above", {{400, 420}, {440, 436}}, 200, 60, {230, 350}},
        {"above would leave the screen: at its top", {{400, 40}, {440, 56}}, 200, 440, {230, 0}},
        {"wider than the room on the right", {{600, 100}, {639, 116}}, 300, 40, {329, 126}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NotePlace(c.link, c.w, c.h, 8), c.at);
    }
}

TEST_F(HelpWindowTest, HelpNeedsMoreThan110KbOfFreeHeap) {
    std::vector<void*> taken;
    auto leave = [&](uint32_t bytes) {
        while (FreeMemory() > bytes + 2048) taken.push_back(HeapAlloc(1024));
        while (FreeMemory() > bytes) taken.push_back(HeapAlloc(1));
    };
    leave(111 * 1024);
    ASSERT_EQ(FreeMemory(), 111u * 1024);
    // Even at the edge the window keeps the screen beneath it, and a note too (pictures wait
    // for more room).
    Step([&] {
        ASSERT_NE(Window(), nullptr);
        EXPECT_NE(Window()->SavedScreen, nullptr);
    });
    Key(kbF1);  // the topic with pictures and a note
    Rect note;
    Step([&] {
        for (LinkView* l : Links())
            if (l->Kind == kNoteLink) note = l->Bounds;
        Mouse(note.A.X + 3, note.A.Y + 5, 1);
    });
    Step([&] {
        EXPECT_EQ(Pixel(note.A.X + 4, note.B.Y + 10), 0) << "the note is up";
        Mouse(note.A.X + 3, note.A.Y + 5, 0);
    });
    Key(kbEsc);
    Key(kbEsc);
    AskHelp(2);
    for (int x = 300; x < 639; x += 7) EXPECT_EQ(Pixel(x, 300), 3) << x;

    leave(111 * 1024 - 1);
    Step([&] {
        EXPECT_NE(dynamic_cast<ErrorBox*>(TopView), nullptr);
        EXPECT_EQ(static_cast<ErrorBox*>(TopView)->ErrorText, PString("Not enough memory for online help"));
    });
    // Shift+F1 in the error box asks for help again: ignored, no second box.
    Key(kbShiftF1);
    Step([&] { EXPECT_NE(dynamic_cast<ErrorBox*>(TopView), nullptr); });
    Key(kbEnter);
    AskHelp(2);
    EXPECT_EQ(TopView, nullptr);
    for (void* p : taken) HeapFree(p);
}

TEST_F(HelpWindowTest, WithoutAHelpFileTheBoxSaysSo) {
    DoneHelp();
    SetRecordString(Config.CompanionBase, sizeof Config.CompanionBase - 1, PString("C:\\NOTHERE."));
    InitHelp();
    ASSERT_EQ(InstalledHelpHook, &NoHelpHook);
    Event e;
    e.What = evKeyDown;
    InstalledHelpHook(e, 1, true);
    EXPECT_EQ(e.What, evKeyDown) << "context 1 asks for nothing";
    Step([&] {
        ASSERT_NE(TopView, nullptr);
        EXPECT_EQ(TopView->HelpCtx, 1);
    });
    Key(kbShiftF1);  // ignored: no second box
    Step([&] { EXPECT_EQ(dynamic_cast<Dialog*>(TopView)->HelpCtx, 1); });
    Key(kbEnter);
    AskHelp(12);
    EXPECT_EQ(TopView, nullptr);
}

}  // namespace
}  // namespace orlo::test
