// The keyboard of the virtual PC: the physical keys of a US 101/102-key keyboard, the key words
// the BIOS keyboard service (INT 16h function 00h) returns for them, the shift flags they set,
// and the key names of scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// A physical key, valued by its XT (set 1) make code. A key whose make code follows an E0
// prefix (the grey cursor block, keypad Enter and /, right Ctrl and Alt, Print Screen) is
// valued 80h plus its second byte, so it differs from its keypad or left-hand twin. Pause,
// which sends an E1 sequence, takes C5h, a value no other key uses.
enum class PcKey : uint8_t {
    kEsc = 0x01,
    kDigit1 = 0x02,
    kDigit2 = 0x03,
    kDigit3 = 0x04,
    kDigit4 = 0x05,
    kDigit5 = 0x06,
    kDigit6 = 0x07,
    kDigit7 = 0x08,
    kDigit8 = 0x09,
    kDigit9 = 0x0A,
    kDigit0 = 0x0B,
    kMinus = 0x0C,
    kEquals = 0x0D,
    kBackspace = 0x0E,
    kTab = 0x0F,
    kQ = 0x10,
    kW = 0x11,
    kE = 0x12,
    kR = 0x13,
    kT = 0x14,
    kY = 0x15,
    kU = 0x16,
    kI = 0x17,
    kO = 0x18,
    kP = 0x19,
    kLeftBracket = 0x1A,
    kRightBracket = 0x1B,
    kEnter = 0x1C,
    kLeftCtrl = 0x1D,
    kA = 0x1E,
    kS = 0x1F,
    kD = 0x20,
    kF = 0x21,
    kG = 0x22,
    kH = 0x23,
    kJ = 0x24,
    kK = 0x25,
    kL = 0x26,
    kSemicolon = 0x27,
    kQuote = 0x28,
    kBackquote = 0x29,
    kLeftShift = 0x2A,
    kBackslash = 0x2B,
    kZ = 0x2C,
    kX = 0x2D,
    kC = 0x2E,
    kV = 0x2F,
    kB = 0x30,
    kN = 0x31,
    kM = 0x32,
    kComma = 0x33,
    kPeriod = 0x34,
    kSlash = 0x35,
    kRightShift = 0x36,
    kPadStar = 0x37,
    kLeftAlt = 0x38,
    kSpace = 0x39,
    kCapsLock = 0x3A,
    kF1 = 0x3B,
    kF2 = 0x3C,
    kF3 = 0x3D,
    kF4 = 0x3E,
    kF5 = 0x3F,
    kF6 = 0x40,
    kF7 = 0x41,
    kF8 = 0x42,
    kF9 = 0x43,
    kF10 = 0x44,
    kNumLock = 0x45,
    kScrollLock = 0x46,
    kPad7 = 0x47,  // keypad Home
    kPad8 = 0x48,  // keypad Up
    kPad9 = 0x49,  // keypad PgUp
    kPadMinus = 0x4A,
    kPad4 = 0x4B,  // keypad Left
    kPad5 = 0x4C,
    kPad6 = 0x4D,  // keypad Right
    kPadPlus = 0x4E,
    kPad1 = 0x4F,    // keypad End
    kPad2 = 0x50,    // keypad Down
    kPad3 = 0x51,    // keypad PgDn
    kPad0 = 0x52,    // keypad Ins
    kPadDot = 0x53,  // keypad Del
    kKey102 = 0x56,  // the extra key of the 102-key board, a second backslash key on a US map
    kF11 = 0x57,
    kF12 = 0x58,
    kPadEnter = 0x9C,
    kRightCtrl = 0x9D,
    kPadSlash = 0xB5,
    kPrintScreen = 0xB7,
    kRightAlt = 0xB8,
    kPause = 0xC5,
    kHome = 0xC7,
    kUp = 0xC8,
    kPageUp = 0xC9,
    kLeft = 0xCB,
    kRight = 0xCD,
    kEnd = 0xCF,
    kDown = 0xD0,
    kPageDown = 0xD1,
    kInsert = 0xD2,
    kDelete = 0xD3,
};

// Bits of the BIOS shift flag byte at 0040:0017.
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
// The lock states in the same byte. The host may keep them; BiosKeyCode honours them when set.
constexpr uint8_t kNumLockOn = 0x20, kCapsLockOn = 0x40;

// The word INT 16h function 00h returns for `key` pressed with `shift_flags` held: scan code in
// the high byte, character in the low byte. Alt takes precedence over Ctrl, Ctrl over Shift
// (either Shift bit). 0 when the BIOS puts nothing in the buffer for that combination, or only
// a code that function 00h discards: a lone modifier or lock key, Ctrl+digit, Alt+cursor key,
// Alt+Enter ... Caps Lock affects letters only, Num Lock the keypad digits only.
uint16_t BiosKeyCode(PcKey key, uint8_t shift_flags);

// The shift flag a modifier key holds: kLeftShift, kRightShift, kCtrl (either Ctrl key) or
// kAlt (either Alt key); 0 for every other key, the lock keys included.
uint8_t ModifierFlag(PcKey key);

// A key together with the modifier flags held while it goes down.
struct NamedKey {
    PcKey key;
    uint8_t flags;
};

// A script key name: a key ("a", "1", "-", "enter", "f5", "pgup", "kp4" ...), optionally after
// modifiers joined by "+" ("shift+tab", "ctrl+shift+f1"), case-insensitive. A modifier may
// also stand alone or last ("shift", "ctrl+alt"); then it is the key itself. Each of Ctrl,
// Alt, left Shift and right Shift counts once. nullopt for an unknown or malformed name.
std::optional<NamedKey> ParseKeyName(std::string_view name);

// The key that types character c on a US keyboard, with left Shift where the character needs
// it; main-block keys only. Enter stands for '\n' and '\r', Tab for '\t'. nullopt for
// characters no single key types (control characters without a key of their own, bytes from
// 80h up).
std::optional<NamedKey> KeyForChar(char c);

// The key for an SDL scancode (SDL_Scancode as int); nullopt for keys a PC keyboard lacks.
// Defined in keymap_sdl.cpp.
std::optional<PcKey> PcKeyFromSdl(int sdl_scancode);

}  // namespace host
