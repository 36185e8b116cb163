/*
 * Pins the menu bar text: the choices offered, the one that takes effect, and its wording in US
 * English and German. The keyboard permission state decides first, since a stored keys choice
 * turns into distance unless that state is on. The figure is then formatted from the day's totals,
 * the units and the short-numbers flag. A table of rows runs through both locales, and plain tests
 * cover the choice list, the split into number and unit, and the overload that takes a
 * LiveSnapshot.
 */
#include "StridelogFeatures/Texts/MenuBarText.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;

namespace {

using K = KeyboardPermissionState;
using Choice = MenuBarChoice;

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;

// Leaving keys out gives a keyPresses of nullopt, which differs from a count of zero; the
// keysAbsent row relies on that.
Totals today(double metres, int64_t clicks, double scroll, std::optional<int64_t> keys = std::nullopt)
{
    Totals t;
    t.distanceM = metres;
    t.clicks.left = clicks;
    t.scrollM = scroll;
    t.keyPresses = keys;
    return t;
}

TEST(MenuBarText, ChoicesFollowTheKeyboardPermission)
{
    const QList<Choice> all { Choice::distance, Choice::clicks, Choice::scroll, Choice::keys, Choice::none };
    const QList<Choice> withoutKeys { Choice::distance, Choice::clicks, Choice::scroll, Choice::none };
    EXPECT_EQ(MenuBarText::availableChoices(K::on(true)), all);
    EXPECT_EQ(MenuBarText::availableChoices(K::on(false)), all);
    // In these six states the keys choice leaves the list and a stored keys choice resolves to
    // distance. Scroll passes through unchanged, so the fallback touches just the choice that
    // needs the permission.
    for (const K state : { K::unavailable(), K::off(), K::consenting(), K::requesting(), K::denied(), K::revoked() }) {
        EXPECT_EQ(MenuBarText::availableChoices(state), withoutKeys);
        EXPECT_EQ(MenuBarText::effectiveChoice(Choice::keys, state), Choice::distance);
        EXPECT_EQ(MenuBarText::effectiveChoice(Choice::scroll, state), Choice::scroll);
    }
    EXPECT_EQ(MenuBarText::effectiveChoice(Choice::keys, K::on(true)), Choice::keys);
    // A raw value that matches no choice reads as nullopt and not as some default, so the caller
    // has to pick one.
    EXPECT_EQ(fromRawValue<Choice>(u"Keys"), std::nullopt);
    EXPECT_EQ(fromRawValue<Choice>(u""), std::nullopt);
}

// One row serves both languages with the same input, so a difference between the two strings comes
// from the locale alone.
struct TextRow {
    const char* name;
    Choice choice;
    Totals totals;
    K keyboard;
    Units units;
    bool shortNumbers;
    const char* english;
    const char* germanText;
};
// GoogleTest finds this by argument-dependent lookup and names a failing row by it instead of
// dumping the bytes of the struct.
void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

class MenuBarTexts : public ::testing::TestWithParam<TextRow> { };

TEST_P(MenuBarTexts, ShowTheChosenFigure)
{
    const TextRow& row = GetParam();
    EXPECT_EQ(MenuBarText::text(row.choice, row.totals, row.keyboard, row.units, enUS, row.shortNumbers),
        QString::fromUtf8(row.english));
    EXPECT_EQ(MenuBarText::text(row.choice, row.totals, row.keyboard, row.units, deDE, row.shortNumbers),
        QString::fromUtf8(row.germanText));
}

using stridelog::test::kNaN;

// Figures are cut, not rounded: 12345 keys give 12.3K, 1999999 clicks give 1.99M and 99.99 m gives
// 99.9 m. The short flag takes a decimal from 2.31 km but leaves 0 and 100 m alone. In feet, 30 m
// is 98.4 and shows 98, while 31 m is 101.7 and shows 101. A missing key count and a NaN scroll
// both show as 0.
INSTANTIATE_TEST_SUITE_P(Rows, MenuBarTexts,
    ::testing::Values(
        TextRow { "distance", Choice::distance, today(2310, 0, 0), K::off(), Units::metric, false, "2.31 km", "2,31 km" },
        TextRow { "distanceShort", Choice::distance, today(2310, 0, 0), K::off(), Units::metric, true, "2.3 km", "2,3 km" },
        TextRow { "keysWithoutPermissionShowDistance", Choice::keys, today(2310, 0, 0, 50), K::denied(), Units::metric,
            false, "2.31 km", "2,31 km" },
        TextRow { "keys", Choice::keys, today(0, 0, 0, 12345), K::on(false), Units::metric, false, "12.3K", "12,3K" },
        TextRow { "keysAbsent", Choice::keys, today(0, 0, 0), K::on(true), Units::metric, false, "0", "0" },
        TextRow { "zeroClicksShortChangesNothing", Choice::clicks, today(0, 0, 0), K::off(), Units::metric, true, "0", "0" },
        TextRow { "clicksCompact", Choice::clicks, today(0, 1999999, 0), K::off(), Units::metric, false, "1.99M", "1,99M" },
        TextRow { "none", Choice::none, today(5, 5, 5), K::off(), Units::metric, false, "", "" },
        TextRow { "scrollFine", Choice::scroll, today(0, 0, 99.99), K::off(), Units::metric, true, "99.9 m", "99,9 m" },
        TextRow { "scrollHundredNeverShort", Choice::scroll, today(0, 0, 100), K::off(), Units::metric, true, "100 m",
            "100 m" },
        TextRow { "scrollFeetFine", Choice::scroll, today(0, 0, 30), K::off(), Units::imperial, false, "98 ft", "98 ft" },
        TextRow { "scrollFeetMenuBar", Choice::scroll, today(0, 0, 31), K::off(), Units::imperial, false, "101 ft",
            "101 ft" },
        TextRow { "scrollNotANumber", Choice::scroll, today(0, 0, kNaN), K::off(), Units::metric, false, "0 m", "0 m" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBarText, PartsOnlyForDistances)
{
    const Totals t = today(2310, 4, 31);
    // Counts and the empty choice have no number-and-unit split. Keys belongs here just while the
    // permission is on.
    EXPECT_EQ(MenuBarText::parts(Choice::clicks, t, K::off(), Units::metric, enUS, false), std::nullopt);
    EXPECT_EQ(MenuBarText::parts(Choice::none, t, K::off(), Units::metric, enUS, false), std::nullopt);
    EXPECT_EQ(MenuBarText::parts(Choice::keys, t, K::on(false), Units::metric, enUS, false), std::nullopt);
    // With the permission revoked the keys choice resolves to distance before the split, so the
    // 2310 m come back as parts.
    const std::optional<DistanceFormat::Parts> distance
        = MenuBarText::parts(Choice::keys, t, K::revoked(), Units::metric, enUS, false);
    // The assertion ends the test here on an empty optional, before the lines below dereference
    // it.
    ASSERT_TRUE(distance);
    EXPECT_EQ(distance->number, QStringLiteral("2.31"));
    EXPECT_EQ(distance->unit, QStringLiteral("km"));
    EXPECT_EQ(MenuBarText::parts(Choice::scroll, t, K::off(), Units::metric, enUS, true)->unit, QStringLiteral("m"));

    LiveSnapshot snapshot;
    snapshot.today = t;
    snapshot.keyboard = K::denied();
    // This overload takes both the totals and the keyboard state from the snapshot: denied turns
    // keys into distance, and today's 2310 m give 2.31 km.
    EXPECT_EQ(MenuBarText::text(Choice::keys, snapshot, Units::metric, enUS, false), QStringLiteral("2.31 km"));
}

} // namespace
