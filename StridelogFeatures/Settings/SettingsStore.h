#pragma once
// Where setting values live. A store has two raw operations (read the value
// stored under a key, store or remove one); the typed operations on top read
// a SettingKey's value (its default when nothing usable is stored), write one
// and reset one. Neither reading nor writing ever fails.
#include "StridelogFeatures/Settings/SettingKey.h"
#include "StridelogFeatures/Settings/SettingsValue.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace stridelog {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The value stored under `key`, or nothing when nothing usable is stored.
    virtual std::optional<SettingsValue> storedValue(const QString& key) const = 0;
    // Stores `value` under `key`; nothing removes the entry.
    virtual void setStoredValue(const std::optional<SettingsValue>& value, const QString& key) = 0;

    // The stored value converted to the key's type, or the key's default when
    // nothing is stored or the stored form does not fit. Nothing is cached.
    template <SettingValue T>
    T value(const SettingKey<T>& key) const
    {
        if (const std::optional<SettingsValue> stored = storedValue(key.name)) {
            if (std::optional<T> converted = SettingTraits<T>::fromSettingsValue(*stored))
                return std::move(*converted);
        }
        return key.defaultValue;
    }

    // Writes the value's stored form; a value with no stored form (an empty
    // optional, JSON that failed to encode) removes the entry instead.
    template <SettingValue T>
    void set(const T& value, const SettingKey<T>& key)
    {
        setStoredValue(SettingTraits<T>::toSettingsValue(value), key.name);
    }

    // Removes the entry, so the next read yields the default.
    template <SettingValue T>
    void reset(const SettingKey<T>& key)
    {
        setStoredValue(std::nullopt, key.name);
    }
};

// A store held in memory, for previews and for tests of the code above the
// store. Safe to use from any thread.
class InMemorySettingsStore final : public SettingsStore {
public:
    std::optional<SettingsValue> storedValue(const QString& key) const override;
    void setStoredValue(const std::optional<SettingsValue>& value, const QString& key) override;

private:
    mutable std::mutex mutex_;
    QHash<QString, SettingsValue> values_;
};

} // namespace stridelog
