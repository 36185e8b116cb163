// The Scroll tab's and the Lifetime page's models.
#include "StridelogFeatures/Screens/LifetimeModel.h"
#include "StridelogFeatures/Screens/ScrollTabModel.h"

#include "ScreenRows.h"
#include "StridelogFeatures/Texts/NumberText.h"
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

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::enUS;
using stridelog::test::shared::today;

// Puts the arguments in the order the tests need them, with the seldom used ones last. Without
// `totals` the headline figures come from the hour rows; with it they come from the totals passed.
ScrollTabModel scroll(const std::vector<HourBucket>& buckets, const std::vector<DayTotal>& days = {},
    std::optional<double> longest = std::nullopt, std::optional<Totals> totals = std::nullopt,
    const DayKey& day = today)
{
    return ScrollTabModel(day, buckets, days, longest, Units::metric, calendarUTC, enUS, totals);
}

// Without rows the model keeps its shape, 24 hours and 7 days of zeros, so the charts have their
// bars to draw. Figures that need a peak or a session are absent rather than zero.
TEST(ScrollTab, EmptyDay)
{
    const ScrollTabModel model = scroll({});
    EXPECT_EQ(model.metres, 0);
    EXPECT_EQ(model.sessions, 0);
    EXPECT_EQ(model.pageCount, 0);
    ASSERT_EQ(model.hourly.size(), 24u);
    EXPECT_EQ(HistoryAggregation::sum(model.hourly), Totals::zero());
    EXPECT_EQ(model.mostAt, std::nullopt);
    EXPECT_EQ(model.mostAtHour, std::nullopt);
    EXPECT_EQ(model.mostAtDistance, std::nullopt);
    ASSERT_EQ(model.last7Days.size(), 7u);
    EXPECT_EQ(model.last7Days.back().totals.scrollM, 0);
    EXPECT_EQ(model.longestSession, std::nullopt);
    // 15 October 2026 is a Thursday, so a strip of seven days that ends on it starts on Friday the
    // 9th.
    EXPECT_EQ(model.last7DaysLetters,
        (QStringList { QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("M"),
            QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("T") }));
}

TEST(ScrollTab, PeaksSessionsAndTheWeek)
{
    // The rows add up to 2.5 + 2.5 + 1.0 = 6.0 m and 2 + 1 + 0 = 3 sessions, across displays.
    // Hours 9 and 16 tie at 2.5 m, and the earlier is the peak.
    const std::vector<HourBucket> buckets {
        bucket(filedHour("2026-10-15", 9), 100, {}, 2.5, 2),
        bucket(filedHour("2026-10-15", 16), 0, {}, 2.5, 1, "uuid:B"),
        bucket(filedHour("2026-10-15", 10), 0, {}, 1.0, 0),
    };
    // The last three figures of a row are distance, clicks and scroll. Today's 0.5 m of scroll is
    // older than the hour rows' 6.0 m and must give way to it.
    const std::vector<DayTotal> days {
        dayTotal("2026-10-10", 0, 0, 3),
        dayTotal("2026-10-10", 0, 0, 4), // two rows of one day add up
        dayTotal("2026-10-15", 50, 2, 0.5), // today's stored row, behind the hour rows
    };
    const ScrollTabModel model = scroll(buckets, days, 1.234);
    EXPECT_EQ(model.metres, 6.0);
    EXPECT_EQ(model.sessions, 3);
    EXPECT_EQ(model.mostAt, (HourPeak { 9, 2.5 }));
    EXPECT_EQ(model.mostAtHour, NumberText::time(at("2026-10-15T09:00:00Z"), calendarUTC, enUS));
    EXPECT_EQ(model.mostAtDistance, QStringLiteral("2.5 m"));
    // 1.234 m is cut to one decimal.
    EXPECT_EQ(model.longestSession, (DistanceFormat::Parts { QStringLiteral("1.2"), QStringLiteral("m") }));
    // 6 / 0.297 is about 20.2, which gives 20 whole pages.
    EXPECT_EQ(model.pageCount, 20); // 6 m of A4 pages of 0.297 m
    EXPECT_EQ(model.sessionsText, QStringLiteral("3"));
    // Index 1 is 10 October, as the strip starts on the 9th; its two rows make 3 + 4 = 7 m.
    EXPECT_EQ(model.last7Days[1].totals.scrollM, 7);
    // The last bar agrees with the headline; its other figures are the row's.
    EXPECT_EQ(model.last7Days.back().totals, Totals(50, { 2, 0, 0 }, 6.0, 3));
    // 7 m on the 10th and 6 m today. With the stored 0.5 m left in the last bar, the total would
    // disagree with the headline.
    EXPECT_EQ(model.last7DaysTotal, QStringLiteral("13 m"));
}

