/*
 * Turns the desktop's menus, keys and commands into calls, and owns the order of start-up and end.
 * The constructor checks, initialises, loads and then builds the views, which the Desktop and
 * Clock globals point to. HandleEvent first lets the locked-group guard refuse an event, then the
 * base class, and passes what is left to SelectByKey or Dispatch. Keys mostly post a command
 * instead of acting, so the work happens when that command comes back through HandleEvent. Done
 * and the destructor both end in Dispose, which runs once.
 */
#include "shell/shell.h"

#include <cstring>

#include "graphics/palettes.h"
#include "help/file_browser.h"
#include "help/help_window.h"
#include "help/settings_dialogs.h"
#include "graphics/text.h"
#include "graphics/vga_driver.h"
#include "shell/desktop_state.h"
#include "shell/desktop_views.h"
#include "shell/dialog_parts.h"
#include "shell/item_dialogs.h"
#include "shell/option_dialogs.h"
#include "shell/run_program.h"
#include "shell/tools.h"
#include "shell/startup.h"
#include "system/bios.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/idle_routine.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/input.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

namespace {

// Indexes into ShellImages. 13 and 14 lie past ShellStartImageCount, so LoadImages stops before
// them and LoadOptionalImages decides about them.
constexpr int kAboutPicture = 2;
constexpr int kIntroPicture = 13;
constexpr int kIntroBanner = 14;
constexpr int kMessageFont = 1;
constexpr uint16_t kAboutRows = 7;

// Labels and messages of the catalogue.
constexpr uint16_t kExitLabel = 19;        // also the question whether to end
constexpr uint16_t kMessageLabel = 326;    // the title of the locked group's box
constexpr uint16_t kLockedMessage = 327;
constexpr uint16_t kAboutLabel = 73;
constexpr uint16_t kAboutMessage = kComplementedMessage;

constexpr uint16_t kLockedHelpContext = 115;
constexpr uint16_t kAboutHelpContext = 54;
constexpr uint16_t kExitHelpContext = 19;

// ---- the menu bar ----

// One entry of a menu: a catalogue label (or a literal one), a text put after it, the hint,
// the key code, the command and the help context. A label 0 without a literal is a
// separator.
struct MenuEntry {
    uint16_t Label;
    const char* Literal;
    const char* Suffix;
    const char* Hint;
    uint16_t Key;
    uint16_t Command;
    uint16_t HelpCtx;
};
// With neither label nor literal, BuildMenuBar leaves the name of this item empty.
constexpr MenuEntry kSeparator{0, nullptr, "", "", 0, 0, 0};

// Key holds the BIOS scan code in its high byte and the character in its low one: F3 is 0x3D00,
// scan code 3D without a character. Hint is only the text passed along for the key, so the two
// must be changed together.
constexpr MenuEntry kFileMenu[] = {
    {11, nullptr, "", "Ins", 0x5200, cmNewObject, 11},
    {12, nullptr, "", "F3", 0x3D00, cmOpen, 12},
    {14, nullptr, "", "Del", 0x5300, cmDelete, 14},
    {23, nullptr, "", "", 0x1C0A, cmModify, 17},
    kSeparator,
    {24, nullptr, "", "", 0, cmRun, 18},
    kSeparator,
    {19, nullptr, "", "Alt+X", 0x2D00, cmQuit, 19},
};
// Open shares label 12 with the File menu and adds the dots through Suffix. Its hint names six
// keys, more than one Key can hold, so Key is 0.
constexpr MenuEntry kCircleMenu[] = {
    {12, nullptr, "...", "Ctrl+F1..F6", 0, cmOpenCircle, 20},
    {23, nullptr, "", "Ctrl+F7", 0x6400, cmModifyCircle, 21},
};
constexpr MenuEntry kToolsMenu[] = {
    {343, nullptr, "", "F5", 0x3F00, cmOsScreen, 25},
    {344, nullptr, "", "F7", 0x4100, cmTakeBreak, 26},
    {350, nullptr, "", "F9", 0x4300, cmSaveDesktop, 27},
    kSeparator,
    {342, nullptr, "", "Ctrl+Back", 0x0E7F, cmShutdown, 28},
};
constexpr MenuEntry kOptionsMenu[] = {
    {31, nullptr, "", "", 0, cmPreferences, 31},
    {32, nullptr, "", "", 0, cmCommunication, 32},
    {50, nullptr, "", "", 0, cmDateTime, 33},
    {49, nullptr, "", "", 0, cmMouse, 34},
    kSeparator,
    {345, nullptr, "", "", 0, cmTemplates, 35},
    kSeparator,
    {33, nullptr, "", "Shift+F3", 0x5600, cmOpenOptions, 36},
    {13, nullptr, "", "Shift+F2", 0x5500, cmSaveOptions, 37},
};
constexpr MenuEntry kHelpMenu[] = {
    {0, "~I~ndex", "", "Shift+F1", 0x5400, cmHelpIndex, 51},
    {70, nullptr, "", "Alt+F1", 0x6800, cmHelpPrevious, 50},
    {72, nullptr, "", "", 0, cmHelpOnHelp, 52},
    kSeparator,
    {kAboutLabel, nullptr, "", "", 0, cmAbout, 53},
};

// Entries only refers to one of the tables above and copies nothing, so a table must live as long
// as its definition.
struct MenuDefinition {
    uint16_t Label;
    const char* Literal;
    std::span<const MenuEntry> Entries;
};
constexpr MenuDefinition kMainMenu[] = {
    {10, nullptr, kFileMenu},
    {324, nullptr, kCircleMenu},
    {341, nullptr, kToolsMenu},
    {30, nullptr, kOptionsMenu},
    {0, "~H~elp", kHelpMenu},
};

// A literal wins over the label. Without a catalogue a label gives an empty string, so the caller
// needs no test of its own.
PString LabelText(uint16_t label, const char* literal) {
    if (literal != nullptr) return PString(literal);
    return Catalogue != nullptr ? Catalogue->Label(label) : PString();
}

// ---- the start-up's error boxes ----

// The box's own loop reads the commands that wait for the desktop (and drops them): they are
// taken out while it runs and queued again afterwards, so that the next error still shows.
void ShowStartError(uint16_t code) {
    // The whole ring is copied, because commands posted while the box runs may overwrite its
    // slots. Setting ReadIndex to WriteIndex then empties the live ring. With ReadIndex 2 and
    // WriteIndex 5, slots 2, 3 and 4 of the copy are posted again in that order; the modulo
    // carries the walk past the ring's end.
    const CommandRing waiting = CommandQueue;
    CommandQueue.ReadIndex = CommandQueue.WriteIndex;
    ShowError(code);
    Event unused;
    for (uint8_t i = waiting.ReadIndex; i != waiting.WriteIndex; i = uint8_t((i + 1) % CommandQueueSize))
        PostCommand(waiting.Slots[i], unused, false);
}

// The cast drops the scan code: 0x1E61 becomes 'a' and then 'A'. Characters other than a to z pass
// unchanged.
uint8_t UpperChar(uint16_t key) {
    const uint8_t ch = uint8_t(key);
    return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 'a' + 'A') : ch;
}

