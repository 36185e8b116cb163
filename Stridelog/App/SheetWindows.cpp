#include "Stridelog/App/SheetWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace stridelog {

void SheetWindows::follow()
{
    if (qApp)
        qApp->installEventFilter(new SheetWindows(qApp));
}

std::optional<QPoint> SheetWindows::besideSidebar(
    const QRect& window, int sidebarRight, const QSize& size, int centredY)
{
    const int free = window.right() + 1 - sidebarRight;
    if (size.width() > free)
        return std::nullopt;
    return QPoint(sidebarRight + (free - size.width()) / 2, centredY);
}

void SheetWindows::place(QDialog* dialog)
{
    QWidget* parent = dialog->parentWidget();
    if (!parent || dialog->testAttribute(Qt::WA_Moved))
        return;
    QWidget* window = parent->window();
    const auto* sidebar = window->findChild<QWidget*>(QStringLiteral("sidebarColumn"));
    if (!window->isVisible() || !sidebar || !sidebar->isVisible())
        return;
    const QRect frame = window->geometry();
    const int sidebarRight = sidebar->mapToGlobal(QPoint(sidebar->width(), 0)).x();
    const QSize size = dialog->size();
    // Vertically where the toolkit puts it: on the window's middle, kept
    // below the screen's top.
    int y = frame.center().y() - size.height() / 2;
    if (const QScreen* screen = window->screen())
        y = std::max(y, screen->availableGeometry().top());
    if (const std::optional<QPoint> at = besideSidebar(frame, sidebarRight, size, y))
        dialog->move(*at);
}

void SheetWindows::giveBackFocus(QPointer<QWidget> parent, int attempt)
{
    if (!parent)
        return;
    QWidget* window = parent->window();
    if (!window->isVisible() || window->isMinimized())
        return;
    // A sheet or dialog shown meanwhile takes the keys itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return;
    window->activateWindow();
    // On a slow or busy desktop the request can reach the window manager
    // before it has taken the dialog away: it then gives the keys to the
    // dialog, and to nobody once the dialog is gone. 100, 300 and 600 ms on.
    constexpr int retries = 3;
    if (attempt < retries) {
        QTimer::singleShot(100 * (attempt + 1) * (attempt + 2) / 2, window,
            [parent, attempt] { giveBackFocus(parent, attempt + 1); });
    }
}

bool SheetWindows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->parentWidget() || event->spontaneous())
        return false;
    if (type == QEvent::Show) {
        // Before the dialog's own centring, which an explicit place turns off.
        place(dialog);
        return false;
    }
    // Only a dialog that had the keys gives them back: one closed while the
    // user works in another program leaves that program alone.
    const QWindow* handle = dialog->windowHandle();
    const bool hadFocus = dialog->isActiveWindow() || (handle && QGuiApplication::focusWindow() == handle);
    if (!hadFocus)
        return false;
    // Once the window manager has taken the dialog off the screen.
    QTimer::singleShot(0, this, [parent = QPointer<QWidget>(dialog->parentWidget())] { giveBackFocus(parent); });
    return false;
}

} // namespace stridelog
