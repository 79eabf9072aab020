// The credit line of the start-up banner. Its texts are kept complemented, as the data
// files keep their strings, so they do not stand in the program file as plain text.
#include <array>
#include <cstddef>

#include "system/strings.h"

namespace orlo {

namespace {

template <size_t N>
constexpr std::array<uint8_t, N - 1> Complemented(const char (&text)[N]) {
    std::array<uint8_t, N - 1> out{};
    for (size_t i = 0; i + 1 < N; ++i) out[i] = uint8_t(255 - uint8_t(text[i]));
    return out;
}

constexpr auto kShortLead = Complemented("Copyright (C)");
constexpr auto kLongLead = Complemented("Copyright");
// The credit and, stored right after it, its closing full stop.
constexpr auto kCredit = Complemented("Orlo developers.");
static_assert(kShortLead.size() == 13 && kLongLead.size() == 9 && kCredit.size() == 16);

template <size_t N>
PString Plain(const std::array<uint8_t, N>& stored, size_t length) {
    PString s;
    for (size_t i = 0; i < length && i < N; ++i) s.push_back(stored[i]);
    ComplementString(s);
    return s;
}

}  // namespace

PString CreditLine(const PString& text, bool short_form, uint8_t extra) {
    PString lead = short_form ? Plain(kShortLead, 13) : Plain(kLongLead, 9);
    PString middle = text;
    if (!short_form) middle += " by";
    // The credit is 15 characters; `extra` takes in the stored character after it. There is
    // only one, so a larger `extra` gives the same as 1.
    PString credit = Plain(kCredit, 15 + size_t(extra));
    return lead + " " + middle + " " + credit;
}

}  // namespace orlo
