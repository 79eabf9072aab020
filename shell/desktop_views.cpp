/*
 * Paints the fixed panels of the desktop, builds the views that lie on them, and opens, switches
 * and closes the group window over the main panel. BuildDesktop starts from an empty Desktop
 * record and fills it; the later functions reach the views through that record, while OpenGroup
 * names the group whose programs are on show. Names rendered for a group's programs are freed when
 * the window switches or closes, so those functions must keep Desktop, OpenGroup and the rendered
 * names in step. The idle logo blink works apart from this, on two saved screen areas and
 * TickCount.
 */
#include "shell/desktop_views.h"

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "shell/run_program.h"
#include "shell/shell.h"
#include "shell/shell_images.h"
#include "system/bios.h"
#include "system/config.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/clock_view.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/application.h"
#include "toolkit/core/button.h"
#include "toolkit/core/input.h"
#include "toolkit/core/mouse_shapes.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

// Pictures of the resource file.
constexpr int kLogo = 0;          // shell
constexpr int kLogoBlink = 1;     // shell
constexpr int kCirclePanel = 9;   // shell
constexpr int kLogoPanel = 11;    // shell
constexpr int kStripLeft = 3;     // toolkit
constexpr int kStripRight = 4;    // toolkit
constexpr int kSlotFrame = 16;    // toolkit
constexpr int kExitPicture = 25;  // toolkit
constexpr int kListFont = 1;
constexpr int kLabelFont = 0;     // the lists draw their labels in it
constexpr int kCircleFont = 2;

// Catalogue labels.
constexpr uint16_t kVersionLabel = 5;
constexpr uint16_t kGroupsLabel = 300;
constexpr uint16_t kProgramsLabel = 325;

constexpr uint16_t kListRows = 10;
constexpr uint16_t kMaxTitle = 79;
// At the PC timer's 18.2 ticks a second, 360 ticks are just under 20 seconds.
constexpr uint16_t kBlinkAfterTicks = 360;
constexpr uint16_t kBlinkPhase = 2;
constexpr uint16_t kBlinkMilliseconds = 100;

// The casts are needed because braces refuse to narrow an int to int16_t when the value is not a
// constant, as with the edges worked out in BuildDesktop.
constexpr Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

constexpr Rect kTitleStripBounds = R(3, 3, 486, 22);
constexpr Rect kLogoBounds = R(543, 10, 639, 58);
constexpr Rect kExitBounds = R(472, 31, 490, 47);
constexpr Rect kGroupTitleBounds = R(230, 109, 420, 131);
constexpr Rect kClockBounds = R(190, 460, 505, 473);
constexpr ColourString kImageButtonColours{0, 15, 3, 2};
constexpr ColourString kStripColours{6, 7};
constexpr ColourString kGroupTitleColours{5, 10, 0};
constexpr ColourString kCircleLabelColours{6, 0, 0};
constexpr ColourString kClockColours{15, 7};

// The five image buttons down the left: picture, top edge, command.
struct ImageButtonRow {
    int picture;
    int16_t top;
    uint16_t command;
};
constexpr ImageButtonRow kImageButtons[] = {
    {4, 73, cmOpen}, {5, 127, cmNewObject}, {6, 181, cmModify}, {7, 235, cmCloseGroup}, {8, 289, cmModifyCircle},
};

// The two saved logo areas of the blink: the logo, and the logo with its blink picture.
uint8_t* blink_images[2] = {};

const MouseShape* Shape(PointerIndex i) { return &MouseShapes[i]; }

Rect Inset(Rect r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    r.Adjust(left, top, right, bottom);
    return r;
}

// A filled panel with a black outline and a drop shade.
void Panel(const Rect& r, uint8_t fill, int16_t shade, uint8_t shade_colour) {
    FillRect(r, fill, SolidPattern);
    FrameRect(r, 0);
    DrawShade(r, ShadeDrop, shade, shade_colour, SolidPattern);
}

