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
#include "Platform/Log.h"

#include <QObject>
#include <QPointer>

#include <chrono>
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

    // Whether the desktop took an address or a folder: true once a program
    // took it, false when none did. Called once, on the main thread, at once
    // or later (a launcher that runs and then fails answers when it ends).
    using Answer = std::function<void(bool taken)>;

    // The desktop's side of the routes.
    struct Desktop {
        // Web pages and mail; default: openExternalURL (https, mailto and the
        // application's own links only) through DesktopOpener::open.
        std::function<void(const QUrl&, Answer)> openURL;
        // Shows a folder in the file manager.
        std::function<void(const QString& folder, Answer)> revealFolder;
        // Ends the application through its normal quit path.
        std::function<void()> quit;
        // Tells the user that no program took `url` (a routed openURL the
        // opener answered false for), with the address to copy; none: the
        // log line alone.
        std::function<void(const QUrl& url)> couldNotOpen;
        // Tells the user that neither the file manager nor any other program
        // showed `folder`, with its place to copy; none: the log line alone.
        std::function<void(const QString& folder)> couldNotReveal;

        // The desktop of this session: openExternalURL over xdg-open, the
        // file manager's ShowItems over D-Bus (else the folder opened as an
        // address), and QCoreApplication::quit. `watch`: how long a
        // launcher's exit still says whether it took the address
        // (DesktopOpener).
        static Desktop standard(std::chrono::milliseconds watch = std::chrono::milliseconds(10000));
    };

    AppRouter(MainWindowState& windowState, Desktop desktop, QObject* parent = nullptr);

    void setHost(std::weak_ptr<RouterHost> host) { host_ = std::move(host); }

    void route(const Route& route) override;
    // An openURL route is taken unless the desktop's opener refused it or
    // found no program for it before answering here; one whose answer comes
    // later counts as taken, and a later "not taken" is told as a routed
    // link's is (couldNotOpen). Any other route is taken.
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

    // The log's budget for route lines: ten per ten seconds (tests pass a clock).
    void setRouteLineClock(std::function<double()> now) { routeLines_ = log::LineBudget(10, 10, std::move(now)); }

Q_SIGNALS:
    void feedbackOverrideChanged();
    void feedbackConversationChanged();

private:
    void logRoute(const Route& route, const char* outcome = "");
    void perform(const Route& route);
    // Hands `url` to the desktop; true unless it was not taken at once. A
    // "not taken" is told (couldNotOpen) unless it came at once to a view
    // that asked in place.
    bool openURL(const QUrl& url, bool askedInPlace);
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
    log::LineBudget routeLines_ { 10, 10 };
};

} // namespace stridelog
