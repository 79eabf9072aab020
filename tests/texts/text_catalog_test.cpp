// The text catalogue: every label, error text and message in both languages, the product
// name put into the texts that carry it, the base catalogue, and an unknown language.
#include "texts/text_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "system/heap.h"
#include "system/config.h"

using namespace orlo;

namespace {

// Pairs an id with the text expected for it. The same struct serves labels and error texts, whose
// numbers are independent: 5 is "Version" as a label and "Entrance not allowed" as an error code.
// EXPECT_EQ sets the text against a std::string, so contents are compared and not pointers.
struct IdText {
    uint16_t id;
    const char* text;
};

// Every error text and label of the English table, as written out for the user.
const IdText kEnglishErrorTexts[] = {
    {0, ""},
    {2, "File not found"},
    {3, "Invalid drive or path"},
    {4, "Too many open files"},
    {5, "Entrance not allowed"},
    {6, "Inappropriate handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {15, "Invalid drive"},
    {16, "Attempt to remove current directory"},
    {18, "File(s) not found"},
    {19, "Disk write-protected"},
    {21, "Drive not ready"},
    {23, "Data error (CRC)"},
    {25, "Seek error"},
    {26, "Unknown medium type"},
    {27, "Sector not found"},
    {28, "Printer out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Disk change invalid"},
    {35, "FCB unavailable"},
    {37, "File already exists"},
    {38, "Cannot make directory"},
    {39, "Net write fault"},
    {40, "Drive not ready"},
    {80, "File already exists"},
    {82, "Cannot make directory"},
    {150, "Disk is write-protected"},
    {152, "Drive is not ready"},
    {160, "PRN device not ready"},
    {224, "Invalid date; modification ignored"},
    {225, "Invalid time; modification ignored"},
    {226, "No valid drives found"},
    {227, "Library file not found"},
    {228, "No more groups allowed"},
    {229, "Orlo could not load the data file"},
    {230, "The Name field can not be empty"},
    {231, "The passwords do not match"},
    {232, "No more programs allowed"},
    {233, "Orlo could not save the desktop"},
    {234, "That was not the correct password"},
    {235, "The work directory is invalid"},
    {236, "Could not locate COMMAND.COM"},
    {237, "Not enough memory for online help"},
};

// A pair of tildes encloses the hot letter, so "E~x~it Orlo" marks the x. Ids have gaps, and one
// text may stand under several ids, as "~O~pen" does under 12 and 33. An entry added here must
// also be reflected in the count of 134 checked against both language tables further down.
const IdText kEnglishLabels[] = {
    {1, "Error"},
    {5, "Version"},
    {6, "Cancel"},
    {7, "~Y~es"},
    {8, "~N~o"},
    {10, "~F~ile"},
    {11, "~N~ew..."},
    {12, "~O~pen"},
    {13, "~S~ave"},
    {14, "~D~elete"},
    {15, "~C~lose"},
    {16, "~C~hange directory..."},
    {18, "~D~OS session"},
    {19, "E~x~it Orlo"},
    {20, "~N~ame mask"},
    {21, "~F~ile list"},
    {22, "~D~irectories"},
    {23, "~M~odify..."},
    {24, "~R~un..."},
    {30, "~O~ptions"},
    {31, "~P~references..."},
    {32, "~C~ommunication..."},
    {33, "~O~pen"},
    {34, "Language"},
    {35, "~E~nglish"},
    {36, "~D~utch"},
    {38, "~U~ser name"},
    {39, "~E~xplain action"},
    {40, "~S~ensitivity"},
    {41, "~D~ouble click delay"},
    {42, "~C~ursor blink interval"},
    {43, "~S~how introduction screen"},
    {44, "~A~utomatic save options"},
    {45, "Sound"},
    {46, "Err~o~r messages"},
    {47, "~T~est area"},
    {48, "Try double click"},
    {49, "~M~ouse..."},
    {50, "~D~ate and time..."},
    {51, "Date format"},
    {52, "~Q~uestions"},
    {53, "~N~ormal messages"},
    {55, "Time format"},
    {56, "~2~4 hour"},
    {57, "~1~2 hour"},
    {58, "~T~ime"},
    {59, "~D~ate"},
    {60, "~C~onfirm exit to DOS"},
    {70, "~P~revious topic"},
    {72, "~H~ow to use Help"},
    {73, "~A~bout Orlo..."},
    {74, "Back"},
    {200, "~E~nable screen saver"},
    {201, "Sa~v~e screen after ... minutes"},
    {210, "Sunday"},
    {211, "Monday"},
    {212, "Tuesday"},
    {213, "Wednesday"},
    {214, "Thursday"},
    {215, "Friday"},
    {216, "Saturday"},
    {220, "January"},
    {221, "February"},
    {222, "March"},
    {223, "April"},
    {224, "May"},
    {225, "June"},
    {226, "July"},
    {227, "August"},
    {228, "September"},
    {229, "October"},
    {230, "November"},
    {231, "December"},
    {300, "~G~roups"},
    {301, "~I~cons"},
    {302, "~I~con"},
    {303, "New object"},
    {304, "~O~bject"},
    {305, "Program ~G~roup"},
    {306, "~P~rogram"},
    {307, "New group"},
    {308, "New program"},
    {309, "~N~ame"},
    {310, "Hotkey"},
    {311, "Secure"},
    {312, "~P~assword..."},
    {313, "~B~rowse key..."},
    {314, "~O~pening"},
    {315, "~M~odifying"},
    {316, "~C~losing (!)"},
    {317, "From 0..9: "},
    {318, "From A..Z: "},
    {319, "~K~eys"},
    {320, "None"},
    {321, "~V~erify"},
    {322, "Modify group"},
    {323, "Modify program"},
    {324, "~C~ircle"},
    {325, "~P~rograms"},
    {326, "Message"},
    {328, "~F~ile name"},
    {329, "~W~ork directory"},
    {330, "~P~arameters"},
    {331, "~G~et confirmation"},
    {332, "~A~sk for parameters"},
    {333, "~W~ait for keystroke"},
    {334, "~C~lear screen"},
    {335, "Brow~s~e file..."},
    {336, "Menu ~N~ame"},
    {337, "Before running"},
    {338, "After running"},
    {339, "~R~unning"},
    {340, "~B~rowse icon..."},
    {341, "~T~ools"},
    {342, "~S~hutdown..."},
    {343, "~O~S screen"},
    {344, "~T~ake a break..."},
    {345, "~T~emplates..."},
    {346, "~R~unning"},
    {347, "Mo~d~ifying"},
    {348, "~W~ait for keystroke"},
    {349, "Always save ~d~esktop"},
    {350, "Save ~d~esktop"},
    {351, "the group"},
    {352, "the program"},
    {353, "~C~ommand"},
    {354, "~D~ialer..."},
    {355, "~P~ersons"},
    {356, "~C~all"},
    {357, "C~O~M port"},
    {367, "~E~xit"},
    {368, "the person"},
    {369, "~H~ome"},
    {370, "~W~ork"},
};

// Octal 235 is the byte 0x9D, which introduces a style code; the letter after it selects the
// style. An octal escape ends after three digits, whereas a hex escape would take the B or b that
// follows as another digit. Adjacent literals are joined, so BOLD "Orlo" PLAIN is one string.
#define BOLD "\235B"
#define PLAIN "\235b"

// The expected lines of one message, in order. An empty string stands for a blank line and counts
// as a line, so message 3 has seven lines, one of them blank.
struct MessageLines {
    uint16_t id;
    std::vector<std::string> lines;
};

// The English messages, line by line.
const MessageLines kEnglishMessages[] = {
    {3,
     {"Orlo was not able to open the help file.", "Make sure it is in the same directory as",
      "the executive file(s).", "", "If the DOS version number is lower than 3.0,",
      "then refer to the documentation file on how", "to specify an environment variable."}},
    {4,
     {BOLD "Help Function Error" PLAIN, "", "Orlo could not load the text from its",
      "help file. Either the text is not available,", "or an error occured while loading it."}},
    {14, {"Delete %1 \"%2\" ?"}},
    {19, {"This will end your Orlo session."}},
    {312, {"Enter the password required to %1", "%2 \"%3\"..."}},
    {321,
     {"This group is protected against closing.", "", "To prevent you from making mistakes,",
      "enter the password required to %1", "%2 \"%3\"..."}},
    {327,
     {"The current group is protected against", "closing with a password.", "",
      "While it is open you can only run programs",
      "in the group; no others actions are allowed."}},
    {331, {"Run \"%1\" ?"}},
    {332, {"Enter the parameters for the program", "\"%1\"..."}},
    {342,
     {"Orlo has saved its data and successfully", "parked %1 harddisk%2.", "",
      "You may now turn off your computer, or", "press Enter to return to Orlo."}},
    {344,
     {"Orlo will now disable the display.", "", "The " BOLD "only" PLAIN " way to return to Orlo",
      "is to press Shift for three seconds."}},
    {350,
     {"Orlo could not save the desktop for", "an unknown reason.", "",
      "Because Orlo can not fix the problem,", "it will continue the current action."}},
    {356,
     {"The phone should be connected to", "your modem on COM port %1.", "",
      "First pick up the phone, then select", "the \"Home\" or \"Work\" button to call", "%2."}},
};

// Expected for message 2 of the full catalogue in English and Dutch, and for each id tried on the
// base catalogue. The wording is English in either language.
const std::vector<std::string> kResourceFailure = {
    "There were problems with locating or",
    "loading the overlay file. Make sure it",
    "is in the same directory as the",
    "executable file(s).",
    "",
    "Refer to the documentation file for",
    "further information.",
};

// Dutch texts that must read exactly so.
const IdText kDutchLabels[] = {
    {7, "~J~a"},
    {10, "~B~estand"},
    {13, "Op~s~laan"},
    {19, "~A~fsluiten"},
    {35, "~E~ngels"},
    {36, "~N~ederlands"},
    {70, "~V~orig onderwep"},
    {73, "~O~ver Orlo..."},
    {201, "~I~nbrandbescherming na .. minuten"},
    {325, "~P~rogramma's"},
    {337, "V\xF3\xF3r opstarten"},
    {341, "~T~aken"},
    {344, "~P~auzeren..."},
    {345, "Sja~b~lonen..."},
};

// Codes 19 and 150 share one Dutch text although their English texts differ, so both are pinned
// here.
const IdText kDutchErrorTexts[] = {
    {2, "Bestand niet gevonden"},
    {19, "Disk(ette) beschermd tegen schrijven"},
    {150, "Disk(ette) beschermd tegen schrijven"},
    {229, "Orlo kon het databestand niet laden"},
    {236, "COMMAND.COM niet gevonden"},
};

// Copies the texts out of the linked list, so the result stays valid after the next message
// replaces the nodes. A list whose First is null gives an empty vector.
std::vector<std::string> Lines(const LineList& list) {
    std::vector<std::string> out;
    for (const LineNode* n = list.First; n != nullptr; n = n->Next)
        out.push_back(n->GetText().str());
    return out;
}

// Each fixture starts in English with the product name "Orlo", and leaves the heap as it
// found it.
class CatalogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Measured before the test body allocates anything. The fixture's catalogue has already
        // been constructed by now, so its construction does not count as a difference at the end.
        start_ = FreeMemory();
        CurrentLanguage = LanguageEnglish;
        // The whole record is kept, so a test may overwrite the product name without affecting the
        // tests after it.
        saved_ = Config;
    }
    void TearDown() override {
        CurrentLanguage = LanguageEnglish;
        Config = saved_;
        // The last message still holds its lines on the heap, and the catalogue member is
        // destroyed only after TearDown. Without this call the comparison below would report those
        // lines as left allocated.
        catalog_.ClearLines();
        EXPECT_EQ(FreeMemory(), start_) << "heap memory left allocated";
    }

