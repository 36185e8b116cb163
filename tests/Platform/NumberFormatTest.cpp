/*
 * Checks how locales describe themselves and how numbers are written in them. Tables of rows feed
 * parameterised tests: one table holds the facts of each locale, three more hold values with
 * options and the exact text expected, covering grouping, digit counts and rounding. Each
 * formatting row runs both through a formatter built on the spot and through the cached free
 * function. The last test needs no fixed texts, as it compares the formatter with ICU called
 * directly over many locales and values. Most tests rely on explicit locales, and the one that
 * changes the default locale puts it back.
 */
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/NumberFormat.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <unicode/numberformatter.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace stridelog;

namespace {

// U+202F NARROW NO-BREAK SPACE: French digit grouping.
const char* const nnbsp = "\xe2\x80\xaf";

// Joins two groups with the French separator. Longer figures chain calls, with an empty second
// part leaving the separator at the end: fr("1", "") + fr("234", "567,89") reads as 1 234 567,89.
std::string fr(const char* a, const char* b)
{
    return std::string(a) + nnbsp + b;
}

} // namespace

// --- Locale -----------------------------------------------------------------------

struct LocaleRow {
    // One locale's expected facts. `input` may be written in any accepted form, while `identifier`
    // is the normalised one.
    const char* name;
    const char* input;
    const char* identifier;
    const char* language;
    const char* region; // "" for none
    MeasurementSystem measurement;
    // Counted from 1 for Sunday, so 2 is Monday.
    int firstWeekday;
    // How many days of the new year a week needs to count as its first: 4 in the European rows, 1
    // where the week holding January 1 already counts.
    int minimumDays;
    const char* decimal;
    const char* grouping;
};

class LocaleFacts : public ::testing::TestWithParam<LocaleRow> { };

TEST_P(LocaleFacts, CodesUnitsWeeksAndSymbols)
{
    const LocaleRow& row = GetParam();
    const Locale locale(QString::fromLatin1(row.input));
    EXPECT_EQ(locale.identifier(), QString::fromLatin1(row.identifier));
    EXPECT_EQ(locale.languageCode(), QString::fromLatin1(row.language));
    // A locale without a region returns an empty optional, which is folded into the empty string
    // the table uses for "none".
    EXPECT_EQ(locale.regionCode().value_or(QString()), QString::fromLatin1(row.region));
    EXPECT_EQ(locale.measurementSystem(), row.measurement);
    // The United Kingdom's mixed system is a value of its own and does not count as metric, so
    // this is false for en_GB as well as en_US.
    EXPECT_EQ(locale.usesMetricSystem(), row.measurement == MeasurementSystem::metric);
    EXPECT_EQ(locale.firstWeekday(), row.firstWeekday);
    EXPECT_EQ(locale.minimumDaysInFirstWeek(), row.minimumDays);
    // Separators are read as UTF-8 because the French one lies outside Latin-1; the codes above
    // are plain ASCII.
    EXPECT_EQ(locale.decimalSeparator(), QString::fromUtf8(row.decimal));
    EXPECT_EQ(locale.groupingSeparator(), QString::fromUtf8(row.grouping));
}

