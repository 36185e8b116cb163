/*
 * Turns the usage vocabulary into its wire form and checks events against it. The tables behind
 * allowedProps and allowedDimensions are the shared source: make validates properties against the
 * first, and schemaJSON writes out both, so a changed property entry alters the check and the
 * document together. Event names pass through usageEventName wherever they are written or looked
 * up.
 */
#include "ActivityModel/App/UsageEvents.h"

#include "ActivityModel/Coding/JsonCoding.h"

namespace stridelog {

using namespace jsoncoding;

DistributionChannel distributionChannelFrom(const std::optional<QString>& infoValue)
{
    if (!infoValue)
        return DistributionChannel::appstore;
    // " direct " is trimmed and matches direct; "Direct" matches nothing and falls back to
    // appstore.
    return fromRawValue<DistributionChannel>(infoValue->trimmed()).value_or(DistributionChannel::appstore);
}

QStringList usageDimensionAllowedValues(UsageDimension dimension)
{
    switch (dimension) {
    case UsageDimension::channel: {
        QStringList values;
        for (const auto channel : allCases<DistributionChannel>())
            values.append(rawValue(channel));
        // Sorting by text keeps the result independent of the order of the enum table.
        values.sort();
        return values;
    }
    }
    return {};
}

UsageContextValue UsageContextValue::channel(DistributionChannel channel)
{
    return { UsageDimension::channel, rawValue(channel) };
}

QString usageEventName(UsageEvent event)
{
    QString name;
    // Each capital becomes an underscore and its lower-case form, so csvExported gives
    // csv_exported. Adjacent capitals would be split apart and a leading one would give a leading
    // underscore, so raw values need plain camel case.
    for (const QChar c : rawValue(event)) {
        if (c.isUpper()) {
            name.append(QLatin1Char('_'));
            name.append(c.toLower());
        } else {
            name.append(c);
        }
    }
    return name;
}

std::optional<UsageEvent> usageEventFromName(QStringView name)
{
    // Compares against the name built for each event instead of reversing the conversion, so both
    // directions follow one rule: csv_exported is found, csvExported is not.
    for (const auto event : allCases<UsageEvent>()) {
        if (usageEventName(event) == name)
            return event;
    }
    return std::nullopt;
}

// The base class is initialised first, so the message is built from key and value before they are
// moved into the members.
UsageEventError::UsageEventError(Kind kind, QString key, QString value)
    : std::runtime_error(kind == Kind::unknownKey ? "unknown usage property " + key.toStdString()
                                                  : "unknown value " + value.toStdString() + " of usage property " + key.toStdString())
    , kind_(kind)
    , key_(std::move(key))
    , value_(std::move(value))
{
}

UsageEventError UsageEventError::unknownKey(const QString& key)
{
    return UsageEventError(Kind::unknownKey, key, QString());
}

UsageEventError UsageEventError::unknownValue(const QString& key, const QString& value)
{
    return UsageEventError(Kind::unknownValue, key, value);
}

namespace UsageEventBuilder {

namespace {

QStringList sorted(QStringList values)
{
    values.sort();
    return values;
}

} // namespace

const std::map<UsageEvent, PropertyTable>& allowedProps()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. Events without properties have no entry here.
    static const std::map<UsageEvent, PropertyTable> table {
        { UsageEvent::shareCardSaved,
            {
                { QStringLiteral("type"), sorted({ QStringLiteral("today"), QStringLiteral("week"), QStringLiteral("lifetime"), QStringLiteral("challenge") }) },
                { QStringLiteral("format"), sorted({ QStringLiteral("square"), QStringLiteral("story") }) },
            } },
        { UsageEvent::widgetAdded, { { QStringLiteral("size"), sorted({ QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large") }) } } },
        { UsageEvent::challengeMonthClosed, { { QStringLiteral("result"), sorted({ QStringLiteral("none"), QStringLiteral("base"), QStringLiteral("stretch") }) } } },
    };
    return table;
}

const std::map<UsageDimension, QStringList>& allowedDimensions()
{
    // The values come from the channel enum's table, so a channel added there also reaches the
    // schema.
    static const std::map<UsageDimension, QStringList> table { { UsageDimension::channel, usageDimensionAllowedValues(UsageDimension::channel) } };
    return table;
}

UsagePayload make(UsageEvent event, const std::map<QString, QString>& props)
{
    // Static so that the reference below can bind to it when the event has no entry; the empty
    // table then makes any given property an unknown key.
    static const PropertyTable none;
    const auto entry = allowedProps().find(event);
    const PropertyTable& allowed = entry == allowedProps().end() ? none : entry->second;
    // std::map iterates in ascending key order, so the first offender by name is reported.
    for (const auto& [key, value] : props) {
        const auto property = allowed.find(key);
        if (property == allowed.end())
            throw UsageEventError::unknownKey(key);
        // The match is exact: for widgetAdded, size "small" passes and "Small" throws
        // unknownValue.
        if (!property->second.contains(value))
            throw UsageEventError::unknownValue(key, value);
    }
    return { event, props };
}

QByteArray schemaJSON()
{
    const auto valuesObject = [](const QStringList& values) {
        Json array = Json::array();
        for (const auto& v : values)
            array.push_back(toStd(v));
        return Json { { "values", array } };
    };
    Json events = Json::object();
    for (const auto event : allCases<UsageEvent>()) {
        Json props = Json::object();
        // An event without an entry keeps the empty props object and is still listed, so the
        // document names every event.
        if (const auto entry = allowedProps().find(event); entry != allowedProps().end()) {
            for (const auto& [name, values] : entry->second)
                props[toStd(name)] = valuesObject(values);
        }
        events[toStd(usageEventName(event))] = Json { { "props", props } };
    }
    Json dimensions = Json::object();
    for (const auto& [dimension, values] : allowedDimensions())
        dimensions[toStd(rawValue(dimension))] = valuesObject(values);
    // Sections with nothing to declare are written as empty objects, not left out.
    const Json document {
        { "schema", 1 },
        { "strict", true },
        { "events", events },
        { "metrics", Json::object() },
        { "dimensions", dimensions },
        { "lists", Json::object() },
        { "performance", Json::object() },
    };
    return dumpSortedPretty(document);
}

} // namespace UsageEventBuilder

} // namespace stridelog
