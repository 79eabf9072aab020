// The toolkit's command numbers, which its views post and its groups answer.
#pragma once

#include <cstdint>

namespace orlo {

// The toolkit's command numbers; every other number belongs to the desktop.
constexpr uint16_t cmQuit = 1;          // File > Exit: settings saved if wanted, then the
                                        // loop ends if ConfirmQuit agrees
constexpr uint16_t cmClose = 3;         // close box of a dialog
constexpr uint16_t cmMove = 4;          // title bar of a dialog, on a press
constexpr uint16_t cmTerminate = 5;     // OK of the resource failure window: ends at once
constexpr uint16_t cmOK = 10;
constexpr uint16_t cmCancel = 11;
constexpr uint16_t cmYes = 12;
constexpr uint16_t cmNo = 13;
constexpr uint16_t cmHelp = 60;         // help for the dialog's help context
constexpr uint16_t cmHelpOnHelp = 61;   // help hook with context 6
constexpr uint16_t cmHelpPrevious = 62; // help hook with context 3
constexpr uint16_t cmHelpIndex = 63;    // help hook with context 2

}  // namespace orlo
