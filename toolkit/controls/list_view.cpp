/*
 * Shows a window of VisibleRows lines onto a linked list and moves a current line through it. Top
 * and Bottom point at the window's first and last lines, and Bottom is null when the lines run out
 * before the rows do, so it has to be recomputed whenever Top or the list changes. Keys, mouse
 * tracking and scroll requests meet in SetCurrent, which marks the line, shifts the window and
 * repaints as little as it can. Inserting, removing and replacing lines repaint the rows
 * themselves and then refresh the scroll bar's range. The second class shows a catalogue message
 * as image rows that scroll but have no selection.
 */
#include "toolkit/controls/list_view.h"

#include "graphics/text_bitmap.h"
#include "graphics/vga_driver.h"
#include "platform/pc.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

// Used when the list has no font to take a row height from.
constexpr uint16_t kPictureRowHeight = 38;
constexpr uint8_t kBlackText[] = {15, 0, 0};
// Image rows: white to 4, then black to white (white text on 4); white to 6.
constexpr uint8_t kFocusedRecolour[] = {0x00, 0x0F, 0x0F, 0x04};
constexpr uint8_t kCurrentRecolour[] = {0x0F, 0x06};

}  // namespace

// Stops at the first line when there are fewer steps to go, and gives null only for a null start.
LineNode* NodeBack(LineNode* node, int steps) {
    while (node != nullptr && steps-- > 0 && node->Prev != nullptr) node = node->Prev;
    return node;
}

LineNode* NodeForward(LineNode* node, int steps) {
    while (node != nullptr && steps-- > 0 && node->Next != nullptr) node = node->Next;
    return node;
}

// ---- construction ----

ListView::ListView(const Rect& bounds, uint16_t command, int16_t label_x, int16_t label_y,
                   uint16_t visible_rows, LineList* list, const PString& label, orlo::Font font,
                   bool image_items)
    : View(bounds),
      List(list),
      Font(font),
      RowHeight(font.IsNull() ? kPictureRowHeight : uint16_t(FontHeight(font) + 2)),
      ImageItems(image_items),
      VisibleRows(visible_rows) {
    if (List != nullptr) {
        // A list can bring its position along: the top line is marked by SaveListPosition, the
        // current one by the flag SetCurrent keeps in the node.
        Top = List->TakeFlaggedLine(ListTopFlag, true);
        Current = List->TakeFlaggedLine(ListCurrentFlag, false);
    }
    Bounds.Adjust(5, 5, -5, 0);
    // The height follows from the rows, not from the bounds passed in: 10 rows of 18 starting at
    // 105 end at 284.
    Bounds.B.Y = int16_t(Bounds.A.Y + RowHeight * VisibleRows - 1);
    // Placed from the final Bounds, so it must come after both adjustments above.
    ScrollBar = new orlo::ScrollBar(
        Rect{{int16_t(Bounds.B.X + 15), int16_t(Bounds.A.Y - 4)},
             {int16_t(Bounds.B.X + 15), int16_t(Bounds.B.Y + 3)}},
        this);
    Options = OptSelectable | OptPostProcess;
    LabelOffset.Assign(label_x, label_y);
    Label = NewCaption(label, HotKey);
    Command = command;
    ComputeBottom();
}

ListView::~ListView() {
    // The scroll bar lives as long as its list, wherever it was inserted.
    if (ScrollBar != nullptr) {
        // Cuts the link back first, so the bar is not destroyed while still pointing at a list
        // that is going away.
        ScrollBar->List = nullptr;
        delete ScrollBar;
    }
    if (OwnsList) delete List;
    DisposeString(Label);
}

void ListView::SetListOptions(uint16_t enter_command, bool letter_search, bool keyed_items,
                              bool owns_list) {
    EnterCommand = enter_command;
    LetterSearch = letter_search;
    KeyedItems = keyed_items;
    OwnsList = owns_list;
}

// ---- geometry ----

void ListView::ComputeBottom() {
    // Takes VisibleRows - 1 steps. With 5 rows, five lines from Top on make the fifth one Bottom,
    // while four leave it null.
    Bottom = Top;
    for (uint16_t i = 1; Bottom != nullptr && i < VisibleRows; ++i) Bottom = Bottom->Next;
}

