// What the History page says: the value and spoken texts, the statistics by
// period and metric (the change against the period before, rounded so that
// a shown change is never 0 %), the comparison line, the chart's bars, axis
// texts and descriptor, and the record cards with and without a keyboard
// provider. Models come from generated history or are set up by hand where
// one field decides.
#include "StridelogUI/HistoryScreen/HistoryScreenText.h"

#include "StridelogUI/Charts/StageBarChart.h"

#include "StridelogUI/Render/HistoryFixtures.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "UITestSupport.h"
#include "TestSupport/Locales.h"
#include "HistoryScreenFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The same fixture calendar goes into each text built here, so weekday and month names come from
// the calendar and not from the machine the test runs on.
const Calendar& calendar() { return FixtureCalendar::calendar(); }
using stridelog::test::shared::english;
using uitest::historyScreen;
using uitest::today;


// A model whose history page holds only what a case sets.
HistoryScreenModel withHistory(HistoryPeriod period, HistoryMetric metric, std::vector<HistoryBar> bars,
    std::optional<double> total)
{
    // Only the history part is replaced. The chart, the record cells and the period title stay as
    // empty() made them, so a case about the chart must assign model.chart itself. The total is
    // passed apart from the bars and is not summed from them: many cases give no bars and a total
    // of 10.
    HistoryScreenModel model = HistoryScreenModel::empty();
    model.history = HistoryModel(period, metric, today, DayRange { today, today }, std::move(bars), total,
        std::nullopt, false, std::nullopt, std::nullopt);
    return model;
}

// Builds the text in metric units and English. Without a keyboard argument the provider is null,
// which is the case where key names and the key record are missing. The provider is passed as a
// pointer, so a test keeps its keyboard as a local that outlives the text.
HistoryScreenText text(const HistoryScreenModel& model, std::optional<double> previous = std::nullopt,
    const KeyboardUIProvider* keyboard = nullptr)
{
    return HistoryScreenText(model, previous, Units::metric, Localizer::defaults(), english, calendar(), keyboard);
}

// Shown values join number and unit with U+00A0, which looks like a plain space in a failure
// message but does not compare equal to one. Spoken texts use a plain space.
const QChar nbsp(0x00A0);

TEST(HistoryValueText, CountsRoundHalvesAwayFromZeroAndDistancesKeepTheirUnit)
{
    const HistoryScreenModel clicks = withHistory(HistoryPeriod::week, HistoryMetric::clicks, {}, 10);
    // 2.5 is the value that tells the roundings apart: halves to even would give 2. The 12,345.5
    // below becomes 12,346 under both rules, so it checks the grouping rather than the rounding.
    EXPECT_EQ(text(clicks).valueText(2.5), QStringLiteral("3"));
    EXPECT_EQ(text(clicks).valueText(2.49), QStringLiteral("2"));
    EXPECT_EQ(text(clicks).valueText(12345.5), QStringLiteral("12,346"));
    const HistoryScreenModel distance = withHistory(HistoryPeriod::week, HistoryMetric::distance, {}, 10);
    // Values go in as metres. 11,000 becomes kilometres and keeps its ".0", while 640 stays in
    // metres without a fraction.
    EXPECT_EQ(text(distance).valueText(11000), QStringLiteral("11.0") + nbsp + QStringLiteral("km"));
    EXPECT_EQ(text(distance).valueText(640), QStringLiteral("640") + nbsp + QStringLiteral("m"));
}

// A statistic's value spoken: the distance as shown with its unit in
// words, in the screen's units; a count as shown.
TEST(HistoryValueText, SpokenDistancesNameTheirUnitCountsStayAsShown)
{
    const HistoryScreenModel clicks = withHistory(HistoryPeriod::week, HistoryMetric::clicks, {}, 10);
    EXPECT_EQ(text(clicks).spokenValueText(12345.5), QStringLiteral("12,346"));
    // The metric is scroll here: scrolling is a length too, so it takes the same unit words as
    // distance.
    const HistoryScreenModel distance = withHistory(HistoryPeriod::week, HistoryMetric::scroll, {}, 10);
    EXPECT_EQ(text(distance).spokenValueText(11000), QStringLiteral("11.0 kilometers"));
    EXPECT_EQ(text(distance).spokenValueText(640), QStringLiteral("640 meters"));
    // The values stay in metres and are converted on output: 129.54 / 0.3048 is 425 feet. The
    // second argument is the total of the period before, which previousStat() reads below.
    const HistoryScreenText imperial(distance, 11000, Units::imperial, Localizer::defaults(), english, calendar(), nullptr);
    EXPECT_EQ(imperial.spokenValueText(129.54), QStringLiteral("425 feet"));
    // The cell's one element: label, spoken value, note.
    const std::optional<HistoryScreenText::Stat> week = imperial.previousStat();
    // The total is 10 against 11,000 before, a drop of 99.9 percent that rounds to "100% less".
    // The 11,000 metres are 6.84 miles, shown as 6.8. The check comes first because the lines
    // below dereference the optional.
    ASSERT_TRUE(week);
    EXPECT_EQ(week->value, QStringLiteral("6.8") + nbsp + QStringLiteral("mi"));
    EXPECT_EQ(week->accessibleName(), QStringLiteral("Week before, 6.8 miles, 100% less"));
}

