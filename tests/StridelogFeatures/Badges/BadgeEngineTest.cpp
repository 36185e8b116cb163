/*
 * Pins how BadgeEngine turns a ledger of stored days and today's live figures into a value, a
 * fraction and an earned result for each badge. The rows' literals become BadgeInputs through
 * inputsOf, ledgerOf and daysOf, then go to currentValue for a single metric or to evaluate for
 * the whole list. A lookup runs parallel to that list by index, and follow uses it to bring each
 * entry up to new figures of today. Today is always passed in as a day key, so the results do not
 * depend on the date of the run.
 */
#include "BadgeFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using BM = BadgeMetric;

// Keys stay unset unless a count is given, which differs from a count of zero: the
// KeysCountedFromNone row moves from unset to 450.
Totals todayTotals(double metres, int64_t left = 0, double scrollM = 0, std::optional<int64_t> keys = std::nullopt)
{
    Totals t(metres, ClickTotals { left, 0, 0 }, scrollM, 0);
    t.keyPresses = keys;
    return t;
}

} // namespace

// --- The one percent rule ----------------------------------------------------------

namespace {

struct PercentRow {
    const char* name;
    double fraction;
    bool earned;
    int percent;
};

class BadgeProgressPercent : public ::testing::TestWithParam<PercentRow> { };

} // namespace

TEST_P(BadgeProgressPercent, GuardedFloorBelowAHundredUntilEarned)
{
    // Only the fraction and the earned result are set, as percent() is tested on those two alone.
    BadgeProgress progress;
    progress.fraction = GetParam().fraction;
    if (GetParam().earned)
        progress.earned = resultOf("dist-10m", "2024-03-01");
    EXPECT_EQ(progress.percent(), GetParam().percent);
    EXPECT_EQ(progress.isEarned(), GetParam().earned);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadgeProgressPercent,
    ::testing::Values(PercentRow { "TwentyNineDespiteRounding", 0.29, false, 29 },
        PercentRow { "FiftySeven", 0.57, false, 57 },
        PercentRow { "AlmostDoneShowsNinetyNine", 0.995, false, 99 },
        PercentRow { "NeverAHundredUnearned", 0.9999999999, false, 99 },
        PercentRow { "FullButUnearned", 1, false, 99 }, PercentRow { "Nothing", 0, false, 0 },
        PercentRow { "NotANumber", std::nan(""), false, 0 },
        PercentRow { "EarnedWithAnyFraction", 0.2, true, 100 }),
    [](const ::testing::TestParamInfo<PercentRow>& info) { return std::string(info.param.name); });

// --- Current values ------------------------------------------------------------------

namespace {

struct ValueRow {
    const char* name;
    std::vector<Walked> stored; // in UTC, tracking since 2024-01-01
    // Without a value there are no live figures for today; the all-round metric is then 0.
    std::optional<Totals> live;
    const char* todayKey;
    BM metric;
    // Lifetime metrics add today to the stored sum, 10000 + 250.5 = 10250.5. Day metrics take the
    // larger of the best stored day and today: 800 against 1200 gives 1200, 800 against 600 stays
    // 800.
    double expected;
};

// The run rows treat today as still open. Four stored days up to 13 March become 5 on the 14th
// with 500 m, and remain 4 with 499 m, so the active threshold includes 500 and a short today does
// not break the run. Sunday the 10th is among the four: a weekend day with activity counts, while
// one without is merely skipped.
class BadgeEngineCurrentValue : public ::testing::TestWithParam<ValueRow> { };

} // namespace

