// DOS names without a machine: 8.3 forms and wildcard matching, the names DOS sees for host
// names, parsing a name into an FCB, and splitting a command tail into arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/dos_services.h"

using namespace platform::dos;

namespace {

TEST(DosNames, MasksMatchAsDosMatchesThem) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "NOEXT", true},       // "?" matches the blanks of a missing extension
        {"*", "NOEXT", true},
        {"*", "README.TXT", false},   // no dot: the extension must be blank
        {"*.TXT", "README.TXT", true},
        {"*.TXT", "README.TX", false},
        {"A*B.C", "AXB.C", true},
        {"A*B.C", "AZZZ.C", true},    // what follows "*" in its field is ignored
        {"A*B.C", "B.C", false},
        {"A?.C", "AZ.C", true},
        {"A?.C", "A.C", true},        // "?" also matches a blank
        {"A?.C", "AZB.C", false},
        {"?????.*", "ABCDEF.X", false},
        {"READ*.T*", "README.TXT", true},
        {"readme.txt", "README.TXT", true},
        {"LONGFILENAME.TEXT", "LONGFILE.TEX", true},  // both fields are cut
        {"*.", "NOEXT", true},
        {"*.", "A.B", false},
    };
    for (const Case& c : cases) {
        std::string mask;
        ASSERT_TRUE(NormaliseName(c.mask, true, mask)) << c.mask;
        EXPECT_EQ(FcbMatch(FcbForm(mask), FcbForm(c.name)), c.match) << c.mask << " " << c.name;
    }
}

