#include "toolkit/core/input.h"

#include <cstddef>
#include <cstring>

#include "platform/pc.h"

namespace orlo {

using platform::FarPtr;
using platform::Regs;

uint8_t MouseButtonCount = 0;
bool MouseHandlerOn = false;
bool SwapButtons = false;
uint16_t DoubleClickTicks = 8;
uint16_t AutoRepeatTicks = 8;
Point MouseRatio = {5, 5};
uint8_t MouseButtonState = 0;
Point MousePosition = {0, 0};
uint16_t IdleTicks = 0;
uint16_t IdleLimit = 1092;
bool ScreenSaverOn = false;
uint16_t TickCount = 0;
uint8_t CaretPhase = 0;
uint16_t CaretOffTicks = 8;
uint16_t CaretOnTicks = 8;
const MouseShape* LastPointerShape = nullptr;

MouseEventQueue MouseQueue = {};
CommandRing CommandQueue = {};

namespace {

// The mouse reader: the last event delivered, the last press, and the auto-repeat clock.
uint8_t PrevButtons = 0;
uint8_t PrevDouble = 0;
Point PrevPosition;
uint8_t PressButtons = 0;
Point PressPosition;
uint16_t PressTicks = 0;
uint16_t RepeatBase = 0;
uint16_t RepeatInterval = 0;

// The timer handler's caret clock.
uint16_t CaretTicks = 0;

// The INT 08h handler that ran before ours, and whether ours is in the chain.
FarPtr SavedTimerVector;
bool TimerHooked = false;

// The driver reads a pointer shape from conventional memory (ES:DX), so the masks of the
// shape being set are copied here first.
FarPtr ShapeBuffer;
constexpr uint16_t kShapeMaskBytes = sizeof(MouseShape) - offsetof(MouseShape, ScreenMask);

constexpr uint16_t kTimerVector = 0x08;
constexpr uint16_t kMouseVector = 0x33;
// Condition bits of the mouse driver that are button changes worth queueing: left pressed,
// left released, right pressed, right released.
constexpr uint16_t kQueuedConditions = 0x02 | 0x04 | 0x08 | 0x10;

FarPtr GetDosVector(uint8_t number) {
    Regs r = platform::Int(0x21, uint16_t(0x3500 | number));
    return FarPtr{r.bx, r.es};
}

void SetDosVector(uint8_t number, FarPtr address) {
    Regs r;
    r.ax = uint16_t(0x2500 | number);
    r.ds = address.seg;
    r.dx = address.off;
    platform::Int(0x21, r);
}

// The BIOS tick count's low word, read straight from the BIOS data area. At interrupt time it
// must not go through PeekW, which counts as the program polling the clock.
uint16_t BiosTicksNow() {
    const uint8_t* p = platform::Linear(0x46C);
    return uint16_t(p[0] | p[1] << 8);
}

// ---- interrupt handlers: they only copy registers into static memory ----

// Called by the mouse driver with AX = condition bits, BX = buttons, CX = x, DX = y.
void MouseHandler(Regs& r) {
    IdleTicks = 0;
    MouseButtonState = uint8_t(r.bx);
    MousePosition = {int16_t(r.cx), int16_t(r.dx)};
    if ((r.ax & kQueuedConditions) != 0 && MouseQueue.Count < MouseQueueSize) {
        MouseQueue.Entries[MouseQueue.Tail] = {BiosTicksNow(), r.bx, r.cx, r.dx};
        MouseQueue.Tail = uint16_t((MouseQueue.Tail + 1) % MouseQueueSize);
        ++MouseQueue.Count;
    }
}

// INT 08h: the previous handler first (the BIOS tick and any other hook), then our clocks.
void TimerHandler(Regs& r) {
    Regs chained = r;
    platform::CallHandler(SavedTimerVector, chained);
    ++TickCount;
    if (IdleTicks <= IdleLimit) ++IdleTicks;
    // Two tests in a row: a phase that ends on this tick may hand over to one of no length,
    // which ends at once (an on-time of 0 never shows the caret).
    ++CaretTicks;
    if (CaretPhase == 0 && CaretTicks >= CaretOffTicks) {
        CaretPhase = 1;
        CaretTicks = 0;
    }
    if (CaretPhase == 1 && CaretTicks >= CaretOnTicks) {
        CaretPhase = 0;
        CaretTicks = 0;
    }
}

// ---- the mouse reader ----

struct MouseState {
    uint8_t buttons;
    Point position;
    uint16_t ticks;
};

// The oldest queued button change, or the live state when none is queued.
MouseState TakeMouseState() {
    MouseState s;
    {
        platform::InterruptGuard guard;
        if (MouseQueue.Count == 0) {
            s.buttons = MouseButtonState;
            s.position = MousePosition;
            s.ticks = platform::PeekW(0x40, 0x6C);
        } else {
            const MouseQueueEntry& e = MouseQueue.Entries[MouseQueue.Head];
            s.buttons = uint8_t(e.Buttons);
            s.position = {int16_t(e.X), int16_t(e.Y)};
            s.ticks = e.Ticks;
            MouseQueue.Head = uint16_t((MouseQueue.Head + 1) % MouseQueueSize);
            --MouseQueue.Count;
        }
    }
    uint8_t pair = s.buttons & 3;
    if (SwapButtons && (pair == 1 || pair == 2)) s.buttons ^= 3;
    return s;
}

}  // namespace

void DetectMouse() {
    MouseButtonCount = 0;
    if (GetDosVector(kMouseVector).IsNull()) return;
    Regs reset = platform::Int(kMouseVector, 0x0000);
    if (reset.ax == 0) return;
    MouseButtonCount = reset.bl();
    // The reset is where this program's use of the driver begins: a block for the shapes
    // it will send, in the memory the driver reads.
    ShapeBuffer = platform::LowAlloc(kShapeMaskBytes);
}

void StartInput() {
    // Hooking twice would make the handler its own predecessor.
    FarPtr timer = platform::MakeHandler(TimerHandler);
    FarPtr current = GetDosVector(kTimerVector);
    if (!(current == timer)) {
        SavedTimerVector = current;
        SetDosVector(kTimerVector, timer);
    }
    TimerHooked = true;

    CommandQueue.WriteIndex = 0;
    CommandQueue.ReadIndex = 0;
    if (MouseButtonCount == 0) return;

    PrevDouble = 0;
    PressButtons = 0;
    MouseQueue.Count = 0;
    MouseQueue.Head = 0;
    MouseQueue.Tail = 0;
    // Reading the state and installing the handler in one piece, so that no change falls
    // between the two.
    platform::InterruptGuard guard;
    Regs state = platform::Int(kMouseVector, 0x0003);
    MouseButtonState = state.bl();
    MousePosition = {int16_t(state.cx), int16_t(state.dx)};
    PrevButtons = MouseButtonState;
    PrevPosition = MousePosition;
    FarPtr handler = platform::MakeHandler(MouseHandler);
    Regs install;
    install.ax = 0x000C;
    install.cx = 0xFFFF;  // every movement and every button change
    install.es = handler.seg;
    install.dx = handler.off;
    platform::Int(kMouseVector, install);
    MouseHandlerOn = true;
}

void StopInput() {
    if (TimerHooked) {
        SetDosVector(kTimerVector, SavedTimerVector);
        TimerHooked = false;
    }
    if (MouseButtonCount != 0 && MouseHandlerOn) {
        MouseHandlerOn = false;
        platform::Int(kMouseVector, 0x0002);
        Regs remove;
        remove.ax = 0x000C;  // mask 0, nil address
        platform::Int(kMouseVector, remove);
    }
}

void ShowPointer() {
    if (MouseButtonCount != 0) platform::Int(kMouseVector, 0x0001);
}

void HidePointer() {
    if (MouseButtonCount != 0) platform::Int(kMouseVector, 0x0002);
}

void SetPointerShape(const MouseShape* shape) {
    if (shape == nullptr || shape == LastPointerShape || MouseButtonCount == 0) return;
    if (ShapeBuffer.IsNull()) return;
    LastPointerShape = shape;
    // The two masks follow each other in the record, as the driver reads them.
    const auto* masks = reinterpret_cast<const uint8_t*>(shape) + offsetof(MouseShape, ScreenMask);
    std::memcpy(platform::Far(ShapeBuffer), masks, kShapeMaskBytes);
    Regs r;
    r.ax = 0x0009;
    r.bx = shape->HotX;
    r.cx = shape->HotY;
    r.es = ShapeBuffer.seg;
    r.dx = ShapeBuffer.off;
    platform::Int(kMouseVector, r);
}

void ForgetPointerShape() { LastPointerShape = nullptr; }

void SetMouseRatio(uint16_t x, uint16_t y) {
    if (MouseButtonCount != 0) platform::Int(kMouseVector, 0x000F, 0, x, y);
}

uint16_t TicksToCaretChange() {
    const uint16_t length = CaretPhase == 0 ? CaretOffTicks : CaretOnTicks;
    return length > CaretTicks ? uint16_t(length - CaretTicks) : 1;
}

void ReadMouseEvent(Event& event) {
    event.Clear();
    if (!MouseHandlerOn) return;
    MouseState s = TakeMouseState();
    uint8_t b = s.buttons;
    const Point p = s.position;
    const uint16_t t = s.ticks;
    uint16_t what = evNothing;
    uint8_t double_click = PrevDouble;

    if (b != PrevButtons && PrevButtons == 0) {
        // A press.
        double_click = b == PressButtons && p.Equals(PressPosition) &&
                               uint16_t(t - PressTicks) < DoubleClickTicks
                           ? 1
                           : 0;
        PressButtons = b;
        PressPosition = p;
        PressTicks = t;
        RepeatBase = t;
        RepeatInterval = AutoRepeatTicks;
        what = evMouseDown;
    } else if (b != PrevButtons && b == 0) {
        what = evMouseUp;
    } else {
        // Unchanged, or one set of held buttons turned into another: only the last release
        // ends the press.
        if (b != PrevButtons) b = PrevButtons;
        if (!p.Equals(PrevPosition)) {
            what = evMouseMove;
        } else if (b != 0 && uint16_t(t - RepeatBase) >= RepeatInterval) {
            RepeatBase = t;
            RepeatInterval = 1;
            what = evMouseAuto;
        } else {
            return;  // nothing happened; no state changes
        }
    }

    PrevButtons = b;
    PrevDouble = double_click;
    PrevPosition = p;
    event.What = what;
    event.Buttons = b;
    event.DoubleClick = double_click;
    event.Position = p;
}

void ReadKeyEvent(Event& event) {
    event.Clear();
    if (!KeyWaiting()) return;
    IdleTicks = 0;
    Regs key = platform::Int(0x16, 0x0000);
    event.What = evKeyDown;
    event.KeyCode = key.ax;
}

void ReadCommandEvent(Event& event) {
    event.Clear();
    if (CommandQueue.ReadIndex == CommandQueue.WriteIndex) return;
    event.What = evCommand;
    event.Command = CommandQueue.Slots[CommandQueue.ReadIndex];
    CommandQueue.ReadIndex = uint8_t((CommandQueue.ReadIndex + 1) % CommandQueueSize);
}

void PostCommand(uint16_t command, Event& event, bool consume) {
    CommandQueue.Slots[CommandQueue.WriteIndex] = command;
    if (command != 0) {
        uint8_t next = uint8_t((CommandQueue.WriteIndex + 1) % CommandQueueSize);
        if (next != CommandQueue.ReadIndex) CommandQueue.WriteIndex = next;
    }
    if (consume) event.Clear();
}

uint8_t ShiftState() { return platform::PeekB(0x40, 0x17); }

bool ShiftHeld() { return (ShiftState() & 0x03) != 0; }

bool KeyWaiting() { return !platform::Int(0x16, 0x0100).zero; }

void FlushKeys() {
    while (KeyWaiting()) platform::Int(0x16, 0x0000);
}

uint16_t AltKeyCode(uint8_t ch) {
    if (ch == 0) return 0;
    if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 'a' + 'A');
    if (ch == 0xF0) return 0x0200;
    // The letters and digits of the keyboard's rows, by scan code.
    static constexpr struct {
        uint8_t first_scan;
        const char* chars;
    } kRows[] = {
        {0x10, "QWERTYUIOP"},
        {0x1E, "ASDFGHJKL"},
        {0x2C, "ZXCVBNM"},
        {0x78, "1234567890-="},
    };
    for (const auto& row : kRows) {
        for (int i = 0; row.chars[i] != '\0'; ++i)
            if (uint8_t(row.chars[i]) == ch) return uint16_t((row.first_scan + i) << 8);
    }
    return 0;
}

bool IsKeypadScan(uint8_t scan) {
    switch (scan) {
        case 0x47: case 0x48: case 0x49: case 0x4B: case 0x4D: case 0x4F: case 0x50: case 0x51:
            return true;
        default:
            return false;
    }
}

uint16_t MapControlKey(uint16_t key) {
    static constexpr struct {
        uint8_t ch;
        uint16_t result;
    } kMap[] = {
        {0x13, kbLeft}, {0x04, kbRight}, {0x05, kbUp},  {0x18, kbDown},
        {0x01, kbHome}, {0x06, kbEnd},   {0x07, kbDel}, {0x16, kbIns},
        {0x12, kbPgUp}, {0x03, kbPgDn},  {0x08, kbBackspace},
    };
    uint8_t ch = uint8_t(key);
    for (const auto& m : kMap)
        if (m.ch == ch) return m.result;
    return key;
}

}  // namespace orlo
