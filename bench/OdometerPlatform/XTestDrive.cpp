// Synthetic input for the cost comparison, the same for every program: for
// the given seconds, pointer moves at 200 per second (a circle), a left click
// every 50 moves, a wheel step every 25 and a key press every 20; every tenth
// second of each ten the input rests, so that programs that slow down while
// nothing happens can. Prints what it made.
#include "FloorCommandLine.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    const stridelog::floor::ProgramText text { "xtest-drive", "[seconds]",
        "Makes the same synthetic input (pointer moves, clicks, wheel steps and key presses) on the X display "
        "for the given seconds (60 when left out), then prints what it made.",
        1 };
    if (const int answered = stridelog::floor::answerCommandLine(text, argc, argv); answered >= 0)
        return answered;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L); // types nothing anywhere
    const long slots = static_cast<long>(seconds * 200);
    timespec next {};
    clock_gettime(CLOCK_MONOTONIC, &next);
    long moves = 0, clicks = 0, steps = 0, keys = 0;
    for (long i = 1; i <= slots; ++i) {
        const bool resting = (i / 200) % 10 == 9;
        if (!resting) {
            const double angle = static_cast<double>(i) * 0.01;
            XTestFakeMotionEvent(display, -1, 600 + static_cast<int>(300 * std::cos(angle)),
                500 + static_cast<int>(300 * std::sin(angle)), CurrentTime);
            ++moves;
            if (i % 50 == 0) {
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                ++clicks;
            }
            if (i % 25 == 0) {
                const unsigned button = (i / 25) % 2 ? 4 : 5;
                XTestFakeButtonEvent(display, button, True, CurrentTime);
                XTestFakeButtonEvent(display, button, False, CurrentTime);
                ++steps;
            }
            if (i % 20 == 0 && shift != 0) {
                XTestFakeKeyEvent(display, shift, True, CurrentTime);
                XTestFakeKeyEvent(display, shift, False, CurrentTime);
                ++keys;
            }
            XFlush(display);
        }
        next.tv_nsec += 5'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    XSync(display, False);
    std::printf("moves %ld clicks %ld steps %ld keys %ld\n", moves, clicks, steps, keys);
    XCloseDisplay(display);
    return 0;
}