// Hour rows, the day's row and the passed totals describe the same scrolling, so the passed 4.6 m
// and 2 sessions replace the rows' figures and are not added to them. In the last bar only scroll
// and sessions are replaced: distance and clicks stay at the row's 50 and 2, not the live 60 and
// 3.
TEST(ScrollTab, LiveTotalsHeadTheStripWithoutAdding)
{
    const std::vector<DayTotal> days { dayTotal("2026-10-15", 50, 2, 4.0) };
    const ScrollTabModel model = scroll({ bucket(filedHour("2026-10-15", 9), 0, {}, 4.0, 1) }, days, std::nullopt,
        Totals(60, { 3, 0, 0 }, 4.6, 2));
    EXPECT_EQ(model.metres, 4.6);
    EXPECT_EQ(model.sessions, 2);
    EXPECT_EQ(model.last7Days.back().totals, Totals(50, { 2, 0, 0 }, 4.6, 2));
}

TEST(ScrollTab, BadLongestSessionsAndPages)
{
    // A longest session has to be a finite length above zero. Anything else counts as no session,
    // in the raw figure as well as in the text, so that neither "0 m" nor a broken number is
    // shown.
    for (const double bad : { 0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("") }) {
        const ScrollTabModel model = scroll({}, {}, bad);
        EXPECT_EQ(model.longestSessionM, std::nullopt);
        EXPECT_EQ(model.longestSession, std::nullopt);
    }
    // One A4 page length gives 1 page; 0.148 m is just under half of it, about 0.498, and gives 0.
    EXPECT_EQ(scroll({}, {}, std::nullopt, Totals(0, {}, 0.297, 0)).pageCount, 1);
    EXPECT_EQ(scroll({}, {}, std::nullopt, Totals(0, {}, 0.148, 0)).pageCount, 0);
    // With imperial units the length is 0.2794 m, which is 11 inches, the height of a US Letter
    // page.
    EXPECT_EQ(ScrollTabModel(today, {}, {}, std::nullopt, Units::imperial, calendarUTC, enUS, Totals(0, {}, 0.2794, 0)).pageCount,
        1);
    // Equal peaks: the earlier hour.
    const ScrollTabModel tie = scroll({ bucket(filedHour("2026-10-15", 14), 0, {}, 1.0, 0),
        bucket(filedHour("2026-10-15", 8), 0, {}, 1.0, 0) });
    EXPECT_EQ(tie.mostAt->hour, 8);
}

TEST(ScrollTab, DayThatFormsNoDate)
{
    // The hour row carries the same empty day key as the model, so it still belongs to the model's
    // day and yields a peak.
    const ScrollTabModel model
        = scroll({ bucket(LocalHour(at("2026-10-15T09:00:00Z"), 0, DayKey(), 9), 0, {}, 1.0, 0) }, {}, std::nullopt,
            std::nullopt, DayKey());
    // No week can be counted back from a day without a date, so the strip shrinks to that day's
    // bar and its letter is empty. The peak's text is then written from the plain hour number, 9,
    // instead of going through the calendar.
    ASSERT_EQ(model.last7Days.size(), 1u);
    EXPECT_EQ(model.last7DaysLetters, QStringList { QString() });
    EXPECT_EQ(model.mostAtHour, QStringLiteral("9:00"));
}

// Wraps the model's constructor with a fixed today, calendar and locale. The keyboard is off by
// default, so a test about keys has to pass its state or the day they were first counted.
LifetimeModel lifetime(LifetimeTotals totals, KeyboardAvailability keyboard = KeyboardAvailability::off,
    Units units = Units::metric, const Records& records = Records::empty(),
    std::optional<DayKey> keysSince = std::nullopt)
{
    return LifetimeModel(totals, records, today, keyboard, keysSince, units, calendarUTC, enUS);
}

