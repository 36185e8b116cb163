/*
 * Fixes the exact text that lengths in metres become, across units, precisions and locales. A
 * table row names a Form, format() turns it into the matching DistanceFormat call, and the result
 * is compared with the expected string. Distances covered are cut and never rounded up, while
 * remaining distances are rounded up, so a goal is not shown as reached early. Further tests check
 * that number and unit come apart cleanly, that kept renderings do not mix, and which units a
 * locale prefers.
 */
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/Locale.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using P = DistanceFormat::Precision;

namespace {

using stridelog::test::kInf;
using stridelog::test::kNaN;

// Names a DistanceFormat call so that a table row can hold it as plain data. The like forms take
// their unit from a neighbouring figure instead of from the size of the length: 5432 m is "5,432
// m" beside metres and "5.43 km" beside kilometres. A new enumerator needs its own case in
// format(), or its rows compare against an empty string.
enum class Form { coarse, fine, finest, total, remaining, likeM, likeKm, likeFt, likeMi, likeHundredthsM, likeHundredthsFt,
    remainingLikeM, remainingLikeKm, remainingLikeFt, remainingLikeMi, menuBar, menuBarShort };

QString format(Form form, double metres, Units units, const Locale& locale)
{
    using namespace DistanceFormat;
    // The "1" is filler. The rows for hundredths show that the digits of the reference figure have
    // no influence on the result, just its unit.
    const auto like = [](const char* unit) { return Parts { QStringLiteral("1"), QString::fromLatin1(unit) }; };
    switch (form) {
    case Form::coarse:
        return string(metres, units, P::coarse, locale);
    case Form::fine:
        return string(metres, units, P::fine, locale);
    case Form::finest:
        return string(metres, units, P::finest, locale);
    case Form::total:
        return total(metres, units, locale);
    case Form::remaining:
        return remaining(metres, units, locale);
    case Form::likeM:
        return parts(metres, units, like("m"), locale).string();
    case Form::likeKm:
        return parts(metres, units, like("km"), locale).string();
    case Form::likeFt:
        return parts(metres, units, like("ft"), locale).string();
    case Form::likeMi:
        return parts(metres, units, like("mi"), locale).string();
    case Form::likeHundredthsM:
    case Form::likeHundredthsFt:
        // Beside a figure under one unit with two digits: "0.60".
        return parts(metres, units,
            Parts { QStringLiteral("0") + locale.decimalSeparator() + QStringLiteral("60"),
                form == Form::likeHundredthsM ? QStringLiteral("m") : QStringLiteral("ft") },
            locale)
            .string();
    case Form::remainingLikeM:
        return remainingParts(metres, units, like("m"), locale).string();
    case Form::remainingLikeKm:
        return remainingParts(metres, units, like("km"), locale).string();
    case Form::remainingLikeFt:
        return remainingParts(metres, units, like("ft"), locale).string();
    case Form::remainingLikeMi:
        return remainingParts(metres, units, like("mi"), locale).string();
    case Form::menuBar:
        // The last argument asks for the short form, which has one decimal fewer: 3.276 m is "3.27
        // m" in full and "3.2 m" when short.
        return menuBar(metres, units, locale, false);
    case Form::menuBarShort:
        return menuBar(metres, units, locale, true);
    }
    // Each enumerator returns inside the switch. Leaving out a default lets the compiler warn when
    // a new one is not handled.
    return {};
}

} // namespace

// One rendering to check. name becomes part of the test's name, so it may hold just letters,
// digits and underscores and must be unique within its table.
struct DistanceCase {
    const char* name;
    const char* locale;
    Form form;
    double metres;
    Units units;
    // The French rows need this encoding for their grouping space, which Latin-1 cannot hold; that
    // is why this field is read with fromUtf8 and the locale with fromLatin1.
    const char* expected; // UTF-8
};

class DistanceText : public testing::TestWithParam<DistanceCase> { };

// Runs for the English, German and French tables alike. A fresh Locale is built for each row, so
// the rows do not depend on one another or on the locale of the machine.
TEST_P(DistanceText, Renders)
{
    const auto& c = GetParam();
    EXPECT_EQ(format(c.form, c.metres, c.units, Locale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.expected));
}

