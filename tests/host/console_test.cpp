// The console's emulator fed with program output directly: characters into code page 437,
// colours into attributes, the cursor into the BIOS area, scrolling, taking over what a
// program wrote to the text screen itself, and keys into the bytes a terminal sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "platform/cp437.h"
#include "host/keymap.h"
#include "platform/machine_host.h"

namespace {

using platform::bda::kCursorPos;
using platform::bda::kTextColour;

class ConsoleTest : public ::testing::Test {
protected:
    platform::Machine& m() { return machine_.machine(); }

    void Out(const std::string& text) { console_.Write(text.data(), text.size()); }

    uint8_t* Cell(int row, int col, uint32_t base = kTextColour) {
        return &m().memory[base + 2 * (row * 80 + col)];
    }
    std::string Text(int row, int col, int length) {
        std::string s;
        for (int i = 0; i < length; ++i) s += char(Cell(row, col + i)[0]);
        return s;
    }
    uint8_t Attr(int row, int col) { return Cell(row, col)[1]; }
    int CursorCol() { return m().memory[kCursorPos]; }
    int CursorRow() { return m().memory[kCursorPos + 1]; }

    // A program writing the text screen itself: every cell blank in `attr`.
    void ClearDirectly(uint8_t attr) {
        for (int i = 0; i < 80 * 25; ++i) {
            m().memory[kTextColour + 2 * i] = ' ';
            m().memory[kTextColour + 2 * i + 1] = attr;
        }
    }

    std::string KeyBytes(host::PcKey key, uint8_t flags) {
        console_.Key(host::BiosKeyCode(key, flags), flags);
        return console_.TakeInput();
    }

    platform::TestMachine machine_;
    host::Console console_{machine_.machine()};
};

TEST(Cp437, EveryByteMapsBackToItself) {
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(uint8_t(b))), b) << "byte " << b;
    EXPECT_EQ(platform::Cp437ToUnicode(0), uint32_t(' '));
    EXPECT_EQ(platform::UnicodeToCp437(0x20AC), '?');   // euro sign
    EXPECT_EQ(platform::UnicodeToCp437(0x1F600), '?');  // beyond the basic plane
}

TEST_F(ConsoleTest, CharactersShowInCodePage437) {
    struct Case {
        const char* output;
        std::vector<uint8_t> cells;
    };
    const Case cases[] = {
        {"\u2554\u2550\u2557\u2551\u255A\u255D", {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}},
        {"\u250C\u2500\u252C\u2502\u253C\u2518", {0xDA, 0xC4, 0xC2, 0xB3, 0xC5, 0xD9}},
        {"\u2591\u2592\u2593\u2588\u2580\u2584\u258C\u2590", {0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE}},
        {"\u00E9\u00FC\u00C5\u00F1\u00C7\u00EB\u00E0", {0x82, 0x81, 0x8F, 0xA4, 0x80, 0x89, 0x85}},
        {"\u00A3\u00A5\u0192\u00DF\u03C0\u221E\u221A\u00B2\u25A0", {0x9C, 0x9D, 0x9F, 0xE1, 0xE3, 0xEC, 0xFB, 0xFD, 0xFE}},
        {"\u263A\u2665\u2302\u00B0", {0x01, 0x03, 0x7F, 0xF8}},
        {"\u20AC\u4E2Dx", {'?', '?', ' ', 'x'}},      // unknown; a wide one keeps its two cells
        {"\x1b(0lqkxmj\x1b(B", {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9}},  // line drawing set
    };
    for (const Case& c : cases) {
        Out("\x1b[H\x1b[2J");
        Out(c.output);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(Cell(0, int(i))[0], c.cells[i]) << c.output << " cell " << i;
    }
}

