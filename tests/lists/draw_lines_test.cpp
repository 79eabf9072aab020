// Drawing whole lists: on the screen of a machine in mode 12h, read back from VGA memory, and
// into text bitmaps, compared with the same lines drawn one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/text.h"
#include "graphics/text_bitmap.h"
#include "graphics/vga_driver.h"
#include "lists/line_list.h"
#include "platform/machine_host.h"
#include "platform/pc.h"
#include "system/heap.h"

using namespace orlo;

namespace {

Rect R(int x1, int y1, int x2, int y2) {
    return Rect{{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}};
}

Rect Down(Rect r, int lines) {
    const int16_t dy = int16_t(lines * LineHeight(SystemFont));
    r.Adjust(0, dy, 0, dy);
    return r;
}

const uint8_t kColours[] = {7, 1, 4};  // background, text, highlight

class DrawLinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_ = FreeMemory();
        SetVideoMode(0x12, 639, 479);
        SetWriteOperation(OpCopy);
        Clear();
    }
    void TearDown() override { EXPECT_EQ(FreeMemory(), start_) << "heap memory left allocated"; }

    // Every pixel colour 15, so that ink of any colour shows.
    void Clear() {
        for (auto& plane : machine_.machine().vga.planes) std::memset(plane, 0xFF, 38400);
    }
    std::vector<uint8_t> Screen() {
        std::vector<uint8_t> px(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                px[y * 640 + x] = platform::VgaPixel(machine_.machine().vga, x, y);
        return px;
    }
    static int Ink(const std::vector<uint8_t>& px, int y1, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = 0; x < 640; ++x) n += px[y * 640 + x] == kColours[1];
        return n;
    }

  private:
    platform::TestMachine machine_;
    uint32_t start_ = 0;
};

TEST_F(DrawLinesTest, AnEmptyListDrawsNothing) {
    LineList list;
    const std::vector<uint8_t> before = Screen();
    list.DrawLines(R(10, 10, 300, 40), SystemFont, nullptr, kColours);
    EXPECT_EQ(Screen(), before);
}

// The lines go down one line height at a time from the rectangle's top left, past its bottom,
// and a bold code left open in one line carries on into the next ones (one cursor).
TEST_F(DrawLinesTest, LinesShareOneCursorAndStepByTheLineHeight) {
    const Rect r = R(37, 20, 400, 30);  // shorter than one line: nothing is clipped
    const PString first = PString("Plain then ") + char(StyleEscape) + "Bbold";
    LineList list;
    list.AddLine(first);
    list.AddLine("still bold");
    list.AddLine(PString("") + char(StyleEscape) + "bplain again");

    // The same lines one by one, each with the style the one before left on.
    DrawText(r, SystemFont, AlignLeft, kColours, first);
    DrawText(Down(r, 1), SystemFont, AlignLeft | StyleBold, kColours, "still bold");
    DrawText(Down(r, 2), SystemFont, AlignLeft, kColours, "plain again");
    const std::vector<uint8_t> expected = Screen();

    Clear();
    DrawText(Down(r, 1), SystemFont, AlignLeft, kColours, "still bold");
    const std::vector<uint8_t> unbolded = Screen();
    const int h = LineHeight(SystemFont);
    ASSERT_GT(Ink(expected, 20 + h, 20 + 2 * h - 1), Ink(unbolded, 20 + h, 20 + 2 * h - 1))
        << "the reference must tell bold from plain";

    Clear();
    list.DrawLines(r, SystemFont, nullptr, kColours);
    const std::vector<uint8_t> got = Screen();
    EXPECT_EQ(got, expected);
    EXPECT_GT(Ink(got, 20 + 2 * h, 20 + 3 * h - 1), 0) << "the third line is below r's bottom";
    for (int x = 0; x < 37; ++x)
        for (int y = 20; y < 20 + 3 * h; ++y) ASSERT_EQ(got[y * 640 + x], 15) << "ink left of r";
}

