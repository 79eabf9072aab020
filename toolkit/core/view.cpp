#include "toolkit/core/view.h"

#include "graphics/vga_driver.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"

namespace orlo {

HelpHookProc InstalledHelpHook = nullptr;
IdleRoutineProc InstalledIdleRoutine = nullptr;
Group* TopView = nullptr;

namespace {

// The help context of a view that is being dragged.
constexpr uint16_t kDraggingHelpContext = 4;

// Handles are handed out in order; 0 means "nobody" and is skipped when the count wraps.
EventSource last_handle = NoSource;

EventSource NewHandle() {
    if (++last_handle == NoSource) ++last_handle;
    return last_handle;
}

// The move along one axis that keeps [a, b] inside [low, high]: the whole delta, or only as
// far as the edge it would reach or cross.
int16_t ClampAxis(int a, int b, int low, int high, int delta) {
    if (a + delta <= low) return int16_t(low - a);
    if (b + delta >= high) return int16_t(high - b);
    return int16_t(delta);
}

}  // namespace

View::View(const Rect& bounds) : Bounds(bounds), handle_(NewHandle()) {}

View::~View() {
    if (Owner != nullptr) Owner->Delete(this);
    // A view destroyed while shown gives its saved area back to the heap; the pixels are left
    // to whoever destroyed it.
    FreeSized(SavedScreen);
}

// ---- virtual operations ----

void View::HandleEvent(Event& event) {
    if (State & StateDisabled) return;
    switch (event.What) {
        case evKeyDown:
            if (MouseButtonState != 0) {
                ConsumeEvent(event);
            } else if (HotKey != 0 && event.KeyCode == HotKey) {
                TakeState(StateActive);
                if (Options & OptSelectable) TakeState(StateFocused);
            } else if (event.KeyCode == kbF1) {
                if (InstalledHelpHook != nullptr) InstalledHelpHook(event, HelpContext(), true);
            }
            break;
        case evMouseDown:
            if (!(State & StateActive)) TakeState(StateActive);
            if (!(State & StatePressed)) TakeState(StatePressed);
            if ((Options & OptSelectable) && !(State & StateFocused)) TakeState(StateFocused);
            break;
        case evMouseMove:
            if (State & StateDragging) break;
            SetPointerShape(PointerShape);
            // A button held while the pointer enters the view presses it.
            if (!(State & StatePressed) && event.Buttons != 0) TakeState(StatePressed);
            break;
        case evMouseUp:
            if (TopView != nullptr) TopView->SetState(StatePressed, false);
            break;
        case evMouseAuto:
            if ((Options & OptAutoRepeat) && (State & StateActive)) PostCommand(Command, event, true);
            break;
        default:
            break;
    }
}

void View::MoveBy(Point delta) { Bounds.Adjust(delta.X, delta.Y, delta.X, delta.Y); }

void View::DragBy(Point& delta) {
    const Rect r = CoveredArea();
    Rect limit;
    if (Owner != nullptr && !(Options & OptFreeDrag))
        limit = Owner->Bounds;
    else
        limit.Assign(0, 0, ScreenMaxX, ScreenMaxY);
    const int16_t dx = ClampAxis(r.A.X, r.B.X, limit.A.X, limit.B.X, delta.X);
    const int16_t dy = ClampAxis(r.A.Y, r.B.Y, limit.A.Y, limit.B.Y, delta.Y);
    Bounds.Adjust(dx, dy, dx, dy);
    delta.Assign(dx, dy);
}

void View::UpdatePointer() { SetPointerShape(PointerShape); }

void View::Show() {
    HidePointer();
    if (!(State & StateShown) && (Options & OptSaveUnder) && SavedScreen == nullptr)
        SaveRect(CoveredArea(), SavedScreen);
    SetState(StateShown, true);
    Draw();
    ShowPointer();
}

void View::Draw() {}

void View::Hide() {
    if (!(State & StateShown)) return;
    if (SavedScreen != nullptr) {
        HidePointer();
        RestoreRect(SavedScreen, true);
        ShowPointer();
    }
    SetState(StateShown, false);
}

void View::DrawState() {}

void View::SetState(uint16_t bits, bool enable) {
    if (enable)
        State |= bits;
    else
        State &= uint16_t(~bits);
    // Only setting travels upwards; clearing goes down from a group (Group::SetState).
    if (!enable || Owner == nullptr) return;
    if (bits & StateChainBits) Owner->SetState(bits, true);
    if (bits & StateFocused) Owner->Current = this;
}

// ---- the rest ----

void View::SetOption(uint16_t bits, bool enable) {
    if (enable)
        Options |= bits;
    else
        Options &= uint16_t(~bits);
}

void View::TakeState(uint16_t bits) {
    if (TopView != nullptr) TopView->SetState(bits, false);
    SetState(bits, true);
}

void View::ConsumeEvent(Event& event) const {
    event.What = evNothing;
    event.Source = handle_;
}

uint16_t View::HelpContext() const {
    if (State & StateDragging) return kDraggingHelpContext;
    if (HelpCtx == 0 && Owner != nullptr) return Owner->HelpContext();
    return HelpCtx;
}

Rect View::CoveredArea() const {
    Rect r = Bounds;
    r.Adjust(0, 0, int16_t(ShadowExtent), int16_t(ShadowExtent));
    return r;
}

// ---- the event pump ----

void View::NextEvent(Event& event) {
    ConsumeEvent(event);
    for (;;) {
        // Commands first, then keys, then the mouse.
        ReadCommandEvent(event);
        if (event.What == evNothing) ReadKeyEvent(event);
        if (event.What == evNothing) ReadMouseEvent(event);
        if (event.What != evNothing) return;
        if (InstalledIdleRoutine != nullptr) InstalledIdleRoutine(false, 0);
    }
}

void View::WaitKeyEvent(Event& event) {
    do NextEvent(event);
    while (event.What != evKeyDown);
}

bool View::TrackMouse(Event& event, uint16_t mask) {
    for (;;) {
        NextEvent(event);
        if (event.What == evMouseUp) return false;
        if (event.What & mask) return true;
    }
}

}  // namespace orlo
