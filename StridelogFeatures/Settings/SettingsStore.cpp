#include "StridelogFeatures/Settings/SettingsStore.h"

namespace stridelog {

std::optional<SettingsValue> InMemorySettingsStore::storedValue(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

void InMemorySettingsStore::setStoredValue(const std::optional<SettingsValue>& value, const QString& key)
{
    std::lock_guard lock(mutex_);
    if (value)
        values_.insert(key, *value);
    else
        values_.remove(key);
}

} // namespace stridelog
