// The help file the build ships: a topic in English and Dutch for every help context the
// menus and dialogs give, each one readable whole, with links that lead somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "help/help_file.h"
#include "help/help_text.h"
#include "tests/help/help_fixture.h"

namespace orlo::test {
namespace {

using ShippedHelpTest = HelpTest;

// Checks the built help file as a whole by copying it to the test's directory and opening it
// there. For each language it looks up a fixed list of contexts, then walks the topics from the
// index, loads each one and follows its links to their targets, and last loads the notes by
// number. A dialog or menu with a new help context needs its number added to the list.
TEST_F(ShippedHelpTest, EveryContextHasATopicInBothLanguagesThatLoadsWhole) {
    std::filesystem::copy_file(HELP_FILE, dir_ / "ORLO.HLP");
    ASSERT_TRUE(OpenHelpFile());
    ASSERT_EQ(Help.LastLanguage, 1);
    const std::vector<uint16_t> contexts = {
        2,   4,   5,   6,   11,  12,  14,  17,  18,  19,  20,  21,  25,  26,  27,  28,  31,
        32,  33,  34,  35,  36,  37,  50,  51,  52,  53,  54,  90,  91,  92,  93,  100, 103,
        106, 109, 112, 115, 121, 124, 127, 130, 131, 136, 139, 142, 145, 148, 151, 154};
    // Holds the text shown in place of a missing topic. Its first line is what a loaded topic or
    // note must not begin with.
    TextCatalog missing;
    missing.Message(kHelpTextMissingMessage);
    const PString first_missing = missing.First->GetText();
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        Config.Settings.Language = language;
        for (uint16_t context : contexts) {
            SCOPED_TRACE(testing::Message() << "topic " << context << " language " << int(language));
            EXPECT_NE(FindTopic(context), 0u);
        }
        // Every topic (PgDn walks them all from the index) and every note.
        std::vector<uint16_t> topics = {2};
        // The last topic gives its own number as the next one, which ends the walk.
        while (NextTopicNumber(topics.back()) != topics.back())
            topics.push_back(NextTopicNumber(topics.back()));
        EXPECT_GE(topics.size(), contexts.size());
        for (uint16_t t : topics) {
            SCOPED_TRACE(testing::Message() << "topic " << t << " language " << int(language));
            // A new group for each topic, so that the links counted below belong to this topic
            // alone.
            Group viewer(Rect{{0, 0}, {258, 330}});
            LoadTopic(t, &viewer, catalog, MessageFont());
            ASSERT_GT(catalog.Count, 0);
            EXPECT_NE(catalog.First->GetText(), first_missing);
            ScanLinks(catalog, viewer, MessageFont());
            int links = 0;
            viewer.ForEach([&](View* v) {
                if (auto* link = dynamic_cast<LinkView*>(v)) {
                    ++links;
                    // Jump links lead to topics, all others to notes. Context 3 is accepted as a
                    // jump target without a topic of its own.
                    if (link->Kind == kJumpLink)
                        EXPECT_TRUE(FindTopic(link->HelpCtx) != 0 || link->HelpCtx == 3)
                            << "a jump to " << link->HelpCtx;
                    else
                        EXPECT_NE(FindNote(link->HelpCtx), 0u);
                    EXPECT_LE(link->Bounds.B.X, kHelpTextWidth - 1);
                }
            });
            EXPECT_GT(links, 0) << "every topic leads on";
            // The catalogue is used again for the next topic, so its lines are dropped first.
            catalog.ClearLines();
        }
        // Notes are numbered from 0, and the first number not found ends the loop. They are loaded
        // without a view group and their links are not scanned.
        for (uint16_t n = 0; FindNote(n) != 0; ++n) {
            LoadTopic(n, nullptr, catalog, MessageFont());
            EXPECT_NE(catalog.First->GetText(), first_missing) << "note " << n;
            catalog.ClearLines();
        }
    }
}

}  // namespace
}  // namespace orlo::test