TEST_F(ConsoleTest, SgrColoursBecomeAttributes) {
    struct Case {
        const char* sgr;
        uint8_t attr;
    };
    const Case cases[] = {
        {"", 0x07},
        {"\x1b[31m", 0x04},                 // red
        {"\x1b[33m", 0x06},                 // yellow is brown on the text screen
        {"\x1b[1;31m", 0x0C},               // bold as bright
        {"\x1b[91m", 0x0C},                 // aixterm bright red
        {"\x1b[1m", 0x0F},                  // bold default: bright white
        {"\x1b[34;42m", 0x21},              // blue on green
        {"\x1b[36;45m", 0x53},              // cyan on magenta
        {"\x1b[104m", 0x97},                // bright background: bit 7
        {"\x1b[5m", 0x87},                  // blink
        {"\x1b[7m", 0x70},                  // reverse
        {"\x1b[31;47;7m", 0x47},            // reverse swaps given colours
        {"\x1b[1;7m", 0x78},                // bold brightens what is shown as foreground
        {"\x1b[38;5;9m", 0x0C},             // 256-colour index of a bright colour
        {"\x1b[38;5;21m", 0x01},            // cube blue: nearest is blue
        {"\x1b[38;2;255;255;85m", 0x0E},    // RGB yellow
        {"\x1b[31;44m\x1b[0m", 0x07},       // reset
    };
    for (const Case& c : cases) {
        Out(std::string("\x1b[H\x1b[0m") + c.sgr + "X");
        std::string sgr = c.sgr;
        EXPECT_EQ(Cell(0, 0)[0], 'X') << "ESC" << sgr.substr(sgr.empty() ? 0 : 1);
        EXPECT_EQ(Attr(0, 0), c.attr) << "ESC" << sgr.substr(sgr.empty() ? 0 : 1);
    }
    // Erasing fills with the current background.
    Out("\x1b[0;41m\x1b[2J");
    EXPECT_EQ(Attr(12, 40), 0x47);
}

TEST_F(ConsoleTest, CursorGoesToTheBiosArea) {
    Out("ab\r\ncde");
    EXPECT_EQ(CursorCol(), 3);
    EXPECT_EQ(CursorRow(), 1);
    Out("\x1b[10;20H");
    EXPECT_EQ(CursorCol(), 19);
    EXPECT_EQ(CursorRow(), 9);
    // Hiding the cursor sets bit 5 of its start line, as INT 10h function 01h would.
    Out("\x1b[?25l");
    EXPECT_TRUE(m().memory[platform::bda::kCursorShape + 1] & 0x20);
    Out("\x1b[?25h");
    EXPECT_FALSE(m().memory[platform::bda::kCursorShape + 1] & 0x20);
}

TEST_F(ConsoleTest, OutputScrollsAtTheBottom) {
    for (int i = 0; i < 30; ++i) Out("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(Text(0, 0, 7), "line 6 ");
    EXPECT_EQ(Text(23, 0, 7), "line 29");
    EXPECT_EQ(Text(24, 0, 7), "       ");
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_EQ(CursorCol(), 0);
}

TEST_F(ConsoleTest, OutputContinuesOnWhatTheProgramWroteItself) {
    Out("hello\r\n");
    // The program clears the screen, writes two cells and moves the BIOS cursor after them.
    ClearDirectly(0x07);
    Cell(5, 0)[0] = 'X';
    Cell(5, 0)[1] = 0x1E;
    Cell(5, 1)[0] = 'Y';
    Cell(5, 1)[1] = 0x1E;
    m().memory[kCursorPos] = 2;
    m().memory[kCursorPos + 1] = 5;
    Out("Z");
    EXPECT_EQ(Text(0, 0, 5), "     ");
    EXPECT_EQ(Text(5, 0, 3), "XYZ");
    EXPECT_EQ(Attr(5, 0), 0x1E);
    EXPECT_EQ(Attr(5, 2), 0x07);
    EXPECT_EQ(CursorCol(), 3);
    // The emulator holds what the program wrote: scrolling moves it, it does not come back
    // as the old picture.
    Out(std::string(22, '\n'));
    EXPECT_EQ(Text(2, 0, 3), "XYZ");
    EXPECT_EQ(Attr(2, 1), 0x1E);
    EXPECT_EQ(Text(5, 0, 3), "   ");
}

TEST_F(ConsoleTest, TakingOverKeepsEveryCharacterAndAttribute) {
    ClearDirectly(0x07);
    for (int i = 0; i < 256; ++i) {
        m().memory[kTextColour + 2 * i] = uint8_t(i);
        m().memory[kTextColour + 2 * i + 1] = uint8_t(255 - i);
    }
    // The program's colours stay the pen for further output.
    Out("\x1b[32m");
    m().memory[kCursorPos] = 0;
    m().memory[kCursorPos + 1] = 10;
    Out("G");
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(m().memory[kTextColour + 2 * i], i == 0 ? ' ' : i) << "cell " << i;
        EXPECT_EQ(m().memory[kTextColour + 2 * i + 1], 255 - i) << "cell " << i;
    }
    EXPECT_EQ(Text(10, 0, 1), "G");
    EXPECT_EQ(Attr(10, 0), 0x02);
}