// A missed working day ends a run. Stored days on 11 and 12 March leave Wednesday the 13th empty,
// so on the 14th a today of 500 m starts again at 1 and one of 100 m gives 0. Thursday and Friday,
// 7 and 8 March, still count as 2 on Monday the 11th even with nothing walked yet, because only
// the weekend lies between.
TEST_P(BadgeEngineCurrentValue, StoredHistoryWithTodaysFigures)
{
    const ValueRow& row = GetParam();
    // Tracking days are the distance between two keys, not a count with both ends: from 1 January
    // to 1 March 2024 is 31 + 29 = 60, and the first day gives 0. A today before the start of
    // tracking also gives 0 rather than a negative number.
    const BadgeInputs inputs = inputsOf(ledgerOf(daysOf(row.stored)), row.todayKey, row.live);
    EXPECT_DOUBLE_EQ(BadgeEngine::currentValue(row.metric, inputs), row.expected);
}

// 2024-03-14 is a Thursday; the run days are 2024-03-11 (Monday) to 2024-03-14.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeEngineCurrentValue,
    ::testing::Values(ValueRow { "LifetimeAddsToday", { { "2024-03-01", 10000 } }, todayTotals(250.5), "2024-03-05",
                          BM::pointerLifetime, 10250.5 },
        ValueRow { "DayTakesTheLargerToday", { { "2024-03-01", 800 } }, todayTotals(1200), "2024-03-05",
            BM::pointerDay, 1200 },
        ValueRow { "DayKeepsTheLargerStored", { { "2024-03-01", 800 } }, todayTotals(600), "2024-03-05",
            BM::pointerDay, 800 },
        ValueRow { "KeysDayWithoutKeysToday", {}, todayTotals(10), "2024-03-05", BM::keysDay, 0 },
        ValueRow { "KeysLifetimeCountsToday", {}, todayTotals(10, 0, 0, 70), "2024-03-05", BM::keysLifetime, 70 },
        ValueRow { "AllRoundToday", {}, todayTotals(1000, 1500, 200), "2024-03-05", BM::allRoundDay, 1 },
        ValueRow { "AllRoundShortOfClicks", {}, todayTotals(1000, 1499, 200), "2024-03-05", BM::allRoundDay, 0 },
        ValueRow { "AllRoundWithoutToday", {}, std::nullopt, "2024-03-05", BM::allRoundDay, 0 },
        ValueRow { "ActiveDayToday", { { "2024-03-01", 600 } }, todayTotals(500), "2024-03-05", BM::activeDays, 2 },
        ValueRow { "RunEndingYesterdayGrows",
            { { "2024-03-10", 600 }, { "2024-03-11", 600 }, { "2024-03-12", 600 }, { "2024-03-13", 600 } },
            todayTotals(500), "2024-03-14", BM::activeRun, 5 },
        ValueRow { "RunEndingYesterdayHolds",
            { { "2024-03-10", 600 }, { "2024-03-11", 600 }, { "2024-03-12", 600 }, { "2024-03-13", 600 } },
            todayTotals(499), "2024-03-14", BM::activeRun, 4 },
        ValueRow { "RunEndingTwoWorkingDaysAgoRestarts", { { "2024-03-11", 600 }, { "2024-03-12", 600 } },
            todayTotals(500), "2024-03-14", BM::activeRun, 1 },
        ValueRow { "RunEndingTwoWorkingDaysAgoIsGone", { { "2024-03-11", 600 }, { "2024-03-12", 600 } },
            todayTotals(100), "2024-03-14", BM::activeRun, 0 },
        ValueRow { "FridayRunCarriesIntoMonday", { { "2024-03-07", 1200 }, { "2024-03-08", 1200 } }, todayTotals(0),
            "2024-03-11", BM::kmRun, 2 },
        ValueRow {
            "ThursdayRunEndsByMonday", { { "2024-03-07", 1200 } }, todayTotals(1000), "2024-03-11", BM::kmRun, 1 },
        ValueRow { "RunDatedAfterTodayCarriesWhole", { { "2024-03-07", 1200 }, { "2024-03-08", 1200 } },
            todayTotals(0), "2024-03-06", BM::kmRun, 2 },
        ValueRow { "TrackingDaysOnTheFirstDay", {}, std::nullopt, "2024-01-01", BM::trackingDays, 0 },
        ValueRow { "TrackingDaysLater", {}, std::nullopt, "2024-03-01", BM::trackingDays, 60 },
        ValueRow { "TrackingSinceAfterToday", {}, std::nullopt, "2023-12-30", BM::trackingDays, 0 },
        ValueRow { "HeatCoverOnlyFromTheLedger", {}, todayTotals(10), "2024-03-05", BM::heatCover30d, 0 }),
    [](const ::testing::TestParamInfo<ValueRow>& info) { return std::string(info.param.name); });

