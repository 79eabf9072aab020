// help_compiler MANIFEST ASSETS-DIR OUT       builds the help file ORLO.HLP
// help_compiler --check MANIFEST ASSETS-DIR   checks the manifest and every source only
//
// The manifest (assets/help/help.manifest), one item a line, "#" starts a comment:
//
//   font BDF METRICS          the font the help text is shown in (the message font)
//   picture NAME XPM          a picture in the desktop palette; numbered from 0 in this order
//   note NAME TEXT            a note; numbered from 0 in this order
//   topic NUMBERS TEXT        a topic shown for each of NUMBERS (e.g. 31,92)
//
// Paths are relative to ASSETS-DIR. A text file holds one section a language, in language
// order: a line "[english]", the English lines, a line "[dutch]", the Dutch lines. Lines
// before the first section that start with "#" are comments; trailing empty lines of a
// section are dropped. Inside a topic's section a line "@picture NAME X Y" places a picture
// with its top-left corner at (X, Y) of the text area. Text is UTF-8; inside it:
//
//   {B} {b}  bold on / off      {I} {i} italic      {U} {u} underline
//   {F} {f}  grey               {H} {h} highlight colour        {{  a "{"
//   {jump N label}              a link to topic N (3 goes back, 7 and 8 page down and up)
//   {note NAME label}           a link that pops up the note NAME
//
// The compiler refuses what the help window could not show as written: characters that are
// not in the font (after UTF-8 to code page 437), the style escape as a character, a line
// wider than the text area (259 pixels, bold counted with its extra pixel), more lines than
// fit its height (331 pixels), pictures that are damaged or leave the text area, two links
// of a kind on a line, a note link before the jump link of its line, a link after bold text,
// "~" in a label or on a line with a link, "~CON" or "~NOT" as text, links to topics or notes
// that do not exist, the topic numbers 0, 1 and 3 (they mean the index, no help and resume),
// a number given twice, and a topic that cannot be reached from the index (topic 2) by
// following links. Nothing is written unless all is well.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/palettes.h"
#include "tools/bdf.h"
#include "tools/font_format.h"
#include "tools/help_format.h"
#include "tools/image_format.h"
#include "tools/output_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTextWidth = 259;   // the text area of the help window
constexpr int kTextHeight = 331;
constexpr const char* kLanguages[] = {"english", "dutch"};
constexpr int kLanguageCount = 2;

// Code page 437 for the characters above 126 that the fonts may hold, by Unicode value.
constexpr uint16_t kHighCharacters[] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB,
    0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6,
    0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC,
    0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB};  // codes 127-175

constexpr uint8_t kStyleEscape = 0x9D;

// The code page 437 byte of a Unicode character, or -1.
int Cp437(uint32_t u) {
    if (u >= 32 && u <= 126) return int(u);
    for (size_t i = 0; i < std::size(kHighCharacters); ++i)
        if (kHighCharacters[i] == u) return int(127 + i);
    return -1;
}

