#pragma once

#include "app/Commands.h"

#include <QHash>
#include <QMenu>
#include <QString>
#include <array>

class QAction;
class QMenuBar;
class QObject;

namespace vidora {

// One action per command, by its number.
using CommandActions = std::array<QAction*, kCommandCount>;

// Makes the window's actions, owned by parent: each with its main-menu caption, shortcut and
// the main menu item's object name.
CommandActions makeCommandActions(QObject* parent);

// The action of a command by the name of its main-menu or context-menu item ("AddFiles",
// "AddFiless", "convertnow1", ...); nullptr for any other name.
QAction* actionByItemName(const CommandActions& actions, const QString& name);

// A pop-up menu that shows some commands under captions of its own ("Remove Selected Item"
// where the File menu says "Remove Selected File"), and none with its shortcut.
class CommandMenu : public QMenu {
    Q_OBJECT
public:
    explicit CommandMenu(QWidget* parent = nullptr);

    void addCommand(QAction* action, const QString& caption);
    // The text the menu shows for one of its actions.
    QString shownText(const QAction* action) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    QHash<const QAction*, QString> m_captions;
};

// Fills the menu bar with the main window's four menus.
void buildMainMenus(QMenuBar* bar, const CommandActions& actions);

// Fills the job list's context menu `popupmenu1`.
void buildJobListMenu(CommandMenu* menu, const CommandActions& actions);

} // namespace vidora