    // Loads the message and returns copies of its lines; the catalogue keeps the originals until
    // the next message. CurrentLanguage stays at the given language afterwards, and several tests
    // rely on that when they go on to read labels or error texts.
    std::vector<std::string> MessageIn(uint8_t language, uint16_t id) {
        CurrentLanguage = language;
        catalog_.Message(id);
        return Lines(catalog_);
    }

    TextCatalog catalog_;

  private:
    uint32_t start_ = 0;
    ConfigRecord saved_{};
};

// ---- labels and error texts ----

TEST_F(CatalogTest, EveryEnglishLabelIsTheListedText) {
    for (const IdText& e : kEnglishLabels)
        EXPECT_EQ(catalog_.Label(e.id).str(), e.text) << "label " << e.id;
}

// Runs in the English set by SetUp. The list includes code 0, whose text is empty and not the
// generic one with a number.
TEST_F(CatalogTest, EveryEnglishErrorTextIsTheListedText) {
    for (const IdText& e : kEnglishErrorTexts)
        EXPECT_EQ(catalog_.DosErrorText(e.id).str(), e.text) << "code " << e.id;
}

TEST_F(CatalogTest, DutchTextsReadAsGiven) {
    CurrentLanguage = LanguageDutch;
    for (const IdText& e : kDutchLabels)
        EXPECT_EQ(catalog_.Label(e.id).str(), e.text) << "label " << e.id;
    for (const IdText& e : kDutchErrorTexts)
        EXPECT_EQ(catalog_.DosErrorText(e.id).str(), e.text) << "code " << e.id;
}

