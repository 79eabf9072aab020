// A fixed block of text lines, rendered once into a bitmap of its own and copied to the
// screen whenever the view is drawn: the text of message boxes and help windows.
#pragma once

#include "graphics/font.h"
#include "graphics/text_bitmap.h"
#include "lists/line_list.h"
#include "toolkit/core/view.h"

namespace orlo {

class MessageView : public View {
public:
    // Renders every line of `lines` in `font` from the view's top-left corner down, then
    // empties `lines` (the catalogue is free for the next message). A null font leaves the
    // view blank.
    MessageView(const Rect& bounds, LineList& lines, Font font);

    // Black text on white over the whole view.
    void Draw() override;

    TextBitmap Bitmap;
};

}  // namespace orlo
