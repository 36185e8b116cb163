// The popover's big figure: unit switches and values cut down, never rounded
// up, in locales with different grouping.
#include "StridelogUI/Popover/PopoverHero.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace stridelog {
namespace {

// Checks how a distance becomes the popover's number and unit. Each table row gives metres, a unit
// system and a locale, and PopoverHero::parts has to return exactly the two texts. The cutting of
// decimals is then tested alone through truncatedText, where the number of places is chosen
// freely.
struct HeroRow {
    std::string name;
    double metres;
    Units units;
    const char* locale;
    QString number;
    QString unit;
};

class PopoverHeroParts : public testing::TestWithParam<HeroRow> { };

TEST_P(PopoverHeroParts, CutsDownAndSwitchesUnits)
{
    const HeroRow& row = GetParam();
    const auto [number, unit] = PopoverHero::parts(row.metres, row.units, Locale(QString::fromUtf8(row.locale)));
    EXPECT_EQ(number, row.number);
    EXPECT_EQ(unit, row.unit);
}

using stridelog::test::kNaN;
using stridelog::test::kInf;

// Metres and feet show one decimal, kilometres and miles two. The larger unit starts exactly at
// its limit: 10000 m, or 1.9 miles, which is 1.9 × 1609.344 = 3057.7536 m. Just below, 3057.75 m
// is 10031.988 ft and is cut to 10,031.9. Negative, infinite and not-a-number input all read as
// 0.0 in the smaller unit.
INSTANTIATE_TEST_SUITE_P(Table, PopoverHeroParts,
    testing::Values(HeroRow { "zero", 0, Units::metric, "en_US", QStringLiteral("0.0"), QStringLiteral("m") },
        HeroRow { "negative", -5, Units::metric, "en_US", QStringLiteral("0.0"), QStringLiteral("m") },
        HeroRow { "notANumber", kNaN, Units::imperial, "en_US", QStringLiteral("0.0"), QStringLiteral("ft") },
        HeroRow { "infinite", kInf, Units::metric, "en_US", QStringLiteral("0.0"), QStringLiteral("m") },
        HeroRow { "metresCutNotRounded", 532.47, Units::metric, "en_US", QStringLiteral("532.4"), QStringLiteral("m") },
        HeroRow { "feetCutNotRounded", 532.47, Units::imperial, "en_US", QStringLiteral("1,746.9"), QStringLiteral("ft") },
        HeroRow { "justBelowTenKilometres", 9999.99, Units::metric, "en_US", QStringLiteral("9,999.9"), QStringLiteral("m") },
        HeroRow { "tenKilometres", 10000, Units::metric, "en_US", QStringLiteral("10.00"), QStringLiteral("km") },
        HeroRow { "kilometresCutNotRounded", 12345.678, Units::metric, "en_US", QStringLiteral("12.34"), QStringLiteral("km") },
        HeroRow { "justBelowTheMileSwitch", 3057.75, Units::imperial, "en_US", QStringLiteral("10,031.9"), QStringLiteral("ft") },
        HeroRow { "atTheMileSwitch", 3057.7536, Units::imperial, "en_US", QStringLiteral("1.90"), QStringLiteral("mi") },
        HeroRow { "tenthsHeldBelowTheirValue", 0.3, Units::metric, "en_US", QStringLiteral("0.3"), QStringLiteral("m") },
        HeroRow { "germanMarks", 9999.99, Units::metric, "de_DE", QStringLiteral("9.999,9"), QStringLiteral("m") },
        HeroRow { "spanishLeavesFourDigitsUngrouped", 9999.99, Units::metric, "es_ES", QStringLiteral("9999,9"),
            QStringLiteral("m") },
        HeroRow { "spanishGroupsFive", 54321.99, Units::metric, "es_ES", QStringLiteral("54,32"), QStringLiteral("km") },
        HeroRow { "indianGrouping", 123456789.999, Units::metric, "en_IN", QStringLiteral("1,23,456.78"),
            QStringLiteral("km") },
        HeroRow { "indianMiles", 198642000, Units::imperial, "en_IN", QStringLiteral("1,23,430.41"), QStringLiteral("mi") }),
    [](const auto& info) { return info.param.name; });

TEST(PopoverHero, TruncatedTextKeepsExactDecimalsAndNeverRoundsUp)
{
    const Locale english(QStringLiteral("en_US"));
    // This literal is the same double as 0.3, stored slightly below three tenths. Cutting the
    // stored binary value would give 0.2, so the shortest decimal form has to be what is cut.
    EXPECT_EQ(PopoverHero::truncatedText(0.29999999999999999, 1, english), QStringLiteral("0.3"));
    EXPECT_EQ(PopoverHero::truncatedText(1.999, 2, english), QStringLiteral("1.99"));
    // With no places the decimal mark goes too, and 2.5 is cut to 2.
    EXPECT_EQ(PopoverHero::truncatedText(2.5, 0, english), QStringLiteral("2"));
    // Missing decimals are filled with zeros up to the number asked for.
    EXPECT_EQ(PopoverHero::truncatedText(7, 3, english), QStringLiteral("7.000"));
}

} // namespace
} // namespace stridelog
