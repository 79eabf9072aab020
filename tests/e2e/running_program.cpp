// A DOS program of the tests that stands in for OR94.EXE under the launcher: the start-up
// checks, the desktop's data from C:\ORLO\ORLO.DAT, and on keys the ways of running a
// program. What a prompt or chooser gave is written to C:\RESULTS.TXT.
//   1-6  the circle slot runs (Ctrl+F1..F6)
//   0    slot 0 runs: nothing
//   o    Circle > Open...: the chooser, then the slot chosen runs
//   r    File > Run...; its Browse logs what it was asked and picks C:\TOOLS\REC.EXE
//   a-z  the first group's program with that hot key is opened (a password when it is
//        protected), then run
//   g, h the second, the third group is opened (the passwords asked)
//   x    C:\COMMAND.COM is erased: no command interpreter from now on
//   l    English / Dutch
//   Alt+X ends the program.
#include <cstdlib>
#include <fstream>

#include "shell/desktop_data.h"
#include "shell/run_program.h"
#include "shell/startup.h"
#include "system/config.h"
#include "system/files.h"
#include "tests/e2e/test_program.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/core/application.h"
#include "toolkit/core/input.h"

using namespace orlo;

namespace {

Application* application = nullptr;

void Dispose() {
    DisposeDesktop();
    delete Catalogue;
    Catalogue = nullptr;
}

// The Shell's end after a handoff: hidden, its data freed, the application's shutdown.
void EndShell() {
    application->Hide();
    Dispose();
    application->Done();
}

// The file browser's stand-in: what it was called with, and always the same choice.
bool PickRecorder(const PString& title, PString& directory, PString& name, uint16_t help,
                  int16_t top, bool must_exist) {
    if (const char* log_name = std::getenv("RUN_LOG")) {
        std::ofstream log(log_name, std::ios::app);
        log << "browse " << title.view() << " in " << directory.view() << " for " << name.view()
            << " help " << help << " top " << top << " must exist " << must_exist << "\n";
    }
    directory = "C:\\TOOLS\\";
    name = "REC.EXE";
    return true;
}

ProgramItem* FirstGroupProgram(uint8_t key) {
    if (Groups == nullptr || Groups->First == nullptr) return nullptr;
    auto* group = static_cast<GroupItem*>(Groups->First);
    for (LineNode* n = group->Programs->First; n != nullptr; n = n->Next)
        if (n->Tag == key) return static_cast<ProgramItem*>(n);
    return nullptr;
}

void OnKey(uint8_t key) {
    if (key >= '0' && key <= '6') {
        CurrentCircleSlot = uint16_t(key - '0');
        RunCircleItem();
    } else if (key == 'o') {
        OpenCircle();
        test_program::Recordf("slot %u", CurrentCircleSlot);
    } else if (key == 'r') {
        RunDialog();
        test_program::Record("run dialog ended");
    } else if (key == 'g' || key == 'h') {
        if (Groups != nullptr && Groups->First != nullptr)
            OpenItem(static_cast<ProgramItem*>(Groups->FindLine(key == 'g' ? 2 : 3)), true);
        test_program::Record(PString("open group ") +
                             (OpenGroup != nullptr ? OpenGroup->GetText() : PString("none")));
    } else if (key == 'x') {
        EraseFile("C:\\COMMAND.COM");
    } else if (key == 'l') {
        test_program::ToggleLanguage();
    } else if (key >= 'a' && key <= 'z') {
        ProgramItem* item = FirstGroupProgram(uint8_t(key - 'a' + 'A'));
        if (item == nullptr) return;
        if (IsProtected(item, cmOpen) && !PromptDialog(item, 39, false, false)) {
            test_program::Record("not run");
            return;
        }
        RunProgram(item);
        test_program::Record("not run");
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::Attach(argc, argv);
    StartupChecks(argc, argv);
    ConfigRecord identity = DefaultConfigRecord();
    SetRecordString(identity.CompanionBase, sizeof identity.CompanionBase - 1, "C:\\ORLO\\ORLO.EXE");
    // Memory not given back is reported at the end, and the report waits for Enter: a leak
    // stops the script's runs.
    identity.ReportMemory = 1;
    IntroductionWait = 1;
    InstalledIdleRoutine = IdleRoutine;
    Application app;
    if (!app.Init(identity, argc, argv)) return 0;
    application = &app;
    Catalogue = new TextCatalog;
    LoadDesktop();
    Running.EndShell = EndShell;
    Running.FileBrowser = PickRecorder;
    app.Insert(new test_program::TestDesktop(OnKey));
    ShowPointer();
    test_program::Record("ready");
    app.Run(false);
    Dispose();
    app.Done();
    return 0;
}
