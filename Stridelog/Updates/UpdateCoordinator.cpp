/*
 * Turns an updater's reports into one update state that the interface reads and watches. The
 * constructor settles eligibility and loads the stored choices and receipt; start() then creates
 * the updater, adopts its values and connects its signals. From there, reports pass through
 * apply(), which replaces the state and announces it only if it differs, while user actions pass
 * the other way to the updater. An issue found at construction keeps the updater from being
 * created, so checks and installs then do nothing.
 */
#include "Stridelog/Updates/UpdateCoordinator.h"

#include "Platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

namespace stridelog {

namespace {

// No error and an error without a code both give none here, which is why cycleFinished also gets
// has_value().
std::optional<int> codeOf(const std::optional<UpdaterError>& error)
{
    return error ? error->code : std::nullopt;
}

} // namespace

UpdateCoordinator::UpdateCoordinator(Inputs inputs, QObject* parent)
    : DirectUpdateControlling(parent)
    , m_inputs(std::move(inputs))
    , m_state(AppUpdateState::idle())
{
    std::optional<QUrl> feed;
    // Blank text and an address that strict parsing rejects both count as no feed, so evaluate()
    // sees one case for them.
    if (!m_inputs.feedURL.trimmed().isEmpty()) {
        const QUrl url(m_inputs.feedURL.trimmed(), QUrl::StrictMode);
        if (url.isValid())
            feed = url;
    }
    std::optional<QString> key;
    if (!m_inputs.publicKey.isEmpty())
        key = m_inputs.publicKey;
    m_issue = UpdateEligibility::evaluate(m_inputs.location, m_inputs.environment, feed, key, false,
        m_inputs.isInstalled);
    // Set without a signal, as nothing can be connected yet to an object still under construction.
    if (m_issue)
        m_state = AppUpdateState::unavailable(*m_issue);
    // Without settings the member defaults stand (checks on, installs off) and no receipt is
    // looked for.
    if (m_inputs.settings) {
        m_automaticChecks = m_inputs.settings
                                ->value(QLatin1String(UpdateKeys::automaticChecks), UpdateKeys::automaticChecksDefault)
                                .toBool();
        m_automaticInstalls
            = m_inputs.settings
                  ->value(QLatin1String(UpdateKeys::automaticDownloads), UpdateKeys::automaticDownloadsDefault)
                  .toBool();
        m_lastCompletedUpdate = takeOverReceipt(*m_inputs.settings, m_inputs.version, m_inputs.build);
    }
}

UpdateCoordinator::~UpdateCoordinator() = default;

void UpdateCoordinator::start()
{
    if (m_hasStarted)
        return;
    // Set before the steps that can fail, so a start that fails or gets no updater is not retried
    // by a later call.
    m_hasStarted = true;
    if (m_issue) {
        // Information, which this category keeps out of a terminal unless
        // asked for: a build without an update feed is no news to a user.
        qCInfo(log::updates(), "updater inert: %s", qUtf8Printable(UpdateIssues::code(*m_issue)));
        return;
    }
    if (!m_inputs.makeUpdater)
        return;
    m_updater = m_inputs.makeUpdater();
    if (!m_updater)
        return;
    UpdaterError error;
    // On failure the updater object stays but its signals are not connected: m_canCheckForUpdates
    // remains false, so checkNow() does nothing, while the two choices still go to the updater.
    if (!m_updater->start(&error)) {
        apply(UpdaterEvent::startFailed());
        const QString code = error.code ? QString::number(*error.code) : QStringLiteral("-");
        qCCritical(log::updates(), "updater did not start: %s", qUtf8Printable(code));
        return;
    }
    // From here the updater's own choices win over those read from the settings. If the settings
    // gave checks on and the updater says off, the member turns false and the signal fires once.
    const bool checks = m_updater->automaticallyChecksForUpdates();
    if (checks != m_automaticChecks) {
        m_automaticChecks = checks;
        Q_EMIT automaticallyChecksForUpdatesChanged();
    }
    const bool installs = m_updater->automaticallyDownloadsUpdates();
    if (installs != m_automaticInstalls) {
        m_automaticInstalls = installs;
        Q_EMIT automaticallyInstallsUpdatesChanged();
    }
    setLastCheckedAt(m_updater->lastUpdateCheckDate());
    // connectUpdater() reads the can-check flag once itself, because a change announced during
    // start() came before the connection.
    connectUpdater();
    apply(UpdaterEvent::started(m_lastCheckedAt));
}

void UpdateCoordinator::connectUpdater()
{
    SoftwareUpdater* updater = m_updater.get();
    // The flag lags its report by one turn of the main loop, the initial
    // value included, so that a report never re-enters a caller.
    const auto report = [this](bool can) {
        QPointer<UpdateCoordinator> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, can] {
                if (self)
                    self->setCanCheck(can);
            },
            Qt::QueuedConnection);
    };
    report(updater->canCheckForUpdates());
    connect(updater, &SoftwareUpdater::canCheckForUpdatesChanged, this, report);
    connect(updater, &SoftwareUpdater::didFinishLoadingFeed, this, [this] {
        // A scheduled check shows as checking too, but only from idle.
        if (m_state.kind() == AppUpdateState::Kind::idle)
            apply(UpdaterEvent::checkStarted());
    });
    connect(updater, &SoftwareUpdater::didFindValidUpdate, this,
        [this](const UpdateItem& item) { apply(UpdaterEvent::foundUpdate(item.displayVersion)); });
    connect(updater, &SoftwareUpdater::didNotFindUpdate, this, [this] {
        refreshLastChecked();
        // The event takes the current time rather than the updater's date, which can be absent.
        apply(UpdaterEvent::noUpdate(m_inputs.now()));
    });
    connect(updater, &SoftwareUpdater::willDownloadUpdate, this, [this] { apply(UpdaterEvent::downloadStarted()); });
    connect(updater, &SoftwareUpdater::didDownloadUpdate, this, [this] { apply(UpdaterEvent::downloaded()); });
    connect(updater, &SoftwareUpdater::failedToDownloadUpdate, this,
        [this](const UpdaterError& error) { apply(UpdaterEvent::downloadFailed(error.code)); });
    connect(updater, &SoftwareUpdater::userDidCancelDownload, this, [this] {
        refreshLastChecked();
        apply(UpdaterEvent::cancelled(m_lastCheckedAt));
    });
    connect(updater, &SoftwareUpdater::didAbort, this, [this](const UpdaterError& error) {
        refreshLastChecked();
        apply(UpdaterEvent::aborted(error.code, m_inputs.now(), m_lastCheckedAt));
    });
    connect(updater, &SoftwareUpdater::willInstallUpdateOnQuit, this,
        [this](const UpdateItem& item, const std::function<void()>& installNow) {
            // Version and action are in place before the state changes, so a slot on
            // updateStateChanged can read the one and run the other through installNow(). A later
            // report replaces both.
            setPendingInstallVersion(item.displayVersion);
            m_immediateInstall = installNow;
            apply(UpdaterEvent::downloaded());
        });
    // The receipt is written before the install, by the copy about to be replaced; the next launch
    // reads it in the constructor.
    connect(updater, &SoftwareUpdater::willInstallUpdate, this, [this](const UpdateItem& item) {
        if (m_inputs.settings)
            writeReceipt(*m_inputs.settings, item);
    });
    connect(updater, &SoftwareUpdater::didFinishUpdateCycle, this,
        [this](const std::optional<UpdaterError>& error) {
            refreshLastChecked();
            apply(UpdaterEvent::cycleFinished(error.has_value(), codeOf(error), m_inputs.now(), m_lastCheckedAt));
        });
}

