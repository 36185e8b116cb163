// The store answers days and records from per-day totals it holds in memory
// (a short range of days before they are held, by reading it alone).
// Whatever happened to the file, they must equal the sums over its hour rows
// and key hours to the last bit, as a second connection reads them: after
// writes that add to held days and open new ones, a write that failed, a
// reopen after corruption, an erase, a deletion of key counts and a repair
// from a backup when the store opens.
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "ActivityModel/Totals/PersonalRecords.h"
#include "TestSupport/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const QString kSecond = QStringLiteral("vms:1552-41010-16843009");

StoreDelta rows(const char* day, double metres, int64_t keys)
{
    StoreDelta delta;
    const double noon = dayKey(day).startDate(utcCalendar())->toUnix() + 12 * 3600.0;
    for (int h = 0; h < 3; ++h) {
        const LocalHour hour = hourAt(noon + h * 3600.0);
        // Thirds, sevenths and tenths: sums whose last bit depends on order.
        delta.buckets.push_back(storedBucket(hour, uuidDisplay(), metres / 3 + h * 0.1, 3, 1, 0, metres / 7, 1));
        delta.buckets.push_back(storedBucket(hour, kSecond, metres / 10 + h * 0.7, 1, 0, 2, metres / 3, 0));
        if (keys > 0)
            delta.keyHours.push_back(KeyHour { hour, keys + h });
    }
    return delta;
}

StoreDelta keysOnly(const char* day, int64_t keys)
{
    StoreDelta delta;
    delta.keyHours.push_back(KeyHour { hourAt(dayKey(day).startDate(utcCalendar())->toUnix() + 8 * 3600.0), keys });
    return delta;
}

class StoreDayTotalsCases;

struct DayTotalsCase {
    const char* name;
    std::function<void(StoreDayTotalsCases&)> act;
};

void PrintTo(const DayTotalsCase& c, std::ostream* os) { *os << c.name; }

class StoreDayTotalsCases : public StoreTest, public ::testing::WithParamInterface<DayTotalsCase> {
public:
    using StoreTest::apply;
    using StoreTest::dbPath;
    using StoreTest::makeStore;
    using StoreTest::store;

    // Every day's sums over the rows, through a connection of its own.
    std::vector<DayTotal> sumsOfTheRows() const
    {
        auto db = reader();
        std::map<DayKey, Totals> days;
        db->query(QStringLiteral("SELECT local_day, SUM(distance_m), SUM(clicks_left), SUM(clicks_right), "
                                 "SUM(clicks_other), SUM(scroll_m), SUM(scroll_sessions) FROM hour_bucket "
                                 "GROUP BY local_day"),
            {}, [&](Statement& row) {
                days[*DayKey::fromString(row.text(0))] = Totals(row.real(1),
                    ClickTotals { row.int64(2), row.int64(3), row.int64(4) }, row.real(5), row.int64(6));
                return 0;
            });
        db->query(QStringLiteral("SELECT local_day, SUM(key_presses) FROM key_hour GROUP BY local_day"), {},
            [&](Statement& row) {
                days[*DayKey::fromString(row.text(0))].keyPresses = row.int64(1);
                return 0;
            });
        std::vector<DayTotal> result;
        for (const auto& [day, totals] : days)
            result.push_back(DayTotal { day, totals });
        return result;
    }

    // A short range is read by itself while the totals are not held (as the
    // store opens, after whatever dropped them), and from them once they are:
    // both give the sums of the rows.
    void expectTotalsOfTheRows()
    {
        const std::vector<DayTotal> truth = sumsOfTheRows();
        const std::vector<DayTotal> middle(truth.begin() + (truth.size() > 2 ? 1 : 0),
            truth.end() - (truth.size() > 2 ? 1 : 0));
        if (!middle.empty()) {
            EXPECT_EQ(await(store->days(DayRange { middle.front().day, middle.back().day })), middle);
        }
        EXPECT_EQ(await(store->days(allDays())), truth);
        if (!middle.empty()) {
            EXPECT_EQ(await(store->days(DayRange { middle.front().day, middle.back().day })), middle);
        }
        const Records records = await(store->records());
        const Calendar calendar = utcCalendar();
        EXPECT_EQ(records, PersonalRecords::fromDays(truth, records.longestScrollSession, &calendar));
    }
};

TEST_P(StoreDayTotalsCases, EqualTheSumsOfTheRows)
{
    // A history the totals are held for before anything happens.
    apply(rows("2026-03-12", 40, 100));
    apply(rows("2026-03-13", 70, 0));
    apply(rows("2026-03-14", 55, 30));
    expectTotalsOfTheRows();
    GetParam().act(*this);
    expectTotalsOfTheRows();
    // And they keep up with writes after it.
    apply(rows("2026-03-14", 13, 7));
    apply(rows("2026-03-15", 9, 0));
    expectTotalsOfTheRows();
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDayTotalsCases,
    ::testing::Values(
        DayTotalsCase { "writesAddToHeldDaysAndOpenNewOnes",
            [](StoreDayTotalsCases& t) {
                t.apply(rows("2026-03-13", 11, 5)); // key presses on a day that had none
                t.apply(rows("2026-03-12", 3, 0));
                t.apply(keysOnly("2026-03-10", 42)); // a day with key presses only
                StoreDelta clamped = rows("2026-03-11", 1, 0);
                clamped.buckets.front().distanceM = std::numeric_limits<double>::quiet_NaN(); // stored as 0
                t.apply(clamped);
            } },
        DayTotalsCase { "failedWrite",
            [](StoreDayTotalsCases& t) {
                await(t.store->setHooks({ {}, [] { throw SQLiteError(5, 5, QStringLiteral("database is locked")); } }));
                EXPECT_THROW(t.apply(rows("2026-03-14", 1000, 1000)), StoreError);
                EXPECT_THROW(t.apply(rows("2026-03-16", 1000, 0)), StoreError);
                await(t.store->setHooks({}));
            } },
        DayTotalsCase { "reopenAfterCorruption",
            [](StoreDayTotalsCases& t) {
                await(t.store->setHooks(
                    { {}, [] { throw SQLiteError(11, 11, QStringLiteral("database disk image is malformed")); } }));
                EXPECT_THROW(t.apply(rows("2026-03-14", 1000, 1000)), StoreError);
                await(t.store->setHooks({}));
                // The reopened file holds other rows than the old connection
                // saw (as a file replaced under the store would).
                SQLiteConnection writer(t.dbPath(), false, false);
                writer.execute(QStringLiteral("UPDATE hour_bucket SET distance_m = distance_m * 2"));
            } },
        DayTotalsCase { "eraseEverything", [](StoreDayTotalsCases& t) { await(t.store->eraseEverything(dayKey("2026-03-15"))); } },
        DayTotalsCase { "deleteKeyboardCounts", [](StoreDayTotalsCases& t) { await(t.store->deleteKeyboardCounts()); } },
        DayTotalsCase { "repairedFromABackupWhenOpening",
            [](StoreDayTotalsCases& t) {
                t.apply(rows("2026-03-15", 5, 5), ApplyReason::rollover); // backs up the day before
                t.apply(rows("2026-03-15", 6, 6));
                t.store.reset();
                writeBytes(t.dbPath(), QByteArray(8192, '\x13'));
                QFile::remove(t.dbPath() + QStringLiteral("-wal"));
                QFile::remove(t.dbPath() + QStringLiteral("-shm"));
                t.store = t.makeStore();
                ASSERT_TRUE(await(t.store->health()).corruptionNotice);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
