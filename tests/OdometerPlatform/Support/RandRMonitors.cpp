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
    if (m_originalMode.isValid())
        switchMode(m_originalMode);
    XCloseDisplay(m_display);
}

bool RandRMonitors::set(const QString& name, const QRect& bounds, QSize sizeMM, Output output)
{
    if (!m_display)
        return false;
    // The server refuses a monitor under a name already in use.
    if (m_set.contains(name))
        remove(name);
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

bool RandRMonitors::switchMode(QSize pixels)
{
    if (!m_display)
        return false;
    const Window root = DefaultRootWindow(m_display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(m_display, root);
    if (!resources || resources->noutput == 0) {
        XRRFreeScreenResources(resources);
        return false;
    }
    RROutput output = resources->outputs[0];
    XRROutputInfo* info = XRRGetOutputInfo(m_display, resources, output);
    const RRCrtc crtc = info ? info->crtc : 0;
    XRRFreeOutputInfo(info);
    if (!m_originalMode.isValid())
        m_originalMode = QSize(DisplayWidth(m_display, DefaultScreen(m_display)),
            DisplayHeight(m_display, DefaultScreen(m_display)));
    RRMode mode = 0;
    for (int m = 0; m < resources->nmode; ++m)
        if (int(resources->modes[m].width) == pixels.width() && int(resources->modes[m].height) == pixels.height())
            mode = resources->modes[m].id;
    bool ok = crtc != 0;
    if (ok && !mode) {
        const QByteArray name = QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()).toLatin1();
        XRRModeInfo* made = XRRAllocModeInfo(name.constData(), int(name.size()));
        made->width = unsigned(pixels.width());
        made->height = unsigned(pixels.height());
        made->hTotal = made->width;
        made->vTotal = made->height;
        made->dotClock = 60ul * made->hTotal * made->vTotal;
        ok = taken(m_display, [&] {
            mode = XRRCreateMode(m_display, root, made);
            XRRAddOutputMode(m_display, output, mode);
        });
        XRRFreeModeInfo(made);
    }
    if (ok) {
        // The screen keeps 96 dots per inch. A crtc never stands outside the
        // screen: growing, the screen grows first, else the server refuses
        // the larger mode and the screen given back after a smaller one
        // keeps that smaller crtc for the next case; shrinking, after. The
        // screen's size is the root window's as the server has it now (the
        // connection's own figure is the one it opened with).
        Window ignoredRoot = 0;
        int ignoredX = 0, ignoredY = 0;
        unsigned width = 0, height = 0, ignoredBorder = 0, ignoredDepth = 0;
        XGetGeometry(m_display, root, &ignoredRoot, &ignoredX, &ignoredY, &width, &height, &ignoredBorder, &ignoredDepth);
        const QSize current { int(width), int(height) };
        const QSize room = current.expandedTo(pixels);
        const auto screenSize = [&](QSize size) {
            XRRSetScreenSize(m_display, root, size.width(), size.height(), int(size.width() * 25.4 / 96),
                int(size.height() * 25.4 / 96));
        };
        ok = taken(m_display, [&] {
            XGrabServer(m_display);
            if (room != current)
                screenSize(room);
            XRRSetCrtcConfig(m_display, resources, crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1);
            if (room != pixels)
                screenSize(pixels);
            XUngrabServer(m_display);
        });
    }
    XRRFreeScreenResources(resources);
    return ok;
}

} // namespace stridelog::test
