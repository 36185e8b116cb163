// The History texts in pinned zones and locales: period titles, hour texts,
// values and their spoken forms, bar labels and spoken bar names, in en_US
// and de_DE, metric and imperial, with malformed keys falling back.
#include "StridelogFeatures/Texts/HistoryText.h"

#include "ScreenRows.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;
// The zone used unless a test passes another. Its midnight differs from midnight UTC, so text made
// in the wrong zone would name the wrong day.
const Calendar bucharest = calendarIn("Europe/Bucharest");

// Builds the object under test with metric units and Bucharest as defaults. Mind the order: the
// locale comes first here but last in the constructor.
HistoryText text(const Locale& locale, Units units = Units::metric, const Calendar& calendar = bucharest)
{
    return HistoryText(units, calendar, locale);
}

// One period with its title. The dates are strings, so that a null pointer can stand for a key
// that forms no date.
struct TitleCase {
    const char* name;
    const char* locale;
    HistoryPeriod period;
    const char* anchor; // null: a malformed key
    const char* first;
    const char* last;
    const char* title;
};

class HistoryTextTitles : public ::testing::TestWithParam<TitleCase> { };

TEST_P(HistoryTextTitles, NamesThePeriod)
{
    const TitleCase& c = GetParam();
    // A default-built DayKey plays the malformed key. The two ends of the range are treated alike,
    // each by itself, so a row can break just one of them.
    const DayKey anchor = c.anchor ? dayKey(c.anchor) : DayKey();
    const DayRange range { c.first ? dayKey(c.first) : DayKey(), c.last ? dayKey(c.last) : DayKey() };
    EXPECT_EQ(text(Locale(QString::fromLatin1(c.locale))).periodTitle(c.period, anchor, range),
        QString::fromUtf8(c.title));
}

