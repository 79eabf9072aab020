// The mouse driver: position, buttons, the visibility counter, the pointer shape, and the
// user's event handler, fed by the host's mouse events at delivery time.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/services.h"

namespace platform {

namespace {

// The driver's own arrow, until a program sets a shape: screen mask, then cursor mask.
constexpr uint16_t kDefaultShape[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

// Only mode 0x12 gets 480 rows; every other mode keeps a range of 640 by 200, whatever its real
// size.
void SetRange(MouseDriver& d, uint8_t mode) {
    d.min_x = 0;
    d.max_x = 639;
    d.min_y = 0;
    d.max_y = mode == 0x12 ? 479 : 199;
}

int16_t Clamp(int v, int lo, int hi) { return int16_t(std::clamp(v, lo, hi)); }

}  // namespace

// Takes the range from the video mode byte in the BIOS data area, so the mode must be stored there
// first. The pointer goes to the middle: 320,100 normally, 320,240 in mode 0x12. The button state
// is kept.
void MouseReset(Machine& m) {
    MouseDriver& d = m.mouse;
    SetRange(d, m.memory[bda::kVideoMode]);
    d.x = int16_t((d.max_x + 1) / 2);
    d.y = int16_t((d.max_y + 1) / 2);
    // Hidden: one call of function 1 brings the counter to 0 and shows the pointer.
    d.counter = -1;
    d.hot_x = d.hot_y = 0;
    std::memcpy(d.screen_mask, kDefaultShape, 32);
    std::memcpy(d.cursor_mask, kDefaultShape + 16, 32);
    d.handler_mask = 0;
    d.handler = {};
    d.handler_pid = 0;
    d.ratio_x = 8;
    d.ratio_y = 16;
    d.mickey_x = d.mickey_y = 0;
    d.rest_x = d.rest_y = 0;
}

// Turns one host event into a new position, motion counts and a condition mask, then calls the
// program's handler if the mask asks for it.
void MouseHardwareEvent(const InputEvent& e) {
    Machine& m = CurrentMachine();
    MouseDriver& d = m.mouse;
    int nx, ny;
    if (e.kind == InputEvent::kMouseAbsolute) {
        // The host's pointer covers 640x480; the driver's range follows the video mode.
        nx = e.x * (d.max_x + 1) / 640;
        ny = e.y * (d.max_y + 1) / 480;
        // An absolute position carries no mickeys, so they are derived from the distance moved: 10
        // pixels down at ratio 16 count as 20.
        d.mickey_x += (nx - d.x) * d.ratio_x / 8;
        d.mickey_y += (ny - d.y) * d.ratio_y / 8;
    } else {
        d.mickey_x += e.x;
        d.mickey_y += e.y;
        d.rest_x += e.x * 8;
        d.rest_y += e.y * 8;
        // Whole pixels are taken out and the remainder is kept, so slow motion is not lost. At
        // ratio 16, 3 mickeys make 24: one pixel, rest 8; one more mickey then completes the next
        // pixel.
        int px = d.ratio_x ? d.rest_x / d.ratio_x : 0;
        int py = d.ratio_y ? d.rest_y / d.ratio_y : 0;
        d.rest_x -= px * d.ratio_x;
        d.rest_y -= py * d.ratio_y;
        nx = d.x + px;
        ny = d.y + py;
    }
    // Clamped only after the mickeys are counted, so the motion counters still run while the
    // pointer is held at an edge.
    nx = Clamp(nx, d.min_x, d.max_x);
    ny = Clamp(ny, d.min_y, d.max_y);

    uint16_t condition = 0;
    if (nx != d.x || ny != d.y) condition |= 0x01;
    static constexpr uint16_t kPress[3] = {0x02, 0x08, 0x20};
    for (int b = 0; b < 3; ++b) {
        bool was = d.buttons & (1 << b), is = e.buttons & (1 << b);
        if (is && !was) condition |= kPress[b];
        // The release bit sits just above its press bit: left is 0x02 and 0x04, right 0x08 and
        // 0x10, middle 0x20 and 0x40.
        if (was && !is) condition |= kPress[b] << 1;
    }
    d.x = int16_t(nx);
    d.y = int16_t(ny);
    d.buttons = e.buttons & 7;
    if (condition == 0) return;
    if (d.counter == 0) m.video_dirty.store(1, std::memory_order_relaxed);
    // The machine is shared between processes, so only the one that installed the handler may call
    // it. The new state is already stored, so a handler that asks for the position gets this
    // event's.
    if ((condition & d.handler_mask) && !d.handler.IsNull() && d.handler_pid == getpid()) {
        Regs r;
        r.ax = condition;
        r.bx = d.buttons;
        r.cx = uint16_t(d.x);
        r.dx = uint16_t(d.y);
        r.si = uint16_t(d.mickey_x);
        r.di = uint16_t(d.mickey_y);
        CallHandler(d.handler, r);
    }
}

void MouseInterrupt(Regs& r) {
    Machine& m = CurrentMachine();
    MouseDriver& d = m.mouse;
    switch (r.ax) {
        case 0x00:
            MouseReset(m);
            m.video_dirty.store(1);
            r.ax = 0xFFFF;
            r.bx = 2;
            break;
        case 0x01:
            // Never rises above 0, while hides add up: after two hides it takes two shows.
            if (d.counter < 0) ++d.counter;
            m.video_dirty.store(1);
            break;
        case 0x02:
            --d.counter;
            m.video_dirty.store(1);
            break;
        case 0x03:
            detail::PollFoundNothing();
            r.bx = d.buttons;
            r.cx = uint16_t(d.x);
            r.dx = uint16_t(d.y);
            break;
        case 0x04:
            d.x = Clamp(int16_t(r.cx), d.min_x, d.max_x);
            d.y = Clamp(int16_t(r.dx), d.min_y, d.max_y);
            m.video_dirty.store(1);
            break;
        case 0x07:
            // The limits may come in either order; the pointer is then pulled inside them.
            d.min_x = int16_t(std::min<int16_t>(int16_t(r.cx), int16_t(r.dx)));
            d.max_x = int16_t(std::max<int16_t>(int16_t(r.cx), int16_t(r.dx)));
            d.x = Clamp(d.x, d.min_x, d.max_x);
            break;
        case 0x08:
            d.min_y = int16_t(std::min<int16_t>(int16_t(r.cx), int16_t(r.dx)));
            d.max_y = int16_t(std::max<int16_t>(int16_t(r.cx), int16_t(r.dx)));
            d.y = Clamp(d.y, d.min_y, d.max_y);
            break;
        case 0x09: {
            d.hot_x = int16_t(r.bx);
            d.hot_y = int16_t(r.cx);
            // ES:DX points to 64 bytes: 16 words of screen mask, then 16 of cursor mask.
            const uint8_t* masks = Linear(uint32_t(r.es) * 16 + r.dx);
            std::memcpy(d.screen_mask, masks, 32);
            std::memcpy(d.cursor_mask, masks + 32, 32);
            m.video_dirty.store(1);
            break;
        }
        case 0x0B:
            r.cx = uint16_t(d.mickey_x);
            r.dx = uint16_t(d.mickey_y);
            // Reading clears the counters, so each call reports the motion since the last one.
            d.mickey_x = d.mickey_y = 0;
            break;
        case 0x0C:
            d.handler_mask = r.cx;
            d.handler = {r.dx, r.es};
            d.handler_pid = getpid();
            break;
        case 0x0F:
            // A ratio of 0 becomes 1, since the ratio is a divisor for relative motion.
            d.ratio_x = r.cx ? r.cx : 1;
            d.ratio_y = r.dx ? r.dx : 1;
            break;
        default:
            break;
    }
}

}  // namespace platform