// Rows of note: the hyphenated de-DE is normalised to de_DE, "en" alone has no region yet gets the
// American units and week, and "C" becomes en_US_POSIX.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleFacts,
    ::testing::Values(
        LocaleRow { "EnglishUS", "en_US", "en_US", "en", "US", MeasurementSystem::us, 1, 1, ".", "," },
        LocaleRow { "EnglishGB", "en_GB", "en_GB", "en", "GB", MeasurementSystem::uk, 2, 4, ".", "," },
        LocaleRow { "GermanBcp47", "de-DE", "de_DE", "de", "DE", MeasurementSystem::metric, 2, 4, ",", "." },
        LocaleRow { "French", "fr_FR", "fr_FR", "fr", "FR", MeasurementSystem::metric, 2, 4, ",", "\xe2\x80\xaf" },
        LocaleRow { "EnglishWithoutRegion", "en", "en", "en", "", MeasurementSystem::us, 1, 1, ".", "," },
        LocaleRow { "Posix", "C", "en_US_POSIX", "en", "US", MeasurementSystem::us, 1, 1, ".", "," }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Locale, CurrentFollowsTheApplicationLocale)
{
    // The shared test main pins en_US.
    EXPECT_EQ(Locale::current().identifier(), QStringLiteral("en_US"));
    // The conversion has to carry both the language and the territory into Qt's type, and the
    // POSIX locale has to become Qt's C locale.
    EXPECT_EQ(Locale(QStringLiteral("de_DE")).toQLocale().language(), QLocale::German);
    EXPECT_EQ(Locale(QStringLiteral("de_DE")).toQLocale().territory(), QLocale::Germany);
    EXPECT_EQ(Locale::posix().toQLocale(), QLocale::c());
    // Equality holds between normalised forms, so the spelling of the input does not matter, but
    // the region does.
    EXPECT_EQ(Locale(QStringLiteral("de_DE")), Locale(QStringLiteral("de-DE")));
    EXPECT_FALSE(Locale(QStringLiteral("de_DE")) == Locale(QStringLiteral("de_AT")));
}

// A process under LANG=C.UTF-8 (Qt's C locale) writes its figures as
// American English does, grouped, beside the English texts' "1,000 clicks".
TEST(Locale, CurrentInTheCLocaleIsAmericanEnglish)
{
    // A default-constructed QLocale copies the current default, here the one the shared main set.
    const QLocale pinned;
    QLocale::setDefault(QLocale::c());
    const Locale current = Locale::current();
    // Put back before any check runs, so that later tests find the default they expect whatever
    // happens below.
    QLocale::setDefault(pinned);
    EXPECT_EQ(current.identifier(), QStringLiteral("en_US"));
    EXPECT_EQ(current.groupingSeparator(), QStringLiteral(","));
    // The C locale's own Qt formatting leaves out group separators; the grouped text shows that
    // the American rules are in use.
    EXPECT_EQ(NumberFormat(current, NumberFormatOptions::fractionDigits(0)).format(int64_t(5822602)), QStringLiteral("5,822,602"));
    EXPECT_EQ(Locale::posix().identifier(), QStringLiteral("en_US_POSIX")) << "files keep the POSIX forms";
}

TEST(Locale, CalendarTakesTheLocalesWeekRules)
{
    // Both week rules must travel from the locale into the calendar, since together they decide
    // which week is the first of a year.
    const Calendar german(TimeZone::utc(), Locale(QStringLiteral("de_DE")));
    EXPECT_EQ(german.firstWeekday(), 2);
    EXPECT_EQ(german.minimumDaysInFirstWeek(), 4);
    const Calendar american(TimeZone::utc(), Locale(QStringLiteral("en_US")));
    EXPECT_EQ(american.firstWeekday(), 1);
    EXPECT_EQ(american.minimumDaysInFirstWeek(), 1);
}

// --- Number formatting -------------------------------------------------------------

struct FormatRow {
    // One value, how to write it and the exact text. The expected text is a std::string because
    // the French rows are put together at run time by `fr`.
    const char* name;
    const char* locale;
    double value;
    NumberFormatOptions options;
    std::string expected; // UTF-8
};

class NumberFormatting : public ::testing::TestWithParam<FormatRow> { };

TEST_P(NumberFormatting, Renders)
{
    const FormatRow& row = GetParam();
    const Locale locale(QString::fromLatin1(row.locale));
    // The same row goes through two routes, a new formatter and the cached one. A cache that mixed
    // up locales or options would fail only in the second line.
    EXPECT_EQ(NumberFormat(locale, row.options).format(row.value), QString::fromStdString(row.expected));
    EXPECT_EQ(formatNumber(row.value, locale, row.options), QString::fromStdString(row.expected)) << "cached";
}

