// The text catalogue: every label, error text and message the user sees, in English and
// Dutch, by number. The catalogue is itself a line list: Message(id) replaces its lines with
// the message's, which the caller then fills (SubstituteParams), measures and draws.
//
// Labels carry the "~" markup around their hot letter; messages may hold the placeholders
// "%1" to "%3" and the bold codes 9Dh "B" / 9Dh "b". Texts are code page 437 bytes.
//
// BaseCatalog knows only the resource file's failure message, for the failure window shown
// before the full catalogue exists; TextCatalog adds the two language tables.
#pragma once

#include <cstdint>
#include <span>

#include "lists/line_list.h"
#include "system/pstring.h"

namespace orlo {

// The language of the texts: 0 English, 1 Dutch. Set from the settings and by the language
// setting. Message gives no lines for any other value; Label and DosErrorText then fall back
// to English, so that menus and error boxes stay readable.
extern uint8_t CurrentLanguage;

// The lines of the resource file's failure window (the message of BaseCatalog): English
// whatever the language.
constexpr int kResourceFailureLineCount = 7;
extern const char* const kResourceFailureLines[kResourceFailureLineCount];

constexpr uint8_t LanguageEnglish = 0;
constexpr uint8_t LanguageDutch = 1;

class BaseCatalog : public LineList {
  public:
    BaseCatalog() = default;
    ~BaseCatalog() override = default;

    // The catalogue's lines become the message's; an id without a message leaves it empty.
    // Here every id gives the seven English lines about the resource file.
    virtual void Message(uint16_t id);
    // The text for a DOS error, a run-time I/O error or one of the program's own codes.
    // Empty here.
    virtual PString DosErrorText(uint16_t code);
    // A label or menu text, with its "~" markup. Empty here.
    virtual PString Label(uint16_t id);

    // Label(id) without its "~" marks and without the dots at its end ("~N~ew..." gives
    // "New").
    PString PlainLabel(uint16_t id);
};

class TextCatalog : public BaseCatalog {
  public:
    TextCatalog() = default;
    ~TextCatalog() override = default;

    // Message 2 is the base catalogue's, in both languages.
    void Message(uint16_t id) override;
    // Codes without a text of their own give "DOS error number " (Dutch "DOS foutcode ")
    // and the code in decimal; code 0 gives an empty string.
    PString DosErrorText(uint16_t code) override;
    // An id without a label gives an empty string.
    PString Label(uint16_t id) override;
};

// The catalogue every label and message of the running program comes from: the desktop
// creates it at start and destroys it at exit. nullptr until then; the message boxes then
// fall back to texts of their own catalogue.
extern BaseCatalog* Catalogue;

// ---- the language tables (texts/english.cpp, texts/dutch.cpp) ----

// Inside a table text this byte stands for the product name, the first field of the
// configuration record; it is put in when the text is fetched, so it follows a change.
constexpr char kProductName = '\x01';

struct CatalogText {
    uint16_t Id;
    const char* Text;
};

struct CatalogMessage {
    uint16_t Id;
    std::span<const char* const> Lines;
};

struct LanguageTable {
    std::span<const CatalogText> ErrorTexts;
    const char* UnknownError;  // followed by the code in decimal
    std::span<const CatalogText> Labels;
    std::span<const CatalogMessage> Messages;
};

extern const LanguageTable EnglishTexts;
extern const LanguageTable DutchTexts;

// The about text: Message hands out its lines with every byte complemented, and the about
// box complements them back.
constexpr uint16_t kComplementedMessage = 75;

}  // namespace orlo
