/*
 * Tests a window manager with a throwaway probe window, in two waits that run in order. The first
 * repeats the map request until the probe is both framed and viewable; the second, after the probe
 * is destroyed, polls the root window's client list until its id is gone. Each wait gets the whole
 * timeout, so a call can take about twice that long.
 */
#include "TestSupport/WindowManagerReady.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace stridelog::test {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The window manager put `window` in a frame of its own.
bool framed(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window without a frame is still a direct child of the root, so a different, nonzero parent
    // means it was reparented.
    const bool found = XQueryTree(display, window, &root, &parent, &children, &count) && parent != root && parent != 0;
    if (children)
        XFree(children);
    return found;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    // IsViewable also needs every ancestor mapped, so a probe inside a still unmapped frame does
    // not count.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// `window` is among those the window manager lists as its own.
bool listed(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
            4096, False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_WINDOW && format == 32) {
        // Xlib hands back format 32 items as longs, 8 bytes each on 64-bit Linux, so stepping by 4
        // bytes would misread the ids.
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = Window(windows[i]) == window;
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

::testing::AssertionResult windowManagerTakesWindows(std::chrono::milliseconds timeout)
{
    const std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(nullptr));
    Display* display = connection.get();
    if (!display)
        return ::testing::AssertionFailure() << "no X display to look for a window manager on";
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    XStoreName(display, probe, "window manager probe");
    const bool taken = eventually(
        [&] {
            XMapWindow(display, probe);
            XSync(display, False);
            return framed(display, probe) && viewable(display, probe);
        },
        timeout);
    XDestroyWindow(display, probe);
    // Sends the destroy request and waits for the server to process it before the list is polled.
    XSync(display, False);
    if (!taken)
        return ::testing::AssertionFailure() << "the window manager never took a window";
    if (!eventually([&] { return !listed(display, probe); }, timeout))
        return ::testing::AssertionFailure() << "the window manager kept a window that is gone";
    return ::testing::AssertionSuccess();
}

} // namespace stridelog::test
