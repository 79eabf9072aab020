// The group and program dialogs and the small dialogs they reach, driven on an in-process
// machine: keys typed, what each dialog hands back on OK and on Cancel.
#include "shell/item_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/frame.h"
#include "shell/desktop_state.h"
#include "shell/run_program.h"
#include "toolkit/core/toolkit_resources.h"
#include "host/png_writer.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"

using namespace orlo;
using orlo::test::R;

namespace {

// Runs the modal dialogs from a script prepared beforehand: keys, typed text, checks and expected
// error boxes are queued first, and the call that opens the dialog then plays them in order. The
// expectations after the call look at what the dialog handed back and at the global state it
// touches, namely the free keys, the Modified mark and the open group. The derived fixtures build
// on each other by putting that global state in place, a groups list, an open group or a list
// view, and by removing it again in TearDown. Because the script is consumed in order, a key too
// many or too few in one step shifts everything that follows it.
class ItemDialogsTest : public orlo::test::CatalogueMachineTest {
protected:
    // The texts of the list view the open dialog holds.
    static std::vector<std::string> ListTexts() {
        // Without a group on top, or without a list view in it, the result is empty, so a wrong
        // dialog shows up as a failed comparison and not as a crash.
        auto* d = dynamic_cast<Group*>(TopView);
        if (d == nullptr) return {};
        auto* list = dynamic_cast<ListView*>(
            d->FirstThat([](View* v) { return dynamic_cast<ListView*>(v) != nullptr; }));
        if (list == nullptr) return {};
        return test::LineTexts(*list->List);
    }
};

// The first argument picks the range, digits for groups and letters for programs. Key 0 and '-'
// both read as None.
TEST_F(ItemDialogsTest, HotKeyTextNamesTheRangeAndTheKey) {
    struct Case {
        uint8_t language;
        bool group;
        uint8_t key;
        const char* text;
    } cases[] = {
        {LanguageEnglish, true, '3', "From 0..9: 3"},
        {LanguageEnglish, false, 'Q', "From A..Z: Q"},
        {LanguageEnglish, true, 0, "From 0..9: None"},
        {LanguageEnglish, false, '-', "From A..Z: None"},
        {LanguageEnglish, false, '#', "From A..Z: #"},  // an odd key from a file shows as itself
    };
    for (const Case& c : cases) {
        CurrentLanguage = c.language;
        EXPECT_EQ(HotKeyText(c.group, c.key).str(), c.text);
    }
}

// The range is enforced on both sides: SetFreeKeys drops characters outside it when storing, and
// FreeKeysOf drops them again when reading. Of '-', 0, '3' and 'A' only '3' survives in a groups
// list.
TEST_F(ItemDialogsTest, FreeKeySetsHoldOnlyTheirRange) {
    ItemList* groups = NewItemList(kindGroups);
    ASSERT_NE(groups, nullptr);
    KeySet keys;
    keys.set('-');
    keys.set(0);
    keys.set('3');
    keys.set('A');
    SetFreeKeys(*groups, keys);
    EXPECT_TRUE(groups->KeyFree('3'));
    EXPECT_FALSE(groups->KeyFree('-'));
    EXPECT_FALSE(groups->KeyFree(0));
    EXPECT_FALSE(groups->KeyFree('A'));
    // SetKeyFree stores the key without the range check, so this puts '-' into the list past
    // SetFreeKeys.
    groups->SetKeyFree('-', true);  // as a damaged file could have it
    KeySet read = FreeKeysOf(*groups);
    EXPECT_EQ(read.count(), 1u);
    EXPECT_TRUE(read.test('3'));
    delete groups;
}

// The same item serves both messages; only the second argument decides between group and program.
TEST_F(ItemDialogsTest, ConfirmDeleteAsksWithTheObjectAndTheName) {
    ProgramItem item(PString("Games"));
    LoadDeleteMessage(item, true);
    EXPECT_EQ(CatalogueLines(), std::vector<std::string>{"Delete the group \"Games\" ?"});
    LoadDeleteMessage(item, false);
    EXPECT_EQ(CatalogueLines(), std::vector<std::string>{"Delete the program \"Games\" ?"});
    // The two messages above were loaded directly; their lines are cleared before ConfirmDelete
    // loads its own.
    catalogue_.ClearLines();

    // Queued ahead of the Esc, so it runs while the confirmation is still open.
    Step([] { EXPECT_NE(dynamic_cast<Dialog*>(TopView), nullptr); });
    Key(kbEsc);
    EXPECT_FALSE(ConfirmDelete(item, true));
    Key(kbEnter);
    EXPECT_TRUE(ConfirmDelete(item, false));
}

// The order offered is that of the character codes, whatever order the keys were set in: '-' comes
// before the digits and the digits before the letters. The result tells '-', an explicit choice of
// no key, from 0, nothing chosen.
TEST_F(ItemDialogsTest, TheKeyChooserOffersTheSetInOrder) {
    KeySet keys;
    for (char c : std::string("Z-5A3")) keys.set(uint8_t(c));
    keys.set('a');  // outside "-".."Z": never offered
    Step([] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"--", "3", "5", "A", "Z"}));
    });
    // The chooser opens on its first line, "--", so one Down reaches "3".
    Key(kbDown);
    Key(kbEnter);
    EXPECT_EQ(ChooseHotKey(keys), '3');

    Key(kbEnter);
    EXPECT_EQ(ChooseHotKey(keys), '-');  // "--" stands for no key

    // The cursor has moved to "3" here, and Cancel still has to return 0.
    Key(kbDown);
    Key(kbEsc);
    EXPECT_EQ(ChooseHotKey(keys), 0);

    Key(kbEnter);
    EXPECT_EQ(ChooseHotKey(KeySet()), 0);  // OK in an empty chooser chooses nothing
}

