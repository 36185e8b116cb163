#include "Stridelog/App/ForeignWindowOrigin.h"

#include "Stridelog/App/XcbCalls.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace stridelog::ForeignWindowOrigin {

namespace {

using xcb::atom;
using xcb::connection;
using xcb::rootOf;

// The first 32-bit value of a property, or 0.
uint32_t cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return 0;
    xcb_get_property_reply_t* reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    if (!reply)
        return 0;
    uint32_t value = 0;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
    std::free(reply);
    return value;
}

bool isViewable(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!reply)
        return false;
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

// The time of the user's last input to `window`, as the toolkit keeps it
// for the window manager (on the window, or on the small window it names
// for that); 0 when unknown. A window manager that keeps other programs
// from taking the keyboard weighs a request by it.
uint32_t lastUserTime(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_window_t holder = cardinal(c, window, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    return cardinal(c, holder ? holder : window, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL);
}

void activate(WId origin, WId from)
{
    xcb_connection_t* c = connection();
    if (!c || !isViewable(c, xcb_window_t(origin)))
        return;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(origin);
    message.type = active;
    // Asked by an application, with the time of the user's last input
    // here (the key or click that closed this window) and the window that
    // had the keyboard until now.
    message.data.data32[0] = 1;
    message.data.data32[1] = from ? lastUserTime(c, xcb_window_t(from)) : 0;
    message.data.data32[2] = xcb_window_t(from);
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    // The program may end right after its window closes.
    xcb_flush(c);
}

class Watcher final : public QObject {
public:
    Watcher(QWidget* window, QWindow* origin)
        : QObject(window)
        , origin_(origin)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType() || !origin_)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const QWindow* handle = window->windowHandle();
        const bool hadKeyboard = window->isActiveWindow() || (handle && QGuiApplication::focusWindow() == handle);
        // A window closed while the user works elsewhere leaves that alone.
        if (hadKeyboard)
            activate(origin_->winId(), handle ? handle->winId() : 0);
        return false;
    }

private:
    QPointer<QWindow> origin_;
};

} // namespace

std::optional<WId> parseWindowId(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toULongLong(&ok, 16);
    else
        value = trimmed.toULongLong(&ok, 10);
    // X11 ids have 29 bits.
    if (!ok || value == 0 || value > 0x1fffffffULL || trimmed.contains(QLatin1Char('+')) || trimmed.contains(QLatin1Char('-')))
        return std::nullopt;
    return WId(value);
}

QWindow* open(WId id)
{
    xcb_connection_t* c = connection();
    if (!c || id == 0)
        return nullptr;
    xcb_get_window_attributes_reply_t* reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(id)), nullptr);
    if (!reply)
        return nullptr;
    std::free(reply);
    return QWindow::fromWinId(id);
}

void follow(QWidget* window, QWindow* origin)
{
    if (!window || !origin)
        return;
    window = window->window();
    // A dialog: the toolkit writes WM_TRANSIENT_FOR only for dialogs and
    // their like.
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(origin);
    new Watcher(window, origin);
}

} // namespace stridelog::ForeignWindowOrigin
