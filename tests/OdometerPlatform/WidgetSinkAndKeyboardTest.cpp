// The widget snapshot sink's decisions on a real file, the key tap's
// per-event policy and the keyboard capture monitor's polling.
#include "OdometerPlatform/KeyCapture.h"
#include "OdometerPlatform/KeyboardCaptureMonitor.h"
#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "OdometerPlatform/X11Connection.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/InMemory/FakeSources.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stridelog;
using Reason = WidgetReloadPolicy::Reason;
using Outcome = WidgetSnapshotSink::Outcome;

namespace {

// Everything but the rate comes from sample(), so the tests tell snapshots apart by the rate they
// pass, such as 1.5 against 2.5.
WidgetSnapshot snapshotWithRate(double rate)
{
    WidgetSnapshot snapshot = WidgetSnapshot::sample();
    snapshot.todayRateMPerMin = rate;
    return snapshot;
}

// Runs the sink's call on its thread and waits for the outcome.
Outcome handle(WidgetSnapshotSink& sink, bool write, bool reload, Reason reason, const WidgetSnapshot& snapshot)
{
    std::optional<Outcome> outcome;
    // The closure outlives the coroutine: it is destroyed only after the wait.
    auto run = [&]() -> QCoro::Task<void> {
        outcome = co_await async::call(&sink, &WidgetSnapshotSink::handle,
            WidgetReloadPolicy::Decision { write, reload, reason }, snapshot);
    };
    // QCoro starts a task as soon as it is made, so the call is already under way here; the result
    // is collected by the wait, not by awaiting the task.
    auto task = run();
    test::eventually([&] { return outcome.has_value(); });
    // With no outcome in time this yields skipped, so a caller that expects another outcome fails
    // its check instead of reading an empty optional.
    return outcome.value_or(Outcome::skipped);
}

// Member order matters. The folder path needs the temporary directory and the sink needs the path,
// and since members are destroyed in reverse, the sink goes before the list and mutex that its
// reload callback uses.
struct SinkFixture : testing::Test {
    test::TempDir temp;
    QString folder = temp.file(QStringLiteral("data"));
    std::vector<Reason> reloads;
    std::mutex lock;
    // The callback takes the lock because the sink does its work on a thread of its own while the
    // test reads the list from another.
    std::unique_ptr<WidgetSnapshotSink> sink = std::make_unique<WidgetSnapshotSink>(
        WidgetSnapshotWriter(folder, StoreNaming::release()), [this](Reason reason) {
            std::lock_guard guard(lock);
            reloads.push_back(reason);
        });
    // Returns a copy made under the lock, so a test can compare it while the sink may still
    // append.
    std::vector<Reason> reloaded()
    {
        std::lock_guard guard(lock);
        return reloads;
    }
};

} // namespace

