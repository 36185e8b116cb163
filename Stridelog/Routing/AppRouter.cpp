#include "Stridelog/Routing/AppRouter.h"

#include "Platform/Log.h"
#include "Stridelog/App/AppLog.h"
#include "Stridelog/Routing/SceneBridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QUrl>

namespace stridelog {

AppRouter::Desktop AppRouter::Desktop::standard()
{
    Desktop desktop;
    desktop.openURL = [](const QUrl& url) { return openExternalURL(url); };
    desktop.revealFolder = [](const QString& folder) {
        const QUrl url = QUrl::fromLocalFile(folder);
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        call << QStringList { url.toString() } << QString();
        if (!QDBusConnection::sessionBus().isConnected() || !QDBusConnection::sessionBus().send(call))
            QDesktopServices::openUrl(url);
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

void AppRouter::route(const Route& route)
{
    if (stopped_) {
        qCInfo(appLog()).noquote() << "route" << route.description() << "dropped: the application quits";
        return;
    }
    qCInfo(appLog()).noquote() << "route" << route.description();
    perform(route);
}

bool AppRouter::routeTaken(const Route& route)
{
    if (route.kind() != Route::Kind::openURL) {
        this->route(route);
        return true;
    }
    if (stopped_) {
        qCInfo(appLog()).noquote() << "route" << route.description() << "dropped: the application quits";
        return false;
    }
    qCInfo(appLog()).noquote() << "route" << route.description();
    const bool taken = desktop_.openURL(*route.url());
    if (!taken)
        qCWarning(appLog()).noquote() << "no program took" << route.description();
    return taken;
}

void AppRouter::stopForQuit()
{
    stopped_ = true;
    pending_.clear();
}

void AppRouter::perform(const Route& route)
{
    const auto host = host_.lock();
    switch (route.kind()) {
    case Route::Kind::openMainWindow:
        closePopover();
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
        if (!desktop_.openURL(*route.url())) {
            qCWarning(appLog()).noquote() << "no program took" << route.description();
            if (desktop_.couldNotOpen)
                desktop_.couldNotOpen(*route.url());
        }
        break;
    case Route::Kind::openBadges:
        if (host)
            host->openBadge(route.badgeID());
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
        if (host)
            desktop_.revealFolder(host->supportDirectory());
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
    const bool first = !openWindow_;
    openWindow_ = std::move(openWindow);
    if (!first)
        return;
    performPending();
}

void AppRouter::performPending()
{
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
        return false;
    }
    (*window)();
    return true;
}

void SceneBridge::attachTo(AppRouter& router) const
{
    router.attach([windows = windows_](const QString& sceneID) { return open(*windows, sceneID); });
}

} // namespace stridelog
