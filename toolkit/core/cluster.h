// Clusters: a group of check boxes or radio buttons that edits one 16-bit variable of the
// caller while the dialog runs (there is no separate step that applies the change, so the
// variable holds the new bits also when the dialog ends with Cancel). Check boxes give
// one bit each; radio buttons store the mask of the one selected item, 0 for none.
//
// Build one by constructing it, appending the items top to bottom, calling Finish, and then
// inserting it into the dialog. Inside a focused cluster the cursor keys move between the
// items; Tab moves on to the dialog's next control.
#pragma once

#include <cstdint>

#include "graphics/text.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/group.h"
#include "toolkit/core/static_view.h"

namespace orlo {

class ClusterItem;

// At most this many items have a bit of their own; later ones get mask 0.
constexpr int ClusterMaxItems = 8;

class Cluster : public ArrowGroup {
public:
    // Starts 10 pixels high and grows with each item. value may be nullptr: the items then
    // show unticked and change nothing. A title (its "~" shown as an underline) is drawn
    // above a frame; an empty title gives neither.
    Cluster(const Rect& bounds, uint16_t* value, const ColourString& colours, const PString& title);
    ~Cluster() override;

    void Draw() override;

    // Places the next item below the last one and inserts it; nullptr is ignored.
    void AppendItem(ClusterItem* item);
    // After the last item: the backdrop covers the whole cluster and the first item is the
    // current one.
    void Finish();
    // The radio buttons' walk: the first item (oldest first) whose mask equals the value
    // clears it and is redrawn.
    void ClearSelection();

    uint16_t* Value;
    uint8_t Count = 0;
    ColourString Colours;  // C1 background of the item boxes and of the frame; as text
                           // colours, the captions' and the title's
    TextCursor Cursor;     // the captions' text state: the small font, left-aligned
    HeapString Title = nullptr;
    Point TitleOffset{5, -17};

private:
    // Invisible, behind the items, so that a click on the empty parts lands on a view.
    StaticView* backdrop_ = nullptr;
};

// A check box or radio button: a caption with a hot letter (Alt), a box and a mark. Its
// hot key, Space while the cluster is focused, or a click (a release over it) chooses it;
// a double click posts Command.
class ClusterItem : public View {
public:
    explicit ClusterItem(const PString& caption);
    ~ClusterItem() override;

    void HandleEvent(Event& event) override;
    void Draw() override;
    void DrawState() override;
    void SetState(uint16_t bits, bool enable) override;

    HeapString Text = nullptr;
    uint8_t Mask = 0;

protected:
    // The cluster the item lies in; nullptr before it is appended.
    Cluster* OwnerCluster() const;
    // Whether the cluster's value has this item's bit.
    bool IsOn() const;
    // Changes the value as choosing the item does; false when nothing changed to be shown.
    virtual bool Choose() = 0;
    // The pictures of the item when off (on is the next one), and where they go in the box.
    virtual int OffImage() const = 0;
    virtual Point ImagePlace() const = 0;
};

// Choosing toggles the item's bit.
class CheckBox : public ClusterItem {
public:
    using ClusterItem::ClusterItem;

protected:
    bool Choose() override;
    int OffImage() const override { return 7; }
    Point ImagePlace() const override { return Point{4, 3}; }
};

// Choosing makes the item's mask the value, unless it is already.
class RadioButton : public ClusterItem {
public:
    using ClusterItem::ClusterItem;

protected:
    bool Choose() override;
    int OffImage() const override { return 9; }
    Point ImagePlace() const override { return Point{4, 2}; }
};

}  // namespace orlo
