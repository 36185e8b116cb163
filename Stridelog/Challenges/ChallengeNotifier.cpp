/*
 * Posts the monthly challenge's desktop notifications over D-Bus without blocking, and turns the
 * user's answers into routes. Nothing is sent until refreshAuthorization() or setAuthorization()
 * has stored "authorized"; then post() hands each due entry to postOne(), which builds the texts
 * with content(), writes the stamp picture and sends the call. An accepted notification is kept in
 * shown_ under the number the service gave it, and the service's two signals look it up there to
 * find its month and picture. Clicks pass through handleResponse() to deliver(), which calls the
 * route handler or queues the route until flushPendingRoutes().
 */
#include "Stridelog/Challenges/ChallengeNotifier.h"

#include "Platform/Places.h"

#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/StampPicture.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace stridelog {

ChallengeNotifier::ChallengeNotifier(QDBusConnection bus, QString pictureFolder, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , pictureFolder_(std::move(pictureFolder))
{
    // QtDBus matches these signals to the slots by signature, so the slots' parameter types must
    // stay those the service sends: a uint and a string for an action, two uints for a closing.
    if (bus_.isConnected()) {
        bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
            QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
        bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
            QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    }
}

ChallengeNotifier::~ChallengeNotifier()
{
    // Pictures of notifications still shown go with the process.
    for (const Shown& entry : std::as_const(shown_))
        if (!entry.picture.isEmpty())
            QFile::remove(entry.picture);
}

void ChallengeNotifier::setAuthorization(ChallengeNotificationAuthorization authorization)
{
    // An unchanged value ends here, so authorizationChanged is emitted for real changes and not
    // for each refresh.
    if (authorization == authorization_)
        return;
    authorization_ = authorization;
    Q_EMIT authorizationChanged();
}

void ChallengeNotifier::refreshAuthorization(std::function<void()> done)
{
    // Without a bus there is nobody to ask: `done` runs inside this very call. On the other path
    // it runs later from the event loop, so a caller must cope with both.
    if (!bus_.isConnected()) {
        setAuthorization(ChallengeNotificationAuthorization::denied);
        if (done)
            done();
        return;
    }
    const QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(service),
        QString::fromLatin1(path), QString::fromLatin1(interface), QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, answerTimeoutMs), this);
    QPointer<ChallengeNotifier> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [self, watcher, done = std::move(done)]() {
        watcher->deleteLater();
        if (!self)
            return;
        // An error reply and a timeout after answerTimeoutMs both arrive as isError(), so a silent
        // service ends as denied. What the capabilities are is not looked at; any answer is
        // enough.
        self->setAuthorization(watcher->isError() ? ChallengeNotificationAuthorization::denied
                                                  : ChallengeNotificationAuthorization::authorized);
        if (done)
            done();
    });
}

void ChallengeNotifier::registerShareCategory(const QString& title)
{
    if (registeredShareTitle_ == title)
        return;
    registeredShareTitle_ = title;
}