// The main panel reaches one row past the screen, (100,86)-(600,480): its bottom edge and
// the bottom band of its shade lie below row 479 and are left out.
void MainPanel() {
    const int16_t left = 100, top = 86, right = 600, last = ScreenMaxY;
    FillRect(R(left, top, right, last), 15, SolidPattern);
    // Lengths count both end pixels: from 100 to 600 is 501. No bottom line is drawn, since that
    // edge is off the screen.
    HorizontalLine(left, top, int16_t(right - left + 1), 0, 0xFF);
    VerticalLine(left, top, int16_t(last - top + 1), 0, 0xFF);
    VerticalLine(right, top, int16_t(last - top + 1), 0, 0xFF);
    // The right-hand shade is filled by hand, columns 601 and 602, starting three rows below the
    // top edge.
    FillRect(R(right + 1, top + 3, right + 2, last), 2, SolidPattern);
}

// The frame adds four characters, and the cut takes them from the end: a name of 76 makes 80, so
// the closing dash is lost.
PString GroupTitleText(const GroupItem& group) {
    PString text = PString("- ") + group.GetText() + PString(" -");
    if (text.size() > kMaxTitle) text = text.substr(0, kMaxTitle);
    return text;
}

// SaveListPosition on the desktop's lists, for the desktop data's save.
void SaveListPositions(bool on) {
    // Either list may be missing: the programs list exists only while a group window does.
    if (Desktop.GroupsView != nullptr) Desktop.GroupsView->SaveListPosition(on);
    if (Desktop.ProgramsView != nullptr) Desktop.ProgramsView->SaveListPosition(on);
}

bool GroupWindowFocused() {
    return HasFocus(Desktop.ProgramsView);
}

}  // namespace

// ---- the view classes ----

DesktopBackground::DesktopBackground() : View(Rect{}) { InitScreenView(*this); }

void DesktopBackground::Draw() {
    HidePointer();
    DrawDesktopBackground(*this);
    // The top panel.
    FillRect(R(0, 0, 490, 49), 15, SolidPattern);
    HorizontalLine(0, 49, 491, 0, 0xFF);
    VerticalLine(490, 0, 50, 0, 0xFF);
    DrawShade(R(0, 0, 490, 49), ShadeDrop, 2, 2, SolidPattern);
    // The logo panel.
    FillRect(R(518, 0, 639, 67), 15, SolidPattern);
    DrawPicture(517, 0, ShellImage(kLogoPanel));
    // The main panel has to come before the circle and groups panels, which overlap it and would
    // otherwise be painted over.
    MainPanel();
    // The circle panel.
    const Rect circle = R(0, 360, 610, 450);
    FrameRect(circle, 0);
    // The left inset is 0, so the fill covers the frame's left line and the panel seems to run off
    // the screen's edge. The button panel below is done the same way.
    FillRect(Inset(circle, 0, 1, -1, -1), 6, SolidPattern);
    DrawShade(R(597, 360, 610, 450), ShadeDrop, 4, 2, SolidPattern);
    // The shade under the circle panel is laid in two pieces: colour 3 where the white main panel
    // lies behind it, colour 2 to the left of that panel.
    FillRect(R(101, 451, 599, 452), 3, SolidPattern);
    FillRect(R(0, 451, 99, 454), 2, SolidPattern);
    // The button panel.
    const Rect buttons = R(0, 63, 81, 344);
    FrameRect(buttons, 0);
    DrawShade(buttons, ShadeDrop, 2, 2, SolidPattern);
    FillRect(Inset(buttons, 0, 1, -1, -1), 15, SolidPattern);
    FillRect(Inset(buttons, 0, 1, -1, -1), 6, CheckerPattern);
    // The groups panel.
    Panel(R(113, 100, 346, 345), 2, 2, 3);
    DrawPicture(10, 367, ShellImage(kCirclePanel));
    ShowPointer();
}

TitleStrip::TitleStrip(const Rect& bounds) : StaticView(bounds) {
    Font = ToolkitFont(kListFont);
    Colours = kStripColours;
    SetAction(Shape(PointerPencil), 0, cmPreferences, 0);
    Options = OptPostProcess;
}

