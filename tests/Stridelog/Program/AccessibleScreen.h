#pragma once
// What the program tells assistive tools, read as a screen reader reads it:
// the accessibility bus of the session (started here when the desktop has
// none), the program's windows and their elements with their names, roles
// and places on the screen. Tests use it to find the control a user would
// aim at (by its spoken name) and then click it with XTest; the pixels are
// checked on the screen itself.
//
// The program must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, so that Qt
// starts its bridge without an enabled screen reader.
#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QDBusConnection;

namespace stridelog::test {

class ShownAnnouncements;

struct AccessibleElement {
    QString service;
    QString path;
    QString name;
    QString description;
    QString role;
    // Screen coordinates; empty for an element without a place.
    QRect extents;
    int depth = 0;
    // Takes input (enabled and sensitive), and has the keyboard focus.
    bool enabled = false;
    bool focused = false;
};

class AccessibleScreen {
public:
    AccessibleScreen();
    ~AccessibleScreen();
    AccessibleScreen(const AccessibleScreen&) = delete;
    AccessibleScreen& operator=(const AccessibleScreen&) = delete;

    // Connected to the accessibility bus.
    bool isReady() const;
    // Every element on screen (showing) of the program whose process is
    // `pid`, depth first; nothing while its bridge has not registered.
    std::vector<AccessibleElement> elementsOf(int64_t pid);
    // The first showing element of the program whose name (or, when
    // `role` is given, role too) matches.
    std::optional<AccessibleElement> find(int64_t pid, const std::function<bool(const AccessibleElement&)>& matches);
    // A showing text of the program (a label: an alert's sentence or its
    // detail) contains `text`. What a user reads finds an alert, whose
    // title bar names only the program.
    bool showsText(int64_t pid, const QString& text);
    // The applications registered with the bus, for a failure message.
    QString registered();
    // The elements, one a line, for a failure message.
    static QString describe(const std::vector<AccessibleElement>& elements);

    // A popup (the menu a control opens) is no child of the program's
    // windows: Qt leaves popups out of the application's children, and a
    // screen reader learns of one only from the program's announcement that
    // it is showing. From this call on those announcements are asked for
    // and kept; call it before the program starts, whose bridge sends them
    // only to a bus that asked. False without the bus or the registry.
    bool listenForShown();
    // Forgets what was announced so far, so that a popup opened next is
    // looked for among what comes after (before the click that opens it).
    void forgetShown();
    // The popup menus of the program whose process is `pid` announced since
    // then and showing now, each followed by its elements, depth first
    // (the menu at depth 0, its items at depth 1).
    std::vector<AccessibleElement> popupMenusOf(int64_t pid);

private:
    std::optional<QString> serviceOf(int64_t pid);
    // The element, when it is on screen.
    std::optional<AccessibleElement> read(const QString& service, const QString& path, int depth);
    void collect(const QString& service, const QString& path, int depth, std::vector<AccessibleElement>& out);

    std::unique_ptr<QProcess> m_launcher;
    QDeadlineTimer m_walkDeadline;
    bool m_walkGivenUp = false;
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<ShownAnnouncements> m_shown;
    // The (bus name, path) of each popup menu announced.
    std::vector<std::pair<QString, QString>> m_popups;
};

} // namespace stridelog::test