// EditSecurity works on the caller's password and security word, and changes them only when it
// returns true. The calls share both variables, so each later part starts from the values the
// first one left: "NEW" with Open and Modify.
TEST_F(ItemDialogsTest, ThePasswordDialogTakesOverOnlyMatchingPasswords) {
    PString password("OLD");
    uint16_t security = kSecureOpen;

    // A new password typed twice, and Modifying ticked.
    Type("NEW");
    // Alt+V moves to the Verify field, where the password is repeated.
    Key(AltKeyCode('V'));
    Type("NEW");
    Key(AltKeyCode('M'));
    Key(kbEnter);
    EXPECT_TRUE(EditSecurity(password, security, true));
    EXPECT_EQ(password.str(), "NEW");
    EXPECT_EQ(security, kSecureOpen | kSecureModify);

    // Different repetition: error 231, the dialog stays; then Cancel changes nothing.
    Type("ONE");
    Key(AltKeyCode('V'));
    Type("TWO");
    Key(kbEnter);
    ExpectErrorBox(231);
    Step([] { EXPECT_NE(dynamic_cast<Dialog*>(TopView), nullptr); });
    // A box is ticked as well, so that Cancel has a changed security word to throw away and not
    // just a password.
    Key(AltKeyCode('C'));
    Key(kbEsc);
    EXPECT_FALSE(EditSecurity(password, security, true));
    EXPECT_EQ(password.str(), "NEW");
    EXPECT_EQ(security, kSecureOpen | kSecureModify);

    // Verify starts empty: OK on an unchanged password asks for it again.
    Key(kbEnter);
    ExpectErrorBox(231);
    Key(kbEsc);
    EXPECT_FALSE(EditSecurity(password, security, false));
}

// Ten characters is the limit for a stored password and for a typed one. The 25 X's come back as
// 10, so an OK shortens an overlong stored password for good.
TEST_F(ItemDialogsTest, ThePasswordFieldHoldsTenCharacters) {
    PString password(std::string(25, 'X'));  // a stored password of any length is cut
    uint16_t security = 0;
    Key(AltKeyCode('V'));
    Type(std::string(10, 'X'));
    Key(kbEnter);
    EXPECT_TRUE(EditSecurity(password, security, false));
    EXPECT_EQ(password.str(), std::string(10, 'X'));

    // The eleventh Y is not taken, so the ten typed into Verify match and no error box appears.
    Type(std::string(11, 'Y'));
    Key(AltKeyCode('V'));
    Type(std::string(10, 'Y'));
    Key(kbEnter);
    EXPECT_TRUE(EditSecurity(password, security, false));
    EXPECT_EQ(password.str(), std::string(10, 'Y'));
}

