/*
 * Builds modal dialogs around a text, runs them and, for the question form, hands back the command
 * that ended the dialog. Control follows one path: the text is measured, the dialog is sized from
 * the result, controls are placed at offsets from the same sizes, the dialog runs and is deleted,
 * and the pointer is refreshed. The error box paints its single string itself, while the other two
 * pass the catalogue's lines to a MessageView. Those lines are state shared with the caller, so
 * they must be in place before the call.
 */
#include "toolkit/core/message_boxes.h"

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "system/bios.h"
#include "system/config.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/message_view.h"
#include "toolkit/core/button.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr int kErrorImage = 15;
constexpr int kSlotFrameImage = 16;
constexpr int kInfoImage = 17;

// The first value goes to the dialog as its help context. The other four are label numbers, which
// must mean the same in the program's catalogue and in the fallback that Texts may return.
constexpr uint16_t kErrorHelpContext = 5;
constexpr uint16_t kErrorTitle = 1;
constexpr uint16_t kCancelLabel = 6;
constexpr uint16_t kYesLabel = 7;
constexpr uint16_t kNoLabel = 8;

// The panel that holds the text of a box: white, outlined, shaded inside.
constexpr ColourString kPanelColours{0, 15};
constexpr uint8_t kPanelStyle = 7;

// The message boxes' beep: about 795 Hz for 2 ticks.
void BoxBeep() { Beep(1500, 2); }

// The texts of the boxes come from the program's catalogue, or before there is one from a
// catalogue of the boxes' own (which has the error texts and labels, and no message lines).
BaseCatalog& Texts() {
    static TextCatalog own;
    // Catalogue is tested on each call, so the boxes change over as soon as it is set.
    return Catalogue != nullptr ? *Catalogue : own;
}

Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

// The lines' size in font: the widest line, and the line height times their number.
void MeasureLines(const LineList& lines, Font font, int& w, int& h) {
    w = font.IsNull() ? 0 : lines.MaxLineWidth(font);
    h = font.IsNull() ? 0 : LineHeight(font) * lines.Count;
}

StaticView* TextPanel(const Rect& r) {
    StaticView* panel = ImageView(r, 0, 0, Image());
    if (panel != nullptr) panel->SetFrame(kPanelColours, kPanelStyle);
    return panel;
}

// After a box the pointer shows what lies under it again.
void Finish() {
    if (TopView != nullptr) TopView->UpdatePointer();
}

}  // namespace

// ---- the error box ----

uint16_t ErrorBoxWidth(uint16_t text_width) {
    // The two branches meet without a jump: a text of 200 pixels gives 270, one of 201 gives 271.
    return text_width > 200 ? uint16_t(text_width + 70) : uint16_t(270);
}

ErrorBox::ErrorBox(uint16_t code) : ErrorBox(Texts().DosErrorText(code), ToolkitFont(MessageFontIndex)) {}

// The Dialog base is constructed before ErrorText and TextFont, so the size is computed from the
// parameters and not from the members. A null font counts as zero text size, giving a box of 270
// by 150.
ErrorBox::ErrorBox(const PString& text, orlo::Font font)
    : Dialog(R(-1, -1, ErrorBoxWidth(font.IsNull() ? 0 : TextWidth(font, text)),
               (font.IsNull() ? 0 : FontHeight(font)) + 150),
             MessageBoxColours, Texts().Label(kErrorTitle), kErrorHelpContext),
      ErrorText(text),
      TextFont(font) {}

// The dialog paints first, since the panel, text and symbol go on top of it. The rectangle is a
// copy, so moving its top edge down 5 pixels for the text leaves Bounds alone.
void ErrorBox::Draw() {
    Dialog::Draw();
    Rect r = Bounds;
    r.Adjust(20, 55, -20, -85);
    DrawFrame(r, Colours, kPanelStyle);
    r.A.Y = int16_t(r.A.Y + 5);
    static constexpr uint8_t kBlack[] = {0, 0};
    if (!TextFont.IsNull()) DrawText(r, TextFont, AlignCentre, kBlack, ErrorText);
    const int16_t x = int16_t((r.B.X - r.A.X) / 4 - 30);
    DrawPicture(int16_t(r.A.X + x), r.B.Y, ToolkitImage(kErrorImage));
}

void ShowError(uint16_t code) {
    if (code == 0) return;
    auto* box = new ErrorBox(code);
    if (box == nullptr) return;
    box->Insert(StandardButton(-1, int16_t(box->Bounds.B.Y - box->Bounds.A.Y - 60), OptDefault, cmOK));
    if (Config.Settings.BeepErrors) BoxBeep();
    box->Run(true);
    delete box;
    Finish();
}

