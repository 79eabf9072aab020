#include "host/console.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "host/keymap.h"
#include "platform/cp437.h"

namespace host {

namespace {

constexpr int kRows = 25, kColumns = 80;
constexpr size_t kScreenBytes = kRows * kColumns * 2;

// Terminal colour order (black, red, green, yellow, blue, magenta, cyan, white) to the text
// screen's (black, blue, green, cyan, red, magenta, brown, grey). It is its own inverse.
constexpr uint8_t kAnsiText[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint32_t kTextRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

uint8_t NearestTextColour(int r, int g, int b) {
    uint8_t best = 0;
    long best_distance = -1;
    for (uint8_t i = 0; i < 16; ++i) {
        long dr = r - long(kTextRgb[i] >> 16), dg = g - long(kTextRgb[i] >> 8 & 0xFF),
             db = b - long(kTextRgb[i] & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
    }
    return best;
}

// The text colour (0-15) of a terminal colour: the sixteen colours directly, the others (the
// 256-colour cube and greys, RGB) as the nearest of the sixteen.
uint8_t TextColour(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
        return foreground ? 7 : 0;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        int i = c.indexed.idx;
        if (i < 8) return kAnsiText[i];
        if (i < 16) return uint8_t(8 | kAnsiText[i - 8]);
        if (i < 232) {
            auto level = [](int n) { return n ? 55 + 40 * n : 0; };
            i -= 16;
            return NearestTextColour(level(i / 36), level(i / 6 % 6), level(i % 6));
        }
        int grey = 8 + 10 * (i - 232);
        return NearestTextColour(grey, grey, grey);
    }
    return NearestTextColour(c.rgb.red, c.rgb.green, c.rgb.blue);
}

// The attribute byte of a cell. Reverse video swaps the colours; bold brightens the
// foreground, as the PC's own console shows it; blink and bright backgrounds take bit 7.
uint8_t CellAttribute(const VTermScreenCell& cell) {
    uint8_t fg = TextColour(cell.fg, true), bg = TextColour(cell.bg, false);
    if (cell.attrs.reverse) std::swap(fg, bg);
    if (cell.attrs.bold) fg |= 8;
    uint8_t attr = uint8_t((bg & 7) << 4 | fg);
    if ((bg & 8) || cell.attrs.blink) attr |= 0x80;
    return attr;
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendFormat(std::string& out, const char* format, int a, int b = 0, int c = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    out += text;
}

// SGR parameters that give exactly `attr` back through CellAttribute.
void AppendAttribute(std::string& out, uint8_t attr) {
    int fg = attr & 0x0F, bg = attr >> 4;
    AppendFormat(out, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + kAnsiText[fg & 7],
                 (bg & 8 ? 100 : 40) + kAnsiText[bg & 7]);
}

void AppendColour(std::string& out, const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return;
    int base = foreground ? 30 : 40;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        int i = c.indexed.idx;
        if (i < 8) AppendFormat(out, ";%d", base + i);
        else if (i < 16) AppendFormat(out, ";%d", base + 60 + i - 8);
        else AppendFormat(out, ";%d;5;%d", base + 8, i);
    } else {
        AppendFormat(out, ";%d;2;%d", base + 8, c.rgb.red);
        AppendFormat(out, ";%d;%d", c.rgb.green, c.rgb.blue);
    }
}

// The SGR sequence that sets the terminal's current pen again.
void AppendPen(std::string& out, const VTermState* state) {
    VTermValue v;
    out += "\x1b[0";
    auto flag = [&](VTermAttr attr, const char* param) {
        if (vterm_state_get_penattr(state, attr, &v) && v.boolean) out += param;
    };
    flag(VTERM_ATTR_BOLD, ";1");
    flag(VTERM_ATTR_ITALIC, ";3");
    flag(VTERM_ATTR_BLINK, ";5");
    flag(VTERM_ATTR_REVERSE, ";7");
    flag(VTERM_ATTR_STRIKE, ";9");
    if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v) && v.number)
        out += v.number == VTERM_UNDERLINE_DOUBLE ? ";21" : v.number == VTERM_UNDERLINE_CURLY ? ";4:3" : ";4";
    if (vterm_state_get_penattr(state, VTERM_ATTR_FONT, &v) && v.number > 0 && v.number < 10)
        AppendFormat(out, ";%d", 10 + v.number);
    if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v)) AppendColour(out, v.color, true);
    if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v)) AppendColour(out, v.color, false);
    out += "m";
}

// What a key of the PC keyboard is on a terminal's keyboard.
struct TerminalKey {
    VTermKey key = VTERM_KEY_NONE;
    int modifiers = 0;  // implied by the BIOS word (Shift+F1 ...)
};

