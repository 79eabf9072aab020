/*
 * Paints bevels, outlines and shadows of controls and turns the "~" markup of captions into text
 * style codes plus a hot key. Nothing here keeps state: colours come in through a ColourString,
 * except that the window shadow reads the settings and a button's unfocused ring reads the
 * background back from the screen. Frames are built from overlapping strokes, so the order of the
 * calls decides which colour the shared corner pixels end up with.
 */
#include "toolkit/core/frames.h"

#include "graphics/vga_driver.h"
#include "system/config.h"
#include "system/strings.h"
#include "toolkit/core/input.h"
#include "toolkit/core/view.h"

namespace orlo {

namespace {

// s with ch inserted after position i; what passes 255 characters falls off the end.
PString InsertAfter(const PString& s, size_t i, uint8_t ch) {
    PString out = s.substr(0, i + 1);
    out.push_back(ch);
    out += s.substr(i + 1);
    return out;
}

// The corner-less outline of q: its four edges without the corner pixels.
void CornerlessOutline(const Rect& q, uint8_t colour) {
    // With X from 10 to 20 the line starts at 11 and is 9 long, so it covers 11 to 19 and leaves
    // both corners alone.
    HorizontalLine(int16_t(q.A.X + 1), q.A.Y, int16_t(q.B.X - q.A.X - 1), colour, 0xFF);
    HorizontalLine(int16_t(q.A.X + 1), q.B.Y, int16_t(q.B.X - q.A.X - 1), colour, 0xFF);
    VerticalLine(q.A.X, int16_t(q.A.Y + 1), int16_t(q.B.Y - q.A.Y - 1), colour, 0xFF);
    VerticalLine(q.B.X, int16_t(q.A.Y + 1), int16_t(q.B.Y - q.A.Y - 1), colour, 0xFF);
}

// The full-length edge lines of r: the top and the left, or the bottom and the right.
void TopLeftEdges(const Rect& r, uint8_t colour) {
    HorizontalLine(r.A.X, r.A.Y, r.Extent(true), colour, 0xFF);
    VerticalLine(r.A.X, r.A.Y, r.Extent(false), colour, 0xFF);
}
void BottomRightEdges(const Rect& r, uint8_t colour) {
    HorizontalLine(r.A.X, r.B.Y, r.Extent(true), colour, 0xFF);
    VerticalLine(r.B.X, r.A.Y, r.Extent(false), colour, 0xFF);
}

}  // namespace

Rect Grown(Rect r, int16_t d) {
    r.Adjust(int16_t(-d), int16_t(-d), d, d);
    return r;
}

void DrawPicture(int16_t x, int16_t y, const Image& image) {
    if (image.Width() != 0) DrawImage(x, y, false, image);
}

void ProcessHotLetter(PString& s, uint16_t& hot_key, bool alt) {
    const size_t i = s.find('~');
    if (i == PString::npos) {
        hot_key = 0;
        return;
    }
    s[i] = StyleEscape;
    hot_key = 0;
    // The letter is read before the insertion below shifts it. A "~" at the very end still becomes
    // a style code, but hot_key stays 0.
    if (i + 1 < s.size()) {
        const uint8_t letter = s[i + 1];
        hot_key = alt ? AltKeyCode(letter) : UpperChar(letter);
    }
    s = InsertAfter(s, i, 'U');
    // The search starts past the escape and the "U", at the hot letter. In "~Y~es" i is 0 and the
    // second "~" is now at 3. Without a second one the underline runs on to the end of s.
    const size_t j = s.find('~', i + 2);
    if (j == PString::npos) return;
    s[j] = StyleEscape;
    s = InsertAfter(s, j, 'u');
}

HeapString NewCaption(const PString& caption, uint16_t& hot_key) {
    PString text = caption;
    ProcessHotLetter(text, hot_key, true);
    return text.empty() ? nullptr : NewString(text);
}

void DrawFrame(const Rect& r, const ColourString& c, uint8_t style) {
    const Rect inner = Grown(r, -1);
    switch (style) {
        case 1:
            FillRect(r, c[0], SolidPattern);
            break;
        case 2:
            FrameRect(r, c[0]);
            FrameRect(inner, c[0]);
            break;
        case 3:
            // Both pairs of edges cover the top-right and bottom-left corners, so the pair drawn
            // last owns them: here and in style 4 that is C2.
            BottomRightEdges(r, c[2]);
            TopLeftEdges(r, c[1]);
            if (c[0] == 2)
                FrameRect(inner, c[0]);
            else
                FillRect(inner, c[0], SolidPattern);
            break;
        case 4:
            TopLeftEdges(r, c[2]);
            BottomRightEdges(r, c[1]);
            FrameRect(inner, c[0]);
            break;
        case 5:
            FrameRect(r, c[1]);
            FrameRect(inner, c[0]);
            break;
        case 6:
            FrameRect(r, c[0]);
            // The two shifted outlines cover most of the first, which leaves C1 visible just at
            // the top-right and bottom-left corner pixels.
            FrameRect(Rect{{int16_t(r.A.X + 1), int16_t(r.A.Y + 1)}, r.B}, c[2]);
            FrameRect(Rect{r.A, {int16_t(r.B.X - 1), int16_t(r.B.Y - 1)}}, c[1]);
            break;
        // Styles 7 to 10 ignore c. The white fill has to come before the outline, which it would
        // otherwise paint over.
        case 7:
            FillRect(r, 15, SolidPattern);
            FrameRect(r, 0);
            DrawShade(r, ShadeInner, 2, 3, SolidPattern);
            break;
        case 8:
            FillRect(r, 15, SolidPattern);
            FrameRect(r, 0);
            DrawShade(r, ShadeDrop, 2, 1, CheckerPattern);
            break;
        case 9:
            FillRect(r, 15, SolidPattern);
            FrameRect(r, 0);
            FrameRect(inner, 0);
            break;
        case 10:
            DrawShade(r, ShadeDrop, int16_t(Config.Settings.ShadowSize), Config.Settings.ShadowColour,
                      CheckerPattern);
            break;
        default:
            break;
    }
}

void DrawButtonFrame(const Rect& r, const ColourString& c, uint16_t state, bool erase) {
    if (state & StateFocused) {
        FrameRect(Grown(r, 1), c[0]);
        CornerlessOutline(Grown(r, 2), c[0]);
    } else {
        // This pixel is a corner of the outer focus ring, which is drawn without corners, so it
        // still shows the background after the button had the focus.
        const uint8_t b = GetPixel(int16_t(r.A.X - 2), int16_t(r.A.Y - 2));
        if (erase) {
            FrameRect(Grown(r, 2), b);
            FrameRect(Grown(r, 1), b);
        }
        CornerlessOutline(Grown(r, 1), c[0]);
    }
    const int16_t w = r.Extent(true);
    const int16_t h = r.Extent(false);
    if (state & StatePressed) {
        FrameRect(r, c[2]);
        FrameRect(Grown(r, -1), c[2]);
        HorizontalLine(r.A.X, r.A.Y, w, c[3], 0xFF);
        HorizontalLine(r.A.X, int16_t(r.A.Y + 1), w, c[3], 0xFF);
        VerticalLine(r.A.X, r.A.Y, h, c[3], 0xFF);
        VerticalLine(int16_t(r.A.X + 1), r.A.Y, h, c[3], 0xFF);
    } else {
        FrameRect(r, c[3]);
        FrameRect(Grown(r, -1), c[3]);
        // The outer lines stop one pixel short, so the top-right and bottom-left corners of r keep
        // the dark edge. With X from 10 to 20, w is 11: this line covers 10 to 19, the inner one
        // 11 to 19.
        HorizontalLine(r.A.X, r.A.Y, int16_t(w - 1), c[1], 0xFF);
        VerticalLine(r.A.X, r.A.Y, int16_t(h - 1), c[1], 0xFF);
        HorizontalLine(int16_t(r.A.X + 1), int16_t(r.A.Y + 1), int16_t(w - 2), c[1], 0xFF);
        VerticalLine(int16_t(r.A.X + 1), int16_t(r.A.Y + 1), int16_t(h - 2), c[1], 0xFF);
    }
}

}  // namespace orlo
