/*
 * Builds breadcrumbs within their size limits and turns them into JSON objects and back. The
 * limits live in make alone; the JSON path does not cut anything, so stored text reads back whole.
 * Level words go through rawValue in both directions, which keeps writing and reading in step.
 */
#include "ORVCoreKit/Log/ORVBreadcrumb.h"

#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVText.h"

namespace orv {

QString rawValue(ORVBreadcrumbLevel level)
{
    switch (level) {
    case ORVBreadcrumbLevel::debug: return QStringLiteral("debug");
    case ORVBreadcrumbLevel::info: return QStringLiteral("info");
    case ORVBreadcrumbLevel::warning: return QStringLiteral("warning");
    case ORVBreadcrumbLevel::error: return QStringLiteral("error");
    }
    return {};
}

// Searches this list by rawValue, so a new level must be added here too or its own word will not
// read back. The match is case-sensitive: "Error" gives nullopt.
std::optional<ORVBreadcrumbLevel> breadcrumbLevelFromRawValue(const QString& text)
{
    for (auto l : { ORVBreadcrumbLevel::debug, ORVBreadcrumbLevel::info, ORVBreadcrumbLevel::warning, ORVBreadcrumbLevel::error }) {
        if (rawValue(l) == text)
            return l;
    }
    return std::nullopt;
}

ORVBreadcrumb ORVBreadcrumb::make(Instant time, QString category, Level level, QString message, QMap<QString, QString> data)
{
    ORVBreadcrumb b;
    b.time = time;
    b.category = std::move(category);
    b.level = level;
    b.message = text::prefixCharacters(message, kMaxMessageCharacters);
    // QMap iterates in key order, so of ten pairs the eight with the smallest keys are kept, not
    // the first eight added.
    for (auto it = data.cbegin(); it != data.cend() && b.data.size() < kMaxDataPairs; ++it)
        b.data.insert(it.key(), text::prefixCharacters(it.value(), kMaxValueCharacters));
    return b;
}

nlohmann::json ORVBreadcrumb::toJSON() const
{
    nlohmann::json o = nlohmann::json::object();
    o["t"] = coding::date(time);
    o["c"] = category.toStdString();
    o["l"] = rawValue(level).toStdString();
    o["m"] = message.toStdString();
    if (!data.isEmpty())
        o["d"] = coding::stringMap(data);
    return o;
}

ORVBreadcrumb ORVBreadcrumb::fromJSON(const nlohmann::json& value, const std::string& path)
{
    // One-letter keys read the same in both key styles.
    coding::ObjectReader r(value, ORVKeyStyle::stored, path);
    ORVBreadcrumb b;
    b.time = r.date("t");
    b.category = r.string("c");
    const QString word = r.string("l");
    const std::optional<Level> level = breadcrumbLevelFromRawValue(word);
    // The dereference below relies on coding::fail not returning.
    if (!level)
        coding::fail(r.path("l"), "Not a breadcrumb level: " + word.toStdString());
    b.level = *level;
    b.message = r.string("m");
    // toJSON leaves out an empty map, so a missing "d" means no pairs and is not an error.
    b.data = r.optionalStringMap("d").value_or(QMap<QString, QString>());
    return b;
}

} // namespace orv
