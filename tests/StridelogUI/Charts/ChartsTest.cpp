// The two bar charts: axis tops and ticks of each scale, the texts of axes
// and values, the descriptor, and bars, stubs and opacities as drawn.
#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Charts/WindowBarChart.h"
#include "StridelogUI/HistoryScreen/HistoryScreenText.h"

#include "ControlTestSupport.h"
#include "TestSupport/SpecialValues.h"

#include <QLabel>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

using Ticks = std::vector<double>;

// A scale and a maximum with the tick positions and the axis top expected from them.
struct StageScaleRow {
    const char* name;
    StageBarChart::Scale scale;
    double max;
    Ticks ticks;
    double top;
};

class StageBarChartScale : public testing::TestWithParam<StageScaleRow> { };

TEST_P(StageBarChartScale, TicksAndTop)
{
    const StageScaleRow& row = GetParam();
    const StageBarChart::AxisTicks axis = StageBarChart::ticks(row.scale, row.max);
    // The sizes are asserted first because the loop indexes both lists. For the `fit` row with a
    // positive maximum both are empty and only the top is checked.
    ASSERT_EQ(axis.ticks.size(), row.ticks.size());
    for (size_t i = 0; i < row.ticks.size(); ++i)
        EXPECT_NEAR(axis.ticks[i], row.ticks[i], 1e-9) << i;
    EXPECT_NEAR(axis.top, row.top, 1e-9);
}

using stridelog::test::kNaN;

// `fit` draws no ticks and ends at the maximum itself; the other scales end on their last tick.
// For 100 the steps of 40 reach 120, while 90 divides evenly into 30s and gets no extra room.
// 7.505 is so little above the tick at 7.5 that no further step is added. Zero, negative and NaN
// maxima all give one tick at 0 and a top of 1, so a bar's height is never divided by zero.
INSTANTIATE_TEST_SUITE_P(Scales, StageBarChartScale,
    testing::Values(StageScaleRow { "coverTop7", StageBarChart::Scale::coverTop, 7, { 0, 2.5, 5, 7.5 }, 7.5 },
        StageScaleRow { "headroom7", StageBarChart::Scale::headroom, 7, { 0, 2.5, 5, 7.5 }, 7.5 },
        StageScaleRow { "fit7", StageBarChart::Scale::fit, 7, {}, 7 },
        StageScaleRow { "coverTop90", StageBarChart::Scale::coverTop, 90, { 0, 30, 60, 90 }, 90 },
        StageScaleRow { "coverTop100", StageBarChart::Scale::coverTop, 100, { 0, 40, 80, 120 }, 120 },
        StageScaleRow { "headroom100ThreeWinsATie", StageBarChart::Scale::headroom, 100, { 0, 40, 80, 120 }, 120 },
        StageScaleRow { "coverTopJustAboveATick", StageBarChart::Scale::coverTop, 7.505, { 0, 2.5, 5, 7.5 }, 7.5 },
        StageScaleRow { "coverTopSmall", StageBarChart::Scale::coverTop, 0.4, { 0, 0.15, 0.3, 0.45 }, 0.45 },
        StageScaleRow { "zero", StageBarChart::Scale::fit, 0, { 0 }, 1 },
        StageScaleRow { "negative", StageBarChart::Scale::coverTop, -3, { 0 }, 1 },
        StageScaleRow { "notANumber", StageBarChart::Scale::headroom, kNaN, { 0 }, 1 }),
    [](const testing::TestParamInfo<StageScaleRow>& info) { return info.param.name; });

// The tick labels a chart draws, with the History page's and the hour
// charts' formatters: two ticks never read alike, whatever step the scale chose
// (a step of 0.08 mi once read "0.1 mi, 0.2 mi, 0.2 mi").
struct AxisLabelRow {
    const char* name;
    StageBarChart::Scale scale;
    double max;
};

// The chart chooses the number of digits itself and passes it to the formatter, so the labels can
// be checked only by painting a chart and recording what it asks for.
class StageBarChartAxisLabels : public testing::TestWithParam<AxisLabelRow> { };

