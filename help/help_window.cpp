/*
 * Runs the modal help window, the notes that pop up from its links, and the hooks through which
 * help is asked for. InitHelp installs one of two hooks, depending on whether the index loaded;
 * HelpHook enters the topic in the history and runs a window whose viewer is built from
 * Help.Shown(). Buttons, pictures and keys become commands, which HandleEvent turns into ShowTopic
 * requests; these step through the history and then replace the viewer. Topics and notes both
 * travel through the one shared Catalogue, so it is emptied again as soon as its lines have been
 * rendered.
 */
#include "help/help_window.h"

#include <algorithm>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "help/help_file.h"
#include "system/config.h"
#include "system/heap.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/message_view.h"
#include "toolkit/core/button.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr int kMessageFont = 1;
constexpr int kHelpButtonImage = 11;
constexpr int kPageUpImage = 13;
constexpr int kPageDownImage = 14;
constexpr uint16_t kBackLabel = 74;

constexpr ColourString kHelpWindowColours{4, 15, 2, 3};
constexpr uint8_t kNoteFrameStyle = 9;   // white with a double black outline
constexpr uint8_t kNoteShadowStyle = 10; // the window shadow of the settings

// Page up and down as requests of ShowTopic.
constexpr uint16_t kPageDownRequest = 7;
constexpr uint16_t kPageUpRequest = 8;

// True while a help window or a help box runs: a help request then is ignored.
bool help_open = false;

Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

Font HelpFont() { return ToolkitFont(kMessageFont); }

PString HelpTitle() { return RecordString(Config.ProductName) + " Help"; }

// The viewer's bounds in the window, and its text block inside it.
const Rect kViewerBounds = R(12, 80, 12 + kHelpTextWidth - 1, 80 + kHelpTextHeight - 1);
const Rect kTextBlock = R(0, 0, kHelpTextWidth - 1, kHelpTextHeight - 1);

StaticView* ActionImage(const Rect& r, int16_t offset, int image, const MouseShape* shape,
                        uint16_t key, uint16_t command) {
    StaticView* v = ImageView(r, offset, offset, ToolkitImage(image));
    if (v == nullptr) return nullptr;
    v->SetAction(shape, key, command, 0);
    // This overwrites Options instead of adding to them, so whatever options ImageView gave the
    // view are dropped.
    v->Options = OptPostProcess;
    return v;
}

Button* UnselectableButton(int16_t x, uint16_t command, const PString& caption, uint16_t key) {
    Button* b = TextButton(x, 38, 46, 0, command, caption);
    if (b == nullptr) return nullptr;
    b->SetOption(OptSelectable, false);
    b->HotKey = key;
    return b;
}

// Lines wider than the text area are cut to it, so a note stays as wide as a topic.
void CutToTextWidth(LineList& lines, Font font) {
    for (LineNode* n = lines.First; n != nullptr; n = n->Next) {
        const PString s = n->GetText();
        if (TextWidth(font, s) > kHelpTextWidth) AssignString(n->Text, TruncateToWidth(font, s, kHelpTextWidth));
    }
}

}  // namespace

// ---- the window ----

HelpWindow::HelpWindow() : Dialog(R(330, 30, 615, 450), kHelpWindowColours, HelpTitle(), kNoHelp) {
    Insert(ActionImage(R(271, 61, 281, 71), 0, kHelpButtonImage, &MouseShapes[PointerQuestion],
                       kbF1, cmHelpOnHelp));
    Insert(UnselectableButton(13, cmHelpIndex, PString("Index"), kbShiftF1));
    Insert(UnselectableButton(68, cmHelpPrevious, Catalogue->Label(kBackLabel), kbAltF1));
    Insert(ActionImage(R(173, 38, 218, 62), -2, kPageUpImage, ArrowPointer, kbPgUp, cmHelpPageUp));
    Insert(ActionImage(R(226, 38, 271, 62), -2, kPageDownImage, ArrowPointer, kbPgDn, cmHelpPageDown));
    Catalogue->ClearLines();
    BuildViewer();
}

// Expects an empty catalogue and no current viewer: the old pointer is overwritten, not freed.
// Both callers see to that first.
void HelpWindow::BuildViewer() {
    BaseCatalog& lines = *Catalogue;
    const Font font = HelpFont();
    Viewer = new ArrowGroup(kViewerBounds);
    if (Viewer == nullptr) return;
    // The catalogue is empty here, so the text block starts blank.
    auto* text = new MessageView(kTextBlock, lines, font);
    Viewer->Insert(text);
    // Before the window is shown, the screen beneath it is still to be saved.
    uint32_t reserve = kHelpPictureReserve;
    if (!(State & StateShown)) reserve += uint32_t(SavedAreaSize(CoveredArea()));
    LoadTopic(Help.Shown(), Viewer, lines, font, reserve);
    // Has to come before DrawLines: it takes the link markers out of the lines, which would
    // otherwise be drawn as text.
    ScanLinks(lines, *Viewer, font);
    if (text != nullptr && text->Bitmap.Buffer != nullptr)
        lines.DrawLines(kTextBlock, font, &text->Bitmap, TextColours());
    lines.ClearLines();
    // The viewer joins the window only once it is filled, because links and pictures are placed
    // relative to the viewer until then.
    Insert(Viewer);
    Viewer->SetState(StateFocused, true);
    Viewer->Current = Viewer->Oldest;
}