// Every English text has a Dutch twin, with a hot letter exactly where English has one.
TEST_F(CatalogTest, EveryTextHasADutchTwinWithTheSameMarkup) {
    // Accepts a text with no tilde, or with exactly two that enclose a single character. For
    // "E~x~it Orlo" a is 1 and b is 3, which is a + 2, and no third tilde follows. With a lone
    // tilde b is npos, so the first condition fails and the search from b + 1 is not reached.
    auto hot_letter_ok = [](const std::string& s) {
        const size_t a = s.find('~');
        if (a == std::string::npos) return true;
        const size_t b = s.find('~', a + 1);
        return b == a + 2 && s.find('~', b + 1) == std::string::npos;
    };
    for (const IdText& e : kEnglishLabels) {
        CurrentLanguage = LanguageEnglish;
        const std::string english = catalog_.Label(e.id).str();
        CurrentLanguage = LanguageDutch;
        const std::string dutch = catalog_.Label(e.id).str();
        EXPECT_FALSE(dutch.empty()) << "label " << e.id;
        // The same words in both languages: three labels and four month names.
        const bool same_word = e.id == 22 || e.id == 304 || e.id == 330 || e.id == 223 ||
                               e.id == 228 || e.id == 230 || e.id == 231;
        // For the words listed above nothing is demanded either way; the remaining labels must
        // differ between the languages, which catches an English text copied into the Dutch table.
        if (!same_word) {
            EXPECT_NE(dutch, english) << "label " << e.id << " is not translated";
        }
        EXPECT_TRUE(hot_letter_ok(english)) << "label " << e.id << ": " << english;
        EXPECT_TRUE(hot_letter_ok(dutch)) << "label " << e.id << ": " << dutch;
        // Only the presence of a hot letter has to agree, not the letter itself: "~Y~es" and
        // "~J~a" pass together, while a marked text beside an unmarked one fails.
        EXPECT_EQ(english.find('~') == std::string::npos, dutch.find('~') == std::string::npos)
            << "label " << e.id << ": " << english << " / " << dutch;
    }
    for (const IdText& e : kEnglishErrorTexts) {
        // Code 0 has an empty text in both languages, so the checks for a non-empty and translated
        // text do not apply to it.
        if (e.id == 0) continue;
        CurrentLanguage = LanguageDutch;
        const std::string dutch = catalog_.DosErrorText(e.id).str();
        EXPECT_FALSE(dutch.empty()) << "code " << e.id;
        // A code with no text of its own still yields the generic text, which is not empty and
        // differs from the English one. Looking for its wording is what tells a real translation
        // from that fallback.
        EXPECT_EQ(dutch.find("DOS foutcode"), std::string::npos)
            << "code " << e.id << " has no text";
        EXPECT_NE(dutch, e.text) << "code " << e.id << " is not translated";
    }
}

