#pragma once
// Internal to the Leaderboard module's .cpp files: the leaderboard's JSON
// rules on top of the data model's JSON reader. Keep it out of public headers:
// it pulls in nlohmann/json.
//
// A missing key and a JSON null both give a field's default; a required key
// that is missing or null, or a value of the wrong JSON type (also under an
// optional key), fails the whole value with a JsonDecodingError.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/JsonCoding.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Platform/Instant.h"

#include <QString>

#include <functional>

#include <optional>
#include <string_view>

namespace stridelog::wire {

using jsoncoding::Json;
using jsoncoding::ObjectReader;
using jsoncoding::OrderedJson;

// Parses a whole answer body and reads it as one object.
template <typename Decode>
auto decodeBody(QByteArrayView body, Decode decode)
{
    const Json tree = jsoncoding::parse(body);
    return decode(tree, QStringList());
}

std::optional<int64_t> optionalInt(const ObjectReader& object, std::string_view key);
std::optional<bool> optionalBool(const ObjectReader& object, std::string_view key);
std::optional<QStringList> optionalStringList(const ObjectReader& object, std::string_view key);

// Leaderboard dates: an ISO 8601 internet date-time string, read first with
// fractional seconds, then without; any other text fails as dataCorrupted
// with "Not an ISO 8601 date".
Instant readDate(const Json& value, const QStringList& path);
Instant requireDate(const ObjectReader& object, std::string_view key);
std::optional<Instant> optionalDate(const ObjectReader& object, std::string_view key);

// "2025-05-31T22:00:00.250Z": UTC with milliseconds, readable by readDate.
Json dateValue(Instant instant);

Json text(const QString& value);
// A JSON number; a value JSON cannot hold (infinite, not a number) is a
// JsonEncodingError at `key`. Whole values are written without a fraction.
Json number(double value, std::string_view key);
OrderedJson orderedNumber(double value, std::string_view key);
OrderedJson orderedText(const QString& value);
OrderedJson orderedDate(Instant instant);

// Month keys: a field that is no month key fails ("Not a month key: …");
// where a month is a dictionary key or a list item the caller drops it.
MonthKey readMonthKey(const Json& value, const QStringList& path);
MonthKey requireMonthKey(const ObjectReader& object, std::string_view key);

// Objects keyed by board: every key is taken as a board.
template <typename T, typename Decode>
QMap<LeaderboardBoard, T> decodeBoardMap(const Json& value, const QStringList& path, Decode decodeValue)
{
    const ObjectReader object(value, path);
    QMap<LeaderboardBoard, T> map;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        map.insert(LeaderboardBoard(key), decodeValue(it.value(), path + QStringList { key }));
    }
    return map;
}

template <typename T, typename Encode>
OrderedJson encodeBoardMap(const QMap<LeaderboardBoard, T>& map, Encode encodeValue)
{
    OrderedJson object = OrderedJson::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object[it.key().rawValue().toStdString()] = encodeValue(it.value(), it.key().rawValue().toStdString());
    return object;
}

Standing decodeStanding(const Json& value, const QStringList& path);
OrderedJson encodeStanding(const Standing& standing);
double decodeDouble(const Json& value, const QStringList& path);

} // namespace stridelog::wire
