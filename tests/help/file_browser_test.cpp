// The file browser's dialog in a running modal loop on a fixture tree of drive D: what it
// returns, how it moves between directories, masks and typed names, the errors it shows and
// the directory list's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "help/file_browser.h"
#include "platform/dos_paths.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/toolkit_resources.h"

using namespace orlo;

namespace {

constexpr uint16_t kbAltD = 0x2000;
constexpr uint16_t kbAltF = 0x2100;
constexpr uint16_t kbAltN = 0x3100;

const char* const kMasks = "*.exe;*.com;*.bat";

// D: holds DOS (EDIT.COM, EDIT.EXE, README.TXT, ABC.TXT, AXC.TXT, UTIL with X.BAT),
// V1.0 (RUN.EXE), GAMES (empty) and AUTOEXEC.BAT; it is the current drive, at its root.
class FileBrowserTest : public orlo::test::CatalogueMachineTest {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("orlo-browser-" + std::to_string(seed()) + std::to_string(seed()));
        for (const char* d : {"DOS/UTIL", "V1.0", "GAMES"}) std::filesystem::create_directories(dir_ / d);
        for (const char* f : {"DOS/EDIT.COM", "DOS/EDIT.EXE", "DOS/README.TXT", "DOS/ABC.TXT",
                              "DOS/AXC.TXT", "DOS/UTIL/X.BAT", "V1.0/RUN.EXE", "AUTOEXEC.BAT"})
            std::ofstream(dir_ / f) << "x";
        CatalogueMachineTest::SetUp();
        platform::MapDrive(tm.machine(), 'D', dir_.string(), "WORK", false, nullptr);
        tm.machine().dos.current_drive = 3;
        // The heap is measured from here, with the catalogue's own blocks in place.
        heap_at_start = FreeMemory();
    }
    void TearDown() override {
        CatalogueMachineTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Into the name line (all of its text selected, so replaced), then Enter.
    void TypeName(const std::string& text) {
        Key(kbAltN);
        Type(text);
        Key(kbEnter);
    }
    // Checks on the running dialog (or error box), as a step of its loop.
    void OnDialog(std::function<void(FileDialog&)> check) {
        Step([check] {
            auto* d = dynamic_cast<FileDialog*>(TopView);
            ASSERT_NE(d, nullptr) << "the browser is not the running dialog";
            check(*d);
        });
    }
    void ExpectError(const std::string& text) {
        Step([text] {
            auto* box = dynamic_cast<ErrorBox*>(TopView);
            ASSERT_NE(box, nullptr) << "no error box for " << text;
            EXPECT_EQ(box->ErrorText.str(), text);
        });
        Key(kbEnter);
    }
    static std::vector<std::string> Names(const ListView* list) {
        std::vector<std::string> names;
        for (LineNode* n = list->List->First; n != nullptr; n = n->Next) names.push_back(n->GetText().str());
        return names;
    }
    // Runs the browser; true when it ended with a name.
    bool Browse(PString& directory, PString& name, bool must_exist = true) {
        name = kMasks;
        FileBrowser("Browse file", directory, name, 124, 185, must_exist);
        return !name.empty();
    }

    std::filesystem::path dir_;
};

TEST_F(FileBrowserTest, TypedNameThatExistsIsChosen) {
    PString dir = "d:\\dos\\", name;
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.Directory->str(), "d:\\dos\\");
        EXPECT_EQ(std::string(d.PathView->Text ? PString::FromCounted(d.PathView->Text).str() : ""), "d:\\dos");
        EXPECT_EQ(Names(d.FilesView), (std::vector<std::string>{"edit.com", "edit.exe"}));
        EXPECT_EQ(Names(d.DirsView), (std::vector<std::string>{"..", "util", "c: system", "d: work"}));
        EXPECT_EQ(d.FileName->str(), kMasks);
    });
    TypeName("edit.com");
    ASSERT_TRUE(Browse(dir, name));
    EXPECT_EQ(dir.str(), "d:\\dos\\");
    EXPECT_EQ(name.str(), "edit.com");
}

