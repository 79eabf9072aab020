// libFuzzer target: whatever ORLO.HLP holds, opening it, loading every topic and note it
// names with their pictures and links, and drawing them where the help window would stays
// inside the text area and the machine, gives every heap block back, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/text_bitmap.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "platform/pc.h"
#include "system/config.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "tests/fuzz/fuzz_machine.h"
#include "texts/text_catalog.h"
#include "toolkit/core/group.h"

namespace {

struct Stage : FuzzMachine {
    uint8_t* font = nullptr;  // the message font, from the built resource file
    Stage() : FuzzMachine("help") {
        std::filesystem::copy_file(RESOURCE_FILE, dir / "ORLO.OVL",
                                   std::filesystem::copy_options::overwrite_existing);
        orlo::Config = orlo::DefaultConfigRecord();
        orlo::SetRecordString(orlo::Config.CompanionBase, 90, orlo::PString("C:\\ORLO."));
        orlo::File f;
        orlo::OpenResourceFile(orlo::Config, f);
        uint8_t* standard = nullptr;
        orlo::ReadResourceBlock(f, standard);
        orlo::ReadResourceBlock(f, font);
        orlo::FreeSized(standard);
        orlo::CloseFile(f, false);
        if (font == nullptr) std::abort();
    }
};

// The viewer's place on the screen inside the help window.
const orlo::Rect kViewer{{342, 110}, {600, 440}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    std::ofstream(stage.dir / "ORLO.HLP", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    const uint32_t free_before = orlo::FreeMemory();
    const orlo::Font font(stage.font);
    orlo::FileError = 0;
    orlo::OpenHelpFile();
    orlo::TextCatalog catalog;
    for (uint8_t language : {0, 1}) {
        orlo::Config.Settings.Language = language;
        for (uint16_t t = 0; t < 300; ++t) {
            // Topics 0-259 and notes 0-39; of the missing ones only a few (each load opens
            // the file).
            const bool note = t >= 260;
            const uint32_t at = note ? orlo::FindNote(uint16_t(t - 260)) : orlo::FindTopic(t);
            if (at == 0 && t % 64 != 0) continue;
            orlo::Group viewer(kViewer);
            orlo::LoadTopic(note ? uint16_t(t - 260) : t, note ? nullptr : &viewer, catalog, font);
            Check(catalog.Count <= orlo::kHelpTextHeight / orlo::LineHeight(font) ||
                  catalog.Count == 5);  // message 4
            orlo::ScanLinks(catalog, viewer, font);
            orlo::TextBitmap bitmap(orlo::Rect{{0, 0}, {258, 330}}, font);
            catalog.DrawLines(orlo::Rect{{0, 0}, {258, 330}}, font, &bitmap, orlo::TextColours());
            catalog.ClearLines();
            orlo::BlitTextBitmap(bitmap, kViewer.A);
            viewer.ForEach([](orlo::View* v) {
                orlo::Rect r = v->Bounds;
                if (auto* p = dynamic_cast<orlo::PictureView*>(v)) {
                    // A picture is drawn at its full size from its corner.
                    const orlo::Image image({p->Block, orlo::SizedSize(p->Block)});
                    r.B.X = int16_t(r.A.X + image.Width() - 1);
                    r.B.Y = int16_t(r.A.Y + image.Height() - 1);
                } else {
                    r.A.X = int16_t(r.A.X + 2);  // a link's margin left of its label
                }
                Check(r.A.X >= kViewer.A.X && r.A.Y >= kViewer.A.Y && r.B.X <= kViewer.B.X &&
                      r.B.Y <= kViewer.B.Y);
            });
            viewer.Show();
            viewer.Hide();
        }
    }
    orlo::CloseHelpFile();
    if (orlo::FreeMemory() != free_before) std::abort();  // every block given back
    return 0;
}
