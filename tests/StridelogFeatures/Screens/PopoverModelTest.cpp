// The popover's model from a live snapshot, a pause plan and the clocks.
#include "StridelogFeatures/Screens/PopoverModel.h"

#include "ScreenRows.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::enUS;
// The default clock: snapshots are stamped with it and build() uses it as `now`, so a snapshot has
// no age unless a test passes a later moment.
const Instant captured = at("2026-10-15T14:30:00Z");

// The default lifetime has travel, clicks and scroll in it, so isFirstRun stays false unless a
// case passes its own. Totals takes distance, clicks, scroll, sessions and, last, an optional key
// count.
LiveSnapshot snapshot(Totals today, Totals lifetime = Totals(5000, { 10, 0, 0 }, 3, 1))
{
    LiveSnapshot live;
    live.capturedAt = captured;
    live.today = today;
    live.lifetime = lifetime;
    return live;
}

// Builds with no pause running, in metric units, UTC and US English. The pause tests call the
// constructor themselves, as they need another plan and the uptime clock.
PopoverModel build(const LiveSnapshot& live, Instant now = captured)
{
    return PopoverModel(live, PauseState::none(), now, Units::metric, calendarUTC, enUS);
}

TEST(PopoverModel, DistancesComparisonAndCounts)
{
    // The three click counts add up to 1200 + 30 + 4 = 1234, the figure expected in clicksTotal
    // below, while clicksDetail keeps them apart.
    LiveSnapshot live = snapshot(Totals(1234.567, { 1200, 30, 4 }, 12.5, 3, 2700));
    live.keyboard = KeyboardPermissionState::on(false);
    const PopoverModel model = build(live);
    // Distances are cut, not rounded: 1234.567 gives 1,234.56 here and 1,234.5 in the shorter
    // form, where rounding would give 1,234.57 and 1,234.6. A figure on screen thus never runs
    // ahead of the distance travelled.
    EXPECT_EQ(model.distance, (DistanceFormat::Parts { QStringLiteral("1,234.56"), QStringLiteral("m") }));
    EXPECT_EQ(model.distanceShown, (DistanceFormat::Parts { QStringLiteral("1,234.5"), QStringLiteral("m") }));
    EXPECT_EQ(model.progress, Landmarks::progress(1234.567, enUS));
    // The remaining distance is formatted with the shown distance as an input, so the expectation
    // has to pass the short form and not the two-decimal one.
    EXPECT_EQ(model.remainingParts,
        DistanceFormat::remainingParts(model.progress.remaining, Units::metric, model.distanceShown, enUS));
    // Stops the test when the comparison is absent, since the lines below dereference it.
    ASSERT_TRUE(model.comparisonSpoken);
    EXPECT_EQ(model.comparisonSpoken->key, QStringLiteral("common.comparison.spoken"));
    const Landmarks::ComparisonFigures figures = *Landmarks::comparisonFigures(1234.567, enUS);
    // The arguments must stand in the order in which the default text uses them, the multiple
    // before the landmark, or a translated text would swap the two.
    EXPECT_EQ(model.comparisonSpoken->arguments, (QStringList { figures.multiple, figures.landmark.name }));
    EXPECT_EQ(model.comparisonSpoken->defaultValue,
        QStringLiteral("about ") + figures.multiple + QStringLiteral(" times ") + figures.landmark.name);
    EXPECT_EQ(model.clicksTotal, QStringLiteral("1,234"));
    EXPECT_EQ(model.clicksDetail, (PopoverModel::ClickTexts { QStringLiteral("1,200"), QStringLiteral("30"), QStringLiteral("4") }));
    EXPECT_EQ(model.scrollSessions, 3);
    EXPECT_TRUE(model.keys == KeysTile::counting(2700, 2, false));
    EXPECT_FALSE(model.isFirstRun);

    // Today at 0.3 m: no spoken comparison, while the shown one ("Not moved
    // yet", as no landmark compares), the progress and the distances are
    // still filled.
    const PopoverModel still = build(snapshot(Totals(0.3, {}, 0, 0)));
    EXPECT_EQ(still.comparisonSpoken, std::nullopt);
    EXPECT_EQ(still.comparison, QStringLiteral("Not moved yet"));
    EXPECT_FALSE(still.remaining.isEmpty());
    EXPECT_EQ(still.distance.number, QStringLiteral("0.30"));
    // No travel at all: "Not moved yet".
    EXPECT_EQ(build(snapshot(Totals(0, {}, 0, 0))).comparison, QStringLiteral("Not moved yet"));
}

// One lifetime and whether it still counts as a first run; the name becomes the suffix of the
// test's name.
struct FirstRunCase {
    const char* name;
    Totals lifetime;
    bool firstRun;
};

class PopoverFirstRun : public ::testing::TestWithParam<FirstRunCase> { };