ChallengeNotifier::Content ChallengeNotifier::content(
    ChallengeNotificationKind kind, const ChallengeProgress& progress, const ChallengeFormat& format)
{
    const Localizer& text = format.localizer();
    const ChallengeDefinition& definition = progress.challenge.definition;
    const QString month = format.monthOf(progress.challenge.month);
    const std::optional<UIString> nameEntry = ChallengeFormat::name(definition.nameID, definition.metric);
    const QString name = nameEntry ? text(*nameEntry) : QString();
    // Today is not a day to spare: with daysLeft 5 the figure is 4, and on the last day (1) or
    // after it stays 0.
    const int64_t spare = std::max<int64_t>(progress.daysLeft - 1, 0);
    // The days to spare are the month's days after the one the goal was
    // reached on, as the Challenges page, the month's sheet and its card say
    // them: a notice posted a day or more later (the goal reached at night,
    // or while Stridelog was not running) tells the same figure, not the
    // days left on the day it is posted.
    int64_t spareAfterDone = spare;
    // For example, a goal reached on the 25th of a 30-day month leaves 5 days, whatever day this
    // runs. Without a reached day, or with one outside this month, the count from daysLeft stands.
    if (progress.baseReachedDay && progress.challenge.month.contains(*progress.baseReachedDay))
        spareAfterDone = std::max<int64_t>(
            ChallengeEngine::daysInMonth(progress.challenge.month, format.calendar()) - progress.baseReachedDay->day(), 0);
    // The whole target and the targets of the parts must come from the same level, or a mixed
    // challenge's phrase would combine base and stretch amounts.
    auto phraseFor = [&](bool stretch) {
        std::map<ChallengeMetric, double> parts;
        for (const auto& [metric, targets] : progress.partTargets)
            parts[metric] = stretch ? targets.stretch : targets.base;
        return format.phrase(progress.challenge, stretch ? progress.targets.stretch : progress.targets.base, parts);
    };
    using K = ChallengeNotificationKind;
    namespace S = ChallengeStrings;
    switch (kind) {
    case K::monthStart:
        return { text(S::notifyStartTitle, { month }), text(S::notifyStartBody, { name, phraseFor(false) }), false };
    case K::reached:
        // Zero days to spare gets a sentence of its own, so no text has to say "0 days".
        if (spareAfterDone > 0)
            return { text(S::notifyReachedTitle, { month }),
                text(S::notifyReachedBody,
                    { name, phraseFor(false), text(S::notifyReachedSpare, {}, spareAfterDone), month }),
                true };
        return { text(S::notifyReachedTitle, { month }),
            text(S::notifyReachedBodyLastDay, { name, phraseFor(false), month }), true };
    case K::stretchReached:
        return { text(S::notifyStretchTitle, { month }), text(S::notifyStretchBody, { name, phraseFor(true), month }),
            true };
    case K::almost: {
        const QString percent = format.percent(ChallengeFormat::wholePercent(progress.fractionOfBase));
        const QString days
            = progress.daysLeft - 1 > 0 ? text(S::stripDaysLeft, {}, spare) : text(S::stripLastDay);
        return { text(S::notifyAlmostTitle, { month }), text(S::notifyAlmostBody, { name, percent, days }), false };
    }
    }
    return {};
}

std::optional<QString> ChallengeNotifier::stampAttachment(
    const MonthKey& month, const QString& challengeID, const ChallengeFormat& format) const
{
    const QImage picture = StampPicture::render(month, challengeID, format);
    if (picture.isNull())
        return std::nullopt;
    // Private, with every folder above it that is made here.
    if (!makePrivateFolder(pictureFolder_))
        return std::nullopt;
    // The random part of the name gives each notification its own file. The reached and the
    // stretch notification of one month can be open together, and closing one deletes its picture
    // without taking the other's.
    const QString file = QDir(pictureFolder_).filePath(QStringLiteral("stamp-%1-%2.png")
                                                           .arg(month.string(),
                                                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and puts it under the final name at commit(), so the
    // service cannot be handed a half-written PNG. The conditions run in order: a failed open or
    // save means commit() is not tried.
    if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit()) {
        out.cancelWriting();
        QFile::remove(file);
        return std::nullopt;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

void ChallengeNotifier::post(const std::vector<ChallengeNotification>& due, const ChallengeProgress& progress,
    const ChallengeFormat& format, std::function<void(const ChallengeNotification&)> accepted)
{
    if (authorization_ != ChallengeNotificationAuthorization::authorized || due.empty() || !bus_.isConnected())
        return;
    // Must come before the loop, because postOne() reads the stored title for its share button.
    // Setting it on each post lets a change of language reach the next notification.
    registerShareCategory(format.localizer()(ChallengeStrings::notifyShareAction));
    for (const ChallengeNotification& notification : due)
        postOne(notification, progress, format, accepted);
}

void ChallengeNotifier::postOne(const ChallengeNotification& notification, const ChallengeProgress& progress,
    const ChallengeFormat& format, std::function<void(const ChallengeNotification&)> accepted)
{
    const QString id = notification.id();
    // The identifier is blocked only while an answer is awaited. After that the caller, told
    // through `accepted`, has to keep it out of the next `due` list.
    if (inFlight_.contains(id))
        return;
    const Content text = content(notification.kind, progress, format);
    // The list is flat, key then label. "default" stands for a click on the notification itself,
    // so its label is left empty.
    QStringList actions { QString::fromLatin1(defaultAction), QString() };
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.orvoworks.stridelog"));
    hints.insert(QStringLiteral("x-stridelog-thread"), QString::fromLatin1(threadID));
    hints.insert(QStringLiteral("x-stridelog-month"), notification.month.string());
    hints.insert(QStringLiteral("x-stridelog-id"), id);
    if (text.share) {
        actions << QString::fromLatin1(shareAction) << registeredShareTitle_.value_or(QString());
        hints.insert(QStringLiteral("x-stridelog-category"), QString::fromLatin1(categoryID));
    }
    const bool stamp = notification.kind == ChallengeNotificationKind::reached
        || notification.kind == ChallengeNotificationKind::stretchReached;
    QString picture;
    if (stamp) {
        hints.insert(QStringLiteral("x-stridelog-stamp"), true);
        // A missing picture does not hold the notification back. `stamp` stays true as well, so a
        // click still leads to the stamps.
        if (const std::optional<QString> file = stampAttachment(notification.month, progress.challenge.id, format)) {
            picture = *file;
            hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(picture).toString());
        }
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QStringLiteral("Notify"));
    // The order and exact types are those of the Notify signature; the casts keep uint and int on
    // the wire. 0 replaces no earlier notification, and -1 leaves the display time to the service.
    message << QStringLiteral("Stridelog") << uint(0) << QStringLiteral("com.orvoworks.stridelog") << text.title
            << text.body << actions << hints << int(-1);
    inFlight_.insert(id);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, answerTimeoutMs), this);
    QPointer<ChallengeNotifier> self(this);
    const MonthKey month = notification.month;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [self, watcher, notification, picture, stamp, month, accepted = std::move(accepted)]() {
            watcher->deleteLater();
            QDBusPendingReply<uint> reply = *watcher;
            if (!self) {
                if (!picture.isEmpty())
                    QFile::remove(picture);
                return;
            }
            self->inFlight_.remove(notification.id());
            if (reply.isError()) {
                // Not shown: the picture goes, and the notification stays due.
                if (!picture.isEmpty())
                    QFile::remove(picture);
                return;
            }
            // Stored before `accepted` runs, so the entry already exists when the caller hears of
            // it.
            self->shown_.insert(reply.value(), Shown { month, stamp, picture });
            if (accepted)
                accepted(notification);
        });
}

