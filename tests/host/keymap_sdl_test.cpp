// The window's keys: SDL scancodes to the physical keys of the machine's keyboard, and on to
// the words the BIOS gives for them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/keymap.h"

namespace {

using host::PcKey;

// Checks two steps for each key: the scancode must lead to the right PcKey, and that key to the
// right BIOS word. In a word the high byte is the scan code and the low byte the character: A
// gives 1Eh and 61h, "a".
TEST(PcKeyFromSdl, TheKeysOfAUsKeyboard) {
    struct Case {
        SDL_Scancode scancode;
        PcKey key;
        uint16_t plain;  // the BIOS word without modifiers
    } cases[] = {
        {SDL_SCANCODE_A, PcKey::kA, 0x1E61},          {SDL_SCANCODE_Z, PcKey::kZ, 0x2C7A},
        {SDL_SCANCODE_1, PcKey::kDigit1, 0x0231},     {SDL_SCANCODE_0, PcKey::kDigit0, 0x0B30},
        {SDL_SCANCODE_RETURN, PcKey::kEnter, 0x1C0D}, {SDL_SCANCODE_ESCAPE, PcKey::kEsc, 0x011B},
        {SDL_SCANCODE_BACKSPACE, PcKey::kBackspace, 0x0E08},
        {SDL_SCANCODE_TAB, PcKey::kTab, 0x0F09},      {SDL_SCANCODE_SPACE, PcKey::kSpace, 0x3920},
        {SDL_SCANCODE_F1, PcKey::kF1, 0x3B00},        {SDL_SCANCODE_F10, PcKey::kF10, 0x4400},
        {SDL_SCANCODE_MINUS, PcKey::kMinus, 0x0C2D},  {SDL_SCANCODE_SLASH, PcKey::kSlash, 0x352F},
    };
    for (const Case& c : cases) {
        auto key = host::PcKeyFromSdl(int(c.scancode));
        // Stops the test on an unmapped scancode, because the next lines dereference key.
        ASSERT_TRUE(key) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(*key, c.key) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(host::BiosKeyCode(*key, 0), c.plain) << SDL_GetScancodeName(c.scancode);
    }
}

// The grey keys have no character, so the low byte of their words is 0 and the scan code alone
// tells them apart.
TEST(PcKeyFromSdl, GreyKeysGiveTheKeypadWordsAndModifiersTheirFlags) {
    const SDL_Scancode grey[] = {SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN,     SDL_SCANCODE_LEFT,
                                 SDL_SCANCODE_RIGHT, SDL_SCANCODE_HOME,    SDL_SCANCODE_END,
                                 SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_INSERT,
                                 SDL_SCANCODE_DELETE};
    // In the order of grey above: the loop pairs the two arrays by index, so a key added to one
    // needs its word at the same place in the other.
    const uint16_t words[] = {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700,
                              0x4F00, 0x4900, 0x5100, 0x5200, 0x5300};
    for (size_t i = 0; i < std::size(grey); ++i) {
        auto key = host::PcKeyFromSdl(int(grey[i]));
        ASSERT_TRUE(key) << SDL_GetScancodeName(grey[i]);
        EXPECT_EQ(host::BiosKeyCode(*key, 0), words[i]) << SDL_GetScancodeName(grey[i]);
    }
    // The two Shift keys have a flag each. Ctrl and Alt are checked from one side here, left for
    // Ctrl and right for Alt, and give the flag that has no side.
    EXPECT_EQ(host::ModifierFlag(*host::PcKeyFromSdl(SDL_SCANCODE_LSHIFT)), host::kLeftShift);
    EXPECT_EQ(host::ModifierFlag(*host::PcKeyFromSdl(SDL_SCANCODE_RSHIFT)), host::kRightShift);
    EXPECT_EQ(host::ModifierFlag(*host::PcKeyFromSdl(SDL_SCANCODE_LCTRL)), host::kCtrl);
    EXPECT_EQ(host::ModifierFlag(*host::PcKeyFromSdl(SDL_SCANCODE_RALT)), host::kAlt);
}

TEST(PcKeyFromSdl, KeysTheKeyboardDoesNotHave) {
    // Keys that SDL knows but this keyboard lacks, then numbers outside SDL's range on both sides.
    // The lookup takes a plain int, so it has to turn those away and not index a table with them.
    for (int code : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_LGUI), int(SDL_SCANCODE_F13), -1,
                     100000})
        EXPECT_FALSE(host::PcKeyFromSdl(code)) << code;
}

}  // namespace
