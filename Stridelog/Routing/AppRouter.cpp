/*
 * Turns route requests into changes of window state, shown windows, calls on the host, or actions
 * on the desktop. Requests enter through route or routeTaken, which drop them once the router is
 * stopped, and perform carries out each kind. Routes that need a window go through show, which
 * asks the attached opener and queues the route in pending_ when no window answers. SceneBridge
 * supplies that opener from a registry of windows by scene ID; the first attach replays the queue.
 * The host is held weakly, so each use locks it and copes with its absence.
 */
#include "Stridelog/Routing/AppRouter.h"

#include "Platform/Log.h"
#include "Stridelog/App/AppLog.h"
#include "Stridelog/Routing/SceneBridge.h"

#include "Stridelog/Routing/DesktopOpener.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

namespace stridelog {

AppRouter::Desktop AppRouter::Desktop::standard(std::chrono::milliseconds watch)
{
    Desktop desktop;
    desktop.openURL = [watch](const QUrl& url, Answer answer) {
        bool handed = false;
        // The lambda runs only for an address that openExternalURL lets through. It takes the
        // answer with it, and handed records that, so exactly one side answers: a refused address
        // gets false at once from the check below, an allowed one gets its answer from the opener.
        openExternalURL(url, [&](const QUrl& allowed) {
            handed = true;
            DesktopOpener::open(allowed, std::move(answer), watch);
            return true;
        });
        if (!handed && answer)
            answer(false);
    };
    desktop.revealFolder = [watch](const QString& folder, Answer answer) {
        DesktopOpener::reveal(folder, std::move(answer), watch);
    };
    desktop.quit = [] { QCoreApplication::quit(); };
    return desktop;
}

AppRouter::AppRouter(MainWindowState& windowState, Desktop desktop, QObject* parent)
    : QObject(parent)
    , windowState_(windowState)
    , desktop_(std::move(desktop))
{
}

void AppRouter::setFeedbackOverride(std::shared_ptr<FeedbackSurface> surface)
{
    // The change is signalled even when the same surface is set again, unlike the conversation
    // below, which stays silent on an equal value.
    feedbackOverride_ = std::move(surface);
    Q_EMIT feedbackOverrideChanged();
}

void AppRouter::setFeedbackConversation(const std::optional<QString>& conversation)
{
    if (conversation == feedbackConversation_)
        return;
    feedbackConversation_ = conversation;
    Q_EMIT feedbackConversationChanged();
}

bool AppRouter::keyboardFlag() const
{
    // With the host gone the flag reads false, so callers treat the keyboard as absent rather than
    // fail.
    const auto host = host_.lock();
    return host && host->hasKeyboard();
}

bool AppRouter::challengesFlag() const
{
    const auto host = host_.lock();
    return host && host->challengesEnabled();
}

void AppRouter::closePopover()
{
    if (const auto host = host_.lock())
        host->closePopover();
}

void AppRouter::logRoute(const Route& route, const char* outcome)
{
    // Any process of the user can send routes (the activation socket): a
    // flood of them is logged in part.
    int64_t heldBack = 0;
    if (!routeLines_.allow(heldBack))
        return;
    // Lines for whoever debugs the program (QT_LOGGING_RULES turns them on),
    // not for a user reading the terminal the program was started from.
    if (heldBack > 0)
        qCDebug(appLog(), "%lld more routes were not logged", static_cast<long long>(heldBack));
    qCDebug(appLog()).noquote().nospace() << "route " << route.description() << outcome;
}

void AppRouter::route(const Route& route)
{
    if (stopped_) {
        logRoute(route, " dropped: the application quits");
        return;
    }
    logRoute(route);
    perform(route);
}

bool AppRouter::routeTaken(const Route& route)
{
    // Only a link can be reported as not taken. For any other kind, true means no more than that
    // the request was passed on to route.
    if (route.kind() != Route::Kind::openURL) {
        this->route(route);
        return true;
    }
    if (stopped_) {
        logRoute(route, " dropped: the application quits");
        return false;
    }
    logRoute(route);
    return openURL(*route.url(), true);
}

// Returns false only when the refusal is known before this returns; a launcher still running
// counts as taken. Example: with askedInPlace true, an address refused at once gives false and no
// couldNotOpen call, since the view tells the user. If the launcher fails two seconds later, true
// has already been returned, so the callback calls couldNotOpen itself.
bool AppRouter::openURL(const QUrl& url, bool askedInPlace)
{
    // The answer may come at once (refused, no launcher) or when the
    // launcher ends. One that comes at once is handed back to a view that
    // says so in place; any other "not taken" is told.
    struct Pending {
        bool answered = false;
        bool taken = true;
        bool returned = false;
    };
    // Shared with the callback, which may outlive this call; the router is held through a QPointer
    // for the same reason, and the description is copied in so a late answer can still be logged.
    auto pending = std::make_shared<Pending>();
    QPointer<AppRouter> self(this);
    const QString description = Route::openURL(url).description();
    if (!desktop_.openURL) {
        pending->answered = true;
        pending->taken = false;
    } else {
        desktop_.openURL(url, [self, pending, url, description](bool taken) {
            pending->answered = true;
            pending->taken = taken;
            if (taken || !self)
                return;
            // Tells the two cases apart: returned is still false while desktop_.openURL is
            // running, so an answer given inside that call is left to the code below. Without this
            // check, an immediate refusal would be told twice.
            if (!pending->returned)
                return; // answered at once: the caller decides below
            qCWarning(appLog()).noquote() << "no program took" << description;
            if (self->desktop_.couldNotOpen && !self->stopped_)
                self->desktop_.couldNotOpen(url);
        });
    }
    // Set only after desktop_.openURL has come back; from here on the callback is the one that
    // tells the user.
    pending->returned = true;
    if (!pending->answered || pending->taken)
        return true;
    qCWarning(appLog()).noquote() << "no program took" << description;
    if (!askedInPlace && desktop_.couldNotOpen)
        desktop_.couldNotOpen(url);
    return false;
}

void AppRouter::stopForQuit()
{
    // From now on new routes are dropped, late failures of the desktop no longer bring up a
    // message, and routes still waiting for a window are forgotten, so none can open a window
    // during the quit.
    stopped_ = true;
    pending_.clear();
}

void AppRouter::perform(const Route& route)
{
    // May be null: kinds that need the host then skip that part, while window routes still go
    // ahead with the host's flags read as false.
    const auto host = host_.lock();
    switch (route.kind()) {
    case Route::Kind::openMainWindow:
        closePopover();
        // The window state is set before the window is shown, so it opens on the right tab. If the
        // route has to wait, its replay sets the state again.
        if (const std::optional<DeepLink::Tab> tab = route.tab())
            windowState_.openTab(*tab, keyboardFlag(), challengesFlag());
        show(SceneID::main, route);
        break;
    case Route::Kind::openSettings:
        closePopover();
        windowState_.openSettings(*route.settingsPane(), keyboardFlag(), host && host->leaderboardAvailable());
        show(SceneID::main, route);
        break;
    case Route::Kind::shareSheet:
        closePopover();
        windowState_.setShareSheet(route.shareCard());
        show(SceneID::main, route);
        break;
    case Route::Kind::shareImage:
        // Needs both a host and its share host; without either the image is dropped, not queued,
        // as only show puts routes in the queue.
        if (ShareHosting* share = host ? host->shareHost() : nullptr)
            share->shareImage(route.imageData(), route.anchor()->rect);
        break;
    case Route::Kind::saveImage:
        if (ShareHosting* share = host ? host->shareHost() : nullptr)
            share->saveImage(route.imageData(), *route.suggestedName());
        break;
    case Route::Kind::openSystemSettings:
        // The desktop has no system pane for either: our own settings pane
        // that explains it stands in.
        this->route(Route::openSettings(*route.systemSettingsPane() == SystemSettingsPane::inputMonitoring
                ? SettingsPane::keyboard
                : SettingsPane::general));
        break;
    case Route::Kind::openURL:
        // A view that says in place what was not opened asks routeTaken;
        // a plain route (a menu's Help, a link) is told here.
        openURL(*route.url(), false);
        break;
    case Route::Kind::openBadges:
        if (host)
            host->openBadge(route.badgeID());
        // The host is told first, then a second route brings up the challenges. It goes through
        // route, so it is logged and checked against the stop in its own right, and it is the one
        // that waits if the window is missing.
        this->route(Route::openChallenges());
        break;
    case Route::Kind::openStamps:
        if (host)
            host->openStamps(*route.year());
        this->route(Route::openChallenges());
        break;
    case Route::Kind::openFeedback:
        closePopover();
        windowState_.openFeedback();
        show(SceneID::main, route);
        break;
    case Route::Kind::openWidgets:
        closePopover();
        windowState_.openWidgets();
        show(SceneID::main, route);
        break;
    case Route::Kind::welcome:
        closePopover();
        show(SceneID::welcome, route);
        break;
    case Route::Kind::whatsNew:
        closePopover();
        show(SceneID::whatsNew, route);
        break;
    case Route::Kind::exportCSV:
        if (host)
            host->exportCSV();
        break;
    case Route::Kind::revealDataFolder:
        if (host && desktop_.revealFolder) {
            const QString folder = host->supportDirectory();
            QPointer<AppRouter> self(this);
            // Unlike openURL, there is no view that could tell the user in place, so an immediate
            // and a late refusal are both handled here.
            desktop_.revealFolder(folder, [self, folder](bool taken) {
                if (taken || !self)
                    return;
                qCWarning(appLog(), "nothing showed the data folder");
                if (self->desktop_.couldNotReveal && !self->stopped_)
                    self->desktop_.couldNotReveal(folder);
            });
        }
        break;
    case Route::Kind::quit:
        desktop_.quit();
        break;
    }
}

void AppRouter::show(const QString& sceneID, const Route& route)
{
    // A scene whose window is not there yet keeps its route waiting.
    if (openWindow_ && openWindow_(sceneID))
        return;
    pending_.push_back(route);
}

void AppRouter::attach(OpenWindow openWindow)
{
    // Read before the move below overwrites openWindow_. Only the first opener sets off the
    // replay; attaching another later just replaces it.
    const bool first = !openWindow_;
    openWindow_ = std::move(openWindow);
    if (!first)
        return;
    performPending();
}

void AppRouter::performPending()
{
    // The queue is emptied before the loop because perform may push onto it through show. Example:
    // of two waiting routes, the first still finds no window and lands in the new pending_, the
    // second opens; one route is left, and the list being walked was never changed.
    const std::vector<Route> waiting = std::exchange(pending_, {});
    // Replays are the same requests again, not new ones: not logged twice.
    // A route whose window is still missing waits again, in order.
    for (const Route& route : waiting)
        perform(route);
}

void SceneBridge::registerWindow(const QString& sceneID, Show show)
{
    windows_->insert(sceneID, std::move(show));
}

void SceneBridge::unregisterWindow(const QString& sceneID)
{
    windows_->remove(sceneID);
}

bool SceneBridge::open(const QString& sceneID) const
{
    return open(*windows_, sceneID);
}

bool SceneBridge::open(const Windows& windows, const QString& sceneID)
{
    const auto window = windows.constFind(sceneID);
    if (window == windows.constEnd()) {
        qCWarning(log::launch(), "no window for the scene \"%s\"; the route opens nothing", qUtf8Printable(sceneID));
        // False makes the router keep the route waiting.
        return false;
    }
    (*window)();
    return true;
}

void SceneBridge::attachTo(AppRouter& router) const
{
    // The opener captures the registry pointer, not this bridge or a copy of the entries, so
    // windows registered or removed after attaching are seen by the router.
    router.attach([windows = windows_](const QString& sceneID) { return open(*windows, sceneID); });
}

} // namespace stridelog
