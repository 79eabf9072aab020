/*
 * Converts, trims and fills strings, and formats numbers as text. The case functions change and
 * return their own copy, while trimming, complementing and filling work on the caller's string.
 */
#include "system/strings.h"

#include <cstdio>

#include "system/heap.h"

namespace orlo {

uint8_t UpperChar(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

PString UpperCase(PString s) {
    for (uint8_t& c : s) c = UpperChar(c);
    return s;
}

PString LowerCase(PString s) {
    for (uint8_t& c : s)
        if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
    return s;
}

void TrimBlanks(PString& s) {
    // A string of blanks only is already empty after this cut, so the second scan stops at once
    // and erase does nothing.
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    s.resize(end);
    size_t start = 0;
    while (start < s.size() && s[start] == ' ') ++start;
    s.erase(0, start);
}

void ComplementString(PString& s) {
    for (uint8_t& c : s) c = uint8_t(255 - c);
}

void FillString(PString& s, uint8_t n, uint8_t ch) { s = PString(n, ch); }

PString DecimalText(uint32_t n) {
    char text[12];
    std::snprintf(text, sizeof text, "%u", unsigned(n));
    return PString(text);
}

PString TwoDigits(unsigned n) {
    PString s;
    // For 1994, 199 % 10 gives 9 and the next line gives 4, so the result is "94".
    s += char('0' + n / 10 % 10);
    s += char('0' + n % 10);
    return s;
}

PString HexText(uint16_t value, bool wide) {
    static const char kDigits[] = "0123456789ABCDEF";
    PString s;
    // Starting at shift 4 drops the high byte: 0x12AB gives "AB", or "12AB" when wide.
    for (int shift = wide ? 12 : 4; shift >= 0; shift -= 4) s += kDigits[(value >> shift) & 0xF];
    return s;
}

PString FreeMemoryText() {
    char text[16];
    // The shift rounds down, so 1023 free bytes show as "0 Kb".
    std::snprintf(text, sizeof text, "%u Kb", unsigned(FreeMemory() >> 10));
    return PString(text);
}

}  // namespace orlo
