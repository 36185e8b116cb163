#pragma once
// The registry of the kit's own windows by fixed identifier ("orv.crash-
// reporter", "orv.preview", "orv.feedback", "orv.usage"). A second opening
// of an open identifier brings that window forward unchanged; when a window
// closes (its close button, a close request, the application closing its
// windows) the host forgets it and then runs, exactly once, the close handler
// its opener left. The entry in `windows` keeps the window alive; it is
// deleted once it has closed. Every window the host opens is first handed to
// the host application (setPrepareWindow), which gives it its environment.
// Each window is transient for the window the user was in when it opened,
// and gives that window the keyboard back when it closes (ORVWindowOrigin).
// Main thread only.
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace orv {

class ORVWindowHost : public QObject {
public:
    struct Opening {
        QString identifier;
        QString title;
        QSize size;             // first content size in points
        bool resizable = false; // else the window keeps its content's size
        std::function<void()> onClose; // none: no handler
    };

    static ORVWindowHost& shared();

    // Opens `root` as the window of the opening's identifier, or, when that
    // identifier is open, brings the open window forward and deletes `root`.
    // Answers the window shown.
    QWidget* open(const Opening& opening, QWidget* root);
    // Brings the window of `identifier` forward; false when none is open.
    bool bringForward(const QString& identifier);
    // Sends the window of `identifier` a close request; nothing when none.
    void close(const QString& identifier);
    QWidget* window(const QString& identifier) const { return windows.value(identifier); }

    // What the will-close handling does for a closing window: removes its
    // entries, then runs its handler (which may open the identifier anew).
    void windowWillClose(QWidget* window);

    void setPrepareWindow(std::function<void(QWidget*)> prepare) { prepare_ = std::move(prepare); }

    QHash<QString, QWidget*> windows;
    QHash<QString, std::function<void()>> onClose;

    static constexpr const char* identifierProperty = "orvWindowIdentifier";

    // A window that keeps its content's size: its width, and the height its
    // content needs at that width, wrapped texts included. The host does this
    // at opening and whenever the content's layout changes.
    static void fitToContent(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ORVWindowHost() = default;
    std::function<void(QWidget*)> prepare_;
};

} // namespace orv
