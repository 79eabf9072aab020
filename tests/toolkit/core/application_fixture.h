// What the application and Shell tests share: the test machine's drive C with the built
// resource file as C:\ORLO\ORLO.OVL, the program's end recorded instead of taken, the
// introduction's wait at its default, and at the end the run time's hooks and the view
// globals cleared and the heap checked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "system/config.h"
#include "system/heap.h"
#include "tests/system/dos_fixture.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"
#include "toolkit/core/view.h"

namespace orlo::test {

class ApplicationFixture : public DosFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(C("ORLO"));
        std::filesystem::copy_file(RESOURCE_FILE, Ovl());
        EndProgram = RecordEnd;
        ended_with = -1;
        TopView = nullptr;
        IntroductionWait = 3000;
        heap_at_start = FreeMemory();
    }
    void TearDown() override {
        ExitHandler = nullptr;
        HeapError = nullptr;
        EndProgram = std::exit;
        InstalledIdleRoutine = nullptr;
        InstalledHelpHook = nullptr;
        TopView = nullptr;
        EXPECT_EQ(FreeMemory(), heap_at_start) << "heap blocks left behind";
    }

    std::filesystem::path Ovl() const { return C("ORLO/ORLO.OVL"); }
    // Byte offset in the resource file of block `index` after the settings (its length word).
    size_t BlockOffset(int index) const {
        const std::string file = Get(Ovl());
        size_t at = kSettingsBlockSize;
        for (int i = 0; i < index; ++i) at += 2 + uint8_t(file[at]) + 256 * uint8_t(file[at + 1]);
        return at;
    }
    // Overwrites the resource file's bytes at `offset`.
    void Patch(size_t offset, const std::string& bytes) const {
        std::string file = Get(Ovl());
        file.replace(offset, bytes.size(), bytes);
        Put(Ovl(), file);
    }

    // The exit code the program ended with, -1 while it has not ended.
    static inline int ended_with = -1;
    static void RecordEnd(int code) { ended_with = code; }

    uint32_t heap_at_start = 0;
};

}  // namespace orlo::test
