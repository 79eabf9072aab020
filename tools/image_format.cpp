/*
 * Turns XPM source text into palette indices, and indices into run-length bytes or back into XPM
 * text. ReadXpm first collects the quoted strings with their line numbers, then takes them by
 * position: values line, colour definitions, pixel rows. See-through pixels are held as a negative
 * marker until the whole picture is known, and only then get a palette index. PaletteRgb is the
 * single conversion from palette to RGB, which lets reading match exactly the colours that writing
 * produces.
 */
#include "tools/image_format.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>

namespace tools {

namespace {

constexpr int kTransparent = -1;  // a "None" pixel before it gets its palette colour

struct XpmString {
    std::string text;
    int line;  // where it starts in the file
};

// The quoted strings of the file in order, outside comments. False when a string or a
// comment does not end.
bool ExtractStrings(const std::string& src, std::vector<XpmString>& out, std::string& error) {
    // Lines are counted by hand because later errors name the line on which a string starts. Text
    // outside strings and comments is skipped unchecked.
    int line = 1;
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            if (end == std::string::npos) {
                error = "line " + std::to_string(line) + ": comment does not end";
                return false;
            }
            for (size_t k = i; k < end; ++k) line += src[k] == '\n';
            // Leaves i on the closing slash; the loop's own step then moves past it.
            i = end + 1;
        } else if (c == '"') {
            XpmString s{"", line};
            size_t k = i + 1;
            for (; k < src.size() && src[k] != '"'; ++k) {
                if (src[k] == '\n') {
                    error = "line " + std::to_string(line) + ": string does not end on its line";
                    return false;
                }
                // A backslash is dropped and the character after it taken as it is, so an escaped
                // quote does not end the string.
                if (src[k] == '\\' && k + 1 < src.size()) ++k;
                s.text += src[k];
            }
            if (k >= src.size()) {
                error = "line " + std::to_string(line) + ": string does not end";
                return false;
            }
            out.push_back(std::move(s));
            i = k;
        }
    }
    return true;
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Takes digits only, so signs are refused. Six digits at most keep the value below 1000000, well
// within an int.
bool ParseInt(const std::string& s, int& value) {
    if (s.empty() || s.size() > 6) return false;
    value = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::string Hex6(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

// The value of the "c" key of a colour definition ("c #RRGGBB", "c None"), or empty.
std::string ColourValue(const std::vector<std::string>& words) {
    // A word equal to one of these starts a new key; other words belong to the value of the key
    // before them.
    static const char* const kKeys[] = {"c", "m", "s", "g", "g4"};
    std::string key, value, colour;
    auto finish = [&] {
        if (key == "c") colour = value;
    };
    // For "s body c #FF0000" the value "body" is gathered under s and dropped when c begins, and
    // "#FF0000" is then gathered under c. Values of several words are joined again with single
    // spaces.
    for (const std::string& w : words) {
        bool is_key = false;
        for (const char* k : kKeys) is_key |= w == k;
        if (is_key) {
            finish();
            key = w;
            value.clear();
        } else {
            value += value.empty() ? w : " " + w;
        }
    }
    // The last key has no successor to close it, so it is finished here.
    finish();
    return colour;
}

// Needs exactly "#" and six hex digits in either case. On failure rgb may hold a partial value.
bool ParseRgb(const std::string& value, uint32_t& rgb) {
    if (value.size() != 7 || value[0] != '#') return false;
    rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        int c = std::tolower(static_cast<unsigned char>(value[i]));
        int digit = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        rgb = rgb << 4 | uint32_t(digit);
    }
    return true;
}

bool IsNone(const std::string& value) {
    if (value.size() != 4) return false;
    std::string lower;
    for (char c : value) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "none";
}

}  // namespace

// Copying the top two bits into the bottom spreads 0-63 over the full 0-255: 63 becomes 252 | 3 =
// 255 and 42 becomes 168 | 2 = 170.
uint32_t PaletteRgb(const Palette6& palette, int index) {
    uint32_t rgb = 0;
    for (int k = 0; k < 3; ++k) {
        uint32_t v = palette[size_t(index * 3 + k)] & 0x3F;
        rgb = rgb << 8 | ((v << 2) | (v >> 4));
    }
    return rgb;
}

bool ReadXpm(std::istream& in, const Palette6& palette, IndexedImage& image, std::string& error) {
    const std::string src(std::istreambuf_iterator<char>(in), {});
    size_t start = src.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || src.compare(start, 9, "/* XPM */") != 0) {
        error = "not an XPM file (it must begin with /* XPM */)";
        return false;
    }
    std::vector<XpmString> strings;
    if (!ExtractStrings(src, strings, error)) return false;
    if (strings.empty()) {
        error = "no picture data";
        return false;
    }

