/*
 * Keeps a caller's string, the caret and a selection in step while keys and the mouse change them.
 * HandleEvent takes the selection's recolouring off, lets HandleKey or PlaceCaret change the text
 * and positions, then puts the recolouring and the caret back. That bracket matters because
 * Highlight does nothing when asked to highlight twice, and it undoes the area it remembered
 * rather than the current selection. Positions count characters, and the pixel places are measured
 * from them. TextWidth is measured afresh by SelectAll and adjusted by insertion and deletion.
 */
#include "toolkit/controls/input_line.h"

#include <algorithm>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "system/strings.h"
#include "toolkit/core/group.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr uint8_t kCtrlY = 0x19;  // empties the line
constexpr uint8_t kSunkenField = 7;

}  // namespace

InputLine::InputLine(const Rect& bounds, const PString& label, PString* data,
                     const CharSet& allowed, uint8_t max_len, int16_t label_x, int16_t label_y,
                     orlo::Font font, const ColourString& palette, bool password)
    : View(Rect{{int16_t(bounds.A.X + 5), int16_t(bounds.A.Y + 4)}, bounds.B}),
      Password(password),
      Data(data),
      MaxLen(max_len),
      Palette(palette),
      Font(font),
      AllowedChars(allowed) {
    Options = OptSelectable;
    PointerShape = &MouseShapes[PointerIBeam];
    *Data = Fitted(*Data);
    // Both corners belong to the area: a font 16 high with its top at row 104 gives a bottom of
    // 123, so 20 rows, the same height as the caret made next. The bottom passed in by the dialog
    // is not used.
    Bounds.B.Y = int16_t(Bounds.A.Y + FontHeight(Font) + 3);
    Caret = new orlo::Caret(1, int16_t(FontHeight(Font) + 4), Palette[0]);
    MoveCaretTo(Bounds.A);
    // Comes after the text is cut and the caret is made, because it measures the one and moves the
    // other to the text's end.
    SelectAll();
    Options |= OptPostProcess;
    LabelOffset = Point{label_x, label_y};
    Label = NewCaption(label, HotKey);
}

InputLine::~InputLine() {
    delete Caret;
    DisposeString(Label);
}

// ---- virtual operations ----

void InputLine::HandleEvent(Event& event) {
    View::HandleEvent(event);
    // Tested after the base class has had the event, so a state change made there already counts
    // for this one.
    if (!Editing() || (State & StateDisabled)) return;
    switch (event.What) {
        case evMouseDown:
            Highlight(false);
            if (event.DoubleClick) {
                PlaceCaret(uint8_t(Data->size()), false);
                SelStart = 0;
            } else {
                PlaceCaret(PositionAt(event.Position.X), true);
            }
            Highlight(true);
            break;
        case evMouseMove:
            // Movement without a button held leaves caret and selection alone.
            if (event.Buttons != 0 && (State & StateActive)) TrackSelection(event);
            break;
        case evKeyDown: {
            // The shift flags as the key was typed: read before anything is drawn, since
            // the keyboard may have moved on by the time the drawing is done.
            const bool shift = ShiftHeld();
            Highlight(false);
            // The mapped code is written back, so an owner that gets the unused key sees it in
            // this form.
            event.KeyCode = MapControlKey(event.KeyCode);
            if (HandleKey(event, shift)) ConsumeEvent(event);
            Highlight(true);
            break;
        }
        default:
            break;
    }
}

void InputLine::MoveBy(Point delta) {
    View::MoveBy(delta);
    // The area must travel with the pixels, or a later Highlight(false) would recolour the old
    // place.
    SelectionArea.Adjust(delta.X, delta.Y, delta.X, delta.Y);
    if (Caret != nullptr)
        MoveCaretTo(Point{int16_t(Caret->Area.A.X + delta.X), int16_t(Caret->Area.A.Y + delta.Y)});
}

