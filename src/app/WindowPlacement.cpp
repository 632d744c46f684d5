#include "app/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vidora {

namespace {

// One direction of a window: its start and length inside [areaStart, areaStart + areaLength).
struct Span {
    int start;
    int length;
};

Span placedSpan(Span window, Span area, int minimum) {
    const bool fits = window.length <= area.length;
    if (!fits)
        window.length = std::max(minimum, area.length * 9 / 10);
    const int last = area.start + area.length - window.length;
    if (window.length > area.length)
        window.start = area.start;
    else if (!fits || window.start < area.start || window.start > last)
        // A window that was outside, or hanging over an edge, is centred in that direction.
        window.start = area.start + (area.length - window.length) / 2;
    return window;
}

} // namespace

QRect placedInside(const QRect& window, const QRect& available, const QSize& minimum) {
    const Span across = placedSpan({window.x(), window.width()}, {available.x(), available.width()},
                                   minimum.width());
    const Span down = placedSpan({window.y(), window.height()}, {available.y(), available.height()},
                                 minimum.height());
    return {across.start, down.start, across.length, down.length};
}

void WindowPlacement::install() {
    static WindowPlacement* placement = nullptr;
    if (placement)
        return;
    placement = new WindowPlacement(qApp);
    qApp->installEventFilter(placement);
}

void WindowPlacement::place(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen)
        return;
    // The frame the window system draws around the window counts, where it is known.
    const QMargins frame =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect placed = placedInside(window->geometry() + frame, screen->availableGeometry(),
                                      window->minimumSize() + frameSize) -
                         frame;
    if (placed.size() != window->size())
        window->resize(placed.size());
    // move() places the frame's corner.
    if (placed.topLeft() != window->geometry().topLeft())
        window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // A window's show event comes before the window system shows it: the place is set in time.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            place(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vidora
