/*
 * Starts programs by handing a path and a command tail to the launcher and ending the Shell.
 * RunProgram asks for parameters or a confirmation and fills HandoffCommandLine; StartProgram then
 * finds the file, enters the work directory and calls HandOff, which saves settings and desktop
 * before the Shell ends. The tail must be set before FindProgramFile, which reads it and may
 * rewrite both handoff strings. The password prompts, the Run dialog and the circle chooser lead
 * into the same path.
 */
#include "shell/run_program.h"

#include "graphics/text.h"
#include "launcher/handoff_protocol.h"
#include "platform/pc.h"
#include "shell/commands.h"
#include "shell/dialog_parts.h"
#include "shell/handoff.h"
#include "system/bios.h"
#include "system/config.h"
#include "system/files.h"
#include "system/heap.h"
#include "system/resource_file.h"
#include "system/strings.h"
#include "texts/text_catalog.h"
#include "toolkit/controls/input_line.h"
#include "toolkit/controls/message_view.h"
#include "toolkit/core/button.h"
#include "toolkit/core/cluster.h"
#include "toolkit/core/commands.h"
#include "toolkit/core/dialog.h"
#include "toolkit/core/event.h"
#include "toolkit/core/message_boxes.h"
#include "toolkit/core/static_view.h"
#include "toolkit/core/toolkit_resources.h"

namespace orlo {

// HandoffPath and HandoffCommandLine are shared working state: the steps before HandOff fill and
// rewrite them in place, so a start that was given up can leave old text here. Each new start sets
// both again.
PString HandoffPath;
PString HandoffCommandLine;
// Counts from 1; 0 means no slot is chosen, and CircleSlot answers that with nullptr.
uint16_t CurrentCircleSlot = 0;
// The hooks may be unset; the code here tests each for nullptr before the call.
RunHooks Running;

namespace {

// FindProgramFile tries these in order and keeps the last match, so a later entry wins over an
// earlier one.
constexpr const char* kExtensions[] = {"BAT", "COM", "EXE"};

// Error messages of running.
constexpr uint16_t kErrorFileNotFound = 2;
constexpr uint16_t kErrorWrongPassword = 234;
constexpr uint16_t kErrorWorkDirectory = 235;
constexpr uint16_t kErrorNoInterpreter = 236;

// Labels and messages.
constexpr uint16_t kLabelOpen = 12;
constexpr uint16_t kLabelDelete = 14;
constexpr uint16_t kLabelClose = 15;
constexpr uint16_t kLabelDosSession = 18;
constexpr uint16_t kLabelModify = 23;
constexpr uint16_t kLabelRun = 24;
constexpr uint16_t kLabelPassword = 312;  // also the password prompt's message
constexpr uint16_t kLabelVerify = 321;    // also the closing password prompt's message
constexpr uint16_t kLabelCircle = 324;
constexpr uint16_t kLabelParameters = 330;
constexpr uint16_t kMessageConfirmRun = 331;
constexpr uint16_t kMessageAskParameters = 332;
constexpr uint16_t kLabelBrowseFile = 335;
constexpr uint16_t kLabelSaveDesktop = 350;  // also the message of a failed save
constexpr uint16_t kLabelTheGroup = 351;
constexpr uint16_t kLabelTheProgram = 352;
constexpr uint16_t kLabelCommand = 353;

// Help contexts.
constexpr uint16_t kHelpBrowse = 124;
constexpr uint16_t kHelpCircle = 127;
constexpr uint16_t kHelpRun = 131;
constexpr uint16_t kHelpSaveDesktop = 142;
constexpr uint16_t kHelpPassword = 145;
constexpr uint16_t kHelpParameters = 151;
constexpr uint16_t kHelpVerify = 154;

// Where the browser of the Run dialog puts its top edge.
constexpr int16_t kBrowserTop = 185;

constexpr uint8_t kPasswordLength = 20;
constexpr uint8_t kParametersLength = 40;
constexpr uint8_t kCommandLength = 80;

constexpr ColourString kPanelColours{0, 15};
constexpr uint8_t kPanelStyle = 7;
constexpr ColourString kClusterColours{2, 0, 15, 1};

Rect R(int ax, int ay, int bx, int by) {
    return Rect{{int16_t(ax), int16_t(ay)}, {int16_t(bx), int16_t(by)}};
}

PString Environment(const char* name) {
    const char* value = platform::DosEnvironment(name);
    return Cut(PString(value), kHandoffRoom);
}

// The search respects case and returns npos when nothing is found; a caller that wants to ignore
// case passes an upper-case copy.
size_t Find(const PString& s, std::string_view what) { return s.view().find(what); }

// The handoff goes through the command interpreter: "/C", the program and its tail become
// the tail, COMSPEC the program. Whether the interpreter is there.
bool ThroughInterpreter() {
    // The tail must be built first, while HandoffPath still names the program; the next line
    // replaces it with the interpreter. C:\T\GO.BAT with the tail X becomes "/C C:\T\GO.BAT X".
    HandoffCommandLine = Cut(PString("/C ") + HandoffPath + " " + HandoffCommandLine, kHandoffRoom);
    HandoffPath = Environment("COMSPEC");
    return FileExists(HandoffPath);
}

// The Run dialog's command line: Browse fills it from the file browser, and the DOS session
// ends the dialog. It takes the commands also when a button has the focus.
class RunCommandLine : public InputLine {
public:
    RunCommandLine(const Rect& r, PString* data)
        : InputLine(r, Texts().Label(kLabelCommand), data, TextChars, kCommandLength,
                    InputLineLabelOffset.X, InputLineLabelOffset.Y, ToolkitFont(2),
                    InputLineColours, false) {
        SetOption(OptPostProcess, true);
    }

