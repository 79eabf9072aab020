/*
 * Reads a BDF bitmap font from a text stream and, as a separate step, packs such a font into 256
 * text-mode cells of 8x16 pixels. The parser works line by line: Next leaves the current line
 * split in keyword_ and rest_, and the section methods read these shared members. Each section
 * method consumes lines up to its own end keyword and then hands control back to the loop that
 * called it. The first error fills the error string and travels up as false, leaving the font
 * partly filled.
 */
#include "tools/bdf.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace tools {
namespace {

constexpr int kMaxGlyphWidth = 32;  // a row is held in one uint32_t

// The result points into the caller's characters and is valid only while they are. Line ends are
// not stripped here; Next deals with those.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whitespace-separated decimal integers; false on anything else.
bool ParseInts(std::string_view text, std::vector<int>& out) {
    // Empty text gives an empty list and true, so it is the caller's count check that catches
    // missing numbers.
    out.clear();
    text = Trim(text);
    while (!text.empty()) {
        size_t end = text.find_first_of(" \t");
        std::string_view token = text.substr(0, end);
        int value = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The end pointer must reach the end of the token, or "12x" would pass as 12. A number too
        // large for int is reported through ec.
        if (ec != std::errc() || ptr != token.data() + token.size()) return false;
        out.push_back(value);
        text = end == std::string_view::npos ? std::string_view() : Trim(text.substr(end));
    }
    return true;
}

// Two digits are the minimum, not the limit: 10 gives 0x0A and 255 gives 0xFF. Callers here pass
// only 0 to 255, which fits the buffer with room to spare.
std::string Hex2(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", value);
    return buf;
}

// Reads one font per object. The stream, font and error string are held by reference, so they must
// outlive the parser.
class Parser {
  public:
    Parser(std::istream& in, BdfFont& font, std::string& error)
        : in_(in), font_(font), error_(error) {}

    bool Run();

  private:
    // The next line, split into keyword and the rest; false at the end of the input.
    bool Next() {
        if (!std::getline(in_, line_)) return false;
        ++line_no_;
        // Files with CR LF line ends leave the CR on the line; without this a bare ENDCHAR would
        // not match its keyword.
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        std::string_view view = Trim(line_);
        size_t space = view.find_first_of(" \t");
        keyword_ = std::string(view.substr(0, space));
        // "DWIDTH 8 0" becomes keyword "DWIDTH" and rest "8 0". Both are copies and last until the
        // next call of Next. A blank line gives an empty keyword, which Skippable accepts.
        rest_ =
            space == std::string_view::npos ? std::string() : std::string(Trim(view.substr(space)));
        return true;
    }
    bool Skippable() const { return keyword_.empty() || keyword_ == "COMMENT"; }

    // Returns false so that a caller can report and leave in one statement. The line named is the
    // last one read.
    bool Fail(const std::string& message) {
        error_ = "line " + std::to_string(line_no_) + ": " + message;
        return false;
    }
    // A failed read does not advance line_no_, so the message names the last line that exists.
    bool FailAtEnd(const std::string& message) {
        error_ = "line " + std::to_string(line_no_) + ": unexpected end of file, " + message;
        return false;
    }

    // The integers after the keyword: exactly `count`, or `count` to `max_count`.
    bool Ints(std::vector<int>& values, size_t count, size_t max_count = 0) {
        // With max_count left at 0 the range shrinks to exactly count. ENCODING passes 1 and 2,
        // which makes the message read "1 or 2 integers".
        if (max_count < count) max_count = count;
        if (!ParseInts(rest_, values) || values.size() < count || values.size() > max_count) {
            std::string expected = std::to_string(count);
            if (max_count > count) expected += " or " + std::to_string(max_count);
            expected += max_count == 1 ? " integer" : " integers";
            return Fail(keyword_ + " needs " + expected + ", got '" + rest_ + "'");
        }
        return true;
    }

    bool Header();
    bool Properties(int count);
    bool Glyph(int default_dwidth, bool has_default_dwidth);
    bool BitmapRow(BdfGlyph& glyph);

