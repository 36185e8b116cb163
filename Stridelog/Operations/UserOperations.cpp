// The operations of the composition root that the user sets off, directly or
// through the launch's checks: keyboard counting, open at login, the
// store-health alerts, what's new, language and units, pause, erase,
// keyboard-count deletion and CSV export. Main thread.
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Routing/DesktopOpener.h"
#include "Stridelog/App/QtTranslations.h"
#include "Stridelog/Root/UnsavedAtQuit.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "Stridelog/Share/ShareHost.h"
#include "Stridelog/SupportKit/StridelogCore.h"


#include "ActivityModel/Calendar/TimeSource.h"
#include "Stridelog/App/AppLog.h"
#include "Stridelog/Keyboard/InputMonitoringGuide.h"
#include "OdometerPlatform/KeyboardCaptureMonitor.h"
#include "OdometerStore/OdometerStore.h"
#include "AppGroup/Naming/StoreNaming.h"
#include "Platform/Async.h"
#include "Platform/DesktopLocale.h"
#include "Platform/Log.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsDefaults.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogUI/Foundation/StoreHealthStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Settings/AppLanguageController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace stridelog {

namespace {

using Reason = WidgetReloadPolicy::Reason;

inline constexpr const char* whatsNewLastSeenKey = "WhatsNewLastSeenVersion";

QCoro::Task<void> updateWidget(std::shared_ptr<OdometerEngine> engine, Reason reason)
{
    auto update = [engine, reason]() -> QCoro::Task<void> {
        engine->updateWidget(reason);
        co_return;
    };
    QCoro::Task<void> updating = async::call(*engine, update);
    co_await std::move(updating);
}

QCoro::Task<LiveSnapshot> engineSnapshot(std::shared_ptr<OdometerEngine> engine)
{
    auto make = [engine]() -> QCoro::Task<LiveSnapshot> { co_return engine->makeSnapshot(); };
    QCoro::Task<LiveSnapshot> making = async::call(*engine, make);
    LiveSnapshot snapshot = co_await std::move(making);
    co_return snapshot;
}

DayKey today(const TimeSource& time)
{
    return DayKey(time.now(), Calendar(TimeZone::current()));
}

} // namespace

// --- Keyboard counting.

QCoro::Task<std::vector<KeyboardEffect>> AppEnvironment::setKeyboardCounting(KeyboardEvent event)
{
    // After every await below: a root that shut down meanwhile (or has gone)
    // is not touched again.
    const Running running = this->running();
    if (!running)
        co_return std::vector<KeyboardEffect> {};
    const bool wasOn = m_live->snapshot() && m_live->snapshot()->keyboard.isCounting();
    std::shared_ptr<OdometerEngine> engine = m_engine;
    // A session that hides key presses from every program (a Wayland
    // desktop's X server, one without XInput 2.2) never grants a request: it
    // ends at once, so nothing says "Checking" about an answer already known.
    const bool keysHidden = !m_inputReadability.keys;
    auto handle = [engine, event, keysHidden]() -> QCoro::Task<std::vector<KeyboardEffect>> {
        std::vector<KeyboardEffect> effects = engine->handleKeyboardEvent(event);
        if (keysHidden && engine->keyboardState() == KeyboardPermissionState::requesting()) {
            const std::vector<KeyboardEffect> ended = engine->handleKeyboardEvent(KeyboardEvent::pollTimeout());
            effects.insert(effects.end(), ended.begin(), ended.end());
        }
        co_return effects;
    };
    QCoro::Task<std::vector<KeyboardEffect>> handling = async::call(*engine, handle);
    std::vector<KeyboardEffect> effects = co_await std::move(handling);
    if (!running)
        co_return effects;
    QCoro::Task<LiveSnapshot> making = engineSnapshot(engine);
    const LiveSnapshot snapshot = co_await std::move(making);
    if (!running)
        co_return effects;
    const KeyboardPermissionState state = snapshot.keyboard;
    applyKeyboardEffects(effects, state);

    using Case = KeyboardPermissionState::Case;
    const bool setting = m_settings->value(SettingKeys::keyboardCountingEnabled);
    if ((state.kind() == Case::on || state.kind() == Case::requesting) && !setting)
        m_settings->set(true, SettingKeys::keyboardCountingEnabled);
    else if (state.kind() == Case::off && setting)
        m_settings->set(false, SettingKeys::keyboardCountingEnabled);

    if (state.kind() == Case::on) {
        if (!m_settings->value(SettingKeys::keyboardCountingSince))
            m_settings->set(std::optional<Instant>(m_time->now()), SettingKeys::keyboardCountingSince);
        if (!wasOn) {
            trackUsage(UsageEvents::keyboardToggled(true));
            QCoro::Task<void> updating = updateWidget(engine, Reason::keyboardToggled);
            co_await std::move(updating);
        }
    } else if (wasOn) {
        trackUsage(UsageEvents::keyboardToggled(false));
        QCoro::Task<void> updating = updateWidget(engine, Reason::keyboardToggled);
        co_await std::move(updating);
    }
    co_return effects;
}