// The name line takes no blanks, but a name handed over with them is taken without them.
TEST_F(FileBrowserTest, BlanksAroundAnAppliedNameGo) {
    PString dir = "d:\\dos\\", name;
    OnDialog([](FileDialog& d) { d.ApplyName("  edit.exe "); });
    ASSERT_TRUE(Browse(dir, name));
    EXPECT_EQ(name.str(), "edit.exe");
}

TEST_F(FileBrowserTest, MissingTypedNameIsReportedAndStays) {
    PString dir = "d:\\dos\\", name;
    TypeName("nothere.exe");
    ExpectError("File not found");
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.FileName->str(), "nothere.exe"); });
    Key(kbEsc);
    EXPECT_FALSE(Browse(dir, name));
    EXPECT_EQ(dir.str(), "d:\\dos\\") << "cancelled: the directory stays as it was";
}

TEST_F(FileBrowserTest, WithoutMustExistATypedNameIsTakenAsItIs) {
    PString dir = "d:\\dos\\", name;
    TypeName("new.exe");
    ASSERT_TRUE(Browse(dir, name, false));
    EXPECT_EQ(name.str(), "new.exe");
}

TEST_F(FileBrowserTest, TypedMaskListsAgainUntilTheDirectoryChanges) {
    PString dir = "d:\\dos\\", name;
    TypeName("a?c.txt");
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.FileName->str(), "a*c.txt");
        EXPECT_EQ(Names(d.FilesView), (std::vector<std::string>{"abc.txt", "axc.txt"}));
        EXPECT_EQ(d.Masks.str(), kMasks);
    });
    // An empty name line applies the dialog's own mask list again.
    Key(kbAltN);
    Key(kbDel);
    Key(kbEnter);
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.FileName->str(), kMasks);
        EXPECT_EQ(Names(d.FilesView), (std::vector<std::string>{"edit.com", "edit.exe"}));
    });
    TypeName("*.txt");
    Key(kbAltD);
    Type("u");
    Key(kbEnter);
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.Directory->str(), "d:\\dos\\util\\");
        EXPECT_EQ(d.FileName->str(), kMasks);
        EXPECT_EQ(Names(d.FilesView), (std::vector<std::string>{"x.bat"}));
        EXPECT_EQ(PString::FromCounted(d.PathView->Text).str(), "d:\\dos\\util");
    });
    // The parent entry leads back; the file list's Enter takes its current file.
    Key(kbHome);
    Key(kbEnter);
    Key(kbAltF);
    Key(kbDown);
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.FileName->str(), "edit.exe"); });
    Key(kbEnter);
    ASSERT_TRUE(Browse(dir, name));
    EXPECT_EQ(dir.str(), "d:\\dos\\");
    EXPECT_EQ(name.str(), "edit.exe");
}

TEST_F(FileBrowserTest, ChosenFileIsTakenWithoutLookingForItAgain) {
    PString dir = "d:\\dos\\", name;
    Key(kbAltF);
    Step([this] { std::filesystem::remove(dir_ / "DOS" / "EDIT.COM"); });
    Key(kbEnter);
    ASSERT_TRUE(Browse(dir, name));
    EXPECT_EQ(name.str(), "edit.com");
}

TEST_F(FileBrowserTest, TypedDirectoryIsEnteredNotChosen) {
    PString dir = "d:\\dos\\", name;
    TypeName("util");
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.Directory->str(), "d:\\dos\\util\\");
        EXPECT_EQ(d.FileName->str(), kMasks);
    });
    TypeName("..");
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.Directory->str(), "d:\\dos\\"); });
    TypeName("..");
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.Directory->str(), "d:\\"); });
    // The root has no parent: ".." is no file there either.
    TypeName("..");
    ExpectError("File not found");
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.Directory->str(), "d:\\"); });
    Key(kbEsc);
    EXPECT_FALSE(Browse(dir, name));
}

