// Topic and note texts: the lines and pictures LoadTopic reads, what it does with texts
// that are missing, damaged or too large, the links ScanLinks finds, and how a link looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "tests/help/help_fixture.h"

namespace orlo::test {
namespace {

using tools::JumpLink;
using tools::NoteLink;

// Loads texts into the fixture's catalogue and collects the views that LoadTopic and ScanLinks add
// to a viewer group. The helpers sort those views by type and keep their order of creation, which
// the tests rely on when they compare links by position. Views stay in the viewer from one load to
// the next unless a test deletes them, so counts add up within a test.
class HelpTextTest : public HelpTest {
protected:
    void TearDown() override {
        // The views go first, while the machine and the fonts still exist: the base class frees
        // both. The walk has to survive the deletion of the view it has just handed out.
        viewer.ForEach([this](View* v) { delete v; });
        HelpTest::TearDown();
    }

    // The views of the viewer, oldest first.
    std::vector<View*> Views() {
        std::vector<View*> views;
        // ForEach starts at the newest view, so inserting each one at the front turns the order
        // round to oldest first.
        viewer.ForEach([&](View* v) { views.insert(views.begin(), v); });
        return views;
    }
    std::vector<LinkView*> Links() {
        std::vector<LinkView*> links;
        for (View* v : Views())
            if (auto* l = dynamic_cast<LinkView*>(v)) links.push_back(l);
        return links;
    }
    std::vector<PictureView*> Pictures() {
        std::vector<PictureView*> pictures;
        for (View* v : Views())
            if (auto* p = dynamic_cast<PictureView*>(v)) pictures.push_back(p);
        return pictures;
    }
    std::vector<std::string> Message4() {
        // The expected lines come from a catalogue of their own, so the tests follow the wording
        // and line breaks of the message and leave the fixture's catalogue alone.
        TextCatalog c;
        c.Message(kHelpTextMissingMessage);
        std::vector<std::string> lines;
        for (LineNode* n = c.First; n != nullptr; n = n->Next) lines.push_back(n->GetText().str());
        return lines;
    }

    // A topic 12 with the given English text.
    static tools::HelpFileData OneTopic(tools::HelpText english) {
        // Picture 0 is 30 by 20 pixels. Picture 1 has three bytes, less than the four that hold
        // width and height. Note 0 is the only note, and the topic's Dutch text is always there.
        tools::HelpFileData data;
        data.pictures.push_back(TestImage(30, 20, 11));
        data.pictures.push_back({1, 2, 3});  // damaged
        data.topics.push_back({{12}, {english, tools::HelpText{true, {}, {"Dutch"}}}});
        data.notes.push_back(Both({"A note", "of two lines"}, {"Een notitie"}));
        return data;
    }

    Group viewer{Rect{{0, 0}, {258, 330}}};
};

TEST_F(HelpTextTest, ATopicBringsItsLinesAndPictures) {
    // Each placement is a picture number, x and y. Only the first survives: picture 1 is damaged,
    // 7 does not exist, 240 + 30 = 270 passes the width of 258, and 320 + 20 = 340 passes the
    // height of 330.
    tools::HelpText text{true, {{0, 10, 20}, {1, 50, 50}, {7, 0, 0}, {0, 240, 0}, {0, 0, 320}},
                         {"\x9D" "BTitle\x9D" "b", "", "Text"}};
    ASSERT_TRUE(Open(OneTopic(text)));
    LoadTopic(12, &viewer, catalog, MessageFont());
    // The \x9D marks stay in the line texts and the empty line keeps its place; LoadTopic does not
    // interpret either.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"\x9D" "BTitle\x9D" "b", "", "Text"}));
    // The damaged picture, the unknown picture number and the two that would leave the
    // text area are skipped.
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0]->Bounds, (Rect{{10, 20}, {20, 30}}));

    catalog.ClearLines();
    // Without a viewer the number is that of a note, so 0 is the first note here and not the
    // index.
    LoadTopic(0, nullptr, catalog, MessageFont());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A note", "of two lines"}));
    Config.Settings.Language = LanguageDutch;
    LoadTopic(12, nullptr, catalog, MessageFont());  // no viewer: note 12, which is missing
    EXPECT_EQ(Lines(), Message4());
    // No ClearLines before this call or the one above: LoadTopic replaces what the catalogue
    // holds, or the message would still stand above the Dutch line.
    LoadTopic(12, &viewer, catalog, MessageFont());
    EXPECT_EQ(Lines(), std::vector<std::string>{"Dutch"});
    EXPECT_EQ(FileError, 0);
}

TEST_F(HelpTextTest, OnlyWholeLinesInsideTheTextAreaAreKept) {
    tools::HelpText text;
    for (int i = 0; i < 25; ++i) text.lines.push_back("Line " + std::to_string(i));
    ASSERT_TRUE(Open(OneTopic(text)));
    ASSERT_EQ(LineHeight(MessageFont()), 16);
    LoadTopic(12, &viewer, catalog, MessageFont());
    EXPECT_EQ(catalog.Count, 20);
    EXPECT_EQ(Lines().back(), "Line 19");
}

