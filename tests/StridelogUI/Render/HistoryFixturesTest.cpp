// The History scenes' generated data against figures worked out by hand:
// single days of the month table and of October, the number of days up to
// the fixture day, today's hourly rows, the records and the empty set.
#include "StridelogUI/Render/HistoryFixtures.h"

#include "StridelogUI/Render/UIFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stridelog;

namespace {

// Generates the History data for a chosen fixture day and checks it against fixed figures. The two
// flags passed to make() switch key counts on and ask for the empty set. Day totals, today's
// hourly buckets and the records are checked separately, since each is a list or value of its own
// in the result. The fixed calendar decides where weeks begin, so the dates hold only together
// with it.
const Calendar& calendar() { return FixtureCalendar::calendar(); }

// The parsed result is dereferenced unchecked, so the text must be a valid date in the form
// 2026-10-15.
DayKey key(const char* text) { return *DayKey::fromString(QString::fromLatin1(text)); }

// Returns a pointer into the fixtures' own list, or null when the day is missing. It is valid only
// while that object lives and its days are unchanged.
const DayTotal* find(const HistoryFixtures& fixtures, const char* day)
{
    const auto it = std::find_if(fixtures.days.begin(), fixtures.days.end(),
        [&](const DayTotal& total) { return total.day == key(day); });
    return it == fixtures.days.end() ? nullptr : &*it;
}

struct DayRow {
    const char* name;
    const char* day;
    double distance;
    ClickTotals clicks;
    double scroll;
    int64_t sessions;
    // Empty means that keys were not counted on that day, which is different from a count of 0.
    std::optional<int64_t> keys;
};
// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const DayRow& row, std::ostream* os) { *os << row.name; }

class HistoryFixtureDays : public testing::TestWithParam<DayRow> { };

TEST_P(HistoryFixtureDays, MatchTheHandWorkedTotals)
{
    const DayRow& row = GetParam();
    const HistoryFixtures fixtures = HistoryFixtures::make(key("2026-10-15"), calendar(), true, false);
    const DayTotal* total = find(fixtures, row.day);
    ASSERT_NE(total, nullptr);
    // The tolerance is half a unit of the last decimal written in the table: two decimals for
    // distance, four for scroll. The scroll figures are 0.0164 of the distance, as in 2100 ×
    // 0.0164 = 34.44.
    EXPECT_NEAR(total->totals.distanceM, row.distance, 0.005);
    EXPECT_EQ(total->totals.clicks, row.clicks);
    EXPECT_NEAR(total->totals.scrollM, row.scroll, 0.00005);
    EXPECT_EQ(total->totals.scrollSessions, row.sessions);
    EXPECT_EQ(total->totals.keyPresses, row.keys);
}

INSTANTIATE_TEST_SUITE_P(Days, HistoryFixtureDays,
    testing::Values(
        // The only counted March day: 1.15 × 2100 / 0.9.
        DayRow { "march31", "2026-03-31", 2683.33, { 5522, 70, 18 }, 44.0067, 243, std::nullopt },
        // Before the first day of key presses.
        DayRow { "june1", "2026-06-01", 2943.15, { 6056, 77, 20 }, 48.2676, 267, std::nullopt },
        // The second counted June day, the first with key presses.
        DayRow { "june2", "2026-06-02", 3071.11, { 6320, 80, 21 }, 50.3662, 279, 12437 },
        DayRow { "october1", "2026-10-01", 2100, { 4321, 55, 14 }, 34.44, 190, 8505 }),
    [](const testing::TestParamInfo<DayRow>& info) { return std::string(info.param.name); });

TEST(HistoryFixtures, DaysRunFromTheLastDayOfMarchToTheFixtureDay)
{
    const HistoryFixtures fixtures = HistoryFixtures::make(key("2026-10-15"), calendar(), true, false);
    // One day of March, then 30 + 31 + 30 + 31 + 31 + 30 = 183 for April to September, and 15 of
    // October: 199.
    ASSERT_EQ(fixtures.days.size(), 199u);
    EXPECT_EQ(fixtures.trackingSince, key("2026-03-31"));
    EXPECT_EQ(fixtures.days.front().day, key("2026-03-31"));
    EXPECT_EQ(fixtures.days.back().day, key("2026-10-15"));
    EXPECT_TRUE(std::is_sorted(fixtures.days.begin(), fixtures.days.end(),
        [](const DayTotal& a, const DayTotal& b) { return a.day < b.day; }));
    // Earlier in October the list stops at today; the months before stay.
    const HistoryFixtures earlier = HistoryFixtures::make(key("2026-10-05"), calendar(), true, false);
    ASSERT_EQ(earlier.days.size(), 189u);
    EXPECT_EQ(earlier.days.back().day, key("2026-10-05"));
    // The first 184 entries are the days up to September 30, which must not depend on the fixture
    // day. The size checks above keep both ranges within their lists.
    EXPECT_TRUE(std::equal(earlier.days.begin(), earlier.days.begin() + 184, fixtures.days.begin()));
}

TEST(HistoryFixtures, LeftoverDaysMakeAMonthLargerThanItsTableValue)
{
    const HistoryFixtures fixtures = HistoryFixtures::make(key("2026-10-15"), calendar(), true, false);
    // April has 30 days, and at a flat 1900 m they would give 57000 m. The two days beyond four
    // whole weeks weigh 1.15 / 0.9 and 1.2 / 0.9, which makes the sum about 58161.11 m.
    double april = 0;
    for (const DayTotal& total : fixtures.days)
        if (total.day.month() == 4)
            april += total.totals.distanceM;
    // 28 days of whole weeks give 28 × 1900 m; 1.15 and 1.2 add the rest.
    EXPECT_NEAR(april, (28 + 2.35 / 0.9) * 1900, 1e-6);
}

TEST(HistoryFixtures, TodaysHoursAreEightToSixteenWithLeftClicksOnly)
{
    const HistoryFixtures fixtures = HistoryFixtures::make(key("2026-10-15"), calendar(), true, false);
    ASSERT_EQ(fixtures.buckets.size(), 9u);
    double metres = 0;
    for (size_t i = 0; i < fixtures.buckets.size(); ++i) {
        const HourBucket& bucket = fixtures.buckets[i];
        // The index doubles as the clock: bucket 0 is hour 8 and bucket 8 is hour 16, so a gap or
        // a swapped pair fails here.
        EXPECT_EQ(bucket.hour.hour, int64_t(8 + i));
        EXPECT_EQ(bucket.hour.day, key("2026-10-15"));
        EXPECT_EQ(bucket.display, FixtureDisplays::studio().key);
        EXPECT_EQ(bucket.clicks.right + bucket.clicks.other, 0);
        metres += bucket.distanceM;
    }
    EXPECT_NEAR(metres, 2311.48, 1e-9);
    EXPECT_EQ(fixtures.buckets[1].clicks.left, 651); // 310.2 × 2.1 = 651.42
    EXPECT_EQ(fixtures.buckets[1].scrollSessions, 28); // 310.2 / 11 = 28.2
}

TEST(HistoryFixtures, BestWeekStartsOnTheCalendarsFirstWeekday)
{
    const HistoryFixtures monday = HistoryFixtures::make(key("2026-10-15"), calendar(), true, false);
    ASSERT_TRUE(monday.records.bestWeek.has_value());
    EXPECT_EQ(monday.records.bestWeek->weekStart, key("2026-09-21"));
    EXPECT_EQ(monday.records.bestWeek->metres, 27900);
    // Weekday 1 is Sunday, so the same best week begins a day sooner, on September 20 instead of
    // Monday, September 21.
    const HistoryFixtures sunday
        = HistoryFixtures::make(key("2026-10-15"), calendar().withFirstWeekday(1), true, false);
    EXPECT_EQ(sunday.records.bestWeek->weekStart, key("2026-09-20"));
}

TEST(HistoryFixtures, RecordsCarryOnlyTheirOwnFigure)
{
    const Records records = HistoryFixtures::make(key("2026-10-15"), calendar(), true, false).records;
    // The four records are dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(records.longestDay && records.mostClicks && records.mostScroll && records.mostKeys);
    EXPECT_EQ(*records.longestDay, (DayTotal { key("2026-06-03"), Totals(6820, ClickTotals::zero(), 0, 0) }));
    EXPECT_EQ(*records.mostClicks, (DayTotal { key("2026-09-21"), Totals(0, { 11204, 0, 0 }, 0, 0) }));
    EXPECT_EQ(*records.mostScroll, (DayTotal { key("2026-05-08"), Totals(0, ClickTotals::zero(), 142.6, 0) }));
    // The key count is the fifth argument of Totals; the other records leave it out.
    EXPECT_EQ(*records.mostKeys, (DayTotal { key("2026-09-30"), Totals(0, ClickTotals::zero(), 0, 0, 24318) }));
    EXPECT_EQ(records.longestScrollSession, (Records::ScrollSessionRecord { key("2026-07-12"), 18.4 }));
}

TEST(HistoryFixtures, KeysOffLeavesEveryKeyCountAbsent)
{
    const HistoryFixtures fixtures = HistoryFixtures::make(key("2026-10-15"), calendar(), false, false);
    EXPECT_FALSE(fixtures.records.mostKeys.has_value());
    // Key counts must be absent, not zero, on days that would otherwise have them, such as June 2.
    EXPECT_TRUE(std::none_of(fixtures.days.begin(), fixtures.days.end(),
        [](const DayTotal& total) { return total.totals.keyPresses.has_value(); }));
}

TEST(HistoryFixtures, EmptyKeepsOnlyTheFirstTrackedDay)
{
    // The empty flag wins over the key flag: even with keys on, no record is left.
    const HistoryFixtures fixtures = HistoryFixtures::make(key("2026-10-15"), calendar(), true, true);
    EXPECT_EQ(fixtures.trackingSince, key("2026-03-31"));
    EXPECT_TRUE(fixtures.days.empty());
    EXPECT_TRUE(fixtures.buckets.empty());
    EXPECT_EQ(fixtures.records, Records::empty());
}

} // namespace