TEST_F(DrawLinesTest, DrawLinesIntoABitmapRendersEachLineOneLineLower) {
    const int h = LineHeight(SystemFont);
    const Rect area = R(0, 0, 199, 4 * h);
    LineList list;
    list.AddLine(PString("one ") + char(StyleEscape) + "Btwo");
    list.AddLine("three");
    list.AddLine("");

    TextBitmap got(area, Font());  // DrawLines gives it its font
    ASSERT_NE(got.Buffer, nullptr);
    list.DrawLines(R(3, 0, 199, 4 * h), SystemFont, &got, kColours);
    EXPECT_EQ(got.Face.bytes(), SystemFont.bytes());

    TextBitmap expected(area, SystemFont);
    RenderText(expected, R(3, 0, 199, 4 * h), PString("one ") + char(StyleEscape) + "Btwo");
    RenderText(expected, R(3, h, 199, 5 * h), "three");  // bold still on
    ASSERT_EQ(SizedSize(got.Buffer), SizedSize(expected.Buffer));
    EXPECT_EQ(std::memcmp(got.Buffer, expected.Buffer, SizedSize(got.Buffer)), 0);

    // The screen is not touched.
    std::vector<uint8_t> px = Screen();
    EXPECT_EQ(Ink(px, 0, 479), 0);
}

TEST_F(DrawLinesTest, NewRenderedLineKeepsTheTextRenderedAtTheBitmapsCorner) {
    const Rect r = R(100, 50, 219, 50 + LineHeight(SystemFont) + 3);
    LineNode* node = NewRenderedLine(r, SystemFont, "Accessories");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->Bitmap, nullptr);
    EXPECT_EQ(node->GetText(), PString("Accessories"));

    TextBitmap expected(r, SystemFont);
    RenderText(expected, R(0, 0, 119, LineHeight(SystemFont) + 3), "Accessories");
    ASSERT_EQ(SizedSize(node->Bitmap), SizedSize(expected.Buffer));
    EXPECT_EQ(std::memcmp(node->Bitmap, expected.Buffer, SizedSize(node->Bitmap)), 0);
    bool ink = false;
    for (uint16_t i = TextBitmapHeaderSize; i < SizedSize(node->Bitmap); ++i)
        ink |= node->Bitmap[i] != 0;
    EXPECT_TRUE(ink);
    delete node;  // with its text and its bitmap

    // Without a bitmap to render into, the line keeps at least its text.
    LineNode* bare = NewRenderedLine(R(10, 10, 9, 30), SystemFont, "Games");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetText(), PString("Games"));
    EXPECT_EQ(bare->Bitmap, nullptr);
    delete bare;
}

TEST_F(DrawLinesTest, CloneRenderedLinesRendersEveryLineInListOrder) {
    LineList list;
    list.AddLine("zeta");
    list.AddLine("alpha");
    list.First->Flags = 0x02;
    list.First->Tag = 7;
    const Rect r = R(0, 0, 79, 19);

    LineList* rendered = list.CloneRenderedLines(r, SystemFont);
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(rendered->Count, 2);
    EXPECT_EQ(rendered->First->GetText(), PString("zeta"));
    EXPECT_EQ(rendered->First->Number, 1);
    EXPECT_EQ(rendered->First->Flags, 0x02);
    EXPECT_EQ(rendered->First->Tag, 0);
    EXPECT_EQ(rendered->LastLine()->GetText(), PString("alpha"));
    EXPECT_EQ(rendered->LastLine()->Number, 2);
    for (const LineNode* n = rendered->First; n != nullptr; n = n->Next) {
        TextBitmap expected(r, SystemFont);
        RenderText(expected, r, n->GetText());
        ASSERT_NE(n->Bitmap, nullptr);
        ASSERT_EQ(SizedSize(n->Bitmap), SizedSize(expected.Buffer));
        EXPECT_EQ(std::memcmp(n->Bitmap, expected.Buffer, SizedSize(n->Bitmap)), 0);
    }
    delete rendered;
}

}  // namespace
