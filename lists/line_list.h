// Line lists: the one general container of text lines. A LineList is an ordered, numbered,
// doubly linked list of LineNodes; each node holds a heap copy of one line, a flag word, a tag
// for the list's owner and, optionally, the line pre-rendered into a text bitmap. Desktop
// items, list boxes, messages and the text catalogue are all built on it.
//
// Numbers. A node's number is always its position, 1 for the first node; InsertLine and
// RemoveLine renumber the nodes after the place they change.
//
// Ownership. The list owns its nodes; a node owns its text and its bitmap. A node taken out
// with RemoveLine belongs to the caller, who deletes it. Every block comes from the counted
// heap, so destroying a list gives back every byte its lines took.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/text.h"
#include "graphics/text_bitmap.h"
#include "system/heap.h"
#include "system/pstring.h"
#include "toolkit/core/geometry.h"

namespace orlo {

class LineNode : public HeapObject {
  public:
    // Init: a heap copy of text, number 0, flags 0, tag 0, no bitmap, no links. Text is
    // nullptr only when the heap could not give the string (NewLine refuses such a node).
    explicit LineNode(const PString& text);
    LineNode(const LineNode&) = delete;
    LineNode& operator=(const LineNode&) = delete;

    // on: flags := flags or mask; off: flags := flags and not mask.
    virtual void SetLineFlags(uint16_t mask, bool on);
    // Done: frees the text and the bitmap.
    virtual ~LineNode();

    PString GetText() const { return PString::FromCounted(Text); }

    uint16_t Number = 0;
    uint16_t Flags = 0;  // list views: 0x01 the current item, 0x02 the item shown at the top
    uint16_t Tag = 0;    // the owner's value (list items keep a key code); never cloned
    HeapString Text = nullptr;
    uint8_t* Bitmap = nullptr;  // a TextBitmap's buffer (a sized block), or nullptr
    LineNode* Prev = nullptr;
    LineNode* Next = nullptr;
};

// A node for text, or nullptr when the heap is full.
LineNode* NewLine(const PString& text);
// NewLine, plus the text rendered into a bitmap of r's size in font, at the bitmap's top-left
// corner; the node keeps the bitmap's buffer. nullptr when the heap cannot hold the node; the
// node has no bitmap when none could be made (an empty rectangle, or no room for it).
LineNode* NewRenderedLine(const Rect& r, Font font, const PString& text);

class LineList : public HeapObject {
  public:
    // Init: an empty list.
    LineList() = default;
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;

    // A new heap list with a copy of every line's text and flags, inserted in this list's
    // order with InsertLine(sorted). The caller owns it; nullptr when the heap is full (no
    // half-made list is left behind).
    virtual LineList* CloneLines(bool sorted) const;
    // Done: deletes every node.
    virtual ~LineList();

    // Deletes every node and leaves the list empty, for reuse.
    void ClearLines();
    // Links node in and makes it current: after the last node, or when sorted before the
    // first node whose upper-cased text (a-z only) is greater than the node's, so that equal
    // keys keep their arrival order. The list takes the node; nullptr does nothing.
    void InsertLine(LineNode* node, bool sorted);
    // InsertLine(NewLine(text), false).
    void AddLine(const PString& text);
    // Unlinks node (which must be in this list) without deleting it; nullptr does nothing.
    void RemoveLine(LineNode* node);
    // The node with that number, or nullptr.
    LineNode* FindLine(uint16_t number) const;
    LineNode* LastLine() const;
    // The first node whose flags share a bit with mask. When there is none, the first node is
    // given flag 0x01 (if mask has it) or else 0x02 (if mask has it) and taken. With clear,
    // the mask's bits are cleared on the node before it is returned. nullptr for an empty
    // list, or when no node matches and mask has neither bit.
    LineNode* TakeFlaggedLine(uint16_t mask, bool clear);

    // A new heap list of NewRenderedLine(r, font, text) for every line, flags copied, in this
    // list's order; nullptr when the heap is full.
    LineList* CloneRenderedLines(const Rect& r, Font font) const;
    // The largest TextWidth of the lines, 0 for an empty list.
    uint16_t MaxLineWidth(Font font) const;
    // Every line from the top of r down, one LineHeight(font) apart, left-aligned: into bitmap
    // (RenderText, whose font becomes font) when one is given, otherwise onto the screen in
    // colours. One cursor serves all lines, so a style left on continues in the next lines.
    // Nothing is clipped against r's bottom.
    void DrawLines(Rect r, Font font, TextBitmap* bitmap, TextColours colours) const;

    // Fills the placeholders: each parameter is cut to 67 characters; in each line (cut to 79)
    // the first "%1", then the first "%2", then the first "%3" is replaced by its parameter,
    // each result cut to 79. A line without any placeholder is left exactly as it was.
    void SubstituteParams(const PString& p1, const PString& p2, const PString& p3);
    // When enabled, every character of every line becomes its bitwise complement.
    void ComplementLines(bool enabled);

    uint16_t Count = 0;
    LineNode* First = nullptr;
    LineNode* Current = nullptr;  // the node inserted last; moves to a neighbour on removal
};

}  // namespace orlo
