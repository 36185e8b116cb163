// The engine over the real SQLite store whose file another process held at
// launch: the store counts in memory, the file becomes usable again, and the
// engine goes on writing today's whole-day heat grid. What the file held for
// today before the switch and what was counted in memory both stay, in the
// grid and in every count.
#include "EngineHarness.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"

#include "TestSupport/TempDir.h"

#include <QSemaphore>

namespace stridelog::test {
namespace {

constexpr uint16_t kFileHeat = 40; // today's movement grid in the file
constexpr double kFileMetres = 5.0;
constexpr int kFileClicks = 6;

struct SwitchCase {
    const char* name;
    // Counts arrive while the write that finds the file usable is under way.
    bool countsDuringSwitch;
};

class EngineFileComesBack : public EngineTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    TempDir folder;
    std::shared_ptr<OdometerStore> sqlite;
    int movingTicks = 0;

    OdometerStore::Configuration configuration() const
    {
        OdometerStore::Configuration c;
        c.directory = folder.path();
        c.naming = StoreNaming::release();
        c.fileSystem = std::make_shared<DefaultFileSystem>();
        c.time = clock;
        c.calendar = utc();
        c.appVersion = QStringLiteral("1.0.0 (1)");
        return c;
    }

    void TearDown() override
    {
        EngineTest::TearDown(); // the engine goes first: it holds the store
        sqlite.reset();
    }

    // Today's counts from an earlier run, in the file.
    void writeEarlierRun()
    {
        auto earlier = OdometerStore::create(configuration());
        StoreDelta delta;
        HourBucket row;
        row.hour = LocalHour::containing(clock->now(), calendar);
        row.display = DisplayKey(kDisplayA);
        row.distanceM = kFileMetres;
        row.clicks.left = kFileClicks;
        delta.buckets.push_back(row);
        HeatGrid grid;
        grid.add(100, kFileHeat);
        delta.heat[row.hour.day][DisplayKey(kDisplayA)][HeatLayer::movement] = grid;
        await(earlier->apply(delta, ApplyReason::periodic));
        await(earlier->close());
    }

    void travel(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            moveBy(8);
        movingTicks += ticks;
    }

    double travelledMetres() const { return movingTicks * 8 * displayA().metresPerPoint(); }

    DayKey today() const { return DayKey(clock->now(), calendar); }
};

TEST_P(EngineFileComesBack, NeitherTheFilesCountsNorTheMemorysAreLost)
{
    displays->set({ displayA() });
    writeEarlierRun();

    auto holder = std::make_unique<SQLiteConnection>(
        folder.path() + QLatin1Char('/') + StoreNaming::release().databaseFileName(), false, false);
    holder->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    holder->execute(QStringLiteral("BEGIN IMMEDIATE"));
    sqlite = OdometerStore::create(configuration());
    ASSERT_TRUE(await(sqlite->health()).inMemory);

    engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll, keys, permission,
        displays, scheduler, EngineStore(sqlite), nullptr, nullptr);
    const StoreHealth atLaunch = await(sqlite->health());
    onEngine([this, atLaunch]() { engine->setReportedHealth(atLaunch); });
    call([this]() { return engine->start(false); });
    ASSERT_TRUE(onEngine([this]() { return engine->makeSnapshot(); }).storeHealth.inMemory);
    pointer->set(QPointF(100, 400));
    fire();

    // In memory: counted and written there.
    travel(20);
    clicks->add(2, 0, 0);
    step(Duration::seconds(30));
    settle();
    holder.reset();

    // The next write finds the file usable (a minute after the last try).
    travel(10);
    struct Gate {
        QSemaphore entered;
        QSemaphore proceed;
        std::atomic<bool> holdNextWrite;
    };
    auto gate = std::make_shared<Gate>();
    gate->holdNextWrite = GetParam().countsDuringSwitch;
    StoreTestHooks hooks;
    hooks.beforeWrite = [gate]() {
        if (!gate->holdNextWrite.exchange(false))
            return;
        gate->entered.release();
        gate->proceed.acquire();
    };
    await(sqlite->setHooks(hooks));
    step(Duration::seconds(31));
    if (GetParam().countsDuringSwitch) {
        ASSERT_TRUE(gate->entered.tryAcquire(1, 60'000));
        travel(5);
        clicks->add(1, 0, 0);
        moveBy(0); // the clicks are read on a tick
        gate->proceed.release();
    }
    settle();
    ASSERT_FALSE(await(sqlite->health()).inMemory);

    // The engine goes on writing the day's whole grid to the file.
    travel(7);
    clicks->add(4, 0, 0);
    step(Duration::seconds(30));
    settle();
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();

    const int64_t clicksCounted = GetParam().countsDuringSwitch ? 7 : 6;
    const std::optional<HeatGrid> grid = await(sqlite->heat(today(), DisplayKey(kDisplayA), HeatLayer::movement));
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(kFileHeat + movingTicks, grid->total());
    const std::vector<DayTotal> stored = await(sqlite->days(DayRange { today(), today() }));
    ASSERT_EQ(1u, stored.size());
    EXPECT_NEAR(kFileMetres + travelledMetres(), stored.front().totals.distanceM, 1e-9);
    EXPECT_EQ(kFileClicks + clicksCounted, stored.front().totals.clicks.left);

    // The live figures include what the file held too, and the notice that
    // counts are lost at quit is gone.
    EXPECT_FALSE(onEngine([this]() { return engine->makeSnapshot(); }).storeHealth.inMemory);
    const Totals live = onEngine([this]() { return engine->ledger().base + engine->ledger().counted; });
    EXPECT_NEAR(kFileMetres + travelledMetres(), live.distanceM, 1e-9);
    EXPECT_EQ(kFileClicks + clicksCounted, live.clicks.left);
}

const SwitchCase kSwitchCases[] = {
    { "QuietSwitch", false },
    { "CountsArriveDuringTheSwitchingWrite", true },
};

INSTANTIATE_TEST_SUITE_P(StoreFiles, EngineFileComesBack, ::testing::ValuesIn(kSwitchCases),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog::test
