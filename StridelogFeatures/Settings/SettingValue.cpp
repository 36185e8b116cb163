/*
 * Stores a list of texts as JSON bytes and reads it back, refusing the whole list rather than
 * returning part of it.
 */
#include "StridelogFeatures/Settings/SettingValue.h"

#include "Platform/JsonRead.h"

#include <nlohmann/json.hpp>

namespace stridelog {

std::optional<SettingsValue> SettingTraits<QStringList>::toSettingsValue(const QStringList& value)
{
    // Starts as an array, not as a null value, so an empty list is stored as [] and reads back as
    // an empty list.
    nlohmann::json array = nlohmann::json::array();
    for (const QString& text : value)
        array.push_back(text.toStdString());
    try {
        // An encoding failure stores nothing rather than something broken.
        return SettingsValue::data(QByteArray::fromStdString(array.dump()));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<QStringList> SettingTraits<QStringList>::fromSettingsValue(const SettingsValue& stored)
{
    const QByteArray* bytes = stored.dataValue();
    if (!bytes)
        return std::nullopt;
    if (!stridelog::json::withinLimits(*bytes))
        return std::nullopt;
    // The last argument turns exceptions off: malformed bytes give a discarded value, which fails
    // the array test below.
    const nlohmann::json parsed = nlohmann::json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
    if (!parsed.is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(static_cast<qsizetype>(parsed.size()));
    for (const nlohmann::json& element : parsed) {
        if (!element.is_string())
            return std::nullopt;
        list.append(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    return list;
}

} // namespace stridelog
