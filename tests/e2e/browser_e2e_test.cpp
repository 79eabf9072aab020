// End to end: the file browser in a DOS program under `orlo`, on a tree in the machine home,
// driven by the mouse and the keys. The program writes what the browser returned to
// C:\RESULTS.TXT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

// The browser at top 185 lies at (66, 185)-(573, 424). Its directory rows start at
// (272, 278), its file rows at (95, 293), 16 pixels each.
constexpr int kDirRowX = 300, kFileRowX = 120;
int DirRowY(int row) { return 278 + 16 * (row - 1) + 8; }
int FileRowY(int row) { return 293 + 16 * (row - 1) + 8; }

class BrowserEndToEnd : public e2e::ProgramTest {
protected:
    BrowserEndToEnd() : ProgramTest(BROWSER_PATH, "browser") {}

    void SetUp() override {
        ProgramTest::SetUp();
        for (const char* d : {"DOS/UTIL", "PROGRAMS/UTILITIES/COMPRESS/ARCHIVES/OLDSTUFF/BACKUPS/MARCH"})
            fs::create_directories(home_ / d);
        for (const char* f : {"DOS/EDIT.COM", "DOS/EDIT.EXE", "DOS/README.TXT", "DOS/UTIL/X.BAT"})
            std::ofstream(home_ / f) << "x";
    }

    std::string Shot(const char* name) const { return "screenshot " + (dir_ / name).string() + "\n"; }
    static std::string DoubleClick(int x, int y) {
        return "dblclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
};

TEST_F(BrowserEndToEnd, InAndOutByTheMouseAndByLetters) {
    e2e::OrloRun run = Run(
        "key b\n" + Shot("root.png") +
        // dos, then its "..", then dos again and its first file
        DoubleClick(kDirRowX, DirRowY(1)) + DoubleClick(kDirRowX, DirRowY(1)) +
        DoubleClick(kDirRowX, DirRowY(1)) + Shot("dos.png") + DoubleClick(kFileRowX, FileRowY(1)) +
        // down to the deepest directory by letters, and out again with Esc
        "key b\nkey alt+d\ntype ..\nkey enter\ntype p\nkey enter\ntype u\nkey enter\n"
        "type c\nkey enter\ntype a\nkey enter\ntype o\nkey enter\ntype b\nkey enter\ntype m\nkey enter\n" +
        Shot("deep.png") +
        "key esc\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), "ok c:\\dos\\ edit.com\ncancel c:\\dos\\\n");
}

TEST_F(BrowserEndToEnd, TypedNamesMasksAndHelpInBothLanguages) {
    e2e::OrloRun run = Run(
        "key b\nkey alt+n\ntype nothere.exe\nkey enter\n" + Shot("missing.png") +
        "key enter\nkey alt+n\ntype *.txt\nkey enter\n" + Shot("mask.png") +
        "key f1\nkey esc\n"
        "key l\nkey b\n" + Shot("dutch.png") +
        "key alt+n\ntype dos\nkey enter\nkey alt+n\ntype edit.exe\nkey enter\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Results(), "help 124\ncancel \nlanguage 1\nok c:\\dos\\ edit.exe\n");
}

}  // namespace
