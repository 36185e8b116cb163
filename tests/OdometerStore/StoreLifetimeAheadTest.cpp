// The lifetime read ahead of time (as counting starts) is what a lifetime
// read then gives: whatever changed the rows in between, this connection's
// write, a write that rolled back, another connection's commit, an erase or
// a reopen, the next lifetime() has the sums over the rows as they are.
#include "StoreTestSupport.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Builds three hourly buckets from noon UTC of the day. Each has a third of `metres` plus 0.1 per
// step, so 40 gives about 13.33, 13.43 and 13.53, together 40.3. The uneven shares make the sums
// depend on the rows really being added up.
StoreDelta lifetimeRows(const char* day, double metres, int64_t keys)
{
    StoreDelta delta;
    // Noon leaves room for three hours without crossing midnight, so the rows of one call count as
    // one tracked day.
    const double noon = dayKey(day).startDate(utcCalendar())->toUnix() + 12 * 3600.0;
    for (int h = 0; h < 3; ++h) {
        const LocalHour hour = hourAt(noon + h * 3600.0);
        delta.buckets.push_back(storedBucket(hour, uuidDisplay(), metres / 3 + h * 0.1, 3, 1, 0, metres / 7, 1));
        // With `keys` at 0 the day gets no key rows; 100 gives 100, 101 and 102, together 303.
        if (keys > 0)
            delta.keyHours.push_back(KeyHour { hour, keys + h });
    }
    return delta;
}

// Declared ahead because AheadCase names the fixture in its function type, while the fixture takes
// AheadCase as its parameter.
class StoreLifetimeAheadCases;

struct AheadCase {
    const char* name;
    std::function<void(StoreLifetimeAheadCases&)> between;
};

// GoogleTest finds this by argument lookup and prints the case name for the parameter.
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

// The using declarations make the fixture's members public, since the lambdas in the case list are
// not members of the class.
class StoreLifetimeAheadCases : public StoreTest, public ::testing::WithParamInterface<AheadCase> {
public:
    using StoreTest::apply;
    using StoreTest::dbPath;
    using StoreTest::store;

    // The lifetime's sums over the rows, through a connection of its own.
    std::pair<Totals, int64_t> sumsOfTheRows() const
    {
        auto db = reader();
        std::pair<Totals, int64_t> sums;
        // SUM over no rows is NULL, which is what an erased table gives, so COALESCE turns it into
        // 0. Days are counted from the hour buckets alone; a day with only key presses would not
        // count.
        db->query(QStringLiteral("SELECT COALESCE(SUM(distance_m), 0), COALESCE(SUM(clicks_left), 0), "
                                 "COALESCE(SUM(clicks_right), 0), COALESCE(SUM(clicks_other), 0), "
                                 "COALESCE(SUM(scroll_m), 0), COALESCE(SUM(scroll_sessions), 0), "
                                 "COUNT(DISTINCT local_day) FROM hour_bucket"),
            {}, [&](Statement& row) {
                sums.first = Totals(row.real(0), ClickTotals { row.int64(1), row.int64(2), row.int64(3) },
                    row.real(4), row.int64(5));
                sums.second = row.int64(6);
                return 0;
            });
        // Key presses have a table of their own. Without rows the sum is NULL and keyPresses keeps
        // its default.
        db->query(QStringLiteral("SELECT SUM(key_presses) FROM key_hour"), {}, [&](Statement& row) {
            if (!row.isNull(0))
                sums.first.keyPresses = row.int64(0);
            return 0;
        });
        return sums;
    }
};

TEST_P(StoreLifetimeAheadCases, GiveTheSumsOfTheRowsAsTheyAreWhenRead)
{
    apply(lifetimeRows("2026-03-12", 40, 100));
    apply(lifetimeRows("2026-03-13", 70, 0));
    // Not awaited, so what `between` does may meet the read still queued or already done.
    store->readLifetimeAhead();
    GetParam().between(*this);
    const LifetimeTotals lifetime = await(store->lifetime());
    const auto [totals, days] = sumsOfTheRows();
    EXPECT_EQ(lifetime.totals, totals);
    EXPECT_EQ(lifetime.daysTracked, days);
    // Taken once: the next read reads again, and still agrees after a write.
    apply(lifetimeRows("2026-03-14", 5, 5));
    const auto [later, laterDays] = sumsOfTheRows();
    // Two separate lifetime() calls, so totals and days are compared on different reads of the
    // same rows.
    EXPECT_EQ(await(store->lifetime()).totals, later);
    EXPECT_EQ(await(store->lifetime()).daysTracked, laterDays);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreLifetimeAheadCases,
    ::testing::Values(AheadCase { "nothing", [](StoreLifetimeAheadCases&) {} },
        AheadCase { "readsOnly",
            [](StoreLifetimeAheadCases& t) {
                await(t.store->days(allDays()));
                await(t.store->hours(dayKey("2026-03-13")));
            } },
        AheadCase { "aWrite", [](StoreLifetimeAheadCases& t) { t.apply(lifetimeRows("2026-03-13", 11, 5)); } },
        AheadCase { "aWriteThatRolledBack",
            [](StoreLifetimeAheadCases& t) {
                // Code 5 is SQLITE_BUSY. The 1000 metres on a day of their own would show in both
                // the totals and the day count if the failed write leaked in.
                await(t.store->setHooks({ {}, [] { throw SQLiteError(5, 5, QStringLiteral("database is locked")); } }));
                EXPECT_THROW(t.apply(lifetimeRows("2026-03-15", 1000, 1000)), StoreError);
                // Without this the write at the end of the test body would throw as well.
                await(t.store->setHooks({}));
            } },
        AheadCase { "anotherConnectionsCommit",
            [](StoreLifetimeAheadCases& t) {
                await(t.store->days(allDays())); // the read ahead has run
                SQLiteConnection writer(t.dbPath(), false, false);
                // Runs outside a transaction, so it commits at once. The distance goes from about
                // 110.6 to 221.2 without the store having written anything.
                writer.execute(QStringLiteral("UPDATE hour_bucket SET distance_m = distance_m * 2"));
            } },
        AheadCase { "eraseEverything",
            [](StoreLifetimeAheadCases& t) { await(t.store->eraseEverything(dayKey("2026-03-15"))); } },
        AheadCase { "deleteKeyboardCounts",
            [](StoreLifetimeAheadCases& t) { await(t.store->deleteKeyboardCounts()); } },
        AheadCase { "reopenAfterCorruption", [](StoreLifetimeAheadCases& t) {
            // Code 11 is SQLITE_CORRUPT, where the earlier case used a mere lock.
            await(t.store->setHooks(
                { {}, [] { throw SQLiteError(11, 11, QStringLiteral("database disk image is malformed")); } }));
            EXPECT_THROW(t.apply(lifetimeRows("2026-03-15", 1000, 1000)), StoreError);
            await(t.store->setHooks({}));
            SQLiteConnection writer(t.dbPath(), false, false);
            // Takes the three buckets of one day but leaves its key rows, so distance and day
            // count fall while the key presses do not.
            writer.execute(QStringLiteral("DELETE FROM hour_bucket WHERE local_day = '2026-03-12'"));
        } }),
    [](const ::testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

} // namespace
