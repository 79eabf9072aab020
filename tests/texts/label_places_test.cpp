// Every label of a dialog fits the place the dialog gives it, in English and in Dutch (text
// is not clipped, so a label that is too wide runs over its neighbours), and the hot letters
// of the controls of one dialog differ. The places, in coordinates relative to the dialog:
//
// Text inside a control:
//   button    a text button `x1` wide: the caption is centred on the face inside the 2-pixel
//             bevel, in the standard font (resource block 0)
//   item      a check box or radio button of a cluster from x1 to x2: the caption starts 26
//             pixels into the item (which lies 5 in from the cluster's edges) and ends 2 before
//             the item's end, in the small font (block 2)
//   title     the title of a dialog `x1` wide, centred in the title bar, which runs from 42
//             pixels in to 4 before the dialog's right edge, in the system font
// A label standing above its control, in the open space from where it starts to x2: the
// inner edge of the dialog (8 pixels in, past its frame and shade) or the next control beside
// it. All in the standard font.
//   cluster   the title of a cluster whose left edge is x1: from 5 pixels in
//   input     the label of an input line whose left edge is x1: from its x offset on
//   list      the label of a list whose rows start at x1: from its frame (5 pixels further
//             left) plus its x offset
//   slider    the label of a slider starting at x1: from its etched frame (9 pixels further
//             left) plus its x offset
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "system/config.h"
#include "texts/text_catalog.h"

using namespace orlo;

