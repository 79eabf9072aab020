// The preferences and templates dialogs on an in-process machine: what OK stores, what it
// posts and gives the input driver, the saver's delay in whole minutes, and the templates'
// bits, titles and mask.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/desktop_data.h"
#include "shell/option_dialogs.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/input.h"

using namespace orlo;

namespace {

// The dialogs run their own loop and return when they close, so a test lines up its input with
// Alt, Key, Type and Step first, calls the dialog last, and then looks at the settings it left.
class OptionDialogsTest : public orlo::test::CatalogueMachineTest {
protected:
    void SetUp() override {
        CatalogueMachineTest::SetUp();
        SetName("Orlo user");
        // The templates test expects Modified to be 0 after a dialog, so the head starts zeroed
        // instead of holding what an earlier test left in it.
        std::memset(&DesktopHead, 0, sizeof DesktopHead);
    }
    static void SetName(const char* name) {
        const PString n(name);
        // The field starts with its length byte, hence one byte more than the text: "Orlo user"
        // copies 10 bytes, a 9 and nine characters. The rest of the field keeps its old content.
        std::memcpy(Config.Settings.UserName, n.counted(), n.size() + 1);
    }
    // Characters into the input line of the label with `letter`, over its selected text.
    void Type(char letter, const char* text) {
        Alt(letter);
        // The character goes into the low byte of the key code, so 'A' becomes 0x1041. The cast to
        // uint8_t keeps a character above 0x7F from spreading its sign into the high byte.
        for (const char* c = text; *c; ++c) Key(uint16_t(0x1000 | uint8_t(*c)));
    }
    // The titles of the open dialog's clusters, newest first, seen by the next step.
    void RecordClusterTitles(std::vector<std::string>& titles) {
        // The step runs later, inside the dialog's loop, and writes through the reference, so the
        // vector must live until the dialog has returned.
        Step([&titles] {
            ASSERT_NE(TopView, nullptr);
            // The views are walked along Next, and the loop stops at Oldest without following its
            // Next. An empty dialog gives a null Newest and no pass at all.
            for (View* v = TopView->Newest(); v != nullptr; v = v == TopView->Oldest ? nullptr : v->Next)
                if (auto* c = dynamic_cast<Cluster*>(v))
                    titles.push_back(PString::FromCounted(c->Title).str());
        });
    }
};

// A minute counts as 1092 ticks here. 6000 / 1092 is 5 with a rest, so 5 * 1092 = 5460 is stored;
// 20000 is cut to 15 * 1092 = 16380, and one step right from 5460 gives 6 * 1092 = 6552.
TEST_F(OptionDialogsTest, PreferencesStoreTheDelayInWholeMinutes) {
    const struct {
        uint16_t stored;
        std::vector<uint16_t> keys;  // on the slider
        uint16_t after;
    } cases[] = {
        {5460, {}, 5460},
        {6000, {}, 5460},          // 5 minutes and a bit: 5 whole minutes
        {0, {}, 1092},             // below the slider: its first minute
        {20000, {}, 16380},        // above it: its last
        {5460, {kbRight}, 6552},
        {1092, {kbLeft}, 1092},
    };
    for (const auto& c : cases) {
        Config.Settings.ScreenSaverTicks = c.stored;
        Alt('V');
        for (uint16_t k : c.keys) Key(k);
        Key(kbEnter);
        PreferencesDialog();
        EXPECT_EQ(Config.Settings.ScreenSaverTicks, c.after) << c.stored;
        // OK gives the input driver the rounded delay as well, even in the cases where the stored
        // value stays as it was.
        EXPECT_EQ(IdleLimit, c.after) << c.stored;
        EXPECT_TRUE(test::PostedCommands().empty());
    }
}

TEST_F(OptionDialogsTest, PreferencesStoreTheFiveOptionsAndSwitchTheSaver) {
    SettingsBlock& s = Config.Settings;
    for (uint16_t end : {kbEsc, kbEnter}) {
        // The options start as a mix of ones and zeros, so that flipping each box shows changes in
        // both directions. Both rounds press the same letters; the closing key alone decides
        // whether the flips are stored.
        s.AutoSave = 1, s.ShowIntroduction = 0, s.ScreenSaver = 1, s.AlwaysSaveDesktop = 0;
        s.ConfirmExit = 1;
        ScreenSaverOn = true;
        for (char letter : {'A', 'S', 'E', 'D', 'C'}) Alt(letter);
        Key(end);
        PreferencesDialog();
        const bool ok = end == kbEnter;
        EXPECT_EQ(s.AutoSave, ok ? 0 : 1);
        EXPECT_EQ(s.ShowIntroduction, ok ? 1 : 0);
        EXPECT_EQ(s.ScreenSaver, ok ? 0 : 1);
        EXPECT_EQ(s.AlwaysSaveDesktop, ok ? 1 : 0);
        EXPECT_EQ(s.ConfirmExit, ok ? 0 : 1);
        EXPECT_EQ(ScreenSaverOn, !ok) << "OK switches the running saver as the box says";
    }
}

// The name is trimmed before it is compared: "  Orlo user " comes down to the stored name and
// posts nothing, while three spaces become an empty name, which does count as a change.
TEST_F(OptionDialogsTest, PreferencesTrimTheNameAndPostOnlyForAChange) {
    const struct {
        const char* typed;
        uint16_t end;
        const char* stored;
        std::vector<uint16_t> posted;
    } cases[] = {
        {"  Orlo user ", kbEnter, "Orlo user", {}},
        {" Ann  ", kbEnter, "Ann", {cmUserNameChanged}},
        {"Ann", kbEsc, "Orlo user", {}},
        {"   ", kbEnter, "", {cmUserNameChanged}},
    };
    for (const auto& c : cases) {
        // An earlier case may have stored another name, and whether a command is posted depends on
        // the name found at the start.
        SetName("Orlo user");
        Type('U', c.typed);
        Key(c.end);
        PreferencesDialog();
        EXPECT_EQ(StoredUserName(Config.Settings).str(), c.stored) << c.typed;
        EXPECT_EQ(test::PostedCommands(), c.posted) << c.typed;
    }
}

TEST_F(OptionDialogsTest, PreferencesKeepFortyCharactersOfADamagedName) {
    Config.Settings.UserName[0] = 200;  // longer than its field
    // Every byte after the length is filled, so a reader that believed the 200 would run past the
    // field. The expected result is cut to the 40 characters that fit.
    std::memset(Config.Settings.UserName + 1, 'i', sizeof Config.Settings.UserName - 1);
    Key(kbEnter);
    PreferencesDialog();
    EXPECT_EQ(StoredUserName(Config.Settings).str(), std::string(40, 'i'));
}

// The first two bytes use two bits each and the third uses four, one per letter of the second
// case. OK stores just those: 0xF1 gives 1, 0xF2 gives 2 and 0xF9 gives 9.
TEST_F(OptionDialogsTest, TemplatesStoreTheirBitsAndTheMaskInLowerCase) {
    SettingsBlock& s = Config.Settings;
    const struct {
        const char* name;
        uint8_t before[3];
        std::vector<char> alt_letters;
        uint16_t end;
        uint8_t after[3];
    } cases[] = {
        {"nothing to some", {0, 0, 0}, {'R', 'M', 'W', 'A'}, kbEnter, {2, 1, 6}},
        {"all to none", {3, 3, 15}, {'O', 'M', 'R', 'D', 'G', 'A', 'W', 'C'}, kbEnter, {0, 0, 0}},
        {"Cancel", {1, 2, 5}, {'O', 'R', 'G'}, kbEsc, {1, 2, 5}},
        {"stray high bits go", {0xF1, 0xF2, 0xF9}, {}, kbEnter, {1, 2, 9}},
    };
    for (const auto& c : cases) {
        std::memcpy(s.NewProgram, c.before, 3);
        const PString mask("*.exe");
        std::memcpy(DesktopHead.Mask, mask.counted(), mask.size() + 1);
        // The new mask is typed in the Cancel case too, which shows that Cancel drops it along
        // with the bits.
        Type('N', "*.COM;X*.BAT");
        for (char letter : c.alt_letters) Alt(letter);
        Key(c.end);
        TemplatesDialog();
        EXPECT_EQ(std::vector<uint8_t>(s.NewProgram, s.NewProgram + 3),
                  std::vector<uint8_t>(c.after, c.after + 3)) << c.name;
        EXPECT_EQ(PString::FromCounted(DesktopHead.Mask).str(),
                  c.end == kbEnter ? "*.com;x*.bat" : "*.exe") << c.name;
        EXPECT_EQ(DesktopHead.Modified, 0) << c.name;
    }
}

TEST_F(OptionDialogsTest, TemplatesTitlesAreSingularInEachLanguage) {
    // The \x9D escapes need no split literals: a hex escape ends at the first character that is no
    // hex digit, here U or u.
    const struct {
        uint8_t language;
        std::vector<std::string> titles;  // newest first, the hot letter as the cluster draws it
    } cases[] = {
        {LanguageEnglish, {"Before running", "After running", "\x9DUG\x9Duroup pw", "\x9DUP\x9Durogram pw"}},
        {LanguageDutch, {"V\xF3\xF3r opstarten", "Na afloop", "\x9DUG\x9Duroep pw", "\x9DUP\x9Durogramma pw"}},
        {7, {"Before running", "After running", "\x9DUG\x9Duroup pw", "\x9DUP\x9Durogram pw"}},  // as English
    };
    for (const auto& c : cases) {
        CurrentLanguage = c.language;
        std::vector<std::string> titles;
        // The recording step is lined up before Esc, because the clusters can be read just as long
        // as the dialog is open.
        RecordClusterTitles(titles);
        Key(kbEsc);
        TemplatesDialog();
        EXPECT_EQ(titles, c.titles) << int(c.language);
    }
}

}  // namespace