// Both inputs hold the same stored day and the same today; only the ledger's calendar differs, so
// the weekend has to come from there and not from fixed weekdays.
TEST(BadgeEngine, RunsFollowTheCalendarsWeekend)
{
    // A kilometre day on Thursday 7: on Sunday 10 the run still counts in
    // Jerusalem, where Friday and Saturday are the weekend, but not in UTC,
    // where Friday is a working day.
    BadgeInputs jerusalem
        = inputsOf(ledgerOf(daysOf({ { "2024-03-07", 1200 } }), "2024-01-01", Cal::jerusalem), "2024-03-10");
    EXPECT_EQ(BadgeEngine::currentValue(BM::kmRun, jerusalem), 1); // Friday and Saturday off
    BadgeInputs utc
        = inputsOf(ledgerOf(daysOf({ { "2024-03-07", 1200 } }), "2024-01-01", Cal::utc), "2024-03-10");
    EXPECT_EQ(BadgeEngine::currentValue(BM::kmRun, utc), 0); // Friday is a working day
}

namespace {

struct ContinuesRow {
    const char* name;
    Cal calendar;
    const char* from;
    const char* to;
    bool continues;
};

class BadgeEngineRunContinues : public ::testing::TestWithParam<ContinuesRow> { };

} // namespace

// The second day must come after the first, and each day strictly between them must be a weekend
// day. A day does not continue itself, so the same key cannot lengthen a run twice.
TEST_P(BadgeEngineRunContinues, OnlyWeekendDaysBetween)
{
    const ContinuesRow& row = GetParam();
    EXPECT_EQ(
        BadgeEngine::runContinues(dayKey(row.from), dayKey(row.to), calendarOf(row.calendar)), row.continues);
}

// From Friday 8 to Monday 11 March only Saturday and Sunday lie between; from Thursday the 7th,
// Friday does too and ends the run. With a Friday and Saturday weekend, Sunday the 10th is a
// working day, so Friday to Monday fails there. In Berlin the clocks go forward on 31 March 2024,
// a day of 23 hours, so the step to 1 April only works when calendar days are counted, not blocks
// of 24 hours.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeEngineRunContinues,
    ::testing::Values(ContinuesRow { "FridayToMonday", Cal::utc, "2024-03-08", "2024-03-11", true },
        ContinuesRow { "ThursdayToMonday", Cal::utc, "2024-03-07", "2024-03-11", false },
        ContinuesRow { "NextDay", Cal::utc, "2024-03-12", "2024-03-13", true },
        ContinuesRow { "SameDay", Cal::utc, "2024-03-12", "2024-03-12", false },
        ContinuesRow { "Backwards", Cal::utc, "2024-03-13", "2024-03-12", false },
        ContinuesRow {
            "ThursdayToSundayFridaySaturdayWeekend", Cal::jerusalem, "2024-03-07", "2024-03-10", true },
        ContinuesRow {
            "FridayToMondayFridaySaturdayWeekend", Cal::jerusalem, "2024-03-08", "2024-03-11", false },
        ContinuesRow { "OverTheClockChange", Cal::berlin, "2024-03-29", "2024-04-01", true }),
    [](const ::testing::TestParamInfo<ContinuesRow>& info) { return std::string(info.param.name); });

// --- Evaluation -----------------------------------------------------------------------

