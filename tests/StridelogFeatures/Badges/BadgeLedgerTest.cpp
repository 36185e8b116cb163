/*
 * Builds ledgers from short lists of literal days and checks the values, runs and first crossings
 * that come out. Each test builds its ledger in one call and then only reads it, so no state
 * passes between tests and their order does not matter. Values describe the ledger after its last
 * stored day, while a crossing keeps the day and value at which a badge was first reached, even if
 * the run behind it breaks later. The last two tests leave the ledger aside and check heat cover
 * and corners directly on 1440-cell grids.
 */
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "BadgeFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using BM = BadgeMetric;
using Crossing = BadgeLedger::Crossing;
using LedgerRun = BadgeLedger::Run;

// Turns a missing entry into nullopt, so that a test can compare with crossed() or nullopt in one
// EXPECT_EQ, without asking first whether the badge was reached.
std::optional<Crossing> crossingOf(const BadgeLedger& ledger, const char* id)
{
    const auto found = ledger.crossings().constFind(QString::fromLatin1(id));
    if (found == ledger.crossings().constEnd())
        return std::nullopt;
    return *found;
}

Crossing crossed(const char* day, double value)
{
    return Crossing { dayKey(day), value };
}

} // namespace

// --- Runs over gap days, weekends and a clock change --------------------------

namespace {

// A null last day goes with a run of length 0. The rows work with two minimums: 700 metres are
// enough for the active run and 100 are not, while the kilometre run takes 1000 but not 700.
struct RunRow {
    const char* name;
    Cal calendar;
    std::vector<Walked> days;
    int64_t activeLength;
    const char* activeLast;
    int64_t kmLength;
    const char* kmLast;
};

class BadgeLedgerRuns : public ::testing::TestWithParam<RunRow> { };

} // namespace

// A weekend day that is short or has no entry leaves a run as it stands, while such a working day
// breaks it. A weekend day that meets the minimum does count: 700 metres on Saturday 9 March take
// the active run from 2 to 3, and the kilometre run stays at 2 with Friday as its last day. The
// calendar decides what a weekend is, so Friday 8 and Monday 11 give 2 in UTC but 1 in Jerusalem,
// where the empty Sunday between them is a working day.
TEST_P(BadgeLedgerRuns, WeekendsNeitherExtendNorBreak)
{
    const RunRow& row = GetParam();
    const BadgeLedger ledger = ledgerOf(daysOf(row.days), "2024-01-01", row.calendar);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    // A run of length 0 must also report no last day.
    EXPECT_EQ(ledger.activeRun(), (LedgerRun { row.activeLength, optDay(row.activeLast) }));
    EXPECT_EQ(ledger.kmRun(), (LedgerRun { row.kmLength, optDay(row.kmLast) }));
    // The run lengths are published as metrics too. Metric values are doubles, hence the cast.
    EXPECT_EQ(ledger.value(BM::activeRun), static_cast<double>(row.activeLength));
    EXPECT_EQ(ledger.value(BM::kmRun), static_cast<double>(row.kmLength));
}

