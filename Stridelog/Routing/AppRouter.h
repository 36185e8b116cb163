#pragma once
// The application's Router: turns every Route (from screens, the tray menu,
// app links, notifications, settings actions, menu commands) into window,
// page and desktop actions. Windows open only through the open action a
// SceneBridge hands over (attach); routes that need a window and arrive
// before that wait, in order, and run when the first action arrives. Routes
// that open a page change the window state first, so the window opens on the
// right page.
//
// Made once at start with the main window's state and kept for the whole
// process; the composition root is set once it exists. Main thread only.
#include "Stridelog/Routing/RouterHost.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class FeedbackSurface;

class AppRouter final : public QObject, public Router {
    Q_OBJECT

public:
    // Opens a scene's window; false when the scene has no window.
    using OpenWindow = std::function<bool(const QString& sceneID)>;

    // The desktop's side of the routes.
    struct Desktop {
        // Web pages and mail; default: openExternalURL (https, mailto and the
        // application's own links only).
        std::function<bool(const QUrl&)> openURL;
        // Shows a folder in the file manager.
        std::function<void(const QString& folder)> revealFolder;
        // Ends the application through its normal quit path.
        std::function<void()> quit;
        // Tells the user that no program took `url` (a routed openURL the
        // opener answered false for), with the address to copy; none: the
        // log line alone.
        std::function<void(const QUrl& url)> couldNotOpen;

        // The desktop of this session: openExternalURL, the file manager's
        // ShowItems over D-Bus (else the folder opened as a file URL), and
        // QCoreApplication::quit.
        static Desktop standard();
    };

    AppRouter(MainWindowState& windowState, Desktop desktop, QObject* parent = nullptr);

    void setHost(std::weak_ptr<RouterHost> host) { host_ = std::move(host); }

    void route(const Route& route) override;
    // An openURL route is taken when the desktop's opener accepted its
    // address (a program exists for it); any other route is taken.
    bool routeTaken(const Route& route) override;
    // The application quits: from now on no route opens, shows or changes
    // anything (it is logged and dropped), and the waiting ones are dropped.
    void stopForQuit();
    bool isStoppedForQuit() const { return stopped_; }
    // Stores the open action; the first one replays the waiting routes in
    // order, later ones only replace it. The action answers false for a
    // scene without a window: its routes wait on.
    void attach(OpenWindow openWindow);
    // Performs the waiting routes again, in order (a window arrived).
    void performPending();

    bool hasOpenAction() const { return openWindow_ != nullptr; }
    const std::vector<Route>& pending() const { return pending_; }

    // A feedback surface that replaces the diagnostics service's in the main
    // window; nothing at start.
    const std::shared_ptr<FeedbackSurface>& feedbackOverride() const { return feedbackOverride_; }
    void setFeedbackOverride(std::shared_ptr<FeedbackSurface> surface);
    // A conversation for the main window's feedback page to open.
    const std::optional<QString>& feedbackConversation() const { return feedbackConversation_; }
    void setFeedbackConversation(const std::optional<QString>& conversation);

Q_SIGNALS:
    void feedbackOverrideChanged();
    void feedbackConversationChanged();

private:
    void perform(const Route& route);
    void show(const QString& sceneID, const Route& route);
    void closePopover();
    bool keyboardFlag() const;
    bool challengesFlag() const;

    MainWindowState& windowState_;
    Desktop desktop_;
    std::weak_ptr<RouterHost> host_;
    OpenWindow openWindow_;
    std::vector<Route> pending_;
    std::shared_ptr<FeedbackSurface> feedbackOverride_;
    std::optional<QString> feedbackConversation_;
    bool stopped_ = false;
};

} // namespace stridelog