void TitleStrip::HandleEvent(Event& event) {
    StaticView::HandleEvent(event);
    // The event is not consumed here, so other views can still react to the changed name. Draw
    // reads the name from Config afresh, so showing the strip again is enough.
    if (event.What == evCommand && event.Command == cmUserNameChanged) Show();
}

void TitleStrip::Draw() {
    HidePointer();
    FillRect(Bounds, 6, SolidPattern);
    // Without a catalogue the version is simply empty and the rest of the line is still drawn.
    const PString version = Catalogue != nullptr ? Catalogue->PlainLabel(kVersionLabel) : PString();
    const PString text = RecordString(Config.ProductName) + PString(" ") + version + PString(" ") +
                         RecordString(Config.Version) + PString(" - ") +
                         RecordString(Config.Settings.UserName);
    Rect r = Bounds;
    // Top and bottom both move by one, which shifts the text down a row without changing the
    // height it is centred in.
    r.Adjust(0, 1, 0, 1);
    DrawText(r, Font, AlignCentre, Colours.Text(), text);
    // The end pictures reach one pixel outside the strip, and come last so that neither the fill
    // nor the text covers them.
    DrawPicture(int16_t(Bounds.A.X - 1), int16_t(Bounds.A.Y - 1), ToolkitImage(kStripLeft));
    DrawPicture(int16_t(Bounds.B.X - 6), int16_t(Bounds.A.Y - 1), ToolkitImage(kStripRight));
    ShowPointer();
}

CircleView::CircleView(const Rect& bounds, uint16_t slot, uint16_t slot_key)
    : StaticView(bounds), Slot(slot), SlotKey(slot_key) {}

void CircleView::HandleEvent(Event& event) {
    // The static view consumes the second press of a double click; it still chooses the slot.
    const uint16_t what = event.What;
    StaticView::HandleEvent(event);
    if (what == evMouseDown) CurrentCircleSlot = Slot;
    // The key test looks at the event as the base class left it, so a key already consumed there
    // is not acted on again. A label has SlotKey 0 and never answers a key.
    if (event.What == evKeyDown && SlotKey != 0 && event.KeyCode == SlotKey) {
        PostCommand(DoubleCommand, event, true);
        CurrentCircleSlot = Slot;
        SetState(StateActive, true);
    }
}

void CircleView::Draw() {
    HidePointer();
    // SlotKey tells the two uses of the class apart: a button has a key and draws frame and
    // picture, a label has 0 and draws text. An empty slot shows the bare frame, and a label
    // without text or font just its background.
    if (SlotKey != 0) {
        DrawPicture(Bounds.A.X, Bounds.A.Y, ToolkitImage(kSlotFrame));
        // The picture is the slot's own, so that a new one shows wherever it is drawn.
        if (const ProgramItem* item = CircleSlot(Slot))
            DrawPicture(int16_t(Bounds.A.X + 13), int16_t(Bounds.A.Y + 13), ImageOfBlock(item->Bitmap));
    } else {
        FillRect(Bounds, 6, SolidPattern);
        if (Text != nullptr && !Font.IsNull())
            DrawText(Bounds, Font, AlignCentre, Colours.Text(), PString::FromCounted(Text));
    }
    ShowPointer();
}

void ProgramListView::Draw() {
    // A window built with draw off is inserted but not yet shown; without this test its panel
    // would appear too early.
    if (!(State & StateShown)) return;
    HidePointer();
    Panel(R(337, 100, 586, 345), 2, 2, 3);
    // Paints over the panel's left outline between its top and bottom lines, so that it runs into
    // the groups panel, whose right edge at 346 the new panel has just covered.
    FillRect(R(337, 101, 337, 344), 2, SolidPattern);
    ShowPointer();
    ListView::Draw();
}

// ---- building ----