void ChallengeNotifier::handleResponse(const QString& action, const std::optional<QString>& month, bool stamp)
{
    // With "2027-11" and a stamp, a click on the notification opens the stamps of 2027. A month
    // that is absent or cannot be read turns that click into the Challenges page, while the share
    // action then gives no route at all.
    const std::optional<MonthKey> key = month ? MonthKey::fromString(*month) : std::nullopt;
    std::optional<Route> route;
    if (action == QLatin1String(shareAction) && key)
        route = Route::shareSheet(ShareCardType::challenge(*key));
    else if (action == QLatin1String(defaultAction) && stamp && key)
        route = Route::openStamps(static_cast<int>(key->year()));
    else if (action == QLatin1String(defaultAction))
        route = Route::openChallenges();
    if (route)
        deliver(*route);
}

void ChallengeNotifier::deliver(const Route& route)
{
    if (onRoute_)
        onRoute_(route);
    else
        pendingRoutes_.push_back(route);
}

void ChallengeNotifier::flushPendingRoutes()
{
    if (!onRoute_)
        return;
    // The queue is emptied before the handler runs, so the loop walks a list that the handler's
    // calls back into this object cannot change. setOnRoute() does not flush by itself; call this
    // after it, or the waiting routes stay behind.
    std::vector<Route> routes;
    routes.swap(pendingRoutes_);
    for (const Route& route : routes)
        onRoute_(route);
}

void ChallengeNotifier::openNotificationSettings()
{
    deliver(Route::openSettings(SettingsPane::general));
}

void ChallengeNotifier::onActionInvoked(uint id, const QString& action)
{
    const auto found = shown_.constFind(id);
    // The entry is kept after an action and goes when the notification closes.
    if (found == shown_.constEnd())
        return; // another program's notification, or one of an earlier run
    handleResponse(action, found->month.string(), found->stamp);
}

void ChallengeNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    const auto found = shown_.constFind(id);
    if (found == shown_.constEnd())
        return;
    if (!found->picture.isEmpty())
        QFile::remove(found->picture);
    shown_.erase(found);
}

} // namespace stridelog