TEST_F(ConsoleTest, BiosCursorMovesTheTerminalCursor) {
    Out("first");
    m().memory[kCursorPos] = 10;  // as INT 10h function 02h sets it
    m().memory[kCursorPos + 1] = 3;
    Out("Q");
    EXPECT_EQ(Text(3, 10, 1), "Q");
    EXPECT_EQ(Text(0, 0, 5), "first");
}

TEST_F(ConsoleTest, MonochromeModeUsesB000) {
    m().memory[platform::bda::kVideoMode] = 0x07;
    Out("mono");
    EXPECT_EQ(m().memory[platform::bda::kTextMono], 'm');
    EXPECT_EQ(m().memory[platform::bda::kTextMono + 6], 'o');
    EXPECT_EQ(Text(0, 0, 4), "    ");
}

TEST_F(ConsoleTest, AnswersQueriesOfThePrograms) {
    Out("\x1b[3;5H\x1b[6n");
    EXPECT_EQ(console_.TakeInput(), "\x1b[3;5R");
    EXPECT_EQ(console_.TakeInput(), "");
}

TEST_F(ConsoleTest, KeysBecomeTerminalBytes) {
    using host::PcKey;
    struct Case {
        PcKey key;
        uint8_t flags;
        std::string bytes;
    };
    const Case cases[] = {
        {PcKey::kA, 0, "a"},
        {PcKey::kA, host::kLeftShift, "A"},
        {PcKey::kDigit1, host::kRightShift, "!"},
        {PcKey::kEnter, 0, "\r"},
        {PcKey::kBackspace, 0, "\x7f"},
        {PcKey::kTab, 0, "\t"},
        {PcKey::kTab, host::kLeftShift, "\x1b[Z"},
        {PcKey::kEsc, 0, "\x1b"},
        {PcKey::kSpace, 0, " "},
        {PcKey::kC, host::kCtrl, "\x03"},
        {PcKey::kBackslash, host::kCtrl, "\x1c"},
        {PcKey::kSpace, host::kCtrl, std::string(1, '\0')},
        {PcKey::kX, host::kAlt, "\x1bx"},
        {PcKey::kX, host::kAlt | host::kLeftShift, "\x1bX"},
        {PcKey::kDigit1, host::kAlt, "\x1b" "1"},
        {PcKey::kUp, 0, "\x1b[A"},
        {PcKey::kDown, 0, "\x1b[B"},
        {PcKey::kRight, 0, "\x1b[C"},
        {PcKey::kLeft, 0, "\x1b[D"},
        {PcKey::kLeft, host::kCtrl, "\x1b[1;5D"},
        {PcKey::kHome, 0, "\x1b[H"},
        {PcKey::kEnd, 0, "\x1b[F"},
        {PcKey::kPageUp, 0, "\x1b[5~"},
        {PcKey::kPageDown, host::kCtrl, "\x1b[6;5~"},
        {PcKey::kInsert, 0, "\x1b[2~"},
        {PcKey::kDelete, 0, "\x1b[3~"},
        {PcKey::kPad8, host::kNumLockOn, "8"},
        {PcKey::kPad8, 0, "\x1b[A"},
        {PcKey::kPadStar, 0, "*"},
        {PcKey::kF1, 0, "\x1bOP"},
        {PcKey::kF5, 0, "\x1b[15~"},
        {PcKey::kF1, host::kLeftShift, "\x1b[1;2P"},
        {PcKey::kF10, host::kCtrl, "\x1b[21;5~"},
        {PcKey::kF12, host::kAlt, "\x1b[24;3~"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyBytes(c.key, c.flags), c.bytes)
            << "key " << int(c.key) << " flags " << int(c.flags);
    // A character typed as its code (Alt with the keypad) arrives as UTF-8.
    console_.Key(0x0082, 0);
    EXPECT_EQ(console_.TakeInput(), "\u00E9");
    // In application cursor mode, as full-screen programs set it, the arrows change.
    Out("\x1b[?1h");
    EXPECT_EQ(KeyBytes(PcKey::kUp, 0), "\x1bOA");
}

}  // namespace