// One case of the comparison with the period before. An empty expected means that there is no
// statistic at all, which differs from a Stat whose note is empty: that one still shows the
// earlier total.
struct PreviousRow {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold
    // nothing but letters, digits and underscores.
    const char* name;
    HistoryPeriod period;
    std::optional<double> total;
    std::optional<double> previous;
    std::optional<HistoryScreenText::Stat> expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would print the row's raw bytes.
void PrintTo(const PreviousRow& row, std::ostream* os) { *os << row.name; }

class HistoryPreviousStat : public testing::TestWithParam<PreviousRow> { };

TEST_P(HistoryPreviousStat, FollowsThePeriodAndTheChange)
{
    const PreviousRow& row = GetParam();
    const HistoryScreenModel model = withHistory(row.period, HistoryMetric::clicks, {}, row.total);
    // Compares the whole optional, so label, value, note and the absence of the statistic are all
    // checked at once.
    EXPECT_EQ(text(model, row.previous).previousStat(), row.expected);
}

using Stat = HistoryScreenText::Stat;
// The change is (total - previous) / previous: 12,300 against 11,000 is 11.8 percent and reads 12,
// and 997 against 1,000 is 0.3 percent, under the half percent from which a change is told. A
// previous total of zero gives no base to divide by, so the statistic is left out.
INSTANTIATE_TEST_SUITE_P(Changes, HistoryPreviousStat,
    testing::Values(PreviousRow { "twelvePercentMore", HistoryPeriod::week, 12300, 11000,
                        Stat { "Week before", "11,000", QStringLiteral("12% more") } },
        PreviousRow { "aboutTheSame", HistoryPeriod::month, 997, 1000,
            Stat { "Month before", "1,000", QStringLiteral("About the same") } },
        // Exactly half a percent is a change, told with the locale's
        // rounding: halves go to the even neighbour.
        PreviousRow { "halfAPercentLess", HistoryPeriod::day, 995, 1000,
            Stat { "Day before", "1,000", QStringLiteral("0% less") } },
        PreviousRow { "halfAPercentMore", HistoryPeriod::year, 1005, 1000,
            Stat { "Year before", "1,000", QStringLiteral("0% more") } },
        PreviousRow { "oneAndAHalfMore", HistoryPeriod::year, 1015, 1000,
            Stat { "Year before", "1,000", QStringLiteral("2% more") } },
        PreviousRow { "twoAndAHalfLess", HistoryPeriod::month, 975, 1000,
            Stat { "Month before", "1,000", QStringLiteral("2% less") } },
        PreviousRow { "noTotalNoNote", HistoryPeriod::week, std::nullopt, 1000,
            Stat { "Week before", "1,000", std::nullopt } },
        PreviousRow { "previousZero", HistoryPeriod::week, 10, 0, std::nullopt },
        PreviousRow { "previousAbsent", HistoryPeriod::week, 10, std::nullopt, std::nullopt }),
    [](const testing::TestParamInfo<PreviousRow>& info) { return std::string(info.param.name); });

// One period and metric with the peak expected from the generated history. Where the label is
// empty the note is not looked at.
struct PeakRow {
    const char* name;
    HistoryPeriod period;
    HistoryMetric metric;
    std::optional<QString> label; // none: no peak statistic
    std::optional<QString> note;
};
void PrintTo(const PeakRow& row, std::ostream* os) { *os << row.name; }

class HistoryPeakStat : public testing::TestWithParam<PeakRow> { };

TEST_P(HistoryPeakStat, FollowsThePeriodAndMetric)
{
    const PeakRow& row = GetParam();
    const HistoryScreenModel model = historyScreen(row.period, row.metric);
    const std::optional<Stat> peak = text(model).peakStat();
    // Presence must match before anything is dereferenced. In the day row both sides are empty,
    // and the test ends at the return below.
    ASSERT_EQ(peak.has_value(), row.label.has_value());
    if (!peak)
        return;
    EXPECT_EQ(peak->label, *row.label);
    EXPECT_EQ(peak->note, row.note);
}

// The metric picks the adjective, "Longest" for distance and scroll and "Busiest" for clicks. The
// period picks the note: a weekday in the week, a dated day in the month, a month in the year. The
// names depend on the generated history, so a change to that data can move them.
INSTANTIATE_TEST_SUITE_P(Periods, HistoryPeakStat,
    testing::Values(PeakRow { "dayHasNone", HistoryPeriod::day, HistoryMetric::distance, std::nullopt, std::nullopt },
        // The week's longest day is Friday 9 October (3,402 m).
        PeakRow { "weekDistance", HistoryPeriod::week, HistoryMetric::distance, QStringLiteral("Longest day"),
            QStringLiteral("Friday") },
        PeakRow { "weekClicks", HistoryPeriod::week, HistoryMetric::clicks, QStringLiteral("Busiest day"),
            QStringLiteral("Friday") },
        PeakRow { "monthTitlesTheDay", HistoryPeriod::month, HistoryMetric::scroll, QStringLiteral("Longest day"),
            QStringLiteral("Friday, October 9") },
        PeakRow { "yearNamesTheMonth", HistoryPeriod::year, HistoryMetric::clicks, QStringLiteral("Busiest month"),
            QStringLiteral("September") }),
    [](const testing::TestParamInfo<PeakRow>& info) { return std::string(info.param.name); });

TEST(HistoryPeakStat, NeedsABarAboveZeroAtTheBusiestIndex)
{
    HistoryBar bar { HistoryBar::Slot::day(today), 0, true };
    HistoryScreenModel model = withHistory(HistoryPeriod::week, HistoryMetric::clicks, { bar }, 0);
    // The index is set by hand, since withHistory() does not derive the chart from the bars. It
    // points at a bar, but that bar counted nothing, and a peak of zero is no peak.
    model.chart.busiestIndex = 0;
    EXPECT_FALSE(text(model).peakStat());
    // There is one bar, so index 3 lies past the end. The answer must be no statistic rather than
    // a read beyond the list.
    model.chart.busiestIndex = 3;
    EXPECT_FALSE(text(model).peakStat());
}

TEST(HistoryComparison, DistanceAndScrollFromHalfAMetre)
{
    // 0.4 metres is under the half metre from which a comparison is made. The model is a temporary
    // that lives to the end of the full expression, so the text is built and asked within one
    // statement.
    EXPECT_FALSE(text(withHistory(HistoryPeriod::day, HistoryMetric::distance, {}, 0.4)).comparisonText());
    // A count has no length to compare, however large it is.
    EXPECT_FALSE(text(withHistory(HistoryPeriod::day, HistoryMetric::clicks, {}, 100000)).comparisonText());
    const std::optional<QString> week
        = text(withHistory(HistoryPeriod::week, HistoryMetric::scroll, {}, 5000)).comparisonText();
    ASSERT_TRUE(week);
    // Only the ending is pinned, which names the period. What the distance is compared with may
    // change without breaking this test.
    EXPECT_TRUE(week->endsWith(QStringLiteral(", in one week"))) << week->toStdString();
}

TEST(HistorySpokenText, CountsByMetricAndProvider)
{
    const HistoryScreenModel model = withHistory(HistoryPeriod::week, HistoryMetric::keys, {}, 10);
    const uitest::TextOnlyKeyboard keyboard;
    // No spoken value gives an empty string, not a zero.
    EXPECT_EQ(text(model).spokenText(std::nullopt), QString());
    // The model's metric is keys, whose noun comes from the keyboard provider. Without one the
    // bare number remains, and with one the next check gets "1 key press".
    EXPECT_EQ(text(model).spokenText(HistorySpokenValue::count(1200)), QStringLiteral("1,200"));
    EXPECT_EQ(text(model, std::nullopt, &keyboard).spokenText(HistorySpokenValue::count(1)),
        QStringLiteral("1 key press"));
    // The second argument overrides the model's metric, so this count is worded as a click
    // although the model is about keys.
    EXPECT_EQ(text(model).spokenText(HistorySpokenValue::count(1), HistoryMetric::clicks), QStringLiteral("1 click"));
    // A distance arrives already worded and passes through unchanged, even under the keys metric.
    EXPECT_EQ(text(model).spokenText(HistorySpokenValue::distance(QStringLiteral("2 kilometers"))),
        QStringLiteral("2 kilometers"));
}

// Labels as they stand on the axis, in tick order, and the unit to be found in them. An empty unit
// means that the axis shows plain numbers.
struct TickRow {
    const char* name;
    std::vector<QString> labels;
    std::optional<QString> unit;
};
void PrintTo(const TickRow& row, std::ostream* os) { *os << row.name; }

class HistoryTickUnit : public testing::TestWithParam<TickRow> { };

TEST_P(HistoryTickUnit, IsReadFromTheFirstLabelWithALetter)
{
    // Each tick gets the value 0, because the unit is read from the label text alone.
    std::vector<HistoryChartTick> ticks;
    for (const QString& label : GetParam().labels)
        ticks.push_back({ 0, label });
    EXPECT_EQ(HistoryScreenText::tickUnit(ticks), GetParam().unit);
}

// A leading "0" has no letter and is passed over. In "1 000 ft" the first space groups digits, so
// cutting there would give "000 ft" as the unit. "20km" has no space at all, so the unit must
// start at the first letter.
INSTANTIATE_TEST_SUITE_P(Labels, HistoryTickUnit,
    testing::Values(TickRow { "noBreakSpace", { "0", QStringLiteral("1.5\u00A0km"), QStringLiteral("3\u00A0km") },
                        QStringLiteral("km") },
        TickRow { "narrowNoBreakSpace", { "0", QStringLiteral("2\u202Fmi") }, QStringLiteral("mi") },
        TickRow { "plainSpace", { QStringLiteral("1 000 ft") }, QStringLiteral("ft") },
        TickRow { "bareNumbers", { "0", "500", "1,000" }, std::nullopt }, TickRow { "noTicks", {}, std::nullopt },
        TickRow { "letterInsideAPiece", { QStringLiteral("20km") }, QStringLiteral("km") }),
    [](const testing::TestParamInfo<TickRow>& info) { return std::string(info.param.name); });

TEST(HistoryAxisLabel, OneFractionDigitAndTheUnit)
{
    const HistoryScreenModel model = withHistory(HistoryPeriod::week, HistoryMetric::distance, {}, 10);
    // A unit is joined with the no-break space. Without one the next check expects the number
    // alone, and a whole number takes no ".0".
    EXPECT_EQ(text(model).axisLabel(1.5, QStringLiteral("km")), QStringLiteral("1.5") + nbsp + QStringLiteral("km"));
    EXPECT_EQ(text(model).axisLabel(1000, std::nullopt), QStringLiteral("1,000"));
}

// The value axis the chart draws for counts: the page's usual grid, each
// tick labelled as it stands ("2.5", never "3" for it) and compact counts
// whose "K" stands for thousands (once "40,000 K" was drawn for 40,000 key
// presses).
struct CountAxisRow {
    // One axis to draw. The locale is held by pointer so that rows can be copied into the
    // parameter list; it refers to shared locales that outlive the tests. The labels run from the
    // bottom tick to the top one.
    const char* name;
    HistoryMetric metric;
    StageBarChart::Scale scale;
    double max;
    const Locale* locale;
    QStringList labels;
};
void PrintTo(const CountAxisRow& row, std::ostream* os) { *os << row.name; }

class HistoryCountAxis : public testing::TestWithParam<CountAxisRow> { };

TEST_P(HistoryCountAxis, GridTicksWithCompactLabels)
{
    const CountAxisRow& row = GetParam();
    HistoryScreenModel model = withHistory(HistoryPeriod::day, row.metric, {}, row.max);
    // Two bars are enough: the taller one equals the row's maximum, which is also the history's
    // total, and so sets the axis.
    std::vector<HistoryChartModel::Bar> bars(2);
    bars[0].value = row.max / 3;
    bars[1].value = row.max;
    bars[1].index = 1;
    // The two ones are the busiest bar's index and the unit factor. A factor of 1 leaves counts
    // undivided, unlike the 1,000 used in chartOf().
    model.chart = HistoryChartModel(HistoryChartModel::Axis::hour, bars, {}, 0.62, false, 1, 1, QString());
    const HistoryScreenText axisText(
        model, std::nullopt, Units::metric, Localizer::defaults(), *row.locale, calendar(), nullptr);
    QStringList drawn;
    StageBarChart::Model chart;
    chart.values = axisText.chartValues();
    chart.plotHeight = 190;
    chart.scale = row.scale;
    const auto format = axisText.axisFormatter();
    // Wraps the real formatter to record each label as the chart asks for it. It captures by
    // reference, so the list and the formatter must live until paint() has returned. The number of
    // digits is the chart's choice and is passed on untouched.
    chart.axis = [&](double value, int digits) {
        drawn.push_back(format(value, digits));
        return drawn.back();
    };
    // No pixel is checked; the image is there because painting needs a device. It is declared
    // before the painter, so the painter is destroyed first, as Qt requires.
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    StageBarChart::paint(painter, 400, chart, StridelogTheme(ColorScheme::light, ContrastLevel::normal));
    // The lists must match in order and length, so paint() has to ask for each tick's label
    // exactly once, from zero upwards.
    EXPECT_EQ(drawn, row.labels) << drawn.join(QStringLiteral(" | ")).toStdString();
}

using stridelog::test::shared::deDE;
// With coverTop the last tick may equal the maximum: 4,500,000 gets steps of 1.5M and ends at
// 4,5M. With headroom the axis goes past it: 4,500 gets steps of 2,000 and ends at 6.000. German
// changes the separators but keeps "K" and "M".
INSTANTIATE_TEST_SUITE_P(Counts, HistoryCountAxis,
    testing::Values(CountAxisRow { "fourKeysInAnHour", HistoryMetric::keys, StageBarChart::Scale::coverTop, 4,
                        &english, { "0", "1.5", "3", "4.5" } },
        CountAxisRow { "sevenClicksInAnHour", HistoryMetric::clicks, StageBarChart::Scale::coverTop, 7, &deDE,
            { "0", "2,5", "5", "7,5" } },
        CountAxisRow { "oneKeyPress", HistoryMetric::keys, StageBarChart::Scale::coverTop, 1, &english, { "0", "0.4", "0.8", "1.2" } },
        CountAxisRow { "keysOfAMonthEnglish", HistoryMetric::keys, StageBarChart::Scale::headroom, 42000, &english,
            { "0", "15K", "30K", "45K" } },
        CountAxisRow { "keysOfAMonthGerman", HistoryMetric::keys, StageBarChart::Scale::headroom, 42000, &deDE,
            { "0", "15K", "30K", "45K" } },
        CountAxisRow { "keysOfAYear", HistoryMetric::keys, StageBarChart::Scale::headroom, 610000, &deDE,
            { "0", "250K", "500K", "750K" } },
        CountAxisRow { "clicksUnderTenThousand", HistoryMetric::clicks, StageBarChart::Scale::headroom, 4500, &deDE,
            { "0", "2.000", "4.000", "6.000" } },
        CountAxisRow { "millionsGerman", HistoryMetric::keys, StageBarChart::Scale::coverTop, 4'500'000, &deDE,
            { "0", "1,5M", "3M", "4,5M" } }),
    [](const testing::TestParamInfo<CountAxisRow>& info) { return std::string(info.param.name); });

// The maximum chooses the scale, not the value being labelled. 9,000 stays "9,000" under a maximum
// of 9,999, while 5,000 is "5K" under 14,000, and 150,000 becomes "0.15M" once the axis passes a
// million. Zero takes no suffix.
TEST(HistoryCountAxisLabel, OneScaleForTheWholeAxis)
{
    using stridelog::test::shared::deDE;
    struct Row {
        double value;
        double maximum;
        const Locale* locale;
        const char* label;
    };
    for (const Row& row : { Row { 5'000, 14'000, &english, "5K" }, Row { 10'500, 12'000, &english, "10.5K" },
             Row { 10'500, 12'000, &deDE, "10,5K" }, Row { 9'000, 9'999, &english, "9,000" },
             Row { 150'000, 1'050'000, &english, "0.15M" }, Row { 2'000'000, 2'000'000, &deDE, "2M" },
             Row { 0, 50'000, &english, "0" } })
        EXPECT_EQ(HistoryScreenText::countAxisLabel(row.value, row.maximum, *row.locale), QLatin1String(row.label))
            << row.value << " of " << row.maximum;
}

// Builds a chart whose numbers are easy to follow: bar i has the value 1000 * (i + 1) and speaks
// the count i + 1. It has no ticks and no busiest bar, and cases set the current and future flags
// afterwards.
HistoryChartModel chartOf(HistoryChartModel::Axis axis, size_t count)
{
    std::vector<HistoryChartModel::Bar> bars;
    for (size_t i = 0; i < count; ++i) {
        HistoryChartModel::Bar bar;
        bar.index = int64_t(i);
        bar.spokenLabel = QStringLiteral("bar %1").arg(i);
        // Whole multiples of the unit factor 1,000 passed below, so the drawn values come out as
        // 1, 2, 3 and can be compared exactly.
        bar.value = 1000.0 * double(i + 1);
        bar.spokenValue = HistorySpokenValue::count(int64_t(i + 1));
        bars.push_back(bar);
    }
    return HistoryChartModel(axis, bars, {}, 0.5, false, std::nullopt, 1000, QStringLiteral("kilometers"));
}

struct GapRow {
    const char* name;
    HistoryChartModel::Axis axis;
    size_t bars;
    double gap;
};
void PrintTo(const GapRow& row, std::ostream* os) { *os << row.name; }

class HistoryChartGap : public testing::TestWithParam<GapRow> { };

TEST_P(HistoryChartGap, FollowsTheAxisAndBarCount)
{
    // The history stays on week in each row while the chart's axis changes, so the gap has to come
    // from the chart and not from the period.
    HistoryScreenModel model = withHistory(HistoryPeriod::week, HistoryMetric::distance, {}, 10);
    model.chart = chartOf(GetParam().axis, GetParam().bars);
    EXPECT_EQ(text(model).chartGap(), GetParam().gap);
}

// On a day axis the bar count decides: 7 bars get the wide gap, 28 and 31 the narrow one. These
// rows do not fix where between 7 and 28 the change happens.
INSTANTIATE_TEST_SUITE_P(Axes, HistoryChartGap,
    testing::Values(GapRow { "hours", HistoryChartModel::Axis::hour, 24, 5 },
        GapRow { "week", HistoryChartModel::Axis::day, 7, 22 }, GapRow { "year", HistoryChartModel::Axis::month, 12, 22 },
        GapRow { "month", HistoryChartModel::Axis::day, 31, 4 }, GapRow { "shortMonth", HistoryChartModel::Axis::day, 28, 4 }),
    [](const testing::TestParamInfo<GapRow>& info) { return std::string(info.param.name); });

TEST(HistoryChart, FutureBarsDrawAtZeroButKeepTheirValueForSpeech)
{
    HistoryScreenModel model = withHistory(HistoryPeriod::week, HistoryMetric::distance, {}, 10);
    model.chart = chartOf(HistoryChartModel::Axis::day, 3);
    // The three bars now cover the three states: the first counted nothing, the second is current,
    // and the third is still to come although it holds 3,000.
    model.chart.bars[1].isCurrent = true;
    model.chart.bars[2].isFuture = true;
    model.chart.bars[0].value = 0;
    const HistoryScreenText t = text(model);
    // 2,000 / 1,000 gives 2 for the current bar. The future bar would be 3 but is drawn as 0.
    EXPECT_EQ(t.chartValues(), (std::vector<double> { 0, 2, 0 }));
    EXPECT_EQ(t.chartHighlight(), 1);
    const HistoryChartDescriptor descriptor = t.chartDescriptor();
    ASSERT_EQ(descriptor.points.size(), 3u);
    EXPECT_EQ(descriptor.points[2].value, 3);
    // The future flag wins over the bar's spoken count of 3.
    EXPECT_EQ(descriptor.points[2].spoken, QStringLiteral("bar 2, not yet"));
    // The value decides here: this bar still carries a spoken count of 1, but its value was set to
    // 0.
    EXPECT_EQ(descriptor.points[0].spoken, QStringLiteral("bar 0, nothing counted"));
    // The metric is distance, yet the spoken value is a count, and such a count is worded in
    // clicks.
    EXPECT_EQ(descriptor.points[1].spoken, QStringLiteral("bar 1, 2 clicks"));
    EXPECT_EQ(descriptor.yTitle, QStringLiteral("Distance in kilometers"));
    // No ticks: the axis tops at 1 ÷ the unit factor.
    EXPECT_DOUBLE_EQ(descriptor.top, 1.0 / 1000);
    EXPECT_EQ(descriptor.valueRange().second, 1.0 / 1000);
    // 2.25 is exact in binary, so this is a true half, and it goes to the even digit. Larger
    // numbers, as in the next check, show no fraction.
    EXPECT_EQ(descriptor.valueDescription(2.25), QStringLiteral("2.2"));
    EXPECT_EQ(descriptor.valueDescription(1234), QStringLiteral("1,234"));
    // No busiest bar: the empty summary.
    EXPECT_TRUE(descriptor.summary.endsWith(QStringLiteral("Nothing counted yet."))) << descriptor.summary.toStdString();
    // Today's hour on the day view is never highlighted.
    model.chart = chartOf(HistoryChartModel::Axis::hour, 24);
    model.chart.bars[10].isCurrent = true;
    // The text is built anew after the chart is replaced, so the check does not depend on what the
    // earlier one kept of its model.
    EXPECT_FALSE(text(model).chartHighlight());
}

TEST(HistoryChart, SummaryNamesTheBusiestBarAndWeekLabelsAreComputedHere)
{
    const HistoryScreenModel model = historyScreen(HistoryPeriod::week, HistoryMetric::clicks);
    const HistoryScreenText t = text(model);
    EXPECT_TRUE(t.chartSummary().startsWith(QStringLiteral("Clicks by day, "))) << t.chartSummary().toStdString();
    EXPECT_TRUE(t.chartSummary().contains(QStringLiteral("Busiest day"))) << t.chartSummary().toStdString();
    const QStringList labels = t.barLabels();
    ASSERT_EQ(labels.size(), 7);
    // The week ends with today's bar, and the day number stands before the weekday.
    EXPECT_EQ(labels.back(), QStringLiteral("15 Thu"));
    // A keys chart without a provider: the empty name and an empty axis title.
    const HistoryScreenModel keys = withHistory(HistoryPeriod::week, HistoryMetric::keys, {}, 10);
    // The space is what is left of "metric by day" when the metric's name is empty.
    EXPECT_EQ(text(keys).chartTitle(), QStringLiteral(" by day"));
    EXPECT_EQ(text(keys).chartDescriptor().yTitle, QString());
}

// One title to check. The metric is given twice, as the enum value to build the model from and as
// the name the user reads.
struct ChartTitleRow {
    const char* name;
    HistoryPeriod period;
    HistoryMetric metric;
    QString title; // the chart card's title; the descriptor and summary start with its metric
    QString metric_;
};
void PrintTo(const ChartTitleRow& row, std::ostream* os) { *os << row.name; }

class HistoryChartTitle : public testing::TestWithParam<ChartTitleRow> { };

// The chart's title, its descriptor's title and the spoken summary name the
// metric as the metric picker does, for every period.
TEST_P(HistoryChartTitle, NamesTheMetricForEveryPeriod)
{
    const ChartTitleRow& row = GetParam();
    const HistoryScreenModel model = historyScreen(row.period, row.metric);
    const HistoryScreenText t = text(model);
    EXPECT_EQ(t.metricName(), row.metric_);
    EXPECT_EQ(t.chartTitle(), row.title);
    // The descriptor's title joins the metric and the period title without the "by day" part,
    // which appears in the card's title and the summary.
    EXPECT_EQ(t.chartDescriptor().title, row.metric_ + QStringLiteral(", ") + model.periodTitle);
    const QString summary = t.chartSummary();
    EXPECT_TRUE(summary.startsWith(row.title + QStringLiteral(", ") + model.periodTitle + QStringLiteral(". Total ")))
        << summary.toStdString();
    // Both ways to the summary must give the same sentence, so a change to one has to reach the
    // other.
    EXPECT_EQ(t.chartDescriptor().summary, summary);
}

// The period sets the bar's unit: a day goes by hour, week and month by day, a year by month. Keys
// are not among the rows, because text() is called without a provider here and their name would be
// empty.
INSTANTIATE_TEST_SUITE_P(MetricsAndPeriods, HistoryChartTitle,
    testing::Values(
        ChartTitleRow { "distanceDay", HistoryPeriod::day, HistoryMetric::distance, "Distance by hour", "Distance" },
        ChartTitleRow { "distanceWeek", HistoryPeriod::week, HistoryMetric::distance, "Distance by day", "Distance" },
        ChartTitleRow { "distanceMonth", HistoryPeriod::month, HistoryMetric::distance, "Distance by day", "Distance" },
        ChartTitleRow { "distanceYear", HistoryPeriod::year, HistoryMetric::distance, "Distance by month", "Distance" },
        ChartTitleRow { "clicksDay", HistoryPeriod::day, HistoryMetric::clicks, "Clicks by hour", "Clicks" },
        ChartTitleRow { "clicksWeek", HistoryPeriod::week, HistoryMetric::clicks, "Clicks by day", "Clicks" },
        ChartTitleRow { "clicksYear", HistoryPeriod::year, HistoryMetric::clicks, "Clicks by month", "Clicks" },
        ChartTitleRow { "scrollDay", HistoryPeriod::day, HistoryMetric::scroll, "Scroll by hour", "Scroll" },
        ChartTitleRow { "scrollMonth", HistoryPeriod::month, HistoryMetric::scroll, "Scroll by day", "Scroll" },
        ChartTitleRow { "scrollYear", HistoryPeriod::year, HistoryMetric::scroll, "Scroll by month", "Scroll" }),
    [](const testing::TestParamInfo<ChartTitleRow>& info) { return std::string(info.param.name); });

TEST(HistoryRecords, KeyRecordOnlyWithAProviderAndTextsByCase)
{
    const HistoryScreenModel model = historyScreen(HistoryPeriod::week, HistoryMetric::distance);
    const uitest::TextOnlyKeyboard keyboard;
    // The key record is filtered out when the text is asked, not taken from the model, so the same
    // model gives five cells or six.
    EXPECT_EQ(text(model).visibleRecordCells().size(), 5u);
    ASSERT_EQ(text(model, std::nullopt, &keyboard).visibleRecordCells().size(), 6u);
    const std::vector<HistoryRecordCell> cells = text(model).visibleRecordCells();
    // Without the key record the cells after it move up one place.
    EXPECT_EQ(cells[3].kind, RecordKind::longestScrollSession);
    // The index refers to the filtered list. With a provider the same position would hold a
    // different record.
    const HistoryScreenText::RecordTexts week = text(model).recordTexts(cells[4]);
    EXPECT_EQ(week.name, QStringLiteral("Best week"));
    EXPECT_TRUE(week.dateText && week.dateText->startsWith(QStringLiteral("Week of ")));
    const HistoryScreenText::RecordTexts longest = text(model).recordTexts(cells[0]);
    // Cell 0 stands before the dropped key record, so the visible list and the model agree at this
    // index. The label holds name, spoken value and date together, which is why the accessible
    // value below is empty.
    EXPECT_EQ(longest.a11yLabel, longest.name + QStringLiteral(", ") + model.recordCells[0].value.spoken().text()
            + QStringLiteral(", ") + *longest.dateText);
    EXPECT_EQ(longest.a11yValue, QString());
    // The date line is the model's date text unchanged: its spaces stay
    // break opportunities, so a narrow card wraps it instead of cutting it.
    ASSERT_TRUE(longest.dateText);
    EXPECT_EQ(*longest.dateText, model.recordCells[0].value.date());
    const HistoryScreenText::RecordTexts none
        = text(model).recordTexts(HistoryRecordCell(RecordKind::mostClicks, HistoryRecordCell::Value::none()));
    // Without a record the label is the name alone, and the missing record is told as the
    // accessible value instead.
    EXPECT_EQ(none.a11yLabel, QStringLiteral("Most clicks"));
    EXPECT_EQ(none.a11yValue, QStringLiteral("No record yet"));
    EXPECT_FALSE(none.dateText);
    const HistoryScreenText::RecordTexts off
        = text(model).recordTexts(HistoryRecordCell(RecordKind::mostKeys, HistoryRecordCell::Value::keysOff()));
    // Keys that are switched off are not the same as no record yet: there is no value text, and
    // the accessible value stays empty.
    EXPECT_FALSE(off.valueText);
    EXPECT_EQ(off.a11yValue, QString());
}

TEST(HistoryMetrics, KeysAreOfferedLastAndOnlyWithAProvider)
{
    const uitest::TextOnlyKeyboard keyboard;
    // The order is part of the check, since the vectors are compared element by element.
    EXPECT_EQ(offeredHistoryMetrics(nullptr),
        (std::vector<HistoryMetric> { HistoryMetric::distance, HistoryMetric::clicks, HistoryMetric::scroll }));
    EXPECT_EQ(offeredHistoryMetrics(&keyboard).back(), HistoryMetric::keys);
    // Without a provider the title is empty rather than a fallback word, and callers must cope
    // with that, as chartTitle() does above.
    EXPECT_EQ(historyMetricTitle(HistoryMetric::keys, Localizer::defaults(), nullptr), QString());
    EXPECT_EQ(historyMetricTitle(HistoryMetric::keys, Localizer::defaults(), &keyboard), QStringLiteral("Keys"));
    EXPECT_EQ(historyMetricSymbol(HistoryMetric::keys, &keyboard), QStringLiteral("keyboard"));
}

} // namespace