bool ListView::Visible(const LineNode* node) const {
    // Compares numbers instead of walking the list, so it relies on Number rising from line to
    // line. A null Bottom means that everything from Top on is in view.
    return (Bottom == nullptr || node->Number <= Bottom->Number) &&
           (Top == nullptr || node->Number >= Top->Number);
}

uint16_t ListView::RowOf(const LineNode* node) const {
    // Rows count from 1, and 0 means outside the window or no node. DrawRow ignores row 0, so
    // callers can redraw a line without checking that it is visible.
    uint16_t row = 1;
    for (const LineNode* p = Top; p != nullptr && row <= VisibleRows; p = p->Next, ++row)
        if (p == node) return row;
    return 0;
}

Rect ListView::RowRect(uint16_t row) const {
    // With the area starting at 105 and rows of 18, row 1 covers 105 to 122 and row 2 covers 123
    // to 140.
    const int16_t y = int16_t(Bounds.A.Y + (row - 1) * RowHeight);
    return Rect{{Bounds.A.X, y}, {Bounds.B.X, int16_t(y + RowHeight - 1)}};
}

// ---- drawing ----

void ListView::Draw() {
    if (!(State & StateShown)) return;
    Rect frame = Bounds;
    frame.Adjust(-5, -5, 5, 3);
    HidePointer();
    DrawFrame(frame, ColourString{}, 7);
    if (Label != nullptr) {
        Rect at = frame;
        at.Adjust(LabelOffset.X, LabelOffset.Y, LabelOffset.X, LabelOffset.Y);
        DrawText(at, ToolkitFont(StandardFontIndex), AlignLeft, kBlackText,
                 PString::FromCounted(Label));
    }
    ShowPointer();
    DrawRows();
}

void ListView::DrawRows() {
    LineNode* node = Top;
    for (uint16_t row = 1; row <= VisibleRows; ++row) {
        DrawRow(row, node);
        // Past the last line node stays null, and DrawRow blanks the remaining rows, which clears
        // what a longer list left there.
        if (node != nullptr) node = node->Next;
    }
}

void ListView::DrawRow(uint16_t row, LineNode* node) {
    if (row == 0 || !(State & StateShown)) return;
    const Rect r = RowRect(row);
    HidePointer();
    if (node != nullptr) {
        ColourString colours = ListItemColours;
        // The mark is read from the node, not compared with Current, so the flag must be right
        // before a row is drawn.
        if (node->Flags & ListCurrentFlag)
            colours = State & StateFocused ? ListFocusedColours : ListCurrentColours;
        // Shortening the string tells DrawItem to leave out the background: three colours become
        // two, and it fills only with three or more.
        if (!(Options & OptSelectable)) --colours.Length;
        DrawItem(r, node, colours);
    } else {
        FillRect(r, 15, SolidPattern);
    }
    ShowPointer();
}

void ListView::DrawItem(const Rect& r, LineNode* node, const ColourString& colours) {
    const bool filled = colours.Length >= 3;
    if (ImageItems) {
        // The bitmap goes down first, because the recolouring works on the pixels already on the
        // screen.
        BlitTextBitmap(node->Bitmap, Point{int16_t(r.A.X + TextOffset.X), int16_t(r.A.Y + TextOffset.Y)});
        if (!filled) return;
        // The background colour chooses the recolouring: 4 and 6 have one each, and any other
        // leaves the bitmap as it was drawn.
        if (colours[2] == 4) RecolourRect(r, kFocusedRecolour);
        if (colours[2] == 6) RecolourRect(r, kCurrentRecolour);
        return;
    }
    if (filled) FillRect(r, colours[2], SolidPattern);
    if (Font.IsNull()) return;
    Rect t = r;
    t.Adjust(TextOffset.X, TextOffset.Y, 0, 0);
    DrawText(t, Font, TextStyle, colours.Text(), node->GetText());
}

