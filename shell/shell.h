// The Shell: the desktop's application. It builds itself in a fixed order (the start-up
// checks first), loads the desktop's pictures after the toolkit's, shows the introduction on
// a first start, builds the desktop and its menu bar, and answers the desktop's commands.
// Everything particular to the desktop reaches it as a command.
#pragma once

#include <cstdint>

#include "graphics/font.h"
#include "graphics/image.h"
#include "system/config.h"
#include "system/files.h"
#include "shell/commands.h"
#include "shell/desktop_data.h"
#include "shell/shell_images.h"
#include "toolkit/controls/clock_view.h"  // cmDateTime
#include "toolkit/controls/menu.h"
#include "toolkit/core/application.h"

namespace orlo {

// The desktop's pictures (shell/shell_images.h): 0-12 loaded at start (3 is the clock's
// font), 13 and 14 the two pictures of the introduction, loaded only for it.
constexpr int ShellStartImageCount = 13;

// The menu bar's top-left corner.
constexpr int16_t kMenuBarX = 8;
constexpr int16_t kMenuBarY = 26;

// Builds the desktop's menu bar into `owner`, in the language of the catalogue.
MenuBar* BuildMenuBar(Group& owner);

class Shell : public Application {
public:
    // The start-up checks, then the application's start-up with the desktop's identity,
    // the catalogue, the desktop and its menu bar; the pointer is shown. Started() is false
    // when the program has ended meanwhile (seen only where EndProgram returns, in tests).
    Shell(int argc, char** argv);
    // Done, when it has not run.
    ~Shell() override;
    bool Started() const { return started_; }

    // The desktop's end: the catalogue disposed, then the application's shutdown, which
    // ends the program with exit code 0.
    void Done();

    // The locked-group guard, the application's handling, Esc and Alt+F3 closing a group,
    // the single-key selection of groups and programs, and the desktop's commands.
    void HandleEvent(Event& event) override;

    void LoadImages(File& f) override;
    void LoadOptionalImages(File& f) override;
    void FreeImages() override;
    void ShowIntroduction() override;
    // Saves the desktop, asks when the settings want it, and goes to the root of the
    // program's drive whatever the answer; true for OK.
    bool ConfirmQuit() override;

    // The desktop views and the menu bar, built anew (after a change of language).
    void RebuildDesktop();
    void AboutBox();
    // Tools > Shutdown: the settings and the desktop saved (each failure shown), the hard
    // disks parked, and the box that says how many.
    void Shutdown();
    // Tools > OS screen: the DOS screen as it was before the desktop until a key or a press,
    // then the desktop drawn again with the focus where it was.
    void ShowDosScreen();

private:
    // The commands a locked group leaves: true when the event was refused and shown so.
    bool Refused(Event& event);
    void SelectByKey(Event& event);
    void Dispatch(Event& event);
    void Dispose();

    bool started_ = false;
    bool disposed_ = false;
};

}  // namespace orlo
