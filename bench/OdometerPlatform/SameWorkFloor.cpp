// The least a program can do for the same counts as Stridelog: it polls the
// pointer position at the engine's cadence (every 50 ms while input arrives,
// every 0.5 s after 2 s without; the distance from the position steps) and
// counts raw button presses, wheel steps and key presses from XInput2 raw
// events, all on one thread. Prints its counts when told to stop.
#include "FloorCommandLine.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {
// The handler does nothing but set this flag; the main loop tests it before each pass, and the
// printing happens after the loop, outside signal context.
volatile std::sig_atomic_t stopping = 0;
void stop(int)
{
    stopping = 1;
}

double now()
{
    // Monotonic, so setting the wall clock neither stretches a polling interval nor cuts it short.
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char** argv)
{
    const stridelog::floor::ProgramText text { "same-work-floor", "",
        "Counts what Stridelog counts (pointer distance at the engine's polling cadence, clicks, wheel steps "
        "and key presses) with the least work, until it is told to stop (SIGINT or SIGTERM), then prints "
        "the counts.",
        0 };
    if (const int answered = stridelog::floor::answerCommandLine(text, argc, argv); answered >= 0)
        return answered;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return 1;
    // Raw motion is left unselected, so pointer movement alone does not wake the loop; distance
    // comes only from the timed queries below.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask { XIAllMasterDevices, static_cast<int>(sizeof bits), bits };
    const Window root = DefaultRootWindow(display);
    XISelectEvents(display, root, &mask, 1);
    XFlush(display);
    struct sigaction action {};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    long clicks = 0, steps = 0, keys = 0, polls = 0;
    double distance = 0;
    int lastX = -1, lastY = -1;
    double lastInput = -1e9;
    double nextTick = now() + 0.5;
    pollfd connection { ConnectionNumber(display), POLLIN, 0 };
    while (!stopping) {
        // Xlib can read several events from the socket at once, and those no longer make it
        // readable for the poll below, so the queue is emptied here first.
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.xcookie.type == GenericEvent && e.xcookie.extension == opcode
                && XGetEventData(display, &e.xcookie)) {
                if (e.xcookie.evtype == XI_RawButtonPress) {
                    const int button = static_cast<XIRawEvent*>(e.xcookie.data)->detail;
                    ++(button >= 4 && button <= 7 ? steps : clicks);
                    // Read only at the next tick: a click during the slow phase does not bring
                    // forward a tick already set up to 0.5 s ahead.
                    lastInput = now();
                } else if (e.xcookie.evtype == XI_RawKeyPress) {
                    ++keys;
                }
                XFreeEventData(display, &e.xcookie);
            }
        }
        const double t = now();
        if (t >= nextTick) {
            Window r = 0, child = 0;
            int x = 0, y = 0, wx = 0, wy = 0;
            unsigned int buttons = 0;
            XQueryPointer(display, root, &r, &child, &x, &y, &wx, &wy, &buttons);
            ++polls;
            // -1 means no position yet, so the first query only stores a start point. After that,
            // a move from (100,100) to (103,104) adds 5 pixels.
            if (lastX >= 0 && (x != lastX || y != lastY)) {
                distance += std::hypot(x - lastX, y - lastY);
                lastInput = t;
            }
            lastX = x;
            lastY = y;
            // With the last input at 10.0 s, a tick at 11.9 s asks for another in 50 ms and one at
            // 12.0 s for one in 500 ms.
            const double interval = t - lastInput < 2.0 ? 0.05 : 0.5;
            nextTick = t + interval;
        }
        // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on a zero timeout. An
        // overdue tick gives 0, since a negative timeout would wait without end.
        const int wait = static_cast<int>(std::ceil((nextTick - now()) * 1000));
        poll(&connection, 1, wait > 0 ? wait : 0);
    }
    std::printf("polls %ld distance %.0f clicks %ld steps %ld keys %ld\n", polls, distance, clicks, steps, keys);
    return 0;
}
