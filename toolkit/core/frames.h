// What buttons, dialogs and the other controls share: colour strings, the bevelled frames,
// and the "~" markup of hot letters in captions.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "graphics/image.h"
#include "graphics/text.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/geometry.h"

namespace orlo {

// A short string of palette indices that a control takes instead of single colours. C1 to
// C4 are its first to fourth bytes (index 0 to 3 here); a byte it does not have reads 0.
struct ColourString {
    static constexpr int MaxLength = 10;
    constexpr ColourString() = default;
    constexpr ColourString(std::initializer_list<uint8_t> colours) {
        for (uint8_t c : colours)
            if (Length < MaxLength) Bytes[Length++] = c;
    }
    constexpr uint8_t operator[](int i) const { return i >= 0 && i < Length ? Bytes[i] : 0; }
    // The string as the text colours of DrawText: background, text, highlight.
    TextColours Text() const { return TextColours(Bytes, Length); }
    bool empty() const { return Length == 0; }

    uint8_t Length = 0;
    uint8_t Bytes[MaxLength] = {};
};

// Replaces the first "~" of s by the underline-on code in front of the hot letter, and the
// next "~" (if any) by the underline-off code: "~Y~es" becomes 9Dh "U" "Y" 9Dh "u" "es".
// hot_key is the Alt key code of the letter with alt, otherwise the letter in upper case;
// 0 when s has no "~" or ends with it. What would pass 255 characters is dropped.
void ProcessHotLetter(PString& s, uint16_t& hot_key, bool alt);
// A control's caption or label: ProcessHotLetter with Alt, then a heap copy (nullptr when
// it is empty).
HeapString NewCaption(const PString& caption, uint16_t& hot_key);

// The frame styles of DrawFrame.
//   1 filled with C1               2 a double outline in C1
//   3 sunken: C2 top and left, C3 bottom and right, inside filled with C1 (outlined when
//     C1 is 2)
//   4 raised: C3 top and left, C2 bottom and right, C1 outline inside
//   5 C2 outline, C1 outline inside
//   6 C1 outline, C3 one pixel down and right of it, C2 one up and left (an etched line)
//   7 a white panel outlined in black with a grey inner shade
//   8 a white panel outlined in black with a checkered drop shadow
//   9 a white panel with a double black outline
//  10 the window shadow of the settings
// Any other style draws nothing.
void DrawFrame(const Rect& r, const ColourString& colours, uint8_t style);

// The focus ring and the bevel of a button in r. Colours: C1 the focus ring, C2 the
// highlight, C3 the face, C4 the dark edge. Focused buttons get a ring two pixels wide;
// others a thin ring with the background (the pixel outside r's top-left corner) around it,
// which `erase` paints first over a ring drawn before. Pressed (StatePressed) buttons are
// dark at the top and left, raised ones light.
void DrawButtonFrame(const Rect& r, const ColourString& colours, uint16_t state, bool erase);

// The picture with its top-left pixel at (x, y), its first colour transparent; an empty
// (not loaded) image draws nothing.
void DrawPicture(int16_t x, int16_t y, const Image& image);

// r grown by d on every side (shrunk for a negative d).
Rect Grown(Rect r, int16_t d);

}  // namespace orlo