namespace {

enum class Kind { Button, Item, Cluster, Input, List, Slider, Title };

// The text a control shows: a label (plain for titles), with a few built from two labels.
enum class Text {
    Label,           // Label(id)
    Plain,           // PlainLabel(id)
    WithDots,        // Label(id) + "..."
    PasswordLabel,   // Label(id) without its last three characters
    Plural,          // Label(id) + "s"
    TemplateTitle,   // Label(id) less its last character (English) or two (Dutch), + " pw"
    ProgramOptions,  // PlainLabel(306) + " " + lower-cased PlainLabel(30)
    CircleTitle,     // label id and 324, plain, the second lower-cased; the order by language
};

struct Place {
    const char* dialog;
    uint16_t id;
    Kind kind;
    int16_t x1;  // a button's or a dialog's width, or a left edge
    int16_t x2 = 0;  // a right edge
    int16_t label_x = 0;
    Text text = Text::Label;
};

// The dialogs and their labelled controls.
const Place kPlaces[] = {
    // The Run dialog.
    {"run", 24, Kind::Title, 480, 0, 0, Text::Plain},
    {"run", 353, Kind::Input, 27, 472, 6},
    {"run", 335, Kind::Button, 100},
    {"run", 18, Kind::Button, 100},
    // The password and parameters prompts (at their narrowest: 166 + 78 wide).
    {"password prompt", 312, Kind::Title, 244, 0, 0, Text::Plain},
    {"password prompt", 312, Kind::Input, 24, 236, 6, Text::PasswordLabel},
    {"parameters prompt", 330, Kind::Title, 244, 0, 0, Text::Plain},
    {"parameters prompt", 330, Kind::Input, 24, 236, 6},
    // Choosing a circle slot.
    {"circle open", 12, Kind::Title, 315, 0, 0, Text::CircleTitle},
    {"circle open", 324, Kind::Cluster, 30, 307, 0, Text::Plural},
    {"circle modify", 23, Kind::Title, 315, 0, 0, Text::CircleTitle},
    // The new object dialog.
    {"new object", 303, Kind::Title, 260, 0, 0, Text::Plain},
    {"new object", 304, Kind::Cluster, 30, 252},
    {"new object", 305, Kind::Item, 30, 230},
    {"new object", 306, Kind::Item, 30, 230},
    // The group dialog, new and modified.
    {"group", 307, Kind::Title, 277, 0, 0, Text::Plain},
    {"group", 322, Kind::Title, 277, 0, 0, Text::Plain},
    {"group", 309, Kind::Input, 30, 269, 6},
    {"group", 312, Kind::Button, 87},
    {"group", 313, Kind::Button, 100},
    // The program dialog, of a group and of a circle slot.
    {"program", 308, Kind::Title, 480, 0, 0, Text::Plain},
    {"program", 323, Kind::Title, 480, 0, 0, Text::Plain},
    {"program", 329, Kind::Input, 27, 472, 6},
    {"program", 328, Kind::Input, 27, 472, 6},
    {"program", 330, Kind::Input, 27, 472, 6},
    {"program", 309, Kind::Input, 27, 472, 6},
    {"program", 30, Kind::Button, 100, 0, 0, Text::WithDots},
    {"program", 335, Kind::Button, 100},
    {"program", 313, Kind::Button, 100},
    {"circle program", 23, Kind::Title, 480, 0, 0, Text::CircleTitle},
    {"circle program", 329, Kind::Input, 27, 472, 6},
    {"circle program", 328, Kind::Input, 27, 472, 6},
    {"circle program", 330, Kind::Input, 27, 472, 6},
    {"circle program", 309, Kind::Input, 27, 472, 6},
    {"circle program", 30, Kind::Button, 100, 0, 0, Text::WithDots},
    {"circle program", 335, Kind::Button, 100},
    {"circle program", 340, Kind::Button, 100},
    // The program options.
    {"program options", 306, Kind::Title, 333, 0, 0, Text::ProgramOptions},
    {"program options", 338, Kind::Cluster, 30, 217},
    {"program options", 333, Kind::Item, 30, 195},
    {"program options", 334, Kind::Item, 30, 195},
    {"program options", 337, Kind::Cluster, 30, 217},
    {"program options", 331, Kind::Item, 30, 195},
    {"program options", 332, Kind::Item, 30, 195},
    {"program options", 312, Kind::Button, 87},
    // The security dialog, of a group and of a program.
    {"group security", 312, Kind::Title, 149, 0, 0, Text::Plain},
    {"group security", 311, Kind::Cluster, 30, 141},
    {"group security", 314, Kind::Item, 30, 118},
    {"group security", 315, Kind::Item, 30, 118},
    {"group security", 316, Kind::Item, 30, 118},
    {"group security", 321, Kind::Input, 30, 141, 6},
    {"group security", 312, Kind::Input, 30, 141, 6, Text::PasswordLabel},
    {"program security", 311, Kind::Cluster, 30, 141},
    {"program security", 339, Kind::Item, 30, 118},
    {"program security", 315, Kind::Item, 30, 118},
    {"program security", 321, Kind::Input, 30, 141, 6},
    {"program security", 312, Kind::Input, 30, 141, 6, Text::PasswordLabel},
    // Choosing a hot key and an icon.
    {"hot key", 313, Kind::Title, 230, 0, 0, Text::Plain},
    {"hot key", 319, Kind::List, 30, 222, 3},
    {"icon", 302, Kind::Title, 150, 0, 0, Text::Plain},
    {"icon", 301, Kind::List, 32, 142, 5},
    // The preferences.
    {"preferences", 31, Kind::Title, 260, 0, 0, Text::Plain},
    {"preferences", 38, Kind::Input, 30, 252, 6},
    {"preferences", 30, Kind::Cluster, 30, 252},
    {"preferences", 44, Kind::Item, 30, 230},
    {"preferences", 43, Kind::Item, 30, 230},
    {"preferences", 200, Kind::Item, 30, 230},
    {"preferences", 349, Kind::Item, 30, 230},
    {"preferences", 60, Kind::Item, 30, 230},
    {"preferences", 201, Kind::Slider, 39, 252, 5},
    // The templates.
    {"templates", 345, Kind::Title, 446, 0, 0, Text::Plain},
    {"templates", 20, Kind::Input, 216, 438, 6},
    {"templates", 325, Kind::Cluster, 327, 438, 0, Text::TemplateTitle},
    {"templates", 346, Kind::Item, 327, 415},
    {"templates", 347, Kind::Item, 327, 415},
    {"templates", 300, Kind::Cluster, 216, 326, 0, Text::TemplateTitle},
    {"templates", 314, Kind::Item, 216, 304},
    {"templates", 315, Kind::Item, 216, 304},
    {"templates", 338, Kind::Cluster, 28, 215},
    {"templates", 348, Kind::Item, 28, 195},
    {"templates", 334, Kind::Item, 28, 195},
    {"templates", 337, Kind::Cluster, 28, 215},
    {"templates", 331, Kind::Item, 28, 195},
    {"templates", 332, Kind::Item, 28, 195},
    // The about box.
    {"about", 73, Kind::Title, 396, 0, 0, Text::Plain},
    // Question boxes; the title at the narrowest box, Yes and No without Cancel (121 + 78 wide).
    {"question", 7, Kind::Button, 70},
    {"question", 8, Kind::Button, 70},
    {"question", 6, Kind::Button, 70},
    {"question", 321, Kind::Title, 199, 0, 0, Text::Plain},
    // The help window's Back button.
    {"help", 74, Kind::Button, 46},
    // The file browser.
    {"file browser", 335, Kind::Title, 508, 0, 0, Text::Plain},
    {"file browser", 22, Kind::List, 201, 500, 0},
    {"file browser", 21, Kind::List, 24, 500, 0},
    {"file browser", 20, Kind::Input, 24, 500, 1},
    // The communication settings.
    {"communication", 32, Kind::Title, 304, 0, 0, Text::Plain},
    {"communication", 55, Kind::Cluster, 184, 296},
    {"communication", 57, Kind::Item, 184, 272},
    {"communication", 56, Kind::Item, 184, 272},
    {"communication", 45, Kind::Cluster, 30, 183},
    {"communication", 46, Kind::Item, 30, 155},
    {"communication", 52, Kind::Item, 30, 155},
    {"communication", 53, Kind::Item, 30, 155},
    {"communication", 34, Kind::Cluster, 30, 183},
    {"communication", 35, Kind::Item, 30, 155},
    {"communication", 36, Kind::Item, 30, 155},
    // The date and time.
    {"date and time", 50, Kind::Title, 260, 0, 0, Text::Plain},
    {"date and time", 59, Kind::Input, 142, 252, 6},
    {"date and time", 58, Kind::Input, 30, 141, 6},
    // The mouse settings.
    {"mouse", 49, Kind::Title, 261, 0, 0, Text::Plain},
    {"mouse", 47, Kind::Input, 31, 253, 6},
    {"mouse", 40, Kind::Slider, 40, 253, 5},
    {"mouse", 41, Kind::Slider, 40, 253, 5},
    {"mouse", 42, Kind::Slider, 40, 253, 5},
};

// The room a place gives its text, in pixels.
int Room(const Place& p) {
    switch (p.kind) {
        case Kind::Button: return p.x1 - 4;
        case Kind::Item: return (p.x2 - p.x1) - 9 - 26 - 2;
        case Kind::Title: return p.x1 - 46;
        case Kind::Cluster: return p.x2 - (p.x1 + 5) + 1;
        case Kind::Input: return p.x2 - (p.x1 + p.label_x) + 1;
        case Kind::List: return p.x2 - (p.x1 - 5 + p.label_x) + 1;
        case Kind::Slider: return p.x2 - (p.x1 - 9 + p.label_x) + 1;
    }
    return 0;
}

PString Lower(PString s) {
    for (size_t i = 0; i < s.size(); ++i) s[i] = char(std::tolower(uint8_t(s[i])));
    return s;
}

PString Shown(TextCatalog& c, const Place& p) {
    const PString label = c.Label(p.id);
    switch (p.text) {
        case Text::Label: return label;
        case Text::Plain: return c.PlainLabel(p.id);
        case Text::WithDots: return label + "...";
        case Text::PasswordLabel: return label.substr(0, label.size() - 3);
        case Text::Plural: return label + "s";
        case Text::TemplateTitle:
            return label.substr(0, label.size() - (CurrentLanguage == LanguageDutch ? 2 : 1)) + " pw";
        case Text::ProgramOptions: return c.PlainLabel(306) + " " + Lower(c.PlainLabel(30));
        case Text::CircleTitle:
            return CurrentLanguage == LanguageDutch
                       ? c.PlainLabel(324) + " " + Lower(c.PlainLabel(p.id))
                       : c.PlainLabel(p.id) + " " + Lower(c.PlainLabel(324));
    }
    return label;
}

// The text as drawn: without the "~" marks, which only underline.
PString WithoutMarks(const PString& s) {
    PString out;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != '~') out += s[i];
    return out;
}