// Tracking starts today with 0 days and 0 m. The average must come out as 0 although there are no
// days to divide by, and with nothing passed yet the ruler stands at the start of the first trip.
TEST(LifetimePage, FirstLaunch)
{
    const LifetimeModel model = lifetime(LifetimeTotals::empty(today));
    const Landmark first = Trips::all(enUS).front();
    EXPECT_EQ(model.trip.next, first);
    EXPECT_EQ(model.trip.fraction, 0);
    EXPECT_EQ(model.rulerFraction, 0);
    EXPECT_EQ(model.rulerPercent, 0);
    EXPECT_EQ(model.firstTripPercent, 0);
    EXPECT_EQ(model.passedTrip, std::nullopt);
    EXPECT_EQ(model.passedFraction, std::nullopt);
    EXPECT_EQ(model.daysTracked, 0);
    EXPECT_EQ(model.dailyAverageM, 0);
    EXPECT_EQ(model.dailyAverageParts, std::nullopt);
    EXPECT_TRUE(model.isFirstDay);
    EXPECT_EQ(model.trackingSinceText, QStringLiteral("October 15, 2026"));
    EXPECT_EQ(model.distance, QStringLiteral("0 m"));
    // A missing longest day still has a distance to show, 0 m, but no date.
    EXPECT_EQ(model.longestDayDistance, (DistanceFormat::Parts { QStringLiteral("0"), QStringLiteral("m") }));
    EXPECT_EQ(model.longestDayDate, std::nullopt);
    // The space is a non-breaking one, so the number and its unit cannot be split over two lines.
    EXPECT_EQ(model.rulerZeroText, QStringLiteral("0\u00A0km"));
}

TEST(LifetimePage, StartAfterTodayAndBadDistances)
{
    // A start on 20 October lies after today, the 15th. The model then gives no start date at all,
    // and does not take the day for the first one.
    const LifetimeModel later = lifetime({ Totals(10, {}, 0, 0), dayKey("2026-10-20"), 1 });
    EXPECT_EQ(later.trackingSince, std::nullopt);
    EXPECT_EQ(later.trackingSinceText, std::nullopt);
    EXPECT_FALSE(later.isFirstDay);

    // Negative, NaN and infinite distances are shown as 0 in the average, on the ruler and in the
    // texts, while totals keeps the value it was given.
    for (const double bad : { -5.0, std::nan(""), std::numeric_limits<double>::infinity() }) {
        const LifetimeModel model = lifetime({ Totals(bad, {}, 0, 0), dayKey("2026-01-01"), 10 });
        EXPECT_EQ(model.dailyAverageM, 0);
        EXPECT_EQ(model.rulerFraction, 0);
        EXPECT_EQ(model.distanceParts.number, QStringLiteral("0"));
        EXPECT_EQ(model.distance, QStringLiteral("0 m"));
        // NaN is not equal to itself, so EXPECT_EQ would fail even when the value came through
        // unchanged.
        if (std::isnan(bad))
            EXPECT_TRUE(std::isnan(model.totals.distanceM));
        else
            EXPECT_EQ(model.totals.distanceM, bad);
    }
}

TEST(LifetimePage, KeysFollowTheKeyboardAndTheRows)
{
    // The key count is left out here, which differs from a count of 0: it means that no row has
    // ever held one.
    const LifetimeTotals noKeys { Totals(1000, {}, 0, 0), dayKey("2026-01-01"), 10 };
    // With the keyboard on, the missing count is filled in as 0 and shown, since keys are being
    // counted from now on.
    const LifetimeModel on = lifetime(noKeys, KeyboardAvailability::on);
    EXPECT_EQ(on.totals.keyPresses, 0);
    EXPECT_EQ(on.keysText, QStringLiteral("0"));
    EXPECT_FALSE(on.keysNeverOn);
    // In the three other states a missing count stays missing, and the page can say that keys were
    // never on.
    for (const KeyboardAvailability off :
        { KeyboardAvailability::off, KeyboardAvailability::unavailable, KeyboardAvailability::paused }) {
        const LifetimeModel model = lifetime(noKeys, off);
        EXPECT_TRUE(model.keysNeverOn);
        EXPECT_EQ(model.keysText, std::nullopt);
    }
    // Keys counted earlier stay visible after the keyboard is turned off, together with the day
    // they began.
    const LifetimeModel earlier = lifetime({ Totals(1000, {}, 0, 0, 12345), dayKey("2026-01-01"), 10 },
        KeyboardAvailability::off, Units::metric, Records::empty(), dayKey("2026-02-03"));
    EXPECT_FALSE(earlier.keysNeverOn);
    EXPECT_EQ(earlier.keysText, QStringLiteral("12,345"));
    EXPECT_EQ(earlier.keysSinceText, QStringLiteral("February 3, 2026"));
}

