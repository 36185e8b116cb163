#pragma once
// The closed set of values a setting can hold in the settings file: a Boolean,
// a 64-bit integer, a floating-point number, a text, an instant or bytes. Two
// values are equal only when they are the same kind with equal payloads (a
// Boolean never equals an integer).
#include "Platform/Instant.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace stridelog {

class SettingsValue {
public:
    enum class Kind {
        boolean,
        integer,
        floating,
        string,
        date,
        data,
    };

    static SettingsValue boolean(bool value) { return SettingsValue(Storage(std::in_place_index<0>, value)); }
    static SettingsValue integer(int64_t value) { return SettingsValue(Storage(std::in_place_index<1>, value)); }
    static SettingsValue floating(double value) { return SettingsValue(Storage(std::in_place_index<2>, value)); }
    static SettingsValue string(QString value) { return SettingsValue(Storage(std::in_place_index<3>, std::move(value))); }
    static SettingsValue date(Instant value) { return SettingsValue(Storage(std::in_place_index<4>, value)); }
    static SettingsValue data(QByteArray value) { return SettingsValue(Storage(std::in_place_index<5>, std::move(value))); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }

    // The payload when the value is of that kind, else nullptr.
    const bool* boolValue() const { return std::get_if<0>(&storage_); }
    const int64_t* intValue() const { return std::get_if<1>(&storage_); }
    const double* doubleValue() const { return std::get_if<2>(&storage_); }
    const QString* stringValue() const { return std::get_if<3>(&storage_); }
    const Instant* dateValue() const { return std::get_if<4>(&storage_); }
    const QByteArray* dataValue() const { return std::get_if<5>(&storage_); }

    bool operator==(const SettingsValue& other) const { return storage_ == other.storage_; }

private:
    using Storage = std::variant<bool, int64_t, double, QString, Instant, QByteArray>;
    explicit SettingsValue(Storage storage)
        : storage_(std::move(storage))
    {
    }
    Storage storage_;
};

} // namespace stridelog
