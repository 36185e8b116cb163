// The History chart: future slots, the busiest bar, value-axis ticks and
// their labels, the distance scale and unit, and the empty chart, in en_US and
// de_DE, metric and imperial.
#include "StridelogFeatures/History/HistoryChartModel.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;
using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::today;

// The calendar is fixed to UTC so labels do not depend on the machine's time zone; tests vary only
// the units and the locale.
HistoryText text(Units units = Units::metric, const Locale& locale = enUS)
{
    return HistoryText(units, calendarUTC, locale);
}

// A page of the given bar values: hour slots for a day, day slots from the
// range's first day otherwise.
HistoryModel page(HistoryPeriod period, HistoryMetric metric, const char* anchor, std::vector<double> values)
{
    const DayKey day = dayKey(anchor);
    const DayRange range = HistoryModel::range(period, day, today, calendarUTC);
    std::vector<HistoryBar> bars;
    for (size_t i = 0; i < values.size(); ++i) {
        if (period == HistoryPeriod::day) {
            // Hour slots are never marked current here; the chart gets the current hour as a
            // separate argument.
            bars.push_back({ HistoryBar::Slot::hour(int64_t(i)), values[i], false });
        } else {
            // The result of adding() is dereferenced unchecked, so the anchor must be a day whose
            // range the calendar can step through.
            const DayKey slotDay = *range.lower.adding(int64_t(i), calendarUTC);
            bars.push_back({ HistoryBar::Slot::day(slotDay), values[i], slotDay == today });
        }
    }
    return HistoryModel(period, metric, day, range, std::move(bars), 0.0, std::nullopt, false, std::nullopt,
        std::nullopt);
}

std::vector<double> tickValues(const HistoryChartModel& chart)
{
    std::vector<double> result;
    for (const HistoryChartTick& tick : chart.ticks)
        result.push_back(tick.value);
    return result;
}

QStringList tickLabels(const HistoryChartModel& chart)
{
    QStringList result;
    for (const HistoryChartTick& tick : chart.ticks)
        result << tick.label;
    return result;
}

struct NiceCase {
    const char* name;
    double maximum;
    // The wished number of steps, not of ticks: 3 steps give up to four ticks, as 0 is one of
    // them.
    int64_t count;
    std::vector<double> ticks;
};

class HistoryChartNiceTicks : public ::testing::TestWithParam<NiceCase> { };

