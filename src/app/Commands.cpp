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
    {AddFiles,          "AddFiles",           "Add Files",                 "Ctrl+A",
                        "AddFiless",          "Add Files",
                        "Image1",  "Add Files",    "add.png",      kLockedByRun},
    {RemoveSelectedFile, "RemoveSelectedFile", "Remove Selected File",     "Ctrl+R",
                        "RemoveSelectedItem", "Remove Selected Item",
                        "Image2",  "Remove File",  "remove.png",   kLockedByRun},
    {ClearAllFiles,     "ClearAllFiles",      "Clear All Files",           "Ctrl+C",
                        "ClearAllItems",      "Clear All Items",
                        "Image9",  "Clear All",    "clear.png",    kLockedByRun},
    {CaptureVideo,      "Capture",            "Capture Video From DV",     nullptr,
                        "Capture1",           "Capture Video From DV",
                        nullptr,   nullptr,        nullptr,        0},
    {ImportVideo,       "importvideo",        "Import Video From Youtube", nullptr,
                        "Import1",            "Import Video From Youtube",
                        nullptr,   nullptr,        nullptr,        0},
    {Exit,              "exit",               "Exit",                      "Ctrl+X",
                        nullptr,              nullptr,
                        "Image7",  "EXIT",         "exit.png",     0},
    {Undo,              "undo",               "Undo",                      "Ctrl+Z",
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        kLockedByRun | kNeedsRemoval},
    {VideoSettings,     "options",            "Video Settings",            "Ctrl+S",
                        nullptr,              nullptr,
                        "Image10", "Settings",     "settings.png", 0},
    {CheckForUpdates,   "checkupdate",        "Check for Updates",         nullptr,
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        kNothingBehind},
    {ConvertNow,        "BurnNow",            "Convert Now!",              "Ctrl+N",
                        "convertnow1",        "Convert Now!",
                        "Image11", "CONVERT NOW",  "convert.png",  kLockedByRun | kLockedByProbing},
    {PlaySelectedFile,  "play",               "Play Selected File",        "Ctrl+P",
                        "PlaySelectedFile",   "Play Selected File",
                        nullptr,   nullptr,        nullptr,        kNeedsJob},
    // The trimming window rewrites a job's times: not while a run reads them.
    {VideoClip,         "videoclip",          "Video Clip",                "Ctrl+V",
                        "cuttime",            "Video Clip",
                        nullptr,   nullptr,        nullptr,        kNeedsJob | kLockedByRun},
    {Help,              "helphelp",           "Help",                      "F1",
                        nullptr,              nullptr,
                        "Image8",  "Help",         "help.png",     0},
    {HomePage,          "HomePage",           "Vidora Home Page",          "Ctrl+H",
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        0},
    {SupportOnline,     "SupportOnline",      "Support Online",            "Ctrl+T",
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        0},
    {About,             "About",              "About",                     nullptr,
                        nullptr,              nullptr,
                        nullptr,   nullptr,        nullptr,        0},
    // One job of a run ends "Cancel"; the others go on.
    {StopThisJob,       "StopThisJob",        "Stop This Job",             nullptr,
                        "StopThisJob1",       "Stop This Job",
                        nullptr,   nullptr,        nullptr,        kNeedsRunningJob},
    {SkipJob,           "SkipJob",            "Skip",                      nullptr,
                        "SkipJob1",           "Skip",
                        nullptr,   nullptr,        nullptr,        kNeedsWaitingJob},
    // The next run converts the row again, also when it was converted before.
    {ConvertAgain,      "ConvertAgain",       "Convert Again",             nullptr,
                        "ConvertAgain1",      "Convert Again",
                        nullptr,   nullptr,        nullptr,        kNeedsJob | kLockedByRun},
    {AddFolder,         "AddFolder",          "Add Folder...",             nullptr,
                        "AddFolder1",         "Add Folder...",
                        nullptr,   nullptr,        nullptr,        kLockedByRun},
}};
// clang-format on

// The table is in the order of the enumeration: a command's row is at its number.
constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t at = 0; at < kCommands.size(); ++at)
        if (static_cast<std::size_t>(kCommands[at].command) != at)
            return false;
    return true;
}
static_assert(rowsFollowTheEnumeration());

constexpr std::nullopt_t kSeparator = std::nullopt;

const std::array<MainMenu, 4> kMainMenus{{
    {"File(&F)",
     {AddFiles, AddFolder, RemoveSelectedFile, ClearAllFiles, kSeparator, CaptureVideo, kSeparator,
      ImportVideo, kSeparator, Exit}},
    {"Edit(&E)", {Undo, kSeparator, VideoSettings, kSeparator, CheckForUpdates}},
    {"Action(&A)", {ConvertNow, kSeparator, PlaySelectedFile, kSeparator, VideoClip}},
    {"Help(&H)", {Help, kSeparator, HomePage, SupportOnline, kSeparator, About}},
}};

const MenuLayout kJobListMenu{
    ConvertNow,         kSeparator,    StopThisJob, SkipJob,      ConvertAgain, kSeparator,
    PlaySelectedFile,   kSeparator,    VideoClip,   kSeparator,   AddFiles,     AddFolder,
    RemoveSelectedFile, ClearAllFiles, kSeparator,  CaptureVideo, kSeparator,   ImportVideo,
};

constexpr std::array<Command, 7> kButtonBar{
    AddFiles, RemoveSelectedFile, ClearAllFiles, VideoSettings, Help, Exit, ConvertNow,
};

} // namespace

std::span<const CommandRow> commandRows() {
    return kCommands;
}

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
    unsigned holding = kNothingBehind;
    if (state.running)
        holding |= kLockedByRun;
    if (state.probing)
        holding |= kLockedByProbing;
    if (state.jobCount <= 0)
        holding |= kNeedsJob;
    if (!state.canUndo)
        holding |= kNeedsRemoval;
    if (!state.selectedJobRunning)
        holding |= kNeedsRunningJob;
    if (!state.selectedJobWaiting)
        holding |= kNeedsWaitingJob;

    EnabledCommands enabled;
    for (const CommandRow& row : kCommands)
        enabled.set(static_cast<std::size_t>(row.command), (row.locks & holding) == 0);
    return enabled;
}

bool commandEnabled(const EnabledCommands& enabled, Command command) {
    return enabled.test(static_cast<std::size_t>(command));
}

} // namespace vidora