TEST_F(CatalogTest, IdsWithoutALabelGiveEmptyStrings) {
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        CurrentLanguage = language;
        // These ids lie in gaps of the label list or at the ends of the 16-bit range. 371 is one
        // past the last label, and 327 has a message but no label, which shows that the two
        // numberings are looked up apart.
        for (uint16_t id : {0, 2, 9, 54, 327, 371, 65535})
            EXPECT_EQ(catalog_.Label(id).size(), 0u) << id;
    }
}

// One expected result of PlainLabel, with the language to set before the call.
struct PlainCase {
    uint8_t language;
    uint16_t id;
    const char* plain;
};

TEST_F(CatalogTest, PlainLabelDropsTheMarksAndTheTrailingDots) {
    // Only dots at the very end are removed: "~N~ew..." becomes "New", while "From 0..9: " keeps
    // its dots and its final blank. Label 316 keeps its "(!)" because that is not a run of dots.
    // Id 9 has no label, so the empty string must pass through the trimming unchanged.
    const PlainCase cases[] = {
        {LanguageEnglish, 11, "New"},
        {LanguageEnglish, 73, "About Orlo"},
        {LanguageEnglish, 16, "Change directory"},
        {LanguageEnglish, 316, "Closing (!)"},
        {LanguageEnglish, 201, "Save screen after ... minutes"},  // inner dots stay
        {LanguageEnglish, 317, "From 0..9: "},
        {LanguageEnglish, 19, "Exit Orlo"},
        {LanguageEnglish, 1, "Error"},
        {LanguageDutch, 13, "Opslaan"},
        {LanguageDutch, 73, "Over Orlo"},
        {LanguageDutch, 201, "Inbrandbescherming na .. minuten"},
        {LanguageEnglish, 9, ""},
    };
    for (const PlainCase& c : cases) {
        CurrentLanguage = c.language;
        EXPECT_EQ(catalog_.PlainLabel(c.id).str(), c.plain) << "label " << c.id;
    }
}

