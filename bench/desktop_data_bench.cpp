// Loading and saving the fullest desktop there can be: 16 groups of 26 programs, every
// string as long as the dialogs let it be (names 40, paths 80, parameters 40, passwords 10;
// group names 30). Load: ORLO.DAT read, sorted, names rendered (without fonts: no bitmaps),
// the circle's icons read. Save: the whole file written, then the backup swap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "shell/desktop_data.h"
#include "system/config.h"
#include "tests/shell/desktop_files.h"

namespace {

namespace df = desktop_files;

// Builds the desktop in memory only; Stage turns it into file bytes. The two-character suffix
// keeps the 30-character group names distinct: g = 13 ends in "BD". Groups 0 to 9 take the digits
// as tags and the other six take 0, as there are no more digits.
df::Desktop Fullest() {
    df::Desktop d;
    for (int g = 0; g < 16; ++g) {
        df::Group group{.flags = 0x0300,
                        .tag = uint16_t(g < 10 ? '0' + g : 0),
                        .name = std::string(28, 'G') + char('A' + g / 10) + char('A' + g % 10),
                        .password = std::string(10, 'p')};
        group.keys = df::KeySet("");
        // Each string reaches its limit exactly: the name is 39 + 1 = 40 characters, the file 3 +
        // 73 + 4 = 80, the directory 3 + 76 + 1 = 80. The last letter of the name runs from Z down
        // to A, so the programs stand in descending order and the sort has to reorder them.
        for (int p = 0; p < 26; ++p)
            group.programs.push_back({.flags = 0x03F1,
                                      .tag = uint16_t('A' + p),
                                      .icon = 47,
                                      .name = std::string(39, 'n') + char('Z' - p),
                                      .file = "C:\\" + std::string(73, 'F') + ".EXE",
                                      .directory = "C:\\" + std::string(76, 'D') + "\\",
                                      .parameters = std::string(40, 'a'),
                                      .password = std::string(10, 'w')});
        d.groups.push_back(group);
    }
    d.group_keys = df::KeySet("");
    return d;
}

// Sets up drive C in a directory named after the process id, so that benchmarks running side by
// side don't share files. Both files must be written before the first LoadDesktop.
struct Stage {
    platform::TestMachine machine;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orlo-bench-" + std::to_string(getpid()));
    Stage() {
        std::filesystem::create_directories(dir / "ORLO");
        platform::MapDrive(machine.machine(), 'C', dir.string(), "BENCH", false, nullptr);
        // DOS counts drives from 0 for A, so 2 is C.
        machine.machine().dos.current_drive = 2;
        orlo::SetRecordString(orlo::Config.CompanionBase, 90, orlo::PString("C:\\ORLO\\ORLO."));
        std::ofstream(dir / "ORLO" / "ORLO.DAT", std::ios::binary) << df::DesktopFile(Fullest());
        std::ofstream(dir / "ORLO" / "ORLO.LIB", std::ios::binary) << df::IconLibraryOf(48);
    }
    ~Stage() {
        // Runs while the machine still exists, since members are destroyed after this body.
        orlo::DisposeDesktop();
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadFullestDesktop(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) orlo::LoadDesktop();
    state.counters["programs"] = 16 * 26;
    // Read after the last load with the desktop still in memory, so it shows what the loaded data
    // occupies.
    state.counters["heap_bytes"] = double(orlo::kHeapCapacity - orlo::FreeMemory());
}
BENCHMARK(BM_LoadFullestDesktop)->Unit(benchmark::kMillisecond);

void BM_SaveFullestDesktop(benchmark::State& state) {
    Stage stage;
    // Loaded once outside the timed loop, so that only marking and saving are measured.
    orlo::LoadDesktop();
    for (auto _ : state) {
        orlo::MarkModified();
        if (orlo::SaveDesktop() != 0) state.SkipWithError("the save failed");
    }
    // Must be read before stage goes out of scope, because its destructor removes the directory.
    state.counters["file_bytes"] =
        double(std::filesystem::file_size(stage.dir / "ORLO" / "ORLO.DAT"));
}
BENCHMARK(BM_SaveFullestDesktop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
