// The Shell's command numbers, which the desktop's parts post to it (the desktop data's own
// are in shell/desktop_data.h, the toolkit's in toolkit/core/commands.h). Only numbers: the
// settings dialogs and the tools post them without depending on the Shell.
#pragma once

#include <cstdint>

namespace orlo {

constexpr uint16_t cmUserNameChanged = 15;
constexpr uint16_t cmRefreshClock = 16;
constexpr uint16_t cmRebuildDesktop = 18;
constexpr uint16_t cmNewObject = 30;
constexpr uint16_t cmDelete = 33;
constexpr uint16_t cmRun = 39;
constexpr uint16_t cmPreferences = 51;
constexpr uint16_t cmCommunication = 52;
constexpr uint16_t cmOpenOptions = 53;
constexpr uint16_t cmSaveOptions = 54;
constexpr uint16_t cmMouse = 56;
constexpr uint16_t cmAbout = 64;
constexpr uint16_t cmModifyCircleItem = 103;
constexpr uint16_t cmRunCircleItem = 104;
constexpr uint16_t cmOpenCircle = 107;
constexpr uint16_t cmModifyCircle = 108;
constexpr uint16_t cmShutdown = 110;
constexpr uint16_t cmOsScreen = 111;
constexpr uint16_t cmTakeBreak = 112;
constexpr uint16_t cmTemplates = 114;

}  // namespace orlo
