// The cached text formatters: each answer belongs to the locale, unit, zone
// and request asked for, whichever others were asked for before, and from
// several threads at once.
#include "Platform/DateFormat.h"
#include "Platform/TextFormats.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace stridelog;
using stridelog::test::at;
using stridelog::test::zoneNamed;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;

struct PluralCase {
    const char* name;
    const char* locale;
    double n;
    const char* category;
};

// GoogleTest finds this through the argument's namespace and prints the row by its name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const PluralCase& c, std::ostream* os) { *os << c.name; }

class PluralCategories : public ::testing::TestWithParam<PluralCase> { };

TEST_P(PluralCategories, FollowTheLocalesRules)
{
    const PluralCase& c = GetParam();
    EXPECT_EQ(pluralCategory(c.n, Locale(QString::fromLatin1(c.locale))), QString::fromLatin1(c.category));
}

// Russian goes by the last digits: 21 is "one" like 1, 22 is "few", yet 11 is "many". French
// counts 0 as "one" where English says "other". The names become part of the test names, so each
// must be unique in its table and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(Locales, PluralCategories,
    ::testing::Values(PluralCase { "englishOne", "en_US", 1, "one" }, PluralCase { "englishZero", "en_US", 0, "other" },
        PluralCase { "englishMany", "en_US", 21, "other" }, PluralCase { "frenchZeroIsOne", "fr_FR", 0, "one" },
        PluralCase { "russianFew", "ru_RU", 22, "few" }, PluralCase { "russianMany", "ru_RU", 11, "many" },
        PluralCase { "russianOneAfterTwenty", "ru_RU", 21, "one" }, PluralCase { "polishFew", "pl_PL", 3, "few" },
        PluralCase { "arabicTwo", "ar_EG", 2, "two" }, PluralCase { "arabicZero", "ar_EG", 0, "zero" },
        PluralCase { "japaneseHasOnlyOther", "ja_JP", 1, "other" }),
    [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
    const char* name;
    const char* locale;
    const char* zone;
    const char* from;
    const char* to;
    // Names the fields wanted, not their order or punctuation, which the locale supplies: the same
    // dMMMMy gives "October 9" in English and "9." with the month last in German.
    const char16_t* skeleton;
    const char* text;
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class DateIntervals : public ::testing::TestWithParam<IntervalCase> { };

// A month or year that both ends share is written once, as in October 9 to 15, 2026; ends in
// different months each keep their own. In the Auckland case the zone is 13 hours ahead, so 11:00
// UTC on the 8th is the first moment of the 9th.
TEST_P(DateIntervals, JoinBothEndsInTheZone)
{
    const IntervalCase& c = GetParam();
    EXPECT_EQ(formatDateInterval(at(c.from), at(c.to), c.skeleton, zoneNamed(c.zone), Locale(QString::fromLatin1(c.locale))),
        QString::fromUtf8(c.text));
}

// ICU joins with a thin space around an en dash ("\u2009–\u2009").
INSTANTIATE_TEST_SUITE_P(Cases, DateIntervals,
    ::testing::Values(IntervalCase { "sameMonth", "en_US", "UTC", "2026-10-09T00:00:00Z", "2026-10-15T00:00:01Z",
                          u"dMMMMy", "October 9\u2009\xe2\x80\x93\u200915, 2026" },
        IntervalCase { "acrossMonths", "en_US", "UTC", "2026-09-28T00:00:00Z", "2026-10-04T00:00:01Z", u"dMMMM",
            "September 28\u2009\xe2\x80\x93\u2009October 4" },
        IntervalCase { "german", "de_DE", "UTC", "2026-10-09T00:00:00Z", "2026-10-15T00:00:01Z", u"dMMMMy",
            "9.\xe2\x80\x93""15. Oktober 2026" },
        // Midnight in Auckland is the day before in UTC: the zone decides the days.
        IntervalCase { "zoneDecidesTheDay", "en_US", "Pacific/Auckland", "2026-10-08T11:00:00Z", "2026-10-14T11:00:01Z",
            u"dMMMM", "October 9\u2009\xe2\x80\x93\u200915" }),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* locale;
    const char* text;
    // Empty where the text must be refused, which keeps a refusal apart from a text that reads as
    // 0.
    std::optional<double> value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class NumberReading : public ::testing::TestWithParam<ParseCase> { };

TEST_P(NumberReading, ReadsTheWholeTextOrNothing)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseNumber(QString::fromUtf8(c.text), Locale(QString::fromLatin1(c.locale))), c.value);
}