TEST_P(StageBarChartAxisLabels, EveryTickReadsDifferently)
{
    const AxisLabelRow& row = GetParam();
    const StridelogTheme light(ColorScheme::light, ContrastLevel::normal);
    // Both formatters take the digits chosen by the chart. The two locales differ in their decimal
    // sign, which must not affect whether the labels are distinct.
    const std::vector<std::pair<const char*, std::function<QString(double, int)>>> formatters {
        { "history", [](double v, int digits) {
             return HistoryScreenText::axisLabel(v, QStringLiteral("mi"), Locale(QStringLiteral("de_DE")), digits);
         } },
        { "feet", [](double v, int digits) {
             return chartValueText(v, Units::imperial, Locale(QStringLiteral("en_US")), digits);
         } },
    };
    for (const auto& [which, format] : formatters) {
        QStringList labels;
        StageBarChart::Model model;
        model.values = { row.max / 2, row.max };
        model.plotHeight = 190;
        model.scale = row.scale;
        // Records every label in the order the chart requests it. The check below counts repeated
        // texts, so paint() may call this only once for each tick; a second call just to measure
        // the text would look like a duplicate label.
        model.axis = [&](double v, int digits) {
            labels.push_back(format(v, digits));
            return labels.back();
        };
        // Never filled, because only the recorded labels are looked at and not the pixels.
        QImage image(320, 220, QImage::Format_ARGB32_Premultiplied);
        // Declared after the image and therefore destroyed before it, as QPainter needs its device
        // to outlive it.
        QPainter painter(&image);
        StageBarChart::paint(painter, 320, model, light);
        // With fewer than two labels the comparison below would hold without proving anything.
        ASSERT_GE(labels.size(), 2) << which;
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
            << which << ": " << labels.join(QStringLiteral(" | ")).toStdString();
    }
}

// In the first row the step is 0.08, so the ticks are 0.08, 0.16 and 0.24. One decimal would show
// the last two both as 0.2, so two are needed. The row for 100 covers whole steps, which need no
// decimals to differ.
INSTANTIATE_TEST_SUITE_P(Steps, StageBarChartAxisLabels,
    testing::Values(AxisLabelRow { "headroomStepOfEightHundredths", StageBarChart::Scale::headroom, 0.2 },
        AxisLabelRow { "coverTopStepOfFifteenHundredths", StageBarChart::Scale::coverTop, 0.4 },
        AxisLabelRow { "coverTopStepOfOneAndAHalfTenths", StageBarChart::Scale::coverTop, 0.21 },
        AxisLabelRow { "headroomStepOfTwoAndAHalf", StageBarChart::Scale::headroom, 7 },
        AxisLabelRow { "headroomWholeSteps", StageBarChart::Scale::headroom, 100 },
        AxisLabelRow { "coverTopTiny", StageBarChart::Scale::coverTop, 0.013 }),
    [](const testing::TestParamInfo<AxisLabelRow>& info) { return info.param.name; });

// A maximum with the tick positions expected from it.
struct WindowTicksRow {
    const char* name;
    double max;
    Ticks ticks;
};

class WindowBarChartTicks : public testing::TestWithParam<WindowTicksRow> { };

TEST_P(WindowBarChartTicks, OnTheOneTwoTwoAndAHalfFiveGrid)
{
    // The 3 is the wanted number of ticks, not a promise: a maximum of 7 gives four and a maximum
    // of 0 gives two.
    const Ticks ticks = WindowBarChart::ticks(3, GetParam().max);
    ASSERT_EQ(ticks.size(), GetParam().ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], GetParam().ticks[i], 1e-9) << i;
}

