// The records worked out from rows in memory agree with the SQLite store's
// records over the same rows written to a real file, under a Sunday-first and
// a Monday-first calendar; and the records cache over that store.
#include "StridelogFeatures/History/RecordsBuilder.h"
#include "StridelogFeatures/History/RecordsCache.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"

#include "RecordsText.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/StoreRows.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const QString kB = QStringLiteral("uuid:9F2C1A44-1E0B-4C7E-8E52-3E1D7B0C2A11");

// 2025-12-01T00:00:00Z: the rows run over a new year.
constexpr double kStart = 1764547200.0;

struct Rows {
    StoreDelta delta;               // what the store is given
    std::vector<DayTotal> days;     // the same rows as day totals, one per row
    std::vector<DayStat> stats;
};

// Rows over 400 days: hours on two displays, key hours (some on days without
// any other count, some of 0), and day statistics. Every figure is a whole or
// quarter number, so sums do not depend on the order of addition; coarse
// steps make ties between days and between weeks likely.
Rows makeRows(unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    Rows rows;
    for (int day = 0; day < 400; ++day) {
        const int kind = pick(0, 9);
        if (kind == 0)
            continue; // no rows at all
        const double dayStart = kStart + day * 86400.0;
        if (kind != 1) {
            for (int n = pick(1, 3); n > 0; --n) {
                const LocalHour hour = hourAt(dayStart + pick(0, 23) * 3600.0);
                const HourBucket row = storedBucket(hour, pick(0, 1) ? kA : kB, pick(0, 8) * 250.0, pick(0, 4) * 10,
                    pick(0, 2) * 5, pick(0, 1), pick(0, 12) * 0.25, pick(0, 3));
                rows.delta.buckets.push_back(row);
                rows.days.push_back(DayTotal { row.hour.day, Totals(row) });
            }
        }
        if (kind <= 4) {
            const KeyHour keys { hourAt(dayStart + pick(0, 23) * 3600.0), pick(0, 3) * 500 };
            rows.delta.keyHours.push_back(keys);
            rows.days.push_back(DayTotal { keys.hour.day, Totals(0, {}, 0, 0, keys.keyPresses) });
        }
        if (kind >= 7) {
            const DayStat stat { hourAt(dayStart).day, pick(0, 6) * 0.5 };
            rows.delta.dayStats.push_back(stat);
            rows.stats.push_back(stat);
        }
    }
    return rows;
}

struct CalendarCase {
    const char* name;
    Calendar calendar;
};

void PrintTo(const CalendarCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecordsContract : public testing::TestWithParam<CalendarCase> {
protected:
    TempDir dir;
    std::shared_ptr<OdometerStore> store;

    void SetUp() override { store = makeStore(dir.path()); }

    // A store of its own in the folder (made when missing).
    static std::shared_ptr<OdometerStore> makeStore(const QString& folder)
    {
        OdometerStore::Configuration configuration;
        configuration.directory = folder;
        configuration.naming = StoreNaming::release();
        configuration.fileSystem = std::make_shared<DefaultFileSystem>();
        configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kStart + 400 * 86400.0), Duration());
        configuration.calendar = GetParam().calendar;
        configuration.appVersion = QStringLiteral("1.0.0 (1)");
        return OdometerStore::create(std::move(configuration));
    }
};

TEST_P(RecordsContract, BuilderOverTheRowsEqualsTheStoresRecords)
{
    for (unsigned seed : { 1u, 2u, 3u }) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::shared_ptr<OdometerStore> store = makeStore(dir.file(QStringLiteral("seed%1").arg(seed)));
        const Rows rows = makeRows(seed);
        await(store->apply(rows.delta, ApplyReason::periodic));

        const Records stored = await(store->records());
        const Records built = RecordsBuilder::records(rows.days, rows.stats, GetParam().calendar);
        EXPECT_TRUE(built == stored) << "built:" << describe(built) << "\nstored:" << describe(stored);
        // The rows are busy enough that every record is there.
        EXPECT_TRUE(stored.longestDay && stored.mostClicks && stored.mostScroll && stored.mostKeys
            && stored.longestScrollSession && stored.bestWeek)
            << describe(stored);
    }
}

TEST_P(RecordsContract, CacheOverTheStoreKeepsItsReadUntilInvalidated)
{
    const Rows rows = makeRows(7);
    await(store->apply(rows.delta, ApplyReason::periodic));
    RecordsCache cache(store);
    const Records first = await(cache.records());
    EXPECT_TRUE(first == await(store->records()));

    // A day longer than any before: the cache still answers with what it read.
    StoreDelta longer;
    longer.buckets = { storedBucket(hourAt(kStart + 401 * 86400.0), kA, 90000) };
    await(store->apply(longer, ApplyReason::periodic));
    EXPECT_TRUE(await(cache.records()) == first);

    cache.invalidate();
    const Records second = await(cache.records());
    ASSERT_TRUE(second.longestDay);
    EXPECT_EQ(second.longestDay->totals.distanceM, 90000);
    EXPECT_TRUE(second == await(store->records()));
}

INSTANTIATE_TEST_SUITE_P(Calendars, RecordsContract,
    testing::Values(CalendarCase { "sundayFirst", utcCalendar() },
        CalendarCase { "mondayFirstFourDays", utcCalendar().withFirstWeekday(2).withMinimumDaysInFirstWeek(4) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
