// OR94.EXE, the main program: started by the launcher with the StartParameter.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/pc.h"
#include "shell/startup.h"
#include "system/config.h"
#include "system/heap.h"
#include "toolkit/controls/clock_view.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"
#include "toolkit/core/view.h"

namespace {

// The desktop's background over the whole screen. Until the menu bar takes the key over,
// Alt+X here is File > Exit.
class Background : public orlo::View {
public:
    Background() : View(orlo::Rect{}) {
        orlo::InitScreenView(*this);
        Options = orlo::OptPostProcess;
    }
    void Draw() override { orlo::DrawDesktopBackground(*this); }
    void HandleEvent(orlo::Event& event) override {
        View::HandleEvent(event);
        if (event.What == orlo::evKeyDown && event.KeyCode == orlo::kbAltX)
            orlo::PostCommand(orlo::cmQuit, event, true);
    }
};

// For the end-to-end tests of the run time: ORLO_FORCE_CRASH=fault makes the program touch
// memory it has not got, =heap asks the heap for more than it holds.
void ForceCrashWhenAsked() {
    const char* crash = std::getenv("ORLO_FORCE_CRASH");
    if (crash == nullptr) return;
    if (std::strcmp(crash, "heap") == 0) {
        orlo::HeapAlloc(orlo::kHeapCapacity + 1);
    } else if (std::strcmp(crash, "fault") == 0) {
        // The first page is never mapped; not a null pointer, which a sanitizing build
        // would report instead of letting it fault.
        volatile int* volatile nowhere = reinterpret_cast<volatile int*>(uintptr_t{16});
        *nowhere = 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    orlo::StartupChecks(argc, argv);
    // Only a first start waits at the introduction (the StartParameter's fourth character
    // is "T" then).
    if (orlo::StartParameterText()[3] != 'T') orlo::IntroductionWait = 1;

    orlo::InstalledIdleRoutine = orlo::IdleRoutine;
    orlo::Application application;
    if (!application.Init(orlo::DefaultConfigRecord(), argc, argv)) return 0;
    application.Insert(new Background);
    // The date and time at the bottom of the desktop, in the small font until the desktop's
    // own clock font is read.
    static constexpr orlo::ColourString kClockColours{15, 7};
    auto* clock = new orlo::ClockView(orlo::Rect{{190, 460}, {505, 473}}, orlo::ToolkitFont(2),
                                      kClockColours, false);
    application.Insert(clock);
    application.Clock = clock;
    orlo::ShowPointer();
    ForceCrashWhenAsked();
    application.Run(false);
    application.Done();
    return 0;
}
