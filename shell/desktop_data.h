// The desktop's data: the program groups with their programs, the six circle slots and the
// header, the data file ORLO.DAT that keeps them between runs (with its backup ORLO.BAK),
// and the icon library ORLO.LIB the circle slots take their pictures from.
//
// ORLO.DAT, all integers little-endian, every string a length byte and that many
// characters stored as their complement (255 - c):
//
//   DesktopHeader (194 bytes)
//   six program records, the circle slots in order
//   a list record of kind 1: the groups
//
//   program record  option word, tag, icon (16-bit each); name, file name, work directory,
//                   parameters, password
//   group record    option word, tag, icon; name, password; its programs as a list record
//   list record     kind (8-bit), free keys (32 bytes), count (16-bit), count records
//
// ORLO.LIB: N (16-bit), N 32-bit offsets, then N records of a 16-bit length and an Image.
//
// The desktop is never lost. A full save writes the new file under a temporary name and
// closes it; only when all of that worked does it go in place: the old backup is erased,
// ORLO.DAT becomes ORLO.BAK and the new file ORLO.DAT. Loading falls back to ORLO.BAK when
// ORLO.DAT is missing or damaged, and a damaged ORLO.DAT never replaces a good backup.
#pragma once

#include <cstdint>

#include "lists/line_list.h"
#include "system/files.h"
#include "system/pstring.h"
#include "toolkit/core/geometry.h"

namespace orlo {

// The option word (LineNode flags) of programs and groups.
constexpr uint16_t ofCurrent = 0x0001;        // the current item of its list view
constexpr uint16_t ofTopRow = 0x0002;         // the top row of its list view, while saving
constexpr uint16_t ofConfirm = 0x0010;        // ask before running
constexpr uint16_t ofAskParameters = 0x0020;  // ask for the parameters before running
constexpr uint16_t ofWaitKey = 0x0040;        // wait for a key after the program ends
constexpr uint16_t ofClearScreen = 0x0080;    // clear the text screen after it ends
constexpr uint16_t ofSecureOpen = 0x0100;     // password to open the group or run the program
constexpr uint16_t ofSecureModify = 0x0200;   // password to modify or delete the item
constexpr uint16_t ofSecureClose = 0x0400;    // password to close the group

// The commands IsProtected knows, and the desktop's own.
constexpr uint16_t cmOpen = 31;
constexpr uint16_t cmCloseGroup = 34;
constexpr uint16_t cmModify = 38;
constexpr uint16_t cmDataFileError = 100;  // error message 229
constexpr uint16_t cmLibraryError = 101;   // error message 227
constexpr uint16_t cmSaveDesktop = 113;    // F9

// Error messages of the desktop's files.
constexpr uint16_t kMessageLibraryNotFound = 227;
constexpr uint16_t kMessageDataFileError = 229;
constexpr uint16_t kMessageDesktopNotSaved = 233;

constexpr uint16_t kIconNone = 255;         // every new item
constexpr uint16_t kIconPlaceholder = 254;  // the library could not be read
constexpr int kCircleSlots = 6;
constexpr uint16_t kMaxGroups = 16;
constexpr uint16_t kMaxPrograms = 26;
constexpr uint8_t kindPrograms = 0;
constexpr uint8_t kindGroups = 1;

// The list areas names are rendered for.
constexpr Rect GroupsListArea{{132, 140}, {300, 195}};
constexpr Rect ProgramsListArea{{356, 140}, {540, 195}};

class ItemList;

class ProgramItem : public LineNode {
  public:
    // A new program: the templates' option word, icon 255, four empty strings. The strings
    // (and the name) are nullptr only when the heap was full; Complete() tells.
    explicit ProgramItem(const PString& name);
    // Done: the four strings, then name and bitmap.
    ~ProgramItem() override;
    virtual void StoreItem(File& f) const;

    bool Complete() const;
    PString FileName() const { return PString::FromCounted(FileNameText); }
    PString WorkDirectory() const { return PString::FromCounted(WorkDirectoryText); }
    PString Parameters() const { return PString::FromCounted(ParametersText); }
    PString Password() const { return PString::FromCounted(PasswordText); }

    uint16_t Icon = kIconNone;
    HeapString FileNameText = nullptr;
    HeapString WorkDirectoryText = nullptr;
    HeapString ParametersText = nullptr;
    HeapString PasswordText = nullptr;
};

class GroupItem : public ProgramItem {
  public:
    // A group with an empty programs list (nullptr when the heap was full).
    explicit GroupItem(const PString& name);
    // Done: the programs list, then as a program.
    ~GroupItem() override;
    void StoreItem(File& f) const override;

