// The application: the group that covers the whole screen and owns the program's run. It
// brings the machine up (the system check, the DOS screen saved, graphics mode, the input
// driver, the resource file with the toolkit's fonts and images, the introduction), runs the
// event loop, and takes everything down again at the end. The desktop's own application is
// derived from it and fills in the slots that have no behaviour here.
//
// It also holds the program's run time for the ends that are not planned: a failed heap
// request and a fatal signal become run-time errors, which run the exit handler chain (where
// the application puts FatalErrorExit, so that the screen is readable again) and end the
// program with the error code.
//
// Start-up and shutdown are the operations Init and Done rather than the constructor and the
// destructor: they call the slots that a derived application replaces, which C++ only
// dispatches to once the whole object exists. A derived application calls Init from its own
// constructor and Done from its own destructor (or wherever it ends the program).
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"
#include "system/bios.h"
#include "system/config.h"
#include "system/files.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/group.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

constexpr uint16_t kbAltX = 0x2D00;

// What a resource block must hold.
enum class BlockKind { Font, Image };
// ReadResourceBlock, then the check that the block is a whole font or image: a block that
// fails is freed (p stays nullptr) and FileError becomes kErrorInvalidData, so it is never
// drawn and the start-up shows the failure window.
constexpr uint16_t kErrorInvalidData = 13;
void ReadCheckedBlock(File& f, uint8_t*& p, BlockKind kind);

// ---- hooks and settings of the toolkit ----

// Called by the idle routine after its own work; the desktop installs its own. Never nullptr.
using IdleHookProc = void (*)(bool flag, uint16_t value);
extern IdleHookProc IdleHook;
void NoIdleHook(bool flag, uint16_t value);

// Milliseconds the introduction waits for a key or a click; 0 waits for ever.
extern uint16_t IntroductionWait;

// ---- the system check ----

// The message that stops the program, or nullptr when it may run: the adapter must be a VGA
// (class 5), or an argument must read "VGA" in any case of letters; then DOS (major x 100 +
// minor) must be at least `minimum`. The VGA check comes first.
const char* SystemCheckMessage(uint8_t adapter, uint16_t dos_version, uint16_t minimum,
                               int argc, char** argv);

// ---- the end of the program ----

// Ends the program with an exit code: std::exit, unless a test puts something else here.
using EndProgramProc = void (*)(int exit_code);
extern EndProgramProc EndProgram;

// The run time's exit handler chain. When the program ends in any way other than through
// Application::Done, the run time calls ExitHandler until it is nullptr (clearing it before
// each call, so a handler passes on by putting back the one it replaced), with ExitCode and
// the error address set.
using ExitHandlerProc = void (*)();
extern ExitHandlerProc ExitHandler;
extern int ExitCode;
// The error address as segment:offset; both 0 when there is none. The host has no segments:
// it is the code's offset from where the program was loaded (high word, low word), the same
// in every run: for a fault the instruction that raised it, for a heap request that cannot
// be met the return address of the call into the heap. A fault outside the program's own
// code (inside a system library) has none.
extern uint16_t ErrorSegment;
extern uint16_t ErrorOffset;

// Run-time error codes.
constexpr int kRunTimeDivisionByZero = 200;  // SIGFPE
constexpr int kRunTimeHeapOverflow = 203;    // a heap request that cannot be met
constexpr int kRunTimeInvalidPointer = 204;  // SIGABRT (the C library found its heap broken)
constexpr int kRunTimeProtectionFault = 216; // SIGSEGV, SIGBUS, SIGILL

// A run-time error: the exit handler chain, the run time's own report
// ("Runtime error 216 at 0000:0000."), and the end with `code` as the exit code.
[[noreturn]] void RunTimeError(int code, uint32_t address);

// The exit handler that Init installs: the interrupt handlers removed, the text mode back,
// and "R.V. Fatal Error: <code>, Address: <segment>:<offset>." on standard output.
void FatalErrorExit();

// ---- the screen view ----

// Makes `view` a view covering the whole screen, (0, 0)-(ScreenMaxX, ScreenMaxY).
void InitScreenView(View& view);
// Fills the view with the desktop background of the settings: unless the pattern's eighth
// byte is FFh, the whole screen is first cleared with the background colour; then the view's
// bounds are filled with the pattern colour through the pattern.
void DrawDesktopBackground(View& view);

// ---- the application ----

// Reads the toolkit's fonts and images, in their order, from the open resource file.
void ReadToolkitResources(File& f);

class Application : public Group {
public:
    // The object only, on the screen's bounds as they are now; Init starts the program.
    Application();
    // Done, when Init ran and Done did not (without ending the program).
    ~Application() override;

    // Start-up. The identity record becomes the configuration; the system check may end the
    // program, and so does the failure window of a missing or damaged resource file. Returns
    // true when the program runs on, false when it has ended (only seen where EndProgram
    // returns, in tests). The display is left blank until Run shows the application.
    bool Init(const ConfigRecord& identity, int argc, char** argv);
    // Shutdown: images freed, text mode and its palette back, the DOS screen restored, input
    // stopped, every view destroyed, the memory report; then EndProgram(0).
    void Done();

    // Commands 1, 5 and 61-63 (after the group's own handling).
    void HandleEvent(Event& event) override;
    // The group, then the display unblanked.
    void Show() override;

    // Slots 11-15, as the desktop's application fills them in.
    // Reads ToolkitResources 0-25 in order, each checked as a font or an image.
    virtual void LoadImages(File& f);
    virtual void LoadOptionalImages(File& f);
    // Frees the 26 blocks of ToolkitResources.
    virtual void FreeImages();
    virtual void ShowIntroduction();
    // True: nothing here asks.
    virtual bool ConfirmQuit();

    ExitHandlerProc SavedExitHandler = nullptr;  // the exit handler before FatalErrorExit
    TextScreenSave SavedDosScreen;               // the DOS screen and its cursor

private:
    // Shutdown steps without the end of the program.
    void Shutdown();
    // Closes the resource file, shows the failure window when it could not be read, then
    // the introduction. False when the program has ended.
    bool FinishStartup(File& f);
    void IntroductionScreen();
    void FailureWindow();

    bool started_ = false;
    bool done_ = false;
};

}  // namespace orlo