namespace {

using Opt = NumberFormatOptions;
constexpr RoundingMode halfEven = RoundingMode::halfEven;
constexpr RoundingMode halfUp = RoundingMode::halfUp;

// With no integer digit required, a value below one starts at its separator: 0.5 gives ".5"
// instead of "0.5".
NumberFormatOptions noLeadingZero()
{
    NumberFormatOptions o = Opt::fractionDigits(1);
    o.minimumIntegerDigits = 0;
    return o;
}

// A minimum below the maximum drops trailing zeros yet still rounds at the maximum: 1.5 stays
// "1.5" and 1.567 becomes "1.57". `fractionDigits(2)` fixes both at two and would write "1.50".
NumberFormatOptions upToTwoDigits()
{
    NumberFormatOptions o;
    o.minimumFractionDigits = 0;
    o.maximumFractionDigits = 2;
    return o;
}

} // namespace

// The second argument of `fractionDigits` turns grouping on or off and leaves the locale's decimal
// separator alone, hence "1234,6" in French. Spanish adds a separator only when at least two
// digits stand before it, so 1234 stays whole while 12345 becomes 12.345.
INSTANTIATE_TEST_SUITE_P(Grouping, NumberFormatting,
    ::testing::Values(
        FormatRow { "EnglishGrouped", "en_US", 1234.567, Opt::fractionDigits(2), "1,234.57" },
        FormatRow { "GermanGrouped", "de_DE", 1234.567, Opt::fractionDigits(2), "1.234,57" },
        FormatRow { "FrenchGrouped", "fr_FR", 1234.567, Opt::fractionDigits(2), fr("1", "234,57") },
        FormatRow { "EnglishMillions", "en_US", 1234567.891, Opt::fractionDigits(2), "1,234,567.89" },
        FormatRow { "FrenchMillions", "fr_FR", 1234567.891, Opt::fractionDigits(2), fr("1", "") + fr("234", "567,89") },
        FormatRow { "EnglishUngrouped", "en_US", 1234.567, Opt::fractionDigits(1, false), "1234.6" },
        FormatRow { "GermanUngrouped", "de_DE", 5432100.0, Opt::fractionDigits(0, false), "5432100" },
        FormatRow { "FrenchUngrouped", "fr_FR", 1234.567, Opt::fractionDigits(1, false), "1234,6" },
        FormatRow { "SpanishGroupsOnlyFromFiveDigits", "es_ES", 1234.0, Opt::fractionDigits(0), "1234" },
        FormatRow { "SpanishFiveDigits", "es_ES", 12345.0, Opt::fractionDigits(0), "12.345" },
        FormatRow { "EnglishNegative", "en_US", -1234.5, Opt::fractionDigits(1), "-1,234.5" },
        FormatRow { "GermanNegative", "de_DE", -1234.5, Opt::fractionDigits(1), "-1.234,5" }),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Digits, NumberFormatting,
    ::testing::Values(
        FormatRow { "TrailingZerosKept", "en_US", 1.5, Opt::fractionDigits(2), "1.50" },
        FormatRow { "TrailingZerosKeptGerman", "de_DE", 1.5, Opt::fractionDigits(2), "1,50" },
        FormatRow { "ZeroFractionDigits", "en_US", 9999.0, Opt::fractionDigits(0), "9,999" },
        FormatRow { "ZeroAtThreeDigits", "fr_FR", 0.0, Opt::fractionDigits(3), "0,000" },
        FormatRow { "UpToTwoDropsZeros", "en_US", 1.5, upToTwoDigits(), "1.5" },
        FormatRow { "UpToTwoRounds", "en_US", 1.567, upToTwoDigits(), "1.57" },
        FormatRow { "NoLeadingZero", "en_US", 0.5, noLeadingZero(), ".5" },
        FormatRow { "OneSignificantSmall", "en_US", 0.04567, Opt::significantDigits(1), "0.05" },
        FormatRow { "OneSignificantFrench", "fr_FR", 0.0123, Opt::significantDigits(1), "0,01" },
        FormatRow { "TwoSignificantLarge", "en_US", 1234.5, Opt::significantDigits(2), "1,200" },
        FormatRow { "TwoSignificantGerman", "de_DE", 1234.5, Opt::significantDigits(2), "1.200" },
        FormatRow { "ThreeSignificantKeepsZeros", "en_US", 2.0, Opt::significantDigits(3), "2.00" }),
    [](const auto& info) { return std::string(info.param.name); });

