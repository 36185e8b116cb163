// Live figures replace stored ones of the same day, never add to them.
#include "StridelogFeatures/Screens/KeyboardTabModel.h"
#include "StridelogFeatures/LiveState/LiveDay.h"
#include "StridelogFeatures/Screens/ScrollTabModel.h"
#include "StridelogFeatures/Screens/TodayModel.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::enUS;

struct Row {
    const char* day;
    double metres;
};

struct MergeCase {
    const char* name;
    const char* clockToday;
    const char* engineDay; // the snapshot breakdown's day; null for a snapshot without one
    const char* anchor; // the day picked; null for none
    const char* rangeLower; // the range the stored rows were read for
    const char* rangeUpper;
    std::vector<Row> stored;
    double liveMetres; // the snapshot's today: what was saved plus what is not yet
    const char* shown;
    bool liveModels; // whether the shown day's models come from the snapshot
    std::vector<Row> overlaid;
};

LiveSnapshot snapshotOf(const MergeCase& c)
{
    LiveSnapshot s;
    s.today = Totals(c.liveMetres, { 3, 0, 0 }, 1.5, 1);
    s.lifetime = Totals(100000 + c.liveMetres, {}, 0, 0);
    if (c.engineDay) {
        const DayKey day = dayKey(c.engineDay);
        s.todayHours = DayBreakdown(day, { bucket(filedHour(c.engineDay, 9), c.liveMetres, { 3, 0, 0 }, 1.5, 1) }, {},
            std::nullopt);
        s.capturedAt = at((std::string(c.engineDay) + "T23:59:59Z").c_str());
    }
    return s;
}

std::vector<DayTotal> rowsOf(const std::vector<Row>& rows)
{
    std::vector<DayTotal> result;
    for (const Row& row : rows)
        result.push_back(dayTotal(row.day, row.metres));
    return result;
}

class LiveMerge : public ::testing::TestWithParam<MergeCase> { };