// Short names keep a table row on one line. In the metric rows the plain forms stay in metres
// below 10 km and the precision sets the decimals: 1234.567 m is "1,234 m", "1,234.5 m" or
// "1,234.56 m". Totals change to kilometres at 1000 m already. Cutting must still keep exact
// hundredths: 0.29 * 100 is slightly below 29 in binary, so a bare floor would show 0.28.
// Negative, infinite and NaN lengths all read as zero.
constexpr Units M = Units::metric;
// In the imperial rows the plain forms show whole feet up to a mile: 1609.3 m is 5279.86 ft, cut
// to "5,279 ft". Totals and the menu bar change to miles from 1000 ft, so 304.8 m is 0.189 mi and
// reads "0.1 mi". Remaining distances go up instead: 10 m is 32.8 ft and reads "33 ft". Beside
// kilometres or miles a remaining distance does not fall below 0.1, even for 0 m.
constexpr Units I = Units::imperial;

// clang-format off
INSTANTIATE_TEST_SUITE_P(EnglishUS, DistanceText, testing::Values(
    DistanceCase { "coarseJustBelowKilometres", "en_US", Form::coarse, 9999.9999, M, "9,999 m" },
    DistanceCase { "tenKilometres", "en_US", Form::coarse, 10000, M, "10.0 km" },
    DistanceCase { "coarseKm", "en_US", Form::coarse, 12345, M, "12.3 km" },
    DistanceCase { "fineKm", "en_US", Form::fine, 12345, M, "12.34 km" },
    DistanceCase { "finestKm", "en_US", Form::finest, 12345, M, "12.345 km" },
    DistanceCase { "coarseMetres", "en_US", Form::coarse, 1234.567, M, "1,234 m" },
    DistanceCase { "fineMetres", "en_US", Form::fine, 1234.567, M, "1,234.5 m" },
    DistanceCase { "finestMetres", "en_US", Form::finest, 1234.567, M, "1,234.56 m" },
    DistanceCase { "finestKmCutNotRounded", "en_US", Form::finest, 12345.67, M, "12.345 km" },
    DistanceCase { "finestTiny", "en_US", Form::finest, 0.004, M, "0.00 m" },
    DistanceCase { "finestKeepsExactHundredths", "en_US", Form::finest, 0.29, M, "0.29 m" },
    DistanceCase { "feetBelowAMile", "en_US", Form::finest, 1609.3, I, "5,279 ft" },
    DistanceCase { "feetIgnorePrecision", "en_US", Form::coarse, 1609.3, I, "5,279 ft" },
    DistanceCase { "oneMile", "en_US", Form::coarse, 1609.344, I, "1.00 mi" },
    // Feet are whole at every precision, under one foot too.
    DistanceCase { "finestUnderAFoot", "en_US", Form::finest, 0.49 * 0.3048, I, "0 ft" },
    DistanceCase { "fineUnderAFoot", "en_US", Form::fine, 0.49 * 0.3048, I, "0 ft" },
    DistanceCase { "coarseUnderAFoot", "en_US", Form::coarse, 0.49 * 0.3048, I, "0 ft" },
    DistanceCase { "finestTinyFeetStayWhole", "en_US", Form::finest, 0.004 * 0.3048, I, "0 ft" },
    DistanceCase { "finestJustAFoot", "en_US", Form::finest, 0.3048, I, "1 ft" },
    DistanceCase { "finestAboveAFootWhole", "en_US", Form::finest, 1.5 * 0.3048, I, "1 ft" },
    DistanceCase { "negativeIsZero", "en_US", Form::coarse, -5, M, "0 m" },
    DistanceCase { "infinityIsZero", "en_US", Form::coarse, kInf, M, "0 m" },
    DistanceCase { "nanIsZero", "en_US", Form::coarse, kNaN, M, "0 m" },
    DistanceCase { "nanIsZeroFeet", "en_US", Form::fine, kNaN, I, "0 ft" },
    DistanceCase { "infinityIsZeroMenuBar", "en_US", Form::menuBar, kInf, M, "0 m" },
    DistanceCase { "totalBelowThousand", "en_US", Form::total, 999.9999, M, "999 m" },
    DistanceCase { "totalThousand", "en_US", Form::total, 1000, M, "1.0 km" },
    DistanceCase { "totalRoundsDown", "en_US", Form::total, 1999.99, M, "1.9 km" },
    DistanceCase { "remainingRoundsUpIntoKm", "en_US", Form::remaining, 999.2, M, "1.0 km" },
    DistanceCase { "remainingFraction", "en_US", Form::remaining, 0.3, M, "1 m" },
    DistanceCase { "remainingZero", "en_US", Form::remaining, 0, M, "0 m" },
    DistanceCase { "imperialTotalThousandFeet", "en_US", Form::total, 304.8, I, "0.1 mi" },
    DistanceCase { "imperialRemainingFeet", "en_US", Form::remaining, 10, I, "33 ft" },
    DistanceCase { "likeKm", "en_US", Form::likeKm, 5432, M, "5.43 km" },
    DistanceCase { "likeM", "en_US", Form::likeM, 5432, M, "5,432 m" },
    DistanceCase { "likeFtInMetricIsKm", "en_US", Form::likeFt, 5432, M, "5.43 km" },
    DistanceCase { "likeFt", "en_US", Form::likeFt, 5432, I, "17,821 ft" },
    DistanceCase { "likeMi", "en_US", Form::likeMi, 5432, I, "3.37 mi" },
    // Only the reference's unit counts: beside a figure with digits the small
    // unit is still whole.
    DistanceCase { "likeHundredthsUnderAFoot", "en_US", Form::likeHundredthsFt, 0.6 * 0.3048, I, "0 ft" },
    DistanceCase { "likeHundredthsUnderAMetre", "en_US", Form::likeHundredthsM, 0.45, M, "0 m" },
    DistanceCase { "likeHundredthsAboveAFootWhole", "en_US", Form::likeHundredthsFt, 1.5 * 0.3048, I, "1 ft" },
    DistanceCase { "likeHundredthsTinyStaysWhole", "en_US", Form::likeHundredthsFt, 0.004 * 0.3048, I, "0 ft" },
    DistanceCase { "likeWholeUnderAFoot", "en_US", Form::likeFt, 0.6 * 0.3048, I, "0 ft" },
    DistanceCase { "remainingLikeKm", "en_US", Form::remainingLikeKm, 250, M, "0.3 km" },
    DistanceCase { "remainingLikeKmStopsAtATenth", "en_US", Form::remainingLikeKm, 20, M, "0.1 km" },
    DistanceCase { "remainingLikeKmOfNothing", "en_US", Form::remainingLikeKm, 0, M, "0.1 km" },
    DistanceCase { "remainingLikeKmLarge", "en_US", Form::remainingLikeKm, 1234, M, "1.3 km" },
    DistanceCase { "remainingLikeM", "en_US", Form::remainingLikeM, 250, M, "250 m" },
    DistanceCase { "remainingLikeFt", "en_US", Form::remainingLikeFt, 10, I, "33 ft" },
    DistanceCase { "remainingLikeMi", "en_US", Form::remainingLikeMi, 10, I, "0.1 mi" },
    DistanceCase { "menuBarTiny", "en_US", Form::menuBar, 0.005, M, "0 m" },
    DistanceCase { "menuBarCuts", "en_US", Form::menuBar, 3.276, M, "3.27 m" },
    DistanceCase { "menuBarCutsShort", "en_US", Form::menuBarShort, 3.276, M, "3.2 m" },
    DistanceCase { "menuBarTens", "en_US", Form::menuBar, 45.67, M, "45.6 m" },
    DistanceCase { "menuBarTensShort", "en_US", Form::menuBarShort, 45.67, M, "45 m" },
    DistanceCase { "menuBarHundreds", "en_US", Form::menuBar, 999.5, M, "999 m" },
    DistanceCase { "menuBarKm", "en_US", Form::menuBar, 1234.5, M, "1.23 km" },
    DistanceCase { "menuBarNoGrouping", "en_US", Form::menuBar, 5432100, M, "5432 km" },
    DistanceCase { "menuBarThousands", "en_US", Form::menuBar, 12345678, M, "12K km" },
    DistanceCase { "menuBarMillions", "en_US", Form::menuBar, 2500000000, M, "2.5M km" },
    DistanceCase { "menuBarTensOfMillions", "en_US", Form::menuBar, 20000000000, M, "20M km" },
    DistanceCase { "menuBarImperialMilesFromThousandFeet", "en_US", Form::menuBar, 400, I, "0.24 mi" },
    DistanceCase { "menuBarImperialShort", "en_US", Form::menuBarShort, 400, I, "0.2 mi" },
    DistanceCase { "menuBarImperialFeet", "en_US", Form::menuBar, 300, I, "984 ft" }),
    [](const auto& info) { return std::string(info.param.name); });

