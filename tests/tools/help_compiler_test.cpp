// The help compiler: a small source tree compiled and read back with the program's own
// reader, and every source it must refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/help_text.h"
#include "tests/help/help_fixture.h"
#include "tests/tools/temp_dir.h"
#include "tools/help_format.h"

namespace orlo::test {
namespace {

namespace fs = std::filesystem;

// A w x h picture: a black first column, the rest in `colour` (one outside the palette is refused).
std::string Xpm(int w, int h, const char* colour = "#FF0000") {
    // The header line reads width, height, two colours, one character per pixel. Xpm(3, 1) gives
    // the single row "krr". The width must be at least 1, since w - 1 is turned into an unsigned
    // length.
    std::string s = "/* XPM */\nstatic char *p[] = {\n\"" + std::to_string(w) + " " +
                    std::to_string(h) + " 2 1\",\n\"k c #000000\",\n\"r c " + colour + "\",\n";
    for (int y = 0; y < h; ++y) s += "\"k" + std::string(size_t(w - 1), 'r') + "\",\n";
    return s + "};\n";
}

// Keeps a whole help source tree in memory, in files_ and manifest_. A test edits these, Compile
// writes them out and runs the tool, and Load reads the result back as the program would.
class HelpCompilerTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        src_ = dir_ / "src";
        fs::create_directories(src_ / "fonts");
        fs::create_directories(src_ / "help");
        for (const char* f : {"message.bdf", "message.metrics"})
            fs::copy_file(fs::path(FONTS_DIR) / f, src_ / "fonts" / f);
        files_["help/picture.xpm"] = Xpm(30, 20);
        // A jump to topic 3 is valid in a text although no source file may define that number. The
        // empty lines before [dutch] are there to be dropped by the compiler.
        files_["help/index.txt"] =
            "# the index\n[english]\n{B}Index{b}\n{jump 12 Twelve} and {note term a term}\n"
            "{jump 3 Back}\n\n\n[dutch]\nInhoud\n{jump 12 Twaalf}\n";
        files_["help/twelve.txt"] =
            "[english]\n@picture pic 10 20\nCafé {U}twelve{u}\n[dutch]\nTwaalf \xc3\xa9\xc3\xa9n\n";
        files_["help/term.txt"] = "[english]\nA term.\n[dutch]\nEen term.\n";
        // Order matters for notes: the first one listed becomes number 0, which is how the tests
        // load it. Topic 2 is the index, and 12,40 gives one text two numbers.
        manifest_ = {"font fonts/message.bdf fonts/message.metrics", "picture pic help/picture.xpm",
                     "note term help/term.txt", "topic 2 help/index.txt",
                     "topic 12,40 help/twelve.txt"};
    }

    // Writes every source again on each call, so a file spoiled by an earlier case is put right as
    // soon as files_ is. Returns the tool's result, with its messages in log_.
    int Compile() {
        std::string m;
        for (const std::string& line : manifest_) m += line + "\n";
        std::ofstream(src_ / "help" / "help.manifest") << m;
        // Binary mode keeps the bytes exactly as given, which the case with invalid UTF-8 depends
        // on.
        for (const auto& [name, text] : files_) std::ofstream(src_ / name, std::ios::binary) << text;
        return RunTool(std::string(HELP_COMPILER) + " " + (src_ / "help/help.manifest").string() +
                           " " + src_.string() + " " + (dir_ / "ORLO.HLP").string(),
                       (dir_ / "log").string(), log_);
    }

    // Returns the lines of a topic or note in the current language and leaves the number of its
    // pictures in pictures_. A note gets no viewer, as it cannot have pictures.
    std::vector<std::string> Load(uint16_t number, bool topic) {
        Group viewer(Rect{{0, 0}, {258, 330}});
        LoadTopic(number, topic ? &viewer : nullptr, catalog, MessageFont());
        pictures_ = 0;
        // The comparison binds tighter than +=, so each picture view adds 1 and any other view 0.
        viewer.ForEach([this](View* v) { pictures_ += dynamic_cast<PictureView*>(v) != nullptr; });
        std::vector<std::string> lines = Lines();
        // The lines have been copied by now; clearing the catalog lets the next Load start empty.
        catalog.ClearLines();
        return lines;
    }

    fs::path src_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> manifest_;
    std::string log_;
    int pictures_ = 0;
};

TEST_F(HelpCompilerTest, WhatItWritesTheProgramReadsBack) {
    ASSERT_EQ(Compile(), 0) << log_;
    ASSERT_TRUE(OpenHelpFile());
    // Languages count from 0, so 1 as the last means two of them.
    EXPECT_EQ(Help.LastLanguage, 1);
    // Both numbers must lead to the same stored topic, while a number that is not in the file
    // gives 0.
    EXPECT_EQ(FindTopic(12), FindTopic(40));
    EXPECT_EQ(FindTopic(13), 0u);
    EXPECT_EQ(Load(12, true), (std::vector<std::string>{"Caf\x82 \x9DUtwelve\x9Du"}));
    EXPECT_EQ(pictures_, 1);
    // 0x9D followed by a letter is a style change. The literals are split after \x9D because B and
    // b are hexadecimal digits and would be taken into the escape.
    EXPECT_EQ(Load(2, true),
              (std::vector<std::string>{"\x9D" "BIndex\x9D" "b", tools::JumpLink(12, "Twelve") +
                                        " and " + tools::NoteLink(0, "a term"),
                                        tools::JumpLink(3, "Back")}))
        << "trailing empty lines are dropped";
    EXPECT_EQ(Load(0, false), std::vector<std::string>{"A term."});
    // The language is looked up at each load, so the open file serves both. The Dutch text of
    // topic 12 has no picture, hence the count of 0 after it.
    Config.Settings.Language = LanguageDutch;
    EXPECT_EQ(Load(12, true), std::vector<std::string>{"Twaalf \x82\x82n"});
    EXPECT_EQ(pictures_, 0);
    EXPECT_EQ(Load(0, false), std::vector<std::string>{"Een term."});
}

