// The Lifetime screen's month bars: which months are shown, what they sum,
// how they are named, and which days a loader reads for them.
#include "StridelogUI/MainWindow/LifetimeMonths.h"

#include "StridelogUI/Render/UIFixtures.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::day;

// Clicks and scroll figures are zero, as the bars sum distance alone.
DayTotal distanceOn(const char* key, double metres)
{
    return { day(key), Totals(metres, ClickTotals::zero(), 0, 0) };
}

QStringList labels(const LifetimeMonths& months)
{
    QStringList out;
    for (const LifetimeMonths::Bar& bar : months.bars)
        out << bar.label;
    return out;
}

using stridelog::test::shared::english;

// Shortens the constructor call: dates are given as text, and days and locale may be left out. An
// empty since means that no first tracked day is known.
LifetimeMonths months(const char* today, std::optional<const char*> since, int64_t count,
    const std::vector<DayTotal>& days = {}, const Locale& locale = english)
{
    return LifetimeMonths(days, day(today), since ? std::optional<DayKey>(day(*since)) : std::nullopt,
        FixtureCalendar::calendar(), locale, count);
}

// A request for a number of months, with the labels expected from oldest to newest.
struct SpanCase {
    const char* name;
    const char* today;
    std::optional<const char*> since;
    // May be zero or negative, which is treated as one month.
    int64_t months;
    QStringList labels;
};

class LifetimeMonthsSpan : public testing::TestWithParam<SpanCase> { };

TEST_P(LifetimeMonthsSpan, RunsFromTheFirstMonthShownThroughToday)
{
    const SpanCase& c = GetParam();
    const LifetimeMonths result = months(c.today, c.since, c.months);
    EXPECT_EQ(labels(result), c.labels);
    // Ids are positions counted from the oldest bar, so they stay unique even when a span of over
    // a year repeats month names.
    for (std::size_t i = 0; i < result.bars.size(); ++i)
        EXPECT_EQ(result.bars[i].id, int(i));
}

