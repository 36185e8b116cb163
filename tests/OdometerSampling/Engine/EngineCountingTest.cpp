// What one tick counts and where it books it, the live snapshot built from
// it, and the widget decisions.
#include "EngineHarness.h"

namespace stridelog::test {
namespace {

using Reason = WidgetReloadPolicy::Reason;

const HeatGrid* gridOf(const LiveSnapshot& snapshot, const QString& display, HeatLayer layer)
{
    const auto d = snapshot.heat.find(DisplayKey(display));
    if (d == snapshot.heat.end())
        return nullptr;
    const auto g = d->second.find(layer);
    return g == d->second.end() ? nullptr : &g->second;
}

std::optional<HourBucket> rowOf(const DayBreakdown& hours, const QString& display)
{
    for (const HourBucket& bucket : hours.buckets()) {
        if (bucket.display.string == display)
            return bucket;
    }
    return std::nullopt;
}

TEST_F(EngineTest, PointerTravelIsBookedPerDisplayWithHeatUnderTheNewPosition)
{
    start();
    pointer->set(QPointF(800, 400));
    fire(); // the first tick after sampling begins has no previous point
    EXPECT_EQ(0, today().distanceM);
    moveBy(100); // on A
    moveBy(200); // from A at 900 onto B at 1100
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    expectMetres(metresOnA(200) + metresOnB(100), snapshot.today.distanceM);
    expectMetres(metresOnA(200), rowOf(*snapshot.todayHours, kDisplayA)->distanceM);
    expectMetres(metresOnB(100), rowOf(*snapshot.todayHours, kDisplayB)->distanceM);
    const HeatGrid* heatB = gridOf(snapshot, kDisplayB, HeatLayer::movement);
    ASSERT_NE(nullptr, heatB);
    EXPECT_EQ(1, heatB->total());
    EXPECT_EQ(1, heatB->at(*HeatGrid::cell(QPointF(1100, 400), displayB().bounds) % 48,
                     *HeatGrid::cell(QPointF(1100, 400), displayB().bounds) / 48));
    EXPECT_EQ(1, gridOf(snapshot, kDisplayA, HeatLayer::movement)->total());
    expectMetres(snapshot.today.distanceM, snapshot.lifetime.distanceM);
}

// A source that answers from a reading asked ahead lags one tick: the same
// travel is booked, a tick later. Only the fast cadence asks ahead (the
// first movement after a rest is seen on the tick that reads it), and a
// pause drops the question, so travel made while paused is never counted.
TEST_F(EngineTest, ReadingsAskedAheadBookTheSameTravelAndNothingFromAPause)
{
    pointer->setPipelined(true);
    start();
    pointer->set(QPointF(800, 400));
    fire();
    EXPECT_EQ(0, pointer->prefetches()); // at rest
    moveBy(100); // seen on this tick: the cadence turns fast and asks ahead
    expectMetres(metresOnA(100), today().distanceM);
    EXPECT_EQ(1, pointer->prefetches());
    moveBy(50); // this tick reads the answer asked before the move
    expectMetres(metresOnA(100), today().distanceM);
    step(Duration::milliseconds(50));
    expectMetres(metresOnA(150), today().distanceM);

    // Paused with a question outstanding; the pointer travels meanwhile.
    ASSERT_GT(pointer->prefetches(), 1);
    engine->setPause(PauseState::until(clock->now() + 60, PauseIntent::oneHour));
    settle();
    pointer->set(QPointF(300, 300));
    engine->setPause(PauseState::none());
    settle();
    fire();
    moveBy(10);
    step(Duration::milliseconds(50));
    expectMetres(metresOnA(160), today().distanceM);
}

// Travel counts from where the pointer stood as sampling began, not from
// where the first tick (a resting interval later) finds it: at a launch
// and when a pause ends. Travel made during the pause is still left out.
TEST_F(EngineTest, TravelBeforeTheFirstTickCountsFromWhereSamplingBegan)
{
    pointer->set(QPointF(800, 400));
    start();
    pointer->move(60, 0);
    step(Duration::milliseconds(500));
    expectMetres(metresOnA(60), today().distanceM);

    engine->setPause(PauseState::until(clock->now() + 60, PauseIntent::oneHour));
    settle();
    pointer->set(QPointF(300, 300));
    engine->setPause(PauseState::none());
    settle();
    pointer->move(40, 0);
    step(Duration::milliseconds(500));
    expectMetres(metresOnA(100), today().distanceM);
}

TEST_F(EngineTest, ClickHeatSaturatesWhileCountsStayWhole)
{
    start();
    pointer->set(QPointF(100, 100));
    fire();
    clicks->add(40000, 30000, 5);
    step(Duration::milliseconds(50));
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    EXPECT_EQ((ClickTotals { 40000, 30000, 5 }), snapshot.today.clicks);
    const HeatGrid* heat = gridOf(snapshot, kDisplayA, HeatLayer::clicks);
    ASSERT_NE(nullptr, heat);
    EXPECT_EQ(65535, heat->maximum());
}

TEST_F(EngineTest, ClicksWithoutPointerPositionGoToTheMainDisplayWithoutHeat)
{
    start();
    pointer->set(std::nullopt);
    fire();
    clicks->add(3, 1, 0);
    step(Duration::milliseconds(50));
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    EXPECT_EQ(4, snapshot.today.clicks.total());
    EXPECT_EQ(4, rowOf(*snapshot.todayHours, kDisplayA)->clicks.total());
    EXPECT_EQ(nullptr, gridOf(snapshot, kDisplayA, HeatLayer::clicks));

    // With no display at all they are lost, and the baseline moves on.
    displays->set({});
    onEngine([this]() { engine->handleActivity(ActivitySignal::displaysChanged); });
    onEngine([]() {});
    clicks->add(5, 0, 0);
    step(Duration::milliseconds(50));
    displays->set({ displayA(), displayB() });
    step(Duration::seconds(6)); // the tick refreshes the empty map
    EXPECT_EQ(4, today().clicks.total());
}

TEST_F(EngineTest, ScrollIsMeasuredOnItsDisplayAndSessionsCloseAfterTheGap)
{
    start();
    pointer->set(QPointF(100, 100));
    fire();
    const Duration t0 = clock->uptime();
    engine->mailbox()->post(ScrollSample { t0, 30, 40, false, QPointF(1500, 100) }); // 50 points on B
    engine->mailbox()->post(ScrollSample { t0, 0, 0, false, QPointF(1500, 100) }); // ignored
    step(Duration::milliseconds(50));
    expectMetres(metresOnB(50), today().scrollM);
    EXPECT_EQ(0, today().scrollSessions);
    // The last sample lies exactly scrollGap before this tick: closed now.
    clock->setUptime(t0 + Duration::seconds(2));
    fire();
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    EXPECT_EQ(1, snapshot.today.scrollSessions);
    expectMetres(metresOnB(50), *snapshot.todayHours->longestScrollSessionM());
    EXPECT_EQ(1, rowOf(*snapshot.todayHours, kDisplayB)->scrollSessions);
}

// A long backlog drained in one tick is booked as if each sample were added
// alone and in posting order: every running sum (both hour rows of each
// display, today's and the lifetime's counts, each session) is the
// left-to-right sum of the samples' metres, to the last bit. The backlog
// mixes places on two displays and off them, zero samples, diagonal and
// sideways scroll, quiet gaps that close sessions (one exactly scrollGap)
// and samples stamped out of order. The rows: the samples of a stretch at
// one place, or each at its own place on the display; side-by-side displays,
// or a second display listed first that covers part of A, so that a point
// inside A's bounds may still belong to the other one.
struct BacklogCase {
    const char* name;
    std::vector<OdometerDisplay> displays;
    bool jitter; // each sample a few points away from its stretch's place
};

OdometerDisplay displayBOverA()
{
    return OdometerDisplay::withComputedScale(2, DisplayKey(kDisplayB), QStringLiteral("Studio"),
        QRectF(250, 0, 1750, 800), QSizeF(1750, 800), QSizeF(875, 400), std::nullopt, false);
}

void PrintTo(const BacklogCase& c, std::ostream* os) { *os << c.name; }

class EngineBacklogTest : public EngineTest, public ::testing::WithParamInterface<BacklogCase> {
};

TEST_P(EngineBacklogTest, ScrollBacklogAddsEverySampleOnItsOwnInPostingOrder)
{
    const BacklogCase& c = GetParam();
    displays->set(c.displays);
    const DisplayMap map(c.displays);
    start();
    pointer->set(QPointF(100, 100));
    fire();
    const Duration t0 = clock->uptime();
    const Duration gap = config.scrollGap;

    // Two near an edge of A, so that jittered samples cross into the other
    // display; the last on no display: booked to the main one, A.
    const std::vector<QPointF> places { QPointF(300, 200), QPointF(310, 200), QPointF(1500, 100), QPointF(230, 300),
        QPointF(980, 300), QPointF(-40, -40) };
    const auto onB = [&map](QPointF p) { return map.attribution(p)->key.string == kDisplayB; };
    const auto scaleOf = [&map](QPointF p) { return map.attribution(p)->metresPerPoint(); };
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };

