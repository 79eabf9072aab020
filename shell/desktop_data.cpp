/*
 * Keeps the desktop's groups, circle slots and header in memory and moves them to and from
 * ORLO.DAT. LoadDesktop reads a file into a LoadedDesktop and moves it into the globals only if
 * the whole read succeeded, trying the data file, then the backup, then built-in defaults.
 * SaveDesktop walks the same globals in the order the loader expects, either writing a complete
 * new file that ReplaceDataFile swaps in or rewriting just the header. Errors travel through the
 * global FileError, so code that cleans up after a failure must preserve the first error. Items
 * own their strings, and groups own their program lists.
 */
#include "shell/desktop_data.h"

#include <cstring>

#include "graphics/text_bitmap.h"
#include "shell/shell_images.h"
#include "system/config.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"
#include "toolkit/core/mouse_shapes.h"
#include "toolkit/core/view.h"

namespace orlo {

ItemList* Groups = nullptr;
LineList* Circle = nullptr;
GroupItem* OpenGroup = nullptr;
DesktopHeader DesktopHead = {};
// The hooks stay nullptr until the views fill them in, so each call here tests its pointer first.
DesktopViewHooks DesktopViews;

namespace {

constexpr uint8_t kSignature[4] = {3, 'Q', 0xF0, 'V'};
constexpr uint8_t kMaxDirectory = 120;
constexpr uint8_t kMaxMask = 30;
constexpr char kDefaultMask[] = "*.exe;*.com;*.bat";

struct DefaultSlot {
    const char* name;
    uint16_t icon;
};
constexpr DefaultSlot kDefaultCircle[kCircleSlots] = {
    {"MS Windows", 0},     {"File Manager", 3}, {"Word Processor", 28},
    {"Paint Program", 45}, {"Spreadsheet", 38}, {"DOS Prompt", 2},
};

// ORLO.DAT was damaged or missing and ORLO.BAK was loaded instead: the next full save must
// not make the damaged file the backup.
bool loaded_from_backup = false;

// Low byte first, so the bytes 02h 01h give 0102h. After an error the value is 0, which keeps a
// count read this way from starting a loop.
void ReadWord(File& f, uint16_t& value) {
    uint8_t b[2] = {};
    ReadBlock(f, b, 2);
    value = FileError == 0 ? uint16_t(b[0] | b[1] << 8) : 0;
}

void WriteWord(File& f, uint16_t value) {
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    WriteBlock(f, b, 2);
}

// A heap string read from the file, or nothing after an error; a full heap is error 8.
void ReadHeapString(File& f, HeapString& p) {
    PString s;
    ReadString(f, s, true);
    if (FileError != 0) return;
    AssignString(p, s);
    if (p == nullptr) FileError = kErrorNotEnoughMemory;
}

// Complements the characters but not the length byte, so a second call restores the field: 'A'
// (65) becomes 190 and then 65 again. The length is used as the loop bound, so it must already be
// known to fit the field.
void ComplementField(uint8_t* field) {
    for (size_t i = 1; i <= field[0]; ++i) field[i] = uint8_t(~field[i]);
}

void ComplementHeaderStrings(DesktopHeader& h) {
    ComplementField(h.Directory);
    ComplementField(h.Mask);
}

DesktopHeader DefaultHeader() {
    DesktopHeader h{};
    std::memcpy(h.Signature, kSignature, sizeof kSignature);
    SetRecordString(h.Mask, kMaxMask, PString(kDefaultMask));
    h.Modified = 1;
    return h;
}

// The hot keys of a list's kind.
struct KeyRange {
    uint8_t first;
    uint8_t last;
};
// Any kind other than kindGroups gets the letters.
KeyRange KeysOf(uint8_t kind) {
    return kind == kindGroups ? KeyRange{'0', '9'} : KeyRange{'A', 'Z'};
}

// The template bytes of the settings (offsets 90-92).
uint8_t GroupSecurityTemplate() {
    return Config.Settings.NewProgram[0] & 0x03;
}
uint8_t ProgramSecurityTemplate() {
    return Config.Settings.NewProgram[1] & 0x03;
}
uint8_t RunOptionsTemplate() {
    return Config.Settings.NewProgram[2] & 0x0F;
}

// What one file gave: nothing is taken over until all of it was read.
struct LoadedDesktop {
    DesktopHeader header{};
    LineList* circle = nullptr;
    ItemList* groups = nullptr;
    void Free() {
        delete circle;
        delete groups;
        circle = nullptr;
        groups = nullptr;
    }
};

// Reads a whole desktop file; FileError tells whether it is whole.
void ReadDesktopFile(const PString& name, LoadedDesktop& d) {
    File f;
    OpenFile(f, name, false);
    ReadBlock(f, &d.header, sizeof d.header);
    if (FileError == 0) {
        const DesktopHeader& h = d.header;
        // The lengths must be checked before ComplementHeaderStrings uses them as loop bounds. A
        // mask length of 200, for instance, would make it write beyond the 31-byte field and the
        // header itself.
        if (std::memcmp(h.Signature, kSignature, sizeof kSignature) != 0 ||
            h.Directory[0] > kMaxDirectory || h.Mask[0] > kMaxMask)
            FileError = kErrorInvalidData;
    }
    if (FileError == 0) {
        ComplementHeaderStrings(d.header);
        d.circle = new LineList;
        if (d.circle == nullptr) FileError = kErrorNotEnoughMemory;
    }
    for (int i = 0; i < kCircleSlots && FileError == 0; ++i)
        d.circle->InsertLine(LoadProgramItem(f), false);
    if (FileError == 0) d.groups = LoadItemList(f, kindGroups, kMaxGroups);
    if (f.open) CloseFile(f, false);
    // Dropping a partial read leaves circle at nullptr, which is how LoadDesktop recognises
    // failure, and lets the same object be used again for the backup.
    if (FileError != 0) d.Free();
}

LineList* DefaultCircle() {
    LineList* circle = new LineList;
    if (circle == nullptr) return nullptr;
    for (const DefaultSlot& slot : kDefaultCircle) {
        // No list is passed, so circle items take no hot key and their Tag is not set here.
        ProgramItem* item = NewProgramItem(PString(slot.name), nullptr);
        if (item == nullptr) {
            delete circle;
            return nullptr;
        }
        item->Icon = slot.icon;
        circle->InsertLine(item, false);
    }
    return circle;
}

// Brings the focus and open-group fields up to date just before writing. The group is stored by
// number because a pointer has no meaning in the next run. The strings are complemented in place
// for the write and then complemented back, so DesktopHead is readable again afterwards, even if
// the write failed.
void WriteHeader(File& f) {
    DesktopHead.Focused = OpenGroup != nullptr && DesktopViews.GroupWindowFocused != nullptr &&
                          DesktopViews.GroupWindowFocused();
    DesktopHead.OpenGroup = OpenGroup != nullptr ? OpenGroup->Number : 0;
    ComplementHeaderStrings(DesktopHead);
    WriteBlock(f, &DesktopHead, sizeof DesktopHead);
    ComplementHeaderStrings(DesktopHead);
}

// The new file takes the data file's place, and the data file becomes the backup; when it
// is the damaged file the backup was loaded instead of, it goes and the backup stays. A
// failure puts back what was moved.
void ReplaceDataFile(const PString& fresh, const PString& data) {
    const PString backup = CompanionFile(Config, "BAK");
    bool moved = false;
    if (FileExists(data)) {
        // After a load from the backup, the data file is the damaged one. Renaming it to BAK would
        // destroy the only good copy, so it is erased instead.
        if (loaded_from_backup) {
            EraseFile(data);
        } else {
            EraseFile(backup);  // a missing backup is no failure; the rename tells
            RenameFile(data, backup);
            moved = FileError == 0;
        }
        if (FileError != 0) return;
    }
    RenameFile(fresh, data);
    if (FileError != 0 && moved) {
        // The rename that puts the old data file back sets FileError itself, so the error that
        // caused it is kept aside for the caller.
        const uint16_t error = FileError;
        RenameFile(backup, data);
        FileError = error;
    }
    // The data file is good again, so the next full save may turn it into the backup in the usual
    // way.
    if (FileError == 0) loaded_from_backup = false;
}

// The fields every record starts with: option word, tag, icon and name. The item is made
// from them, or nullptr after an error (a full heap is error 8).
template <class Item>
Item* LoadItemHead(File& f) {
    uint16_t flags = 0, tag = 0, icon = 0;
    ReadWord(f, flags);
    ReadWord(f, tag);
    ReadWord(f, icon);
    PString name;
    ReadString(f, name, true);
    if (FileError != 0) return nullptr;
    Item* item = new Item(name);
    // A constructor cannot return a failure, so an item whose strings did not fit in the heap
    // shows up only through Complete().
    if (item == nullptr || !item->Complete()) {
        delete item;
        FileError = kErrorNotEnoughMemory;
        return nullptr;
    }
    // Replaces the option word the constructor took from the settings templates; a stored item
    // keeps its own options.
    item->Flags = flags;
    item->Tag = tag;
    item->Icon = icon;
    return item;
}

void StoreItemHead(File& f, const ProgramItem& item) {
    WriteWord(f, item.Flags);
    WriteWord(f, item.Tag);
    WriteWord(f, item.Icon);
    WriteString(f, item.GetText(), true);
}

// The item, or nullptr (and the item deleted) after an error.
template <class Item>
Item* Whole(Item* item) {
    if (FileError == 0) return item;
    delete item;
    return nullptr;
}

}  // namespace

// ---- items ----

ProgramItem::ProgramItem(const PString& name) : LineNode(name) {
    // Run options land in bits 4-7 (ofConfirm to ofClearScreen) and security in bits 8-9
    // (ofSecureOpen, ofSecureModify). Run options 5 and security 2 give 0250h: confirm, wait for a
    // key, password to modify. The security bits have no effect until a password is set, see
    // IsProtected.
    Flags = uint16_t(RunOptionsTemplate() << 4 | ProgramSecurityTemplate() << 8);
    const PString empty;
    FileNameText = NewString(empty);
    WorkDirectoryText = NewString(empty);
    ParametersText = NewString(empty);
    PasswordText = NewString(empty);
}

ProgramItem::~ProgramItem() {
    DisposeString(FileNameText);
    DisposeString(WorkDirectoryText);
    DisposeString(ParametersText);
    DisposeString(PasswordText);
}

bool ProgramItem::Complete() const {
    return Text != nullptr && FileNameText != nullptr && WorkDirectoryText != nullptr &&
           ParametersText != nullptr && PasswordText != nullptr;
}

void ProgramItem::StoreItem(File& f) const {
    StoreItemHead(f, *this);
    WriteString(f, FileName(), true);
    WriteString(f, WorkDirectory(), true);
    WriteString(f, Parameters(), true);
    WriteString(f, Password(), true);
}

GroupItem::GroupItem(const PString& name) : ProgramItem(name), Programs(NewItemList(kindPrograms)) {
    // Overwrites the program options set by the base constructor, since run options do not apply
    // to a group. The template has two bits, so a new group never starts with ofSecureClose.
    Flags = uint16_t(GroupSecurityTemplate() << 8);
}

GroupItem::~GroupItem() {
    delete Programs;
}

// Hides the base version rather than overriding it, so it must be called through the concrete
// type. LoadItemHead and NewItem do so through their template parameter.
bool GroupItem::Complete() const {
    return ProgramItem::Complete() && Programs != nullptr;
}

void GroupItem::StoreItem(File& f) const {
    StoreItemHead(f, *this);
    WriteString(f, Password(), true);
    if (Programs != nullptr) {
        StoreItemList(f, *Programs);
    } else {
        // The group record must contain a list record even when there is no list, or the reader
        // would take the following bytes for one.
        const ItemList empty(kindPrograms);
        StoreItemList(f, empty);
    }
}

ItemList::ItemList(uint8_t kind) : Kind(kind) {}

// Key 'A' (65) is bit 1 of byte 8. A set bit means the key is free, so a zeroed set offers no keys
// at all.
bool ItemList::KeyFree(uint16_t key) const {
    return key <= 255 && (FreeKeys[key >> 3] >> (key & 7) & 1) != 0;
}

void ItemList::SetKeyFree(uint16_t key, bool free) {
    // Key 256 would index byte 32, one past the end of the set.
    if (key > 255) return;
    const uint8_t bit = uint8_t(1 << (key & 7));
    if (free)
        FreeKeys[key >> 3] |= bit;
    else
        FreeKeys[key >> 3] &= uint8_t(~bit);
}

namespace {

// A new item with its name rendered for the area; with a list, the list's first free key.
template <class Item>
Item* NewItem(const PString& name, const Rect& area, ItemList* list) {
    Item* item = new Item(name);
    if (item == nullptr) return nullptr;
    if (!item->Complete()) {
        delete item;
        return nullptr;
    }
    RenderItemName(*item, area);
    if (list != nullptr) {
        // Tag 0 means no hot key. The groups list may hold 16 groups but has only ten digits, so
        // later groups can end up without one; the set is then left alone.
        item->Tag = FirstFreeKey(*list);
        if (item->Tag != 0) list->SetKeyFree(item->Tag, false);
    }
    return item;
}

}  // namespace

ProgramItem* NewProgramItem(const PString& name, ItemList* list) {
    return NewItem<ProgramItem>(name, ProgramsListArea, list);
}

GroupItem* NewGroupItem(const PString& name, bool take_key) {
    return NewItem<GroupItem>(name, GroupsListArea, take_key ? Groups : nullptr);
}

// Marks the kind's whole key range as free. The ItemList constructor alone leaves the set empty,
// which suits LoadItemList because it copies the set from the file.
ItemList* NewItemList(uint8_t kind) {
    ItemList* list = new ItemList(kind);
    if (list == nullptr) return nullptr;
    const KeyRange keys = KeysOf(kind);
    for (uint16_t c = keys.first; c <= keys.last; ++c) list->SetKeyFree(c, true);
    return list;
}

ProgramItem* LoadProgramItem(File& f) {
    ProgramItem* item = LoadItemHead<ProgramItem>(f);
    if (item == nullptr) return nullptr;
    ReadHeapString(f, item->FileNameText);
    ReadHeapString(f, item->WorkDirectoryText);
    ReadHeapString(f, item->ParametersText);
    ReadHeapString(f, item->PasswordText);
    return Whole(item);
}

GroupItem* LoadGroupItem(File& f) {
    GroupItem* group = LoadItemHead<GroupItem>(f);
    if (group == nullptr) return nullptr;
    ReadHeapString(f, group->PasswordText);
    if (FileError == 0) {
        // The constructor already made an empty programs list, which has to go before the loaded
        // one takes its place. If loading fails, Programs becomes nullptr and Whole deletes the
        // group.
        delete group->Programs;
        group->Programs = LoadItemList(f, kindPrograms, kMaxPrograms);
    }
    return Whole(group);
}

// Reads groups and programs alike: a groups list calls LoadGroupItem, which calls back here for
// its programs, and the nesting ends there. Kind and count are checked before any item is read, so
// a damaged count cannot start a long run of reads.
ItemList* LoadItemList(File& f, uint8_t kind, uint16_t limit) {
    uint8_t stored_kind = 0;
    uint8_t keys[32] = {};
    uint16_t count = 0;
    ReadBlock(f, &stored_kind, 1);
    ReadBlock(f, keys, sizeof keys);
    ReadWord(f, count);
    if (FileError == 0 && (stored_kind != kind || count > limit)) FileError = kErrorInvalidData;
    if (FileError != 0) return nullptr;
    ItemList* list = new ItemList(kind);
    if (list == nullptr) {
        FileError = kErrorNotEnoughMemory;
        return nullptr;
    }
    // The set is taken as stored, not rebuilt from the items' tags, so code that changes a Tag
    // must keep FreeKeys in step before the next save.
    std::memcpy(list->FreeKeys, keys, sizeof keys);
    for (uint16_t i = 0; i < count && FileError == 0; ++i) {
        ProgramItem* item = kind == kindGroups ? LoadGroupItem(f) : LoadProgramItem(f);
        list->InsertLine(item, true);
    }
    if (FileError != 0) {
        delete list;
        return nullptr;
    }
    return list;
}

void StoreItemList(File& f, const ItemList& list) {
    WriteBlock(f, &list.Kind, 1);
    WriteBlock(f, list.FreeKeys, sizeof list.FreeKeys);
    WriteWord(f, list.Count);
    // StoreItem is virtual, so a group writes its own programs list from inside this loop. The
    // nodes must number exactly Count, because the reader relies on that count to find the end.
    for (const LineNode* n = list.First; n != nullptr; n = n->Next)
        static_cast<const ProgramItem*>(n)->StoreItem(f);
}

uint8_t FirstFreeKey(const ItemList& list) {
    const KeyRange keys = KeysOf(list.Kind);
    for (uint8_t c = keys.first; c <= keys.last; ++c)
        if (list.KeyFree(c)) return c;
    return 0;
}

bool InKeyRange(uint8_t kind, uint16_t key) {
    const KeyRange keys = KeysOf(kind);
    return key >= keys.first && key <= keys.last;
}

// Needs both a password and the option bit for the command. With flags 0300h and a password,
// opening and modifying are protected but closing is not. For any other command the bit stays 0
// and the answer is false.
bool IsProtected(const ProgramItem* item, uint16_t command) {
    if (item == nullptr || item->Password().empty()) return false;
    uint16_t bit = 0;
    if (command == cmOpen) bit = ofSecureOpen;
    if (command == cmModify) bit = ofSecureModify;
    if (command == cmCloseGroup) bit = ofSecureClose;
    return (item->Flags & bit) != 0;
}

void RenderItemName(ProgramItem& item, const Rect& area) {
    FreeSized(item.Bitmap);
    const Font font = ToolkitFont(1);
    if (font.IsNull()) return;
    Rect r;
    // The right edge is 148 for the groups list (300 - 132 - 20) and 164 for the programs list
    // (540 - 356 - 20).
    r.Assign(0, 0, int16_t(area.B.X - area.A.X - 20), 17);
    TextBitmap bitmap(r, font);
    if (bitmap.Buffer == nullptr) return;
    RenderText(bitmap, r, item.GetText());
    item.Bitmap = bitmap.Release();
}

void RenderListNames(LineList& list, const Rect& area) {
    for (LineNode* n = list.First; n != nullptr; n = n->Next)
        RenderItemName(*static_cast<ProgramItem*>(n), area);
}

void FreeListNames(LineList& list) {
    for (LineNode* n = list.First; n != nullptr; n = n->Next) FreeSized(n->Bitmap);
}

void SetItemName(ProgramItem& item, const PString& name) {
    // The new string is made before the old one is released, so a full heap leaves the old name in
    // place. The bitmap still shows the old name until RenderItemName runs, which RenameItem takes
    // care of.
    if (HeapString text = NewString(name); text != nullptr) {
        DisposeString(item.Text);
        item.Text = text;
    }
}

void RenameItem(ProgramItem& item, const PString& name, const Rect& area) {
    SetItemName(item, name);
    RenderItemName(item, area);
}

// ---- the data file ----

void MarkModified() {
    DesktopHead.Modified = 1;
}

void DisposeDesktop() {
    delete Groups;
    delete Circle;
    Groups = nullptr;
    Circle = nullptr;
    // Points into Groups and owns nothing, so it is only cleared once the list is gone.
    OpenGroup = nullptr;
}

void LoadDesktop() {
    QuietHeap quiet;
    DisposeDesktop();
    loaded_from_backup = false;

    LoadedDesktop d;
    FileError = 0;
    ReadDesktopFile(CompanionFile(Config, "DAT"), d);
    const bool data_file_failed = FileError != 0;
    if (data_file_failed) {
        // The failure is already noted in data_file_failed; clearing the error lets the backup be
        // judged on its own.
        FileError = 0;
        ReadDesktopFile(CompanionFile(Config, "BAK"), d);
        loaded_from_backup = FileError == 0;
    }
    if (d.circle != nullptr) {
        DesktopHead = d.header;
        Circle = d.circle;
        Groups = d.groups;
    } else {
        DesktopHead = DefaultHeader();
        Circle = DefaultCircle();
        Groups = NewItemList(kindGroups);
    }
    // Loading leaves items without name bitmaps. Only the group names are rendered here, not those
    // of the programs inside the groups.
    if (Groups != nullptr) RenderListNames(*Groups, GroupsListArea);
    // After a failed data file, even with a good backup, the desktop counts as modified, so the
    // next save writes a complete file instead of patching the header of a damaged one.
    DesktopHead.Modified = data_file_failed ? 1 : 0;
    if (data_file_failed) {
        Event e;
        PostCommand(cmDataFileError, e, false);
    }

    LineNode* open = Groups != nullptr ? Groups->FindLine(DesktopHead.OpenGroup) : nullptr;
    OpenGroup =
        DesktopHead.OpenGroup != 0 && open != nullptr ? static_cast<GroupItem*>(open) : nullptr;
    // A group that needs its password to be closed is not reopened at start.
    if (IsProtected(OpenGroup, cmCloseGroup)) OpenGroup = nullptr;
    LoadCircleIcons();
}

uint16_t SaveDesktop() {
    SetPointerShape(&MouseShapes[PointerHourglass]);
    const PString data = CompanionFile(Config, "DAT");
    FileError = 0;
    File f;
    if (Circle == nullptr || Groups == nullptr) {
        FileError = kErrorNotEnoughMemory;  // the desktop could not even be made
    } else if (DesktopHead.Modified != 0 || Config.Settings.AlwaysSaveDesktop != 0) {
        // The views mark their list positions in the items' option words, so this must come before
        // the items are written. The matching call with false follows once the file is closed.
        if (DesktopViews.SaveListPositions != nullptr) DesktopViews.SaveListPositions(true);
        const PString fresh = CompanionFile(Config, "NEW");
        OpenFile(f, fresh, true);
        WriteHeader(f);
        for (const LineNode* n = Circle->First; n != nullptr; n = n->Next)
            static_cast<const ProgramItem*>(n)->StoreItem(f);
        StoreItemList(f, *Groups);
        // The close counts: only a file closed without error is known to be on the disk.
        if (f.open) CloseFile(f, FileError == 0);
        if (DesktopViews.SaveListPositions != nullptr) DesktopViews.SaveListPositions(false);
        if (FileError == 0) ReplaceDataFile(fresh, data);
        if (const uint16_t error = FileError; error != 0) {
            // Removes the unfinished new file. EraseFile may change FileError, so the error to
            // report is put back afterwards.
            EraseFile(fresh);
            FileError = error;
        }
    } else {
        // With nothing modified, only the open group and focus need recording. The header has a
        // fixed size and sits at the start of the file, so it is rewritten in place and the
        // records after it stay as they are.
        OpenFile(f, data, false);
        WriteHeader(f);
        if (f.open) CloseFile(f, FileError == 0);
    }
    // After a failed save the flag keeps its value, so changes not yet written still lead to a
    // full save next time.
    if (FileError == 0) DesktopHead.Modified = 0;
    if (TopView != nullptr) TopView->UpdatePointer();
    return FileError;
}

}  // namespace orlo