void InputLine::Draw() {
    HidePointer();
    // The frame covers the caret's pixels, which must not be inverted back afterwards.
    HideCaret();
    Rect frame = Bounds;
    // Undoes the constructor's inset of 5 and 4, so the frame's top-left corner is again the one
    // the dialog gave.
    frame.Adjust(-5, -4, 3, 2);
    DrawFrame(frame, Palette, kSunkenField);
    if (Label != nullptr) {
        Rect r = frame;
        r.A.X = int16_t(r.A.X + LabelOffset.X);
        r.A.Y = int16_t(r.A.Y + LabelOffset.Y);
        DrawText(r, ToolkitFont(StandardFontIndex), AlignLeft, Palette.Text(), PString::FromCounted(Label));
    }
    DrawTextPart();
    ShowPointer();
}

void InputLine::Hide() {
    // StateOpen stays set, so a line hidden while editing gets its caret back from the next
    // DrawTextPart.
    if (Editing()) HideCaret();
    View::SetState(StateShown, false);
    HighlightPending = true;
    highlighted_ = false;
}

void InputLine::SetState(uint16_t bits, bool enable) {
    const bool was_editing = Editing();
    // StateOpen is the line's own: it never travels up the owners as the chain bits do.
    View::SetState(uint16_t(bits & ~StateOpen), enable);
    if (!(bits & (StateFocused | StateOpen))) return;
    if (enable)
        State |= StateOpen;
    else
        State &= uint16_t(~StateOpen);
    // A repeated request changes nothing; focusing a line that is already editing keeps its caret
    // and selection as they are.
    if (was_editing == enable) return;
    if (enable) {
        SelectAll();
        // A line focused before it is shown gets its highlight with its first drawing.
        if (State & StateShown)
            ShowCaret();
        else
            HighlightPending = true;
        Highlight(true);
    } else {
        HideCaret();
        Highlight(false);
    }
}

// ---- the text ----

void InputLine::SetData(const PString& s, bool redraw) {
    *Data = Fitted(s);
    // Measures the new text and puts the caret at its end, so no position from the old string
    // survives.
    SelectAll();
    if (!redraw) return;
    HighlightPending = true;
    DrawTextPart();
}

PString InputLine::DisplayedText() const {
    return Password ? PString(Data->size(), MaskChar) : *Data;
}

uint16_t InputLine::ShownWidth(uint8_t ch) const { return orlo::TextWidth(Font, PString(1, ch)); }

uint16_t InputLine::ShownWidth(size_t from, size_t to) const {
    // All masks are equally wide, so a product will do: with a mask 8 pixels wide, characters 2 to
    // 4 take 3 * 8 = 24.
    if (Password) return uint16_t((to - from) * ShownWidth(MaskChar));
    return orlo::TextWidth(Font, Data->substr(from, to - from));
}

PString InputLine::Fitted(const PString& s) const {
    // Only the width limits a stored text. MaxLen is checked when a character is typed.
    const int16_t room = int16_t(Bounds.Extent(true) - 2);
    if (!Password) return TruncateToWidth(Font, s, room);
    // What is shown are the masks, so they are what must fit.
    return s.substr(0, TruncateToWidth(Font, PString(s.size(), MaskChar), room).size());
}

void InputLine::SelectAll() {
    SelStart = 0;
    // The string's own characters are measured here even for a password, matching what insertion
    // and deletion add and subtract.
    TextWidth = orlo::TextWidth(Font, *Data);
    PlaceCaret(uint8_t(Data->size()), false);
}

void InputLine::PlaceCaret(uint8_t p, bool collapse) {
    SelEnd = CurPos = p;
    if (collapse) SelStart = p;
    // The text must already hold p characters, since the column comes from measuring those before
    // the caret.
    MoveCaretTo(Point{int16_t(Bounds.A.X + ShownWidth(0, p)), Bounds.A.Y});
}

void InputLine::DeleteSelection() {
    if (SelectionEmpty()) return;
    const uint8_t first = std::min(SelStart, SelEnd);
    const uint8_t count = uint8_t(std::max(SelStart, SelEnd) - first);
    // Measured before the erase, while the characters are still there.
    TextWidth = uint16_t(TextWidth - orlo::TextWidth(Font, Data->substr(first, count)));
    Data->erase(first, count);
    // Only the positions are set; the caller redraws and has to move the visible caret with
    // PlaceCaret.
    SelStart = SelEnd = CurPos = first;
}