void BuildDesktop(Group& shell) {
    // This only forgets the old pointers and deletes nothing. On a rebuild, DetachDesktopViews
    // must run while they are still set.
    Desktop = DesktopViewState{};
    Desktop.Host = &shell;
    // These hooks let the desktop data ask about the views through plain function pointers.
    DesktopViews.SaveListPositions = SaveListPositions;
    DesktopViews.GroupWindowFocused = GroupWindowFocused;

    shell.Insert(new DesktopBackground);
    shell.Insert(new TitleStrip(kTitleStripBounds));
    if (StaticView* logo = ImageView(kLogoBounds, 0, 0, ShellImage(kLogo))) {
        logo->SetAction(Shape(PointerQuestion), 0, cmAbout, 0);
        shell.Insert(logo);
    }
    if (StaticView* exit = ImageView(kExitBounds, 0, 0, ToolkitImage(kExitPicture))) {
        exit->SetAction(Shape(PointerHand), 0, 0, cmQuit);
        shell.Insert(exit);
    }
    // The buttons are 45 pixels high and their tops 54 apart: the first spans 73 to 118, the last
    // 289 to 334, inside the button panel.
    for (const ImageButtonRow& b : kImageButtons)
        shell.Insert(new Button(R(9, b.top, 71, b.top + 45), Font(), kImageButtonColours, Point{0, 0},
                                PString(), Point{5, 5}, ShellImage(b.picture), 0, b.command, 0));

    const PString groups_label = Catalogue != nullptr ? Catalogue->Label(kGroupsLabel) : PString();
    auto* groups = new ListView(GroupsListArea, 0, 7, -20, kListRows, Groups, groups_label,
                                ToolkitFont(kListFont), true);
    if (groups != nullptr) {
        groups->SetListOptions(cmOpen, false, false, false);
        groups->Options |= OptDefault;
        // The list view brings its own scroll bar, but the bar is a view in its own right and has
        // to be inserted separately.
        shell.Insert(groups->ScrollBar);
        shell.Insert(groups);
        Desktop.GroupsView = groups;
    }

    // A group still open from before a rebuild gets its window back. This must follow the setting
    // of GroupsView, behind which the window's views are inserted. Drawing and focus are off; the
    // saved focus is restored by making the list the shell's current view.
    if (OpenGroup != nullptr && groups != nullptr) {
        OpenGroupWindow(OpenGroup, false, false, shell);
        if (DesktopHead.Focused && Desktop.ProgramsView != nullptr) shell.Current = Desktop.ProgramsView;
    }

    // Slots count from 1, the Desktop arrays from 0. Slot 1 has its button at x 120 and key
    // 0x5E00, slot 6 its button at x 520 and key 0x6300; the high byte is the BIOS scan code,
    // which rises by one for each slot.
    for (uint16_t i = 1; i <= kCircleSlots; ++i) {
        const int16_t x = int16_t(80 * i + 40);
        const ProgramItem* item = CircleSlot(i);
        auto* button = new CircleView(R(x, 370, x + 56, 425), i, uint16_t((i - 1) * 256 + 0x5E00));
        if (button != nullptr) {
            button->Options = OptPostProcess;
            button->DoubleCommand = cmRunCircleItem;
            shell.Insert(button);
        }
        // The label is 11 pixels wider than the button on each side, and its key of 0 makes it
        // draw as a label.
        auto* label = new CircleView(R(x - 11, 429, x + 67, 443), i, 0);
        if (label != nullptr) {
            label->Font = ToolkitFont(kCircleFont);
            label->Colours = kCircleLabelColours;
            label->SetAction(Shape(PointerPencil), 0, cmModifyCircleItem, 0);
            if (item != nullptr) label->SetText(item->GetText(), Image(), false);
            shell.Insert(label);
        }
        Desktop.CircleButtons[i - 1] = button;
        Desktop.CircleLabels[i - 1] = label;
    }

    auto* clock =
        new ClockView(kClockBounds, ShellFont(ShellImageClockFont), kClockColours, false);
    shell.Insert(clock);
    shell.Clock = clock;
}

void DetachDesktopViews() {
    for (ListView* list : {Desktop.GroupsView, Desktop.ProgramsView}) {
        if (list == nullptr) continue;
        // The position is saved while the list is still attached; after the pointers are cleared
        // there would be nothing to take it from.
        list->SaveListPosition(true);
        list->List = nullptr;
        list->Top = list->Bottom = list->Current = nullptr;
    }
}

// ---- the group window ----