// March 2024: Wednesday 6, Thursday 7, Friday 8, Saturday 9, Sunday 10, Monday 11.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeLedgerRuns,
    ::testing::Values(
        RunRow { "FridayToMondayOverASaturdaySundayWeekend", Cal::utc,
            { { "2024-03-08", 1200 }, { "2024-03-11", 1200 } }, 2, "2024-03-11", 2, "2024-03-11" },
        RunRow { "GapWednesdayBreaksBoth", Cal::utc, { { "2024-03-05", 1200 }, { "2024-03-07", 1200 } }, 1,
            "2024-03-07", 1, "2024-03-07" },
        RunRow { "ThursdayToSundayOverAFridaySaturdayWeekend", Cal::jerusalem,
            { { "2024-03-07", 1200 }, { "2024-03-10", 1200 } }, 2, "2024-03-10", 2, "2024-03-10" },
        RunRow { "SundayIsAWorkingDayInJerusalem", Cal::jerusalem,
            { { "2024-03-08", 1200 }, { "2024-03-11", 1200 } }, 1, "2024-03-11", 1, "2024-03-11" },
        RunRow { "DaysAroundTheClockChange", Cal::berlin,
            { { "2024-03-30", 1200 }, { "2024-03-31", 1200 }, { "2024-04-01", 1200 } }, 3, "2024-04-01", 3,
            "2024-04-01" },
        RunRow { "GapOverTheClockChangeWeekend", Cal::berlin,
            { { "2024-03-29", 1200 }, { "2024-04-01", 1200 } }, 2, "2024-04-01", 2, "2024-04-01" },
        RunRow { "ShortWeekdayBreaksTheKilometreRun", Cal::utc,
            { { "2024-03-11", 1000 }, { "2024-03-12", 1000 }, { "2024-03-13", 700 } }, 3, "2024-03-13", 0,
            nullptr },
        RunRow { "ShortWeekendDayKeepsTheKilometreRun", Cal::utc,
            { { "2024-03-07", 1000 }, { "2024-03-08", 1000 }, { "2024-03-09", 700 } }, 3, "2024-03-09", 2,
            "2024-03-08" },
        RunRow { "QuietWeekendDayLeavesBoth", Cal::utc, { { "2024-03-08", 1200 }, { "2024-03-09", 100 } }, 1,
            "2024-03-08", 1, "2024-03-08" },
        RunRow { "BrokenOnTheLastDay", Cal::utc, { { "2024-03-11", 1200 }, { "2024-03-12", 100 } }, 0,
            nullptr, 0, nullptr }),
    [](const ::testing::TestParamInfo<RunRow>& info) { return std::string(info.param.name); });

// Monday to Wednesday make a run of 3, and Thursday, a working day with 0 metres, sets it back to
// 0. The crossing for 3 must survive that, and the one for 5 must not exist because the run never
// got so far.
TEST(BadgeLedger, BrokenRunKeepsTheCrossingsItMade)
{
    std::vector<Walked> walked { { "2024-03-11", 600 }, { "2024-03-12", 600 }, { "2024-03-13", 600 },
        { "2024-03-14", 0 } };
    const BadgeLedger ledger = ledgerOf(daysOf(walked));
    EXPECT_EQ(ledger.value(BM::activeRun), 0);
    EXPECT_EQ(crossingOf(ledger, "habit-row-3"), crossed("2024-03-13", 3));
    EXPECT_EQ(crossingOf(ledger, "habit-row-5"), std::nullopt);
}

// --- Sums, maxima and first crossings -------------------------------------------

TEST(BadgeLedger, FirstCrossingKeepsItsDayAndValue)
{
    // The running sum goes 4, 11, 20. It passes 10 on the second day, so the crossing holds 11,
    // the full sum after that day, and not the threshold or the final 20.
    const BadgeLedger ledger
        = ledgerOf(daysOf({ { "2024-03-01", 4 }, { "2024-03-02", 7 }, { "2024-03-03", 9 } }));
    EXPECT_EQ(crossingOf(ledger, "dist-10m"), crossed("2024-03-02", 11));
    EXPECT_EQ(ledger.value(BM::pointerLifetime), 20);
    EXPECT_EQ(ledger.value(BM::pointerDay), 9);
    EXPECT_EQ(ledger.lastDay(), dayKey("2024-03-03"));
    // Crossed once, on the first stored day, with 1.
    EXPECT_EQ(crossingOf(ledger, "habit-first-day"), crossed("2024-03-01", 1));
}

TEST(BadgeLedger, EntriesOfOneDayAddUp)
{
    // Two entries share one day. The day maximum must be 600, not 300, so entries have to be
    // merged before the maximum is taken, and the day must count once in the active days.
    std::vector<DayTotal> days { dayTotal("2024-03-01", metres(300)), dayTotal("2024-03-01", metres(300)) };
    days[1].totals.keyPresses = 40;
    const BadgeLedger ledger = ledgerOf(days);
    EXPECT_EQ(ledger.value(BM::activeDays), 1);
    EXPECT_EQ(ledger.value(BM::pointerDay), 600);
    EXPECT_EQ(ledger.value(BM::keysLifetime), 40);
}

