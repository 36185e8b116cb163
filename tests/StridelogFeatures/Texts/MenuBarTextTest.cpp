#include "StridelogFeatures/Texts/MenuBarText.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;

namespace {

using K = KeyboardPermissionState;
using M = MenuBarChoice;

const Locale us(QStringLiteral("en_US"));
const Locale german(QStringLiteral("de_DE"));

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
    const QList<M> all { M::distance, M::clicks, M::scroll, M::keys, M::none };
    const QList<M> withoutKeys { M::distance, M::clicks, M::scroll, M::none };
    EXPECT_EQ(MenuBarText::availableChoices(K::on(true)), all);
    EXPECT_EQ(MenuBarText::availableChoices(K::on(false)), all);
    for (const K state : { K::unavailable(), K::off(), K::consenting(), K::requesting(), K::denied(), K::revoked() }) {
        EXPECT_EQ(MenuBarText::availableChoices(state), withoutKeys);
        EXPECT_EQ(MenuBarText::effectiveChoice(M::keys, state), M::distance);
        EXPECT_EQ(MenuBarText::effectiveChoice(M::scroll, state), M::scroll);
    }
    EXPECT_EQ(MenuBarText::effectiveChoice(M::keys, K::on(true)), M::keys);
    EXPECT_EQ(fromRawValue<M>(u"Keys"), std::nullopt);
    EXPECT_EQ(fromRawValue<M>(u""), std::nullopt);
}

struct TextRow {
    const char* name;
    M choice;
    Totals totals;
    K keyboard;
    Units units;
    bool shortNumbers;
    const char* english;
    const char* germanText;
};
void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

class MenuBarTexts : public ::testing::TestWithParam<TextRow> { };

TEST_P(MenuBarTexts, ShowTheChosenFigure)
{
    const TextRow& row = GetParam();
    EXPECT_EQ(MenuBarText::text(row.choice, row.totals, row.keyboard, row.units, us, row.shortNumbers),
        QString::fromUtf8(row.english));
    EXPECT_EQ(MenuBarText::text(row.choice, row.totals, row.keyboard, row.units, german, row.shortNumbers),
        QString::fromUtf8(row.germanText));
}

const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Rows, MenuBarTexts,
    ::testing::Values(
        TextRow { "distance", M::distance, today(2310, 0, 0), K::off(), Units::metric, false, "2.31 km", "2,31 km" },
        TextRow { "distanceShort", M::distance, today(2310, 0, 0), K::off(), Units::metric, true, "2.3 km", "2,3 km" },
        TextRow { "keysWithoutPermissionShowDistance", M::keys, today(2310, 0, 0, 50), K::denied(), Units::metric,
            false, "2.31 km", "2,31 km" },
        TextRow { "keys", M::keys, today(0, 0, 0, 12345), K::on(false), Units::metric, false, "12.3K", "12,3K" },
        TextRow { "keysAbsent", M::keys, today(0, 0, 0), K::on(true), Units::metric, false, "0", "0" },
        TextRow { "zeroClicksShortChangesNothing", M::clicks, today(0, 0, 0), K::off(), Units::metric, true, "0", "0" },
        TextRow { "clicksCompact", M::clicks, today(0, 1999999, 0), K::off(), Units::metric, false, "1.99M", "1,99M" },
        TextRow { "none", M::none, today(5, 5, 5), K::off(), Units::metric, false, "", "" },
        TextRow { "scrollFine", M::scroll, today(0, 0, 99.99), K::off(), Units::metric, true, "99.9 m", "99,9 m" },
        TextRow { "scrollHundredNeverShort", M::scroll, today(0, 0, 100), K::off(), Units::metric, true, "100 m",
            "100 m" },
        TextRow { "scrollFeetFine", M::scroll, today(0, 0, 30), K::off(), Units::imperial, false, "98 ft", "98 ft" },
        TextRow { "scrollFeetMenuBar", M::scroll, today(0, 0, 31), K::off(), Units::imperial, false, "101 ft",
            "101 ft" },
        TextRow { "scrollNotANumber", M::scroll, today(0, 0, nan), K::off(), Units::metric, false, "0 m", "0 m" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBarText, PartsOnlyForDistances)
{
    const Totals t = today(2310, 4, 31);
    EXPECT_EQ(MenuBarText::parts(M::clicks, t, K::off(), Units::metric, us, false), std::nullopt);
    EXPECT_EQ(MenuBarText::parts(M::none, t, K::off(), Units::metric, us, false), std::nullopt);
    EXPECT_EQ(MenuBarText::parts(M::keys, t, K::on(false), Units::metric, us, false), std::nullopt);
    const std::optional<DistanceFormat::Parts> distance
        = MenuBarText::parts(M::keys, t, K::revoked(), Units::metric, us, false);
    ASSERT_TRUE(distance);
    EXPECT_EQ(distance->number, QStringLiteral("2.31"));
    EXPECT_EQ(distance->unit, QStringLiteral("km"));
    EXPECT_EQ(MenuBarText::parts(M::scroll, t, K::off(), Units::metric, us, true)->unit, QStringLiteral("m"));

    LiveSnapshot snapshot;
    snapshot.today = t;
    snapshot.keyboard = K::denied();
    EXPECT_EQ(MenuBarText::text(M::keys, snapshot, Units::metric, us, false), QStringLiteral("2.31 km"));
}

} // namespace
