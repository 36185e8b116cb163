#pragma once
// The tray item on a Linux panel: our own StatusNotifierItem
// (org.kde.StatusNotifierItem) on the session bus, registered with the
// panel's StatusNotifierWatcher, or, while no watcher is on the bus, a
// QSystemTrayIcon (the XEmbed tray). It carries the glyph, the tool tip and
// the figure as the item's title and as the label some panels show beside the
// icon (the Ayatana label). Activate(x, y) asks for the popover at that point,
// ContextMenu(x, y) and SecondaryActivate(x, y) for the menu; panels that
// draw the menu themselves read it from the object the Menu property names.
//
// The item also says whether any panel shows it: a watcher with a host
// registered, or a system tray that Qt can reach.
//
// Main thread only.
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QDBusServiceWatcher;
class QDBusVirtualObject;
class QSystemTrayIcon;

namespace stridelog {

class StatusNotifierAdaptor;

class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    enum class Visibility { visible, hidden, unknown };
    enum class Mode { none, notifierItem, systemTray };

    // `bus` is the session bus the panel listens on; `fallback` allows the
    // XEmbed tray when no watcher is there (it needs a GUI application).
    explicit StatusNotifierItem(QDBusConnection bus, bool fallback = true, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // The menu panels read through the Menu property, exported with the item
    // by start(); the item takes it over. Before start() only.
    void setMenu(QDBusVirtualObject* menu, const QString& path);

    // Registers with the watcher (or shows the fallback) and follows the
    // watcher appearing and going away.
    void start();

    // A new glyph; nothing when it equals the one shown.
    void setIcon(const QImage& icon);
    // The glyph as a themed icon as well, which hosts prefer and may recolour
    // for their panel: `name` in the folder `themePath`. Empty: none.
    void setIconName(const QString& name, const QString& themePath);
    // The figure beside the icon (empty: the icon alone) and the item's name,
    // which stands as its title while there is no figure.
    void setText(const QString& figure, const QString& name);
    void setToolTip(const QString& title, const QString& text);

    Mode mode() const { return m_mode; }
    Visibility visibility() const;
    // The bus name the item is registered under (empty before start()).
    const QString& serviceName() const { return m_serviceName; }

    // --- The D-Bus properties, as panels read them.
    QString title() const { return m_label.isEmpty() ? m_name : m_label; }
    QString label() const { return m_label; }
    QString toolTipTitle() const { return m_toolTipTitle; }
    QString toolTipText() const { return m_toolTipText; }
    const QImage& icon() const { return m_icon; }
    const QString& iconName() const { return m_iconName; }
    const QString& iconThemePath() const { return m_iconThemePath; }
    // The widest text the label has shown: digits as zeros.
    QString labelGuide() const;

Q_SIGNALS:
    void activated(QPoint at);
    void menuRequested(QPoint at);
    // What visibility() answers may have changed.
    void visibilityChanged();

private Q_SLOTS:
    void readHostRegistered();

private:
    friend class StatusNotifierAdaptor;
    void registerWithWatcher();
    void watcherGone();
    void useSystemTray();
    void dropSystemTray();
    // Whether a change is worth a signal on the bus: only a watcher's hosts
    // listen, and one that registers later reads every property afresh.
    bool announces() const { return m_mode == Mode::notifierItem; }
    // The fallback tray item takes the icon only when it changed.
    void updateSystemTray(bool iconChanged);

    QDBusConnection m_bus;
    bool m_fallback;
    Mode m_mode = Mode::none;
    QString m_serviceName;
    bool m_objectRegistered = false;
    QDBusVirtualObject* m_menu = nullptr;
    QString m_menuPath;
    bool m_menuRegistered = false;
    bool m_hostKnown = false;
    bool m_hostRegistered = false;
    StatusNotifierAdaptor* m_adaptor = nullptr;
    QDBusServiceWatcher* m_watcherWatch = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QImage m_icon;
    QString m_iconName;
    QString m_iconThemePath;
    QString m_label;
    QString m_name;
    QString m_toolTipTitle;
    QString m_toolTipText;
};

} // namespace stridelog