void ListView::DrawState() {
    if (!(State & StateShown)) return;
    if (Current != nullptr) {
        DrawRow(RowOf(Current), Current);
        return;
    }
    HidePointer();
    // Without a current line the focus shows as a frame round the first row, and drawing it in 15,
    // the colour of blank rows, takes it away.
    FrameRect(RowRect(1), State & StateFocused ? 4 : 15);
    ShowPointer();
}

void ListView::SetState(uint16_t bits, bool enable) {
    View::SetState(bits, enable);
    // Of the state bits, the focus is the one that changes the current row's colours, so only its
    // changes repaint here.
    if (bits & StateFocused) DrawState();
}

// ---- changing the current item and the list ----

void ListView::SetCurrent(LineNode* node, bool notify) {
    // Lets callers pass Prev or Next at either end of the list without testing it.
    if (node == nullptr) return;
    LineNode* const old_top = Top;
    // With notify the node becomes the current line. Without it only the window moves: node goes
    // to the top, and Current may end up out of view.
    if (notify) {
        if (Current != nullptr) {
            // Cleared before the row is drawn, and drawn before Top moves, so that the old line
            // loses its colours in the row where it still stands.
            Current->SetLineFlags(ListCurrentFlag, false);
            DrawRow(RowOf(Current), Current);
        }
        node->SetLineFlags(ListCurrentFlag, true);
        // While the mouse button is held the command is kept back; HandleEvent posts it once at
        // the release.
        if (!(State & StateDragging) && node != Current) {
            Event e;
            PostCommand(Command, e, false);
        }
        Current = node;
        if (!Visible(node)) {
            if (Top != nullptr && node->Number < Top->Number)
                Top = node;
            else
                Top = NodeBack(node, VisibleRows - 1);
        }
        ComputeBottom();
        if (ScrollBar != nullptr) ScrollBar->FollowList();
    } else {
        Top = node;
    }
    if (Top == old_top) {
        // The window has not moved, so the row of the current line is all that needs painting.
        DrawRow(RowOf(Current), Current);
        return;
    }
    ComputeBottom();
    const bool shown = State & StateShown;
    // A move by one line shifts the pixels of the other rows and paints just the row that comes
    // free. The row leaving the window is kept out of the moved rectangle.
    if (shown && old_top != nullptr && VisibleRows > 1 && Top == old_top->Next) {
        Rect r = Bounds;
        r.A.Y = int16_t(r.A.Y + RowHeight);
        HidePointer();
        ScrollRectRows(r, int16_t(-RowHeight));
        ShowPointer();
        DrawRow(VisibleRows, Bottom);
    } else if (shown && old_top != nullptr && VisibleRows > 1 && Top == old_top->Prev) {
        Rect r = Bounds;
        r.B.Y = int16_t(r.B.Y - RowHeight);
        HidePointer();
        ScrollRectRows(r, int16_t(RowHeight));
        ShowPointer();
        DrawRow(1, Top);
    } else {
        DrawRows();
    }
}

void ListView::SetList(LineList* list, bool dispose_old) {
    // Passing the list already shown is allowed and does not delete it, which serves to refresh
    // the view after its lines have changed.
    if (dispose_old && list != List) delete List;
    List = list;
    // These point into the old list, which may just have been deleted.
    Top = Current = nullptr;
    if (List != nullptr) {
        Top = List->TakeFlaggedLine(ListTopFlag, true);
        Current = List->TakeFlaggedLine(ListCurrentFlag, false);
    }
    ComputeBottom();
    DrawRows();
    if (ScrollBar != nullptr) ScrollBar->RefreshRange();
}

void ListView::InsertItem(LineNode* node, bool sorted) {
    if (node == nullptr || List == nullptr) return;
    List->InsertLine(node, sorted);
    if (Current != nullptr)
        Current->SetLineFlags(ListCurrentFlag, false);
    else
        Top = node;
    // The new line becomes current without a command being posted, unlike in SetCurrent.
    node->SetLineFlags(ListCurrentFlag, true);
    Current = node;
    // Needed before the comparison below, since the new line may have pushed the old Bottom out of
    // the window.
    ComputeBottom();
    if (node->Number < Top->Number)
        Top = node;
    else if (Bottom != nullptr && node->Number > Bottom->Number)
        Top = NodeBack(node, VisibleRows - 1);
    ComputeBottom();
    DrawRows();
    if (ScrollBar != nullptr) ScrollBar->RefreshRange();
}