// One expected result of DosErrorText, with the language to set before the call.
struct ErrorCase {
    uint8_t language;
    uint16_t code;
    const char* text;
};

TEST_F(CatalogTest, CodesWithoutATextGiveTheGenericTextWithTheNumber) {
    // The codes sit next to the ranges that have texts: 223 is just before 224 and 238 just after
    // 237. 65535 is the largest code and shows that all five digits are written. Code 0 is the
    // exception, giving an empty string and not a generic text with the number 0.
    const ErrorCase cases[] = {
        {LanguageEnglish, 1, "DOS error number 1"},
        {LanguageEnglish, 9, "DOS error number 9"},
        {LanguageEnglish, 100, "DOS error number 100"},
        {LanguageEnglish, 238, "DOS error number 238"},
        {LanguageEnglish, 65535, "DOS error number 65535"},
        {LanguageDutch, 1, "DOS foutcode 1"},
        {LanguageDutch, 223, "DOS foutcode 223"},
        {LanguageDutch, 65535, "DOS foutcode 65535"},
        {LanguageEnglish, 0, ""},
        {LanguageDutch, 0, ""},
    };
    for (const ErrorCase& c : cases) {
        CurrentLanguage = c.language;
        EXPECT_EQ(catalog_.DosErrorText(c.code).str(), c.text) << "code " << c.code;
    }
}

// ---- messages ----

TEST_F(CatalogTest, EveryEnglishMessageHasItsLinesInOrder) {
    // Comparing whole vectors checks the number of lines, their order and the blank ones in a
    // single step.
    for (const MessageLines& m : kEnglishMessages)
        EXPECT_EQ(MessageIn(LanguageEnglish, m.id), m.lines) << "message " << m.id;
}

// Collects which of the three parameter marks occur anywhere in the lines. As a set it ignores
// order and repetition, which lets a translation move them: message 312 has %1 before %2 in
// English and %2 before %1 in Dutch, and both give the same set.
std::set<std::string> Placeholders(const std::vector<std::string>& lines) {
    std::set<std::string> found;
    for (const std::string& l : lines)
        for (const char* p : {"%1", "%2", "%3"})
            if (l.find(p) != std::string::npos) found.insert(p);
    return found;
}

TEST_F(CatalogTest, EveryMessageHasADutchTwin) {
    for (const MessageLines& m : kEnglishMessages) {
        const std::vector<std::string> dutch = MessageIn(LanguageDutch, m.id);
        // The Dutch message normally has as many lines as the English one; the exceptions follow.
        // Message 4 grows from five lines to seven, and 327, 344 and 350 each take one more, so
        // 344 goes from four to five.
        size_t expected = m.lines.size();
        if (m.id == 4) expected = 7;
        if (m.id == 327 || m.id == 344 || m.id == 350) expected += 1;
        if (m.id == 356) expected = dutch.size();  // free
        EXPECT_EQ(dutch.size(), expected) << "message " << m.id;
        EXPECT_NE(dutch, m.lines) << "message " << m.id << " is not translated";
        std::set<std::string> wanted = Placeholders(m.lines);
        if (m.id == 342) wanted.erase("%2");  // the English plural ending has no use in Dutch
        EXPECT_EQ(Placeholders(dutch), wanted) << "message " << m.id;
    }
}