// The keys of a keyboard row, by scan code: the hot keys that row can give.
const char* RowLetters(uint8_t scan) {
    // Digits of the numeric keypad have scan codes outside these ranges, so they get the empty row
    // and select nothing.
    if (scan >= 0x02 && scan <= 0x0B) return "0123456789";
    if (scan >= 0x10 && scan <= 0x19) return "QWERTYUIOP";
    if (scan >= 0x1E && scan <= 0x26) return "ASDFGHJKL";
    if (scan >= 0x2C && scan <= 0x32) return "ZXCVBNM";
    return "";
}

Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

// Where the focus is, kept in the header while the desktop is drawn anew: 0 in the groups
// list, 1 in the open group's window; and the focus given back from there.
void RememberFocus() { DesktopHead.Focused = HasFocus(Desktop.GroupsView) ? 0 : 1; }
// A remembered 1 counts only while a group is open; otherwise the groups list takes the focus.
void RestoreFocus() {
    if (DesktopHead.Focused && OpenGroup != nullptr)
        FocusList(Desktop.ProgramsView);
    else
        FocusList(Desktop.GroupsView);
}

}  // namespace

// Makes one title and one box for each entry of kMainMenu. A box is filled, then finished, then
// attached to its title. The labels are read from the catalogue at this moment, so a change of
// language shows only after the bar is built again.
MenuBar* BuildMenuBar(Group& owner) {
    auto* bar = new MenuBar(kMenuBarX, kMenuBarY);
    if (bar == nullptr) return nullptr;
    owner.Insert(bar);
    for (const MenuDefinition& menu : kMainMenu) {
        auto* title = new MenuTitle(LabelText(menu.Label, menu.Literal), 0);
        AddTitle(title, bar);
        auto* box = new MenuBox;
        for (const MenuEntry& e : menu.Entries) {
            PString name;
            if (e.Label != 0 || e.Literal != nullptr) name = LabelText(e.Label, e.Literal) + e.Suffix;
            AddItem(new MenuItem(name, PString(e.Hint), e.Key, e.Command, e.HelpCtx), box);
        }
        FinishBox(box);
        AttachBox(bar, box, title);
    }
    return bar;
}

