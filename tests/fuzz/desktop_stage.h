// The machine of the desktop fuzz targets: drive C on a private directory, the companion
// files in C:\ORLO\ (the shipped ORLO.OVL and ORLO.LIB), graphics mode, the toolkit's fonts and the
// placeholder icon loaded from the shipped resource file, so that names are rendered as the desktop
// renders them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/pc.h"
#include "shell/desktop_data.h"
#include "shell/shell_images.h"
#include "system/config.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "tests/fuzz/fuzz_machine.h"
#include "toolkit/core/application.h"
#include "toolkit/core/event.h"
#include "toolkit/core/input.h"

struct DesktopStage : FuzzMachine {
    DesktopStage() : FuzzMachine("desktop") {
        std::filesystem::create_directories(dir / "ORLO");
        for (const char* file : {RESOURCE_FILE, ICON_LIBRARY})
            std::filesystem::copy_file(file, dir / "ORLO" / std::filesystem::path(file).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        orlo::Config = orlo::DefaultConfigRecord();
        orlo::SetRecordString(orlo::Config.CompanionBase, 90, orlo::PString("C:\\ORLO\\ORLO."));
        orlo::File f;
        orlo::OpenResourceFile(orlo::Config, f);
        for (uint8_t*& block : orlo::ToolkitResources) orlo::ReadResourceBlock(f, block);
        for (int i = 0; i <= orlo::ShellImagePlaceholderIcon; ++i)
            orlo::ReadResourceBlock(f, orlo::ShellImages[i]);
        orlo::CloseFile(f, false);
        if (orlo::FileError != 0) std::abort();  // the stage itself is broken
    }

    void Put(const char* name, const uint8_t* data, size_t size) const {
        std::ofstream(dir / "ORLO" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    void Remove(const char* name) const { std::filesystem::remove(dir / "ORLO" / name); }

    // The commands posted so far, as a count of each kind: 229s and 227s.
    static void TakeCommands(int& data_errors, int& library_errors) {
        data_errors = library_errors = 0;
        for (;;) {
            orlo::Event e;
            orlo::ReadCommandEvent(e);
            if (e.What != orlo::evCommand) return;
            data_errors += e.Command == orlo::cmDataFileError;
            library_errors += e.Command == orlo::cmLibraryError;
        }
    }
};
