// The Dutch texts, twins of the English ones (texts/english.cpp) by number. The byte 01h
// stands for the product name (kProductName); 9Dh "B" ... 9Dh "b" (written \235B and \235b)
// makes text bold. The two accented o's of label 337 are the byte F3h.
#include "texts/text_catalog.h"

namespace orlo {

namespace {

// Every entry carries its own number, and the numbers have gaps (8 is followed by 15), so a
// position in the table says nothing about the code. Low numbers are DOS error codes; from 224 on
// the texts concern Orlo itself, such as groups and passwords. Some wordings stand under two
// numbers, for example 21 and 40, 37 and 80, 38 and 82, or 19 and 150, so a change of wording has
// to be made in both places.
constexpr CatalogText kErrors[] = {
    {2, "Bestand niet gevonden"},
    {3, "Ongeldige drive of pad"},
    {4, "Te veel open bestanden"},
    {5, "Toegang niet toegestaan"},
    {6, "Ongeldige handle"},
    {7, "Geheugenblokken vernietigd"},
    {8, "Onvoldoende geheugen"},
    {15, "Ongeldige drive"},
    {16, "Poging de huidige directory te verwijderen"},
    {18, "Bestand(en) niet gevonden"},
    {19, "Disk(ette) beschermd tegen schrijven"},
    {21, "Drive niet gereed"},
    {23, "Datafout (CRC)"},
    {25, "Zoekfout"},
    {26, "Onbekend type medium"},
    {27, "Sector niet gevonden"},
    {28, "Printer zonder papier"},
    {29, "Schrijffout"},
    {30, "Leesfout"},
    {31, "Algemene fout"},
    {32, "Fout bij gedeeld gebruik"},
    {33, "Fout bij vergrendeling"},
    {34, "Ongeldige diskwissel"},
    {35, "FCB niet beschikbaar"},
    {37, "Bestand bestaat al"},
    {38, "Kan directory niet maken"},
    {39, "Schrijffout op het netwerk"},
    {40, "Drive niet gereed"},
    {80, "Bestand bestaat al"},
    {82, "Kan directory niet maken"},
    {150, "Disk(ette) beschermd tegen schrijven"},
    {152, "Drive is niet gereed"},
    {160, "PRN apparaat niet gereed"},
    {224, "Ongeldige datum; wijziging wordt genegeerd"},
    {225, "Ongeldige tijd; wijziging wordt genegeerd"},
    {226, "Geen geldige drives gevonden"},
    {227, "Bibliotheekbestand niet gevonden"},
    {228, "Geen groepen meer toegestaan"},
    {229, "Orlo kon het databestand niet laden"},
    {230, "Het veld Naam mag niet leeg zijn"},
    {231, "De paswoorden komen niet overeen"},
    {232, "Geen programma's meer toegestaan"},
    {233, "Orlo kon het bureaublad niet bewaren"},
    {234, "Dat was niet het juiste paswoord"},
    {235, "De werkdirectory is ongeldig"},
    {236, "COMMAND.COM niet gevonden"},
    {237, "Onvoldoende geheugen voor Help"},
};

// A pair of tildes encloses the one character that a label singles out. Labels 11 to 19 single out
// N, O, S, V, L, W, D and A, all different, which is why "Op~s~laan" and "S~l~uiten" do not mark
// their first letter. Labels with the same words are not interchangeable for this reason: 339
// marks the S of "Starten" and 346 the a. In 337 the \xF3 escapes end where they should because
// "r" is no hex digit; a letter from a to f straight after one would be taken into the number.
constexpr CatalogText kLabels[] = {
    {1, "Fout"},
    {5, "Versie"},
    {6, "Annuleren"},
    {7, "~J~a"},
    {8, "~N~ee"},
    {10, "~B~estand"},
    {11, "~N~ieuw..."},
    {12, "~O~penen"},
    {13, "Op~s~laan"},
    {14, "~V~erwijderen"},
    {15, "S~l~uiten"},
    {16, "~W~ijzig directory..."},
    {18, "~D~OS sessie"},
    {19, "~A~fsluiten"},
    {20, "~N~aammasker"},
    {21, "~B~estandenlijst"},
    {22, "~D~irectories"},
    {23, "~W~ijzigen..."},
    {24, "~S~tarten..."},
    {30, "~O~pties"},
    {31, "~V~oorkeuren..."},
    {32, "~C~ommunicatie..."},
    {33, "~O~penen"},
    {34, "Taal"},
    {35, "~E~ngels"},
    {36, "~N~ederlands"},
    {38, "~G~ebruikersnaam"},
    {39, "~U~itleg bij acties"},
    {40, "~G~evoeligheid"},
    {41, "~D~ubbelklik vertraging"},
    {42, "~K~nipperinterval cursor"},
    {43, "~T~oon introductiescherm"},
    {44, "~A~utomatisch opties bewaren"},
    {45, "Geluid"},
    {46, "~F~outmeldingen"},
    {47, "~T~estgebied"},
    {48, "Probeer dubbelklik"},
    {49, "~M~uis..."},
    {50, "~D~atum en tijd..."},
    {51, "Datumnotatie"},
    {52, "~V~ragen"},
    {53, "~M~ededelingen"},
    {55, "Tijdnotatie"},
    {56, "~2~4 uur"},
    {57, "~1~2 uur"},
    {58, "~T~ijd"},
    {59, "~D~atum"},
    {60, "~B~evestig afsluiten naar DOS"},
    {70, "~V~orig onderwep"},
    {72, "~G~ebruik van Help"},
    {73, "~O~ver \x01..."},
    {74, "Vorig"},
    {200, "Inbrandbescherming aa~n~"},
    {201, "~I~nbrandbescherming na .. minuten"},
    {210, "Zondag"},
    {211, "Maandag"},
    {212, "Dinsdag"},
    {213, "Woensdag"},
    {214, "Donderdag"},
    {215, "Vrijdag"},
    {216, "Zaterdag"},
    {220, "Januari"},
    {221, "Februari"},
    {222, "Maart"},
    {223, "April"},
    {224, "Mei"},
    {225, "Juni"},
    {226, "Juli"},
    {227, "Augustus"},
    {228, "September"},
    {229, "Oktober"},
    {230, "November"},
    {231, "December"},
    {300, "~G~roepen"},
    {301, "~I~conen"},
    {302, "~I~coon"},
    {303, "Nieuw object"},
    {304, "~O~bject"},
    {305, "Programma~g~roep"},
    {306, "~P~rogramma"},
    {307, "Nieuwe groep"},
    {308, "Nieuw programma"},
    {309, "~N~aam"},
    {310, "Sneltoets"},
    {311, "Beveiligd"},
    {312, "~P~aswoord..."},
    {313, "~K~ies toets..."},
    {314, "~O~penen"},
    {315, "~W~ijzigen"},
    {316, "~S~luiten (!)"},
    {317, "Van 0..9: "},
    {318, "Van A..Z: "},
    {319, "~T~oetsen"},
    {320, "Geen"},
    {321, "~C~ontrole"},
    {322, "Groep wijzigen"},
    {323, "Programma wijzigen"},
    {324, "~C~irkel"},
    {325, "~P~rogramma's"},
    {326, "Bericht"},
    {328, "~B~estandsnaam"},
    {329, "~W~erkdirectory"},
    {330, "~P~arameters"},
    {331, "~B~evestiging vragen"},
    {332, "~V~ragen om parameters"},
    {333, "~W~achten op toets"},
    {334, "~S~cherm wissen"},
    {335, "~Z~oek bestand..."},
    {336, "Menu~n~aam"},
    {337, "V\xF3\xF3r opstarten"},
    {338, "Na afloop"},
    {339, "~S~tarten"},
    {340, "~I~coon zoeken..."},
    {341, "~T~aken"},
    {342, "~U~itschakelen..."},
    {343, "~D~OS scherm"},
    {344, "~P~auzeren..."},
    {345, "Sja~b~lonen..."},
    {346, "St~a~rten"},
    {347, "Wij~z~igen"},
    {348, "Wachten op ~t~oets"},
    {349, "Altijd bureaubla~d~ bewaren"},
    {350, "~B~ureaublad bewaren"},
    {351, "de groep"},
    {352, "het programma"},
    {353, "~C~ommando"},
    {354, "~K~iezer..."},
    {355, "~P~ersonen"},
    {356, "~B~ellen"},
    {357, "C~O~M poort"},
    {367, "~S~toppen"},
    {368, "de persoon"},
    {369, "~T~huis"},
    {370, "~W~erk"},
};

// One line of a message per line of source.
// clang-format off
constexpr const char* kHelpFileMissing[] = {
    "\x01 kon het helpbestand niet openen.",
    "Zorg dat het in dezelfde directory staat",
    "als de programmabestanden.",
    "",
    "Als het DOS versienummer lager is dan 3.0,",
    "lees dan in de documentatie hoe u een",
    "omgevingsvariabele instelt.",
};

// The bold codes are written in octal because an octal escape ends after three digits. In hex, the
// "B" or "b" after it would count as another digit of the same number. Bold is switched off again
// on the line that switched it on, and an empty string stands for a blank line.
constexpr const char* kHelpTextMissing[] = {
    "\235BHelpfunctie fout\235b",
    "",
    "\x01 kon de tekst niet laden",
    "uit het helpbestand.",
    "",
    "De tekst is niet beschikbaar, of er",
    "trad een fout op tijdens het laden.",
};

// Even a message of one line is an array, so that it fits kMessages like the longer ones. The
// quotes around %2 are part of the text; %1 stands outside them.
constexpr const char* kConfirmDelete[] = {
    "%1 \"%2\" verwijderen ?",
};

// The only single-line message without a value to fill in. Its number, 19, is also that of the
// label "Afsluiten": messages and labels are numbered in separate tables, so a number means
// something only together with its table.
constexpr const char* kConfirmExit[] = {
    "Uw Orlo sessie wordt nu afgesloten.",
};

// The about text; the catalogue hands it out complemented.
constexpr const char* kAbout[] = {
    "\235BOrlo\235b",
    "Een grafisch bureaublad voor DOS",
    "",
    "Versie 1.0, 1994",
    "",
    "Orlo zet uw programma's in groepen op",
    "een bureaublad: open een groep, kies een",
    "programma en start het met een dubbelklik",
    "of met zijn sneltoets.",
    "",
    "Zes favoriete programma's staan in de",
    "cirkel onder aan het scherm en starten",
    "met de toetsen Ctrl+F1 tot en met",
    "Ctrl+F6.",
    "",
    "Groepen en programma's kunnen met een",
    "paswoord beveiligd worden tegen openen",
    "en tegen wijzigen; een groep die tegen",
    "sluiten beveiligd is, beperkt het",
    "bureaublad tot zijn eigen programma's.",
    "",
    "Terwijl een programma loopt, gaat Orlo",
    "opzij en laat het bijna al het",
    "conventionele geheugen vrij; daarna komt",
    "het bureaublad terug zoals u het",
    "verliet.",
    "",
    "Druk overal op F1 voor hulp bij wat u",
    "ziet. In het menu Opties vindt u uw",
    "voorkeuren, de taal, de muis en de",
    "datum en tijd.",
    "",
    "Bedankt voor het gebruik van Orlo.",
    "",
    "Veel plezier met uw werk.",
};

// The values are numbered, so a sentence can use them in the order its grammar asks for: here %2,
// %3, %1, since the Dutch verb comes last. With "openen" for %1, "de groep" for %2 and "Spellen"
// for %3 it would end: om de groep "Spellen" te openen. %1 has to be an infinitive to follow "te".
constexpr const char* kEnterPassword[] = {
    "Geef het paswoord om %2",
    "\"%3\" te %1...",
};

// Takes the same three values in the same roles as kEnterPassword, and its last two lines repeat
// that wording after an explanation. A change to the meaning of %1, %2 or %3 concerns both texts.
constexpr const char* kLockedGroupPassword[] = {
    "Deze groep is beveiligd tegen sluiten.",
    "",
    "Om vergissingen te voorkomen, geef",
    "het paswoord om %2",
    "\"%3\" te %1...",
};

// Tells the user what is refused and asks for nothing, so unlike kLockedGroupPassword it has no
// values to fill in.
constexpr const char* kLockedGroup[] = {
    "De huidige groep is met een paswoord",
    "beveiligd tegen sluiten.",
    "",
    "Zolang deze open is, kunt u alleen",
    "programma's uit deze groep starten;",
    "andere acties zijn niet toegestaan.",
};

// The quoted name is %1 here, whereas in kConfirmDelete it is %2, so the two cannot share one list
// of values.
constexpr const char* kConfirmRun[] = {
    "\"%1\" starten ?",
};

// The name has a line to itself, so a long one does not add to the length of the sentence before
// it.
constexpr const char* kAskParameters[] = {
    "Geef de parameters voor het programma",
    "\"%1\"...",
};

// Dutch has no plural by a trailing "s" here, so the count stands on its own and the
// plural ending of %2 is not used.
constexpr const char* kShutdown[] = {
    "Orlo heeft de gegevens bewaard en de",
    "harde schijven geparkeerd (aantal: %1).",
    "",
    "U kunt de computer nu uitzetten, of op",
    "Enter drukken om naar Orlo terug te gaan.",
};

// Bold covers a single word in the middle of a line here. The "B" after \235 belongs to the code
// and not to the word, which shows as "enige".
constexpr const char* kBreak[] = {
    "Orlo schakelt nu het beeldscherm uit.",
    "",
    "De \235Benige\235b manier om naar Orlo",
    "terug te keren is drie seconden",
    "lang op Shift te drukken.",
};

// Tells the user that work goes on in spite of the failure; the wording offers no choice and gives
// no cause, so there is no value to fill in.
constexpr const char* kDesktopNotSaved[] = {
    "Orlo kon het bureaublad om een",
    "onbekende reden niet bewaren.",
    "",
    "Omdat Orlo het probleem niet kan",
    "oplossen, gaat het verder met de",
    "huidige actie.",
};

// %1 is the number of the COM port and %2 whoever is to be called. The quoted "Thuis" and "Werk"
// are the wordings of labels 369 and 370 without their tildes, so a button renamed there has to be
// renamed here too.
constexpr const char* kDialer[] = {
    "De telefoon moet aangesloten zijn op",
    "uw modem aan COM poort %1.",
    "",
    "Neem eerst de telefoon op en kies dan",
    "de knop \"Thuis\" of \"Werk\" om",
    "%2 te bellen.",
};

// clang-format on

constexpr CatalogMessage kMessages[] = {
    {3, kHelpFileMissing},       {4, kHelpTextMissing}, {14, kConfirmDelete},
    {19, kConfirmExit},          {75, kAbout},          {312, kEnterPassword},
    {321, kLockedGroupPassword}, {327, kLockedGroup},   {331, kConfirmRun},
    {332, kAskParameters},       {342, kShutdown},      {344, kBreak},
    {350, kDesktopNotSaved},     {356, kDialer},
};

}  // namespace

// The parts are given by position: errors, the error prefix, labels, messages. The prefix ends in
// a space so that what is put after it stands apart. Since the table is const at namespace scope,
// other files can see it only if it has been declared extern before this point.
const LanguageTable DutchTexts = {kErrors, "DOS foutcode ", kLabels, kMessages};

}  // namespace orlo
