// Lists: a line list shown as a column of equally tall rows in a sunken field, with a scroll
// bar at its right. One item is current; the list scrolls by whole rows, selects by the
// keyboard, the mouse, the first letter or a key of the item's own, posts Command when the
// current item changes and EnterCommand when an item is chosen (Enter, a double click, its
// key). Items are drawn from their text or from bitmaps rendered beforehand.
//
// The node flags carry the list's position: 0x01 marks the current item, 0x02 the item a
// list view built later on the same list starts with at the top (SaveListPosition).
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/text.h"
#include "lists/line_list.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/frames.h"
#include "toolkit/core/view.h"

namespace orlo {

class ScrollBar;

constexpr uint16_t ListCurrentFlag = 0x01;
constexpr uint16_t ListTopFlag = 0x02;

// Row colours: background, text, fill.
constexpr ColourString ListFocusedColours{0, 15, 4};
constexpr ColourString ListCurrentColours{0, 0, 6};
constexpr ColourString ListItemColours{0, 0, 15};

class ListView : public View {
public:
    // Bounds: the sunken field; the rows lie 5 pixels inside it at the left, top and right,
    // visible_rows of them. The label (its "~" marks the Alt hot key) stands at
    // (label_x, label_y) from the field's top-left corner. A null font gives rows 38 pixels
    // tall (for pictures). The list is owned (SetListOptions changes that); Top and Current
    // come from its node flags. The scroll bar is made here; the owner inserts it.
    ListView(const Rect& bounds, uint16_t command, int16_t label_x, int16_t label_y,
             uint16_t visible_rows, LineList* list, const PString& label, orlo::Font font,
             bool image_items);
    // Destroys the scroll bar too (taking it out of its group) and, with OwnsList, the list.
    ~ListView() override;

    void HandleEvent(Event& event) override;
    // The field, the label and every row.
    void Draw() override;
    // The current row; for an empty list the focus mark on the first row.
    void DrawState() override;
    void SetState(uint16_t bits, bool enable) override;
    // One item in its row rectangle with the row's colours (two entries: no fill).
    virtual void DrawItem(const Rect& r, LineNode* node, const ColourString& colours);
    // Row 1 to VisibleRows; nullptr: an empty row. Row 0 draws nothing.
    virtual void DrawRow(uint16_t row, LineNode* node);

    void SetListOptions(uint16_t enter_command, bool letter_search, bool keyed_items,
                        bool owns_list);
    // With notify, makes node the current item (scrolling it into view); without, only
    // scrolls so that node is the first visible row. nullptr does nothing.
    void SetCurrent(LineNode* node, bool notify);
    // Shows another list; the old one is destroyed with dispose_old unless it is the same.
    void SetList(LineList* list, bool dispose_old);
    // Inserts node (the list takes it) and makes it current and visible.
    void InsertItem(LineNode* node, bool sorted);
    // Takes node out of the list and destroys it; a neighbour becomes current.
    void RemoveItem(LineNode* node, bool redraw);
    // Marks (or unmarks) the first visible item for a list view built later on the list.
    void SaveListPosition(bool mark);
    // From the scroll bar: kbUp/kbLeft and kbDown/kbRight scroll by one row, any other value
    // is the number of the item to show at the top. The current item stays.
    void ScrollListTo(uint16_t code);

    // The row (1 to VisibleRows) showing node, 0 when it is not on the screen.
    uint16_t RowOf(const LineNode* node) const;
    // Every row from Top down.
    void DrawRows();

    orlo::ScrollBar* ScrollBar = nullptr;
    LineList* List;
    HeapString Label = nullptr;
    orlo::Font Font;
    uint16_t RowHeight;
    bool LetterSearch = true;
    bool KeyedItems = false;
    bool OwnsList = true;
    bool ImageItems;
    Point TextOffset{6, 0};
    Point LabelOffset;
    LineNode* Top = nullptr;
    LineNode* Bottom = nullptr;  // nullptr when fewer items than rows follow Top
    LineNode* Current = nullptr;
    orlo::TextStyle TextStyle = AlignLeft;
    uint16_t EnterCommand = 0;
    uint16_t VisibleRows;

private:
    void ComputeBottom();
    bool Visible(const LineNode* node) const;
    // The first row's rectangle moved down to row.
    Rect RowRect(uint16_t row) const;
    // The item under the pointer while a button is held: above the rows the previous one,
    // below them the next one, otherwise that row's.
    void TrackPointer(Point p);
    void HandleKey(Event& event);
    // Finds the item a typed character leads to.
    LineNode* SearchLetter(uint8_t ch) const;
};

// A read-only list of the lines of one catalogue message, each rendered into a bitmap; its
// keys scroll the text through the scroll bar and there is no current-item highlight.
class TextViewList : public ListView {
public:
    // complement: the message is stored complemented and is turned back first.
    TextViewList(const Rect& bounds, uint16_t message, uint16_t visible_rows, orlo::Font font,
                 bool complement);
    void HandleEvent(Event& event) override;
};

// From n, `steps` nodes back along Prev, stopping at the first node.
LineNode* NodeBack(LineNode* node, int steps);
// From n, `steps` nodes forward along Next, stopping at the last node.
LineNode* NodeForward(LineNode* node, int steps);

}  // namespace orlo
