// icon_maker LOGO.xpm SIZE SCALE OUT.png: the desktop's logo as the icon of the installed
// program: the picture in the desktop palette, each pixel SCALE x SCALE, centred on a
// see-through square of SIZE pixels. The logo's see-through colour (that of its top-left
// pixel, as the desktop draws it) stays see-through.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/palettes.h"
#include "tools/image_format.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: icon_maker LOGO.xpm SIZE SCALE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]), scale = std::atoi(argv[3]);
    std::ifstream in(argv[1]);
    tools::IndexedImage logo;
    std::string error;
    if (!in || !tools::ReadXpm(in, orlo::DesktopPalette, logo, error)) {
        std::fprintf(stderr, "icon_maker: %s: %s\n", argv[1], in ? error.c_str() : "cannot read");
        return 1;
    }
    const int left = (size - logo.width * scale) / 2, top = (size - logo.height * scale) / 2;
    if (scale < 1 || left < 0 || top < 0) {
        std::fprintf(stderr, "icon_maker: the logo does not fit %d pixels at %dx\n", size, scale);
        return 1;
    }
    const uint8_t clear = logo.pixels[0];
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
    for (int y = 0; y < logo.height * scale; ++y) {
        for (int x = 0; x < logo.width * scale; ++x) {
            uint8_t index = logo.pixels[size_t(y / scale) * logo.width + x / scale];
            if (index == clear) continue;
            uint32_t rgb = tools::PaletteRgb(orlo::DesktopPalette, index);
            uint8_t* p = &rgba[(size_t(top + y) * size + left + x) * 4];
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
            p[3] = 0xFF;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[4], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "icon_maker: cannot write %s: %s\n", argv[4], image.message);
        return 1;
    }
    return 0;
}
