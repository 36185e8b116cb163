// One History page built from stored rows: bars per hour, day or month, the
// total, the summary line, the keys-never-on state, the paging anchors, and
// the page read through the store's read protocol.
#include "StridelogFeatures/History/HistoryModel.h"

#include "HistoryStoreFixture.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::today;

// Fixes today and the UTC calendar and gives every other input a default, so a test names only
// what it varies. The defaults are no rows, a keyboard that is on, and no first tracking day,
// which leaves paging back without a limit.
HistoryModel build(HistoryPeriod period, HistoryMetric metric, const char* anchor,
    const std::vector<DayTotal>& days = {}, const std::vector<HourBucket>& buckets = {},
    const std::vector<KeyHour>& keys = {}, KeyboardAvailability keyboard = KeyboardAvailability::on,
    std::optional<DayKey> since = std::nullopt)
{
    // HistoryModel::build takes hour buckets and key hours before day totals, while this helper
    // takes day totals first. Keep the swap in mind when adding a parameter.
    return HistoryModel::build(period, metric, dayKey(anchor), today, keyboard, since, buckets, keys, days, calendarUTC);
}

// Reduces a page to its bar values in bar order, so a whole week can be compared in one
// expectation. Slots and the current mark are lost and need checks of their own.
std::vector<double> values(const HistoryModel& model)
{
    std::vector<double> result;
    for (const HistoryBar& bar : model.bars())
        result.push_back(bar.value);
    return result;
}

TEST(HistoryModelDay, HourBarsTotalAndBusiestHour)
{
    // The third row has hour 9 too, but of the day before. If rows were matched by hour alone, bar
    // 9 would hold 55 and the total would be 60.
    const HistoryModel model = build(HistoryPeriod::day, HistoryMetric::distance, "2026-10-15", {},
        { bucket(filedHour("2026-10-15", 9), 5), bucket(filedHour("2026-10-15", 14), 5),
            bucket(filedHour("2026-10-14", 9), 50) });
    // An assertion rather than an expectation, because the lines below index into the bars. The
    // count is 24 although only two hours have rows.
    ASSERT_EQ(model.bars().size(), 24u);
    EXPECT_EQ(model.bars()[9].slot, HistoryBar::Slot::hour(9));
    EXPECT_EQ(model.bars()[9].value, 5);
    EXPECT_EQ(model.bars()[14].value, 5);
    EXPECT_EQ(model.total(), 10.0);
    // A tie goes to the earliest hour.
    EXPECT_EQ(model.subline(), HistorySubline::busiestHour(9));
    // No hour bar is ever current, today's included.
    for (const HistoryBar& bar : model.bars())
        EXPECT_FALSE(bar.isCurrent);
    // A day page is a range whose first and last day are both the anchor; ranges include both
    // ends.
    EXPECT_EQ(model.range(), (DayRange { today, today }));
    EXPECT_FALSE(model.keysNeverOn());

    // A day without rows has a known total of 0, not a missing one, but no hour can be called the
    // busiest, so the summary line is absent.
    const HistoryModel quiet = build(HistoryPeriod::day, HistoryMetric::distance, "2026-10-15");
    EXPECT_EQ(quiet.total(), 0.0);
    EXPECT_EQ(quiet.subline(), std::nullopt);
}

TEST(HistoryModelDay, TheMetricChoosesTheValue)
{
    // One bucket carries distance 40, three click counts and scroll 1.5. Clicks are shown as the
    // sum of the three counts: 3 + 2 + 1 = 6.
    const std::vector<HourBucket> buckets { bucket(filedHour("2026-10-12", 8), 40, { 3, 2, 1 }, 1.5) };
    // Key presses come in rows of their own. Filing them under hour 10 rather than 8 shows that
    // the keys page takes its values from these rows and not from the buckets.
    const std::vector<KeyHour> keys { keyHour(filedHour("2026-10-12", 10), 700) };
    const auto of = [&](HistoryMetric metric) {
        return build(HistoryPeriod::day, metric, "2026-10-12", {}, buckets, keys);
    };
    EXPECT_EQ(of(HistoryMetric::distance).bars()[8].value, 40);
    EXPECT_EQ(of(HistoryMetric::clicks).bars()[8].value, 6);
    EXPECT_EQ(of(HistoryMetric::scroll).bars()[8].value, 1.5);
    // Hours without key presses stand at 0 beside an hour that has some.
    EXPECT_EQ(of(HistoryMetric::keys).bars()[8].value, 0);
    EXPECT_EQ(of(HistoryMetric::keys).bars()[10].value, 700);
    EXPECT_EQ(of(HistoryMetric::keys).subline(), HistorySubline::busiestHour(10));
}

