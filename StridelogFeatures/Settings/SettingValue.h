#pragma once
// How each type a setting can hold turns into a SettingsValue and back.
//
// A type T is a setting value when SettingTraits<T> provides
//   static std::optional<SettingsValue> toSettingsValue(const T&);
//     // nothing means "nothing to store": writing it removes the entry
//   static std::optional<T> fromSettingsValue(const SettingsValue&);
//     // nothing when the stored form does not fit T
// Provided here: bool, int, int64_t, QString, Instant (a date), QByteArray
// (data), QStringList (a JSON array in data), std::optional of any setting
// value, every enumeration with a RawValues table (stored as its raw text) and
// every type with toJson()/fromJson() (stored as its JSON in data).
#include "ActivityModel/Coding/RawValue.h"
#include "StridelogFeatures/Settings/SettingsValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace stridelog {

template <typename T>
struct SettingTraits;

template <typename T>
concept SettingValue = requires(const T& value, const SettingsValue& stored) {
    { SettingTraits<T>::toSettingsValue(value) } -> std::same_as<std::optional<SettingsValue>>;
    { SettingTraits<T>::fromSettingsValue(stored) } -> std::same_as<std::optional<T>>;
};

// A Boolean reads back from a Boolean, and from the integers 0 and 1 (what
// other tools write for a Boolean); every other integer and kind is refused.
template <>
struct SettingTraits<bool> {
    static std::optional<SettingsValue> toSettingsValue(bool value) { return SettingsValue::boolean(value); }
    static std::optional<bool> fromSettingsValue(const SettingsValue& stored)
    {
        if (const bool* b = stored.boolValue())
            return *b;
        if (const int64_t* i = stored.intValue()) {
            if (*i == 0)
                return false;
            if (*i == 1)
                return true;
        }
        return std::nullopt;
    }
};

template <>
struct SettingTraits<int64_t> {
    static std::optional<SettingsValue> toSettingsValue(int64_t value) { return SettingsValue::integer(value); }
    static std::optional<int64_t> fromSettingsValue(const SettingsValue& stored)
    {
        if (const int64_t* i = stored.intValue())
            return *i;
        return std::nullopt;
    }
};

// Only integers read back; one outside the range of int is refused rather
// than cut.
template <>
struct SettingTraits<int> {
    static std::optional<SettingsValue> toSettingsValue(int value) { return SettingsValue::integer(value); }
    static std::optional<int> fromSettingsValue(const SettingsValue& stored)
    {
        const int64_t* i = stored.intValue();
        if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(*i);
    }
};

template <>
struct SettingTraits<QString> {
    static std::optional<SettingsValue> toSettingsValue(const QString& value) { return SettingsValue::string(value); }
    static std::optional<QString> fromSettingsValue(const SettingsValue& stored)
    {
        if (const QString* s = stored.stringValue())
            return *s;
        return std::nullopt;
    }
};

template <>
struct SettingTraits<Instant> {
    static std::optional<SettingsValue> toSettingsValue(Instant value) { return SettingsValue::date(value); }
    static std::optional<Instant> fromSettingsValue(const SettingsValue& stored)
    {
        if (const Instant* d = stored.dateValue())
            return *d;
        return std::nullopt;
    }
};

template <>
struct SettingTraits<QByteArray> {
    static std::optional<SettingsValue> toSettingsValue(const QByteArray& value) { return SettingsValue::data(value); }
    static std::optional<QByteArray> fromSettingsValue(const SettingsValue& stored)
    {
        if (const QByteArray* d = stored.dataValue())
            return *d;
        return std::nullopt;
    }
};

// A list of texts is stored as a JSON array of strings in data; anything
// else, including an array holding a non-string, is refused.
template <>
struct SettingTraits<QStringList> {
    static std::optional<SettingsValue> toSettingsValue(const QStringList& value);
    static std::optional<QStringList> fromSettingsValue(const SettingsValue& stored);
};

// An empty optional stores nothing (the entry is removed); reading never
// fails: a stored form the wrapped type refuses reads as the empty optional.
template <SettingValue T>
struct SettingTraits<std::optional<T>> {
    static std::optional<SettingsValue> toSettingsValue(const std::optional<T>& value)
    {
        if (!value)
            return std::nullopt;
        return SettingTraits<T>::toSettingsValue(*value);
    }
    static std::optional<std::optional<T>> fromSettingsValue(const SettingsValue& stored)
    {
        return std::optional<std::optional<T>>(std::in_place, SettingTraits<T>::fromSettingsValue(stored));
    }
};

// Enumerations with a raw-text table: stored as the raw text; only a text
// equal to one of the raw values (exact, case-sensitive) reads back.
template <typename E>
concept RawStringSettingValue = std::is_enum_v<E> && requires { RawValues<E>::table; };

template <RawStringSettingValue E>
struct SettingTraits<E> {
    static std::optional<SettingsValue> toSettingsValue(E value) { return SettingsValue::string(rawValue(value)); }
    static std::optional<E> fromSettingsValue(const SettingsValue& stored)
    {
        if (const QString* s = stored.stringValue())
            return fromRawValue<E>(*s);
        return std::nullopt;
    }
};

// Structured values with a JSON form: toJson() may throw when the value cannot
// be encoded (then nothing is stored); fromJson() throws on anything it cannot
// read (then the stored form is refused).
template <typename T>
concept JsonSettingValue = requires(const T& value, QByteArrayView json) {
    { value.toJson() } -> std::same_as<QByteArray>;
    { T::fromJson(json) } -> std::same_as<T>;
};

template <JsonSettingValue T>
    requires(!std::is_enum_v<T>)
struct SettingTraits<T> {
    static std::optional<SettingsValue> toSettingsValue(const T& value)
    {
        try {
            return SettingsValue::data(value.toJson());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    static std::optional<T> fromSettingsValue(const SettingsValue& stored)
    {
        const QByteArray* bytes = stored.dataValue();
        if (!bytes)
            return std::nullopt;
        try {
            return T::fromJson(*bytes);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

} // namespace stridelog
