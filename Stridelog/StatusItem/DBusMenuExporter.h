#pragma once
// The tray item's menu as a com.canonical.dbusmenu object, for panels that
// read the item's Menu property and draw the menu themselves (GNOME's
// AppIndicator host among them) instead of calling ContextMenu.
//
// The items come from a hook (the menu for the state of this moment) and a
// click runs the same command the QMenu would run. Each item keeps its id for
// as long as the exporter lives, so a click on an item of an older layout
// either runs that very command or, when the item is gone, nothing. A change
// of the items bumps the layout revision and sends LayoutUpdated.
//
// Every call is checked: a wrong signature or an unknown id gets an error
// reply, an event other than "clicked" is ignored.
//
// Main thread only (calls arriving elsewhere are handled on its thread).
#include "StridelogUI/MenuBar/StatusItemMenu.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class DBusMenuExporter : public QDBusVirtualObject {
public:
    using Items = std::vector<StatusItemMenu::Item>;
    struct Hooks {
        std::function<Items()> items;
        std::function<void(const StatusItemMenu::Command&)> perform;
    };

    // Where the item exports it.
    static QString objectPath() { return QStringLiteral("/MenuBar"); }

    DBusMenuExporter(QDBusConnection bus, Hooks hooks, QObject* parent = nullptr);

    // Reads the items again; when they changed, a new revision and
    // LayoutUpdated. True when they changed.
    bool refresh();
    uint revision() const { return m_revision; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Entry {
        int id = 0;
        QVariantMap properties;
        std::vector<int> children;
        std::optional<StatusItemMenu::Command> command;
    };

    void handle(const QDBusMessage& message, const QDBusConnection& connection);
    void rebuild();
    int add(const StatusItemMenu::Item& item, const QString& key, std::vector<int>& into);
    int idFor(const QString& key);
    const Entry* entry(int id) const;
    void clicked(int id);

    QDBusConnection m_bus;
    Hooks m_hooks;
    Items m_items;
    bool m_built = false;
    uint m_revision = 0;
    // Ids by an item's identity, kept across rebuilds.
    QHash<QString, int> m_ids;
    int m_nextId = 1;
    std::vector<Entry> m_entries; // the root (id 0) first
    QHash<int, qsizetype> m_index;
};

} // namespace stridelog