TEST(HistoryModelDay, RepeatedAndSkippedHoursOnDaylightSavingDays)
{
    // 25-hour day: 01:00 runs twice in New York on 2026-11-01; both runs are
    // filed under hour 1 and add up in one bar.
    const Calendar newYork = calendarIn("America/New_York");
    // 05:30Z is 01:30 at UTC-4 and 06:30Z is 01:30 again at UTC-5, so both rows get hour 1 and the
    // bar holds 10 + 15 = 25.
    const std::vector<HourBucket> fallBack { bucket(hourAt("2026-11-01T05:30:00Z", newYork), 10),
        bucket(hourAt("2026-11-01T06:30:00Z", newYork), 15) };
    // Calls HistoryModel::build directly because the helper is bound to UTC and to the shared
    // today. Here today is the day after the anchor, so the page is a finished day.
    const HistoryModel longDay = HistoryModel::build(HistoryPeriod::day, HistoryMetric::distance,
        dayKey("2026-11-01"), dayKey("2026-11-02"), KeyboardAvailability::off, std::nullopt, fallBack, {}, {}, newYork);
    ASSERT_EQ(longDay.bars().size(), 24u);
    EXPECT_EQ(longDay.bars()[1].value, 25);
    EXPECT_EQ(longDay.total(), 25.0);
    EXPECT_EQ(longDay.subline(), HistorySubline::busiestHour(1));

    // 23-hour day: 02:00 is skipped on 2026-03-08; its bar stays at 0 and the
    // day still has 24 bars.
    const std::vector<HourBucket> springForward { bucket(hourAt("2026-03-08T06:30:00Z", newYork), 4),
        bucket(hourAt("2026-03-08T07:30:00Z", newYork), 6) };
    // 06:30Z is 01:30 at UTC-5 and 07:30Z is already 03:30 at UTC-4. The two rows are one real
    // hour apart but land in bars 1 and 3.
    const HistoryModel shortDay = HistoryModel::build(HistoryPeriod::day, HistoryMetric::distance,
        dayKey("2026-03-08"), dayKey("2026-03-09"), KeyboardAvailability::off, std::nullopt, springForward, {}, {},
        newYork);
    ASSERT_EQ(shortDay.bars().size(), 24u);
    EXPECT_EQ(shortDay.bars()[1].value, 4);
    EXPECT_EQ(shortDay.bars()[2].value, 0);
    EXPECT_EQ(shortDay.bars()[3].value, 6);
}

