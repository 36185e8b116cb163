// The smallest program that watches all input: raw motion, button and key
// events selected on the root window, counted and nothing else. Prints its
// counts when told to stop (SIGINT or SIGTERM): clicks are buttons 1-3 and
// 8 up, wheel steps buttons 4-7.
#include "FloorCommandLine.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t stopping = 0;
void stop(int)
{
    stopping = 1;
}
} // namespace

int main(int argc, char** argv)
{
    const stridelog::floor::ProgramText text { "xi2-raw-counter", "",
        "Counts the raw pointer motion, button and key events of the X display until it is told to stop "
        "(SIGINT or SIGTERM), then prints the counts.",
        0 };
    if (const int answered = stridelog::floor::answerCommandLine(text, argc, argv); answered >= 0)
        return answered;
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
    // Without SA_RESTART, so that a signal wakes the wait below.
    struct sigaction action {};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    long motions = 0, clicks = 0, steps = 0, keys = 0;
    pollfd connection { ConnectionNumber(display), POLLIN, 0 };
    while (!stopping) {
        if (XPending(display) == 0) {
            poll(&connection, 1, -1); // until an event or a signal
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.xcookie.type == GenericEvent && e.xcookie.extension == opcode && XGetEventData(display, &e.xcookie)) {
            switch (e.xcookie.evtype) {
            case XI_RawMotion:
                ++motions;
                break;
            case XI_RawButtonPress: {
                const int button = static_cast<XIRawEvent*>(e.xcookie.data)->detail;
                ++(button >= 4 && button <= 7 ? steps : clicks);
                break;
            }
            case XI_RawKeyPress:
                ++keys;
                break;
            }
            XFreeEventData(display, &e.xcookie);
        }
    }
    std::printf("motions %ld clicks %ld steps %ld keys %ld\n", motions, clicks, steps, keys);
    return 0;
}