// Here the dot groups and the comma marks decimals, so "9.999 m" is almost ten thousand metres.
// The figures are cut or raised just as in English: 100000 m is 62.137 mi and gives "62,13 mi",
// while 999 m still to go is 0.62 mi and gives "0,7 mi". The menu bar drops the grouping but keeps
// the decimal comma, as in "2,5M km".
INSTANTIATE_TEST_SUITE_P(German, DistanceText, testing::Values(
    DistanceCase { "coarseMetres", "de_DE", Form::coarse, 9999.9999, M, "9.999 m" },
    DistanceCase { "fineMetres", "de_DE", Form::fine, 1234.567, M, "1.234,5 m" },
    DistanceCase { "finestKm", "de_DE", Form::finest, 12345.67, M, "12,345 km" },
    DistanceCase { "feet", "de_DE", Form::coarse, 1609.3, I, "5.279 ft" },
    DistanceCase { "miles", "de_DE", Form::coarse, 100000, I, "62,13 mi" },
    DistanceCase { "total", "de_DE", Form::total, 1999.99, M, "1,9 km" },
    DistanceCase { "remainingImperial", "de_DE", Form::remaining, 999, I, "0,7 mi" },
    DistanceCase { "likeM", "de_DE", Form::likeM, 5432, M, "5.432 m" },
    DistanceCase { "likeHundredthsUnderAMetre", "de_DE", Form::likeHundredthsM, 0.45, M, "0 m" },
    DistanceCase { "menuBarNoGrouping", "de_DE", Form::menuBar, 5432100, M, "5432 km" },
    DistanceCase { "menuBarMillions", "de_DE", Form::menuBar, 2500000000, M, "2,5M km" },
    DistanceCase { "menuBarImperial", "de_DE", Form::menuBar, 400, I, "0,24 mi" }),
    [](const auto& info) { return std::string(info.param.name); });