// Pins the exact Dutch wording of a few messages. The parameter marks stay unfilled here, because
// loading a message does not substitute them.
TEST_F(CatalogTest, DutchMessagesReadAsGiven) {
    EXPECT_EQ(MessageIn(LanguageDutch, 14), (std::vector<std::string>{"%1 \"%2\" verwijderen ?"}));
    EXPECT_EQ(MessageIn(LanguageDutch, 312),
              (std::vector<std::string>{"Geef het paswoord om %2", "\"%3\" te %1..."}));
    EXPECT_EQ(MessageIn(LanguageDutch, 19),
              (std::vector<std::string>{"Uw Orlo sessie wordt nu afgesloten."}));
    const std::vector<std::string> help = MessageIn(LanguageDutch, 4);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help[0], BOLD "Helpfunctie fout" PLAIN);
    const std::vector<std::string> file = MessageIn(LanguageDutch, 3);
    // An ASSERT ends the test at once, so the index below is not reached when the message did not
    // load.
    ASSERT_EQ(file.size(), 7u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. It gives 0 on a match and npos otherwise.
    EXPECT_EQ(file[0].rfind("Orlo ", 0), 0u) << "the product name opens the first line";
    EXPECT_EQ(help[2].rfind("Orlo ", 0), 0u) << "the product name opens the third line";
}

// Message 2 is not translated: both languages must give the same lines that the base catalogue
// hands out.
TEST_F(CatalogTest, MessageTwoIsTheResourceFileMessageInBothLanguages) {
    EXPECT_EQ(MessageIn(LanguageEnglish, 2), kResourceFailure);
    EXPECT_EQ(MessageIn(LanguageDutch, 2), kResourceFailure);
}

TEST_F(CatalogTest, AMessageReplacesTheLinesOfTheOneBefore) {
    EXPECT_EQ(MessageIn(LanguageEnglish, 3).size(), 7u);
    // Seven lines were held just before. A result of one shows that the old lines are dropped and
    // not added to, which would give eight.
    EXPECT_EQ(MessageIn(LanguageEnglish, 19).size(), 1u);
    EXPECT_EQ(catalog_.Count, 1);
    // Numbering starts again at 1 for each message and does not run on from the lines before.
    EXPECT_EQ(catalog_.First->Number, 1);
    for (uint16_t id : {0, 1, 5, 313, 999}) {
        // Fills the catalogue first, so that an empty result below proves that an id without a
        // message also clears the old lines.
        catalog_.Message(3);
        EXPECT_TRUE(MessageIn(LanguageEnglish, id).empty()) << "message " << id;
        EXPECT_EQ(catalog_.First, nullptr);
    }
}

// The about text comes complemented; complemented back it reads as a text.
TEST_F(CatalogTest, TheAboutTextIsHandedOutComplemented) {
    // The expected line count differs by language, so each language is paired with its own.
    for (auto [language, count] :
         {std::pair{LanguageEnglish, 30u}, std::pair{LanguageDutch, 35u}}) {
        CurrentLanguage = language;
        catalog_.Message(75);
        // Has to stop the test on failure, because the next line dereferences First.
        ASSERT_EQ(catalog_.Count, count);
        // The inversion is done in int, so the cast cuts it back to one byte: 0x9D becomes 0x62.
        // This is the style byte that opens the bold product name in the first line.
        EXPECT_EQ(uint8_t(catalog_.First->GetText()[0]), uint8_t(~0x9D)) << "stored complemented";
        // Complementing twice restores each byte. The product name must have been complemented
        // with the rest of the line, or it would not read as "Orlo" below.
        catalog_.ComplementLines(true);
        const std::vector<std::string> lines = Lines(catalog_);
        EXPECT_EQ(lines[0], BOLD "Orlo" PLAIN);
        // The style byte is compared as unsigned because char may be signed; 0x9D would then be
        // negative and fall outside the printable range.
        for (const std::string& l : lines)
            for (char ch : l) EXPECT_TRUE(uint8_t(ch) == 0x9D || (ch >= ' ' && ch <= '~')) << l;
    }
}