    void HandleEvent(Event& event) override {
        // The input line sees the event first; only a command that it leaves unconsumed is looked
        // at below.
        InputLine::HandleEvent(event);
        if (event.What != evCommand) return;
        if (event.Command == cmBrowseFile) {
            ConsumeEvent(event);
            Browse();
        } else if (event.Command == cmDosSession) {
            // The owner gets its copy while the event is still intact. Through it RunDialogOnce
            // returns cmDosSession, which RunDialog tells apart from OK.
            if (Owner != nullptr) Owner->EndEvent = event;
            ConsumeEvent(event);
        }
    }

private:
    void Browse() {
        PString path;
        // When the browser is cancelled, SetData is not called and the typed command stays. The
        // room passed is that of the header's directory field, so the chosen directory can be
        // stored there.
        if (BrowseProgramFile(kBrowserTop, sizeof DesktopHead.Directory - 1, path)) SetData(path, true);
    }
};

}  // namespace

// ---- the program file ----

uint16_t FindProgramFile(const ProgramItem& item) {
    // Gives 0 with HandoffPath ready, 2 when there is no such file, or 236 when an interpreter is
    // needed but absent. HandoffCommandLine must already hold the item's parameters.
    PString name = item.FileName();
    // Only the last name of the path says whether an extension is given: C:\V1.0\EDIT has
    // none.
    const size_t last = name.rfind('\\') == PString::npos ? 0 : name.rfind('\\') + 1;
    // In C:\V1.0\EDIT the last name starts at index 8, so the dot at index 5 is passed over. The
    // name then gets its own dot at index 12, ready for an extension.
    size_t dot = name.find('.', last);
    if (dot == PString::npos) {
        name += '.';
        dot = name.size() - 1;
    }
    bool found = false;
    // A name that came with a bare dot at its end is treated like one without an extension.
    if (dot == name.size() - 1) {
        // The loop does not stop at a match: with both EDIT.COM and EDIT.EXE present, HandoffPath
        // ends as EDIT.EXE.
        for (const char* extension : kExtensions) {
            const PString candidate = name + extension;
            if (FileExists(candidate)) {
                HandoffPath = Cut(candidate, kHandoffRoom);
                found = true;
            }
        }
    } else {
        HandoffPath = Cut(name, kHandoffRoom);
        found = FileExists(name);
    }
    // The missing file has to be reported here, because from now on found tells whether the
    // interpreter exists.
    if (!found) return kErrorFileNotFound;

    if (Find(UpperCase(HandoffPath), "BAT") != std::string_view::npos) found = ThroughInterpreter();

    // The marker %COMMAND in the parameters asks for the interpreter and is not passed on. Its
    // position in the upper-case copy also holds for the original, as both have the same length.
    const size_t command = Find(UpperCase(HandoffCommandLine), "%COMMAND");
    if (command != std::string_view::npos) {
        HandoffCommandLine.erase(command, 8);
        // The blanks after the marker go with it: "A %COMMAND  B" becomes "A B".
        while (command < HandoffCommandLine.size() && HandoffCommandLine[command] == ' ')
            HandoffCommandLine.erase(command, 1);
        // When the path already names COMMAND.COM, a second wrapping would put another "/C" and
        // the interpreter itself into the tail.
        if (Find(HandoffPath, "COMMAND.COM") == std::string_view::npos) found = ThroughInterpreter();
    }
    return found ? 0 : kErrorNoInterpreter;
}

uint16_t EnterWorkDirectory(const ProgramItem& item) {
    // The item's own file name is used below, not HandoffPath, which may name the interpreter by
    // now. For C:\T\GO.BAT and no stored directory the result is C:\T\, with the backslash kept.
    PString dir = item.WorkDirectory();
    if (dir.empty()) {
        const PString file = item.FileName();
        const size_t slash = file.rfind('\\');
        if (slash != PString::npos) dir = file.substr(0, slash + 1);
    } else if (dir.back() != '\\') {
        // A stored directory ends with "\" (C: means the root of C, not its current
        // directory).
        dir += '\\';
    }
    ChangeDirectory(dir);
    return FileError != 0 ? kErrorWorkDirectory : 0;
}

void StartProgram(ProgramItem& item) {
    if (uint16_t error = FindProgramFile(item)) {
        ShowError(error);
        return;
    }
    // A missing program file stops the start, but a bad work directory is only reported: the
    // program then starts from wherever the Shell is. FileError is cleared so that this failure is
    // not taken for a later one.
    if (uint16_t error = EnterWorkDirectory(item)) ShowError(error);
    FileError = 0;
    HandOff(uint8_t(item.Flags & 0xFF));
}

void HandOff(uint8_t flags) {
    // HandOver takes the tail and the flags separately, so it must run before the flags byte is
    // appended to HandoffCommandLine.
    HandOver(HandoffPath.str(), HandoffCommandLine.str(), flags);
    // The tail as the HandoffArea holds it: the flags byte counted in its length.
    HandoffCommandLine.push_back(flags);
    SaveSettings(Config);
    // FileError is cleared around the desktop save, so that an error from saving the settings does
    // not leak into it. A failed save is reported but does not stop the Shell from ending.
    FileError = 0;
    if (SaveDesktop() != 0) ReportDesktopNotSaved();
    FileError = 0;
    if (Running.EndShell != nullptr) Running.EndShell();
}

bool BrowseProgramFile(int16_t top, size_t directory_room, PString& path) {
    if (Running.FileBrowser == nullptr) return false;
    // The browser works on copies of the directory and the mask. Only an accepted choice changes
    // the header, and then only its directory; the mask stays.
    PString directory = Cut(PString::FromCounted(DesktopHead.Directory), directory_room);
    PString name = PString::FromCounted(DesktopHead.Mask);
    if (!Running.FileBrowser(Texts().PlainLabel(kLabelBrowseFile), directory, name, kHelpBrowse, top,
                             true))
        return false;
    // The parts are joined without a separator, so directory has to bring its own backslash at the
    // end.
    path = directory + name;
    SetRecordString(DesktopHead.Directory, sizeof DesktopHead.Directory - 1, directory);
    return true;
}

void ReportDesktopNotSaved() {
    // The message is loaded into the catalogue's shared lines, which the box then shows; loading
    // another text in between would replace it.
    Texts().Message(kLabelSaveDesktop);
    InfoBox(Texts().PlainLabel(kLabelSaveDesktop), Font(), true, true, kHelpSaveDesktop);
}

// ---- asking the user ----

void LoadPromptMessage(const ProgramItem& item, uint16_t command, bool group, bool closing) {
    // Fills the catalogue's shared lines, which PromptDialog measures and shows. The parameter
    // question takes only the item's name; a password question takes the verb, the kind of object
    // and the name.
    BaseCatalog& texts = Texts();
    if (command == kPromptParameters) {
        texts.Message(kMessageAskParameters);
        texts.SubstituteParams(item.GetText(), PString(), PString());
        return;
    }
    texts.Message(closing ? kLabelVerify : kLabelPassword);
    // A command not listed below leaves the verb at 0, and the message gets an empty word in its
    // place. Opening a program reads as running it, so the verb depends on group as well.
    uint16_t verb = 0;
    switch (command) {
        case cmOpen: verb = group ? kLabelOpen : kLabelRun; break;
        case cmRun: verb = kLabelRun; break;
        case cmDelete: verb = kLabelDelete; break;
        case cmCloseGroup: verb = kLabelClose; break;
        case cmModify: verb = kLabelModify; break;
        default: break;
    }
    // The words go in plain and lower case; the message was loaded first, so the labels
    // are fetched without touching its lines.
    const PString verb_text = verb != 0 ? LowerCase(texts.PlainLabel(verb)) : PString();
    const PString object = LowerCase(texts.PlainLabel(group ? kLabelTheGroup : kLabelTheProgram));
    texts.SubstituteParams(verb_text, object, item.GetText());
}

// One dialog for two questions. True means that new parameters were stored in the item or that the
// password matched; Cancel and a wrong password both give false, so the caller simply drops its
// action.
bool PromptDialog(ProgramItem* item, uint16_t command, bool group, bool closing) {
    if (item == nullptr) return false;
    const bool parameters = command == kPromptParameters;
    BaseCatalog& texts = Texts();
    LoadPromptMessage(*item, command, group, closing);
    const Font font = ToolkitFont(1);
    // The message must be loaded by now, since its line count and width set the layout. Three
    // lines of a font 16 high give h = 48, which puts the input line at 158 and the buttons at
    // 199.
    const int h = font.IsNull() ? 0 : FontHeight(font) * texts.Count;
    int w = font.IsNull() ? 0 : texts.MaxLineWidth(font);
    // The least width keeps room for both buttons: with a dialog extent of 244, x is 24 and the
    // buttons start at 24 and 133.
    if (w < 166) w = 166;

    const uint16_t title = parameters ? kLabelParameters : kLabelPassword;
    auto* d = new Dialog(R(-1, -1, w + 78, h + 212), DialogColours, texts.PlainLabel(title),
                         parameters ? kHelpParameters : kHelpPassword);
    if (d == nullptr) {
        // There is no view to show the loaded message, so its lines are emptied before leaving.
        texts.ClearLines();
        return false;
    }
    const int width = d->Bounds.Extent(true);
    const int x = (width - 200) / 2 + 2;
    d->Insert(StandardButton(int16_t(x + 109), int16_t(h + 151), 0, cmCancel));
    d->Insert(StandardButton(int16_t(x), int16_t(h + 151), OptDefault, cmOK));
    if (StaticView* panel = ImageView(R(24, 49, w + 54, h + 79), 0, 0, Image())) {
        panel->SetFrame(kPanelColours, kPanelStyle);
        d->Insert(panel);
    }
    d->Insert(new MessageView(R(39, 64, w + 38, h + 69), texts, font));

    // The stored parameters are offered for editing, while a password starts empty. The input line
    // writes into typed, which therefore has to live until RunDialogOnce returns.
    PString typed = parameters ? item->Parameters() : PString();
    const PString label = parameters ? texts.Label(title) : PasswordLineLabel();
    InputLine* line = DialogLine(R(24, h + 110, width - 27, h + 130), label, &typed, TextChars,
                                 parameters ? kParametersLength : kPasswordLength, !parameters);
    d->Insert(line);

    if (Config.Settings.BeepQuestions) Beep(1500, 2);
    const uint16_t ended = RunDialogOnce(d, line);

    if (ended != cmOK) return false;
    if (parameters) {
        AssignString(item->ParametersText, typed);
        return true;
    }
    // The text is compared as typed, without trimming or a change of case. There is one try; a
    // wrong password shows error 234 and ends the prompt.
    if (typed == item->Password()) return true;
    ShowError(kErrorWrongPassword);
    return false;
}

void RunProgram(ProgramItem* item) {
    if (item == nullptr) return;
    // Asking for parameters takes the place of the confirmation: on this branch ofConfirm is not
    // looked at, since Cancel already lets the user back out.
    if (item->Flags & ofAskParameters) {
        // The prompt writes the typed parameters into the item, but they count for this run only.
        // They are copied to the handoff first and the stored text is put back after that, before
        // the test for Cancel, so that both endings leave the item as it was.
        const PString kept = item->Parameters();
        const bool asked = PromptDialog(item, kPromptParameters, false, false);
        HandoffCommandLine = Cut(item->Parameters(), kHandoffRoom);
        AssignString(item->ParametersText, kept);
        if (!asked) return;
    } else {
        BaseCatalog& texts = Texts();
        texts.Message(kMessageConfirmRun);
        texts.SubstituteParams(item->GetText(), PString(), PString());
        HandoffCommandLine = Cut(item->Parameters(), kHandoffRoom);
        if (item->Flags & ofConfirm) {
            // Any answer but Yes gives up the start, including closing the box.
            if (QuestionBox(texts.PlainLabel(kLabelVerify), true, false, true, kHelpVerify) != cmYes)
                return;
        } else {
            texts.ClearLines();
        }
    }
    StartProgram(*item);
}

void OpenItem(ProgramItem* item, bool groups_list) {
    if (item == nullptr) return;
    // For a program, opening means running: the protection is looked up under cmOpen, but the
    // prompt is given cmRun.
    if (!groups_list) {
        if (IsProtected(item, cmOpen) && !PromptDialog(item, cmRun, false, false)) return;
        RunProgram(item);
        return;
    }
    // The cast relies on groups_list: the caller must pass true only for an item of the groups
    // list.
    auto* group = static_cast<GroupItem*>(item);
    if (group == OpenGroup) return;
    // The open group is asked about first, as showing another one closes it. A refusal here or
    // below leaves it open.
    if (OpenGroup != nullptr && IsProtected(OpenGroup, cmCloseGroup) &&
        !PromptDialog(OpenGroup, cmCloseGroup, true, false))
        return;
    if (IsProtected(group, cmOpen)) {
        if (!PromptDialog(group, cmOpen, true, false)) return;
    } else if (IsProtected(group, cmCloseGroup)) {
        if (!PromptDialog(group, cmCloseGroup, true, true)) return;
    }
    if (Running.ShowGroup != nullptr) {
        Running.ShowGroup(group);
    } else {
        OpenGroup = group;
    }
}

// ---- the Run dialog ----

void RunDialog() {
    BaseCatalog& texts = Texts();
    auto* d = new Dialog(R(-1, -1, 480, 176), DialogColours, texts.PlainLabel(kLabelRun), kHelpRun);
    if (d == nullptr) return;
    PString command;
    d->Insert(TextButton(28, 123, 100, 0, cmDosSession, texts.Label(kLabelDosSession)));
    d->Insert(TextButton(145, 123, 100, 0, cmBrowseFile, texts.Label(kLabelBrowseFile)));
    d->Insert(StandardButton(366, 110, 0, cmCancel));
    d->Insert(StandardButton(262, 110, OptDefault, cmOK));
    // The line edits command directly, and it is also the view that RunDialogOnce gets as its
    // second argument.
    auto* line = new RunCommandLine(R(27, 66, 450, 86), &command);
    d->Insert(line);
    const uint16_t ended = RunDialogOnce(d, line);

    // Everything from this dialog runs through the interpreter. A DOS session and an empty line
    // start it without a tail; DIR gives "/C DIR".
    HandoffPath = Environment("COMSPEC");
    TrimBlanks(command);
    if (ended == cmDosSession) {
        HandoffCommandLine.clear();
    } else if (ended == cmOK) {
        HandoffCommandLine = command.empty() ? PString() : Cut(PString("/C ") + command, kHandoffRoom);
    } else {
        return;
    }
    // The check comes before HandOff because that call saves and ends the Shell; with no
    // interpreter the user only sees the error and stays.
    if (FileExists(HandoffPath)) {
        HandOff(kHandoffWaitForKey);
    } else {
        ShowError(kErrorNoInterpreter);
    }
}

// ---- the circle ----

ProgramItem* CircleSlot(uint16_t n) {
    // Slots count from 1. A missing circle or a number out of range gives nullptr, which
    // RunProgram accepts and ignores.
    if (Circle == nullptr || n < 1 || n > kCircleSlots) return nullptr;
    return static_cast<ProgramItem*>(Circle->FindLine(n));
}

PString CircleTitle(uint16_t verb_label) {
    BaseCatalog& texts = Texts();
    // Dutch puts the noun before the verb, any other language the verb first. Only the second word
    // is lowered, so the title keeps its opening capital.
    if (CurrentLanguage == LanguageDutch)
        return texts.PlainLabel(kLabelCircle) + " " + LowerCase(texts.PlainLabel(verb_label));
    return texts.PlainLabel(verb_label) + " " + LowerCase(texts.PlainLabel(kLabelCircle));
}

uint16_t ChooseCircleSlot(const PString& title) {
    BaseCatalog& texts = Texts();
    uint16_t result = 0;
    auto* d = new Dialog(R(-1, -1, 315, 243), DialogColours, title, kHelpCircle);
    if (d != nullptr) {
        // The cluster holds its choice as a bit, not as a number: 1 marks the first slot, which is
        // the one chosen at the start.
        uint16_t value = 1;
        d->Insert(StandardButton(199, 174, 0, cmCancel));
        d->Insert(StandardButton(199, 120, OptDefault, cmOK));
        d->Insert(ImageView(R(217, 47, 249, 79), -1, -1, ToolkitImage(16)));
        d->Insert(ImageView(R(229, 58, 261, 90), 2, 1, ToolkitImage(24)));
        auto* slots = new Cluster(R(30, 70, 175, 150), &value, kClusterColours,
                                  texts.Label(kLabelCircle) + "s");
        if (slots != nullptr) {
            for (uint16_t n = 1; n <= kCircleSlots; ++n) {
                PString caption("~1~  ");
                // The digit replaces the 1 between the tildes, so slot 3 with the name EDIT reads
                // "~3~  EDIT". This works for one-digit slot numbers only; an empty slot shows
                // just its number.
                caption[1] = uint8_t('0' + n);
                if (ProgramItem* slot = CircleSlot(n)) caption += slot->GetText();
                auto* item = new RadioButton(caption);
                if (item != nullptr) item->Command = cmOK;
                slots->AppendItem(item);
            }
            slots->Finish();
            d->Insert(slots);
        }
        if (RunDialogOnce(d, slots) == cmOK) {
            // Turns the bit back into a slot number: value 4 equals 1 << 2 and gives 3. If no bit
            // matches, the result stays 0.
            for (uint16_t n = 1; n <= kCircleSlots; ++n)
                if (value == 1u << (n - 1)) result = n;
        }
    }
    // Cancel also stores its 0 here, so the earlier choice is forgotten and RunCircleItem does
    // nothing until a slot is chosen again.
    CurrentCircleSlot = result;
    return result;
}

void RunCircleItem() { RunProgram(CircleSlot(CurrentCircleSlot)); }

void OpenCircle() {
    // Slot 0 means that the chooser was cancelled, and nothing is run.
    if (uint16_t slot = ChooseCircleSlot(CircleTitle(kLabelOpen))) RunProgram(CircleSlot(slot));
}

}  // namespace orlo
