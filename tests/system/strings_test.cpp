// PString and the string services: 255-byte cutting, ASCII-only case mapping, blanks,
// complementing, hexadecimal, the free-memory text and the credit line.
#include <gtest/gtest.h>

#include <string>

#include "system/heap.h"
#include "system/strings.h"

using namespace orlo;

namespace {

std::string Text(const PString& s) { return s.str(); }

TEST(PString, CutsAt255EverywhereItGrows) {
    std::string long_text(300, 'x');
    EXPECT_EQ(PString(std::string_view(long_text)).size(), 255u);

    PString a(200, 'a');
    PString b(100, 'b');
    // 200 + 100 would be 300: all of a is kept, and the first 55 characters of b fill places 200
    // to 254.
    PString joined = a + b;
    ASSERT_EQ(joined.size(), 255u);
    EXPECT_EQ(joined[199], 'a');
    EXPECT_EQ(joined[200], 'b');
    EXPECT_EQ(joined[254], 'b');

    PString full(255, 'z');
    // The length is kept in one byte. Growing a full string has to leave it as it is, since a
    // length of 256 would wrap to 0.
    full.push_back('!');
    full += "more";
    EXPECT_EQ(full.size(), 255u);
    EXPECT_EQ(full.back(), 'z');
}

TEST(PString, StoredFormIsTheLengthByteThenTheBytes) {
    PString s("AB\xE9");
    // The characters start at index 1, so the third one is stored[3].
    const uint8_t* stored = s.counted();
    EXPECT_EQ(stored[0], 3);
    EXPECT_EQ(stored[1], 'A');
    EXPECT_EQ(stored[3], 0xE9);
    EXPECT_EQ(PString::FromCounted(stored), s);
    EXPECT_TRUE(PString::FromCounted(nullptr).empty());
}

TEST(PString, ComparesAsUnsignedBytes) {
    EXPECT_LT(PString("a"), PString("\x81"));  // 81h sorts after every ASCII byte
    EXPECT_LT(PString("ab"), PString("abc"));
    EXPECT_EQ(PString("abc"), "abc");
}

TEST(Strings, CaseMappingTouchesOnlyAsciiLetters) {
    // 84h and 8Eh are a-umlaut and A-umlaut in code page 437; digits and signs stay too.
    PString mixed("aZ\x84\x8E-9{`@[");
    EXPECT_EQ(Text(UpperCase(mixed)), "AZ\x84\x8E-9{`@[");
    EXPECT_EQ(Text(LowerCase(mixed)), "az\x84\x8E-9{`@[");
}

TEST(Strings, TrimBlanksRemovesOnlySpacesAtBothEnds) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  name  ", "name"}, {"a b", "a b"},   {"     ", ""},
        {"", ""},             {"\tx\t", "\tx\t"}, {" \tx ", "\tx"},
    };
    for (const Case& c : cases) {
        PString s(c.in);
        TrimBlanks(s);
        EXPECT_EQ(Text(s), c.out) << "'" << c.in << "'";
    }
}

TEST(Strings, ComplementKeepsTheLengthAndTwiceRestores) {
    PString s("A\x01\xFF");
    // Each byte b becomes 255 - b: 41h turns into BEh and FFh into 00h. The zero is an ordinary
    // character here and does not end the string.
    ComplementString(s);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], 255 - 'A');
    EXPECT_EQ(s[1], 0xFE);
    EXPECT_EQ(s[2], 0x00);
    ComplementString(s);
    EXPECT_EQ(s, PString("A\x01\xFF"));
}

TEST(Strings, FillString) {
    PString s("old text");
    FillString(s, 3, '-');
    EXPECT_EQ(Text(s), "---");
    // The old contents are replaced, not extended, so a count of 0 empties the string.
    FillString(s, 0, '-');
    EXPECT_TRUE(s.empty());
    FillString(s, 255, 0xC4);
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s[254], 0xC4);
}

TEST(Strings, HexText) {
    struct Case {
        uint16_t value;
        bool wide;
        const char* text;
    } cases[] = {
        {0x1A2B, true, "1A2B"}, {0x1A2B, false, "2B"}, {0x0000, true, "0000"},
        {0x0045, true, "0045"}, {0xFFFF, false, "FF"},  {0x0A1B, true, "0A1B"},
    };
    // The narrow form shows just the low byte, so 1A2Bh gives 2B; leading zeros are kept in both
    // forms.
    for (const Case& c : cases) EXPECT_EQ(Text(HexText(c.value, c.wide)), c.text) << c.value;
}

TEST(Strings, FreeMemoryTextFollowsTheHeap) {
    EXPECT_EQ(Text(FreeMemoryText()), std::to_string(FreeMemory() >> 10) + " Kb");
    uint32_t before = FreeMemory();
    // 111 KB is 113664 bytes, so at most 113663 stay free, and the shift by 10 rounds down to 110.
    // At least that much must be free beforehand, or the unsigned subtraction wraps.
    void* block = HeapAlloc(before - 111 * 1024 + 1);  // leaves just under 111 KB
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Text(FreeMemoryText()), "110 Kb");
    // The heap is shared with other code in the process, so the large block has to go back.
    HeapFree(block);
}

// The flag selects the wording. The last argument is the number of characters taken beyond the
// credit: 1 adds the full stop and 0 leaves it off.
TEST(CreditLine, ShortAndLongForms) {
    EXPECT_EQ(Text(CreditLine("1994", false, 1)), "Copyright 1994 by Orlo developers.");
    EXPECT_EQ(Text(CreditLine("1994", true, 1)), "Copyright (C) 1994 Orlo developers.");
    EXPECT_EQ(Text(CreditLine("1994", true, 0)), "Copyright (C) 1994 Orlo developers");
    // Only one character is stored after the credit: more extra reads nothing beyond it.
    EXPECT_EQ(Text(CreditLine("1994", false, 5)), "Copyright 1994 by Orlo developers.");
}

}  // namespace
