// The caret on the VGA: the exclusive-or drawing that follows the caret phase, moving, and
// the hand-over of the current caret between nested fields.
#include <gtest/gtest.h>

#include "graphics/vga_driver.h"
#include "tests/toolkit/core/view_fixture.h"
#include "toolkit/controls/caret.h"
#include "toolkit/core/input.h"

using namespace orlo;
using orlo::test::R;

namespace {

class CaretTest : public orlo::test::ViewMachineTest {
protected:
    void SetUp() override {
        ViewMachineTest::SetUp();
        CurrentCaret = nullptr;
        CaretPhase = 0;
        // A white field with a band of selection colour 4 at x 120-129.
        FillRect(R(100, 100, 199, 119), 15, SolidPattern);
        FillRect(R(120, 100, 129, 119), 4, SolidPattern);
    }
    void TearDown() override {
        CurrentCaret = nullptr;
        ViewMachineTest::TearDown();
    }
    // Every pixel of column x, rows 102-111 (a caret of height 10 at y 102), has colour c.
    bool Column(int x, uint8_t c) {
        for (int y = 102; y < 112; ++y)
            if (GetPixel(int16_t(x), int16_t(y)) != c) return false;
        return true;
    }
};

TEST_F(CaretTest, ItIsInvertedWhileThePhaseIsOneAndPutBackWhileItIsZero) {
    Caret caret(1, 10, 15);
    caret.MoveCaret(Point{110, 102});
    caret.ShowCaret();
    EXPECT_EQ(CurrentCaret, &caret);
    EXPECT_FALSE(caret.Drawn) << "phase 0: not drawn yet";
    EXPECT_TRUE(Column(110, 15));

    CaretPhase = 1;
    caret.SyncCaret();
    EXPECT_TRUE(caret.Drawn);
    EXPECT_TRUE(Column(110, 0)) << "white xor 15 is a black line";
    EXPECT_EQ(GetPixel(109, 105), 15);
    EXPECT_EQ(GetPixel(111, 105), 15);
    EXPECT_EQ(GetPixel(110, 101), 15);
    EXPECT_EQ(GetPixel(110, 112), 15);
    caret.SyncCaret();
    EXPECT_TRUE(Column(110, 0)) << "a second sync in the same phase changes nothing";

    CaretPhase = 0;
    caret.SyncCaret();
    EXPECT_FALSE(caret.Drawn);
    EXPECT_TRUE(Column(110, 15));
    EXPECT_EQ(WriteOperation, OpCopy) << "the write operation is put back";
}

TEST_F(CaretTest, MovingItErasesItAndDrawsItAtTheNewPlace) {
    CaretPhase = 1;
    Caret caret(1, 10, 15);
    caret.MoveCaret(Point{110, 102});
    caret.ShowCaret();
    ASSERT_TRUE(Column(110, 0));

    caret.MoveCaret(Point{125, 102});
    EXPECT_TRUE(Column(110, 15));
    EXPECT_TRUE(Column(125, 11)) << "on the selection: 4 xor 15";
    EXPECT_EQ(caret.Area, R(125, 102, 125, 111));

    caret.HideCaret();
    EXPECT_TRUE(Column(125, 4));
    EXPECT_EQ(CurrentCaret, nullptr);
    // Hidden, it neither draws when moved nor follows the phase.
    caret.MoveCaret(Point{150, 102});
    caret.SyncCaret();
    EXPECT_TRUE(Column(150, 15));
}

TEST_F(CaretTest, AHiddenNestedCaretHandsTheRoleBackToTheOuterOne) {
    CaretPhase = 1;
    Caret outer(1, 10, 15);
    outer.MoveCaret(Point{110, 102});
    outer.ShowCaret();

    // The field of a dialog opened over it: made while the outer caret is current.
    auto* inner = new Caret(1, 10, 15);
    EXPECT_EQ(inner->Previous, &outer);
    inner->MoveCaret(Point{150, 102});
    inner->ShowCaret();
    EXPECT_EQ(CurrentCaret, inner);
    EXPECT_TRUE(Column(150, 0));
    inner->ShowCaret();
    EXPECT_TRUE(Column(150, 0)) << "showing twice draws once";

    inner->HideCaret();
    EXPECT_EQ(CurrentCaret, &outer);
    EXPECT_TRUE(Column(150, 15));
    inner->HideCaret();
    EXPECT_EQ(CurrentCaret, &outer) << "hiding a hidden caret changes nothing";

    // Destroying a shown caret hides it first.
    inner->ShowCaret();
    delete inner;
    EXPECT_EQ(CurrentCaret, &outer);
    EXPECT_TRUE(Column(150, 15));

    CaretPhase = 0;
    CurrentCaret->SyncCaret();
    EXPECT_TRUE(Column(110, 15)) << "the outer caret blinks on";
}

}  // namespace
