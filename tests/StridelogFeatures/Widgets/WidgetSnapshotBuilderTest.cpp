/*
 * Feeds hand-made live figures into WidgetSnapshotBuilder and checks the snapshot that comes out
 * field by field. The build tests mostly start from liveAt(), change a few fields and go through
 * built(), which holds the other inputs constant, so a changed result can be traced to the changed
 * field. The challenge tests call challenge() directly, with progress that ChallengeEngine
 * evaluated from a few scrolled days. Every builder call is handed its time, and the challenge
 * calls a calendar too, so expected days and months can stand as literals.
 */
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"
#include "TestSupport/QtPrinters.h"
#include "WidgetFeedFixtures.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
// Five seconds past noon, later than the capture times of the live snapshots built with it, so
// copying the live time by mistake would show in capturedAt.
const Instant now = at("2027-06-15T12:00:05Z");

// Leaves only the live snapshot and the rate to the caller. The default rate of 12 is positive and
// finite, so it comes back unchanged as long as the snapshot is not paused.
WidgetSnapshot built(const LiveSnapshot& live, double rate = 12)
{
    return WidgetSnapshotBuilder::build(live, now, Units::imperial, rate, dayKey("2026-02-01"), std::nullopt);
}

} // namespace

TEST(WidgetSnapshotBuild, CopiesTheLiveFiguresStampedWithTheTimeOfBuilding)
{
    // Captured 65 seconds before `now`; with equal times the capturedAt check could not tell which
    // one was used.
    const LiveSnapshot live = liveAt("2027-06-15T11:59:00Z");
    const WidgetSnapshot s = built(live);
    EXPECT_EQ(s.version, 1);
    EXPECT_EQ(s.capturedAt, now); // not the live snapshot's older capture time
    EXPECT_EQ(s.units, Units::imperial);
    EXPECT_FALSE(s.isPaused);
    EXPECT_EQ(s.keyboard, KeyboardAvailability::on);
    EXPECT_EQ(s.today, live.today);
    EXPECT_EQ(s.lifetime, live.lifetime);
    EXPECT_EQ(s.week, live.week);
    EXPECT_EQ(s.todayRateMPerMin, 12);
    EXPECT_EQ(s.trackingSince, dayKey("2026-02-01"));
    EXPECT_FALSE(s.language);
    EXPECT_FALSE(s.challenge);
}

TEST(WidgetSnapshotBuild, MergesTheWeekPerDayAndKeepsTheLatestSeven)
{
    // The fixture's own week is cleared below, so the merged sums hold nothing but the entries
    // pushed here.
    LiveSnapshot live = liveAt("2027-06-15T12:00:00Z");
    live.week.clear();
    for (int day = 15; day >= 7; --day) // nine days, newest first
        live.week.push_back(dayTotal(QStringLiteral("2027-06-%1").arg(day, 2, 10, QLatin1Char('0')).toLatin1().constData(), metres(day)));
    // A second entry for 15 June, whose 100 m join the loop's 15 m to make the 115 m expected at
    // the back. Merging has to come before the cut to seven: the latest seven of the ten raw
    // entries would cover only six days, 10 to 15 June, because the 15th would take two places.
    live.week.push_back(dayTotal("2027-06-15", metres(100)));
    const WidgetSnapshot s = built(live);
    ASSERT_EQ(s.week.size(), 7u);
    // Nine distinct days less the two oldest, 7 and 8 June. The result runs oldest first, the
    // reverse of the input.
    EXPECT_EQ(s.week.front(), dayTotal("2027-06-09", metres(9)));
    EXPECT_EQ(s.week.back(), dayTotal("2027-06-15", metres(115)));
}

// One permission state with the availability the widgets are told and whether the key counts stay
// in the snapshot.
struct KeyboardCase {
    const char* name;
    KeyboardPermissionState permission;
    KeyboardAvailability availability;
    bool keysKept;
};

class WidgetSnapshotKeyboard : public testing::TestWithParam<KeyboardCase> { };