// French groups with a narrow no-break space (U+202F).
INSTANTIATE_TEST_SUITE_P(French, DistanceText, testing::Values(
    DistanceCase { "fineMetres", "fr_FR", Form::fine, 1234.567, M, "1\u202f234,5 m" },
    DistanceCase { "coarseKm", "fr_FR", Form::coarse, 12345, M, "12,3 km" },
    DistanceCase { "feet", "fr_FR", Form::coarse, 1609.3, I, "5\u202f279 ft" },
    DistanceCase { "remainingLikeKm", "fr_FR", Form::remainingLikeKm, 250, M, "0,3 km" },
    DistanceCase { "menuBarKm", "fr_FR", Form::menuBar, 1234.5, M, "1,23 km" },
    DistanceCase { "menuBarNoGrouping", "fr_FR", Form::menuBar, 5432100, M, "5432 km" }),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(DistanceFormat, PartsKeepNumberAndUnitApart)
{
    const Locale us(QStringLiteral("en_US"));
    const auto parts = DistanceFormat::parts(12345, Units::metric, P::coarse, us);
    EXPECT_EQ(parts.number, QStringLiteral("12.3"));
    EXPECT_EQ(parts.unit, QStringLiteral("km"));
    // 500 m is about 1640 ft, past the 1000 ft where totals change to miles. That makes 0.3107 mi,
    // cut to 0.3.
    EXPECT_EQ(DistanceFormat::totalParts(500, Units::imperial, us), (DistanceFormat::Parts { QStringLiteral("0.3"), QStringLiteral("mi") }));
    // The K belongs to the number and not to the unit: 12345.678 km splits into "12K" and "km".
    EXPECT_EQ(DistanceFormat::menuBarParts(12345678, Units::metric, us, false).number, QStringLiteral("12K"));
}

// Renderings are kept per thread for the figures asked most; a figure kept
// for one locale, digit count or grouping never stands in for another.
TEST(DistanceFormat, KeptRenderingsBelongToTheirLocaleAndDigits)
{
    const Locale us(QStringLiteral("en_US"));
    const Locale german(QStringLiteral("de_DE"));
    const Locale french(QStringLiteral("fr_FR"));
    // The first round may fill the kept renderings and the later ones may read them back. The same
    // figure is asked for in turn with other locales, digit counts and grouping, so a key that
    // lacks one of these returns the wrong text here.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(DistanceFormat::menuBar(1234.5, Units::metric, us, false), QStringLiteral("1.23 km"));
        EXPECT_EQ(DistanceFormat::menuBar(1234.5, Units::metric, german, false), QStringLiteral("1,23 km"));
        EXPECT_EQ(DistanceFormat::menuBar(1234.5, Units::metric, us, true), QStringLiteral("1.2 km"));
        // Grouped and in metres, unlike the menu bar texts above that come from the same 1234.5.
        EXPECT_EQ(DistanceFormat::parts(1234.5, Units::metric, P::fine, us).string(), QStringLiteral("1,234.5 m"));
        EXPECT_EQ(DistanceFormat::parts(1234.5, Units::metric, P::fine, french).string(), QString::fromUtf8("1\u202f234,5 m"));
        EXPECT_EQ(DistanceFormat::menuBar(0, Units::metric, german, false), QStringLiteral("0 m"));
    }
}