TerminalKey KeyOfScan(uint8_t scan, uint8_t ch) {
    switch (scan) {
        case 0x01: return {VTERM_KEY_ESCAPE};
        case 0x0E: return {VTERM_KEY_BACKSPACE};
        case 0x0F: return {VTERM_KEY_TAB};
        case 0x1C: return {VTERM_KEY_ENTER};
        case 0x73: return {VTERM_KEY_LEFT, VTERM_MOD_CTRL};
        case 0x74: return {VTERM_KEY_RIGHT, VTERM_MOD_CTRL};
        case 0x75: return {VTERM_KEY_END, VTERM_MOD_CTRL};
        case 0x76: return {VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL};
        case 0x77: return {VTERM_KEY_HOME, VTERM_MOD_CTRL};
        case 0x84: return {VTERM_KEY_PAGEUP, VTERM_MOD_CTRL};
        default: break;
    }
    if (scan >= 0x3B && scan <= 0x44) return {VTermKey(VTERM_KEY_FUNCTION(scan - 0x3B + 1))};
    if (scan >= 0x54 && scan <= 0x71) {  // Shift, Ctrl and Alt with F1-F10
        static constexpr int kMods[] = {VTERM_MOD_SHIFT, VTERM_MOD_CTRL, VTERM_MOD_ALT};
        int n = scan - 0x54;
        return {VTermKey(VTERM_KEY_FUNCTION(n % 10 + 1)), kMods[n / 10]};
    }
    if (scan >= 0x85 && scan <= 0x8C) {  // F11 and F12, plain, Shift, Ctrl, Alt
        static constexpr int kMods[] = {0, VTERM_MOD_SHIFT, VTERM_MOD_CTRL, VTERM_MOD_ALT};
        int n = scan - 0x85;
        return {VTermKey(VTERM_KEY_FUNCTION(11 + n % 2)), kMods[n / 2]};
    }
    if (ch != 0 && ch != 0xE0) return {};  // the keypad typing its digits
    switch (scan) {
        case 0x47: return {VTERM_KEY_HOME};
        case 0x48: return {VTERM_KEY_UP};
        case 0x49: return {VTERM_KEY_PAGEUP};
        case 0x4B: return {VTERM_KEY_LEFT};
        case 0x4D: return {VTERM_KEY_RIGHT};
        case 0x4F: return {VTERM_KEY_END};
        case 0x50: return {VTERM_KEY_DOWN};
        case 0x51: return {VTERM_KEY_PAGEDOWN};
        case 0x52: return {VTERM_KEY_INS};
        case 0x53: return {VTERM_KEY_DEL};
        default: return {};
    }
}

// The characters the main-block keys type plain and with Shift, by scan code, for the words
// the BIOS gives with Ctrl and Alt (control characters, or none).
struct KeyCharacters {
    std::array<char, 0x90> plain{}, shifted{};
};

const KeyCharacters& Characters() {
    static const KeyCharacters table = [] {
        KeyCharacters t;
        for (int c = 0x20; c < 0x7F; ++c) {
            auto k = KeyForChar(char(c));
            if (!k || uint8_t(k->key) >= 0x80) continue;
            (k->flags ? t.shifted : t.plain)[uint8_t(k->key)] = char(c);
        }
        for (int scan = 0x78; scan <= 0x83; ++scan) {  // Alt with the digit row
            t.plain[scan] = t.plain[scan - 0x76];
            t.shifted[scan] = t.shifted[scan - 0x76];
        }
        return t;
    }();
    return table;
}

}  // namespace

struct ConsoleCallbacks {
    static void Output(const char* bytes, size_t length, void* user) {
        static_cast<Console*>(user)->input_.append(bytes, length);
    }
    static int TermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<Console*>(user)->cursor_visible_ = value->boolean;
        return 1;
    }
    static constexpr VTermScreenCallbacks kScreen = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = TermProp,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
};

Console::Console(platform::Machine& machine) : machine_(machine) {
    vt_ = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, ConsoleCallbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &ConsoleCallbacks::kScreen, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    state_ = vterm_obtain_state(vt_);
    TakeOverScreen();
}

Console::~Console() { vterm_free(vt_); }

uint32_t Console::Base() const {
    return machine_.memory[platform::bda::kVideoMode] == 0x07 ? platform::bda::kTextMono
                                                              : platform::bda::kTextColour;
}

