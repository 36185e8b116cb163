// The short weekday name of a day: the weekday of the day's first instant in
// the calendar's own zone (the test program runs in UTC, so a zone far from
// it catches a formatter left in the process's zone), in the given locale's
// language.
#include "StridelogUI/MainWindow/Weekday/WeekdayAbbreviation.h"

#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace stridelog;
using namespace stridelog::test;

namespace {

struct WeekdayCase {
    const char* name;
    const char* day;
    const char* zone;
    const char* locale;
    const char* expected;
    friend void PrintTo(const WeekdayCase& c, std::ostream* out) { *out << c.name; }
};

class WeekdayAbbreviation : public ::testing::TestWithParam<WeekdayCase> { };

TEST_P(WeekdayAbbreviation, NamesTheDaysWeekday)
{
    const WeekdayCase& c = GetParam();
    const std::optional<DayKey> day = DayKey::fromString(QString::fromLatin1(c.day));
    ASSERT_TRUE(day);
    EXPECT_EQ(weekdayAbbreviation(*day, calendarIn(c.zone), Locale(QString::fromLatin1(c.locale))),
        QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Days, WeekdayAbbreviation,
    ::testing::Values(WeekdayCase { "English", "2026-10-15", "UTC", "en_US", "Thu" },
        WeekdayCase { "German", "2026-10-15", "UTC", "de_DE", "Do" },
        WeekdayCase { "French", "2026-10-18", "UTC", "fr_FR", "dim." },
        // Midnight at UTC+14 is still the day before in UTC.
        WeekdayCase { "FarEastOfTheProcessZone", "2026-10-15", "Pacific/Kiritimati", "en_US", "Thu" },
        // A day whose midnight is skipped (Santiago springs forward at 00:00).
        WeekdayCase { "MidnightSkipped", "2026-09-06", "America/Santiago", "en_US", "Sun" },
        WeekdayCase { "LeapDay", "2028-02-29", "Europe/Bucharest", "en_US", "Tue" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeekdayAbbreviationOfAMalformedKey, IsEmpty)
{
    const Calendar utc = calendarIn("UTC");
    const Locale english(QStringLiteral("en_US"));
    EXPECT_EQ(weekdayAbbreviation(DayKey(), utc, english), QString());
    // A key that only the calendar's leniency would turn into a date.
    const DayKey farFuture(Instant::fromUnix(400000000000.0), utc);
    ASSERT_FALSE(DayKey::isValid(farFuture.string())) << farFuture.string().toStdString();
    EXPECT_EQ(weekdayAbbreviation(farFuture, utc, english), QString());
}

} // namespace