TEST_P(WidgetSnapshotKeyboard, WithholdsKeyPressesOnlyWhileKeysAreUnavailable)
{
    const KeyboardCase& c = GetParam();
    LiveSnapshot live = liveAt("2027-06-15T12:00:00Z");
    live.keyboard = c.permission;
    // Puts a known count into the week, so that its absence afterwards means it was taken out and
    // not that it was never there.
    live.week.front().totals.keyPresses = 300;
    const WidgetSnapshot s = built(live);
    EXPECT_EQ(s.keyboard, c.availability);
    // A withheld count is an empty optional, not 0, which keeps "not known" apart from "no key
    // pressed". The rule covers today, the lifetime and each day of the week alike.
    EXPECT_EQ(s.today.keyPresses.has_value(), c.keysKept);
    EXPECT_EQ(s.lifetime.keyPresses.has_value(), c.keysKept);
    for (const DayTotal& day : s.week)
        EXPECT_EQ(day.totals.keyPresses.has_value(), c.keysKept);
    // Withholding touches the key counts alone; the distance has to come through in every row.
    EXPECT_EQ(s.today.distanceM, live.today.distanceM);
}

// Denied and revoked both turn into `paused` and keep what was counted earlier, as `off` does.
// Only `unavailable` strips the counts.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetSnapshotKeyboard,
    testing::Values(KeyboardCase { "on", KeyboardPermissionState::on(true), KeyboardAvailability::on, true },
        KeyboardCase { "unavailable", KeyboardPermissionState::unavailable(), KeyboardAvailability::unavailable, false },
        KeyboardCase { "off", KeyboardPermissionState::off(), KeyboardAvailability::off, true },
        KeyboardCase { "denied", KeyboardPermissionState::denied(), KeyboardAvailability::paused, true },
        KeyboardCase { "revoked", KeyboardPermissionState::revoked(), KeyboardAvailability::paused, true }),
    [](const auto& info) { return std::string(info.param.name); });

// A rate handed to the builder, the paused flag beside it, and the rate the snapshot may carry.
struct RateCase {
    const char* name;
    bool paused;
    double rate;
    double expected;
};

class WidgetSnapshotRate : public testing::TestWithParam<RateCase> { };

TEST_P(WidgetSnapshotRate, OnlyAFinitePositiveRateWhileCounting)
{
    LiveSnapshot live = liveAt("2027-06-15T12:00:00Z");
    live.isPaused = GetParam().paused;
    const WidgetSnapshot s = built(live, GetParam().rate);
    EXPECT_EQ(s.todayRateMPerMin, GetParam().expected);
    EXPECT_EQ(s.isPaused, GetParam().paused);
}

