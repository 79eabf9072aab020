/*
 * Lets the user pick a file in a modal dialog. FileBrowser reads the first two lists, builds a
 * FileDialog on local copies of the directory and name, and hands them back only when the dialog
 * ends with cmOK. Inside, HandleEvent turns the views' commands into a move to another directory,
 * a new listing or a chosen name. FileError is shared with the reading functions and carries their
 * outcome, so it is tested before a new list reaches a view; after a failed read the old lists
 * stay on show.
 */
#include "help/file_browser.h"

#include "graphics/image.h"
#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "system/drives.h"
#include "system/files.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/button.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

constexpr int kStandardFont = 0;
constexpr int kSmallFont = 2;
constexpr int kParentImage = 18;
constexpr int kDirectoryImage = 19;
constexpr int kDriveImage = 20;
constexpr int kFixedDriveImage = 21;

constexpr uint16_t kNameMaskLabel = 20;
constexpr uint16_t kFileListLabel = 21;
constexpr uint16_t kDirectoriesLabel = 22;

constexpr uint16_t kNoValidDrives = 226;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kInsufficientMemory = 8;

// The width the path line gives the path.
constexpr uint16_t kPathWidth = 265;

constexpr ColourString kPathColours{0, 0};
constexpr ColourString kPathFrameColours{3, 1, 15};
constexpr uint8_t kPathFrameStyle = 3;

// Brace initialisation does not narrow an int variable to int16_t by itself, hence the casts;
// coordinates must fit 16 bits.
Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

// Falls back on a catalogue of its own, so that labels can be asked for while Catalogue is still
// null.
BaseCatalog& Texts() {
    static TextCatalog own;
    return Catalogue != nullptr ? *Catalogue : own;
}

void ShowBusy() { SetPointerShape(&MouseShapes[PointerHourglass]); }

// A search for the name finds a directory.
bool IsDirectory(const PString& path) {
    SearchRec found;
    // A DOS search with attribute 10h returns ordinary files as well as directories, so the
    // attribute of what was found is tested too.
    FindFirst(path, 0x10, found);
    const bool directory = FileError == 0 && (found.attr & 0x10) != 0;
    // A name that is not found is an answer here, not a fault, and must not show up in a later
    // test of FileError.
    FileError = 0;
    return directory;
}

// Every view was made (the heap had room for them all).
bool Complete(const FileDialog& d) {
    return d.PathView != nullptr && d.DirsView != nullptr && d.FilesView != nullptr &&
           d.NameInput != nullptr;
}

// The files of dir once its sub-directories are in dirs (FileError 0 so far). On any fault,
// a full heap included, both lists are freed and the error is shown: false then.
bool ReadListing(const PString& dir, const PString& masks, LineList*& dirs, LineList*& files) {
    // ReadFiles begins by setting FileError to 0, so calling it after a failed directory reading
    // would lose that error. On false the caller's pointers still hold the freed lists and must
    // not be used.
    if (FileError == 0) files = ReadFiles(dir, masks);
    if (FileError == 0 && (dirs == nullptr || files == nullptr)) FileError = kInsufficientMemory;
    if (FileError == 0) return true;
    delete dirs;
    delete files;
    ShowError(FileError);
    return false;
}

// Also true for an empty string, so ApplyName refuses one instead of taking it as a file name.
bool OnlyDots(const PString& s) { return s.view().find_first_not_of('.') == std::string_view::npos; }

}  // namespace

// ---- the directory list ----

void DirectoryList::DrawItem(const Rect& r, LineNode* node, const ColourString& colours) {
    FillRect(r, colours[2], SolidPattern);
    // Stays -1 for an entry with none of the four flags, which then shows its text alone.
    int picture = -1;
    if (node->Flags & EntryParent)
        picture = kParentImage;
    else if (node->Flags & EntryDirectory)
        picture = kDirectoryImage;
    else if (node->Flags & EntryDrive)
        picture = kDriveImage;
    else if (node->Flags & EntryFixedDrive)
        picture = kFixedDriveImage;
    if (picture >= 0) DrawImage(int16_t(r.A.X + 3), int16_t(r.A.Y + 2), false, ToolkitImage(picture));
    const PString text = node->GetText();
    if (text == "..") return;
    Rect t = r;
    t.A.X = int16_t(t.A.X + 23);
    DrawText(t, Font, AlignLeft, colours.Text(), text);
}

// ---- the dialog ----

