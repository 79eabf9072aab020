// The message view: lines rendered once into its bitmap, the list emptied, black on white.
#include <gtest/gtest.h>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "lists/line_list.h"
#include "tests/toolkit/core/view_fixture.h"
#include "toolkit/controls/message_view.h"

using namespace orlo;
using orlo::test::R;

namespace {

class MessageViewTest : public orlo::test::ViewMachineTest {};

TEST_F(MessageViewTest, RendersOnceEmptiesTheListAndDrawsBlackOnWhite) {
    // Colour 6 is neither text nor background, so a pixel the view fails to paint is counted in
    // `other`.
    ClearScreen(6);
    LineList lines;
    lines.AddLine("First line");
    lines.AddLine("Second line");
    auto* v = new MessageView(R(96, 100, 295, 159), lines, SystemFont);
    EXPECT_EQ(lines.Count, 0);
    // If Show read the list again, this one line would land in the first band and leave the second
    // band blank.
    lines.AddLine("Not shown");  // drawn from the bitmap, not from the list
    v->Show();
    int black = 0, white = 0, other = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 96; x < 296; ++x) {
            const uint8_t c = GetPixel(int16_t(x), int16_t(y));
            black += c == 0;
            white += c == 15;
            other += c != 0 && c != 15;
        }
    EXPECT_GT(black, 100);
    EXPECT_GT(white, black);
    EXPECT_EQ(other, 0);
    // The second line starts a line height down; nothing below it.
    const int l = LineHeight(SystemFont);
    int second = 0;
    for (int y = 100 + l; y < 100 + 2 * l; ++y)
        for (int x = 96; x < 200; ++x) second += GetPixel(int16_t(x), int16_t(y)) == 0;
    EXPECT_GT(second, 20);
    int third = 0;
    for (int y = 100 + 2 * l + 4; y < 160; ++y)
        for (int x = 96; x < 200; ++x) third += GetPixel(int16_t(x), int16_t(y)) == 0;
    EXPECT_EQ(third, 0);
    // The view was not inserted into a group, so the test deletes it itself.
    delete v;
}

TEST_F(MessageViewTest, ANullFontOrAnEmptyRectangleGivesABlankView) {
    LineList lines;
    lines.AddLine("Text");
    // The list is emptied even though there is no font to render its lines with.
    MessageView blank(R(10, 10, 109, 29), lines, Font());
    EXPECT_EQ(lines.Count, 0);
    // Clearing after construction makes the white pixel below proof that Show painted it.
    ClearScreen(6);
    blank.Show();
    EXPECT_EQ(GetPixel(50, 20), 15);
    lines.AddLine("Text");
    // The right edge 5 lies left of the left edge 10, a width of 5 - 10 + 1 = -4, so no bitmap
    // buffer is allocated.
    MessageView empty(R(10, 10, 5, 29), lines, SystemFont);
    EXPECT_EQ(empty.Bitmap.Buffer, nullptr);
    empty.Show();  // draws nothing
    blank.Hide();
}

}  // namespace