TEST(BadgeLedger, ClickAndScrollSumsAndDayMaxima)
{
    // All click kinds add up to 981 on the first day and 2530 on the second. The sum therefore
    // passes 1000 only on the second day, with 3511, and right clicks pass 100 there with 80 + 30
    // = 110. The best single day stays below 3000, so the day badge has no crossing although the
    // lifetime sum is above that number.
    std::vector<DayTotal> days { dayTotal("2024-03-01", clicks(900, 80, 1)),
        dayTotal("2024-03-02", clicks(2500, 30, 0)), dayTotal("2024-03-03", scrolled(12)) };
    const BadgeLedger ledger = ledgerOf(days);
    EXPECT_EQ(ledger.value(BM::clicksLifetime), 3511);
    EXPECT_EQ(ledger.value(BM::clicksRightLifetime), 110);
    EXPECT_EQ(ledger.value(BM::clicksOtherLifetime), 1);
    EXPECT_EQ(ledger.value(BM::clicksDay), 2530);
    EXPECT_EQ(ledger.value(BM::scrollLifetime), 12);
    EXPECT_EQ(crossingOf(ledger, "click-1k"), crossed("2024-03-02", 3511));
    EXPECT_EQ(crossingOf(ledger, "click-right-100"), crossed("2024-03-02", 110));
    EXPECT_EQ(crossingOf(ledger, "scroll-10m"), crossed("2024-03-03", 12));
    EXPECT_EQ(crossingOf(ledger, "click-day-3k"), std::nullopt);
    EXPECT_FALSE(ledger.hasValue(BM::keysDay)); // no key presses seen
}

namespace {

struct AllRoundRow {
    const char* name;
    double metres;
    int64_t clicks;
    double scrollM;
    bool allRound;
};

class BadgeLedgerAllRound : public ::testing::TestWithParam<AllRoundRow> { };

} // namespace

// The crossing has to exist exactly when the metric is 1. All clicks sit in the first of the three
// click counts, so a single kind is enough to meet the click minimum.
TEST_P(BadgeLedgerAllRound, NeedsAllThreeMinimums)
{
    const AllRoundRow& row = GetParam();
    const BadgeLedger ledger = ledgerOf(
        { dayTotal("2024-03-01", Totals(row.metres, ClickTotals { row.clicks, 0, 0 }, row.scrollM, 1)) });
    EXPECT_EQ(ledger.value(BM::allRoundDay), row.allRound ? 1 : 0);
    EXPECT_EQ(crossingOf(ledger, "life-all-round").has_value(), row.allRound);
}

// The first row shows that each minimum is inclusive. The others miss just one of them by the
// smallest step used here, so a check that skipped that minimum would fail its row.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeLedgerAllRound,
    ::testing::Values(AllRoundRow { "ExactlyTheMinimums", 1000, 1500, 200, true },
        AllRoundRow { "DistanceShort", 999.9, 1500, 200, false },
        AllRoundRow { "ClicksShort", 1000, 1499, 200, false },
        AllRoundRow { "ScrollShort", 1000, 1500, 199.9, false }),
    [](const ::testing::TestParamInfo<AllRoundRow>& info) { return std::string(info.param.name); });

namespace {

struct RecordRow {
    const char* name;
    int storedDays; // days with 1, 2, ... metres
    double lastDayMetres; // replaces the last day's distance when above 0
    const char* recordOn;
};

class BadgeLedgerRecordDay : public ::testing::TestWithParam<RecordRow> { };

} // namespace

