#pragma once
// The program's tray item on the test's session bus, as a panel sees it: a
// watcher the item registers with, and the item's exported menu read and
// clicked the way a panel that draws it does.
#include "DBusMenuLayout.h"
#include "FakeStatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <optional>

namespace stridelog::test {

class ProgramRun;

// The fake watcher registered on the session bus for the object's life.
class TrayWatcherOnBus {
public:
    explicit TrayWatcherOnBus(QDBusConnection bus);
    ~TrayWatcherOnBus();
    TrayWatcherOnBus(const TrayWatcherOnBus&) = delete;
    TrayWatcherOnBus& operator=(const TrayWatcherOnBus&) = delete;

    // Both the object and the watcher's name are on the bus.
    bool isRegistered() const { return m_registered; }
    FakeStatusNotifierWatcher& watcher() { return m_watcher; }
    // The bus name of the first item that registered; empty before one did.
    QString itemService() const;

private:
    QDBusConnection m_bus;
    FakeStatusNotifierWatcher m_watcher;
    bool m_registered = false;
};

QDBusMessage menuCall(QDBusConnection& bus, const QString& service, const char* method, const QVariantList& arguments);

// The id of the item labelled `label` once the item's menu holds it.
std::optional<int> waitForMenuItem(ProgramRun& run, QDBusConnection& bus, const QString& service, const QString& label,
    int timeoutMs);
// What a panel sends when the user clicks the item.
void clickMenuItem(QDBusConnection& bus, const QString& service, int id);

} // namespace stridelog::test