void AppEnvironment::applyKeyboardEffects(const std::vector<KeyboardEffect>& effects, KeyboardPermissionState state)
{
    const auto has = [&effects](KeyboardEffect effect) {
        return std::find(effects.begin(), effects.end(), effect) != effects.end();
    };
    bool opened = false;
    if (m_inputMonitoringGuide) {
        using Case = KeyboardPermissionState::Case;
        // Asked for now: the guide shows while the answer is awaited, and
        // where the session refused at once, it says how to reach one that
        // lets key presses be read.
        const bool asked = has(KeyboardEffect::openSystemSettings) || has(KeyboardEffect::callRequest);
        if (asked && (state.kind() == Case::requesting || state.kind() == Case::denied)) {
            const bool opens = has(KeyboardEffect::openSystemSettings);
            m_inputMonitoringGuide->open(
                opens ? std::optional<QUrl>(InputMonitoringGuide::inputMonitoringPane()) : std::nullopt, m_localizer);
            opened = opens && m_inputMonitoringGuide->controller();
        } else if (state.kind() != Case::on && state.kind() != Case::requesting) {
            // Counting on: the guide sees the grant in the keyboard state.
            m_inputMonitoringGuide->close();
        }
    }
    // There is no system pane that grants key input here: the route opens
    // the application's own explanation instead, unless the guide took it.
    if (has(KeyboardEffect::openSystemSettings) && !opened)
        m_router->route(Route::openSystemSettings(SystemSettingsPane::inputMonitoring));
}

KeyboardActions AppEnvironment::keyboardActions()
{
    QPointer<AppEnvironment> root(this);
    KeyboardActions actions;
    actions.send = [root](KeyboardEvent event) -> QCoro::Task<std::vector<KeyboardEffect>> {
        if (!root)
            co_return std::vector<KeyboardEffect> {};
        // Sent as the views give it: turning on from a view says "not yet
        // granted", so the consent always comes first. Key input is always
        // readable in an X11 session, and answering that here would skip
        // the consent altogether.
        QCoro::Task<std::vector<KeyboardEffect>> handling = root->setKeyboardCounting(event);
        std::vector<KeyboardEffect> effects = co_await std::move(handling);
        co_return effects;
    };
    actions.deleteCounts = [root]() -> QCoro::Task<bool> {
        if (!root)
            co_return false;
        try {
            QCoro::Task<void> deleting = root->deleteKeyboardCounts();
            co_await std::move(deleting);
        } catch (const std::exception& error) {
            qCCritical(appLog(), "delete keyboard counts: %s", error.what());
            co_return false;
        }
        co_return true;
    };
    return actions;
}

void AppEnvironment::followApplicationState()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return;
    connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationBecameActive();
    });
}

