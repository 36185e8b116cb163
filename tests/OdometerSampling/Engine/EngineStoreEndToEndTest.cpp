// The engine against the real SQLite store in a private folder: six
// simulated minutes of pointer travel across two displays, clicks and scroll
// over a midnight. The stored rows and grids and the last published snapshot
// agree with the script to the metre and the click.
#include "EngineHarness.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"

#include "TestSupport/TempDir.h"

#include <QSemaphore>

#include <map>

namespace stridelog::test {
namespace {

struct Expected {
    std::map<QString, double> metres; // per display
    std::map<QString, double> scroll;
    std::map<QString, ClickTotals> clicks;
    std::map<QString, int64_t> movementHeat;
    int64_t sessions = 0;

    double totalMetres() const
    {
        double sum = 0;
        for (const auto& [display, m] : metres)
            sum += m;
        return sum;
    }
    double totalScroll() const
    {
        double sum = 0;
        for (const auto& [display, m] : scroll)
            sum += m;
        return sum;
    }
    ClickTotals totalClicks() const
    {
        ClickTotals sum;
        for (const auto& [display, c] : clicks)
            sum += c;
        return sum;
    }
};

class EngineStoreEndToEndTest : public EngineTest {
protected:
    TempDir folder;
    std::shared_ptr<OdometerStore> sqlite;
    std::mutex m_snapshotLock;
    LiveSnapshot m_last;

    void SetUp() override
    {
        OdometerStore::Configuration configuration;
        configuration.directory = folder.path();
        configuration.naming = StoreNaming::release();
        configuration.fileSystem = std::make_shared<DefaultFileSystem>();
        configuration.time = clock;
        configuration.calendar = utc();
        configuration.appVersion = QStringLiteral("1.0.0 (1)");
        sqlite = OdometerStore::create(std::move(configuration));
    }

    void TearDown() override
    {
        EngineTest::TearDown(); // the engine goes first: it holds the store
        sqlite.reset();
    }

    static QString displayAt(double x) { return x < 1000 ? kDisplayA : kDisplayB; }
    static double metresPerPoint(const QString& display)
    {
        return display == kDisplayA ? displayA().metresPerPoint() : displayB().metresPerPoint();
    }
};

TEST_F(EngineStoreEndToEndTest, StoredRowsAndTheLastSnapshotAgreeWithTheScript)
{
    clock->setNow(at("2026-03-15T23:57:00Z"));
    engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll, keys, permission,
        displays, scheduler, EngineStore(sqlite), [this](const LiveSnapshot& snapshot) {
            const std::lock_guard guard(m_snapshotLock);
            m_last = snapshot;
        },
        nullptr);
    call([this]() { return engine->start(false); });