// Decodes one UTF-8 character at s[i], advancing i; false for malformed input.
bool NextUtf8(const std::string& s, size_t& i, uint32_t& u) {
    const uint8_t c = uint8_t(s[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    u = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t d = uint8_t(s[i + k]);
        if ((d & 0xC0) != 0x80) return false;
        u = u << 6 | (d & 0x3F);
    }
    i += size_t(extra) + 1;
    return true;
}

bool ParseNumber(const std::string& s, long max, long& value) {
    if (s.empty() || s.size() > 6) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

// A link as the source gives it, resolved once every topic and note is known.
struct PendingLink {
    std::string where;  // file:line for messages
    bool note;
    std::string target;  // a number (jump) or a note name
};

class Compiler {
public:
    Compiler(std::string manifest, fs::path assets)
        : manifest_(std::move(manifest)), assets_(std::move(assets)) {}

    bool Run(std::istream& in, std::vector<uint8_t>& out) {
        // Two passes: first every name and number (links may point forward), then the texts.
        struct Item {
            int line;
            std::vector<std::string> words;
        };
        std::vector<Item> items;
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::vector<std::string> words = tools::ManifestWords(text);
            if (!words.empty()) items.push_back({number, words});
        }
        std::vector<Item> declared;  // the items without faults, built in pass 2
        for (const Item& item : items) {
            where_ = manifest_ + ":" + std::to_string(item.line);
            const int errors = errors_;
            Declare(item.words);
            if (errors_ == errors) declared.push_back(item);
        }
        if (font_.empty()) {
            where_ = manifest_;
            Error("no \"font BDF METRICS\" line: the texts cannot be measured");
            return false;
        }
        data_.last_language = kLanguageCount - 1;
        for (const Item& item : declared) {
            where_ = manifest_ + ":" + std::to_string(item.line);
            Build(item.words);
        }
        if (errors_ == 0) CheckLinks();
        if (errors_ == 0) CheckReachable();
        if (errors_ != 0) return false;
        std::string error;
        if (!tools::WriteHelpFile(data_, out, error)) {
            where_ = manifest_;
            Error(error);
            return false;
        }
        return true;
    }

private:
    void Error(const std::string& message) {
        std::cerr << where_ << ": " << message << "\n";
        ++errors_;
    }

    std::string Source(const std::string& relative) {
        std::string error;
        const std::string path = tools::SourcePath(assets_, relative, error);
        if (path.empty()) Error(error);
        return path;
    }

    // Pass 1: the font, and the names and numbers of pictures, notes and topics.
    void Declare(const std::vector<std::string>& w) {
        const std::string& kind = w[0];
        if (kind == "font") {
            if (w.size() != 3) return Error("a font line is \"font BDF METRICS\"");
            LoadFont(w[1], w[2]);
        } else if (kind == "picture" || kind == "note") {
            if (w.size() != 3) return Error("a " + kind + " line is \"" + kind + " NAME FILE\"");
            auto& names = kind == "picture" ? picture_numbers_ : note_numbers_;
            if (names.count(w[1])) return Error(kind + " \"" + w[1] + "\" is given twice");
            const size_t n = names.size();
            names[w[1]] = uint16_t(n);
        } else if (kind == "topic") {
            if (w.size() != 3) return Error("a topic line is \"topic NUMBERS FILE\"");
            std::vector<uint16_t> numbers;
            std::istringstream list(w[1]);
            for (std::string part; std::getline(list, part, ',');) {
                long n = 0;
                if (!ParseNumber(part, 65535, n)) return Error("\"" + part + "\" is not a topic number");
                if (n == 0 || n == 1 || n == 3)
                    return Error("topic " + part + " cannot be shown: 0 means the index, 1 no "
                                 "help and 3 the topic shown last");
                if (!topic_numbers_.insert(uint16_t(n)).second)
                    return Error("topic " + part + " is given twice");
                numbers.push_back(uint16_t(n));
            }
            if (numbers.empty()) Error("a topic needs at least one number");
        } else {
            Error("unknown item \"" + kind + "\" (font, picture, note or topic)");
        }
    }

    void LoadFont(const std::string& bdf, const std::string& metrics) {
        const std::string bdf_path = Source(bdf), metrics_path = Source(metrics);
        if (bdf_path.empty() || metrics_path.empty()) return;
        std::string error;
        tools::FontMetrics m;
        std::ifstream metrics_in(metrics_path);
        if (!tools::ReadFontMetrics(metrics_in, m, error)) return Error(metrics + ": " + error);
        tools::BdfFont font;
        std::ifstream bdf_in(bdf_path);
        if (!tools::ReadBdf(bdf_in, font, error) || !tools::BuildFont(font, m, font_, error)) {
            font_.clear();
            return Error(bdf + ": " + error);
        }
    }

    int FontFirst() const { return font_[3]; }
    int FontLast() const { return font_[4]; }
    int Advance(uint8_t c) const {
        const size_t record = 1 + size_t(font_[5]) * font_[6];
        return font_[32 + size_t(c - FontFirst()) * record];
    }
    int BoldExtra() const { return font_[10]; }
    int LineHeight() const { return font_[24]; }

    // Pass 2: pictures, notes and topics in manifest order.
    void Build(const std::vector<std::string>& w) {
        const std::string& kind = w[0];
        if (kind == "picture") {
            Picture(w[2]);
        } else if (kind == "note") {
            current_topic_ = size_t(-1);
            std::vector<tools::HelpText> texts;
            if (ReadText(w[2], false, texts)) data_.notes.push_back(texts);
            else data_.notes.push_back({});
        } else if (kind == "topic") {
            tools::HelpTopic topic;
            std::istringstream list(w[1]);
            for (std::string part; std::getline(list, part, ',');) {
                long n = 0;
                if (ParseNumber(part, 65535, n)) topic.numbers.push_back(uint16_t(n));
            }
            const size_t index = data_.topics.size();
            texts_of_.push_back({});
            current_topic_ = index;
            if (ReadText(w[2], true, topic.texts)) data_.topics.push_back(topic);
            else data_.topics.push_back({});
        }
    }

    void Picture(const std::string& relative) {
        const std::string path = Source(relative);
        tools::IndexedImage image;
        if (!path.empty()) {
            std::ifstream in(path);
            std::string error;
            if (!tools::ReadXpm(in, orlo::DesktopPalette, image, error)) {
                Error(relative + ": " + error);
                image = {};
            } else if (image.width < 1 || image.width > 640 || image.height < 1 ||
                       image.height > 480) {
                Error(relative + ": a picture is 1 to 640 by 1 to 480 pixels");
                image = {};
            }
        }
        picture_sizes_.push_back({image.width, image.height});
        data_.pictures.push_back(image.width ? tools::EncodeImage(image) : std::vector<uint8_t>{});
    }

    // Reads a text file into one text a language; false (reported) when it is not usable.
    bool ReadText(const std::string& relative, bool topic, std::vector<tools::HelpText>& texts) {
        const std::string path = Source(relative);
        if (path.empty()) return false;
        std::ifstream in(path);
        const std::string outer = where_;
        const int errors = errors_;
        int section = -1;
        std::vector<std::vector<std::pair<int, std::string>>> lines(kLanguageCount);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            where_ = relative + ":" + std::to_string(number);
            if (!line.empty() && line[0] == '[' && line.back() == ']') {
                const std::string name = line.substr(1, line.size() - 2);
                if (section + 1 >= kLanguageCount || name != kLanguages[section + 1]) {
                    Error("expected the section [" +
                          std::string(section + 1 < kLanguageCount ? kLanguages[section + 1] : "")
                          + "] here (sections come in language order: english, dutch)");
                    break;
                }
                ++section;
                continue;
            }
            if (section < 0) {
                if (!line.empty() && line[0] != '#')
                    Error("text before the first section [english]");
                continue;
            }
            lines[section].push_back({number, line});
        }
        if (errors_ == errors && section != kLanguageCount - 1) {
            where_ = relative;
            Error("the text needs a section for every language: [english] and [dutch]");
        }
        texts.assign(kLanguageCount, {});
        const bool sections_read = errors_ == errors;
        for (int l = 0; l < kLanguageCount && sections_read; ++l) {
            auto& section_lines = lines[l];
            while (!section_lines.empty() && section_lines.back().second.empty())
                section_lines.pop_back();
            bold_ = false;
            for (const auto& [number, text] : section_lines) {
                where_ = relative + ":" + std::to_string(number);
                if (text.rfind("@picture", 0) == 0) {
                    if (!topic) Error("notes have no pictures");
                    else Placement(text, texts[l]);
                    continue;
                }
                std::string stored;
                if (Line(text, stored)) texts[l].lines.push_back(stored);
            }
            where_ = relative + " [" + kLanguages[l] + "]";
            const int max_lines = kTextHeight / LineHeight();
            if (int(texts[l].lines.size()) > max_lines)
                Error(std::to_string(texts[l].lines.size()) + " lines; " +
                      std::to_string(max_lines) + " fit the " + std::to_string(kTextHeight) +
                      "-pixel text area");
        }
        where_ = outer;
        return errors_ == errors;
    }

    void Placement(const std::string& text, tools::HelpText& out) {
        std::istringstream in(text);
        std::string directive, name, xs, ys, rest;
        in >> directive >> name >> xs >> ys;
        long x = 0, y = 0;
        if (!(in >> rest).fail() || !ParseNumber(xs, kTextWidth, x) ||
            !ParseNumber(ys, kTextHeight, y))
            return Error("a placement is \"@picture NAME X Y\" inside the text area");
        auto it = picture_numbers_.find(name);
        if (it == picture_numbers_.end()) return Error("no picture \"" + name + "\" in the manifest");
        // Pictures are built in manifest order; one declared later is not built yet.
        if (it->second >= picture_sizes_.size())
            return Error("picture \"" + name + "\" must come before the texts that place it");
        const auto [w, h] = picture_sizes_[it->second];
        if (w == 0) return;  // damaged, reported with the picture
        if (x + w > kTextWidth || y + h > kTextHeight)
            return Error("picture \"" + name + "\" (" + std::to_string(w) + " x " +
                         std::to_string(h) + ") at (" + xs + ", " + ys +
                         ") leaves the text area of " + std::to_string(kTextWidth) + " x " +
                         std::to_string(kTextHeight));
        out.placements.push_back({it->second, uint16_t(x), uint16_t(y)});
    }

    // One source line: the stored line (markers in place) after every check.
    bool Line(const std::string& text, std::string& stored) {
        const int errors = errors_;
        std::string shown;  // what the window shows: markers out, labels in
        struct Link {
            bool note;
            size_t at;  // where its label starts in `shown`
            std::string label;
        };
        std::vector<Link> links;
        bool bold_seen = bold_;  // bold on at the line start, or switched on in it
        bool plain_tilde = false;
        int width = 0;
        bool bold = bold_;
        auto add_char = [&](uint8_t c) {
            width += Advance(c) + (bold ? BoldExtra() : 0);
        };
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
                shown += '{';
                stored += '{';
                add_char('{');
                i += 2;
                continue;
            }
            if (text[i] == '{') {
                const size_t close = text.find('}', i);
                if (close == std::string::npos) {
                    Error("a \"{\" without its \"}\" (write \"{{\" for the character)");
                    return false;
                }
                const std::string code = text.substr(i + 1, close - i - 1);
                i = close + 1;
                if (code.size() == 1 && std::string("BbIiUuFfHh").find(code[0]) != std::string::npos) {
                    shown += char(kStyleEscape);
                    shown += code[0];
                    stored += char(kStyleEscape);
                    stored += code[0];
                    if (code[0] == 'B') bold = bold_seen = true;
                    if (code[0] == 'b') bold = false;
                    continue;
                }
                std::istringstream words(code);
                std::string kind, target;
                words >> kind >> target;
                std::string label;
                std::getline(words, label);
                if (!label.empty() && label[0] == ' ') label.erase(0, 1);
                if ((kind != "jump" && kind != "note") || target.empty()) {
                    Error("unknown code {" + code + "} (B, b, I, i, U, u, F, f, H, h, jump, note)");
                    continue;
                }
                const bool note = kind == "note";
                std::string label437;
                if (!Characters(label, label437)) continue;
                if (label437.empty()) Error("a link needs a label");
                if (label437.find('~') != std::string::npos)
                    Error("\"~\" in a link label (it would end the label)");
                if (label437.find(char(kStyleEscape)) != std::string::npos)
                    Error("a style code in a link label");
                for (const Link& l : links)
                    if (l.note == note) Error("a second " + kind + " link on one line (one of "
                                              "each kind a line)");
                if (!note && !links.empty() && links.back().note)
                    Error("a note link before the jump link of its line (the jump link comes "
                          "first)");
                if (bold_seen) Error("a link after bold text: its place would be measured "
                                     "without the bold pixels");
                links.push_back({note, shown.size(), label437});
                pending_.push_back({where_, note, target});
                uint16_t number = 0;
                if (note) {
                    auto it = note_numbers_.find(target);
                    if (it != note_numbers_.end()) number = it->second;
                } else {
                    long n = 0;
                    if (ParseNumber(target, 65535, n)) number = uint16_t(n);
                    if (current_topic_ < texts_of_.size()) texts_of_[current_topic_].insert(number);
                }
                shown += label437;
                stored += note ? tools::NoteLink(number, label437) : tools::JumpLink(number, label437);
                for (char c : label437) add_char(uint8_t(c));
                continue;
            }
            const size_t start = i;
            uint32_t u = 0;
            if (!NextUtf8(text, i, u)) {
                Error("not UTF-8");
                return false;
            }
            std::string one;
            if (!Characters(text.substr(start, i - start), one)) continue;
            if (one == "~") plain_tilde = true;
            shown += one;
            stored += one;
            add_char(uint8_t(one[0]));
        }
        bold_ = bold;
        for (const char* marker : {"~CON", "~NOT"}) {
            // A marker in the text itself: the labels are checked for "~" already.
            if (plain_tilde && shown.find(marker) != std::string::npos)
                Error(std::string("\"") + marker + "\" as text would be read as a link");
        }
        if (plain_tilde && !links.empty())
            Error("\"~\" on a line with a link (it could be taken for the end of the label)");
        if (width > kTextWidth)
            Error("the line is " + std::to_string(width) + " pixels wide; the text area is " +
                  std::to_string(kTextWidth));
        for (const Link& l : links) {
            int x = 0;
            for (size_t k = 0; k < l.at; ++k) {
                const uint8_t c = uint8_t(shown[k]);
                if (c == kStyleEscape) {
                    ++k;
                    continue;
                }
                x += Advance(c);
            }
            int w = 0;
            for (char c : l.label) w += Advance(uint8_t(c));
            if (x + w + 1 > kTextWidth - 1)
                Error("the link \"" + l.label + "\" reaches past the text area");
        }
        if (stored.size() > 255)
            Error("the line takes " + std::to_string(stored.size()) + " bytes stored; at most 255");
        return errors_ == errors;
    }

    // UTF-8 to code page 437, refusing what the font does not hold.
    bool Characters(const std::string& utf8, std::string& out) {
        size_t i = 0;
        while (i < utf8.size()) {
            uint32_t u = 0;
            if (!NextUtf8(utf8, i, u)) {
                Error("not UTF-8");
                return false;
            }
            const int c = Cp437(u);
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", unsigned(u));
            if (c == kStyleEscape) {
                Error(std::string("the character ") + name +
                      " is the style escape; write styles as {B} and the like");
                return false;
            }
            if (c < FontFirst() || c > FontLast()) {
                Error(std::string("the character ") + name + " is not in the help font");
                return false;
            }
            out += char(c);
        }
        return true;
    }

    void CheckLinks() {
        for (const PendingLink& l : pending_) {
            where_ = l.where;
            if (l.note) {
                if (!note_numbers_.count(l.target)) Error("no note \"" + l.target + "\"");
                continue;
            }
            long n = 0;
            if (!ParseNumber(l.target, 65535, n))
                Error("\"" + l.target + "\" is not a topic number");
            else if (n != 3 && n != 7 && n != 8 && !topic_numbers_.count(uint16_t(n)))
                Error("no topic " + l.target);
        }
    }

    // Every topic can be reached from the index by following jump links.
    void CheckReachable() {
        std::map<uint16_t, size_t> text_of;
        for (size_t t = 0; t < data_.topics.size(); ++t)
            for (uint16_t n : data_.topics[t].numbers) text_of[n] = t;
        where_ = manifest_;
        if (!text_of.count(2)) return Error("no topic 2, the index");
        std::set<size_t> seen{text_of[2]};
        std::vector<size_t> todo{text_of[2]};
        while (!todo.empty()) {
            const size_t t = todo.back();
            todo.pop_back();
            for (uint16_t n : texts_of_[t])
                if (auto it = text_of.find(n); it != text_of.end() && seen.insert(it->second).second)
                    todo.push_back(it->second);
        }
        for (const auto& [n, t] : text_of)
            if (!seen.count(t)) Error("topic " + std::to_string(n) + " cannot be reached from the index");
    }

    std::string manifest_;
    fs::path assets_;
    std::string where_;
    int errors_ = 0;
    std::vector<uint8_t> font_;
    std::map<std::string, uint16_t> picture_numbers_, note_numbers_;
    std::vector<std::pair<int, int>> picture_sizes_;
    std::set<uint16_t> topic_numbers_;
    std::vector<PendingLink> pending_;
    std::vector<std::set<uint16_t>> texts_of_;  // jump targets of each topic text
    size_t current_topic_ = size_t(-1);
    bool bold_ = false;  // bold carried from the line before (one cursor draws all lines)
    tools::HelpFileData data_;
};

}  // namespace

int main(int argc, char** argv) {
    return tools::ManifestCompilerMain(
        argc, argv, "help_compiler",
        [](std::istream& in, const std::string& manifest, const std::string& assets,
           std::vector<uint8_t>& bytes) { return Compiler(manifest, assets).Run(in, bytes); });
}
