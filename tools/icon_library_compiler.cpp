// icon_library_compiler MANIFEST ASSETS-DIR OUT       builds the icon library ORLO.LIB
// icon_library_compiler --check MANIFEST ASSETS-DIR   checks the manifest and every icon only
//
// The manifest (assets/icons.manifest) lists the icons in library order, one line an icon:
//
//   NUMBER XPM
//
// "#" starts a comment. The numbers count from 0 without gaps, since a program keeps its
// icon by number. Every icon must be a 32 x 32 XPM in the desktop palette whose top-left
// pixel is "None" (the colour left out where the icon is drawn). There are at least 46 icons
// (the default circle slots use icons up to 45) and at most 254 (254 and 255 name none).
//
// ORLO.LIB: the count N (16-bit), N 32-bit offsets of the records, then the records, each a
// 16-bit length and the icon in the Image format; all little-endian. Every fault is reported
// with its manifest line, and nothing is written unless all is well.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/palettes.h"
#include "tools/image_format.h"
#include "tools/output_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIconSize = 32;
constexpr size_t kMinIcons = 46;
constexpr size_t kMaxIcons = 254;

void Word(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

class Compiler {
  public:
    Compiler(std::string manifest, fs::path assets)
        : manifest_(std::move(manifest)), assets_(std::move(assets)) {}

    bool Run(std::istream& in) {
        for (std::string line; std::getline(in, line);) {
            ++line_;
            const std::vector<std::string> words = tools::ManifestWords(line);
            if (words.empty()) continue;
            if (words.size() != 2) {
                Error("expected: NUMBER XPM");
                continue;
            }
            const std::string& number = words[0];
            const std::string& path = words[1];
            if (number != std::to_string(icons_.size())) {
                Error("icon " + number + " out of place: the next icon is number " +
                      std::to_string(icons_.size()));
                continue;
            }
            icons_.push_back(Icon(path));
        }
        if (errors_ == 0 && (icons_.size() < kMinIcons || icons_.size() > kMaxIcons)) {
            std::cerr << manifest_ << ": " << icons_.size() << " icons; the library holds "
                      << kMinIcons << " to " << kMaxIcons << "\n";
            ++errors_;
        }
        return errors_ == 0;
    }

    std::vector<uint8_t> Library() const {
        std::vector<uint8_t> out;
        Word(out, uint32_t(icons_.size()), 2);
        uint32_t at = uint32_t(2 + 4 * icons_.size());
        for (const std::vector<uint8_t>& icon : icons_) {
            Word(out, at, 4);
            at += uint32_t(2 + icon.size());
        }
        for (const std::vector<uint8_t>& icon : icons_) {
            Word(out, uint32_t(icon.size()), 2);
            out.insert(out.end(), icon.begin(), icon.end());
        }
        return out;
    }

  private:
    void Error(const std::string& message) {
        std::cerr << manifest_ << ":" << line_ << ": " << message << "\n";
        ++errors_;
    }

    // The icon's Image bytes, or nothing after an error.
    std::vector<uint8_t> Icon(const std::string& relative) {
        if (!tools::SafeRelative(relative)) {
            Error(relative + ": the path must stay inside the assets directory");
            return {};
        }
        std::ifstream in(assets_ / relative);
        if (!in) {
            Error(relative + ": cannot open");
            return {};
        }
        tools::IndexedImage image;
        std::string error;
        if (!tools::ReadXpm(in, orlo::DesktopPalette, image, error)) {
            Error(relative + ": " + error);
            return {};
        }
        if (image.width != kIconSize || image.height != kIconSize) {
            Error(relative + " is " + std::to_string(image.width) + " x " +
                  std::to_string(image.height) + ", an icon is 32 x 32");
            return {};
        }
        if (!TopLeftIsNone(assets_ / relative)) {
            Error(relative +
                  ": the top-left pixel must be \"None\", so the icon is drawn "
                  "on the desktop without a square around it");
            return {};
        }
        return tools::EncodeImage(image);
    }

    // The first pixel row's first character names the colour "None".
    static bool TopLeftIsNone(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> strings;
        for (std::string line; std::getline(in, line);) {
            const size_t open = line.find('"');
            const size_t close = line.rfind('"');
            if (open != std::string::npos && close > open)
                strings.push_back(line.substr(open + 1, close - open - 1));
        }
        if (strings.empty()) return false;
        std::istringstream header(strings[0]);
        int width = 0, height = 0, colours = 0, per_pixel = 0;
        header >> width >> height >> colours >> per_pixel;
        if (per_pixel < 1 || strings.size() <= size_t(colours) + 1) return false;
        const std::string pixel = strings[size_t(colours) + 1].substr(0, size_t(per_pixel));
        for (int i = 1; i <= colours; ++i) {
            const std::string& definition = strings[size_t(i)];
            if (definition.compare(0, pixel.size(), pixel) != 0) continue;
            std::istringstream words(definition.substr(pixel.size()));
            for (std::string key, value; words >> key >> value;)
                if (key == "c") return value == "None" || value == "none";
        }
        return false;
    }

    std::string manifest_;
    fs::path assets_;
    int line_ = 0;
    int errors_ = 0;
    std::vector<std::vector<uint8_t>> icons_;
};

}  // namespace

int main(int argc, char** argv) {
    return tools::ManifestCompilerMain(
        argc, argv, "icon_library_compiler",
        [](std::istream& in, const std::string& manifest, const std::string& assets,
           std::vector<uint8_t>& bytes) {
            Compiler compiler(manifest, assets);
            if (!compiler.Run(in)) return false;
            bytes = compiler.Library();
            return true;
        });
}
