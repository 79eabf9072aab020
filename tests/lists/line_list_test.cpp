// Line lists: order and numbering, removal, lookup, flags, cloning, placeholder filling,
// complementing, and drawing, with the heap figure back at its start after every test.
#include "lists/line_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "system/heap.h"

using namespace orlo;

namespace {

// Builds LineList objects from texts, changes them through their own calls, and compares the
// outcome with plain vectors, a walk over the links and the number of heap bytes in use. SetUp
// stores the free-memory figure that both TearDown and Used measure against. Tests usually build a
// list with Fill, read it back with Texts and check its structure with WellFormed. The
// table-driven fixtures derive from this one, so each of their cases gets the same heap check. A
// node removed from a list, or a list made with new or by cloning, has to be deleted within the
// test.
class LineListTest : public ::testing::Test {
  protected:
    void SetUp() override { start_ = FreeMemory(); }
    // Runs after the test body has returned, so lists declared as locals are already destroyed and
    // their nodes count as leaked if the destructor left them behind.
    void TearDown() override {
        EXPECT_EQ(FreeMemory(), start_) << "the test left heap memory allocated";
    }

    // Bytes taken since SetUp. A LineList declared as a local adds only its nodes and texts to
    // this figure, not the list object itself.
    uint32_t Used() const { return start_ - FreeMemory(); }

  private:
    uint32_t start_ = 0;
};

std::vector<std::string> Texts(const LineList& list) {
    std::vector<std::string> out;
    for (const LineNode* n = list.First; n != nullptr; n = n->Next)
        out.push_back(n->GetText().str());
    return out;
}

// Count, numbers 1..count in link order, prev the inverse of next, current inside the list.
::testing::AssertionResult WellFormed(const LineList& list) {
    uint16_t number = 0;
    const LineNode* prev = nullptr;
    // A null Current passes even when the list has nodes, so tests that care where Current points
    // check it themselves.
    bool current_seen = list.Current == nullptr;
    // The comma expression saves n in prev before n advances; the other order would compare each
    // node's Prev with the node itself.
    for (const LineNode* n = list.First; n != nullptr; prev = n, n = n->Next) {
        ++number;
        // This also ends the walk if the links form a loop: a node met again still has its old
        // number while the counter has moved on.
        if (n->Number != number)
            return ::testing::AssertionFailure()
                   << "node " << number << " has number " << n->Number;
        if (n->Prev != prev)
            return ::testing::AssertionFailure() << "node " << number << ": bad prev";
        if (n == list.Current) current_seen = true;
    }
    // Compared only after the walk, so it catches a Count that is too high as well as one that is
    // too low.
    if (number != list.Count)
        return ::testing::AssertionFailure() << number << " nodes but count " << list.Count;
    if (!current_seen) return ::testing::AssertionFailure() << "current is not in the list";
    return ::testing::AssertionSuccess();
}

// The list takes over each new node. Afterwards Current is the node inserted last, which in a
// sorted fill need not be the last in the list.
void Fill(LineList& list, const std::vector<std::string>& texts, bool sorted) {
    for (const std::string& t : texts) list.InsertLine(NewLine(PString(t)), sorted);
}

// ---- insertion ----

TEST_F(LineListTest, NewLineCostsTheNodeAndExactlyTheTextPlusOne) {
    LineNode* node = NewLine("Accessories");
    ASSERT_NE(node, nullptr);
    // "Accessories" has 11 characters, so its string takes 12 bytes.
    EXPECT_EQ(Used(), sizeof(LineNode) + 12);
    EXPECT_EQ(node->GetText(), PString("Accessories"));
    // Zero marks a node that is in no list yet, since positions in a list start at 1.
    EXPECT_EQ(node->Number, 0);
    EXPECT_EQ(node->Flags, 0);
    EXPECT_EQ(node->Tag, 0);
    EXPECT_EQ(node->Bitmap, nullptr);
    delete node;

    LineNode* empty = NewLine("");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->Text, nullptr);  // an empty line still has its 1-byte string
    EXPECT_EQ(Used(), sizeof(LineNode) + 1);
    delete empty;
}

struct SortCase {
    const char* what;
    std::vector<std::string> inserted;
    std::vector<std::string> expected;
};