void ListView::RemoveItem(LineNode* node, bool redraw) {
    if (node == nullptr || List == nullptr) return;
    if (node == Current) {
        // The successor is chosen while node is still linked; the line before it serves when node
        // was the last. Removing the sole line leaves null.
        Current = node->Next != nullptr ? node->Next : node->Prev;
        if (Current != nullptr) Current->SetLineFlags(ListCurrentFlag, true);
    }
    if (node == Top) Top = node->Next != nullptr ? node->Next : node->Prev;
    List->RemoveLine(node);
    delete node;
    ComputeBottom();
    if (Bottom == nullptr && List->Count >= VisibleRows) {
        Top = NodeBack(List->LastLine(), VisibleRows - 1);
        ComputeBottom();
    }
    if (redraw) {
        DrawRows();
        // The blanked rows show no focus, so an emptied list gets its frame here.
        if (Current == nullptr) DrawState();
    }
    if (ScrollBar != nullptr) ScrollBar->RefreshRange();
}

void ListView::SaveListPosition(bool mark) {
    if (Top != nullptr) Top->SetLineFlags(ListTopFlag, mark);
}

void ListView::ScrollListTo(uint16_t code) {
    if (Current == nullptr || Top == nullptr) return;
    if (code == kbLeft || code == kbUp) {
        SetCurrent(Top->Prev, false);
    } else if (code == kbRight || code == kbDown) {
        if (Bottom != nullptr && Bottom->Next != nullptr) SetCurrent(Top->Next, false);
    } else if (List != nullptr) {
        // Any other code is a request for FindLine, and a null result leaves the window where it
        // is.
        SetCurrent(List->FindLine(code), false);
    }
}

// ---- events ----

void ListView::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (Current == nullptr || (State & StateDisabled)) return;
    if (event.What == evKeyDown) {
        HandleKey(event);
    } else if (event.What == evMouseDown) {
        if (event.DoubleClick) {
            PostCommand(EnterCommand, event, false);
            return;
        }
        // Set for the whole drag, so passing over many lines does not post a command for each of
        // them.
        SetState(StateDragging, true);
        TrackPointer(event.Position);
        // The event loop gets no turn until the button is up, so position and button state have to
        // be updated from outside this loop.
        while (MouseButtonState != 0) {
            platform::Halt();
            TrackPointer(MousePosition);
        }
        // Posted once per press, even when it ended on the line that was already current.
        PostCommand(Command, event, true);
        SetState(StateDragging, false);
    }
}

void ListView::TrackPointer(Point p) {
    if (p.Y < Bounds.A.Y) {
        // One line per call, so holding the pointer above the area keeps scrolling with each pass
        // of the caller's loop.
        SetCurrent(Current->Prev, true);
    } else if (p.Y > Bounds.B.Y) {
        SetCurrent(Current->Next, true);
    } else {
        LineNode* node = Top;
        // Counts rows from 0: with the top at 105 and rows of 18, a pointer at 141 gives 2, the
        // third row. On a blank row node ends up null and nothing changes.
        for (int row = (p.Y - Bounds.A.Y) / RowHeight; node != nullptr && row > 0; --row)
            node = node->Next;
        if (node != nullptr && node != Current) SetCurrent(node, true);
    }
}

