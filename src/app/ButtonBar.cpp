/*
 * Builds the bar's row of picture buttons, one per entry of the button-bar command list and in
 * that order, then ties each button to a command's action and loads its pictures. Hover borders
 * come from two places: a button turns its own "bordered" property on when the mouse moves over
 * it, and the bar turns every button's border off when the mouse moves over the bar itself. Call
 * bind and loadPictures after construction, because both walk the button list the constructor
 * filled.
 */
#include "app/ButtonBar.h"

#include "app/ImageList.h"
#include "platform/Paths.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace vidora {

PictureButton::PictureButton(const QString& objectName, const QString& caption, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(objectName);
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(40, 40));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, not taken by a click: a click leaves the focus where the work is.
    setFocusPolicy(Qt::TabFocus);
    setBordered(false);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Space presses a tool button already; Return and Enter press it too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

// Returns early when the property already holds the value, so the repeated mouse moves over a
// button do not repolish it each time. On the first call the property is not yet valid, so the
// value is always applied.
void PictureButton::setBordered(bool bordered) {
    const QVariant shown = property("bordered");
    if (shown.isValid() && shown.toBool() == bordered)
        return;
    setProperty("bordered", bordered);
    // Style sheets read dynamic properties only when the style is applied again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
    setBordered(true);
    QToolButton::mouseMoveEvent(event);
    // A move the button does not use would travel on to the bar, which takes borders away.
    event->accept();
}

ButtonBar::ButtonBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture3"));
    setMouseTracking(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    const std::span<const Command> commands = buttonBarCommands();
    for (const Command command : commands) {
        const CommandRow& entry = commandRow(command);
        auto* button = new PictureButton(QString::fromLatin1(entry.button),
                                         QString::fromLatin1(entry.buttonCaption), this);
        button->setProperty("picture", QString::fromLatin1(entry.buttonPicture));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(QString::fromLatin1(entry.description));
        button->setToolTip(QString::fromLatin1(entry.description));
        // The stretch goes in just before the last command's button, which pushes that one button
        // to the right end of the bar.
        if (command == commands.back())
            row->addStretch(1);
        row->addWidget(button);
        m_buttons << button;
    }
}

// Pairs m_buttons[at] with commands[at], which works only because the constructor appended exactly
// one button per command in the same order. Actions are looked up by the command's numeric value.
void ButtonBar::bind(const CommandActions& actions) {
    const std::span<const Command> commands = buttonBarCommands();
    for (std::size_t at = 0; at < commands.size(); ++at) {
        PictureButton* target = m_buttons.at(static_cast<qsizetype>(at));
        QAction* action = actions[static_cast<std::size_t>(commands[at])];
        connect(target, &QToolButton::clicked, action, &QAction::trigger);
        const auto follow = [target, action] { target->setEnabled(action->isEnabled()); };
        connect(action, &QAction::changed, target, follow);
        // QAction::changed fires only on later changes, so this call copies the action's current
        // enabled state onto the button now.
        follow();
    }
}

void ButtonBar::loadPictures(const QString& programFolder) {
    const QString folder = joinPath(programFolder, QStringLiteral("buttons"));
    for (PictureButton* button : m_buttons) {
        const QString file = joinPath(folder, button->property("picture").toString());
        QIcon icon;
        // If no resolution of the picture file is found, the icon stays null and the button keeps
        // whatever icon it had.
        for (const QPixmap& picture : pictureResolutions(file)) {
            // Qt greys a disabled picture, which leaves a white glyph white: fade it instead.
            QPixmap faded(picture.size());
            faded.setDevicePixelRatio(picture.devicePixelRatio());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(0.35);
            painter.drawPixmap(0, 0, picture);
            painter.end();
            icon.addPixmap(picture);
            icon.addPixmap(faded, QIcon::Disabled);
        }
        if (!icon.isNull())
            button->setIcon(icon);
    }
}

PictureButton* ButtonBar::button(const QString& name) const {
    for (PictureButton* button : m_buttons)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

// The bar receives only moves the buttons did not accept, which means the pointer is over the bar
// and not over a button. Clearing every border here is what removes a hover border once the
// pointer leaves a button.
void ButtonBar::mouseMoveEvent(QMouseEvent* event) {
    for (PictureButton* button : m_buttons)
        button->setBordered(false);
    QFrame::mouseMoveEvent(event);
}

} // namespace vidora