void AppEnvironment::applicationBecameActive()
{
    if (m_shutDown)
        return;
    qCDebug(appLog(), "application active");
    syncLoginItemIntent();
    // Runs by itself; it ends at its next resume once the root shuts down.
    QCoro::Task<void> refreshing = refreshOnActivation();
    Q_UNUSED(refreshing);
}

QCoro::Task<void> AppEnvironment::refreshOnActivation()
{
    if (!running())
        co_return;
    reloadChallenges(ReloadReason::didBecomeActive);
    if (!m_keyboardPermission)
        co_return;
    const bool granted = m_keyboardPermission->preflight();
    QCoro::Task<std::vector<KeyboardEffect>> handling = setKeyboardCounting(KeyboardEvent::appActivated(granted));
    co_await std::move(handling);
}

// --- Open at login.

void AppEnvironment::syncLoginItemIntent()
{
    const bool on = m_services.loginItem->status() == LoginItemStatus::enabled;
    if (m_settings->value(SettingKeys::launchAtLoginIntent) != on)
        m_settings->set(on, SettingKeys::launchAtLoginIntent);
}

void AppEnvironment::evaluateLoginHint()
{
    setShowsLoginHint(OneTimeHints::showsLoginHint(m_settings->value(SettingKeys::hasLaunchedBefore),
        m_settings->value(SettingKeys::onboardingCompleted), m_settings->value(SettingKeys::launchAtLoginIntent),
        m_settings->value(SettingKeys::loginHintShown)));
    m_settings->set(true, SettingKeys::hasLaunchedBefore);
}

void AppEnvironment::acceptLoginHint()
{
    m_settings->set(true, SettingKeys::loginHintShown);
    setShowsLoginHint(false);
    const LoginItemOutcome outcome = m_services.loginItem->set(true);
    m_settings->set(outcome == LoginItemOutcome::enabled, SettingKeys::launchAtLoginIntent);
    if (outcome == LoginItemOutcome::needsApproval)
        showLoginApprovalAlert();
}

void AppEnvironment::setLoginItem(bool on)
{
    const LoginItemOutcome outcome = m_services.loginItem->set(on);
    m_settings->set(outcome == LoginItemOutcome::enabled, SettingKeys::launchAtLoginIntent);
    if (on && outcome == LoginItemOutcome::needsApproval)
        showLoginApprovalAlert();
}

void AppEnvironment::showLoginApprovalAlert()
{
    const int chosen = presentAlert(AlertRequest { AlertRequest::Style::informational,
        m_localizer(UIStrings::Errors::loginTitle), m_localizer(UIStrings::Errors::loginMessage),
        QStringList { m_localizer(UIStrings::Common::buttonOpenSystemSettings), m_localizer(UIStrings::Common::buttonOk) } });
    if (chosen == 0)
        m_router->route(Route::openSystemSettings(SystemSettingsPane::loginItems));
}

// --- Store health at launch.

void AppEnvironment::showRestoredAlert(const CorruptionNotice& notice)
{
    // The backup is named for its day: "yesterday's" only when it is.
    const Calendar& calendar = m_live->calendar();
    const std::optional<DayKey> day = notice.day();
    const std::optional<DayKey> yesterday = DayKey(m_time->now(), calendar).adding(-1, calendar);
    if (!day || day == yesterday) {
        showAlert(UIStrings::Errors::storeRestoredTitle, UIStrings::Errors::storeRestoredMessage);
        return;
    }
    presentAlert(AlertRequest { AlertRequest::Style::informational, m_localizer(UIStrings::Errors::storeRestoredTitle),
        m_localizer(UIStrings::Errors::storeRestoredDayMessage, { WindowText::longDate(*day, calendar, m_live->locale()) }),
        QStringList { m_localizer(UIStrings::Common::buttonOk) } });
}

