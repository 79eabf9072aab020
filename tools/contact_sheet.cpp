// contact_sheet ORLO.OVL MANIFEST OUT.png: every block of the resource file as the program
// will draw it, each picture at 1x and 2x beside each other, each font as its glyphs at 1x
// and 2x, in the palette the manifest names, labelled with its group and index.
// contact_sheet --icons ORLO.LIB ICON-MANIFEST OUT.png: every icon of the icon library, in
// the desktop palette, labelled with its number and file name.
// For looking at the pictures together; nothing of the build depends on it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/palettes.h"
#include "graphics/system_font.h"
#include "host/png_writer.h"

namespace {

struct Entry {
    std::string group, kind, palette;
    int index = 0;
};

// A block to draw: its label, what it is and its bytes.
struct Block {
    std::string label, kind, palette;
    const uint8_t* bytes;
    size_t size;
};

std::vector<Entry> ReadManifest(const std::string& path) {
    std::vector<Entry> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Entry e;
        if (!(words >> e.group)) continue;
        if (e.group == "settings") continue;
        std::string source, a, b, c;
        words >> e.index >> e.kind >> source >> a >> b >> c;
        e.palette = e.kind == "image" ? c : "desktop";
        out.push_back(e);
    }
    return out;
}

uint32_t Rgb(const orlo::Palette& p, int colour) {
    auto s = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return s(p[3 * colour]) << 16 | s(p[3 * colour + 1]) << 8 | s(p[3 * colour + 2]);
}

struct Canvas {
    host::Picture picture;
    Canvas(int w, int h) {
        picture.width = w;
        picture.height = h;
        picture.pixels.assign(size_t(w) * h, 0x808080);
    }
    void Dot(int x, int y, int scale, uint32_t c) {
        for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i) {
                int px = x + i, py = y + j;
                if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
                    picture.pixels[size_t(py) * picture.width + px] = c;
            }
    }
};

// A picture of the Image format at (x, y); returns the size drawn. Transparent parts (the first
// run's colour) show as a checker so that they can be told from the colours.
void DrawImage(Canvas& c, const uint8_t* b, size_t n, int x, int y, int scale,
               const orlo::Palette& pal, int& w, int& h) {
    w = n >= 4 ? b[0] << 8 | b[1] : 0;
    h = n >= 4 ? b[2] << 8 | b[3] : 0;
    int transparent = n >= 6 ? b[4] >> 4 : -1;
    int col = 0, row = 0;
    for (size_t i = 4; i + 1 < n && row < h; i += 2) {
        int colour = b[i] >> 4, length = (b[i] & 0x0F) << 8 | b[i + 1];
        for (int k = 0; k < length; ++k) {
            int px = col + k;
            uint32_t rgb = colour == transparent ? (((px / 4 + row / 4) % 2) ? 0xC8C8FF : 0xFFFFFF)
                                                 : Rgb(pal, colour);
            c.Dot(x + px * scale, y + row * scale, scale, rgb);
        }
        col += length;
        if (col >= w) col = 0, ++row;
    }
    w *= scale;
    h *= scale;
}

// The glyphs of a font, 32 to a row; returns the size drawn.
void DrawFont(Canvas& c, const orlo::Font& f, int x, int y, int scale, uint32_t ink, int& w,
              int& h) {
    int cx = 0, cy = 0, widest = 0;
    for (int ch = f.First(); ch <= f.Last(); ++ch) {
        if ((ch - f.First()) % 32 == 0 && ch != f.First()) {
            widest = std::max(widest, cx);
            cx = 0;
            cy += f.Height() + 2;
        }
        const uint8_t* record = f.Record(uint8_t(ch));
        for (int row = 0; row < f.Height(); ++row)
            for (int bit = 0; bit < 8 * f.BytesPerRow(); ++bit)
                if (record[1 + row * f.BytesPerRow() + bit / 8] & (0x80 >> (bit % 8)))
                    c.Dot(x + (cx + bit) * scale, y + (cy + row) * scale, scale, ink);
        cx += record[0] + 1;
    }
    w = std::max(widest, cx) * scale;
    h = (cy + f.Height()) * scale;
}

void Label(Canvas& c, int x, int y, const std::string& text) {
    orlo::Font f(orlo::kSystemFont);
    for (char ch : text) {
        const uint8_t* record = f.Record(uint8_t(ch));
        for (int row = 0; row < f.Height(); ++row)
            for (int bit = 0; bit < 16; ++bit)
                if (record[1 + row * 2 + bit / 8] & (0x80 >> (bit % 8))) c.Dot(x + bit, y + row, 1, 0);
        x += record[0];
    }
}