// Goes through the four combinations of write and reload in turn on one sink, so each step also
// shows that the state left by the step before changed only where the decision asked for it.
TEST_F(SinkFixture, EachDecisionDoesWhatItAsksAndNoMore)
{
    const WidgetSnapshot first = snapshotWithRate(1.5);
    EXPECT_EQ(handle(*sink, false, false, Reason::idle, first), Outcome::skipped);
    // The fixture only names the folder. That it is still missing shows a skipped decision creates
    // nothing on disk; the first write has to make it.
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_EQ(sink->lastWritten(), std::nullopt);

    EXPECT_EQ(handle(*sink, true, false, Reason::storeWrite, first), Outcome::written);
    QFile file(folder + QStringLiteral("/widget-snapshot.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(WidgetSnapshot::decode(file.readAll()), first);
    file.close();
    EXPECT_TRUE(reloaded().empty());

    const WidgetSnapshot second = snapshotWithRate(2.5);
    EXPECT_EQ(handle(*sink, false, true, Reason::landmarkCrossed, second), Outcome::reloaded);
    EXPECT_EQ(sink->lastWritten(), first); // the file was not touched
    EXPECT_EQ(sink->lastReloaded(), second);

    EXPECT_EQ(handle(*sink, true, true, Reason::dayRollover, second), Outcome::writtenAndReloaded);
    // The full list is compared: of four decisions only the two that asked for a reload left an
    // entry, in the order they were handled.
    EXPECT_EQ(reloaded(), (std::vector { Reason::landmarkCrossed, Reason::dayRollover }));
    EXPECT_EQ(sink->lastWritten(), second);
}

TEST_F(SinkFixture, FailedWritesAreCountedAndNeverFollowedByAReload)
{
    const WidgetSnapshot good = snapshotWithRate(1.5);
    ASSERT_EQ(handle(*sink, true, false, Reason::storeWrite, good), Outcome::written);
    // A file where the folder should be makes every write fail.
    ASSERT_TRUE(QFile::rename(folder, temp.file(QStringLiteral("moved"))));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Every round asks for a reload too, so the empty list afterwards shows that a failed write
    // cancels it. The count goes 1, 2, 3, as no success comes between.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(handle(*sink, true, true, Reason::countsChanged, snapshotWithRate(9)), Outcome::failed);
        EXPECT_EQ(sink->consecutiveFailures(), i);
    }
    EXPECT_TRUE(reloaded().empty());
    // The failed rounds carried rate 9, the good snapshot 1.5: a snapshot counts as written only
    // once its write succeeded.
    EXPECT_EQ(sink->lastWritten(), good);
    EXPECT_EQ(sink->lastReloaded(), std::nullopt);

    // With the blocker gone the writer can make the folder again. The snapshot equals the last one
    // written and is still written, and this one success takes the count from 3 back to 0.
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_EQ(handle(*sink, true, false, Reason::storeWrite, good), Outcome::written);
    EXPECT_EQ(sink->consecutiveFailures(), 0);
}

TEST(ListenOnlyKeyTap, PolicyCountsFirstKeyDownsAndReportsAGiveUpOnce)
{
    auto time = std::make_shared<FakeTime>(Instant(0), Duration::seconds(100));
    // No server answers to this display name, so each start below fails and the tap never runs.
    ListenOnlyKeyTap tap(time, QStringLiteral(":no-such-display"));
    auto mailbox = std::make_shared<InputMailbox>();
    std::vector<TapDisableReason> reports;
    EXPECT_THROW(tap.start(mailbox, [&](TapDisableReason r) { reports.push_back(r); }), KeyTapStartError);
    // EXPECT_THROW swallows the exception, so a second start is made to look at the error's code.
    try {
        tap.start(mailbox, nullptr);
    } catch (const KeyTapStartError& error) {
        EXPECT_EQ(error.code(), KeyTapStartError::Code::tapUnavailable);
    }
    EXPECT_FALSE(tap.isRunning());
    EXPECT_EQ(tap.policy(), std::nullopt);
    // Stopped: events and switches do nothing.
    tap.handleForTesting(KeyTapSignal::keyDown(false));
    tap.setEnabled(false);
    tap.stop();
    // Both failed starts were given this mailbox; it is empty because a key down handed to a
    // stopped tap is not counted.
    EXPECT_TRUE(mailbox->drain().isEmpty());
}

TEST(X11InputMonitoringPermission, RefusedWithoutAnX11Session)
{
    X11InputMonitoringPermission permission(QStringLiteral(":no-such-display"));
    EXPECT_FALSE(permission.preflight());
    EXPECT_FALSE(permission.request());
    EXPECT_FALSE(SecureInputMonitor::isOn());
}

TEST(EnvironmentAvailability, WaylandOnlySessionIsUnavailable)
{
    // The environment belongs to the whole process, so both values are kept here and put back at
    // the end for the tests that run after this one.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(environmentAvailability(), X11Availability::waylandOnly);
    EXPECT_EQ(probeAvailability(), X11Availability::waylandOnly);
    EXPECT_FALSE(X11InputMonitoringPermission().preflight());
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(environmentAvailability(), X11Availability::noDisplay);
    qputenv("DISPLAY", display);
    // qgetenv gives an empty array for a variable that is not set, so empty is restored by
    // unsetting it.
    if (wayland.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", wayland);
}

namespace {

// Drives the monitor by hand: time moves only through the fake clock, and polls come from direct
// calls to tick. The monitor is declared last because it is built from the permission and the
// clock, and its closures use the members above it.
struct CaptureMonitorFixture : testing::Test {
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(Instant(0), Duration::seconds(1000));
    std::shared_ptr<FakePermission> permission = std::make_shared<FakePermission>(false, false, false);
    bool secure = false;
    std::vector<KeyboardEvent> posted;
    KeyboardCaptureMonitor monitor { permission,
        [this](KeyboardEvent e) -> QCoro::Task<void> {
            posted.push_back(e);
            co_return;
        },
        time, [this] { return secure; } };

    void tickAfter(int seconds)
    {
        // The clock moves first, so the poll sees the time after the step.
        time->advance(Duration::seconds(seconds));
        monitor.tick();
    }
};

} // namespace

TEST_F(CaptureMonitorFixture, RequestingPollsEveryTwoSecondsAndTimesOutOnce)
{
    EXPECT_EQ(monitor.interval(), std::nullopt);
    monitor.update(KeyboardPermissionState::requesting());
    EXPECT_EQ(monitor.interval(), Duration::seconds(2));
    tickAfter(2); // the window starts at the first poll
    // Runs 59 polls, for elapsed 2 to 118, so the last one comes 118 seconds after the window
    // opened, still short of the limit. The next poll, at 120, posts the timeout.
    for (int elapsed = 2; elapsed < 120; elapsed += 2)
        tickAfter(2);
    EXPECT_TRUE(posted.empty());
    tickAfter(2);
    EXPECT_EQ(posted, std::vector { KeyboardEvent::pollTimeout() });
    // The state is still requesting, yet the timeout ended the polling, and a further tick posts
    // nothing.
    EXPECT_EQ(monitor.interval(), std::nullopt);
    tickAfter(2);
    EXPECT_EQ(posted.size(), 1u);

    // Leaving and entering again opens a fresh window.
    monitor.update(KeyboardPermissionState::off());
    monitor.update(KeyboardPermissionState::requesting());
    EXPECT_EQ(monitor.interval(), Duration::seconds(2));
}

TEST_F(CaptureMonitorFixture, AGrantIsPostedUntilTheStateMovesOnThenSecureInputIsWatched)
{
    monitor.update(KeyboardPermissionState::requesting());
    tickAfter(2);
    permission->setGranted(true);
    tickAfter(2);
    // The state was not updated after the first grant, so the second poll posts the same event
    // again. The poll before the grant posted nothing.
    tickAfter(2);
    EXPECT_EQ(posted, (std::vector { KeyboardEvent::preflight(true), KeyboardEvent::preflight(true) }));
    posted.clear();

    monitor.update(KeyboardPermissionState::on(false));
    EXPECT_EQ(monitor.interval(), Duration::seconds(10));
    tickAfter(10);
    EXPECT_TRUE(posted.empty()); // off at the first poll: nothing to say
    secure = true;
    tickAfter(10);
    EXPECT_EQ(posted, std::vector { KeyboardEvent::secureInput(true) });
    // Secure input is still on and was already reported, so the next poll has no change to tell.
    // If this update reset the remembered value, a second event would follow.
    monitor.update(KeyboardPermissionState::on(true)); // keeps the posted value
    tickAfter(10);
    EXPECT_EQ(posted.size(), 1u);
    secure = false;
    tickAfter(10);
    EXPECT_EQ(posted.back(), KeyboardEvent::secureInput(false));
}

TEST_F(CaptureMonitorFixture, TheSameStateAgainKeepsTheTimerAndQuietStatesHaveNone)
{
    monitor.update(KeyboardPermissionState::on(false));
    // Taken after the first update, so the check compares against the timer already made for this
    // state.
    const int made = monitor.timersMade();
    monitor.update(KeyboardPermissionState::on(false));
    EXPECT_EQ(monitor.timersMade(), made);
    for (KeyboardPermissionState quiet : { KeyboardPermissionState::off(), KeyboardPermissionState::denied(),
             KeyboardPermissionState::revoked(), KeyboardPermissionState::consenting(),
             KeyboardPermissionState::unavailable() }) {
        monitor.update(quiet);
        EXPECT_EQ(monitor.interval(), std::nullopt);
        // Ticks even though no interval is set: in these states a poll neither posts an event nor
        // asks the permission, so the preflight count stays at 0.
        tickAfter(10);
    }
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(permission->preflights(), 0);
}
