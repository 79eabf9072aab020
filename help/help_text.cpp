#include "help/help_text.h"

#include <algorithm>

#include "graphics/image.h"
#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "help/help_file.h"
#include "help/help_window.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "toolkit/core/input.h"

namespace orlo {

namespace {

constexpr size_t kMarkerLength = 7;  // "~CON" or "~NOT", two bytes of number, one unused

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The area a link paints: its bounds without the top row.
Rect LinkArea(const Rect& bounds) {
    Rect r = bounds;
    r.A.Y = int16_t(r.A.Y + 1);
    return r;
}

// The label's own columns inside a link's area (2 pixels in from either side).
Rect LabelArea(Rect area) {
    area.A.X = int16_t(area.A.X + 2);
    area.B.X = int16_t(area.B.X - 2);
    return area;
}

// A link's area white again: the bar colour of a focus drawn before goes, and so does the
// label; the two columns on either side keep the ink of the neighbouring characters.
void WhitenLinkArea(const Rect& area, uint8_t link_colour) {
    const uint8_t unbar[] = {link_colour, 15};
    RecolourRect(area, unbar);
    FillRect(LabelArea(area), 15, SolidPattern);
}

// Reads the picture at `offset` when the heap can spare it; nullptr for a picture that is
// damaged or too large to keep. FileError tells whether the file could be read.
uint8_t* ReadPicture(File& f, uint32_t offset, uint32_t reserve) {
    SeekFile(f, offset);
    uint8_t size[2] = {};
    ReadBlock(f, size, 2);
    if (FileError != 0) return nullptr;
    const uint32_t needed = uint32_t(Word(size)) + 2 + sizeof(PictureView) + reserve;
    if (FreeMemory() < needed) return nullptr;
    SeekFile(f, offset);
    uint8_t* block = nullptr;
    ReadResourceBlock(f, block);
    if (block != nullptr && !Image::Fits({block, SizedSize(block)})) FreeSized(block);
    return block;
}

}  // namespace

// ---- LinkView ----

LinkView::LinkView(int16_t x, int16_t y, uint16_t target, orlo::Font font, const PString& label,
                   uint8_t kind)
    : View(Rect{}), Font(font), Kind(kind) {
    const int16_t w = int16_t(TextWidth(font, label));
    Bounds.Assign(int16_t(x - 2), y, int16_t(x + w + 1), int16_t(y + FontHeight(font)));
    LinkText = NewString(label);
    PointerShape = &MouseShapes[PointerPointingHand];
    Options |= OptSelectable;
    HelpCtx = target;
}

LinkView::~LinkView() { DisposeString(LinkText); }

void LinkView::Draw() {
    const Rect area = LinkArea(Bounds);
    const uint8_t lc = LinkColour();
    WhitenLinkArea(area, lc);
    const PString label = PString::FromCounted(LinkText);
    PString text = label;
    if (!(State & StateFocused)) {
        text = PString();
        text.push_back(StyleEscape);
        text += "U";
        text += label;
        text.push_back(StyleEscape);
        text += "u";
    }
    const uint8_t colours[] = {0, lc, lc};
    DrawText(LabelArea(Bounds), Font, AlignLeft, colours, text);
    if (State & StateFocused) {
        // Colour lc and white change places: white text on a bar of the link colour.
        const uint8_t swap[] = {0x01, 0x0F, 0x0F, lc, lc, 0x01};
        RecolourRect(area, swap);
    }
}

void LinkView::Hide() {
    HidePointer();
    View::Hide();
    WhitenLinkArea(LinkArea(Bounds), LinkColour());
    ShowPointer();
}

void LinkView::HandleEvent(Event& event) {
    if (event.What == evKeyDown && event.KeyCode == kbF1) return;
    View::HandleEvent(event);
    switch (event.What) {
        case evKeyDown:
            if ((State & StateFocused) && (event.KeyCode == kbEnter || event.KeyCode == kbSpace)) {
                if (Kind == kNoteLink) {
                    ShowNote(HelpCtx, *this);
                    ConsumeEvent(event);
                } else {
                    Follow(event);
                }
            }
            break;
        case evMouseUp:
            if (Kind == kJumpLink && (State & StateActive)) Follow(event);
            break;
        case evMouseDown:
            if (Kind == kNoteLink) {
                ShowNote(HelpCtx, *this);
                ConsumeEvent(event);
            }
            break;
        default:
            break;
    }
}

void LinkView::Follow(Event& event) {
    PostCommand(cmHelpFollow, event, true);
    // The viewer's owner is the help window, which shows the topic in its HelpCtx.
    if (Owner != nullptr && Owner->Owner != nullptr) Owner->Owner->HelpCtx = HelpCtx;
}

void LinkView::SetState(uint16_t bits, bool enable) {
    View::SetState(bits, enable);
    if ((bits & StateFocused) && (State & StateShown)) Show();
}

// ---- PictureView ----

PictureView::PictureView(int16_t x, int16_t y, uint8_t* block)
    : StaticView(Rect{{x, y}, {int16_t(x + 10), int16_t(y + 10)}}), Block(block) {
    Image = orlo::Image({block, SizedSize(block)});
}

PictureView::~PictureView() { FreeSized(Block); }

// ---- loading and links ----

void LoadTopic(uint16_t number, Group* viewer, BaseCatalog& lines, orlo::Font font,
               uint32_t reserve) {
    File f;
    OpenFile(f, CompanionFile(Config, "HLP"), false, 1);
    lines.ClearLines();
    const uint32_t offset = viewer != nullptr ? FindTopic(number) : FindNote(number);
    if (offset == 0 && FileError == 0) FileError = kErrorDiskRead;
    if (FileError == 0) {
        SeekFile(f, offset);
        uint8_t count[2] = {};
        uint32_t text_at = offset;
        if (viewer != nullptr) {
            ReadBlock(f, count, 2);
            const uint16_t k = Word(count);
            for (uint16_t i = 0; i < k && FileError == 0; ++i) {
                uint8_t placement[6] = {};
                SeekFile(f, offset + 2 + 6 * uint32_t(i));
                ReadBlock(f, placement, 6);
                if (FileError != 0) break;
                const uint32_t at = PictureOffset(Word(placement));
                if (at == 0) continue;
                const int16_t x = int16_t(Word(placement + 2)), y = int16_t(Word(placement + 4));
                uint8_t* block = ReadPicture(f, at, reserve);
                if (block == nullptr) continue;
                const Image image({block, SizedSize(block)});
                // Only a picture that lies wholly inside the text area is shown.
                if (x < 0 || y < 0 || x + image.Width() > kHelpTextWidth ||
                    y + image.Height() > kHelpTextHeight) {
                    FreeSized(block);
                    continue;
                }
                PictureView* picture = new PictureView(x, y, block);
                if (picture == nullptr) {
                    FreeSized(block);
                    continue;
                }
                viewer->Insert(picture);
            }
            text_at = offset + 2 + 6 * uint32_t(k);
            SeekFile(f, text_at);
        }
        ReadBlock(f, count, 2);
        // Only whole lines inside the text area; the rest are not read.
        const uint16_t fit = uint16_t(kHelpTextHeight / std::max<int>(1, LineHeight(font)));
        const uint16_t l = std::min(Word(count), fit);
        for (uint16_t i = 0; i < l && FileError == 0; ++i) {
            PString s;
            ReadString(f, s, true);
            if (FileError == 0) lines.AddLine(s);
        }
    }
    if (FileError != 0) lines.Message(kHelpTextMissingMessage);
    if (f.open) CloseFile(f, false);
    FileError = 0;
}

size_t FindMarker(const PString& s, const char* marker) {
    const size_t at = s.view().find(marker);
    return at == std::string_view::npos ? PString::npos : at;
}

bool MakeLink(PString& s, size_t p, uint8_t kind, HelpLink& link) {
    if (p == PString::npos || p >= s.size()) return false;
    link = HelpLink();
    link.kind = kind;
    const uint8_t lo = p + 4 < s.size() ? s[p + 4] : 0;
    const uint8_t hi = p + 5 < s.size() ? s[p + 5] : 0;
    link.target = uint16_t(lo | hi << 8);
    s.erase(p, kMarkerLength);
    link.at = p;
    const size_t q = s.find('~', p);
    if (q == PString::npos) {
        link.label = s.substr(p);
    } else {
        link.label = s.substr(p, q - p);
        s.erase(q, 1);
        link.closing_at = q;
    }
    return true;
}

void ScanLinks(LineList& lines, Group& viewer, orlo::Font font) {
    int16_t y = 0;
    const int16_t height = int16_t(LineHeight(font));
    for (LineNode* node = lines.First; node != nullptr; node = node->Next, y = int16_t(y + height)) {
        PString s = node->GetText();
        HelpLink jump, note;
        const bool has_jump = MakeLink(s, FindMarker(s, "~CON"), kJumpLink, jump);
        const bool has_note = MakeLink(s, FindMarker(s, "~NOT"), kNoteLink, note);
        // A note marker in front of the jump link moved its label to the left.
        if (has_jump && has_note && note.at < jump.at) {
            jump.at -= kMarkerLength;
            if (note.closing_at != PString::npos && note.closing_at < jump.at) --jump.at;
        }
        for (HelpLink* link : {has_jump ? &jump : nullptr, has_note ? &note : nullptr}) {
            if (link == nullptr || link->label.empty()) continue;
            if (y + FontHeight(font) > kHelpTextHeight - 1) continue;
            const int16_t x = int16_t(TextWidth(font, s.substr(0, link->at)));
            // The link ends inside the text area: a label that would pass it is cut.
            const int16_t room = int16_t(kHelpTextWidth - 2 - x);
            PString label = link->label;
            if (TextWidth(font, label) > room) label = TruncateToWidth(font, label, room);
            if (label.empty()) continue;
            viewer.Insert(new LinkView(x, y, link->target, font, label, link->kind));
        }
        if (has_jump || has_note) AssignString(node->Text, s);
    }
}

}  // namespace orlo
