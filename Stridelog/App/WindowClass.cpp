/*
 * An application-wide event filter writes WM_CLASS on a QWindow when its native surface is
 * created. follow builds the property value once and installs the filter on the xcb platform only.
 */
#include "Stridelog/App/WindowClass.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

namespace stridelog {

WindowClass::WindowClass(QByteArray value, QObject* parent)
    : QObject(parent)
    , m_value(std::move(value))
{
}

void WindowClass::follow(const QString& windowClass)
{
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QByteArray name = windowClass.toUtf8();
    // For the name "app" this gives app, NUL, app, NUL: 8 bytes. Both terminators belong to the
    // property, so its length comes from size().
    QByteArray value = name + '\0' + name + '\0';
    qApp->installEventFilter(new WindowClass(std::move(value), qApp));
}

bool WindowClass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::PlatformSurface
        || static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection())
        return false;
    // winId() would create a missing native window, but here the surface already exists.
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_CLASS,
        XCB_ATOM_STRING, 8, uint32_t(m_value.size()), m_value.constData());
    return false;
}

} // namespace stridelog