// The options dialog edits a run word, a security word and a password together, the last two
// through a nested dialog. An OK in the nested dialog is provisional: the caller's variables
// change only once the outer dialog is accepted too.
TEST_F(ItemDialogsTest, ProgramOptionsSplitTheRunOptionsAndDropANestedPasswordOnCancel) {
    uint16_t run = 0x1 | 0x8;  // confirm, clear screen
    uint16_t security = 0;
    PString password;

    // Ask for parameters on, clear screen off, and a password set in the nested dialog.
    // (The check boxes come last: a focused Password button would take the Enter.)
    Key(AltKeyCode('P'));
    Type("PW");
    Key(AltKeyCode('V'));
    Type("PW");
    // Still in the nested dialog: after this key and its OK, security goes from 0 to kSecureOpen.
    Key(AltKeyCode('R'));
    Key(kbEnter);
    Key(AltKeyCode('A'));
    Key(AltKeyCode('C'));
    Key(kbEnter);
    EXPECT_TRUE(EditProgramOptions(run, security, password));
    // Bit 0x2 was added by Alt+A and bit 0x8 removed by Alt+C, while 0x1 was never touched: 0x9
    // becomes 0x3.
    EXPECT_EQ(run, 0x1 | 0x2);
    EXPECT_EQ(security, kSecureOpen);
    EXPECT_EQ(password.str(), "PW");

    // The nested dialog's OK, then Cancel of the options: nothing changes.
    Key(AltKeyCode('W'));
    Key(AltKeyCode('P'));
    Type("XX");
    Key(AltKeyCode('V'));
    Type("XX");
    Key(AltKeyCode('M'));
    Key(kbEnter);
    Key(kbEsc);
    EXPECT_FALSE(EditProgramOptions(run, security, password));
    EXPECT_EQ(run, 0x1 | 0x2);
    EXPECT_EQ(security, kSecureOpen);
    EXPECT_EQ(password.str(), "PW");
}

}  // namespace

namespace {

TEST_F(ItemDialogsTest, TheIconChooserHandsBackACopyOfTheChosenIcon) {
    LineList* library = ReadIconLibrary();
    ASSERT_NE(library, nullptr);
    // 46 icons reach up to number 45, the highest the default circle in desktop_files.h uses.
    ASSERT_GE(library->Count, 46);
    Step([] { EXPECT_NE(dynamic_cast<IconListView*>(TopView->Current), nullptr); });
    Key(kbDown);
    Key(kbDown);
    Key(kbEnter);
    uint8_t* picture = nullptr;
    uint16_t icon = 0;
    ASSERT_TRUE(ChooseIcon(picture, icon));
    EXPECT_EQ(icon, 2);
    const uint8_t* third = library->FindLine(3)->Bitmap;
    // An assertion and not an expectation, since the comparison below reads this many bytes from
    // both blocks.
    ASSERT_EQ(SizedSize(picture), SizedSize(third));
    EXPECT_EQ(std::memcmp(picture, third, SizedSize(third)), 0);
    FreeSized(picture);

    Key(kbEsc);
    EXPECT_FALSE(ChooseIcon(picture, icon));
    // Cancel leaves no picture, so the caller has nothing to free.
    EXPECT_EQ(picture, nullptr);
    delete library;
}

// The base is pointed at a directory that is not there, so reading the library fails. The icon
// starts at 7 to show that a failed choice leaves the caller's number as it was.
TEST_F(ItemDialogsTest, AnUnreadableLibraryGivesError227AndNoChoice) {
    SetRecordString(Config.CompanionBase, sizeof Config.CompanionBase - 1, PString("C:\\NONE\\ORLO."));
    ExpectErrorBox(227);
    uint8_t* picture = nullptr;
    uint16_t icon = 7;
    EXPECT_FALSE(ChooseIcon(picture, icon));
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(icon, 7);
}

// The group dialog on a groups list whose digits are all free but those given.
class GroupDialogTest : public ItemDialogsTest {
protected:
    // EditGroup works on the global Groups list, so every test gets a fresh one, and the Modified
    // mark is cleared so that a later 1 can only come from the test itself.
    void SetUp() override {
        ItemDialogsTest::SetUp();
        Groups = NewItemList(kindGroups);
        DesktopHead.Modified = 0;
    }
    void TearDown() override {
        delete Groups;
        Groups = nullptr;
        ItemDialogsTest::TearDown();
    }
    // Collects the free digits in ascending order, which lets a test compare the whole set as one
    // string.
    static std::string FreeDigits() {
        std::string s;
        for (char c = '0'; c <= '9'; ++c)
            if (Groups->KeyFree(uint8_t(c))) s += c;
        return s;
    }
};

// A new item takes the first free digit when it is created, before the dialog opens, so Cancel has
// to return it. A modified item holds the digit of a group that goes on existing, so Cancel must
// leave that digit taken. On OK the old digit is freed and the chosen one taken; '-' takes none.
// In the row choosing another digit, the item holds '0', two Downs from "--" reach '1', and '0' is
// free again: "023456789".
TEST_F(GroupDialogTest, FreeKeysFollowEveryOkAndCancel) {
    struct Case {
        const char* what;
        bool modify;
        std::vector<uint16_t> keys;  // typed into the dialog, after the name
        bool ok;
        uint8_t key;                 // the item's key after OK
        std::string free;
    } cases[] = {
        {"new, OK keeps the first free digit", false, {}, true, '0', "123456789"},
        {"new, Cancel gives it back", false, {}, false, 0, "0123456789"},
        {"new, another digit chosen", false, {AltKeyCode('B'), kbDown, kbDown, kbEnter}, true, '1',
         "023456789"},
        {"new, \"--\" chosen", false, {AltKeyCode('B'), kbEnter}, true, '-', "0123456789"},
        {"new, a key chosen then Cancel", false, {AltKeyCode('B'), kbDown, kbDown, kbEnter}, false, 0,
         "0123456789"},
        {"modify, Cancel keeps the own key out", true, {AltKeyCode('B'), kbEnter}, false, 0,
         "012346789"},
        {"modify, OK with another key frees the old", true, {AltKeyCode('B'), kbDown, kbEnter}, true,
         '0', "123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with all ten digits free; characters outside the range are dropped by
        // SetFreeKeys.
        SetFreeKeys(*Groups, KeySet().set());
        GroupItem* item;
        if (c.modify) {
            // With false, NewGroupItem takes no digit, so the state of an existing group is set up
            // by hand: '5' is marked taken and stored as the item's tag.
            Groups->SetKeyFree('5', false);
            item = NewGroupItem(PString(), false);
            item->Tag = '5';
            RenameItem(*item, PString("Old"), GroupsListArea);
        } else {
            item = NewGroupItem(PString(), true);
        }
        ASSERT_NE(item, nullptr);
        // A modified item already has its name, and typing would replace it.
        if (!c.modify) Type("Games");
        for (uint16_t k : c.keys) Key(k);
        Key(AltKeyCode('N'));  // back to the name: a focused button would take the Enter
        Key(c.ok ? kbEnter : kbEsc);
        // An OK in an earlier case leaves the mark at 1.
        DesktopHead.Modified = 0;
        // Plays the keys queued above. The item is passed by reference: on Cancel the dialog sets
        // it to null and the caller must not use it again, on OK it stays with the caller, who
        // deletes it.
        EditGroup(item, c.modify ? 322 : 307);
        EXPECT_EQ(FreeDigits(), c.free);
        if (c.ok) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->Tag, c.key);
            EXPECT_EQ(item->GetText().str(), c.modify ? "Old" : "Games");
            EXPECT_EQ(DesktopHead.Modified, 1);
            delete item;
        } else {
            EXPECT_EQ(item, nullptr);
            EXPECT_EQ(DesktopHead.Modified, 0);
        }
    }
}

