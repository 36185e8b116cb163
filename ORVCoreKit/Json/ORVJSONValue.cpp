/*
 * Holds a JSON value as a kind tag with one field for each kind but null; only the field matching
 * the tag has meaning. The factories set tag and field together, the accessors check the tag
 * before they answer, and fromJSON() and toJSON() go through arrays and objects by recursion.
 * Equality and hash() follow the same rules, as hash containers need equal values to hash alike,
 * so a change to one must be matched in the other.
 */
#include "ORVCoreKit/Json/ORVJSONValue.h"

#include <QHashFunctions>

#include <nlohmann/json.hpp>

#include <cmath>

namespace orv {

ORVJSONValue ORVJSONValue::boolean(bool value)
{
    ORVJSONValue v;
    v.kind_ = Kind::boolean;
    v.bool_ = value;
    return v;
}

ORVJSONValue ORVJSONValue::number(double value)
{
    ORVJSONValue v;
    v.kind_ = Kind::number;
    v.number_ = value;
    return v;
}

ORVJSONValue ORVJSONValue::string(QString value)
{
    ORVJSONValue v;
    v.kind_ = Kind::string;
    v.string_ = std::move(value);
    return v;
}

ORVJSONValue ORVJSONValue::array(Array value)
{
    ORVJSONValue v;
    v.kind_ = Kind::array;
    v.array_ = std::move(value);
    return v;
}

ORVJSONValue ORVJSONValue::object(Object value)
{
    ORVJSONValue v;
    v.kind_ = Kind::object;
    v.object_ = std::move(value);
    return v;
}

std::optional<bool> ORVJSONValue::boolValue() const
{
    return kind_ == Kind::boolean ? std::optional<bool>(bool_) : std::nullopt;
}

std::optional<double> ORVJSONValue::doubleValue() const
{
    return kind_ == Kind::number ? std::optional<double>(number_) : std::nullopt;
}

std::optional<QString> ORVJSONValue::stringValue() const
{
    return kind_ == Kind::string ? std::optional<QString>(string_) : std::nullopt;
}

// Copies the whole array, as objectValue() does the whole map; member() looks up one entry without
// a copy.
std::optional<ORVJSONValue::Array> ORVJSONValue::arrayValue() const
{
    return kind_ == Kind::array ? std::optional<Array>(array_) : std::nullopt;
}

std::optional<ORVJSONValue::Object> ORVJSONValue::objectValue() const
{
    return kind_ == Kind::object ? std::optional<Object>(object_) : std::nullopt;
}

std::optional<qint64> ORVJSONValue::intValue() const
{
    // 3.0 passes and gives 3; 2.5 truncates to 2, differs and gives nothing. NaN and the
    // infinities are turned away first.
    if (kind_ != Kind::number || !std::isfinite(number_) || std::trunc(number_) != number_)
        return std::nullopt;
    // 2^63 itself is not representable; everything below it converts exactly.
    if (number_ < -9223372036854775808.0 || number_ >= 9223372036854775808.0)
        return std::nullopt;
    // The range check must stay ahead of this cast, since converting a double outside the target's
    // range is undefined. -2^63 is exactly the lowest qint64 and passes.
    return static_cast<qint64>(number_);
}

// The pointer leads into this value's own map, so it must not be used after the value is changed
// or destroyed. A member that is present but null gives a pointer to a null value, not nullptr.
const ORVJSONValue* ORVJSONValue::member(const QString& key) const
{
    if (kind_ != Kind::object)
        return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &it->second;
}

ORVJSONValue ORVJSONValue::fromJSON(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return boolean(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
        // Whole numbers beyond 2^53 may be rounded here: 9007199254740993 becomes
        // 9007199254740992.
        return number(static_cast<double>(value.get<std::int64_t>()));
    // Values from 2^63 up fit only the unsigned type; read as signed they would turn negative.
    case nlohmann::json::value_t::number_unsigned:
        return number(static_cast<double>(value.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float:
        return number(value.get<double>());
    case nlohmann::json::value_t::string:
        return string(QString::fromStdString(value.get_ref<const std::string&>()));
    case nlohmann::json::value_t::array: {
        Array items;
        items.reserve(value.size());
        for (const auto& item : value)
            items.push_back(fromJSON(item));
        return array(std::move(items));
    }
    case nlohmann::json::value_t::object: {
        Object members;
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace(QString::fromStdString(it.key()), fromJSON(it.value()));
        return object(std::move(members));
    }
    // Null arrives here, as do the library's binary and discarded kinds, which have no
    // counterpart.
    default:
        return null();
    }
}

nlohmann::json ORVJSONValue::toJSON() const
{
    switch (kind_) {
    case Kind::null:
        return nullptr;
    case Kind::boolean:
        return bool_;
    // The bound is 2^53: below it each whole double stands for one integer only, while larger ones
    // go out as doubles. 2.5 has no intValue() and is written as it is; -0.0 comes out as 0.
    case Kind::number: {
        // Whole numbers are written as integers so that 3 stays "3".
        if (auto i = intValue(); i && std::fabs(number_) < 9007199254740992.0)
            return *i;
        if (!std::isfinite(number_))
            return nullptr; // JSON has no infinity or NaN
        return number_;
    }
    case Kind::string:
        return string_.toStdString();
    case Kind::array: {
        // Made an array explicitly, and the object below likewise: a default json value is null,
        // so an empty container would be written as null instead of [] or {}.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : array_)
            out.push_back(item.toJSON());
        return out;
    }
    case Kind::object: {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, item] : object_)
            out[key.toStdString()] = item.toJSON();
        return out;
    }
    }
    return nullptr;
}

bool ORVJSONValue::operator==(const ORVJSONValue& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::null:
        return true;
    case Kind::boolean:
        return bool_ == other.bool_;
    case Kind::number:
        // NaN is unequal even to itself, while 0.0 equals -0.0.
        return number_ == other.number_;
    case Kind::string:
        // The plain comparison spares equal texts the normalizing. A precomposed é and an e
        // followed by a combining accent match through the second.
        return string_ == other.string_
            || string_.normalized(QString::NormalizationForm_C) == other.string_.normalized(QString::NormalizationForm_C);
    case Kind::array:
        return array_ == other.array_;
    case Kind::object:
        return object_ == other.object_;
    }
    return false;
}

size_t ORVJSONValue::hash(size_t seed) const
{
    switch (kind_) {
    case Kind::null:
        return ::qHash(0, seed);
    case Kind::boolean:
        // The leading number differs for each kind, so that false, 0 and an empty array do not
        // feed the same input to the hash.
        return qHashMulti(seed, 1, bool_);
    case Kind::number:
        // -0.0 is folded into 0.0 because the two compare equal.
        return qHashMulti(seed, 2, number_ == 0 ? 0.0 : number_);
    case Kind::string:
        return qHashMulti(seed, 3, string_.normalized(QString::NormalizationForm_C));
    case Kind::array: {
        // Each item's hash seeds the next, so order counts: [1,2] and [2,1] take different paths.
        size_t h = qHashMulti(seed, 4, array_.size());
        for (const auto& item : array_)
            h = item.hash(h);
        return h;
    }
    case Kind::object: {
        // Entries combine by addition so that their order does not matter.
        size_t sum = 0;
        // The key's hash seeds its item's, which ties value to key. If the two were merely added,
        // {"a":1,"b":2} and {"a":2,"b":1} would give the same sum.
        for (const auto& [key, item] : object_)
            sum += item.hash(::qHash(key.normalized(QString::NormalizationForm_C)));
        return qHashMulti(seed, 5, sum);
    }
    }
    return seed;
}

} // namespace orv
