/*
 * Pins down how keys become BIOS words and how names and characters become keys. A word has the
 * scan code in its high byte and the character in its low byte, and a word of 0 means that the
 * combination gives no key. The name and character lookups return a key with its modifier flags,
 * which is what BiosKeyCode takes, so their tests pass the result on to it and check the word at
 * the end of the path. Most of the cases are rows of tables walked by two shared helpers. The
 * tests share no state and can run in any order.
 */
#include "host/keymap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace host {
namespace {

// The comparisons are made on this text so that a failure shows 0x4B34 and not a decimal number.
// Eight bytes are enough: "0x", four digits, since a uint16_t has no more, and the closing zero.
std::string Hex(uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

// One key press and the word it must give. The label serves only the failure message, and a code
// of 0 stands for no key.
struct CodeCase {
    const char* label;
    PcKey key;
    uint8_t flags;
    uint16_t code;
};

// Goes on after a wrong row, so one run reports every row that fails. The count is passed along
// because the array arrives as a bare pointer.
void ExpectCodes(const CodeCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(Hex(BiosKeyCode(cases[i].key, cases[i].flags)), Hex(cases[i].code))
            << cases[i].label;
}

// The key words the desktop, its dialogs, menus, lists, input lines and help compare against.
TEST(BiosKeyCode, CodesTheSystemBindsTo) {
    // The modifier picks the word and does not merely add to it: F1 is 3B00h plain, 5400h with
    // Shift, 5E00h with Ctrl and 6800h with Alt. Letters keep their scan code and change the
    // character instead, as A does with 1E61h, 1E01h for Ctrl and 1E00h for Alt.
    const CodeCase cases[] = {
        {"Tab", PcKey::kTab, 0, 0x0F09},
        {"Enter", PcKey::kEnter, 0, 0x1C0D},
        {"Esc", PcKey::kEsc, 0, 0x011B},
        {"Backspace", PcKey::kBackspace, 0, 0x0E08},
        {"Space", PcKey::kSpace, 0, 0x3920},
        {"F1", PcKey::kF1, 0, 0x3B00},
        {"Shift+F1", PcKey::kF1, kLeftShift, 0x5400},
        {"Alt+F1", PcKey::kF1, kAlt, 0x6800},
        {"Alt+F3", PcKey::kF3, kAlt, 0x6A00},
        {"Ctrl+F5", PcKey::kF5, kCtrl, 0x6200},
        {"Left", PcKey::kLeft, 0, 0x4B00},
        {"Right", PcKey::kRight, 0, 0x4D00},
        {"Up", PcKey::kUp, 0, 0x4800},
        {"Down", PcKey::kDown, 0, 0x5000},
        {"Home", PcKey::kHome, 0, 0x4700},
        {"End", PcKey::kEnd, 0, 0x4F00},
        {"PgUp", PcKey::kPageUp, 0, 0x4900},
        {"PgDn", PcKey::kPageDown, 0, 0x5100},
        {"Ins", PcKey::kInsert, 0, 0x5200},
        {"Del", PcKey::kDelete, 0, 0x5300},
        {"F3", PcKey::kF3, 0, 0x3D00},
        {"Ctrl+Enter", PcKey::kEnter, kCtrl, 0x1C0A},
        {"Alt+X", PcKey::kX, kAlt, 0x2D00},
        {"Ctrl+F1", PcKey::kF1, kCtrl, 0x5E00},
        {"Ctrl+F2", PcKey::kF2, kCtrl, 0x5F00},
        {"Ctrl+F3", PcKey::kF3, kCtrl, 0x6000},
        {"Ctrl+F4", PcKey::kF4, kCtrl, 0x6100},
        {"Ctrl+F6", PcKey::kF6, kCtrl, 0x6300},
        {"Ctrl+F7", PcKey::kF7, kCtrl, 0x6400},
        {"F5", PcKey::kF5, 0, 0x3F00},
        {"F7", PcKey::kF7, 0, 0x4100},
        {"F9", PcKey::kF9, 0, 0x4300},
        {"F10", PcKey::kF10, 0, 0x4400},
        {"Ctrl+Back", PcKey::kBackspace, kCtrl, 0x0E7F},
        {"Shift+F3", PcKey::kF3, kLeftShift, 0x5600},
        {"Shift+F2", PcKey::kF2, kLeftShift, 0x5500},
        {"Ctrl+PgUp", PcKey::kPageUp, kCtrl, 0x8400},
        {"Ctrl+PgDn", PcKey::kPageDown, kCtrl, 0x7600},
        {"Alt+Y", PcKey::kY, kAlt, 0x1500},
        {"Alt+F", PcKey::kF, kAlt, 0x2100},
        {"Alt+A", PcKey::kA, kAlt, 0x1E00},
        {"Alt+1", PcKey::kDigit1, kAlt, 0x7800},
        {"Alt+=", PcKey::kEquals, kAlt, 0x8300},
        {"Ctrl+S", PcKey::kS, kCtrl, 0x1F13},
        {"Ctrl+D", PcKey::kD, kCtrl, 0x2004},
        {"Ctrl+E", PcKey::kE, kCtrl, 0x1205},
        {"Ctrl+X", PcKey::kX, kCtrl, 0x2D18},
        {"Ctrl+A", PcKey::kA, kCtrl, 0x1E01},
        {"Ctrl+F", PcKey::kF, kCtrl, 0x2106},
        {"Ctrl+G", PcKey::kG, kCtrl, 0x2207},
        {"Ctrl+V", PcKey::kV, kCtrl, 0x2F16},
        {"Ctrl+R", PcKey::kR, kCtrl, 0x1312},
        {"Ctrl+C", PcKey::kC, kCtrl, 0x2E03},
        {"Ctrl+H", PcKey::kH, kCtrl, 0x2308},
        {"Ctrl+Y", PcKey::kY, kCtrl, 0x1519},
        {"a", PcKey::kA, 0, 0x1E61},
        {"Shift+1 (\"!\")", PcKey::kDigit1, kLeftShift, 0x0221},
        {"digit 1, scan code 2", PcKey::kDigit1, 0, 0x0231},
        {"digit 0, scan code 11", PcKey::kDigit0, 0, 0x0B30},
        {"Q, first letter scan code 0x10", PcKey::kQ, 0, 0x1071},
        {"P, scan code 0x19", PcKey::kP, 0, 0x1970},
        {"L, scan code 0x26", PcKey::kL, 0, 0x266C},
        {"Z, scan code 0x2C", PcKey::kZ, 0, 0x2C7A},
        {"M, scan code 0x32", PcKey::kM, 0, 0x326D},
        {"Shift+keypad Left (\"4\")", PcKey::kPad4, kLeftShift, 0x4B34},
        {"Shift+Left", PcKey::kLeft, kLeftShift, 0x4B00},
    };
    ExpectCodes(cases, std::size(cases));
}

// Shift on the keypad cursor keys gives their digit, but its scan code stays one of 47h-51h, so
// a view that sees Shift held can still tell the cursor movement.
TEST(BiosKeyCode, ShiftedKeypadCursorKeysKeepTheirScanCodes) {
    // The three arrays run in parallel: kPad7 has scan code 47h and digit 7. Keypad 5 is left out,
    // as it moves no cursor and gives nothing without Shift or Num Lock.
    const PcKey keys[] = {PcKey::kPad7, PcKey::kPad8, PcKey::kPad9, PcKey::kPad4,
                          PcKey::kPad6, PcKey::kPad1, PcKey::kPad2, PcKey::kPad3};
    const uint8_t scans[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51};
    // The string has one more element than keys, its closing zero; the loop is bounded by keys and
    // does not reach it.
    const char digits[] = "78946123";
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Plain, the low byte is 0; with Shift it is the digit. For kPad4 that is 4B00h and then
        // 4B34h, with 4Bh in the high byte both times.
        EXPECT_EQ(Hex(BiosKeyCode(keys[i], 0)), Hex(uint16_t(scans[i] << 8))) << i;
        EXPECT_EQ(Hex(BiosKeyCode(keys[i], kRightShift)), Hex(uint16_t(scans[i] << 8 | digits[i])))
            << i;
    }
}

// The four words of one key, with no modifier and with Shift, Ctrl or Alt alone. A 0 means that
// the combination must give nothing, so it is checked like any other value.
struct FourForms {
    const char* label;
    PcKey key;
    uint16_t plain, shift, ctrl, alt;
};

// Makes five lookups for each row, because the left and the right Shift have separate flags and
// must both give the shift word.
void ExpectForms(const FourForms* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const FourForms& r = rows[i];
        EXPECT_EQ(Hex(BiosKeyCode(r.key, 0)), Hex(r.plain)) << r.label;
        EXPECT_EQ(Hex(BiosKeyCode(r.key, kLeftShift)), Hex(r.shift)) << "Shift+" << r.label;
        EXPECT_EQ(Hex(BiosKeyCode(r.key, kRightShift)), Hex(r.shift)) << "right Shift+" << r.label;
        EXPECT_EQ(Hex(BiosKeyCode(r.key, kCtrl)), Hex(r.ctrl)) << "Ctrl+" << r.label;
        EXPECT_EQ(Hex(BiosKeyCode(r.key, kAlt)), Hex(r.alt)) << "Alt+" << r.label;
    }
}

