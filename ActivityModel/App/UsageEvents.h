#pragma once
// The vocabulary of usage telemetry: the distribution channel of the build,
// the events with their wire names, the properties and values each event
// allows, the validating payload builder and the schema document stating all
// of it for the support kit's telemetry.
#include "ActivityModel/Coding/RawValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>

namespace stridelog {

enum class DistributionChannel { appstore, direct, mirvex };

template <>
struct RawValues<DistributionChannel> {
    using C = DistributionChannel;
    static constexpr std::array<std::pair<C, const char*>, 3> table { {
        { C::appstore, "appstore" },
        { C::direct, "direct" },
        { C::mirvex, "mirvex" },
    } };
};

// The build-time entry that names the channel.
inline constexpr QLatin1StringView distributionChannelInfoKey { "StridelogChannel" };

// The channel named by the build's entry: trimmed, then an exact match of a
// raw text; no entry or any other text is `appstore`.
DistributionChannel distributionChannelFrom(const std::optional<QString>& infoValue);

enum class UsageDimension { channel };

template <>
struct RawValues<UsageDimension> {
    static constexpr std::array<std::pair<UsageDimension, const char*>, 1> table { { { UsageDimension::channel, "channel" } } };
};

// The values a dimension allows, sorted ascending.
QStringList usageDimensionAllowedValues(UsageDimension dimension);

struct UsageContextValue {
    UsageDimension dimension = UsageDimension::channel;
    QString value;

    static UsageContextValue channel(DistributionChannel channel);
    QString name() const { return rawValue(dimension); }
    bool operator==(const UsageContextValue&) const = default;
};

enum class UsageEvent {
    onboardingCompleted,
    shareCardSaved,
    keyboardEnabled,
    keyboardDisabled,
    widgetAdded,
    csvExported,
    calibrationChanged,
    challengeMonthClosed,
    leaderboardJoined,
    leaderboardLeft,
};

template <>
struct RawValues<UsageEvent> {
    using E = UsageEvent;
    static constexpr std::array<std::pair<E, const char*>, 10> table { {
        { E::onboardingCompleted, "onboardingCompleted" },
        { E::shareCardSaved, "shareCardSaved" },
        { E::keyboardEnabled, "keyboardEnabled" },
        { E::keyboardDisabled, "keyboardDisabled" },
        { E::widgetAdded, "widgetAdded" },
        { E::csvExported, "csvExported" },
        { E::calibrationChanged, "calibrationChanged" },
        { E::challengeMonthClosed, "challengeMonthClosed" },
        { E::leaderboardJoined, "leaderboardJoined" },
        { E::leaderboardLeft, "leaderboardLeft" },
    } };
};

// The snake-case name events are sent under ("challenge_month_closed").
QString usageEventName(UsageEvent event);
// The event whose wire name is `name`; a raw text is not a wire name.
std::optional<UsageEvent> usageEventFromName(QStringView name);

// A validated event ready to send.
struct UsagePayload {
    UsageEvent event = UsageEvent::onboardingCompleted;
    std::map<QString, QString> props;

    QString name() const { return usageEventName(event); }
    bool operator==(const UsagePayload&) const = default;
};

class UsageEventError : public std::runtime_error {
public:
    enum class Kind { unknownKey, unknownValue };

    static UsageEventError unknownKey(const QString& key);
    static UsageEventError unknownValue(const QString& key, const QString& value);

    Kind kind() const { return kind_; }
    const QString& key() const { return key_; }
    // Empty for unknownKey.
    const QString& value() const { return value_; }
    bool operator==(const UsageEventError& other) const
    {
        return kind_ == other.kind_ && key_ == other.key_ && value_ == other.value_;
    }

private:
    UsageEventError(Kind kind, QString key, QString value);
    Kind kind_;
    QString key_;
    QString value_;
};

namespace UsageEventBuilder {

// Property name -> allowed values (sorted), per event that has properties.
using PropertyTable = std::map<QString, QStringList>;
const std::map<UsageEvent, PropertyTable>& allowedProps();
const std::map<UsageDimension, QStringList>& allowedDimensions();

// Checks every property (in ascending name order) against the event's table;
// throws UsageEventError naming the first offender. Properties are optional.
UsagePayload make(UsageEvent event, const std::map<QString, QString>& props);

// The schema document: {"dimensions","events","lists","metrics",
// "performance","schema":1,"strict":true}, sorted keys, pretty-printed.
QByteArray schemaJSON();

} // namespace UsageEventBuilder

} // namespace stridelog