    const XpmString& header = strings[0];
    const std::vector<std::string> values = Words(header.text);
    int width = 0, height = 0, ncolours = 0, cpp = 0;
    // Values after the fourth are accepted and ignored.
    if (values.size() < 4 || !ParseInt(values[0], width) || !ParseInt(values[1], height) ||
        !ParseInt(values[2], ncolours) || !ParseInt(values[3], cpp)) {
        error = "line " + std::to_string(header.line) +
                ": the values line must be \"WIDTH HEIGHT COLOURS CHARS-PER-PIXEL\"";
        return false;
    }
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || ncolours < 1 ||
        cpp < 1 || cpp > 4) {
        error = "line " + std::to_string(header.line) + ": impossible picture size or format";
        return false;
    }
    // Checked once here so that the string indexes used for colours and rows below stay in range.
    if (strings.size() < size_t(1 + ncolours + height)) {
        error = "the file ends before its " + std::to_string(ncolours) + " colours and " +
                std::to_string(height) + " rows";
        return false;
    }

    std::map<std::string, int> colours;  // key -> palette index or kTransparent
    for (int i = 0; i < ncolours; ++i) {
        const XpmString& def = strings[size_t(1 + i)];
        const std::string where = "line " + std::to_string(def.line) + ": ";
        if (def.text.size() < size_t(cpp)) {
            error = where + "colour definition too short";
            return false;
        }
        // The key is cut off by length before the rest is split into words, because a space may be
        // part of a key.
        const std::string key = def.text.substr(0, size_t(cpp));
        if (colours.count(key)) {
            error = where + "colour \"" + key + "\" is defined twice";
            return false;
        }
        const std::string value = ColourValue(Words(def.text.substr(size_t(cpp))));
        uint32_t rgb = 0;
        if (IsNone(value)) {
            colours[key] = kTransparent;
            continue;
        }
        if (!ParseRgb(value, rgb)) {
            error = where + "colour \"" + key + "\" must be given as c #RRGGBB or c None, not \"" +
                    value + "\"";
            return false;
        }
        int index = -1;
        // The search stops at the first match, so if two palette entries are equal the lower index
        // is used.
        for (int p = 0; p < 16 && index < 0; ++p)
            if (PaletteRgb(palette, p) == rgb) index = p;
        if (index < 0) {
            error = where + "colour " + Hex6(rgb) + " (\"" + key +
                    "\") is not one of the sixteen colours of the palette";
            return false;
        }
        colours[key] = index;
    }

    std::vector<int> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        const XpmString& s = strings[size_t(1 + ncolours + row)];
        const std::string where = "line " + std::to_string(s.line) + ": ";
        // The length is counted in characters: 32 pixels at 2 characters each need a row of
        // exactly 64. This also keeps each substr below within the row.
        if (s.text.size() != size_t(width) * size_t(cpp)) {
            error = where + "row " + std::to_string(row) + " is " +
                    std::to_string(s.text.size() / size_t(cpp)) + " pixels wide, not " +
                    std::to_string(width);
            return false;
        }
        for (int x = 0; x < width; ++x) {
            auto it = colours.find(s.text.substr(size_t(x * cpp), size_t(cpp)));
            if (it == colours.end()) {
                error = where + "pixel " + std::to_string(x) + " of row " + std::to_string(row) +
                        " uses an undefined colour";
                return false;
            }
            pixels.push_back(it->second);
        }
    }
    // Strings after the last row pass only if they start as extension lines, and their content is
    // not used.
    for (size_t i = size_t(1 + ncolours + height); i < strings.size(); ++i) {
        if (strings[i].text.rfind("XPMEXT", 0) != 0 && strings[i].text.rfind("XPMENDEXT", 0) != 0) {
            error = "line " + std::to_string(strings[i].line) + ": more rows than the height " +
                    std::to_string(height);
            return false;
        }
    }

    // Transparent pixels take a colour that nothing visible uses, and must start the picture
    // so that this colour is the image's first.
    bool used[16] = {};
    bool any_transparent = false;
    for (int p : pixels) {
        if (p == kTransparent) any_transparent = true;
        else used[p] = true;
    }
    if (any_transparent) {
        if (pixels[0] != kTransparent) {
            error = "\"None\" pixels must include the top-left pixel: the colour of the first "
                    "pixel is the one left out when the picture is drawn transparent";
            return false;
        }
        int free_index = -1;
        // Counting down without stopping leaves the lowest unused index: with 0, 1 and 3 used, the
        // result is 2.
        for (int p = 15; p >= 0; --p)
            if (!used[p]) free_index = p;
        if (free_index < 0) {
            error = "\"None\" needs a colour the picture does not use, and it uses all sixteen";
            return false;
        }
        for (int& p : pixels)
            if (p == kTransparent) p = free_index;
    }

    // The image is filled only after the checks have passed, so a failed read leaves it unchanged.
    // By now the pixels hold only 0-15, which fit the narrower type.
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels.begin(), pixels.end());
    return true;
}

