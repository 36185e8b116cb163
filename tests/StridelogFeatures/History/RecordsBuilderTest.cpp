// Personal records from rows in memory, and the one per-day fold the
// records, the widget snapshot and the widget entries share.
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/History/RecordsBuilder.h"

#include "RecordsText.h"
#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const Calendar sundayFirst { TimeZone::utc() };
// Weekdays count from 1 for Sunday, so 2 makes Monday the first day. sundayFirst relies on the
// calendar's default instead.
const Calendar recordsMondayFirst = Calendar(TimeZone::utc()).withFirstWeekday(2);
using stridelog::test::kInf;
using stridelog::test::kNaN;

DayTotal day(const char* key, Totals totals)
{
    return DayTotal { dayKey(key), totals };
}

// Leaves the key count absent, not zero. The difference matters when rows merge, since an absent
// count stays absent unless another row of that day has one.
Totals walked(double metres)
{
    return Totals(metres, {}, 0, 0, std::nullopt);
}

DayStat session(const char* key, double metres)
{
    return DayStat { dayKey(key), metres };
}

Records::WeekRecord week(const char* start, double metres)
{
    return Records::WeekRecord { dayKey(start), metres };
}

Records::ScrollSessionRecord longest(const char* key, double metres)
{
    return Records::ScrollSessionRecord { dayKey(key), metres };
}