TEST(HistoryModelMonth, CurrentMonthAverageAndPaging)
{
    // The anchor is neither the first of the month nor today, so the page must widen it to the
    // whole of October. The rows cover a repeated day (300 + 200), a day of another month (999)
    // and a day stored with 0.
    const HistoryModel model = build(HistoryPeriod::month, HistoryMetric::distance, "2026-10-03",
        { dayTotal("2026-10-02", 100), dayTotal("2026-10-15", 300), dayTotal("2026-10-15", 200),
            dayTotal("2026-09-30", 999), dayTotal("2026-10-10", 0) });
    ASSERT_EQ(model.bars().size(), 31u) << "every day through the month's last day";
    EXPECT_EQ(model.range(), (DayRange { dayKey("2026-10-01"), dayKey("2026-10-31") }));
    // Bars start at the first of the month, so index 14 is the 15th, which is today.
    EXPECT_EQ(model.bars()[14].slot, HistoryBar::Slot::day(today));
    EXPECT_EQ(model.bars()[14].value, 500);
    for (size_t i = 0; i < model.bars().size(); ++i)
        EXPECT_EQ(model.bars()[i].isCurrent, i == 14) << i;
    // 100 + 500; the 999 of September 30 lies outside the range and is left out.
    EXPECT_EQ(model.total(), 600.0);
    // Only days above 0 count: (100 + 500) / 2.
    EXPECT_EQ(model.subline(), HistorySubline::dailyAverage(300));
    // The page already holds today, so there is nothing later to show. Going back leads to the
    // first day of the previous month, whatever day the anchor was.
    EXPECT_EQ(model.nextAnchor(), std::nullopt);
    EXPECT_EQ(model.previousAnchor(), dayKey("2026-09-01"));

    // From a past month the next anchor is the first of the following month, not today, even
    // though that month is the current one. Without rows the total is 0 and there is no average to
    // show.
    const HistoryModel lastMonth = build(HistoryPeriod::month, HistoryMetric::distance, "2026-09-20");
    EXPECT_EQ(lastMonth.nextAnchor(), dayKey("2026-10-01"));
    EXPECT_EQ(lastMonth.subline(), std::nullopt);
    EXPECT_EQ(lastMonth.total(), 0.0);
}

TEST(HistoryModelWeek, RollingWeeksPageBySevenDays)
{
    // Weeks are counted back from today in blocks of seven: October 9 to 15, then October 2 to 8.
    // The anchor of October 5 falls in the second block. The third argument of dayTotal is the
    // click count.
    const HistoryModel model = build(HistoryPeriod::week, HistoryMetric::clicks, "2026-10-05",
        { dayTotal("2026-10-03", 0, 7), dayTotal("2026-10-08", 0, 3) });
    EXPECT_EQ(model.range(), (DayRange { dayKey("2026-10-02"), dayKey("2026-10-08") }));
    EXPECT_EQ(values(model), (std::vector<double> { 0, 7, 0, 0, 0, 0, 3 }));
    // Only the two days with clicks are averaged: (7 + 3) / 2 = 5, not 10 / 7.
    EXPECT_EQ(model.subline(), HistorySubline::dailyAverage(5));
    // Paging moves the first day of the range, not the anchor, by seven days: October 2 becomes
    // September 25 or October 9.
    EXPECT_EQ(model.previousAnchor(), dayKey("2026-09-25"));
    EXPECT_EQ(model.nextAnchor(), dayKey("2026-10-09"));

    // The newest week ends with today, so its last bar is the current one and there is no next
    // page.
    const HistoryModel current = build(HistoryPeriod::week, HistoryMetric::clicks, "2026-10-15");
    EXPECT_EQ(current.range(), (DayRange { dayKey("2026-10-09"), today }));
    EXPECT_EQ(current.nextAnchor(), std::nullopt);
    EXPECT_TRUE(current.bars().back().isCurrent);
}

TEST(HistoryModelWeek, TheWeekIsRollingWhateverDayTheCalendarStartsItsWeeks)
{
    // The calendar's first weekday must have no influence on a rolling week; each setting has to
    // give the same seven days.
    for (const int firstWeekday : { 1, 2, 7 }) {
        const Calendar calendar = calendarUTC.withFirstWeekday(firstWeekday);
        const HistoryModel model = HistoryModel::build(HistoryPeriod::week, HistoryMetric::distance,
            dayKey("2026-10-05"), today, KeyboardAvailability::off, std::nullopt, {}, {}, {}, calendar);
        EXPECT_EQ(model.range(), (DayRange { dayKey("2026-10-02"), dayKey("2026-10-08") })) << firstWeekday;
        EXPECT_EQ(model.bars().size(), 7u);
    }
}