// Zero stands for "do not extrapolate". The odd values need separate care: infinity passes a test
// for being above 0, and NaN compares false with everything, so a guard that only rejects `rate <=
// 0` would let it through.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetSnapshotRate,
    testing::Values(RateCase { "counting", false, 7.5, 7.5 }, RateCase { "paused", true, 7.5, 0 },
        RateCase { "infinite", false, std::numeric_limits<double>::infinity(), 0 }, RateCase { "negative", false, -2, 0 },
        RateCase { "notANumber", false, std::numeric_limits<double>::quiet_NaN(), 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetSnapshotBuild, HeatPreviewOfTheMainDisplay)
{
    LiveSnapshot live = liveAt("2027-06-15T12:00:00Z");
    // The main display comes second in the list, with another one to its left, so simply taking
    // the first entry fails the name check below.
    live.displays = { displayAt(2, { -1920, 0, 1920, 1080 }, "Left"), displayAt(1, { 0, 0, 1440, 900 }, "Built-in Display") };
    std::vector<std::uint16_t> cells(HeatGrid::cellCount, 0);
    // A single non-zero cell makes the grid differ from the empty ones stored next to it, for the
    // clicks layer and for the other display. Choosing the wrong layer or display therefore shows
    // up in the cells.
    cells[5] = 40;
    live.heat[live.displays[1].key][HeatLayer::movement] = *HeatGrid::fromCells(cells);
    live.heat[live.displays[1].key][HeatLayer::clicks] = HeatGrid();
    live.heat[live.displays[0].key][HeatLayer::movement] = HeatGrid();

    WidgetSnapshot s = built(live);
    ASSERT_TRUE(s.mainDisplay);
    EXPECT_EQ(s.mainDisplay->name, QStringLiteral("Built-in Display"));
    // 1440 / 900 = 1.6, width over height.
    EXPECT_EQ(s.mainDisplay->aspect, 1.6);
    EXPECT_EQ(s.mainDisplay->layer, HeatLayer::movement);
    EXPECT_EQ(s.mainDisplay->cells, cells);

    // A main display without heat today still gets an empty preview.
    live.heat.clear();
    // The displays are still set while the heat map is empty, so the preview falls back to a
    // full-length grid of zeros instead of disappearing.
    s = built(live);
    ASSERT_TRUE(s.mainDisplay);
    EXPECT_EQ(s.mainDisplay->cells, std::vector<std::uint16_t>(HeatGrid::cellCount, 0));

    live.displays.clear();
    EXPECT_FALSE(built(live).mainDisplay);

    // Explicit inputs without a grid give no preview even with a display.
    live = liveAt("2027-06-15T12:00:00Z");
    // This overload takes the week, units, keyboard state and rate one by one. Its heat grid
    // argument is optional, and leaving it empty drops the preview, unlike the empty heat map
    // above.
    EXPECT_FALSE(WidgetSnapshotBuilder::build(live, now, live.week, Units::metric, KeyboardAvailability::off, 1, std::nullopt,
        dayKey("2026-02-01"), std::nullopt)
                     .mainDisplay);
}

// atQuit() takes neither a rate nor a challenge, so the snapshot left behind has a rate of 0 and
// no challenge block. The paused flag and the heat preview are still carried over from the live
// snapshot.
TEST(WidgetSnapshotAtQuit, StopsTheWidgetsExtrapolatingAndLeavesTheChallengeOut)
{
    LiveSnapshot live = liveAt("2027-06-15T12:00:00Z");
    live.isPaused = true;
    const WidgetSnapshot s = WidgetSnapshotBuilder::atQuit(live, now, Units::metric, dayKey("2026-02-01"));
    EXPECT_EQ(s.todayRateMPerMin, 0);
    EXPECT_FALSE(s.challenge);
    EXPECT_TRUE(s.isPaused);
    EXPECT_TRUE(s.mainDisplay);
    EXPECT_EQ(s.capturedAt, now);
}

namespace {

// June 2027 with 400 and 100 scrolled, 500 together. daysLeft is overwritten after the evaluation,
// so a caller can try any count without moving the date.
ChallengeProgress juneProgress(int64_t daysLeft)
{
    ChallengeProgress p = ChallengeEngine::evaluate(inputsFor("2027-06", "2027-06-15T12:00:00Z", "2026-01-01",
        { dayTotal("2027-06-02", scrolled(400)), dayTotal("2027-06-03", scrolled(100)) }));
    p.daysLeft = daysLeft;
    return p;
}

} // namespace

TEST(WidgetChallengeBlock, CondensesTheMonthsProgress)
{
    // On 15 June, 16 days are left when today is included: 30 - 15 + 1.
    const ChallengeProgress p = juneProgress(16);
    const std::vector<DayTotal> days { dayTotal("2027-06-02", scrolled(400)), dayTotal("2027-06-03", scrolled(100)) };
    const ChallengeHistory history({}, p, dayKey("2027-06-15"), dayKey("2027-01-01"), false, calendarUTC);
    // The third argument, 3 June, is the day counting starts for the daily bars. It blanks 2 June
    // in `days` but does not reduce `value`, which stays at the 500 of both days.
    const std::optional<WidgetChallenge> block
        = WidgetSnapshotBuilder::challenge(p, days, dayKey("2027-06-03"), history.year(2027), true, now, calendarUTC);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->month, monthKey("2027-06"));
    EXPECT_EQ(block->challengeID, QStringLiteral("2027-06"));
    EXPECT_EQ(block->nameID, QStringLiteral("mountOlympus"));
    EXPECT_EQ(block->glyph, QStringLiteral("mountain.2"));
    EXPECT_EQ(block->metric, ChallengeMetric::scroll);
    EXPECT_EQ(block->value, 500);
    EXPECT_EQ(block->targetBase, 2918);
    EXPECT_EQ(block->targetStretch, 5895);
    // The fraction comes from the two figures above it, 500 of 2918, or about 0.17. That is below
    // the base target, hence the level `none`.
    EXPECT_DOUBLE_EQ(block->fractionOfBase, 500.0 / 2918);
    EXPECT_EQ(block->level, ChallengeLevel::none);
    EXPECT_EQ(block->daysLeft, 15); // the days after today
    EXPECT_FALSE(block->isLastDay);
    EXPECT_FALSE(block->isPartial);
    // One entry for each day of June, so index 1 is 2 June and index 2 is 3 June. The size is
    // asserted first because the next checks index into the vector.
    ASSERT_EQ(block->days.size(), 30u);
    EXPECT_EQ(block->days[1], 0); // before the counting day
    EXPECT_EQ(block->days[2], 100);
    ASSERT_EQ(block->year.size(), 12u);
    // An empty entry means the month has no result to show, while `none` means it was counted and
    // no level reached. July, at index 6, is still to come and is empty too.
    EXPECT_EQ(block->year[0], std::nullopt); // January counted nothing
    EXPECT_EQ(block->year[5], ChallengeLevel::none); // June under way
    EXPECT_EQ(block->year[6], std::nullopt);
    EXPECT_FALSE(block->isOff);
}