TEST(DosNames, NormalisedComponents) {
    struct Case {
        const char* in;
        bool wildcards;
        const char* out;  // nullptr: not a valid name
    };
    const Case cases[] = {
        {"readme.txt", false, "README.TXT"},
        {"longfilename.html", false, "LONGFILE.HTM"},
        {"NAME.", false, "NAME"},
        {"a.b.c", false, nullptr},
        {".profile", false, nullptr},
        {"a+b", false, nullptr},
        {"a b", false, nullptr},
        {"*.EXE", false, nullptr},
        {"*.EXE", true, "*.EXE"},
        {"caf\xC3\xA9", false, nullptr},  // host UTF-8 is no DOS name
        {"{X}~1!", false, "{X}~1!"},
    };
    for (const Case& c : cases) {
        std::string out;
        bool ok = NormaliseName(c.in, c.wildcards, out);
        EXPECT_EQ(ok, c.out != nullptr) << c.in;
        if (ok && c.out) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
}

std::vector<std::string> Names(const std::vector<HostName>& in) { return DosNames(in); }

TEST(DosNames, HostNamesThatFitKeepThemOthersGetAliases) {
    std::vector<HostName> in = {{"readme.txt"},        {"Makefile"},
                                {"CMakeLists.txt"},    {".hidden"},
                                {"orlo", true},        {"notes", false},
                                {"Program Files"},     {"archive.tar.gz"},
                                {"my-long-program", true}};
    std::vector<std::string> want = {"README.TXT", "MAKEFILE",     "CMAKEL~1.TXT",
                                     "",           "ORLO.EXE",     "NOTES",
                                     "PROGRA~1",   "ARCHIV~1.GZ",  "MY-LON~1.EXE"};
    EXPECT_EQ(Names(in), want);
}

TEST(DosNames, CollidingAliasesCountUpAndDependOnlyOnTheSet) {
    std::vector<HostName> in = {{"Program Files"}, {"Program Data"}, {"PROGRA~1"},
                                {"readme.txt"},    {"README.TXT"},   {"tool", true},
                                {"TOOL.EXE"}};
    std::vector<std::string> names = Names(in);
    // PROGRA~1 is a real 8.3 name and keeps it; the aliases avoid it, in host name order.
    EXPECT_EQ(names[2], "PROGRA~1");
    EXPECT_EQ(names[1], "PROGRA~2");
    EXPECT_EQ(names[0], "PROGRA~3");
    // Two host names for one DOS name: the first in byte order keeps it.
    EXPECT_EQ(names[4], "README.TXT");
    EXPECT_EQ(names[3], "README~1.TXT");
    EXPECT_EQ(names[6], "TOOL.EXE");
    EXPECT_EQ(names[5], "TOOL~1.EXE");

    // The same set in another order gives every name the same alias.
    std::vector<HostName> reversed(in.rbegin(), in.rend());
    std::vector<std::string> again = Names(reversed);
    std::reverse(again.begin(), again.end());
    EXPECT_EQ(again, names);
}

TEST(DosNames, ManyCollisionsShortenTheStem) {
    std::vector<HostName> in;
    for (int i = 0; i < 12; ++i) in.push_back({"collision number " + std::to_string(100 + i)});
    std::vector<std::string> names = Names(in);
    EXPECT_EQ(names[0], "COLLIS~1");
    EXPECT_EQ(names[8], "COLLIS~9");
    EXPECT_EQ(names[9], "COLLI~10");
    EXPECT_EQ(names[11], "COLLI~12");
}

TEST(DosNames, FcbFormAndBack) {
    EXPECT_EQ(FcbForm("README.TXT"), "README  TXT");
    EXPECT_EQ(FcbForm("A*B.C"), "A???????C  ");
    EXPECT_EQ(FcbForm(".."), "..         ");
    EXPECT_EQ(FromFcbForm("README  TXT", false), "README.TXT");
    EXPECT_EQ(FromFcbForm("NOEXT      ", false), "NOEXT");
    EXPECT_EQ(FromFcbForm("MY DISK NAM", true), "MY DISK .NAM");
}

bool OnlyC(int drive) { return drive == 3; }

TEST(DosNames, ParsesNamesIntoFcbsAsFunction29hDoes) {
    struct Case {
        const char* text;
        uint8_t flags;
        const char* fcb;  // drive byte as a digit, then 11 characters
        uint8_t result;
        size_t used;
    };
    const Case cases[] = {
        {"  C:README.TXT rest", 0x01, "3README  TXT", 0x00, 14},
        {"readme", 0x00, "0README     ", 0x00, 6},
        {",  *.EXE", 0x01, "0????????EXE", 0x01, 8},
        {"A?C.D", 0x00, "0A?C     D  ", 0x01, 5},
        {"Q:X", 0x00, "\x11X          ", 0xFF, 3},  // Q: is not a drive here
        {"/C PROG", 0x01, "0           ", 0x00, 0},  // "/" ends the name at once
        {"TOOLONGNAME.TEXT", 0x00, "0TOOLONGNTEX", 0x00, 16},
        {"", 0x00, "0           ", 0x00, 0},
    };
    for (const Case& c : cases) {
        uint8_t fcb[12];
        std::memset(fcb, 'x', sizeof fcb);
        uint8_t result = 0x55;
        size_t n = std::strlen(c.text);
        size_t used = ParseFcbName(reinterpret_cast<const uint8_t*>(c.text), n, c.flags, fcb,
                                   OnlyC, result);
        std::string want = c.fcb;
        uint8_t drive = uint8_t(want[0] >= '0' && want[0] <= '9' ? want[0] - '0' : want[0]);
        EXPECT_EQ(fcb[0], drive) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb + 1), 11), want.substr(1)) << c.text;
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(DosNames, FlagsKeepFieldsThatAreNotGiven) {
    uint8_t fcb[12] = {5, 'O', 'L', 'D', ' ', ' ', ' ', ' ', ' ', 'E', 'X', 'T'};
    uint8_t result = 0;
    const char* text = "";
    ParseFcbName(reinterpret_cast<const uint8_t*>(text), 0, 0x0E, fcb, OnlyC, result);
    EXPECT_EQ(fcb[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb + 1), 11), "OLD     EXT");
}

TEST(DosNames, CommandTailsSplitAsTheCRuntimeSplitsThem) {
    struct Case {
        const char* tail;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"one two\tthree", {"one", "two", "three"}},
        {"  lead and trail  ", {"lead", "and", "trail"}},
        {"\"two words\" next", {"two words", "next"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"x \"\" y", {"x", "", "y"}},
        {"C:\\DIR\\FILE", {"C:\\DIR\\FILE"}},      // backslashes alone are literal
        {"\\\"quote", {"\"quote"}},                // an odd backslash makes the quote literal
        {"\"end\\\\\" x", {"end\\", "x"}},         // a pair before a quote gives one
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"open quote", {"open quote"}},
        {"$HOME;rm -rf `x`", {"$HOME;rm", "-rf", "`x`"}},  // no shell sees any of it
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandTail(c.tail), c.args) << c.tail;
}

}  // namespace
