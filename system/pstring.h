// PString, the one string type of the system: a length byte and up to 255 bytes of code
// page 437, laid out exactly as the strings in the data files and in memory records are.
//
// Why a class of its own rather than std::string: every string the system keeps is at most
// 255 bytes long and is cut there, and every heap allocation of the system is counted (the
// memory report and the help system's free-memory check depend on real figures). A PString
// lives where it is declared, never allocates, cuts at 255 by itself on every assignment and
// concatenation, and its bytes (`counted()`) are the stored form, length byte first, so it
// goes to and from files and records with one copy. Strings kept on the heap are separate:
// heap strings of exactly length + 1 bytes (system/heap.h), read back with `FromCounted`.
//
// The characters are bytes: indexing gives uint8_t, comparisons are byte comparisons, and no
// operation here knows about letters (see system/strings.h for UpperCase and the others).
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orlo {

class PString {
public:
    static constexpr size_t kMaxLength = 255;
    static constexpr size_t npos = size_t(-1);

    constexpr PString() = default;
    PString(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
    explicit PString(std::string_view text) { assign(text); }
    // `count` copies of `ch`, at most 255.
    PString(size_t count, uint8_t ch) { resize(count, ch); }

    // A stored string: the length byte, then that many bytes. nullptr gives the empty string.
    static PString FromCounted(const uint8_t* counted) {
        PString s;
        if (counted) std::memcpy(s.raw_, counted, size_t(counted[0]) + 1);
        return s;
    }

    size_t size() const { return raw_[0]; }
    size_t length() const { return raw_[0]; }
    bool empty() const { return raw_[0] == 0; }

    // Characters by 0-based position (position i is the byte at offset i + 1 of the stored
    // form). Positions at or beyond the length are the unused rest of the 255 bytes.
    uint8_t operator[](size_t i) const { return raw_[1 + i]; }
    uint8_t& operator[](size_t i) { return raw_[1 + i]; }
    uint8_t back() const { return raw_[raw_[0]]; }

    const uint8_t* data() const { return raw_ + 1; }
    uint8_t* data() { return raw_ + 1; }
    const uint8_t* begin() const { return raw_ + 1; }
    const uint8_t* end() const { return raw_ + 1 + raw_[0]; }
    uint8_t* begin() { return raw_ + 1; }
    uint8_t* end() { return raw_ + 1 + raw_[0]; }
    // The stored form: size() + 1 bytes, the length byte first.
    const uint8_t* counted() const { return raw_; }

    std::string_view view() const {
        return std::string_view(reinterpret_cast<const char*>(raw_ + 1), raw_[0]);
    }
    std::string str() const { return std::string(view()); }

    void clear() { raw_[0] = 0; }
    void assign(std::string_view text) {
        size_t n = std::min(text.size(), kMaxLength);
        if (n) std::memmove(raw_ + 1, text.data(), n);
        raw_[0] = uint8_t(n);
    }
    // Cuts to `n` or pads with `fill` up to `n` (at most 255).
    void resize(size_t n, uint8_t fill = ' ') {
        n = std::min(n, kMaxLength);
        for (size_t i = size(); i < n; ++i) raw_[1 + i] = fill;
        raw_[0] = uint8_t(n);
    }

    PString& operator+=(const PString& other) { return append(other.view()); }
    PString& operator+=(const char* text) { return append(text ? text : ""); }
    PString& operator+=(char ch) { return push_back(uint8_t(ch)); }
    PString& append(std::string_view text) {
        size_t n = std::min(text.size(), kMaxLength - size());
        if (n) std::memmove(raw_ + 1 + size(), text.data(), n);
        raw_[0] = uint8_t(size() + n);
        return *this;
    }
    // Appends one byte; a full string stays as it is.
    PString& push_back(uint8_t ch) {
        if (size() < kMaxLength) {
            raw_[1 + size()] = ch;
            ++raw_[0];
        }
        return *this;
    }

    // Up to `count` characters from `pos` (empty when pos is beyond the end).
    PString substr(size_t pos, size_t count = npos) const {
        if (pos >= size()) return PString();
        return PString(view().substr(pos, count));
    }
    // Removes up to `count` characters from `pos`.
    void erase(size_t pos, size_t count = npos) {
        if (pos >= size()) return;
        count = std::min(count, size() - pos);
        std::memmove(raw_ + 1 + pos, raw_ + 1 + pos + count, size() - pos - count);
        raw_[0] = uint8_t(size() - count);
    }
    size_t find(uint8_t ch, size_t from = 0) const { return view().find(char(ch), from); }
    size_t rfind(uint8_t ch, size_t from = npos) const { return view().rfind(char(ch), from); }

    friend PString operator+(PString a, const PString& b) { return a += b; }
    friend PString operator+(PString a, const char* b) { return a += b; }
    friend PString operator+(PString a, char b) { return a += b; }
    friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
    friend bool operator==(const PString& a, const char* b) { return a.view() == b; }
    // Byte order, as unsigned characters.
    friend std::strong_ordering operator<=>(const PString& a, const PString& b) {
        return a.view() <=> b.view();
    }

private:
    uint8_t raw_[256] = {};
};

static_assert(sizeof(PString) == 256);

}  // namespace orlo
