// font_compiler FONT.bdf METRICS OUT --cpp NAME
// font_compiler FONT.bdf METRICS OUT --bin
//
// Checks a BDF font against its metrics file and compiles it into the program's Font format:
// with --cpp as C++ source defining orlo::NAME and orlo::NAME_size (the built-in font), with
// --bin as the raw Font bytes (a font of the resource file). The output is written to a
// temporary file and renamed into place, so a failed run never leaves a half-written file for
// the build to pick up.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/bdf.h"
#include "tools/font_format.h"
#include "tools/output_file.h"

namespace {

int Fail(const std::string& file, const std::string& message) {
    std::cerr << "font_compiler: " << file << ": " << message << "\n";
    return 1;
}

int Usage() {
    std::cerr << "usage: font_compiler FONT.bdf METRICS OUT --cpp NAME\n"
                 "       font_compiler FONT.bdf METRICS OUT --bin\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    const std::string input = argv[1], metrics_file = argv[2], output = argv[3];
    const std::string mode = argv[4];
    std::string name;
    if (mode == "--cpp" && argc == 6) {
        name = argv[5];
        if (!tools::IsCppIdentifier(name)) {
            std::cerr << "font_compiler: '" << name << "' is not a C++ name\n";
            return 2;
        }
    } else if (mode != "--bin" || argc != 5) {
        return Usage();
    }

    std::ifstream metrics_in(metrics_file);
    if (!metrics_in) return Fail(metrics_file, "cannot open for reading");
    tools::FontMetrics metrics;
    std::string error;
    if (!tools::ReadFontMetrics(metrics_in, metrics, error)) return Fail(metrics_file, error);

    std::ifstream in(input);
    if (!in) return Fail(input, "cannot open for reading");
    tools::BdfFont font;
    if (!tools::ReadBdf(in, font, error)) return Fail(input, error);
    std::vector<uint8_t> bytes;
    if (!tools::BuildFont(font, metrics, bytes, error)) return Fail(input, error);

    const std::string text =
        name.empty() ? std::string(bytes.begin(), bytes.end())
                     : tools::FontCppSource(bytes, name,
                                            std::filesystem::path(input).filename().string());
    if (!tools::WriteOutputFile(output, text, error)) {
        std::cerr << "font_compiler: " << error << "\n";
        return 1;
    }
    return 0;
}