void OpenGroupWindow(GroupItem* group, bool draw, bool focus, Group& shell) {
    // A group without a program list leaves everything as it was, OpenGroup included.
    if (group == nullptr || group->Programs == nullptr) return;
    auto* title = new StaticView(kGroupTitleBounds);
    if (title != nullptr) {
        title->Font = ToolkitFont(kListFont);
        title->Colours = kGroupTitleColours;
        title->TextOffset.Assign(1, 3);
        title->SetFrame(ColourString{0}, 7);
        title->TextStyle = AlignCentre;
        title->SetAction(Shape(PointerHand), 0, cmCloseGroup, 0);
        title->SetText(GroupTitleText(*group), Image(), false);
    }
    // The names are rendered before the list view is built on them. SwitchGroupWindow and
    // CloseGroupWindow free them again.
    RenderListNames(*group->Programs, ProgramsListArea);
    const PString label = Catalogue != nullptr ? Catalogue->Label(kProgramsLabel) : PString();
    const PString plain = Catalogue != nullptr ? Catalogue->PlainLabel(kProgramsLabel) : PString();
    // The label ends 188 pixels right of the list's left edge.
    const int16_t label_x = int16_t(188 - TextWidth(ToolkitFont(kLabelFont), plain));
    auto* list = new ProgramListView(ProgramsListArea, 0, label_x, -20, kListRows, group->Programs,
                                     label, ToolkitFont(kListFont), true);
    if (list != nullptr) {
        list->SetListOptions(cmOpen, false, false, false);
        shell.InsertBehind(list, Desktop.GroupsView);
        shell.InsertBehind(title, Desktop.GroupsView);
        shell.InsertBehind(list->ScrollBar, Desktop.GroupsView);
    } else {
        // Without a list the title was never inserted, so no group owns it and it has to be
        // deleted here.
        delete title;
        title = nullptr;
    }
    // The record must be filled before the next steps, as ShowGroupWindow finds the views through
    // it. Both steps do nothing when the list is nullptr.
    Desktop.ProgramsView = list;
    Desktop.GroupTitle = title;
    OpenGroup = group;
    if (draw) ShowGroupWindow();
    if (focus) FocusList(list);
}

void ShowGroupWindow() {
    if (Desktop.ProgramsView == nullptr) return;
    // The list goes first because its Draw paints the whole panel, which would cover a scroll bar
    // or title shown earlier.
    Desktop.ProgramsView->Show();
    if (Desktop.ProgramsView->ScrollBar != nullptr) Desktop.ProgramsView->ScrollBar->Show();
    if (Desktop.GroupTitle != nullptr) Desktop.GroupTitle->Show();
    if (TopView != nullptr) TopView->UpdatePointer();
}

void SwitchGroupWindow(GroupItem* group) {
    ListView* list = Desktop.ProgramsView;
    if (group == nullptr || group->Programs == nullptr || list == nullptr) return;
    // The old names are freed before the new ones are rendered, so switching to the group already
    // open still ends with its names in place.
    if (OpenGroup != nullptr && OpenGroup->Programs != nullptr) FreeListNames(*OpenGroup->Programs);
    list->SaveListPosition(true);
    RenderListNames(*group->Programs, ProgramsListArea);
    if (Desktop.GroupTitle != nullptr) Desktop.GroupTitle->SetText(GroupTitleText(*group), Image(), true);
    // From here the view refers to the new programs, so the old group's position has to be saved
    // before this.
    list->SetList(group->Programs, false);
    FocusList(list);
    // Changed last, since until the old names are freed OpenGroup is the only way to reach them.
    OpenGroup = group;
}

