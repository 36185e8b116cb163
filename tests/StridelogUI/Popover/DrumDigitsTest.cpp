// The drum counter's cells from number texts as locales write them: group
// places (three-digit, Indian, and none for four digits where a locale does
// not group them), separators as drawn marks, padding with faint zeros.
#include "Platform/NumberFormat.h"
#include "StridelogUI/Popover/DrumDigits.h"
#include "StridelogUI/Popover/PopoverHero.h"

#include <gtest/gtest.h>

#include <string>

namespace stridelog {
namespace {

// "L0" a faint leading zero, "3" an integer wheel, "f7" a fraction wheel,
// "g," / "d." the group and decimal marks ("_" blank, else the text drawn).
QString describe(const DrumDigits& digits)
{
    // The brackets set text that is drawn as it stands apart from the three marks that have a code
    // of their own.
    const auto mark = [](const DrumDigits::Mark& m) -> QString {
        switch (m.kind) {
        case DrumDigits::Mark::Kind::dot:
            return QStringLiteral(".");
        case DrumDigits::Mark::Kind::comma:
            return QStringLiteral(",");
        case DrumDigits::Mark::Kind::space:
            return QStringLiteral("_");
        // Leaves the switch for the return below it. With each kind listed and no default, a
        // compiler can warn when a new kind is not handled.
        case DrumDigits::Mark::Kind::other:
            break;
        }
        return QStringLiteral("[") + m.text + QStringLiteral("]");
    };
    QStringList parts;
    for (const DrumDigits::Cell& cell : digits.cells) {
        // get_if gives null when the cell holds another type, so the chain tries wheel, then
        // group. Fraction is asked before leading zero, so a wheel flagged as both would print as
        // "f".
        if (const auto* wheel = std::get_if<DrumDigits::Wheel>(&cell))
            parts << QString((wheel->isFraction ? QStringLiteral("f") : wheel->isLeadingZero ? QStringLiteral("L") : QString())
                    + QString::number(wheel->digit));
        else if (const auto* group = std::get_if<DrumDigits::Group>(&cell))
            parts << QString(QStringLiteral("g") + mark(group->mark));
        else
            parts << QString(QStringLiteral("d") + mark(std::get<DrumDigits::Decimal>(cell).mark));
    }
    return parts.join(QLatin1Char(' '));
}

// number is the text as the locale writes it, and minimumWheels counts fraction wheels too: "0.0"
// with 5 gives four integer wheels and one fraction wheel.
struct CellsRow {
    std::string name;
    const char* locale;
    QString number;
    int minimumWheels;
    QString cells;
};

class DrumDigitsCells : public testing::TestWithParam<CellsRow> { };

TEST_P(DrumDigitsCells, FollowTheLocale)
{
    const CellsRow& row = GetParam();
    // The same locale that wrote the text must read it, because a full stop is a group mark in
    // es_ES and the decimal mark in en_US.
    EXPECT_EQ(describe(DrumDigits(row.number, Locale(QString::fromUtf8(row.locale)), row.minimumWheels)), row.cells);
}

// Padding adds group marks as well, hence "L0 g, L0 L0 0". ".5" with 3 needs two integer wheels:
// the first is faint, the last stands for the number's zero and is not. "7.25" already has three
// wheels, so a minimum of 2 adds nothing. A text without digits still gives one wheel, 0, and no
// fraction.
INSTANTIATE_TEST_SUITE_P(Table, DrumDigitsCells,
    testing::Values(
        CellsRow { "firstRunZeroPadsToFiveWheels", "en_US", QStringLiteral("0.0"), 5, QStringLiteral("L0 g, L0 L0 0 d. f0") },
        CellsRow { "zeroWithoutMinimum", "en_US", QStringLiteral("0.0"), 0, QStringLiteral("0 d. f0") },
        CellsRow { "englishThousands", "en_US", QStringLiteral("12,345.6"), 0, QStringLiteral("1 2 g, 3 4 5 d. f6") },
        CellsRow { "indianLakh", "en_IN", QStringLiteral("1,23,456.7"), 0, QStringLiteral("1 g, 2 3 g, 4 5 6 d. f7") },
        CellsRow { "indianCrore", "en_IN", QStringLiteral("1,23,45,678.9"), 0,
            QStringLiteral("1 g, 2 3 g, 4 5 g, 6 7 8 d. f9") },
        CellsRow { "spanishFourDigitsUngrouped", "es_ES", QStringLiteral("1234,5"), 0, QStringLiteral("1 2 3 4 d, f5") },
        CellsRow { "spanishFiveDigitsGrouped", "es_ES", QStringLiteral("12.345,6"), 0, QStringLiteral("1 2 g. 3 4 5 d, f6") },
        CellsRow { "polishFourDigitsUngrouped", "pl_PL", QStringLiteral("1234,5"), 0, QStringLiteral("1 2 3 4 d, f5") },
        CellsRow { "frenchNarrowSpaceAndComma", "fr_FR", QStringLiteral("12\u202F345,6"), 0,
            QStringLiteral("1 2 g_ 3 4 5 d, f6") },
        CellsRow { "swissApostrophe", "de_CH", QStringLiteral("12’345.6"), 0,
            QStringLiteral("1 2 g[’] 3 4 5 d. f6") },
        CellsRow { "arabicIndicDigits", "ar_EG", QStringLiteral("١٢٬٣٤٥٫٦"), 0,
            QStringLiteral("1 2 g[٬] 3 4 5 d, f6") },
        CellsRow { "noDigitAtAll", "en_US", QStringLiteral("—"), 0, QStringLiteral("0") },
        CellsRow { "noDecimalSeparatorNoFraction", "en_US", QStringLiteral("1,234"), 0, QStringLiteral("1 g, 2 3 4") },
        CellsRow { "paddedLastIntegerWheelIsNotFaint", "en_US", QStringLiteral(".5"), 3, QStringLiteral("L0 0 d. f5") },
        CellsRow { "fractionNeverPadded", "en_US", QStringLiteral("7.25"), 2, QStringLiteral("7 d. f2 f5") }),
    [](const auto& info) { return info.param.name; });

// A position is the number of integer wheels to the right of a group mark, so { 3, 5 } in six
// wheels gives 1,23,456.
struct GroupRow {
    std::string name;
    const char* locale;
    int wheels;
    std::set<int> positions;
};

class DrumDigitsGroups : public testing::TestWithParam<GroupRow> { };

TEST_P(DrumDigitsGroups, AreWhereTheLocaleGroups)
{
    const GroupRow& row = GetParam();
    EXPECT_EQ(DrumDigits::groupPositions(row.wheels, Locale(QString::fromUtf8(row.locale))), row.positions);
}

// A mark needs a wheel on its left, so three wheels have none and 25 Indian wheels stop at 23.
// Spanish starts grouping only at five. Doubles hold whole numbers exactly up to about 16 digits,
// so the rows with 25 wheels check that the places stay right far beyond that.
INSTANTIATE_TEST_SUITE_P(Table, DrumDigitsGroups,
    testing::Values(GroupRow { "oneWheel", "en_US", 1, {} }, GroupRow { "threeWheels", "en_US", 3, {} },
        GroupRow { "fourWheels", "en_US", 4, { 3 } }, GroupRow { "sevenWheels", "en_US", 7, { 3, 6 } },
        GroupRow { "indianSix", "en_IN", 6, { 3, 5 } }, GroupRow { "indianNine", "en_IN", 9, { 3, 5, 7 } },
        GroupRow { "spanishFour", "es_ES", 4, {} }, GroupRow { "spanishFive", "es_ES", 5, { 3 } },
        GroupRow { "beyondExactDoubles", "en_US", 25, { 3, 6, 9, 12, 15, 18, 21, 24 } },
        GroupRow { "indianBeyondExactDoubles", "en_IN", 25, { 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 } }),
    [](const auto& info) { return info.param.name; });

// Separator text as a locale gives it, and the mark that is to be drawn for it.
struct MarkRow {
    std::string name;
    QString separator;
    DrumDigits::Mark mark;
};

class DrumDigitsMark : public testing::TestWithParam<MarkRow> { };

TEST_P(DrumDigitsMark, ClassifiesTheSeparator)
{
    EXPECT_EQ(DrumDigits::Mark::classify(GetParam().separator), GetParam().mark);
}

using MK = DrumDigits::Mark::Kind;
// Several characters share one drawn mark: the Arabic decimal separator and the Arabic comma
// become a comma, and both no-break spaces become a blank, as does an empty separator. A straight
// apostrophe is replaced by the typographic one. The Arabic thousands separator is not taken for a
// comma and keeps its own character.
INSTANTIATE_TEST_SUITE_P(Table, DrumDigitsMark,
    testing::Values(MarkRow { "fullStop", QStringLiteral("."), DrumDigits::Mark::of(MK::dot) },
        MarkRow { "comma", QStringLiteral(","), DrumDigits::Mark::of(MK::comma) },
        MarkRow { "arabicDecimal", QStringLiteral("\u066B"), DrumDigits::Mark::of(MK::comma) },
        MarkRow { "arabicComma", QStringLiteral("\u060C"), DrumDigits::Mark::of(MK::comma) },
        MarkRow { "straightApostrophe", QStringLiteral("'"), DrumDigits::Mark::other(QStringLiteral("\u2019")) },
        MarkRow { "typographicApostrophe", QStringLiteral("\u2019"), DrumDigits::Mark::other(QStringLiteral("\u2019")) },
        MarkRow { "noBreakSpace", QStringLiteral("\u00A0"), DrumDigits::Mark::of(MK::space) },
        MarkRow { "narrowNoBreakSpace", QStringLiteral("\u202F"), DrumDigits::Mark::of(MK::space) },
        MarkRow { "empty", QString(), DrumDigits::Mark::of(MK::space) },
        MarkRow { "arabicThousands", QStringLiteral("\u066C"), DrumDigits::Mark::other(QStringLiteral("\u066C")) }),
    [](const auto& info) { return info.param.name; });

// The popover's own path: the hero's text in a locale, then its cells.
struct HeroCellsRow {
    std::string name;
    const char* locale;
    double metres;
    QString cells;
};

class DrumDigitsFromHero : public testing::TestWithParam<HeroCellsRow> { };

// Runs formatting and splitting together, which catches a disagreement between the two that
// hand-written number texts would hide.
TEST_P(DrumDigitsFromHero, GroupAsTheLocaleWritesTheNumber)
{
    const HeroCellsRow& row = GetParam();
    const Locale locale(QString::fromUtf8(row.locale));
    const auto [number, unit] = PopoverHero::parts(row.metres, Units::metric, locale);
    // Prints the formatted text on failure, which shows whether the number was written or split
    // differently than expected.
    EXPECT_EQ(describe(DrumDigits(number, locale, 0)), row.cells) << number.toStdString();
}

// The decimals are cut, not rounded: 9999.99 gives 9,999.9 where rounding to one place would give
// 10,000.0, and 1234.56 ends in 5. The Indian row turns into 123456.789 kilometres and shows two
// decimals, 78 and not 79.
INSTANTIATE_TEST_SUITE_P(Table, DrumDigitsFromHero,
    testing::Values(HeroCellsRow { "english", "en_US", 9999.99, QStringLiteral("9 g, 9 9 9 d. f9") },
        HeroCellsRow { "spanishLeavesFourDigits", "es_ES", 9999.99, QStringLiteral("9 9 9 9 d, f9") },
        HeroCellsRow { "german", "de_DE", 1234.56, QStringLiteral("1 g. 2 3 4 d, f5") },
        HeroCellsRow { "indianKilometres", "en_IN", 123456789.0, QStringLiteral("1 g, 2 3 g, 4 5 6 d. f7 f8") }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stridelog
