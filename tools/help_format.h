// The help file ORLO.HLP as the build writes it (the program's reader is help/help_file.h).
//
// All numbers are little-endian; offsets count from the start of the file.
//
//   0  3 bytes   signature 51h F0h 56h
//   3  8-bit     LastLanguage: the number of languages minus 1
//   4  16-bit    IndexSize, the length of the index block that follows
//   6            index block:
//                  16-bit P, then P 32-bit offsets of pictures (numbered from 0)
//                  16-bit T, then T records: 16-bit topic number, one 32-bit offset a language
//                  16-bit N, then N records: one 32-bit offset a language (notes, from 0)
//   after it     the pictures, topic texts and note texts the offsets lead to
//
// An offset of 0 means that there is no such item. A picture is a 16-bit size and an Image.
// A topic text is a 16-bit count of placements, each a 16-bit picture number, X and Y (the
// picture's top-left corner in the text area), then a 16-bit line count and the lines; a
// note text is the line count and the lines. A line is a length byte and the characters,
// each stored as 255 - c.
//
// Links inside a line: "~CON" (a jump to a topic) or "~NOT" (a note), the 16-bit number, one
// byte that is not used, the label, "~".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr uint8_t kHelpSignature[3] = {0x51, 0xF0, 0x56};

struct HelpPlacement {
    uint16_t picture = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

// One text in one language: code page 437 lines with their link markers in place.
struct HelpText {
    bool present = true;  // false: offset 0, the item is missing in this language
    std::vector<HelpPlacement> placements;  // topics only
    std::vector<std::string> lines;
};

// A topic text shown for every number in `numbers`; one text a language.
struct HelpTopic {
    std::vector<uint16_t> numbers;
    std::vector<HelpText> texts;
};

struct HelpFileData {
    uint8_t last_language = 1;
    std::vector<std::vector<uint8_t>> pictures;  // Image bytes
    std::vector<HelpTopic> topics;
    std::vector<std::vector<HelpText>> notes;  // one text a language
};

// The marker bytes of a link: "~CON" or "~NOT", the number, the unused byte, label, "~".
std::string JumpLink(uint16_t topic, const std::string& label);
std::string NoteLink(uint16_t note, const std::string& label);

// The whole file. Topic records are written in ascending number order. Texts missing for a
// language (fewer texts than languages, or present false) get offset 0. False with `error`
// when the data cannot be stored: an index above 65535 bytes, a line above 255 characters,
// more than 65535 of anything, a picture above 65535 bytes or a file above 4 GB.
bool WriteHelpFile(const HelpFileData& data, std::vector<uint8_t>& out, std::string& error);

}  // namespace tools
