#pragma once
// The application's windows by scene identifier ("main", "welcome",
// "whatsNew"). Each window registers how it is shown (brought forward and
// activated when already open); the router opens windows only through the
// bridge it was handed. A scene nobody registered is reported (logged, and
// open() answers false), never opened half-way. Copies share one registry,
// so the open action handed to the router stays valid however long the
// router lives. Main thread only.
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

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
    bool isRegistered(const QString& sceneID) const { return windows_->contains(sceneID); }
    bool isEmpty() const { return windows_->isEmpty(); }

    // Shows the scene's window; false, with a warning in the log, for a scene
    // without a window.
    bool open(const QString& sceneID) const;

    // Hands this bridge's open action to the router.
    void attachTo(AppRouter& router) const;

private:
    using Windows = QHash<QString, Show>;
    static bool open(const Windows& windows, const QString& sceneID);
    std::shared_ptr<Windows> windows_ = std::make_shared<Windows>();
};

} // namespace stridelog
