#pragma once

#include <bitset>
#include <optional>
#include <span>
#include <vector>

namespace vidora {

// The main window's commands. Each is one action, shared by the main menu, the job list's
// context menu and the button bar wherever it appears there.
enum class Command {
    AddFiles,
    RemoveSelectedFile,
    ClearAllFiles,
    CaptureVideo,
    ImportVideo,
    Exit,
    Undo,
    VideoSettings,
    CheckForUpdates,
    ConvertNow,
    PlaySelectedFile,
    VideoClip,
    Help,
    HomePage,
    SupportOnline,
    About,
    StopThisJob,
    SkipJob,
    ConvertAgain,
    AddFolder,
};
inline constexpr int kCommandCount = static_cast<int>(Command::AddFolder) + 1;

// What keeps a command from being offered; a command is enabled when none of its locks holds.
enum CommandLock : unsigned {
    kLockedByRun = 1u << 0,     // it changes the job list or starts a run
    kLockedByProbing = 1u << 1, // it needs every row's times
    kNeedsJob = 1u << 2,        // it acts on a job of the list
    kNeedsRemoval = 1u << 3,    // it brings back the last removal
    kNothingBehind = 1u << 4,   // never offered
    kNeedsRunningJob = 1u << 5, // it acts on the selected job while its encoder works on it
    kNeedsWaitingJob = 1u << 6, // it acts on the selected job while it waits for its turn
    kNeedsEndedJob = 1u << 7,   // it acts on the selected job once a run has given it a status
};

// One command with all its names. The main menu's item, the context menu's item and the
// picture button keep the object names the skin and the tests know them by.
struct CommandRow {
    Command command;
    const char* menuItem; // the main menu item
    const char* caption;
    const char* shortcut;       // nullptr: none
    const char* contextItem;    // the job list's context-menu item, nullptr where it is not
    const char* contextCaption; // the caption there
    const char* button;         // the picture button, nullptr where there is none
    const char* buttonCaption;
    const char* buttonPicture; // file in the program folder's "buttons" folder
    unsigned locks;
    // What the command does, in a sentence: the description screen readers read out and the
    // tooltip of its button.
    const char* description;
};

std::span<const CommandRow> commandRows();
const CommandRow& commandRow(Command command);

// Where the commands appear, in order; an empty slot is a separator.
using MenuLayout = std::vector<std::optional<Command>>;
struct MainMenu {
    const char* title;
    MenuLayout items;
};
std::span<const MainMenu> mainMenus();
const MenuLayout& jobListMenuLayout();
// The picture buttons from left to right; the last one stands apart at the right end.
std::span<const Command> buttonBarCommands();

// What the enabled commands depend on.
struct WindowState {
    bool running = false;            // a conversion run goes on
    bool probing = false;            // files are still being probed
    int jobCount = 0;                // rows in the job list
    bool canUndo = false;            // a removal can be brought back
    bool selectedJobRunning = false; // the selected row's job is being converted
    bool selectedJobWaiting = false; // the selected row's job waits for its turn in the run
    bool selectedJobEnded = false;   // the selected row has a status ("OK", "Fail", ...)
};

using EnabledCommands = std::bitset<kCommandCount>;

// Which commands the window offers in that state.
EnabledCommands enabledCommands(const WindowState& state);
bool commandEnabled(const EnabledCommands& enabled, Command command);

} // namespace vidora