// This grid differs from the stage chart's: 100 gives steps of 50 here and steps of 40 there. Zero
// and infinity fall back to 0 and 1, because no step can be worked out from them.
INSTANTIATE_TEST_SUITE_P(Maxima, WindowBarChartTicks,
    testing::Values(WindowTicksRow { "seven", 7, { 0, 2.5, 5, 7.5 } }, WindowTicksRow { "hundred", 100, { 0, 50, 100 } },
        WindowTicksRow { "one", 1, { 0, 0.5, 1 } }, WindowTicksRow { "notPositive", 0, { 0, 1 } },
        WindowTicksRow { "infinite", std::numeric_limits<double>::infinity(), { 0, 1 } }),
    [](const testing::TestParamInfo<WindowTicksRow>& info) { return info.param.name; });

// Whether an axis formatter is set also changes the scale: with one the ticks are round numbers,
// without one they are just 0 and the maximum.
WindowBarChart::Model windowModel(std::vector<std::optional<double>> values, bool axis)
{
    WindowBarChart::Model model;
    model.values = std::move(values);
    if (axis)
        model.axis = [](double v) { return QString::number(v); };
    model.height = 100;
    return model;
}

TEST(WindowBarChart, EmptyChartsAndTheirTicks)
{
    EXPECT_TRUE(WindowBarChart::isEmpty(windowModel({}, true)));
    EXPECT_TRUE(WindowBarChart::isEmpty(windowModel({ std::nullopt, std::nullopt }, true)));
    EXPECT_TRUE(WindowBarChart::isEmpty(windowModel({ 0.0, 0.0 }, true)));
    EXPECT_TRUE(WindowBarChart::isEmpty(windowModel({ -4.0, -2.0 }, true))) << "a negative maximum";
    // A value above zero can still count as empty when it is too small to show, as this one is.
    EXPECT_TRUE(WindowBarChart::isEmpty(windowModel({ 0.00000001 }, true)));
    // With an axis, such a tiny maximum is replaced by 1 and does not produce ticks a
    // hundred-millionth apart.
    EXPECT_EQ(WindowBarChart::chartTicks(windowModel({ 0.00000001 }, true)), (Ticks { 0, 1 }));
    EXPECT_EQ(WindowBarChart::chartTicks(windowModel({ 4.0 }, false)), (Ticks { 0, 4 }));
    // Without an axis the top is the maximum itself, so for 0 a tiny positive floor takes its
    // place and keeps the range from being empty.
    EXPECT_EQ(WindowBarChart::chartTicks(windowModel({ 0.0 }, false)), (Ticks { 0, 0.000000001 }));
}

TEST(WindowBarChart, PeakIsTheFirstGreatestAboveZero)
{
    // The result is an index into all the slots. Of the two equal fives the earlier one wins, and
    // missing, zero and negative values are never a peak.
    EXPECT_EQ(WindowBarChart::peak(windowModel({ 3.0, 5.0, 5.0 }, true)), size_t(1));
    EXPECT_EQ(WindowBarChart::peak(windowModel({ std::nullopt, 0.0, -1.0 }, true)), std::nullopt);
}

TEST(HourAxisLabels, EverySixthHourInTwoDigits)
{
    // The list has one entry per hour and leaves the unlabelled ones empty, so a label's index is
    // also the index of its bar.
    const QStringList labels = hourAxisLabels(24, 6, Locale(QStringLiteral("en_US")));
    ASSERT_EQ(labels.size(), 24);
    for (int i = 0; i < 24; ++i) {
        const QString expected = i % 6 == 0 ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString();
        EXPECT_EQ(labels[i], expected) << i;
    }
    EXPECT_TRUE(hourAxisLabels(0, 6, Locale(QStringLiteral("en_US"))).isEmpty());
    EXPECT_EQ(hourAxisLabels(3, 1, Locale(QStringLiteral("de_DE"))), (QStringList { "00", "01", "02" }));
}

// The value is already in the unit shown; the row states the number expected in that locale.
struct ValueTextRow {
    const char* name;
    const char* locale;
    Units units;
    double value;
    const char* number;
};

class ChartValueText : public testing::TestWithParam<ValueTextRow> { };