TEST_F(HelpTextTest, TextsThatCannotBeReadShowMessage4) {
    tools::HelpText text{true, {{0, 10, 20}}, {"Some text"}};
    const std::vector<uint8_t> good = Bytes(OneTopic(text));
    WriteBytes(good);
    ASSERT_TRUE(OpenHelpFile());
    // Both offsets are taken while the file is whole. The index stays in memory as the file on
    // disk changes below, so the lookups still succeed and it is the reading of the text that
    // fails.
    const uint32_t topic = FindTopic(12);
    const uint32_t note = FindNote(0);

    // Missing topic, missing file, a file cut inside the text, an offset past the end.
    LoadTopic(13, &viewer, catalog, MessageFont());
    EXPECT_EQ(Lines(), Message4());

    std::filesystem::remove(dir_ / "ORLO.HLP");
    LoadTopic(12, &viewer, catalog, MessageFont());
    EXPECT_EQ(Lines(), Message4());

    // Cut after the topic's picture placement: the picture read before the error stays.
    WriteBytes({good.begin(), good.begin() + topic + 10});
    LoadTopic(12, &viewer, catalog, MessageFont());
    EXPECT_EQ(Lines(), Message4());
    // The viewer was not emptied in between, so 1 also shows that the missing topic and the
    // missing file added no picture.
    EXPECT_EQ(Pictures().size(), 1u);

    WriteBytes({good.begin(), good.begin() + note + 3});
    LoadTopic(0, nullptr, catalog, MessageFont());
    EXPECT_EQ(Lines(), Message4());
    // LoadTopic deals with its own read errors. One left behind would look like a failure of the
    // next file operation.
    EXPECT_EQ(FileError, 0);
}

TEST_F(HelpTextTest, PicturesAreLoadedOnlyAboveTheReserve) {
    tools::HelpText text{true, {{0, 10, 20}, {0, 100, 20}}, {"Text"}};
    ASSERT_TRUE(Open(OneTopic(text)));
    // Leave just enough for one picture above the reserve.
    const uint32_t picture = 2 + uint32_t(TestImage(30, 20, 11).size()) + sizeof(PictureView);
    std::vector<void*> taken;
    // Room for one and a half pictures is left above the reserve: the first fits, and the half
    // that remains is too little for the second. Large blocks do most of the work and stop 4096
    // bytes early, so that the small ones can come close to the limit without a large one
    // overshooting it.
    while (FreeMemory() > kHelpPictureReserve + 3 * picture / 2 + 4096)
        taken.push_back(HeapAlloc(1024));
    while (FreeMemory() > kHelpPictureReserve + 3 * picture / 2) taken.push_back(HeapAlloc(16));
    LoadTopic(12, &viewer, catalog, MessageFont());
    EXPECT_EQ(Pictures().size(), 1u);
    // Lack of room costs only the picture; the text is still read in full.
    EXPECT_EQ(Lines(), std::vector<std::string>{"Text"});
    for (void* p : taken) HeapFree(p);
}

