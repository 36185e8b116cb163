#include "Stridelog/App/KeyboardStateEvents.h"

#include <QGuiApplication>
#include <QObject>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace stridelog::KeyboardStateEvents {

namespace {

// The keyboard extension's SelectEvents request, written out: the xcb
// binding of the extension is not among the build's dependencies.
xcb_extension_t keyboardExtension { "XKEYBOARD", 0 };
constexpr uint8_t selectEventsRequest = 1;
constexpr uint16_t useCoreKeyboard = 0x0100;
constexpr uint16_t stateNotifyMask = 1 << 2;
constexpr uint16_t allStateDetails = 0x3fff;

struct SelectStateDetails {
    uint8_t majorOpcode = 0;
    uint8_t minorOpcode = 0;
    uint16_t length = 0;
    uint16_t deviceSpec = useCoreKeyboard;
    uint16_t affectWhich = stateNotifyMask;
    uint16_t clear = 0;
    uint16_t selectAll = 0;
    uint16_t affectMap = 0;
    uint16_t map = 0;
    // The details of the one event kind named in affectWhich.
    uint16_t affectState = allStateDetails;
    uint16_t stateDetails = activeDetails;
};
static_assert(sizeof(SelectStateDetails) == 20);

} // namespace

bool select(xcb_connection_t* connection, uint16_t details)
{
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &keyboardExtension);
    if (!extension || !extension->present)
        return false;
    SelectStateDetails request;
    request.stateDetails = details;
    iovec parts[4] {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    static const xcb_protocol_request_t protocol { 2, &keyboardExtension, selectEventsRequest, 1 };
    xcb_send_request(connection, 0, parts + 2, &protocol);
    xcb_flush(connection);
    return true;
}

bool followApplication()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto detailsFor = [](Qt::ApplicationState state) {
        return state == Qt::ApplicationActive ? activeDetails : inactiveDetails;
    };
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
        [connection, detailsFor](Qt::ApplicationState state) { select(connection, detailsFor(state)); });
    return select(connection, detailsFor(QGuiApplication::applicationState()));
}

} // namespace stridelog::KeyboardStateEvents