// With p1 the plain label for opening, p2 the one for the group and a name, the password
// prompt reads as two whole lines.
TEST_F(CatalogTest, ThePasswordPromptFillsToTwoCompleteLines) {
    const std::pair<uint8_t, std::vector<std::string>> cases[] = {
        {LanguageEnglish, {"Enter the password required to Opening", "the group \"Games\"..."}},
        {LanguageDutch, {"Geef het paswoord om de groep", "\"Games\" te Openen..."}},
    };
    for (const auto& [language, expected] : cases) {
        CurrentLanguage = language;
        // The message has to be loaded before the substitution, which works on the lines the
        // catalogue currently holds.
        catalog_.Message(312);
        // In English %1 becomes "Opening" and %2 "the group", giving "Enter the password required
        // to Opening". The Dutch text uses the same arguments in another order: %2 ends the first
        // line, and %3 and %1 fill the second. Labels come in the current language, so it must be
        // set before this call.
        catalog_.SubstituteParams(catalog_.PlainLabel(314), catalog_.PlainLabel(351), "Games");
        EXPECT_EQ(Lines(catalog_), expected);
    }
}

// ---- the product name ----

TEST_F(CatalogTest, TextsWithTheProductNameFollowTheConfiguration) {
    // Changed after the fixture was built, so the checks below hold only if the name is read from
    // the configuration when a text is asked for. TearDown puts the old record back.
    SetRecordString(Config.ProductName, 20, "Deskmate");
    EXPECT_EQ(catalog_.Label(19).str(), "E~x~it Deskmate");
    EXPECT_EQ(catalog_.Label(73).str(), "~A~bout Deskmate...");
    EXPECT_EQ(catalog_.PlainLabel(73).str(), "About Deskmate");
    EXPECT_EQ(MessageIn(LanguageEnglish, 3)[0], "Deskmate was not able to open the help file.");
    EXPECT_EQ(MessageIn(LanguageEnglish, 4)[2], "Deskmate could not load the text from its");
    EXPECT_EQ(MessageIn(LanguageDutch, 3)[0].rfind("Deskmate ", 0), 0u);
    // The Dutch text is expected because the call to MessageIn above left the language at Dutch.
    EXPECT_EQ(catalog_.Label(73).str(), "~O~ver Deskmate...");
    // The Dutch label does not carry the product name, so a new name leaves it as it was, unlike
    // its English twin.
    EXPECT_EQ(catalog_.Label(19).str(), "~A~fsluiten");
    // The literal name elsewhere stays.
    EXPECT_EQ(MessageIn(LanguageEnglish, 19)[0], "This will end your Orlo session.");
    // Needs the language that the MessageIn call above has set back to English. Error texts spell
    // the name out and do not follow the configuration.
    EXPECT_EQ(catalog_.DosErrorText(229).str(), "Orlo could not load the data file");
    EXPECT_EQ(MessageIn(LanguageEnglish, 342)[4], "press Enter to return to Orlo.");
}

// ---- an unknown language ----

TEST_F(CatalogTest, AnUnknownLanguageGivesNoMessageLinesButEnglishLabels) {
    for (uint8_t language : {uint8_t(2), uint8_t(255)}) {
        // Message 2 is included because it has lines in English and Dutch; with an unknown
        // language it must be empty too.
        for (uint16_t id : {2, 3, 19, 75}) {
            catalog_.Message(3);
            EXPECT_TRUE(MessageIn(language, id).empty()) << "message " << id;
        }
        // MessageIn has left the unknown language set. Labels and error texts then fall back to
        // English, the generic error text included, while messages give no lines at all.
        EXPECT_EQ(catalog_.Label(12).str(), "~O~pen");
        EXPECT_EQ(catalog_.PlainLabel(11).str(), "New");
        EXPECT_EQ(catalog_.DosErrorText(2).str(), "File not found");
        EXPECT_EQ(catalog_.DosErrorText(1).str(), "DOS error number 1");
    }
}

// ---- form of the texts ----