void Console::TakeOverScreen() {
    // One snapshot of the screen and the cursor: the program may go on writing them while
    // this runs, and what the emulator takes over must be exactly what `shown_` records, so
    // that later writes are seen as changes rather than painted over.
    uint8_t text[kScreenBytes];
    std::memcpy(text, &machine_.memory[Base()], kScreenBytes);
    const uint8_t cursor_col = machine_.memory[platform::bda::kCursorPos];
    const uint8_t cursor_row = machine_.memory[platform::bda::kCursorPos + 1];
    std::string s;
    s.reserve(32 * 1024);
    int last = -1;
    for (int row = 0; row < kRows; ++row) {
        AppendFormat(s, "\x1b[%d;1H", row + 1);
        for (int col = 0; col < kColumns; ++col) {
            const uint8_t* cell = text + 2 * (row * kColumns + col);
            if (cell[1] != last) AppendAttribute(s, cell[1]);
            last = cell[1];
            AppendUtf8(s, platform::Cp437ToUnicode(cell[0]));
        }
    }
    AppendPen(s, state_);
    uint8_t col = std::min<uint8_t>(cursor_col, kColumns - 1);
    uint8_t row = std::min<uint8_t>(cursor_row, kRows - 1);
    AppendFormat(s, "\x1b[%d;%dH", row + 1, col + 1);
    vterm_input_write(vt_, s.data(), s.size());
    std::memcpy(shown_, text, kScreenBytes);
    shown_base_ = Base();
    shown_col_ = cursor_col;
    shown_row_ = cursor_row;
}

void Console::Render() {
    uint8_t* m = machine_.memory;
    uint8_t* text = &m[Base()];
    bool changed = false;
    VTermScreenCell cell;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
            uint32_t u = cell.chars[0];
            // An empty cell, or the right half of a wide character, is a blank.
            uint8_t ch = (u == 0 || u == 0xFFFFFFFFu) ? ' ' : platform::UnicodeToCp437(u);
            uint8_t attr = CellAttribute(cell);
            size_t i = 2 * size_t(row * kColumns + col);
            if (shown_[i] == ch && shown_[i + 1] == attr) continue;
            text[i] = shown_[i] = ch;
            text[i + 1] = shown_[i + 1] = attr;
            changed = true;
        }
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(state_, &cursor);
    shown_col_ = uint8_t(cursor.col);
    shown_row_ = uint8_t(cursor.row);
    if (m[platform::bda::kCursorPos] != shown_col_ || m[platform::bda::kCursorPos + 1] != shown_row_)
        changed = true;
    m[platform::bda::kCursorPos] = shown_col_;
    m[platform::bda::kCursorPos + 1] = shown_row_;
    if (cursor_visible_ != cursor_visible_shown_) {
        // Bit 5 of the cursor's start line hides it, as INT 10h function 01h sets it.
        uint8_t& start = m[platform::bda::kCursorShape + 1];
        start = cursor_visible_ ? uint8_t(start & ~0x20) : uint8_t(start | 0x20);
        cursor_visible_shown_ = cursor_visible_;
        changed = true;
    }
    if (changed) machine_.video_dirty.store(1, std::memory_order_release);
}

void Console::Write(const char* bytes, size_t length) {
    const uint8_t* m = machine_.memory;
    if (Base() != shown_base_ || std::memcmp(&m[Base()], shown_, kScreenBytes) != 0) {
        TakeOverScreen();
    } else if (m[platform::bda::kCursorPos] != shown_col_ ||
               m[platform::bda::kCursorPos + 1] != shown_row_) {
        std::string s;
        AppendFormat(s, "\x1b[%d;%dH", std::min<int>(m[platform::bda::kCursorPos + 1], kRows - 1) + 1,
                     std::min<int>(m[platform::bda::kCursorPos], kColumns - 1) + 1);
        vterm_input_write(vt_, s.data(), s.size());
    }
    vterm_input_write(vt_, bytes, length);
    Render();
}

void Console::Key(uint16_t code, uint8_t shift_flags) {
    if (code == 0) return;
    uint8_t scan = uint8_t(code >> 8), ch = uint8_t(code);
    bool shift = shift_flags & (kLeftShift | kRightShift);
    int mod = (shift ? VTERM_MOD_SHIFT : 0) | (shift_flags & kCtrl ? VTERM_MOD_CTRL : 0) |
              (shift_flags & kAlt ? VTERM_MOD_ALT : 0);
    TerminalKey key = KeyOfScan(scan, ch);
    if (key.key != VTERM_KEY_NONE) {
        vterm_keyboard_key(vt_, key.key, VTermModifier(mod | key.modifiers));
        return;
    }
    if (ch >= 0x20) {
        vterm_keyboard_unichar(vt_, platform::Cp437ToUnicode(ch), VTermModifier(mod));
        return;
    }
    // Ctrl and Alt forms: the key's own character with the modifiers, as the terminal
    // encodes them (a control character, an Esc prefix, or a CSI u sequence).
    const KeyCharacters& chars = Characters();
    char base = 0;
    if (scan < chars.plain.size()) {
        base = chars.plain[scan];
        if (shift && !(mod & VTERM_MOD_CTRL) && chars.shifted[scan]) base = chars.shifted[scan];
    }
    if (base) {
        if (ch != 0 && !(mod & VTERM_MOD_ALT)) mod |= VTERM_MOD_CTRL;
        vterm_keyboard_unichar(vt_, uint8_t(base), VTermModifier(mod));
    } else if (ch != 0) {
        input_ += char(ch);
    }
}

std::string Console::TakeInput() {
    std::string out;
    out.swap(input_);
    return out;
}

}  // namespace host
