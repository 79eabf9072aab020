/*
 * Lays out a column of check boxes or radio buttons and lets them edit the caller's variable. The
 * cluster holds the value pointer, the colours and the text cursor; each item reaches them through
 * its Owner. A key or mouse release goes to ClusterItem::HandleEvent, then to the derived Choose,
 * which changes the value, and DrawState reads the value back to pick the picture. The backdrop is
 * inserted before the items, since Finish and ClearSelection find them by walking to newer views
 * from it.
 */
#include "toolkit/core/cluster.h"

#include "graphics/vga_driver.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

// ---- Cluster ----

Cluster::Cluster(const Rect& bounds, uint16_t* value, const ColourString& colours,
                 const PString& title)
    : ArrowGroup(Rect{bounds.A, {bounds.B.X, int16_t(bounds.A.Y + 9)}}),
      Value(value),
      Colours(colours),
      Cursor(ToolkitFont(SmallFontIndex), AlignLeft) {
    // The title's letter is only underlined: the items have the hot keys.
    PString text = title;
    // ProcessHotLetter needs somewhere to put the key; it is dropped here.
    uint16_t unused_key = 0;
    ProcessHotLetter(text, unused_key, true);
    Title = NewString(text);
    Options = OptSelectable | OptPostProcess;
    backdrop_ = ImageView(Rect{{0, 0}, {int16_t(Bounds.B.X - Bounds.A.X), 9}}, 0, 0, Image());
    Insert(backdrop_);
}

Cluster::~Cluster() { DisposeString(Title); }

void Cluster::Draw() {
    if (Title == nullptr || Title[0] == 0) return;
    DrawFrame(Bounds, ColourString{Colours[0], 0, 15}, 6);
    const Font font = ToolkitFont(StandardFontIndex);
    if (font.IsNull()) return;
    Rect r = Bounds;
    // With the default offset of -17, a cluster whose top is at row 100 has its title starting at
    // row 83, above the frame.
    r.Adjust(TitleOffset.X, TitleOffset.Y, 0, 0);
    DrawText(r, font, AlignLeft, Colours.Text(), PString::FromCounted(Title));
}

void Cluster::AppendItem(ClusterItem* item) {
    if (item == nullptr) return;
    const int16_t h = Cursor.Face.IsNull() ? 0 : FontHeight(Cursor.Face);
    const int16_t w = int16_t(Bounds.B.X - Bounds.A.X);
    // Rows touch each other. With a font 8 high, each item takes 17 rows: the first covers 5-21
    // and the second 22-38, counted from the cluster's top. The cluster grows by the same 17,
    // which keeps 5 rows free below the last item.
    const int16_t top = int16_t(5 + Count * (h + 9));
    item->Bounds = Rect{{5, top}, {int16_t(w - 5), int16_t(top + h + 8)}};
    // The third item, with Count at 2, gets mask 4. An item with mask 0 can never show as on.
    item->Mask = Count < ClusterMaxItems ? uint8_t(1u << Count) : 0;
    Bounds.B.Y = int16_t(Bounds.B.Y + h + 9);
    Insert(item);
    // Stops at 255, because a wrap to 0 would give the next item mask 1 and the top row again.
    if (Count < 0xFF) ++Count;
}

void Cluster::Finish() {
    // The oldest view after the backdrop is the first item appended.
    View* first = backdrop_ != nullptr ? Newer(backdrop_) : nullptr;
    if (Count > 0 && first != nullptr) {
        backdrop_->Bounds = Bounds;
        Current = first;
    } else {
        Current = nullptr;
    }
}

void Cluster::ClearSelection() {
    if (Value == nullptr || backdrop_ == nullptr) return;
    for (View* p = Newer(backdrop_); p != nullptr; p = Newer(p)) {
        // The cast is unchecked, so nothing but ClusterItems may be inserted after the backdrop.
        auto* item = static_cast<ClusterItem*>(p);
        // Compares the whole value, not one bit: a value of 5 matches neither mask 1 nor mask 4
        // and is left alone.
        if (item->Mask == *Value) {
            *Value = 0;
            // The value has to be cleared before this, because DrawState asks IsOn and would
            // otherwise draw the mark again.
            item->DrawState();
            return;
        }
    }
}

