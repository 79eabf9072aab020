// The help file ORLO.HLP and the history of the topics shown.
//
// The file (built by tools/help_compiler; its layout is in tools/help_format.h) starts with
// the signature 51h F0h 56h, LastLanguage (languages - 1) and the 16-bit size of the index
// block that follows. The index holds the file offsets of the pictures, of every topic's text
// in each language and of every note in each language; offset 0 means there is none. Only
// the index stays in memory; texts and pictures are read when they are shown.
//
// Help contexts: 0 and 2 show the index, 1 means no help, 3 resumes at the topic shown last,
// 6 is the help on using help; every other number is a topic number. Inside the help window
// a jump to 3, 7 or 8 acts as Back, page down and page up.
//
// Every lookup stays inside the index block as it was read: a count that runs past its end,
// or a language the file does not have, counts as a missing item.
#pragma once

#include <cstdint>

namespace orlo {

constexpr uint8_t kHelpHistorySize = 32;
constexpr uint16_t kIndexTopic = 2;
constexpr uint16_t kNoHelp = 1;
constexpr uint16_t kResumeHelp = 3;
constexpr uint16_t kHelpOnHelp = 6;

struct HelpFile {
    uint8_t HistoryCount = 1;  // entries in History, 1 to 32
    uint8_t HistoryPos = 1;    // the entry shown, 1 to HistoryCount
    uint8_t* Index = nullptr;  // the index block (a sized block); nullptr: no usable help file
    uint8_t LastLanguage = 0;
    uint16_t History[kHelpHistorySize + 1] = {0, kIndexTopic};  // History[1..32]

    uint16_t Shown() const { return History[HistoryPos]; }
};

// The one help file of the program.
extern HelpFile Help;

// Resets the history to the index and reads the header and the index of CompanionBase +
// "HLP". Index stays nullptr when the file is missing, its signature is wrong or its header
// or index cannot be read whole. Returns whether the index was loaded.
bool OpenHelpFile();
// Frees the index.
void CloseHelpFile();

// A history step: nothing for 3 (resume) or for the topic already shown (0 counts as 2);
// otherwise the topic becomes the newest entry and is shown. A full history drops its oldest
// entry; entries after the one shown stay (new entries always go to the end).
void GoToTopic(uint16_t context);

// File offsets in the language of the settings, 0 when there is none.
uint32_t FindTopic(uint16_t topic);
uint32_t FindNote(uint16_t note);
uint32_t PictureOffset(uint16_t picture);

// The nearest lower topic number with a text (2, the index, when there is none), and the
// nearest higher one below 255 (t itself when there is none).
uint16_t PreviousTopicNumber(uint16_t t);
uint16_t NextTopicNumber(uint16_t t);

}  // namespace orlo