// The blocks of the resource file, in manifest order, as far as the file holds them.
std::vector<Block> ResourceBlocks(const std::vector<uint8_t>& file,
                                  const std::vector<Entry>& entries) {
    std::vector<Block> blocks;
    size_t at = 106;
    for (const Entry& e : entries) {
        if (at + 2 > file.size()) break;
        size_t n = file[at] | file[at + 1] << 8;
        if (at + 2 + n > file.size()) break;
        blocks.push_back({e.group + " " + std::to_string(e.index), e.kind, e.palette,
                          &file[at + 2], n});
        at += 2 + n;
    }
    return blocks;
}

// The icons of the library, labelled with their number and the file name the manifest gives.
std::vector<Block> LibraryIcons(const std::vector<uint8_t>& file, const std::string& manifest) {
    std::vector<std::string> names;
    std::ifstream in(manifest);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string number, path;
        if (words >> number >> path) names.push_back(path.substr(path.rfind('/') + 1));
    }
    std::vector<Block> blocks;
    const size_t count = file.size() >= 2 ? size_t(file[0] | file[1] << 8) : 0;
    for (size_t i = 0; i < count && 2 + 4 * i + 4 <= file.size(); ++i) {
        const uint8_t* entry = &file[2 + 4 * i];
        const size_t at = entry[0] | entry[1] << 8 | entry[2] << 16 | size_t(entry[3]) << 24;
        if (at + 2 > file.size()) break;
        const size_t n = file[at] | file[at + 1] << 8;
        if (at + 2 + n > file.size()) break;
        std::string label = std::to_string(i);
        if (i < names.size()) label += " " + names[i].substr(0, names[i].find('.'));
        blocks.push_back({label, "image", "desktop", &file[at + 2], n});
    }
    return blocks;
}

}  // namespace

int main(int argc, char** argv) {
    const bool icons = argc == 5 && std::string(argv[1]) == "--icons";
    if (argc != 4 && !icons) {
        std::fprintf(stderr, "usage: contact_sheet ORLO.OVL MANIFEST OUT.png\n"
                             "       contact_sheet --icons ORLO.LIB ICON-MANIFEST OUT.png\n");
        return 2;
    }
    char** args = icons ? argv + 1 : argv;
    std::ifstream in(args[1], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    if (!icons && file.size() < 106) {
        std::fprintf(stderr, "contact_sheet: %s is not a resource file\n", args[1]);
        return 1;
    }
    const std::vector<Block> blocks =
        icons ? LibraryIcons(file, args[2]) : ResourceBlocks(file, ReadManifest(args[2]));
    Canvas canvas(icons ? 1200 : 1900, 2600);
    int x = 10, y = 10, row_height = 0;
    for (const Block& e : blocks) {
        const uint8_t* b = e.bytes;
        const size_t n = e.size;
        const orlo::Palette& pal = e.palette == "picture" ? orlo::PicturePalette : orlo::DesktopPalette;
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        // Measure at 1x on a scratch canvas, to place the pair.
        Canvas scratch(1, 1);
        if (e.kind == "font") {
            DrawFont(scratch, orlo::Font(b), 0, 0, 1, 0, w1, h1);
        } else {
            DrawImage(scratch, b, n, 0, 0, 1, pal, w1, h1);
        }
        int pair = std::max(w1 * 3 + 30, icons ? 140 : 0);
        if (x + pair > canvas.picture.width - 10) {
            x = 10;
            y += row_height + 30;
            row_height = 0;
        }
        Label(canvas, x, y, e.label);
        int top = y + 18;
        if (e.kind == "font") {
            DrawFont(canvas, orlo::Font(b), x, top, 1, 0x000000, w1, h1);
            DrawFont(canvas, orlo::Font(b), x + w1 + 10, top, 2, 0x000000, w2, h2);
        } else {
            DrawImage(canvas, b, n, x, top, 1, pal, w1, h1);
            DrawImage(canvas, b, n, x + w1 + 10, top, 2, pal, w2, h2);
        }
        row_height = std::max(row_height, 18 + std::max(h1, h2));
        x += pair;
    }
    canvas.picture.height = std::min(canvas.picture.height, y + row_height + 20);
    canvas.picture.pixels.resize(size_t(canvas.picture.width) * canvas.picture.height);
    std::string error;
    if (!host::WritePng(args[3], canvas.picture, error)) {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
