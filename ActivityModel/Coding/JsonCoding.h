#pragma once
// Internal to the data model's .cpp files: reading nlohmann JSON trees with
// the strictness of a typed JSON coder (required members, exact types,
// readable paths in errors) and small helpers for building trees to encode.
// Keep this header out of public headers: it pulls in nlohmann/json.
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Coding/RawValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace stridelog::jsoncoding {

using Json = nlohmann::json; // parsed trees (members kept in sorted order)
using OrderedJson = nlohmann::ordered_json; // trees to encode in insertion order

[[noreturn]] void fail(JsonDecodingError::Kind kind, const QStringList& path, const QString& description);
[[noreturn]] void failType(const QStringList& path, const char* expected, const Json& found);

// Parses bytes as one JSON document; a syntax error is a dataCorrupted error
// ("The given data was not valid JSON.").
Json parse(QByteArrayView bytes);
// Compact bytes through the platform's exact encoder ("\/" escaped, whole
// doubles without a fraction); members in the tree's order.
QByteArray dump(const Json& value);

QString toQString(const Json& textValue);
std::string toStd(const QString& text);
const char* typeName(const Json& value);

// Typed scalars of a value found at `path`; each throws a typeMismatch when the
// JSON type differs (numbers: an integer from a number with a fraction is a
// dataCorrupted error), and valueNotFound for null.
QString readString(const Json& value, const QStringList& path);
double readDouble(const Json& value, const QStringList& path);
int64_t readInt(const Json& value, const QStringList& path);
bool readBool(const Json& value, const QStringList& path);

// A number that is an exact integer (1, 2.0) as an int64, else nothing.
std::optional<int64_t> exactInteger(const Json& value);

class ObjectReader {
public:
    // Throws a typeMismatch at `path` when `value` is not a JSON object.
    ObjectReader(const Json& value, QStringList path);

    // Present and not null.
    bool has(std::string_view key) const;
    // The member, or nullptr when missing (null members are returned).
    const Json* find(std::string_view key) const;
    QStringList pathTo(std::string_view key) const;
    const QStringList& path() const { return path_; }

    // Required members: keyNotFound when missing, valueNotFound when null.
    const Json& require(std::string_view key) const;
    QString requireString(std::string_view key) const;
    double requireDouble(std::string_view key) const;
    int64_t requireInt(std::string_view key) const;
    bool requireBool(std::string_view key) const;
    ObjectReader requireObject(std::string_view key) const;

    // Optional members: missing or null give nothing; a wrong type still fails.
    std::optional<QString> optionalString(std::string_view key) const;
    std::optional<double> optionalDouble(std::string_view key) const;

    // Forgiving reads: missing, null or a wrong type give nothing.
    std::optional<QString> tryString(std::string_view key) const;
    std::optional<double> tryDouble(std::string_view key) const;
    std::optional<int64_t> tryInt(std::string_view key) const;
    std::optional<bool> tryBool(std::string_view key) const;

private:
    const Json& value_;
    QStringList path_;
};

// Encoding: a double that JSON can hold, else a JsonEncodingError at `path`.
// A whole value within the 64-bit range is written without a fraction (10,
// not 10.0), as a typed coder does.
Json finiteNumber(double value, const QStringList& path);
QByteArray dump(const OrderedJson& value);
// Keys sorted at every level (the encoder's order: "a2" < "a10" < "B").
QByteArray dumpSorted(const Json& value);
QByteArray dumpSorted(const OrderedJson& value);
// Sorted and pretty-printed: two-space indents, " : " after keys.
QByteArray dumpSortedPretty(const Json& value);

// A member holding the raw text of an enumeration (see RawValue.h): a text
// that names no case is a dataCorrupted error naming the type.
template <typename E>
E requireRaw(const ObjectReader& object, std::string_view key, const char* typeName)
{
    const QString text = object.requireString(key);
    const auto value = fromRawValue<E>(text);
    if (!value) {
        fail(JsonDecodingError::Kind::dataCorrupted, object.pathTo(key),
            QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(QLatin1StringView(typeName), text));
    }
    return *value;
}

} // namespace stridelog::jsoncoding
