/*
 * Builds navigation requests as a kind paired with one variant payload, and decides which
 * addresses may be handed to the desktop. The static factories keep kind and payload in step, the
 * accessors find a payload by its type, and description() leans on that pairing when it
 * dereferences them. openExternalURL asks isOpenableURL first, which for file URLs consults a
 * process-wide list filled by allowLocalDocument, so a local document has to be allowed before a
 * request to open it arrives.
 */
#include "StridelogUI/Navigation/Router.h"

#include "Platform/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>

namespace stridelog {

namespace {

Q_LOGGING_CATEGORY(appLog, "com.orvoworks.stridelog.app")

} // namespace

Route Route::openMainWindow(std::optional<DeepLink::Tab> tab)
{
    return Route(Kind::openMainWindow, MainWindow { tab });
}

Route Route::openSettings(SettingsPane pane)
{
    return Route(Kind::openSettings, pane);
}

Route Route::shareSheet(const ShareCardType& card)
{
    return Route(Kind::shareSheet, card);
}

Route Route::shareImage(QByteArray image, ShareAnchor anchor)
{
    return Route(Kind::shareImage, Image { std::move(image), anchor });
}

Route Route::saveImage(QByteArray image, QString suggestedName)
{
    return Route(Kind::saveImage, Save { std::move(image), std::move(suggestedName) });
}

Route Route::openSystemSettings(SystemSettingsPane pane)
{
    return Route(Kind::openSystemSettings, pane);
}

Route Route::openURL(QUrl url)
{
    return Route(Kind::openURL, std::move(url));
}

Route Route::openBadges(std::optional<QString> badgeID)
{
    return Route(Kind::openBadges, Badges { std::move(badgeID) });
}

Route Route::openStamps(int year)
{
    return Route(Kind::openStamps, year);
}

// Callers share one object by reference; it compares equal to a freshly made openMainWindow route
// on the same tab.
const Route& Route::openChallenges()
{
    static const Route route = openMainWindow(DeepLink::Tab::challenges);
    return route;
}

Route Route::fromDeepLink(const QUrl& url)
{
    return fromLink(DeepLink::parse(url));
}

Route Route::fromLink(const std::optional<DeepLink>& link)
{
    // A missing link still names a tab, today, so the result differs from openMainWindow() without
    // an argument, whose tab is empty.
    return openMainWindow(link ? link->tab() : DeepLink::Tab::today);
}

// Empty has two meanings here: the route is of another kind, or it opens the main window without
// naming a tab. Check kind() to tell them apart; badgeID() has the same ambiguity.
std::optional<DeepLink::Tab> Route::tab() const
{
    if (const auto* p = std::get_if<MainWindow>(&payload_))
        return p->tab;
    return std::nullopt;
}

std::optional<SettingsPane> Route::settingsPane() const
{
    if (const auto* p = std::get_if<SettingsPane>(&payload_))
        return *p;
    return std::nullopt;
}

std::optional<ShareCardType> Route::shareCard() const
{
    if (const auto* p = std::get_if<ShareCardType>(&payload_))
        return *p;
    return std::nullopt;
}

// Two payload types carry image bytes, so both are tried. An empty array may mean an image without
// bytes as well as a route without an image.
QByteArray Route::imageData() const
{
    if (const auto* p = std::get_if<Image>(&payload_))
        return p->data;
    if (const auto* p = std::get_if<Save>(&payload_))
        return p->data;
    return {};
}

std::optional<ShareAnchor> Route::anchor() const
{
    if (const auto* p = std::get_if<Image>(&payload_))
        return p->anchor;
    return std::nullopt;
}

std::optional<QString> Route::suggestedName() const
{
    if (const auto* p = std::get_if<Save>(&payload_))
        return p->suggestedName;
    return std::nullopt;
}

std::optional<SystemSettingsPane> Route::systemSettingsPane() const
{
    if (const auto* p = std::get_if<SystemSettingsPane>(&payload_))
        return *p;
    return std::nullopt;
}

std::optional<QUrl> Route::url() const
{
    if (const auto* p = std::get_if<QUrl>(&payload_))
        return *p;
    return std::nullopt;
}

std::optional<QString> Route::badgeID() const
{
    if (const auto* p = std::get_if<Badges>(&payload_))
        return p->id;
    return std::nullopt;
}

std::optional<int> Route::year() const
{
    // The lookup goes by type alone, and openStamps is the one factory that stores an int. A
    // second kind with an int payload would make year() answer for it too, unless it gets a struct
    // of its own as Badges and MainWindow have.
    if (const auto* p = std::get_if<int>(&payload_))
        return *p;
    return std::nullopt;
}

QString Route::description() const
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // out a new kind; until it is given a case, such a kind yields the empty string below.
    switch (kind_) {
    case Kind::openMainWindow:
        return QStringLiteral("openMainWindow(") + (tab() ? rawValue(*tab()) : QStringLiteral("-")) + QLatin1Char(')');
    case Kind::openSettings:
        // The dereference relies on openSettings() having stored a SettingsPane with this kind.
        // The other cases that dereference an accessor depend on their factories in the same way.
        return QStringLiteral("openSettings(") + rawValue(*settingsPane()) + QLatin1Char(')');
    case Kind::shareSheet:
        return QStringLiteral("shareSheet(") + shareCard()->id() + QLatin1Char(')');
    case Kind::shareImage:
        // Only the size is printed: an image of 2048 bytes reads "shareImage(2048 bytes)".
        return QStringLiteral("shareImage(%1 bytes)").arg(imageData().size());
    case Kind::saveImage:
        return QStringLiteral("saveImage(%1 bytes)").arg(imageData().size());
    case Kind::openSystemSettings:
        return QStringLiteral("openSystemSettings(") + rawValue(*systemSettingsPane()) + QLatin1Char(')');
    case Kind::openURL:
        // The scheme alone is kept, so an https address reads "openURL(https:…)".
        return QStringLiteral("openURL(") + url()->scheme() + QStringLiteral(":…)");
    case Kind::openBadges:
        return QStringLiteral("openBadges(") + badgeID().value_or(QStringLiteral("-")) + QLatin1Char(')');
    case Kind::openStamps:
        return QStringLiteral("openStamps(%1)").arg(*year());
    case Kind::openFeedback:
        return QStringLiteral("openFeedback");
    case Kind::openWidgets:
        return QStringLiteral("openWidgets");
    case Kind::welcome:
        return QStringLiteral("welcome");
    case Kind::whatsNew:
        return QStringLiteral("whatsNew");
    case Kind::exportCSV:
        return QStringLiteral("exportCSV");
    case Kind::revealDataFolder:
        return QStringLiteral("revealDataFolder");
    case Kind::quit:
        return QStringLiteral("quit");
    }
    return {};
}