void UpdateCoordinator::apply(const UpdaterEvent& event)
{
    const AppUpdateState next = m_state.applying(event);
    if (next == m_state)
        return;
    m_state = next;
    Q_EMIT updateStateChanged();
}

void UpdateCoordinator::refreshLastChecked()
{
    if (!m_updater)
        return;
    // An updater that has no date leaves the known one alone; only start() can pass an empty date
    // on.
    if (const std::optional<Instant> date = m_updater->lastUpdateCheckDate())
        setLastCheckedAt(date);
}

void UpdateCoordinator::setLastCheckedAt(std::optional<Instant> at)
{
    if (m_lastCheckedAt == at)
        return;
    m_lastCheckedAt = at;
    Q_EMIT lastCheckedAtChanged();
}

void UpdateCoordinator::setCanCheck(bool can)
{
    if (m_canCheckForUpdates == can)
        return;
    m_canCheckForUpdates = can;
    Q_EMIT canCheckForUpdatesChanged();
}

void UpdateCoordinator::setPendingInstallVersion(const QString& version)
{
    if (m_pendingInstallVersion == version)
        return;
    m_pendingInstallVersion = version;
    Q_EMIT pendingInstallVersionChanged();
}

void UpdateCoordinator::checkNow()
{
    // The flag arrives through the event queue, so a call made straight after start() still finds
    // it false and is dropped.
    if (!m_updater || !m_canCheckForUpdates || !m_state.canCheckNow())
        return;
    // The state turns to checking first, because an updater that reports within checkForUpdates()
    // would otherwise have its result overwritten.
    apply(UpdaterEvent::checkStarted());
    m_updater->checkForUpdates();
}

