/*
 * Turns parsed JSON trees into typed values and trees back into bytes. ObjectReader finds a member
 * and extends its key path; the require and optional methods then hand both to the read functions,
 * which check the type and end in fail or failType on a mismatch. The try methods test the type
 * themselves and return nothing instead. Both integer readers go through exactInteger, so they
 * accept the same numbers.
 */
#include "ActivityModel/Coding/JsonCoding.h"

#include "Platform/JsonRead.h"

#include <cmath>
#include <limits>

namespace stridelog::jsoncoding {

using Kind = JsonDecodingError::Kind;

void fail(Kind kind, const QStringList& path, const QString& description)
{
    throw JsonDecodingError(kind, path, description);
}

const char* typeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

// Null gets its own error kind before the general mismatch. The first fail throws, so the second
// call runs only for values that are not null.
void failType(const QStringList& path, const char* expected, const Json& found)
{
    if (found.is_null())
        fail(Kind::valueNotFound, path, QStringLiteral("Expected %1 but found null instead.").arg(QLatin1StringView(expected)));
    fail(Kind::typeMismatch, path,
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(QLatin1StringView(expected), QLatin1StringView(typeName(found))));
}

Json parse(QByteArrayView bytes)
{
    return json::parse(bytes);
}

// Trees become the platform encoder's values (json::fromTree) so every
// document of the model is written the same way: "\/" escaped, whole doubles
// without a fraction.

QByteArray dump(const Json& value)
{
    return json::encode(json::fromTree(value));
}

QByteArray dump(const OrderedJson& value)
{
    return json::encode(json::fromTree(value));
}

// Json already keeps its members in byte order, where "B" precedes "a10" and "a10" precedes "a2".
// The flag is still needed to get the encoder's own order.
QByteArray dumpSorted(const Json& value)
{
    return json::encode(json::fromTree(value), { .sortedKeys = true });
}

QByteArray dumpSorted(const OrderedJson& value)
{
    return json::encode(json::fromTree(value), { .sortedKeys = true });
}

QByteArray dumpSortedPretty(const Json& value)
{
    return json::encode(json::fromTree(value), { .sortedKeys = true, .prettyPrinted = true });
}

// The value must hold a string, since get_ref throws the library's own type error otherwise;
// callers check is_string first. Passing the size keeps text after an embedded zero character.
QString toQString(const Json& textValue)
{
    const auto& s = textValue.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString readString(const Json& value, const QStringList& path)
{
    if (!value.is_string())
        failType(path, "String", value);
    return toQString(value);
}

// Integers are accepted too, so 3 reads as 3.0; one beyond 2^53 may be rounded to the nearest
// double.
double readDouble(const Json& value, const QStringList& path)
{
    if (!value.is_number())
        failType(path, "Double", value);
    return value.get<double>();
}

std::optional<int64_t> exactInteger(const Json& value)
{
    // Unsigned first: is_number_integer() is true for unsigned numbers too, and
    // reading 2^63 or more as int64 would wrap to a negative value.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    // A whole double counts as an integer: 2.0 gives 2, while 2.5 differs from its floor and gives
    // nothing. The range test must come before the cast, which is undefined for values int64
    // cannot hold.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double past the int64 range. -2^63 itself is
        // refused too: written as an integer it would have been read as one,
        // so as a double it is what a number below the range rounds to.
        if (std::isfinite(d) && d == std::floor(d) && d > -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// Two different failures: the text "5" is a type mismatch, while 2.5 or 9223372036854775808 is a
// number and so reaches the dataCorrupted error.
int64_t readInt(const Json& value, const QStringList& path)
{
    if (!value.is_number())
        failType(path, "Int", value);
    const auto integer = exactInteger(value);
    if (!integer)
        fail(Kind::dataCorrupted, path, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(QString::fromStdString(value.dump())));
    return *integer;
}

bool readBool(const Json& value, const QStringList& path)
{
    if (!value.is_boolean())
        failType(path, "Bool", value);
    return value.get<bool>();
}

// The reader keeps a reference, so the tree must outlive it and any reader made from it. The check
// uses path_ because the path argument has already been moved from.
ObjectReader::ObjectReader(const Json& value, QStringList path)
    : value_(value)
    , path_(std::move(path))
{
    if (!value_.is_object())
        failType(path_, "a keyed container (object)", value_);
}

// The pointer leads into the tree and is not a copy. A null member gives a valid pointer to a null
// value, which lets require tell it from a missing key.
const Json* ObjectReader::find(std::string_view key) const
{
    const auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
}

bool ObjectReader::has(std::string_view key) const
{
    const Json* member = find(key);
    return member && !member->is_null();
}

QStringList ObjectReader::pathTo(std::string_view key) const
{
    QStringList p = path_;
    p.append(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return p;
}

const Json& ObjectReader::require(std::string_view key) const
{
    const Json* member = find(key);
    if (!member) {
        fail(Kind::keyNotFound, pathTo(key),
            QStringLiteral("No value associated with key \"%1\".").arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))));
    }
    if (member->is_null())
        fail(Kind::valueNotFound, pathTo(key), QStringLiteral("Expected a value but found null instead."));
    return *member;
}

QString ObjectReader::requireString(std::string_view key) const
{
    return readString(require(key), pathTo(key));
}

double ObjectReader::requireDouble(std::string_view key) const
{
    return readDouble(require(key), pathTo(key));
}

int64_t ObjectReader::requireInt(std::string_view key) const
{
    return readInt(require(key), pathTo(key));
}

bool ObjectReader::requireBool(std::string_view key) const
{
    return readBool(require(key), pathTo(key));
}

// The nested reader starts from the extended path, so an error on "b" inside "a" is reported at a,
// b.
ObjectReader ObjectReader::requireObject(std::string_view key) const
{
    return ObjectReader(require(key), pathTo(key));
}

std::optional<QString> ObjectReader::optionalString(std::string_view key) const
{
    // has also rules out a missing member, so the pointer from find can be dereferenced below.
    if (!has(key))
        return std::nullopt;
    return readString(*find(key), pathTo(key));
}

std::optional<double> ObjectReader::optionalDouble(std::string_view key) const
{
    if (!has(key))
        return std::nullopt;
    return readDouble(*find(key), pathTo(key));
}

std::optional<QString> ObjectReader::tryString(std::string_view key) const
{
    const Json* member = find(key);
    if (!member || !member->is_string())
        return std::nullopt;
    return toQString(*member);
}

std::optional<double> ObjectReader::tryDouble(std::string_view key) const
{
    const Json* member = find(key);
    if (!member || !member->is_number())
        return std::nullopt;
    return member->get<double>();
}

// A number can still give nothing here: 5.0 yields 5, but 5.5 or an integer above the int64 range
// does not.
std::optional<int64_t> ObjectReader::tryInt(std::string_view key) const
{
    const Json* member = find(key);
    if (!member || !member->is_number())
        return std::nullopt;
    return exactInteger(*member);
}

std::optional<bool> ObjectReader::tryBool(std::string_view key) const
{
    const Json* member = find(key);
    if (!member || !member->is_boolean())
        return std::nullopt;
    return member->get<bool>();
}

// Infinities and NaN have no JSON notation, so they are refused before a tree node is made.
Json finiteNumber(double value, const QStringList& path)
{
    if (!std::isfinite(value))
        throw JsonEncodingError(path, QStringLiteral("Unable to encode %1 directly in JSON.").arg(value));
    // The upper bound is strict because 2^63 itself does not fit int64. So 10.0 becomes the
    // integer 10, while 10.5 and 1e19 stay doubles.
    if (value == std::floor(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return Json(static_cast<int64_t>(value));
    return Json(value);
}

} // namespace stridelog::jsoncoding
