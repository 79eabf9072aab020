// The file browser: the dialog in which the user picks a file from the disks. It shows the
// directory as a path line, the directory's sub-directories followed by the drives, the
// files that match a list of name masks, and a line for a mask or a file name.
#pragma once

#include <cstdint>

#include "help/file_entries.h"
#include "lists/line_list.h"
#include "system/pstring.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/static_view.h"

namespace orlo {

// The commands inside the dialog.
constexpr uint16_t cmEnterDirectory = 19;  // the directory list's Enter or double click
constexpr uint16_t cmTakeFile = 20;        // the file list's Enter or double click
constexpr uint16_t cmFileChanged = 21;     // the file list's current item changed
constexpr uint16_t cmApplyName = 22;       // Enter in the name line, and the OK button

// Lets the user pick a file. In: directory to start in (ending in "\"; empty for the current
// one) and name, the mask list ("*.exe;*.com;*.bat"). Out, after OK: directory is the one
// shown at the end and name the file chosen in it; otherwise name is empty and directory as
// it was. With must_exist, a typed name is taken only when the file is there. A top of -1
// centres the dialog. When no directory can be read at all, the error is shown and no
// dialog opens.
void FileBrowser(const PString& title, PString& directory, PString& name, uint16_t help_context,
                 int16_t top, bool must_exist);

// The directory list: each entry with its picture (parent, directory, drive, fixed disk) and
// its text beside it; ".." shows its picture only.
class DirectoryList : public ListView {
public:
    using ListView::ListView;
    void DrawItem(const Rect& r, LineNode* node, const ColourString& colours) override;
};

class FileDialog : public Dialog {
public:
    // Built on the browser's own strings, which it changes in place: directory (the one shown)
    // and name (in: the mask list; out: the file name). The lists become the views'.
    FileDialog(const PString& title, PString* directory, PString* name, uint16_t help_context,
               int16_t top, bool must_exist, LineList* dirs, LineList* files);

    void HandleEvent(Event& event) override;

    // Moves to the directory the entry leads to; one that cannot be read is reported and the
    // dialog stays where it was.
    void EnterDirectory(const LineNode& entry);
    // What was typed in the name line: a mask lists the files again, a name of a directory
    // below is entered, any other name ends the dialog (when it exists, with MustExist).
    void ApplyName(const PString& text);

    ListView* FilesView = nullptr;
    DirectoryList* DirsView = nullptr;
    LineList* InitialDirs;   // owned by DirsView
    LineList* InitialFiles;  // owned by FilesView
    InputLine* NameInput = nullptr;
    StaticView* PathView = nullptr;
    PString* FileName;   // in: the mask list; out: the file name
    PString* Directory;  // the directory shown, ending in "\"
    PString Masks;       // the mask list the dialog was opened with
    bool MustExist;
};

}  // namespace orlo