// Today's totals are left at zero, so the lifetime alone decides the result.
TEST_P(PopoverFirstRun, EndsWithTravelClicksOrScroll)
{
    EXPECT_EQ(build(snapshot(Totals(), GetParam().lifetime)).isFirstRun, GetParam().firstRun);
}

// Travel ends the first run from 0.5 m on: 0.4 still counts as none. One click of whatever kind or
// 0.01 m of scroll ends it too, but 5000 key presses and 4 scroll sessions do not.
INSTANTIATE_TEST_SUITE_P(Cases, PopoverFirstRun,
    ::testing::Values(FirstRunCase { "newInstall", Totals(), true },
        FirstRunCase { "littleTravel", Totals(0.4, {}, 0, 0), true },
        FirstRunCase { "keysAndSessionsOnly", Totals(0, {}, 0, 4, 5000), true },
        FirstRunCase { "halfAMetre", Totals(0.5, {}, 0, 0), false },
        FirstRunCase { "oneClick", Totals(0, { 0, 0, 1 }, 0, 0), false },
        FirstRunCase { "someScroll", Totals(0, {}, 0.01, 0), false }),
    [](const auto& info) { return std::string(info.param.name); });

// The strip covers 9 to 15 October. It adds stored rows by day, then puts the live totals in place
// of the capture day's row: 900 + 900 + 700 = 2500 m. Adding the stored 650 m as well would give
// 3150 m, and counting 1 October would add another 5000 m.
TEST(PopoverModel, WeekEndsOnTheSnapshotsDayWithItsLiveFigures)
{
    LiveSnapshot live = snapshot(Totals(700, {}, 0, 0));
    live.week = {
        dayTotal("2026-10-10", 900),
        dayTotal("2026-10-12", 400),
        dayTotal("2026-10-12", 500), // two rows of one day add up: 900, a tie with the 10th
        dayTotal("2026-10-15", 650), // today's stored row: replaced, not added to
        dayTotal("2026-10-01", 5000), // outside the seven days
    };
    // `now` already past midnight: the strip still ends on the capture day.
    const PopoverModel model = build(live, at("2026-10-16T00:00:05Z"));
    // The size is asserted first because front() and back() on an empty vector are undefined.
    ASSERT_EQ(model.week.size(), 7u);
    EXPECT_EQ(model.week.front().day, dayKey("2026-10-09"));
    // The last bar is compared whole, so the stored row may not leak into its other figures
    // either.
    EXPECT_EQ(model.week.back(), (DayBar { dayKey("2026-10-15"), Totals(700, {}, 0, 0) }));
    EXPECT_EQ(model.weekTotalParts, (DistanceFormat::Parts { QStringLiteral("2.5"), QStringLiteral("km") }));
    EXPECT_EQ(model.weekTotal, QStringLiteral("2.5 km"));
    EXPECT_EQ(model.todayTotalParts, (DistanceFormat::Parts { QStringLiteral("700"), QStringLiteral("m") }));
    // The 10th and the 12th both hold 900 m; the earlier day wins the tie, and today's 700 m stays
    // below them.
    ASSERT_TRUE(model.weekBusiest);
    EXPECT_EQ(model.weekBusiest->day, dayKey("2026-10-10"));

    // With 0.4 m as the week's best day there is no busiest day, yet the bar keeps the raw 0.4.
    const PopoverModel empty = build(snapshot(Totals(0.4, {}, 0, 0)));
    ASSERT_EQ(empty.week.size(), 7u);
    EXPECT_EQ(empty.week.back().totals.distanceM, 0.4);
    EXPECT_EQ(empty.weekBusiest, std::nullopt);
}

// The limit is inclusive: 299 seconds after failingSince nothing is shown, at 300 the warning
// appears. The kind of the last write error decides only whether a relaunch is suggested:
// corruption does, a retryable error does not.
TEST(PopoverModel, StorageWarningsWaitFiveMinutes)
{
    LiveSnapshot live = snapshot(Totals());
    live.storeHealth.failingSince = captured;
    live.storeHealth.lastWriteError = StoreHealth::WriteError::corruption;
    EXPECT_FALSE(build(live, captured + 299).showsStorageWarning);
    const PopoverModel failing = build(live, captured + 300);
    EXPECT_TRUE(failing.showsStorageWarning);
    EXPECT_TRUE(failing.storageWarningSuggestsRelaunch);
    live.storeHealth.lastWriteError = StoreHealth::WriteError::retryable;
    EXPECT_FALSE(build(live, captured + 300).storageWarningSuggestsRelaunch);

    // The read-only and in-memory flags are reported on their own. With failingSince unset they do
    // not raise the storage warning, however they are combined here.
    LiveSnapshot flags = snapshot(Totals());
    flags.storeHealth.readOnlyNewerSchema = true;
    flags.storeHealth.inMemory = true;
    const PopoverModel model = build(flags);
    EXPECT_TRUE(model.isReadOnly);
    EXPECT_TRUE(model.isInMemory);
    EXPECT_FALSE(model.showsStorageWarning);
}