// The distances rise by a metre a day, so each day after the first beats all before it, yet a
// record counts only with fourteen stored days behind it. That makes 15 March, the fifteenth day,
// the first possible one.
TEST_P(BadgeLedgerRecordDay, NeedsFourteenDaysBeforeAndANewBest)
{
    const RecordRow& row = GetParam();
    std::vector<DayTotal> days;
    DayKey day = dayKey("2024-03-01");
    const Calendar utc(TimeZone::utc());
    for (int i = 1; i <= row.storedDays; ++i) {
        // With 15 stored days and a last distance of 14, the last day only ties the fourteenth,
        // which must not count as a record.
        const double m = (i == row.storedDays && row.lastDayMetres > 0) ? row.lastDayMetres : i;
        days.push_back({ day, metres(m) });
        day = *day.adding(1, utc);
    }
    const BadgeLedger ledger = ledgerOf(days);
    // The value is wrapped in std::optional because Crossing and nullopt have no common type for
    // the conditional operator.
    const std::optional<Crossing> expected
        = row.recordOn ? std::optional(crossed(row.recordOn, 1)) : std::nullopt;
    EXPECT_EQ(crossingOf(ledger, "life-best-day"), expected);
    EXPECT_EQ(ledger.value(BM::recordDay), row.recordOn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadgeLedgerRecordDay,
    ::testing::Values(RecordRow { "FifteenthDayBeatsFourteen", 15, 0, "2024-03-15" },
        RecordRow { "FourteenDaysAreNotEnough", 14, 0, nullptr },
        RecordRow { "EqualingTheBestIsNoRecord", 15, 14, nullptr }),
    [](const ::testing::TestParamInfo<RecordRow>& info) { return std::string(info.param.name); });

// --- Day statistics, displays and heat --------------------------------------------

TEST(BadgeLedger, DayStatisticsDisplaysAndHeatOfWalkedDaysOnly)
{
    // The ledger walks from the first to the last stored day, here 1 to 3 March. The gap on 2
    // March is part of the walk, so facts dated on it count, while facts dated outside the span
    // are left out.
    const std::vector<DayTotal> days = daysOf({ { "2024-03-01", 10 }, { "2024-03-03", 10 } });
    // Two rows of one day give their maximum, 30, and not the sum of 50. The 99 falls on 4 March,
    // after the walk, and must not show up.
    const std::vector<DayStat> stats { { dayKey("2024-03-01"), 20 }, { dayKey("2024-03-01"), 30 },
        { dayKey("2024-03-04"), 99 } };
    const std::vector<DisplayDay> displays { { dayKey("2024-03-01"), DisplayKey { QStringLiteral("a") } },
        { dayKey("2024-03-02"), DisplayKey { QStringLiteral("b") } }, // a gap day is walked
        { dayKey("2024-03-02"), DisplayKey { QStringLiteral("a") } },
        { dayKey("2024-03-02"), DisplayKey { QStringLiteral("a") } },
        { dayKey("2024-02-20"), DisplayKey { QStringLiteral("c") } } }; // before the first stored day
    // The cover of 0.95 is dated 9 March, after the walk, so the day maximum stays 0.3 and the 90
    // percent badge has no crossing.
    BadgeHeatFacts heat;
    heat.coverByDay
        = { { dayKey("2024-03-02"), 0.3 }, { dayKey("2024-03-03"), 0 }, { dayKey("2024-03-09"), 0.95 } };
    heat.cover30d = 0.4;
    heat.cornersHit7d = true;
    const BadgeLedger ledger = ledgerOf(days, "2024-01-01", Cal::utc, heat, {}, stats, displays);

    EXPECT_EQ(ledger.value(BM::scrollSessionMax), 30); // the larger of one day's two rows
    EXPECT_EQ(crossingOf(ledger, "scroll-session-25m"), crossed("2024-03-01", 30));
    // On 2 March there are three rows but two different displays, because the repeated one counts
    // once. The third display is dated before the walk, so the overall count is 2 as well.
    EXPECT_EQ(ledger.value(BM::displaysDay), 2);
    EXPECT_EQ(ledger.value(BM::displaysAll), 2);
    EXPECT_EQ(crossingOf(ledger, "explore-two-displays"), crossed("2024-03-02", 2));
    EXPECT_EQ(ledger.value(BM::heatCoverDay), 0.3);
    EXPECT_EQ(crossingOf(ledger, "explore-cover-25"), crossed("2024-03-02", 0.3));
    EXPECT_EQ(crossingOf(ledger, "explore-cover-90"), std::nullopt);
    EXPECT_EQ(ledger.value(BM::heatCover30d), 0.4);
    // The flag for all corners becomes the number 4. It carries no day of its own, so its crossing
    // is dated on the last stored day.
    EXPECT_EQ(ledger.value(BM::corners7d), 4);
    EXPECT_EQ(crossingOf(ledger, "explore-corners"), crossed("2024-03-03", 4));
}

TEST(BadgeLedger, ZeroHeatCoverMakesNoEntry)
{
    BadgeHeatFacts heat;
    heat.coverByDay = { { dayKey("2024-03-01"), 0 } };
    const BadgeLedger ledger = ledgerOf(daysOf({ { "2024-03-01", 10 } }), "2024-01-01", Cal::utc, heat);
    EXPECT_FALSE(ledger.hasValue(BM::heatCoverDay));
    EXPECT_EQ(ledger.value(BM::corners7d), 0); // a walk entry, set also when 0
    EXPECT_TRUE(ledger.hasValue(BM::corners7d));
}

// --- Without stored days; tracking days and challenge months ---------------------

TEST(BadgeLedger, WithoutStoredDaysOnlyMonthsAndTrackingDays)
{
    // These facts would give cover and corner values if there were a day to walk. With no stored
    // days they must leave no trace in the values.
    BadgeHeatFacts heat;
    heat.cover30d = 1;
    heat.cornersHit7d = true;
    const BadgeLedger ledger = ledgerOf({}, "2024-01-01", Cal::utc, heat);
    const std::map<BM, double> expected { { BM::monthsReached, 0 }, { BM::monthStretch, 0 } };
    EXPECT_EQ(ledger.values(), expected);
    EXPECT_EQ(ledger.lastDay(), std::nullopt);
    EXPECT_EQ(ledger.activeRun(), LedgerRun {});
    EXPECT_EQ(ledger.kmRun(), LedgerRun {});
    // Sorted so that the comparison does not depend on the order in which the keys are returned.
    // The three ids are reached from the tracking start alone, without a stored day.
    QStringList ids = ledger.crossings().keys();
    ids.sort();
    EXPECT_EQ(ids,
        (QStringList {
            QStringLiteral("life-2y"), QStringLiteral("life-month"), QStringLiteral("life-year") }));
}

namespace {

struct TrackingRow {
    const char* name;
    Cal calendar;
    const char* since;
    const char* monthOn; // the 30-day badge
    const char* yearOn; // the 365-day badge
};

class BadgeLedgerTrackingDays : public ::testing::TestWithParam<TrackingRow> { };

} // namespace

// The crossing day is the start day plus the badge's number of calendar days: 1 January plus 30 is
// 31 January. Plus 365 it is 31 December, since 2024 has 366 days.
TEST_P(BadgeLedgerTrackingDays, CrossOnTheirCalendarDay)
{
    const TrackingRow& row = GetParam();
    // The single stored day does not limit these crossings. They may lie long after it, and in the
    // last row even tracking starts after it.
    const BadgeLedger ledger = ledgerOf(daysOf({ { "2024-05-05", 50 } }), row.since, row.calendar);
    EXPECT_EQ(crossingOf(ledger, "life-month"), crossed(row.monthOn, 30));
    EXPECT_EQ(crossingOf(ledger, "life-year"), crossed(row.yearOn, 365));
    // Tracking days appear as crossings only. The ledger holds no current value for them.
    EXPECT_FALSE(ledger.hasValue(BM::trackingDays));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadgeLedgerTrackingDays,
    ::testing::Values(TrackingRow { "LeapYear", Cal::utc, "2024-01-01", "2024-01-31", "2024-12-31" },
        TrackingRow { "OverTheClockChange", Cal::berlin, "2024-03-01", "2024-03-31", "2025-03-01" },
        TrackingRow { "AfterTheStoredDays", Cal::jerusalem, "2024-12-20", "2025-01-19", "2025-12-20" }),
    [](const ::testing::TestParamInfo<TrackingRow>& info) { return std::string(info.param.name); });

// The level decides whether a month counts, and the days only decide when. April has a level but
// no day and still counts, while June has a base day but level none and does not, which leaves
// three months.
TEST(BadgeLedger, ChallengeMonthsCrossInOrderOfTheirDays)
{
    const auto result = [](const char* month, ChallengeLevel level, const char* base, const char* stretch) {
        ChallengeResult r;
        r.month = monthKey(month);
        r.level = level;
        r.baseReachedDay = optDay(base);
        r.stretchReachedDay = optDay(stretch);
        return r;
    };
    // May is listed before March on purpose of the check: crossings must follow the days and not
    // the order of the input.
    const std::vector<ChallengeResult> results { result("2024-05", ChallengeLevel::stretch, "2024-05-20",
                                                     nullptr),
        result("2024-03", ChallengeLevel::base, "2024-03-10", nullptr),
        result("2024-04", ChallengeLevel::base, nullptr, nullptr),
        result("2024-06", ChallengeLevel::none, "2024-06-02", nullptr) };
    const BadgeLedger ledger = ledgerOf({}, "2024-01-01", Cal::utc, BadgeHeatFacts::empty(), results);
    EXPECT_EQ(ledger.value(BM::monthsReached), 3);
    EXPECT_EQ(ledger.value(BM::monthStretch), 1);
    // March comes first with a count of 1, so the undated April must not be placed ahead of it. By
    // 20 May the count is 3, so April has been counted by then.
    EXPECT_EQ(crossingOf(ledger, "month-first"), crossed("2024-03-10", 1));
    EXPECT_EQ(crossingOf(ledger, "month-3"), crossed("2024-05-20", 3));
    // A stretch month without its stretch day counts on its base day.
    EXPECT_EQ(crossingOf(ledger, "month-stretch"), crossed("2024-05-20", 1));
    EXPECT_EQ(crossingOf(ledger, "month-6"), std::nullopt);
}

TEST(BadgeLedger, EqualityIgnoresTheCalendar)
{
    const std::vector<DayTotal> days = daysOf({ { "2024-03-04", 1200 }, { "2024-03-05", 1200 } });
    EXPECT_EQ(ledgerOf(days, "2024-01-01", Cal::utc), ledgerOf(days, "2024-01-01", Cal::berlin));
    // A tracking start one day later makes the ledgers unequal even though the stored days are the
    // same.
    EXPECT_FALSE(ledgerOf(days, "2024-01-01") == ledgerOf(days, "2024-01-02"));
    EXPECT_FALSE(ledgerOf(days) == ledgerOf(daysOf({ { "2024-03-04", 1200 } })));
}

// Cover is the share of cells that are not zero, whatever their count, so one cell holding 3 gives
// 1/1440 and a grid full of 9 gives exactly 1.
TEST(BadgeHeatFacts, CoverageAndCorners)
{
    std::vector<uint16_t> cells(1440, 0);
    cells[700] = 3;
    EXPECT_DOUBLE_EQ(BadgeHeatFacts::coverage(*HeatGrid::fromCells(cells)), 1.0 / 1440);
    cells = std::vector<uint16_t>(1440, 0);
    // The corners are the first and last cell of the first and last row. With 48 cells in a row
    // and 30 rows, the last row starts at 29 * 48 = 1392 and ends at 1439. Three of the four are
    // not enough.
    cells[0] = cells[47] = cells[1392] = 1;
    EXPECT_FALSE(BadgeHeatFacts::hasAllCorners(*HeatGrid::fromCells(cells)));
    cells[1439] = 1;
    EXPECT_TRUE(BadgeHeatFacts::hasAllCorners(*HeatGrid::fromCells(cells)));
    EXPECT_DOUBLE_EQ(BadgeHeatFacts::coverage(*HeatGrid::fromCells(std::vector<uint16_t>(1440, 9))), 1.0);
    EXPECT_EQ(BadgeHeatFacts::empty(), (BadgeHeatFacts { {}, 0, false }));
}

// Cells are counted four at a time: a count with only its top bit set, or
// every bit, and cells side by side in one group each count once.
TEST(BadgeHeatFacts, CoverageCountsEveryCellThatIsNotZero)
{
    // Each pair is a cell index and its count, and covered is the number of cells expected to
    // count.
    struct Case {
        std::vector<std::pair<int, uint16_t>> set;
        int covered;
    };
    // The indexes cover different places in a group of four: 0 is the first, 3 the last, and 8 to
    // 11 fill one group. That full group mixes small and extreme counts, so a carry from one
    // 16-bit count into its neighbour would show as a wrong total. Cells 1436 and 1439 check that
    // the last group of the grid is counted too.
    const std::vector<Case> cases {
        { { { 0, 1 } }, 1 },
        { { { 3, 0x8000 } }, 1 },
        { { { 5, 0xFFFF } }, 1 },
        { { { 6, 0x7FFF } }, 1 },
        { { { 8, 0x8000 }, { 9, 0x7FFF }, { 10, 1 }, { 11, 0xFFFF } }, 4 },
        { { { 1436, 0x8000 }, { 1439, 2 } }, 2 },
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> cells(1440, 0);
        for (const auto& [index, count] : c.set)
            cells[static_cast<size_t>(index)] = count;
        // The index of the first set cell is printed on failure, because all cases run in one loop
        // and would otherwise look alike.
        EXPECT_DOUBLE_EQ(BadgeHeatFacts::coverage(*HeatGrid::fromCells(cells)), c.covered / 1440.0)
            << "first cell " << c.set.front().first;
    }
    EXPECT_DOUBLE_EQ(BadgeHeatFacts::coverage(*HeatGrid::fromCells(std::vector<uint16_t>(1440, 0x8000))), 1.0);
}