void CloseGroupWindow() {
    ListView* list = Desktop.ProgramsView;
    if (list == nullptr) return;
    HidePointer();
    // The focus moves to the groups list first, so that it does not stay on a view about to be
    // deleted.
    FocusList(Desktop.GroupsView);
    list->SaveListPosition(true);
    if (OpenGroup != nullptr && OpenGroup->Programs != nullptr) FreeListNames(*OpenGroup->Programs);
    if (list->ScrollBar != nullptr) {
        list->ScrollBar->Hide();
        delete list->ScrollBar;
        // Cleared before the list itself is deleted, so that the list no longer points at the
        // freed bar.
        list->ScrollBar = nullptr;
    }
    delete list;
    delete Desktop.GroupTitle;
    Desktop.ProgramsView = nullptr;
    Desktop.GroupTitle = nullptr;
    // The desktop as it was beneath: the groups panel's right edge and shade, the main panel.
    FillRect(kGroupTitleBounds, 2, SolidPattern);
    // Also covers the part of the title fill that reached past the groups panel, from 347 to 420,
    // so it must come after that fill.
    FillRect(R(347, 100, 590, 348), 15, SolidPattern);
    VerticalLine(346, 100, 245, 0, 0xFF);
    DrawShade(R(339, 100, 346, 345), ShadeDrop, 2, 3, SolidPattern);
    if (TopView != nullptr) TopView->UpdatePointer();
    OpenGroup = nullptr;
    ShowPointer();
}

void FocusedItem(ListView*& view, LineNode*& item) {
    view = Desktop.GroupsView;
    item = nullptr;
    if (HasFocus(view))
        item = view->Current;
    else if (HasFocus(Desktop.ProgramsView)) {
        item = Desktop.ProgramsView->Current;
        view = Desktop.ProgramsView;
    }
    // Clears the view along with the item, so a caller needs to test only one of them. A focused
    // but empty list counts as no focus.
    if (item == nullptr) view = nullptr;
}

// ---- the commands ----

void ShowOpenedGroup(GroupItem* group) {
    if (OpenGroup != nullptr)
        SwitchGroupWindow(group);
    else if (Desktop.Host != nullptr)
        OpenGroupWindow(group, true, true, *Desktop.Host);
}

// ---- the logo blink ----

void LogoBlink(bool, uint16_t) {
    if (IdlePhase != kBlinkPhase || TickCount <= kBlinkAfterTicks) return;
    // The logo blinks only while the Shell is the top view. Under anything else the blink is
    // skipped, yet TickCount still restarts, so the next try comes a full wait later.
    if (Desktop.Host != nullptr && TopView == Desktop.Host) {
        HidePointer();
        if (blink_images[0] == nullptr) SaveRect(kLogoBounds, blink_images[0]);
        // Without the logo saved (a full heap) there is no blink: it could not be undone.
        if (blink_images[0] != nullptr) {
            // The first blink draws the second picture and saves the result; later ones restore
            // that copy. If the save gave nothing, the picture is drawn again next time.
            if (blink_images[1] == nullptr) {
                DrawPicture(kLogoBounds.A.X, kLogoBounds.A.Y, ShellImage(kLogoBlink));
                SaveRect(kLogoBounds, blink_images[1]);
            } else {
                RestoreRect(blink_images[1], false);
            }
            // The pointer is visible during the delay and hidden again before the logo is put
            // back, so the restore does not paint over it.
            ShowPointer();
            Delay(kBlinkMilliseconds);
            HidePointer();
            RestoreRect(blink_images[0], false);
        }
        ShowPointer();
    }
    TickCount = 0;
}

void ShowCircleSlot(uint16_t n) {
    // Keeps n - 1 inside the arrays.
    if (n < 1 || n > kCircleSlots) return;
    const ProgramItem* item = CircleSlot(n);
    if (CircleView* label = Desktop.CircleLabels[n - 1]; label != nullptr && item != nullptr)
        label->SetText(item->GetText(), Image(), true);
    // The button draws the slot's picture itself.
    if (CircleView* button = Desktop.CircleButtons[n - 1]; button != nullptr && (button->State & StateShown))
        button->Draw();
}

uint32_t LogoBlinkTicks() {
    // Matches the test in LogoBlink, which needs more than 360 ticks: a count of 0 gives 361, 360
    // gives 1. Past that the answer stays 1, so the subtraction cannot wrap.
    return TickCount > kBlinkAfterTicks ? 1u : uint32_t(kBlinkAfterTicks + 1 - TickCount);
}

void FreeBlinkImages() {
    for (uint8_t*& image : blink_images) FreeSized(image);
}

}  // namespace orlo
