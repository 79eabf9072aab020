// The picture converter and the resource file compiler: XPM colours to palette indices by
// exact RGB, the transparent colour, the run-length coding (checked by drawing the result
// with the program's own DrawImage), and the compiler's output and refusals.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "graphics/palettes.h"
#include "graphics/vga_driver.h"
#include "platform/machine_host.h"
#include "platform/vga.h"
#include "system/resource_file.h"
#include "temp_dir.h"
#include "tools/bdf.h"
#include "tools/font_format.h"
#include "tools/image_format.h"

namespace {

namespace fs = std::filesystem;
using tools::IndexedImage;

// Colours change every 3 columns and move on by 7 per row, modulo 16. With seed 5, row 0 starts 5
// 5 5 6 and row 1 starts with 12, so a shifted row or column shows up in a comparison.
IndexedImage Pattern(int w, int h, int seed = 0) {
    IndexedImage image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.pixels.push_back(uint8_t((x / 3 + y * 7 + seed) % 16));
    return image;
}

// The return value is the reader's own verdict; `error` holds text worth looking at only after a
// false.
bool Read(const std::string& xpm, const orlo::Palette& palette, IndexedImage& image,
          std::string& error) {
    std::istringstream in(xpm);
    return tools::ReadXpm(in, palette, image, error);
}

// An XPM with the given colour lines and rows.
std::string Xpm(int w, int h, const std::vector<std::string>& colours,
                const std::vector<std::string>& rows) {
    // Width and height are written as given, not taken from `rows`, so a case can declare a size
    // that its rows do not have. The final 1 is the number of characters per pixel: the first
    // character of each colour line is its key.
    std::string s = "/* XPM */\nstatic char *x[] = {\n/* columns rows colours chars */\n\"" +
                    std::to_string(w) + " " + std::to_string(h) + " " +
                    std::to_string(colours.size()) + " 1\",\n";
    for (const std::string& c : colours) s += "\"" + c + "\",\n";
    for (const std::string& r : rows) s += "\"" + r + "\",\n";
    return s + "};\n";
}

TEST(XpmTest, PaletteColoursAreTheirExactScaledRgb) {
    // 6-bit v as (v << 2) | (v >> 4): 63 -> FF, 30 -> 79, 52 -> D3, 0 -> 00.
    EXPECT_EQ(tools::PaletteRgb(orlo::DesktopPalette, 15), 0xFFFFFFu);
    // 30 << 2 is 120 and 30 >> 4 is 1, together 121 or 79h. In the same way the BEh of the picture
    // palette below comes from 47: 188 | 2 = 190.
    EXPECT_EQ(tools::PaletteRgb(orlo::DesktopPalette, 1), 0x797979u);
    EXPECT_EQ(tools::PaletteRgb(orlo::DesktopPalette, 3), 0xD3D3D3u);
    EXPECT_EQ(tools::PaletteRgb(orlo::PicturePalette, 1), 0xBE0000u);

    IndexedImage image;
    std::string error;
    // The third colour line also has an "s" and an "m" entry, so the reader must pick the value
    // after "c" instead of the first or last one. The second line shows that lower-case hex digits
    // match as well.
    ASSERT_TRUE(Read(Xpm(3, 2, {"a c #797979", "b c #ffffff", "c s x c #D3D3D3 m black"},
                         {"abc", "cba"}),
                     orlo::DesktopPalette, image, error))
        << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 15, 3, 3, 15, 1}));
}

TEST(XpmTest, NoneIsAnUnusedColourAndMustStartThePicture) {
    IndexedImage image;
    std::string error;
    // Colours 0 and 1 are used, so "None" becomes 2, the lowest free one.
    ASSERT_TRUE(Read(Xpm(3, 1, {". c None", "k c #000000", "g c #797979"}, {".kg"}),
                     orlo::DesktopPalette, image, error))
        << error;
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{2, 0, 1}));

    // The encoded picture has no field for its transparent colour: drawing takes the colour of the
    // first pixel. A "None" anywhere else but not at the top-left could not be expressed, so the
    // reader refuses it.
    EXPECT_FALSE(Read(Xpm(2, 1, {". c None", "k c #000000"}, {"k."}), orlo::DesktopPalette,
                      image, error));
    EXPECT_NE(error.find("top-left"), std::string::npos) << error;
}