std::vector<uint8_t> EncodeImage(const IndexedImage& image) {
    std::vector<uint8_t> out = {uint8_t(image.width >> 8), uint8_t(image.width),
                                uint8_t(image.height >> 8), uint8_t(image.height)};
    // Packs 4 bits of colour and 12 bits of length: colour 3 with length 300 (0x12C) becomes 31
    // 2C.
    auto run = [&](uint8_t colour, int length) {
        out.push_back(uint8_t(colour << 4 | length >> 8));
        out.push_back(uint8_t(length));
    };
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
        int x = 0;
        while (x < image.width) {
            int length = 1;
            // The limit of 4095 is the largest 12-bit length. A row of 5000 equal pixels becomes
            // runs of 4095 and 905.
            while (x + length < image.width && row[x + length] == row[x] && length < 4095)
                ++length;
            run(row[x] & 0x0F, length);
            x += length;
        }
    }
    return out;
}

// The key of a colour is its index as a hex digit, and the sixteen definitions are written whether
// used or not. "None" is not written, so a see-through area comes out in the palette colour it was
// given.
std::string WriteXpm(const IndexedImage& image, const Palette6& palette, const std::string& name) {
    static const char kKeys[] = "0123456789abcdef";
    std::string out = "/* XPM */\nstatic char *" + name + "[] = {\n";
    out += "\"" + std::to_string(image.width) + " " + std::to_string(image.height) + " 16 1\",\n";
    for (int i = 0; i < 16; ++i)
        out += std::string("\"") + kKeys[i] + " c " + Hex6(PaletteRgb(palette, i)) + "\",\n";
    for (int y = 0; y < image.height; ++y) {
        out += "\"";
        for (int x = 0; x < image.width; ++x)
            out += kKeys[image.pixels[size_t(y) * size_t(image.width) + size_t(x)] & 0x0F];
        out += y + 1 < image.height ? "\",\n" : "\"\n";
    }
    return out + "};\n";
}

}  // namespace tools
