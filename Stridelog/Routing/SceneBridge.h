#pragma once
// The application's windows by scene identifier ("main", "welcome",
// "whatsNew"). Each window registers how it is shown (brought forward and
// activated when already open); the router opens windows only through the
// bridge it was handed. A scene nobody registered is reported (logged, and
// open() answers false), never opened half-way. Main thread only.
#include <QHash>
#include <QString>

#include <functional>

namespace stridelog {

class AppRouter;

namespace SceneID {
inline const QString main = QStringLiteral("main");
inline const QString welcome = QStringLiteral("welcome");
inline const QString whatsNew = QStringLiteral("whatsNew");
} // namespace SceneID

class SceneBridge {
public:
    using Show = std::function<void()>;

    // Registers (or replaces) the window of a scene.
    void registerWindow(const QString& sceneID, Show show);
    void unregisterWindow(const QString& sceneID);
    bool isRegistered(const QString& sceneID) const { return windows_.contains(sceneID); }

    // Shows the scene's window; false, with a warning in the log, for a scene
    // without a window.
    bool open(const QString& sceneID) const;

    // Hands this bridge's open action to the router (which keeps a reference
    // to this bridge: it must outlive the router's use of it).
    void attachTo(AppRouter& router) const;

private:
    QHash<QString, Show> windows_;
};

} // namespace stridelog