// ---- the information box ----

void InfoBox(const PString& title, Font font, bool restore_focus, bool beep, uint16_t help_context) {
    if (font.IsNull()) font = ToolkitFont(MessageFontIndex);
    BaseCatalog& lines = Texts();
    int w, h;
    MeasureLines(lines, font, w, h);
    auto* box = new Dialog(R(-1, -1, w + 188, h + 103), MessageBoxColours, title, help_context);
    if (box == nullptr) {
        lines.ClearLines();
        return;
    }
    box->Insert(StandardButton(int16_t(w + 75), int16_t(h + 40), OptDefault, cmOK));
    box->Insert(TextPanel(R(24, 48, w + 54, h + 78)));
    box->Insert(new MessageView(R(39, 63, w + 38, h + 68), lines, font));
    // The symbol reaches down to y = 90 and the OK button starts at h + 40. At h = 80 that leaves
    // 30 pixels between them; at h = 40 the button would start at 80 and overlap.
    if (h >= 80) {
        box->Insert(ImageView(R(w + 91, 48, w + 123, 80), -1, -1, ToolkitImage(kSlotFrameImage)));
        if (StaticView* icon = ImageView(R(w + 101, 58, w + 133, 90), 2, 1, ToolkitImage(kInfoImage))) {
            icon->SetAction(&MouseShapes[PointerHand], kbEsc, cmOK, 0);
            icon->SetOption(OptPostProcess, true);
            box->Insert(icon);
        }
    }
    if (beep && Config.Settings.BeepMessages) BoxBeep();
    box->Run(restore_focus);
    delete box;
    Finish();
}

// ---- the question box ----

uint16_t QuestionBox(const PString& title, bool yes_no, bool with_cancel, bool beep,
                     uint16_t help_context) {
    const Font font = ToolkitFont(MessageFontIndex);
    BaseCatalog& lines = Texts();
    int w, h;
    MeasureLines(lines, font, w, h);
    // The minimum keeps the button row inside the box when the text is narrow: with three buttons,
    // 201 + 78 makes the dialog 279 wide for a row of 230.
    const int minimum = yes_no ? (with_cancel ? 201 : 121) : 166;
    if (w < minimum) w = minimum;
    auto* box = new Dialog(R(-1, -1, w + 78, h + 156 - (yes_no ? 13 : 0)), MessageBoxColours,
                           title, help_context);
    if (box == nullptr) {
        lines.ClearLines();
        return cmCancel;
    }
    // The panel carries Esc as well as the text's frame, so a Yes/No box without a Cancel button
    // can still return cmCancel.
    if (StaticView* panel = TextPanel(R(24, 49, w + 54, h + 79))) {
        panel->SetOption(OptPostProcess, true);
        panel->Command = cmCancel;
        panel->HotKey = kbEsc;
        box->Insert(panel);
    }
    box->Insert(new MessageView(R(39, 64, w + 38, h + 69), lines, font));

    const int width = box->Bounds.Extent(true);
    const int16_t y = int16_t(h + 95);
    if (yes_no) {
        // Buttons are 70 wide and 10 apart, so three take 230 and two take 150. For a width of 280
        // with Cancel, x0 is 26: Yes starts at 26, No at 106 and Cancel at 186.
        const int x0 = with_cancel ? (width - 230) / 2 + 1 : (width - 150) / 2 + 1;
        if (with_cancel) {
            if (Button* cancel = TextButton(int16_t(x0 + 160), y, 70, 0, cmCancel, Texts().Label(kCancelLabel))) {
                cancel->HotKey = kbEsc;
                box->Insert(cancel);
            }
        }
        box->Insert(TextButton(int16_t(x0 + 80), y, 70, 0, cmNo, Texts().Label(kNoLabel)));
        box->Insert(TextButton(int16_t(x0), y, 70, OptDefault, cmYes, Texts().Label(kYesLabel)));
    } else {
        const int x0 = (width - 200) / 2 + 2;
        box->Insert(StandardButton(int16_t(x0 + 109), y, 0, cmCancel));
        box->Insert(StandardButton(int16_t(x0), y, OptDefault, cmOK));
    }
    if (beep && Config.Settings.BeepQuestions) BoxBeep();
    box->Run(true);
    // The command is copied out before the delete, because EndEvent belongs to the box.
    const uint16_t result = box->EndEvent.Command;
    delete box;
    Finish();
    return result;
}

}  // namespace orlo
