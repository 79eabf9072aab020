// Views: the base of everything drawn on the desktop. A view has a place on the screen, a
// pointer shape, state and option bits, and the virtual operations every screen object
// answers, in slot order. Groups (group.h) hold views and route events to them.
//
// Nothing is clipped and nothing is invalidated: a view draws its whole area when it is
// shown, and a view that pops up over others (OptSaveUnder) keeps the screen beneath it and
// puts it back when it is hidden. Every screen access is bracketed by HidePointer and
// ShowPointer.
//
// Views live on the counted heap (`new` gives nullptr when the heap is full). A group takes
// ownership of the views inserted into it and destroys them.
#pragma once

#include <cstdint>

#include "system/heap.h"
#include "toolkit/core/event.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/mouse_shapes.h"

namespace orlo {

class Group;

// State bits (View::State).
constexpr uint16_t StateShown = 0x0001;     // on the screen: set by Show, cleared by Hide
constexpr uint16_t StateDisabled = 0x0002;  // ignores events, takes no focus; a disabled
                                            // group is not shown
constexpr uint16_t StateFocused = 0x0004;   // on the focus chain
constexpr uint16_t StateActive = 0x0008;    // chosen by a mouse press or its hot key
constexpr uint16_t StateDragging = 0x0010;  // a part of the view is being dragged
constexpr uint16_t StatePressed = 0x0020;   // a button went down on it and is still held
constexpr uint16_t StateOpen = 0x0040;      // menus: an open box
// The chain bits: set on a view, they are set on all its owners; cleared on a group, they
// are cleared on the sub-view holding them, all the way down.
constexpr uint16_t StateChainBits = StateFocused | StateActive | StatePressed;

// Option bits (View::Options).
constexpr uint16_t OptSelectable = 0x0001;   // can take the focus
constexpr uint16_t OptPostProcess = 0x0002;  // also gets keys and commands the focused chain
                                             // left unconsumed
constexpr uint16_t OptSaveUnder = 0x0004;    // Show saves the area under it, Hide restores it
constexpr uint16_t OptFreeDrag = 0x0010;     // DragBy keeps it on the screen, not in its owner
constexpr uint16_t OptAutoRepeat = 0x0020;   // a held button repeats Command while active
constexpr uint16_t OptDefault = 0x0080;      // becomes Current when inserted; FocusDefault

// The help system answers help requests through this hook: the event, the help context
// and whether the focus is to be restored afterwards (true from views and dialogs). nullptr
// until help is installed; a request then does nothing.
using HelpHookProc = void (*)(Event& event, uint16_t context, bool restore_focus);
extern HelpHookProc InstalledHelpHook;

// One pass of the idle routine, which the event loop calls whenever no command, key or
// mouse event is waiting (it is passed false and 0 there). nullptr: nothing to do when idle.
using IdleRoutineProc = void (*)(bool flag, uint16_t value);
extern IdleRoutineProc InstalledIdleRoutine;

// The group running the innermost modal loop; the chain bits are cleared from it downwards.
// nullptr while no loop runs.
extern Group* TopView;

class View : public HeapObject {
public:
    // Bounds are relative to the future owner's top-left corner until the view is inserted
    // (Group::Insert, which also centres a -1 coordinate), absolute afterwards.
    explicit View(const Rect& bounds);
    // Leaves the owner's ring. Does not hide the view: a shown view is hidden first.
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The virtual operations, in slot order.
    virtual void HandleEvent(Event& event);
    // Moves both corners; draws nothing (callers hide before and show after).
    virtual void MoveBy(Point delta);
    // Moves by at most `delta`, keeping the view and its shadow inside the owner (or the
    // screen with OptFreeDrag or without an owner); `delta` returns the move made.
    virtual void DragBy(Point& delta);
    virtual void UpdatePointer();
    // Brings the view onto the screen (saving what is beneath it with OptSaveUnder); on a
    // shown view, redraws it.
    virtual void Show();
    // Draws the whole area of the view; nothing in View.
    virtual void Draw();
    // Takes the view off the screen: the saved area comes back, otherwise the pixels stay.
    virtual void Hide();
    // Draws the part that shows the state; nothing in View.
    virtual void DrawState();
    virtual void SetState(uint16_t bits, bool enable);

    void SetOption(uint16_t bits, bool enable);
    // Makes this view (and its owners) the only holder of a chain bit under TopView.
    void TakeState(uint16_t bits);
    // Marks the event as handled by this view.
    void ConsumeEvent(Event& event) const;
    bool ContainsPoint(const Point& p) const { return Bounds.Contains(p); }
    // 4 while dragging; otherwise HelpCtx, or the owner's context when HelpCtx is 0.
    uint16_t HelpContext() const;

    // The event pump: the next command, else key, else mouse event, running the idle
    // routine while there is none. Never returns evNothing.
    void NextEvent(Event& event);
    // Waits for a key; every other event is dropped.
    void WaitKeyEvent(Event& event);
    // Waits for an event whose class is in `mask`, or for the button's release; false for
    // the release. Other events are dropped.
    bool TrackMouse(Event& event, uint16_t mask);

    // The number that stands for this view in an event's Source: unique among the views
    // made in this run, never NoSource.
    EventSource Handle() const { return handle_; }

    Rect Bounds;
    const MouseShape* PointerShape = ArrowPointer;
    uint8_t* SavedScreen = nullptr;  // the area under the view while it is shown (a sized
                                     // heap block of SaveRect), nullptr when none
    Group* Owner = nullptr;
    View* Next = nullptr;            // the view inserted into the owner just before this one
    uint16_t State = 0;
    uint16_t ShadowExtent = 0;       // pixels the drawing reaches beyond Bounds at the right
                                     // and the bottom (a drop shadow)
    uint16_t Options = 0;
    uint16_t Command = 0;            // the command the view posts
    uint16_t HotKey = 0;             // key code that selects the view; 0 none
    uint16_t HelpCtx = 0;            // 0: the owner's

protected:
    // Bounds with the shadow: what the view covers on the screen.
    Rect CoveredArea() const;

private:
    EventSource handle_;
};

}  // namespace orlo