bool InputLine::InsertChar(uint8_t ch) {
    if (Data->size() >= MaxLen || Data->size() >= PString::kMaxLength) return false;
    // The width the field would have with ch added. In a field 100 wide, a text of 92 takes a
    // character of 7 (99) but refuses one of 8 (100).
    const unsigned width = Password ? (Data->size() + 1) * ShownWidth(MaskChar)
                                    : unsigned(TextWidth) + ShownWidth(ch);
    if (width >= unsigned(Bounds.Extent(true))) return false;
    *Data = Data->substr(0, CurPos) + char(ch) + Data->substr(CurPos);
    PlaceCaret(uint8_t(CurPos + 1), true);
    DrawTextPart();
    TextWidth = uint16_t(TextWidth + ShownWidth(ch));
    return true;
}

uint8_t InputLine::PositionAt(int16_t x) const {
    const int offset = x - Bounds.A.X;
    const PString shown = DisplayedText();
    if (shown.empty() || offset < 0) return 0;
    int left = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int width = ShownWidth(shown[i]);
        // The nearer edge of the character wins. With characters 8 wide, offset 12 is the middle
        // of the second one and gives position 1, while 13 gives 2.
        if (offset < left + width) return uint8_t(offset <= left + width / 2 ? i : i + 1);
        left += width;
    }
    return uint8_t(shown.size());
}

// ---- drawing ----

void InputLine::DrawTextPart() {
    if (!(State & StateShown)) return;
    HidePointer();
    HideCaret();
    FillRect(Bounds, Palette[0], SolidPattern);
    // The fill has wiped the recoloured pixels; with the flag left on, the next Highlight(false)
    // would recolour fresh text.
    highlighted_ = false;
    Rect r = Bounds;
    r.Adjust(0, 1, 0, 1);
    DrawText(r, Font, AlignLeft, Palette.Text(), DisplayedText());
    if (Editing()) {
        ShowCaret();
        if (HighlightPending) {
            Highlight(true);
            HighlightPending = false;
        }
    }
    ShowPointer();
}

void InputLine::Highlight(bool on) {
    if (!(State & StateShown)) return;
    HidePointer();
    // The caret's inverted pixels would be recoloured with the text.
    HideCaret();
    // The moving end may lie before the fixed one, after a drag to the left for instance.
    const uint8_t first = std::min(SelStart, SelEnd);
    const uint8_t last = std::max(SelStart, SelEnd);
    // A selection of style codes alone has no pixels.
    const uint16_t width = ShownWidth(first, last);
    if (on && !highlighted_ && width > 0) {
        SelectionArea = Bounds;
        SelectionArea.A.X = int16_t(Bounds.A.X + ShownWidth(0, first));
        // The right column is included. Characters 2 to 4, each 8 wide, in a field starting at 105
        // cover columns 121 to 144.
        SelectionArea.B.X = int16_t(SelectionArea.A.X + width - 1);
        // Background to selected background first, so the text's new colour is not caught.
        const uint8_t pairs[] = {Palette[1], Palette[3], Palette[0], Palette[2]};
        RecolourRect(SelectionArea, pairs);
        highlighted_ = true;
    } else if (!on && highlighted_) {
        // Here too the pair listed last has to act first. With InputLineColours that is 15 to 0,
        // then 4 to 15; the other way round, the restored background would turn 0 as well.
        const uint8_t pairs[] = {Palette[2], Palette[0], Palette[3], Palette[1]};
        RecolourRect(SelectionArea, pairs);
        highlighted_ = false;
    }
    // Switching off leaves the caret hidden, so while editing it has to be followed by switching
    // on or ShowCaret.
    if (on && Editing()) ShowCaret();
    ShowPointer();
}

// ---- the caret, which may be missing when the heap was full ----

