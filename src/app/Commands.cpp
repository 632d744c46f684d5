/*
 * Keeps one table of every command's names, shortcut, picture button and locks, in the order of
 * the Command enumeration, along with the layouts of the main menus, the job list's menu and the
 * button bar. The accessors hand out spans and references to this static data, which stays alive
 * for the whole program. enabledCommands first turns a WindowState into the set of locks that hold
 * at the moment. It then enables each command that has none of those locks.
 */
#include "app/Commands.h"

#include <array>

namespace vidora {

namespace {

using enum Command;

// clang-format off
constexpr std::array<CommandRow, kCommandCount> kCommands{{
    // command          menu item             caption                      shortcut
    //                  context item          context caption
    //                  button     button caption  picture         locks
    //                  what it does (read out by screen readers, shown as tooltip)
    {AddFiles,          "AddFiles",           "Add Files",                 "Ctrl+A",
                        "AddFiless",          "Add Files",
                        "Image1",  "Add Files",    "add.png",      0,
                        "Adds video files to the job list"},
    {RemoveSelectedFile, "RemoveSelectedFile", "Remove Selected File",     "Ctrl+R",
                        "RemoveSelectedItem", "Remove Selected Item",
                        "Image2",  "Remove File",  "remove.png",   kLockedByRun,
                        "Removes the selected file from the job list"},
    {ClearAllFiles,     "ClearAllFiles",      "Clear All Files",           "Ctrl+C",
                        "ClearAllItems",      "Clear All Items",
                        "Image9",  "Clear All",    "clear.png",    kLockedByRun,
                        "Removes every file from the job list; Undo brings them back"},
    {CaptureVideo,      "Capture",            "Capture Video From DV",     nullptr,
                        "Capture1",           "Capture Video From DV",
                        nullptr,   nullptr,        nullptr,        0,
                        "Records video from a camera or capture card"},
    {ImportVideo,       "importvideo",        "Import Video From Youtube", nullptr,
                        "Import1",            "Import Video From Youtube",
                        nullptr,   nullptr,        nullptr,        0,
                        "Downloads a video from a web page"},
    {Exit,              "exit",               "Exit",                      "Ctrl+X",
                        nullptr,              nullptr,
                        "Image7",  "EXIT",         "exit.png",     0,
                        "Closes Vidora; a running conversion is stopped after asking"},
    {Undo,              "undo",               "Undo",                      "Ctrl+Z",
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        kLockedByRun | kNeedsRemoval,
                        "Brings back the files last removed from the job list"},
    {VideoSettings,     "options",            "Video Settings",            "Ctrl+S",
                        nullptr,              nullptr,
                        "Image10", "Settings",     "settings.png", 0,
                        "Sets the output folder and what happens after a conversion"},
    {CheckForUpdates,   "checkupdate",        "Check for Updates",         nullptr,
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        kNothingBehind,
                        "Not available"},
    {ConvertNow,        "BurnNow",            "Convert Now!",              "Ctrl+N",
                        "convertnow1",        "Convert Now!",
                        "Image11", "CONVERT NOW",  "convert.png",  kLockedByRun | kLockedByProbing,
                        "Converts every file of the job list with the chosen profile"},
    {PlaySelectedFile,  "play",               "Play Selected File",        "Ctrl+P",
                        "PlaySelectedFile",   "Play Selected File",
                        nullptr,   nullptr,        nullptr,        kNeedsJob,
                        "Plays the selected file in the preview"},
    // The trimming window rewrites a job's times: not while a run reads them.
    {VideoClip,         "videoclip",          "Video Clip",                "Ctrl+V",
                        "cuttime",            "Video Clip",
                        nullptr,   nullptr,        nullptr,        kNeedsJob | kLockedByRun,
                        "Sets the part of the selected file to convert"},
    {Help,              "helphelp",           "Help",                      "F1",
                        nullptr,              nullptr,
                        "Image8",  "Help",         "help.png",     0,
                        "Opens the help pages"},
    {HomePage,          "HomePage",           "Vidora Home Page",          "Ctrl+H",
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        0,
                        "Opens the Vidora home page in the web browser"},
    {SupportOnline,     "SupportOnline",      "Support Online",            "Ctrl+T",
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        0,
                        "Opens the support page in the web browser"},
    {About,             "About",              "About",                     nullptr,
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        0,
                        "Shows the version and licence of Vidora"},
    // One job of a run ends "Cancel"; the others go on.
    {StopThisJob,       "StopThisJob",        "Stop This Job",             nullptr,
                        "StopThisJob1",       "Stop This Job",
                        nullptr,   nullptr,        nullptr,        kNeedsRunningJob,
                        "Stops the conversion of this file; the other files go on"},
    {SkipJob,           "SkipJob",            "Skip",                      nullptr,
                        "SkipJob1",           "Skip",
                        nullptr,   nullptr,        nullptr,        kNeedsWaitingJob,
                        "Leaves this file out of the run"},
    // The next run converts the row again, also when it was converted before.
    {ConvertAgain,      "ConvertAgain",       "Convert Again",             nullptr,
                        "ConvertAgain1",      "Convert Again",
                        nullptr,   nullptr,        nullptr,        kNeedsEndedJob | kLockedByRun,
                        "Converts this file again in the next run"},
    {AddFolder,         "AddFolder",          "Add Folder...",             nullptr,
                        "AddFolder1",         "Add Folder...",
                        nullptr,   nullptr,        nullptr,        0,
                        "Adds every video file in a folder and the folders below it"},
}};
// clang-format on

// The table is in the order of the enumeration: a command's row is at its number.
constexpr bool rowsFollowTheEnumeration() {
    // A row at a position other than its command's number ends the loop with false.
    for (std::size_t at = 0; at < kCommands.size(); ++at)
        if (static_cast<std::size_t>(kCommands[at].command) != at)
            return false;
    return true;
}
// A row out of order fails the build, rather than making commandRow return another command's row.
static_assert(rowsFollowTheEnumeration());

// An empty optional in a layout marks a separator.
constexpr std::nullopt_t kSeparator = std::nullopt;

const std::array<MainMenu, 4> kMainMenus{{
    {"File(&F)",
     {AddFiles, AddFolder, RemoveSelectedFile, ClearAllFiles, kSeparator, CaptureVideo, kSeparator,
      ImportVideo, kSeparator, Exit}},
    {"Edit(&E)", {Undo, kSeparator, VideoSettings, kSeparator, CheckForUpdates}},
    {"Action(&A)", {ConvertNow, kSeparator, PlaySelectedFile, kSeparator, VideoClip}},
    {"Help(&H)", {Help, kSeparator, HomePage, SupportOnline, kSeparator, About}},
}};

// Stop This Job and Skip sit in this menu, but updateCommands hides them wherever they do not
// apply.
const MenuLayout kJobListMenu{
    ConvertNow,         kSeparator,    StopThisJob, SkipJob,      ConvertAgain, kSeparator,
    PlaySelectedFile,   kSeparator,    VideoClip,   kSeparator,   AddFiles,     AddFolder,
    RemoveSelectedFile, ClearAllFiles, kSeparator,  CaptureVideo, kSeparator,   ImportVideo,
};

// Convert Now comes last, the button that stands apart at the right end.
constexpr std::array<Command, 7> kButtonBar{
    AddFiles, RemoveSelectedFile, ClearAllFiles, VideoSettings, Help, Exit, ConvertNow,
};

} // namespace

std::span<const CommandRow> commandRows() {
    return kCommands;
}

// There is no range check, so the value must be one of the enumerators, whose numbers equal the
// row positions.
const CommandRow& commandRow(Command command) {
    return kCommands[static_cast<std::size_t>(command)];
}

std::span<const MainMenu> mainMenus() {
    return kMainMenus;
}

const MenuLayout& jobListMenuLayout() {
    return kJobListMenu;
}

std::span<const Command> buttonBarCommands() {
    return kButtonBar;
}

EnabledCommands enabledCommands(const WindowState& state) {
    // kNothingBehind always holds, so a command locked by it, here Check for Updates, is never
    // enabled.
    unsigned holding = kNothingBehind;
    if (state.running)
        holding |= kLockedByRun;
    if (state.probing)
        holding |= kLockedByProbing;
    // A count of zero or below counts as an empty list.
    if (state.jobCount <= 0)
        holding |= kNeedsJob;
    if (!state.canUndo)
        holding |= kNeedsRemoval;
    if (!state.selectedJobRunning)
        holding |= kNeedsRunningJob;
    if (!state.selectedJobWaiting)
        holding |= kNeedsWaitingJob;
    if (!state.selectedJobEnded)
        holding |= kNeedsEndedJob;

    // Every bit starts cleared, and each row sets only its own command's bit.
    EnabledCommands enabled;
    for (const CommandRow& row : kCommands)
        enabled.set(static_cast<std::size_t>(row.command), (row.locks & holding) == 0);
    return enabled;
}

bool commandEnabled(const EnabledCommands& enabled, Command command) {
    return enabled.test(static_cast<std::size_t>(command));
}

} // namespace vidora
