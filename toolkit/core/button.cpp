/*
 * Draws bevelled push buttons and turns keys and mouse releases into posted commands. The
 * constructor settles caption and hot key, HandleEvent posts, and Draw paints the complete button.
 * A press takes a shorter path: SetState calls DrawState, which shifts the pixels already on the
 * screen and renews the frame. The three factory functions at the end work out bounds, options and
 * hot key and pass them to the one constructor.
 */
#include "toolkit/core/button.h"

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "system/config.h"
#include "texts/text_catalog.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr int kOkImage = 22;
constexpr int kCancelImage = 23;

// A null font counts as 0 high, so the factories can still work out bounds.
uint8_t HeightOf(Font font) { return font.IsNull() ? 0 : FontHeight(font); }

// A -1 start keeps the size in the end, for centring on insertion.
int16_t End(int16_t start, int16_t size) { return start == -1 ? size : int16_t(start + size - 1); }

}  // namespace

Button::Button(const Rect& bounds, orlo::Font font, const ColourString& colours, Point text_offset,
               const PString& caption, Point image_offset, const orlo::Image& image,
               uint16_t options, uint16_t command, uint16_t default_hot_key)
    : View(bounds),
      Colours(colours),
      Font(font),
      Image(image),
      ImageOffset(image_offset),
      TextOffset(text_offset) {
    Caption = NewCaption(caption, HotKey);
    // The caption's hot letter wins; the default is taken when the caption gave no key.
    if (HotKey == 0) HotKey = default_hot_key;
    Command = command;
    Options = options;
}

Button::~Button() { DisposeString(Caption); }

void Button::HandleEvent(Event& event) {
    View::HandleEvent(event);
    // A disabled button takes nothing, not even Enter.
    if (State & StateDisabled) return;
    if (event.What == evKeyDown) {
        // HotKey 0 stands for no hot key, so it must not be compared with the key code.
        if (HotKey != 0 && event.KeyCode == HotKey)
            PostCommand(Command, event, true);
        else if (event.KeyCode == kbEnter && ((State & StateFocused) || (Options & OptDefault)))
            PostCommand(Command, event, true);
    } else if (event.What == evMouseUp) {
        // The release counts while the button is active; with OptAutoRepeat set, nothing is posted
        // here.
        if (!(Options & OptAutoRepeat) && (State & StateActive)) PostCommand(Command, event, true);
    }
}

void Button::Draw() {
    if (!(State & StateShown)) return;
    HidePointer();
    FillRect(Bounds, Colours[2], SolidPattern);
    DrawPicture(int16_t(Bounds.A.X + ImageOffset.X), int16_t(Bounds.A.Y + ImageOffset.Y), Image);
    if (Caption != nullptr && !Font.IsNull()) {
        const uint8_t text_colours[] = {Colours[2], 0};
        Rect r = Bounds;
        r.Adjust(TextOffset.X, TextOffset.Y, 0, 0);
        DrawText(r, Font, AlignCentre, text_colours, PString::FromCounted(Caption));
    }
    // This goes over the finished picture and caption to grey them, so it must come after both;
    // the frame follows so that it stays whole.
    if (State & StateDisabled) FillRect(Grown(Bounds, -3), Colours[2], CheckerPattern);
    DrawButtonFrame(Bounds, Colours, State, true);
    ShowPointer();
}

// Moves the face instead of redrawing it, so the screen must still show the opposite state. With
// bounds (0, 0)-(86, 36) and a shift of 1, a press copies columns 2-83 to 3-84, and the release
// copies 3-84 back to 2-83.
void Button::DrawState() {
    if (!(State & StateShown)) return;
    Rect r = Bounds;
    Point shift = PressShift;
    if (State & StatePressed) {
        r.Adjust(2, 2, int16_t(-shift.X - 2), int16_t(-shift.Y - 2));
    } else {
        r.Adjust(int16_t(shift.X + 2), int16_t(shift.Y + 2), -2, -2);
        shift.Negate();
    }
    HidePointer();
    MoveRectPixels(r, shift);
    DrawButtonFrame(Bounds, Colours, State, true);
    ShowPointer();
}

void Button::SetState(uint16_t bits, bool enable) {
    View::SetState(bits, enable);
    if (bits & StateDisabled) Draw();
    // Focus changes just the frame. The shown test is needed here because this branch draws
    // directly, while Draw and DrawState test it themselves.
    if ((bits & StateFocused) && (State & StateShown)) {
        HidePointer();
        DrawButtonFrame(Bounds, Colours, State, true);
        ShowPointer();
    }
    if ((bits & StatePressed) && (State & StateActive)) DrawState();
}

Button* TextButton(int16_t x, int16_t y, int16_t width, uint16_t options, uint16_t command,
                   const PString& caption) {
    const Font font = ToolkitFont(StandardFontIndex);
    const int16_t h = HeightOf(font);
    // Centred vertically, the end holds h + 10: one row less than the button's own height.
    const Rect bounds{{x, y}, {End(x, width), y == -1 ? int16_t(h + 10) : int16_t(y + h + 10)}};
    // The default hot key is 0, so a caption without a marked letter leaves the button without
    // one.
    return new Button(bounds, font, TextButtonColours, Point{0, 5}, caption, Point{0, 0}, Image(),
                      uint16_t(options | OptSelectable | OptPostProcess), command, 0);
}

Button* SymbolButton(int16_t x, int16_t y, uint16_t options, uint16_t command, uint16_t hot_key,
                     uint8_t symbol) {
    const int16_t h = HeightOf(SystemFont);
    const Rect bounds{{x, y}, {int16_t(x + h), int16_t(y + h)}};
    // The options go through unchanged: unlike the other two factories, this one adds neither
    // OptSelectable nor OptPostProcess.
    return new Button(bounds, SystemFont, SymbolButtonColours, Point{0, 0}, PString(1, symbol),
                      Point{0, 0}, Image(), options, command, hot_key);
}

Button* StandardButton(int16_t x, int16_t y, uint16_t options, uint16_t kind) {
    // The ends are inclusive: x = 10 gives 96, which is 87 columns, while x = -1 gives 87.
    const Rect bounds{{x, y}, {End(x, 87), End(y, 37)}};
    options = uint16_t(options | OptSelectable | OptPostProcess);
    const Font font = ToolkitFont(StandardFontIndex);
    if (kind == cmOK)
        return new Button(bounds, font, TextButtonColours, Point{0, 0}, PString(), Point{8, 2},
                          ToolkitImage(kOkImage), options, kind, kbEnter);
    // Fixed captions of the toolkit; a language other than Dutch gets the English one.
    const bool dutch = Config.Settings.Language == LanguageDutch;
    // Neither caption marks a hot letter, so kbEsc stays the hot key.
    return new Button(bounds, font, TextButtonColours, dutch ? Point{22, 13} : Point{25, 13},
                      dutch ? PString("Opheffen") : PString("Cancel"),
                      dutch ? Point{2, 2} : Point{7, 2}, ToolkitImage(kCancelImage), options, kind,
                      kbEsc);
}

}  // namespace orlo