// The locale decides what a point means: "1.234" is 1234 in German, where it groups digits.
// "2.3.1" and "12K" begin with a good number, so a reader that stopped at the first character it
// could not use would answer 2.3 and 12; both must give nothing.
INSTANTIATE_TEST_SUITE_P(Cases, NumberReading,
    ::testing::Values(ParseCase { "plain", "en_US", "2.31", 2.31 }, ParseCase { "grouped", "en_US", "1,234.5", 1234.5 },
        ParseCase { "germanDecimalComma", "de_DE", "1.234,5", 1234.5 },
        ParseCase { "germanGroupingOnly", "de_DE", "1.234", 1234.0 },
        ParseCase { "frenchNarrowSpace", "fr_FR", "1\xe2\x80\xaf" "234,5", 1234.5 },
        ParseCase { "twoDecimalPoints", "en_US", "2.3.1", std::nullopt },
        ParseCase { "trailingLetter", "en_US", "12K", std::nullopt }, ParseCase { "empty", "en_US", "", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LengthFormat, WritesTheUnitOutWithTheDigitsAsked)
{
    // The two numbers after the unit are the fewest and the most decimals. 1.25 lies halfway
    // between 1.2 and 1.3 and goes to the even digit, 1.2.
    EXPECT_EQ(formatLength(1.25, LengthUnit::kilometre, 1, 1, enUS), QStringLiteral("1.2 kilometers"));
    EXPECT_EQ(formatLength(1.0, LengthUnit::mile, 0, 2, enUS), QStringLiteral("1 mile"));
    // The noun follows the figure as written, not its value: with a decimal forced, English takes
    // the plural, "1.0 miles", though 1 alone is "1 mile".
    EXPECT_EQ(formatLength(1.0, LengthUnit::mile, 1, 2, enUS), QStringLiteral("1.0 miles"));
    EXPECT_EQ(formatLength(3, LengthUnit::foot, 0, 0, deDE), QStringLiteral("3 Fu\u00df"));
    // A high maximum adds no zeros: 2.5 stays 2.5 even with 99 decimals allowed.
    EXPECT_EQ(formatLength(2.5, LengthUnit::metre, 0, 99, enUS), QStringLiteral("2.5 meters"));
    EXPECT_EQ(lengthUnitName(LengthUnit::kilometre, enUS), QStringLiteral("kilometers"));
    EXPECT_EQ(lengthUnitName(LengthUnit::mile, deDE), QStringLiteral("Meilen"));
}

TEST(DateFormat, StylesFieldsAndSymbols)
{
    const Instant instant = at("2026-10-15T13:05:00Z");
    EXPECT_EQ(formatDate(instant, DateStyle::longForm, DateStyle::none, zoneNamed("UTC"), enUS),
        QStringLiteral("October 15, 2026"));
    // The same instant as above: 13:05 UTC is already 02:05 the next day in Auckland, 13 hours
    // ahead, so the date moves from the 15th to the 16th.
    EXPECT_EQ(formatDate(instant, DateStyle::longForm, DateStyle::none, zoneNamed("Pacific/Auckland"), enUS),
        QStringLiteral("October 16, 2026"));
    EXPECT_EQ(formatDateFields(instant, u"EEEEMMMMd", zoneNamed("UTC"), deDE), QStringLiteral("Donnerstag, 15. Oktober"));
    // An instant that is not finite has no date, and the answer is empty rather than some text.
    EXPECT_EQ(formatDate(Instant(std::numeric_limits<double>::infinity()), DateStyle::longForm, DateStyle::none,
                  zoneNamed("UTC"), enUS),
        std::nullopt);
    // The list starts at Sunday. Narrow symbols repeat, S and T twice each, so a day is told by
    // its position and not by its letter.
    EXPECT_EQ(narrowWeekdaySymbols(enUS), (QStringList { QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S") }));
    EXPECT_EQ(narrowMonthSymbols(deDE).size(), 12);
}

// A skeleton's hour keeps its asked width in one form and takes the
// locale's own in the other, each cached apart.
TEST(DateFormat, SkeletonHourWidthAsAskedOrAsTheLocaleWritesIt)
{
    const Instant instant = at("2026-12-26T09:12:00Z");
    // ICU data may put a narrow no-break space (U+202F) before AM or PM; it is turned into a plain
    // space so that the expected text matches either way. A missing answer becomes "(none)", so it
    // fails as a readable mismatch.
    const auto plain = [](std::optional<QString> text) {
        return text ? text->replace(QChar(0x202F), QLatin1Char(' ')) : QStringLiteral("(none)");
    };
    // The single j asks for the hour in the locale's own cycle, 24 hours in German and 12 in US
    // English. One letter means one digit where that is enough, so this form gives 9:12, while the
    // next gives 09:12 as German writes it.
    EXPECT_EQ(plain(formatDateFields(instant, u"jmm", zoneNamed("UTC"), deDE)), QStringLiteral("9:12"));
    EXPECT_EQ(plain(formatDateFieldsLocaleHour(instant, u"jmm", zoneNamed("UTC"), deDE)), QStringLiteral("09:12"));
    EXPECT_EQ(plain(formatDateFieldsLocaleHour(instant, u"jmm", zoneNamed("UTC"), enUS)), QStringLiteral("9:12 AM"));
    EXPECT_EQ(plain(formatDateFieldsLocaleHour(instant, u"yMMMdjmm", zoneNamed("UTC"), deDE)), QStringLiteral("26. Dez. 2026, 09:12"));
    EXPECT_EQ(formatDateFieldsLocaleHour(Instant(std::numeric_limits<double>::infinity()), u"jmm", zoneNamed("UTC"), enUS),
        std::nullopt);
}

// Formatters that keep working state are shared through the caches: two
// threads must never format with the same one at once, and a cached entry
// must never answer for another locale, skeleton or zone.
TEST(TextFormatCaches, AnswerForWhatWasAskedFromManyThreads)
{
    const Instant from = at("2026-10-09T00:00:00Z");
    const Instant to = at("2026-10-15T00:00:01Z");
    // The right answers are taken on one thread before the others start, so the threads have
    // something fixed to compare with.
    const std::optional<QString> english = formatDateInterval(from, to, u"dMMMMy", zoneNamed("UTC"), enUS);
    const std::optional<QString> german = formatDateInterval(from, to, u"dMMMMy", zoneNamed("UTC"), deDE);
    const std::optional<QString> englishNoYear = formatDateInterval(from, to, u"dMMMM", zoneNamed("UTC"), enUS);
    // If two of these texts were equal, an answer given for the wrong locale or skeleton would go
    // unnoticed, so the test stops here unless they differ.
    ASSERT_NE(english, german);
    ASSERT_NE(english, englishNoYear);
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Flips with each round and from one thread to the next: in round 0 threads 0 and
                // 2 ask in English while 1 and 3 ask in German. Neighbouring calls therefore keep
                // asking for different entries.
                const bool odd = (i + t) % 2 == 1;
                // The checks are joined by "or", so a round adds at most one to the count however
                // many of its answers are wrong, and the rest are skipped after the first
                // mismatch.
                if (formatDateInterval(from, to, u"dMMMMy", zoneNamed("UTC"), odd ? deDE : enUS) != (odd ? german : english)
                    || formatDateInterval(from, to, u"dMMMM", zoneNamed("UTC"), enUS) != englishNoYear
                    || pluralCategory(odd ? 3 : 1, Locale(QStringLiteral("ru_RU"))) != (odd ? QStringLiteral("few") : QStringLiteral("one"))
                    || parseNumber(odd ? u"1.234,5" : u"1,234.5", odd ? deDE : enUS) != 1234.5)
                    ++wrong;
            }
        });
    }
    // All threads are joined before the count is read and before the locals they hold by reference
    // go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

namespace {

struct PercentRow {
    const char* name;
    double fraction;
    const char* locale;
    // Empty where the fraction has no percentage to show, as for a NaN.
    std::optional<QString> expected;
};
void PrintTo(const PercentRow& row, std::ostream* os) { *os << row.name; }

class WholePercents : public testing::TestWithParam<PercentRow> { };

TEST_P(WholePercents, RoundAsTheNumberFormatterDoes)
{
    const PercentRow& row = GetParam();
    EXPECT_EQ(formatWholePercent(row.fraction, Locale(QString::fromLatin1(row.locale))), row.expected);
}

// 0.015 is 1.5 per cent and goes up to 2, while 0.025 is 2.5 and goes down to 2. Just over a half
// goes up: 0.0051 is 0.51 and gives 1. A negative that rounds to zero keeps its sign, and German
// sets a no-break space before the percent sign.
INSTANTIATE_TEST_SUITE_P(Cases, WholePercents,
    testing::Values(PercentRow { "english", 0.123, "en_US", QStringLiteral("12%") },
        // Halves go to the even neighbour, as the locale's formatter rounds.
        PercentRow { "halfAPercent", 0.005, "en_US", QStringLiteral("0%") },
        PercentRow { "minusHalfAPercent", -0.005, "en_US", QStringLiteral("-0%") },
        PercentRow { "oneAndAHalf", 0.015, "en_US", QStringLiteral("2%") },
        PercentRow { "twoAndAHalf", 0.025, "en_US", QStringLiteral("2%") },
        PercentRow { "overHalf", 0.0051, "en_US", QStringLiteral("1%") },
        PercentRow { "germanSpacing", 0.2375, "de_DE", QStringLiteral("24\u00A0%") },
        PercentRow { "notANumber", std::nan(""), "en_US", std::nullopt }),
    [](const testing::TestParamInfo<PercentRow>& info) { return std::string(info.param.name); });

TEST(AndLists, JoinAsTheLocaleDoes)
{
    const Locale english(QStringLiteral("en_US"));
    // An empty list gives an empty text. QString compares a null string equal to an empty one, so
    // either would pass.
    EXPECT_EQ(formatAndList({}, english), QString());
    EXPECT_EQ(formatAndList({ QStringLiteral("the left") }, english), QStringLiteral("the left"));
    EXPECT_EQ(formatAndList({ QStringLiteral("the left"), QStringLiteral("the center") }, english),
        QStringLiteral("the left and the center"));
    // The joining depends on the count: two items take only "and", while three in US English also
    // take a comma before it.
    EXPECT_EQ(formatAndList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, english),
        QStringLiteral("a, b, and c"));
    EXPECT_EQ(formatAndList({ QStringLiteral("links"), QStringLiteral("Mitte") }, Locale(QStringLiteral("de_DE"))),
        QStringLiteral("links und Mitte"));
}

} // namespace

// The spoken label reads the shown figure back every second: every plain
// figure reads as ICU's parser reads it, in every locale, and a text that is
// not plain is still read by ICU's rules.
TEST(NumberReading, PlainFiguresReadAsIcuReadsThem)
{
    // Chosen to differ in their separators, and some in their digits, so one text can mean
    // different numbers: "1.234" is a little over one in en_US and over a thousand in de_DE.
    const char* const locales[] = { "en_US", "de_DE", "de_CH", "fr_FR", "fr_CH", "es_ES", "it_IT", "pt_BR", "ro_RO",
        "ja_JP", "he_IL", "ar_EG", "fa_IR", "bn_BD" };
    // Besides plain figures, the list holds ones with a lone, leading, trailing or doubled
    // separator, signs, an exponent, outer spaces and digits of other scripts. The last has twenty
    // digits, more than a signed 64-bit integer can hold.
    const char* const texts[] = { "0", "7", "143", "0.5", "0,5", "1.43", "1,43", "12.25", "12,25", "999.99", "1.234",
        "1,234", "1.234,5", "1,234.5", "0123", "5.", ".5", "5,", ",5", "1..2", "1,,2", "-1.5", "-1,5", "+3", "1e3", " 1",
        "1 ", "\xd9\xa1\xd9\xa2\xd9\xab\xd9\xa5", "\xdb\xb1\xdb\xb2\xd9\xab\xdb\xb5", "12345678901234567890" };
    for (const char* name : locales) {
        UErrorCode status = U_ZERO_ERROR;
        // The expected values come from a decimal parser made straight from ICU for each locale,
        // so parseNumber is measured against ICU itself and not against a table kept by hand.
        std::unique_ptr<icu::NumberFormat> icuParser(icu::NumberFormat::createInstance(icu::Locale(name), UNUM_DECIMAL, status));
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        for (const char* text : texts) {
            const QString input = QString::fromUtf8(text);
            // QString and ICU both hold UTF-16, so the units are passed on as they are, and the
            // parser's position counts the same units as the length it is compared with below.
            const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(input.utf16()), int32_t(input.size()));
            icu::Formattable parsed;
            icu::ParsePosition position(0);
            icuParser->parse(unicode, parsed, position);
            std::optional<double> expected;
            UErrorCode read = U_ZERO_ERROR;
            // ICU may stop partway and still give a number, so its answer counts only if the
            // position has reached the end of the text with no error: stopping at 3 in a text of 4
            // units leaves the expectation empty.
            if (position.getIndex() == unicode.length() && position.getErrorIndex() < 0 && !input.isEmpty())
                expected = parsed.getDouble(read);
            // A failed conversion still returns a number, which must not pass for a value that was
            // read.
            if (U_FAILURE(read))
                expected.reset();
            // Compares the optionals whole: both must refuse the text, or both must read exactly
            // the same double.
            EXPECT_EQ(parseNumber(input, Locale(QString::fromLatin1(name))), expected) << name << " \"" << text << "\"";
        }
    }
}