// request is a topic number, a page request, or cmClose for one step back. New topics go to the
// end of the history even after a step back: with 2, 10, 20 and 10 shown, following a link to 30
// gives 2, 10, 20, 30, and the next Back shows 20, not 10.
void HelpWindow::ShowTopic(uint16_t request) {
    const uint16_t shown = Help.Shown();
    switch (request) {
        case kPageUpRequest:
        case kPageDownRequest: {
            const uint16_t u = request == kPageUpRequest ? PreviousTopicNumber(shown) : NextTopicNumber(shown);
            // NextTopicNumber returns its argument when no higher topic has a text, so page down
            // on the last topic leaves the viewer as it is.
            if (u == shown) return;
            GoToTopic(u);
            break;
        }
        case cmClose:
            if (Help.HistoryPos > 1) --Help.HistoryPos;
            break;
        default:
            GoToTopic(request);
            break;
    }
    if (Viewer != nullptr) {
        Viewer->Hide();
        // Unlinked before it is freed, so the window keeps no pointer to it. Freeing it before
        // BuildViewer also lets its memory count as free when the new pictures are weighed against
        // the reserve.
        Delete(Viewer);
        delete Viewer;
        Viewer = nullptr;
    }
    Catalogue->ClearLines();
    BuildViewer();
    if (Viewer != nullptr) Viewer->Show();
    DrawMemory();
}

void HelpWindow::DrawMemory() {
    if (!Config.ReportMemory) return;
    HidePointer();
    // Relative to the window, in the gap between the Back button and the page up picture. With the
    // window at (330, 30) it becomes (451, 72)-(497, 87) on the screen.
    Rect r = R(121, 42, 167, 57);
    r.Adjust(Bounds.A.X, Bounds.A.Y, Bounds.A.X, Bounds.A.Y);
    FillRect(r, 2, SolidPattern);
    static constexpr uint8_t kColours[] = {3, 0, 0};
    DrawText(r, HelpFont(), AlignCentre, kColours, FreeMemoryText());
    ShowPointer();
}

void HelpWindow::Draw() {
    // The panel of the buttons across the top; the text stands on white below it.
    DrawWindow(R(Bounds.A.X + 5, Bounds.A.Y + 5, Bounds.B.X - 5, Bounds.A.Y + 70));
    // After DrawWindow, whose panel covers the same spot.
    DrawMemory();
}

void HelpWindow::HandleEvent(Event& event) {
    if (event.What == evCommand) {
        switch (event.Command) {
            case cmHelpOnHelp: ShowTopic(kHelpOnHelp); break;
            case cmHelpPrevious: ShowTopic(cmClose); break;
            case cmHelpIndex: ShowTopic(kIndexTopic); break;
            case cmHelpPageUp: ShowTopic(kPageUpRequest); break;
            case cmHelpPageDown: ShowTopic(kPageDownRequest); break;
            case cmHelpFollow: {
                // LinkView::Follow left the target in HelpCtx. It is copied out and HelpCtx set
                // back to kNoHelp, its value from the constructor, before the topic changes.
                const uint16_t target = HelpCtx;
                HelpCtx = kNoHelp;
                ShowTopic(target);
                break;
            }
            default:
                Dialog::HandleEvent(event);
                return;
        }
        ConsumeEvent(event);
        return;
    }
    if (event.What == evKeyDown) {
        // The window's own keys: what its buttons and pictures stand for, never a new help
        // request.
        switch (event.KeyCode) {
            case kbF1: PostCommand(cmHelpOnHelp, event, true); return;
            case kbShiftF1: PostCommand(cmHelpIndex, event, true); return;
            case kbAltF1: PostCommand(cmHelpPrevious, event, true); return;
            // As a command cmClose goes on to Dialog; only as an argument of ShowTopic does it
            // mean Back.
            case kbEsc: PostCommand(cmClose, event, true); return;
            default: break;
        }
    }
    Dialog::HandleEvent(event);
}

// ---- notes ----

