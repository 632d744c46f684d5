/*
 * Checks the command table two ways. First, for each window state, the set of commands that
 * enabledCommands leaves off must match a case exactly. Second, every item name belongs to a
 * single command, and every main-menu slot, job-list menu slot and button refers to a command with
 * a name for that place. disabledIn builds its set by walking commandRows, so a table row whose
 * command no case expects to be disabled, or enabled, makes a case fail.
 */
#include "app/Commands.h"

#include <QSet>
#include <QString>
#include <gtest/gtest.h>
#include <set>

using namespace vidora;

namespace {

// Collects the command of each row that commandEnabled turns down. A std::set compares by content,
// so the cases may list their commands in any order.
std::set<Command> disabledIn(const WindowState& state) {
    const EnabledCommands enabled = enabledCommands(state);
    std::set<Command> disabled;
    for (const CommandRow& row : commandRows())
        if (!commandEnabled(enabled, row.command))
            disabled.insert(row.command);
    return disabled;
}

} // namespace

TEST(Commands, EnabledCommandsFollowRunProbesJobsAndRemovals) {
    using enum Command;
    struct Case {
        const char* what;
        WindowState state;
        std::set<Command> disabled;
    };
    // Each WindowState is given by position. As the case names pair them, the first four values
    // are running, probing, the number of jobs and whether a removal can be undone, and the next
    // three are the selected job running, waiting and having ended.
    const Case cases[] = {
        {"empty list",
         {false, false, 0, false},
         {Undo, CheckForUpdates, PlaySelectedFile, VideoClip, StopThisJob, SkipJob, ConvertAgain}},
        {"jobs",
         {false, false, 3, false},
         {Undo, CheckForUpdates, StopThisJob, SkipJob, ConvertAgain}},
        {"jobs and a removal to undo",
         {false, false, 3, true},
         {CheckForUpdates, StopThisJob, SkipJob, ConvertAgain}},
        // Only a row a run has given a status can be converted again.
        {"the selected job has ended",
         {false, false, 3, false, false, false, true},
         {Undo, CheckForUpdates, StopThisJob, SkipJob}},
        {"probing",
         {false, true, 3, true},
         {CheckForUpdates, ConvertNow, StopThisJob, SkipJob, ConvertAgain}},
        {"probing an empty list",
         {false, true, 0, false},
         {Undo, CheckForUpdates, ConvertNow, PlaySelectedFile, VideoClip, StopThisJob, SkipJob,
          ConvertAgain}},
        // Files may be added during a run: they join it.
        {"running",
         {true, false, 3, true},
         {RemoveSelectedFile, ClearAllFiles, Undo, CheckForUpdates, ConvertNow, VideoClip,
          StopThisJob, SkipJob, ConvertAgain}},
        {"running while probing",
         {true, true, 1, false},
         {RemoveSelectedFile, ClearAllFiles, Undo, CheckForUpdates, ConvertNow, VideoClip,
          StopThisJob, SkipJob, ConvertAgain}},
        {"running on the selected job",
         {true, false, 3, false, true, false},
         {RemoveSelectedFile, ClearAllFiles, Undo, CheckForUpdates, ConvertNow, VideoClip, SkipJob,
          ConvertAgain}},
        {"the selected job waits",
         {true, false, 3, false, false, true},
         {RemoveSelectedFile, ClearAllFiles, Undo, CheckForUpdates, ConvertNow, VideoClip,
          StopThisJob, ConvertAgain}},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT_EQ, so the trace names the case that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(disabledIn(c.state), c.disabled);
    }
}

TEST(Commands, EveryItemNameIsOneCommandsAndEveryLayoutEntryHasItsNames) {
    QSet<QString> names;
    // A null name means the command has no item in that place and is skipped. The same name in two
    // rows, or twice in one row, fails.
    const auto unique = [&names](const char* name) {
        if (!name)
            return;
        EXPECT_FALSE(names.contains(QString::fromLatin1(name))) << name;
        names.insert(QString::fromLatin1(name));
    };
    for (const CommandRow& row : commandRows()) {
        unique(row.menuItem);
        unique(row.contextItem);
        unique(row.button);
        // Comparing addresses checks that commandRow returns this very row of the table. If two
        // rows held one command, one of them would fail here.
        EXPECT_EQ(&commandRow(row.command), &row);
    }
    for (const MainMenu& menu : mainMenus()) {
        // Empty slots are skipped; each filled one must name a command that has a menu item name.
        for (const std::optional<Command>& slot : menu.items) {
            if (slot) {
                EXPECT_NE(commandRow(*slot).menuItem, nullptr);
            }
        }
    }
    for (const std::optional<Command>& slot : jobListMenuLayout()) {
        if (slot) {
            EXPECT_NE(commandRow(*slot).contextItem, nullptr);
        }
    }
    for (Command command : buttonBarCommands())
        EXPECT_NE(commandRow(command).button, nullptr);
}
