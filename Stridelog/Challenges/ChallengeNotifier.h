#pragma once
// The monthly challenge's desktop notifications over the freedesktop
// notification service (org.freedesktop.Notifications on the session bus):
// the month's start, the goal reached, the stretch goal reached and a nudge
// near the end, each with its texts, a "Share Card…" action on the reached
// ones and the month's stamp picture. Answers come back as routes: the share
// action opens the month's share sheet, a click on a stamp notification that
// year's stamps, any other click the Challenges page. Routes that arrive
// before anyone takes them wait, in order.
//
// "Authorised" means a notification service answered GetCapabilities in
// time; without one (or one that does not answer) nothing is posted and the
// screens show notifications as denied.
//
// Stamp pictures are written to a private folder (created 0700) and removed
// when their notification closes.
//
// Main thread only.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"
#include "StridelogFeatures/Challenges/ChallengeNotificationPolicy.h"
#include "StridelogUI/Navigation/Router.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QDBusPendingCallWatcher;

namespace stridelog {

class ChallengeNotifier final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";
    static constexpr const char* threadID = "stridelog.challenge";
    static constexpr const char* categoryID = "stridelog.challenge.reached";
    static constexpr const char* shareAction = "stridelog.challenge.share";
    static constexpr const char* defaultAction = "default";
    // How long the service has to answer before it counts as absent.
    static constexpr int answerTimeoutMs = 2000;

    struct Content {
        QString title;
        QString body;
        bool share = false;
        bool operator==(const Content&) const = default;
    };

    // What the service accepted for one notification.
    struct Posted {
        ChallengeNotification notification;
        QString picture; // empty without one
    };

    ChallengeNotifier(QDBusConnection bus, QString pictureFolder, QObject* parent = nullptr);
    ~ChallengeNotifier() override;

    ChallengeNotificationAuthorization authorization() const { return authorization_; }
    void setAuthorization(ChallengeNotificationAuthorization authorization);

    // Asks the service for its capabilities; `done` runs on the main thread
    // once the answer (or its absence) is stored.
    void refreshAuthorization(std::function<void()> done = {});
    // The share action's title, used from the next post on.
    void registerShareCategory(const QString& title);
    const std::optional<QString>& registeredShareTitle() const { return registeredShareTitle_; }

    // One notification per entry, in order; `accepted` is told of each one
    // the service took (a failed post is not reported, so the caller can try
    // it again). A notification of the same identifier still in flight is
    // not posted twice.
    void post(const std::vector<ChallengeNotification>& due, const ChallengeProgress& progress,
        const ChallengeFormat& format, std::function<void(const ChallengeNotification&)> accepted = {});

    static Content content(
        ChallengeNotificationKind kind, const ChallengeProgress& progress, const ChallengeFormat& format);
    // The month's stamp as a PNG file in the picture folder; nothing when it
    // cannot be drawn or written (a half-written file is removed).
    std::optional<QString> stampAttachment(
        const MonthKey& month, const QString& challengeID, const ChallengeFormat& format) const;

    // A notification answer as a route, delivered or kept for later.
    void handleResponse(const QString& action, const std::optional<QString>& month, bool stamp);
    void setOnRoute(std::function<void(const Route&)> onRoute) { onRoute_ = std::move(onRoute); }
    void flushPendingRoutes();
    const std::vector<Route>& pendingRoutes() const { return pendingRoutes_; }
    // This desktop has no settings page for one program's notifications:
    // Stridelog's own General settings, where they are switched.
    void openNotificationSettings();

Q_SIGNALS:
    void authorizationChanged();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Shown {
        MonthKey month;
        bool stamp = false;
        QString picture;
    };
    void deliver(const Route& route);
    void postOne(const ChallengeNotification& notification, const ChallengeProgress& progress,
        const ChallengeFormat& format, std::function<void(const ChallengeNotification&)> accepted);

    QDBusConnection bus_;
    QString pictureFolder_;
    ChallengeNotificationAuthorization authorization_ = ChallengeNotificationAuthorization::notDetermined;
    std::optional<QString> registeredShareTitle_;
    std::vector<Route> pendingRoutes_;
    std::function<void(const Route&)> onRoute_;
    QHash<uint, Shown> shown_;
    QSet<QString> inFlight_;
};

} // namespace stridelog
