// Groups: views that hold other views (their sub-views), draw them, hand them events and keep
// one of them focused. Dialogs, the application and clusters are groups.
//
// The sub-views form a ring through View::Next. Oldest is the earliest inserted; its Next is
// the newest, and from the newest Next leads to ever older views and back to Oldest. So the
// newest view lies on top: it is drawn last and found first under the mouse.
//   oldest to newest (Oldest, then Newer until nullptr): drawing, destroying, Home
//   newest to oldest (Newest, then Next until Oldest): ForEach, FirstThat, hit testing,
//                                                      hiding, End
#pragma once

#include <cstdint>

#include "toolkit/core/event.h"
#include "toolkit/core/view.h"

namespace orlo {

class Group : public View {
public:
    explicit Group(const Rect& bounds);
    // Destroys the sub-views, oldest first, then leaves the owner like any view.
    ~Group() override;

    void HandleEvent(Event& event) override;
    void MoveBy(Point delta) override;
    void DragBy(Point& delta) override;
    // The shape of the newest shown sub-view under the pointer, the arrow when there is none.
    void UpdatePointer() override;
    // Nothing when disabled; otherwise the group, then its sub-views oldest to newest.
    void Show() override;
    // The sub-views newest to oldest (saved areas come back in the reverse order of
    // saving), then the group.
    void Hide() override;
    void SetState(uint16_t bits, bool enable) override;
    // The modal loop: shows the group, takes the focus, hands every event to HandleEvent
    // until EndEvent is set, and hides the group again. With restore_focus the focus of the
    // loop it interrupts is taken away meanwhile and given back afterwards.
    virtual void Run(bool restore_focus);

    // Takes ownership of `view` (nullptr, a failed allocation, is ignored) and makes it the
    // newest sub-view. Its bounds become absolute; a -1 left (top) coordinate centres it in
    // the group with the right (bottom) coordinate as its width (height). Draws nothing.
    void Insert(View* view);
    // As Insert, but places `view` directly behind `target` (drawn just before it, found
    // just after it); behind nullptr or a view of another group, on top. OptDefault is not
    // looked at.
    void InsertBehind(View* view, View* target);
    // Takes `view` out of the ring without hiding or destroying it; the caller owns it again.
    // A view that is not a sub-view of this group is left as it is.
    void Delete(View* view);

    // Calls action(view) for every sub-view, newest to oldest. The next view is fetched
    // before the call, so the action may delete (or destroy) the view it is given.
    template <class Action>
    void ForEach(Action&& action) {
        View* p = Newest();
        while (p != nullptr) {
            View* next = p == Oldest ? nullptr : p->Next;
            action(p);
            p = next;
        }
    }
    // The first sub-view, newest to oldest, for which test(view) is true; nullptr when none.
    template <class Test>
    View* FirstThat(Test&& test) const {
        View* p = Newest();
        while (p != nullptr) {
            if (test(p)) return p;
            p = p == Oldest ? nullptr : p->Next;
        }
        return nullptr;
    }

    View* Newest() const { return Oldest == nullptr ? nullptr : Oldest->Next; }
    // The view whose Next is `view` (the one inserted just after it; Newest's is Oldest).
    View* PrevInRing(View* view) const;
    // The view inserted just after `view`; nullptr for the newest.
    View* Newer(View* view) const;

    // Moves the focus to the next shown, enabled, selectable sub-view in Next order (Tab);
    // FocusNewer goes the other way. Both consume the event.
    void FocusOlder(Event& event);
    void FocusNewer(Event& event);
    // Focuses the newest sub-view with OptDefault, if any.
    void FocusDefault();

    View* Current = nullptr;  // the sub-view on the focus chain, or the last one focused
    View* Oldest = nullptr;   // the anchor of the ring; nullptr when empty
    Event EndEvent;           // the event that ended Run
    View* Clock = nullptr;    // refreshed by the idle routine while this group runs modally

protected:
    // Clears the focus and activity below this group ahead of moving the focus.
    void DropFocus();

private:
    // Steps 1 to 3 of inserting: centring, absolute bounds, owner.
    void Adopt(View* view);
    // Links an adopted view into the ring as the newest.
    void LinkNewest(View* view);
};

// A group whose sub-views can also be focused with the cursor keys: Up and Left step as Tab
// does, Down and Right the other way, Home to the oldest selectable view, End to the newest.
class ArrowGroup : public Group {
public:
    using Group::Group;
    void HandleEvent(Event& event) override;
};

}  // namespace orlo