// The average is 200000 m over 40 days = 5000 m, shown with one decimal. The longest day gets two
// decimals and is cut: 12345.678 m reads 12.34 km, where rounding would give 12.35. Clicks are the
// sum 7 + 2 + 1.
TEST(LifetimePage, DailyAverageAndLongestDay)
{
    Records records;
    records.longestDay = dayTotal("2026-06-01", 12345.678);
    const LifetimeModel model = lifetime({ Totals(200000, { 7, 2, 1 }, 30, 4), dayKey("2026-01-01"), 40 },
        KeyboardAvailability::off, Units::metric, records);
    EXPECT_EQ(model.dailyAverageM, 5000);
    EXPECT_EQ(model.dailyAverage, (DistanceFormat::Parts { QStringLiteral("5.0"), QStringLiteral("km") }));
    EXPECT_EQ(model.dailyAverageParts, LandmarkComparison::of(5000, enUS));
    EXPECT_EQ(model.longestDay, records.longestDay);
    EXPECT_EQ(model.longestDayDistance, (DistanceFormat::Parts { QStringLiteral("12.34"), QStringLiteral("km") }));
    EXPECT_EQ(model.longestDayDate, QStringLiteral("Monday, June 1"));
    EXPECT_EQ(model.clicksTotal, QStringLiteral("10"));
    EXPECT_EQ(model.daysTrackedText, QStringLiteral("40"));
    EXPECT_EQ(model.scroll, (DistanceFormat::Parts { QStringLiteral("30"), QStringLiteral("m") }));
}

// A distance left to the next trip, with the text expected on screen and the one expected from a
// screen reader.
struct TripToGoCase {
    const char* name;
    double remainingM;
    Units units;
    const char* shown;
    const char* spoken;
};

// Lets GoogleTest print a case by its name in failure messages. It is found by argument-dependent
// lookup, so it has to stay in the namespace of TripToGoCase.
void PrintTo(const TripToGoCase& c, std::ostream* os) { *os << c.name; }

class LifetimeTripToGo : public ::testing::TestWithParam<TripToGoCase> { };

// The distance to the next trip is rounded up on screen, and a screen reader
// must say the same figure, not the distance rounded down.
TEST_P(LifetimeTripToGo, IsSpokenAsShown)
{
    const TripToGoCase& c = GetParam();
    // The total is placed remainingM short of the first trip, so that trip is still the next one
    // and the distance to go is the case's own.
    const double next = Trips::all(enUS).front().metres;
    const LifetimeModel model = lifetime({ Totals(next - c.remainingM, {}, 0, 0), dayKey("2026-01-01"), 10 },
        KeyboardAvailability::off, c.units);
    // If another trip became the next one, the expected texts below would be measured against the
    // wrong goal, so the test stops here.
    ASSERT_EQ(model.trip.next.metres, next);
    EXPECT_EQ(model.tripRemaining, QString::fromUtf8(c.shown));
    EXPECT_EQ(model.tripRemainingSpoken, QString::fromUtf8(c.spoken));
}

INSTANTIATE_TEST_SUITE_P(Cases, LifetimeTripToGo,
    ::testing::Values(TripToGoCase { "upIntoTheNextTenth", 1234.5, Units::metric, "1.3 km", "1.3 kilometers" },
        TripToGoCase { "upIntoTheLargeUnit", 999.4, Units::metric, "1.0 km", "1.0 kilometers" },
        TripToGoCase { "upToTheNextMetre", 12.2, Units::metric, "13 m", "13 meters" },
        TripToGoCase { "upToTheNextFoot", 100.0, Units::imperial, "329 ft", "329 feet" },
        TripToGoCase { "upIntoTheNextTenthOfAMile", 2000.0, Units::imperial, "1.3 mi", "1.3 miles" }),
    [](const auto& info) { return std::string(info.param.name); });