// ---- the Shell ----

namespace {

// A handoff ends the Shell: hidden, then shut down, which ends the program with exit code 0.
Shell* handing_off = nullptr;
// Running.EndShell is a plain function pointer and carries no object, so the Shell is reached
// through handing_off, which the constructor sets before it installs this function.
void EndShellForHandoff() {
    handing_off->Hide();
    handing_off->Done();
}

// The Run dialog's Browse: the file browser, which leaves the name empty unless a file was
// chosen.
bool BrowseForFile(const PString& title, PString& directory, PString& name, uint16_t help_context,
                   int16_t top, bool must_exist) {
    FileBrowser(title, directory, name, help_context, top, must_exist);
    return !name.empty();
}

}  // namespace

// StartupChecks comes first because it may end the program, before anything else has been set up.
// The catalogue must exist before BuildMenuBar, which takes its labels from it, and started_ is
// set only when every step is done.
Shell::Shell(int argc, char** argv) {
    StartupChecks(argc, argv);
    IdlePhaseCount = 2;
    CalibrateDelay();
    IdleHook = LogoBlink;
    IdleHookTicks = LogoBlinkTicks;
    // Leaving here keeps started_ false and skips the catalogue, the desktop and the hooks. The
    // destructor still calls Dispose afterwards.
    if (!Init(DefaultConfigRecord(), argc, argv)) return;
    Catalogue = new TextCatalog;
    InitHelp();
    LoadDesktop();
    handing_off = this;
    // These hooks let the code that runs programs and edits items reach the Shell and its windows.
    // EndShellForHandoff uses handing_off without a test, hence the assignment just before.
    Running.EndShell = EndShellForHandoff;
    Running.ShowGroup = ShowOpenedGroup;
    ItemViews.CloseGroupWindow = CloseGroupWindow;
    ItemViews.ShowCircleSlot = ShowCircleSlot;
    Running.FileBrowser = BrowseForFile;
    CurrentCircleSlot = 0;
    BuildDesktop(*this);
    BuildMenuBar(*this);
    ShowPointer();
    started_ = true;
}

// Calls Dispose rather than Done, so the desktop's parts are released without asking for the
// application's shutdown.
Shell::~Shell() { Dispose(); }

// The flag is set before the work, so Done followed by the destructor releases everything once.
// Desktop and Catalogue are reset after their objects are gone, which keeps the null tests
// elsewhere in this code valid.
void Shell::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    DisposeDesktop();
    Desktop = DesktopViewState{};
    FreeBlinkImages();
    DoneHelp();
    delete Catalogue;
    Catalogue = nullptr;
}

// The desktop's own parts go first, since Application::Done ends the program and nothing after it
// would run.
void Shell::Done() {
    Dispose();
    Application::Done();
}

