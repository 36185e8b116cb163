/*
 * Checks the usage events built for the user's actions, together with the card type and app list
 * whose values appear beside them. A factory call returns an optional payload that pairs an event
 * with a map of string properties, and comparing whole maps makes a renamed or extra property
 * fail. The type property of a share card agrees with the card's own raw value, so the card type
 * has its own case as well. The last case reads a fixed app list and needs no set-up.
 */
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"

#include "TestSupport/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using Props = std::map<QString, QString>;

TEST(UsageEvents, ShareCardPayloads)
{
    // Returns only the property map, so the event itself is left to the last check of this test.
    // The arrow takes the payload to be present.
    const auto type = [](const ShareCardType& card, ShareCardFormat format) {
        return UsageEvents::shareCardSaved(card, format)->props;
    };
    // A badge card reports the same type as a monthly challenge card, and its key stays out of the
    // payload: pointer.marathon yields format and type, nothing else.
    EXPECT_EQ(type(ShareCardType::badge(QStringLiteral("pointer.marathon")), ShareCardFormat::square),
        (Props { { QStringLiteral("format"), QStringLiteral("square") }, { QStringLiteral("type"), QStringLiteral("challenge") } }));
    EXPECT_EQ(type(ShareCardType::challenge(*MonthKey::fromString(u"2025-03")), ShareCardFormat::story),
        (Props { { QStringLiteral("format"), QStringLiteral("story") }, { QStringLiteral("type"), QStringLiteral("challenge") } }));
    EXPECT_EQ(type(ShareCardType::week(), ShareCardFormat::square).at(QStringLiteral("type")), QStringLiteral("week"));
    EXPECT_EQ(UsageEvents::shareCardSaved(ShareCardType::today(), ShareCardFormat::square)->event,
        UsageEvent::shareCardSaved);
}

TEST(UsageEvents, EventsAndProperties)
{
    EXPECT_EQ(UsageEvents::keyboardToggled(true)->event, UsageEvent::keyboardEnabled);
    EXPECT_EQ(UsageEvents::keyboardToggled(false)->event, UsageEvent::keyboardDisabled);
    EXPECT_TRUE(UsageEvents::keyboardToggled(true)->props.empty());
    EXPECT_EQ(UsageEvents::widgetAdded(WidgetFamilyKind::large)->props,
        (Props { { QStringLiteral("size"), QStringLiteral("large") } }));
    EXPECT_EQ(UsageEvents::onboardingCompleted()->name(), QStringLiteral("onboarding_completed"));
    EXPECT_EQ(UsageEvents::csvExported()->name(), QStringLiteral("csv_exported"));
    EXPECT_EQ(UsageEvents::calibrationChanged()->name(), QStringLiteral("calibration_changed"));
    EXPECT_EQ(UsageEvents::leaderboardJoined()->name(), QStringLiteral("leaderboard_joined"));
    EXPECT_EQ(UsageEvents::leaderboardLeft()->name(), QStringLiteral("leaderboard_left"));
    // Order matters here: the loop below pairs level i with value i, so none, base and stretch
    // must follow the order of allChallengeLevels.
    EXPECT_EQ(UsageEvents::challengeResultValues(),
        (QStringList { QStringLiteral("none"), QStringLiteral("base"), QStringLiteral("stretch") }));
    for (std::size_t i = 0; i < allChallengeLevels.size(); ++i) {
        const std::optional<UsagePayload> payload = UsageEvents::challengeMonthClosed(allChallengeLevels[i]);
        // Ends the test at once on an empty optional, because the next line dereferences it.
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->props.at(QStringLiteral("result")), UsageEvents::challengeResultValues()[qsizetype(i)]);
    }
}

TEST(ShareCardType, IdentityAndRawValues)
{
    const ShareCardType march = ShareCardType::challenge(*MonthKey::fromString(u"2025-03"));
    EXPECT_EQ(march.id(), QStringLiteral("challenge-2025-03"));
    EXPECT_EQ(march.challengeMonth(), MonthKey::fromString(u"2025-03"));
    // The prefix of the id separates a badge from a challenge; the raw value does not, as it reads
    // challenge for a badge too.
    EXPECT_EQ(ShareCardType::badge(QStringLiteral("b1")).id(), QStringLiteral("badge-b1"));
    EXPECT_EQ(ShareCardType::badge(QStringLiteral("b1")).rawValue(), QStringLiteral("challenge"));
    EXPECT_NE(ShareCardType::badge(QStringLiteral("b1")), ShareCardType::badge(QStringLiteral("b2")));
    EXPECT_EQ(pixelSize(ShareCardFormat::story), QSize(1080, 1920));
    // Raw values are matched by case: the size is spelled large, so Large finds nothing.
    EXPECT_EQ(fromRawValue<WidgetFamilyKind>(u"Large"), std::nullopt);
}

TEST(OrvoWorksApps, SevenAppsWithIconNamesAndAddresses)
{
    const QList<OrvoWorksApp>& apps = OrvoWorksApps::others();
    ASSERT_EQ(apps.size(), 7);
    QSet<QString> ids;
    for (const OrvoWorksApp& app : apps) {
        SCOPED_TRACE(app.name.toStdString());
        // The icon name follows from the app name, in lower case and without spaces: an app called
        // Foo Bar needs OrvoWorksApp-foobar. Renaming an app therefore means renaming its icon.
        QString expected = app.name.toLower();
        expected.remove(u' ');
        EXPECT_EQ(app.icon, QStringLiteral("OrvoWorksApp-") + expected);
        EXPECT_EQ(app.url.scheme(), QStringLiteral("https"));
        ids.insert(app.id());
    }
    // A set drops duplicates, so seven entries mean that no two apps share an id.
    EXPECT_EQ(ids.size(), 7);
    EXPECT_EQ(OrvoWorksApps::studioURL().scheme(), QStringLiteral("https"));
}

} // namespace
