// The sources on a real X server (Xvfb: one 1920 x 1080 monitor of
// 508 x 286 mm) with real input injected through XTest: pointer travel in
// metres, exact click, scroll and key counts, the monitor as RandR reports
// it, and a server that goes away under the sources.
#include "OdometerPlatform/KeyCapture.h"
#include "OdometerPlatform/PointerSources.h"
#include "OdometerPlatform/RawInputListener.h"
#include "OdometerPlatform/X11Connection.h"
#include "OdometerPlatform/X11DisplayEnumerator.h"

#include "ActivityModel/Displays/PointerOdometry.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/Engine/ClickDeltaTracker.h"

#include "TestSupport/Eventually.h"
#include "Support/XTestInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <cmath>

using namespace stridelog;

namespace {

struct X11Fixture : testing::Test {
    std::shared_ptr<const TimeSource> time = std::make_shared<SystemTime>();
    std::shared_ptr<X11Link> link = std::make_shared<X11Link>(QString(), time);
    test::XTestInput input;

    void SetUp() override { ASSERT_TRUE(input.isOpen()) << "needs an X display"; }

    DisplayMap displays()
    {
        auto names = std::make_shared<DisplayNameCache>(x11DisplayNamesReader());
        names->refresh();
        X11DisplayEnumerator enumerator(names, link);
        return enumerator.displayMap();
    }
};


// The mailbox's key presses and wheel steps summed over drains, and the
// presses the two shared-listener tests start with.
struct DrainedInput {
    std::shared_ptr<InputMailbox> mailbox = std::make_shared<InputMailbox>();
    int64_t keys = 0;
    size_t steps = 0;
    void drain()
    {
        InputMailbox::Pending pending = mailbox->drain();
        keys += pending.keyPresses;
        steps += pending.scroll.size();
    }
};

void clickTypeAndScrollThrice(test::XTestInput& input)
{
    input.moveTo(300, 300);
    for (int i = 0; i < 3; ++i) {
        input.click(1);
        input.tapKey('a');
        input.click(4);
    }
}

} // namespace