void ListView::HandleKey(Event& event) {
    const bool focused = State & StateFocused;
    LineNode* target = nullptr;
    if (focused) {
        switch (event.KeyCode) {
            case kbUp:
            case kbLeft:
                // At the end of the list the target is the current line, not null, so the key is
                // still consumed here.
                target = Current->Prev != nullptr ? Current->Prev : Current;
                break;
            case kbDown:
            case kbRight:
                target = Current->Next != nullptr ? Current->Next : Current;
                break;
            case kbPgUp:
                target = NodeBack(Current, VisibleRows);
                break;
            case kbPgDn:
                target = NodeForward(Current, VisibleRows);
                break;
            case kbHome:
                target = List->First;
                break;
            case kbEnd:
                target = List->LastLine();
                break;
            case kbCtrlPgUp:
                target = Top;
                break;
            case kbCtrlPgDn:
                target = Bottom != nullptr ? Bottom : List->LastLine();
                break;
            case kbEnter:
                PostCommand(EnterCommand, event, true);
                return;
            default:
                break;
        }
    }
    if (target != nullptr) {
        SetCurrent(target, true);
        ConsumeEvent(event);
        return;
    }
    if (KeyedItems) {
        for (LineNode* p = List->First; p != nullptr; p = p->Next) {
            // A Tag of 0 means the line has no key of its own.
            if (p->Tag == 0 || p->Tag != event.KeyCode) continue;
            // Item keys work without the focus too; it is taken first, so the line is then drawn
            // in the focused colours.
            if (!focused) TakeState(StateFocused);
            SetCurrent(p, true);
            PostCommand(EnterCommand, event, true);
            return;
        }
    }
    const uint8_t ch = uint8_t(event.KeyCode);
    if (focused && LetterSearch && ch >= 0x20) {
        if (LineNode* found = SearchLetter(ch)) {
            SetCurrent(found, true);
            ConsumeEvent(event);
        }
    }
}

LineNode* ListView::SearchLetter(uint8_t ch) const {
    const uint8_t key = UpperChar(ch);
    for (LineNode* p = List->First; p != nullptr; p = p->Next) {
        const PString text = p->GetText();
        // Finds the first line starting with the key or a later character, which suits a list
        // sorted by first letter. With Alpha, Delta and Kilo, "e" finds Kilo and "z" falls through
        // to the last line.
        if (!text.empty() && UpperChar(text[0]) >= key) return p;
    }
    return List->LastLine();
}

// ---- TextViewList ----

namespace {

// The message's lines, each rendered into a bitmap as wide as the list less 8 pixels at the
// left and 20 at the right; the catalogue is emptied again.
LineList* RenderedMessage(const Rect& bounds, uint16_t message, Font font, bool complement) {
    // Without a catalogue the result is an empty list, not null.
    if (Catalogue == nullptr) return new LineList;
    Catalogue->Message(message);
    Catalogue->ComplementLines(complement);
    const int16_t width = int16_t(bounds.B.X - 20 - (bounds.A.X + 8));
    // The same height as a ListView row in this font, so one bitmap fills one row.
    const int16_t height = font.IsNull() ? 0 : int16_t(FontHeight(font) + 2);
    LineList* lines = Catalogue->CloneRenderedLines(Rect{{0, 0}, {width, int16_t(height - 1)}}, font);
    // Comes after the cloning, so the returned lines must not depend on the catalogue's own.
    Catalogue->ClearLines();
    return lines;
}

}  // namespace

TextViewList::TextViewList(const Rect& bounds, uint16_t message, uint16_t visible_rows,
                           orlo::Font font, bool complement)
    : ListView(bounds, 0, 0, 0, visible_rows, RenderedMessage(bounds, message, font, complement),
               PString(), font, true) {
    // Makes DrawRow drop the background colour, so the current line does not stand out.
    SetOption(OptSelectable, false);
}

void TextViewList::HandleEvent(Event& event) {
    // Goes past ListView's handler on purpose: keys and mouse must not move a current line here.
    View::HandleEvent(event);
    if (event.What != evKeyDown || ScrollBar == nullptr || ScrollBar->TheThumb == nullptr) return;
    switch (event.KeyCode) {
        case kbHome:
        case kbUp:
        case kbPgUp:
        case kbLeft:
        case kbRight:
        case kbEnd:
        case kbDown:
        case kbPgDn:
            // The keys act on the scroll bar's thumb, so the text moves by way of the bar.
            ThumbCommand(event.KeyCode, event, *ScrollBar->TheThumb);
            break;
        default:
            break;
    }
}

}  // namespace orlo