FileDialog::FileDialog(const PString& title, PString* directory, PString* name,
                       uint16_t help_context, int16_t top, bool must_exist, LineList* dirs,
                       LineList* files)
    : Dialog(top == -1 ? R(-1, -1, 508, 240) : R(-1, top, 508, top + 239), DialogColours, title,
             help_context),
      InitialDirs(dirs),
      InitialFiles(files),
      FileName(name),
      Directory(directory),
      Masks(*name),
      MustExist(must_exist) {
    const Font small = ToolkitFont(kSmallFont);
    const Font standard = ToolkitFont(kStandardFont);
    BaseCatalog& texts = Texts();

    // Only the text on show is shortened; the full path stays in *Directory, which the searches
    // use.
    PathView = TextView(R(200, 60, 482, 79), 7, 3, kPathColours, ShortenPath(*Directory, small, kPathWidth));
    if (PathView != nullptr) {
        PathView->Font = small;
        PathView->SetFrame(kPathFrameColours, kPathFrameStyle);
    }
    // The directory list's label stands above the path line.
    DirsView = new DirectoryList(R(201, 88, 351, 110), 0, 0, -45, 8, dirs,
                                 texts.Label(kDirectoriesLabel), standard, false);
    // The view takes over dirs. Without a view the list is freed here, and files likewise below,
    // so once the constructor has run FileBrowser must not free either list.
    if (DirsView != nullptr)
        DirsView->SetListOptions(cmEnterDirectory, true, false, true);
    else
        delete dirs;
    FilesView = new ListView(R(24, 103, 154, 110), cmFileChanged, 0, -16, 7, files,
                             texts.Label(kFileListLabel), standard, false);
    if (FilesView != nullptr) {
        FilesView->SetListOptions(cmTakeFile, true, false, true);
        FilesView->TextOffset = Point{3, 0};
    } else {
        delete files;
    }
    NameInput = new InputLine(R(24, 59, 179, 75), texts.Label(kNameMaskLabel), FileName, MaskChars,
                              20, 1, -16, small, InputLineColours, false);
    if (NameInput != nullptr) NameInput->Command = cmApplyName;

    // Views the heap had no room for are still null here; FileBrowser finds that out with Complete
    // before it runs the dialog.
    Insert(PathView);
    Insert(DirsView);
    if (DirsView != nullptr) Insert(DirsView->ScrollBar);
    Insert(FilesView);
    if (FilesView != nullptr) Insert(FilesView->ScrollBar);
    Insert(NameInput);
    Insert(StandardButton(397, 178, 0, cmCancel));
    // OK applies the name line as Enter there does; the dialog ends only from there.
    Button* ok = StandardButton(397, 121, OptDefault, cmOK);
    if (ok != nullptr) ok->Command = cmApplyName;
    Insert(ok);
}

void FileDialog::HandleEvent(Event& event) {
    // The base class goes first and may change the event, so the tests below look at what it
    // leaves.
    Dialog::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Command) {
        case cmEnterDirectory:
            if (DirsView->Current != nullptr) EnterDirectory(*DirsView->Current);
            break;
        case cmApplyName:
            ApplyName(*FileName);
            break;
        case cmFileChanged:
            if (FilesView->Current != nullptr) NameInput->SetData(FilesView->Current->GetText(), true);
            break;
        case cmTakeFile:
            // Taken as listed, without looking for it again.
            if (FilesView->Current != nullptr) {
                *FileName = FilesView->Current->GetText();
                PostCommand(cmOK, event, true);
            }
            break;
        case cmCancel:
            FileName->clear();
            break;
        default:
            break;
    }
}

void FileDialog::EnterDirectory(const LineNode& entry) {
    ShowBusy();
    // Cleared so that the tests below see only the faults of this move.
    FileError = 0;
    // The new path is built apart from *Directory, which changes only after both lists have been
    // read.
    const PString next = ComposePath(*Directory, entry);
    LineList* dirs = nullptr;
    LineList* files = nullptr;
    // A drive that cannot say where it is gives nothing to list (its error is set).
    if (!next.empty()) dirs = ReadDirectories(next);
    // An empty path must count as a failure even when no error was set; otherwise ReadListing
    // would search for the bare masks with no directory in front.
    if (FileError == 0 && next.empty()) FileError = 15;
    if (ReadListing(next, Masks, dirs, files)) {
        PathView->SetText(ShortenPath(next, PathView->Font, kPathWidth), Image(), true);
        FilesView->SetList(files, true);
        // When HandleEvent calls, entry is a line of the list being replaced here, so it must not
        // be used from this point on.
        DirsView->SetList(dirs, true);
        // A new directory starts with the masks the dialog was opened with; a mask typed since
        // then is dropped, in the listing as well as in this line.
        NameInput->SetData(Masks, true);
        *FileName = Masks;
        *Directory = next;
    }
    UpdatePointer();
}

