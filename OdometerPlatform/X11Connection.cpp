#include "OdometerPlatform/X11Connection.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Log.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace stridelog {

namespace {

// Xlib's I/O error handler is one for the process. Ours lets connections of
// this file return to their owner (the per-display exit handler marks them
// lost); any other connection gets the handler that was there before.
struct IoErrorRegistry {
    std::mutex lock;
    std::vector<Display*> ours;
    XIOErrorHandler previous = nullptr;
    std::function<void(const QString&)> onLost;
    // Displays whose loss was told and to which no connection has opened
    // since: one outage, one line, however many connections it broke.
    std::vector<QString> toldLost;
};

IoErrorRegistry& registry()
{
    static IoErrorRegistry value;
    return value;
}

int ioErrorHandler(Display* display)
{
    IoErrorRegistry& reg = registry();
    XIOErrorHandler previous = nullptr;
    {
        std::lock_guard guard(reg.lock);
        if (std::find(reg.ours.begin(), reg.ours.end(), display) != reg.ours.end())
            return 0; // the exit handler of that display takes over
        previous = reg.previous;
    }
    if (previous)
        return previous(display);
    std::fprintf(stderr, "X connection broken\n");
    std::exit(1);
}

void registerDisplay(Display* display)
{
    IoErrorRegistry& reg = registry();
    std::lock_guard guard(reg.lock);
    // Whoever set the handler last owns it for every connection. Qt's X
    // platform sets one of its own once the application exists, after our
    // first connection, and that one ends the process from the thread that
    // noticed the loss (the engine's input thread, under the main thread's
    // feet). So ours goes back in front for every new connection; the one it
    // replaced still serves the connections of others.
    const XIOErrorHandler replaced = XSetIOErrorHandler(ioErrorHandler);
    if (replaced != ioErrorHandler)
        reg.previous = replaced;
    reg.ours.push_back(display);
}

// The display a name reaches: an empty name is the environment's.
QString displayOf(const QString& name)
{
    return name.isEmpty() ? QString::fromLocal8Bit(qgetenv("DISPLAY")) : name;
}

void unregisterDisplay(Display* display)
{
    IoErrorRegistry& reg = registry();
    std::lock_guard guard(reg.lock);
    reg.ours.erase(std::remove(reg.ours.begin(), reg.ours.end(), display), reg.ours.end());
}

// Xlib keeps what it knows of each extension per display in lists of the
// process, and the input extension's library frees its list when the last
// display that used it closes, without a lock: a display closed on one
// thread (a probe's) while another opens one and asks for the extension's
// version wrote into freed memory (glibc later ended the program with
// "malloc_consolidate(): unaligned fastbin chunk detected") or read a null
// list (a segmentation fault). Our connections open and close one at a time.
std::mutex& extensionBookkeeping()
{
    static std::mutex value;
    return value;
}

QByteArray nativeName(const QString& displayName)
{
    return displayName.toLocal8Bit();
}

} // namespace

const char* describe(X11Availability availability)
{
    switch (availability) {
    case X11Availability::available:
        return "available";
    case X11Availability::noDisplay:
        return "noDisplay";
    case X11Availability::waylandOnly:
        return "waylandOnly";
    case X11Availability::noInputExtension:
        return "noInputExtension";
    }
    return "available";
}

namespace {

bool hasXWaylandOutputs(Display* display)
{
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return false;
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!output)
            continue;
        found = output->name && std::string_view(output->name, std::size_t(output->nameLen)).starts_with("XWAYLAND");
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return found;
}

} // namespace

X11Connection::X11Connection(Display* display, QString name)
    : m_display(display)
    , m_name(std::move(name))
{
}

std::shared_ptr<X11Connection> X11Connection::open(const QString& displayName)
{
    if (environmentAvailability(displayName) != X11Availability::available)
        return nullptr;
    const QByteArray native = nativeName(displayName);
    Display* display = XOpenDisplay(native.isEmpty() ? nullptr : native.constData());
    if (!display)
        return nullptr;
    // Not the connect itself: a display that does not answer holds nobody
    // else up.
    std::lock_guard bookkeeping(extensionBookkeeping());
    std::shared_ptr<X11Connection> connection(
        new X11Connection(display, QString::fromLocal8Bit(DisplayString(display))));
    registerDisplay(display);
    XSetIOErrorExitHandler(display, &X11Connection::exitHandler, connection.get());
    {
        // The display answers again: a later loss is a new outage.
        IoErrorRegistry& reg = registry();
        std::lock_guard guard(reg.lock);
        std::erase(reg.toldLost, connection->m_name);
    }

    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        int major = 2, minor = 2;
        if (XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2)))
            connection->m_inputOpcode = opcode;
    }
    connection->m_isXWayland = XQueryExtension(display, "XWAYLAND", &opcode, &event, &error);
    int randrEvent = 0, randrError = 0, randrMajor = 0, randrMinor = 0;
    if (XRRQueryExtension(display, &randrEvent, &randrError) && XRRQueryVersion(display, &randrMajor, &randrMinor)
        && (randrMajor > 1 || (randrMajor == 1 && randrMinor >= 3))) {
        connection->m_randrEventBase = randrEvent;
        // XWayland before 23.1 has no extension of its own name; its outputs
        // are named "XWAYLAND0", "XWAYLAND1", …
        if (!connection->m_isXWayland)
            connection->m_isXWayland = hasXWaylandOutputs(display);
    }
    return connection;
}