// ---- images ----

void Shell::LoadImages(File& f) {
    // The toolkit's blocks are read before the desktop's from the same file. No position is passed
    // for a block, so the order of these reads has to match the order in the file.
    Application::LoadImages(f);
    for (int i = 0; i < ShellStartImageCount; ++i)
        ReadCheckedBlock(f, ShellImages[i],
                         i == ShellImageClockFont ? BlockKind::Font : BlockKind::Image);
}

// A first start has 'T' as the fourth character of the start parameter; the size test keeps that
// index inside the string. On any other start IntroductionWait becomes 1. The pictures are read
// only on a first start with the introduction switched on. Otherwise both slots become null, which
// is how ShowIntroduction knows that it has nothing to show.
void Shell::LoadOptionalImages(File& f) {
    const std::string& start = StartParameterText();
    const bool first_start = start.size() > 3 && start[3] == 'T';
    if (!first_start) IntroductionWait = 1;
    for (int i : {kIntroPicture, kIntroBanner}) {
        if (Config.Settings.ShowIntroduction && first_start)
            ReadCheckedBlock(f, ShellImages[i], BlockKind::Image);
        else
            ShellImages[i] = nullptr;
    }
}

// Walks all 15 slots, including the two that ShowIntroduction may already have freed, so it relies
// on FreeSized clearing the pointer and accepting null.
void Shell::FreeImages() {
    Application::FreeImages();
    // The introduction's pictures too, when they are still held (a start that failed).
    for (uint8_t*& block : ShellImages) FreeSized(block);
}

// Testing one picture is enough to skip the introduction, because LoadOptionalImages asks for both
// or clears both. They are drawn once and freed here, as nothing later in the desktop uses them.
void Shell::ShowIntroduction() {
    if (ShellImages[kIntroPicture] == nullptr) return;
    const Rect picture = R(60, 50, 580, 315);
    const Rect banner = R(70, 348, 570, 420);
    ClearScreen(8);
    FillRect(picture, 15, SolidPattern);
    DrawImage(56, 50, false, ShellImage(kIntroPicture));
    FillRect(banner, 15, SolidPattern);
    FrameRect(banner, 0);
    DrawShade(banner, ShadeInner, 3, 7, SolidPattern);
    DrawImage(92, 362, false, ShellImage(kIntroBanner));
    SetPalette(PicturePalette);
    FreeSized(ShellImages[kIntroPicture]);
    FreeSized(ShellImages[kIntroBanner]);
}

// ---- the end ----

bool Shell::ConfirmQuit() {
    // The desktop is saved before the question, so it stays saved even if the user then cancels.
    // The answer starts as cmOK, which makes the method return true when no question is asked.
    if (SaveDesktop() != 0) ReportDesktopNotSaved();
    uint16_t answer = cmOK;
    if (Config.Settings.ConfirmExit && Catalogue != nullptr) {
        Catalogue->Message(kExitLabel);
        answer = QuestionBox(Catalogue->PlainLabel(kExitLabel), false, false, true, kExitHelpContext);
    }
    // The first three characters are the drive's root: "C:\TOOLS\ORLO" gives "C:\".
    const PString base = RecordString(Config.CompanionBase);
    ChangeDirectory(base.substr(0, 3));
    return answer == cmOK;
}

// ---- events ----

bool Shell::Refused(Event& event) {
    // Only commands are refused, and only while the open group is locked. Open, close and the
    // range from cmHelp to cmAbout still pass, so the user can get help or leave the group. A
    // refused event is consumed before the box is shown, and HandleEvent then goes no further.
    if (event.What != evCommand || !OpenGroupLocked()) return false;
    const uint8_t command = uint8_t(event.Command);
    if (command == cmOpen || command == cmCloseGroup || (command >= cmHelp && command <= cmAbout))
        return false;
    ConsumeEvent(event);
    if (Catalogue != nullptr) {
        Catalogue->Message(kLockedMessage);
        InfoBox(Catalogue->PlainLabel(kMessageLabel), Font(), true, true, kLockedHelpContext);
    }
    return true;
}

