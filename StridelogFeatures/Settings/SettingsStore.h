#pragma once
// Where setting values live. A store has two raw operations (read the value
// stored under a key, store or remove one); the typed operations on top read
// a SettingKey's value (its default when nothing usable is stored), write one
// and reset one. Neither reading nor writing ever fails.
//
// Every write that really changes the entry stored under a key is announced
// to that key's observers (observe()), so a screen follows a setting by
// observing its key instead of keeping a copy of it. A write that leaves the
// entry as it was (the same value again, a reset of an absent entry) is not
// announced. Observers belong to the store object they observe: a copy
// starts without any, and a change made through another store object or
// another process over the same file is not seen.
#include "StridelogFeatures/Settings/SettingKey.h"
#include "StridelogFeatures/Settings/SettingsValue.h"

#include <QHash>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class QObject;

namespace stridelog {

class SettingsStore {
public:
    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&);
    SettingsStore& operator=(const SettingsStore&);

    // The value stored under `key`, or nothing when nothing usable is stored.
    virtual std::optional<SettingsValue> storedValue(const QString& key) const = 0;
    // The entry under `key` read as the text it was stored as, whatever that
    // text looks like: a version "1.10" stays "1.10" where storedValue() may
    // take it for the number 1.1. Nothing when the entry is absent or holds
    // no text. By default the text of a stored string value.
    virtual std::optional<QString> storedText(const QString& key) const;
    // Stores `value` under `key`; nothing removes the entry. Announces the
    // change to the key's observers when the stored entry differs afterwards.
    void setStoredValue(const std::optional<SettingsValue>& value, const QString& key);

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

    // Calls `changed` with the key's new value (as value() reads it) after
    // each announced change of the key, on `context`'s thread (queued when
    // the write happens on another thread), until `context` or the store
    // goes; disconnect the returned connection to stop earlier. Writes to
    // other keys never call it.
    template <SettingValue T>
    QMetaObject::Connection observe(
        const SettingKey<T>& key, const QObject* context, std::type_identity_t<std::function<void(const T&)>> changed) const
    {
        return observeName(key.name, context, [this, key, changed = std::move(changed)] { changed(value(key)); });
    }

protected:
    // Stores `value` under `key` or removes the entry (nothing); called with
    // writes to this store serialised.
    virtual void writeStoredValue(const std::optional<SettingsValue>& value, const QString& key) = 0;

private:
    QMetaObject::Connection observeName(const QString& name, const QObject* context, std::function<void()> changed) const;

    struct Observers;
    std::unique_ptr<Observers> observers_;
};

// A store held in memory, for previews and for tests of the code above the
// store. Safe to use from any thread.
class InMemorySettingsStore final : public SettingsStore {
public:
    std::optional<SettingsValue> storedValue(const QString& key) const override;

protected:
    void writeStoredValue(const std::optional<SettingsValue>& value, const QString& key) override;

private:
    mutable std::mutex mutex_;
    QHash<QString, SettingsValue> values_;
};

} // namespace stridelog
