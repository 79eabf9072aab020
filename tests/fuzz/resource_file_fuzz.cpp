// libFuzzer target: whatever ORLO.OVL holds, reading it block by block, and drawing the
// fonts and images that pass their checks, stays inside the machine and the screen, leaks
// nothing from the counted heap, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/text.h"
#include "platform/pc.h"
#include "system/config.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

// Where the blocks of the file are fonts: toolkit 0-2 and shell 3 (the clock font).
bool IsFontBlock(int index) { return index <= 2 || index == 26 + 3; }

struct Stage : FuzzMachine {
    Stage() : FuzzMachine("resource") { std::filesystem::create_directories(dir / "ORLO"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    std::ofstream(stage.dir / "ORLO" / "ORLO.OVL", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    const uint32_t free_before = orlo::FreeMemory();
    orlo::ConfigRecord record = orlo::DefaultConfigRecord();
    orlo::SetRecordString(record.CompanionBase, 90, orlo::PString("C:\\ORLO\\ORLO."));
    record.LoadFlag = 1;
    orlo::FileError = 0;
    orlo::File f;
    orlo::OpenResourceFile(record, f);
    for (int index = 0; index < 41 && orlo::FileError == 0; ++index) {
        uint8_t* p = nullptr;
        orlo::ReadResourceBlock(f, p);
        if (p == nullptr) break;
        std::span<const uint8_t> block(p, orlo::SizedSize(p));
        if (IsFontBlock(index)) {
            if (orlo::Font::Fits(block)) {
                orlo::Rect r;
                r.Assign(10, 10, 300, 60);
                const uint8_t colours[] = {7, 0, 4};
                orlo::DrawText(r, orlo::Font(p), 0x0F, colours, orlo::PString("Ag~1 \x9D" "b\x8C"));
            }
        } else if (orlo::Image::Fits(block)) {
            orlo::DrawImage(0, 0, index % 2 == 0, orlo::Image(block));
        }
        orlo::FreeSized(p);
    }
    orlo::CloseFile(f, false);
    if (orlo::FreeMemory() != free_before) std::abort();  // every block given back
    return 0;
}
