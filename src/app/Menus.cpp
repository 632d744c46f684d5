/*
 * Turns the command table into one QAction per command, stored at the command's number, then
 * builds the menu bar and the job list's context menu from those same actions, so both menus
 * trigger one shared action. CommandMenu keeps its own captions per action, which replace the
 * shown text only inside that menu. The build functions take the array that makeCommandActions
 * returns.
 */
#include "app/Menus.h"

#include <QAction>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

namespace vidora {

CommandActions makeCommandActions(QObject* parent) {
    // Value-initialized, so a command with no row in commandRows keeps a null slot.
    CommandActions actions{};
    for (const CommandRow& row : commandRows()) {
        auto* action = new QAction(QString::fromLatin1(row.caption), parent);
        action->setObjectName(QString::fromLatin1(row.menuItem));
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // The job list's menu has always shown its entries without the keys.
        action->setShortcutVisibleInContextMenu(false);
        actions[static_cast<std::size_t>(row.command)] = action;
    }
    return actions;
}

QAction* actionByItemName(const CommandActions& actions, const QString& name) {
    for (const CommandRow& row : commandRows()) {
        // Rows are checked in table order, so a name shared by two rows gives the earlier row's
        // action.
        if (name == QLatin1StringView(row.menuItem) ||
            (row.contextItem && name == QLatin1StringView(row.contextItem)))
            return actions[static_cast<std::size_t>(row.command)];
    }
    return nullptr;
}

CommandMenu::CommandMenu(QWidget* parent) : QMenu(parent) {}

void CommandMenu::addCommand(QAction* action, const QString& caption) {
    addAction(action);
    m_captions.insert(action, caption);
}

// Goes through the initStyleOption override, so it returns the menu's own caption where one was
// given.
QString CommandMenu::shownText(const QAction* action) const {
    QStyleOptionMenuItem option;
    initStyleOption(&option, action);
    return option.text;
}

// Only the text is replaced; the action's own text, which the menu bar shows, is left unchanged.
void CommandMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    const auto caption = m_captions.constFind(action);
    if (caption != m_captions.cend())
        option->text = *caption;
}

namespace {

// An empty slot becomes a separator; each filled slot is passed to add, in layout order.
template <typename AddCommand> void fill(QMenu* menu, const MenuLayout& layout, AddCommand add) {
    for (const std::optional<Command>& slot : layout) {
        if (slot)
            add(*slot);
        else
            menu->addSeparator();
    }
}

} // namespace

void buildMainMenus(QMenuBar* bar, const CommandActions& actions) {
    for (const MainMenu& layout : mainMenus()) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(layout.title));
        fill(menu, layout.items,
             [&](Command command) { menu->addAction(actions[static_cast<std::size_t>(command)]); });
    }
}

void buildJobListMenu(CommandMenu* menu, const CommandActions& actions) {
    menu->setObjectName(QStringLiteral("popupmenu1"));
    fill(menu, jobListMenuLayout(), [&](Command command) {
        menu->addCommand(actions[static_cast<std::size_t>(command)],
                         QString::fromLatin1(commandRow(command).contextCaption));
    });
}

} // namespace vidora