TEST(BadgeEngine, StoredResultStaysEarned)
{
    // 5 m stored and 1 m today make a current value of 6, below the 10 metres of dist-10m. The
    // badge can therefore be earned only through its stored result.
    BadgeInputs inputs = inputsOf(ledgerOf(daysOf({ { "2024-03-01", 5 } })), "2024-03-05", todayTotals(1));
    inputs.previous
        = { resultOf("dist-10m", "2024-02-01", 12, true, true), resultOf("dist-50m", "2024-02-02", 3) };
    const std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
    // entryOf gives a null pointer for an id that is not in the list, so this is asserted before
    // the entry is read.
    const BadgeProgress* ten = entryOf(progress, "dist-10m");
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->earned, resultOf("dist-10m", "2024-02-01", 12, true, true));
    EXPECT_EQ(ten->fraction, 1);
    EXPECT_EQ(ten->value, 12); // the stored value, larger than today's 6
    EXPECT_FALSE(ten->isNew);
    EXPECT_EQ(entryOf(progress, "dist-50m")->value, 6); // the current value, larger than the stored 3
}

// "Later" means the position in the list, not the earned day: when an id occurs twice, its last
// entry wins.
TEST(BadgeEngine, OfTwoStoredResultsOfOneIdTheLaterCountsInAnyOrderOfTheList)
{
    BadgeInputs inputs = inputsOf(ledgerOf(daysOf({ { "2024-03-01", 5 } })), "2024-03-05", todayTotals(1));
    const BadgeResult first = resultOf("dist-10m", "2024-02-01", 12, true);
    const BadgeResult later = resultOf("dist-10m", "2024-02-03", 14, true);
    const BadgeResult other = resultOf("dist-50m", "2024-02-02", 60);
    // In id order, with the two of one id side by side; then out of id order.
    const std::vector<std::vector<BadgeResult>> lists { { first, later, other }, { other, first, later },
        { later, other, first } };
    // In the third list the result of 1 February stands after the one of 3 February, so the older
    // day is the one that counts. The first two lists end with the result of the 3rd.
    const std::vector<BadgeResult> counted { later, later, first };
    for (size_t i = 0; i < lists.size(); ++i) {
        inputs.previous = lists[i];
        const std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
        EXPECT_EQ(entryOf(progress, "dist-10m")->earned, counted[i]) << i;
        EXPECT_EQ(entryOf(progress, "dist-50m")->earned, other) << i;
        EXPECT_EQ(entryOf(progress, "dist-100m")->earned, std::nullopt) << i;
    }
}

// --- Following today's figures ----------------------------------------------------------------

namespace {

// The history: 600 m on 1 March and 500 m on 13 March (dist-1km crossed on
// the 13th); today is the 14th. `from` and `to` are today's figures before
// and after.
struct FollowRow {
    const char* name;
    Totals from;
    Totals to;
    std::vector<BadgeResult> previous;
    // The defaults let a row leave out its last members; only rows that move today or switch the
    // keyboard off spell them out.
    const char* todayKey = "2024-03-14";
    bool keyboardOn = true;
};

class BadgeEngineFollow : public ::testing::TestWithParam<FollowRow> { };

} // namespace

