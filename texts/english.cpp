// The English texts. Codes 2-82 are DOS error codes, 150-160 run-time I/O error codes and
// 224-237 the program's own. The byte 01h stands for the product name (kProductName); the
// pair 9Dh "B" ... 9Dh "b" (written \235B and \235b) makes text bold.
#include "texts/text_catalog.h"

namespace orlo {

namespace {

// Find walks this table from the top and stops at the first match, so the order is free, but a
// code entered twice would show only its first text. Gaps are allowed: code 36 has no entry, so
// DosErrorText joins the number to UnknownError and gives "DOS error number 36".
constexpr CatalogText kErrors[] = {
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

// These ids are separate from the error codes: 224 is an invalid date above and "May" here.
// Weekdays and months need consecutive ids, since ClockView adds the DOS day of the week (0
// Sunday) to 210 and the month (1 January) to 219; Wednesday is 210 + 3 = 213. PlainLabel drops
// only the dots at the end, so "~R~un..." becomes "Run" while label 201 keeps the dots in its
// middle.
constexpr CatalogText kLabels[] = {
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
    {19, "E~x~it \x01"},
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
    {73, "~A~bout \x01..."},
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

// One line of a message per line of source.
// clang-format off
constexpr const char* kHelpFileMissing[] = {
    "\x01 was not able to open the help file.",
    "Make sure it is in the same directory as",
    "the executive file(s).",
    "",
    "If the DOS version number is lower than 3.0,",
    "then refer to the documentation file on how",
    "to specify an environment variable.",
};

// The bold code is octal, as an octal escape ends after three digits. A hexadecimal one runs on
// through all hexadecimal digits that follow and would swallow the B or b. The 01h can be
// hexadecimal here because a space follows it.
constexpr const char* kHelpTextMissing[] = {
    "\235BHelp Function Error\235b",
    "",
    "\x01 could not load the text from its",
    "help file. Either the text is not available,",
    "or an error occured while loading it.",
};

// Expand leaves placeholders alone, so Message hands this out with %1 and %2 still in it and the
// caller has to fill both. "the program" and "Chess" give: Delete the program "Chess" ?
constexpr const char* kConfirmDelete[] = {
    "Delete %1 \"%2\" ?",
};

// Message 19 and label 19 are different texts: Message searches the messages alone, so one id can
// serve in both tables.
constexpr const char* kConfirmExit[] = {
    "This will end your Orlo session.",
};

// The about text; the catalogue hands it out complemented.
constexpr const char* kAbout[] = {
    "\235BOrlo\235b",
    "A graphical desktop for DOS",
    "",
    "Version 1.0, 1994",
    "",
    "Orlo keeps your programs in groups on one",
    "desktop: open a group, pick a program and",
    "run it with a double click or its hot key.",
    "Six favourite programs wait in the circle",
    "at the bottom of the screen and start",
    "with Ctrl+F1 to Ctrl+F6.",
    "",
    "Groups and programs can be protected by a",
    "password for opening and for modifying;",
    "a group locked against closing keeps the",
    "desktop to its own programs.",
    "",
    "While a program runs, Orlo steps aside and",
    "leaves nearly all conventional memory to",
    "it; afterwards the desktop comes back just",
    "as you left it.",
    "",
    "Press F1 anywhere for help on what you",
    "see. The Options menu holds your",
    "preferences, the language, the mouse and",
    "the date and time.",
    "",
    "Thank you for using Orlo.",
    "",
    "Enjoy your work.",
};

// The parameters are the action, the kind of object and its name, in that order: "open", "the
// group" and "Games" ask for the password required to open the group "Games".
constexpr const char* kEnterPassword[] = {
    "Enter the password required to %1",
    "%2 \"%3\"...",
};

// The placeholders have the same numbers and order as in kEnterPassword, so one set of parameters
// fits both messages; keep the two in step.
constexpr const char* kLockedGroupPassword[] = {
    "This group is protected against closing.",
    "",
    "To prevent you from making mistakes,",
    "enter the password required to %1",
    "%2 \"%3\"...",
};

constexpr const char* kLockedGroup[] = {
    "The current group is protected against",
    "closing with a password.",
    "",
    "While it is open you can only run programs",
    "in the group; no others actions are allowed.",
};

constexpr const char* kConfirmRun[] = {
    "Run \"%1\" ?",
};

// The placeholder has a line of its own, so a long name widens that line only.
constexpr const char* kAskParameters[] = {
    "Enter the parameters for the program",
    "\"%1\"...",
};

// %2 is joined to the word before it and carries the plural ending: 2 and "s" give "parked 2
// harddisks.", 1 and an empty text give "parked 1 harddisk."
constexpr const char* kShutdown[] = {
    "Orlo has saved its data and successfully",
    "parked %1 harddisk%2.",
    "",
    "You may now turn off your computer, or",
    "press Enter to return to Orlo.",
};

// The two bold codes take two bytes each, so their line holds four bytes more than the letters
// seen; its byte count is no measure of its width.
constexpr const char* kBreak[] = {
    "Orlo will now disable the display.",
    "",
    "The \235Bonly\235b way to return to Orlo",
    "is to press Shift for three seconds.",
};

constexpr const char* kDesktopNotSaved[] = {
    "Orlo could not save the desktop for",
    "an unknown reason.",
    "",
    "Because Orlo can not fix the problem,",
    "it will continue the current action.",
};

// The quoted button names repeat labels 369 and 370 without their "~" marks, so a change to either
// label has to be made here too.
constexpr const char* kDialer[] = {
    "The phone should be connected to",
    "your modem on COM port %1.",
    "",
    "First pick up the phone, then select",
    "the \"Home\" or \"Work\" button to call",
    "%2.",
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

// The fields go by position: kErrors and kLabels have the same type, so swapping them would
// compile and give wrong texts. UnknownError needs its closing blank because the code is joined
// straight on. The spans only point at the tables above, which last as long as the program. The
// extern declaration in the header makes this constant visible outside; without it a const here
// would be local.
const LanguageTable EnglishTexts = {kErrors, "DOS error number ", kLabels, kMessages};

}  // namespace orlo
