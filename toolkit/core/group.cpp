#include "toolkit/core/group.h"

#include "toolkit/core/input.h"

namespace orlo {

namespace {

// A view that Tab and the cursor keys may move the focus to.
bool CanTakeFocus(const View* v) {
    return (v->State & StateShown) && !(v->State & StateDisabled) && (v->Options & OptSelectable);
}

}  // namespace

Group::Group(const Rect& bounds) : View(bounds) {}

Group::~Group() {
    // Each sub-view's destructor takes it out of the ring, which moves Oldest on to the view
    // inserted after it: oldest first, newest last.
    while (Oldest != nullptr) delete Oldest;
}

// ---- virtual operations ----

void Group::HandleEvent(Event& event) {
    bool post_process = false;
    auto deliver = [&](View* v) {
        if (v == nullptr) {
            SetPointerShape(ArrowPointer);
            if (TopView != nullptr) {
                // Moving or releasing off every view ends a press anywhere below the modal
                // view, as a release over a view does.
                if (event.What == evMouseMove || event.What == evMouseUp)
                    TopView->SetState(StatePressed, false);
                if (event.What == evMouseDown) TopView->SetState(StateActive, false);
            }
            return;
        }
        if (event.What != evNothing && (!post_process || (v->Options & OptPostProcess)))
            v->HandleEvent(event);
    };

    if (event.What & evMouse) {
        // Disabled views are not skipped: they ignore the event themselves.
        deliver(FirstThat([&](const View* v) {
            return (v->State & StateShown) && v->Bounds.Contains(event.Position);
        }));
    } else if (event.What == evKeyDown) {
        if (MouseButtonState != 0)
            ConsumeEvent(event);
        else if (event.KeyCode == kbTab)
            FocusOlder(event);
        else
            deliver(Current);
    } else if (event.What == evCommand) {
        deliver(Current);
    }

    // What the focused chain left goes to the views that asked for it, newest first, until
    // one of them consumes it.
    post_process = true;
    if (event.What == evKeyDown || event.What == evCommand) ForEach(deliver);
}

void Group::MoveBy(Point delta) {
    View::MoveBy(delta);
    ForEach([&](View* v) { v->MoveBy(delta); });
}

void Group::DragBy(Point& delta) {
    View::DragBy(delta);
    ForEach([&](View* v) { v->MoveBy(delta); });
}

void Group::UpdatePointer() {
    View* under = FirstThat([](const View* v) {
        return (v->State & StateShown) && v->Bounds.Contains(MousePosition);
    });
    if (under != nullptr)
        under->UpdatePointer();
    else
        SetPointerShape(ArrowPointer);
}

void Group::Show() {
    if (State & StateDisabled) return;
    View::Show();
    for (View* p = Oldest; p != nullptr; p = Newer(p)) p->Show();
    UpdatePointer();
}

void Group::Hide() {
    ForEach([](View* v) { v->Hide(); });
    View::Hide();
    SetState(StateShown, false);
}

void Group::SetState(uint16_t bits, bool enable) {
    const auto holds_bits = [bits](const View* v) { return (v->State & bits) != 0; };
    // Focusing a group focuses its current sub-view, which sets the bits on the way back up.
    if (enable && (bits & StateFocused) && FirstThat(holds_bits) == nullptr && Current != nullptr) {
        Current->SetState(bits, enable);
        return;
    }
    View::SetState(bits, enable);
    if ((bits & StateChainBits) && !enable) {
        if (View* holder = FirstThat(holds_bits)) holder->SetState(bits, false);
    }
}

// ---- the modal loop ----

void Group::Run(bool restore_focus) {
    if (restore_focus && TopView != nullptr) TopView->SetState(StateFocused, false);
    Group* outer = TopView;
    ConsumeEvent(EndEvent);
    TopView = this;
    Show();
    SetState(StateFocused, true);
    do {
        Event event;
        NextEvent(event);
        HandleEvent(event);
    } while (EndEvent.What == evNothing);
    Hide();
    TopView = outer;
    if (restore_focus && TopView != nullptr) TopView->SetState(StateFocused, true);
}

// ---- the ring ----

void Group::Adopt(View* view) {
    Rect r = view->Bounds;
    CentreAxis(r.A.X, r.B.X, Bounds.Extent(true));
    CentreAxis(r.A.Y, r.B.Y, Bounds.Extent(false));
    view->Bounds = r;
    view->MoveBy(Bounds.A);
    view->Owner = this;
}

void Group::LinkNewest(View* view) {
    if (Oldest == nullptr) {
        view->Next = view;
        Oldest = view;
    } else {
        view->Next = Oldest->Next;
        Oldest->Next = view;
    }
}

void Group::Insert(View* view) {
    if (view == nullptr) return;
    Adopt(view);
    LinkNewest(view);
    if (view->Options & OptDefault) Current = view;
}

void Group::InsertBehind(View* view, View* target) {
    if (view == nullptr) return;
    // Behind nothing (or behind a view of another group) is on top, still without looking
    // at OptDefault.
    const bool on_top = target == nullptr || target->Owner != this;
    Adopt(view);
    if (on_top) {
        LinkNewest(view);
        return;
    }
    view->Next = target->Next;
    target->Next = view;
}

void Group::Delete(View* view) {
    if (view == nullptr || Oldest == nullptr) return;
    View* before = Oldest;
    while (before->Next != view) {
        before = before->Next;
        // Not in this ring. Its links belong to whatever ring holds it, so they stay.
        if (before == Oldest) return;
    }
    before->Next = view->Next;
    if (view == Oldest) Oldest = before == view ? nullptr : before;
    if (view == Current) Current = nullptr;
    view->Owner = nullptr;
    view->Next = nullptr;
}

View* Group::PrevInRing(View* view) const {
    if (view == nullptr || view->Next == nullptr) return nullptr;
    View* p = view;
    while (p->Next != view) p = p->Next;
    return p;
}

View* Group::Newer(View* view) const {
    return view == Newest() ? nullptr : PrevInRing(view);
}

// ---- focus ----

void Group::DropFocus() {
    SetState(StateActive, false);
    SetState(StateFocused, false);
}

void Group::FocusOlder(Event& event) {
    ConsumeEvent(event);
    if (Current == nullptr) return;
    DropFocus();
    View* p = Current;
    do p = p->Next;
    while (p != Current && !CanTakeFocus(p));
    p->SetState(StateFocused, true);
}

void Group::FocusNewer(Event& event) {
    ConsumeEvent(event);
    if (Current == nullptr) return;
    DropFocus();
    View* p = Current;
    do {
        p = Newer(p);
        if (p == nullptr) p = Oldest;
    } while (p != Current && !CanTakeFocus(p));
    p->SetState(StateFocused, true);
}

void Group::FocusDefault() {
    if (View* v = FirstThat([](const View* v) { return (v->Options & OptDefault) != 0; }))
        v->SetState(StateFocused, true);
}

// ---- ArrowGroup ----

void ArrowGroup::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.What != evKeyDown || !(State & StateFocused)) return;
    switch (event.KeyCode) {
        case kbUp:
        case kbLeft:
            FocusOlder(event);
            break;
        case kbDown:
        case kbRight:
            FocusNewer(event);
            break;
        case kbHome:
        case kbEnd: {
            if (Current != nullptr) {
                DropFocus();
                View* found = nullptr;
                if (event.KeyCode == kbHome) {
                    // The oldest selectable view; none leaves the focus cleared.
                    for (View* p = Oldest; p != nullptr && found == nullptr; p = Newer(p))
                        if (p->Options & OptSelectable) found = p;
                } else {
                    // The newest selectable view, or Current when it comes first.
                    View* p = Newest();
                    while (!(p->Options & OptSelectable) && p != Current) p = p->Next;
                    found = p;
                }
                if (found != nullptr) found->SetState(StateFocused, true);
            }
            ConsumeEvent(event);
            break;
        }
        default:
            break;
    }
}

}  // namespace orlo