// Evaluates once with the old figures, follows each entry to the new ones, and demands the same
// result as a fresh evaluation. Any rule added to evaluate for something that changes during the
// day therefore has to be matched in follow.
TEST_P(BadgeEngineFollow, BringsEachEntryToWhatAFullEvaluationGives)
{
    const FollowRow& row = GetParam();
    BadgeInputs inputs = inputsOf(
        ledgerOf(daysOf({ { "2024-03-01", 600 }, { "2024-03-13", 500 } })), row.todayKey, row.from);
    inputs.previous = row.previous;
    inputs.keyboardOn = row.keyboardOn;
    inputs.badgesSince = dayKey("2024-03-10");
    // Taken before today's figures change and used again afterwards, so anything it kept from the
    // old figures would show up as a difference below.
    const BadgeEngine::Lookup lookup = BadgeEngine::lookup(inputs);
    std::vector<BadgeProgress> followed = BadgeEngine::evaluate(inputs, lookup);
    EXPECT_EQ(followed, BadgeEngine::evaluate(inputs));
    // Entries and lookup are paired by index in the loop below, so both must have the same length.
    ASSERT_EQ(followed.size(), lookup.entries.size());

    inputs.today = row.to;
    // follow changes the entry in place and expects the metric's current value worked out from the
    // new figures, which is why inputs.today is replaced first.
    for (size_t i = 0; i < followed.size(); ++i)
        BadgeEngine::follow(followed[i], lookup.entries[i], inputs,
            BadgeEngine::currentValue(lookup.entries[i].definition->metric, inputs));
    const std::vector<BadgeProgress> full = BadgeEngine::evaluate(inputs);
    ASSERT_EQ(followed.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_TRUE(followed[i] == full[i])
            << full[i].id.toStdString() << ": value " << followed[i].value << " for " << full[i].value
            << ", fraction " << followed[i].fraction << " for " << full[i].fraction << ", earned "
            << followed[i].earned.has_value() << " for " << full[i].earned.has_value() << ", new "
            << followed[i].isNew << " for " << full[i].isNew << ", hidden " << followed[i].isHidden << " for "
            << full[i].isHidden;
}

// The history holds 600 + 500 = 1100 m. In CrossingToday the total goes from 4900 to 5000 and just
// reaches dist-5km. BackBelowTheThreshold goes the other way, from 5000 to 1110, so following must
// also withdraw a badge that rested only on today's figures, while StoredResultsKeepTheirValue
// starts from badges already stored.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeEngineFollow,
    ::testing::Values(FollowRow { "Creeping", todayTotals(100, 3, 1, 10), todayTotals(101, 4, 1.5, 12) },
        // dist-5km, click-1 and the secret click-other-1 cross today.
        FollowRow { "CrossingToday", todayTotals(3800), Totals(3900, ClickTotals { 1, 0, 1 }, 0, 0, 0) },
        FollowRow { "BackBelowTheThreshold", Totals(3900, ClickTotals { 1, 0, 1 }, 0, 0, 400),
            todayTotals(10, 0, 0, 0) },
        FollowRow { "StoredResultsKeepTheirValue", todayTotals(10, 1), todayTotals(9000, 150),
            { resultOf("click-100", "2024-03-02", 104),
                resultOf("dist-5km", "2024-03-02", 5002, true, true) } },
        FollowRow { "KeysCountedFromNone", todayTotals(10), todayTotals(10, 0, 0, 450) },
        FollowRow {
            "KeyboardOff", todayTotals(10, 0, 0, 10), todayTotals(20, 0, 0, 450), {}, "2024-03-14", false },
        // The ledger's crossing of the 13th is ignored on the 12th.
        FollowRow { "CrossingAfterToday", todayTotals(0), todayTotals(400), {}, "2024-03-12" }),
    [](const ::testing::TestParamInfo<FollowRow>& info) { return std::string(info.param.name); });