Point NotePlace(const Rect& link, int16_t width, int16_t height, int16_t shadow) {
    // To the left if more than 20 pixels remain there, otherwise from just inside the link. A link
    // ending at x = 500 and a width of 289 leave 211, so x is 201.
    int x = link.B.X - width > 20 ? link.B.X - width - 10 : link.A.X + 10;
    int y = link.B.Y + 10;
    // Too low for the screen, the note goes above the link. If ScreenMaxY is 479, a link from y =
    // 430 to 444 and a height of 60 give 454 + 60 = 514, past 469, so y becomes 360.
    if (height + y > ScreenMaxY - 10) y = link.A.Y - height - 10;
    // The limit of 0 is applied last, so a note too large for the screen keeps its top left corner
    // visible.
    x = std::max(0, std::min(x, ScreenMaxX - width - shadow));
    y = std::max(0, std::min(y, ScreenMaxY - height - shadow));
    return Point{int16_t(x), int16_t(y)};
}

void ShowNote(uint16_t note, const View& link) {
    if (Catalogue == nullptr) return;
    BaseCatalog& lines = *Catalogue;
    const Font font = HelpFont();
    // The catalogue is free for this, as BuildViewer has already rendered the topic and emptied
    // it. A note that cannot be read leaves its error message in lines, which is then shown as the
    // note.
    LoadTopic(note, nullptr, lines, font);
    CutToTextWidth(lines, font);
    const int w = lines.MaxLineWidth(font);
    const int h = LineHeight(font) * lines.Count;
    // Margins of 15 pixels at the sides and 10 above and below: a longest line of 200 pixels and 5
    // lines of 14 give R(0, 0, 230, 90). The group is built at the origin and moved as a whole
    // once its place is known.
    const Rect r = R(0, 0, w + 30, h + 20);
    auto* popup = new Group(r);
    if (popup == nullptr) {
        lines.ClearLines();
        return;
    }
    popup->ShadowExtent = Config.Settings.ShadowSize;
    popup->SetOption(OptSaveUnder, true);
    StaticView* frame = ImageView(r, 0, 0, Image());
    if (frame != nullptr) frame->SetFrame(ColourString{0}, kNoteFrameStyle);
    popup->Insert(frame);
    StaticView* shadow = ImageView(r, 0, 0, Image());
    if (shadow != nullptr) shadow->SetFrame(ColourString{0}, kNoteShadowStyle);
    popup->Insert(shadow);
    Rect text = r;
    text.Adjust(15, 10, -15, -10);
    popup->Insert(new MessageView(text, lines, font));
    lines.ClearLines();

    const Point at = NotePlace(link.Bounds, int16_t(w + 30), int16_t(h + 20), int16_t(popup->ShadowExtent));
    popup->MoveBy(at);
    popup->Show();
    // The popup has changed the amount of free memory, so the figure is drawn again.
    if (auto* window = dynamic_cast<HelpWindow*>(TopView)) window->DrawMemory();

    Event event;
    // Other events are dropped, including the release of the click that opened the note, so that
    // does not close it. The closing key or press stays in the local event and is not passed on.
    do {
        popup->NextEvent(event);
    } while (event.What != evKeyDown && event.What != evMouseDown);
    popup->Hide();
    delete popup;
    if (TopView != nullptr) TopView->UpdatePointer();
}

// ---- the hooks ----

void HelpHook(Event& event, uint16_t context, bool restore_focus) {
    if (context == kNoHelp || help_open || Catalogue == nullptr) return;
    help_open = true;
    // Counted in whole kilobytes, rounded down, and the limit itself is still too little.
    if ((FreeMemory() >> 10) <= kHelpMemoryKb) {
        ShowError(kHelpMemoryError);
    } else {
        // Before the window is made, since its constructor already loads Help.Shown(). Context 3
        // leaves the history alone, so the topic shown last appears again.
        GoToTopic(context);
        auto* window = new HelpWindow;
        if (window != nullptr) {
            window->Run(restore_focus);
            delete window;
        }
        if (TopView != nullptr) TopView->UpdatePointer();
    }
    help_open = false;
    // The request is answered: the key that asked goes no further (it could ask again).
    if (TopView != nullptr) TopView->ConsumeEvent(event);
    else event.What = evNothing;
}

// Stands in when no index was loaded. The context only decides whether to answer at all; the
// history is not touched.
void NoHelpHook(Event& event, uint16_t context, bool restore_focus) {
    if (context == kNoHelp || help_open || Catalogue == nullptr) return;
    help_open = true;
    Catalogue->Message(kHelpFileMissingMessage);
    InfoBox(HelpTitle(), HelpFont(), restore_focus, true, kNoHelp);
    help_open = false;
    if (TopView != nullptr) TopView->ConsumeEvent(event);
    else event.What = evNothing;
}

void InitHelp() {
    // The choice is made once: a help file that turns up later is noticed only when InitHelp runs
    // again.
    InstalledHelpHook = OpenHelpFile() ? HelpHook : NoHelpHook;
}

void DoneHelp() {
    CloseHelpFile();
    // A hook that something else has installed meanwhile is left in place.
    if (InstalledHelpHook == HelpHook || InstalledHelpHook == NoHelpHook) InstalledHelpHook = nullptr;
}

}  // namespace orlo
