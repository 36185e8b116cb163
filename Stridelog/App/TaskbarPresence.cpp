#include "Stridelog/App/TaskbarPresence.h"

#include "Stridelog/App/XcbCalls.h"

#include <QEvent>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace stridelog {

using xcb::atom;
using xcb::connection;
using xcb::rootOf;

TaskbarPresence::TaskbarPresence(QWidget* window, bool shown)
    : QObject(window)
    , window_(window)
    , shown_(shown)
{
    // The program's other windows are made wherever they are needed: they,
    // and the main window, are caught as they are shown.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    else if (window)
        window->installEventFilter(this);
    applyToAll();
}

void TaskbarPresence::setShown(bool shown)
{
    // The windows on screen that the task bar leaves out now, before they
    // ask to be listed.
    std::vector<QPointer<QWidget>> skipped;
    if (shown && !shown_) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((widget == window_ || follows(widget)) && widget->isVisible() && skipsTaskbar(widget) == true)
                skipped.emplace_back(widget);
    }
    shown_ = shown;
    applyToAll();
    for (const QPointer<QWidget>& window : skipped)
        if (window)
            relist(window);
}

void TaskbarPresence::relist(QWidget* window) const
{
    // A task bar may take a window only as it appears in the window
    // manager's client list and never look at it again (lxqt-panel 1.2
    // ignores a window it left out that drops its skip state): the window
    // is withdrawn and mapped again, so the list gains it anew, now without
    // the state. Its place is pinned first, so the window manager keeps it
    // where it is rather than placing it anew. The toolkit still counts the
    // window as shown throughout.
    xcb_connection_t* c = connection();
    QWindow* handle = window->windowHandle();
    if (!c || !handle)
        return;
    handle->setPosition(handle->position());
    const auto id = xcb_window_t(window->winId());
    xcb_unmap_window(c, id);
    // The withdrawal the window manager is told of (a synthetic unmap to
    // the root), then the map it answers by managing the window again.
    xcb_unmap_notify_event_t unmap {};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = rootOf(c);
    unmap.window = id;
    unmap.from_configure = 0;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&unmap));
    xcb_map_window(c, id);
    xcb_flush(c);
}

bool TaskbarPresence::follows(const QWidget* widget)
{
    if (!widget || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool TaskbarPresence::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != window_ && !follows(widget))
        return QObject::eventFilter(watched, event);
    // Marked before the map for the window manager to read then; asked
    // again once mapped, since Qt writes the window's states anew when it
    // maps it (the main window shown again after a setting change).
    markBeforeMap(widget);
    QPointer<QWidget> shown(widget);
    QTimer::singleShot(0, this, [this, shown] {
        if (shown)
            apply(shown);
    });
    return QObject::eventFilter(watched, event);
}

void TaskbarPresence::applyToAll() const
{
    if (window_)
        apply(window_);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != window_ && follows(widget))
            apply(widget);
}

void TaskbarPresence::apply(QWidget* window) const
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->isVisible() || !window->windowHandle())
        return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    // The request of the window-manager specification for a mapped window:
    // remove (0) or add (1) the state, from a normal application (1).
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = state;
    message.data.data32[0] = shown_ ? 0 : 1;
    message.data.data32[1] = skip;
    message.data.data32[2] = 0;
    message.data.data32[3] = 1;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

void TaskbarPresence::markBeforeMap(QWidget* window) const
{
    // The show event comes after the native window is made and before it is
    // mapped. The toolkit keeps the states it finds on the window when it
    // writes its own at the map, and a window manager reads them then.
    xcb_connection_t* c = connection();
    const QWindow* handle = window->windowHandle();
    if (!c || !handle || handle->isVisible())
        return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    const auto id = xcb_window_t(window->winId());
    std::vector<xcb_atom_t> states;
    if (xcb_get_property_reply_t* reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            states.assign(atoms, atoms + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
        }
        std::free(reply);
    }
    // A window shown again after the setting changed drops the state it had.
    std::erase(states, skip);
    if (!shown_)
        states.push_back(skip);
    if (states.empty())
        xcb_delete_property(c, id, state);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    xcb_flush(c);
}

std::optional<bool> TaskbarPresence::skipsTaskbar(const QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->windowHandle())
        return std::nullopt;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c,
        xcb_get_property(c, 0, xcb_window_t(window->winId()), state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply)
        return std::nullopt;
    bool found = false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        found = found || atoms[i] == skip;
    std::free(reply);
    return found;
}

} // namespace stridelog