TEST_P(ChartValueText, TenthsOnlyBelowTenAndNotWhole)
{
    const ValueTextRow& row = GetParam();
    const QString unit = row.units == Units::imperial ? QStringLiteral("ft") : QStringLiteral("m");
    // U+00A0 is a no-break space, which keeps the number and its unit on one line. The unit
    // follows the Units argument and not the locale, so a German text can still be in feet.
    EXPECT_EQ(chartValueText(row.value, row.units, Locale(QString::fromLatin1(row.locale))),
        QString::fromUtf8(row.number) + QChar(0x00A0) + unit);
}

// The unrounded value decides the decimals: 9.96 is below ten and keeps one, so it reads "10.0",
// whereas 12.4 reads "12". Whole numbers such as 7 get none. Separators come from the locale, as
// in 1,235 against 12.345.
INSTANTIATE_TEST_SUITE_P(Values, ChartValueText,
    testing::Values(ValueTextRow { "tenths", "en_US", Units::metric, 3.26, "3.3" },
        ValueTextRow { "aboveTen", "en_US", Units::metric, 12.4, "12" },
        ValueTextRow { "whole", "en_US", Units::metric, 7, "7" },
        ValueTextRow { "grouped", "en_US", Units::metric, 1234.6, "1,235" },
        ValueTextRow { "belowTenRoundsToTen", "en_US", Units::metric, 9.96, "10.0" },
        ValueTextRow { "germanFeet", "de_DE", Units::imperial, 3.26, "3,3" },
        ValueTextRow { "germanGrouping", "de_DE", Units::imperial, 12345, "12.345" }),
    [](const testing::TestParamInfo<ValueTextRow>& info) { return info.param.name; });

TEST(ChartValue, MetresInTheUnitShown)
{
    EXPECT_DOUBLE_EQ(chartUnitLength(Units::metric), 1);
    // One foot is 0.3048 m, so dividing by this length turns metres into feet: 3.048 / 0.3048 =
    // 10.
    EXPECT_DOUBLE_EQ(chartUnitLength(Units::imperial), 0.3048);
    EXPECT_DOUBLE_EQ(chartValue(3.048, Units::imperial), 10);
}

TEST(WindowChartDescriptor, PointsRangeAndDivisor)
{
    const Locale en(QStringLiteral("en_US"));
    // One value fewer than the 24 labels. The shorter list sets the number of points, so the last
    // label goes unused.
    std::vector<double> values(23, 0.0);
    const WindowChartDescriptor zeros(QStringLiteral("Keys"), QStringLiteral("No keys today"), QStringLiteral("Hour"),
        QStringLiteral("Keys"), hourAxisLabels(24, 1, en), values, 1, en);
    EXPECT_EQ(zeros.dataPoints().size(), 23u);
    // With nothing but zeros the upper end is raised to 1, because a range from 0 to 0 would have
    // no extent.
    EXPECT_EQ(zeros.valueRange(), std::make_pair(0.0, 1.0));

    // Here the values outnumber the labels, and the third is left out. The divisor turns metres
    // into feet, 30.48 / 0.3048 = 100, in the points and in the range.
    const WindowChartDescriptor feet(QStringLiteral("Scroll"), QString(), QString(), QString(), { "00", "01" },
        { 3.048, 30.48, 1 }, 0.3048, en);
    ASSERT_EQ(feet.dataPoints().size(), 2u);
    EXPECT_NEAR(feet.dataPoints()[1].value, 100, 1e-9);
    EXPECT_NEAR(feet.valueRange().second, 100, 1e-9);
    // The argument is taken as already scaled: the divisor is not applied again. Unlike
    // chartValueText(), this keeps a tenth above ten as well.
    EXPECT_EQ(feet.valueDescription(12.345), QStringLiteral("12.3"));
    EXPECT_EQ(feet.valueDescription(12), QStringLiteral("12"));

    // There are no labels here, yet values() still returns the scaled numbers. NaN has to be
    // skipped for the range, since one comparison with it could otherwise upset the maximum.
    const WindowChartDescriptor unscaled(QString(), QString(), QString(), QString(), {}, { 5, kNaN }, 0, en);
    EXPECT_EQ(unscaled.values()[0], 5) << "a divisor of 0 divides by 1";
    EXPECT_EQ(unscaled.valueRange(), std::make_pair(0.0, 5.0)) << "a value that is not a number is passed over";
}

