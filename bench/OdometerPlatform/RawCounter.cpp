// The smallest program that watches all input: raw motion, button and key
// events selected on the root window, counted and nothing else.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t stopping = 0;
void stop(int)
{
    stopping = 1;
}
} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return 1;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask { XIAllMasterDevices, static_cast<int>(sizeof bits), bits };
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    long motions = 0, buttons = 0, keys = 0;
    while (!stopping) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.xcookie.type == GenericEvent && e.xcookie.extension == opcode && XGetEventData(display, &e.xcookie)) {
            switch (e.xcookie.evtype) {
            case XI_RawMotion:
                ++motions;
                break;
            case XI_RawButtonPress:
                ++buttons;
                break;
            case XI_RawKeyPress:
                ++keys;
                break;
            }
            XFreeEventData(display, &e.xcookie);
        }
    }
    std::printf("motions %ld buttons %ld keys %ld\n", motions, buttons, keys);
    return 0;
}
