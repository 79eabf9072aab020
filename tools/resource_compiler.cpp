// resource_compiler MANIFEST ASSETS-DIR OUT       builds the resource file ORLO.OVL
// resource_compiler --check MANIFEST ASSETS-DIR   checks the manifest and every source only
//
// The manifest (assets/resources.manifest) lists the blocks of the resource file in file
// order, one line a block:
//
//   settings
//   GROUP INDEX font BDF METRICS
//   GROUP INDEX image XPM WIDTH HEIGHT PALETTE
//
// "#" starts a comment. The order is fixed by the program, which knows blocks only by their
// position: the settings block, toolkit 0-25 (0-2 fonts), shell 0-14 (3 a font; 13 and 14
// the introduction pictures in the picture palette, every other picture in the desktop
// palette). Paths are relative to ASSETS-DIR.
//
// Every line is checked and every fault is reported with its manifest line: a line out of
// place, a source that is missing, a picture of another size than the manifest gives, a
// colour outside its palette, a font that does not match its metrics. Nothing is written
// unless all is well; the output goes to a temporary file that is renamed into place.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "graphics/palettes.h"
#include "system/config.h"
#include "tools/bdf.h"
#include "tools/font_format.h"
#include "tools/image_format.h"
#include "tools/output_file.h"

namespace {

namespace fs = std::filesystem;

struct Expected {
    std::string group;
    int index;
    bool font;
    bool picture_palette;
};

// The blocks in file order after the settings block.
std::vector<Expected> ExpectedBlocks() {
    std::vector<Expected> blocks;
    for (int i = 0; i <= 25; ++i) blocks.push_back({"toolkit", i, i <= 2, false});
    for (int i = 0; i <= 14; ++i) blocks.push_back({"shell", i, i == 3, i >= 13});
    return blocks;
}

std::string Name(const Expected& e) { return e.group + " " + std::to_string(e.index); }

bool ParseNumber(const std::string& s, int& value) {
    if (s.empty() || s.size() > 5) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

class Compiler {
public:
    Compiler(std::string manifest, fs::path assets)
        : manifest_(std::move(manifest)), assets_(std::move(assets)) {}

    // Reads and checks everything; false when anything was wrong (all reported).
    bool Run(std::istream& in, std::vector<uint8_t>& out) {
        const orlo::SettingsBlock settings = orlo::DefaultSettingsBlock();
        const auto* s = reinterpret_cast<const uint8_t*>(&settings);
        out.assign(s, s + sizeof settings);

        const std::vector<Expected> expected = ExpectedBlocks();
        bool have_settings = false;
        size_t next = 0;  // the block the next line must describe
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            line_ = number;
            const std::vector<std::string> words = tools::ManifestWords(line);
            if (words.empty()) continue;

            if (!have_settings) {
                if (words.size() != 1 || words[0] != "settings") {
                    Error("the first block must be \"settings\"");
                    return false;  // every later line would be out of place
                }
                have_settings = true;
                continue;
            }
            if (next >= expected.size()) {
                Error("a block after shell 14, the last block of the file");
                continue;
            }
            const Expected& e = expected[next];
            int index = -1;
            if (words.size() < 3 || !ParseNumber(words[1], index)) {
                Error("expected \"GROUP INDEX KIND ...\" for " + Name(e));
                ++next;
                continue;
            }
            if (words[0] != e.group || index != e.index) {
                Error("found " + words[0] + " " + words[1] + " where " + Name(e) +
                      " must come (blocks are read by position)");
                return false;  // the rest would only repeat this
            }
            ++next;
            if (words[2] == "font") {
                if (!e.font) {
                    Error(Name(e) + " is read as a picture, not a font");
                } else if (words.size() != 5) {
                    Error("a font line is \"GROUP INDEX font BDF METRICS\"");
                } else {
                    Font(e, words[3], words[4], out);
                }
            } else if (words[2] == "image") {
                if (e.font) {
                    Error(Name(e) + " is read as a font, not a picture");
                } else if (words.size() != 7) {
                    Error("an image line is \"GROUP INDEX image XPM WIDTH HEIGHT PALETTE\"");
                } else {
                    Image(e, words, out);
                }
            } else {
                Error("unknown kind \"" + words[2] + "\" (font or image)");
            }
        }
        if (!have_settings) {
            line_ = number;
            Error("no blocks at all; the first must be \"settings\"");
        } else if (next < expected.size()) {
            line_ = number;
            Error("the manifest ends before " + Name(expected[next]) + "; the file needs toolkit "
                  "0-25 and shell 0-14");
        }
        return errors_ == 0;
    }

private:
    void Error(const std::string& message) {
        std::cerr << manifest_ << ":" << line_ << ": " << message << "\n";
        ++errors_;
    }

    // The source's path, or empty (reported) when it is not usable.
    std::string Source(const Expected& e, const std::string& relative) {
        std::string error;
        const std::string path = tools::SourcePath(assets_, relative, error);
        if (path.empty()) Error(Name(e) + ": " + error);
        return path;
    }

    void Append(const Expected& e, const std::vector<uint8_t>& block, std::vector<uint8_t>& out) {
        if (block.size() > 0xFFFF) {
            Error(Name(e) + ": " + std::to_string(block.size()) +
                  " bytes; a block holds at most 65535");
            return;
        }
        out.push_back(uint8_t(block.size()));
        out.push_back(uint8_t(block.size() >> 8));
        out.insert(out.end(), block.begin(), block.end());
    }

    void Font(const Expected& e, const std::string& bdf, const std::string& metrics,
              std::vector<uint8_t>& out) {
        const std::string bdf_path = Source(e, bdf);
        const std::string metrics_path = Source(e, metrics);
        if (bdf_path.empty() || metrics_path.empty()) return;
        std::string error;
        tools::FontMetrics m;
        std::ifstream metrics_in(metrics_path);
        if (!tools::ReadFontMetrics(metrics_in, m, error)) {
            Error(Name(e) + ": " + metrics + ": " + error);
            return;
        }
        tools::BdfFont font;
        std::ifstream bdf_in(bdf_path);
        std::vector<uint8_t> bytes;
        if (!tools::ReadBdf(bdf_in, font, error) || !tools::BuildFont(font, m, bytes, error)) {
            Error(Name(e) + ": " + bdf + ": " + error);
            return;
        }
        Append(e, bytes, out);
    }

    void Image(const Expected& e, const std::vector<std::string>& words,
               std::vector<uint8_t>& out) {
        int width = 0, height = 0;
        if (!ParseNumber(words[4], width) || !ParseNumber(words[5], height) || width < 1 ||
            height < 1 || width > 65535 || height > 65535) {
            Error(Name(e) + ": the size must be WIDTH HEIGHT in pixels");
            return;
        }
        const std::string& palette_name = words[6];
        if (palette_name != "desktop" && palette_name != "picture") {
            Error(Name(e) + ": unknown palette \"" + palette_name + "\" (desktop or picture)");
            return;
        }
        if ((palette_name == "picture") != e.picture_palette) {
            Error(Name(e) + " is drawn with the " +
                  (e.picture_palette ? "picture" : "desktop") + " palette");
            return;
        }
        const std::string path = Source(e, words[3]);
        if (path.empty()) return;
        const orlo::Palette& palette =
            e.picture_palette ? orlo::PicturePalette : orlo::DesktopPalette;
        std::ifstream in(path);
        tools::IndexedImage image;
        std::string error;
        if (!tools::ReadXpm(in, palette, image, error)) {
            Error(Name(e) + ": " + words[3] + ": " + error);
            return;
        }
        if (image.width != width || image.height != height) {
            Error(Name(e) + ": " + words[3] + " is " + std::to_string(image.width) + " x " +
                  std::to_string(image.height) + ", the manifest gives " + words[4] + " x " +
                  words[5]);
            return;
        }
        Append(e, tools::EncodeImage(image), out);
    }

    std::string manifest_;
    fs::path assets_;
    int line_ = 0;
    int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    return tools::ManifestCompilerMain(
        argc, argv, "resource_compiler",
        [](std::istream& in, const std::string& manifest, const std::string& assets,
           std::vector<uint8_t>& bytes) { return Compiler(manifest, assets).Run(in, bytes); });
}
