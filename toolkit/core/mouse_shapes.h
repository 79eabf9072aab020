// Mouse pointer shapes, in the layout the mouse driver takes them (INT 33h function 09h),
// and the program's table of twelve.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orlo {

// 66 bytes: the hot spot, then the screen mask (ANDed into the screen) and the cursor mask
// (XORed after it), one word per row from the top, bit 15 the leftmost pixel. The driver
// reads the two masks as one block of 32 words.
struct MouseShape {
    uint8_t HotX;  // column of the pixel the pointer position denotes
    uint8_t HotY;  // row of that pixel
    uint16_t ScreenMask[16];
    uint16_t CursorMask[16];
};
static_assert(sizeof(MouseShape) == 66);
static_assert(offsetof(MouseShape, ScreenMask) == 2 && offsetof(MouseShape, CursorMask) == 34);

// Positions in MouseShapes.
enum PointerIndex : uint8_t {
    PointerArrow,         // arrow up-left: every view's default
    PointerMove,          // four-headed cross: title bars
    PointerHourglass,     // busy
    PointerCrosshair,     // thin crosshair
    PointerQuestion,      // help buttons and views
    PointerPencil,        // editable or choosable views
    PointerTick,          // tick mark
    PointerIBeam,         // input lines
    PointerCross,         // diagonal cross
    PointerHand,          // close boxes, desktop items
    PointerUpRightArrow,  // arrow up-right
    PointerPointingHand,  // references in the help viewer
    PointerShapeCount
};

extern const MouseShape MouseShapes[PointerShapeCount];
extern const MouseShape* const ArrowPointer;  // &MouseShapes[PointerArrow]

}  // namespace orlo