// Separates at single spaces and reads Latin-1, which is enough for the English month names used
// here.
QStringList split(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

// The later of two starts wins. Eight months back from March 2025 is August, which beats tracking
// since 2020, while tracking since 24 December cuts the eight down to four, December to March. A
// first day after today is not used as a limit.
INSTANTIATE_TEST_SUITE_P(Cases, LifetimeMonthsSpan,
    testing::Values(SpanCase { "MarchAcrossTheYearEnd", "2025-03-10", "2020-01-01", 8,
                        split("Aug Sep Oct Nov Dec Jan Feb Mar") },
        SpanCase { "DecemberTwelveMonths", "2025-12-31", std::nullopt, 12,
            split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec") },
        SpanCase { "ZeroMonthsCountsAsOne", "2025-03-10", std::nullopt, 0, split("Mar") },
        SpanCase { "NegativeMonthsCountAsOne", "2025-03-10", std::nullopt, -5, split("Mar") },
        SpanCase { "TrackedSinceToday", "2025-03-10", "2025-03-10", 8, split("Mar") },
        SpanCase { "TrackedSinceThisMonth", "2025-03-10", "2025-03-01", 8, split("Mar") },
        SpanCase { "TrackedSinceThreeMonthsBack", "2025-03-10", "2024-12-24", 8, split("Dec Jan Feb Mar") },
        SpanCase { "TrackedSinceAfterTodayIsIgnored", "2025-03-10", "2025-09-01", 3, split("Jan Feb Mar") },
        SpanCase { "MoreThanAYear", "2025-03-10", std::nullopt, 15,
            split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb Mar") }),
    [](const testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

// Each day adds its distance to the month of its key; days outside the span
// and months without days leave nothing behind.
TEST(LifetimeMonths, SumsDaysByMonth)
{
    // The days are out of order on purpose. January gets 5.5 + 0.25 = 5.75 and March 100 + 20 =
    // 120, while 31 December and 1 April lie one day outside the span; their 999 and 777 would
    // stand out in any sum.
    const LifetimeMonths result = months("2025-03-10", std::nullopt, 3,
        { distanceOn("2025-03-10", 100), distanceOn("2025-01-31", 5.5), distanceOn("2025-03-01", 20),
            distanceOn("2024-12-31", 999), distanceOn("2025-04-01", 777), distanceOn("2025-01-01", 0.25) });
    ASSERT_EQ(result.bars.size(), 3u);
    EXPECT_EQ(result.bars[0], (LifetimeMonths::Bar { 0, QStringLiteral("Jan"), 5.75 }));
    // A month without days still gets its bar, with 0 m, so the row of months has no gaps.
    EXPECT_EQ(result.bars[1], (LifetimeMonths::Bar { 1, QStringLiteral("Feb"), 0 }));
    EXPECT_EQ(result.bars[2], (LifetimeMonths::Bar { 2, QStringLiteral("Mar"), 120 }));
}

TEST(LifetimeMonths, LabelsFollowTheLocale)
{
    // The umlaut and the French full stop show that the names come from the locale and are not cut
    // from English ones.
    EXPECT_EQ(labels(months("2025-03-10", std::nullopt, 1, {}, Locale(QStringLiteral("de_DE")))),
        QStringList { QStringLiteral("Mär") });
    EXPECT_EQ(labels(months("2026-10-15", std::nullopt, 1, {}, Locale(QStringLiteral("fr_FR")))),
        QStringList { QStringLiteral("oct.") });
}

// A today that is no day key still ends, with one bar named by its month key.
TEST(LifetimeMonths, MalformedTodayEndsWithTheKeyAsLabel)
{
    // The default key names no real day, so stepping month by month towards it could run on
    // without end; eight is the upper limit for the bars.
    const LifetimeMonths result({}, DayKey(), std::nullopt, FixtureCalendar::calendar(), english, 8);
    ASSERT_FALSE(result.bars.empty());
    EXPECT_LE(result.bars.size(), 8u);
    EXPECT_EQ(result.bars.front().label, LifetimeMonths::monthSpan(DayKey(), std::nullopt, 8).key());
}

TEST(LifetimeMonths, EmptyHasNoBars)
{
    EXPECT_TRUE(LifetimeMonths::empty().bars.empty());
    // The same object is returned by each call, so callers may hold on to a reference.
    EXPECT_EQ(&LifetimeMonths::empty(), &LifetimeMonths::empty());
    EXPECT_EQ(LifetimeMonths::empty(), LifetimeMonths());
}

TEST(LifetimeMonths, MonthSpanAndDayRange)
{
    // The count includes the current month: August 2024 to March 2025 are eight. Going back 26
    // months gives January 2023, and one more has to step over the year to December 2022, where a
    // plain remainder would give month 0.
    EXPECT_EQ(
        LifetimeMonths::monthSpan(day("2025-03-10"), std::nullopt, 8), (LifetimeMonths::Month { 2024, 8 }));
    EXPECT_EQ(
        LifetimeMonths::monthSpan(day("2025-03-10"), std::nullopt, 27), (LifetimeMonths::Month { 2023, 1 }));
    EXPECT_EQ(
        LifetimeMonths::monthSpan(day("2025-03-10"), std::nullopt, 28), (LifetimeMonths::Month { 2022, 12 }));
    // Year and month are padded to four and two digits, so that keys sort as text in date order.
    EXPECT_EQ((LifetimeMonths::Month { 987, 3 }).key(), QStringLiteral("0987-03"));

    // The range starts on the first of the month and ends today, not at the end of the month. The
    // start in January 2024 lies before the eight months and does not matter.
    EXPECT_EQ(LifetimeMonths::dayRange(day("2025-03-10"), day("2024-01-05"), 8),
        (DayRange { day("2024-08-01"), day("2025-03-10") }));
    // Tracking began on 20 February, but the range still starts on the 1st, as bars cover whole
    // months.
    EXPECT_EQ(LifetimeMonths::dayRange(day("2025-03-10"), day("2025-02-20"), 8),
        (DayRange { day("2025-02-01"), day("2025-03-10") }));
    EXPECT_EQ(LifetimeMonths::dayRange(day("2025-03-10"), std::nullopt, 1),
        (DayRange { day("2025-03-01"), day("2025-03-10") }));
}

// The window fixtures' bars: eight months ending with October 2026, the
// sample kilometres scaled.
TEST(WindowFixturesMonthBars, EightMonthsEndingWithTheFixtureMonth)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const LifetimeMonths typical = WindowFixtures::monthBars(fixtures, 1);
    EXPECT_EQ(labels(typical), split("Mar Apr May Jun Jul Aug Sep Oct"));
    const double kilometres[] = { 1.9, 24.6, 30.5, 32.0, 25.0, 33.5, 36.4, 30.2 };
    ASSERT_EQ(typical.bars.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(typical.bars[i].metres, kilometres[i] * 1000) << i;

    const LifetimeMonths huge = WindowFixtures::monthBars(fixtures, 40);
    // The scale applies to each sample: 30.2 km times 40 is 1208 km, and 1.9 km times 40 is 76 km.
    EXPECT_DOUBLE_EQ(huge.bars.back().metres, 1208000);
    EXPECT_DOUBLE_EQ(huge.bars.front().metres, 76000);
    EXPECT_EQ(labels(huge), labels(typical));
}

TEST(WindowFixturesMonthBars, AcrossTheYearEnd)
{
    UIFixtures fixtures = UIFixtures::standard();
    // Moving the fixture's clock to March 2027 makes the eight months run across the turn of the
    // year.
    fixtures.now = FixtureCalendar::date(2027, 3, 10, 12, 0, fixtures.calendar);
    const LifetimeMonths bars = WindowFixtures::monthBars(fixtures, 1);
    EXPECT_EQ(labels(bars), split("Aug Sep Oct Nov Dec Jan Feb Mar"));
    // Samples belong to positions and not to month names: the fifth is 25 km, which was July above
    // and is December here.
    EXPECT_DOUBLE_EQ(bars.bars[4].metres, 25000);
    EXPECT_DOUBLE_EQ(bars.bars[7].metres, 30200);
}

} // namespace
