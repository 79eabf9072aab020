// The help file's index and the history: opening good and damaged files, the lookups in both
// languages, and every step of the history.
#include <gtest/gtest.h>

#include <vector>

#include "help/help_file.h"
#include "tests/help/help_fixture.h"

namespace orlo::test {
namespace {

// Topics 2, 5, 9 (9 only in English), a picture and two notes.
tools::HelpFileData SmallFile() {
    tools::HelpFileData data;
    data.pictures.push_back(TestImage(8, 4, 11));
    // Numbers go in ascending order. Braces hold all numbers that lead to one text, so 5 and 40
    // below are a single topic with two numbers. The false flag on 9 marks its Dutch text as
    // absent, not as empty.
    data.topics.push_back({{2}, Both({"Index"}, {"Inhoud"})});
    data.topics.push_back({{5, 40}, Both({"Five"}, {"Vijf"})});
    data.topics.push_back({{9}, {tools::HelpText{true, {}, {"Nine"}}, tools::HelpText{false, {}, {}}}});
    data.notes.push_back(Both({"Note 0"}, {"Notitie 0"}));
    data.notes.push_back(Both({"Note 1"}, {"Notitie 1"}));
    return data;
}

using HelpFileTest = HelpTest;

TEST_F(HelpFileTest, LookupsFollowTheLanguageOfTheSettings) {
    ASSERT_TRUE(Open(SmallFile()));
    // The highest language number, not a count: 1 means that languages 0 and 1 are present. That
    // is why language 2 further down finds nothing.
    EXPECT_EQ(Help.LastLanguage, 1);
    EXPECT_NE(PictureOffset(0), 0u);
    EXPECT_EQ(PictureOffset(1), 0u);

    const uint32_t five = FindTopic(5);
    ASSERT_NE(five, 0u);
    EXPECT_EQ(FindTopic(40), five) << "numbers that share a text share its offset";
    EXPECT_EQ(FindTopic(6), 0u);
    EXPECT_NE(FindTopic(9), 0u);
    EXPECT_NE(FindNote(1), 0u);
    EXPECT_EQ(FindNote(2), 0u);

    // The file is not opened again here. The lookups read the setting at each call, so a change of
    // language takes effect on the index already in memory.
    Config.Settings.Language = LanguageDutch;
    // A different offset alone would also hold for 0, "not found", hence the second check.
    EXPECT_NE(FindTopic(5), five);
    EXPECT_NE(FindTopic(5), 0u);
    EXPECT_EQ(FindTopic(9), 0u) << "no Dutch text";
    EXPECT_NE(FindNote(0), 0u);
    Config.Settings.Language = 2;  // a language the file does not have
    EXPECT_EQ(FindTopic(5), 0u);
    EXPECT_EQ(FindNote(0), 0u);
}

TEST_F(HelpFileTest, PageNumbersWalkTheExistingTopics) {
    ASSERT_TRUE(Open(SmallFile()));
    EXPECT_EQ(NextTopicNumber(2), 5);
    EXPECT_EQ(NextTopicNumber(5), 9);
    // 40 shares its text with 5 but counts as a page number of its own, so the walk goes 2, 5, 9,
    // 40 and shows that text twice.
    EXPECT_EQ(NextTopicNumber(9), 40);
    EXPECT_EQ(NextTopicNumber(40), 40) << "nothing higher below 255";
    EXPECT_EQ(PreviousTopicNumber(40), 9);
    EXPECT_EQ(PreviousTopicNumber(5), 2);
    EXPECT_EQ(PreviousTopicNumber(2), 2) << "nothing lower: the index";
    Config.Settings.Language = LanguageDutch;
    EXPECT_EQ(NextTopicNumber(5), 40) << "9 has no Dutch text";
}

TEST_F(HelpFileTest, DamagedFilesGiveNoIndexAndLookupsStayInsideIt) {
    const std::vector<uint8_t> good = Bytes(SmallFile());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool usable;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, false});
    cases.push_back({"wrong signature", good, false});
    // Only the second signature byte changes, from 0xF0 to 0xF1; the rest of the file stays good.
    cases.back().bytes[1] = 0xF1;
    // The header takes six bytes, as the empty index case shows, so five is one short. The next
    // case has the whole header but only 14 bytes of its index.
    cases.push_back({"short header", {good.begin(), good.begin() + 5}, false});
    cases.push_back({"short index", {good.begin(), good.begin() + 20}, false});
    // IndexSize 0: a file with nothing in it.
    cases.push_back({"empty index", {0x51, 0xF0, 0x56, 1, 0, 0}, true});
    // A picture count that runs past the block, and nothing else.
    cases.push_back({"counts past the block", {0x51, 0xF0, 0x56, 1, 4, 0, 0xFF, 0x7F, 0, 0}, true});
    // T = 0.
    cases.push_back({"no topics", {0x51, 0xF0, 0x56, 1, 6, 0, 0, 0, 0, 0, 0, 0}, true});
    // A topic count of 3 with one record only.
    cases.push_back({"topic table cut", {0x51, 0xF0, 0x56, 0, 8, 0, 0, 0, 3, 0, 5, 0, 9, 0}, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(c.bytes);
        const uint32_t before = FreeMemory();
        // A file is usable once its header and index block can be read, even when the counts
        // inside make no sense. The lookups must then check those counts against the block
        // themselves.
        EXPECT_EQ(OpenHelpFile(), c.usable);
        EXPECT_EQ(Help.Index != nullptr, c.usable);
        EXPECT_EQ(FileError, 0);
        // 0x7FFE is just below the picture count of 0x7FFF in "counts past the block": a test
        // against the count alone would accept it and read outside the index. 0xFFFF is the
        // largest number a caller can pass.
        for (uint16_t n : {0, 1, 2, 5, 0x7FFE, 0xFFFF}) {
            EXPECT_EQ(FindTopic(n), 0u);
            EXPECT_EQ(FindNote(n), 0u);
            EXPECT_EQ(PictureOffset(n), 0u);
        }
        EXPECT_EQ(NextTopicNumber(2), 2);
        // Called after a failed open too, so closing must cope with a null index.
        CloseHelpFile();
        EXPECT_GE(FreeMemory(), before);
    }
    std::filesystem::remove(dir_ / "ORLO.HLP");
    EXPECT_FALSE(OpenHelpFile()) << "no file at all";
}

TEST_F(HelpFileTest, OpeningResetsTheHistoryToTheIndex) {
    // Values that differ from the expected ones, so that the checks can only pass if opening
    // really resets them.
    Help.HistoryCount = 5;
    Help.HistoryPos = 3;
    Help.History[1] = 40;
    ASSERT_TRUE(Open(SmallFile()));
    EXPECT_EQ(Help.HistoryCount, 1);
    EXPECT_EQ(Help.HistoryPos, 1);
    EXPECT_EQ(Help.Shown(), 2);
}

std::vector<uint16_t> History() {
    // Entries are numbered from 1, so the copy starts at History + 1 and HistoryPos 1 means the
    // oldest entry.
    return std::vector<uint16_t>(Help.History + 1, Help.History + 1 + Help.HistoryCount);
}

TEST_F(HelpFileTest, HistorySteps) {
    OpenHelpFile();  // no file: the history starts at the index all the same
    GoToTopic(0);
    EXPECT_EQ(History(), std::vector<uint16_t>{2}) << "0 is the index, shown already";
    GoToTopic(3);
    EXPECT_EQ(History(), std::vector<uint16_t>{2}) << "3 resumes";
    GoToTopic(10);
    GoToTopic(10);
    EXPECT_EQ(History(), (std::vector<uint16_t>{2, 10})) << "the topic shown adds nothing";
    GoToTopic(20);
    EXPECT_EQ(Help.HistoryPos, 3);

    // Back to 10, then a link to 30: new entries go to the end, and Back then shows 20.
    --Help.HistoryPos;
    EXPECT_EQ(Help.Shown(), 10);
    // The position is 2 of 3 here. The entry after it, 20, is not cut off: 30 becomes entry 4 and
    // the position jumps there.
    GoToTopic(30);
    EXPECT_EQ(History(), (std::vector<uint16_t>{2, 10, 20, 30}));
    EXPECT_EQ(Help.HistoryPos, 4);
    --Help.HistoryPos;
    EXPECT_EQ(Help.Shown(), 20);
    // At the start 0 added nothing because the index was shown. Now 20 is shown, so the same call
    // adds an entry.
    GoToTopic(0);
    EXPECT_EQ(History(), (std::vector<uint16_t>{2, 10, 20, 30, 2})) << "0 is stored as 2";
}

TEST_F(HelpFileTest, AFullHistoryDropsItsOldestEntry) {
    OpenHelpFile();
    // The index plus the 31 topics 100 to 130 fill all 32 entries exactly, with nothing dropped
    // yet.
    for (uint16_t t = 100; t < 131; ++t) GoToTopic(t);
    ASSERT_EQ(Help.HistoryCount, 32);
    EXPECT_EQ(Help.History[1], 2);
    // One more moves everything down a place: 2 falls out, 100 goes from entry 2 to 1, 130 from 32
    // to 31, and 500 takes the last.
    GoToTopic(500);
    EXPECT_EQ(Help.HistoryCount, 32);
    EXPECT_EQ(Help.HistoryPos, 32);
    EXPECT_EQ(Help.History[1], 100);
    EXPECT_EQ(Help.History[31], 130);
    EXPECT_EQ(Help.History[32], 500);
}

}  // namespace
}  // namespace orlo::test