// The progress counts today among the days left, the block does not; each row pairs the two
// numbers.
struct DaysLeftCase {
    const char* name;
    int64_t progressDaysLeft;
    int64_t daysLeft;
    bool isLastDay;
};

class WidgetChallengeDaysLeft : public testing::TestWithParam<DaysLeftCase> { };

TEST_P(WidgetChallengeDaysLeft, CountsTheDaysAfterToday)
{
    // With no year given, the block still has twelve entries, all empty.
    const auto block = WidgetSnapshotBuilder::challenge(juneProgress(GetParam().progressDaysLeft), {}, std::nullopt, std::nullopt, true, now, calendarUTC);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->daysLeft, GetParam().daysLeft);
    EXPECT_EQ(block->isLastDay, GetParam().isLastDay);
    EXPECT_EQ(block->year, std::vector<std::optional<ChallengeLevel>>(12, std::nullopt));
}

// The block shows one day less than the progress but never below 0. Both 1 and 0 become 0, so
// isLastDay is what separates the last day from a month that is over.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetChallengeDaysLeft,
    testing::Values(DaysLeftCase { "lastDay", 1, 0, true }, DaysLeftCase { "monthOver", 0, 0, false },
        DaysLeftCase { "twoLeft", 2, 1, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetChallengeBlock, OffOrAbsent)
{
    // The progress is for June but the time is already 1 July, in Berlin as in UTC. The off block
    // takes its month from the time, so it names July.
    const std::optional<WidgetChallenge> off
        = WidgetSnapshotBuilder::challenge(juneProgress(16), {}, std::nullopt, std::nullopt, false, at("2027-07-01T00:30:00Z"), calendarIn("Europe/Berlin"));
    EXPECT_EQ(off, WidgetChallenge::off(monthKey("2027-07")));
    // Switched on but without any progress there is nothing to condense, and the result is no
    // block at all rather than an off block.
    EXPECT_FALSE(WidgetSnapshotBuilder::challenge(std::nullopt, {}, std::nullopt, std::nullopt, true, now, calendarUTC));
}

// Counting that starts with six days or fewer left in the month waits for
// the next month's challenge: the block carries the day it starts.
TEST(WidgetChallengeBlock, BeforeTheFirstChallengeItCarriesTheDayItStarts)
{
    // 28 December leaves four days including today, which is too few, so the first challenge moves
    // across the year's end to 1 January. The block keeps December as its month and carries the
    // January day separately.
    const ChallengeProgress waiting = ChallengeEngine::evaluate(inputsFor("2026-12", "2026-12-28T15:00:00Z", "2026-12-28",
        { dayTotal("2026-12-28", scrolled(250)) }));
    ASSERT_EQ(waiting.firstChallengeStarts, dayKey("2027-01-01"));
    const std::optional<WidgetChallenge> block = WidgetSnapshotBuilder::challenge(waiting,
        { dayTotal("2026-12-28", scrolled(250)) }, dayKey("2026-12-28"), std::nullopt, true, at("2026-12-28T15:00:00Z"),
        calendarUTC);
    EXPECT_EQ(block, WidgetChallenge::upcoming(monthKey("2026-12"), dayKey("2027-01-01")));
    // Switched off, the off block still wins.
    EXPECT_EQ(WidgetSnapshotBuilder::challenge(waiting, {}, std::nullopt, std::nullopt, false, at("2026-12-28T15:00:00Z"),
                  calendarUTC),
        WidgetChallenge::off(monthKey("2026-12")));
}

TEST(WidgetChallengeBlock, AShortYearIsPaddedToTwelveMonths)
{
    // Only three of twelve cells exist. The nine missing months become empty entries, and a missed
    // month becomes `none`, not empty, whatever fraction it reached.
    ChallengeHistory::Year year;
    year.cells.resize(3);
    year.cells[0].state = BadgeState::earnedStretch();
    year.cells[1].state = BadgeState::missed(0.3);
    year.cells[2].state = BadgeState::thisMonth(ChallengeLevel::base, 1.1);
    const auto block = WidgetSnapshotBuilder::challenge(juneProgress(16), {}, std::nullopt, year, true, now, calendarUTC);
    std::vector<std::optional<ChallengeLevel>> expected(12, std::nullopt);
    expected[0] = ChallengeLevel::stretch;
    expected[1] = ChallengeLevel::none;
    expected[2] = ChallengeLevel::base;
    EXPECT_EQ(block->year, expected);
}
