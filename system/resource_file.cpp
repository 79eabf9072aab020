/*
 * Locates the launcher's companion files, and moves settings and data blocks between one of them
 * and memory. ResolveCompanionBase has to run first, since opening and saving build their file
 * name on the base it stores. OpenResourceFile then leaves the file at its first block, and
 * successive ReadResourceBlock calls walk on from there. Opening, reading and saving report
 * through the shared FileError, so after one failure the later block reads give nullptr.
 */
#include "system/resource_file.h"

#include <cstring>
#include <string>

#include "platform/pc.h"
#include "system/heap.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/core/input.h"

namespace orlo {

namespace {

constexpr size_t kCompanionBaseCapacity = sizeof(ConfigRecord::CompanionBase) - 1;

bool Contains(const PString& s, const PString& part) {
    return s.view().find(part.view()) != std::string_view::npos;
}

}  // namespace


void ResolveCompanionBase(ConfigRecord& record) {
    PString name = RecordString(record.CompanionBase);
    if (name.find('\\') == PString::npos) {
        const PString launcher = name;
        // A path that would not fit the field is not taken: cut, it would name another file.
        auto usable = [&](const PString& path, size_t full_length) {
            return full_length <= kCompanionBaseCapacity && FileExists(path);
        };
        bool found = false;
        PString base = launcher.substr(0, launcher.size() >= 4 ? launcher.size() - 4 : 0);
        if (!base.empty()) {
            if (const char* value = platform::DosEnvironment(base.str().c_str())) {
                PString path = UpperCase(PString(value));
                // The value must hold the launcher's whole file name: for ORLO.EXE,
                // C:\ORLO\ORLO.EXE can match but the bare directory C:\ORLO cannot. Only the value
                // is upper-cased, so the launcher name must already be in capitals.
                if (Contains(path, launcher) && usable(path, std::strlen(value))) {
                    name = path;
                    found = true;
                }
            }
        }
        if (!found) {
            std::string own = platform::DosProgramPath();
            PString path = UpperCase(PString(own));
            size_t slash = path.rfind('\\');
            path = path.substr(0, slash == PString::npos ? 0 : slash + 1) + launcher;
            // Counted apart from path, which PString cuts at 255, so that a cut name cannot pass
            // for one that fits.
            size_t length = (slash == std::string::npos ? 0 : slash + 1) + launcher.size();
            name = own.size() <= PString::kMaxLength && usable(path, length) ? path : PString();
        }
    }
    // C:\ORLO\ORLO.EXE becomes C:\ORLO\ORLO. with its dot kept. Call this once per record: the
    // stored base holds a backslash, so a second call would keep it and cut three more characters.
    if (!name.empty()) name = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0);
    SetRecordString(record.CompanionBase, kCompanionBaseCapacity, name);
}

PString CompanionFile(const ConfigRecord& record, const char* extension) {
    return RecordString(record.CompanionBase) + extension;
}

void OpenResourceFile(ConfigRecord& record, File& f) {
    OpenFile(f, CompanionFile(record, "OVL"), false, 1);
    if (FileError != 0) return;
    if (record.LoadFlag) {
        SeekFile(f, record.SettingsOffset);
        // Read aside first: a short block must not leave half-old, half-new settings.
        SettingsBlock loaded;
        ReadBlock(f, &loaded, kSettingsBlockSize);
        if (FileError == 0) record.Settings = loaded;
    } else {
        SeekFile(f, uint32_t(record.SettingsOffset) + kSettingsBlockSize);
    }
}

void ReadResourceBlock(File& f, uint8_t*& p) {
    p = nullptr;
    if (FileError != 0) return;
    uint8_t length[2];
    ReadBlock(f, length, 2);
    if (FileError != 0) return;
    uint16_t n = uint16_t(length[0] | length[1] << 8);
    AllocSized(p, n);
    if (p == nullptr) {
        // The file now stands inside this block, just after its length. The error stops later
        // calls from taking its data for the next length.
        FileError = kErrorNotEnoughMemory;
        return;
    }
    if (n > 0) ReadBlock(f, p, n);
    if (FileError != 0) FreeSized(p);
}

void SaveSettings(const ConfigRecord& record) {
    if (!record.SaveFlag) {
        FileError = 0;
        return;
    }
    File f;
    // Opening with create set would empty the file and lose the blocks behind the settings.
    OpenFile(f, CompanionFile(record, "OVL"), false, 1);
    if (FileError != 0) return;
    SeekFile(f, record.SettingsOffset);
    WriteBlock(f, &record.Settings, kSettingsBlockSize);
    // A failed write stays the result; otherwise the close tells whether it reached the disk.
    CloseFile(f, FileError == 0);
}

void ApplySettings(const ConfigRecord& record) {
    const SettingsBlock& s = record.Settings;
    // These are copies, so a later change to the record takes effect only after another call.
    MouseRatio = Point{int16_t(s.MouseRatioX), int16_t(s.MouseRatioY)};
    SwapButtons = s.SwapButtons != 0;
    DoubleClickTicks = s.DoubleClickTicks;
    AutoRepeatTicks = s.AutoRepeatTicks;
    CaretOffTicks = s.CaretOffTicks;
    CaretOnTicks = s.CaretOnTicks;
    ScreenSaverOn = s.ScreenSaver != 0;
    IdleLimit = s.ScreenSaverTicks;
    CurrentLanguage = s.Language;
}

}  // namespace orlo