    std::map<DayKey, Expected> expected;
    double x = 100;
    pointer->set(QPointF(x, 400));
    fire(); // no previous point: nothing measured
    for (int tick = 1; tick <= 7200; ++tick) {
        clock->advance(Duration::milliseconds(50));
        const DayKey today(clock->now(), calendar);
        Expected& e = expected[today];
        // The pointer walks right 6 points a tick from 100 to 1900, crossing
        // from A to B, then jumps back (a jump is never counted).
        const double from = x;
        x = x >= 1900 ? 100 : x + 6;
        if (x > from) {
            if (displayAt(from) == displayAt(x)) {
                e.metres[displayAt(x)] += (x - from) * metresPerPoint(displayAt(x));
            } else {
                e.metres[kDisplayA] += (1000 - from) * metresPerPoint(kDisplayA);
                e.metres[kDisplayB] += (x - 1000) * metresPerPoint(kDisplayB);
            }
            e.movementHeat[displayAt(x)] += 1;
        }
        pointer->set(QPointF(x, 400));
        if (tick % 20 == 0) {
            clicks->add(1, 0, 0);
            e.clicks[displayAt(x)].left += 1;
        }
        if (tick % 35 == 0) {
            clicks->add(0, 1, 1);
            e.clicks[displayAt(x)].right += 1;
            e.clicks[displayAt(x)].other += 1;
        }
        if (tick % 10 == 0) {
            engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 12, false, QPointF(x, 400) });
            e.scroll[displayAt(x)] += 12 * metresPerPoint(displayAt(x));
        }
        ASSERT_TRUE(fire());
    }
    // One scroll session ran the whole time; it started before midnight.
    expected[day("2026-03-15")].sessions = 1;
    // The simulated minutes pass far faster than the store's real reads and
    // backups: let the new day's seed finish, as it would within moments of
    // midnight, so the end of sampling writes its grids too.
    settle();
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();

    const LiveSnapshot snapshot = [this]() {
        const std::lock_guard guard(m_snapshotLock);
        return m_last;
    }();
    ASSERT_EQ(day("2026-03-16"), snapshot.todayHours->day());
    Totals lifetime;
    for (const auto& [d, e] : expected) {
        SCOPED_TRACE(d.string().toStdString());
        const std::vector<DayTotal> stored = await(sqlite->days(DayRange { d, d }));
        ASSERT_EQ(1u, stored.size());
        const Totals& s = stored.front().totals;
        EXPECT_NEAR(e.totalMetres(), s.distanceM, 1e-6);
        EXPECT_EQ(e.totalClicks(), s.clicks);
        EXPECT_NEAR(e.totalScroll(), s.scrollM, 1e-6);
        EXPECT_EQ(e.sessions, s.scrollSessions);
        lifetime += s;

        // Per display: the hour rows and the movement grid.
        std::map<QString, HourBucket> rows;
        for (const HourBucket& row : await(sqlite->hours(d))) {
            HourBucket& sum = rows[row.display.string];
            sum.distanceM += row.distanceM;
            sum.clicks += row.clicks;
            sum.scrollM += row.scrollM;
        }
        for (const QString& display : { kDisplayA, kDisplayB }) {
            SCOPED_TRACE(display.toStdString());
            EXPECT_NEAR(e.metres.count(display) ? e.metres.at(display) : 0.0, rows[display].distanceM, 1e-6);
            EXPECT_NEAR(e.scroll.count(display) ? e.scroll.at(display) : 0.0, rows[display].scrollM, 1e-6);
            EXPECT_EQ(e.clicks.count(display) ? e.clicks.at(display) : ClickTotals(), rows[display].clicks);
            const std::optional<HeatGrid> grid = await(sqlite->heat(d, DisplayKey(display), HeatLayer::movement));
            EXPECT_EQ(e.movementHeat.count(display) ? e.movementHeat.at(display) : 0, grid ? grid->total() : 0);
        }

        // The snapshot: today, or yesterday's week entry.
        const Totals& live = d == snapshot.todayHours->day() ? snapshot.today : snapshot.week[5].totals;
        EXPECT_NEAR(s.distanceM, live.distanceM, 1e-6);
        EXPECT_EQ(s.clicks, live.clicks);
        EXPECT_NEAR(s.scrollM, live.scrollM, 1e-6);
        EXPECT_EQ(s.scrollSessions, live.scrollSessions);
    }
    EXPECT_NEAR(lifetime.distanceM, snapshot.lifetime.distanceM, 1e-6);
    EXPECT_EQ(lifetime.clicks, snapshot.lifetime.clicks);
    EXPECT_NEAR(lifetime.distanceM, await(sqlite->lifetime()).totals.distanceM, 1e-6);
    EXPECT_FALSE(snapshot.storeHealth.failingSince.has_value());
}

// The engine's writes passed on to the store, saying when the quit's write
// got its answer back (on the thread its caller waits on).
class AnsweredWrites final : public StoreWriting {
public:
    explicit AnsweredWrites(std::shared_ptr<OdometerStore> store)
        : m_store(std::move(store))
    {
    }
    QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) override
    {
        QCoro::Task<void> writing = m_store->apply(std::move(delta), reason);
        co_await std::move(writing);
        if (reason == ApplyReason::quit)
            quitAnswered.release();
    }

    QSemaphore quitAnswered;

private:
    std::shared_ptr<OdometerStore> m_store;
};

// A quit that gave up on a store that did not answer stops the engine while
// its last write still waits at the store. When the store gets to the write
// after all, the write is stored and its waiting ends: it does not stay
// suspended for want of the engine's thread, holding the counts it carried.
TEST_F(EngineStoreEndToEndTest, AQuitWriteTheStoreAnswersOnlyAfterTheEngineStoppedEndsAndIsStored)
{
    auto writes = std::make_shared<AnsweredWrites>(sqlite);
    EngineStore stores;
    stores.reading = sqlite;
    stores.writing = writes;
    engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll, keys, permission,
        displays, scheduler, stores, [](const LiveSnapshot&) {}, nullptr);
    call([this]() { return engine->start(false); });
    pointer->set(QPointF(100, 400));
    fire();
    settle();

    // Every write from here on waits on the store's thread until the gate
    // opens (30 s at most, so that a fault shows as a failure, not a hang).
    auto gate = std::make_shared<QSemaphore>();
    StoreTestHooks hooks;
    hooks.beforeWrite = [gate]() {
        if (gate->tryAcquire(1, 30000))
            gate->release();
    };
    await(sqlite->setHooks(hooks));
    clicks->add(3, 0, 0);
    Totals handed;
    EXPECT_FALSE(engine->flushForQuit(Duration::zero(), &handed)) << "the store holds the write";
    EXPECT_EQ(3, handed.clicks.total());
    engine.reset();

    gate->release();
    EXPECT_TRUE(writes->quitAnswered.tryAcquire(1, 30000)) << "the quit's write never got the store's answer";
    const std::vector<DayTotal> stored = await(sqlite->days(DayRange { day("2026-03-15"), day("2026-03-15") }));
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(3, stored.front().totals.clicks.total()) << "stored once, all of them";
}

} // namespace
} // namespace stridelog::test
