// Day, hour and distance texts of the main window, in pinned zones and locales.
#include "StridelogFeatures/Texts/WindowText.h"

#include "ScreenRows.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;

TEST(WindowTextDays, TitleLetterAndLongDate)
{
    const Calendar bucharest = calendarIn("Europe/Bucharest");
    // The texts differ in the fields they carry: dayTitle and weekdayDate leave out the year,
    // longDate leaves out the weekday. Order and punctuation come from the locale, as in "15.
    // Oktober".
    EXPECT_EQ(WindowText::dayTitle(dayKey("2026-10-15"), bucharest, enUS), QStringLiteral("Thursday, October 15"));
    EXPECT_EQ(WindowText::weekdayDate(dayKey("2026-10-15"), bucharest, deDE), QStringLiteral("Donnerstag, 15. Oktober"));
    EXPECT_EQ(WindowText::weekdayLetter(dayKey("2026-10-15"), bucharest, enUS), QStringLiteral("T"));
    EXPECT_EQ(WindowText::longDate(dayKey("2026-10-15"), bucharest, enUS), QStringLiteral("October 15, 2026"));
    // A day far from UTC keeps its own weekday: Kiritimati is 14 hours ahead.
    EXPECT_EQ(WindowText::weekdayLetter(dayKey("2026-10-18"), calendarIn("Pacific/Kiritimati"), enUS),
        QStringLiteral("S"));

    const DayKey malformed; // no validating path makes it; it forms no date
    EXPECT_EQ(WindowText::dayTitle(malformed, bucharest, enUS), QString());
    EXPECT_EQ(WindowText::weekdayLetter(malformed, bucharest, enUS), QString());
}

// A row sets either instant or fallback and leaves the other null. A null day stands for a default
// DayKey, which forms no date.
struct HourCase {
    const char* name;
    const char* zone;
    const char* day;
    int64_t hour;
    const char* instant; // the hour's start the text must show; null for the fallback
    const char* fallback;
};

class WindowTextHours : public ::testing::TestWithParam<HourCase> { };

TEST_P(WindowTextHours, ShowsTheStartOfTheHour)
{
    const HourCase& c = GetParam();
    const Calendar calendar = calendarIn(c.zone);
    // dayKey() is skipped for a null string, and the default key drives the text into its fallback
    // branch.
    const DayKey day = c.day ? dayKey(c.day) : DayKey();
    const QString text = WindowText::hour(c.hour, day, calendar, enUS);
    // The expected text comes from NumberText::time, so the table checks which instant was chosen
    // and leaves the locale's wording to other tests.
    if (c.instant)
        EXPECT_EQ(text, NumberText::time(at(c.instant), calendar, enUS));
    else
        EXPECT_EQ(text, QString::fromLatin1(c.fallback));
}

