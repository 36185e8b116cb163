/*
 * Pins how counts, pixel dimensions, hours, times and days are written, and when text focus is
 * taken back. Expected strings are spelled out per locale, and the calendar passed in supplies the
 * time zone, so results don't depend on the machine's own settings. The hour cases centre on the
 * two Berlin clock changes, where a wall-clock hour is missing or occurs twice. The focus policy
 * is a pure decision over its arguments and shares no state with the number texts.
 */
#include "StridelogFeatures/Texts/NumberText.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;

// The lookup result is dereferenced unchecked, so the identifier must be one that TimeZone knows.
Calendar zone(const char* identifier)
{
    return Calendar(*TimeZone::fromIdentifier(QString::fromLatin1(identifier)));
}

using stridelog::test::day;

TEST(NumberText, CompactCountsAreCutNeverRaised)
{
    // Below 10000 the count is written in full; from there three digits are kept and the rest is
    // cut, so 99999 is 99.9K and not 100K. Negative input counts as 0. The largest int64_t divided
    // by a million leaves 9223372036854, written without grouping.
    const struct {
        int64_t value;
        const char* english;
        const char* german;
    } rows[] = {
        { -5, "0", "0" },
        { 9999, "9,999", "9.999" },
        { 10000, "10.0K", "10,0K" },
        { 12345, "12.3K", "12,3K" },
        { 99999, "99.9K", "99,9K" },
        { 100000, "100K", "100K" },
        { 999999, "999K", "999K" },
        { 1000000, "1.00M", "1,00M" },
        { 1239999, "1.23M", "1,23M" },
        { 1999999, "1.99M", "1,99M" },
        { 12345678, "12.3M", "12,3M" },
        { 123456789, "123M", "123M" },
        { 9223372036854775807, "9223372036854M", "9223372036854M" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(NumberText::compactCount(row.value, enUS), QString::fromUtf8(row.english));
        EXPECT_EQ(NumberText::compactCount(row.value, deDE), QString::fromUtf8(row.german));
    }
}

TEST(NumberText, CountsAndDimensions)
{
    EXPECT_EQ(NumberText::count(-3, enUS), QStringLiteral("0"));
    EXPECT_EQ(NumberText::count(1234567, enUS), QStringLiteral("1,234,567"));
    EXPECT_EQ(NumberText::count(1234567, deDE), QStringLiteral("1.234.567"));
    // Dimensions carry no grouping separator, unlike the counts above: 2560 and not 2,560.
    EXPECT_EQ(NumberText::dimension(2560, enUS), QStringLiteral("2560"));
    EXPECT_EQ(NumberText::dimension(-1, deDE), QStringLiteral("0"));
}

TEST(NumberText, HoursAcrossDaylightSavingChanges)
{
    const Calendar berlin = zone("Europe/Berlin");
    // The en_US time format puts a narrow no-break space before AM. It looks like an ordinary
    // space in source, hence the code point.
    const QString nnbsp = QString(QChar(0x202F));
    EXPECT_EQ(NumberText::hour(7, day("2025-03-07"), berlin, enUS), QStringLiteral("7:00") + nnbsp + QStringLiteral("AM"));
    EXPECT_EQ(NumberText::hour(7, day("2025-03-07"), berlin, deDE), QStringLiteral("07:00"));
    // On a day that forms a date the hour is limited to 23. Without a date there is no instant to
    // format, so the next check gets the bare number with ":00".
    EXPECT_EQ(NumberText::hour(24, day("2025-03-07"), berlin, deDE), QStringLiteral("23:00")) << "clamped";
    EXPECT_EQ(NumberText::hour(24, DayKey(), berlin, deDE), QStringLiteral("24:00")) << "invalid day";
    // 02:00 does not exist on 2025-03-30 in Berlin: the next existing time.
    EXPECT_EQ(NumberText::hour(2, day("2025-03-30"), berlin, deDE), QStringLiteral("03:00"));
    // 02:00 happens twice on 2025-10-26: the first, still in summer time.
    EXPECT_EQ(NumberText::hour(2, day("2025-10-26"), berlin, deDE), QStringLiteral("02:00"));
    // The hour is a clock reading, not time elapsed since midnight: on this 25-hour day, three
    // hours after midnight the clock shows 02:00 for the second time.
    EXPECT_EQ(NumberText::hour(3, day("2025-10-26"), berlin, deDE), QStringLiteral("03:00"));
}

TEST(NumberText, TimesAndDaysInTheCalendarsZone)
{
    // One instant read in two zones: Berlin is an hour ahead of UTC on this date and New York five
    // hours behind.
    const Instant instant = Instant::fromUnix(1741359600.0); // 2025-03-07T15:00:00Z
    EXPECT_EQ(NumberText::time(instant, zone("Europe/Berlin"), deDE), QStringLiteral("16:00"));
    EXPECT_EQ(NumberText::time(instant, zone("America/New_York"), enUS),
        QStringLiteral("10:00") + QChar(0x202F) + QStringLiteral("AM"));
    // A DayKey names a calendar day, so the zone doesn't shift it: it stays 7 March in Tokyo and
    // in Berlin.
    EXPECT_EQ(NumberText::day(day("2025-03-07"), zone("Asia/Tokyo"), enUS), QStringLiteral("March 7, 2025"));
    EXPECT_EQ(NumberText::day(day("2025-03-07"), zone("Europe/Berlin"), deDE), QStringLiteral("7. März 2025"));
    EXPECT_EQ(NumberText::day(day("2025-03-07"), zone("Europe/Berlin"), Locale(QStringLiteral("ja_JP"))),
        QStringLiteral("2025年3月7日"));
    EXPECT_EQ(NumberText::day(DayKey(), zone("Europe/Berlin"), deDE), QString());
}

TEST(TextFocusPolicy, ClearsOnlyUnrequestedFocusSoonAfterArming)
{
    using C = TextFocusPolicy::Cause;
    // The upper limit is exclusive: 2.9 still clears and 3.0 doesn't. A negative time clears
    // automatic focus but not userElsewhere, which needs the time to have passed zero.
    EXPECT_TRUE(TextFocusPolicy::shouldClear(true, C::automatic, 2.9, false));
    EXPECT_FALSE(TextFocusPolicy::shouldClear(true, C::automatic, 3.0, false));
    EXPECT_TRUE(TextFocusPolicy::shouldClear(true, C::automatic, -1.0, false));
    EXPECT_FALSE(TextFocusPolicy::shouldClear(true, C::userElsewhere, -0.1, false));
    EXPECT_TRUE(TextFocusPolicy::shouldClear(true, C::userElsewhere, 0.5, false));
    EXPECT_FALSE(TextFocusPolicy::shouldClear(false, C::automatic, 0.5, false));
    // With the last argument true, none of the four causes clears the focus, even at 0.5, where
    // two of them otherwise would.
    for (const C cause : { C::automatic, C::clickInTextView, C::tabKey, C::userElsewhere })
        EXPECT_FALSE(TextFocusPolicy::shouldClear(true, cause, 0.5, true));
    // Focus gained by the Tab key or by a click in the text view counts as asked for and stays,
    // even inside the time window.
    EXPECT_FALSE(TextFocusPolicy::shouldClear(true, C::tabKey, 0.5, false));
    EXPECT_FALSE(TextFocusPolicy::shouldClear(true, C::clickInTextView, 0.5, false));
    EXPECT_TRUE(TextFocusPolicy::isUnrequested(true, C::automatic));
    EXPECT_FALSE(TextFocusPolicy::isUnrequested(true, C::tabKey));
    EXPECT_FALSE(TextFocusPolicy::isUnrequested(false, C::automatic));
}

} // namespace
