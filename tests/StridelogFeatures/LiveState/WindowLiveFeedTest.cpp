// The main window's live feed at its three cadences.
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// A sleep the test ends by hand: every wait notes its delay and resumes when
// the gate opens (the resumption is queued, so opening also runs it).
class SleepGate : public QObject {
    Q_OBJECT
public:
    std::vector<Duration> requests;
    void open()
    {
        Q_EMIT opened();
        QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void opened();
};

class WindowLiveFeedTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2026-10-15T14:30:00Z"), Duration::seconds(int64_t { 100 }));
    LiveState live { time, Units::metric, Locale(QStringLiteral("en_US")), Calendar(TimeZone::utc()),
        MenuBarChoice::distance, false, PausePlan::notPaused() };
    SleepGate gate;
    std::unique_ptr<WindowLiveFeed> feed;
    int changes = 0;

    void SetUp() override
    {
        live.receive(snapshotOf(1));
        SleepGate* const g = &gate;
        feed = std::make_unique<WindowLiveFeed>(&live, time, Duration::seconds(int64_t { 1 }),
            [g](Duration delay) -> QCoro::Task<void> {
                g->requests.push_back(delay);
                co_await qCoro(g, &SleepGate::opened);
            });
        QObject::connect(feed.get(), &WindowLiveFeed::snapshotChanged, [this]() { ++changes; });
    }

    void TearDown() override
    {
        feed.reset();
        gate.open(); // let any wait still pending end
    }

    LiveSnapshot snapshotOf(double metres)
    {
        LiveSnapshot s;
        s.capturedAt = time->now();
        s.today = Totals(metres, {}, 0, 0);
        return s;
    }

    // One publish every quarter second.
    void publish(double metres)
    {
        time->advance(Duration::milliseconds(250));
        live.receive(snapshotOf(metres));
    }

    double shownMetres() const { return feed->snapshot()->today.distanceM; }
};

TEST(WindowLiveCadence, FollowsTheWindow)
{
    EXPECT_EQ(windowLiveCadence(true, true), WindowLiveCadence::live);
    EXPECT_EQ(windowLiveCadence(true, false), WindowLiveCadence::relaxed);
    EXPECT_EQ(windowLiveCadence(false, true), WindowLiveCadence::paused);
    EXPECT_EQ(windowLiveCadence(false, false), WindowLiveCadence::paused);
}

TEST_F(WindowLiveFeedTest, PausedHoldsTheSnapshotOfItsMoment)
{
    EXPECT_EQ(feed->cadence(), WindowLiveCadence::paused);
    for (int i = 2; i < 10; ++i)
        publish(i);
    EXPECT_EQ(shownMetres(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(gate.requests.empty());
    feed->windowAppeared();
    EXPECT_EQ(shownMetres(), 9);
    EXPECT_EQ(changes, 1);
}

TEST_F(WindowLiveFeedTest, LivePassesEverySnapshotThrough)
{
    feed->setCadence(WindowLiveCadence::live);
    EXPECT_EQ(changes, 0); // the held copy was already the live one
    for (int i = 2; i < 6; ++i) {
        publish(i);
        EXPECT_EQ(feed->snapshot(), live.snapshot());
    }
    EXPECT_EQ(changes, 4);
    feed->windowAppeared(); // nothing to do while live
    EXPECT_EQ(changes, 4);
}

TEST_F(WindowLiveFeedTest, RelaxedRefreshesAtMostOncePerInterval)
{
    feed->setCadence(WindowLiveCadence::relaxed);
    for (int i = 2; i <= 5; ++i)
        publish(i); // one second of publishes
    // The first publish scheduled one refresh 0.75 s later; the rest joined it.
    ASSERT_EQ(gate.requests.size(), 1u);
    EXPECT_EQ(gate.requests[0], Duration::milliseconds(750));
    EXPECT_EQ(shownMetres(), 1);
    gate.open();
    EXPECT_EQ(shownMetres(), 5);
    EXPECT_EQ(changes, 1);

    // The next publish comes 0.25 s after that refresh: it waits 0.75 s.
    publish(6);
    ASSERT_EQ(gate.requests.size(), 2u);
    EXPECT_EQ(gate.requests[1], Duration::milliseconds(750));

    // Switching to paused cancels the pending refresh: held is the snapshot
    // of the moment of the switch, and the wait ending changes nothing.
    publish(7);
    feed->setCadence(WindowLiveCadence::paused);
    EXPECT_EQ(shownMetres(), 7);
    publish(8);
    gate.open();
    EXPECT_EQ(shownMetres(), 7);
}

TEST_F(WindowLiveFeedTest, RelaxedAfterAQuietSpellHoldsAtOnce)
{
    feed->setCadence(WindowLiveCadence::relaxed);
    time->advance(Duration::seconds(int64_t { 3 }));
    live.receive(snapshotOf(2));
    EXPECT_TRUE(gate.requests.empty());
    EXPECT_EQ(shownMetres(), 2);
    // Setting the same cadence again neither refreshes nor cancels.
    publish(3);
    ASSERT_EQ(gate.requests.size(), 1u);
    feed->setCadence(WindowLiveCadence::relaxed);
    EXPECT_EQ(shownMetres(), 2);
    gate.open();
    EXPECT_EQ(shownMetres(), 3);
}

TEST_F(WindowLiveFeedTest, PendingRefreshOutlivedByTheFeedDoesNothing)
{
    feed->setCadence(WindowLiveCadence::relaxed);
    publish(2);
    ASSERT_EQ(gate.requests.size(), 1u);
    feed.reset();
    gate.open();
    SUCCEED();
}

} // namespace

#include "WindowLiveFeedTest.moc"