QCoro::Task<void> AppEnvironment::presentStoreHealthAlerts()
{
    const Running running = this->running();
    std::shared_ptr<OdometerStore> store = m_store;
    QCoro::Task<StoreHealth> reading = store->health();
    const StoreHealth health = co_await std::move(reading);
    if (!running)
        co_return;
    int64_t salvageLeftOut = 0;
    SalvageLoss salvageLoss = SalvageLoss::none;
    bool salvagedLog = false;
    if (health.corruptionNotice && health.corruptionNotice->kind() == CorruptionNotice::Case::salvaged) {
        try {
            QCoro::Task<int64_t> reading = store->salvageLeftOut();
            salvageLeftOut = co_await std::move(reading);
        } catch (...) {
        }
        if (!running)
            co_return;
        try {
            QCoro::Task<SalvageLoss> reading = store->salvageLoss();
            salvageLoss = co_await std::move(reading);
        } catch (...) {
        }
        if (!running)
            co_return;
        try {
            QCoro::Task<bool> reading = store->salvagedLog();
            salvagedLog = co_await std::move(reading);
        } catch (...) {
        }
        if (!running)
            co_return;
    }
    if (const std::optional<CorruptionNotice> notice = health.corruptionNotice) {
        // The flag stands for the notice the store holds now: once shown it
        // is not shown again while the store still holds it (its removal
        // failed), and it is lowered as soon as the store holds none, so a
        // later repair is shown too.
        if (!m_settings->value(SettingKeys::corruptionNoticeShown)) {
            switch (notice->kind()) {
            case CorruptionNotice::Case::restored:
                showRestoredAlert(*notice);
                break;
            case CorruptionNotice::Case::salvaged:
                // Part of the file did not read: counts are missing when the
                // repair knows rows were not given back, and may be missing
                // when it cannot tell.
                if (salvagedLog && salvageLoss != SalvageLoss::none) {
                    // Only the log of the last writes was damaged: the
                    // counts lost are those it held.
                    showAlert(UIStrings::Errors::storeSalvagedTitle,
                        salvageLoss == SalvageLoss::known ? UIStrings::Errors::storeLogMissingMessage
                                                          : UIStrings::Errors::storeLogMaybeMissingMessage);
                } else if (salvageLoss == SalvageLoss::known) {
                    showAlert(UIStrings::Errors::storeSalvagedTitle, UIStrings::Errors::storeSalvagedMissingMessage);
                } else if (salvageLoss == SalvageLoss::possible) {
                    showAlert(UIStrings::Errors::storeSalvagedTitle, UIStrings::Errors::storeSalvagedMaybeMissingMessage);
                } else if (const int64_t leftOut = salvageLeftOut; leftOut > 0) {
                    presentAlert(AlertRequest { AlertRequest::Style::informational,
                        m_localizer(UIStrings::Errors::storeSalvagedTitle),
                        m_localizer(UIStrings::Errors::storeSalvagedLeftOutMessage, {}, leftOut),
                        QStringList { m_localizer(UIStrings::Common::buttonOk) } });
                } else {
                    showAlert(UIStrings::Errors::storeSalvagedTitle, UIStrings::Errors::storeSalvagedMessage);
                }
                break;
            case CorruptionNotice::Case::fresh:
                showAlert(UIStrings::Errors::storeFreshTitle, UIStrings::Errors::storeFreshMessage);
                break;
            }
            m_settings->set(true, SettingKeys::corruptionNoticeShown);
        }
        bool cleared = true;
        try {
            QCoro::Task<void> clearing = store->clearCorruptionNotice();
            co_await std::move(clearing);
        } catch (...) {
            cleared = false;
        }
        if (!running)
            co_return;
        if (cleared)
            m_settings->set(false, SettingKeys::corruptionNoticeShown);
    } else if (m_settings->value(SettingKeys::corruptionNoticeShown)) {
        m_settings->set(false, SettingKeys::corruptionNoticeShown);
    }
    if (health.readOnlyNewerSchema)
        showAlert(UIStrings::Errors::storeNewerTitle, UIStrings::Errors::storeNewerMessage);
    // Every kind of count the quit could not store is told, scroll and key
    // presses too.
    if (const std::optional<UnsavedAtQuit> unsaved = UnsavedAtQuit::take(unsavedNoteFolders());
        unsaved && unsaved->anyLost()) {
        const Locale locale = m_live->locale();
        const UIString* message = &UIStrings::Errors::storeUnsavedMessage;
        switch (unsaved->why) {
        case UnsavedAtQuit::Why::writeFailed:
            break;
        case UnsavedAtQuit::Why::writeProtected:
            message = &UIStrings::Errors::storeUnsavedInMemoryMessage;
            break;
        case UnsavedAtQuit::Why::notAFile:
            message = &UIStrings::Errors::storeUnsavedNotFileMessage;
            break;
        case UnsavedAtQuit::Why::newerVersion:
            message = &UIStrings::Errors::storeUnsavedNewerMessage;
            break;
        }
        const Totals& lost = unsaved->lost;
        // A loss under one small unit reads "less than 1 ft", never "0 ft".
        const auto lostDistance = [&](double metres) {
            const Units units = m_live->units();
            const DistanceFormat::Parts parts = DistanceFormat::totalParts(metres, units, locale);
            if (parts != DistanceFormat::totalParts(0, units, locale))
                return parts.string();
            const double one = units == Units::metric ? 1.0 : metresPerFoot;
            return m_localizer(UIStrings::Errors::storeUnsavedLessThan,
                { DistanceFormat::totalParts(one, units, locale).string() });
        };
        QStringList kinds;
        if (lost.distanceM > 0)
            kinds << m_localizer(UIStrings::Errors::storeUnsavedDistance, { lostDistance(lost.distanceM) });
        if (const int64_t clicks = lost.clicks.total(); clicks > 0)
            kinds << m_localizer(UIStrings::Errors::storeUnsavedClicks, { NumberText::count(clicks, locale) }, clicks);
        if (lost.scrollM > 0)
            kinds << m_localizer(UIStrings::Errors::storeUnsavedScroll, { lostDistance(lost.scrollM) });
        if (const int64_t keys = lost.keyPresses.value_or(0); keys > 0)
            kinds << m_localizer(UIStrings::Errors::storeUnsavedKeys, { NumberText::count(keys, locale) }, keys);
        // "a, b, c and d": the last two joined by the pair, the rest before them by the list.
        QString listed = kinds.takeLast();
        if (!kinds.isEmpty())
            listed = m_localizer(UIStrings::Errors::storeUnsavedListPair, { kinds.takeLast(), listed });
        while (!kinds.isEmpty())
            listed = m_localizer(UIStrings::Errors::storeUnsavedListMore, { kinds.takeLast(), listed });
        presentAlert(AlertRequest { AlertRequest::Style::informational, m_localizer(UIStrings::Errors::storeUnsavedTitle),
            m_localizer(*message, { listed }), QStringList { m_localizer(UIStrings::Common::buttonOk) } });
    }
    // Room for the next quit's note, should the disk be full by then.
    UnsavedAtQuit::reserve(m_supportDirectory);
    // Every opening that ends in memory is told, whatever led there: counts
    // the file never takes are lost at quit.
    if (health.fileNotRegular) {
        showAlert(UIStrings::Errors::storeNotFileTitle, UIStrings::Errors::storeNotFileMessage);
    } else if (health.inMemory) {
        presentAlert(AlertRequest { AlertRequest::Style::informational, m_localizer(UIStrings::Errors::storeNotFileTitle),
            m_localizer(UIStrings::Errors::storeInMemoryMessage, { QDir::toNativeSeparators(store->databaseURL()) }),
            QStringList { m_localizer(UIStrings::Common::buttonOk) } });
    }
}

