#pragma once
// Internal to the Leaderboard module's .cpp files: the leaderboard's JSON
// rules on top of the data model's JSON reader. Keep it out of public headers:
// it pulls in nlohmann/json.
//
// A missing key and a JSON null both give a field's default; a required key
// that is missing or null, or a value of the wrong JSON type (also under an
// optional key), fails the whole value with a JsonDecodingError.
#include "ActivityModel/JsonCoding.h"
#include "Platform/Instant.h"

#include <QString>

#include <optional>
#include <string_view>

namespace stridelog::wire {

using jsoncoding::Json;
using jsoncoding::ObjectReader;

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
// JsonEncodingError at `key`.
Json number(double value, std::string_view key);

} // namespace stridelog::wire