TEST_F(HelpCompilerTest, RefusesWhatTheWindowCouldNotShow) {
    struct Case {
        const char* what;
        std::string file;  // replaced
        std::string text;
        const char* message;
    };
    const std::string wide(44, 'a');  // 44 x 6 = 264 pixels
    // In bold each character takes one pixel more, so this line grows from 258 to 258 + 43 = 301.
    // The bold case has the same line in plain type under [dutch], where it fits.
    const std::string fits(43, 'a');  // 258
    std::string many_lines = "[english]\n";
    for (int i = 0; i < 21; ++i) many_lines += "line\n";
    many_lines += "[dutch]\nx\n";
    // Messages are matched as parts of the log. The picture case counts on the 30 pixels of
    // picture.xpm: placed at 230 it would end at 260, past the 258 of the viewer.
    const std::vector<Case> cases = {
        {"a character outside the font", "help/term.txt", "[english]\n\xe2\x82\xac\n[dutch]\nx\n",
         "U+20AC is not in the help font"},
        {"the style escape as a character", "help/term.txt", "[english]\n\xc2\xa5\n[dutch]\nx\n",
         "is the style escape"},
        {"not UTF-8", "help/term.txt", "[english]\n\xff\n[dutch]\nx\n", "not UTF-8"},
        {"an unknown code", "help/term.txt", "[english]\n{Q}\n[dutch]\nx\n", "unknown code {Q}"},
        {"a line too wide", "help/term.txt", "[english]\n" + wide + "\n[dutch]\nx\n",
         "264 pixels wide"},
        {"bold counts its extra pixel", "help/term.txt",
         "[english]\n{B}" + fits + "{b}\n[dutch]\n" + fits + "\n", "301 pixels wide"},
        {"too many lines", "help/term.txt", many_lines, "21 lines; 20 fit"},
        {"an unknown topic", "help/twelve.txt", "[english]\n{jump 13 x}\n[dutch]\nx\n", "no topic 13"},
        {"an unknown note", "help/twelve.txt", "[english]\n{note nothing x}\n[dutch]\nx\n",
         "no note \"nothing\""},
        {"\"~\" in a label", "help/twelve.txt", "[english]\n{jump 2 a~b}\n[dutch]\nx\n",
         "\"~\" in a link label"},
        {"a marker as text", "help/twelve.txt", "[english]\nthe ~CON marker\n[dutch]\nx\n",
         "\"~CON\" as text"},
        {"two links of a kind", "help/twelve.txt", "[english]\n{jump 2 a} {jump 2 b}\n[dutch]\nx\n",
         "a second jump link"},
        {"the note link first", "help/twelve.txt",
         "[english]\n{note term a} {jump 2 b}\n[dutch]\nx\n", "a note link before the jump link"},
        {"bold before a link", "help/twelve.txt", "[english]\n{B}Bold{b} {jump 2 b}\n[dutch]\nx\n",
         "a link after bold text"},
        {"bold carried from the line before", "help/twelve.txt",
         "[english]\n{B}Bold\n{jump 2 b}\n[dutch]\nx\n", "a link after bold text"},
        {"a picture leaving the text area", "help/twelve.txt",
         "[english]\n@picture pic 230 0\n[dutch]\nx\n", "leaves the text area"},
        {"a note with a picture", "help/term.txt", "[english]\n@picture pic 0 0\n[dutch]\nx\n",
         "notes have no pictures"},
        {"a damaged picture", "help/picture.xpm", Xpm(30, 20, "#123456"), "help/picture.xpm"},
        {"a language missing", "help/term.txt", "[english]\nx\n", "[english] and [dutch]"},
        {"the languages in the wrong order", "help/term.txt", "[dutch]\nx\n[english]\nx\n",
         "expected the section [english]"},
        {"a topic the index cannot reach", "help/index.txt", "[english]\nIndex\n[dutch]\nInhoud\n",
         "topic 12 cannot be reached from the index"},
    };
    const auto files = files_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the sound sources, so a case differs from them in one file.
        files_ = files;
        files_[c.file] = c.text;
        // Without this, an output left by an earlier run could be taken for one written despite
        // the refusal.
        fs::remove(dir_ / "ORLO.HLP");
        EXPECT_EQ(Compile(), 1);
        EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
        EXPECT_FALSE(fs::exists(dir_ / "ORLO.HLP"));
    }
    files_ = files;

    // Topic numbers 0, 1 and 3 mean something else; a number is given once.
    for (const char* numbers : {"0", "1", "3", "2", "40,41"}) {
        SCOPED_TRACE(numbers);
        manifest_.push_back(std::string("topic ") + numbers + " help/term.txt");
        EXPECT_EQ(Compile(), 1);
        // 2 already belongs to the index and 40 to twelve.txt, so "2" and "40,41" must be reported
        // as given twice; 0, 1 and 3 are refused for what they are.
        EXPECT_NE(log_.find(std::string(numbers).find(',') != std::string::npos ||
                                    std::string(numbers) == "2"
                                ? "given twice"
                                : "cannot be shown"),
                  std::string::npos)
            << log_;
        manifest_.pop_back();
    }
    // The restored tree still compiles, so the refusals above came from the changes and not from a
    // source that was already broken.
    ASSERT_EQ(Compile(), 0) << log_;
}

}  // namespace
}  // namespace orlo::test
