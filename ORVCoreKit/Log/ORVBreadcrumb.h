#pragma once
// One breadcrumb: a short note of what the application was doing, with a
// category, a level, a message and a few key-value pairs, stamped with the
// time. Encoded with one-letter keys ("t", "c", "l", "m", "d").
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QMap>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

// Raw values "debug", "info", "warning", "error".
enum class ORVBreadcrumbLevel { debug, info, warning, error };
QString rawValue(ORVBreadcrumbLevel level);
std::optional<ORVBreadcrumbLevel> breadcrumbLevelFromRawValue(const QString& text);

struct ORVBreadcrumb {
    using Level = ORVBreadcrumbLevel;

    static constexpr qsizetype kMaxMessageCharacters = 300;
    static constexpr qsizetype kMaxDataPairs = 8;
    static constexpr qsizetype kMaxValueCharacters = 200;

    Instant time;
    QString category;
    Level level = Level::info;
    QString message;
    QMap<QString, QString> data;

    bool operator==(const ORVBreadcrumb&) const = default;

    // Applies the limits: message cut to 300 characters, at most 8 pairs,
    // each value cut to 200 characters; keys and category stay whole.
    static ORVBreadcrumb make(Instant time, QString category, Level level, QString message, QMap<QString, QString> data);

    // "d" only when data holds a pair. Dates through the kit's date rule.
    nlohmann::json toJSON() const;
    static ORVBreadcrumb fromJSON(const nlohmann::json& value, const std::string& path = {}); // no limits applied
};

} // namespace orv