TEST_F(HelpTextTest, LinksComeOutOfTheLines) {
    const Font font = MessageFont();
    const int lh = LineHeight(font);
    struct Case {
        const char* what;
        std::string line;
        std::string text;  // the line afterwards
        // kind, target, label, start of the label in `text`
        std::vector<std::tuple<uint8_t, uint16_t, std::string, size_t>> links;
    };
    // A line gives at most one jump and one note, and the jump is made first even when the note
    // stands before it, as "note first" shows. Label starts count in the text without markers: in
    // "See this and that." they are 4 and 13.
    const std::vector<Case> cases = {
        {"jump and note", "See " + JumpLink(300, "this") + " and " + NoteLink(1, "that") + ".",
         "See this and that.", {{kJumpLink, 300, "this", 4}, {kNoteLink, 1, "that", 13}}},
        {"two jump markers: the second stays", JumpLink(5, "one") + " " + JumpLink(6, "two"),
         "one " + JumpLink(6, "two"), {{kJumpLink, 5, "one", 0}}},
        {"note first", NoteLink(2, "note") + " then " + JumpLink(9, "jump"), "note then jump",
         {{kJumpLink, 9, "jump", 10}, {kNoteLink, 2, "note", 0}}},
        {"no closing mark: the rest of the line", "Go " + JumpLink(7, "on and on").substr(0, 16),
         "Go on and on", {{kJumpLink, 7, "on and on", 3}}},
        {"a marker cut short", "End ~CO", "End ~CO", {}},
        {"a marker without a label", "End ~CON\x05", "End ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalog.ClearLines();
        // Puts the scanned line second, so that a link's top must be one line height down and not
        // 0.
        catalog.AddLine(PString("Line before"));
        catalog.AddLine(PString(c.line));
        ScanLinks(catalog, viewer, font);
        EXPECT_EQ(Lines()[1], c.text);
        const std::vector<LinkView*> links = Links();
        ASSERT_EQ(links.size(), c.links.size());
        for (size_t i = 0; i < links.size(); ++i) {
            const auto& [kind, target, label, at] = c.links[i];
            EXPECT_EQ(links[i]->Kind, kind);
            EXPECT_EQ(links[i]->HelpCtx, target);
            EXPECT_EQ(PString::FromCounted(links[i]->LinkText), PString(label));
            // Measured on the text after the scan: a marker removed before the label takes no room
            // on the screen. The bounds then reach 2 pixels left of the label and 1 past its
            // width.
            const int x = TextWidth(font, PString(c.text.substr(0, at)));
            const int w = TextWidth(font, PString(label));
            EXPECT_EQ(links[i]->Bounds, (Rect{{int16_t(x - 2), int16_t(lh)},
                                              {int16_t(x + w + 1), int16_t(lh + FontHeight(font))}}));
        }
        // Empties the viewer for the next case, whose link count would otherwise include these.
        viewer.ForEach([](View* v) { delete v; });
    }
}

TEST_F(HelpTextTest, ALinkStaysInsideTheTextArea) {
    const Font font = MessageFont();
    // The 38 letters bring the start of the label close to the right edge, so most of it cannot
    // fit.
    std::string line(38, 'a');
    line += JumpLink(5, "a long label that runs past the edge");
    catalog.AddLine(PString(line));
    ScanLinks(catalog, viewer, font);
    ASSERT_EQ(Links().size(), 1u);
    // Cut by whole characters to end at 257 or just before it.
    EXPECT_LE(Links()[0]->Bounds.B.X, kHelpTextWidth - 2);
    // The lower limit keeps the cut from taking too much: the link has to end within 10 pixels of
    // the furthest place allowed.
    EXPECT_GT(Links()[0]->Bounds.B.X, kHelpTextWidth - 12);
}

TEST_F(HelpTextTest, LinksAreUnderlinedOrABarWhenFocused) {
    const Font font = MessageFont();
    // A white screen, so that 15 means "not painted" in the checks without focus.
    FillRect(Rect{{0, 0}, {639, 479}}, 15, SolidPattern);
    for (uint8_t kind : {kJumpLink, kNoteLink}) {
        SCOPED_TRACE(int(kind));
        // The link lives on the stack and belongs to no group. Both rounds use the same place, so
        // the second relies on Hide having cleared the first.
        LinkView link(100, 100, 5, font, PString("Wide label"), kind);
        const uint8_t lc = kind == kJumpLink ? 10 : 4;
        // Ink of the character after the label, in the link's right margin.
        const int16_t margin = link.Bounds.B.X;
        FillRect(Rect{{margin, 108}, {margin, 110}}, 0, SolidPattern);
        link.Show();
        const int underline = 100 + font.UnderlineRow();
        EXPECT_EQ(GetPixel(110, int16_t(underline)), lc);
        EXPECT_EQ(GetPixel(99, int16_t(underline)), 15) << "the underline starts at the label";
        EXPECT_EQ(GetPixel(110, 100), 15) << "the top row is not painted";
        // The change of state repaints at once; no second Show is needed.
        link.SetState(StateFocused, true);
        // Focused: white text on a bar of the link colour, no underline.
        EXPECT_EQ(GetPixel(99, 110), lc);
        // Row 104 of the margin takes the bar's colour while row 109 keeps its black ink. The bar
        // may therefore recolour the background only, as a plain fill would wipe out the next
        // character.
        EXPECT_EQ(GetPixel(margin, 104), lc);
        EXPECT_EQ(GetPixel(99, 100), 15);
        int white = 0;
        // Starts at 101 because the top row is never painted and would count as white. The bar
        // itself was checked above, so white inside it can only come from the letters.
        for (int x = link.Bounds.A.X; x <= link.Bounds.B.X; ++x)
            for (int y = 101; y <= link.Bounds.B.Y; ++y) white += GetPixel(int16_t(x), int16_t(y)) == 15;
        EXPECT_GT(white, 20) << "the text is white";
        EXPECT_EQ(GetPixel(margin, 109), 0) << "the neighbour's ink stays";
        link.SetState(StateFocused, false);
        EXPECT_EQ(GetPixel(99, 110), 15) << "the bar is gone";
        EXPECT_EQ(GetPixel(margin, 104), 15);
        EXPECT_EQ(GetPixel(110, int16_t(underline)), lc);
        link.Hide();
        // Stops before the margin column, which belongs to the neighbour's ink as well; that ink
        // is checked on its own below.
        for (int x = link.Bounds.A.X; x < margin; ++x) EXPECT_EQ(GetPixel(int16_t(x), int16_t(underline)), 15);
        EXPECT_EQ(GetPixel(margin, 109), 0);
    }
}

}  // namespace
}  // namespace orlo::test