class SortedInsertion : public LineListTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortedInsertion, OrdersByUpperCasedBytesKeepingArrivalOrderOfEqualKeys) {
    const SortCase& c = GetParam();
    LineList list;
    for (const std::string& t : c.inserted) {
        LineNode* node = NewLine(PString(t));
        list.InsertLine(node, true);
        // Current follows the new node wherever it lands, also at the front or in the middle.
        EXPECT_EQ(list.Current, node);
        // Checked after every insertion, because a later one renumbers the nodes and could hide a
        // bad state left by an earlier one.
        ASSERT_TRUE(WellFormed(list)) << "after inserting " << t;
    }
    EXPECT_EQ(Texts(list), c.expected);
}

// A new node goes before the first node with a strictly greater key, so equal keys stay in arrival
// order: b, B, a, b, A ends as a, A, b, B, b. In the accented case, 82h is the small form of 90h
// in code page 437. Were it upper-cased, the first text would become 90h T 90h and sort after its
// own prefix 90h T, reversing the expected order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortedInsertion,
    ::testing::Values(
        SortCase{
            "mixed case", {"beta", "Alpha", "alpha", "Gamma"}, {"Alpha", "alpha", "beta", "Gamma"}},
        SortCase{
            "equal keys in arrival order", {"b", "B", "a", "b", "A"}, {"a", "A", "b", "B", "b"}},
        SortCase{
            "a proper prefix is smaller", {"abc", "ab", "a", "abcd"}, {"a", "ab", "abc", "abcd"}},
        // Upper-casing puts letters below "_" (5Fh), which lies between "Z" and "a".
        SortCase{"byte order of the upper-cased text", {"_x", "zeta", "Z"}, {"Z", "zeta", "_x"}},
        // Accented letters (code page 437, 80h and up) are not upper-cased and sort last.
        SortCase{"accented bytes are left as they are",
                 {"\x82t\x82", "\x90T", "f"},
                 {"f", "\x82t\x82", "\x90T"}},
        SortCase{"empty text first", {"b", "", "a"}, {"", "a", "b"}}),
    [](const auto& info) {
        std::string name = info.param.what;
        // Test names may hold only letters, digits and underscores. The cast keeps isalnum from
        // getting a negative value, which is undefined. Two descriptions that differ only in
        // punctuation would give the same name.
        for (char& ch : name)
            if (!isalnum(uint8_t(ch))) ch = '_';
        return name;
    });

TEST_F(LineListTest, UnsortedInsertionAppendsAndNumbersByPosition) {
    LineList list;
    Fill(list, {"beta", "Alpha", "alpha"}, false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"beta", "Alpha", "alpha"}));
    EXPECT_TRUE(WellFormed(list));
    EXPECT_EQ(list.Current, list.LastLine());
    // A sorted insertion into an unsorted list still goes before the first greater node.
    list.InsertLine(NewLine("Aardvark"), true);
    // The search stops at "beta", the first node, because AARDVARK is below BETA; the unsorted
    // nodes after it play no part.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Aardvark", "beta", "Alpha", "alpha"}));
    EXPECT_TRUE(WellFormed(list));
    list.InsertLine(nullptr, false);  // a node the heap could not give changes nothing
    EXPECT_EQ(list.Count, 4);
}

// ---- removal ----

TEST_F(LineListTest, RemoveLineRenumbersAndMovesCurrent) {
    LineList list;
    Fill(list, {"one", "two", "three", "four"}, false);

    LineNode* two = list.FindLine(2);
    list.Current = two;
    list.RemoveLine(two);
    // With "two" gone, "three" moves from position 3 to 2 and "four" from 4 to 3.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"one", "three", "four"}));
    EXPECT_TRUE(WellFormed(list));
    EXPECT_EQ(list.FindLine(2)->GetText(), PString("three"));
    EXPECT_EQ(list.FindLine(3)->GetText(), PString("four"));
    EXPECT_EQ(list.Current, list.FindLine(2)) << "current moves to the removed node's next";
    EXPECT_EQ(two->Prev, nullptr);
    EXPECT_EQ(two->Next, nullptr);
    delete two;  // the removed node is the caller's

    LineNode* last = list.LastLine();
    list.RemoveLine(last);  // current was elsewhere: it stays
    EXPECT_EQ(list.Current, list.FindLine(2));
    delete last;

    LineNode* now_last = list.LastLine();
    list.Current = now_last;
    list.RemoveLine(now_last);
    // Only "one" and "three" were left, so the previous node of the removed one is also the first.
    EXPECT_EQ(list.Current, list.First) << "the last node's current moves to its previous";
    delete now_last;

    LineNode* only = list.First;
    list.RemoveLine(only);
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.First, nullptr);
    // The only node has neither a next nor a previous, so Current has nowhere to go and becomes
    // null.
    EXPECT_EQ(list.Current, nullptr);
    delete only;

    list.RemoveLine(nullptr);
    EXPECT_EQ(list.Count, 0);
}