    // Also the programs list.
    bool Complete() const;
    ItemList* Programs = nullptr;
};

class ItemList : public LineList {
  public:
    explicit ItemList(uint8_t kind);

    // The free-key set: bit n of byte n div 8 for character n. Keys above 255 are no
    // characters and are ignored.
    bool KeyFree(uint16_t key) const;
    void SetKeyFree(uint16_t key, bool free);

    uint8_t FreeKeys[32] = {};
    uint8_t Kind = kindPrograms;
};

// ---- the desktop state ----

#pragma pack(push, 1)
struct DesktopHeader {
    uint8_t Signature[5];    //   0 string[4]: 3, "Q", F0h, "V"
    uint8_t Directory[121];  //   5 string[120]: last directory of a file-browsing button
    uint8_t Mask[31];        // 126 string[30]: the name mask for file browsing
    uint8_t Modified;        // 157 the desktop must be written
    uint16_t OpenGroup;      // 158 number of the open group, 0 = none
    uint8_t Focused;         // 160 the focus was in the open group's window
    uint8_t Reserved[33];    // 161 carried over as read
};
#pragma pack(pop)
static_assert(sizeof(DesktopHeader) == 194);

extern ItemList* Groups;      // kind 1, sorted by name
extern LineList* Circle;      // six ProgramItems, the slots in order
extern GroupItem* OpenGroup;  // the group whose window is open, or nullptr
extern DesktopHeader DesktopHead;

// What a save needs from the desktop views; they fill it in once they exist.
struct DesktopViewHooks {
    // SaveListPosition(on) on the groups list view and the open group's list view.
    void (*SaveListPositions)(bool on) = nullptr;
    // Whether a group window exists and has the focus.
    bool (*GroupWindowFocused)() = nullptr;
};
extern DesktopViewHooks DesktopViews;

// ---- items and lists ----

// A new program with the templates; with a list, the list's first free key. nullptr when
// the heap is full.
ProgramItem* NewProgramItem(const PString& name, ItemList* list);
// A new group with the group template; with take_key, a free digit of the groups list.
GroupItem* NewGroupItem(const PString& name, bool take_key);
ItemList* NewItemList(uint8_t kind);
// An item from its file record; nullptr after a file error or a full heap (FileError 8).
ProgramItem* LoadProgramItem(File& f);
GroupItem* LoadGroupItem(File& f);
// A list record; its items inserted sorted. Of the expected kind, with at most `limit`
// items, or it is damaged (FileError 13) and nullptr.
ItemList* LoadItemList(File& f, uint8_t kind, uint16_t limit);
void StoreItemList(File& f, const ItemList& list);

// The first free key of the list's range ("0".."9" for groups, "A".."Z" for programs), or 0.
uint8_t FirstFreeKey(const ItemList& list);
// Whether key lies in that range for lists of the kind.
bool InKeyRange(uint8_t kind, uint16_t key);
// Whether the item needs its password for command 31, 38 or 34. Never without a password.
bool IsProtected(const ProgramItem* item, uint16_t command);

// The name in font 1 into a bitmap of (0,0)-(area width - 21, 17), replacing the old one.
void RenderItemName(ProgramItem& item, const Rect& area);
void RenderListNames(LineList& list, const Rect& area);
void FreeListNames(LineList& list);
// A new name; the old one is kept when the heap cannot hold it.
void SetItemName(ProgramItem& item, const PString& name);
// A new name as SetItemName, rendered for the area.
void RenameItem(ProgramItem& item, const PString& name, const Rect& area);

// ---- the files ----

void MarkModified();
// The state above from ORLO.DAT (or ORLO.BAK, or the defaults), then the circle's icons.
// Posts cmDataFileError when ORLO.DAT could not be read whole, whether or not ORLO.BAK then
// could.
void LoadDesktop();
// Writes the desktop (whole when modified or always saved, else the header alone). The
// result, for the caller to report: 0, or the file error (F9 shows error 233, the other
// callers the box of message 350).
uint16_t SaveDesktop();
// The desktop as it was loaded or last saved; frees all of it.
void DisposeDesktop();

// The six circle slots' pictures from ORLO.LIB; on failure posts cmLibraryError and gives
// every slot the placeholder and icon 254. A slot whose icon is not in the library shows the
// placeholder and keeps its number.
void LoadCircleIcons();
// Every icon of the library, node n holding icon n - 1 as its bitmap; nullptr when the
// library cannot be read (the caller shows error 227).
LineList* ReadIconLibrary();

// Whether a block is an icon: an image of at most 32 x 32.
bool IsIconImage(const uint8_t* block);

}  // namespace orlo
