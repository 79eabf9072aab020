// What the DOS test programs share: the results file C:\RESULTS.TXT, which an end-to-end
// test reads afterwards, and an application whose desktop hands every key but Alt+X to the
// program and records "ready" after each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/pc.h"
#include "system/config.h"
#include "system/files.h"
#include "system/pstring.h"
#include "texts/text_catalog.h"
#include "toolkit/core/application.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/input.h"
#include "toolkit/core/view.h"

namespace orlo::test_program {

// Appends a line to C:\RESULTS.TXT, which is written anew with every line of this run (kept
// as a std::string: a run's lines soon pass the 255 characters of a PString).
inline void Record(const PString& line) {
    static std::string results;
    results += line.view();
    results += "\r\n";
    File f;
    OpenFile(f, "C:\\RESULTS.TXT", true);
    WriteBlock(f, results.data(), uint16_t(results.size()));
    CloseFile(f, false);
}

inline void Recordf(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
    char line[80];
    std::snprintf(line, sizeof line, format, a, b, c);
    Record(line);
}

// English to Dutch and back, recorded as "language N".
inline void ToggleLanguage() {
    Config.Settings.Language = CurrentLanguage = Config.Settings.Language == 0 ? 1 : 0;
    Recordf("language %u", Config.Settings.Language);
}

// A cluster on `value` in the dialogs' cluster colours, an item of kind Item a caption.
template <class Item>
Cluster* NewCluster(const Rect& bounds, uint16_t* value, const char* title,
                    std::initializer_list<const char*> captions) {
    auto* cluster = new Cluster(bounds, value, ColourString{2, 0, 15, 1}, title);
    for (const char* caption : captions) cluster->AppendItem(new Item(caption));
    cluster->Finish();
    return cluster;
}

using KeyProc = void (*)(uint8_t key);

// The plain background; Alt+X ends the program, any other key's character goes to OnKey.
class TestDesktop : public View {
public:
    explicit TestDesktop(KeyProc on_key) : View(Rect{}), OnKey(on_key) {
        InitScreenView(*this);
        Options = OptPostProcess;
    }
    void Draw() override { DrawDesktopBackground(*this); }
    void HandleEvent(Event& event) override {
        View::HandleEvent(event);
        if (event.What != evKeyDown) return;
        if (event.KeyCode == kbAltX) {
            PostCommand(cmQuit, event, true);
            return;
        }
        const uint8_t key = uint8_t(event.KeyCode);
        ConsumeEvent(event);
        OnKey(key);
        Record("ready");
    }

    KeyProc OnKey;
};

// The whole program: attaches to the machine, starts the application with the companion
// files in C:\ORLO\ (no introduction), calls `start` (when given), runs the desktop until
// Alt+X, calls `end` and shuts down.
inline int RunTestProgram(int argc, char** argv, KeyProc on_key, void (*start)() = nullptr,
                          void (*end)() = nullptr) {
    platform::Attach(argc, argv);
    ConfigRecord identity = DefaultConfigRecord();
    SetRecordString(identity.CompanionBase, sizeof identity.CompanionBase - 1, "C:\\ORLO\\ORLO.EXE");
    IntroductionWait = 1;
    Application application;
    if (!application.Init(identity, argc, argv)) return 0;
    if (start != nullptr) start();
    application.Insert(new TestDesktop(on_key));
    ShowPointer();
    Record("ready");
    application.Run(false);
    if (end != nullptr) end();
    application.Done();
    return 0;
}

}  // namespace orlo::test_program
