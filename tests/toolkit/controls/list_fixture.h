// What the list and scroll bar tests share: the dialog machine with a list of 20 sorted
// names shown in 7 rows inside a group that stands for the dialog, events handed straight
// to the group, the commands posted, and input that arrives while a loop halts.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/vga_driver.h"
#include "tests/toolkit/core/dialog_fixture.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/group.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo::test {

inline constexpr const char* kNames[20] = {
    "Apple", "Apricot", "Banana", "Cherry", "Date",  "Elder",     "Fig",    "Grape",  "Guava", "Kiwi",
    "Lemon", "Lime",    "Mango",  "Melon",  "Nectarine", "Olive", "Orange", "Papaya", "Peach", "Pear"};

inline constexpr uint16_t cmChanged = 200;
inline constexpr uint16_t cmChosen = 201;

inline Event KeyDown(uint16_t code) {
    Event e;
    e.What = evKeyDown;
    e.KeyCode = code;
    return e;
}

inline Event MouseDown(int x, int y, bool double_click = false) {
    Event e;
    e.What = evMouseDown;
    e.Buttons = 1;
    e.DoubleClick = double_click ? 1 : 0;
    e.Position = Point{int16_t(x), int16_t(y)};
    return e;
}

class ListMachineTest : public DialogMachineTest {
protected:
    void SetUp() override {
        DialogMachineTest::SetUp();
        ClearScreen(7);
        host.reset(new Group(Rect{{0, 0}, {639, 479}}));
        TopView = host.get();
    }
    void TearDown() override {
        tm.OnHalt(nullptr);
        host.reset();
        TopView = nullptr;
        DialogMachineTest::TearDown();
    }

    static LineList* Names(int count = 20) {
        auto* list = new LineList;
        for (int i = 0; i < count; ++i) list->AddLine(kNames[i]);
        return list;
    }

    // A list at (100, 100) of 7 rows in the standard font (of text items, or of the
    // bitmaps of its lines), its scroll bar beside it, shown and focused.
    ListView* ShowList(LineList* list, bool images = false) {
        auto* view = new ListView(Rect{{100, 100}, {300, 0}}, cmChanged, 0, -16, 7, list,
                                  "~N~ames", ToolkitFont(0), images);
        view->SetListOptions(cmChosen, true, false, true);
        host->Insert(view->ScrollBar);
        host->Insert(view);
        host->Show();
        view->TakeState(StateFocused);
        PostedCommands();
        return view;
    }

    void Handle(Event e) { host->HandleEvent(e); }

    // Input for a loop that waits on the mouse: each Halt runs the next step (or nothing
    // once they are used up).
    void WhileHalted(std::vector<std::function<void()>> steps) {
        halt_steps_.assign(steps.begin(), steps.end());
        tm.OnHalt([this] {
            ++halts;
            if (halt_steps_.empty()) return;
            auto step = std::move(halt_steps_.front());
            halt_steps_.pop_front();
            if (step) step();
        });
    }
    void Push(int x, int y, uint8_t buttons) { platform::PushMouse(tm.machine(), x, y, buttons); }

    std::vector<uint8_t> Pixels(const Rect& r) {
        std::vector<uint8_t> out;
        for (int y = r.A.Y; y <= r.B.Y; ++y)
            for (int x = r.A.X; x <= r.B.X; ++x) out.push_back(Pixel(x, y));
        return out;
    }

    std::unique_ptr<Group> host;
    int halts = 0;

private:
    std::deque<std::function<void()>> halt_steps_;
};

}  // namespace orlo::test
