#pragma once
// The signal behind SettingsStore::observe: one per store (shared by its
// copies), emitted after the entry stored under a name really changed.
#include <QObject>
#include <QString>

namespace stridelog {

class SettingsNotifier final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(const QString& name);
};

} // namespace stridelog
