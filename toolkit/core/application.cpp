#include "toolkit/core/application.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "graphics/palettes.h"
#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "platform/cpu.h"
#include "platform/pc.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/core/button.h"
#include "toolkit/core/input.h"
#include "toolkit/core/static_view.h"

namespace orlo {

IdleHookProc IdleHook = NoIdleHook;
uint16_t IntroductionWait = 3000;

EndProgramProc EndProgram = std::exit;
ExitHandlerProc ExitHandler = nullptr;
int ExitCode = 0;
uint16_t ErrorSegment = 0;
uint16_t ErrorOffset = 0;

void NoIdleHook(bool, uint16_t) {}

namespace {

// The message of the base catalogue that the failure window shows.
constexpr uint16_t kFailureMessage = 2;

// The running application, for FatalErrorExit, which has no object of its own.
Application* the_application = nullptr;
// The BIOS mode before graphics: the one Done and FatalErrorExit go back to.
uint8_t dos_video_mode = 3;
// Standard output goes through DOS, which reads the text from conventional memory.
platform::FarPtr output_buffer;
constexpr uint16_t kOutputBufferSize = 256;

bool run_time_installed = false;
volatile std::sig_atomic_t in_run_time_error = 0;

// Writes s to standard output (DOS handle 1).
void WriteOutput(const PString& s) {
    if (!platform::Attached() || output_buffer.IsNull() || s.empty()) return;
    std::memcpy(platform::Far(output_buffer), s.data(), s.size());
    platform::Regs r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = uint16_t(s.size());
    r.ds = output_buffer.seg;
    r.dx = output_buffer.off;
    platform::Int(0x21, r);
}

PString Decimal(int64_t value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    uint64_t v = negative ? uint64_t(-value) : uint64_t(value);
    do digits[n++] = char('0' + v % 10);
    while ((v /= 10) != 0);
    PString s;
    if (negative) s += '-';
    while (n > 0) s += digits[--n];
    return s;
}

PString AddressText() {
    return HexText(ErrorSegment, true) + ":" + HexText(ErrorOffset, true);
}

// Runs the exit handler chain: each handler is taken out before it runs.
void RunExitHandlers() {
    while (ExitHandler != nullptr) {
        ExitHandlerProc handler = ExitHandler;
        ExitHandler = nullptr;
        handler();
    }
}

// A plain exit that did not come through Done still runs the chain.
void ExitChainAtExit() {
    ExitCode = 0;
    ErrorSegment = ErrorOffset = 0;
    RunExitHandlers();
}

// The end of a run-time error: the chain, the run time's report, and the exit. From a signal
// handler the program leaves with _Exit, which is safe there.
[[noreturn]] void EndWithRunTimeError(int code, uint32_t address, bool in_signal) {
    if (in_run_time_error) std::_Exit(code);  // a fault while handling one
    in_run_time_error = 1;
    ExitCode = code;
    ErrorSegment = uint16_t(address >> 16);
    ErrorOffset = uint16_t(address);
    RunExitHandlers();
    WriteOutput("Runtime error " + Decimal(code) + " at " + AddressText() + ".\r\n");
    if (in_signal) std::_Exit(code);
    std::exit(code);
}

// A fault of the processor, at the instruction it names.
void FatalFault(platform::Fault fault, uint32_t address) {
    int code = kRunTimeProtectionFault;
    if (fault == platform::Fault::Division) code = kRunTimeDivisionByZero;
    if (fault == platform::Fault::Abort) code = kRunTimeInvalidPointer;
    EndWithRunTimeError(code, address, true);
}

// The heap policy: a request that cannot be met is a run-time error, at the code that made it.
bool HeapOverflow(uint32_t, const void* caller) {
    RunTimeError(kRunTimeHeapOverflow, platform::ProgramOffset(caller));
}

void InstallRunTime() {
    HeapError = HeapOverflow;
    platform::CatchFaults(FatalFault);
    if (!run_time_installed) std::atexit(ExitChainAtExit);
    run_time_installed = true;
}

}  // namespace

// ---- resources ----

void ReadCheckedBlock(File& f, uint8_t*& p, BlockKind kind) {
    ReadResourceBlock(f, p);
    if (p == nullptr) return;
    const std::span<const uint8_t> bytes(p, SizedSize(p));
    const bool whole = kind == BlockKind::Font ? Font::Fits(bytes) : Image::Fits(bytes);
    if (whole) return;
    FreeSized(p);
    FileError = kErrorInvalidData;
}

// ---- the system check ----

const char* SystemCheckMessage(uint8_t adapter, uint16_t dos_version, uint16_t minimum,
                               int argc, char** argv) {
    bool vga = adapter == 5;
    for (int i = 1; i < argc && !vga; ++i) vga = UpperCase(PString(argv[i])) == PString("VGA");
    if (!vga) return "Error: No VGA card detected. Program halted.";
    if (dos_version < minimum) return "Error: Incorrect DOS version. Program halted.";
    return nullptr;
}

// ---- the run time ----

void RunTimeError(int code, uint32_t address) { EndWithRunTimeError(code, address, false); }

void FatalErrorExit() {
    ExitHandler = the_application != nullptr ? the_application->SavedExitHandler : nullptr;
    if (!platform::Attached()) return;
    StopInput();
    SetVideoMode(dos_video_mode, 79, 24);
    WriteOutput("R.V. Fatal Error: " + Decimal(ExitCode) + ", Address: " + AddressText() + ".\r\n");
}

// ---- the screen view ----

void InitScreenView(View& view) { view.Bounds.Assign(0, 0, ScreenMaxX, ScreenMaxY); }

void DrawDesktopBackground(View& view) {
    const SettingsBlock& s = Config.Settings;
    if (s.Pattern[7] != 0xFF) ClearScreen(s.BackgroundColour);
    FillPattern pattern;
    std::memcpy(pattern.data(), s.Pattern, pattern.size());
    FillRect(view.Bounds, s.PatternColour, pattern);
}

// ---- the application ----

Application::Application() : Group(Rect{{0, 0}, {ScreenMaxX, ScreenMaxY}}) {}

Application::~Application() {
    if (started_ && !done_) Shutdown();
    if (the_application == this) the_application = nullptr;
}

bool Application::Init(const ConfigRecord& identity, int argc, char** argv) {
    output_buffer = platform::LowAlloc(kOutputBufferSize);
    Config = identity;
    ResolveCompanionBase(Config);
    Config.FreeMemoryAtStart = FreeMemory();
    if (Config.Banner) {
        WriteOutput("\n\r" + RecordString(Config.ProductName) + " Version " +
                    RecordString(Config.Version) + ", " +
                    CreditLine(RecordString(Config.Year), Config.BannerVariant == 0, 1) + "\r\n");
    }
    if (const char* refusal = SystemCheckMessage(DetectAdapter(), DosVersion(),
                                                 Config.MinDosVersion, argc, argv)) {
        WriteOutput(PString(refusal) + "\r\n");
        EndProgram(FileError);
        return false;
    }

    SaveTextScreen(SavedDosScreen);
    SetVideoMode(0x12, 639, 479);
    dos_video_mode = PreviousVideoMode;
    // The driver is reset after the mode switch, so that it reports positions of this mode.
    DetectMouse();
    StartInput();
    Bounds.Assign(0, 0, ScreenMaxX, ScreenMaxY);
    started_ = true;
    the_application = this;

    File f;
    OpenResourceFile(Config, f);
    ApplySettings(Config);
    SavedExitHandler = ExitHandler;
    LoadImages(f);
    LoadOptionalImages(f);
    // The reset gave the driver its own shape, whatever was sent before.
    ForgetPointerShape();
    SetPointerShape(ArrowPointer);
    InstallRunTime();
    ExitHandler = FatalErrorExit;
    SetMouseRatio(Config.Settings.MouseRatioX, Config.Settings.MouseRatioY);
    if (!FinishStartup(f)) return false;
    SetPalette(PaletteOf(Config));
    return true;
}

bool Application::FinishStartup(File& f) {
    CloseFile(f, false);
    if (FileError != 0) {
        FailureWindow();
        return false;
    }
    IntroductionScreen();
    BlankScreen();
    return true;
}

void Application::IntroductionScreen() {
    if (!Config.Settings.ShowIntroduction) return;
    BlankScreen();
    ShowIntroduction();
    UnblankScreen();
    // A key, a press, a release or a held button ends the wait; movement does not. The event
    // that ends it goes nowhere.
    Event event;
    if (IntroductionWait == 0) {
        do NextEvent(event);
        while (event.What == evMouseMove);
        return;
    }
    CalibrateDelay();
    for (uint16_t i = 0; i < IntroductionWait; ++i) {
        ReadKeyEvent(event);
        if (event.What == evNothing) ReadMouseEvent(event);
        if (event.What != evNothing && event.What != evMouseMove) return;
        Delay(1);
    }
}

void Application::FailureWindow() {
    BlankScreen();
    FillRect(Bounds, 10, CheckerPattern);
    SetPalette(PaletteOf(Config));
    // Only the system font: the toolkit's fonts may be what could not be read.
    StaticView* box = ImageView(Rect{{-1, -1}, {300, 230}}, 0, 0, Image());
    if (box != nullptr) box->SetFrame(ColourString{0}, 9);
    Insert(box);
    auto* catalogue = new BaseCatalog;
    Insert(LinesView(Rect{{-1, -1}, {260, 190}}, SystemFont, ColourString{15, 0}, catalogue,
                     kFailureMessage));
    Insert(new Button(Rect{{280, 305}, {359, 329}}, SystemFont, TextButtonColours, Point{0, 5},
                      PString("OK"), Point{0, 0}, Image(),
                      OptDefault | OptSelectable | OptPostProcess, cmTerminate, 0));
    ShowPointer();
    Run(false);
    delete catalogue;
    Done();
}

void Application::Done() {
    if (started_ && !done_) Shutdown();
    EndProgram(0);
}

void Application::Shutdown() {
    done_ = true;
    HidePointer();
    FreeImages();
    SetVideoMode(dos_video_mode, 79, 24);
    SetPalette(TextModePalette);
    ExitHandler = SavedExitHandler;
    FlushKeys();
    RestoreAndFreeTextScreen(SavedDosScreen);
    StopInput();
    DetectMouse();
    while (Oldest != nullptr) delete Oldest;

    const int64_t lost = int64_t(Config.FreeMemoryAtStart) - int64_t(FreeMemory());
    if (lost != 0 && Config.ReportMemory) {
        WriteOutput(Decimal(lost) + " Bytes not disposed.\r\n");
        Beep(1500, 2);
        // Until Enter, so that the report can be read.
        platform::Regs r;
        do {
            r = {};
            r.ax = 0x0800;
            platform::Int(0x21, r);
        } while (r.al() != '\r');
        WriteOutput("\r\n");
    }
}

void Application::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Command) {
        case cmQuit:
            // The settings are saved even when the answer is then not to quit.
            if (Config.Settings.AutoSave) SaveSettings(Config);
            if (ConfirmQuit()) EndEvent = event;
            break;
        case cmTerminate:
            EndEvent = event;
            break;
        case cmHelpOnHelp:
        case cmHelpPrevious:
        case cmHelpIndex:
            if (InstalledHelpHook != nullptr) {
                const uint16_t context = event.Command == cmHelpOnHelp     ? 6
                                         : event.Command == cmHelpPrevious ? 3
                                                                           : 2;
                InstalledHelpHook(event, context, true);
            }
            break;
        default:
            break;
    }
}

void Application::Show() {
    Group::Show();
    UnblankScreen();
}

void ReadToolkitResources(File& f) {
    for (int i = 0; i < ToolkitResourceCount; ++i)
        ReadCheckedBlock(f, ToolkitResources[i], i < ToolkitFontCount ? BlockKind::Font : BlockKind::Image);
}

void Application::LoadImages(File& f) { ReadToolkitResources(f); }

void Application::LoadOptionalImages(File&) {}

void Application::FreeImages() {
    for (uint8_t*& block : ToolkitResources) FreeSized(block);
}

void Application::ShowIntroduction() {}

bool Application::ConfirmQuit() { return true; }

}  // namespace orlo
