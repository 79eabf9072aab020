// The icon library ORLO.LIB: the circle slots' pictures and the icon chooser's list.
#include <span>

#include "graphics/image.h"
#include "shell/desktop_data.h"
#include "shell/shell_images.h"
#include "system/config.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"
#include "toolkit/core/mouse_shapes.h"
#include "toolkit/core/view.h"

namespace orlo {

namespace {

// Icon numbers 254 and 255 stand for the placeholder and for none, never for an icon.
constexpr uint16_t kMaxIcons = kIconPlaceholder;

uint32_t Dword(const uint8_t* b) {
    return uint32_t(b[0] | b[1] << 8 | b[2] << 16) | uint32_t(b[3]) << 24;
}

// Reads the count and the offset table: the table is a heap block of 4 x count bytes.
uint8_t* ReadTable(File& f, uint16_t& count) {
    uint8_t b[2] = {};
    ReadBlock(f, b, 2);
    // A failed read counts as an empty library, so no slot's icon number passes as valid.
    count = FileError == 0 ? uint16_t(b[0] | b[1] << 8) : 0;
    if (FileError == 0 && count > kMaxIcons) FileError = kErrorInvalidData;
    if (FileError != 0) return nullptr;
    const uint32_t bytes = uint32_t(count) * 4;
    // An empty library still gets a one-byte block, so nullptr stands for failure alone.
    auto* table = static_cast<uint8_t*>(HeapAlloc(bytes == 0 ? 1 : bytes));
    if (table == nullptr) {
        FileError = kErrorNotEnoughMemory;
        return nullptr;
    }
    for (uint32_t done = 0; done < bytes && FileError == 0;) {
        const uint16_t n = uint16_t(bytes - done > 0xFFFC ? 0xFFFC : bytes - done);
        ReadBlock(f, table + done, n);
        done += n;
    }
    // After a failed read the block is still returned with FileError set, and the caller frees it.
    return table;
}

// One record: its length, then the icon as a sized block; a record that is no icon is
// damage (kErrorInvalidData) and gives nullptr.
uint8_t* ReadIconRecord(File& f) {
    uint8_t* icon = nullptr;
    ReadResourceBlock(f, icon);
    if (icon != nullptr && !IsIconImage(icon)) {
        FileError = kErrorInvalidData;
        FreeSized(icon);
    }
    return icon;
}

}  // namespace

// A block counts as an icon when its data fits the size it declares and it is at most 32 by 32.
// Fits is asked first, so the dimensions of a block that fails it do not matter.
bool IsIconImage(const uint8_t* block) {
    if (block == nullptr) return false;
    const std::span<const uint8_t> bytes(block, SizedSize(block));
    const Image image(bytes);
    return Image::Fits(bytes) && image.Width() <= 32 && image.Height() <= 32;
}

// Gives each circle slot its own picture. A number beyond the library's count gets the placeholder
// but keeps its number, while a file error makes every slot a placeholder, number included.
void LoadCircleIcons() {
    if (Circle == nullptr) return;
    QuietHeap quiet;
    FileError = 0;
    File f;
    OpenFile(f, CompanionFile(Config, "LIB"), false);
    uint16_t count = 0;
    uint8_t* table = ReadTable(f, count);
    for (LineNode* n = Circle->First; n != nullptr && FileError == 0; n = n->Next) {
        auto* slot = static_cast<ProgramItem*>(n);
        FreeSized(slot->Bitmap);
        if (slot->Icon < count && slot->Icon < kMaxIcons) {
            // Each table entry is a 4-byte file offset: icon 3 has its own in bytes 12 to 15.
            SeekFile(f, Dword(table + 4 * slot->Icon));
            slot->Bitmap = ReadIconRecord(f);
        } else {
            slot->Bitmap = DuplicateSized(ShellImages[ShellImagePlaceholderIcon]);
        }
    }
    HeapFree(table);
    if (f.open) CloseFile(f, false);
    if (FileError == 0) return;

    // One bad record is enough to come here, so slots already loaded lose their pictures again and
    // the circle does not end up half filled.
    Event e;
    PostCommand(cmLibraryError, e, false);
    for (LineNode* n = Circle->First; n != nullptr; n = n->Next) {
        auto* slot = static_cast<ProgramItem*>(n);
        FreeSized(slot->Bitmap);
        slot->Bitmap = DuplicateSized(ShellImages[ShellImagePlaceholderIcon]);
        slot->Icon = kIconPlaceholder;
    }
}

// Reads all icons into a new list that the caller owns, or gives nullptr with FileError set. A
// line's position matters: ChooseIcon derives the icon number from it.
LineList* ReadIconLibrary() {
    QuietHeap quiet;
    LineList* list = new LineList;
    if (list == nullptr) return nullptr;
    FileError = 0;
    File f;
    OpenFile(f, CompanionFile(Config, "LIB"), false);
    if (FileError == 0) {
        SetPointerShape(&MouseShapes[PointerHourglass]);
        // The count and the first table entry are enough here: after one seek to the first icon
        // the records are read one after another, which relies on their lying in the file in
        // number order.
        uint8_t head[6] = {};
        ReadBlock(f, head, sizeof head);
        const uint16_t count = uint16_t(head[0] | head[1] << 8);
        if (FileError == 0 && count > kMaxIcons) FileError = kErrorInvalidData;
        if (FileError == 0 && count > 0) SeekFile(f, Dword(head + 2));
        for (uint16_t i = 0; i < count && FileError == 0; ++i) {
            LineNode* node = NewLine(PString());
            if (node == nullptr) {
                FileError = kErrorNotEnoughMemory;
                break;
            }
            node->Bitmap = ReadIconRecord(f);
            // The line goes in even when its record failed, so that deleting the list below
            // disposes of it too.
            list->InsertLine(node, false);
        }
        if (TopView != nullptr) TopView->UpdatePointer();
        CloseFile(f, false);
    }
    if (FileError != 0) {
        delete list;
        return nullptr;
    }
    return list;
}

}  // namespace orlo