TEST_F(LineListTest, RemovingTheFirstNodeMakesItsNextFirst) {
    LineList list;
    Fill(list, {"one", "two", "three"}, false);
    LineNode* first = list.First;
    list.RemoveLine(first);
    EXPECT_EQ(list.First->GetText(), PString("two"));
    // The new first node must drop its link to the removed one, which the test is about to delete.
    EXPECT_EQ(list.First->Prev, nullptr);
    EXPECT_TRUE(WellFormed(list));
    delete first;
}

// ---- lookup ----

TEST_F(LineListTest, FindLineGivesTheNodeAtThatPosition) {
    LineList list;
    EXPECT_EQ(list.FindLine(1), nullptr);
    EXPECT_EQ(list.LastLine(), nullptr);
    Fill(list, {"c", "a", "b"}, true);
    // Positions count from 1, so position 1 gives 'a' + 0 and position 3 gives 'c'. Position 0 and
    // the one past the end give null.
    for (uint16_t i = 1; i <= 3; ++i) {
        ASSERT_NE(list.FindLine(i), nullptr);
        EXPECT_EQ(list.FindLine(i)->GetText(), PString(std::string(1, char('a' + i - 1))));
    }
    EXPECT_EQ(list.FindLine(0), nullptr);
    EXPECT_EQ(list.FindLine(4), nullptr);
    EXPECT_EQ(list.LastLine(), list.FindLine(3));
}

// ---- flags ----

struct FlagCase {
    const char* what;
    std::vector<uint16_t> flags;  // of the nodes, in order
    uint16_t mask;
    bool clear;
    int taken;                    // index of the node returned, -1 for none
    std::vector<uint16_t> after;  // the flags afterwards
};

class TakeFlagged : public LineListTest, public ::testing::WithParamInterface<FlagCase> {};

// A node matches if it has any bit of the mask: 02h matches mask 03h. With no match, the first
// node gets 01h if the mask has it, otherwise 02h, and is returned; a mask with neither bit
// returns null and changes nothing. Clearing comes last, so in "fallback_set_then_cleared" 08h
// becomes 09h and then 08h again.
TEST_P(TakeFlagged, TakesTheFirstMatchOrFallsBackToTheFirstNode) {
    const FlagCase& c = GetParam();
    LineList list;
    for (uint16_t f : c.flags) {
        list.AddLine("x");
        list.LastLine()->Flags = f;
    }
    LineNode* got = list.TakeFlaggedLine(c.mask, c.clear);
    // The table counts nodes from 0 and FindLine from 1, hence the + 1.
    EXPECT_EQ(got, c.taken < 0 ? nullptr : list.FindLine(uint16_t(c.taken + 1)));
    std::vector<uint16_t> after;
    for (const LineNode* n = list.First; n != nullptr; n = n->Next) after.push_back(n->Flags);
    EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakeFlagged,
    ::testing::Values(FlagCase{"first_match", {0, 0x02, 0x01}, 0x03, false, 1, {0, 0x02, 0x01}},
                      FlagCase{"match_cleared", {0, 0x05, 0x01}, 0x01, true, 1, {0, 0x04, 0x01}},
                      FlagCase{"fallback_sets_01", {0, 0x04, 0}, 0x01, false, 0, {0x01, 0x04, 0}},
                      FlagCase{"fallback_set_then_cleared", {0x08, 0}, 0x01, true, 0, {0x08, 0}},
                      FlagCase{"fallback_prefers_01", {0, 0}, 0x03, false, 0, {0x01, 0}},
                      FlagCase{"fallback_sets_02", {0, 0}, 0x02, false, 0, {0x02, 0}},
                      FlagCase{"no_fallback_for_other_bits", {0, 0}, 0x04, false, -1, {0, 0}},
                      FlagCase{"empty_list", {}, 0x01, false, -1, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LineListTest, SetLineFlagsSetsAndClearsOnlyTheMask) {
    LineNode* node = NewLine("x");
    node->SetLineFlags(0x05, true);
    EXPECT_EQ(node->Flags, 0x05);
    // 0Ch covers bits 04h and 08h. From 05h only 04h can go, which leaves 01h; bit 08h was clear
    // and stays so.
    node->SetLineFlags(0x0C, false);
    EXPECT_EQ(node->Flags, 0x01);
    delete node;
}

// ---- cloning ----

TEST_F(LineListTest, CloneLinesCopiesTextsAndFlagsButNotTagsOrNumbers) {
    LineList list;
    Fill(list, {"beta", "Alpha", "gamma"}, false);
    list.FindLine(1)->Flags = 0x01;
    list.FindLine(2)->Flags = 0x02;
    list.FindLine(2)->Tag = 0x1E00;
    const uint32_t before = Used();

    LineList* plain = list.CloneLines(false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Texts(*plain), Texts(list));
    EXPECT_TRUE(WellFormed(*plain));
    EXPECT_EQ(plain->FindLine(1)->Flags, 0x01);
    EXPECT_EQ(plain->FindLine(2)->Flags, 0x02);
    EXPECT_EQ(plain->FindLine(2)->Tag, 0);
    EXPECT_EQ(plain->Current, plain->LastLine());
    // Shared strings would be freed twice, once with each list.
    EXPECT_NE(plain->First->Text, list.First->Text) << "the clone has texts of its own";

    LineList* sorted = list.CloneLines(true);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(Texts(*sorted), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(WellFormed(*sorted));
    EXPECT_EQ(sorted->FindLine(1)->Flags, 0x02) << "flags travel with their text";
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"beta", "Alpha", "gamma"}));

    delete plain;
    delete sorted;
    EXPECT_EQ(Used(), before);
}

