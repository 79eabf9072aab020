/*
 * Reads directories, drives and files into lists of lines for the file browser, and handles the
 * paths and masks that go with them. The flag each line gets here later tells ComposePath how to
 * turn it into a path. Both readers leave their outcome in FileError, with "nothing found" turned
 * into 0; a list can come back along with an error, and the caller must free it then too.
 */
#include "help/file_entries.h"

#include "graphics/text.h"
#include "system/drives.h"
#include "system/files.h"
#include "system/strings.h"

namespace orlo {

namespace {

constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr uint8_t kArchiveAttribute = 0x20;

// Nothing (more) found is no failure of a listing.
bool NothingFound(uint16_t error) { return error == 2 || error == 18; }

}  // namespace

PString CutToPathLength(PString s) {
    s.resize(std::min(s.size(), kBrowserPathLength));
    return s;
}

void AddEntry(LineList& list, const PString& name, bool is_file) {
    // After a fault nothing more is added, and FileError keeps the first error.
    if (FileError != 0) return;
    if (!is_file && name == ".") return;
    LineNode* node = NewLine(LowerCase(name));
    if (node == nullptr) return;
    if (is_file)
        node->Flags = EntryFile;
    else
        node->Flags = name == ".." ? EntryParent : EntryDirectory;
    list.InsertLine(node, true);
}

// For 'C' the text starts with "c: ", as 43h | 20h is 63h. ComposePath reads the drive back from
// the first character, so the letter must stay in front.
PString DriveEntryText(uint8_t letter) {
    PString text;
    text += char(letter | 0x20);
    text += ": ";
    return text + VolumeLabel(letter);
}

LineList* ReadDirectories(const PString& dir) {
    LineList* list = new LineList;
    if (list == nullptr) return nullptr;
    SearchRec found;
    FindFirst(dir + "*.*", kDirectoryAttribute, found);
    // A real fault returns the list still empty, without looking at the drives.
    if (FileError != 0 && !NothingFound(FileError)) return list;
    while (FileError == 0) {
        // The search finds ordinary files as well; they are skipped, since ReadFiles lists them.
        if (found.attr & kDirectoryAttribute) AddEntry(*list, found.name, false);
        FindNext(found);
    }
    // The listing's own search decides; a drive whose label cannot be read must not fail it.
    const uint16_t listed = FileError;
    const uint8_t last = LastDriveLetter();
    for (uint8_t letter = 'A'; letter <= last && letter <= 'Z'; ++letter) {
        if (!IsValidDrive(letter)) continue;
        LineNode* node = NewLine(DriveEntryText(letter));
        if (node == nullptr) continue;
        node->Flags = IsFixedDrive(letter) ? EntryFixedDrive : EntryDrive;
        list->InsertLine(node, false);
    }
    FileError = NothingFound(listed) ? 0 : listed;
    return list;
}

LineList* ReadFiles(const PString& dir, const PString& masks) {
    FileError = 0;
    PString mask, rest = masks;
    NextMask(mask, rest);
    LineList* list = new LineList;
    if (list == nullptr) return nullptr;
    // Each inner loop ends on an error, normally "nothing found", and the next mask follows; a
    // real fault stops the listing. So does an empty mask: in "*.exe;;*.com" the last one is not
    // reached.
    while ((FileError == 0 || NothingFound(FileError)) && !mask.empty()) {
        SearchRec found;
        // Without attribute 10h the search leaves directories out; ordinary files are found
        // whether their archive bit is set or not.
        FindFirst(dir + mask, kArchiveAttribute, found);
        while (FileError == 0) {
            AddEntry(*list, found.name, true);
            FindNext(found);
        }
        NextMask(mask, rest);
    }
    if (NothingFound(FileError)) FileError = 0;
    return list;
}

// Splits off the first mask: "*.exe;*.com" gives "*.exe" and leaves "*.com"; the next call leaves
// rest empty, and the one after that gives an empty mask.
void NextMask(PString& mask, PString& rest) {
    mask = rest;
    size_t p = mask.find(';');
    if (p != PString::npos) {
        mask.resize(p);
        rest.erase(0, p + 1);
    } else {
        rest.clear();
    }
}

PString ComposePath(const PString& dir, const LineNode& entry) {
    PString s = dir;
    if (entry.Flags & EntryParent) {
        // The closing "\" goes first, then the name before it: "c:\dos\bin\" becomes "c:\dos\".
        // From "c:\" nothing is left, and EnterDirectory treats the empty path as an error.
        while (!s.empty()) {
            s.resize(s.size() - 1);
            if (!s.empty() && s.back() == '\\') break;
        }
    } else if (entry.Flags & EntryDirectory) {
        s += entry.GetText();
        s += '\\';
    } else if (entry.Flags & (EntryDrive | EntryFixedDrive)) {
        PString text = entry.GetText();
        uint8_t letter = text.empty() ? 0 : UpperCase(text)[0];
        // Drives are numbered from 1 for A, so 'C' (67) gives 3.
        s = GetDirectory(uint8_t(letter - 64), false);
    }
    return CutToPathLength(s);
}

PString ShortenPath(const PString& path, Font font, uint16_t width) {
    PString s = LowerCase(path);
    if (s.size() > 3) s.resize(s.size() - 1);
    if (TextWidth(font, s) <= width) return s;
    const PString dots("\\..");
    const uint16_t dots_width = TextWidth(font, dots);
    // Each pass gives up the first name after the drive, with the "\" in front of it.
    bool shortened = false;
    // "c:\windows\system\drivers" first becomes "c:\system\drivers" and is shown as
    // "c:\..\system\drivers". The last name is never given up, so the result can still be wider
    // than width. The search for a further "\" also guarantees that the inner loop ends.
    while (s.size() > 3 && s[2] == '\\' && s.find('\\', 3) != PString::npos) {
        do s.erase(2, 1);
        while (s[2] != '\\');
        shortened = true;
        if (TextWidth(font, s) + dots_width <= width) break;
    }
    return shortened ? s.substr(0, 2) + dots + s.substr(2) : s;
}

bool HasWildcards(PString& text) {
    for (uint8_t& c : text)
        if (c == '?') c = '*';
    return text.find('*') != PString::npos;
}

}  // namespace orlo
