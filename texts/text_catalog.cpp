#include "texts/text_catalog.h"

#include <string_view>

#include "system/config.h"

namespace orlo {

uint8_t CurrentLanguage = LanguageEnglish;
BaseCatalog* Catalogue = nullptr;

const char* const kResourceFailureLines[kResourceFailureLineCount] = {
    "There were problems with locating or",
    "loading the overlay file. Make sure it",
    "is in the same directory as the",
    "executable file(s).",
    "",
    "Refer to the documentation file for",
    "further information.",
};

namespace {

// The message of the resource file's failure window, English in both languages.
constexpr uint16_t kResourceFailureMessage = 2;

// The table of the current language; nullptr when the language is unknown.
const LanguageTable* CurrentTable() {
    switch (CurrentLanguage) {
        case LanguageEnglish:
            return &EnglishTexts;
        case LanguageDutch:
            return &DutchTexts;
        default:
            return nullptr;
    }
}

// Labels and error texts stay readable with an unknown language.
const LanguageTable& CurrentTableOrEnglish() {
    const LanguageTable* table = CurrentTable();
    return table != nullptr ? *table : EnglishTexts;
}

const char* Find(std::span<const CatalogText> texts, uint16_t id) {
    for (const CatalogText& t : texts)
        if (t.Id == id) return t.Text;
    return nullptr;
}

// A table text with the product name put in for its marker.
PString Expand(const char* text) {
    PString s;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == kProductName)
            s += RecordString(Config.ProductName);
        else
            s += *p;
    }
    return s;
}

// The number in decimal, without leading zeros.
PString Decimal(uint16_t n) {
    char digits[6];
    int i = 6;
    do {
        digits[--i] = char('0' + n % 10);
        n = uint16_t(n / 10);
    } while (n != 0);
    return PString(std::string_view(digits + i, size_t(6 - i)));
}

}  // namespace

// ---- the base catalogue ----

void BaseCatalog::Message(uint16_t) {
    ClearLines();
    for (const char* line : kResourceFailureLines) AddLine(line);
}

PString BaseCatalog::DosErrorText(uint16_t) {
    return PString();
}

PString BaseCatalog::Label(uint16_t) {
    return PString();
}

PString BaseCatalog::PlainLabel(uint16_t id) {
    PString s = Label(id);
    for (size_t i = s.find('~'); i != PString::npos; i = s.find('~', i)) s.erase(i, 1);
    while (!s.empty() && s.back() == '.') s.erase(s.size() - 1, 1);
    return s;
}

// ---- the full catalogue ----

void TextCatalog::Message(uint16_t id) {
    const LanguageTable* table = CurrentTable();
    if (table == nullptr) {
        ClearLines();
        return;
    }
    if (id == kResourceFailureMessage) {
        BaseCatalog::Message(id);
        return;
    }
    ClearLines();
    for (const CatalogMessage& m : table->Messages) {
        if (m.Id != id) continue;
        for (const char* line : m.Lines) AddLine(Expand(line));
        break;
    }
    ComplementLines(id == kComplementedMessage);
}

PString TextCatalog::DosErrorText(uint16_t code) {
    if (code == 0) return PString();
    const LanguageTable& table = CurrentTableOrEnglish();
    if (const char* text = Find(table.ErrorTexts, code)) return Expand(text);
    return PString(table.UnknownError) + Decimal(code);
}

PString TextCatalog::Label(uint16_t id) {
    const char* text = Find(CurrentTableOrEnglish().Labels, id);
    return text != nullptr ? Expand(text) : PString();
}

}  // namespace orlo