TEST_F(LineListTest, ClearLinesGivesBackEveryByteAndKeepsTheListUsable) {
    const uint32_t empty = Used();
    LineList* list = new LineList;
    ASSERT_NE(list, nullptr);
    // Includes the list object, so the later comparison shows that ClearLines frees nodes and
    // texts but not the list itself.
    const uint32_t object = Used();
    Fill(*list, {"one", "two", "three"}, true);
    list->ClearLines();
    EXPECT_EQ(Used(), object);
    EXPECT_EQ(list->Count, 0);
    EXPECT_EQ(list->First, nullptr);
    EXPECT_EQ(list->Current, nullptr);
    list->AddLine("again");
    EXPECT_TRUE(WellFormed(*list));
    EXPECT_EQ(list->First->Number, 1);
    delete list;
    EXPECT_EQ(Used(), empty);
}

TEST_F(LineListTest, CloneLinesOnAFullHeapLeavesNothingBehind) {
    LineList list;
    Fill(list, {"one", "two", "three"}, false);
    // Take all but enough for the list object and one node: the clone fails part-way.
    const uint32_t keep = uint32_t(sizeof(LineList) + sizeof(LineNode) + 4);
    // The 4 bytes in keep are for "one" and its extra byte. The clone therefore gets its list
    // object and first node, then finds no room for the second.
    void* filler = HeapAlloc(FreeMemory() - keep);
    ASSERT_NE(filler, nullptr);
    // Read after the filler is taken, so an equal figure after the failed clone means its list
    // object and first node were given back.
    const uint32_t free_before = FreeMemory();
    EXPECT_EQ(list.CloneLines(false), nullptr);
    EXPECT_EQ(FreeMemory(), free_before);
    HeapFree(filler);
}

// ---- placeholders ----

struct SubstCase {
    const char* what;
    std::string line, p1, p2, p3, expected;
};

class Substitute : public LineListTest, public ::testing::WithParamInterface<SubstCase> {};

// The codes are filled in the order %1, %2, %3, each search running over the result of the one
// before. "<%1>" becomes "<%2+%3>", then "<two+%3>", then "<two+three>". A parameter that brings
// in its own code or an earlier one keeps it as plain text.
TEST_P(Substitute, FillsTheFirstOccurrenceOfEachPlaceholder) {
    const SubstCase& c = GetParam();
    LineList list;
    list.AddLine(PString(c.line));
    list.SubstituteParams(PString(c.p1), PString(c.p2), PString(c.p3));
    EXPECT_EQ(list.First->GetText().str(), c.expected);
    // A replaced text is a fresh heap string of exactly its length + 1 bytes.
    EXPECT_EQ(Used(), sizeof(LineNode) + c.expected.size() + 1);
}