// The upper-cased hot letter of a marked text, 0 for none.
char HotLetter(const PString& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '~') return char(std::toupper(uint8_t(s[i + 1])));
    return 0;
}

class LabelPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        // The three fonts of the toolkit are the first blocks after the settings.
        std::ifstream in(RESOURCE_FILE, std::ios::binary);
        file_.assign(std::istreambuf_iterator<char>(in), {});
        size_t at = kSettingsBlockSize;
        for (int i = 0; i < 3; ++i) {
            ASSERT_LE(at + 2, file_.size());
            const size_t size = file_[at] | file_[at + 1] << 8;
            fonts_[i] = Font(reinterpret_cast<const uint8_t*>(file_.data() + at + 2));
            at += 2 + size;
        }
        ASSERT_LE(at, file_.size());
    }
    void TearDown() override { CurrentLanguage = LanguageEnglish; }

    Font FontOf(Kind kind) const {
        if (kind == Kind::Title) return SystemFont;
        return kind == Kind::Item ? fonts_[2] : fonts_[0];
    }

    std::string file_;
    Font fonts_[3];
};

TEST_F(LabelPlaces, EveryLabelFitsItsPlaceInBothLanguages) {
    TextCatalog catalogue;
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        CurrentLanguage = language;
        for (const Place& p : kPlaces) {
            const PString text = WithoutMarks(Shown(catalogue, p));
            ASSERT_FALSE(text.empty()) << p.dialog << ", label " << p.id;
            const int width = TextWidth(FontOf(p.kind), text);
            EXPECT_LE(width, Room(p)) << (language == LanguageDutch ? "Dutch " : "English ")
                                      << p.dialog << ", label " << p.id << " \""
                                      << text.view() << "\"";
        }
    }
}

TEST_F(LabelPlaces, TheHotLettersOfADialogDiffer) {
    TextCatalog catalogue;
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        CurrentLanguage = language;
        std::map<std::string, std::map<char, uint16_t>> taken;
        for (const Place& p : kPlaces) {
            // Titles are drawn as they are; they select nothing.
            if (p.kind == Kind::Title || p.kind == Kind::Cluster) continue;
            const char letter = HotLetter(Shown(catalogue, p));
            if (letter == 0) continue;
            auto [it, fresh] = taken[p.dialog].emplace(letter, p.id);
            EXPECT_TRUE(fresh) << (language == LanguageDutch ? "Dutch " : "English ") << p.dialog
                               << ": labels " << it->second << " and " << p.id << " share "
                               << letter;
        }
    }
}

}  // namespace