TEST(XpmTest, RefusesWhatItCannotTakeExactly) {
    struct Case {
        std::string xpm;
        std::string says;
    };
    const Case cases[] = {
        {Xpm(1, 1, {"a c #797978"}, {"a"}), "#797978"},           // one off a palette colour
        {Xpm(1, 1, {"a c #BE0000"}, {"a"}), "not one of"},        // a picture palette colour
        {Xpm(1, 1, {"a c red"}, {"a"}), "#RRGGBB"},               // colour names are not exact
        {Xpm(2, 1, {"a c #000000"}, {"a"}), "1 pixels wide"},     // short row
        {Xpm(1, 2, {"a c #000000"}, {"a"}), "ends before"},       // missing row
        {Xpm(1, 1, {"a c #000000"}, {"b"}), "undefined colour"},  // unknown key
        {Xpm(1, 1, {"a c #000000", "a c #FFFFFF"}, {"a"}), "twice"},
        {"static char *x[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};", "not an XPM"},
    };
    for (const Case& c : cases) {
        // A fresh image and message for each case, so that the text of an earlier refusal cannot
        // satisfy this one.
        IndexedImage image;
        std::string error;
        EXPECT_FALSE(Read(c.xpm, orlo::DesktopPalette, image, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

TEST(ImageEncoderTest, RunsStopAtRowEndsAndAt4095) {
    IndexedImage image{5000, 2, std::vector<uint8_t>(10000, 7)};
    // Pixels are stored row by row, so index 5000 is column 0 of row 1.
    image.pixels[5000] = 2;  // the second row starts with one pixel of colour 2
    const std::vector<uint8_t> bytes = tools::EncodeImage(image);
    // After the two size words each run is a big-endian word, colour * 4096 + length, which limits
    // a run to 4095. For colour 7 and 905 pixels (389h) that is 7389h. The runs of each row add up
    // to its width: 4095 + 905, and 1 + 4095 + 904.
    const std::vector<uint8_t> expected = {
        0x13, 0x88, 0x00, 0x02,        // 5000 x 2, big-endian
        0x7F, 0xFF, 0x73, 0x89,        // 4095 + 905 of colour 7
        0x20, 0x01, 0x7F, 0xFF, 0x73, 0x88,  // 1 of colour 2, 4095 + 904 of colour 7
    };
    EXPECT_EQ(bytes, expected);
}

// Drawing the encoded picture with the program's DrawImage gives back every pixel.
TEST(ImageEncoderTest, XpmToImageRoundTripsThroughDrawImage) {
    platform::TestMachine machine;
    // Mode 12h is the 640 x 480 VGA mode with 16 colours; 639 and 479 are its last column and row.
    orlo::SetVideoMode(0x12, 639, 479);
    orlo::SetWriteOperation(orlo::OpCopy);

    const IndexedImage original = Pattern(37, 9, 5);
    IndexedImage read;
    std::string error;
    // The XPM writer and reader are checked against each other first. The test stops here if they
    // disagree, so a wrong pixel further down points at the encoder or at DrawImage.
    ASSERT_TRUE(Read(tools::WriteXpm(original, orlo::DesktopPalette, "pattern"),
                     orlo::DesktopPalette, read, error))
        << error;
    ASSERT_EQ(read.pixels, original.pixels);

    const std::vector<uint8_t> bytes = tools::EncodeImage(read);
    const orlo::Image image(bytes);
    EXPECT_EQ(image.Width(), 37);
    EXPECT_EQ(image.Height(), 9);
    // The mode packs 8 pixels to a byte. Column 101 is 5 pixels into a byte and the picture ends
    // at column 137, 1 pixel into another, so both edges must keep to part of a byte.
    orlo::DrawImage(101, 50, true, image);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(platform::VgaPixel(machine.machine().vga, 101 + x, 50 + y),
                      original.pixels[size_t(y * 37 + x)])
                << "pixel " << x << "," << y;

    // "None" pixels are the first colour, so drawn transparent they leave the screen alone.
    ASSERT_TRUE(Read(Xpm(3, 2, {". c None", "w c #FFFFFF"}, {".w.", "w.."}),
                     orlo::DesktopPalette, read, error))
        << error;
    const std::vector<uint8_t> holes = tools::EncodeImage(read);
    // The flag is false here, for transparent drawing, where the pattern above was drawn with
    // true. The patch lies clear of that pattern, which ends at column 137 and row 58.
    orlo::DrawImage(200, 60, false, orlo::Image(holes));
    const uint8_t expected[2][3] = {{0, 15, 0}, {15, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(platform::VgaPixel(machine.machine().vga, 200 + x, 60 + y), expected[y][x]);
}

// ---- the compiler ----

struct Entry {
    std::string group;
    int index;
    // For a font block the size and palette fields below are filled in but not used.
    bool font;
    int w, h;
    // True for the picture palette, false for the desktop palette.
    bool picture;
};

// The whole inventory in file order: 26 toolkit blocks, of which 0 to 2 are fonts, then 15 shell
// blocks, of which 3 is a font and 13 and 14 use the picture palette. Sizes follow from the index:
// toolkit 5 is 4 x 4, shell 13 is 7 x 2. The refusal cases quote such sizes as literals, so a new
// formula here means new numbers there.
std::vector<Entry> Entries() {
    std::vector<Entry> e;
    for (int i = 0; i <= 25; ++i) e.push_back({"toolkit", i, i <= 2, 3 + i % 4, 2 + i % 3, false});
    for (int i = 0; i <= 14; ++i) e.push_back({"shell", i, i == 3, 4 + i % 5, 1 + i % 2, i >= 13});
    return e;
}

// The constructor lays out a complete set of assets with manifest lines that compile; tests then
// spoil single lines. The manifest itself is written only by Compile(), from whatever `lines` and
// with_settings hold at that moment.
class ResourceCompilerTest : public ::testing::Test {
protected:
    ResourceCompilerTest() {
        dir = PrivateTempDir() + "/resources-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // copy_file throws when its target exists, so a directory left from an earlier run of the
        // same test has to go first.
        fs::remove_all(dir);
        fs::create_directories(dir + "/assets/fonts");
        fs::create_directories(dir + "/assets/images");
        fs::copy_file(SYSTEM_FONT_BDF, dir + "/assets/fonts/f.bdf");
        fs::copy_file(SYSTEM_FONT_METRICS, dir + "/assets/fonts/f.metrics");
        for (const Entry& e : Entries()) {
            if (e.font) {
                // All four font blocks name the same two source files, so one expected font serves
                // for each of them.
                lines.push_back(e.group + " " + std::to_string(e.index) +
                                " font fonts/f.bdf fonts/f.metrics  # a font");
                continue;
            }
            const std::string name = "images/" + e.group + std::to_string(e.index) + ".xpm";
            // The index as seed makes neighbouring blocks differ in content, so blocks written in
            // the wrong order are noticed.
            IndexedImage image = Pattern(e.w, e.h, e.index);
            // Only pictures are kept here. The list is therefore shorter than `lines`, 37 against
            // 41, and a block number is no index into it.
            images.push_back(image);
            // The palette decides which RGB values the XPM file holds; the pixel indices are the
            // same under either, so `images` needs no note of it.
            std::ofstream(dir + "/assets/" + name)
                << tools::WriteXpm(image, e.picture ? orlo::PicturePalette : orlo::DesktopPalette,
                                   "p");
            lines.push_back(e.group + " " + std::to_string(e.index) + " image " + name + " " +
                            std::to_string(e.w) + " " + std::to_string(e.h) +
                            (e.picture ? " picture" : " desktop") + "  # a picture");
        }
    }

    // Line numbers of the manifest: 1 comment, 2 settings, 3 onwards the blocks in order.
    static int LineOf(size_t block) { return int(block) + 3; }

    void WriteManifest() const {
        std::ofstream out(dir + "/resources.manifest");
        out << "# test inventory\n" << (with_settings ? "settings\n" : "");
        for (const std::string& l : lines) out << l << "\n";
    }

    // Runs the compiler; its messages land in `log`.
    int Compile() {
        // Written anew on every run, so changes a test made to `lines` take effect. The stream is
        // closed when the call returns, before the tool starts.
        WriteManifest();
        return RunTool(std::string(RESOURCE_COMPILER) + " " + dir + "/resources.manifest " + dir +
                           "/assets " + out,
                       dir + "/log", log);
    }

    std::string dir;
    // Empty until SetUp() runs, after the constructor and before the test body.
    std::string out = "";
    std::vector<std::string> lines;       // the block lines, in order
    std::vector<IndexedImage> images;     // the pictures, in order
    std::string log;
    bool with_settings = true;

    void SetUp() override { out = dir + "/ORLO.OVL"; }
};

TEST_F(ResourceCompilerTest, WritesTheDefaultSettingsThenEveryBlockInOrder) {
    ASSERT_EQ(Compile(), 0) << log;
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});

    const orlo::SettingsBlock defaults = orlo::DefaultSettingsBlock();
    ASSERT_GE(file.size(), 106u);
    // The settings come first as the 106 raw bytes of the structure, with no length word before
    // them, unlike the blocks that follow.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 106),
              std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&defaults),
                                   reinterpret_cast<const uint8_t*>(&defaults) + 106));

    std::vector<uint8_t> font;
    {
        // The expected font is built from the same two sources the manifest names, with the
        // library's own functions. The && chain stops at the first failure, so `error` belongs to
        // the step that failed.
        tools::FontMetrics metrics;
        tools::BdfFont bdf;
        std::string error;
        std::ifstream m(SYSTEM_FONT_METRICS), b(SYSTEM_FONT_BDF);
        ASSERT_TRUE(tools::ReadFontMetrics(m, metrics, error) && tools::ReadBdf(b, bdf, error) &&
                    tools::BuildFont(bdf, metrics, font, error))
            << error;
    }
    // `at` walks the file from the end of the settings; `picture` counts only the image blocks, to
    // keep in step with `images`.
    size_t at = 106, picture = 0;
    for (const Entry& e : Entries()) {
        ASSERT_LE(at + 2, file.size()) << e.group << " " << e.index;
        // The length is a little-endian word that does not include itself. The assertions before
        // and after it keep a short or damaged file from being read past its end.
        const size_t n = size_t(file[at] | file[at + 1] << 8);
        ASSERT_LE(at + 2 + n, file.size());
        const std::vector<uint8_t> block(file.begin() + long(at + 2),
                                         file.begin() + long(at + 2 + n));
        // The expected bytes come straight from the pixels in memory, not from the XPM file, so
        // the compiler's reading of XPM is tested too.
        if (e.font) EXPECT_EQ(block, font) << e.group << " " << e.index;
        else EXPECT_EQ(block, tools::EncodeImage(images[picture++])) << e.group << " " << e.index;
        at += 2 + n;
    }
    EXPECT_EQ(at, file.size()) << "nothing after shell 14";
}

TEST_F(ResourceCompilerTest, RefusesFaultyManifestsNamingTheLine) {
    const size_t t5 = 5, s13 = 26 + 13;
    // A picture in a desktop colour, which the picture palette does not have.
    std::ofstream(dir + "/assets/images/grey.xpm") << Xpm(4 + 13 % 5, 2, {"a c #797979"},
                                                          {"aaaaaaa", "aaaaaaa"});
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Lines&)> change;
        std::string says;
        int line;  // the manifest line the message names
    };
    // Most cases replace one line and expect its number. With the last block gone, the message
    // names the last line present, shell 13. With one too many, it names the extra line, two after
    // shell 13. For two swapped lines it names the first.
    const Case cases[] = {
        {"missing file", [&](Lines& l) { l[t5] = "toolkit 5 image images/none.xpm 4 4 desktop"; },
         "images/none.xpm: no such file", LineOf(t5)},
        {"wrong size", [&](Lines& l) { l[t5] = "toolkit 5 image images/toolkit5.xpm 9 9 desktop"; },
         "is 4 x 4, the manifest gives 9 x 9", LineOf(t5)},
        {"colour outside the palette",
         [&](Lines& l) { l[s13] = "shell 13 image images/grey.xpm 7 2 picture"; },
         "#797979", LineOf(s13)},
        {"toolkit picture in the picture palette",
         [&](Lines& l) { l[t5] = "toolkit 5 image images/toolkit5.xpm 4 4 picture"; },
         "drawn with the desktop palette", LineOf(t5)},
        {"unknown kind",
         [&](Lines& l) { l[t5] = "toolkit 5 picture images/toolkit5.xpm 4 4 desktop"; },
         "unknown kind", LineOf(t5)},
        {"font where a picture is read",
         [&](Lines& l) { l[t5] = "toolkit 5 font fonts/f.bdf fonts/f.metrics"; },
         "read as a picture", LineOf(t5)},
        {"picture where a font is read",
         [&](Lines& l) { l[26 + 3] = "shell 3 image images/shell4.xpm 8 1 desktop"; },
         "read as a font", LineOf(26 + 3)},
        {"out of order", [&](Lines& l) { std::swap(l[t5], l[t5 + 1]); },
         "found toolkit 6 where toolkit 5 must come", LineOf(t5)},
        {"missing size", [&](Lines& l) { l[t5] = "toolkit 5 image images/toolkit5.xpm 4 desktop"; },
         "an image line is", LineOf(t5)},
        {"source outside the assets",
         [&](Lines& l) { l[t5] = "toolkit 5 image ../toolkit5.xpm 4 4 desktop"; },
         "without \"..\"", LineOf(t5)},
        {"a block missing at the end", [&](Lines& l) { l.pop_back(); }, "ends before shell 14",
         LineOf(s13)},
        {"a block too many", [&](Lines& l) { l.push_back(l.back()); }, "after shell 14",
         LineOf(s13 + 2)},
        {"no settings block", [&](Lines&) { with_settings = false; },
         "the first block must be \"settings\"", 2},
    };
    const Lines good = lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines = good;
        // The last case clears this flag through its capture and not through `lines`, so it has to
        // be reset apart from them.
        with_settings = true;
        c.change(lines);
        fs::remove(out);
        EXPECT_EQ(Compile(), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_NE(log.find("resources.manifest:" + std::to_string(c.line) + ": "),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(out)) << "nothing is written";
        // A refused run may not leave a half-made file under the temporary name either.
        EXPECT_FALSE(fs::exists(out + ".tmp"));
    }
}

TEST_F(ResourceCompilerTest, ReportsEveryFaultyLineAtOnce) {
    lines[3] = "toolkit 3 image images/gone.xpm 3 2 desktop";
    lines[20] = "toolkit 20 image images/toolkit20.xpm 1 1 desktop";
    EXPECT_EQ(Compile(), 1);
    // Both numbers must be in the log of one run, so the compiler has to go on after its first
    // refusal.
    EXPECT_NE(log.find("manifest:" + std::to_string(LineOf(3)) + ":"), std::string::npos) << log;
    EXPECT_NE(log.find("manifest:" + std::to_string(LineOf(20)) + ":"), std::string::npos) << log;
}

}  // namespace