    struct Session {
        bool onB = false;
        double metres = 0;
        Duration lastEventAt;
    };
    std::vector<ScrollSample> backlog;
    std::vector<double> metresA, metresB; // in posting order
    double counted = 0;
    std::optional<Session> open;
    int64_t sessionsA = 0, sessionsB = 0;
    double longest = 0;
    const auto finish = [&]() {
        if (open && open->metres >= 0.01) {
            ++(open->onB ? sessionsB : sessionsA);
            longest = std::max(longest, open->metres);
        }
        open.reset();
    };
    Duration t = t0;
    QPointF place = places[0];
    int runLeft = 0;
    while (backlog.size() < 3000) {
        if (runLeft-- == 0) {
            place = places[random(static_cast<std::uint32_t>(places.size()))];
            runLeft = 1 + static_cast<int>(random(60));
        }
        const std::uint32_t kind = random(100);
        int64_t dx = 0;
        int64_t dy = static_cast<int64_t>(random(80)) - 40;
        if (kind < 10)
            dx = static_cast<int64_t>(random(30)) + 1; // diagonal
        else if (kind < 12)
            std::swap(dx, dy); // sideways
        else if (kind < 15)
            dy = 0; // nothing scrolled
        const std::uint32_t step = random(200);
        if (step == 0)
            t += gap + Duration::milliseconds(500);
        else if (step == 1)
            t += gap;
        else if (step < 6)
            t -= Duration::milliseconds(40);
        else
            t += Duration::milliseconds(1 + random(30));
        QPointF at = place;
        if (c.jitter && at.x() >= 0)
            at += QPointF(static_cast<double>(random(40)), static_cast<double>(random(40)));
        const ScrollSample sample { t, dx, dy, kind % 7 == 0, at };
        backlog.push_back(sample);
        if (sample.isZero())
            continue;
        const bool b = onB(at);
        const double metres = sample.magnitude() * scaleOf(at);
        (b ? metresB : metresA).push_back(metres);
        counted += metres;
        if (open && sample.uptime - open->lastEventAt >= gap)
            finish();
        if (!open)
            open = Session { b, 0.0, sample.uptime };
        open->metres += metres;
        open->lastEventAt = std::max(open->lastEventAt, sample.uptime);
    }
    const Duration lastEventAt = open->lastEventAt;
    finish(); // the tick after the gap closes the last one
    const auto fold = [](const std::vector<double>& metres) {
        double sum = 0;
        for (const double m : metres)
            sum += m;
        return sum;
    };
    const double rowA = fold(metresA);
    const double rowB = fold(metresB);
    // The backlog is one whose sums depend on the order of addition.
    ASSERT_NE(rowA, fold(std::vector<double>(metresA.rbegin(), metresA.rend())));
    ASSERT_GT(sessionsA + sessionsB, 10);

