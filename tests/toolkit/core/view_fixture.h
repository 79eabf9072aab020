// What the view and group tests share: a machine in mode 12h with the mouse driver reset and
// the input driver running, the view globals cleared, and the heap checked at the end; and
// what every toolkit test reads back: a list's texts and the commands posted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/vga_driver.h"
#include "lists/line_list.h"
#include "platform/machine_host.h"
#include "platform/pc.h"
#include "system/heap.h"
#include "toolkit/core/input.h"
#include "toolkit/core/view.h"

namespace orlo::test {

inline Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

// The texts of a list's lines, first to last.
inline std::vector<std::string> LineTexts(const LineList& list) {
    std::vector<std::string> texts;
    for (const LineNode* n = list.First; n != nullptr; n = n->Next) texts.push_back(n->GetText().str());
    return texts;
}

// Every command waiting in the queue, oldest first; the queue is empty afterwards.
inline std::vector<uint16_t> PostedCommands() {
    std::vector<uint16_t> commands;
    for (Event e; ReadCommandEvent(e), e.What == evCommand;) commands.push_back(e.Command);
    return commands;
}

class ViewMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TopView = nullptr;
        InstalledHelpHook = nullptr;
        InstalledIdleRoutine = nullptr;
        SwapButtons = false;
        ForgetPointerShape();
        SetVideoMode(0x12, 639, 479);
        DetectMouse();
        StartInput();
        heap_at_start = FreeMemory();
    }
    void TearDown() override {
        StopInput();
        TopView = nullptr;
        InstalledHelpHook = nullptr;
        InstalledIdleRoutine = nullptr;
        EXPECT_EQ(FreeMemory(), heap_at_start) << "heap blocks left behind";
    }
    // A mouse event from the host, delivered at once.
    void Mouse(int x, int y, uint8_t buttons) {
        platform::PushMouse(tm.machine(), x, y, buttons);
        platform::Halt();
    }

    platform::TestMachine tm{{.virtual_time = true, .has_clock = true, .clock_ns = 0}};
    uint32_t heap_at_start = 0;
};

}  // namespace orlo::test
