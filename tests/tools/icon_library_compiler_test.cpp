// The icon library compiler: the library layout, and its refusals with the manifest line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "graphics/palettes.h"
#include "temp_dir.h"
#include "tools/image_format.h"

namespace {

namespace fs = std::filesystem;

// A 32 x 32 icon: "None" at the top-left, the rest in colour `colour`.
std::string IconXpm(int colour, int size = 32, bool none_first = true) {
    // Six hex digits and the terminator take 7 of the 8 bytes in b. Colour 3 gives "#D3D3D3", the
    // text that the palette refusal case below searches for and alters.
    const std::string rgb = "#" + [&] {
        char b[8];
        std::snprintf(b, sizeof b, "%06X", tools::PaletteRgb(orlo::DesktopPalette, colour));
        return std::string(b);
    }();
    std::string s = "/* XPM */\nstatic char *x[] = {\n\"" + std::to_string(size) + " " +
                    std::to_string(size) + " 2 1\",\n\". c None\",\n\"a c " + rgb + "\",\n";
    for (int y = 0; y < size; ++y) {
        // Row 0 starts with one "None" pixel, so it encodes as a run of 1 and a run of size - 1.
        // Row 1 has a "None" pixel in its second column, so the colour stays in use when
        // none_first is false and only its place is at fault.
        std::string row(size_t(size), 'a');
        if (y == 0 && none_first) row[0] = '.';
        if (y == 1) row[1] = '.';
        s += "\"" + row + "\"" + (y + 1 < size ? ",\n" : "\n");
    }
    return s + "};\n";
}

// Members are public because the refusal cases reach them through a reference to this base class,
// which protected access would not allow from a derived test.
class IconLibraryCompilerTest : public ::testing::Test {
  public:
    IconLibraryCompilerTest() {
        dir = PrivateTempDir() + "/icons-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir + "/assets/icons");
        // Colours run from 1 to 15 and then start again, so icon 14 has colour 15 and icon 15 has
        // colour 1; 0 is not used.
        for (int i = 0; i < 48; ++i) AddIcon(IconXpm(i % 15 + 1));
    }
    // The next free number comes from lines.size(), for the file name and the manifest line alike,
    // so an added icon is in its right place. The temporary stream closes at the end of its
    // statement, which puts the file on disk before the compiler runs.
    void AddIcon(const std::string& xpm) {
        const std::string name = "icons/i" + std::to_string(lines.size()) + ".xpm";
        std::ofstream(dir + "/assets/" + name) << xpm;
        lines.push_back(std::to_string(lines.size()) + " " + name + "  # an icon");
    }
    int Compile() {
        {
            std::ofstream manifest(dir + "/icons.manifest");
            manifest << "# icons\n";
            for (const std::string& l : lines) manifest << l << "\n";
        }
        return RunTool(std::string(ICON_LIBRARY_COMPILER) + " " + dir + "/icons.manifest " + dir +
                           "/assets " + dir + "/ORLO.LIB",
                       dir + "/log", log);
    }
    std::vector<uint8_t> Library() const {
        // A file that cannot be opened gives an empty vector, which the size check in the test
        // then catches.
        std::ifstream in(dir + "/ORLO.LIB", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir, log;
    std::vector<std::string> lines;
};

TEST_F(IconLibraryCompilerTest, WritesTheCountTheOffsetsAndEveryIconInOrder) {
    ASSERT_EQ(Compile(), 0) << log;
    const std::vector<uint8_t> lib = Library();
    ASSERT_GE(lib.size(), 2u + 4 * 48);
    EXPECT_EQ(lib[0] | lib[1] << 8, 48);
    // The count takes 2 bytes and the 48 offsets 4 each, so the first icon must start at byte 194.
    size_t expected_at = 2 + 4 * 48;
    for (int i = 0; i < 48; ++i) {
        const uint8_t* e = &lib[2 + 4 * size_t(i)];
        // The cast keeps a high top byte from being shifted into the sign bit of an int.
        const size_t at = e[0] | e[1] << 8 | e[2] << 16 | size_t(e[3]) << 24;
        ASSERT_EQ(at, expected_at) << i;
        // The length word does not count its own two bytes, hence the + 2 here and in the next
        // expected offset.
        const size_t n = lib[at] | lib[at + 1] << 8;
        const std::span<const uint8_t> image(&lib[at + 2], n);
        ASSERT_TRUE(orlo::Image::Fits(image)) << i;
        EXPECT_EQ(orlo::Image(image).Width(), 32);
        // Four size bytes and the two-byte run of the single "None" pixel come first, so byte 6
        // opens the second run, with the colour in its high four bits.
        EXPECT_EQ(image[6] >> 4, i % 15 + 1) << i;  // the first row's second run: the colour
        expected_at = at + 2 + n;
    }
    EXPECT_EQ(expected_at, lib.size());
}

TEST_F(IconLibraryCompilerTest, RefusesWhatTheProgramCouldNotShow) {
    struct Case {
        const char* what;
        // A change gets the whole fixture, since some cases have to write an icon file as well as
        // a manifest line.
        std::function<void(IconLibraryCompilerTest&)> change;
        const char* message;
    } cases[] = {
        {"too few", [](auto& t) { t.lines.resize(45); }, "45 icons"},
        {"a gap", [](auto& t) { t.lines[3] = "4 icons/i3.xpm"; }, ":5: icon 4 out of place"},
        {"too big", [](auto& t) { t.AddIcon(IconXpm(3, 33)); }, "is 33 x 33"},
        {"no None first", [](auto& t) { t.AddIcon(IconXpm(3, 32, false)); }, "top-left pixel"},
        {"outside the assets", [](auto& t) { t.lines.push_back("48 ../x.xpm"); }, "inside"},
        {"missing", [](auto& t) { t.lines.push_back("48 icons/none.xpm"); }, "cannot open"},
        {"not the palette",
         [](auto& t) {
             std::string xpm = IconXpm(3);
             xpm.replace(xpm.find("#D3D3D3"), 7, "#D3D3D4");
             t.AddIcon(xpm);
         },
         "D3D3D4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IconLibraryCompilerTest& t = *this;
        // Each case starts from the same 48 lines. Added icons therefore reuse number 48, and each
        // overwrites the i48.xpm of the case before.
        const std::vector<std::string> saved = lines;
        c.change(t);
        // Without this, a library left by an earlier run would make the check that none was
        // written fail for the wrong reason.
        fs::remove(dir + "/ORLO.LIB");
        EXPECT_EQ(Compile(), 1);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(dir + "/ORLO.LIB"));
        lines = saved;
    }
}

}  // namespace
