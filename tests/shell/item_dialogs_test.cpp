// The group and program dialogs and the small dialogs they reach, driven on an in-process
// machine: keys typed, what each dialog hands back on OK and on Cancel.
#include "shell/item_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/core/dialog_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"

using namespace orlo;

namespace {

class ItemDialogsTest : public orlo::test::DialogMachineTest {
protected:
    void SetUp() override {
        DialogMachineTest::SetUp();
        Catalogue = &catalogue_;
    }
    void TearDown() override {
        Catalogue = nullptr;
        catalogue_.ClearLines();
        CurrentLanguage = LanguageEnglish;
        DialogMachineTest::TearDown();
    }
    void Type(const std::string& text) {
        for (char c : text) Key(uint8_t(c));
    }
    // The texts of the list view the open dialog holds.
    static std::vector<std::string> ListTexts() {
        std::vector<std::string> texts;
        auto* d = dynamic_cast<Group*>(TopView);
        if (d == nullptr) return texts;
        auto* list = dynamic_cast<ListView*>(
            d->FirstThat([](View* v) { return dynamic_cast<ListView*>(v) != nullptr; }));
        if (list == nullptr) return texts;
        for (LineNode* n = list->List->First; n != nullptr; n = n->Next) texts.push_back(n->GetText().str());
        return texts;
    }
    std::vector<std::string> CatalogueLines() {
        std::vector<std::string> lines;
        for (LineNode* n = catalogue_.First; n != nullptr; n = n->Next) lines.push_back(n->GetText().str());
        return lines;
    }

    TextCatalog catalogue_;
};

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
    groups->SetKeyFree('-', true);  // as a damaged file could have it
    KeySet read = FreeKeysOf(*groups);
    EXPECT_EQ(read.count(), 1u);
    EXPECT_TRUE(read.test('3'));
    delete groups;
}

TEST_F(ItemDialogsTest, ConfirmDeleteAsksWithTheObjectAndTheName) {
    ProgramItem item(PString("Games"));
    LoadDeleteMessage(item, true);
    EXPECT_EQ(CatalogueLines(), std::vector<std::string>{"Delete the group \"Games\" ?"});
    LoadDeleteMessage(item, false);
    EXPECT_EQ(CatalogueLines(), std::vector<std::string>{"Delete the program \"Games\" ?"});
    catalogue_.ClearLines();

    Step([] { EXPECT_NE(dynamic_cast<Dialog*>(TopView), nullptr); });
    Key(kbEsc);
    EXPECT_FALSE(ConfirmDelete(item, true));
    Key(kbEnter);
    EXPECT_TRUE(ConfirmDelete(item, false));
}

TEST_F(ItemDialogsTest, TheKeyChooserOffersTheSetInOrder) {
    KeySet keys;
    for (char c : std::string("Z-5A3")) keys.set(uint8_t(c));
    keys.set('a');  // outside "-".."Z": never offered
    Step([] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"--", "3", "5", "A", "Z"}));
    });
    Key(kbDown);
    Key(kbEnter);
    EXPECT_EQ(ChooseHotKey(keys), '3');

    Key(kbEnter);
    EXPECT_EQ(ChooseHotKey(keys), '-');  // "--" stands for no key

    Key(kbDown);
    Key(kbEsc);
    EXPECT_EQ(ChooseHotKey(keys), 0);

    Key(kbEnter);
    EXPECT_EQ(ChooseHotKey(KeySet()), 0);  // OK in an empty chooser chooses nothing
}

TEST_F(ItemDialogsTest, ThePasswordDialogTakesOverOnlyMatchingPasswords) {
    PString password("OLD");
    uint16_t security = kSecureOpen;

    // A new password typed twice, and Modifying ticked.
    Type("NEW");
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

TEST_F(ItemDialogsTest, ThePasswordFieldHoldsTenCharacters) {
    PString password(std::string(25, 'X'));  // a stored password of any length is cut
    uint16_t security = 0;
    Key(AltKeyCode('V'));
    Type(std::string(10, 'X'));
    Key(kbEnter);
    EXPECT_TRUE(EditSecurity(password, security, false));
    EXPECT_EQ(password.str(), std::string(10, 'X'));

    Type(std::string(11, 'Y'));
    Key(AltKeyCode('V'));
    Type(std::string(10, 'Y'));
    Key(kbEnter);
    EXPECT_TRUE(EditSecurity(password, security, false));
    EXPECT_EQ(password.str(), std::string(10, 'Y'));
}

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
    Key(AltKeyCode('R'));
    Key(kbEnter);
    Key(AltKeyCode('A'));
    Key(AltKeyCode('C'));
    Key(kbEnter);
    EXPECT_TRUE(EditProgramOptions(run, security, password));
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
