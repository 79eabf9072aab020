// The US keyboard as the BIOS translates it. Every key has one row: its script name and the
// four words INT 16h function 00h returns for it plain, with Shift, with Ctrl and with Alt.
// A 0 word is a combination the BIOS drops, or stores only in the extended form that
// function 00h throws away (Alt+Esc, Ctrl+Up, Alt+Enter, Alt+Home ...).
#include "host/keymap.h"

#include <array>

namespace host {
namespace {

enum class Kind : uint8_t {
    kMain,    // a key of the main block: it may type its character
    kLetter,  // a letter: Caps Lock swaps its cases
    kPad,     // a keypad digit key: Num Lock swaps its digit and cursor forms
    kOther,   // keypad operators, grey keys, function and modifier keys
};

struct KeyRow {
    PcKey key;
    std::string_view name;
    Kind kind;
    uint16_t plain, shift, ctrl, alt;
};

constexpr uint16_t Word(uint8_t scan, uint8_t ch) {
    return uint16_t(scan << 8 | ch);
}

constexpr KeyRow Letter(PcKey key, std::string_view name) {
    const auto scan = uint8_t(key);
    const auto ch = uint8_t(name[0]);
    return {key,
            name,
            Kind::kLetter,
            Word(scan, ch),
            Word(scan, uint8_t(ch - 'a' + 'A')),
            Word(scan, uint8_t(ch - 'a' + 1)),
            Word(scan, 0)};
}

// Alt+digit row keys have their own scan codes, 78h for 1 up to 83h for =.
constexpr KeyRow DigitRow(PcKey key, std::string_view name, uint8_t shifted, uint16_t ctrl) {
    const auto scan = uint8_t(key);
    return {key,
            name,
            Kind::kMain,
            Word(scan, uint8_t(name[0])),
            Word(scan, shifted),
            ctrl,
            Word(uint8_t(scan + 0x76), 0)};
}

// Punctuation: Alt forms exist only in the extended set, so function 00h gives none.
constexpr KeyRow Punct(PcKey key, std::string_view name, uint8_t shifted, uint8_t ctrl_char) {
    const auto scan = uint8_t(key);
    return {key,
            name,
            Kind::kMain,
            Word(scan, uint8_t(name[0])),
            Word(scan, shifted),
            uint16_t(ctrl_char ? Word(scan, ctrl_char) : 0),
            0};
}

// F1-F10: plain 3Bh-44h, Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h.
constexpr KeyRow Fkey(PcKey key, std::string_view name) {
    const auto n = uint8_t(uint8_t(key) - 0x3B);
    return {key,
            name,
            Kind::kOther,
            Word(uint8_t(0x3B + n), 0),
            Word(uint8_t(0x54 + n), 0),
            Word(uint8_t(0x5E + n), 0),
            Word(uint8_t(0x68 + n), 0)};
}

// A keypad digit key with Num Lock off: the cursor word; Shift gives the digit. Alt starts a
// character code typed on the keypad, which yields nothing by itself.
constexpr KeyRow Pad(PcKey key, std::string_view name, uint16_t cursor, uint8_t digit,
                     uint16_t ctrl) {
    return {key, name, Kind::kPad, cursor, Word(uint8_t(key), digit), ctrl, 0};
}

// A grey key: the keypad key's cursor word whatever Shift or Num Lock says, its Ctrl form
// where one exists below 85h, nothing with Alt.
constexpr KeyRow Grey(PcKey key, std::string_view name, uint16_t ctrl) {
    const auto word = Word(uint8_t(uint8_t(key) & 0x7F), 0);
    return {key, name, Kind::kOther, word, word, ctrl, 0};
}

constexpr KeyRow Silent(PcKey key, std::string_view name) {
    return {key, name, Kind::kOther, 0, 0, 0, 0};
}

constexpr KeyRow kKeys[] = {
    {PcKey::kEsc, "esc", Kind::kMain, 0x011B, 0x011B, 0x011B, 0},
    DigitRow(PcKey::kDigit1, "1", '!', 0),
    DigitRow(PcKey::kDigit2, "2", '@', 0x0300),  // Ctrl+2 types the NUL character
    DigitRow(PcKey::kDigit3, "3", '#', 0),
    DigitRow(PcKey::kDigit4, "4", '$', 0),
    DigitRow(PcKey::kDigit5, "5", '%', 0),
    DigitRow(PcKey::kDigit6, "6", '^', 0x071E),
    DigitRow(PcKey::kDigit7, "7", '&', 0),
    DigitRow(PcKey::kDigit8, "8", '*', 0),
    DigitRow(PcKey::kDigit9, "9", '(', 0),
    DigitRow(PcKey::kDigit0, "0", ')', 0),
    DigitRow(PcKey::kMinus, "-", '_', 0x0C1F),
    DigitRow(PcKey::kEquals, "=", '+', 0),
    {PcKey::kBackspace, "backspace", Kind::kMain, 0x0E08, 0x0E08, 0x0E7F, 0},
    {PcKey::kTab, "tab", Kind::kMain, 0x0F09, 0x0F00, 0, 0},
    Letter(PcKey::kQ, "q"),
    Letter(PcKey::kW, "w"),
    Letter(PcKey::kE, "e"),
    Letter(PcKey::kR, "r"),
    Letter(PcKey::kT, "t"),
    Letter(PcKey::kY, "y"),
    Letter(PcKey::kU, "u"),
    Letter(PcKey::kI, "i"),
    Letter(PcKey::kO, "o"),
    Letter(PcKey::kP, "p"),
    Punct(PcKey::kLeftBracket, "[", '{', 0x1B),
    Punct(PcKey::kRightBracket, "]", '}', 0x1D),
    {PcKey::kEnter, "enter", Kind::kMain, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    Silent(PcKey::kLeftCtrl, "ctrl"),
    Letter(PcKey::kA, "a"),
    Letter(PcKey::kS, "s"),
    Letter(PcKey::kD, "d"),
    Letter(PcKey::kF, "f"),
    Letter(PcKey::kG, "g"),
    Letter(PcKey::kH, "h"),
    Letter(PcKey::kJ, "j"),
    Letter(PcKey::kK, "k"),
    Letter(PcKey::kL, "l"),
    Punct(PcKey::kSemicolon, ";", ':', 0),
    Punct(PcKey::kQuote, "'", '"', 0),
    Punct(PcKey::kBackquote, "`", '~', 0),
    Silent(PcKey::kLeftShift, "shift"),
    Punct(PcKey::kBackslash, "\\", '|', 0x1C),
    Letter(PcKey::kZ, "z"),
    Letter(PcKey::kX, "x"),
    Letter(PcKey::kC, "c"),
    Letter(PcKey::kV, "v"),
    Letter(PcKey::kB, "b"),
    Letter(PcKey::kN, "n"),
    Letter(PcKey::kM, "m"),
    Punct(PcKey::kComma, ",", '<', 0),
    Punct(PcKey::kPeriod, ".", '>', 0),
    Punct(PcKey::kSlash, "/", '?', 0),
    Silent(PcKey::kRightShift, "rshift"),
    {PcKey::kPadStar, "kpstar", Kind::kOther, 0x372A, 0x372A, 0, 0},
    Silent(PcKey::kLeftAlt, "alt"),
    {PcKey::kSpace, "space", Kind::kMain, 0x3920, 0x3920, 0x3920, 0x3920},
    Silent(PcKey::kCapsLock, "capslock"),
    Fkey(PcKey::kF1, "f1"),
    Fkey(PcKey::kF2, "f2"),
    Fkey(PcKey::kF3, "f3"),
    Fkey(PcKey::kF4, "f4"),
    Fkey(PcKey::kF5, "f5"),
    Fkey(PcKey::kF6, "f6"),
    Fkey(PcKey::kF7, "f7"),
    Fkey(PcKey::kF8, "f8"),
    Fkey(PcKey::kF9, "f9"),
    Fkey(PcKey::kF10, "f10"),
    Silent(PcKey::kNumLock, "numlock"),
    Silent(PcKey::kScrollLock, "scrolllock"),
    Pad(PcKey::kPad7, "kp7", 0x4700, '7', 0x7700),
    Pad(PcKey::kPad8, "kp8", 0x4800, '8', 0),
    Pad(PcKey::kPad9, "kp9", 0x4900, '9', 0x8400),
    {PcKey::kPadMinus, "kpminus", Kind::kOther, 0x4A2D, 0x4A2D, 0, 0},
    Pad(PcKey::kPad4, "kp4", 0x4B00, '4', 0x7300),
    Pad(PcKey::kPad5, "kp5", 0, '5', 0),
    Pad(PcKey::kPad6, "kp6", 0x4D00, '6', 0x7400),
    {PcKey::kPadPlus, "kpplus", Kind::kOther, 0x4E2B, 0x4E2B, 0, 0},
    Pad(PcKey::kPad1, "kp1", 0x4F00, '1', 0x7500),
    Pad(PcKey::kPad2, "kp2", 0x5000, '2', 0),
    Pad(PcKey::kPad3, "kp3", 0x5100, '3', 0x7600),
    Pad(PcKey::kPad0, "kp0", 0x5200, '0', 0),
    Pad(PcKey::kPadDot, "kpdot", 0x5300, '.', 0),
    {PcKey::kKey102, "key102", Kind::kOther, 0x565C, 0x567C, 0, 0},
    // F11 and F12 exist only in the extended set (above 84h); they are given in that form.
    {PcKey::kF11, "f11", Kind::kOther, 0x8500, 0x8700, 0x8900, 0x8B00},
    {PcKey::kF12, "f12", Kind::kOther, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {PcKey::kPadEnter, "kpenter", Kind::kOther, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    Silent(PcKey::kRightCtrl, "rctrl"),
    {PcKey::kPadSlash, "kpslash", Kind::kOther, 0x352F, 0x352F, 0, 0},
    {PcKey::kPrintScreen, "prtsc", Kind::kOther, 0, 0, 0x7200, 0},
    Silent(PcKey::kRightAlt, "ralt"),
    Silent(PcKey::kPause, "pause"),
    Grey(PcKey::kHome, "home", 0x7700),
    Grey(PcKey::kUp, "up", 0),
    Grey(PcKey::kPageUp, "pgup", 0x8400),
    Grey(PcKey::kLeft, "left", 0x7300),
    Grey(PcKey::kRight, "right", 0x7400),
    Grey(PcKey::kEnd, "end", 0x7500),
    Grey(PcKey::kDown, "down", 0),
    Grey(PcKey::kPageDown, "pgdn", 0x7600),
    Grey(PcKey::kInsert, "ins", 0),
    Grey(PcKey::kDelete, "del", 0),
};

// Further script names for keys that have one above.
struct Alias {
    std::string_view name;
    PcKey key;
};

constexpr Alias kAliases[] = {
    {"escape", PcKey::kEsc},
    {"return", PcKey::kEnter},
    {"lshift", PcKey::kLeftShift},
    {"lctrl", PcKey::kLeftCtrl},
    {"lalt", PcKey::kLeftAlt},
    {"pageup", PcKey::kPageUp},
    {"pagedown", PcKey::kPageDown},
    {"insert", PcKey::kInsert},
    {"delete", PcKey::kDelete},
    {"minus", PcKey::kMinus},
    {"equals", PcKey::kEquals},
    {"lbracket", PcKey::kLeftBracket},
    {"rbracket", PcKey::kRightBracket},
    {"semicolon", PcKey::kSemicolon},
    {"quote", PcKey::kQuote},
    {"backquote", PcKey::kBackquote},
    {"backslash", PcKey::kBackslash},
    {"comma", PcKey::kComma},
    {"period", PcKey::kPeriod},
    {"slash", PcKey::kSlash},
    {"printscreen", PcKey::kPrintScreen},
};

constexpr size_t kNoRow = sizeof(kKeys) / sizeof(kKeys[0]);
static_assert(kNoRow < 255, "row indices must fit a byte");

// Row index by key value; kNoRow for values that name no key.
constexpr auto kRowOf = [] {
    std::array<uint8_t, 256> rows{};
    rows.fill(uint8_t(kNoRow));
    for (size_t i = 0; i < kNoRow; ++i) rows[uint8_t(kKeys[i].key)] = uint8_t(i);
    return rows;
}();

const KeyRow* RowOf(PcKey key) {
    const size_t i = kRowOf[uint8_t(key)];
    return i == kNoRow ? nullptr : &kKeys[i];
}

bool SameName(std::string_view text, std::string_view name) {
    if (text.size() != name.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != name[i]) return false;
    }
    return true;
}

std::optional<PcKey> KeyByName(std::string_view text) {
    for (const KeyRow& row : kKeys)
        if (SameName(text, row.name)) return row.key;
    for (const Alias& alias : kAliases)
        if (SameName(text, alias.name)) return alias.key;
    return std::nullopt;
}

}  // namespace

uint16_t BiosKeyCode(PcKey key, uint8_t shift_flags) {
    const KeyRow* row = RowOf(key);
    if (!row) return 0;
    if (shift_flags & kAlt) return row->alt;
    if (shift_flags & kCtrl) return row->ctrl;
    bool shifted = (shift_flags & (kLeftShift | kRightShift)) != 0;
    if (row->kind == Kind::kLetter && (shift_flags & kCapsLockOn)) shifted = !shifted;
    if (row->kind == Kind::kPad && (shift_flags & kNumLockOn)) shifted = !shifted;
    return shifted ? row->shift : row->plain;
}

uint8_t ModifierFlag(PcKey key) {
    switch (key) {
        case PcKey::kLeftShift:
            return kLeftShift;
        case PcKey::kRightShift:
            return kRightShift;
        case PcKey::kLeftCtrl:
        case PcKey::kRightCtrl:
            return kCtrl;
        case PcKey::kLeftAlt:
        case PcKey::kRightAlt:
            return kAlt;
        default:
            return 0;
    }
}

std::optional<NamedKey> ParseKeyName(std::string_view name) {
    uint8_t flags = 0;
    for (;;) {
        const size_t plus = name.find('+');
        const std::string_view part = name.substr(0, plus);
        const std::optional<PcKey> key = KeyByName(part);
        if (!key) return std::nullopt;
        const uint8_t flag = ModifierFlag(*key);
        if (flag & flags) return std::nullopt;  // the same modifier twice
        if (plus == std::string_view::npos) return NamedKey{*key, flags};
        if (!flag) return std::nullopt;  // only modifiers come before a "+"
        flags |= flag;
        name.remove_prefix(plus + 1);
    }
}

std::optional<NamedKey> KeyForChar(char c) {
    if (c == '\n') return NamedKey{PcKey::kEnter, 0};
    const auto ch = uint8_t(c);
    if (ch == 0) return std::nullopt;
    // A character a key types plainly is never taken from another key's shifted form.
    for (const uint8_t flags : {uint8_t(0), kLeftShift}) {
        for (const KeyRow& row : kKeys) {
            if (row.kind != Kind::kMain && row.kind != Kind::kLetter) continue;
            if (((flags ? row.shift : row.plain) & 0xFF) == ch) return NamedKey{row.key, flags};
        }
    }
    return std::nullopt;
}

}  // namespace host