// F1 to F10 run without a gap in each column, from 3Bh, 54h, 5Eh and 68h, but F11 and F12 do not
// carry on from there: after F10 at 44h comes F11 at 85h. A rule of first code plus key number
// would therefore be wrong for the last two.
TEST(BiosKeyCode, FunctionKeys) {
    const FourForms rows[] = {
        {"F1", PcKey::kF1, 0x3B00, 0x5400, 0x5E00, 0x6800},
        {"F2", PcKey::kF2, 0x3C00, 0x5500, 0x5F00, 0x6900},
        {"F3", PcKey::kF3, 0x3D00, 0x5600, 0x6000, 0x6A00},
        {"F4", PcKey::kF4, 0x3E00, 0x5700, 0x6100, 0x6B00},
        {"F5", PcKey::kF5, 0x3F00, 0x5800, 0x6200, 0x6C00},
        {"F6", PcKey::kF6, 0x4000, 0x5900, 0x6300, 0x6D00},
        {"F7", PcKey::kF7, 0x4100, 0x5A00, 0x6400, 0x6E00},
        {"F8", PcKey::kF8, 0x4200, 0x5B00, 0x6500, 0x6F00},
        {"F9", PcKey::kF9, 0x4300, 0x5C00, 0x6600, 0x7000},
        {"F10", PcKey::kF10, 0x4400, 0x5D00, 0x6700, 0x7100},
        {"F11", PcKey::kF11, 0x8500, 0x8700, 0x8900, 0x8B00},
        {"F12", PcKey::kF12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    };
    ExpectForms(rows, std::size(rows));
}

// Ctrl gives a word only where ASCII has a control character for the key: "[" is 5Bh and becomes
// 1Bh, and "-" goes by its shifted "_", 5Fh, to 1Fh. Ctrl+2 gives 0300h, whose character is zero,
// so a caller must compare the whole word with 0, not the low byte, to learn that no key came. Alt
// numbers the row from 78h for 1 to 83h for "=", apart from the scan codes.
TEST(BiosKeyCode, DigitRowAndPunctuation) {
    const FourForms rows[] = {
        {"1", PcKey::kDigit1, 0x0231, 0x0221, 0, 0x7800},
        {"2", PcKey::kDigit2, 0x0332, 0x0340, 0x0300, 0x7900},
        {"3", PcKey::kDigit3, 0x0433, 0x0423, 0, 0x7A00},
        {"4", PcKey::kDigit4, 0x0534, 0x0524, 0, 0x7B00},
        {"5", PcKey::kDigit5, 0x0635, 0x0625, 0, 0x7C00},
        {"6", PcKey::kDigit6, 0x0736, 0x075E, 0x071E, 0x7D00},
        {"7", PcKey::kDigit7, 0x0837, 0x0826, 0, 0x7E00},
        {"8", PcKey::kDigit8, 0x0938, 0x092A, 0, 0x7F00},
        {"9", PcKey::kDigit9, 0x0A39, 0x0A28, 0, 0x8000},
        {"0", PcKey::kDigit0, 0x0B30, 0x0B29, 0, 0x8100},
        {"-", PcKey::kMinus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
        {"=", PcKey::kEquals, 0x0D3D, 0x0D2B, 0, 0x8300},
        {"[", PcKey::kLeftBracket, 0x1A5B, 0x1A7B, 0x1A1B, 0},
        {"]", PcKey::kRightBracket, 0x1B5D, 0x1B7D, 0x1B1D, 0},
        {";", PcKey::kSemicolon, 0x273B, 0x273A, 0, 0},
        {"'", PcKey::kQuote, 0x2827, 0x2822, 0, 0},
        {"`", PcKey::kBackquote, 0x2960, 0x297E, 0, 0},
        {"\\", PcKey::kBackslash, 0x2B5C, 0x2B7C, 0x2B1C, 0},
        {",", PcKey::kComma, 0x332C, 0x333C, 0, 0},
        {".", PcKey::kPeriod, 0x342E, 0x343E, 0, 0},
        {"/", PcKey::kSlash, 0x352F, 0x353F, 0, 0},
        {"102nd key", PcKey::kKey102, 0x565C, 0x567C, 0, 0},
        {"Esc", PcKey::kEsc, 0x011B, 0x011B, 0x011B, 0},
        {"Backspace", PcKey::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0},
        {"Tab", PcKey::kTab, 0x0F09, 0x0F00, 0, 0},
        {"Enter", PcKey::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0},
        {"Space", PcKey::kSpace, 0x3920, 0x3920, 0x3920, 0x3920},
    };
    ExpectForms(rows, std::size(rows));
}

// Works out the expected words by rule, where the other tests list them, and so covers all four
// forms of the alphabet.
TEST(BiosKeyCode, Letters) {
    // The letters in scan code order, with the first scan code of each row.
    const struct {
        const char* letters;
        // Added to the position in the row to get the scan code: "r" is at position 3 of the first
        // row, so 10h + 3 = 13h.
        uint8_t first_scan;
        // The key is found the same way, which holds only while the PcKey values within a row are
        // consecutive and in keyboard order. Reordering the enumeration breaks this test even if
        // the mapping itself is right.
        PcKey first_key;
    } rows[] = {
        {"qwertyuiop", 0x10, PcKey::kQ},
        {"asdfghjkl", 0x1E, PcKey::kA},
        {"zxcvbnm", 0x2C, PcKey::kZ},
    };
    int letters = 0;
    for (const auto& row : rows) {
        // Ends at the closing zero of the string and counts the letters of all rows together.
        for (int i = 0; row.letters[i]; ++i, ++letters) {
            const char ch = row.letters[i];
            const auto scan = uint8_t(row.first_scan + i);
            const auto key = PcKey(uint8_t(row.first_key) + i);
            // Puts the scan code of this letter over the given character.
            const auto word = [scan](int c) { return Hex(uint16_t(scan << 8 | c)); };
            EXPECT_EQ(Hex(BiosKeyCode(key, 0)), word(ch)) << ch;
            EXPECT_EQ(Hex(BiosKeyCode(key, kLeftShift)), word(ch - 'a' + 'A')) << ch;
            // Ctrl gives the letter's place in the alphabet: "c" is 3, and with scan code 2Eh the
            // word is 2E03h.
            EXPECT_EQ(Hex(BiosKeyCode(key, kCtrl)), word(ch - 'a' + 1)) << ch;
            // Alt leaves the scan code with a character of 0, so programs have to recognise
            // Alt+letter by the high byte.
            EXPECT_EQ(Hex(BiosKeyCode(key, kAlt)), word(0)) << ch;
        }
    }
    // 10 + 9 + 7: a letter lost from one of the strings would otherwise go untested without
    // notice.
    EXPECT_EQ(letters, 26);
}

// With Num Lock off the grey keys and the keypad give the same words; Shift turns only the
// keypad into digits, and Alt on either gives nothing (on the keypad it starts a typed
// character code).
TEST(BiosKeyCode, CursorKeys) {
    // Ctrl has words for Home, End, Left, Right and the page keys, but none for Up, Down, Ins and
    // Del. Keypad 5 is the one digit key that gives nothing when plain. The keypad operators and
    // Enter do not react to Shift, and "/" and Enter give the very words of their main block
    // twins.
    const FourForms rows[] = {
        {"Home", PcKey::kHome, 0x4700, 0x4700, 0x7700, 0},
        {"Up", PcKey::kUp, 0x4800, 0x4800, 0, 0},
        {"PgUp", PcKey::kPageUp, 0x4900, 0x4900, 0x8400, 0},
        {"Left", PcKey::kLeft, 0x4B00, 0x4B00, 0x7300, 0},
        {"Right", PcKey::kRight, 0x4D00, 0x4D00, 0x7400, 0},
        {"End", PcKey::kEnd, 0x4F00, 0x4F00, 0x7500, 0},
        {"Down", PcKey::kDown, 0x5000, 0x5000, 0, 0},
        {"PgDn", PcKey::kPageDown, 0x5100, 0x5100, 0x7600, 0},
        {"Ins", PcKey::kInsert, 0x5200, 0x5200, 0, 0},
        {"Del", PcKey::kDelete, 0x5300, 0x5300, 0, 0},
        {"keypad Home", PcKey::kPad7, 0x4700, 0x4737, 0x7700, 0},
        {"keypad Up", PcKey::kPad8, 0x4800, 0x4838, 0, 0},
        {"keypad PgUp", PcKey::kPad9, 0x4900, 0x4939, 0x8400, 0},
        {"keypad Left", PcKey::kPad4, 0x4B00, 0x4B34, 0x7300, 0},
        {"keypad 5", PcKey::kPad5, 0, 0x4C35, 0, 0},
        {"keypad Right", PcKey::kPad6, 0x4D00, 0x4D36, 0x7400, 0},
        {"keypad End", PcKey::kPad1, 0x4F00, 0x4F31, 0x7500, 0},
        {"keypad Down", PcKey::kPad2, 0x5000, 0x5032, 0, 0},
        {"keypad PgDn", PcKey::kPad3, 0x5100, 0x5133, 0x7600, 0},
        {"keypad Ins", PcKey::kPad0, 0x5200, 0x5230, 0, 0},
        {"keypad Del", PcKey::kPadDot, 0x5300, 0x532E, 0, 0},
        {"keypad Enter", PcKey::kPadEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0},
        {"keypad /", PcKey::kPadSlash, 0x352F, 0x352F, 0, 0},
        {"keypad *", PcKey::kPadStar, 0x372A, 0x372A, 0, 0},
        {"keypad -", PcKey::kPadMinus, 0x4A2D, 0x4A2D, 0, 0},
        {"keypad +", PcKey::kPadPlus, 0x4E2B, 0x4E2B, 0, 0},
    };
    ExpectForms(rows, std::size(rows));
}

// The lock states travel in the same flags byte as the held modifiers, so they combine freely in a
// row.
TEST(BiosKeyCode, ModifierPrecedenceAndLocks) {
    // Alt goes before Ctrl, and Ctrl before Shift and the locks. A lock and Shift cancel each
    // other: Caps Lock turns "a" into 1E41h and Shift on top brings back 1E61h, while Num Lock
    // turns keypad Left into 4B34h and Shift brings back 4B00h. Caps Lock acts on letters alone
    // and Num Lock on the keypad digits and the point. The last row is a value outside the named
    // keys, for which the lookup must still answer 0.
    const CodeCase cases[] = {
        {"Ctrl+Alt+X: Alt wins", PcKey::kX, kCtrl | kAlt, 0x2D00},
        {"Shift+Alt+F1: Alt wins", PcKey::kF1, kLeftShift | kAlt, 0x6800},
        {"Ctrl+Shift+A: Ctrl wins", PcKey::kA, kCtrl | kLeftShift, 0x1E01},
        {"Ctrl+Shift+F1: Ctrl wins", PcKey::kF1, kCtrl | kRightShift, 0x5E00},
        {"both Shifts+A", PcKey::kA, kLeftShift | kRightShift, 0x1E41},
        {"Ctrl+Alt+Del gives no key", PcKey::kDelete, kCtrl | kAlt, 0},
        {"Ctrl+Alt+keypad Del gives no key", PcKey::kPadDot, kCtrl | kAlt, 0},
        {"Caps Lock+a", PcKey::kA, kCapsLockOn, 0x1E41},
        {"Caps Lock+Shift+a", PcKey::kA, kCapsLockOn | kLeftShift, 0x1E61},
        {"Caps Lock leaves digits", PcKey::kDigit1, kCapsLockOn, 0x0231},
        {"Caps Lock leaves punctuation", PcKey::kSemicolon, kCapsLockOn, 0x273B},
        {"Caps Lock+Ctrl+A", PcKey::kA, kCapsLockOn | kCtrl, 0x1E01},
        {"Num Lock+keypad Left", PcKey::kPad4, kNumLockOn, 0x4B34},
        {"Num Lock+Shift+keypad Left", PcKey::kPad4, kNumLockOn | kLeftShift, 0x4B00},
        {"Num Lock+keypad 5", PcKey::kPad5, kNumLockOn, 0x4C35},
        {"Num Lock+Ctrl+keypad Left", PcKey::kPad4, kNumLockOn | kCtrl, 0x7300},
        {"Num Lock leaves grey Left", PcKey::kLeft, kNumLockOn, 0x4B00},
        {"Num Lock leaves keypad -", PcKey::kPadMinus, kNumLockOn, 0x4A2D},
        {"Num Lock leaves letters", PcKey::kA, kNumLockOn, 0x1E61},
        {"Ctrl+Print Screen", PcKey::kPrintScreen, kCtrl, 0x7200},
        {"Print Screen", PcKey::kPrintScreen, 0, 0},
        {"Pause", PcKey::kPause, 0, 0},
        {"Ctrl+Pause", PcKey::kPause, kCtrl, 0},
        {"Ctrl+1", PcKey::kDigit1, kCtrl, 0},
        {"Ctrl+=", PcKey::kEquals, kCtrl, 0},
        {"Ctrl+Tab", PcKey::kTab, kCtrl, 0},
        {"Alt+Tab", PcKey::kTab, kAlt, 0},
        {"Alt+Esc", PcKey::kEsc, kAlt, 0},
        {"Alt+Enter", PcKey::kEnter, kAlt, 0},
        {"Alt+Backspace", PcKey::kBackspace, kAlt, 0},
        {"Ctrl+Up", PcKey::kUp, kCtrl, 0},
        {"Ctrl+keypad Down", PcKey::kPad2, kCtrl, 0},
        {"Alt+Home", PcKey::kHome, kAlt, 0},
        {"a value that names no key", PcKey(0x7F), 0, 0},
    };
    ExpectCodes(cases, std::size(cases));
}

TEST(BiosKeyCode, ModifierAndLockKeysAloneGiveNothing) {
    // Pressing one of these changes the state for later keys but must not put a word of its own
    // before the program.
    const PcKey keys[] = {PcKey::kLeftShift, PcKey::kRightShift, PcKey::kLeftCtrl,
                          PcKey::kRightCtrl, PcKey::kLeftAlt,    PcKey::kRightAlt,
                          PcKey::kCapsLock,  PcKey::kNumLock,    PcKey::kScrollLock};
    // Tries no flag and then one bit at a time, because a modifier key may be looked up with its
    // own flag already set. The casts to int make the message show numbers, where a uint8_t would
    // print as a character.
    for (const PcKey key : keys)
        for (const uint8_t flags : {0, 0x01, 0x02, 0x04, 0x08})
            EXPECT_EQ(BiosKeyCode(key, flags), 0) << int(key) << " flags " << int(flags);
}

// Both Ctrl keys share one flag, as do both Alt keys, while the Shift keys have one each. Caps
// Lock and Num Lock answer 0 although flags for their state exist: those say that the lock is on,
// not that the key is held.
TEST(ModifierFlag, OnlyModifiersHoldAFlag) {
    const struct {
        PcKey key;
        uint8_t flag;
    } cases[] = {
        {PcKey::kLeftShift, kLeftShift},
        {PcKey::kRightShift, kRightShift},
        {PcKey::kLeftCtrl, kCtrl},
        {PcKey::kRightCtrl, kCtrl},
        {PcKey::kLeftAlt, kAlt},
        {PcKey::kRightAlt, kAlt},
        {PcKey::kCapsLock, 0},
        {PcKey::kNumLock, 0},
        {PcKey::kA, 0},
        {PcKey::kEnter, 0},
        {PcKey::kPadEnter, 0},
        {PcKey::kF1, 0},
    };
    // Compared as int, so that a failure prints numbers and not control characters.
    for (const auto& c : cases) EXPECT_EQ(int(ModifierFlag(c.key)), int(c.flag)) << int(c.key);
}

// The last name in a combination is the key and the names before it must be modifiers, in any
// order and any mix of capitals. A modifier may itself be the key: "ctrl+shift" is the left Shift
// key with kCtrl in the flags. A single modifier has flags 0, since it is the key and not
// something held with it.
TEST(ParseKeyName, NamesAndCombinations) {
    const struct {
        const char* name;
        // When this is false the key and flags of the row are fillers and are not compared.
        bool valid;
        PcKey key;
        // Repeats are judged by flag and not by name. "ctrl+rctrl" is refused because both stand
        // for kCtrl, and "shift+lshift+a" likewise, but "lshift+rshift" passes, the two having
        // different flags. "+" is purely a separator, so no combination can name it, and blanks
        // are not trimmed.
        uint8_t flags;
    } cases[] = {
        {"a", true, PcKey::kA, 0},
        {"A", true, PcKey::kA, 0},
        {"z", true, PcKey::kZ, 0},
        {"1", true, PcKey::kDigit1, 0},
        {"0", true, PcKey::kDigit0, 0},
        {"enter", true, PcKey::kEnter, 0},
        {"ENTER", true, PcKey::kEnter, 0},
        {"return", true, PcKey::kEnter, 0},
        {"esc", true, PcKey::kEsc, 0},
        {"Escape", true, PcKey::kEsc, 0},
        {"tab", true, PcKey::kTab, 0},
        {"backspace", true, PcKey::kBackspace, 0},
        {"space", true, PcKey::kSpace, 0},
        {"f1", true, PcKey::kF1, 0},
        {"F10", true, PcKey::kF10, 0},
        {"f11", true, PcKey::kF11, 0},
        {"f12", true, PcKey::kF12, 0},
        {"up", true, PcKey::kUp, 0},
        {"down", true, PcKey::kDown, 0},
        {"left", true, PcKey::kLeft, 0},
        {"right", true, PcKey::kRight, 0},
        {"home", true, PcKey::kHome, 0},
        {"end", true, PcKey::kEnd, 0},
        {"pgup", true, PcKey::kPageUp, 0},
        {"pagedown", true, PcKey::kPageDown, 0},
        {"pgdn", true, PcKey::kPageDown, 0},
        {"ins", true, PcKey::kInsert, 0},
        {"del", true, PcKey::kDelete, 0},
        {"-", true, PcKey::kMinus, 0},
        {"minus", true, PcKey::kMinus, 0},
        {"=", true, PcKey::kEquals, 0},
        {"[", true, PcKey::kLeftBracket, 0},
        {"]", true, PcKey::kRightBracket, 0},
        {";", true, PcKey::kSemicolon, 0},
        {"'", true, PcKey::kQuote, 0},
        {",", true, PcKey::kComma, 0},
        {".", true, PcKey::kPeriod, 0},
        {"/", true, PcKey::kSlash, 0},
        {"\\", true, PcKey::kBackslash, 0},
        {"backslash", true, PcKey::kBackslash, 0},
        {"`", true, PcKey::kBackquote, 0},
        {"kp4", true, PcKey::kPad4, 0},
        {"kpenter", true, PcKey::kPadEnter, 0},
        {"shift", true, PcKey::kLeftShift, 0},
        {"lshift", true, PcKey::kLeftShift, 0},
        {"rshift", true, PcKey::kRightShift, 0},
        {"ctrl", true, PcKey::kLeftCtrl, 0},
        {"rctrl", true, PcKey::kRightCtrl, 0},
        {"alt", true, PcKey::kLeftAlt, 0},
        {"shift+a", true, PcKey::kA, kLeftShift},
        {"rshift+a", true, PcKey::kA, kRightShift},
        {"ctrl+f5", true, PcKey::kF5, kCtrl},
        {"alt+x", true, PcKey::kX, kAlt},
        {"Alt+X", true, PcKey::kX, kAlt},
        {"ctrl+enter", true, PcKey::kEnter, kCtrl},
        {"alt+f3", true, PcKey::kF3, kAlt},
        {"ctrl+pgup", true, PcKey::kPageUp, kCtrl},
        {"shift+tab", true, PcKey::kTab, kLeftShift},
        {"ctrl+shift+f1", true, PcKey::kF1, kCtrl | kLeftShift},
        {"shift+ctrl+alt+del", true, PcKey::kDelete, kCtrl | kLeftShift | kAlt},
        {"shift+kp4", true, PcKey::kPad4, kLeftShift},
        {"alt+=", true, PcKey::kEquals, kAlt},
        {"ctrl+-", true, PcKey::kMinus, kCtrl},
        {"ctrl+shift", true, PcKey::kLeftShift, kCtrl},
        {"lshift+rshift", true, PcKey::kRightShift, kLeftShift},
        {"", false, PcKey::kA, 0},
        {"foo", false, PcKey::kA, 0},
        {"ctrl+", false, PcKey::kA, 0},
        {"+a", false, PcKey::kA, 0},
        {"+", false, PcKey::kA, 0},
        {"ctrl++", false, PcKey::kA, 0},
        {"shift+shift", false, PcKey::kA, 0},
        {"shift+lshift+a", false, PcKey::kA, 0},
        {"ctrl+rctrl", false, PcKey::kA, 0},
        {"alt+ralt+x", false, PcKey::kA, 0},
        {"a+shift", false, PcKey::kA, 0},
        {"a+b", false, PcKey::kA, 0},
        {"f13", false, PcKey::kA, 0},
        {"f0", false, PcKey::kA, 0},
        {"!", false, PcKey::kA, 0},
        {" a", false, PcKey::kA, 0},
        {"ctrl + a", false, PcKey::kA, 0},
        {"control+a", false, PcKey::kA, 0},
    };
    for (const auto& c : cases) {
        const std::optional<NamedKey> parsed = ParseKeyName(c.name);
        // Stops at the first row whose validity is wrong; the rows after it are then not tried.
        // The quotes around the name make the empty string and the leading blank visible.
        ASSERT_EQ(parsed.has_value(), c.valid) << '"' << c.name << '"';
        // A name that was rightly refused has nothing more to compare.
        if (!parsed) continue;
        EXPECT_EQ(int(parsed->key), int(c.key)) << c.name;
        EXPECT_EQ(int(parsed->flags), int(c.flags)) << c.name;
    }
}

// Names go to the BIOS words a script author means by them.
TEST(ParseKeyName, GivesTheWordsOfTheSystemsBindings) {
    // Joins the two lookups: a name and a word could each be right in their own table and still
    // not meet. The last rows show the difference between the two Left keys, where "shift+kp4"
    // carries the digit, 4B34h, and "shift+left" does not, 4B00h.
    const struct {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"alt+x", 0x2D00},      {"ctrl+enter", 0x1C0A}, {"ctrl+backspace", 0x0E7F},
        {"shift+f1", 0x5400},   {"ctrl+f1", 0x5E00},    {"alt+f1", 0x6800},
        {"alt+f3", 0x6A00},     {"ctrl+f5", 0x6200},    {"ctrl+pgup", 0x8400},
        {"ctrl+pgdn", 0x7600},  {"alt+1", 0x7800},      {"alt+=", 0x8300},
        {"shift+tab", 0x0F00},  {"esc", 0x011B},        {"shift+kp4", 0x4B34},
        {"shift+left", 0x4B00},
    };
    for (const auto& c : cases) {
        const std::optional<NamedKey> parsed = ParseKeyName(c.name);
        ASSERT_TRUE(parsed) << c.name;
        // The flags from the name go into the lookup unchanged, so both functions must use the
        // same bits.
        EXPECT_EQ(Hex(BiosKeyCode(parsed->key, parsed->flags)), Hex(c.code)) << c.name;
    }
}

// Every printable character is typed by a key of the main block whose word carries that very
// character, with Shift only where the character needs it.
TEST(KeyForChar, TypesAllPrintableAscii) {
    // From the blank to "~". The counter is an int so that it can be compared directly with the
    // low byte of a word.
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::optional<NamedKey> key = KeyForChar(char(c));
        ASSERT_TRUE(key) << char(c);
        // No character may ask for Ctrl, Alt or the right Shift, so whoever types text has one
        // modifier at most to press and let go.
        ASSERT_TRUE(key->flags == 0 || key->flags == kLeftShift) << char(c);
        const uint16_t word = BiosKeyCode(key->key, key->flags);
        // The check goes round in a circle: "!" leads to kDigit1 with Shift, whose word is 0221h,
        // and its low byte 21h is "!" again.
        EXPECT_EQ(word & 0xFF, c) << char(c) << " gave " << Hex(word);
        // Keeps out the digits, "-", "+" and "." of the keypad, whose scan codes start at 47h, and
        // the 102nd key at 56h, which would also type a backslash. The keypad "*" has 37h and
        // would slip under this limit; the next test ties "*" to kDigit8.
        EXPECT_LT(word >> 8, 0x3A) << char(c) << " is not on the main block";
        // If Shift is asked for, the same key without it must give another character. A blank with
        // Shift would fail here, since the space bar gives 20h either way.
        if (key->flags) {
            EXPECT_NE(BiosKeyCode(key->key, 0) & 0xFF, c) << char(c);
        }
    }
}