TEST_P(HistoryChartNiceTicks, RoundStepsCoverTheMaximum)
{
    // Compares the doubles exactly, which works because the expected steps and their multiples
    // here are exactly representable.
    EXPECT_EQ(HistoryChartModel::niceTicks(GetParam().maximum, GetParam().count), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryChartNiceTicks,
    ::testing::Values(NiceCase { "quarterSteps", 7.3, 3, { 0, 2.5, 5, 7.5 } },
        NiceCase { "exactTop", 10, 3, { 0, 5, 10 } }, NiceCase { "hundreds", 1234, 3, { 0, 500, 1000, 1500 } },
        NiceCase { "belowOne", 0.9, 3, { 0, 0.5, 1 } }, NiceCase { "zero", 0, 3, { 0 } },
        NiceCase { "negative", -3, 3, { 0 } },
        NiceCase { "infinite", std::numeric_limits<double>::infinity(), 3, { 0 } },
        NiceCase { "notANumber", std::numeric_limits<double>::quiet_NaN(), 3, { 0 } },
        NiceCase { "countBelowTwoIsOneStep", 7, 1, { 0, 10 } },
        NiceCase { "twelveThenOneMore", 100, 50, { 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryChartFuture, HoursAfterTheCurrentHourOfToday)
{
    const HistoryModel day = page(HistoryPeriod::day, HistoryMetric::distance, "2026-10-15",
        std::vector<double>(24, 5.0));
    // 14 is the current hour. It has already begun, so the future starts at index 15.
    const HistoryChartModel chart = text().chart(day, today, 14);
    ASSERT_EQ(chart.bars.size(), 24u);
    for (const HistoryChartModel::Bar& bar : chart.bars) {
        EXPECT_EQ(bar.isFuture, bar.index > 14) << bar.index;
        // The model holds 5 in the later hours too; the chart itself replaces the value of a
        // future slot with 0.
        EXPECT_EQ(bar.value, bar.index > 14 ? 0.0 : 5.0) << bar.index;
    }
    EXPECT_EQ(chart.axis, HistoryChartModel::Axis::hour);
    EXPECT_EQ(chart.widthRatio, 0.62);
    EXPECT_EQ(chart.busiestIndex, 0) << "ties go to the lowest index";

    // An earlier day, or today without a known hour, has no future hours.
    const HistoryModel yesterday = page(HistoryPeriod::day, HistoryMetric::distance, "2026-10-14",
        std::vector<double>(24, 5.0));
    for (const HistoryChartModel::Bar& bar : text().chart(yesterday, today, 14).bars)
        EXPECT_FALSE(bar.isFuture);
    for (const HistoryChartModel::Bar& bar : text().chart(day, today, std::nullopt).bars)
        EXPECT_FALSE(bar.isFuture);
}

TEST(HistoryChartFuture, DaysAfterTodayInTheCurrentMonth)
{
    // October has 31 days and indexes start at 0, so index 14 is the 15th, which is today.
    std::vector<double> values(31, 2.0);
    values[14] = 9; // today
    const HistoryChartModel chart
        = text().chart(page(HistoryPeriod::month, HistoryMetric::clicks, "2026-10-15", values), today, 10);
    ASSERT_EQ(chart.bars.size(), 31u);
    for (const HistoryChartModel::Bar& bar : chart.bars) {
        // On a month page the slots are compared by day, so the current hour of 10 plays no part
        // and today itself is not future.
        EXPECT_EQ(bar.isFuture, bar.index > 14) << bar.index;
        EXPECT_EQ(bar.isCurrent, bar.index == 14) << bar.index;
    }
    EXPECT_EQ(chart.bars[14].value, 9);
    // Clicks are spoken as a plain count, while distances carry a text with the unit.
    EXPECT_EQ(chart.bars[14].spokenValue, HistorySpokenValue::count(9));
    // The 15th has no printed label although the 14th has one, so code that needs to name a bar
    // should use the spoken label, which is filled in here.
    EXPECT_EQ(chart.bars[14].label, QString());
    EXPECT_EQ(chart.bars[13].label, QStringLiteral("14"));
    EXPECT_EQ(chart.bars[14].spokenLabel, QStringLiteral("Thursday, October 15"));
    EXPECT_EQ(chart.busiestIndex, 14);
    EXPECT_EQ(chart.axis, HistoryChartModel::Axis::day);
    EXPECT_EQ(chart.widthRatio, 0.66);
}

TEST(HistoryChartValues, BusiestTiesAndNegativeBars)
{
    const HistoryChartModel chart = text().chart(
        page(HistoryPeriod::week, HistoryMetric::distance, "2026-10-12", { 3, 8, -4, 8, 0, 1, 2 }), today, 12);
    // Indexes 1 and 3 both hold 8, and the lower one wins.
    EXPECT_EQ(chart.busiestIndex, 1);
    EXPECT_EQ(chart.bars[2].value, 0);
    // The spoken text is made from the value after it was raised to 0, so text and bar agree and
    // no "-4" is read out.
    EXPECT_EQ(chart.bars[2].spokenValue, HistorySpokenValue::distance(QStringLiteral("0 meters")));
    EXPECT_FALSE(chart.isEmpty);
    // Slot 2 being a Sunday puts slot 0 on a Friday. For the anchor 12 October the week therefore
    // runs from the 9th to the 15th and ends today, rather than starting on the calendar's first
    // weekday. No slot lies in the future, so all the values count.
    EXPECT_EQ(chart.bars[2].label, QStringLiteral("Sun"));
}

struct EmptyCase {
    const char* name;
    HistoryMetric metric;
    Units units;
    // In metres for distance and scroll even with imperial units: one foot is 0.3048.
    double top;
    const char* unitName;
};

class HistoryChartEmpty : public ::testing::TestWithParam<EmptyCase> { };

TEST_P(HistoryChartEmpty, TwoTicksSpanningOneSmallUnit)
{
    const EmptyCase& c = GetParam();
    // Seven zero bars and no bars at all must look the same, so the chart cannot rely on having a
    // bar to find its maximum.
    for (const std::vector<double>& values : { std::vector<double>(7, 0.0), std::vector<double>() }) {
        const HistoryChartModel chart
            = text(c.units).chart(page(HistoryPeriod::week, c.metric, "2026-10-12", values), today, 12);
        EXPECT_TRUE(chart.isEmpty);
        EXPECT_EQ(chart.busiestIndex, std::nullopt);
        EXPECT_EQ(tickValues(chart), (std::vector<double> { 0, c.top }));
        // The upper tick is there only to give the axis a height; its label stays empty so that
        // the chart suggests no measured scale.
        EXPECT_EQ(tickLabels(chart), (QStringList { QStringLiteral("0"), QString() }));
        EXPECT_EQ(chart.top(), c.top);
        EXPECT_EQ(chart.unitName, QString::fromLatin1(c.unitName));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryChartEmpty,
    ::testing::Values(EmptyCase { "clicks", HistoryMetric::clicks, Units::metric, 1, "" },
        EmptyCase { "keysImperial", HistoryMetric::keys, Units::imperial, 1, "" },
        EmptyCase { "metricDistance", HistoryMetric::distance, Units::metric, 1, "meters" },
        EmptyCase { "imperialScroll", HistoryMetric::scroll, Units::imperial, 0.3048, "feet" }),
    [](const auto& info) { return std::string(info.param.name); });

struct ScaleCase {
    const char* name;
    HistoryMetric metric;
    Units units;
    const char* locale;
    double maximum;
    // Metres per display unit, such as 1609.344 for miles, and 1 for counts.
    double factor;
    const char* unitName;
    // Tick values stay in the unit of the bars, metres for distances, so they can be compared with
    // bar values directly; only the labels are converted.
    std::vector<double> ticks;
    // Must have as many entries as ticks, since the test reads both with the same index.
    std::vector<const char*> labels;
};

class HistoryChartScale : public ::testing::TestWithParam<ScaleCase> { };

TEST_P(HistoryChartScale, TicksAndUnitForTheGreatestBar)
{
    const ScaleCase& c = GetParam();
    // The maximum sits between two smaller bars, so the scale has to come from the greatest bar
    // and not from the first or last. All three slots are past days, which keeps their values from
    // being zeroed.
    const HistoryChartModel chart = text(c.units, Locale(QString::fromLatin1(c.locale)))
                                        .chart(page(HistoryPeriod::week, c.metric, "2026-10-12", { 0, c.maximum, 1 }),
                                            today, std::nullopt);
    EXPECT_EQ(chart.unitFactor, c.factor);
    EXPECT_EQ(chart.unitName, QString::fromUtf8(c.unitName));
    // Stops here on a mismatch, because the loop would otherwise read past the end of the chart's
    // ticks.
    ASSERT_EQ(chart.ticks.size(), c.ticks.size());
    for (size_t i = 0; i < c.ticks.size(); ++i) {
        // Imperial ticks are products with 0.3048 or 1609.344, so the comparison allows for the
        // last bits of rounding.
        EXPECT_DOUBLE_EQ(chart.ticks[i].value, c.ticks[i]) << i;
        EXPECT_EQ(chart.ticks[i].label, QString::fromUtf8(c.labels[i])) << i;
    }
    EXPECT_DOUBLE_EQ(chart.top(), c.ticks.back());
}

// Round steps are found in the display unit and then converted back. For imperialFeet, 250 m is
// about 820 ft, a third of that is 273, the step becomes 500 ft, and the ticks are 0, 500 and
// 1,000 ft in metres. The unit follows the maximum: 42 m stays in metres and 1200 m turns to
// kilometres, 820 ft stays in feet and 0.9 miles turns to miles. Count labels are rounded without
// moving the tick, so 2.5 reads "3". 5,000 is written out, while 10,000 takes the compact form.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryChartScale,
    ::testing::Values(
        ScaleCase { "metricKilometres", HistoryMetric::distance, Units::metric, "en_US", 12345, 1000, "kilometers",
            { 0, 5000, 10000, 15000 }, { "0", "5 km", "10 km", "15 km" } },
        ScaleCase { "metricMetres", HistoryMetric::scroll, Units::metric, "en_US", 42, 1, "meters",
            { 0, 20, 40, 60 }, { "0", "20 m", "40 m", "60 m" } },
        ScaleCase { "germanHalfKilometres", HistoryMetric::distance, Units::metric, "de_DE", 1200, 1000, "Kilometer",
            { 0, 500, 1000, 1500 }, { "0", "0,5 km", "1 km", "1,5 km" } },
        ScaleCase { "imperialFeet", HistoryMetric::distance, Units::imperial, "en_US", 250, 0.3048, "feet",
            { 0, 500 * 0.3048, 1000 * 0.3048 }, { "0", "500 ft", "1,000 ft" } },
        ScaleCase { "imperialMiles", HistoryMetric::distance, Units::imperial, "en_US", 1609.344 * 2.2, 1609.344,
            "miles", { 0, 1609.344, 2 * 1609.344, 3 * 1609.344 }, { "0", "1 mi", "2 mi", "3 mi" } },
        ScaleCase { "germanMiles", HistoryMetric::scroll, Units::imperial, "de_DE", 1609.344 * 0.9, 1609.344,
            "Meilen", { 0, 0.5 * 1609.344, 1609.344 }, { "0", "0,5 mi", "1 mi" } },
        ScaleCase { "clicksRoundedLabels", HistoryMetric::clicks, Units::metric, "en_US", 7, 1, "",
            { 0, 2.5, 5, 7.5 }, { "0", "3", "5", "8" } },
        ScaleCase { "keysCompactLabels", HistoryMetric::keys, Units::metric, "en_US", 25000, 1, "",
            { 0, 10000, 20000, 30000 }, { "0", "10.0K", "20.0K", "30.0K" } },
        ScaleCase { "keysGerman", HistoryMetric::keys, Units::imperial, "de_DE", 12000, 1, "",
            { 0, 5000, 10000, 15000 }, { "0", "5.000", "10,0K", "15,0K" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryChartModelValue, FactorAxisAndWidths)
{
    // The factor 0 passed here and the -2 below both become 1, so converting a value by dividing
    // by the factor stays defined. Without ticks, top() falls back to 1.
    const HistoryChartModel chart(HistoryChartModel::Axis::day, {}, {}, 0.5, true, std::nullopt, 0, QString());
    EXPECT_EQ(chart.unitFactor, 1);
    EXPECT_EQ(chart.top(), 1);
    EXPECT_EQ(HistoryChartModel(HistoryChartModel::Axis::day, {}, {}, 0.5, true, std::nullopt, -2, QString()).unitFactor,
        1);
    // A week is a period but not an axis of its own; its bars use the day axis. An unknown raw
    // value gives no axis instead of a default.
    EXPECT_EQ(fromRawValue<HistoryChartModel::Axis>(QStringLiteral("week")), std::nullopt);
    EXPECT_EQ(fromRawValue<HistoryChartModel::Axis>(QStringLiteral("month")), HistoryChartModel::Axis::month);
    EXPECT_EQ(HistoryChartModel::widthRatioFor(HistoryPeriod::week), 0.5);
    EXPECT_EQ(HistoryChartModel::widthRatioFor(HistoryPeriod::year), 0.5);
    // A tick at 0 still gives a positive top.
    const HistoryChartModel flat(HistoryChartModel::Axis::hour, {}, { { 0, QStringLiteral("0") } }, 0.62, true,
        std::nullopt, 1, QString());
    EXPECT_GT(flat.top(), 0);
}

TEST(HistoryChartYear, MonthsAfterTodayAreFuture)
{
    std::vector<DayTotal> days { dayTotal("2026-03-02", 100), dayTotal("2026-10-02", 50) };
    // Goes through the real build step, unlike page(), so the rows are first gathered into twelve
    // month bars.
    const HistoryModel year = HistoryModel::build(HistoryPeriod::year, HistoryMetric::distance, today, today,
        KeyboardAvailability::off, std::nullopt, {}, {}, days, calendarUTC);
    const HistoryChartModel chart = text().chart(year, today, 9);
    ASSERT_EQ(chart.bars.size(), 12u);
    EXPECT_EQ(chart.axis, HistoryChartModel::Axis::month);
    // Index 9 is October. A month counts as future only when it begins after today, so the current
    // one keeps its 50 m although it is not over.
    EXPECT_FALSE(chart.bars[9].isFuture) << "today's month has begun";
    EXPECT_TRUE(chart.bars[9].isCurrent);
    EXPECT_TRUE(chart.bars[10].isFuture);
    // The printed label is a single letter, which March and May share in English; the spoken label
    // tells them apart.
    EXPECT_EQ(chart.bars[2].label, QStringLiteral("M"));
    EXPECT_EQ(chart.bars[2].spokenLabel, QStringLiteral("March"));
    // March with 100 m beats October with 50 m.
    EXPECT_EQ(chart.busiestIndex, 2);
}

} // namespace