TEST_F(FileBrowserTest, StartDirectoryThatCannotBeReadFallsBackToTheCurrentOne) {
    const std::string long_path = "d:\\" + std::string(70, 'a') + "\\" + std::string(8, 'b') + "\\";
    for (const std::string& start : {std::string(), std::string("d:\\nothere\\"), std::string("d:\\dos"),
                                     long_path}) {
        PString dir(start), name;
        OnDialog([](FileDialog& d) {
            EXPECT_EQ(d.Directory->str(), "d:\\");
            EXPECT_EQ(Names(d.FilesView), (std::vector<std::string>{"autoexec.bat"}));
        });
        Key(kbEsc);
        EXPECT_FALSE(Browse(dir, name)) << start;
        EXPECT_EQ(dir.str(), start);
    }
}

TEST_F(FileBrowserTest, NoDirectoryAtAllIsReportedWithoutADialog) {
    for (auto& drive : tm.machine().dos.drives) drive.mapped = 0;
    PString dir, name;
    ExpectError("No valid drives found");
    EXPECT_FALSE(Browse(dir, name));
    EXPECT_EQ(dir.str(), "");
}

TEST_F(FileBrowserTest, DirectoryThatCannotBeReadKeepsTheOldOne) {
    PString dir = "d:\\dos\\", name;
    Step([this] { std::filesystem::remove_all(dir_ / "DOS" / "UTIL"); });
    Key(kbAltD);
    Type("u");
    Key(kbEnter);
    ExpectError("Invalid drive or path");
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.Directory->str(), "d:\\dos\\");
        EXPECT_EQ(PString::FromCounted(d.PathView->Text).str(), "d:\\dos");
        EXPECT_EQ(Names(d.FilesView), (std::vector<std::string>{"edit.com", "edit.exe"}));
    });
    Key(kbEsc);
    EXPECT_FALSE(Browse(dir, name));
}

TEST_F(FileBrowserTest, DriveEntryLeadsToItsCurrentDirectory) {
    PString dir = "d:\\v1.0\\", name;
    Key(kbAltD);
    Type("c");
    Key(kbEnter);
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.Directory->str(), "c:\\"); });
    Key(kbAltD);
    Type("d");
    Key(kbEnter);
    OnDialog([](FileDialog& d) { EXPECT_EQ(d.Directory->str(), "d:\\") << "D:'s current directory"; });
    Key(kbEsc);
    EXPECT_FALSE(Browse(dir, name));
}

TEST_F(FileBrowserTest, EmptyFileListIgnoresEnter) {
    PString dir = "d:\\games\\", name;
    Key(kbAltF);
    Key(kbEnter);
    OnDialog([](FileDialog& d) {
        EXPECT_EQ(d.FilesView->List->Count, 0);
        EXPECT_EQ(d.Directory->str(), "d:\\games\\");
    });
    Key(kbEsc);
    EXPECT_FALSE(Browse(dir, name));
}

// The parent entry shows its picture only; the others their picture and their text.
TEST_F(FileBrowserTest, DirectoryRowsShowPictureAndText) {
    PString dir = "d:\\dos\\", name;
    OnDialog([this](FileDialog& d) {
        const Rect rows = d.DirsView->Bounds;
        const int h = d.DirsView->RowHeight;
        // The pixels of a row that differ from its fill (seen at its right end).
        auto inked = [&](int row, int from_x, int to_x) {
            int n = 0;
            const int top = rows.A.Y + (row - 1) * h;
            const uint8_t fill = Pixel(rows.B.X, top);
            for (int y = top; y < top + h; ++y)
                for (int x = from_x; x <= to_x; ++x) n += Pixel(x, y) != fill;
            return n;
        };
        const int text_x = rows.A.X + 23;
        EXPECT_GT(inked(1, rows.A.X + 3, text_x - 1), 0) << "the parent's picture";
        EXPECT_EQ(inked(1, text_x, rows.B.X), 0) << "no text for ..";
        EXPECT_GT(inked(2, rows.A.X + 3, text_x - 1), 0) << "the directory's picture";
        EXPECT_GT(inked(2, text_x, rows.B.X), 0) << "its name";
        // Row 3 and 4: the drives, each with its picture.
        EXPECT_GT(inked(3, rows.A.X + 3, text_x - 1), 0);
    });
    Key(kbEsc);
    EXPECT_FALSE(Browse(dir, name));
}

}  // namespace
