#pragma once
// Internal to the Leaderboard module: reading and writing its JSON with the
// strict-or-lenient rules of the wire models. Include from .cpp files only.
#include "Leaderboard/WireDecodeError.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace stridelog::json {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& message);

// Parses a whole body; anything but well-formed JSON fails.
Json parse(const QByteArray& bytes);
// Compact text; keys come out sorted.
QByteArray dump(const Json& value);

// The value under a key, or null when the key is missing or holds null (both
// give a field's default). Fails when `object` is not an object.
const Json* member(const Json& object, const char* key);
const Json& requireObject(const Json& value, const char* what);
const Json& requireMember(const Json& object, const char* key);

// Typed reads of one value; a value of another JSON type fails.
QString toString(const Json& value, const char* key);
bool toBool(const Json& value, const char* key);
// A whole number that fits a signed 64-bit integer (2.0 counts; 2.5 or
// 1e30 do not).
int64_t toInt(const Json& value, const char* key);
double toDouble(const Json& value, const char* key);
QStringList toStringList(const Json& value, const char* key);

// Leaderboard wire dates: ISO 8601 internet date-time, first with fractional
// seconds, then without; anything else fails with "Not an ISO 8601 date".
Instant toWireDate(const Json& value, const char* key);
std::optional<Instant> parseWireDate(QStringView text);
// "2025-05-31T22:00:00.250Z": UTC with milliseconds.
QString formatWireDate(Instant instant);

// Optional members: missing or null give nothing; a wrong type fails.
std::optional<QString> optString(const Json& object, const char* key);
std::optional<bool> optBool(const Json& object, const char* key);
std::optional<int64_t> optInt(const Json& object, const char* key);
std::optional<double> optDouble(const Json& object, const char* key);
std::optional<Instant> optDate(const Json& object, const char* key);

// Required members: missing, null or a wrong type fail.
QString reqString(const Json& object, const char* key);
bool reqBool(const Json& object, const char* key);
int64_t reqInt(const Json& object, const char* key);
double reqDouble(const Json& object, const char* key);
Instant reqDate(const Json& object, const char* key);

Json fromString(const QString& text);

} // namespace stridelog::json
