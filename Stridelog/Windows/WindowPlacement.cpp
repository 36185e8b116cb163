#include "Stridelog/Windows/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace stridelog::WindowPlacement {

QPoint centredIn(const QRect& available, QSize size)
{
    const int x = available.left() + (available.width() - size.width()) / 2;
    const int y = available.top() + (available.height() - size.height()) / 2;
    // A window larger than the area keeps its top left inside it, so its
    // title bar stays reachable.
    return { std::max(available.left(), x), std::max(available.top(), y) };
}

void centreOnPointerScreen(QWidget& window)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize size = window.size().expandedTo(window.minimumSize());
    window.move(centredIn(screen->availableGeometry(), size));
}

} // namespace stridelog::WindowPlacement