// A name of spaces counts as blank, because the ends are trimmed before it is checked or stored: "
// Work  " ends up as "Work". After error 230 the dialog stays open with an input line focused, so
// typing can go on at once.
TEST_F(GroupDialogTest, ABlankNameKeepsTheDialogAndOkWritesTheSecurityBits) {
    GroupItem* item = NewGroupItem(PString(), true);
    ASSERT_NE(item, nullptr);
    // Set beforehand to see that OK writes the security bits without clearing the rest of Flags.
    item->Flags = uint16_t(item->Flags | ofCurrent);
    Type("   ");
    Key(kbEnter);
    ExpectErrorBox(230);
    Step([] { EXPECT_NE(dynamic_cast<InputLine*>(TopView->Current), nullptr); });
    Type("  Work  ");
    Key(AltKeyCode('P'));
    Type("SECRET");
    Key(AltKeyCode('V'));
    Type("SECRET");
    Key(AltKeyCode('C'));
    Key(kbEnter);
    Key(AltKeyCode('N'));
    Key(kbEnter);
    EditGroup(item, 307);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText().str(), "Work");
    EXPECT_EQ(item->Password().str(), "SECRET");
    // 0x0F00 masks out the security bits; only Close was ticked, so no other may be set.
    EXPECT_EQ(item->Flags & 0x0F00, ofSecureClose);
    EXPECT_TRUE(item->Flags & ofCurrent);  // the other bits as they were
    delete item;
}

}  // namespace