// Day, month and year titles follow the anchor, while a week is named by its range: the anchor
// October 12 does not show in "October 9 – 15, 2026". A shared month or year is written once, and
// a range across years shows both. A range that runs backwards falls back to a plain date key, a
// broken end gives an empty title, and a year without a valid key reads 0. English ranges have
// thin spaces around the dash, German ones none.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryTextTitles,
    ::testing::Values(
        TitleCase { "dayEnglish", "en_US", HistoryPeriod::day, "2026-10-15", "2026-10-15", "2026-10-15",
            "Thursday, October 15" },
        TitleCase { "dayGerman", "de_DE", HistoryPeriod::day, "2026-10-15", "2026-10-15", "2026-10-15",
            "Donnerstag, 15. Oktober" },
        TitleCase { "weekEnglish", "en_US", HistoryPeriod::week, "2026-10-12", "2026-10-09", "2026-10-15",
            "October 9\u2009–\u200915, 2026" },
        TitleCase { "weekGerman", "de_DE", HistoryPeriod::week, "2026-10-12", "2026-10-09", "2026-10-15",
            "9.–15. Oktober 2026" },
        TitleCase { "weekAcrossMonths", "en_US", HistoryPeriod::week, "2026-10-01", "2026-09-29", "2026-10-05",
            "September 29\u2009–\u2009October 5, 2026" },
        TitleCase { "weekAcrossYears", "en_US", HistoryPeriod::week, "2026-01-01", "2025-12-29", "2026-01-04",
            "December 29, 2025\u2009–\u2009January 4, 2026" },
        TitleCase { "weekOfOneDay", "en_US", HistoryPeriod::week, "2026-10-15", "2026-10-15", "2026-10-15",
            "October 15, 2026" },
        TitleCase { "weekBackwards", "en_US", HistoryPeriod::week, "2026-10-15", "2026-10-15", "2026-10-09",
            "2026-10-15" },
        TitleCase { "weekMalformed", "en_US", HistoryPeriod::week, "2026-10-15", nullptr, "2026-10-09", "" },
        TitleCase { "monthEnglish", "en_US", HistoryPeriod::month, "2026-10-15", "2026-10-01", "2026-10-31",
            "October 2026" },
        TitleCase { "monthGerman", "de_DE", HistoryPeriod::month, "2026-03-15", "2026-03-01", "2026-03-31",
            "März 2026" },
        TitleCase { "year", "en_US", HistoryPeriod::year, "2026-10-15", "2026-01-01", "2026-12-31", "2026" },
        TitleCase { "dayMalformed", "en_US", HistoryPeriod::day, nullptr, nullptr, nullptr, "" },
        TitleCase { "yearMalformed", "en_US", HistoryPeriod::year, nullptr, nullptr, nullptr, "0" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryTextDates, DayAndMonthTextsInTheCalendarsZone)
{
    // 2026-10-15 begins at 21:00 UTC the day before in Bucharest: the texts
    // name the local day, not the UTC one.
    const Instant start = *dayKey("2026-10-15").startDate(bucharest);
    EXPECT_EQ(text(enUS).dayTitle(start), QStringLiteral("Thursday, October 15"));
    EXPECT_EQ(text(enUS).dayMonth(start), QStringLiteral("October 15"));
    EXPECT_EQ(text(deDE).dayMonth(start), QStringLiteral("15. Oktober"));
    EXPECT_EQ(text(enUS).monthTitle(start), QStringLiteral("October 2026"));
    // An instant that is not a number gives an empty text instead of a made-up date.
    EXPECT_EQ(text(enUS).dateStyle(Instant(std::numeric_limits<double>::quiet_NaN()), "y"), QString());
}

TEST(HistoryTextDates, HourTextsOnDaylightSavingDays)
{
    // New York has both kinds of clock change within 2026, which the rows below need.
    const Calendar newYork = calendarIn("America/New_York");
    const HistoryText english = text(enUS, Units::metric, newYork);
    // The expected texts come from NumberText::time for a fixed UTC instant, so these checks pin
    // the moment chosen and not its formatting. In October New York is four hours behind UTC, so
    // hour 14 is 18:00Z, and hour 23 already falls on the next UTC day.
    EXPECT_EQ(english.hourText(14, dayKey("2026-10-15")), NumberText::time(at("2026-10-15T18:00:00Z"), newYork, enUS));
    // Clamped on a valid day: 27 is 23:00 and -2 is midnight.
    EXPECT_EQ(english.hourText(27, dayKey("2026-10-15")), NumberText::time(at("2026-10-16T03:00:00Z"), newYork, enUS));
    EXPECT_EQ(english.hourText(-2, dayKey("2026-10-15")), NumberText::time(at("2026-10-15T04:00:00Z"), newYork, enUS));
    // 25-hour day: 01:00 is its first run; 23-hour day: the skipped 02:00 shows 03:00.
    EXPECT_EQ(english.hourText(1, dayKey("2026-11-01")), NumberText::time(at("2026-11-01T05:00:00Z"), newYork, enUS));
    EXPECT_EQ(english.hourText(2, dayKey("2026-03-08")), NumberText::time(at("2026-03-08T07:00:00Z"), newYork, enUS));
    // A key that forms no date keeps the unclamped number.
    EXPECT_EQ(english.hourText(27, DayKey()), QStringLiteral("27:00"));
    // A literal is used here, so the German 24-hour form with its leading zero is checked as well.
    EXPECT_EQ(text(deDE, Units::metric, newYork).hourText(9, dayKey("2026-10-15")), QStringLiteral("09:00"));
}

// One value with its written and its spoken form. A row fills the spoken field its metric uses;
// the other holds nullptr or 0 and is not read.
struct ValueCase {
    const char* name;
    const char* locale;
    Units units;
    HistoryMetric metric;
    double value;
    const char* shown;
    const char* spokenText; // distance metrics
    int64_t spokenCount; // count metrics
};

class HistoryTextValues : public ::testing::TestWithParam<ValueCase> { };

TEST_P(HistoryTextValues, ShowsAndSpeaksTheValue)
{
    const ValueCase& c = GetParam();
    const HistoryText context = text(Locale(QString::fromLatin1(c.locale)), c.units);
    EXPECT_EQ(context.value(c.value, c.metric), QString::fromUtf8(c.shown));
    // Clicks and keys are spoken as a number, distance and scroll as ready text. The conditional
    // below evaluates one branch only, so the null spokenText of a count row is never converted.
    // Counts round half up and do not go below zero: 2.5 gives 3, 2.4999 gives 2, and -0.6 or a
    // value that is not a number gives 0.
    const bool count = c.metric == HistoryMetric::clicks || c.metric == HistoryMetric::keys;
    EXPECT_EQ(context.spokenValue(c.value, c.metric),
        count ? HistorySpokenValue::count(c.spokenCount) : HistorySpokenValue::distance(QString::fromUtf8(c.spokenText)));
}

using stridelog::test::kNaN;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Distances are cut, not rounded: 999.9 m shows 999 m and 2.57 miles show 2.5 mi. The larger unit
// starts at 1000 of the smaller one: 304.7 m is 999.67 feet and stays in feet, while 304.8 m is
// exactly 1000 feet and becomes 0.19, cut to 0.1 miles. The written form keeps its decimal, as in
// 1.0 km, but speech drops a zero one and says 1 kilometer. Negative and infinite distances read
// as zero.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryTextValues,
    ::testing::Values(
        ValueCase { "clicksHalfUp", "en_US", Units::metric, HistoryMetric::clicks, 2.5, "3", nullptr, 3 },
        ValueCase { "clicksBelowHalf", "en_US", Units::metric, HistoryMetric::clicks, 2.4999, "2", nullptr, 2 },
        ValueCase { "clicksNegative", "en_US", Units::metric, HistoryMetric::clicks, -0.6, "0", nullptr, 0 },
        ValueCase { "clicksNotANumber", "en_US", Units::metric, HistoryMetric::clicks, kNaN, "0", nullptr, 0 },
        ValueCase { "clicksGrouped", "en_US", Units::metric, HistoryMetric::clicks, 1234.5, "1,235", nullptr, 1235 },
        ValueCase { "keysGroupedGerman", "de_DE", Units::metric, HistoryMetric::keys, 1234567, "1.234.567", nullptr,
            1234567 },
        ValueCase { "distanceMetres", "en_US", Units::metric, HistoryMetric::distance, 999.9, "999 m",
            "999 meters", 0 },
        ValueCase { "distanceKilometres", "en_US", Units::metric, HistoryMetric::distance, 12345, "12.3 km",
            "12.3 kilometers", 0 },
        ValueCase { "distanceWholeKilometre", "en_US", Units::metric, HistoryMetric::distance, 1049, "1.0 km",
            "1 kilometer", 0 },
        ValueCase { "distanceTiny", "en_US", Units::metric, HistoryMetric::distance, 0.4, "0 m", "0 meters", 0 },
        ValueCase { "distanceNegative", "en_US", Units::metric, HistoryMetric::distance, -5, "0 m", "0 meters", 0 },
        ValueCase { "distanceInfinite", "en_US", Units::metric, HistoryMetric::distance, infinity, "0 m",
            "0 meters", 0 },
        ValueCase { "scrollFeet", "en_US", Units::imperial, HistoryMetric::scroll, 304.7, "999 ft", "999 feet", 0 },
        ValueCase { "scrollTenthMile", "en_US", Units::imperial, HistoryMetric::scroll, 304.8, "0.1 mi",
            "0.1 miles", 0 },
        ValueCase { "distanceMiles", "en_US", Units::imperial, HistoryMetric::distance, 1609.344 * 2.57, "2.5 mi",
            "2.5 miles", 0 },
        ValueCase { "distanceGerman", "de_DE", Units::metric, HistoryMetric::distance, 1249, "1,2 km",
            "1,2 Kilometer", 0 },
        ValueCase { "distanceGermanMiles", "de_DE", Units::imperial, HistoryMetric::distance, 1609.344 * 3,
            "3,0 mi", "3 Meilen", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryTextBars, HourLabelsEverySixHoursAndSpokenNamesForAll)
{
    const HistoryText english = text(enUS);
    const DayKey anchor = dayKey("2026-10-15");
    // English hours are padded to two digits and joined to AM or PM by a narrow no-break space, so
    // an ordinary space in the expected text would fail.
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::hour(0), 0, HistoryPeriod::day, anchor), QStringLiteral(u"12\u202FAM"));
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::hour(6), 6, HistoryPeriod::day, anchor), QStringLiteral(u"06\u202FAM"));
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::hour(18), 18, HistoryPeriod::day, anchor), QStringLiteral(u"06\u202FPM"));
    // Hours between the labelled ones give an empty text, which keeps the axis readable.
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::hour(7), 7, HistoryPeriod::day, anchor), QString());
    EXPECT_EQ(text(deDE).barLabel(HistoryBar::Slot::hour(6), 6, HistoryPeriod::day, anchor), QStringLiteral("06 Uhr"));
    // Without a valid day even a labelled hour stays blank on the axis.
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::hour(6), 6, HistoryPeriod::day, DayKey()), QString());

    // Speech names the hours that the axis leaves blank as well, using the same text as hourText.
    EXPECT_EQ(english.spokenBarLabel(HistoryBar::Slot::hour(6), anchor), english.hourText(6, anchor));
    EXPECT_EQ(english.spokenBarLabel(HistoryBar::Slot::hour(7), anchor), english.hourText(7, anchor));
    // Unlike the axis label, the spoken one still names the hour when the day is malformed, as a
    // bare number.
    EXPECT_EQ(english.spokenBarLabel(HistoryBar::Slot::hour(7), DayKey()), QStringLiteral("7:00"));
}