TEST(HistoryModelMonth, MonthsWithDaylightSavingChangesKeepOneBarPerDay)
{
    // New York: a 23-hour day on 2026-03-08 and a 25-hour day on 2026-11-01.
    const Calendar newYork = calendarIn("America/New_York");
    // Today is set in December so that March and November are both finished months, and November
    // still has a next page.
    const DayKey later = dayKey("2026-12-20");
    // Both rows go to each page, and each month keeps only its own. The rows sit on the day right
    // after a clock change, where an offset made by counting 24-hour steps could show.
    const auto month = [&](const char* anchor) {
        return HistoryModel::build(HistoryPeriod::month, HistoryMetric::distance, dayKey(anchor), later,
            KeyboardAvailability::off, std::nullopt, {}, {}, { dayTotal("2026-03-09", 4), dayTotal("2026-11-02", 6) },
            newYork);
    };
    const HistoryModel march = month("2026-03-08");
    ASSERT_EQ(march.bars().size(), 31u);
    // Index 7 is the 23-hour day itself: it keeps its own bar, and March 9 follows at index 8.
    EXPECT_EQ(march.bars()[7].slot, HistoryBar::Slot::day(dayKey("2026-03-08")));
    EXPECT_EQ(march.bars()[8].value, 4);
    const HistoryModel november = month("2026-11-01");
    ASSERT_EQ(november.bars().size(), 30u);
    EXPECT_EQ(november.bars()[1].value, 6);
    EXPECT_EQ(november.nextAnchor(), dayKey("2026-12-01"));
    // A week across the spring change still has seven days.
    const HistoryModel week = HistoryModel::build(HistoryPeriod::week, HistoryMetric::distance, dayKey("2026-03-08"),
        dayKey("2026-03-10"), KeyboardAvailability::off, std::nullopt, {}, {}, {}, newYork);
    // The anchor lies within the last seven days, so the range ends today, March 10, and not on
    // the anchor.
    EXPECT_EQ(week.range(), (DayRange { dayKey("2026-03-04"), dayKey("2026-03-10") }));
    EXPECT_EQ(week.bars().size(), 7u);
}

TEST(HistoryModelPaging, TrackingSinceStopsPagingBack)
{
    // Tracking starts in the middle of September. The month page holding that day is the earliest
    // one, since the page before it would end on August 31.
    const DayKey since = dayKey("2026-09-15");
    EXPECT_EQ(build(HistoryPeriod::month, HistoryMetric::distance, "2026-09-20", {}, {}, {},
                  KeyboardAvailability::on, since)
                  .previousAnchor(),
        std::nullopt);
    EXPECT_EQ(build(HistoryPeriod::day, HistoryMetric::distance, "2026-09-15", {}, {}, {}, KeyboardAvailability::on,
                  since)
                  .previousAnchor(),
        std::nullopt);
    // The limit includes the first tracking day itself: from September 16 one can still go back to
    // the 15th, but from the 15th no further.
    EXPECT_EQ(build(HistoryPeriod::day, HistoryMetric::distance, "2026-09-16", {}, {}, {}, KeyboardAvailability::on,
                  since)
                  .previousAnchor(),
        since);
    // Without a first tracking day there is no limit, and a year page goes back to January 1 of
    // the year before, even from an anchor in March.
    EXPECT_EQ(build(HistoryPeriod::year, HistoryMetric::distance, "2026-03-01").previousAnchor(),
        dayKey("2025-01-01"));
}

TEST(HistoryModelYear, MonthBarsCurrentMonthAndAverage)
{
    // The row of December 31 is one day before the range. Were it let in, the total would be 5400
    // instead of 400.
    const HistoryModel model = build(HistoryPeriod::year, HistoryMetric::distance, "2026-02-11",
        { dayTotal("2026-01-05", 100), dayTotal("2026-03-09", 300), dayTotal("2025-12-31", 5000) });
    ASSERT_EQ(model.bars().size(), 12u);
    // A month bar is identified by the first day of its month.
    EXPECT_EQ(model.bars()[0].slot, HistoryBar::Slot::month(dayKey("2026-01-01")));
    EXPECT_EQ(model.bars()[2].value, 300);
    // The current mark follows today, not the anchor: index 9 is October, while the anchor lies in
    // February.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(model.bars()[i].isCurrent, i == 9) << i;
    EXPECT_EQ(model.bars()[11].value, 0) << "months after today are zero bars";
    EXPECT_EQ(model.total(), 400.0);
    // Only months above 0 count: (100 + 300) / 2 = 200, not 400 / 12.
    EXPECT_EQ(model.subline(), HistorySubline::monthlyAverage(200));
    EXPECT_EQ(model.nextAnchor(), std::nullopt);
}

