#include "Support/RandRMonitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace stridelog::test {

namespace {

// A request the server refused ends up here rather than in Xlib's default
// handler, which would end the test.
bool g_refused = false;
int noteRefusal(Display*, XErrorEvent*)
{
    g_refused = true;
    return 0;
}

// Runs `request` and syncs; whether the server took it.
template <typename Request>
bool taken(Display* display, Request request)
{
    XSync(display, False);
    g_refused = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(noteRefusal);
    request();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_refused;
}

} // namespace

RandRMonitors::RandRMonitors(const QString& displayName)
    : m_display(XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.toLocal8Bit().constData()))
{
}

RandRMonitors::~RandRMonitors()
{
    if (!m_display)
        return;
    for (const QString& name : QStringList(m_set))
        remove(name);
    XCloseDisplay(m_display);
}

bool RandRMonitors::set(const QString& name, const QRect& bounds, QSize sizeMM, Output output)
{
    if (!m_display)
        return false;
    const Window root = DefaultRootWindow(m_display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(m_display, root);
    if (!resources)
        return false;
    const bool onOutput = output == Output::screens && resources->noutput > 0;
    XRRMonitorInfo* monitor = XRRAllocateMonitor(m_display, onOutput ? 1 : 0);
    monitor->name = XInternAtom(m_display, name.toLocal8Bit().constData(), False);
    monitor->x = bounds.x();
    monitor->y = bounds.y();
    monitor->width = bounds.width();
    monitor->height = bounds.height();
    monitor->mwidth = sizeMM.width();
    monitor->mheight = sizeMM.height();
    if (onOutput)
        monitor->outputs[0] = resources->outputs[0];
    const bool ok = taken(m_display, [&] { XRRSetMonitor(m_display, root, monitor); });
    XRRFreeMonitors(monitor);
    XRRFreeScreenResources(resources);
    if (ok && !m_set.contains(name))
        m_set.append(name);
    return ok;
}

bool RandRMonitors::remove(const QString& name)
{
    if (!m_display)
        return false;
    const Atom atom = XInternAtom(m_display, name.toLocal8Bit().constData(), False);
    const bool ok = taken(m_display, [&] { XRRDeleteMonitor(m_display, DefaultRootWindow(m_display), atom); });
    m_set.removeAll(name);
    return ok;
}

} // namespace stridelog::test