namespace {

// Every dialog in both languages, written as PNG files into $ORLO_SHOTS when it is set.
TEST_F(GroupDialogTest, Screenshots) {
    // Every dialog follows the same pattern: queue the picture, queue an Esc, then make the call.
    // The results are ignored, since only the look of the screen matters here.
    const char* dir = std::getenv("ORLO_SHOTS");
    if (dir == nullptr) GTEST_SKIP() << "ORLO_SHOTS not set";
    for (uint8_t language : {LanguageEnglish, LanguageDutch}) {
        CurrentLanguage = Config.Settings.Language = language;
        const std::string suffix = language == LanguageDutch ? "-nl.png" : "-en.png";
        // Queues a step and does not draw at once, so the inner lambda copies the name and the
        // suffix: it runs after shot has returned, once the dialog is on screen.
        auto shot = [this, dir, suffix](const std::string& name) {
            Step([this, dir, suffix, name] {
                host::Picture picture;
                host::RenderScreen(tm.machine(), picture);
                std::string error;
                EXPECT_TRUE(host::WritePng(std::string(dir) + "/" + name + suffix, picture, error)) << error;
            });
        };
        ProgramItem item(PString("Games"));
        shot("delete");
        Key(kbEsc);
        ConfirmDelete(item, true);

        KeySet keys;
        for (char c : std::string("-0123456789")) keys.set(uint8_t(c));
        shot("hotkey");
        Key(kbEsc);
        ChooseHotKey(keys);

        PString password("ABC");
        uint16_t security = 1;
        shot("password-group");
        Key(kbEsc);
        EditSecurity(password, security, true);
        shot("password-program");
        Key(kbEsc);
        EditSecurity(password, security, false);

        uint16_t run = 5;
        shot("options");
        Key(kbEsc);
        EditProgramOptions(run, security, password);

        uint8_t* picture = nullptr;
        uint16_t icon = 0;
        // Moves off the first icon, so the picture shows the selection on the second.
        Key(kbDown);
        shot("icons");
        Key(kbEsc);
        ChooseIcon(picture, icon);

        // Takes a digit, which the Esc gives back, so the second language starts with the same
        // free digits.
        GroupItem* group = NewGroupItem(PString("Games"), true);
        shot("group");
        Key(kbEsc);
        EditGroup(group, 307);

        // With a null list the program takes no letter; there is no open group here to take one
        // from.
        ProgramItem* program = NewProgramItem(PString("Editor"), nullptr);
        AssignString(program->FileNameText, PString("C:\\DOS\\EDIT.COM"));
        shot("program");
        Key(kbEsc);
        EditProgram(program, false, 323);

        LineList* library = ReadIconLibrary();
        ProgramItem slot(PString("Word Processor"));
        // A duplicate, so the slot's picture does not depend on the library, which is deleted at
        // the end of the pass.
        slot.Bitmap = DuplicateSized(library->FindLine(3)->Bitmap);
        ProgramItem* slot_item = &slot;
        shot("circle");
        Key(kbEsc);
        EditProgram(slot_item, true, 0);
        delete library;
    }
}

}  // namespace

namespace {

// The program dialog on an open group whose letters are all free, and on a circle slot.
class ProgramDialogTest : public ItemDialogsTest {
protected:
    // The program dialog finds the free letters through OpenGroup. The group is created with false
    // because this fixture makes no groups list from which a digit could be taken.
    void SetUp() override {
        ItemDialogsTest::SetUp();
        OpenGroup = NewGroupItem(PString("Tools"), false);
        ASSERT_NE(OpenGroup, nullptr);
        DesktopHead.Modified = 0;
    }
    void TearDown() override {
        delete OpenGroup;
        OpenGroup = nullptr;
        ItemDialogsTest::TearDown();
    }
    // The letters still free in the open group, in ascending order, for comparison with kAll.
    static std::string FreeLetters() {
        std::string s;
        for (char c = 'A'; c <= 'Z'; ++c)
            if (OpenGroup->Programs->KeyFree(uint8_t(c))) s += c;
        return s;
    }
    static const std::string kAll;
};
const std::string ProgramDialogTest::kAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Covers one whole pass through the dialog, including the nested options. The letter is taken when
// the item is created: 'A' is its tag before the dialog opens, and after OK the free letters start
// at B.
TEST_F(ProgramDialogTest, ANewProgramWithItsFileOptionsAndCopiedDirectory) {
    ProgramItem* item = NewProgramItem(PString(), OpenGroup->Programs);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag, 'A');
    Type("Editor");
    Key(AltKeyCode('F'));
    Type("C:\\ED.EXE");
    Key(kbDown);  // the copy button
    Key(AltKeyCode('O'));
    Key(AltKeyCode('W'));
    Key(kbEnter);
    // Back to the name, so that the next Enter means OK and does not press a focused button.
    Key(AltKeyCode('N'));
    Key(kbEnter);
    ASSERT_TRUE(EditProgram(item, false, 308));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText().str(), "Editor");
    EXPECT_EQ(item->FileName().str(), "C:\\ED.EXE");
    // The copy button takes over the file name as it stands, with its file part.
    EXPECT_EQ(item->WorkDirectory().str(), "C:\\ED.EXE");
    // The mask covers the run options and the security bits together, so this also shows that no
    // other option was switched on.
    EXPECT_EQ(item->Flags & 0x0FF0, ofWaitKey);
    EXPECT_EQ(item->Tag, 'A');
    EXPECT_EQ(FreeLetters(), kAll.substr(1));
    EXPECT_EQ(DesktopHead.Modified, 1);
    delete item;
}