TEST_P(LiveMerge, ReplacesNeverAdds)
{
    const MergeCase& c = GetParam();
    const std::optional<LiveSnapshot> live = snapshotOf(c);
    const DayKey today = dayKey(c.clockToday);
    const std::optional<DayKey> anchor = c.anchor ? std::optional(dayKey(c.anchor)) : std::nullopt;

    const DayKey shown = LiveDay::shownDay(anchor, today, live);
    EXPECT_EQ(shown, dayKey(c.shown));
    const std::optional<DayBreakdown> breakdown = LiveDay::breakdown(shown, live);
    EXPECT_EQ(breakdown.has_value(), c.liveModels);

    const DayKey liveDay = LiveDay::currentDay(today, live);
    const DayRange range { dayKey(c.rangeLower), dayKey(c.rangeUpper) };
    const std::vector<DayTotal> merged = LiveDay::overlay(rowsOf(c.stored), DayTotal { liveDay, live->today }, range);
    ASSERT_EQ(merged.size(), c.overlaid.size());
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].day, dayKey(c.overlaid[i].day)) << i;
        EXPECT_EQ(merged[i].totals.distanceM, c.overlaid[i].metres) << i;
    }

    if (c.liveModels) {
        // The page models of the shown day head with the live totals, not the
        // stored row plus the live one.
        const TodayModel todayModel = *TodayModel::live(*live, {}, Units::metric, calendarUTC, enUS);
        EXPECT_EQ(todayModel.totals.distanceM, c.liveMetres);
        // The Scroll tab's week: the stored rows of the live day's seven days
        // with the live day put in place.
        const std::vector<DayTotal> week = LiveDay::overlay(rowsOf(c.stored), DayTotal { liveDay, live->today },
            HistoryAggregation::last7DaysRange(liveDay, calendarUTC));
        const ScrollTabModel scroll = *ScrollTabModel::live(*live, week, Units::metric, calendarUTC, enUS);
        EXPECT_EQ(scroll.metres, 1.5);
        EXPECT_EQ(scroll.last7Days.back().totals.scrollM, 1.5);
        EXPECT_EQ(scroll.last7Days.back().totals.distanceM, c.liveMetres);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveMerge,
    ::testing::Values(
        // 400 m saved, 100 m more counted since: the day shows 500, not 900.
        MergeCase { "sameDay", "2026-10-15", "2026-10-15", nullptr, "2026-10-09", "2026-10-15",
            { { "2026-10-14", 250 }, { "2026-10-15", 400 } }, 500, "2026-10-15", true,
            { { "2026-10-14", 250 }, { "2026-10-15", 500 } } },
        // Past midnight by the clock, but the engine is still on the 15th.
        MergeCase { "midnightEngineBehind", "2026-10-16", "2026-10-15", nullptr, "2026-10-10", "2026-10-16",
            { { "2026-10-15", 900 } }, 1000, "2026-10-15", true, { { "2026-10-15", 1000 } } },
        // The engine rolled over and saved the 15th; the 16th has no stored row yet.
        MergeCase { "midnightEngineRolledOver", "2026-10-16", "2026-10-16", nullptr, "2026-10-10",
            "2026-10-16", { { "2026-10-15", 1000 } }, 3, "2026-10-16", true,
            { { "2026-10-15", 1000 }, { "2026-10-16", 3 } } },
        // A day picked after a midnight the engine has not passed yet.
        MergeCase { "pickedAheadOfTheEngine", "2026-10-16", "2026-10-15", "2026-10-16", "2026-10-16",
            "2026-10-16", {}, 1000, "2026-10-15", true, {} },
        // A past day picked: its stored figures stand; the live day only
        // replaces its own row where the range reaches it.
        MergeCase { "pastDayPicked", "2026-10-15", "2026-10-15", "2026-10-12", "2026-10-12", "2026-10-12",
            { { "2026-10-12", 700 }, { "2026-10-15", 400 } }, 500, "2026-10-12", false,
            { { "2026-10-12", 700 }, { "2026-10-15", 400 } } },
        MergeCase { "pastWeekReachingToday", "2026-10-15", "2026-10-15", "2026-10-12", "2026-10-09",
            "2026-10-15", { { "2026-10-12", 700 }, { "2026-10-15", 400 }, { "2026-10-15", 50 } }, 500, "2026-10-12",
            false, { { "2026-10-12", 700 }, { "2026-10-15", 500 } } },
        // Without a breakdown the clock decides and no live model is built.
        MergeCase { "noBreakdown", "2026-10-15", nullptr, "2026-10-20", "2026-10-09", "2026-10-15",
            { { "2026-10-16", 5 } }, 500, "2026-10-15", false, { { "2026-10-15", 500 }, { "2026-10-16", 5 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveDayLists, OverlayEdges)
{
    const DayRange range { dayKey("2026-10-09"), dayKey("2026-10-15") };
    const DayTotal live = dayTotal("2026-10-15", 9);
    EXPECT_EQ(LiveDay::overlay({}, live, range), (std::vector<DayTotal> { live }));
    // Outside the range: unchanged, even with a row of that day.
    const std::vector<DayTotal> outside { dayTotal("2026-10-20", 1) };
    EXPECT_EQ(LiveDay::overlay(outside, dayTotal("2026-10-20", 9), range), outside);
    EXPECT_EQ(LiveDay::overlay({ dayTotal("2026-10-10", 1) }, live, range),
        (std::vector<DayTotal> { dayTotal("2026-10-10", 1), live }));
}

TEST(LiveDayRecords, TodayTakesOnlyWhatItBeats)
{
    Records stored;
    stored.longestDay = dayTotal("2026-09-01", 500);
    stored.mostClicks = DayTotal { dayKey("2026-09-02"), Totals(0, { 5, 5, 0 }, 0, 0) };
    stored.mostScroll = dayTotal("2026-09-03", 0, 0, 20);
    stored.mostKeys = DayTotal { dayKey("2026-09-04"), Totals() }; // no key count: counts as 0
    stored.longestScrollSession = Records::ScrollSessionRecord { dayKey("2026-09-05"), 3 };
    stored.bestWeek = Records::WeekRecord { dayKey("2026-08-31"), 1 };

    const DayTotal tie { dayKey("2026-10-15"), Totals(500, { 10, 0, 0 }, 20, 0, std::nullopt) };
    const Records kept = LiveDay::records(stored, tie, 3);
    EXPECT_EQ(kept, stored); // ties and an absent key count leave every record

    const DayTotal beats { dayKey("2026-10-15"), Totals(501, { 10, 1, 0 }, 21, 0, 1) };
    const Records taken = LiveDay::records(stored, beats, 3.5);
    EXPECT_EQ(taken.longestDay, beats);
    EXPECT_EQ(taken.mostClicks, beats);
    EXPECT_EQ(taken.mostScroll, beats);
    EXPECT_EQ(taken.mostKeys, beats);
    EXPECT_EQ(taken.longestScrollSession, (Records::ScrollSessionRecord { dayKey("2026-10-15"), 3.5 }));
    EXPECT_EQ(taken.bestWeek, stored.bestWeek);

    // Nothing stored: only values above 0 become records.
    EXPECT_EQ(LiveDay::records(Records::empty(), DayTotal { dayKey("2026-10-15"), Totals(0, {}, 0, 0, 0) }, 0),
        Records::empty());
    for (const double bad : { -1.0, std::numeric_limits<double>::infinity(), std::nan("") })
        EXPECT_EQ(LiveDay::records(Records::empty(), tie, bad).longestScrollSession, std::nullopt);
}

TEST(LiveDayLifetime, TotalsComeFromTheSnapshot)
{
    const LifetimeTotals stored { Totals(90000, { 50, 0, 0 }, 10, 4), dayKey("2026-03-01"), 40 };
    LiveSnapshot live;
    live.lifetime = Totals(90500, { 51, 0, 0 }, 10, 4);
    live.today = Totals(500, { 1, 0, 0 }, 0, 0);
    live.todayHours = DayBreakdown::empty(dayKey("2026-10-15"));

    // The store already has today's activity: only the totals change.
    const LifetimeTotals withRow = LiveDay::lifetime(stored, Totals(400, {}, 0, 0), live);
    EXPECT_EQ(withRow.totals, live.lifetime);
    EXPECT_EQ(withRow.daysTracked, 40);
    EXPECT_EQ(withRow.trackingSince, dayKey("2026-03-01"));
    // Nothing of today stored yet (or an empty row): today counts once more.
    EXPECT_EQ(LiveDay::lifetime(stored, std::nullopt, live).daysTracked, 41);
    EXPECT_EQ(LiveDay::lifetime(stored, Totals::zero(), live).daysTracked, 41);
    // Key presses alone are activity.
    live.today = Totals(0, {}, 0, 0, 3);
    EXPECT_EQ(LiveDay::lifetime(stored, std::nullopt, live).daysTracked, 41);
    // An all-zero live day changes neither the count nor the start.
    live.today = Totals::zero();
    live.todayHours = DayBreakdown::empty(dayKey("2026-02-01"));
    const LifetimeTotals idle = LiveDay::lifetime(stored, std::nullopt, live);
    EXPECT_EQ(idle.daysTracked, 40);
    EXPECT_EQ(idle.trackingSince, dayKey("2026-03-01"));
    EXPECT_EQ(idle.totals, live.lifetime);
    // A first day before the stored start (the clock was wrong) moves it.
    live.today = Totals(1, {}, 0, 0);
    EXPECT_EQ(LiveDay::lifetime(stored, std::nullopt, live).trackingSince, dayKey("2026-02-01"));
}

TEST(LiveDayBuilders, NothingWithoutABreakdown)
{
    LiveSnapshot s;
    s.today = Totals(5, {}, 0, 0);
    EXPECT_EQ(TodayModel::live(s, {}, Units::metric, calendarUTC, enUS), std::nullopt);
    EXPECT_EQ(ScrollTabModel::live(s, {}, Units::metric, calendarUTC, enUS), std::nullopt);
    EXPECT_EQ(KeyboardTabModel::live(s, {}, calendarUTC), std::nullopt);
    EXPECT_EQ(LiveDay::currentDay(dayKey("2026-05-02"), s), dayKey("2026-05-02"));
    EXPECT_EQ(LiveDay::breakdown(dayKey("2026-05-02"), s), std::nullopt);
    EXPECT_EQ(LiveDay::shownDay(std::nullopt, dayKey("2026-05-02"), std::nullopt), dayKey("2026-05-02"));

    s.keyboard = KeyboardPermissionState::on(false);
    s.todayHours = DayBreakdown(dayKey("2026-05-01"), {}, { keyHour(filedHour("2026-05-01", 23), 40) }, std::nullopt);
    const KeyboardTabModel keys = *KeyboardTabModel::live(s, { dayTotal("2026-05-01", 0, 0, 0, 10) }, calendarUTC);
    EXPECT_EQ(keys.todayPresses, 40);
    EXPECT_EQ(keys.last7Days.back().totals.keyPresses, 40);
    EXPECT_EQ(keys.state, KeyboardViewState::counting(false));
    EXPECT_EQ(LiveDay::currentDay(dayKey("2026-05-02"), s), dayKey("2026-05-01"));
}

} // namespace
