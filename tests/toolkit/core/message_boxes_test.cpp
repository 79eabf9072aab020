// The message boxes: sizes from their texts, their buttons and keys, their results, and the
// catalogue they empty.
#include <gtest/gtest.h>

#include <initializer_list>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/core/button.h"
#include "toolkit/core/message_boxes.h"

using namespace orlo;
using orlo::test::R;

namespace {

class MessageBoxTest : public orlo::test::CatalogueMachineTest {
protected:
    // A box empties the catalogue as it opens, so the lines have to be set again before each box
    // that should show text.
    void Lines(std::initializer_list<const char*> lines) {
        catalogue_.ClearLines();
        for (const char* l : lines) catalogue_.AddLine(l);
    }
    // Checks the running box's size, then the position of the button posting `command`.
    void ExpectBox(int width, int height, uint16_t command, int x, int y) {
        // The check is queued here and runs later, inside the box's own loop, when ExpectBox has
        // already returned. The lambda therefore copies its parameters; references to them would
        // dangle.
        Step([=] {
            ASSERT_NE(TopView, nullptr);
            const Rect b = TopView->Bounds;
            EXPECT_EQ(b.Extent(true), width);
            EXPECT_EQ(b.Extent(false), height);
            // The box is centred with integer division: with ScreenMaxX at 639, a box 270 wide
            // starts at 369 / 2 = 184.
            EXPECT_EQ(b.A.X, (ScreenMaxX - width) / 2);
            // The button is looked up by the command it posts, and its position is then measured
            // from the box's corner, so the expected x and y don't depend on where the box stands.
            const View* button = TopView->FirstThat([=](const View* v) { return v->Command == command; });
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->Bounds.A.X - b.A.X, x);
            EXPECT_EQ(button->Bounds.A.Y - b.A.Y, y);
        });
    }
    static int L() { return LineHeight(ToolkitFont(1)); }
    // Measures with the toolkit font itself, so that expected widths follow the font instead of
    // being fixed numbers. An empty list gives 0.
    static int Widest(std::initializer_list<const char*> lines) {
        int w = 0;
        for (const char* l : lines) w = std::max<int>(w, TextWidth(ToolkitFont(1), l));
        return w;
    }
};

// Texts up to 200 pixels share one width, 200 + 70 = 270. The cases 200 and 201 pin the step,
// where the width starts to follow the text.
TEST(ErrorBoxWidth, IsTheTextPlus70AboveTwoHundredPixels) {
    for (auto [text, box] : {std::pair{0, 270}, {150, 270}, {200, 270}, {201, 271}, {250, 320}})
        EXPECT_EQ(ErrorBoxWidth(uint16_t(text)), box) << text;
}

TEST_F(MessageBoxTest, OnlyTheWidestErrorTextWidensItsBox) {
    // Every error text fits the 270-pixel box but three Dutch ones: code 16, and the invalid
    // date and time (224, 225).
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        CurrentLanguage = language;
        for (uint16_t code = 1; code < 300; ++code) {
            const int w = TextWidth(ToolkitFont(1), catalogue_.DosErrorText(code));
            if (language == LanguageDutch && (code == 16 || code == 224 || code == 225)) {
                EXPECT_GT(w, 200);
                EXPECT_EQ(ErrorBox(code).Bounds.Extent(true), w + 70);
            } else {
                EXPECT_LE(w, 200) << int(language) << " " << code;
                EXPECT_EQ(ErrorBox(code).Bounds.Extent(true), 270) << int(language) << " " << code;
            }
        }
    }
    // The language is a global, so it is set back here for whatever runs next.
    CurrentLanguage = LanguageEnglish;
}

TEST_F(MessageBoxTest, ErrorBoxShowsTheTextOfItsCodeWithAnOkButton) {
    ShowError(0);  // no box: a loop would wait for a step
    // This box is constructed but not run, which is enough to read its text and help context. Code
    // 99 gives a text made from the number itself.
    ErrorBox probe(99);
    EXPECT_EQ(probe.ErrorText, PString("DOS error number 99"));
    EXPECT_EQ(probe.HelpCtx, 5);
    const int h = FontHeight(ToolkitFont(1)) + 150;
    // The button is centred for a width of 87: (270 - 87) / 2 = 91. Its top lies 61 pixels above
    // h, which is FontHeight + 89 from the top of the box.
    ExpectBox(270, h, cmOK, (270 - 87) / 2, h - 1 - 60);
    Step([&] {
        EXPECT_EQ(static_cast<ErrorBox*>(TopView)->ErrorText, catalogue_.DosErrorText(229));
        EXPECT_EQ(Pixel(TopView->Bounds.A.X + 20, TopView->Bounds.A.Y + 55), 0);  // the panel
        EXPECT_EQ(Pixel(TopView->Bounds.A.X + 23, TopView->Bounds.A.Y + 58), 15);
    });
    // The key has to be queued before the call, because ShowError does not return until the box
    // has been answered.
    Key(kbEnter);
    ShowError(229);
    EXPECT_EQ(TopView, nullptr);
}