TEST_F(X11Fixture, TheMonitorComesWithItsPhysicalSizeAndScale)
{
    EXPECT_EQ(probeAvailability(), X11Availability::available);
    const DisplayMap map = displays();
    ASSERT_EQ(map.displays().size(), 1u);
    const OdometerDisplay& display = map.displays().front();
    EXPECT_EQ(display.bounds, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(display.pixelSize, QSizeF(1920, 1080));
    EXPECT_EQ(display.reportedSizeMM, QSizeF(508, 286));
    EXPECT_EQ(display.scale.source, ScaleSource::reported);
    EXPECT_NEAR(display.scale.pointsPerInch, 96, 0.5);
    EXPECT_EQ(display.key.kind(), DisplayKey::Kind::geo); // Xvfb has no EDID
    EXPECT_FALSE(display.name.isEmpty());
    EXPECT_NE(display.name, QStringLiteral("Display"));
    ASSERT_NE(map.main(), nullptr);
}

TEST_F(X11Fixture, PointerTravelInMetresMatchesTheMonitorsPhysicalSize)
{
    PipelinedPointerLocationSource pointer(QString(), time);
    const DisplayMap map = displays();
    ASSERT_FALSE(map.isEmpty());
    PointerTracker tracker;

    // A zigzag of known pixel length, sampled after every move as ticks do.
    struct Leg {
        int dx, dy, steps;
    };
    const Leg legs[] = { { 12, 0, 100 }, { 0, 9, 60 }, { -12, 0, 100 }, { 6, -8, 50 } };
    input.moveTo(200, 200);
    tracker.record(pointer.currentLocation(), map);
    int x = 200, y = 200;
    double metres = 0, pixels = 0;
    for (const Leg& leg : legs) {
        for (int i = 0; i < leg.steps; ++i) {
            x += leg.dx;
            y += leg.dy;
            input.moveTo(x, y);
            // At the fast cadence, as while the pointer moves: the question
            // is asked ahead, here just after the move.
            pointer.prefetch();
            const std::optional<QPointF> at = pointer.currentLocation();
            ASSERT_TRUE(at);
            EXPECT_EQ(*at, QPointF(x, y));
            const Odometry::StepOutcome step = tracker.record(at, map);
            if (step.isMoved())
                metres += step.step().metres;
            pixels += std::hypot(leg.dx, leg.dy);
        }
    }
    // The monitor is 508 mm across 1920 pixels.
    const double expected = pixels * 0.508 / 1920;
    EXPECT_NEAR(metres, expected, expected * 0.01);
}

// A reading asked for ahead shows the pointer where it was when the server
// answered the question (which of two clients the server hears first is its
// own choice, so a move just after the question may or may not show); the
// next reading is fresh. One dropped, or older than the longest a fast tick
// may take, gives way to a fresh reading.
TEST_F(X11Fixture, AReadingAskedAheadIsAnsweredOnceThenReadingsAreFresh)
{
    auto fake = std::make_shared<FakeTime>(Instant(0), Duration::seconds(10));
    auto sighting = std::make_shared<PointerSighting>();
    PipelinedPointerLocationSource pointer(QString(), fake, sighting);
    input.moveTo(100, 100);
    EXPECT_EQ(pointer.currentLocation(), QPointF(100, 100));

    pointer.prefetch();
    pointer.prefetch(); // one question at a time
    input.moveTo(150, 120);
    fake->advance(Duration::milliseconds(50));
    const std::optional<QPointF> answered = pointer.currentLocation();
    EXPECT_TRUE(answered == QPointF(100, 100) || answered == QPointF(150, 120));
    EXPECT_EQ(pointer.currentLocation(), QPointF(150, 120));
    // The sighting is the reading's, at the time it was read.
    EXPECT_EQ(sighting->last()->location, QPointF(150, 120));
    EXPECT_EQ(sighting->last()->at, Duration::seconds(10) + Duration::milliseconds(50));

    pointer.prefetch();
    input.moveTo(300, 200);
    pointer.cancelPrefetch();
    EXPECT_EQ(pointer.currentLocation(), QPointF(300, 200));

    pointer.prefetch();
    input.moveTo(40, 30);
    fake->advance(PipelinedPointerLocationSource::maxPrefetchAge + Duration::milliseconds(1));
    EXPECT_EQ(pointer.currentLocation(), QPointF(40, 30));
}

// At rest nothing is asked ahead, and the source watches raw motion instead
// of asking the server on every tick: a reading without motion since is the
// last answer (a warp, which no device made, is not seen at once), and any
// move a device makes is read fresh on the next reading. An answer too old
// is asked again, so a warp is seen then. Asking ahead again ends the
// watch, and every reading is the server's answer once more.
TEST_F(X11Fixture, AtRestTheLastAnswerServesUntilRawMotionComes)
{
    auto fake = std::make_shared<FakeTime>(Instant(0), Duration::seconds(10));
    PipelinedPointerLocationSource pointer(QString(), fake);
    input.moveTo(100, 100);
    EXPECT_EQ(pointer.currentLocation(), QPointF(100, 100));
    EXPECT_TRUE(pointer.isWatchingMotion());

    input.warpTo(400, 300);
    fake->advance(Duration::milliseconds(500));
    EXPECT_EQ(pointer.currentLocation(), QPointF(100, 100));
    fake->advance(PipelinedPointerLocationSource::maxRestAnswerAge - Duration::milliseconds(500) - Duration::milliseconds(1));
    EXPECT_EQ(pointer.currentLocation(), QPointF(100, 100));
    fake->advance(Duration::milliseconds(1));
    EXPECT_EQ(pointer.currentLocation(), QPointF(400, 300));
    EXPECT_EQ(pointer.currentLocation(), QPointF(400, 300));

    // A device's move, however small, brings a fresh reading (on the first
    // reading after its raw event reached us: the server may send it a
    // moment after it answered the driver).
    input.moveTo(401, 300);
    EXPECT_TRUE(test::eventually([&] { return pointer.currentLocation() == QPointF(401, 300); }));
    EXPECT_EQ(pointer.currentLocation(), QPointF(401, 300));

    pointer.prefetch();
    EXPECT_FALSE(pointer.isWatchingMotion());
    EXPECT_EQ(pointer.currentLocation(), QPointF(401, 300));
    pointer.prefetch();
    input.warpTo(50, 60);
    pointer.cancelPrefetch();
    EXPECT_EQ(pointer.currentLocation(), QPointF(50, 60));
    EXPECT_TRUE(pointer.isWatchingMotion());
    pointer.cancelPrefetch();
    EXPECT_FALSE(pointer.isWatchingMotion());
    input.warpTo(70, 80);
    EXPECT_EQ(pointer.currentLocation(), QPointF(70, 80));
}

TEST_F(X11Fixture, ClicksAndScrollStepsAreCountedExactly)
{
    auto monitor = std::make_shared<PointerButtonMonitor>(QString(), time);
    XInputScrollSource scroll(monitor);
    auto mailbox = std::make_shared<InputMailbox>();
    scroll.start(mailbox);
    ASSERT_TRUE(scroll.isStarted());
    CounterClickSource clicks = CounterClickSource::reading(monitor->counters());
    ClickDeltaTracker deltas;
    deltas.rebase(clicks.counts());

    input.moveTo(300, 300);
    for (int button : { 1, 1, 1, 3, 3, 2, 8, 9, 4, 4, 5, 6, 7 })
        input.click(button);
    // A last left click marks the end: events arrive in order.
    input.click(1);
    ASSERT_TRUE(test::eventually([&] { return clicks.counts().left == 4; }));
    EXPECT_EQ(clicks.counts(), (ClickCounts { 4, 2, 3 }));
    const ClickTotals delta = deltas.delta(clicks.counts());
    EXPECT_EQ(delta, (ClickTotals { 4, 2, 3 }));

    const std::vector<ScrollSample> samples = mailbox->drain().scroll;
    ASSERT_EQ(samples.size(), 5u);
    int vertical = 0, horizontal = 0;
    for (const ScrollSample& s : samples) {
        vertical += s.dy != 0;
        horizontal += s.dx != 0;
        EXPECT_EQ(s.location, QPointF(300, 300));
        EXPECT_EQ(s.magnitude(), double(ScrollEventMapping::pointsPerStep));
    }
    EXPECT_EQ(vertical, 3);
    EXPECT_EQ(horizontal, 2);

    // Stopped: scroll goes nowhere, clicks still count.
    scroll.stop();
    input.click(4);
    input.click(1);
    ASSERT_TRUE(test::eventually([&] { return clicks.counts().left == 5; }));
    EXPECT_TRUE(mailbox->drain().scroll.empty());
}

TEST_F(X11Fixture, KeyPressesAreCountedOncePerPressWhileEnabled)
{
    ListenOnlyKeyTap tap(time);
    auto mailbox = std::make_shared<InputMailbox>();
    std::atomic<int> disabled { 0 };
    tap.start(mailbox, [&](TapDisableReason) { ++disabled; });
    ASSERT_TRUE(tap.isRunning());

    int64_t counted = 0;
    auto drainKeys = [&] { counted += mailbox->drain().keyPresses; return counted; };
    for (int i = 0; i < 5; ++i)
        input.tapKey('a');
    // A held key is one press however long it is held.
    input.pressKey(true, 'b');
    ASSERT_TRUE(test::eventually([&] { return drainKeys() == 6; }));
    input.pressKey(false, 'b');

    // Disabled: nothing is counted, and enabling again counts again.
    tap.setEnabled(false);
    ASSERT_TRUE(test::eventually([&] { return tap.isSettled(); }));
    input.tapKey('c');
    tap.setEnabled(true);
    ASSERT_TRUE(test::eventually([&] { return tap.isSettled(); }));
    input.tapKey('d');
    input.tapKey('d');
    ASSERT_TRUE(test::eventually([&] { return drainKeys() >= 8; }));
    EXPECT_EQ(counted, 8);
    EXPECT_FALSE(tap.policy()->isDisabled);
    EXPECT_EQ(disabled.load(), 0);

    // Starting again replaces the tap; stopping twice is harmless.
    tap.start(mailbox, nullptr);
    tap.stop();
    tap.stop();
    input.tapKey('e');
    tap.setEnabled(true); // stopped: nothing happens
    EXPECT_FALSE(tap.isRunning());
}

namespace {

// The names the kernel shows for this process's threads.
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

} // namespace

TEST_F(X11Fixture, TheTapThreadCarriesTheTailOfItsNameThatTheKernelKeeps)
{
    EXPECT_EQ(RawInputListener::kernelThreadName(ListenOnlyKeyTap::threadName), "tridelog.keytap");
    EXPECT_EQ(RawInputListener::kernelThreadName("ORV.short"), "ORV.short");

    ListenOnlyKeyTap tap(time);
    auto mailbox = std::make_shared<InputMailbox>();
    tap.start(mailbox, nullptr);
    ASSERT_TRUE(tap.isRunning());
    EXPECT_TRUE(threadNames().contains(QStringLiteral("tridelog.keytap")));
    tap.stop();
    EXPECT_TRUE(test::eventually([] { return !threadNames().contains(QStringLiteral("tridelog.keytap")); }));
}

TEST(X11ConnectionLoss, SourcesSurviveTheServerGoingAway)
{
    test::OwnXServer server;
    ASSERT_TRUE(server.isRunning());
    std::atomic<int> lostReports { 0 };
    X11Connection::setLostHandler([&](const QString&) { ++lostReports; });

    auto time = std::make_shared<FakeTime>(Instant(0), Duration::seconds(10));
    auto link = std::make_shared<X11Link>(server.name(), time);
    PipelinedPointerLocationSource pointer(server.name(), time);
    auto names = std::make_shared<DisplayNameCache>(x11DisplayNamesReader(server.name()));
    X11DisplayEnumerator enumerator(names, link);
    auto monitor = std::make_shared<PointerButtonMonitor>(server.name(), time);
    XInputScrollSource scroll(monitor);
    auto mailbox = std::make_shared<InputMailbox>();
    scroll.start(mailbox);
    ListenOnlyKeyTap keys(time, server.name());
    keys.start(mailbox, nullptr);
    CounterClickSource clicks = CounterClickSource::reading(monitor);
    // The application's pumped form beside them: it notices the loss when
    // next pumped, and starts again the same way.
    auto pumpedMonitor = std::make_shared<PointerButtonMonitor>(
        std::make_shared<RawInputListener>(server.name(), RawInputListener::Reading::pumped), time);
    XInputScrollSource pumpedScroll(pumpedMonitor);
    pumpedScroll.start(std::make_shared<InputMailbox>());
    CounterClickSource pumpedClicks = CounterClickSource::reading(pumpedMonitor);

    {
        // Closed before the server goes: its Xlib connection is not ours.
        test::XTestInput input(server.name());
        input.click(1);
    }
    ASSERT_TRUE(test::eventually([&] { return clicks.counts().left == 1 && pumpedClicks.counts().left == 1; }));
    ASSERT_TRUE(pointer.currentLocation());
    EXPECT_EQ(enumerator.displayMap().displays().size(), 1u);

    server.kill();
    // The listeners notice at once; the engine-side connection on its next call.
    ASSERT_TRUE(test::eventually([&] { return !monitor->isRunning() && !keys.isRunning(); }));
    EXPECT_EQ(pointer.currentLocation(), std::nullopt);
    EXPECT_TRUE(enumerator.displayMap().isEmpty());
    EXPECT_FALSE(link->isConnected());
    EXPECT_EQ(pumpedClicks.counts().left, 1);
    EXPECT_FALSE(pumpedMonitor->isRunning());
    // Four listeners (the pointer has one of its own here) and the engine's link.
    EXPECT_TRUE(test::eventually([&] { return lostReports.load() == 5; }));
    EXPECT_EQ(lostReports.load(), 5);
    // The counts so far stay; a new start fails until a server is back.
    EXPECT_EQ(clicks.counts().left, 1);
    scroll.stop();
    time->advance(Duration::seconds(10));
    EXPECT_THROW(scroll.start(mailbox), SourceStartError);
    EXPECT_EQ(pointer.currentLocation(), std::nullopt);

    // A server back on the same display: after the retry interval the
    // pointer and the click counters pick up where they were.
    ASSERT_TRUE(server.restart());
    EXPECT_EQ(pointer.currentLocation(), std::nullopt); // too soon to try again
    // Reading the counters starts the listener again, trying once per retry
    // interval (a busy machine may need more than one try).
    ASSERT_TRUE(test::eventually([&] {
        time->advance(Duration::seconds(10));
        EXPECT_EQ(clicks.counts().left, 1);
        EXPECT_EQ(pumpedClicks.counts().left, 1);
        return monitor->isRunning() && pumpedMonitor->isRunning();
    }));
    EXPECT_TRUE(pointer.currentLocation());
    {
        test::XTestInput input(server.name());
        input.click(1);
        input.click(3);
    }
    ASSERT_TRUE(test::eventually([&] { return clicks.counts().right == 1 && pumpedClicks.counts().right == 1; }));
    EXPECT_EQ(clicks.counts().left, 2);
    EXPECT_EQ(pumpedClicks.counts().left, 2);
    keys.stop();
    server.kill();
    X11Connection::setLostHandler(nullptr);
}

// The application's form: one listener thread and connection for the
// buttons and the keys. Each source keeps its exact counts, the tap's
// switches touch only the keys, and its end leaves the buttons counted.
TEST_F(X11Fixture, OneSharedListenerCountsButtonsAndKeysExactly)
{
    auto raw = std::make_shared<RawInputListener>(QString());
    auto monitor = std::make_shared<PointerButtonMonitor>(raw, time);
    auto tap = std::make_unique<ListenOnlyKeyTap>(time, raw);
    DrainedInput got;
    XInputScrollSource scroll(monitor);
    scroll.start(got.mailbox);
    tap->start(got.mailbox, nullptr);
    ASSERT_TRUE(tap->isRunning());
    ASSERT_TRUE(monitor->isRunning());
    ASSERT_TRUE(test::eventually([&] { return tap->isSettled(); }));
    CounterClickSource clicks = CounterClickSource::reading(monitor->counters());

    clickTypeAndScrollThrice(input);
    ASSERT_TRUE(test::eventually([&] {
        got.drain();
        return clicks.counts().left == 3 && got.keys == 3 && got.steps == 3;
    }));

    // Keys off: buttons go on being counted on the same listener.
    tap->setEnabled(false);
    ASSERT_TRUE(test::eventually([&] { return tap->isSettled(); }));
    input.tapKey('b');
    input.click(1);
    ASSERT_TRUE(test::eventually([&] { return clicks.counts().left == 4; }));
    tap->setEnabled(true);
    ASSERT_TRUE(test::eventually([&] { return tap->isSettled(); }));
    input.tapKey('c');
    input.click(1);
    ASSERT_TRUE(test::eventually([&] {
        got.drain();
        return clicks.counts().left == 5 && got.keys == 4;
    }));

    // The tap stops and goes; the listener runs on for the buttons.
    tap->stop();
    tap.reset();
    input.tapKey('d');
    input.click(1);
    ASSERT_TRUE(test::eventually([&] { return clicks.counts().left == 6; }));
    got.drain();
    EXPECT_EQ(got.keys, 4);
    EXPECT_TRUE(monitor->isRunning());
}

// The application's form since the engine's tick reads the input: one
// pumped listener, no thread. Nothing is counted between pumps, a pump
// counts every press since the last one exactly once, and while the scroll
// source is stopped (the engine not sampling) the buttons are not even
// selected, so nothing waits at the server to be counted later.
TEST_F(X11Fixture, APumpedListenerCountsExactlyWhenPumpedAndNothingWhileStopped)
{
    auto raw = std::make_shared<RawInputListener>(QString(), RawInputListener::Reading::pumped);
    auto monitor = std::make_shared<PointerButtonMonitor>(raw, time);
    ListenOnlyKeyTap tap(time, raw);
    DrainedInput got;
    XInputScrollSource scroll(monitor);
    scroll.start(got.mailbox);
    tap.start(got.mailbox, nullptr);
    ASSERT_TRUE(monitor->isRunning());
    // Told to the server at once on the pumping thread.
    EXPECT_TRUE(tap.isSettled());
    CounterClickSource clicks = CounterClickSource::reading(monitor);

    clickTypeAndScrollThrice(input);
    input.sync();
    // Not pumped: the presses wait.
    EXPECT_EQ(monitor->counters()->left.load(), 0u);
    got.drain();
    EXPECT_EQ(got.keys + int64_t(got.steps), 0);
    // Reading the counters pumps.
    ASSERT_TRUE(test::eventually([&] {
        const ClickCounts counts = clicks.counts();
        got.drain();
        return counts.left == 3 && got.keys == 3 && got.steps == 3;
    }));

    // Stopped: neither buttons nor (disabled) keys are selected; started
    // again, only what comes after counts.
    scroll.stop();
    tap.setEnabled(false);
    EXPECT_TRUE(raw->isSelectionApplied());
    input.click(1);
    input.click(5);
    input.tapKey('b');
    input.sync();
    scroll.start(got.mailbox);
    tap.setEnabled(true);
    input.click(1);
    input.tapKey('c');
    ASSERT_TRUE(test::eventually([&] {
        const ClickCounts counts = clicks.counts();
        got.drain();
        return counts.left >= 4 && got.keys >= 4;
    }));
    monitor->pump();
    got.drain();
    EXPECT_EQ(clicks.counts(), (ClickCounts { 4, 0, 0 }));
    EXPECT_EQ(got.keys, 4);
    EXPECT_EQ(got.steps, 3u);
    tap.stop();
}
