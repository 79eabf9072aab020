#include "tools/font_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace tools {

const std::vector<FontHeaderField> kFontHeaderFields = {
    {"ORLO_SIGNATURE", 0, 3},      {"ORLO_PIVOT_ROW", 7, 1},
    {"ORLO_RESERVED_8", 8, 1},     {"ORLO_SLANT", 9, 1},
    {"ORLO_BOLD_EXTRA", 10, 1},    {"ORLO_RESERVED_11", 11, 1},
    {"ORLO_UNDERLINE_ROW", 12, 1}, {"ORLO_UNDERLINE_THICKNESS", 13, 1},
    {"ORLO_RESERVED_14", 14, 1},   {"ORLO_RESERVED_15", 15, 1},
    {"ORLO_GREY_PATTERN", 16, 8},  {"ORLO_LINE_HEIGHT", 24, 1},
    {"ORLO_RESERVED_25", 25, 7},
};

namespace {

constexpr int kMaxBytesPerRow = 4;  // BDF rows are read into 32 bits

const FontHeaderField* FindField(const std::string& property) {
    for (const FontHeaderField& field : kFontHeaderFields)
        if (property == field.property) return &field;
    return nullptr;
}

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool ParseInt(std::string_view word, int& value, int base = 10) {
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// A header field's value: a decimal number 0-255 for one byte, else that many two-digit
// hexadecimal bytes separated by spaces. Returns a description of the expected form on failure.
bool ParseFieldValue(const FontHeaderField& field, std::string_view text,
                     std::vector<uint8_t>& bytes, std::string& expected) {
    const std::vector<std::string_view> words = Split(text);
    bytes.clear();
    if (field.length == 1) {
        int value = 0;
        expected = "a number from 0 to 255";
        if (words.size() != 1 || !ParseInt(words[0], value) || value < 0 || value > 255)
            return false;
        bytes.push_back(static_cast<uint8_t>(value));
        return true;
    }
    expected = std::to_string(field.length) + " two-digit hexadecimal bytes";
    if (static_cast<int>(words.size()) != field.length) return false;
    for (std::string_view word : words) {
        int value = 0;
        if (word.size() != 2 || !ParseInt(word, value, 16)) return false;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

std::string FieldText(const FontHeaderField& field, const std::vector<uint8_t>& bytes) {
    if (field.length == 1) return std::to_string(bytes[0]);
    std::string text;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        if (!text.empty()) text += ' ';
        text += buf;
    }
    return text;
}

std::string CodeText(int code) {
    std::string text = "code " + std::to_string(code);
    if (code > 32 && code < 127) text += std::string(" '") + static_cast<char>(code) + "'";
    return text;
}

std::string GlyphText(const BdfGlyph& glyph) {
    return "glyph '" + glyph.name + "' (" + CodeText(glyph.encoding) + ")";
}

}  // namespace

bool ReadFontMetrics(std::istream& in, FontMetrics& metrics, std::string& error) {
    metrics = FontMetrics();
    std::map<int, int> widths;  // code -> width, as given
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(line_no) + ": " + message;
        return false;
    };
    while (std::getline(in, line)) {
        ++line_no;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string_view> words = Split(line);
        if (words.empty()) continue;
        const std::string keyword(words[0]);
        words.erase(words.begin());

        if (const FontHeaderField* field = FindField(keyword)) {
            std::vector<uint8_t> bytes;
            std::string expected;
            const size_t at = line.find(keyword) + keyword.size();
            if (!ParseFieldValue(*field, std::string_view(line).substr(at), bytes, expected))
                return fail(keyword + " needs " + expected);
            if (metrics.header.count(keyword)) return fail(keyword + " is given twice");
            metrics.header[keyword] = bytes;
            continue;
        }
        if (keyword == "widths") {
            // "widths A-B w..." or "widths A w" for a single code.
            if (words.empty()) return fail("widths needs a range of codes and their widths");
            const std::string_view range = words[0];
            const size_t dash = range.find('-');
            int from = 0, to = 0;
            bool ok = dash == std::string_view::npos ? ParseInt(range, from) && (to = from, true)
                                                     : ParseInt(range.substr(0, dash), from) &&
                                                           ParseInt(range.substr(dash + 1), to);
            if (!ok || from < 0 || to > 255 || from > to)
                return fail("bad range of codes '" + std::string(range) + "'");
            if (static_cast<int>(words.size()) - 1 != to - from + 1) {
                return fail("codes " + std::string(range) + " need " +
                            std::to_string(to - from + 1) + " widths, the line gives " +
                            std::to_string(words.size() - 1));
            }
            for (int code = from; code <= to; ++code) {
                int width = 0;
                const std::string_view word = words[code - from + 1];
                if (!ParseInt(word, width) || width < 0 || width > 255)
                    return fail("bad width '" + std::string(word) + "' of " + CodeText(code));
                if (!widths.emplace(code, width).second)
                    return fail("the width of " + CodeText(code) + " is given twice");
            }
            continue;
        }
        struct Number {
            const char* name;
            int* value;
            int min, max;
        };
        const Number numbers[] = {
            {"first", &metrics.first, 0, 255},
            {"last", &metrics.last, 0, 255},
            {"height", &metrics.height, 1, 255},
            {"bytes-per-row", &metrics.bytes_per_row, 1, kMaxBytesPerRow},
            {"descent", &metrics.descent, 0, 255},
        };
        const Number* number = nullptr;
        for (const Number& n : numbers)
            if (keyword == n.name) number = &n;
        if (!number) return fail("unknown keyword '" + keyword + "'");
        int value = 0;
        if (words.size() != 1 || !ParseInt(words[0], value) || value < number->min ||
            value > number->max) {
            return fail(keyword + " needs a number from " + std::to_string(number->min) + " to " +
                        std::to_string(number->max));
        }
        *number->value = value;
    }

    auto missing = [&](const std::string& what) {
        error = "no " + what + " given";
        return false;
    };
    if (metrics.first < 0) return missing("first");
    if (metrics.last < 0) return missing("last");
    if (metrics.height == 0) return missing("height");
    if (metrics.bytes_per_row == 0) return missing("bytes-per-row");
    if (metrics.descent < 0) return missing("descent");
    if (metrics.first > metrics.last) {
        error = "first " + std::to_string(metrics.first) + " is after last " +
                std::to_string(metrics.last);
        return false;
    }
    if (metrics.descent > metrics.height) {
        error = "descent " + std::to_string(metrics.descent) + " is more than the height " +
                std::to_string(metrics.height);
        return false;
    }
    for (const auto& [code, width] : widths) {
        if (code < metrics.first || code > metrics.last) {
            error = "a width is given for " + CodeText(code) + ", outside first to last";
            return false;
        }
    }
    for (int code = metrics.first; code <= metrics.last; ++code) {
        auto it = widths.find(code);
        if (it == widths.end()) {
            error = "no width given for " + CodeText(code);
            return false;
        }
        metrics.widths.push_back(it->second);
    }
    return true;
}

bool BuildFont(const BdfFont& font, const FontMetrics& m, std::vector<uint8_t>& out,
               std::string& error) {
    out.clear();
    const int cell_width = 8 * m.bytes_per_row;
    if (font.box_h != m.height) {
        error = "the font's bounding box is " + std::to_string(font.box_h) +
                " rows high, the metrics require " + std::to_string(m.height);
        return false;
    }
    if (-font.box_y != m.descent) {
        error = "the font's bounding box reaches " + std::to_string(-font.box_y) +
                " rows below the baseline, the metrics require " + std::to_string(m.descent);
        return false;
    }
    if (font.box_w > cell_width || font.box_w <= cell_width - 8) {
        error = "the font's bounding box is " + std::to_string(font.box_w) +
                " pixels wide, the metrics require " + std::to_string(m.bytes_per_row) +
                " bytes per row (" + std::to_string(cell_width - 7) + " to " +
                std::to_string(cell_width) + " pixels)";
        return false;
    }

    std::vector<uint8_t> header(kFontHeaderSize, 0);
    for (const FontHeaderField& field : kFontHeaderFields) {
        auto it = font.properties.find(field.property);
        if (it == font.properties.end()) {
            error = "the font has no property " + std::string(field.property);
            return false;
        }
        std::vector<uint8_t> bytes;
        std::string expected;
        if (!ParseFieldValue(field, it->second, bytes, expected)) {
            error = "property " + std::string(field.property) + " is '" + it->second +
                    "', it needs " + expected;
            return false;
        }
        auto required = m.header.find(field.property);
        if (required != m.header.end() && required->second != bytes) {
            error = "property " + std::string(field.property) + " is " + FieldText(field, bytes) +
                    ", the metrics require " + FieldText(field, required->second);
            return false;
        }
        std::copy(bytes.begin(), bytes.end(), header.begin() + field.offset);
    }
    header[3] = static_cast<uint8_t>(m.first);
    header[4] = static_cast<uint8_t>(m.last);
    header[5] = static_cast<uint8_t>(m.height);
    header[6] = static_cast<uint8_t>(m.bytes_per_row);

    const int count = m.last - m.first + 1;
    const size_t record = 1 + static_cast<size_t>(m.height) * m.bytes_per_row;
    out = header;
    out.resize(kFontHeaderSize + count * record, 0);
    std::vector<const BdfGlyph*> seen(count, nullptr);
    const int ascent = m.height - m.descent;  // rows of the cell above the baseline

    for (const BdfGlyph& glyph : font.glyphs) {
        if (glyph.encoding == -1) continue;  // not part of the font's code range
        if (glyph.encoding < m.first || glyph.encoding > m.last) {
            error = GlyphText(glyph) + " is outside the range " + std::to_string(m.first) + " to " +
                    std::to_string(m.last);
            out.clear();
            return false;
        }
        const int index = glyph.encoding - m.first;
        if (seen[index]) {
            error = CodeText(glyph.encoding) + " has two glyphs, '" + seen[index]->name +
                    "' and '" + glyph.name + "'";
            out.clear();
            return false;
        }
        seen[index] = &glyph;
        const int advance = m.widths[index];
        if (glyph.dwidth != advance) {
            error = GlyphText(glyph) + " advances " + std::to_string(glyph.dwidth) +
                    " pixels, the metrics require " + std::to_string(advance);
            out.clear();
            return false;
        }
        uint8_t* rec = out.data() + kFontHeaderSize + index * record;
        rec[0] = static_cast<uint8_t>(advance);
        // Row 0 is the top of the cell; the glyph's box bottom lies bbx_y rows above the
        // baseline.
        const int top = ascent - (glyph.bbx_y + glyph.bbx_h);
        const int width = std::min(advance, cell_width);
        for (int r = 0; r < glyph.bbx_h; ++r) {
            for (int c = 0; c < glyph.bbx_w; ++c) {
                if (!(glyph.rows[r] & (0x80000000u >> c))) continue;
                const int y = top + r, x = glyph.bbx_x + c;
                if (y < 0 || y >= m.height || x < 0 || x >= width) {
                    error = GlyphText(glyph) + " has ink outside its cell of " +
                            std::to_string(width) + " x " + std::to_string(m.height) +
                            " pixels, at column " + std::to_string(x) + " of row " +
                            std::to_string(y);
                    out.clear();
                    return false;
                }
                rec[1 + y * m.bytes_per_row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    for (int index = 0; index < count; ++index) {
        if (!seen[index]) {
            error = "the font has no glyph for " + CodeText(m.first + index);
            out.clear();
            return false;
        }
    }
    return true;
}

bool IsCppIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

std::string FontCppSource(const std::vector<uint8_t>& font, const std::string& name,
                          const std::string& source) {
    std::ostringstream out;
    out << "// Generated by font_compiler from " << source << ". Do not edit.\n\n"
        << "namespace orlo {\n\n"
        << "extern const unsigned char " << name << "[];\n"
        << "extern const unsigned " << name << "_size;\n\n"
        << "const unsigned char " << name << "[] = {\n";
    char buf[8];
    for (size_t i = 0; i < font.size(); ++i) {
        if (i % 16 == 0) out << "   ";
        std::snprintf(buf, sizeof buf, " 0x%02X,", font[i]);
        out << buf;
        if (i % 16 == 15 || i + 1 == font.size()) out << "\n";
    }
    out << "};\n"
        << "const unsigned " << name << "_size = " << font.size() << ";\n\n"
        << "}  // namespace orlo\n";
    return out.str();
}

}  // namespace tools
