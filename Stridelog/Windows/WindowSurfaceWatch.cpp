/*
 * Calls back when a window goes up (shown and not minimised) or down. The constructor takes a
 * first reading and the event filter later ones; set() passes on only those that differ from m_up.
 */
#include "Stridelog/Windows/WindowSurfaceWatch.h"

#include <QEvent>
#include <QWidget>

namespace stridelog {

WindowSurfaceWatch::WindowSurfaceWatch(QWidget* window, std::function<void(bool)> changed)
    : QObject(window)
    , m_window(window)
    , m_changed(std::move(changed))
{
    if (!window)
        return;
    window->installEventFilter(this);
    set(window->isVisible() && !window->isMinimized());
}

bool WindowSurfaceWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            set(!m_window->isMinimized());
            break;
        case QEvent::Hide:
            set(false);
            break;
        case QEvent::WindowStateChange:
            set(m_window->isVisible() && !m_window->isMinimized());
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowSurfaceWatch::set(bool up)
{
    if (up == m_up)
        return;
    // Stored before the call, so an event the callback itself causes is compared with the new
    // state.
    m_up = up;
    if (m_changed)
        m_changed(up);
}

} // namespace stridelog
