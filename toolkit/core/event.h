// The event record that carries every input to the views, the event classes and the key
// codes the toolkit compares against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "toolkit/core/geometry.h"

namespace orlo {

// Event classes (Event::What).
constexpr uint16_t evNothing = 0x0000;    // no event, or the event was consumed
constexpr uint16_t evMouseDown = 0x0001;  // a button pressed while none was held
constexpr uint16_t evMouseUp = 0x0002;    // the last held button released
constexpr uint16_t evMouseMove = 0x0004;  // the pointer moved
constexpr uint16_t evMouseAuto = 0x0008;  // a button held still: repeat ticks
constexpr uint16_t evKeyDown = 0x0010;    // a key from the BIOS keyboard buffer
constexpr uint16_t evCommand = 0x0100;    // a command from the command queue
constexpr uint16_t evMouse = 0x000F;      // the four mouse classes

// Who consumed an event or sent a message: a 32-bit handle, 0 for none. The record is 8 bytes
// (groups copy it whole and it keeps its layout), which leaves 4 bytes beside Command, too few
// for a pointer on this host. A handle is a plain number the view layer gives each view; it
// is only ever compared, and a stale one names nobody instead of pointing into freed memory.
using EventSource = uint32_t;
constexpr EventSource NoSource = 0;

// 8 bytes: the class, then one of three layouts chosen by What.
//   key (evKeyDown):       KeyCode (character low byte, scan code high byte, as INT 16h
//                          function 00h returns it); the other 4 bytes 0.
//   mouse (evMouse...):    Buttons (bit 0 left, 1 right, 2 middle, after the button swap),
//                          DoubleClick (1 or 0), Position.
//   message (evCommand and every consumed event): Command, Source over the bytes of Position.
// The variant fields overlap as in the record they model (anonymous members, which GCC and
// Clang both accept), so a consumed mouse event has its Source where Position was.
struct Event {
    uint16_t What;
    union {
        uint16_t KeyCode;
        uint16_t Command;
        struct {
            uint8_t Buttons;
            uint8_t DoubleClick;
        };
    };
    union {
        Point Position;
        EventSource Source;
    };

    constexpr Event() : What(evNothing), KeyCode(0), Source(NoSource) {}
    // Empties the whole record: What evNothing, every other byte 0 (Source nil).
    void Clear() { *this = Event(); }
};
static_assert(sizeof(Event) == 8);
static_assert(std::is_trivially_copyable_v<Event> && std::is_standard_layout_v<Event>);
static_assert(offsetof(Event, KeyCode) == 2 && offsetof(Event, DoubleClick) == 3);
static_assert(offsetof(Event, Position) == 4 && offsetof(Event, Source) == 4);

// Key codes (scan code high byte, character low byte).
constexpr uint16_t kbTab = 0x0F09;
constexpr uint16_t kbEnter = 0x1C0D;
constexpr uint16_t kbEsc = 0x011B;
constexpr uint16_t kbBackspace = 0x0E08;
constexpr uint16_t kbSpace = 0x3920;
constexpr uint16_t kbF1 = 0x3B00;
constexpr uint16_t kbF10 = 0x4400;
constexpr uint16_t kbShiftF1 = 0x5400;
constexpr uint16_t kbAltF1 = 0x6800;
constexpr uint16_t kbAltF3 = 0x6A00;
constexpr uint16_t kbCtrlF5 = 0x6200;
constexpr uint16_t kbLeft = 0x4B00;
constexpr uint16_t kbRight = 0x4D00;
constexpr uint16_t kbUp = 0x4800;
constexpr uint16_t kbDown = 0x5000;
constexpr uint16_t kbHome = 0x4700;
constexpr uint16_t kbEnd = 0x4F00;
constexpr uint16_t kbPgUp = 0x4900;
constexpr uint16_t kbPgDn = 0x5100;
constexpr uint16_t kbCtrlPgUp = 0x8400;
constexpr uint16_t kbCtrlPgDn = 0x7600;
constexpr uint16_t kbIns = 0x5200;
constexpr uint16_t kbDel = 0x5300;

}  // namespace orlo
