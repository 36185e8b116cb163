/*
 * Pins the form a month name takes after a noun: French puts "de" or an elided "d’" before it,
 * while the other languages tested keep the bare name.
 */
#include "StridelogFeatures/Texts/MonthText.h"

#include "Platform/DateFormat.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The names come from the locale data, as every text gets them, so a
// change there (a capital, another spelling) shows here too.
TEST(MonthText, FrenchJoinsEveryMonthWithItsPrepositionElidedBeforeAVowel)
{
    // Index 0 is January. The elided form takes the typographic apostrophe, so a plain ASCII one
    // would fail the comparison.
    const char* const expected[] = { "de janvier", "de février", "de mars", "d’avril", "de mai", "de juin",
        "de juillet", "d’août", "de septembre", "d’octobre", "de novembre", "de décembre" };
    for (const char* identifier : { "fr_FR", "fr_CA", "fr_CH" }) {
        const Locale french { QString::fromLatin1(identifier) };
        const QStringList names = monthSymbols(french);
        // names.at(m) needs 12 entries, so a wrong size ends the test before the loop indexes the
        // list.
        ASSERT_EQ(names.size(), 12) << identifier;
        for (int m = 0; m < 12; ++m)
            EXPECT_EQ(MonthText::complement(names.at(m), french), QString::fromUtf8(expected[m]))
                << identifier << " month " << m + 1;
    }
}

TEST(MonthText, OtherLanguagesKeepThePlainName)
{
    // Several names start with a vowel, such as octubre and aprile, so elision leaking out of
    // French would show here.
    const struct {
        const char* locale;
        const char* name;
    } rows[] = {
        { "en_US", "April" }, { "en_GB", "October" }, { "de_DE", "August" }, { "es_ES", "octubre" },
        { "it_IT", "aprile" }, { "ja_JP", "10月" }, { "ro_RO", "octombrie" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(MonthText::complement(QString::fromUtf8(row.name), Locale(QString::fromLatin1(row.locale))),
            QString::fromUtf8(row.name))
            << row.locale;
}

TEST(MonthText, AnEmptyNameStaysEmpty)
{
    // No preposition is put before a missing name. QString compares null and empty as equal, so
    // either passes.
    EXPECT_EQ(MonthText::complement(QString(), Locale(QStringLiteral("fr_FR"))), QString());
}

} // namespace