// ---- ClusterItem ----

ClusterItem::ClusterItem(const PString& caption) : View(Rect{}) {
    PString text = caption;
    ProcessHotLetter(text, HotKey, true);
    Options = OptSelectable | OptPostProcess;
    Text = NewString(text);
    PointerShape = &MouseShapes[PointerTick];
}

ClusterItem::~ClusterItem() { DisposeString(Text); }

// Unchecked cast: an item may be inserted only into a Cluster.
Cluster* ClusterItem::OwnerCluster() const { return static_cast<Cluster*>(Owner); }

bool ClusterItem::IsOn() const {
    const Cluster* c = OwnerCluster();
    return c != nullptr && c->Value != nullptr && (Mask & *c->Value) != 0;
}

void ClusterItem::Draw() {
    Cluster* c = OwnerCluster();
    if (c == nullptr) return;
    if (Text != nullptr && !c->Cursor.Face.IsNull()) {
        Rect r = Bounds;
        r.Adjust(26, 4, -2, -2);
        DrawTextLine(r, c->Colours.Text(), PString::FromCounted(Text), c->Cursor);
    }
    DrawState();
}

void ClusterItem::DrawState() {
    const Cluster* c = OwnerCluster();
    if (c == nullptr || !(State & StateShown)) return;
    HidePointer();
    const Rect box{Bounds.A, {int16_t(Bounds.A.X + 10), int16_t(Bounds.A.Y + 10)}};
    FillRect(box, c->Colours[0], SolidPattern);
    const Point at = ImagePlace();
    // The on picture follows the off one: 7 and 8 for a check box, 9 and 10 for a radio button.
    DrawPicture(int16_t(Bounds.A.X + at.X), int16_t(Bounds.A.Y + at.Y),
                ToolkitImage(OffImage() + (IsOn() ? 1 : 0)));
    uint8_t style = 2;
    if (State & StateFocused)
        style = (State & StateActive) && (State & StatePressed) ? 3 : 6;
    DrawFrame(Bounds, ColourString{c->Colours[0], c->Colours[2], c->Colours[3]}, style);
    ShowPointer();
}

void ClusterItem::SetState(uint16_t bits, bool enable) {
    View::SetState(bits, enable);
    if (bits & (StateFocused | StatePressed)) DrawState();
}

void ClusterItem::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (State & StateDisabled) return;
    const Cluster* c = OwnerCluster();
    const bool cluster_focused = c != nullptr && (c->State & StateFocused);
    switch (event.What) {
        case evKeyDown:
            if ((HotKey != 0 && event.KeyCode == HotKey) ||
                (event.KeyCode == kbSpace && cluster_focused)) {
                Choose();
                // Choose's result can be ignored here, because setting the focus bit redraws the
                // item through SetState.
                SetState(StateFocused, true);
                ConsumeEvent(event);
            }
            break;
        case evMouseUp:
            if ((State & StateActive) && Choose()) DrawState();
            break;
        case evMouseDown:
            if (event.DoubleClick) PostCommand(Command, event, true);
            break;
        default:
            break;
    }
}

// ---- CheckBox and RadioButton ----

bool CheckBox::Choose() {
    Cluster* c = OwnerCluster();
    // Flips one bit and leaves the others: value 5 with mask 4 becomes 1, and a second choice
    // makes it 5 again.
    if (c != nullptr && c->Value != nullptr) *c->Value ^= Mask;
    return true;
}

bool RadioButton::Choose() {
    Cluster* c = OwnerCluster();
    if (c == nullptr || c->Value == nullptr || (Mask & *c->Value) != 0) return false;
    // Must run before the new mask is stored, as it finds the old item by the old value. Going
    // from mask 1 to mask 4, it sets the value to 0 and redraws the first item; the caller redraws
    // this one.
    c->ClearSelection();
    *c->Value = Mask;
    return true;
}

}  // namespace orlo