// The guard runs before the base class so that a refused command reaches no handler at all. The
// event's type is read after the base class has had its turn, because an event consumed there must
// not be handled again.
void Shell::HandleEvent(Event& event) {
    if (Refused(event)) return;
    Application::HandleEvent(event);
    if (event.What == evKeyDown) {
        // Closing is posted as a command, so it takes the same path through Dispatch as a close
        // from elsewhere. Without an open group these keys do nothing here.
        if (event.KeyCode == kbAltF3 || event.KeyCode == kbEsc) {
            if (OpenGroup != nullptr) PostCommand(cmCloseGroup, event, true);
        } else {
            SelectByKey(event);
        }
    } else if (event.What == evCommand) {
        Dispatch(event);
    }
}

// Opens an item by a single key: digits pick a group, letters a program of the open group. For key
// code 0x256B the scan code is 25 and the character 'k', so 'K' is looked up among the open
// group's programs. Without an open group the list is null and nothing is found.
void Shell::SelectByKey(Event& event) {
    const uint8_t scan = uint8_t(event.KeyCode >> 8);
    // Keys typed while something other than the two lists has the focus are left alone.
    if (!HasFocus(Desktop.ProgramsView) && !HasFocus(Desktop.GroupsView)) return;
    // Alt keys give character 0, shifted digits their symbol: neither is in a row.
    const uint8_t ch = UpperChar(event.KeyCode);
    // Character 0 needs its own test, because strchr would find it at the end of every row string.
    if (ch == 0 || std::strchr(RowLetters(scan), ch) == nullptr) return;
    // The digit row ends at scan code 0x0B and the first letter row starts at 0x10, so any limit
    // between them separates the two.
    const bool digit = scan < 0x0F;
    const ItemList* list = digit ? Groups : OpenGroup != nullptr ? OpenGroup->Programs : nullptr;
    ListView* view = digit ? Desktop.GroupsView : Desktop.ProgramsView;
    LineNode* item = list != nullptr ? FindHotKey(*list, ch) : nullptr;
    if (item != nullptr && view != nullptr) {
        // Focus and current item must be set before cmOpen arrives, as Dispatch opens whatever
        // item is focused then.
        FocusList(view);
        view->SetCurrent(item, true);
        PostCommand(cmOpen, event, false);
    }
    // A hot key that matches no item is used up as well.
    ConsumeEvent(event);
}

// Cases that break have their event consumed at the end. Those that return do not: OpenOptions has
// consumed it already, and an unknown command stays as it was.
void Shell::Dispatch(Event& event) {
    switch (event.Command) {
        case cmRefreshClock:
            // Clock can be null, and the cast then gives null too, so the command is dropped
            // quietly.
            if (auto* clock = dynamic_cast<ClockView*>(Clock)) clock->RefreshClock();
            break;
        case cmRebuildDesktop:
            RebuildDesktop();
            break;
        case cmOpen:
            // A group opens in the group window, a program of the open group runs, each
            // after the passwords they are protected with.
            {
                ListView* view = nullptr;
                LineNode* item = nullptr;
                FocusedItem(view, item);
                // Both kinds of item are passed with the same pointer type; the second argument
                // tells OpenItem whether a group or a program is meant.
                if (view != nullptr && item != nullptr)
                    OpenItem(static_cast<ProgramItem*>(item), view == Desktop.GroupsView);
            }
            break;
        case cmCloseGroup:
            CloseOpenGroup();
            break;
        case cmNewObject:
            NewObject();
            break;
        case cmDelete:
        case cmModify: {
            ListView* view = nullptr;
            LineNode* item = nullptr;
            FocusedItem(view, item);
            // Only the view is required here; the item is not tested, so the called functions have
            // to cope with a list that has no current item.
            if (view == nullptr) break;
            if (event.Command == cmDelete)
                DeleteFocusedItem(view);
            else
                ModifyFocusedItem(view);
            break;
        }
        case cmModifyCircleItem:
            ModifyCircleSlot();
            break;
        case cmModifyCircle:
            ModifyCircle();
            break;
        case cmAbout:
            AboutBox();
            break;
        case cmShutdown:
            Shutdown();
            break;
        case cmOsScreen:
            ShowDosScreen();
            break;
        case cmTakeBreak:
            TakeBreak();
            break;
        case cmPreferences:
            PreferencesDialog();
            break;
        case cmTemplates:
            TemplatesDialog();
            break;
        case cmCommunication:
            CommunicationDialog();
            break;
        case cmDateTime:
            DateTimeDialog();
            break;
        case cmMouse:
            MouseDialog();
            break;
        case cmOpenOptions:
            // Posts what changed through the event, which it consumes.
            OpenOptions(event);
            return;
        case cmSaveOptions:
            SaveOptions();
            break;
        case cmSaveDesktop:
            // Passes 0 after a successful save, which ShowError takes as nothing to show.
            ShowError(SaveDesktop() != 0 ? kMessageDesktopNotSaved : 0);
            break;
        case cmRun:
            RunDialog();
            break;
        case cmRunCircleItem:
            RunCircleItem();
            break;
        case cmOpenCircle:
            OpenCircle();
            break;
        case cmDataFileError:
            ShowStartError(kMessageDataFileError);
            break;
        case cmLibraryError:
            ShowStartError(kMessageLibraryNotFound);
            break;
        default:
            // The commands of the desktop's other parts arrive with them; unknown ones are
            // ignored.
            return;
    }
    ConsumeEvent(event);
}