const std::shared_ptr<RecordingRouter>& RecordingRouter::shared()
{
    // Views that fall back on this router add to the same list of routes, which grows until
    // someone calls reset().
    static const std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    return router;
}

namespace {

// Returns a reference so that allowLocalDocument can append to the very list isOpenableURL reads.
// The list has no lock.
QStringList& allowedLocalDocuments()
{
    static QStringList paths;
    return paths;
}

} // namespace

void allowLocalDocument(const QString& canonicalPath)
{
    // The path is stored as given and later compared as a string with a canonical path, so a
    // relative path or one through a link would never match. Empty and repeated paths are dropped.
    if (!canonicalPath.isEmpty() && !allowedLocalDocuments().contains(canonicalPath))
        allowedLocalDocuments().append(canonicalPath);
}

bool isOpenableURL(const QUrl& url)
{
    // A URL without a scheme counts as relative and stops here, before the comparisons below.
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        // Only the very file allowed, named without query or fragment and
        // through no link that leads elsewhere.
        if (!url.host().isEmpty() || url.hasQuery() || url.hasFragment())
            return false;
        // canonicalFilePath() resolves links and dot segments, and is empty when the file does not
        // exist. An allowed document that has since been removed is therefore refused, because
        // this is worked out at each call.
        const QString canonical = QFileInfo(url.toLocalFile()).canonicalFilePath();
        return !canonical.isEmpty() && allowedLocalDocuments().contains(canonical);
    }
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // A mail address sits in the path, not the host, so a mailto URL with nothing but a subject
    // query is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    // The scheme alone is not enough: a link that DeepLink::parse does not recognise is refused
    // here, whereas fromDeepLink would turn it into the today tab.
    if (scheme == DeepLink::scheme())
        return DeepLink::parse(url).has_value();
    return false;
}

bool openExternalURL(const QUrl& url, const std::function<bool(const QUrl&)>& opener)
{
    if (!isOpenableURL(url)) {
        qCWarning(appLog) << "refused to open an address with the scheme" << url.scheme().toLower()
                          << log::priv(url.toString());
        return false;
    }
    // False can mean a refusal above or an opener that did not take the address; only the refusal
    // writes the warning.
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace stridelog