// Every byte is printable ASCII, a bold or plain code, the product name's place, or the
// accented o of one Dutch label; no message line is longer than a filled line may be.
TEST_F(CatalogTest, TextsHoldOnlyPrintableBytesAndWholeStyleCodes) {
    // Reads the tables directly and not through the catalogue, so each text is seen with the
    // product name's place still unfilled.
    for (const LanguageTable* table : {&EnglishTexts, &DutchTexts}) {
        // The ASSERT inside returns from this lambda only, so a broken style code ends the check
        // of that one text and the loops go on with the others.
        auto check = [&](const char* text, const std::string& where) {
            const std::string s = text;
            for (size_t i = 0; i < s.size(); ++i) {
                const uint8_t ch = uint8_t(s[i]);
                if (ch == 0x9D) {
                    // The style byte must be followed by its letter; at the end of a text there
                    // would be none to read.
                    ASSERT_LT(i + 1, s.size()) << where;
                    EXPECT_TRUE(s[i + 1] == 'B' || s[i + 1] == 'b') << where;
                    // Steps over the letter, and the loop's own increment then moves past it, so
                    // the two bytes are taken as one code.
                    ++i;
                    continue;
                }
                // The accented byte is accepted only when the whole text is this one label, so it
                // is still reported anywhere else.
                const bool accented = ch == 0xF3 && s == "V\xF3\xF3r opstarten";
                EXPECT_TRUE((ch >= ' ' && ch <= '~') || ch == uint8_t(kProductName) || accented)
                    << where << ": byte " << int(ch);
            }
        };
        for (const CatalogText& t : table->Labels) check(t.Text, "label " + std::to_string(t.Id));
        for (const CatalogText& t : table->ErrorTexts)
            check(t.Text, "code " + std::to_string(t.Id));
        for (const CatalogMessage& m : table->Messages)
            for (const char* line : m.Lines) {
                check(line, "message " + std::to_string(m.Id));
                // Counts the bytes as stored: a style code takes two, a parameter mark two, and
                // the product name's place only one, whatever the length of the name.
                EXPECT_LE(std::string(line).size(), 79u) << "message " << m.Id << ": " << line;
            }
        // The English tests above look up only the ids they list, so an extra entry would go
        // unnoticed there; the totals catch it. 134 is the length of the label list, 47 that of
        // the error list without code 0, and 14 the 13 listed messages plus the about text, number
        // 75.
        EXPECT_EQ(table->Labels.size(), 134u);
        EXPECT_EQ(table->ErrorTexts.size(), 47u);
        EXPECT_EQ(table->Messages.size(), 14u);
    }
}

// ---- the base catalogue and the slots ----

TEST_F(CatalogTest, TheBaseCatalogueKnowsOnlyTheResourceFileMessage) {
    BaseCatalog base;
    for (uint8_t language : {LanguageEnglish, LanguageDutch, uint8_t(7)}) {
        CurrentLanguage = language;
        // Neither the id nor the language matters to the base class: even an id such as 999 gives
        // the same lines, where the full catalogue would give none.
        for (uint16_t id : {0, 2, 3, 19, 999}) {
            base.Message(id);
            EXPECT_EQ(Lines(base), kResourceFailure) << "message " << id;
        }
        EXPECT_EQ(base.Label(11).size(), 0u);
        EXPECT_EQ(base.PlainLabel(11).size(), 0u);
        EXPECT_EQ(base.DosErrorText(2).size(), 0u);
        // The base has no generic text either: code 1 gives an empty string, not one with the
        // number.
        EXPECT_EQ(base.DosErrorText(1).size(), 0u);
    }
}

TEST_F(CatalogTest, TheCatalogueAnswersThroughItsBaseAndGivesBackItsMemory) {
    // Taken before the catalogue is created, so the final comparison covers the object itself as
    // well as its lines and the copy.
    const uint32_t before = FreeMemory();
    TextCatalog* full = new TextCatalog;
    ASSERT_NE(full, nullptr);
    BaseCatalog* as_base = full;
    CurrentLanguage = LanguageDutch;
    // Called through a base pointer, yet the Dutch text comes back, so the derived class answers.
    // A plain BaseCatalog would return an empty string.
    EXPECT_EQ(as_base->Label(7).str(), "~J~a");
    EXPECT_EQ(as_base->PlainLabel(10).str(), "Bestand");
    EXPECT_EQ(as_base->DosErrorText(2).str(), "Bestand niet gevonden");
    as_base->Message(321);
    EXPECT_EQ(full->Count, 5);

    // The clone is a separate list that the caller owns and must delete; deleting it leaves the
    // lines of the catalogue in place.
    LineList* copy = full->CloneLines(false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Lines(*copy), Lines(*full));
    delete copy;

    // Deleting through the list type relies on a virtual destructor to destroy the whole
    // catalogue. Afterwards full and as_base point to freed memory and must not be used.
    LineList* as_list = full;
    delete as_list;  // the lines of the last message go with it
    EXPECT_EQ(FreeMemory(), before);
}

}  // namespace