TEST(BadgeEngine, CrossingsUpToTodayEarnOnTheirDay)
{
    // Tracking since 2024-02-10: 30 tracking days cross on 2024-03-11, after
    // today; 10 metres were crossed on 2024-03-01.
    BadgeInputs inputs
        = inputsOf(ledgerOf(daysOf({ { "2024-03-01", 15 } }), "2024-02-10"), "2024-03-05", todayTotals(40));
    // The total is 15 + 40 = 55. The ledger alone passes 10 m on 1 March, so dist-10m is earned
    // that day with the 15 m reached then, while its value shows the current 55. Passing 50 m
    // takes today's share, so dist-50m is dated today. For dist-100m the fraction is 55 / 100.
    const std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
    const BadgeProgress* ten = entryOf(progress, "dist-10m");
    EXPECT_EQ(ten->earned, resultOf("dist-10m", "2024-03-01", 15, true));
    EXPECT_TRUE(ten->isNew);
    EXPECT_EQ(ten->value, 55);
    // Reached today: earned on today's key with the current value.
    EXPECT_EQ(entryOf(progress, "dist-50m")->earned, resultOf("dist-50m", "2024-03-05", 55, false));
    // Below the threshold: a fraction just short of it.
    EXPECT_EQ(entryOf(progress, "dist-100m")->earned, std::nullopt);
    EXPECT_DOUBLE_EQ(entryOf(progress, "dist-100m")->fraction, 0.55);
    // The tracking-days crossing lies after today: not earned.
    const BadgeProgress* month = entryOf(progress, "life-month");
    // From 10 February to 5 March are 24 days, short of the 30 needed. crossingDay still reports
    // 11 March because it reads only the ledger; evaluate is what holds a crossing back until
    // today reaches it.
    EXPECT_EQ(month->earned, std::nullopt);
    EXPECT_DOUBLE_EQ(month->value, 24);
    EXPECT_EQ(BadgeEngine::crossingDay(definitionOf("life-month"), inputs.ledger)->day, dayKey("2024-03-11"));
}

namespace {

struct RetroRow {
    const char* name;
    const char* crossedOn; // the stored day of 15 metres
    const char* badgesSince; // none: today
    bool retroactive;
};

class BadgeEngineRetroactive : public ::testing::TestWithParam<RetroRow> { };

} // namespace

// A crossing is retroactive when its day lies strictly before the since day, and today stands in
// when there is none. With today at 5 March, a crossing on the 4th is marked and one on the 5th is
// not; with a since day of the 3rd, the 2nd is marked and the 3rd is not.
TEST_P(BadgeEngineRetroactive, MarkedAgainstTheBadgesSinceDay)
{
    const RetroRow& row = GetParam();
    BadgeInputs inputs = inputsOf(ledgerOf(daysOf({ { row.crossedOn, 15 } })), "2024-03-05");
    inputs.badgesSince = optDay(row.badgesSince);
    const std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
    ASSERT_TRUE(entryOf(progress, "dist-10m")->earned);
    EXPECT_EQ(entryOf(progress, "dist-10m")->earned->retroactive, row.retroactive);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadgeEngineRetroactive,
    ::testing::Values(RetroRow { "CrossedYesterdayWithoutASinceDay", "2024-03-04", nullptr, true },
        RetroRow { "CrossedTodayWithoutASinceDay", "2024-03-05", nullptr, false },
        RetroRow { "CrossedBeforeTheSinceDay", "2024-03-02", "2024-03-03", true },
        RetroRow { "CrossedOnTheSinceDay", "2024-03-03", "2024-03-03", false }),
    [](const ::testing::TestParamInfo<RetroRow>& info) { return std::string(info.param.name); });

// The base level was reached on 20 January, well before today and with no since day set. A
// distance badge crossed then would be marked retroactive; a month badge takes the day over but
// not the mark.
TEST(BadgeEngine, MonthBadgesAreNeverRetroactive)
{
    ChallengeResult reached;
    reached.month = monthKey("2024-01");
    reached.level = ChallengeLevel::base;
    reached.baseReachedDay = dayKey("2024-01-20");
    const BadgeInputs inputs
        = inputsOf(ledgerOf({}, "2024-01-01", Cal::utc, BadgeHeatFacts::empty(), { reached }), "2024-03-05");
    const std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
    const BadgeProgress* first = entryOf(progress, "month-first");
    ASSERT_TRUE(first->earned);
    EXPECT_EQ(first->earned->earnedDay, dayKey("2024-01-20"));
    EXPECT_FALSE(first->earned->retroactive);
}