TEST(PopoverModel, KeysTileFollowsThePermission)
{
    // The snapshot carries 899 presses, but a revoked permission must hide them: the tile is the
    // paused one, with no count. Once the permission is on again, the same snapshot shows its
    // count, and the flag given to on() reaches the tile.
    LiveSnapshot live = snapshot(Totals(0, {}, 0, 0, 899));
    live.keyboard = KeyboardPermissionState::revoked();
    const PopoverModel revoked = build(live);
    EXPECT_TRUE(revoked.keys == KeysTile::paused());
    EXPECT_EQ(revoked.keyboard, KeyboardViewState::revoked());
    live.keyboard = KeyboardPermissionState::on(true);
    EXPECT_TRUE(build(live).keys == KeysTile::counting(899, 0, true));
}

// A pause plan seen at one reading of both clocks. The two are set apart from each other so that a
// case can show which of them ends the pause.
struct PauseCase {
    const char* name;
    PausePlan plan;
    double wallOffset; // seconds from the plan's reference moment
    int64_t uptime; // seconds
    // No value means that no banner may be shown.
    std::optional<PauseBanner::Kind> banner;
};

// The moment that wallOffset counts from in all cases, including those whose plan has no end of
// its own.
const Instant pauseEnd = at("2026-10-15T15:00:00Z");

class PopoverPause : public ::testing::TestWithParam<PauseCase> { };

TEST_P(PopoverPause, BannerWhileThePauseRuns)
{
    const PauseCase& c = GetParam();
    // This constructor takes the uptime beside the wall clock, which a plan with an uptime
    // deadline needs.
    const PopoverModel model(snapshot(Totals()), c.plan, pauseEnd + c.wallOffset, Duration::seconds(c.uptime),
        Units::metric, calendarUTC, enUS);
    if (!c.banner) {
        EXPECT_EQ(model.pause, std::nullopt);
        return;
    }
    ASSERT_TRUE(model.pause);
    EXPECT_EQ(model.pause->kind(), *c.banner);
    // Only a banner of this kind is checked for a time; it must name the planned end, not the
    // present moment.
    if (*c.banner == PauseBanner::Kind::untilTime) {
        EXPECT_EQ(model.pause->timeText(), NumberText::time(pauseEnd, calendarUTC, enUS));
    }
}

// The three plans share one wall-clock end. Only the first also has a deadline in uptime, at 5000
// seconds; the others have nothing but the wall clock to go by.
const PausePlan oneHour { PauseState::until(pauseEnd, PauseIntent::oneHour), Duration::seconds(int64_t { 5000 }) };
const PausePlan oneHourNoDeadline { PauseState::until(pauseEnd, PauseIntent::oneHour), std::nullopt };
const PausePlan tomorrow { PauseState::until(pauseEnd, PauseIntent::untilTomorrow), std::nullopt };

// Both ends are inclusive. At uptime 5000 the pause is over although the wall clock reads two
// hours before the end; at 4999 it runs although the wall clock is two hours past it. Without a
// deadline it runs one second before pauseEnd and is over at pauseEnd itself.
INSTANTIATE_TEST_SUITE_P(Cases, PopoverPause,
    ::testing::Values(
        // The one-hour pause ends by uptime, however the wall clock moved.
        PauseCase { "deadlinePassedClockSetBack", oneHour, -7200, 5000, std::nullopt },
        PauseCase { "deadlineAheadClockSetForward", oneHour, 7200, 4999, PauseBanner::Kind::untilTime },
        PauseCase { "noDeadlineEndsByWallClock", oneHourNoDeadline, 0, 0, std::nullopt },
        PauseCase { "noDeadlineBeforeEnd", oneHourNoDeadline, -1, 0, PauseBanner::Kind::untilTime },
        PauseCase { "untilTomorrowEndsAtItsDate", tomorrow, 0, 0, std::nullopt },
        PauseCase { "untilTomorrowRuns", tomorrow, -1, 0, PauseBanner::Kind::untilTomorrow },
        PauseCase { "untilResumed", PausePlan { PauseState::untilResumed(), std::nullopt }, 0, 0,
            PauseBanner::Kind::indefinite },
        PauseCase { "none", PausePlan::notPaused(), 0, 0, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// Passing a bare PauseState leaves out the uptime, so the same one-hour pause falls back to its
// date: running one second before the end, over at the end. The parameterized cases run under the
// prefix Cases/, so this plain test can share their suite name.
TEST(PopoverPause, PauseStateAloneIsJudgedByTheWallClock)
{
    const PauseState state = PauseState::until(pauseEnd, PauseIntent::oneHour);
    EXPECT_TRUE(PopoverModel(snapshot(Totals()), state, pauseEnd + -1, Units::metric, calendarUTC, enUS).pause);
    EXPECT_FALSE(PopoverModel(snapshot(Totals()), state, pauseEnd, Units::metric, calendarUTC, enUS).pause);
}

} // namespace