    std::istream& in_;
    BdfFont& font_;
    std::string& error_;
    std::string line_;
    std::string keyword_;
    std::string rest_;
    int line_no_ = 0;
    // Set by Properties when the font states these values; Header derives from the bounding box
    // whichever is missing.
    bool has_ascent_ = false, has_descent_ = false;
};

bool Parser::Run() {
    // Anything the caller's font held before is dropped, even if the input turns out not to be a
    // font.
    font_ = BdfFont();
    while (true) {
        if (!Next()) {
            if (line_no_ == 0) {
                error_ = "empty file, not a BDF font";
                return false;
            }
            return FailAtEnd("not a BDF file (no STARTFONT)");
        }
        if (!Skippable()) break;
    }
    if (keyword_ != "STARTFONT")
        return Fail("not a BDF file: expected STARTFONT, got '" + keyword_ + "'");
    // rfind with position 0 is a prefix test: "2.1" and "2.2" pass, "2" and "12.0" do not.
    if (rest_.rfind("2.", 0) != 0) return Fail("unsupported BDF version '" + rest_ + "'");
    return Header();
}

// Works in two passes over the remaining lines: global settings up to CHARS, then glyphs up to
// ENDFONT. Unknown keywords are ignored in the first pass but are errors in the second.
bool Parser::Header() {
    bool has_box = false;
    bool has_default_dwidth = false;
    int default_dwidth = 0;
    std::vector<int> v;
    while (true) {
        if (!Next()) return FailAtEnd("missing CHARS");
        if (Skippable()) continue;
        if (keyword_ == "FONT") {
            font_.name = rest_;
        } else if (keyword_ == "FONTBOUNDINGBOX") {
            if (!Ints(v, 4)) return false;
            if (v[0] < 0 || v[1] < 0) return Fail("negative FONTBOUNDINGBOX size");
            font_.box_w = v[0], font_.box_h = v[1], font_.box_x = v[2], font_.box_y = v[3];
            has_box = true;
        } else if (keyword_ == "DWIDTH") {  // a default for glyphs without their own
            if (!Ints(v, 2)) return false;
            default_dwidth = v[0];
            has_default_dwidth = true;
        } else if (keyword_ == "STARTPROPERTIES") {
            if (!Ints(v, 1)) return false;
            // Properties reads on from the current line and returns with ENDPROPERTIES as the last
            // line consumed, so this loop simply continues after the block.
            if (!Properties(v[0])) return false;
        } else if (keyword_ == "STARTCHAR") {
            return Fail("STARTCHAR before CHARS");
        } else if (keyword_ == "CHARS") {
            if (!Ints(v, 1)) return false;
            // The box has to be known by now, because the fallback ascent and descent below are
            // computed from it.
            if (!has_box) return Fail("CHARS before FONTBOUNDINGBOX");
            break;
        }
        // SIZE, METRICSSET, SWIDTH and the like carry nothing a bitmap needs.
    }
    // The CHARS branch is the only one that breaks out of the loop, so v still holds its count.
    // The line number is kept because a mismatch shows only at ENDFONT, many lines later.
    const int chars = v[0];
    const int chars_line = line_no_;

    // A box 16 high with a y offset of -4 gives ascent 16 - 4 = 12 and descent 4, which together
    // make up the box height.
    if (!has_ascent_) font_.ascent = font_.box_h + font_.box_y;
    if (!has_descent_) font_.descent = -font_.box_y;

    while (true) {
        if (!Next()) return FailAtEnd("missing ENDFONT");
        if (Skippable()) continue;
        if (keyword_ == "STARTCHAR") {
            if (!Glyph(default_dwidth, has_default_dwidth)) return false;
        } else if (keyword_ == "ENDFONT") {
            // Reading stops here; whatever follows ENDFONT stays in the stream.
            break;
        } else {
            return Fail("expected STARTCHAR or ENDFONT, got '" + keyword_ + "'");
        }
    }
    if (static_cast<int>(font_.glyphs.size()) != chars) {
        return Fail("CHARS on line " + std::to_string(chars_line) + " says " +
                    std::to_string(chars) + " glyphs, the file has " +
                    std::to_string(font_.glyphs.size()));
    }
    return true;
}

// ENDPROPERTIES ends the block, not the count, which is only compared afterwards. Blank and
// COMMENT lines are not counted; a repeated name counts each time, while the last value is the one
// kept.
bool Parser::Properties(int count) {
    const int start_line = line_no_;
    int seen = 0;
    while (true) {
        if (!Next()) return FailAtEnd("missing ENDPROPERTIES");
        if (Skippable()) continue;
        if (keyword_ == "ENDPROPERTIES") break;
        std::string value = rest_;
        if (!value.empty() && value.front() == '"') {
            // A quoted string; a doubled quote stands for one quote character.
            std::string text;
            // Starts behind the opening quote. For "a""b" the loop takes a, turns the doubled
            // quote into one, takes b and stops at the closing quote, giving a"b.
            size_t i = 1;
            bool closed = false;
            while (i < value.size()) {
                if (value[i] == '"') {
                    if (i + 1 < value.size() && value[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    // The closing quote must be the last character; rest_ is already trimmed, so
                    // trailing blanks do no harm, but further text after the quote is an error.
                    closed = i + 1 == value.size();
                    break;
                }
                text += value[i++];
            }
            if (!closed) return Fail("badly quoted value of property " + keyword_);
            value = text;
        }
        if (keyword_ == "FONT_ASCENT" || keyword_ == "FONT_DESCENT") {
            std::vector<int> v;
            // This tests the value after unquoting, so a quoted number is accepted as well.
            if (!ParseInts(value, v) || v.size() != 1) {
                return Fail("property " + keyword_ + " is not an integer: '" + value + "'");
            }
            if (keyword_ == "FONT_ASCENT") {
                font_.ascent = v[0], has_ascent_ = true;
            } else {
                font_.descent = v[0], has_descent_ = true;
            }
        }
        font_.properties[keyword_] = value;
        ++seen;
    }
    if (seen != count) {
        return Fail("STARTPROPERTIES on line " + std::to_string(start_line) + " says " +
                    std::to_string(count) + " properties, " + std::to_string(seen) + " follow");
    }
    return true;
}

// Entered with STARTCHAR as the current line, so rest_ is the glyph's name. The glyph is built
// locally and appended only after all checks, so the font never holds a half-read one.
bool Parser::Glyph(int default_dwidth, bool has_default_dwidth) {
    BdfGlyph glyph;
    glyph.name = rest_;
    glyph.dwidth = default_dwidth;
    const std::string start = "glyph '" + glyph.name + "' (line " + std::to_string(line_no_) + ")";
    // A default from the header counts as a width already given; the glyph's own DWIDTH replaces
    // it.
    bool has_encoding = false, has_dwidth = has_default_dwidth, has_bbx = false;
    bool in_bitmap = false;
    std::vector<int> v;
    while (true) {
        if (!Next()) return FailAtEnd("missing ENDCHAR of " + start);
        // The end keywords are tested before the bitmap rows, since in the bitmap every other line
        // is taken as a row.
        if (keyword_ == "ENDCHAR") break;
        if (keyword_ == "STARTCHAR" || keyword_ == "ENDFONT") {
            return Fail("missing ENDCHAR of " + start + " before " + keyword_);
        }
        // This comes before the Skippable test, so a blank or COMMENT line among the rows reaches
        // BitmapRow and is rejected there.
        if (in_bitmap) {
            if (!BitmapRow(glyph)) return false;
            continue;
        }
        if (Skippable()) continue;
        if (keyword_ == "ENCODING") {
            if (!Ints(v, 1, 2)) return false;
            // "-1 n" marks a glyph outside the standard encoding.
            if (v[0] < -1) return Fail("bad ENCODING " + rest_);
            // Of "-1 200" only the -1 is kept, and BuildTextCells later passes over such a glyph.
            glyph.encoding = v[0];
            has_encoding = true;
        } else if (keyword_ == "DWIDTH") {
            if (!Ints(v, 2)) return false;
            glyph.dwidth = v[0];
            has_dwidth = true;
        } else if (keyword_ == "BBX") {
            if (!Ints(v, 4)) return false;
            if (v[0] < 0 || v[1] < 0) return Fail("negative BBX size in " + start);
            if (v[0] > kMaxGlyphWidth) {
                return Fail(start + " is " + std::to_string(v[0]) + " pixels wide, at most " +
                            std::to_string(kMaxGlyphWidth) + " are supported");
            }
            glyph.bbx_w = v[0], glyph.bbx_h = v[1], glyph.bbx_x = v[2], glyph.bbx_y = v[3];
            has_bbx = true;
        } else if (keyword_ == "BITMAP") {
            // BitmapRow checks each row against the BBX width and height, so both have to be known
            // before the first row.
            if (!has_bbx) return Fail("BITMAP before BBX in " + start);
            in_bitmap = true;
        }
        // SWIDTH, SWIDTH1, DWIDTH1 and VVECTOR are not needed for bitmaps.
    }
    if (!has_encoding) return Fail(start + " has no ENCODING");
    if (!has_dwidth) return Fail(start + " has no DWIDTH");
    if (!has_bbx) return Fail(start + " has no BBX");
    // Surplus rows were already refused by BitmapRow, so this catches only too few. A glyph of
    // height 0 may leave out BITMAP altogether.
    if (static_cast<int>(glyph.rows.size()) != glyph.bbx_h) {
        return Fail(start + " has " + std::to_string(glyph.rows.size()) + " of the " +
                    std::to_string(glyph.bbx_h) + " BITMAP rows its BBX gives");
    }
    font_.glyphs.push_back(std::move(glyph));
    return true;
}

// Next has split the row like any other line, so the hex digits are in keyword_ and rest_ must be
// empty. Rows are stored top first, with the leftmost pixel in bit 31.
bool Parser::BitmapRow(BdfGlyph& glyph) {
    const std::string& hex = keyword_;
    const std::string where = " in glyph '" + glyph.name + "'";
    if (static_cast<int>(glyph.rows.size()) == glyph.bbx_h) {
        return Fail("more BITMAP rows than the BBX height " + std::to_string(glyph.bbx_h) + where);
    }
    if (!rest_.empty()) return Fail("bad BITMAP row '" + line_ + "'" + where);
    // Each row is padded to whole bytes; longer padding is accepted up to 32 bits.
    const size_t needed = static_cast<size_t>((glyph.bbx_w + 7) / 8 * 2);
    // A width of 9 needs (9 + 7) / 8 = 2 bytes, so 4 digits; more than 8 digits would not fit the
    // 32-bit value.
    if (hex.size() < needed || hex.size() % 2 != 0 || hex.size() > 8) {
        return Fail("bad BITMAP row '" + hex + "'" + where + ": expected " +
                    std::to_string(needed) + " hex digits");
    }
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // Conversion stops at the first character that is not a hex digit, so the end pointer has to
    // be checked too.
    if (ec != std::errc() || ptr != hex.data() + hex.size()) {
        return Fail("bad BITMAP row '" + hex + "'" + where + ": not hexadecimal");
    }
    // Shifts the first digit to the top of the word: "3C" is moved left by 32 - 8 = 24 bits and
    // becomes 0x3C000000. Eight digits fill the word already.
    const uint32_t row = hex.size() == 8 ? value : value << (32 - 4 * hex.size());
    // The mask covers the bits right of the glyph: for width 5 it is 0x07FFFFFF. Width 32 is
    // handled apart because shifting a 32-bit value by 32 is undefined.
    const uint32_t outside = glyph.bbx_w >= 32 ? 0 : ~0u >> glyph.bbx_w;
    if (row & outside) {
        return Fail("bad BITMAP row '" + hex + "'" + where + ": pixels beyond the BBX width " +
                    std::to_string(glyph.bbx_w));
    }
    glyph.rows.push_back(row);
    return true;
}

}  // namespace

bool ReadBdf(std::istream& in, BdfFont& font, std::string& error) {
    return Parser(in, font, error).Run();
}

// Every code from 0 to 255 must be present exactly once, 8 pixels in advance, with its ink inside
// the cell. The first violation ends the call, and by then cells may be partly filled; only a
// wrong bounding box leaves them untouched.
bool BuildTextCells(const BdfFont& font, TextCells& cells, std::string& error) {
    constexpr int kWidth = 8, kHeight = 16;
    if (font.box_w != kWidth || font.box_h != kHeight) {
        error = "the font's bounding box is " + std::to_string(font.box_w) + "x" +
                std::to_string(font.box_h) + ", text-mode cells are 8x16";
        return false;
    }
    // Pixels are ORed in below, so the cells must start out blank.
    for (auto& cell : cells) cell.fill(0);
    // Remembers which glyph claimed each code, to name both in a duplicate error and to find the
    // gaps at the end. The pointers refer into font.glyphs, which does not change here.
    std::array<const BdfGlyph*, 256> seen{};
    for (const BdfGlyph& glyph : font.glyphs) {
        if (glyph.encoding == -1) continue;  // not part of the code page
        const std::string which = "glyph '" + glyph.name + "'";
        // The encoding indexes both seen and cells below, so the range has to be settled first.
        if (glyph.encoding < 0 || glyph.encoding > 255) {
            error = which + ": encoding " + std::to_string(glyph.encoding) +
                    " is outside the code page (0-255)";
            return false;
        }
        const std::string code = Hex2(glyph.encoding);
        if (seen[glyph.encoding]) {
            error = "encoding " + code + " appears twice: glyphs '" + seen[glyph.encoding]->name +
                    "' and '" + glyph.name + "'";
            return false;
        }
        seen[glyph.encoding] = &glyph;
        if (glyph.dwidth != kWidth) {
            error = which + " (" + code + ") advances " + std::to_string(glyph.dwidth) +
                    " pixels, text-mode cells are 8 wide";
            return false;
        }
        // Row 0 of the cell is the top of the bounding box.
        const int top = (font.box_y + font.box_h) - (glyph.bbx_y + glyph.bbx_h);
        // With box_y -4 and box_h 16 the cell's top edge lies at 12; a glyph 9 high at bbx_y 0
        // ends at 9, so top is 3. Horizontally, bbx_x 1 in a box starting at 0 gives left 1.
        const int left = glyph.bbx_x - font.box_x;
        for (int r = 0; r < static_cast<int>(glyph.rows.size()); ++r) {
            for (int c = 0; c < glyph.bbx_w; ++c) {
                if (!(glyph.rows[r] & (0x80000000u >> c))) continue;
                const int y = top + r, x = left + c;
                // Only set pixels are tested, so a BBX may reach beyond the cell as long as the
                // part outside is blank.
                if (y < 0 || y >= kHeight || x < 0 || x >= kWidth) {
                    error = which + " (" + code + ") has ink outside the 8x16 cell";
                    return false;
                }
                // Bit 7 is the leftmost pixel: x = 0 sets 0x80 and x = 7 sets 0x01.
                cells[glyph.encoding][y] |= static_cast<uint8_t>(0x80 >> x);
            }
        }
    }
    std::string missing;
    int missing_count = 0;
    for (int i = 0; i < 256; ++i) {
        if (seen[i]) continue;
        // Only the first eight codes are listed, but all are counted: with ten missing, the
        // message ends in "... (10 in all)".
        if (missing_count < 8) missing += (missing.empty() ? "" : ", ") + Hex2(i);
        ++missing_count;
    }
    if (missing_count) {
        error = "missing encodings: " + missing +
                (missing_count > 8 ? ", ... (" + std::to_string(missing_count) + " in all)" : "");
        return false;
    }
    return true;
}

}  // namespace tools