// Bucharest is three hours ahead of UTC in October, so 7:00 there is 04:00Z, and hour -3 is raised
// to midnight, 21:00Z of the day before. Without a valid day nothing is limited, and -3 is written
// as it stands. In New York the skipped 2:00 becomes 3:00 daylight time, which is 07:00Z.
INSTANTIATE_TEST_SUITE_P(Cases, WindowTextHours,
    ::testing::Values(
        HourCase { "morning", "Europe/Bucharest", "2026-10-15", 7, "2026-10-15T04:00:00Z", nullptr },
        HourCase { "belowZeroIsMidnight", "Europe/Bucharest", "2026-10-15", -3, "2026-10-14T21:00:00Z", nullptr },
        HourCase { "malformedDay", "Europe/Bucharest", nullptr, 7, nullptr, "7:00" },
        HourCase { "malformedDayUnclamped", "Europe/Bucharest", nullptr, -3, nullptr, "-3:00" },
        // 02:00 does not exist on 8 March 2026 in New York: the next time that does.
        HourCase { "skippedHour", "America/New_York", "2026-03-08", 2, "2026-03-08T07:00:00Z", nullptr },
        // 01:00 runs twice on 1 November 2026: the first run (still daylight time).
        HourCase { "repeatedHour", "America/New_York", "2026-11-01", 1, "2026-11-01T05:00:00Z", nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTextHours, RepeatedAndSkippedHoursInTheLocalesClock)
{
    const Calendar newYork = calendarIn("America/New_York");
    // Literal text here pins the clock reading itself, which the table compares just with another
    // formatter. The prefix check leaves out the locale's space and AM or PM.
    EXPECT_TRUE(WindowText::hour(1, dayKey("2026-11-01"), newYork, enUS).startsWith(QStringLiteral("1:00")));
    EXPECT_TRUE(WindowText::hour(2, dayKey("2026-03-08"), newYork, enUS).startsWith(QStringLiteral("3:00")));
    EXPECT_EQ(WindowText::hour(1, dayKey("2026-11-01"), newYork, deDE), QStringLiteral("01:00"));
}

// The number is already formatted text, with separators that suit the row's locale, and not a
// value to be formatted.
struct SpokenCase {
    const char* name;
    const char* number;
    const char* unit;
    const char* locale;
    const char* spoken;
};

// Names the row in failure output; its members are pointers, so a byte dump would say nothing
// useful.
void PrintTo(const SpokenCase& c, std::ostream* os) { *os << c.name; }

class WindowTextSpoken : public ::testing::TestWithParam<SpokenCase> { };

TEST_P(WindowTextSpoken, SpeaksWhatIsShown)
{
    const SpokenCase& c = GetParam();
    // The parts are put together by hand, so odd input such as "2.3.1" or an unknown unit can
    // reach spokenDistance.
    const DistanceFormat::Parts parts { QString::fromUtf8(c.number), QString::fromLatin1(c.unit) };
    EXPECT_EQ(WindowText::spokenDistance(parts, Locale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.spoken));
}

// The unit becomes a word in the row's language while the digits stay as shown: "2.50" keeps its
// zero and "1.234,5" its German separators. Where the number or the unit isn't recognised, number
// and unit are joined by a space unchanged, so an empty number leaves " km" with the space in
// front.
INSTANTIATE_TEST_SUITE_P(Cases, WindowTextSpoken,
    ::testing::Values(SpokenCase { "kilometres", "5.67", "km", "en_US", "5.67 kilometers" },
        SpokenCase { "wholeKilometres", "5", "km", "en_US", "5 kilometers" },
        SpokenCase { "metres", "123.45", "m", "en_US", "123.45 meters" },
        SpokenCase { "feet", "100", "ft", "en_US", "100 feet" },
        SpokenCase { "miles", "2.50", "mi", "en_US", "2.50 miles" },
        SpokenCase { "trailingZeroKept", "3.0", "ft", "en_US", "3.0 feet" },
        SpokenCase { "zero", "0", "m", "en_US", "0 meters" },
        SpokenCase { "groupedMiles", "1,234.5", "mi", "en_US", "1,234.5 miles" },
        SpokenCase { "commaSeparator", "1.234,5", "m", "de_DE", "1.234,5 Meter" },
        SpokenCase { "groupingOnly", "1.234", "m", "de_DE", "1.234 Meter" },
        SpokenCase { "germanKilometres", "2,31", "km", "de_DE", "2,31 Kilometer" },
        // Anything that is not a plain number in a known unit is read as shown.
        SpokenCase { "unknownUnit", "4", "yd", "en_US", "4 yd" },
        SpokenCase { "menuBarShortForm", "12K", "m", "en_US", "12K m" },
        SpokenCase { "unreadableNumber", "2.3.1", "km", "en_US", "2.3.1 km" },
        SpokenCase { "emptyNumber", "", "km", "en_US", " km" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTextSpokenAgain, TheSameFigureAskedAgainIsSaidForItsOwnUnitAndLocale)
{
    // Asked once a second for a figure that rarely changes, each answer is
    // the one for that figure, unit and locale, however the asks alternate.
    const DistanceFormat::Parts metres { QStringLiteral("1.234"), QStringLiteral("m") };
    // Has the same digits as metres, so an answer remembered by number alone would come back with
    // the wrong unit.
    const DistanceFormat::Parts kilometres { QStringLiteral("1.234"), QStringLiteral("km") };
    const Locale us(QStringLiteral("en_US"));
    const Locale de(QStringLiteral("de_DE"));
    // After the plain repeat, each ask differs from the one before in a single respect: locale,
    // then unit, then locale. The second round begins with metres in English right after
    // kilometres in English, which covers a change of unit in the other direction.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(WindowText::spokenDistance(metres, us), QStringLiteral("1.234 meters"));
        EXPECT_EQ(WindowText::spokenDistance(metres, us), QStringLiteral("1.234 meters"));
        EXPECT_EQ(WindowText::spokenDistance(metres, de), QStringLiteral("1.234 Meter"));
        EXPECT_EQ(WindowText::spokenDistance(kilometres, de), QStringLiteral("1.234 Kilometer"));
        EXPECT_EQ(WindowText::spokenDistance(kilometres, us), QStringLiteral("1.234 kilometers"));
    }
}

// The expected number and unit are kept apart, as recordParts returns them, and hold for US
// English.
struct RecordCase {
    const char* name;
    double metres;
    Units units;
    const char* number;
    const char* unit;
};

class WindowTextRecords : public ::testing::TestWithParam<RecordCase> { };

TEST_P(WindowTextRecords, CutsAtTheUnitThreshold)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(WindowText::recordParts(c.metres, c.units, enUS),
        (DistanceFormat::Parts { QString::fromLatin1(c.number), QString::fromLatin1(c.unit) }));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowTextRecords,
    ::testing::Values(RecordCase { "marginCrossesToKilometres", 999.9999995, Units::metric, "1.00", "km" },
        RecordCase { "justBelowAKilometre", 999.5, Units::metric, "999", "m" },
        RecordCase { "grouped", 1234567, Units::metric, "1,234.56", "km" },
        RecordCase { "thousandFeetAreMiles", 304.8, Units::imperial, "0.18", "mi" },
        RecordCase { "belowAThousandFeet", 304.79, Units::imperial, "999", "ft" },
        RecordCase { "negative", -3, Units::metric, "0", "m" },
        RecordCase { "notANumber", std::nan(""), Units::imperial, "0", "ft" },
        RecordCase { "infinite", std::numeric_limits<double>::infinity(), Units::metric, "0", "m" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTextNumbers, PercentTotalsAndUnitNames)
{
    // The share is cut, so 100 appears just when the whole is reached: 0.999 gives 99. Finite
    // input is held between 0 and 100, but infinity gives 0 and not 100, as NaN does.
    EXPECT_EQ(WindowText::percent(0.999), 99);
    EXPECT_EQ(WindowText::percent(1.0), 100);
    EXPECT_EQ(WindowText::percent(1.7), 100);
    EXPECT_EQ(WindowText::percent(-0.2), 0);
    EXPECT_EQ(WindowText::percent(std::nan("")), 0);
    EXPECT_EQ(WindowText::percent(std::numeric_limits<double>::infinity()), 0);

    // Totals keep one decimal at this size: 12.345 km is cut to 12.3, where recordParts above
    // keeps two.
    EXPECT_EQ(WindowText::totalParts(12345, Units::metric, enUS),
        (DistanceFormat::Parts { QStringLiteral("12.3"), QStringLiteral("km") }));
    // The smaller unit's name is a plural word in the given language, chosen by the unit system
    // and not by a distance.
    EXPECT_EQ(WindowText::smallUnitName(Units::metric, enUS), QStringLiteral("meters"));
    EXPECT_EQ(WindowText::smallUnitName(Units::imperial, enUS), QStringLiteral("feet"));
    EXPECT_EQ(WindowText::smallUnitName(Units::metric, deDE), QStringLiteral("Meter"));
}

} // namespace

namespace {

// The scroll flag selects which formatter supplies the expected sentence when none is spelled out.
struct ComparisonRow {
    const char* name;
    double metres;
    bool scroll;
    const char* sentence; // null: the landmark sentence
};
// Lets a failing row be reported by its name.
void PrintTo(const ComparisonRow& row, std::ostream* os) { *os << row.name; }

class WindowTextComparison : public ::testing::TestWithParam<ComparisonRow> { };

// The landmark sentence from half a metre on, "Not moved yet" below it.
TEST_P(WindowTextComparison, NotMovedYetBelowHalfAMetre)
{
    const ComparisonRow& row = GetParam();
    const QString sentence = WindowText::comparison(row.metres, enUS, row.scroll);
    // With a null sentence the test checks delegation: the text must equal what the formatter for
    // scroll or for pointer distance returns, whatever its current wording.
    if (row.sentence)
        EXPECT_EQ(sentence, QString::fromUtf8(row.sentence));
    else
        EXPECT_EQ(sentence, row.scroll ? ScrollFormat::comparison(row.metres, enUS) : Landmarks::comparison(row.metres, enUS));
}

// For pointer distance the limit lies at half a metre, inclusive: 0.49 hasn't moved, and 0.5 is
// 0.01 of a 50 m pool. NaN counts as not moved. The 0.3 m scroll row lies below that limit and
// still expects the sentence from ScrollFormat, so the limit must not be applied to scrolling.
INSTANTIATE_TEST_SUITE_P(Distances, WindowTextComparison,
    ::testing::Values(ComparisonRow { "zero", 0, false, "Not moved yet" },
        ComparisonRow { "notANumber", std::nan(""), false, "Not moved yet" },
        ComparisonRow { "aTenthOfAFoot", 0.03, false, "Not moved yet" },
        ComparisonRow { "justUnderHalfAMetre", 0.49, false, "Not moved yet" },
        ComparisonRow { "halfAMetre", 0.5, false, "≈ 0.01× Olympic pool" },
        ComparisonRow { "farther", 660, false, nullptr },
        ComparisonRow { "scrollZero", 0, true, "Not moved yet" },
        ComparisonRow { "scrollOnePage", 0.3, true, nullptr },
        ComparisonRow { "scrollFarther", 12, true, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
