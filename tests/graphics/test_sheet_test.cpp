// The test sheet: one screen with every glyph of the system font in every style, the colours,
// the patterns and shades, frames, list rows from text bitmaps (one highlighted by
// recolouring) and images, checked at pixels whose coordinates follow from the layout.
// With ORLO_TEST_SHEET=FILE.png the sheet is also written as a picture to look at.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/palettes.h"
#include "graphics/text.h"
#include "graphics/text_bitmap.h"
#include "graphics/vga_driver.h"
#include "host/frame.h"
#include "host/png_writer.h"
#include "platform/pc.h"
#include "screen_fixture.h"

namespace orlo::test {
namespace {

Rect R(int x1, int y1, int x2, int y2) {
    return Rect{{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}};
}

// ---- the layout ----

// Colours of the sheet (desktop palette): black text on white, opaque cells on colour 9,
// the highlight in colour 11.
constexpr uint8_t kPaper = 15, kInk = 0, kCell = 9, kHighlight = 11;
constexpr std::array<uint8_t, 3> kColours = {kCell, kInk, kHighlight};

struct Style {
    const char* label;
    char code;  // the letter of its style code
};
const Style kStyles[] = {{"Plain", 0},  {"Bold", 'B'},   {"Italic", 'I'},   {"Underline", 'U'},
                         {"Grey", 'F'}, {"Opaque", 'G'}, {"Highlight", 'H'}};
constexpr int kStyleCount = 7;

// Each style takes two lines of the font's line height: codes 32-89, then 90-140.
constexpr int kTop = 2, kLine = 20, kGlyphsX = 76, kLabelX = 4;
constexpr int kSplit = 90;
int LineY(int style, int line) { return kTop + (2 * style + line) * kLine; }

// Texts of the sheet write the style escape as '^'.
PString Styled(const char* text) {
    PString s(text);
    for (uint8_t& ch : s)
        if (ch == '^') ch = StyleEscape;
    return s;
}

PString GlyphLine(char code, int from, int to) {
    PString s;
    if (code) {
        s.push_back(StyleEscape);
        s.push_back(uint8_t(code));
    }
    for (int ch = from; ch <= to; ++ch) s.push_back(uint8_t(ch));
    return s;
}

// Lower left: colour swatches, patterns, shaded panels, frames.
int SwatchX(int colour) { return 4 + colour * 19; }
constexpr int kSwatchY = 292, kSwatchSize = 17;
const FillPattern kDiagonal = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const Rect kChecker = R(4, 316, 99, 355), kSolid = R(104, 316, 199, 355),
           kDiagonalArea = R(204, 316, 299, 355);
const Rect kPanel = R(4, 362, 145, 421), kBarPanel = R(160, 362, 299, 421);
const Rect kOuterFrame = R(4, 430, 299, 472), kInnerFrame = R(8, 434, 295, 468),
           kRubberBand = R(20, 440, 283, 462);

// Lower right: a list box of three rows from 296 x 20 bitmaps (a blit covers 38 whole bytes,
// 304 pixels), the middle one highlighted, then images and aligned captions.
const Rect kListBox = R(318, 292, 625, 361);
constexpr int kRowX = 320, kRowY = 296, kRowWidth = 296, kRowHeight = 20;
constexpr int kBlitWidth = 304;
const char* const kRows[] = {"First item", "Selected item", "^BBold^b and ^Uunderlined^u"};
constexpr int kSelected = 1;
constexpr int kIconY = 372, kIconX = 330, kOpaqueIconX = 380;
const Rect kIconBackdrop = R(324, 368, 424, 408);
const Rect kCaptionBox = R(440, 368, 635, 428);
constexpr int kCaptionInset = 4;

// A 24 x 24 icon: a yellow diamond outlined in dark grey on colour 0, the transparent colour.
constexpr uint8_t kOutline = 1;
std::vector<uint8_t> Icon() {
    std::vector<uint8_t> b = {0, 24, 0, 24};
    auto run = [&](uint8_t colour, int length) {
        if (length <= 0) return;
        b.push_back(uint8_t(colour << 4 | length >> 8));
        b.push_back(uint8_t(length));
    };
    for (int y = 0; y < 24; ++y) {
        const int half = y < 12 ? y : 23 - y;  // half-width of the diamond on this row
        const int left = 12 - half - 1;
        run(0, left);
        run(kOutline, 1);
        run(14, 2 * half);
        run(kOutline, 1);
        run(0, 24 - left - 2 * half - 2);
    }
    return b;
}
bool IconInside(int x, int y) {  // the yellow pixels
    const int half = y < 12 ? y : 23 - y;
    return x >= 12 - half && x < 12 + half;
}

// ---- drawing it ----

void DrawSheet() {
    ClearScreen(kPaper);

    for (int s = 0; s < kStyleCount; ++s) {
        DrawText(R(kLabelX, LineY(s, 0), kGlyphsX - 1, LineY(s, 0) + 15), SystemFont, AlignLeft,
                 kColours, PString(kStyles[s].label));
        DrawText(R(kGlyphsX, LineY(s, 0), 639, LineY(s, 0) + 15), SystemFont, AlignLeft,
                 kColours, GlyphLine(kStyles[s].code, 32, kSplit - 1));
        DrawText(R(kGlyphsX, LineY(s, 1), 639, LineY(s, 1) + 15), SystemFont, AlignLeft,
                 kColours, GlyphLine(kStyles[s].code, kSplit, 140));
    }

    for (int c = 0; c < 16; ++c)
        FillRect(R(SwatchX(c), kSwatchY, SwatchX(c) + kSwatchSize - 1, kSwatchY + kSwatchSize - 1),
                 uint8_t(c), SolidPattern);
    FrameRect(R(SwatchX(0) - 1, kSwatchY - 1, SwatchX(15) + kSwatchSize, kSwatchY + kSwatchSize),
              kInk);
    FillRect(kChecker, 8, CheckerPattern);
    FillRect(kSolid, 11, SolidPattern);
    FillRect(kDiagonalArea, kInk, kDiagonal);

    FillRect(kPanel, 3, SolidPattern);
    FrameRect(kPanel, kInk);
    DrawShade(kPanel, ShadeInner, 2, kPaper, SolidPattern);
    DrawShade(kPanel, ShadeDrop, 4, kInk, CheckerPattern);
    FillRect(kBarPanel, 6, SolidPattern);
    FrameRect(kBarPanel, kInk);
    DrawShade(kBarPanel, ShadeBar, 2, 4, SolidPattern);

    FrameRect(kOuterFrame, kInk);
    FrameRect(kInnerFrame, kHighlight);
    SetWriteOperation(OpXor);
    FrameRect(kRubberBand, 2);
    SetWriteOperation(OpCopy);

    FrameRect(kListBox, kInk);
    for (int i = 0; i < 3; ++i) {
        TextBitmap row(R(0, 0, kRowWidth - 1, kRowHeight - 1), SystemFont);
        RenderText(row, R(2, 2, kRowWidth - 1, kRowHeight - 1), Styled(kRows[i]));
        BlitTextBitmap(row, Point{int16_t(kRowX), int16_t(kRowY + i * kRowHeight)});
    }
    const uint8_t highlight[] = {0x00, 0x0F, 0x0F, 0x04};
    const int sy = kRowY + kSelected * kRowHeight;
    RecolourRect(R(kRowX, sy, kRowX + kBlitWidth - 1, sy + kRowHeight - 1), highlight);

    FillRect(kIconBackdrop, 9, SolidPattern);
    const std::vector<uint8_t> icon = Icon();
    DrawImage(kIconX, kIconY, false, Image(icon));
    DrawImage(kOpaqueIconX, kIconY, true, Image(icon));

    FillRect(kCaptionBox, 2, SolidPattern);
    FrameRect(kCaptionBox, kInk);
    const Rect box = kCaptionBox;
    const int left = box.A.X + kCaptionInset, right = box.B.X - kCaptionInset;
    DrawText(R(left, box.A.Y + 2, right, box.A.Y + 18), SystemFont, AlignLeft, kColours,
             PString("Left"));
    DrawText(R(left, box.A.Y + 22, right, box.A.Y + 38), SystemFont, AlignCentre, kColours,
             PString("Centred"));
    DrawText(R(left, box.A.Y + 42, right, box.A.Y + 58), SystemFont, AlignRight, kColours,
             PString("Right"));
}

// ---- checking it ----

bool Ink(uint8_t ch, int row, int col) {
    if (col < 0 || col >= 16) return false;
    return SystemFont.Row(ch, row)[col / 8] & (0x80 >> (col % 8));
}

// The first ink pixel of a glyph, top row first; false for a blank glyph.
bool FirstInk(uint8_t ch, int& row, int& col) {
    for (row = 0; row < 16; ++row)
        for (col = 0; col < 16; ++col)
            if (Ink(ch, row, col)) return true;
    return false;
}

// The x of each glyph of a style's two lines.
std::vector<int> GlyphXs(bool bold) {
    std::vector<int> xs(141, 0);
    int x = kGlyphsX;
    for (int ch = 32; ch <= 140; ++ch) {
        if (ch == kSplit) x = kGlyphsX;
        xs[size_t(ch)] = x;
        x += SystemFont.Advance(uint8_t(ch)) + (bold ? 1 : 0);
    }
    return xs;
}

// Row r of an italic glyph moves this far right (the font's pivot 12 and slant 6).
constexpr int kItalic[16] = {6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, -1, -2, -2};

class TestSheet : public ScreenTest {
protected:
    // Counts and reports a pixel that is not what the layout says.
    void Expect(int x, int y, uint8_t colour, const std::string& what) {
        ++checked_;
        const uint8_t got = platform::VgaPixel(vga(), x, y);
        if (got == colour) return;
        if (++wrong_ <= 20)
            ADD_FAILURE() << what << ": (" << x << ", " << y << ") is " << int(got)
                          << ", expected " << int(colour);
    }
    int checked_ = 0;
    int wrong_ = 0;
};

TEST_F(TestSheet, EveryPartLandsWhereTheLayoutPutsIt) {
    SetPalette(DesktopPalette);
    DrawSheet();

    if (const char* path = std::getenv("ORLO_TEST_SHEET")) {
        host::Picture picture;
        host::RenderScreen(platform::CurrentMachine(), picture, {.pointer = false});
        std::string error;
        EXPECT_TRUE(host::WritePng(path, picture, error)) << error;
    }

    // Labels: the first letter of each in the label column.
    for (int s = 0; s < kStyleCount; ++s) {
        int r, c;
        const uint8_t first = uint8_t(kStyles[s].label[0]);
        ASSERT_TRUE(FirstInk(first, r, c));
        Expect(kLabelX + c, LineY(s, 0) + r, kInk, std::string("label ") + kStyles[s].label);
    }

    // Every glyph in every style.
    for (int s = 0; s < kStyleCount; ++s) {
        const char code = kStyles[s].code;
        const bool bold = code == 'B';
        const std::vector<int> xs = GlyphXs(bold);
        for (int ch = 32; ch <= 140; ++ch) {
            const std::string what = std::string(kStyles[s].label) + " glyph " + std::to_string(ch);
            const int x = xs[size_t(ch)];
            const int y = LineY(s, ch < kSplit ? 0 : 1);
            const int advance = SystemFont.Advance(uint8_t(ch)) + (bold ? 1 : 0);
            const int last = advance - 1;  // the cell's last column: blank in every glyph
            int r = 0, c = 0;
            const bool has_ink = FirstInk(uint8_t(ch), r, c);
            switch (code) {
                case 0:
                    if (has_ink) Expect(x + c, y + r, kInk, what);
                    Expect(x + last, y + r, kPaper, what + " last column");
                    break;
                case 'B':  // smeared one pixel right, into the extra column
                    if (has_ink) {
                        Expect(x + c, y + r, kInk, what);
                        Expect(x + c + 1, y + r, kInk, what + " smear");
                    }
                    Expect(x + last, y + 1, kPaper, what + " last column");
                    break;
                case 'I':
                    if (has_ink) {
                        Expect(x + c + kItalic[r], y + r, kInk, what);
                        if (!Ink(uint8_t(ch), r, c - 1))
                            Expect(x + c + kItalic[r] - 1, y + r, kPaper, what + " left of ink");
                    }
                    break;
                case 'U':
                    Expect(x, y + 14, kInk, what + " underline start");
                    Expect(x + last, y + 14, kInk, what + " underline end");
                    if (!Ink(uint8_t(ch), 13, last)) Expect(x + last, y + 13, kPaper, what);
                    if (has_ink) Expect(x + c, y + r, kInk, what);
                    break;
                case 'F':
                    // Rows alternate AAh and 55h from the glyph's own first column.
                    for (int rr = 0; rr < 16; ++rr)
                        for (int cc = 0; cc < advance; ++cc)
                            if (Ink(uint8_t(ch), rr, cc)) {
                                const bool kept = ((rr % 2 ? 0x55 : 0xAA) >> (7 - cc % 8)) & 1;
                                Expect(x + cc, y + rr, kept ? kInk : kPaper, what);
                            }
                    break;
                case 'G':
                    Expect(x + last, y, kCell, what + " cell top right");
                    Expect(x, y + 15, Ink(uint8_t(ch), 15, 0) ? kInk : kCell,
                           what + " cell bottom left");
                    if (has_ink) Expect(x + c, y + r, kInk, what);
                    break;
                case 'H':
                    if (has_ink) Expect(x + c, y + r, kHighlight, what);
                    Expect(x + last, y + r, kPaper, what + " last column");
                    break;
            }
        }
        // The lines end where the widths say: the pixel after the last cell is paper.
        const int end0 = xs[kSplit - 1] + SystemFont.Advance(kSplit - 1) + (bold ? 1 : 0);
        const int end1 = xs[140] + SystemFont.Advance(140) + (bold ? 1 : 0);
        for (int row : {0, 14, 15}) {
            const int slant = code == 'I' ? kItalic[row] : 0;
            Expect(std::max(end0, end0 + slant), LineY(s, 0) + row, kPaper, "after line 0");
            Expect(std::max(end1, end1 + slant), LineY(s, 1) + row, kPaper, "after line 1");
            // The last cell's last column: underlined on row 14, or the opaque cell.
            if (code == 'U') Expect(end1 - 1, LineY(s, 1) + row, row == 14 ? kInk : kPaper, "end");
            if (code == 'G') Expect(end1 - 1, LineY(s, 1) + row, kCell, "end");
        }
    }

    // Swatches, their frame, the patterns.
    for (int c = 0; c < 16; ++c) {
        Expect(SwatchX(c), kSwatchY, uint8_t(c), "swatch corner");
        Expect(SwatchX(c) + 8, kSwatchY + 8, uint8_t(c), "swatch centre");
        Expect(SwatchX(c) + kSwatchSize, kSwatchY + 8, c == 15 ? kInk : kPaper, "swatch gap");
    }
    Expect(SwatchX(0) - 1, kSwatchY - 1, kInk, "swatch frame");
    for (int y = kChecker.A.Y; y <= kChecker.B.Y; y += 7)
        for (int x = kChecker.A.X; x <= kChecker.B.X; x += 5)
            Expect(x, y, (x + y) % 2 == 0 ? 8 : kPaper, "checker");
    Expect(kSolid.A.X, kSolid.A.Y, 11, "solid");
    Expect(kSolid.B.X, kSolid.B.Y, 11, "solid");
    for (int y = kDiagonalArea.A.Y; y <= kDiagonalArea.B.Y; ++y) {
        Expect(kDiagonalArea.A.X + 4 + (y % 8), y, kInk, "diagonal");  // x = 8k + y mod 8
        Expect(kDiagonalArea.A.X + 4 + (y + 1) % 8, y, kPaper, "diagonal gap");
    }

    // The shaded panel: frame, bevel 2 wide inside left and top, a checkered drop shadow
    // 4 wide below and right; the bar panel's two-pixel bar.
    const Rect& p = kPanel;
    Expect(p.A.X, p.A.Y, kInk, "panel frame");
    Expect(p.A.X + 1, p.A.Y + 30, kPaper, "panel bevel left");
    Expect(p.A.X + 2, p.A.Y + 30, kPaper, "panel bevel left");
    Expect(p.A.X + 3, p.A.Y + 30, 3, "panel face");
    Expect(p.A.X + 50, p.A.Y + 2, kPaper, "panel bevel top");
    Expect(p.A.X + 50, p.A.Y + 3, 3, "panel face");
    for (int y = p.A.Y + 5; y <= p.B.Y + 4; ++y)
        Expect(p.B.X + 1, y, (p.B.X + 1 + y) % 2 == 0 ? kInk : kPaper, "drop shadow right");
    for (int x = p.A.X + 5; x <= p.B.X + 4; ++x)
        Expect(x, p.B.Y + 3, (x + p.B.Y + 3) % 2 == 0 ? kInk : kPaper, "drop shadow bottom");
    Expect(p.B.X + 5, p.B.Y, kPaper, "beyond the shadow");
    Expect(kBarPanel.A.X + 1, kBarPanel.A.Y + 3, 4, "bar");
    Expect(kBarPanel.A.X + 2, kBarPanel.B.Y - 1, 4, "bar");
    Expect(kBarPanel.A.X + 1, kBarPanel.A.Y + 2, 6, "above the bar");
    Expect(kBarPanel.A.X + 3, kBarPanel.A.Y + 10, 6, "right of the bar");

    // Frames; the rubber band drawn under XOR turns paper into colour 15 ^ 2.
    Expect(kOuterFrame.A.X, kOuterFrame.B.Y, kInk, "outer frame");
    Expect(kOuterFrame.B.X, kOuterFrame.A.Y + 20, kInk, "outer frame");
    Expect(kInnerFrame.A.X + 100, kInnerFrame.A.Y, kHighlight, "inner frame");
    Expect(kInnerFrame.B.X, kInnerFrame.B.Y, kHighlight, "inner frame");
    Expect(kRubberBand.A.X, kRubberBand.A.Y, kPaper ^ 2, "rubber band");
    Expect(kRubberBand.B.X, kRubberBand.B.Y, kPaper ^ 2, "rubber band");
    Expect(kRubberBand.A.X + 1, kRubberBand.A.Y + 1, kPaper, "inside the rubber band");

    // The list rows: black on white, the selected one white on colour 4, the text 2 pixels
    // in from the row's corner.
    for (int i = 0; i < 3; ++i) {
        const int y = kRowY + i * kRowHeight;
        const bool selected = i == kSelected;
        const uint8_t ink = selected ? kPaper : kInk, paper = selected ? 4 : kPaper;
        int r, c;
        ASSERT_TRUE(FirstInk(uint8_t(kRows[i][0] == '^' ? kRows[i][2] : kRows[i][0]), r, c));
        const int bold = kRows[i][0] == '^' ? 1 : 0;
        Expect(kRowX + 2 + c, y + 2 + r, ink, "list row text");
        Expect(kRowX + 2 + c + bold, y + 2 + r, ink, "list row text");
        Expect(kRowX, y, paper, "list row corner");
        Expect(kRowX + kBlitWidth - 1, y + kRowHeight - 1, paper, "list row corner");
        Expect(kRowX + kBlitWidth, y + 5, kPaper, "right of the list row");
        Expect(kListBox.A.X, y + 5, kInk, "list box frame");
        Expect(kRowX + 1, y + 2 + 14, paper, "list row");
    }
    // The third row's underline (row 14 of the text) under "underlined".
    {
        PString before;
        before.append("Bold and ");
        const int ux = kRowX + 2 + TextWidth(SystemFont, before) + 4;  // "Bold" is bold
        Expect(ux, kRowY + 2 * kRowHeight + 2 + 14, kInk, "list underline");
        Expect(ux + 20, kRowY + 2 * kRowHeight + 2 + 14, kInk, "list underline");
    }

    // Images: transparent colour 0 shows the backdrop, the opaque copy draws it black.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; x += 3) {
            const bool inside = IconInside(x, y);
            const int half = y < 12 ? y : 23 - y;
            const bool outline = x == 12 - half - 1 || x == 12 + half;
            const uint8_t drawn = inside ? 14 : outline ? kOutline : 0;
            Expect(kIconX + x, kIconY + y, drawn == 0 ? 9 : drawn, "transparent icon");
            Expect(kOpaqueIconX + x, kIconY + y, drawn, "opaque icon");
        }
    }

    // Captions: left, centred and right in the box.
    {
        const Rect& b = kCaptionBox;
        const int left = b.A.X + kCaptionInset;
        const int room = b.B.X - kCaptionInset - left + 1;
        int r, c;
        ASSERT_TRUE(FirstInk('L', r, c));
        Expect(left + c, b.A.Y + 2 + r, kInk, "caption left");
        Expect(left - 1, b.A.Y + 2 + r, 2, "left of the left caption");
        const int centred = TextWidth(SystemFont, PString("Centred"));
        ASSERT_TRUE(FirstInk('C', r, c));
        Expect(left + (room - centred) / 2 + c, b.A.Y + 22 + r, kInk, "caption centred");
        const int right = TextWidth(SystemFont, PString("Right"));
        ASSERT_TRUE(FirstInk('R', r, c));
        Expect(left + room - right + c, b.A.Y + 42 + r, kInk, "caption right");
        Expect(left + room - right - 1, b.A.Y + 42 + r, 2, "left of the right caption");
    }

    EXPECT_EQ(wrong_, 0) << "of " << checked_ << " pixels checked";
    RecordProperty("pixels_checked", checked_);
    EXPECT_GT(checked_, 3000);
}

}  // namespace
}  // namespace orlo::test