// Two ways of not showing a badge are told apart: a secret one stays in the list with isHidden set
// and is left out of the total, while key badges are missing from the list altogether when the
// keyboard is off.
TEST(BadgeEngine, SecretBadgesHideUntilEarnedAndKeyBadgesLeaveWithTheKeyboard)
{
    std::vector<DayTotal> days { dayTotal("2024-03-01", clicks(10)) };
    BadgeInputs inputs = inputsOf(ledgerOf(days), "2024-03-05");
    std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
    EXPECT_EQ(entryOf(progress, "keys-400"), nullptr);
    const BadgeProgress* other = entryOf(progress, "click-other-1");
    EXPECT_TRUE(other->isHidden);
    const BadgeEngine::Counts off = BadgeEngine::counts(progress);
    EXPECT_EQ(static_cast<size_t>(off.total + 3), progress.size()); // three secret badges hidden

    // Earned, the secret badge shows and counts.
    inputs.today = clicks(0, 0, 1);
    inputs.keyboardOn = true;
    // The new list replaces the one that the earlier pointers refer to, so each entry is looked up
    // again.
    progress = BadgeEngine::evaluate(inputs);
    EXPECT_FALSE(entryOf(progress, "click-other-1")->isHidden);
    EXPECT_NE(entryOf(progress, "keys-400"), nullptr);
    EXPECT_EQ(progress.size(), BadgeCatalog::bundled().size());
    // One more for the secret badge now shown, and seven that come in with the keyboard.
    EXPECT_EQ(BadgeEngine::counts(progress).total, off.total + 1 + 7);
}

TEST(BadgeEngine, NextUpAndCounts)
{
    // Sets the definition as well as the id, since the ranking needs a badge's tier and whether it
    // is secret. Hidden is a flag of its own here, so click-other-1 is secret without being
    // hidden.
    const auto entry = [](const char* id, double fraction, bool earned = false, bool hidden = false) {
        BadgeProgress p;
        p.definition = definitionOf(id);
        p.id = p.definition.id;
        p.fraction = fraction;
        if (earned)
            p.earned = resultOf(id, "2024-03-01");
        p.isHidden = hidden;
        return p;
    };
    // dist-344km is a legend, dist-10m a spark; click-other-1 is secret.
    const std::vector<BadgeProgress> list { entry("dist-344km", 0.5), entry("dist-10m", 0.5),
        entry("dist-50m", 0.9), entry("dist-100m", 0.1), entry("click-other-1", 0.95),
        entry("dist-1km", 1, true), entry("keys-400", 1, true), entry("click-1", 1, true),
        entry("explore-two-displays", 0.2, false, true) };
    // Ordered by fraction, highest first. The two at 0.5 are settled by tier: the spark comes
    // before the legend although the legend stands first in the list. The secret badge is passed
    // over despite its 0.95.
    const std::vector<BadgeProgress> next = BadgeEngine::nextUp(list, 3);
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[0].id, QStringLiteral("dist-50m"));
    EXPECT_EQ(next[1].id, QStringLiteral("dist-10m"));
    EXPECT_EQ(next[2].id, QStringLiteral("dist-344km"));
    EXPECT_TRUE(BadgeEngine::nextUp(list, 0).empty());
    EXPECT_EQ(BadgeEngine::nextUp(list, 10).size(), 4u); // never the secret, hidden or earned ones
    // Nine entries less the hidden one make 8, and 3 of them are earned. The secret but unhidden
    // click-other-1 counts here, though nextUp leaves it out.
    EXPECT_EQ(BadgeEngine::counts(list), (BadgeEngine::Counts { 3, 8, 2 }));
}

TEST(BadgeEngine, ProgressEqualityHasEveryField)
{
    const BadgeInputs inputs = inputsOf(ledgerOf(daysOf({ { "2024-03-01", 15 } })), "2024-03-05");
    // The evaluated list is a temporary that ends with this statement, so the entry is copied out
    // rather than kept as a pointer.
    BadgeProgress a = *entryOf(BadgeEngine::evaluate(inputs), "dist-10m");
    BadgeProgress b = a;
    // Changes one flag and nothing else, so an equality that left isNew out would fail here. The
    // comparisons in the follow test depend on it to notice such a difference.
    b.isNew = !a.isNew;
    EXPECT_FALSE(a == b);
}