// Fixes the choice where more than one key could type a character, and says which control
// characters can be typed. Line feed and carriage return both become Enter, so text with either
// line ending works.
TEST(KeyForChar, ChosenKeysAndUntypeableCharacters) {
    const struct {
        char c;
        bool valid;
        PcKey key;
        // Holds 0 or kLeftShift here. Ctrl is not used to reach a character: 01h is refused
        // although Ctrl+A would give it, and 7Fh although Ctrl+Backspace would.
        uint8_t flags;
    } cases[] = {
        {'a', true, PcKey::kA, 0},
        {'A', true, PcKey::kA, kLeftShift},
        {'!', true, PcKey::kDigit1, kLeftShift},
        {' ', true, PcKey::kSpace, 0},
        {'*', true, PcKey::kDigit8, kLeftShift},
        {'+', true, PcKey::kEquals, kLeftShift},
        {'-', true, PcKey::kMinus, 0},
        {'/', true, PcKey::kSlash, 0},
        {'\\', true, PcKey::kBackslash, 0},
        {'|', true, PcKey::kBackslash, kLeftShift},
        {'\n', true, PcKey::kEnter, 0},
        {'\r', true, PcKey::kEnter, 0},
        {'\t', true, PcKey::kTab, 0},
        {'\b', true, PcKey::kBackspace, 0},
        {'\x1B', true, PcKey::kEsc, 0},
        {'\0', false, PcKey::kA, 0},
        {'\x01', false, PcKey::kA, 0},
        {'\x7F', false, PcKey::kA, 0},
        {'\x80', false, PcKey::kA, 0},
        {'\xE1', false, PcKey::kA, 0},
        {'\xFF', false, PcKey::kA, 0},
    };
    for (const auto& c : cases) {
        // Characters from 80h up are negative where char is signed, so the lookup must refuse them
        // without using the raw value as an index.
        const std::optional<NamedKey> key = KeyForChar(c.c);
        // Printed through uint8_t as a number from 0 to 255, because many of these characters
        // cannot be shown and some would come out negative.
        ASSERT_EQ(key.has_value(), c.valid) << int(uint8_t(c.c));
        // Refused characters end here; the key in their rows is a filler.
        if (!key) continue;
        EXPECT_EQ(int(key->key), int(c.key)) << int(uint8_t(c.c));
        EXPECT_EQ(int(key->flags), int(c.flags)) << int(uint8_t(c.c));
    }
}

}  // namespace
}  // namespace host
