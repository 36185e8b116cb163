#pragma once
// JSON output with exact bytes, and the error types of JSON coding.
//
// Files and exports other programs compare byte for byte (the widget snapshot,
// the badge catalogue export) are written with this encoder, which follows the
// conventions of the JSON encoder those formats were first written with:
// - keys in insertion order, or sorted (numeric, case-insensitive, then exact:
//   "a2" < "a10" < "B");
// - integers as integers; doubles as the shortest text that reads back to the
//   same value, without a trailing ".0" ("10", "0.25", "1e-05", "1e+16");
//   exponent form below 1e-4 and above 2^53;
// - "/" escaped as "\/", control characters as \b \f \n \r \t or \u00xx,
//   everything else as UTF-8;
// - compact, or pretty with two-space indents and " : " between key and value;
// - non-finite doubles are refused with JsonEncodeError.
// Parsing goes through nlohmann/json (Platform/JsonRead.h).
#include "Platform/Instant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stridelog::json {

class Value;
struct Member;
using Array = std::vector<Value>;

// An object whose members keep the order they were added in (the encoder may
// sort them). Adding a key twice keeps both: callers add each key once.
class Object {
public:
    Object() = default;
    Object& add(std::string key, Value value);
    Object& add(const char* key, Value value);
    Object& add(const QString& key, Value value);
    const std::vector<Member>& members() const { return members_; }
    bool empty() const { return members_.empty(); }
    bool operator==(const Object&) const;

private:
    std::vector<Member> members_;
};

class Value {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Storage = std::variant<Null, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object>;

    Value()
        : v_(Null{})
    {
    }
    Value(std::nullptr_t)
        : v_(Null{})
    {
    }
    Value(bool b)
        : v_(b)
    {
    }
    template <std::signed_integral T>
        requires(!std::same_as<T, bool>)
    Value(T i)
        : v_(static_cast<std::int64_t>(i))
    {
    }
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    Value(T u)
        : v_(static_cast<std::uint64_t>(u))
    {
    }
    Value(double d)
        : v_(d)
    {
    }
    Value(std::string utf8)
        : v_(std::move(utf8))
    {
    }
    Value(const char* utf8)
        : v_(std::string(utf8))
    {
    }
    Value(const QString& text)
        : v_(text.toStdString())
    {
    }
    Value(Array array)
        : v_(std::move(array))
    {
    }
    Value(Object object)
        : v_(std::move(object))
    {
    }

    // An array of integers, e.g. heat-grid cells.
    template <std::integral T>
    static Value integers(std::span<const T> values)
    {
        Array array;
        array.reserve(values.size());
        for (T v : values)
            array.emplace_back(v);
        return Value(std::move(array));
    }

    const Storage& storage() const { return v_; }
    bool operator==(const Value&) const = default;

private:
    Storage v_;
};

struct Member {
    std::string key;
    Value value;
    bool operator==(const Member&) const = default;
};

struct EncodeOptions {
    bool sortedKeys = false;
    bool prettyPrinted = false;
    bool escapeSlashes = true;
};

// Thrown for a value JSON cannot carry (NaN, infinities).
class JsonEncodeError : public std::runtime_error {
public:
    JsonEncodeError(QStringList codingPath, const QString& description);
    const QStringList& codingPath() const { return path_; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    QStringList path_;
};

// The encoded bytes of a value (any value may be the top level).
QByteArray encode(const Value& value, const EncodeOptions& options = {});

// The number text the encoder writes for a finite double.
std::string numberText(double value);

// The key order of sorted output: true when a sorts before b.
bool keyLess(std::string_view a, std::string_view b);

// ISO 8601 in UTC for dates in JSON ("2026-10-18T14:03:22Z").
enum class DateFraction {
    none,                    // whole seconds, cut toward the past
    millisecondsWhenNotWhole // ".250" when the Unix seconds are not whole
};
QString iso8601(Instant instant, DateFraction fraction);

// What went wrong reading a JSON value into a model type. The kinds match the
// usual decoding failures; the path names the keys and indexes that led there.
class JsonDecodeError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    JsonDecodeError(Kind kind, QStringList codingPath, const QString& description);
    Kind kind() const { return kind_; }
    const QStringList& codingPath() const { return path_; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
    QStringList path_;
};

} // namespace stridelog::json
