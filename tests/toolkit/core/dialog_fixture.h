// What the dialog, cluster and message box tests share: the view machine with the toolkit's
// fonts and images loaded from the built resource file, the default settings, and modal
// loops driven by steps that run whenever the loop runs out of input; and the same with a
// text catalogue in place.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "tests/toolkit/core/built_resources.h"
#include "tests/toolkit/core/view_fixture.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"

namespace orlo::test {

class DialogMachineTest : public ViewMachineTest {
protected:
    void SetUp() override {
        ReadBuiltToolkit(tm.machine(), RESOURCE_FILE);
        ASSERT_EQ(FileError, 0);
        CurrentLanguage = Config.Settings.Language;
        // The beep waits for ticks, which only move here when a test moves them.
        Config.Settings.BeepErrors = Config.Settings.BeepQuestions = Config.Settings.BeepMessages = 0;
        ViewMachineTest::SetUp();
        current_ = this;
        InstalledIdleRoutine = Idle;
    }
    void TearDown() override {
        ViewMachineTest::TearDown();
        for (uint8_t*& block : ToolkitResources) FreeSized(block);
        current_ = nullptr;
    }

    // Steps of input, each run when the loop has nothing left to do.
    void Step(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void Key(uint16_t code, uint8_t shift_flags = 0) {
        Step([this, code, shift_flags] {
            platform::PushKey(tm.machine(), code, shift_flags);
            platform::Halt();
        });
    }
    // Alt and `letter`; each character of `text` as its own key (no scan code).
    void Alt(char letter) { Key(AltKeyCode(uint8_t(letter))); }
    void Type(const std::string& text) {
        for (char c : text) Key(uint8_t(c));
    }
    void MouseTo(int x, int y, uint8_t buttons) { Step([=, this] { Mouse(x, y, buttons); }); }
    void ClickAt(int x, int y) {
        MouseTo(x, y, 0);
        MouseTo(x, y, 1);
        MouseTo(x, y, 0);
    }

    uint8_t Pixel(int x, int y) { return GetPixel(int16_t(x), int16_t(y)); }

    // The error box that the next step finds open, showing the text of `code`, closed with
    // Enter.
    void ExpectErrorBox(uint16_t code) {
        Step([code] {
            auto* box = dynamic_cast<ErrorBox*>(TopView);
            ASSERT_NE(box, nullptr) << "no error box for " << code;
            EXPECT_EQ(box->ErrorText, Catalogue->DosErrorText(code));
        });
        Key(kbEnter);
    }

private:
    static void Idle(bool, uint16_t) {
        DialogMachineTest* t = current_;
        if (t == nullptr) return;
        if (!t->steps_.empty()) {
            auto step = std::move(t->steps_.front());
            t->steps_.pop_front();
            t->idle_passes_ = 0;
            step();
            return;
        }
        // A loop that waits for input no step gives would spin for ever.
        if (++t->idle_passes_ < 2000 || TopView == nullptr) return;
        ADD_FAILURE() << "a loop waited for input that never came";
        TopView->EndEvent.What = evCommand;
        TopView->EndEvent.Command = 0xFFFF;
    }

    static inline DialogMachineTest* current_ = nullptr;
    std::deque<std::function<void()>> steps_;
    int idle_passes_ = 0;
};

// The dialog machine with a text catalogue of its own in place, for what shows the
// catalogue's texts; at the end it is emptied and the language is English again.
class CatalogueMachineTest : public DialogMachineTest {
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
    // The lines the catalogue holds now.
    std::vector<std::string> CatalogueLines() { return LineTexts(catalogue_); }

    TextCatalog catalogue_;
};

}  // namespace orlo::test