// --- What's new.

bool AppEnvironment::whatsNewDue() const
{
    // Read as text: a version such as "1.10" looks like a number in the
    // settings file.
    const std::optional<QString> lastSeen = m_settings->storedText(QLatin1String(whatsNewLastSeenKey));
    return WhatsNewPolicy::showsAtLaunch(shortVersionText(), lastSeen, m_releaseNotes);
}

void AppEnvironment::markWhatsNewSeen()
{
    m_settings->setStoredValue(SettingsValue::string(shortVersionText()), QLatin1String(whatsNewLastSeenKey));
}

// --- Language, locale, units.

void AppEnvironment::applyLanguage()
{
    m_localizer = m_language->localizer();
    // Qt's own texts and the release notes change language with ours, before
    // the windows are told.
    if (m_qtTranslations)
        m_qtTranslations->follow(m_language->lookupLocale());
    m_releaseNotes = releaseNotesFor(m_language->lookupLocale());
    // The live locale first: the windows take their new environment, formats
    // included, from it when they hear of the new texts.
    m_live->setLocale(m_language->locale());
    m_live->setLanguage(m_language->choice());
    if (m_supportKit)
        m_supportKit->setLocale(m_language->locale());
    m_live->setCalendar(SettingsDefaults::calendar(DesktopLocale::calendar(), *m_settings));
    Q_EMIT localizerChanged();
}