// The calendar is held by pointer, so it must outlive the case. The cases point at the constants
// above, which last for the whole run.
struct BuilderCase {
    const char* name;
    std::vector<DayTotal> days;
    std::vector<DayStat> stats;
    const Calendar* calendar;
    Records expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const BuilderCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecordsFromRows : public testing::TestWithParam<BuilderCase> { };

TEST_P(RecordsFromRows, FollowTheStoresRules)
{
    const BuilderCase& c = GetParam();
    const Records built = RecordsBuilder::records(c.days, c.stats, *c.calendar);
    // Compares inside EXPECT_TRUE so that a failure prints both sides through describe().
    EXPECT_TRUE(built == c.expected) << "built:" << describe(built) << "\nexpected:" << describe(c.expected);
}

// A zero figure sets no record, and that includes a key count that is present but 0.
Records allZero()
{
    return Records::empty();
}

// The case lists the later day first, so keeping the earliest has to mean the earliest date and
// not the first row seen.
Records tiesKeepTheEarliest()
{
    Records r;
    r.longestDay = day("2026-03-03", Totals(50, { 1, 1, 1 }, 2, 1, 9));
    r.mostClicks = r.longestDay;
    r.mostScroll = r.longestDay;
    r.mostKeys = r.longestDay;
    r.longestScrollSession = longest("2026-03-03", 7);
    r.bestWeek = week("2026-03-01", 50); // 1-7 and 8-14 March both sum to 50
    return r;
}

// The two rows of the 10th are added before days are compared: 3000 + 3000 = 6000 beats the 5000
// of the 12th, which neither row would do alone. Clicks become 1 + 2 = 3, and the absent key count
// joins 12 to make 12. The week then holds 6000 + 5000 = 11000.
Records rowsOfADayAddUp()
{
    Records r;
    r.longestDay = day("2026-03-10", Totals(6000, { 3, 0, 0 }, 0, 0, 12));
    r.mostClicks = r.longestDay;
    r.mostKeys = r.longestDay;
    r.bestWeek = week("2026-03-08", 11000);
    return r;
}

Records unusableFiguresAreSkipped()
{
    Records r;
    // The infinite distance of the 10th and the not-a-number row are passed over, which leaves the
    // 4 m of the 11th. In the same way the infinite scroll of the 13th gives way to the 2 of the
    // 12th, and of the sessions only 1.5 is finite and above zero.
    r.longestDay = day("2026-03-11", walked(4));
    r.mostScroll = day("2026-03-12", Totals(0, {}, 2, 1, std::nullopt));
    r.longestScrollSession = longest("2026-03-13", 1.5);
    // The infinite day still counts in its week's sum, as every row does; the
    // week holding the not-a-number day sums to no number and never wins.
    r.bestWeek = week("2026-03-08", kInf);
    return r;
}

Records keysAbsentEverywhere()
{
    Records r;
    r.longestDay = day("2026-03-10", Totals(9, { 2, 0, 0 }, 0, 0, std::nullopt));
    r.mostClicks = r.longestDay;
    r.bestWeek = week("2026-03-08", 9);
    return r;
}

Records sundayUnderMonday()
{
    Records r;
    r.longestDay = day("2026-03-15", walked(30));
    // The Monday and the Sunday share a week here, so 10 + 30 = 40. Under the Sunday-first
    // calendar the same rows fall into two weeks and the larger one, 30, wins.
    r.bestWeek = week("2026-03-09", 40); // Monday 9 to Sunday 15 March
    return r;
}

Records sundayUnderSunday()
{
    Records r;
    r.longestDay = day("2026-03-15", walked(30));
    r.bestWeek = week("2026-03-15", 30); // the Sunday opens its own week
    return r;
}

Records weekBeforeTheFirstDay()
{
    Records r;
    r.longestDay = day("2026-03-06", walked(8));
    // The record carries the first day of the week, not the first day with a row: the only row is
    // on the 6th, but its week opens on the 1st.
    r.bestWeek = week("2026-03-01", 8);
    return r;
}

Records zeroSumWeekNeverWins()
{
    Records r;
    // The week sums to 5 - 5 = 0, so it sets no record, while the day with 5 m still counts as the
    // longest day.
    r.longestDay = day("2026-03-02", walked(5));
    return r;
}

// A key that forms no date has no calendar week, so it serves as its own week start. Its 7 m still
// compete with the dated 5 m and win both records.
Records malformedDayIsItsOwnWeek()
{
    Records r;
    r.longestDay = DayTotal { DayKey(), walked(7) };
    r.bestWeek = Records::WeekRecord { DayKey(), 7 };
    return r;
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordsFromRows,
    testing::Values(BuilderCase { "nothing", {}, {}, &sundayFirst, Records::empty() },
        BuilderCase { "allZero",
            { day("2026-03-10", Totals(0, {}, 0, 0, 0)), day("2026-03-11", Totals::zero()) },
            { session("2026-03-10", 0) }, &sundayFirst, allZero() },
        BuilderCase { "tiesKeepTheEarliest",
            { day("2026-03-10", Totals(50, { 1, 1, 1 }, 2, 1, 9)), day("2026-03-03", Totals(50, { 1, 1, 1 }, 2, 1, 9)) },
            { session("2026-03-10", 7), session("2026-03-03", 7) }, &sundayFirst, tiesKeepTheEarliest() },
        BuilderCase { "rowsOfADayAddUp",
            { day("2026-03-10", Totals(3000, { 1, 0, 0 }, 0, 0, std::nullopt)), day("2026-03-12", walked(5000)),
                day("2026-03-10", Totals(3000, { 2, 0, 0 }, 0, 0, 12)) },
            {}, &sundayFirst, rowsOfADayAddUp() },
        BuilderCase { "unusableFiguresAreSkipped",
            { day("2026-03-10", walked(kInf)), day("2026-03-11", walked(4)), day("2026-03-02", walked(kNaN)),
                day("2026-03-12", Totals(0, {}, 2, 1, std::nullopt)), day("2026-03-13", Totals(0, {}, kInf, 1, 0)) },
            { session("2026-03-10", kInf), session("2026-03-11", kNaN), session("2026-03-12", 0),
                session("2026-03-13", 1.5), session("2026-03-14", -3) },
            &sundayFirst, unusableFiguresAreSkipped() },
        BuilderCase { "keysAbsentEverywhere", { day("2026-03-10", Totals(9, { 2, 0, 0 }, 0, 0, std::nullopt)) }, {},
            &sundayFirst, keysAbsentEverywhere() },
        BuilderCase { "sundayUnderMonday", { day("2026-03-15", walked(30)), day("2026-03-09", walked(10)) }, {},
            &recordsMondayFirst, sundayUnderMonday() },
        BuilderCase { "sundayUnderSunday", { day("2026-03-15", walked(30)), day("2026-03-09", walked(10)) }, {},
            &sundayFirst, sundayUnderSunday() },
        BuilderCase { "weekBeforeTheFirstDay", { day("2026-03-06", walked(8)) }, {}, &sundayFirst,
            weekBeforeTheFirstDay() },
        // Every row counts in its week's sum, whatever its value.
        BuilderCase { "zeroSumWeekNeverWins", { day("2026-03-02", walked(5)), day("2026-03-03", walked(-5)) }, {},
            &sundayFirst, zeroSumWeekNeverWins() },
        BuilderCase { "malformedDayIsItsOwnWeek", { day("2026-03-04", walked(5)), DayTotal { DayKey(), walked(7) } },
            {}, &sundayFirst, malformedDayIsItsOwnWeek() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TotalsByDay, OneRowPerDayAscendingWithKeysAbsentOnlyWhenNoRowHasThem)
{
    const std::vector<DayTotal> merged = HistoryAggregation::totalsByDay({
        day("2026-03-12", Totals(1, { 1, 0, 0 }, 0.5, 1, std::nullopt)),
        day("2026-03-10", Totals(2, { 0, 1, 0 }, 0, 0, std::nullopt)),
        day("2026-03-12", Totals(3, { 0, 0, 1 }, 0.25, 2, 7)),
        day("2026-03-10", walked(4)),
    });
    const std::vector<DayTotal> expected {
        day("2026-03-10", Totals(6, { 0, 1, 0 }, 0, 0, std::nullopt)),
        day("2026-03-12", Totals(4, { 1, 0, 1 }, 0.75, 3, 7)),
    };
    EXPECT_EQ(merged, expected);
    EXPECT_TRUE(HistoryAggregation::totalsByDay({}).empty());
}

} // namespace