// The letter follows the same rule as a group's digit: Cancel returns the one a new program took,
// but leaves a modified program's letter taken, because the stored program still uses it. In both
// cases the item passed in is gone and the pointer null.
TEST_F(ProgramDialogTest, CancelGivesANewLetterBackAndKeepsAModifiedOnesOut) {
    ProgramItem* item = NewProgramItem(PString(), OpenGroup->Programs);
    ASSERT_NE(item, nullptr);
    Key(kbEsc);
    EXPECT_FALSE(EditProgram(item, false, 308));
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(FreeLetters(), kAll);

    OpenGroup->Programs->SetKeyFree('C', false);
    // Created without a list so that it takes no letter of its own; the tag 'C' is then set by
    // hand to match the letter marked taken.
    item = NewProgramItem(PString("Copy"), nullptr);
    item->Tag = 'C';
    Key(kbEsc);
    EXPECT_FALSE(EditProgram(item, false, 323));
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(FreeLetters(), "ABDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(DesktopHead.Modified, 0);
}

// Unlike a program of a group, a slot is not replaced: Cancel leaves the pointer alone, so the
// item may live on the stack as it does here. An icon chosen in the nested chooser reaches the
// slot only with the outer OK, number and picture together.
TEST_F(ProgramDialogTest, ACircleSlotIsEditedInPlaceWithItsPicture) {
    LineList* library = ReadIconLibrary();
    ASSERT_NE(library, nullptr);
    ProgramItem slot(PString("Slot"));
    // The slot needs a block of its own, since an accepted icon replaces the picture.
    slot.Bitmap = DuplicateSized(library->FindLine(1)->Bitmap);
    slot.Icon = 0;
    ProgramItem* item = &slot;

    // A new icon chosen, then Cancel: the slot keeps its own.
    Key(AltKeyCode('B'));
    Key(kbDown);
    Key(kbEnter);
    Key(kbEsc);
    EXPECT_FALSE(EditProgram(item, true, 0));
    EXPECT_EQ(item, &slot);
    EXPECT_EQ(slot.Icon, 0);

    Key(AltKeyCode('B'));
    Key(kbDown);
    Key(kbEnter);
    Key(AltKeyCode('N'));
    Type("Writer");
    Key(kbEnter);
    EXPECT_TRUE(EditProgram(item, true, 0));
    EXPECT_EQ(slot.Icon, 1);
    EXPECT_EQ(slot.GetText().str(), "Writer");
    const uint8_t* second = library->FindLine(2)->Bitmap;
    ASSERT_EQ(SizedSize(slot.Bitmap), SizedSize(second));
    EXPECT_EQ(std::memcmp(slot.Bitmap, second, SizedSize(second)), 0);
    delete library;
}

}  // namespace

