#include "ActivityModel/App/UsageEvents.h"
#include "TestSupport/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

std::optional<UsageEventError> refusal(UsageEvent event, const std::map<QString, QString>& props)
{
    try {
        UsageEventBuilder::make(event, props);
    } catch (const UsageEventError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(DistributionChannel, FromBuildEntry)
{
    EXPECT_EQ(distributionChannelFrom(QStringLiteral("direct\n")), DistributionChannel::direct);
    EXPECT_EQ(distributionChannelFrom(QStringLiteral("  mirvex ")), DistributionChannel::mirvex);
    EXPECT_EQ(distributionChannelFrom(QStringLiteral("Direct")), DistributionChannel::appstore);
    EXPECT_EQ(distributionChannelFrom(QStringLiteral("")), DistributionChannel::appstore);
    EXPECT_EQ(distributionChannelFrom(std::nullopt), DistributionChannel::appstore);
    EXPECT_EQ(distributionChannelInfoKey, QLatin1StringView("StridelogChannel"));
    const auto context = UsageContextValue::channel(DistributionChannel::mirvex);
    EXPECT_EQ(context.name(), QStringLiteral("channel"));
    EXPECT_EQ(context.value, QStringLiteral("mirvex"));
}

TEST(UsageEvent, WireNames)
{
    EXPECT_EQ(usageEventName(UsageEvent::challengeMonthClosed), QStringLiteral("challenge_month_closed"));
    EXPECT_EQ(usageEventName(UsageEvent::csvExported), QStringLiteral("csv_exported"));
    EXPECT_EQ(usageEventName(UsageEvent::onboardingCompleted), QStringLiteral("onboarding_completed"));
    for (const auto event : allCases<UsageEvent>())
        EXPECT_EQ(usageEventFromName(usageEventName(event)), event);
    EXPECT_FALSE(usageEventFromName(u"csvExported").has_value()) << "raw text is not a wire name";
    EXPECT_EQ(fromRawValue<UsageEvent>(u"csvExported"), UsageEvent::csvExported);
    EXPECT_EQ(UsagePayload { UsageEvent::widgetAdded }.name(), QStringLiteral("widget_added"));
}

TEST(UsageEventBuilder, AcceptsAllowedPropertiesAndOmissions)
{
    const std::map<QString, QString> props { { QStringLiteral("type"), QStringLiteral("week") }, { QStringLiteral("format"), QStringLiteral("story") } };
    const auto payload = UsageEventBuilder::make(UsageEvent::shareCardSaved, props);
    EXPECT_EQ(payload.event, UsageEvent::shareCardSaved);
    EXPECT_EQ(payload.props, props);
    EXPECT_NO_THROW(UsageEventBuilder::make(UsageEvent::widgetAdded, {}));
    EXPECT_NO_THROW(UsageEventBuilder::make(UsageEvent::csvExported, {}));
}

TEST(UsageEventBuilder, RefusesFirstOffenderInNameOrder)
{
    EXPECT_EQ(refusal(UsageEvent::shareCardSaved, { { QStringLiteral("type"), QStringLiteral("month") }, { QStringLiteral("format"), QStringLiteral("poster") } }),
        UsageEventError::unknownValue(QStringLiteral("format"), QStringLiteral("poster")));
    EXPECT_EQ(refusal(UsageEvent::csvExported, { { QStringLiteral("rows"), QStringLiteral("10") } }), UsageEventError::unknownKey(QStringLiteral("rows")));
    EXPECT_EQ(refusal(UsageEvent::widgetAdded, { { QStringLiteral("size"), QStringLiteral("Small") } }),
        UsageEventError::unknownValue(QStringLiteral("size"), QStringLiteral("Small")));
    // A key from another event's table is still unknown here.
    EXPECT_EQ(refusal(UsageEvent::widgetAdded, { { QStringLiteral("result"), QStringLiteral("base") } }), UsageEventError::unknownKey(QStringLiteral("result")));
}

TEST(UsageEventBuilder, SchemaDocument)
{
    const QByteArray bytes = UsageEventBuilder::schemaJSON();
    const QJsonObject schema = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(schema.keys(),
        (QStringList { QStringLiteral("dimensions"), QStringLiteral("events"), QStringLiteral("lists"), QStringLiteral("metrics"),
            QStringLiteral("performance"), QStringLiteral("schema"), QStringLiteral("strict") }));
    EXPECT_EQ(schema.value(QStringLiteral("schema")).toInt(), 1);
    EXPECT_TRUE(schema.value(QStringLiteral("strict")).toBool());
    const QJsonObject events = schema.value(QStringLiteral("events")).toObject();
    EXPECT_EQ(events.size(), 10);
    EXPECT_TRUE(events.value(QStringLiteral("csv_exported")).toObject().value(QStringLiteral("props")).toObject().isEmpty());
    const QJsonArray results = events.value(QStringLiteral("challenge_month_closed"))
                                   .toObject()
                                   .value(QStringLiteral("props"))
                                   .toObject()
                                   .value(QStringLiteral("result"))
                                   .toObject()
                                   .value(QStringLiteral("values"))
                                   .toArray();
    EXPECT_EQ(results, (QJsonArray { QStringLiteral("base"), QStringLiteral("none"), QStringLiteral("stretch") }));
    const QJsonArray types = events.value(QStringLiteral("share_card_saved"))["props"]["type"]["values"].toArray();
    EXPECT_EQ(types, (QJsonArray { QStringLiteral("challenge"), QStringLiteral("lifetime"), QStringLiteral("today"), QStringLiteral("week") }));
    EXPECT_EQ(schema.value(QStringLiteral("dimensions"))["channel"]["values"].toArray(),
        (QJsonArray { QStringLiteral("appstore"), QStringLiteral("direct"), QStringLiteral("mirvex") }));
    // Written sorted: "dimensions" comes before "events" in the bytes.
    EXPECT_LT(bytes.indexOf("\"dimensions\""), bytes.indexOf("\"events\""));
}