X11Connection::~X11Connection()
{
    // Closing a display asks the server to free what it holds (its GCs, a
    // last round trip). Xlib refuses every request of a lost display, and
    // says so on stderr for each ("request 60 length 8 would exceed buffer
    // size"): a lost display is not closed. Its socket is, and its client
    // side (a few kilobytes, once per loss) stays allocated.
    if (isLost() || xcb_connection_has_error(XGetXCBConnection(m_display)) != 0) {
        unregisterDisplay(m_display);
        ::close(ConnectionNumber(m_display));
        return;
    }
    {
        std::lock_guard bookkeeping(extensionBookkeeping());
        XCloseDisplay(m_display);
    }
    unregisterDisplay(m_display);
}

int X11Connection::fileDescriptor() const
{
    return ConnectionNumber(m_display);
}

X11Availability X11Connection::availability() const
{
    if (m_isXWayland)
        return X11Availability::waylandOnly;
    if (m_inputOpcode < 0)
        return X11Availability::noInputExtension;
    return X11Availability::available;
}

void X11Connection::exitHandler(Display* display, void* self)
{
    // Before it calls here Xlib locks the display for this thread for good,
    // expecting the process to end now. The connection lives on, marked
    // lost, and its owner may close it from another thread (the engine's
    // sources end on the main thread): that close would wait for this lock
    // forever. So it is given back.
    XUnlockDisplay(display);
    static_cast<X11Connection*>(self)->markLost();
}

bool X11Connection::noticeLoss()
{
    if (!isLost() && xcb_connection_has_error(XGetXCBConnection(m_display)) != 0)
        markLost();
    return isLost();
}

bool X11Connection::isToldLost(const QString& displayName)
{
    const QString name = displayOf(displayName);
    IoErrorRegistry& reg = registry();
    std::lock_guard guard(reg.lock);
    return std::find(reg.toldLost.begin(), reg.toldLost.end(), name) != reg.toldLost.end();
}

void X11Connection::markLost()
{
    if (m_lost.exchange(true, std::memory_order_acq_rel))
        return;
    std::function<void(const QString&)> onLost;
    bool told = false;
    {
        IoErrorRegistry& reg = registry();
        std::lock_guard guard(reg.lock);
        onLost = reg.onLost;
        told = std::find(reg.toldLost.begin(), reg.toldLost.end(), m_name) != reg.toldLost.end();
        if (!told)
            reg.toldLost.push_back(m_name);
    }
    if (!told)
        qCCritical(log::platform, "x11: the connection to the display server was lost");
    if (onLost)
        onLost(m_name);
}

void X11Connection::setLostHandler(std::function<void(const QString&)> handler)
{
    IoErrorRegistry& reg = registry();
    std::lock_guard guard(reg.lock);
    reg.onLost = std::move(handler);
}

X11Availability environmentAvailability(const QString& displayName)
{
    if (!displayName.isEmpty())
        return X11Availability::available;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return X11Availability::available;
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? X11Availability::noDisplay
                                                          : X11Availability::waylandOnly;
}

X11Availability probeAvailability(const QString& displayName)
{
    const X11Availability environment = environmentAvailability(displayName);
    if (environment != X11Availability::available)
        return environment;
    const std::shared_ptr<X11Connection> connection = X11Connection::open(displayName);
    if (!connection)
        return X11Availability::noDisplay;
    return connection->availability();
}

X11Link::X11Link(QString displayName, std::shared_ptr<const TimeSource> time, Duration retryInterval)
    : m_displayName(std::move(displayName))
    , m_time(std::move(time))
    , m_retryInterval(retryInterval)
{
}

X11Connection* X11Link::acquire()
{
    std::lock_guard guard(m_lock);
    if (m_connection && !m_connection->isLost())
        return m_connection.get();
    const Duration now = m_time->uptime();
    if (m_lastAttempt && now - *m_lastAttempt < m_retryInterval)
        return nullptr;
    m_lastAttempt = now;
    m_connection = X11Connection::open(m_displayName);
    if (m_connection && m_connection->availability() != X11Availability::available)
        m_connection.reset();
    return m_connection.get();
}

bool X11Link::isConnected() const
{
    std::lock_guard guard(m_lock);
    return m_connection && !m_connection->isLost();
}

} // namespace stridelog