namespace {

// The commands on a groups list view built by hand.
class ItemCommandsTest : public GroupDialogTest {
protected:
    void SetUp() override {
        GroupDialogTest::SetUp();
        SetFreeKeys(*Groups, KeySet().set());
    }
    // The view is deleted first because it shows the Groups list, which the base TearDown deletes.
    // A test that never called View leaves view_ null, and deleting null does nothing.
    void TearDown() override {
        delete view_;
        Desktop.GroupsView = nullptr;
        GroupDialogTest::TearDown();
    }
    // Creates a group as if it had been stored earlier: the digit is given by the test and marked
    // taken here, since NewGroupItem with false takes none.
    GroupItem* Add(const char* name, uint8_t key) {
        GroupItem* g = NewGroupItem(PString(name), false);
        g->Tag = key;
        Groups->SetKeyFree(key, false);
        Groups->InsertLine(g, true);
        return g;
    }
    // Call it once per test, after or before Add. Commands without an argument, such as NewGroup,
    // have no other way to be given the list than through Desktop.GroupsView.
    ListView* View() {
        view_ = new ListView(R(132, 140, 300, 195), 0, 0, -18, 5, Groups, PString(), ToolkitFont(2), false);
        view_->SetListOptions(0, true, false, false);
        Desktop.GroupsView = view_;
        return view_;
    }
    static std::vector<std::string> Names() { return test::LineTexts(*Groups); }
    ListView* view_ = nullptr;
};

// Esc at the question leaves the list and the Modified mark alone. After Enter only '1', still
// held by Beta, is missing from the free digits.
TEST_F(ItemCommandsTest, DeleteAsksAndGivesTheDigitBack) {
    GroupItem* alpha = Add("Alpha", '0');
    Add("Beta", '1');
    ListView* list = View();
    list->SetCurrent(alpha, false);
    Key(kbEsc);
    DeleteFocusedItem(list);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(DesktopHead.Modified, 0);

    Key(kbEnter);
    DeleteFocusedItem(list);
    EXPECT_EQ(Names(), std::vector<std::string>{"Beta"});
    EXPECT_EQ(FreeDigits(), "023456789");
    EXPECT_EQ(DesktopHead.Modified, 1);
}

// The password question takes the place of the confirmation. A wrong password ends the command
// with error 234 and the group stays; the right one deletes it without asking further, and digit
// '4' is free again.
TEST_F(ItemCommandsTest, AModifyProtectedGroupIsDeletedOnlyWithItsPassword) {
    GroupItem* locked = Add("Locked", '4');
    AssignString(locked->PasswordText, PString("PW"));
    locked->Flags = uint16_t(locked->Flags | ofSecureModify);
    ListView* list = View();
    list->SetCurrent(locked, false);
    Type("XX");
    Key(kbEnter);
    ExpectErrorBox(234);
    DeleteFocusedItem(list);
    EXPECT_EQ(Names(), std::vector<std::string>{"Locked"});

    Type("PW");  // no confirmation after the password
    Key(kbEnter);
    DeleteFocusedItem(list);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(FreeDigits(), "0123456789");
}

// Renaming Alpha to Zeta moves it behind Beta, so the item must be put back at a new place while
// keeping its digit, its programs and the focus.
TEST_F(ItemCommandsTest, ModifyReSortsTheGroupAndCarriesItsPrograms) {
    GroupItem* alpha = Add("Alpha", '0');
    Add("Beta", '1');
    ProgramItem* program = NewProgramItem(PString("Editor"), alpha->Programs);
    alpha->Programs->InsertLine(program, true);
    ListView* list = View();
    list->SetCurrent(alpha, false);
    // Marks the group as open, which makes the command close it before editing.
    OpenGroup = alpha;
    Type("Zeta");
    Key(kbEnter);
    ModifyFocusedItem(list);
    EXPECT_EQ(OpenGroup, nullptr);  // its window closed first
    EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Zeta"}));
    // Looked up again in the list, so the test does not depend on the alpha pointer still being
    // valid after OK.
    auto* zeta = static_cast<GroupItem*>(Groups->LastLine());
    EXPECT_EQ(zeta->Tag, '0');
    ASSERT_NE(zeta->Programs->First, nullptr);
    EXPECT_EQ(zeta->Programs->First->GetText().str(), "Editor");
    EXPECT_EQ(list->Current, zeta);
    EXPECT_EQ(FreeDigits(), "23456789");

    // Cancel of a modification: nothing changes, the key stays taken.
    DesktopHead.Modified = 0;
    Key(kbEsc);
    ModifyFocusedItem(list);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Zeta"}));
    EXPECT_EQ(FreeDigits(), "23456789");
    EXPECT_EQ(DesktopHead.Modified, 0);
}

// With 16 groups present NewGroup reports error 228 and adds nothing. The groups are created
// without digits, since ten digits could not serve sixteen of them.
TEST_F(ItemCommandsTest, NewGroupStopsAtSixteen) {
    View();
    for (int i = 0; i < 16; ++i) {
        GroupItem* g = NewGroupItem(PString(std::string(1, char('a' + i))), false);
        Groups->InsertLine(g, true);
    }
    ExpectErrorBox(228);
    NewGroup();
    EXPECT_EQ(Groups->Count, 16);
}

}  // namespace