void UpdateCoordinator::applicationWillTerminate()
{
    if (m_updater)
        m_updater->applicationWillTerminate();
}

void UpdateCoordinator::installNow()
{
    if (!m_immediateInstall)
        return;
    // Taken out and cleared before the call, so a second installNow() does nothing even from
    // within the action, and an action stored while this one runs is kept. The explicit null
    // matters, as a moved-from std::function has no specified content.
    const std::function<void()> action = std::move(m_immediateInstall);
    m_immediateInstall = nullptr;
    action();
}

void UpdateCoordinator::setAutomaticallyChecksForUpdates(bool on)
{
    if (on != m_automaticChecks) {
        m_automaticChecks = on;
        Q_EMIT automaticallyChecksForUpdatesChanged();
    }
    // The choice is passed on even when unchanged. With an updater nothing is written here; the
    // settings are used only when there is none, such as before start() or in an ineligible copy.
    if (m_updater)
        m_updater->setAutomaticallyChecksForUpdates(on);
    else if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(UpdateKeys::automaticChecks), on);
}

// What this control calls installing is the updater's download choice, kept under the
// automaticDownloads key.
void UpdateCoordinator::setAutomaticallyInstallsUpdates(bool on)
{
    if (on != m_automaticInstalls) {
        m_automaticInstalls = on;
        Q_EMIT automaticallyInstallsUpdatesChanged();
    }
    if (m_updater)
        m_updater->setAutomaticallyDownloadsUpdates(on);
    else if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(UpdateKeys::automaticDownloads), on);
}

void UpdateCoordinator::writeReceipt(QSettings& settings, const UpdateItem& item)
{
    const QJsonObject receipt { { QStringLiteral("version"), item.displayVersion },
        { QStringLiteral("build"), item.build } };
    // Stored as text such as {"build":"121","version":"1.5"}, since takeOverReceipt() accepts only
    // a string.
    settings.setValue(QLatin1String(UpdateKeys::receipt),
        QString::fromUtf8(QJsonDocument(receipt).toJson(QJsonDocument::Compact)));
    // Written out now, because the install may end this process before QSettings saves by itself.
    settings.sync();
}

std::optional<UpdateReceipt> UpdateCoordinator::takeOverReceipt(
    QSettings& settings, const QString& runningVersion, const QString& runningBuild)
{
    const QVariant stored = settings.value(QLatin1String(UpdateKeys::receipt));
    if (!stored.isValid() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!it->isString())
            return std::nullopt;
    // Consumed by the first launch that reads it, whatever follows.
    settings.remove(QLatin1String(UpdateKeys::receipt));
    settings.sync();
    const QJsonValue build = object.value(QStringLiteral("build"));
    // With build 121 in the receipt and 121 running, the update is named; with 120 still running
    // it is not, though the receipt is already gone. The version returned is the running one, not
    // the one in the receipt.
    if (!build.isString() || build.toString() != runningBuild || runningBuild.isEmpty() || runningVersion.isEmpty())
        return std::nullopt;
    return UpdateReceipt { runningVersion, build.toString() };
}

} // namespace stridelog
