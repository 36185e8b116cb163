// The platform sources driven the way the engine drives them, for measuring
// what counting costs: the tick polls the pointer and the click counters and
// drains the mailbox every 50 ms while input arrives and every 0.5 s after
// 2 s without any, turning positions into metres over the display map;
// scroll steps, clicks and key presses come from the raw-event listeners.
// Runs until SIGTERM or SIGINT, then prints what it counted.
#include "OdometerPlatform/KeyCapture.h"
#include "OdometerPlatform/PointerSources.h"
#include "OdometerPlatform/SamplerTimer.h"
#include "OdometerPlatform/WorkspaceActivitySource.h"
#include "OdometerPlatform/X11Connection.h"
#include "OdometerPlatform/X11DisplayEnumerator.h"

#include "ActivityModel/Displays/PointerOdometry.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/Engine/ClickDeltaTracker.h"
#include "OdometerSampling/Engine/ScrollSession.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace stridelog;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked so that the signals stay pending for signalfd instead of ending the process before
    // the totals are printed. Threads inherit the mask, so this has to come before the sources
    // below are created.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    QSocketNotifier onSignal(signalFd, QSocketNotifier::Read);
    QObject::connect(&onSignal, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    auto time = std::make_shared<SystemTime>();
    auto link = std::make_shared<X11Link>(QString(), time);
    X11PointerLocationSource pointer(link);
    // One monitor serves both the scroll source and the click counters read below.
    auto monitor = std::make_shared<PointerButtonMonitor>(QString(), time);
    XInputScrollSource scroll(monitor);
    CounterClickSource clickSource = CounterClickSource::reading(monitor->counters());
    ListenOnlyKeyTap keys(time);
    auto names = std::make_shared<DisplayNameCache>(x11DisplayNamesReader());
    auto enumerator = std::make_shared<X11DisplayEnumerator>(names, link);
    DisplayMap map = enumerator->displayMap();

    WorkspaceActivityOptions options;
    options.displayEnumerator = enumerator;
    WorkspaceActivitySource activity(options);
    // Replaces the map that the tick captures by reference, so later ticks measure against the new
    // display layout.
    activity.start([&](ActivitySignal s) {
        if (s == ActivitySignal::displaysChanged)
            map = enumerator->displayMap();
    });

    auto mailbox = std::make_shared<InputMailbox>();
    try {
        scroll.start(mailbox);
        keys.start(mailbox, nullptr);
        keys.setEnabled(true);
    } catch (const SourceStartError& error) {
        std::fprintf(stderr, "sources unavailable: %s\n", error.what());
        return 1;
    }

    PointerTracker tracker;
    ClickDeltaTracker clickDeltas;
    // The totals at this moment become the baseline, so clicks made before the run are not
    // counted.
    clickDeltas.rebase(clickSource.counts());
    // Kept outside the tick and reserved once, so that draining can reuse the buffer.
    InputMailbox::Pending pending;
    pending.scroll.reserve(InputMailbox::defaultScrollCapacity);
    double metres = 0, scrollMetres = 0;
    int64_t clicks = 0, keyPresses = 0, ticks = 0;
    Duration lastInput = time->uptime();
    // Matches the 50 ms schedule set before the event loop starts; the tick reschedules only when
    // this value changes, so the two must agree.
    bool moving = true;

    QObject queue;
    SamplerTimer timer;
    std::function<void()> tick;
    // Captures itself by reference in order to hand itself back to the timer, so it and the other
    // locals must outlive the last fire.
    tick = [&]() {
        ++ticks;
        const Duration now = time->uptime();
        bool input = false;
        const Odometry::StepOutcome step = tracker.record(pointer.currentLocation(), map);
        if (step.isMoved()) {
            metres += step.step().metres;
            input = true;
        }
        const ClickTotals delta = clickDeltas.delta(clickSource.counts());
        if (!delta.isZero()) {
            clicks += delta.total();
            input = true;
        }
        mailbox->drain(pending);
        // A sample that cannot be measured adds no distance, but it still counts as input through
        // the isEmpty test below.
        for (const ScrollSample& sample : pending.scroll)
            if (const auto measured = ScrollDistance::measure(sample, map))
                scrollMetres += measured->metres;
        // Added on every tick, which relies on each drain leaving only what arrived since the one
        // before.
        keyPresses += pending.keyPresses;
        input = input || !pending.isEmpty();
        if (input)
            lastInput = now;
        // With input last seen at 10.00 s, a tick at 11.95 s keeps the fast rate and one at 12.00
        // s drops to the slow one. Input is noticed only by a tick, so the return to 50 ms waits
        // for the next slow one.
        const bool shouldMove = now - lastInput < Duration::seconds(2);
        if (shouldMove != moving) {
            moving = shouldMove;
            if (moving)
                timer.schedule(Duration::milliseconds(50), Duration::milliseconds(10), &queue, tick);
            else
                timer.schedule(Duration::milliseconds(500), Duration::milliseconds(250), &queue, tick);
        }
    };
    timer.schedule(Duration::milliseconds(50), Duration::milliseconds(10), &queue, tick);

    const int result = app.exec();
    // The timer goes first, so that no tick polls or drains sources that have already been
    // stopped. The totals are printed after all of them have stopped.
    timer.cancel();
    activity.stop();
    keys.stop();
    scroll.stop();
    std::printf("metres %.3f clicks %lld scroll-metres %.3f keys %lld ticks %lld\n", metres,
        static_cast<long long>(clicks), scrollMetres, static_cast<long long>(keyPresses),
        static_cast<long long>(ticks));
    ::close(signalFd);
    return result;
}