namespace {

// NewObject first asks for the kind, then runs the matching dialog, so one script has to serve
// both: the first Enter accepts the preselected kind, and the text and second Enter go to the
// program dialog. The new program takes letter 'A' and becomes the current line of the programs
// view.
TEST_F(ItemCommandsTest, TheNewObjectQuestionLeadsToANewProgramInTheOpenGroup) {
    GroupItem* tools = Add("Tools", '0');
    View();
    OpenGroup = tools;
    auto* programs = new ListView(R(356, 140, 540, 195), 0, 0, -18, 5, tools->Programs, PString(),
                                  ToolkitFont(2), false);
    programs->SetListOptions(0, true, false, false);
    Desktop.ProgramsView = programs;
    const char* dir = std::getenv("ORLO_SHOTS");
    // The preselection is checked on every run; only the picture depends on ORLO_SHOTS.
    auto look = [this, dir](const char* shot) {
        Step([this, dir, shot] {
            // The groups list is not focused: the second kind is preselected.
            auto* kinds = dynamic_cast<Cluster*>(TopView->Current);
            ASSERT_NE(kinds, nullptr);
            EXPECT_EQ(*kinds->Value, 2);
            if (dir == nullptr) return;
            host::Picture picture;
            host::RenderScreen(tm.machine(), picture);
            std::string error;
            EXPECT_TRUE(host::WritePng(std::string(dir) + "/" + shot, picture, error)) << error;
        });
    };
    // Cancel makes nothing, in either language.
    CurrentLanguage = Config.Settings.Language = LanguageDutch;
    look("new-object-nl.png");
    Key(kbEsc);
    NewObject();
    EXPECT_EQ(tools->Programs->First, nullptr);
    CurrentLanguage = Config.Settings.Language = LanguageEnglish;

    look("new-object-en.png");
    Key(kbEnter);
    Type("Editor");
    Key(kbEnter);
    NewObject();
    ASSERT_NE(tools->Programs->First, nullptr);
    EXPECT_EQ(tools->Programs->First->GetText().str(), "Editor");
    EXPECT_EQ(tools->Programs->First->Tag, 'A');
    EXPECT_EQ(programs->Current, tools->Programs->First);
    // The view shows a list owned by the group, so it goes before the group does. TearDown resets
    // only GroupsView, which is why the other two globals are cleared here.
    delete programs;
    Desktop.ProgramsView = nullptr;
    OpenGroup = nullptr;
}

}  // namespace

namespace {

// Cancel at the password question keeps the group open, and the right password closes it. The last
// call checks that closing with no group open asks nothing, as no keys are left in the script.
TEST_F(ItemCommandsTest, ALockedGroupClosesOnlyWithItsPassword) {
    GroupItem* locked = Add("Locked", '2');
    AssignString(locked->PasswordText, PString("PW"));
    locked->Flags = uint16_t(locked->Flags | ofSecureClose);
    OpenGroup = locked;
    Key(kbEsc);
    CloseOpenGroup();
    EXPECT_EQ(OpenGroup, locked);
    Type("PW");
    Key(kbEnter);
    CloseOpenGroup();
    EXPECT_EQ(OpenGroup, nullptr);
    CloseOpenGroup();  // none open: nothing
}

// Kept outside the test because the lambda that writes it captures nothing. It stays 0 until a
// slot is shown.
uint16_t shown_slot = 0;

// Slots count from 1, and a CurrentCircleSlot of 0 means none is chosen. The hook must be called
// after an accepted change only, so shown_slot is still 0 after the Esc and becomes 6 after the
// OK.
TEST_F(ItemCommandsTest, ModifyingACircleSlotShowsItAfterOkOnly) {
    Circle = new LineList;
    for (int n = 1; n <= kCircleSlots; ++n) Circle->InsertLine(new ProgramItem(PString("Slot")), false);
    ItemViews.ShowCircleSlot = [](uint16_t n) { shown_slot = n; };
    CurrentCircleSlot = 0;
    ModifyCircleSlot();  // no slot chosen yet: nothing opens
    CurrentCircleSlot = 6;
    Key(kbEsc);
    ModifyCircleSlot();
    EXPECT_EQ(shown_slot, 0);
    Type("Notes");
    Key(kbEnter);
    ModifyCircleSlot();
    EXPECT_EQ(shown_slot, 6);
    EXPECT_EQ(CircleSlot(6)->GetText().str(), "Notes");
    // The hook, the slot number and the circle are globals that TearDown does not reset, so they
    // are put back here for the tests that follow.
    ItemViews.ShowCircleSlot = nullptr;
    CurrentCircleSlot = 0;
    delete Circle;
    Circle = nullptr;
}

}  // namespace

namespace {

// The circle's Name line is the narrowest (82 pixels of room): OK on a default slot must keep
// every letter of its name.
TEST_F(ProgramDialogTest, TheDefaultCircleNamesFitTheNarrowNameLine) {
    for (const char* name : {"MS Windows", "File Manager", "Word Processor", "Paint Program",
                             "Spreadsheet", "DOS Prompt"}) {
        SCOPED_TRACE(name);
        ProgramItem slot{PString(name)};
        ProgramItem* item = &slot;
        // Enter alone, with nothing typed: OK writes the field's text back to the slot, so a field
        // too short for the name would lose its last letters here.
        Key(kbEnter);
        EXPECT_TRUE(EditProgram(item, true, 0));
        EXPECT_EQ(slot.GetText().str(), name);
    }
}

}  // namespace