void InputLine::ShowCaret() {
    if (Caret != nullptr) Caret->ShowCaret();
}

void InputLine::HideCaret() {
    if (Caret != nullptr) Caret->HideCaret();
}

void InputLine::MoveCaretTo(Point p) {
    if (Caret != nullptr) Caret->MoveCaret(p);
}

// ---- input ----

void InputLine::TrackSelection(Event& event) {
    // The first round uses the event that started the drag; TrackMouse then supplies the later
    // ones. SelStart is not touched, so it stays where the press put it.
    do {
        Highlight(false);
        PlaceCaret(PositionAt(event.Position.X), false);
        Highlight(true);
    } while (TrackMouse(event, evMouseMove));
    // The release that ended the drag ends the press, as it would have anywhere.
    if (TopView != nullptr) TopView->SetState(StatePressed, false);
    ConsumeEvent(event);
}

bool InputLine::HandleKey(Event& event, bool shift_held) {
    const uint8_t length = uint8_t(Data->size());
    // A held Shift makes the keypad give digits; the character byte is dropped, so the key
    // stays a cursor key that extends the selection.
    const bool shift = shift_held && IsKeypadScan(uint8_t(event.KeyCode >> 8));
    if (shift) event.KeyCode &= 0xFF00;
    switch (event.KeyCode) {
        case kbRight:
            // At the end of the text the caret stays, but without Shift the key still drops the
            // selection.
            PlaceCaret(CurPos < length ? uint8_t(CurPos + 1) : CurPos, !shift);
            return true;
        case kbLeft:
            PlaceCaret(CurPos > 0 ? uint8_t(CurPos - 1) : CurPos, !shift);
            return true;
        case kbHome:
            PlaceCaret(0, !shift);
            return true;
        case kbEnd:
            PlaceCaret(length, !shift);
            return true;
        case kbDel:
        case kbBackspace:
            if (!SelectionEmpty()) {
                DeleteSelection();
                DrawTextPart();
                // DeleteSelection has not moved the visible caret, so it is brought to the gap
                // here.
                PlaceCaret(CurPos, true);
            } else if (event.KeyCode == kbDel && CurPos < length) {
                // The width must be taken off before the character is erased. CurPos stays, so the
                // caret needs no move.
                TextWidth = uint16_t(TextWidth - ShownWidth((*Data)[CurPos]));
                Data->erase(CurPos, 1);
                DrawTextPart();
            } else if (event.KeyCode == kbBackspace && CurPos > 0) {
                TextWidth = uint16_t(TextWidth - ShownWidth((*Data)[CurPos - 1]));
                Data->erase(CurPos - 1u, 1);
                PlaceCaret(uint8_t(CurPos - 1), true);
                DrawTextPart();
            } else {
                // With nothing to delete, the key goes on to the owner.
                return false;
            }
            return true;
        case kbEnter:
            if (Command == 0) return false;
            PostCommand(Command, event, true);
            return true;
        default:
            break;
    }
    const uint8_t ch = uint8_t(event.KeyCode);
    // Checked ahead of AllowedChars, so it works whichever characters the field accepts.
    if (ch == kCtrlY) {
        Data->clear();
        TextWidth = 0;
        PlaceCaret(0, true);
        DrawTextPart();
        return true;
    }
    // A key without a character byte gives 0, which none of the header's ready-made sets contains,
    // so with those it is left to the owner. The test sees the character before a password's
    // upper-casing.
    if (!AllowedChars.Contains(ch)) return false;
    const bool replacing = !SelectionEmpty();
    // Deleting first frees length and width for the new character, so a full field can still have
    // its selection typed over.
    DeleteSelection();
    // A character that does not fit is dropped, but a selection it replaced is gone.
    if (!InsertChar(Password ? UpperChar(ch) : ch) && replacing) {
        // InsertChar draws only on success, so the deletion has to be shown here.
        PlaceCaret(CurPos, true);
        DrawTextPart();
    }
    // An allowed character counts as used even when there was no room for it, so the owner does
    // not get it.
    return true;
}

}  // namespace orlo
