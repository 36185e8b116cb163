/*
 * Moves records between JSON and typed Qt values, and reports a mismatch as an ORVDecodingError
 * that says where it arose. A reader's getter looks its field up with find or required, then hands
 * the value to the matching free function, which checks the JSON type before converting. A path
 * such as items[2].name travels along for the error message. In the wire style the writer converts
 * a name at each set, while the reader converts the object's keys once, in its constructor. The
 * reader holds references into the parsed document, so that document must outlive it and stay
 * unchanged.
 */
#include "ORVCoreKit/Storage/ORVCoding.h"

#include <limits>

namespace orv::coding {

json stringMap(const QMap<QString, QString>& map)
{
    // Started as an object because a default json is null: an empty map then gives {} and not
    // null.
    json object = json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return object;
}

ObjectWriter::ObjectWriter(ORVKeyStyle style)
    : style_(style)
    , object_(json::object())
{
}

ObjectWriter& ObjectWriter::set(const char* field, json value)
{
    // A second set of the same field replaces the first value.
    object_[style_ == ORVKeyStyle::wire ? ORVJSON::snakeCase(field) : std::string(field)] = std::move(value);
    return *this;
}

// Always throws, which is why the converters below can end in a call to it with no return after
// it. The path items[2] gives "Expected a string (at items[2])"; an empty path, the root, leaves
// the bracket out.
void fail(const std::string& path, const std::string& what)
{
    throw ORVDecodingError(path.empty() ? what : what + " (at " + path + ")");
}

std::string indexPath(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

QString asString(const json& value, const std::string& path)
{
    if (!value.is_string())
        fail(path, "Expected a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

qint64 asInt64(const json& value, const std::string& path)
{
    // The library counts unsigned numbers as integers too, so they are excluded here: read
    // straight as int64_t, 9223372036854775808 would turn negative. The parser stores non-negative
    // numbers as unsigned, so they take the range check below. 1.0 is a floating-point value and
    // is refused.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            fail(path, "Number does not fit a signed 64-bit integer");
        return static_cast<qint64>(u);
    }
    fail(path, "Expected an integer");
}

quint64 asUInt64(const json& value, const std::string& path)
{
    if (value.is_number_unsigned())
        return value.get<uint64_t>();
    // From the parser a signed value is a negative one; a json built in code from a signed number
    // may also hold 5, which passes.
    if (value.is_number_integer()) {
        const int64_t i = value.get<int64_t>();
        if (i < 0)
            fail(path, "Expected a non-negative integer");
        return static_cast<quint64>(i);
    }
    fail(path, "Expected a non-negative integer");
}

bool asBoolean(const json& value, const std::string& path)
{
    if (!value.is_boolean())
        fail(path, "Expected a Boolean");
    return value.get<bool>();
}

Instant asDate(const json& value, const std::string& path)
{
    const QString text = asString(value, path);
    if (auto d = Instant::fromIso8601(text))
        return *d;
    fail(path, "Not an ISO 8601 date: " + text.toStdString());
}

QMap<QString, QString> asStringMap(const json& value, const std::string& path)
{
    if (!value.is_object())
        fail(path, "Expected an object");
    QMap<QString, QString> map;
    // One value that is not a string, null included, fails the whole map, with the map key in the
    // path.
    for (auto it = value.begin(); it != value.end(); ++it)
        map.insert(QString::fromStdString(it.key()), asString(it.value(), path + "." + it.key()));
    return map;
}

// Only checks: the result is the argument itself and lives no longer than the caller's value.
const json& asArray(const json& value, const std::string& path)
{
    if (!value.is_array())
        fail(path, "Expected an array");
    return value;
}

ObjectReader::ObjectReader(const json& value, ORVKeyStyle style, std::string path)
    : object_(value)
    , style_(style)
    , path_(std::move(path))
{
    // The parameter path has been moved from by now, so the message must use path_.
    if (!value.is_object())
        fail(path_, "Expected an object");
    if (style_ == ORVKeyStyle::wire) {
        // Two keys can convert to the same name. emplace keeps the first, and the library walks an
        // object in byte order, so threadToken wins over thread_token. The stored pointers lead
        // into the document; nothing is copied.
        for (auto it = value.begin(); it != value.end(); ++it)
            wireKeys_.emplace(ORVJSON::camelCase(it.key()), &it.value());
    }
}

std::string ObjectReader::path(const char* field) const
{
    return path_.empty() ? std::string(field) : path_ + "." + field;
}

// On the wire a field must be spelled the way camelCase gives it: crash_url_path is found as
// crashUrlPath, not as crashURLPath.
const json* ObjectReader::find(const char* field) const
{
    const json* found = nullptr;
    if (style_ == ORVKeyStyle::wire) {
        auto it = wireKeys_.find(field);
        if (it != wireKeys_.end())
            found = it->second;
    } else {
        auto it = object_.find(field);
        if (it != object_.end())
            found = &*it;
    }
    if (found && found->is_null())
        return nullptr;
    return found;
}

// Since find hides nulls, {"id": null} fails just like {}: "Missing key id (at id)".
const json& ObjectReader::required(const char* field) const
{
    const json* value = find(field);
    if (!value)
        fail(path(field), std::string("Missing key ") + field);
    return *value;
}

QString ObjectReader::string(const char* field) const { return asString(required(field), path(field)); }
qint64 ObjectReader::int64(const char* field) const { return asInt64(required(field), path(field)); }
// Reads the full 64 bits first and then checks, so 2147483648 fails instead of wrapping to a
// negative number.
qint32 ObjectReader::int32(const char* field) const
{
    const qint64 value = int64(field);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        fail(path(field), "out of range");
    return static_cast<qint32>(value);
}

std::optional<qint32> ObjectReader::optionalInt32(const char* field) const
{
    // Only absence is settled here; a value that is present goes through int32, so it gets the
    // same type and range checks and can still throw.
    if (!find(field))
        return std::nullopt;
    return int32(field);
}

quint64 ObjectReader::uint64(const char* field) const { return asUInt64(required(field), path(field)); }
bool ObjectReader::boolean(const char* field) const { return asBoolean(required(field), path(field)); }
Instant ObjectReader::date(const char* field) const { return asDate(required(field), path(field)); }
QMap<QString, QString> ObjectReader::stringMap(const char* field) const { return asStringMap(required(field), path(field)); }

// Optional means the key may be missing or null. A value of the wrong type still throws, here and
// in the optional getters below.
std::optional<QString> ObjectReader::optionalString(const char* field) const
{
    const json* v = find(field);
    return v ? std::optional(asString(*v, path(field))) : std::nullopt;
}

std::optional<qint64> ObjectReader::optionalInt64(const char* field) const
{
    const json* v = find(field);
    return v ? std::optional(asInt64(*v, path(field))) : std::nullopt;
}

std::optional<bool> ObjectReader::optionalBoolean(const char* field) const
{
    const json* v = find(field);
    return v ? std::optional(asBoolean(*v, path(field))) : std::nullopt;
}

std::optional<Instant> ObjectReader::optionalDate(const char* field) const
{
    const json* v = find(field);
    return v ? std::optional(asDate(*v, path(field))) : std::nullopt;
}

std::optional<QMap<QString, QString>> ObjectReader::optionalStringMap(const char* field) const
{
    const json* v = find(field);
    return v ? std::optional(asStringMap(*v, path(field))) : std::nullopt;
}

} // namespace orv::coding