// A lifetime distance, which selects the trip the ruler spans, and the ruler expected for it.
struct RulerCase {
    const char* name;
    double metres;
    Units units;
    // The trip's length in whole kilometres or miles, according to `units`.
    double end;
    // Counts the tick at 0 as well.
    size_t ticks;
    std::vector<const char*> labels;
};

class LifetimeRuler : public ::testing::TestWithParam<RulerCase> { };

TEST_P(LifetimeRuler, TicksAndLabels)
{
    const RulerCase& c = GetParam();
    const LifetimeModel model = lifetime({ Totals(c.metres, {}, 0, 0), dayKey("2026-01-01"), 1 },
        KeyboardAvailability::off, c.units);
    EXPECT_EQ(model.rulerEnd, c.end);
    EXPECT_EQ(model.rulerTicks.size(), c.ticks);
    ASSERT_FALSE(model.rulerTicks.empty());
    // The ruler opens with a long tick at 0. That tick has no entry among the labels; its text is
    // rulerZeroText.
    EXPECT_EQ(model.rulerTicks.front(), (LifetimeModel::RulerTick { 0, true }));
    QStringList labels;
    for (const LifetimeModel::RulerLabel& label : model.rulerLabels)
        labels << label.text;
    QStringList expected;
    for (const char* text : c.labels)
        expected << QString::fromLatin1(text);
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(model.rulerUnit, c.units == Units::metric ? QStringLiteral("km") : QStringLiteral("mi"));
}

// Ticks stop before the end: 344 km at steps of 50 gives 0 to 300, 7 ticks, and 3944 km at steps
// of 250 gives 0 to 3750, 16 ticks. A label too near the end is dropped: 300 is missing on the
// first ruler, and 200 on its version in miles, which ends at 214.
INSTANTIATE_TEST_SUITE_P(Cases, LifetimeRuler,
    ::testing::Values(
        // London → Paris, 344 km: ticks every 50, labels short of the end.
        RulerCase { "firstTripMetric", 1000, Units::metric, 344, 7, { "100", "200" } },
        RulerCase { "firstTripImperial", 1000, Units::imperial, 214, 5, { "100" } },
        // New York → Los Angeles, 3944 km: ticks every 250, long ones every 500.
        RulerCase { "longTripMetric", 2000000, Units::metric, 3944, 16,
            { "500", "1,000", "1,500", "2,000", "2,500", "3,000", "3,500" } },
        RulerCase { "longTripImperial", 2000000, Units::imperial, 2451, 10, { "500", "1,000", "1,500", "2,000" } }),
    [](const auto& info) { return std::string(info.param.name); });

// Positions are measured against the next trip, 3944 km, not the one already passed. 2000 / 3944
// is about 0.507, and the percentage is cut to 50, not rounded to 51. The first trip was passed
// long ago and stays at 100.
TEST(LifetimePage, RulerPositions)
{
    const LifetimeModel model = lifetime({ Totals(2000000, {}, 0, 0), dayKey("2026-01-01"), 1 });
    EXPECT_EQ(model.passedTrip->metres, 1870000);
    EXPECT_DOUBLE_EQ(*model.passedFraction, 1870000.0 / 3944000.0);
    EXPECT_DOUBLE_EQ(model.rulerFraction, 2000000.0 / 3944000.0);
    EXPECT_EQ(model.rulerPercent, 50);
    EXPECT_EQ(model.firstTripPercent, 100);
    EXPECT_EQ(model.rulerEndText, QStringLiteral("3,944\u00A0km"));

    // Past the longest trip there is no further goal, so the last trip remains the next one and
    // the marker is held at the ruler's end.
    const LifetimeModel beyond = lifetime({ Totals(1e12, {}, 0, 0), dayKey("2026-01-01"), 1 });
    EXPECT_EQ(beyond.trip.next, Trips::all(enUS).back());
    EXPECT_EQ(beyond.rulerFraction, 1);
    EXPECT_EQ(beyond.rulerPercent, 100);
}

} // namespace