const std::string k67(67, 'x');
const std::string k70(70, 'x');
const std::string k100(100, 'a');

// A parameter counts up to 67 characters and a changed line up to 79: 67 x's and 20 dashes make
// 87, so 12 dashes remain. The line is also cut to 79 before the search, so 77 dots and "%1" just
// fit and "tail" is lost. A line where no code is found keeps its full length, even at 100
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Substitute,
    ::testing::Values(
        SubstCase{"quotes_stay", "Run \"%1\" ?", "group", "", "", "Run \"group\" ?"},
        SubstCase{"no_placeholder_long_line_untouched", k100, "p", "q", "r", k100},
        SubstCase{"empty_p3_removes_the_code", "Call %3 now", "a", "b", "", "Call  now"},
        SubstCase{"first_occurrence_only", "%1 and %1", "X", "", "", "X and %1"},
        SubstCase{"placeholders_in_any_order", "%3 %2 %1", "A", "B", "C", "C B A"},
        SubstCase{"p1_text_searched_for_p2_and_p3", "<%1>", "%2+%3", "two", "three", "<two+three>"},
        SubstCase{"p2_text_searched_for_p3", "%2", "", "[%3]", "c", "[c]"},
        SubstCase{"p3_text_not_searched_again", "%3", "a", "b", "%1%2", "%1%2"},
        SubstCase{"p1_text_not_searched_for_p1", "%1", "%1x", "", "", "%1x"},
        SubstCase{"parameter_cut_to_67", "%1", k70, "", "", k67},
        SubstCase{"result_cut_to_79", "%1" + std::string(20, '-'), k67, "", "",
                  k67 + std::string(12, '-')},
        SubstCase{"line_cut_to_79_before_searching", std::string(77, '.') + "%1" + "tail", "p", "",
                  "", std::string(77, '.') + "p"},
        SubstCase{"placeholder_beyond_79_not_seen", std::string(80, '.') + "%1", "p", "", "",
                  std::string(80, '.') + "%1"},
        SubstCase{"percent_without_digit_stays", "100% %1", "sure", "", "", "100% sure"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LineListTest, SubstituteParamsWorksOnEveryLine) {
    LineList list;
    Fill(list, {"Enter the password required to %1", "%2 \"%3\"...", "plain"}, false);
    // Holds the pointer, not a copy of the text, so the check below fails even if the line gets a
    // new string with the same content.
    HeapString untouched = list.LastLine()->Text;
    list.SubstituteParams("open", "the group", "Games");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Enter the password required to open",
                                                     "the group \"Games\"...", "plain"}));
    EXPECT_EQ(list.LastLine()->Text, untouched) << "a line without placeholders keeps its string";
}

// ---- complement ----

TEST_F(LineListTest, ComplementLinesTwiceRestoresTheTexts) {
    LineList list;
    Fill(list, {"About", "", "\x01\xFE"}, false);
    list.ComplementLines(false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"About", "", "\x01\xFE"}));

    // Each byte becomes 255 minus itself: 'A' (65) turns into 190, and 01h and FEh change places.
    // The length stays the same, so an empty line stays empty.
    list.ComplementLines(true);
    const PString first = list.First->GetText();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], 255 - 'A');
    EXPECT_EQ(first[4], 255 - 't');
    EXPECT_EQ(list.LastLine()->GetText(), PString("\xFE\x01"));
    EXPECT_EQ(list.FindLine(2)->GetText().size(), 0u);

    list.ComplementLines(true);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"About", "", "\x01\xFE"}));
}

// ---- measuring ----

TEST_F(LineListTest, MaxLineWidthIsTheWidestLine) {
    LineList list;
    EXPECT_EQ(list.MaxLineWidth(SystemFont), 0);
    Fill(list, {"Hi", "A much wider line", "", "mid line"}, false);
    EXPECT_EQ(list.MaxLineWidth(SystemFont), TextWidth(SystemFont, "A much wider line"));
    // "mid line" is the last line and "Hi" the first, so a result taken from either end instead of
    // the maximum would fail here.
    EXPECT_GT(list.MaxLineWidth(SystemFont), TextWidth(SystemFont, "mid line"));
}

}  // namespace
