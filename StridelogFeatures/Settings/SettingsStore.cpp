#include "StridelogFeatures/Settings/SettingsStore.h"

#include "StridelogFeatures/Settings/SettingsNotifier.h"

namespace stridelog {

struct SettingsStore::Observers {
    // Serialises read, write and read again, so that each change is
    // announced once.
    std::mutex writing;
    SettingsNotifier notifier;
};

SettingsStore::SettingsStore()
    : observers_(std::make_unique<Observers>())
{
}

SettingsStore::~SettingsStore() = default;

// The observers stay with the object they were registered on.
SettingsStore::SettingsStore(const SettingsStore&)
    : SettingsStore()
{
}

SettingsStore& SettingsStore::operator=(const SettingsStore&)
{
    return *this;
}

void SettingsStore::setStoredValue(const std::optional<SettingsValue>& value, const QString& key)
{
    {
        const std::lock_guard lock(observers_->writing);
        const std::optional<SettingsValue> before = storedValue(key);
        if (before == value)
            return;
        writeStoredValue(value, key);
        // The entry as it now reads: a store may keep a value in another form
        // than it was given, or not keep it at all.
        if (storedValue(key) == before)
            return;
    }
    // Outside the lock: an observer called at once may write settings itself.
    Q_EMIT observers_->notifier.changed(key);
}

std::optional<QString> SettingsStore::storedText(const QString& key) const
{
    if (const std::optional<SettingsValue> stored = storedValue(key))
        if (const QString* text = stored->stringValue())
            return *text;
    return std::nullopt;
}

QMetaObject::Connection SettingsStore::observeName(const QString& name, const QObject* context, std::function<void()> changed) const
{
    return QObject::connect(&observers_->notifier, &SettingsNotifier::changed, context,
        [name, changed = std::move(changed)](const QString& changedName) {
            if (changedName == name)
                changed();
        });
}

std::optional<SettingsValue> InMemorySettingsStore::storedValue(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

void InMemorySettingsStore::writeStoredValue(const std::optional<SettingsValue>& value, const QString& key)
{
    std::lock_guard lock(mutex_);
    if (value)
        values_.insert(key, *value);
    else
        values_.remove(key);
}

} // namespace stridelog