QCoro::Task<void> AppEnvironment::localeOrZoneChanged()
{
    const Units units = SettingsDefaults::resolvedUnits(*m_settings, Locale::current());
    const Units previous = m_live->units();
    std::shared_ptr<OdometerStore> store = m_store;
    const Running running = this->running();
    m_language->apply();
    applyLanguage();
    m_live->setUnits(units);
    // The store takes the system's calendar (the week-start setting is the
    // screens' alone). The windows hear of the new calendar above but load
    // again only once control is back in the event loop, after this call
    // is queued on the store's thread.
    QCoro::Task<void> calendar = storeFollowsCalendar(DesktopLocale::calendar());
    co_await std::move(calendar);
    if (!running)
        co_return;
    m_recordsCache->invalidate();
    if (units != previous) {
        QCoro::Task<void> updating = updateWidget(m_engine, Reason::unitsChanged);
        co_await std::move(updating);
        if (!running)
            co_return;
    }
    reloadChallenges(ReloadReason::localeOrZoneChanged);
}

QCoro::Task<void> AppEnvironment::storeFollowsCalendar(Calendar calendar)
{
    // The store's calls run one after another: a records read asked for after
    // this call began sees the new calendar. The cache forgets what it holds
    // now, and a read already under way is not kept.
    std::shared_ptr<OdometerStore> store = m_store;
    std::shared_ptr<RecordsCache> cache = m_recordsCache;
    QCoro::Task<void> setting = store->setCalendar(std::move(calendar));
    if (cache)
        cache->invalidate();
    co_await std::move(setting);
}

QCoro::Task<void> AppEnvironment::refreshUnits()
{
    const Units units = SettingsDefaults::resolvedUnits(*m_settings, Locale::current());
    if (units == m_live->units())
        co_return;
    m_live->setUnits(units);
    // The trackers are not reloaded: units change no stored day or month,
    // and the challenge screens take the units from the live state.
    QCoro::Task<void> updating = updateWidget(m_engine, Reason::unitsChanged);
    co_await std::move(updating);
}

// --- Pause.

void AppEnvironment::applyPause(const PausePlan& plan)
{
    m_settings->set(plan.state, SettingKeys::pause);
    m_live->setPause(plan);
    m_engine->setPause(plan.state);
}

// --- Erase and keyboard-count deletion.

