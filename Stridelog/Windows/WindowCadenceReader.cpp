/*
 * Turns what the window system says about one widget window into a cadence for the live feed.
 * Window events, exposures and focus changes all lead to update(), which reads the window's state
 * afresh, passes it through cadenceOf() and writes the result to the feed. attach() moves the
 * watches to a new window, and watchHandle() keeps a second event filter on the native QWindow,
 * because expose events arrive there and not at the widget.
 */
#include "Stridelog/Windows/WindowCadenceReader.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace stridelog {

namespace {

// The window, or a window of its own (a dialog, a sheet), holds the focus.
bool ownsActiveWindow(const QWidget* window)
{
    // A dialog is its own window(), so the first step misses; its parentWidget() lies inside the
    // guarded window, and that step matches. Nested dialogs are climbed the same way, and no
    // active window gives false.
    for (const QWidget* active = QApplication::activeWindow(); active; active = active->parentWidget())
        if (active->window() == window)
            return true;
    return false;
}

} // namespace

WindowCadenceReader::WindowCadenceReader(WindowLiveFeed* feed, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
{
}

WindowCadenceReader::~WindowCadenceReader()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    disconnect(m_focusConnection);
}

WindowLiveCadence WindowCadenceReader::cadenceOf(bool isKey, bool isMain, bool isSeen)
{
    // Being seen is tested first, so a minimised window that still has the focus is paused, not
    // live.
    if (!isSeen)
        return WindowLiveCadence::paused;
    return isKey || isMain ? WindowLiveCadence::live : WindowLiveCadence::relaxed;
}

void WindowCadenceReader::attach(QWidget* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    disconnect(m_focusConnection);
    // Cleared even when the same window is attached again: its filter was just removed, and
    // watchHandle() would otherwise find the handle unchanged and not install it anew.
    m_handle = nullptr;
    m_window = window ? window->window() : nullptr;
    if (!m_window) {
        if (m_feed)
            m_feed->setCadence(WindowLiveCadence::paused);
        return;
    }
    m_window->installEventFilter(this);
    watchHandle();
    // Another window taking or giving back the focus changes this one's key state.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_focusConnection
            = connect(gui, &QGuiApplication::focusWindowChanged, this, [this] { update(false); });
    update(false);
    if (m_feed)
        m_feed->windowAppeared();
    // Focus and exposure are often settled only after this pass.
    QMetaObject::invokeMethod(
        this, [this] { update(false); }, Qt::QueuedConnection);
}

void WindowCadenceReader::watchHandle()
{
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    // Also covers a window with no native handle yet (both null); Show or WinIdChange calls here
    // again once there is one.
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool WindowCadenceReader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        // The close event comes while the window is still visible, so the flag makes it count as
        // unseen.
        case QEvent::Close:
            update(true);
            break;
        case QEvent::Show:
        case QEvent::WinIdChange:
            watchHandle();
            update(false);
            break;
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
            update(false);
            break;
        default:
            break;
        }
    } else if (watched == m_handle && event->type() == QEvent::Expose) {
        // Delivered before the window's own handling: read it after.
        QMetaObject::invokeMethod(
            this, [this] { update(false); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void WindowCadenceReader::update(bool closing)
{
    if (!m_window)
        return;
    const QWindow* handle = m_window->windowHandle();
    const bool seen
        = !closing && m_window->isVisible() && !m_window->isMinimized() && handle && handle->isExposed();
    const bool key = handle && QGuiApplication::focusWindow() == handle;
    // With a dialog of this window focused, key is false and main true, which still gives live.
    const bool main = !key && ownsActiveWindow(m_window);
    const WindowLiveCadence cadence = cadenceOf(key, main, seen);
    if (m_feed && m_feed->cadence() != cadence)
        m_feed->setCadence(cadence);
}

} // namespace stridelog
