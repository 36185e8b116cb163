/*
 * Marks a widget's X11 window, before it is shown, as part of the desktop: kept out of taskbar and
 * pager and present on every workspace. It writes window properties straight over Qt's own xcb
 * connection. Window managers read these properties when the window is mapped, so beforeMap() has
 * to run before the window is shown.
 */
#include "StridelogWidgets/Host/DesktopHints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace stridelog::DesktopHints {

namespace {

// xcb replies are allocated with malloc, so the smart pointers must release them with free, not
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The atoms named, asked for together: one round trip to the server.
std::vector<xcb_atom_t> atomsNamed(xcb_connection_t* connection, std::initializer_list<const char*> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // Every request is sent before the first reply is awaited; asking and waiting name by name
    // would cost a round trip for each.
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name));
    std::vector<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        // A failed reply still takes its place in the list, because the caller picks atoms by
        // index.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

} // namespace

void beforeMap(QWindow* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    if (const QByteArray entry = QGuiApplication::desktopFileName().toUtf8(); !entry.isEmpty()) {
        // WM_CLASS holds two strings, instance and class, each with its own terminating zero. An
        // entry "a.b" gives 8 bytes, 3 + 1 + 3 + 1, and the size passed on counts both zeros.
        const QByteArray windowClass = entry + '\0' + entry + '\0';
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            uint32_t(windowClass.size()), windowClass.constData());
    }
    // Openbox and the LXQt panel read the skip states and the workspace; other
    // window managers keep a window on every workspace by "sticky".
    const std::vector<xcb_atom_t> atoms = atomsNamed(connection,
        { "_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
            "_NET_WM_STATE_STICKY" });
    // With one atom unresolved no state or workspace is written at all; the window class set above
    // stays.
    if (std::find(atoms.begin(), atoms.end(), xcb_atom_t(XCB_ATOM_NONE)) != atoms.end())
        return;
    const xcb_atom_t state = atoms[0];
    const xcb_atom_t desktop = atoms[1];

    std::vector<xcb_atom_t> states;
    // The write below replaces the whole property, so states already on the window are read first
    // and kept.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* current = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 12 bytes are 3 atoms of 4 bytes.
        states.assign(current, current + xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)));
    }
    // The first two atoms name properties; the states to add start at the third. One that is
    // already present is not added twice.
    for (auto wanted = atoms.begin() + 2; wanted != atoms.end(); ++wanted)
        if (std::find(states.begin(), states.end(), *wanted) == states.end())
            states.push_back(*wanted);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    const uint32_t everyWorkspace = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyWorkspace);
    // xcb buffers requests, and nothing after the last writes waits for a reply that would send
    // them.
    xcb_flush(connection);
}

} // namespace stridelog::DesktopHints