QCoro::Task<void> AppEnvironment::changeStoredData(
    std::function<QCoro::Task<void>()> change, OdometerEngine::UnsavedCounts unsaved, Reason reason,
    std::function<void()> afterChange)
{
    std::shared_ptr<OdometerEngine> engine = m_engine;
    const QString folder = m_supportDirectory;
    // Checked on the engine's thread right before the store is asked, with
    // every engine write held back until the reseed.
    auto guarded = [folder, change]() -> QCoro::Task<void> {
        if (!QFileInfo(folder).isDir())
            throw DataFolderMissingError(folder);
        return change();
    };
    auto run = [engine, guarded, unsaved]() { return engine->changeStoredData(guarded, unsaved); };
    // A quit while the change runs: what the store did stays done; the rest
    // is for a root that still runs.
    const Running rootRuns = this->running();
    QCoro::Task<void> changing = async::call(*engine, run);
    co_await std::move(changing);
    if (!rootRuns)
        co_return;
    m_recordsCache->invalidate();
    if (afterChange)
        afterChange();
    m_settings->reset(SettingKeys::keyboardCountingSince);
    QCoro::Task<LiveSnapshot> making = engineSnapshot(engine);
    const LiveSnapshot snapshot = co_await std::move(making);
    if (!rootRuns)
        co_return;
    m_live->receive(snapshot);
    QCoro::Task<void> updating = updateWidget(engine, reason);
    co_await std::move(updating);
    // The callers reload the badge tracker with their own reason.
}

QCoro::Task<void> AppEnvironment::eraseAll()
{
    const DayKey day = today(*m_time);
    std::shared_ptr<OdometerStore> store = m_store;
    QCoro::Task<void> changing = changeStoredData([store, day]() { return store->eraseEverything(day); },
        OdometerEngine::UnsavedCounts::discardAll, Reason::erase, [this, day]() { setTrackingSince(day); });
    const Running running = this->running();
    co_await std::move(changing);
    if (!running)
        co_return;
    reloadChallenges(ReloadReason::dataErased);
}

QCoro::Task<void> AppEnvironment::deleteKeyboardCounts()
{
    std::shared_ptr<OdometerStore> store = m_store;
    QCoro::Task<void> changing = changeStoredData([store]() { return store->deleteKeyboardCounts(); },
        OdometerEngine::UnsavedCounts::discardKeyPresses, Reason::keyboardToggled, nullptr);
    const Running running = this->running();
    co_await std::move(changing);
    if (!running)
        co_return;
    reloadChallenges(ReloadReason::keyboardCountsDeleted);
}

// --- CSV export.

QCoro::Task<void> AppEnvironment::exportCSV()
{
    const DayKey day = today(*m_time);
    const QString path = QDir(m_supportDirectory).filePath(StoreNaming::exportFolder()) + QLatin1Char('/')
        + StoreNaming::exportFileName(day.string());
    std::shared_ptr<OdometerStore> store = m_store;
    const Running running = this->running();
    bool failed = false;
    try {
        QCoro::Task<void> exporting = store->exportCSV(path);
        co_await std::move(exporting);
    } catch (const std::exception& error) {
        if (!running)
            co_return;
        qCWarning(log::launch(), "CSV export failed: %s", error.what());
        // The maker hears of it when the kit runs and the user allows error reports.
        if (m_supportKit)
            m_supportKit->report(error, QStringLiteral("export_csv"));
        failed = true;
    }
    if (!running)
        co_return;
    if (failed) {
        showAlert(UIStrings::Errors::exportTitle, UIStrings::Errors::exportMessage);
        co_return;
    }
    // With a share host the user picks the place; a file not placed there
    // leaves nothing behind. Without one it is shown where it was written.
    if (ShareHost* host = m_shareHost.get()) {
        const CSVExportRequest request(day);
        QCoro::Task<bool> saving = host->saveCSV(path, request);
        const bool saved = co_await std::move(saving);
        if (!running)
            co_return;
        if (saved)
            trackUsage(UsageEvents::csvExported());
        else
            QFile::remove(path);
        co_return;
    }
    // The file is written: it counts as exported whatever shows it. When
    // nothing shows it the user is told where it is, as for Show Folder.
    QPointer<AppEnvironment> self(this);
    DesktopOpener::reveal(path, [self, path](bool taken) {
        if (taken || !self || !self->running())
            return;
        qCWarning(log::launch(), "nothing showed the exported file");
        presentCouldNotOpen(self->m_alerts, self->localizer(), UIStrings::Errors::showFolderTitle,
            UIStrings::Errors::showFolderMessage, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    });
    trackUsage(UsageEvents::csvExported());
}

} // namespace stridelog