// Draws a chart model on a transparent image at 2×.
template <typename Paint>
QImage drawn(QSizeF size, Paint paint)
{
    // Twice the size in pixels with a device pixel ratio of 2, so callers keep painting in logical
    // units while edges are resolved to half a unit.
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels. The checks for an alpha of 0 depend on starting from
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The first checks run without softening or highlight; each is then switched on in the same model,
// so the later ones also show which of the two wins.
TEST(StageBarChart, HighlightStubsAndSoftenedBars)
{
    const StridelogTheme dark(ColorScheme::dark, ContrastLevel::normal);
    StageBarChart::Model model;
    model.values = { 4, 0, 8, 2 };
    model.tint = dark.keys();
    model.plotHeight = 100;
    model.gap = 4;
    model.scale = StageBarChart::Scale::fit;
    // 4 slots of (196 + 4) / 4 = 50, bars 46 wide.
    const auto sample = [&](const StageBarChart::Model& m, int slot, double y) {
        const QImage image = drawn(QSizeF(196, StageBarChart::chartHeight(m)), [&](QPainter& p) { StageBarChart::paint(p, 196, m, dark); });
        return pixelAt(image, QPointF(slot * 50 + 23, y));
    };
    // The plot starts 6 down and is 100 high, so its bottom is at 106 and this is one unit above
    // it. That lies inside even the stub for 0, which covers 104 to 106.
    const double nearBottom = 6 + 100 - 1;
    EXPECT_TRUE(near(sample(model, 0, nearBottom), dark.keys(), 2));
    EXPECT_TRUE(near(sample(model, 1, nearBottom), dark.palette().track, 2)) << "a stub for 0";
    // y = 102 is just above the stub and has to be empty.
    EXPECT_EQ(sample(model, 1, nearBottom - 3).alpha(), 0) << "the stub is 2 high";
    // With `fit` the top equals the maximum of 8, so this bar starts at 6 and is already solid at
    // 7.
    EXPECT_EQ(sample(model, 2, 7).alpha(), 255) << "the highest bar fits the plot";

    model.softensNonPeakInDark = true;
    // 4 is not the maximum, so its bar fades to 0.85, while the bar for 8 keeps the full colour.
    EXPECT_TRUE(near(sample(model, 0, nearBottom), withAlpha(dark.keys(), 0.85), 2));
    EXPECT_TRUE(near(sample(model, 2, nearBottom), dark.keys(), 2));

    model.highlight = 0;
    EXPECT_TRUE(near(sample(model, 0, nearBottom), dark.keys(), 2)) << "the highlight wins over softening";
    // Once a bar is highlighted, every other one drops to 0.55, the highest included.
    EXPECT_TRUE(near(sample(model, 2, nearBottom), withAlpha(dark.keys(), 0.55), 2));
}

// A long label under the first or last of many bars stays whole inside the
// chart: drawn on a wider image, nothing of it lies outside the chart.
TEST(StageBarChart, EdgeLabelsStayInsideTheChart)
{
    const StridelogTheme light(ColorScheme::light, ContrastLevel::normal);
    StageBarChart::Model model;
    // 24 bars on a width of 300 give slots of (300 + 5) / 24, about 12.7, which leaves bars less
    // than 8 wide. A label centred under the first or last bar would hang over the edge.
    model.values = std::vector<double>(24, 1);
    model.labels = QStringList(24, QString());
    model.labels[0] = QStringLiteral("00 Uhr");
    model.labels[23] = QStringLiteral("23 Uhr");
    model.tint = light.pointer();
    model.plotHeight = 100;
    model.gap = 5;
    model.scale = StageBarChart::Scale::fit;
    // Room on both sides of the chart to catch ink that leaves it. On an image only as wide as the
    // chart, an overhanging label would be cut off unnoticed.
    const double margin = 50;
    const double width = 300;
    const QImage image = drawn(QSizeF(width + 2 * margin, StageBarChart::chartHeight(model)), [&](QPainter& p) {
        p.translate(margin, 0);
        StageBarChart::paint(p, width, model, light);
    });
    // The label band, below the bars.
    const double top = StageBarChart::topInset + model.plotHeight + 1;
    // Looks for any ink in a vertical strip of the label band. Steps of 0.5 visit every pixel of
    // the 2× image.
    const auto inked = [&](double x0, double x1) {
        for (double x = x0; x < x1; x += 0.5)
            for (double y = top; y < StageBarChart::chartHeight(model); y += 0.5)
                if (pixelAt(image, QPointF(x, y)).alpha() > 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(inked(0, margin)) << "cut at the leading edge";
    EXPECT_FALSE(inked(margin + width, width + 2 * margin)) << "cut at the trailing edge";
    // Labels that were not drawn at all would also pass the two checks above, so some ink is
    // required within 12 units of each edge.
    EXPECT_TRUE(inked(margin, margin + 12));
    EXPECT_TRUE(inked(margin + width - 12, margin + width));
}

TEST(StageBarChart, OneViewWhateverTheBarCountAndSpokenBySummary)
{
    // 31 bars in one widget: they are painted, not created as child widgets, so a longer month
    // costs no more views.
    StageBarChart::Model model = StageBarChart::sparkline(std::vector<double>(31, 1.0), Qt::red, QStringLiteral("31 days"));
    model.descriptor = WindowChartDescriptor(QStringLiteral("Days"), QStringLiteral("Highest on day 12"), QString(),
        QString(), {}, {}, 1, Locale(QStringLiteral("en_US")));
    auto* chart = new StageBarChart(model);
    auto hosted = host(chart, 300);
    EXPECT_TRUE(chart->findChildren<QWidget*>().isEmpty());
    // 34 for the bars, 6 for the inset above them, and a further 18.
    EXPECT_EQ(chart->height(), 34 + 6 + 18);
    // The summary becomes the accessible name and the descriptor's text the description. A screen
    // reader hears one element instead of 31 bars.
    EXPECT_EQ(accessible(chart)->text(QAccessible::Name), QStringLiteral("31 days"));
    EXPECT_EQ(accessible(chart)->text(QAccessible::Description), QStringLiteral("Highest on day 12"));
}

TEST(WindowBarChart, SingleBarInTheMiddleOfItsSlot)
{
    const StridelogTheme light(ColorScheme::light, ContrastLevel::normal);
    // Without an axis no width is set aside for labels, so the single slot is the full 200. A
    // ratio of 0.6 makes the bar 120 wide, centred with 40 free on either side.
    WindowBarChart::Model model = windowModel({ 5.0 }, false);
    model.ratio = 0.6;
    const QImage image = drawn(QSizeF(200, 100), [&](QPainter& p) { WindowBarChart::paint(p, QSizeF(200, 100), model, light, Locale(QStringLiteral("en_US"))); });
    // The bar spans 40…160 and fills the plot (top 5).
    EXPECT_EQ(pixelAt(image, QPointF(39, 50)).alpha(), 0);
    EXPECT_TRUE(near(pixelAt(image, QPointF(41, 50)), light.accent(), 2));
    EXPECT_TRUE(near(pixelAt(image, QPointF(159, 50)), light.accent(), 2));
    EXPECT_EQ(pixelAt(image, QPointF(161, 50)).alpha(), 0);
    // The only value is also the maximum, and without an axis the scale ends exactly there,
    // leaving no gap above the bar.
    EXPECT_TRUE(near(pixelAt(image, QPointF(100, 5)), light.accent(), 2)) << "reaches the top of the plot";
}

TEST(WindowBarChart, PeakTiesInactiveAndHighlight)
{
    const StridelogTheme dark(ColorScheme::dark, ContrastLevel::normal);
    // The axis is on this time; it takes 38 of the 200 and leaves 162 for three slots.
    WindowBarChart::Model model = windowModel({ 3.0, 5.0, 5.0 }, true);
    model.tint = ThemeToken::scroll;
    // Plot 162 wide (200 − 38): slots of 54.
    const auto sample = [&](int slot) {
        const QImage image = drawn(QSizeF(200, 100), [&](QPainter& p) { WindowBarChart::paint(p, QSizeF(200, 100), model, dark, Locale(QStringLiteral("en_US"))); });
        return pixelAt(image, QPointF(slot * 54 + 27, 90));
    };
    EXPECT_TRUE(near(sample(0), withAlpha(dark.scroll(), 0.85), 2));
    EXPECT_TRUE(near(sample(1), dark.scroll(), 2));
    EXPECT_TRUE(near(sample(2), withAlpha(dark.scroll(), 0.85), 2)) << "only the first of equal bars is the peak";

    model.inactive = true;
    // The inactive colour replaces the tint. The last check shows that it covers the peak as well.
    EXPECT_TRUE(near(sample(0), dark.chartInactive(), 2));
    model.highlight = 2;
    // The highlight brings the tint back on an inactive chart, but this bar is not the peak and
    // stays at 0.85. In the stage chart a highlighted bar gets the full colour.
    EXPECT_TRUE(near(sample(2), withAlpha(dark.scroll(), 0.85), 2));
    EXPECT_TRUE(near(sample(1), dark.chartInactive(), 2));
}

} // namespace

namespace {

// Translucent bars laid down through their layer look as if each had been
// filled with its colour: same pixels, also under a translation and a clip.
TEST(TranslucentBars, PaintTheSamePixelsAsFillingEachShape)
{
    // The bars stand on y = 150 and start at fractional positions, so their antialiased edges are
    // compared along with their insides.
    const auto bar = [](double x, double h) {
        return orv::ORVDrawing::continuousRoundedRect(QRectF(x, 150 - h, 19.3, h), 3);
    };
    // Two share a translucent colour, one is the same colour but opaque, and the last is a faint
    // stub 2 high. The change of opacity between neighbours makes the layer handle more than one
    // colour in a single run. The bars do not overlap, so the result says nothing about
    // overlapping shapes.
    const std::vector<std::pair<QColor, QPainterPath>> shapes {
        { QColor::fromRgbF(0.2f, 0.5f, 0.9f, 0.55f), bar(10.2, 120) },
        { QColor::fromRgbF(0.2f, 0.5f, 0.9f, 1.0f), bar(33.7, 80) },
        { QColor::fromRgbF(0.2f, 0.5f, 0.9f, 0.55f), bar(57.1, 140) },
        { QColor::fromRgbF(1, 1, 1, 0.09f), bar(80.6, 2) },
    };
    // Paints the same scene either way, with everything but the fill call shared, so a difference
    // can come only from the layer.
    const auto paint = [&](bool layered) {
        QImage image(QSize(120, 160) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(3.5, 2);
        // The third bar starts at y = 10 and is cut at 20, so the clip really removes something.
        // The translation is set first and therefore moves the clip too.
        painter.setClipRect(QRectF(0, 20, 100, 140));
        TranslucentBars bars;
        for (const auto& [color, shape] : shapes) {
            if (layered)
                bars.fill(painter, color, shape);
            else
                painter.fillPath(shape, color);
        }
        // Has to follow the last fill() and come before the image is read. In the direct run
        // nothing was added, and the call must then leave the image as it is.
        bars.finish(painter);
        return image;
    };
    const QImage direct = paint(false);
    const QImage layered = paint(true);
    // The largest difference found in any channel of any pixel, alpha included.
    int worst = 0;
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb a = direct.pixel(x, y);
            const QRgb b = layered.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
        }
    }
    // A difference of 2 out of 255 is allowed, since going through a layer can round a translucent
    // colour once more than filling it directly.
    EXPECT_LE(worst, 2);
}

} // namespace
