// Code page 437, the character set of DOS and the text screen, against Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The character each byte shows (0 shows as a blank), and the byte for a Unicode character
// ('?' for characters the code page lacks).
uint32_t Cp437ToUnicode(uint8_t byte);
uint8_t UnicodeToCp437(uint32_t code_point);

// DOS text for a UTF-8 terminal: bytes from 80h on become their characters; ASCII and the
// control characters stay as they are.
std::string Cp437ToUtf8(const uint8_t* text, size_t n);

}  // namespace platform
