/*
 * Keeps lines of text in a doubly linked list and clones, measures, draws and rewrites them.
 * InsertLine is the way in for new nodes, also for AddLine and both clone methods, and together
 * with RemoveLine it keeps Count, Number, First, Current and the links in step. Text is a counted
 * string whose first byte is its length. Heap failures show as nullptr, so each new node or string
 * is tested before it is used.
 */
#include "lists/line_list.h"

#include <algorithm>
#include <string_view>

#include "system/strings.h"

namespace orlo {

namespace {

// Placeholder parameters and the lines they go into are kept short enough for a message box.
constexpr size_t kMaxParam = 67;
constexpr size_t kMaxSubstituted = 79;

// s with `what` put in at pos.
PString InsertAt(const PString& s, size_t pos, const PString& what) {
    return s.substr(0, pos) + what + s.substr(pos);
}

}  // namespace

// ---- nodes ----

LineNode::LineNode(const PString& text) : Text(NewString(text)) {}

LineNode::~LineNode() {
    DisposeString(Text);
    FreeSized(Bitmap);
}

// With Flags 0x03, switching off mask 0x01 leaves 0x02; the other bits keep their values.
void LineNode::SetLineFlags(uint16_t mask, bool on) {
    if (on)
        Flags |= mask;
    else
        Flags &= uint16_t(~mask);
}

LineNode* NewLine(const PString& text) {
    LineNode* node = new LineNode(text);
    // The node can be allocated while its string is not. Such a node is deleted, so callers get
    // either a node with text or nullptr.
    if (node != nullptr && node->Text == nullptr) {
        delete node;
        return nullptr;
    }
    return node;
}

LineNode* NewRenderedLine(const Rect& r, Font font, const PString& text) {
    LineNode* node = NewLine(text);
    if (node == nullptr) return nullptr;
    TextBitmap bitmap(r, font);
    if (bitmap.Buffer == nullptr) return node;  // an empty rectangle, or no room: text only
    // The bitmap has its own origin, so r is moved to (0, 0) with its size kept: (100, 50)-(300,
    // 66) becomes (0, 0)-(200, 16).
    Rect at = r;
    at.Adjust(int16_t(-r.A.X), int16_t(-r.A.Y), int16_t(-r.A.X), int16_t(-r.A.Y));
    RenderText(bitmap, at, text);
    // Release hands the buffer over to the node, whose destructor frees it.
    node->Bitmap = bitmap.Release();
    return node;
}

// ---- lists ----

LineList::~LineList() {
    ClearLines();
}

void LineList::ClearLines() {
    LineNode* node = First;
    while (node != nullptr) {
        // The link is read before the delete, since the node's memory is gone afterwards.
        LineNode* next = node->Next;
        delete node;
        node = next;
    }
    Count = 0;
    First = nullptr;
    Current = nullptr;
}

void LineList::InsertLine(LineNode* node, bool sorted) {
    if (node == nullptr) return;
    ++Count;
    // Right for a node added at the end; a place further up replaces it below.
    node->Number = Count;
    node->Prev = nullptr;
    node->Next = nullptr;

    LineNode* before = nullptr;  // the node the new one goes in front of
    if (sorted) {
        const PString key = UpperCase(node->GetText());
        for (LineNode* n = First; n != nullptr; n = n->Next) {
            if (UpperCase(n->GetText()) > key) {
                before = n;
                break;
            }
        }
    }

    if (before != nullptr) {
        // The new node takes the number of the one it displaces, which must be read before the
        // loop raises it. Putting B into A, C, D gives B number 2 and makes C 3 and D 4.
        node->Number = before->Number;
        for (LineNode* n = before; n != nullptr; n = n->Next) ++n->Number;
        node->Next = before;
        node->Prev = before->Prev;
        if (before->Prev != nullptr)
            before->Prev->Next = node;
        else
            First = node;
        before->Prev = node;
    } else if (LineNode* last = LastLine(); last != nullptr) {
        last->Next = node;
        node->Prev = last;
    } else {
        First = node;
    }
    Current = node;
}

void LineList::AddLine(const PString& text) {
    InsertLine(NewLine(text), false);
}

void LineList::RemoveLine(LineNode* node) {
    if (node == nullptr) return;
    // Renumbering and the choice of a new Current need the node's links, so both come before the
    // links are cleared. The removed node keeps its old Number.
    for (LineNode* n = node->Next; n != nullptr; n = n->Next) --n->Number;
    if (Current == node) Current = node->Next != nullptr ? node->Next : node->Prev;
    if (First == node) First = node->Next;
    if (node->Prev != nullptr) node->Prev->Next = node->Next;
    if (node->Next != nullptr) node->Next->Prev = node->Prev;
    node->Prev = nullptr;
    node->Next = nullptr;
    --Count;
}

LineNode* LineList::FindLine(uint16_t number) const {
    for (LineNode* n = First; n != nullptr; n = n->Next)
        if (n->Number == number) return n;
    return nullptr;
}

// The list has no tail pointer, so this walks all of it, and so does every insertion at the end.
LineNode* LineList::LastLine() const {
    LineNode* n = First;
    while (n != nullptr && n->Next != nullptr) n = n->Next;
    return n;
}

LineNode* LineList::TakeFlaggedLine(uint16_t mask, bool clear) {
    LineNode* cur = First;
    while (cur != nullptr && (cur->Flags & mask) == 0) cur = cur->Next;
    if (cur == nullptr && First != nullptr) {
        // With both bits in mask only 0x01 is set. If clear is on, the flag just given is taken
        // away again below, and the caller still gets the first node.
        if (mask & 0x01) {
            First->SetLineFlags(0x01, true);
            cur = First;
        } else if (mask & 0x02) {
            First->SetLineFlags(0x02, true);
            cur = First;
        }
    }
    if (cur != nullptr && clear) cur->SetLineFlags(mask, false);
    return cur;
}

LineList* LineList::CloneLines(bool sorted) const {
    LineList* result = new LineList;
    if (result == nullptr) return nullptr;
    for (const LineNode* n = First; n != nullptr; n = n->Next) {
        LineNode* copy = NewLine(n->GetText());
        if (copy == nullptr) {
            // Deleting the clone also deletes the copies already linked into it.
            delete result;
            return nullptr;
        }
        copy->Flags = n->Flags;
        // Each insertion makes the copy current, so the clone's Current is the last line copied,
        // wherever this list's own Current stands.
        result->InsertLine(copy, sorted);
    }
    return result;
}

LineList* LineList::CloneRenderedLines(const Rect& r, Font font) const {
    LineList* result = new LineList;
    if (result == nullptr) return nullptr;
    for (const LineNode* n = First; n != nullptr; n = n->Next) {
        LineNode* copy = NewRenderedLine(r, font, n->GetText());
        if (copy == nullptr) {
            delete result;
            return nullptr;
        }
        copy->Flags = n->Flags;
        result->InsertLine(copy, false);
    }
    return result;
}

uint16_t LineList::MaxLineWidth(Font font) const {
    uint16_t widest = 0;
    for (const LineNode* n = First; n != nullptr; n = n->Next)
        widest = std::max(widest, TextWidth(font, n->GetText()));
    return widest;
}

void LineList::DrawLines(Rect r, Font font, TextBitmap* bitmap, TextColours colours) const {
    TextCursor cursor(font, AlignLeft);
    if (bitmap != nullptr) bitmap->Face = font;
    const int16_t step = LineHeight(font);
    for (const LineNode* n = First; n != nullptr; n = n->Next) {
        if (bitmap != nullptr)
            RenderText(*bitmap, r, n->GetText());
        else
            DrawTextLine(r, colours, n->GetText(), cursor);
        // r is this method's own copy, so the caller's rectangle stays put. With a line height of
        // 16, a top of 10 goes to 26, then 42.
        r.Adjust(0, step, 0, step);
    }
}

void LineList::SubstituteParams(const PString& p1, const PString& p2, const PString& p3) {
    const PString params[3] = {p1.substr(0, kMaxParam), p2.substr(0, kMaxParam),
                               p3.substr(0, kMaxParam)};
    static constexpr std::string_view kPlaceholders[3] = {"%1", "%2", "%3"};
    for (LineNode* n = First; n != nullptr; n = n->Next) {
        PString s = n->GetText().substr(0, kMaxSubstituted);
        bool replaced = false;
        // Each pass searches the result of the one before. "Copy %1 to %2" with A and B becomes
        // "Copy A to %2", then "Copy A to B".
        for (int i = 0; i < 3; ++i) {
            const size_t pos = s.view().find(kPlaceholders[i]);
            if (pos == std::string_view::npos) continue;
            s.erase(pos, 2);
            s = InsertAt(s, pos, params[i]).substr(0, kMaxSubstituted);
            replaced = true;
        }
        if (!replaced) continue;
        // The new text is made before the old one goes, so a full heap keeps the line.
        if (HeapString text = NewString(s); text != nullptr) {
            DisposeString(n->Text);
            n->Text = text;
        }
    }
}

// A second call restores the text, as complementing twice gives the same byte: 0x41 becomes 0xBE,
// then 0x41 again. The loop starts at 1 to leave the length byte alone.
void LineList::ComplementLines(bool enabled) {
    if (!enabled) return;
    for (LineNode* n = First; n != nullptr; n = n->Next) {
        uint8_t* text = n->Text;
        if (text == nullptr) continue;
        for (size_t i = 1; i <= text[0]; ++i) text[i] = uint8_t(~text[i]);
    }
}

}  // namespace orlo
