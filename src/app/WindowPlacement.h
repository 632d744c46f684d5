#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace vidora {

// Where a window of `window`'s size and place opens on a screen whose free area (without
// panels and docks) is `available`: a window that fits keeps its size and is moved inside; a
// window larger than the area takes 90 % of it in that direction, but never less than
// `minimum`. The result lies inside the area whenever the minimum allows it.
QRect placedInside(const QRect& window, const QRect& available, const QSize& minimum);

// Opens every window of the program inside the free area of its screen: the main window, the
// dialogs and the help window alike. Installed once on the application.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // Installs the placement on the running application; a second call changes nothing.
    static void install();
    // Places one window as it would be placed when it opens.
    static void place(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace vidora