    for (const ScrollSample& sample : backlog)
        engine->mailbox()->post(sample);
    step(Duration::milliseconds(50));
    clock->setUptime(std::max(lastEventAt + gap, clock->uptime()));
    fire();

    settle();

    // The unsaved rows went out with the writes or are still held; only the
    // backlog's own tick added metres to them, so the sum over all of them
    // adds nothing but zeros to that tick's row.
    const LocalHour hour = hourOf("2026-03-15T10:00:00Z");
    std::map<QString, HourBucket> unsaved;
    const auto gather = [&](const std::vector<HourBucket>& buckets) {
        for (const HourBucket& bucket : buckets) {
            if (bucket.hour == hour)
                unsaved.try_emplace(bucket.display.string, HourBucket { hour, bucket.display }).first->second.add(bucket);
        }
    };
    for (const RecordingStore::Attempt& attempt : store->attempts())
        gather(attempt.delta.buckets);
    onEngine([&]() { gather(engine->accumulator().buckets()); });
    onEngine([&]() {
        for (const auto& [display, metres, sessions] :
            { std::tuple { kDisplayA, rowA, sessionsA }, std::tuple { kDisplayB, rowB, sessionsB } }) {
            SCOPED_TRACE(display.toStdString());
            EXPECT_EQ(metres, unsaved[display].scrollM);
            EXPECT_EQ(sessions, unsaved[display].scrollSessions);
            const std::optional<HourBucket> todayRow = rowOf(engine->ledger().hours, display);
            ASSERT_TRUE(todayRow);
            EXPECT_EQ(metres, todayRow->scrollM);
            EXPECT_EQ(sessions, todayRow->scrollSessions);
        }
        EXPECT_EQ(counted, engine->ledger().counted.scrollM);
        EXPECT_EQ(counted, engine->lifetime().scrollM);
        EXPECT_EQ(sessionsA + sessionsB, engine->ledger().counted.scrollSessions);
        EXPECT_EQ(std::optional(longest), engine->ledger().hours.longestScrollSessionM());
    });
}

INSTANTIATE_TEST_SUITE_P(Layouts, EngineBacklogTest,
    ::testing::Values(BacklogCase { "sideBySideFixedPlaces", { displayA(), displayB() }, false },
        BacklogCase { "sideBySideEverySampleElsewhere", { displayA(), displayB() }, true },
        BacklogCase { "overlapListedFirstEverySampleElsewhere", { displayBOverA(), displayA() }, true },
        BacklogCase { "overlapListedSecondEverySampleElsewhere", { displayA(), displayBOverA() }, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, KeyPressesCountOnlyWhileKeyboardCountingIsOn)
{
    start(false);
    keys->keyDown(false); // the tap is not running: nothing reaches the mailbox
    engine->mailbox()->addKeyPress();
    step(Duration::milliseconds(500));
    EXPECT_FALSE(today().keyPresses.has_value());
    onEngine([this]() { return engine->handleKeyboardEvent(KeyboardEvent::userTurnsOn(true)); });
    EXPECT_EQ(0, *today().keyPresses); // counting, none yet: 0 rather than absent
    keys->keyDown(false);
    keys->keyDown(false);
    step(Duration::milliseconds(500));
    EXPECT_EQ(2, *today().keyPresses);
    EXPECT_EQ(2, *lifetime().keyPresses);
}

TEST_F(EngineTest, SessionStartedYesterdayCountsInYesterdaysWeekEntry)
{
    clock->setNow(at("2026-03-15T23:59:58Z"));
    start();
    pointer->set(QPointF(100, 100));
    fire();
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 100, false, QPointF(100, 100) });
    step(Duration::milliseconds(50));
    // Midnight passes; the session is still open, then closes.
    step(Duration::seconds(1));
    step(Duration::seconds(2));
    settle();
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    EXPECT_EQ(day("2026-03-16"), snapshot.todayHours->day());
    EXPECT_EQ(0, snapshot.today.scrollSessions);
    ASSERT_GE(snapshot.week.size(), 2u);
    const DayTotal& yesterday = snapshot.week[snapshot.week.size() - 2];
    EXPECT_EQ(day("2026-03-15"), yesterday.day);
    EXPECT_EQ(1, yesterday.totals.scrollSessions);
    EXPECT_EQ(1, snapshot.lifetime.scrollSessions);
}

// --- snapshot

TEST_F(EngineTest, WeekShowsTheLastSixStoredDaysAndToday)
{
    StoreDelta history;
    for (int d = 7; d >= 1; --d) {
        const LocalHour hour = LocalHour::containing(at("2026-03-15T12:00:00Z") - d * 86400.0, utc());
        history.buckets.push_back(bucketAt(hour, kDisplayA, d * 10.0));
    }
    preload(history);
    start();
    const LiveSnapshot snapshot = lastSnapshot();
    ASSERT_EQ(7u, snapshot.week.size());
    EXPECT_EQ(day("2026-03-09"), snapshot.week.front().day);
    EXPECT_EQ(60, snapshot.week.front().totals.distanceM);
    EXPECT_EQ(day("2026-03-15"), snapshot.week.back().day);
    EXPECT_EQ(280, snapshot.lifetime.distanceM);
}

TEST_F(EngineTest, SnapshotCarriesTheEnginesFailingSinceOverTheReportedHealth)
{
    start();
    StoreHealth reported;
    reported.inMemory = true;
    onEngine([this, reported]() { engine->setReportedHealth(reported); });
    store->failAllWrites(true);
    pointer->set(QPointF(10, 10));
    fire();
    moveBy(10);
    const Instant failedAt = clock->now();
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    EXPECT_TRUE(snapshot.storeHealth.inMemory);
    EXPECT_EQ(failedAt, snapshot.storeHealth.failingSince);
}

// --- widget decisions

struct WidgetCase {
    const char* name;
    bool appActive;
    Reason first;
    int64_t secondsLater;
    Reason second;
    bool writes;
    bool reloads;
    std::optional<Reason> deferred;
};

class EngineWidgetTest : public EngineTest, public ::testing::WithParamInterface<WidgetCase> {
};

TEST_P(EngineWidgetTest, DecidesAndDefers)
{
    const WidgetCase& c = GetParam();
    start();
    onEngine([this, c]() {
        engine->updateAppActive(c.appActive);
        engine->updateWidget(c.first);
    });
    clearRecords();
    clock->advance(Duration::seconds(c.secondsLater));
    onEngine([this, c]() { engine->updateWidget(c.second); });
    const auto made = decisions();
    if (!c.writes && !c.reloads) {
        EXPECT_TRUE(made.empty());
    } else {
        ASSERT_EQ(1u, made.size());
        EXPECT_EQ(c.writes, made[0].writeSnapshot);
        EXPECT_EQ(c.reloads, made[0].reloadTimelines);
    }
    EXPECT_EQ(c.deferred, onEngine([this]() { return engine->deferredWidgetReload(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineWidgetTest,
    ::testing::Values(
        WidgetCase { "unitsSoonAfterReload", true, Reason::landmarkCrossed, 30, Reason::unitsChanged, true, false,
            Reason::unitsChanged },
        WidgetCase { "landmarkSoonAfterReload", true, Reason::landmarkCrossed, 10, Reason::landmarkCrossed, true,
            false, std::nullopt },
        WidgetCase { "countsWhileInactive", false, Reason::landmarkCrossed, 30, Reason::countsChanged, false, false,
            std::nullopt },
        WidgetCase { "gateClosedAlways", true, Reason::landmarkCrossed, 1, Reason::gateClosed, true, true,
            std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, FirstCountsChangedWritesAndReloads)
{
    start();
    clearRecords();
    pointer->set(QPointF(10, 10));
    fire();
    moveBy(10);
    const auto made = decisions();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ((WidgetReloadPolicy::Decision { true, true, Reason::countsChanged }), made.front());
}

TEST_F(EngineTest, DeferredReloadRunsOnTheFirstFireAMinuteAfterTheLastReload)
{
    start();
    onEngine([this]() {
        engine->updateAppActive(true);
        engine->updateWidget(Reason::landmarkCrossed);
    });
    clock->advance(Duration::seconds(30));
    onEngine([this]() { engine->updateWidget(Reason::unitsChanged); });
    clearRecords();
    step(Duration::seconds(29));
    EXPECT_TRUE(decisions().empty());
    step(Duration::seconds(1));
    const auto made = decisions();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ((WidgetReloadPolicy::Decision { true, true, Reason::unitsChanged }), made.front());
    EXPECT_FALSE(onEngine([this]() { return engine->deferredWidgetReload(); }).has_value());
}

TEST_F(EngineTest, LeavingTheAppWritesAndReloadsAtOnce)
{
    start();
    onEngine([this]() {
        engine->updateAppActive(true);
        engine->updateWidget(Reason::landmarkCrossed);
    });
    clearRecords();
    onEngine([this]() { engine->updateAppActive(false); });
    ASSERT_EQ(1u, decisions().size());
    EXPECT_EQ((WidgetReloadPolicy::Decision { true, true, Reason::appDeactivated }), decisions().front());
}

} // namespace
} // namespace stridelog::test
