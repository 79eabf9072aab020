/*
 * Renders a message once into an off-screen bitmap at construction; Draw only copies that bitmap,
 * so later changes to the line list never show.
 */
#include "toolkit/controls/message_view.h"

namespace orlo {

MessageView::MessageView(const Rect& bounds, LineList& lines, Font font)
    : View(bounds), Bitmap(bounds, font) {
    if (!font.IsNull() && Bitmap.Buffer != nullptr) {
        const Rect r{{0, 0}, {int16_t(bounds.B.X - bounds.A.X), int16_t(bounds.B.Y - bounds.A.Y)}};
        lines.DrawLines(r, font, &Bitmap, TextColours());
    }
    lines.ClearLines();
}

void MessageView::Draw() { BlitTextBitmap(Bitmap, Bounds.A); }

}  // namespace orlo