TEST_F(MessageBoxTest, QuestionBoxSizesAndResults) {
    struct Case {
        const char* name;
        bool yes_no, with_cancel;
        uint16_t key1, key2;
        uint16_t result;
    };
    const Case cases[] = {
        {"Yes/No/Cancel: Enter is Yes", true, true, kbEnter, 0, cmYes},
        {"Yes/No/Cancel: Tab, Enter is No", true, true, kbTab, kbEnter, cmNo},
        {"Yes/No/Cancel: Esc", true, true, kbEsc, 0, cmCancel},
        {"Yes/No: Esc is Cancel", true, false, kbEsc, 0, cmCancel},
        {"Yes/No: Alt+N", true, false, 0x3100, 0, cmNo},
        {"Yes/No: Alt+F3", true, false, kbAltF3, 0, cmClose},
        {"OK/Cancel: Enter is OK", false, false, kbEnter, 0, cmOK},
        {"OK/Cancel: Esc", false, false, kbEsc, 0, cmCancel},
    };
    const auto text = {"Save the changes", "to the group", "before closing?"};
    for (const auto& c : cases) {
        Lines(text);
        // The minimum text width depends on the row of buttons. With 78 added, the narrowest boxes
        // are 279 for Yes/No/Cancel, 199 for Yes/No and 244 for OK/Cancel.
        const int minimum = c.yes_no ? (c.with_cancel ? 201 : 121) : 166;
        const int w = std::max(Widest(text), minimum) + 78;
        const int h = 3 * L() + 156 - (c.yes_no ? 13 : 0);
        // The row of buttons is centred in the box: a 279-pixel Yes/No/Cancel box has Yes at (279
        // - 230) / 2 + 1 = 25, and a 244-pixel OK/Cancel box has OK at (244 - 200) / 2 + 2 = 24.
        const int x0 = c.yes_no ? (c.with_cancel ? (w - 230) / 2 + 1 : (w - 150) / 2 + 1) : (w - 200) / 2 + 2;
        ExpectBox(w, h, c.yes_no ? cmYes : cmOK, x0, 3 * L() + 95);
        Step([&] { EXPECT_EQ(catalogue_.Count, 0); });  // the lines are in the box's bitmap
        Key(c.key1);
        if (c.key2 != 0) Key(c.key2);
        EXPECT_EQ(QuestionBox("Question", c.yes_no, c.with_cancel, false, 0), c.result) << c.name;
    }
}

TEST_F(MessageBoxTest, ThreeLinesOfSixteenGiveTheSmallestYesNoCancelBox) {
    // The fixed numbers below hold for 16-pixel lines, so another font stops the test here instead
    // of failing on each number.
    ASSERT_EQ(L(), 16) << "the message font's lines are 16 pixels apart";
    Lines({"Save", "the", "changes?"});
    // These are the formulas of the previous test worked out: 201 + 78 = 279 wide, 48 + 156 - 13 =
    // 191 high, and Yes at y 48 + 95 = 143.
    ExpectBox(279, 191, cmYes, 25, 143);
    Key(kbEnter);
    EXPECT_EQ(QuestionBox("Question", true, true, false, 0), cmYes);
}

TEST_F(MessageBoxTest, AnEmptyCatalogueGivesTheSmallestBoxes) {
    catalogue_.ClearLines();
    ExpectBox(166 + 78, 156, cmOK, (244 - 200) / 2 + 2, 95);
    Key(kbEnter);
    EXPECT_EQ(QuestionBox("Question", false, false, false, 0), cmOK);
    // With no text, the info box shrinks to its margins of 188 by 103, and OK stands at (75, 40).
    // A text moves the button right by its width and down by its height.
    ExpectBox(188, 103, cmOK, 75, 40);
    Key(kbEnter);
    InfoBox("Information", Font(), true, false, 0);
}

TEST_F(MessageBoxTest, InfoBoxEndsWithEscOnlyWhenTall) {
    const auto short_text = {"The desktop has been saved."};
    Lines(short_text);
    const int w = Widest(short_text);
    ExpectBox(w + 188, L() + 103, cmOK, w + 75, L() + 40);
    // The step queued after Esc finds the box still open, so it is the Enter that follows which
    // ends it.
    Key(kbEsc);  // nothing: a short box has no icon
    Step([] { EXPECT_NE(TopView, nullptr); });
    Key(kbEnter);
    InfoBox("Information", Font(), true, false, 0);
    EXPECT_EQ(catalogue_.Count, 0);

    Lines({"1", "2", "3", "4", "5", "6"});
    // The icon needs a tall text. Six lines of 16 pixels make 96, which is past the 80 required
    // here.
    ASSERT_GE(6 * L(), 80);
    Step([] {
        ASSERT_NE(TopView, nullptr);
        // The slot frame and the icon, which takes Esc as OK.
        const View* icon = TopView->FirstThat([](const View* v) { return v->HotKey == kbEsc; });
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Command, cmOK);
        EXPECT_EQ(icon->PointerShape, &MouseShapes[PointerHand]);
    });
    Key(kbEsc);
    InfoBox("Information", Font(), true, false, 0);
    EXPECT_EQ(TopView, nullptr);
}

TEST_F(MessageBoxTest, AfterABoxThePointerShowsWhatLiesUnderIt) {
    Group desk(R(0, 0, 639, 479));
    auto* field = new View(R(0, 0, 99, 99));
    field->PointerShape = &MouseShapes[PointerIBeam];
    desk.Insert(field);
    desk.Show();
    Mouse(50, 50, 0);
    // The desk is made the top view by hand, so that a closing box finds it underneath and takes
    // the pointer of the field at (50, 50).
    TopView = &desk;
    SetPointerShape(ArrowPointer);
    Key(kbEnter);
    ShowError(229);
    EXPECT_EQ(LastPointerShape, &MouseShapes[PointerIBeam]);
    Lines({"Sure?"});
    // The arrow is set again so that the I-beam found below must come from the question box, not
    // from the error box before it.
    SetPointerShape(ArrowPointer);
    Key(kbEnter);
    EXPECT_EQ(QuestionBox("Question", true, false, false, 0), cmYes);
    EXPECT_EQ(LastPointerShape, &MouseShapes[PointerIBeam]);
    // The desk is a local, so the global pointer must let go of it before the test returns.
    TopView = nullptr;
    desk.Hide();
}

}  // namespace