TEST(HistoryTextBars, DayLabelsInWeeksAndMonths)
{
    const HistoryText english = text(enUS);
    const DayKey anchor = dayKey("2026-10-15");
    // A 31-day month: only indexes 0, 6, 13, 20 and 27 carry a label.
    QStringList monthLabels;
    for (int64_t i = 0; i < 31; ++i) {
        // The days are stepped by date. Bucharest sets its clocks back on October 25, so steps of
        // 24 hours from midnight would reach October 27 at index 27, not the 28 expected below.
        const DayKey day = *dayKey("2026-10-01").adding(i, bucharest);
        monthLabels << english.barLabel(HistoryBar::Slot::day(day), i, HistoryPeriod::month, anchor);
    }
    QStringList expected;
    // Starts with 31 empty texts and then sets the labelled ones, so the comparison also catches a
    // label where none belongs.
    for (int64_t i = 0; i < 31; ++i)
        expected << QString();
    // After the first day the labels fall on multiples of seven; the index counts from zero, so
    // index 6 is day 7.
    expected[0] = QStringLiteral("1");
    expected[6] = QStringLiteral("7");
    expected[13] = QStringLiteral("14");
    expected[20] = QStringLiteral("21");
    expected[27] = QStringLiteral("28");
    EXPECT_EQ(monthLabels, expected);

    // A week: every day carries its abbreviated weekday.
    QStringList weekLabels;
    for (int64_t i = 0; i < 7; ++i) {
        // The week starts on a Friday, which shows that the names come from the date and not from
        // the bar's index.
        const DayKey day = *dayKey("2026-10-09").adding(i, bucharest);
        weekLabels << english.barLabel(HistoryBar::Slot::day(day), i, HistoryPeriod::week, anchor);
    }
    EXPECT_EQ(weekLabels, (QStringList { QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun"),
                              QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu") }));
    EXPECT_EQ(text(deDE).barLabel(HistoryBar::Slot::day(anchor), 6, HistoryPeriod::week, anchor), QStringLiteral("Do"));

    // The spoken form is the full day title, whatever short label the bar carries.
    EXPECT_EQ(english.spokenBarLabel(HistoryBar::Slot::day(anchor), anchor), QStringLiteral("Thursday, October 15"));
    // The slot's own key counts here: a malformed one leaves both forms empty although the anchor
    // is valid.
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::day(DayKey()), 0, HistoryPeriod::month, anchor), QString());
    EXPECT_EQ(english.spokenBarLabel(HistoryBar::Slot::day(DayKey()), anchor), QString());
}

TEST(HistoryTextBars, MonthLetterAndSpokenMonthWithoutYear)
{
    const HistoryText english = text(enUS);
    const HistoryBar::Slot october = HistoryBar::Slot::month(dayKey("2026-10-01"));
    // The axis has room for one letter, which is ambiguous for months such as June and July; the
    // spoken name is therefore given in full, and without the year.
    EXPECT_EQ(english.barLabel(october, 9, HistoryPeriod::year, dayKey("2026-10-15")), QStringLiteral("O"));
    EXPECT_EQ(english.spokenBarLabel(october, dayKey("2026-10-15")), QStringLiteral("October"));
    EXPECT_EQ(text(deDE).spokenBarLabel(HistoryBar::Slot::month(dayKey("2026-03-01")), dayKey("2026-03-15")),
        QStringLiteral("März"));
    // A malformed month gives no label, just as a malformed day does.
    EXPECT_EQ(english.barLabel(HistoryBar::Slot::month(DayKey()), 0, HistoryPeriod::year, DayKey()), QString());
}

} // namespace