// Ties tell the half modes apart: 2.5 gives 2 under half-even and half-down but 3 under half-up,
// and 3.5 gives 4 under half-even. The directed modes differ by sign: `down` cuts -1.999 to -1.99,
// while `floor` takes -1.991 to -2.00. Rounding has to come before grouping, as 999.995 gains a
// fourth integer digit and with it a separator.
INSTANTIATE_TEST_SUITE_P(Rounding, NumberFormatting,
    ::testing::Values(
        FormatRow { "HalfEvenTieDown", "en_US", 2.5, Opt::fractionDigits(0, true, halfEven), "2" },
        FormatRow { "HalfEvenTieUp", "en_US", 3.5, Opt::fractionDigits(0, true, halfEven), "4" },
        FormatRow { "HalfUpTieAwayFromZero", "en_US", 2.5, Opt::fractionDigits(0, true, halfUp), "3" },
        FormatRow { "HalfUpNegativeTie", "en_US", -2.5, Opt::fractionDigits(0, true, halfUp), "-3" },
        FormatRow { "HalfDownTie", "en_US", 2.5, Opt::fractionDigits(0, true, RoundingMode::halfDown), "2" },
        FormatRow { "HalfEvenExactQuarter", "en_US", 0.125, Opt::fractionDigits(2, true, halfEven), "0.12" },
        FormatRow { "HalfUpExactQuarter", "de_DE", 0.125, Opt::fractionDigits(2, true, halfUp), "0,13" },
        // Rounding works on the shortest decimal that reads back as the double,
        // so 1.005 (stored as 1.00499999...) is a tie.
        FormatRow { "HalfUpOnShortestDecimal", "en_US", 1.005, Opt::fractionDigits(2, true, halfUp), "1.01" },
        FormatRow { "DownTruncates", "en_US", 1.999, Opt::fractionDigits(2, true, RoundingMode::down), "1.99" },
        FormatRow { "DownTruncatesNegative", "en_US", -1.999, Opt::fractionDigits(2, true, RoundingMode::down), "-1.99" },
        FormatRow { "FloorNegative", "en_US", -1.991, Opt::fractionDigits(2, true, RoundingMode::floor), "-2.00" },
        FormatRow { "CeilingPositive", "en_US", 1.001, Opt::fractionDigits(2, true, RoundingMode::ceiling), "1.01" },
        FormatRow { "UpAwayFromZero", "fr_FR", 1.001, Opt::fractionDigits(1, true, RoundingMode::up), "1,1" },
        FormatRow { "SignificantDown", "en_US", 0.04567, Opt::significantDigits(1, true, RoundingMode::down), "0.04" },
        FormatRow { "CarryIntoGrouping", "en_US", 999.995, Opt::fractionDigits(2, true, halfUp), "1,000.00" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFormat, Integers)
{
    const NumberFormat english(Locale(QStringLiteral("en_US")), NumberFormatOptions::fractionDigits(0));
    const NumberFormat german(Locale(QStringLiteral("de_DE")), NumberFormatOptions::fractionDigits(0));
    EXPECT_EQ(english.format(int64_t(1234567)), QStringLiteral("1,234,567"));
    EXPECT_EQ(german.format(int64_t(1234567)), QStringLiteral("1.234.567"));
    // A double holds 53 bits of precision, so passing this value through one would end in 808
    // instead of 807. The integer overload must keep all 64 bits.
    EXPECT_EQ(english.format(std::numeric_limits<int64_t>::max()), QStringLiteral("9,223,372,036,854,775,807"));
    const NumberFormat plain(Locale(QStringLiteral("en_US")), NumberFormatOptions::fractionDigits(0, false));
    // With grouping off, the sign stands directly before the ungrouped digits.
    EXPECT_EQ(plain.format(int64_t(-2560)), QStringLiteral("-2560"));
}

TEST(NumberFormat, NonFiniteValuesAndOutOfRangeDigits)
{
    const NumberFormat english(Locale(QStringLiteral("en_US")), NumberFormatOptions::fractionDigits(2));
    // Non-finite values have no digits to round, so the two fraction digits asked for leave no
    // trace in the text.
    EXPECT_EQ(english.format(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN"));
    // These bytes are the UTF-8 form of the infinity sign, U+221E.
    EXPECT_EQ(english.format(std::numeric_limits<double>::infinity()), QString::fromUtf8("\xe2\x88\x9e"));
    EXPECT_EQ(english.format(-std::numeric_limits<double>::infinity()), QString::fromUtf8("-\xe2\x88\x9e"));
    // A negative digit count is taken as none rather than failing.
    EXPECT_EQ(NumberFormat(Locale(QStringLiteral("en_US")), NumberFormatOptions::fractionDigits(-3)).format(2.4), QStringLiteral("2"));
}

TEST(NumberFormat, SharedBetweenThreads)
{
    // A single const formatter serves all four threads, so any state it changed while formatting
    // would show up as wrong text.
    const NumberFormat german = NumberFormat::cached(Locale(QStringLiteral("de_DE")), NumberFormatOptions::fractionDigits(2));
    // The workers only count mismatches; the total is checked once after they end. The counter is
    // atomic because all of them may add to it.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // The values run from 1234.5 to 1733.5. A half is exact in binary, so the text ends in
            // ",50" throughout and rounding plays no part.
            for (int i = 0; i < 500; ++i) {
                // Qt's own German formatting supplies the grouped integer, so the first text
                // expected is "1.234,50".
                if (german.format(1234.5 + i) != QStringLiteral("%1,50").arg(QLocale(QLocale::German).toString(1234 + i)))
                    ++wrong;
            }
        });
    }
    // The workers hold references to locals of this test, and destroying a thread that was not
    // joined ends the program, so each one is joined before the count is read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(NumberFormat, OrdinalsFollowTheLocale)
{
    using G = OrdinalGender;
    const struct {
        // Genders matter only in some languages: the English and German rows use either one with
        // the same kind of ending, while Romanian, French, Spanish and Italian change the ending
        // or the whole word. English 11 and 12 take "th" although they end in 1 and 2.
        int64_t value;
        const char* locale;
        G gender;
        const char* expected;
    } cases[] = {
        { 1, "en_US", G::masculine, "1st" }, { 2, "en_US", G::masculine, "2nd" }, { 3, "en_US", G::masculine, "3rd" },
        { 11, "en_US", G::masculine, "11th" }, { 12, "en_US", G::masculine, "12th" }, { 22, "en_US", G::masculine, "22nd" },
        { 21, "en_GB", G::feminine, "21st" }, { 7, "en_GB", G::masculine, "7th" },
        { 2, "de_DE", G::masculine, "2." }, { 12, "de_DE", G::feminine, "12." },
        // Romanian writes the article and a hyphen, and a word for the first.
        { 1, "ro_RO", G::feminine, "prima" }, { 2, "ro_RO", G::feminine, "a 2-a" }, { 7, "ro_RO", G::feminine, "a 7-a" },
        { 12, "ro_RO", G::feminine, "a 12-a" }, { 1, "ro_RO", G::masculine, "primul" },
        { 7, "ro_RO", G::masculine, "al 7-lea" }, { 21, "ro", G::masculine, "al 21-lea" },
        { 1, "fr_FR", G::masculine, "1er" }, { 1, "fr_FR", G::feminine, "1re" }, { 7, "fr_FR", G::masculine, "7e" },
        { 7, "es_ES", G::masculine, "7.º" }, { 7, "es_ES", G::feminine, "7.ª" }, { 1, "es_ES", G::masculine, "1.º" },
        { 7, "it_IT", G::masculine, "7º" }, { 7, "it_IT", G::feminine, "7ª" },
        { 7, "ja_JP", G::masculine, "7番目" }, { 12, "ja", G::feminine, "12番目" },
    };
    // Value and locale are added to the message because a loop over plain rows gives a failure no
    // test name of its own.
    for (const auto& c : cases)
        EXPECT_EQ(formatOrdinal(c.value, Locale(QString::fromLatin1(c.locale)), c.gender), QString::fromUtf8(c.expected))
            << c.value << " " << c.locale;
}

// --- Figures already cut to their digits --------------------------------------------

namespace {

// ICU's own text for the options the live figures use, built here without
// the formatter under test.
QString icuText(const char* locale, double value, int digits, bool grouping, UNumberFormatRoundingMode rounding)
{
    // ICU functions return at once if the status already holds an error, so it must start as
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icu::Locale(locale))
                                        .precision(icu::number::Precision::fixedFraction(digits))
                                        .roundingMode(rounding)
                                        .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                                        .formatDouble(value, status)
                                        .toString(status);
    // An ASSERT returns from its function without a value and cannot be used in one that returns a
    // QString, hence EXPECT.
    EXPECT_TRUE(U_SUCCESS(status));
    // Both types hold UTF-16 units, so the buffer can be read as QChars. This constructor copies
    // them, which lets the result outlive the local `text`.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

// The tray's figure and the other live texts are cut to their digits before
// they are written; each must read exactly as ICU writes it in every locale,
// whatever form its digits, separators, signs and rounding take there.
TEST(NumberFormat, FiguresCutToTheirDigitsReadAsIcuWritesThem)
{
    // Chosen to differ in form: several use digits other than 0 to 9, en_IN groups by two after
    // the first three (12,34,567), the Swiss ones have separators of their own, and right-to-left
    // locales may add invisible marks around a sign.
    const char* const locales[] = { "en_US", "en_GB", "en_IN", "de_DE", "de_CH", "fr_FR", "fr_CH", "es_ES", "it_IT",
        "pt_BR", "ro_RO", "nl_NL", "sv_SE", "ja_JP", "he_IL", "ar_EG", "ar_SA", "fa_IR", "bn_BD", "mr_IN", "my_MM" };
    // Edge values: negative zero, magnitudes such as 1e20 that do not fit in 64 bits, ties such as
    // 2.5 and 0.125, a carry at 999.995, a value that rounds away to nothing, and the non-finite
    // ones.
    std::vector<double> values { 0.0, -0.0, -1.5, -12.0, 1e15, 1e20, 1.015, 0.125, 2.5, 999.995, 1e-7,
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    for (int digits = 0; digits <= 3; ++digits) {
        // Ten to the number of digits; it turns whole and fractional parts into one scaled
        // integer, so a single division gives the nearest double.
        const double scale = std::pow(10.0, digits);
        // With two digits, whole 1234 and part 5 give (123400 + 5) / 100 = 1234.05. Parts not
        // below the scale are skipped, since they would spill into the whole number; with zero
        // digits that leaves only part 0.
        for (const long long whole : { 0LL, 1LL, 7LL, 9LL, 10LL, 99LL, 143LL, 999LL, 1000LL, 1234LL, 99999LL, 1234567LL })
            for (const long long part : { 0LL, 1LL, 5LL, 9LL, 10LL, 99LL, 123LL })
                if (part < scale || part == 0)
                    values.push_back((double(whole) * scale + double(part)) / scale);
    }
    for (const char* locale : locales) {
        // Each value is written with every digit count, not just the one it was built for. That is
        // where the ties come from: 1234.05 cut to one digit ends in .0 under half-even and in .1
        // under half-up.
        for (int digits = 0; digits <= 3; ++digits) {
            for (const bool grouping : { false, true }) {
                for (const RoundingMode rounding : { RoundingMode::halfEven, RoundingMode::down, RoundingMode::halfUp }) {
                    // Built once per combination and used for all values, as the live texts reuse
                    // theirs.
                    const NumberFormat format(Locale(QString::fromLatin1(locale)),
                        NumberFormatOptions::fractionDigits(digits, grouping, rounding));
                    // Whatever is neither half-even nor down is mapped to half-up, so a further
                    // mode in the list above needs its own branch here.
                    const UNumberFormatRoundingMode icuRounding = rounding == RoundingMode::halfEven
                        ? UNUM_ROUND_HALFEVEN
                        : rounding == RoundingMode::down ? UNUM_ROUND_DOWN : UNUM_ROUND_HALFUP;
                    // ASSERT stops at the first mismatch, which keeps one broken locale from
                    // flooding the output with thousands of lines.
                    for (const double value : values)
                        ASSERT_EQ(format.format(value), icuText(locale, value, digits, grouping, icuRounding))
                            << locale << " " << value << " with " << digits << " digits, grouping " << grouping;
                }
            }
        }
    }
}