// Like DistanceCase, but with number and unit expected separately, so that a separator landing in
// the wrong half is noticed.
struct TotalPartsCase {
    const char* name;
    const char* locale;
    double metres;
    Units units;
    const char* number;
    const char* unit;
};

// Has to be in the same namespace as the struct, here the global one, for GoogleTest to find it.
void PrintTo(const TotalPartsCase& c, std::ostream* os) { *os << c.name; }

class DistanceTotalParts : public testing::TestWithParam<TotalPartsCase> { };

// Screens that style number and unit apart take the parts straight from the
// figure, not from the shown text taken apart again: a grouping space inside
// the number must stay in the number, and the parts must join to the total.
TEST_P(DistanceTotalParts, AreTheShownTotalsNumberAndUnit)
{
    const TotalPartsCase& c = GetParam();
    const Locale locale(QString::fromLatin1(c.locale));
    const DistanceFormat::Parts parts = DistanceFormat::totalParts(c.metres, c.units, locale);
    // Compares both halves at once. Joining them first would hide a split at the grouping space:
    // "1" with "234,5 km" holds the same characters as the right answer.
    EXPECT_EQ(parts, (DistanceFormat::Parts { QString::fromUtf8(c.number), QString::fromUtf8(c.unit) }));
    // Ties the two entry points together, so a change to the rounding or the unit choice in one of
    // them shows up even when the literals still match.
    EXPECT_EQ(parts.string(), DistanceFormat::total(c.metres, c.units, locale));
}

// 1234567 m is 1234.567 km, cut to one decimal and grouped, which puts each locale's separator
// inside the number. The feet row stays under 1000 ft (100 m is 328.08 ft), and the miles row is
// 12.34 mi, far enough from a tenth that binary rounding cannot change the digit.
INSTANTIATE_TEST_SUITE_P(Cases, DistanceTotalParts,
    testing::Values(TotalPartsCase { "metres", "en_US", 999.9, Units::metric, "999", "m" },
        TotalPartsCase { "groupedKilometres", "en_US", 1234567, Units::metric, "1,234.5", "km" },
        TotalPartsCase { "narrowNoBreakSpaceGrouping", "fr_FR", 1234567, Units::metric, "1\u202f234,5", "km" },
        TotalPartsCase { "dotGrouping", "de_DE", 1234567, Units::metric, "1.234,5", "km" },
        TotalPartsCase { "feet", "en_US", 100, Units::imperial, "328", "ft" },
        TotalPartsCase { "miles", "en_US", 1609.344 * 12.34, Units::imperial, "12.3", "mi" },
        TotalPartsCase { "zero", "en_US", 0, Units::metric, "0", "m" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DistanceFormat, PrecisionRawValues)
{
    // 2 is the highest raw value. Its neighbour 3 and the negative -1 must give no value instead
    // of being clamped to a precision.
    EXPECT_EQ(DistanceFormat::precisionFromRaw(2), P::finest);
    EXPECT_FALSE(DistanceFormat::precisionFromRaw(3).has_value());
    EXPECT_FALSE(DistanceFormat::precisionFromRaw(-1).has_value());
}

TEST(Units, PreferredForLocale)
{
    EXPECT_EQ(preferredUnits(Locale(QStringLiteral("en_US"))), Units::imperial);
    // British English counts as imperial too, so testing for the US alone would not be enough.
    EXPECT_EQ(preferredUnits(Locale(QStringLiteral("en_GB"))), Units::imperial);
    EXPECT_EQ(preferredUnits(Locale(QStringLiteral("de_DE"))), Units::metric);
    EXPECT_EQ(preferredUnits(Locale(QStringLiteral("fr_FR"))), Units::metric);
}