void FileDialog::ApplyName(const PString& text) {
    // HandleEvent passes *FileName itself, which EnterDirectory overwrites, so the work is done on
    // a copy.
    PString s = text;
    TrimBlanks(s);
    if (s.empty()) s = Masks;
    ShowBusy();
    // HasWildcards also changes s: "a?.txt" becomes "a*.txt", and that is both what is listed and
    // what the name line shows afterwards.
    if (HasWildcards(s)) {
        LineList* files = ReadFiles(*Directory, s);
        if (FileError == 0 && files == nullptr) FileError = kInsufficientMemory;
        if (FileError == 0) {
            FilesView->SetList(files, true);
        } else {
            delete files;
            ShowError(FileError);
        }
    } else if (OnlyDots(s) ? s == ".." && Directory->size() > 3 : IsDirectory(*Directory + s)) {
        // A directory is entered, as a double click on it would; it is never the file.
        LineNode entry{LowerCase(s)};
        // ".." comes here only below a root. In "c:\", 3 characters long, it ends in the
        // file-not-found error instead, as "." does everywhere.
        entry.Flags = s == ".." ? EntryParent : EntryDirectory;
        EnterDirectory(entry);
        // EnterDirectory has restored the pointer and, if it succeeded, put the masks in the name
        // line; going on would overwrite them with the directory's name.
        return;
    } else if (OnlyDots(s)) {
        ShowError(kFileNotFound);
    } else if (!MustExist || FileExists(*Directory + s)) {
        Event none;
        PostCommand(cmOK, none, false);
    } else {
        ShowError(kFileNotFound);
    }
    FileError = 0;
    // Shows the text as it was applied: without its outer blanks, with "*" for "?", and with the
    // opening masks if the line was empty.
    NameInput->SetData(s, true);
    UpdatePointer();
}

// ---- the browser ----

void FileBrowser(const PString& title, PString& directory, PString& name, uint16_t help_context,
                 int16_t top, bool must_exist) {
    ShowBusy();
    PString dir = directory;
    PString masks = CutToPathLength(name);
    LineList* dirs = nullptr;
    LineList* files = nullptr;
    // Only a whole directory with its closing "\" is read; anything else starts in the
    // current directory.
    if (!dir.empty() && dir.size() <= kBrowserPathLength && dir.back() == '\\')
        dirs = ReadDirectories(dir);
    else
        FileError = 1;
    // Reached for an unusable directory text, where FileError is set to 1 just for this test, and
    // for a directory that could not be read.
    if (FileError != 0) {
        // A failed ReadDirectories can still return a list. The null matters when no current
        // directory is found either, because ReadListing then deletes dirs again.
        delete dirs;
        dirs = nullptr;
        dir = GetDirectory(0, true);
        if (dir.empty())
            FileError = kNoValidDrives;
        else
            dirs = ReadDirectories(dir);
    }
    if (!ReadListing(dir, masks, dirs, files)) {
        name.clear();
    } else {
        uint16_t command = 0;
        // The dialog keeps pointers to dir and masks, so both must outlive it.
        auto* dialog = new FileDialog(title, &dir, &masks, help_context, top, must_exist, dirs, files);
        if (dialog != nullptr && Complete(*dialog)) {
            dialog->Run(true);
            // Copied now because EndEvent goes when the dialog is deleted. If the dialog never
            // ran, command stays 0 and counts as a cancel.
            command = dialog->EndEvent.Command;
        } else if (dialog == nullptr) {
            // Only a dialog that was never made leaves the lists to be freed here; an incomplete
            // one has already taken them.
            delete dirs;
            delete files;
        }
        delete dialog;
        if (command == cmOK) {
            // By now masks holds the chosen file name, no longer the mask list, as the dialog
            // works on the string in place.
            directory = dir;
            name = masks;
        } else {
            name.clear();
        }
    }
    if (TopView != nullptr) TopView->UpdatePointer();
}

}  // namespace orlo