TEST(HistoryModelYear, KeysSinceTheFirstDayWithKeyPresses)
{
    // The last argument of dayTotal is the key count. A stored 0 on March 3 counts as a day with
    // key figures, while the February row gives none and is passed over. The rows are out of date
    // order, so the earliest day must be searched for, not taken from the first row.
    const HistoryModel model = build(HistoryPeriod::year, HistoryMetric::keys, "2026-10-15",
        { dayTotal("2026-05-01", 10, 0, 0, 9000), dayTotal("2026-03-03", 10, 0, 0, 0),
            dayTotal("2026-02-01", 10) });
    EXPECT_EQ(model.subline(), HistorySubline::keysSince(dayKey("2026-03-03")));
    EXPECT_EQ(model.total(), 9000.0);
    EXPECT_FALSE(model.keysNeverOn());
}

// One case for the keys page. The expected keysNeverOn is true just where the keyboard is not on
// and no key rows exist; either of the two is enough to get an ordinary page.
struct KeysCase {
    const char* name;
    HistoryPeriod period;
    KeyboardAvailability keyboard;
    bool withKeyRows;
    bool keysNeverOn;
};

class HistoryModelKeys : public ::testing::TestWithParam<KeysCase> { };

TEST_P(HistoryModelKeys, NeverOnOnlyWithoutRowsAndWithoutCounting)
{
    const KeysCase& c = GetParam();
    std::vector<KeyHour> keys;
    // This row and the bucket below have distance but no key figure, so they must not pass as
    // proof that keys were once counted.
    std::vector<DayTotal> days { dayTotal("2026-10-14", 50, 2) };
    // Key figures are added in both forms, because a day page is built from key hours and the
    // longer periods from day totals. Each form carries 30, so the expected total is the same for
    // every period.
    if (c.withKeyRows) {
        keys.push_back(keyHour(filedHour("2026-10-14", 11), 30));
        days.push_back(dayTotal("2026-10-13", 0, 0, 0, 30));
    }
    const HistoryModel model = build(c.period, HistoryMetric::keys, "2026-10-14", days,
        { bucket(filedHour("2026-10-14", 9), 50) }, keys, c.keyboard);
    EXPECT_EQ(model.keysNeverOn(), c.keysNeverOn);
    // Never on is shown as missing values, not as zeros: no bars, no total and no summary line.
    if (c.keysNeverOn) {
        EXPECT_TRUE(model.bars().empty());
        EXPECT_EQ(model.total(), std::nullopt);
        EXPECT_EQ(model.subline(), std::nullopt);
    } else {
        EXPECT_FALSE(model.bars().empty());
        // With counting on but nothing pressed, the total is a real 0, which must stay distinct
        // from the missing total above.
        EXPECT_EQ(model.total(), c.withKeyRows ? 30.0 : 0.0);
        // With key rows the summary line depends on the period, so it is checked only where it
        // must be absent.
        if (!c.withKeyRows) {
            EXPECT_EQ(model.subline(), std::nullopt);
        }
    }
    // Paging works either way.
    EXPECT_TRUE(model.previousAnchor().has_value());
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryModelKeys,
    ::testing::Values(KeysCase { "dayOffNoRows", HistoryPeriod::day, KeyboardAvailability::off, false, true },
        KeysCase { "dayOnNoRows", HistoryPeriod::day, KeyboardAvailability::on, false, false },
        KeysCase { "dayOffWithRows", HistoryPeriod::day, KeyboardAvailability::off, true, false },
        KeysCase { "weekPausedNoRows", HistoryPeriod::week, KeyboardAvailability::paused, false, true },
        KeysCase { "monthOffWithRows", HistoryPeriod::month, KeyboardAvailability::off, true, false },
        KeysCase { "yearUnavailableNoRows", HistoryPeriod::year, KeyboardAvailability::unavailable, false, true },
        KeysCase { "yearOnNoRows", HistoryPeriod::year, KeyboardAvailability::on, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryModelValues, MetricValuesAndRawValues)
{
    // Built without a key count. The keys metric then has no value at all, which is how a caller
    // tells not counted from counted as 0.
    const Totals noKeys(12, { 1, 2, 3 }, 4, 1);
    EXPECT_EQ(metricValue(HistoryMetric::keys, noKeys), std::nullopt);
    EXPECT_EQ(metricValue(HistoryMetric::clicks, noKeys), 6.0);
    EXPECT_EQ(metricValue(HistoryMetric::distance, noKeys), 12.0);
    EXPECT_EQ(metricValue(HistoryMetric::scroll, noKeys), 4.0);
    // The match is case-sensitive, and unknown text gives no value rather than a default period.
    EXPECT_EQ(fromRawValue<HistoryPeriod>(QStringLiteral("Week")), std::nullopt);
    EXPECT_EQ(fromRawValue<HistoryPeriod>(QString()), std::nullopt);
    EXPECT_EQ(fromRawValue<HistoryMetric>(QStringLiteral("keys")), HistoryMetric::keys);
    // Unequal values may share a hash in general; this check pins that the kind of slot goes into
    // the hash, since both slots hold the same day.
    EXPECT_NE(qHash(HistoryBar::Slot::day(today)), qHash(HistoryBar::Slot::month(today)));
    EXPECT_NE(HistoryBar::Slot::day(today), HistoryBar::Slot::month(today));
}

class HistoryModelLoad : public HistoryStoreFixture {};

TEST_F(HistoryModelLoad, ReadsOneAfterAnotherAndBuildsTheSamePage)
{
    // The day page reads both kinds of hour rows but no day totals. Although the keyboard is off,
    // the stored key rows still give bar 10 its value.
    const HistoryModel day = await(HistoryModel::load(store, HistoryPeriod::day, HistoryMetric::keys, today, today,
        KeyboardAvailability::off, calendarUTC));
    EXPECT_EQ(memory->reads(),
        (QStringList { QStringLiteral("trackingSince"), QStringLiteral("hours"), QStringLiteral("keyHours") }));
    EXPECT_EQ(day.bars()[10].value, 950);
    EXPECT_EQ(day.previousAnchor(), dayKey("2026-10-14"));

    // Clears the list, so the next expectation sees the reads of the second load only.
    memory->resetReads();
    const HistoryModel week = await(HistoryModel::load(store, HistoryPeriod::week, HistoryMetric::distance, today,
        today, KeyboardAvailability::off, calendarUTC));
    EXPECT_EQ(memory->reads(), (QStringList { QStringLiteral("trackingSince"), QStringLiteral("days") }));
    // The range starts on October 9, so index 4 is October 13 and index 6 is today.
    EXPECT_EQ(values(week), (std::vector<double> { 0, 0, 0, 0, 500, 0, 120 }));
}

TEST_F(HistoryModelLoad, AFailingTrackingSinceEndsTheLoadBeforeOtherReads)
{
    // Fails just the next read of this kind. A failed read is not listed, so the empty list below
    // shows both that trackingSince came first and that nothing followed it.
    store.failNextReads(1, RecordingStore::Read::trackingSince);
    EXPECT_THROW(await(HistoryModel::load(store, HistoryPeriod::month, HistoryMetric::distance, today, today,
                     KeyboardAvailability::on, calendarUTC)),
        RecordingStore::ReadFailed);
    EXPECT_EQ(memory->reads(), QStringList());
}

} // namespace