// The focus is noted while the old views still exist and given back once the new ones are shown.
// In between, the loop deletes views until Oldest is null, so each deleted view must take itself
// out of that chain or the loop would not end.
void Shell::RebuildDesktop() {
    DetachDesktopViews();
    RememberFocus();
    Hide();
    while (Oldest != nullptr) delete Oldest;
    // These pointed to views that are now deleted. Left as they were, a clock refresh or a focus
    // test would reach freed memory.
    Clock = nullptr;
    Desktop = DesktopViewState{};
    BlankScreen();
    BuildDesktop(*this);
    BuildMenuBar(*this);
    Show();
    RestoreFocus();
}

// Parking comes last because a later disk access would move the heads again. Without a catalogue
// the parking is skipped along with its box.
void Shell::Shutdown() {
    // A failing save of the settings is shown, and the rest still goes on.
    SaveSettings(Config);
    // Read directly after the settings are saved, before the desktop's save does file work of its
    // own.
    ShowError(FileError);
    if (SaveDesktop() != 0) ReportDesktopNotSaved();
    if (Catalogue != nullptr) ParkDisksAndTell();
}

// Unlike RebuildDesktop this keeps the views and only draws them again, so no pointer needs
// resetting. The focus is restored before the screen is unblanked and the pointer returns.
void Shell::ShowDosScreen() {
    RememberFocus();
    ShowSavedDosScreen(SavedDosScreen);
    Show();
    if (TopView != nullptr) TopView->UpdatePointer();
    RestoreFocus();
    UnblankScreen();
    ShowPointer();
}

// Builds a new box on each call. The scroll bar is made by the text view but inserted into the
// dialog separately, beside the text it moves.
void Shell::AboutBox() {
    if (Catalogue == nullptr) return;
    auto* box = new Dialog(R(-1, -1, 396, 301), DialogColours, Catalogue->PlainLabel(kAboutLabel),
                           kAboutHelpContext);
    if (box == nullptr) return;
    box->Insert(ImageView(R(27, 45, 200, 100), 0, 0, ShellImage(kAboutPicture)));
    // The about text, turned back from its stored form, seven lines at a time.
    auto* text = new TextViewList(R(26, 140, 344, 200), kAboutMessage, kAboutRows,
                                  ToolkitFont(kMessageFont), true);
    if (text != nullptr) {
        box->Insert(text->ScrollBar);
        box->Insert(text);
    }
    box->Insert(StandardButton(284, 72, OptDefault, cmOK));
    RunDialogOnce(box);
}

}  // namespace orlo
