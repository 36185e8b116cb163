#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Welcome/WelcomeHost.h"
#include "Stridelog/Welcome/WelcomeWiring.h"

#include "Stridelog/SupportKit/KitConversations.h"

#include "Stridelog/App/AppLog.h"
#include "Stridelog/App/TaskbarPresence.h"
#include "Stridelog/Settings/SettingsActionsImpl.h"
#include "Stridelog/Keyboard/InputMonitoringGuide.h"
#include "StridelogFeatures/LiveState/KeyInputState.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Leaderboard/KeychainPlayerStore.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "Stridelog/Root/RecordsInvalidatingWriter.h"
#include "Stridelog/Routing/AppRouter.h"
#include "Stridelog/Routing/RouterHost.h"
#include "Stridelog/Scenes/WindowCommands.h"
#include "Stridelog/Share/ShareHost.h"
#include "Stridelog/Share/ShareSheetHost.h"
#include "Stridelog/Observers/DisplayPreferencesObserver.h"
#include "Stridelog/Observers/SystemObservers.h"
#include "Stridelog/StatusItem/StatusItemController.h"
#include "Stridelog/StatusItem/StatusItemHost.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "Stridelog/StatusItem/PopoverWindowHost.h"
#include "Stridelog/App/QtTranslations.h"
#include "StridelogUI/Popover/PopoverWindow.h"
#include "Platform/ShellClock.h"
#include "Stridelog/Widgets/WidgetPreview.h"
#include "StridelogUI/WidgetsPage/WidgetPreviews.h"
#include "Stridelog/Widgets/WidgetTriggerFeed.h"
#include "Stridelog/Windows/WindowPlacement.h"
#include "Stridelog/Windows/TextFocusGuard.h"
#include "Stridelog/Windows/WindowCadenceReader.h"
#include "Stridelog/Windows/WindowSurfaceWatch.h"
#include "Stridelog/SupportKit/DiagnosticsService.h"
#include "Stridelog/SupportKit/StridelogCore.h"
#include "Stridelog/Launch/AppInfoConfig.h"
#include "Stridelog/Updates/EditionServices.h"
#include "Stridelog/Updates/PackageHandOver.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "OdometerPlatform/KeyboardCaptureMonitor.h"
#include "OdometerPlatform/MainThread.h"
#include "OdometerPlatform/SamplerTimer.h"
#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "AppGroup/Channels/WidgetHostChannel.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "OdometerPlatform/WorkspaceActivitySource.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/Async.h"
#include "Platform/DesktopLocale.h"
#include "Platform/Log.h"
#include "Platform/Places.h"
#include "Stridelog/Root/SaveFailureNotice.h"
#include "StridelogFeatures/Screens/PopoverModel.h"
#include "Stridelog/Root/UnsavedAtQuit.h"
#include "Stridelog/Root/WidgetHostPing.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "Platform/Places.h"
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "Stridelog/Challenges/ChallengeNotifier.h"
#include "Stridelog/Challenges/ChallengeWiring.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "StridelogFeatures/Challenges/ChallengeTracker.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsDefaults.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Foundation/RootEnvironment.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Settings/AppLanguageController.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Screens/DataPages.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Screens/HistoryHeatMapSlots.h"
#include "StridelogUI/Navigation/Router.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVWindowOrigin.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVReportUI/ORVCrashReporterWindow.h"

#include <QApplication>
#include <algorithm>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include <cmath>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QProcessEnvironment>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace stridelog {

namespace {

using Reason = WidgetReloadPolicy::Reason;
using Decision = WidgetReloadPolicy::Decision;

// After "launched": the trackers' launch loads take about a tenth of a
// second over ten years of history on a quiet machine.
constexpr int kReleaseAfterLaunch = 2000; // ms

// Hands the pages of freed memory back to the system: the main heap's
// free top and every free page inside each thread's arena.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// Continues an engine widget decision on the main thread (a posted function,
// so one that arrives as the program quits is simply dropped).
void deliverDecision(std::shared_ptr<EnvironmentBox> box, Decision decision)
{
    async::onMainThread([box = std::move(box), decision]() {
        if (AppEnvironment* environment = box->environment())
            environment->handleWidgetDecision(decision);
    });
}

// Stores whose thread was still busy when the quit's deadline passed: kept
// for the rest of the process, since destroying one waits for its thread.
std::vector<std::shared_ptr<OdometerStore>>& storesLeftRunning()
{
    static auto* const stores = new std::vector<std::shared_ptr<OdometerStore>>();
    return *stores;
}

// A quit while the launch waited: the launch ends at that await and builds
// nothing more (what it would start next would run after the services it
// needs have stopped).
void endLaunchIfQuit(const AppEnvironment::Running& running)
{
    if (!running)
        throw std::runtime_error("the application quit during the launch");
}

QCoro::Task<void> settleEngine(std::shared_ptr<OdometerEngine> engine)
{
    QCoro::Task<void> settling = async::call(engine.get(), &OdometerEngine::settle);
    co_await std::move(settling);
}

QCoro::Task<void> postKeyboardEvent(std::shared_ptr<EnvironmentBox> box, KeyboardEvent event)
{
    co_await async::toMainThread();
    if (AppEnvironment* environment = box->environment()) {
        QCoro::Task<std::vector<KeyboardEffect>> handling = environment->setKeyboardCounting(event);
        co_await std::move(handling);
    }
}

QCoro::Task<void> engineCall(std::shared_ptr<OdometerEngine> engine, std::function<void(OdometerEngine&)> work)
{
    auto run = [engine, work]() -> QCoro::Task<void> {
        work(*engine);
        co_return;
    };
    QCoro::Task<void> calling = async::call(*engine, run);
    co_await std::move(calling);
}

// What the router asks of the root; answers as "nothing there" once the root
// has gone.
class EnvironmentRouterHost final : public RouterHost {
public:
    explicit EnvironmentRouterHost(AppEnvironment* environment)
        : m_environment(environment)
    {
    }
    bool hasKeyboard() const override { return m_environment && m_environment->keyboardAvailable(); }
    bool challengesEnabled() const override { return state() && state()->isEnabled(); }
    bool leaderboardAvailable() const override
    {
        return m_environment && m_environment->leaderboardUI() && m_environment->leaderboardUI()->isAvailable();
    }
    ShareHosting* shareHost() override { return m_environment ? m_environment->shareHost() : nullptr; }
    bool openBadge(const std::optional<QString>& id) override
    {
        if (!state())
            return false;
        state()->openBadge(id);
        return true;
    }
    bool openStamps(int year) override
    {
        if (!state())
            return false;
        state()->openStamps(year);
        return true;
    }
    void exportCSV() override
    {
        if (m_environment)
            exportDetached(m_environment);
    }
    QString supportDirectory() const override { return m_environment ? m_environment->supportDirectory() : QString(); }
    void closePopover() override
    {
        if (m_environment)
            m_environment->closePopover();
    }

private:
    ChallengesScreenState* state() const
    {
        return m_environment && m_environment->challenges() ? m_environment->challenges()->state().get() : nullptr;
    }
    static QCoro::Task<void> exportDetached(QPointer<AppEnvironment> environment)
    {
        if (!environment)
            co_return;
        try {
            QCoro::Task<void> exporting = environment->exportCSV();
            co_await std::move(exporting);
        } catch (const std::exception& error) {
            qCWarning(appLog(), "export failed: %s", error.what());
        }
    }

    QPointer<AppEnvironment> m_environment;
};

// What the welcome and What's New windows ask of the root. Lives as long as
// the root (a member), and the windows reach it only while the root is there.
class EnvironmentWelcomeHost final : public WelcomeHost {
public:
    explicit EnvironmentWelcomeHost(AppEnvironment& environment)
        : m_environment(environment)
    {
    }
    QObject* owner() override { return &m_environment; }
    SettingsStore& settings() override { return m_environment.settings(); }
    std::shared_ptr<SettingsActions> settingsActions() override { return m_environment.settingsActions(); }
    SettingsModel* settingsModel() override { return m_environment.settingsModel(); }
    bool offersKeyboard() const override { return bool(m_environment.keyboardUI()); }
    const ReleaseNotes& releaseNotes() const override { return m_environment.releaseNotes(); }
    void setWelcomeOpen(bool open) override { m_environment.setWelcomeOpen(open); }
    void confirmKeyboardConsent() override { confirmKeyboard(&m_environment); }
    void declineKeyboardConsent() override { declineKeyboard(&m_environment); }
    void registerWindow(const QString& sceneID, QWidget* window) override
    {
        m_environment.registerWindow(sceneID, window);
    }

private:
    // The tour's consent page already asked: agreeing there is the consent,
    // so a switch that still waits for it is confirmed at once.
    static QCoro::Task<void> confirmKeyboard(QPointer<AppEnvironment> root)
    {
        if (!root || !root->keyboardPermission() || !root->engine())
            co_return;
        const AppEnvironment::Running running = root->running();
        std::shared_ptr<OdometerEngine> engine = root->engine();
        auto make = [engine]() -> QCoro::Task<LiveSnapshot> { co_return engine->makeSnapshot(); };
        QCoro::Task<LiveSnapshot> making = async::call(*engine, make);
        const LiveSnapshot snapshot = co_await std::move(making);
        if (!running)
            co_return;
        if (snapshot.keyboard == KeyboardPermissionState::consenting()) {
            QCoro::Task<std::vector<KeyboardEffect>> confirming
                = root->setKeyboardCounting(KeyboardEvent::userConfirmsConsent());
            co_await std::move(confirming);
            co_return;
        }
        const bool preflight = root->keyboardPermission()->preflight();
        QCoro::Task<std::vector<KeyboardEffect>> turning
            = root->setKeyboardCounting(KeyboardEvent::userTurnsOn(preflight));
        const std::vector<KeyboardEffect> effects = co_await std::move(turning);
        if (!running)
            co_return;
        if (std::find(effects.begin(), effects.end(), KeyboardEffect::showConsent) != effects.end()) {
            QCoro::Task<std::vector<KeyboardEffect>> confirming
                = root->setKeyboardCounting(KeyboardEvent::userConfirmsConsent());
            co_await std::move(confirming);
        }
    }
    static QCoro::Task<void> declineKeyboard(QPointer<AppEnvironment> root)
    {
        if (!root)
            co_return;
        QCoro::Task<std::vector<KeyboardEffect>> declining
            = root->setKeyboardCounting(KeyboardEvent::userDeclinesConsent());
        co_await std::move(declining);
    }

    AppEnvironment& m_environment;
};

// What the popover's buttons do: pause, resume, the login hint. Each holds
// the root weakly and does nothing (no hint) once it is gone.
PopoverView::Actions popoverActions(AppEnvironment& environment)
{
    QPointer<AppEnvironment> root(&environment);
    PopoverView::Actions actions;
    actions.onPause = [root](PauseChoice choice) {
        if (root)
            root->applyPause(PauseSchedule::start(
                choice, root->time()->now(), root->time()->uptime(), Calendar(TimeZone::current())));
    };
    actions.onResume = [root]() {
        if (root)
            root->applyPause(PauseSchedule::resume());
    };
    actions.showsLoginHint = [root]() { return root && root->showsLoginHint(); };
    actions.onLoginHint = [root]() {
        if (root)
            root->acceptLoginHint();
    };
    return actions;
}

} // namespace

// The widget writes in flight: each waits for the one before it, so they
// reach the sink in request order and never overlap.
struct WidgetWriteChain {
    std::shared_ptr<WidgetSnapshotSink> sink;
    int64_t requested = 0;
    int64_t finished = 0;
};

// What the tray item and the system observers ask of the root; the root owns
// it and they hold it weakly.
struct ShellHost final : StatusItemHost, SystemObserversHost {
    explicit ShellHost(AppEnvironment& environment)
        : root(environment)
    {
    }
    LiveState& live() override { return root.live(); }
    SettingsStore& settings() override { return root.settings(); }
    Localizer localizer() const override { return root.localizer(); }
    const KeyboardUIProvider* keyboardUI() const override;
    std::shared_ptr<const TimeSource> time() const override { return root.time(); }
    void applyPause(const PausePlan& plan) override { root.applyPause(plan); }
    void route(const Route& route) override { root.router()->route(route); }
    bool welcomeOpen() const override { return root.welcomeOpen(); }
    bool mainWindowShown() const override
    {
        const QWidget* window = root.mainWindow();
        return window && window->isVisible() && !window->isMinimized();
    }
    bool showsLoginHint() const override { return root.showsLoginHint(); }
    void setPopoverActive(bool active) override
    {
        qCDebug(appLog(), "popover %s", active ? "shown" : "closed");
        root.setSurface(ActiveSurface::popover, active);
    }
    void showInTaskBar() override
    {
        if (SettingsModel* model = root.settingsModel())
            model->setShowInDock(true);
        root.router()->route(Route::openMainWindow());
    }
    QCoro::Task<void> localeDidChange() override { return root.localeOrZoneChanged(); }
    void recomputePause() override { root.recomputePause(); }
    void reloadTrackersAfterWake() override { root.reloadChallenges(ReloadReason::wake); }

    AppEnvironment& root;
};

const KeyboardUIProvider* ShellHost::keyboardUI() const
{
    return root.keyboardUI().get();
}

namespace {

// Installing a verified update: the package goes to the desktop
// (PackageHandOver); once a program took it the application quits through
// its normal path.
FeedUpdater::Install updatePackageHandOver(AppEnvironment& env)
{
    QPointer<AppEnvironment> root(&env);
    return PackageHandOver::make([root] {
        if (root)
            root->router()->route(Route::quit());
    });
}

QCoro::Task<void> runWidgetWrite(std::shared_ptr<WidgetWriteChain> chain, Decision decision, WidgetSnapshot snapshot)
{
    // The sink runs its calls one at a time in the order they reach it, and
    // every write is posted from the main thread, so the order holds.
    try {
        QCoro::Task<WidgetSnapshotSink::Outcome> handling
            = async::call(chain->sink.get(), &WidgetSnapshotSink::handle, decision, snapshot);
        co_await std::move(handling);
    } catch (...) {
        // A failed write is the sink's to count; the next one proceeds.
    }
    ++chain->finished;
}

} // namespace

void EnvironmentBox::fill(AppEnvironment* environment)
{
    m_environment = environment;
}

DataFolderMissingError::DataFolderMissingError(const QString& path)
    : std::runtime_error("data folder missing: " + path.toStdString())
{
}

AppEnvironment::AppEnvironment()
    : m_releaseNotes(ReleaseNotes::empty())
{
}

AppEnvironment::~AppEnvironment()
{
    shutDown();
    // Widgets made after the root (another root in the same process) start
    // from the desktop's palette again.
    if (m_display && qobject_cast<QApplication*>(QCoreApplication::instance()))
        ThemePalette::releaseApplication();
}

QCoro::Task<std::unique_ptr<AppEnvironment>> AppEnvironment::launch(LaunchParameters parameters)
{
    const std::shared_ptr<const TimeSource> time
        = parameters.inputs.time ? parameters.inputs.time : std::make_shared<const SystemTime>();
    // A1: settings and calendar.
    std::shared_ptr<SettingsStore> settings = parameters.inputs.settings;
    const Calendar systemCalendar = DesktopLocale::calendar();

    // A2: the store, behind its single-instance lock. Opening takes the lock
    // before any file is touched; the opening itself (every page read, any
    // repair) runs off this thread.
    std::shared_ptr<OdometerStore> store;
    try {
        OdometerStore::Configuration configuration;
        configuration.directory = parameters.supportDirectory;
        configuration.naming = parameters.locations.naming();
        configuration.fileSystem = std::make_shared<DefaultFileSystem>();
        configuration.time = time;
        // The system's calendar: the first weekday the General pane may set
        // is the screens' (the live state's), not the store's.
        configuration.calendar = systemCalendar;
        configuration.appVersion = appVersionText();
        configuration.targetSchemaVersion = 3;
        QCoro::Task<std::unique_ptr<OdometerStore>> creating = OdometerStore::createAside(std::move(configuration));
        store = co_await std::move(creating);
    } catch (const StoreError& error) {
        if (error.kind() == StoreError::Kind::anotherInstance)
            throw LaunchError(LaunchError::Kind::anotherInstance);
        throw;
    }

    std::unique_ptr<AppEnvironment> environment(new AppEnvironment());
    AppEnvironment& env = *environment;
    const Running running = env.running();
    if (parameters.built)
        parameters.built(&env);
    env.m_time = time;
    env.m_locations = parameters.locations;
    env.m_supportDirectory = parameters.supportDirectory;
    env.m_settings = settings;
    env.m_store = store;
    env.m_router = parameters.router;
    env.m_appRouter = parameters.router;
    env.m_scenes = parameters.scenes;
    env.m_supportKit = parameters.supportKit;
    env.m_windowState = parameters.windowState;
    env.m_keyboardAvailable = parameters.keyboardAvailable;
    env.m_alerts = parameters.alerts ? parameters.alerts : processAlertPresenter();
    if (env.m_keyboardAvailable) {
        // Keyboard questions go through the root's presenter, like its other
        // alerts.
        QPointer<AppEnvironment> root(&env);
        env.m_keyboardUI = std::make_shared<KeyboardSurfaces>([root](const KeyboardAlert& alert) {
            if (!root)
                return 0;
            AlertRequest request;
            request.style = alert.destructive ? AlertRequest::Style::warning : AlertRequest::Style::informational;
            request.title = alert.title;
            request.message = alert.message;
            request.buttons = alert.buttons;
            request.cancel = alert.cancel;
            request.destructive = alert.destructive;
            return root->presentAlert(request);
        });
    }

    // A3: language.
    env.m_language = std::make_unique<AppLanguageController>(*settings, Localizer::applicationBundle(),
        Localizer::applicationTables(), AppLanguageController::systemLocaleOfDesktop(),
        AppLanguageController::preferencesOfDesktop(), AppLanguageController::appleLanguagesIn(*settings));
    const Locale locale = env.m_language->locale();
    // The kit's dates in the language chosen here, as every other text.
    if (env.m_supportKit)
        env.m_supportKit->setLocale(locale);
    if (QCoreApplication::instance()) {
        env.m_qtTranslations = std::make_unique<QtTranslations>();
        env.m_qtTranslations->follow(env.m_language->lookupLocale());
    }

    // A4: values read from the settings.
    const Units units = SettingsDefaults::resolvedUnits(*settings, Locale::current());
    const PausePlan pause = PauseSchedule::recompute(PausePlan { settings->value(SettingKeys::pause), std::nullopt },
        time->now(), time->uptime(), systemCalendar);
    const Calendar calendar = SettingsDefaults::calendar(systemCalendar, *settings);
    const MenuBarChoice menuBarChoice = settings->value(SettingKeys::menuBarText);
    const bool menuBarShortNumbers = settings->value(SettingKeys::menuBarShortNumbers);

    // A5: live state and services.
    env.m_live = std::make_unique<LiveState>(time, units, locale, calendar, menuBarChoice, menuBarShortNumbers, pause);
    env.m_keyInput = std::make_unique<KeyInputState>(env.m_live.get());
    env.m_live->setLanguage(env.m_language->choice());
    env.setWidgetPreviews(env.livePreviews());
    // Texts as stored, even where one looks like a number.
    const std::optional<QString> hiddenLeaderboard
        = settings->storedText(QLatin1String(LeaderboardAddress::hiddenSettingKey));
    const std::optional<QString> storedTestKey = settings->storedText(LeaderboardServer::storedTestKeyName);
    env.m_services = Services::live(hiddenLeaderboard, env.m_supportKit, storedTestKey);
    env.m_services.channel = EditionServices::live(QString::fromUtf8(appinfo::channel),
        QProcessEnvironment::systemEnvironment(), updatePackageHandOver(env));
    // The leaderboard's player lives in the session's keychain (the Secret
    // Service): without one there are no leaderboard services in this
    // process.
    if (env.m_services.leaderboard && !KeychainPlayerStore::isKeychainAvailable()) {
        qCInfo(appLog(), "leaderboard off: no keychain in this session");
        env.m_services.leaderboard.reset();
    }

    // A6: records and tracking-since.
    auto writer = std::make_shared<RecordsInvalidatingWriter>(store, nullptr);
    env.m_recordsCache = std::make_shared<RecordsCache>(store);
    writer->setCache(env.m_recordsCache);
    try {
        QCoro::Task<DayKey> reading = store->trackingSince();
        env.m_trackingSince = co_await std::move(reading);
    } catch (...) {
        env.m_trackingSince = DayKey(time->now(), systemCalendar);
    }
    endLaunchIfQuit(running);
    // The engine's start reads the lifetime last of all before it counts; the
    // store reads it while the rest of the root is built.
    store->readLifetimeAhead();

    // The badge tracker, over the same store, settings and clock.
    env.m_badges = std::make_unique<BadgeTracker>(BadgeTracker::Store::of(store), settings, time,
        env.m_live->calendar().withWeekendOf(Locale::current()), env.m_keyboardAvailable);

    // The challenge tracker beside the badge tracker, the one challenges
    // screen state, the notifier, the wiring between them and the provider
    // the windows ask for challenge views; the wiring starts once the root
    // is complete.
    {
        QPointer<AppEnvironment> root(&env);
        auto tracker = std::make_unique<ChallengeTracker>(ChallengeTracker::Store::of(store), settings, time,
            env.m_live->calendar(), env.m_keyboardAvailable);
        auto state = std::make_shared<ChallengesScreenState>(env.m_live->locale(), env.m_live->calendar(), env.m_language->localizer());
        state->setUnits(env.m_live->units());
        state->setIsEnabled(settings->value(SettingKeys::challengesEnabled));
        state->setNotifyOn(settings->value(SettingKeys::challengeNotifications));
        state->setNow(time->now());
        const QString runtime = xdg::runtimeDirOrReplacement();
        env.m_challengeNotifier = std::make_unique<ChallengeNotifier>(QDBusConnection::sessionBus(),
            runtime.isEmpty() ? QString() : runtime + QStringLiteral("/stridelog/notification-stamps"));
        ChallengeWiring::Host host;
        host.live = env.m_live.get();
        host.settings = settings;
        host.time = time;
        host.store = store;
        host.localizer = [root]() { return root ? root->localizer() : Localizer::defaults(); };
        host.route = [root](const Route& route) {
            if (root)
                root->router()->route(route);
        };
        host.updateWidget = [root](WidgetReloadPolicy::Reason reason) {
            if (!root || !root->engine())
                return;
            engineCall(root->engine(), [reason](OdometerEngine& e) { e.updateWidget(reason); });
        };
        host.trackUsage = [root](const std::optional<UsagePayload>& payload) {
            if (root)
                root->trackUsage(payload);
        };
        host.windowUp = [root]() { return root && root->activeSurfaces().contains(ActiveSurface::window); };
        host.anySurfaceUp = [root]() { return root && !root->activeSurfaces().empty(); };
        host.leaderboard = [root]() -> LeaderboardState* {
            LeaderboardServices* leaderboard = root ? root->leaderboardServices() : nullptr;
            return leaderboard ? leaderboard->state() : nullptr;
        };
        host.hasLeaderboardServices = [root]() { return root && root->leaderboardServices(); };
        host.refreshLeaderboardProgress = [root]() {
            if (LeaderboardServices* leaderboard = root ? root->leaderboardServices() : nullptr)
                leaderboard->refresh(LeaderboardRefreshReason::progress);
        };
        env.m_challenges = std::make_unique<ChallengeWiring>(std::move(host), std::move(tracker), env.m_badges.get(),
            state, env.m_challengeNotifier.get());
        env.m_challengesUI = std::make_shared<ChallengesSurfaces>(ChallengesHandle(state));
    }

    // The leaderboard's provider: always there, with a screen state only
    // when the process has leaderboard services.
    {
        QPointer<AppEnvironment> root(&env);
        if (LeaderboardServices* leaderboard = env.m_services.leaderboard.get()) {
            LeaderboardScreenActions actions;
            actions.copy = [](const QString& text) { LeaderboardSurfaces::copyToClipboard(text); };
            env.m_leaderboardScreen = std::make_unique<LeaderboardScreenState>(
                leaderboard->state(*settings), env.m_services.leaderboard, std::move(actions), units);
        }
        // The pane's confirmations go through the root's alert seam; with the
        // root gone every question answers its last (cancelling) button.
        env.m_leaderboardUI = std::make_shared<LeaderboardSurfaces>(env.m_leaderboardScreen.get(),
            [root](const AlertRequest& request) {
                return root ? root->presentAlert(request) : int(request.buttons.size()) - 1;
            });
    }

    // A7: widget sink, displays and the engine.
    WidgetSnapshotWriter snapshotWriter = parameters.inputs.widgetSnapshotWriter();
    // The widget host watches the snapshot file; a reload also asks a running
    // host to read it at once (nothing happens when none runs).
    const std::optional<QString> widgetSocket = WidgetHostChannel::socketPath(
        AppBundle::current().bundleIdentifier.value_or(QString()));
    // The host's answer is not waited for on the sink's thread: the quit's
    // last snapshot write would queue behind it (WidgetHostPing).
    std::shared_ptr<WidgetHostPing> hostPing;
    if (widgetSocket)
        hostPing = std::make_shared<WidgetHostPing>([socket = *widgetSocket] { WidgetHostChannel::requestReload(socket); });
    env.m_widgetSink = std::make_shared<WidgetSnapshotSink>(std::move(snapshotWriter), [hostPing](Reason) {
        if (hostPing)
            hostPing->request();
    });
    env.m_widgetWrites = std::make_shared<WidgetWriteChain>();
    env.m_widgetWrites->sink = env.m_widgetSink;
    env.m_box = std::make_shared<EnvironmentBox>();
    LaunchInput input = parameters.inputs.input(time);
    env.m_inputReadability = input.readability;
    // A laptop's panel without a name of its own is named in the interface
    // language before the engine's first map, and again at each change of
    // language, when the engine's map takes the new name at once.
    if (input.nameBuiltInDisplays) {
        input.nameBuiltInDisplays(env.m_language->localizer()(UIStrings::Settings::displaysBuiltIn));
        QObject::connect(&env, &AppEnvironment::localizerChanged, &env,
            [&env, name = input.nameBuiltInDisplays]() {
                name(env.localizer()(UIStrings::Settings::displaysBuiltIn));
                if (env.m_engine)
                    env.m_engine->handleActivity(ActivitySignal::displaysChanged);
            });
    }
    EngineStore engineStore;
    engineStore.reading = store;
    engineStore.writing = writer;
    std::shared_ptr<EnvironmentBox> box = env.m_box;
    auto tickTimer = std::make_shared<SamplerTimer>();
    if (input.wake)
        tickTimer->setWake(input.wake);
    env.m_engine = std::make_shared<OdometerEngine>(EngineConfiguration::standard(), time, calendar, input.pointer,
        input.clicks, input.scroll, input.keyboard ? input.keyboard->source : nullptr,
        input.keyboard ? input.keyboard->permission : nullptr, input.displays, tickTimer,
        engineStore, env.m_live->publishHandler(),
        [box](Decision decision) { deliverDecision(box, decision); });

    std::shared_ptr<OdometerEngine> engine = env.m_engine;
    // A8: workspace activity (sleep and wake, lock, session, screens
    // asleep), observed from now on: a signal that comes before the engine
    // starts finds it built and is taken into its gate.
    WorkspaceActivityOptions activityOptions;
    activityOptions.displayEnumerator = input.namesEnumerator;
    activityOptions.flushBeforeSleep = [engine]() { return settleEngine(engine); };
    activityOptions.sleepFlushTimeout = Duration::seconds(2);
    env.m_activity = std::make_unique<WorkspaceActivitySource>(std::move(activityOptions));
    env.m_activity->start([engine, box](ActivitySignal signal) {
        engine->handleActivity(signal);
        // Wake reaches the trackers through the system observers, after the
        // pause is recomputed; a new day reaches them through their snapshots.
    });

    // A9-A11: the rest of the root's state.
    // The notes ship in the interface module's resources.
    env.m_releaseNotes = releaseNotesFor(env.m_language->lookupLocale());
    env.m_windowFeed = std::make_unique<WindowLiveFeed>(env.m_live.get(), time, Duration::seconds(1),
        WindowLiveFeed::timerSleep());
    env.m_keyboardPermission = input.keyboard ? input.keyboard->permission : nullptr;
    if (env.m_keyboardPermission)
        env.m_inputMonitoringGuide = std::make_unique<InputMonitoringGuide>(env.m_keyInput->reader(),
            InputMonitoringGuide::panelControllers(env.m_router, [root = QPointer<AppEnvironment>(&env)](QWidget* panel) {
                if (root)
                    root->host(panel);
            }));
    env.m_localizer = env.m_language->localizer();
    // The desktop's display options for the windows.
    env.m_display = std::make_unique<DisplayPreferencesObserver>();

    // A12: what the screens load from, then the weak holders.
    env.m_sources = ScreenSources { store, env.m_recordsCache, time, settings,
        ScreenSources::liveDockEdge(QPointer<LiveState>(env.m_live.get())) };
    box->fill(&env);
    env.m_routerHost = std::make_shared<EnvironmentRouterHost>(&env);
    if (env.m_appRouter)
        env.m_appRouter->setHost(env.m_routerHost);
    if (env.m_supportKit) {
        QPointer<AppEnvironment> root(&env);
        env.m_supportKit->setWindowHost([root](QWidget* window) {
            if (root)
                root->host(window);
        });
        // Addresses from the support service open through the router.
        std::weak_ptr<AppRouter> router = env.m_appRouter;
        orv::ORVCoreKitUI::setURLOpener([router](const QUrl& url) {
            if (const std::shared_ptr<AppRouter> opener = router.lock())
                opener->route(Route::openURL(url));
        });
    }
    const auto rehost = [&env]() {
        for (const QPointer<QWidget>& window : std::as_const(env.m_hostedWindows))
            if (window)
                ViewEnvironment::set(window, env.viewEnvironment());
    };
    QObject::connect(&env, &AppEnvironment::localizerChanged, &env, rehost);
    // The toolkit's own widgets everywhere (dialogs, sheets, menus, buttons)
    // take their faces and inks from the same appearance as the views, first
    // of all, so the windows told next draw on the new faces.
    const auto followAppearance = [&env]() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            ThemePalette::applyToApplication(env.viewEnvironment().theme());
    };
    followAppearance();
    for (const auto changed : { &DisplayPreferencesObserver::preferencesChanged,
             &DisplayPreferencesObserver::colorSchemeChanged }) {
        QObject::connect(env.m_display.get(), changed, &env, followAppearance);
        // Light or dark follows the desktop while the program runs, not only
        // at the start.
        QObject::connect(env.m_display.get(), changed, &env, rehost);
    }
    if (env.m_supportKit) {
        // The kit's windows follow the desktop's contrast and motion too.
        const auto followContrast = [kit = env.m_supportKit, display = env.m_display.get()]() {
            kit->setHighContrast(display->preferences().contrast == ContrastLevel::increased);
            kit->setReducesMotion(display->preferences().motion == MotionLevel::reduced);
        };
        followContrast();
        QObject::connect(env.m_display.get(), &DisplayPreferencesObserver::preferencesChanged, &env, followContrast);
    }

    QObject::connect(env.m_live.get(), &LiveState::snapshotChanged, &env, [&env]() {
        if (const auto& snapshot = env.m_live->snapshot())
            env.handleSnapshot(*snapshot);
    });

    // A13: the challenge wiring starts; the leaderboard services' usage
    // events and the board's units follow the root.
    env.m_challenges->start();
    if (LeaderboardServices* leaderboard = env.m_services.leaderboard.get()) {
        QPointer<AppEnvironment> root(&env);
        leaderboard->onJoined = [root]() {
            if (root)
                root->trackUsage(UsageEvents::leaderboardJoined());
        };
        leaderboard->onLeft = [root]() {
            if (root)
                root->trackUsage(UsageEvents::leaderboardLeft());
        };
    }
    if (env.m_leaderboardScreen) {
        env.m_leaderboardScreen->setUnits(env.m_live->units());
        QObject::connect(env.m_live.get(), &LiveState::unitsChanged, &env, [&env]() {
            if (env.m_leaderboardScreen)
                env.m_leaderboardScreen->setUnits(env.m_live->units());
        });
    }

    // A14: the keyboard watch.
    if (input.keyboard && parameters.inputs.watchesKeyboard) {
        env.m_keyboardWatch = std::make_unique<KeyboardCaptureMonitor>(input.keyboard->permission,
            [box](KeyboardEvent event) { return postKeyboardEvent(box, event); }, time);
    }

    // B1-B3: the engine learns the store's health, starts and gets the pause.
    QCoro::Task<StoreHealth> readingHealth = store->health();
    const StoreHealth health = co_await std::move(readingHealth);
    endLaunchIfQuit(running);
    std::function<void(OdometerEngine&)> reportHealth = [health](OdometerEngine& e) { e.setReportedHealth(health); };
    QCoro::Task<void> reporting = engineCall(engine, reportHealth);
    co_await std::move(reporting);
    endLaunchIfQuit(running);
    const bool keyboardCounting = settings->value(SettingKeys::keyboardCountingEnabled);
    auto startEngine = [engine, keyboardCounting]() { return engine->start(keyboardCounting); };
    QCoro::Task<void> starting = async::call(*engine, startEngine);
    co_await std::move(starting);
    endLaunchIfQuit(running);
    engine->setPause(pause.state);
    env.m_counting = true;
    qCInfo(log::launch()) << "counting";

    // B4: services and the login item.
    if (env.m_services.channel && env.m_services.channel->updates)
        env.m_services.channel->updates->start();
    if (LeaderboardServices* leaderboard = env.m_services.leaderboard.get()) {
        QPointer<AppEnvironment> root(&env);
        leaderboard->start(store, *settings,
            [root]() { return root ? root->leaderboardCalendar() : Calendar(TimeZone::current()); },
            LeaderboardServices::ClientParts::live(leaderboard->server()));
    }
    env.syncLoginItemIntent();
    env.evaluateLoginHint();

    // The tray item, then the observers of the system's clock, zone, locale
    // and wake.
    env.m_shellHost = std::make_shared<ShellHost>(env);
    if (parameters.inputs.showsStatusItem && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        StatusItemController::Parts parts;
        auto popover = std::make_unique<PopoverWindowHost>(*env.m_live, popoverActions(env));
        env.host(&popover->window());
        parts.popover = std::move(popover);
        // The glyph's ink follows the desktop's colour scheme where the
        // settings portal states one.
        parts.panelScheme = [display = QPointer<DisplayPreferencesObserver>(env.m_display.get())] {
            return display ? display->statedColorScheme() : std::nullopt;
        };
        env.m_statusItem = std::make_unique<StatusItemController>(env.m_shellHost, std::move(parts));
        if (env.m_display)
            QObject::connect(env.m_display.get(), &DisplayPreferencesObserver::colorSchemeChanged,
                env.m_statusItem.get(), &StatusItemController::refreshInk);
        QObject::connect(&env, &AppEnvironment::localizerChanged, env.m_statusItem.get(),
            &StatusItemController::refreshTexts);
    }
    env.m_observers = std::make_unique<SystemObservers>(env.m_shellHost, &env.m_activity->observers());
    env.followApplicationState();

    // The main window, for the router to show. Routes that wait for it run
    // once it is registered. A process without widgets (a test of the
    // services alone) has no windows.
    if (env.m_windowState && env.m_windowFeed && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The share host: card images shared and saved, the CSV export
        // placed where the user picks.
        QPointer<AppEnvironment> root(&env);
        env.m_shareHost = std::make_unique<ShareHost>(
            ShareHost::Ports::desktop(
                [root](const UIString& title, const UIString& message) {
                    if (root)
                        root->showAlert(title, message);
                },
                [root](const UIString& title, const UIString& message, const QString& path) {
                    if (root)
                        presentCouldNotOpen(root->m_alerts, root->localizer(), title, message, path);
                },
                [root](const std::optional<UsagePayload>& event) {
                    if (root)
                        root->trackUsage(event);
                },
                [root]() { return root ? root->localizer() : Localizer::defaults(); },
                [root]() -> QWidget* { return root ? root->mainWindow() : nullptr; }),
            ShareHost::standardShareFolder());
        MainWindow::Inputs window;
        window.state = env.m_windowState;
        window.feed = env.m_windowFeed.get();
        window.models = makeLoadTask(*env.m_windowState, *env.m_windowFeed, env.m_sources, env.m_trackingSince);
        window.trackingSince = env.m_trackingSince;
        window.appVersion = AppVersion { QString::fromUtf8(appinfo::shortVersion), QString::fromUtf8(appinfo::buildVersion) };
        HistoryHeatMapSlots::fill(window.slots);
        DataPages::fill(window.slots);
        // The settings actions and model, and the Settings page over them.
        env.m_settingsParts = SettingsHost::make(env, [root](bool shown) {
            if (root && root->m_taskbar)
                root->m_taskbar->setShown(shown);
        });
        window.settingsPage = SettingsHost::page(env);
        window.wrapRoot = KitSurfaces::wrapMainWindowRoot;
        env.m_mainWindow = std::make_unique<MainWindow>(std::move(window));
        env.m_taskbar = new TaskbarPresence(env.m_mainWindow.get(), settings->value(SettingKeys::showInDock));
        // Its menu bar, and the feedback surface it follows from now on.
        WindowCommands::attach(env, *env.m_mainWindow);
        WindowCommands::followFeedback(env, *env.m_mainWindow, env.m_appRouter.get());
        env.registerWindow(SceneID::main, env.m_mainWindow.get());
    }
    // The welcome and What's New windows, for the first route below.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        env.m_welcomeHost = std::make_unique<EnvironmentWelcomeHost>(env);
        installWelcomeWindows(*env.m_welcomeHost);
    }

    // B7-B8: the first route, then this version is seen. Settings that were
    // reset because their file could not be read (set aside, or another
    // user's) are no first start when the store holds counted days: that
    // user has been welcomed.
    bool onboarded = settings->value(SettingKeys::onboardingCompleted);
    if (!onboarded && parameters.inputs.settingsSetAside) {
        try {
            QCoro::Task<LifetimeTotals> reading = store->lifetime();
            const LifetimeTotals lifetime = co_await std::move(reading);
            if (lifetime.daysTracked > 0) {
                qCInfo(log::launch(), "the store holds %lld counted days: no welcome after the settings reset",
                    static_cast<long long>(lifetime.daysTracked));
                settings->set(true, SettingKeys::onboardingCompleted);
                onboarded = true;
            }
        } catch (const std::exception& error) {
            qCWarning(log::launch(), "the store's history cannot be read (%s): the welcome shows", error.what());
        }
        endLaunchIfQuit(running);
    }
    if (!onboarded)
        env.m_router->route(Route::welcome());
    else if (env.whatsNewDue())
        env.m_router->route(Route::whatsNew());
    env.markWhatsNewSeen();
    // Without a status item the main window is the only surface the user
    // can reach, so the launch shows it.
    if (env.m_mainWindow && !env.m_statusItem)
        env.m_router->route(Route::openMainWindow());

    // B9: diagnostics.
    if (env.m_services.diagnostics && parameters.inputs.startsDiagnostics)
        env.m_services.diagnostics->start();

    // The settings file that could not be read: a reset said once (the next
    // start finds a readable file), a file this user may not read on every
    // start until it is given back. Then the store-health alerts.
    if (const std::optional<SettingsSetAside>& setAside = parameters.inputs.settingsSetAside)
        presentSettingsNotice(env.m_alerts, env.m_localizer, *setAside);
    QCoro::Task<void> alerts = env.presentStoreHealthAlerts();
    co_await std::move(alerts);
    endLaunchIfQuit(running);

    // B11: how long the launch took, from the process's start to here, for
    // the running support kit.
    if (env.m_supportKit && env.m_supportKit->isRunning())
        env.m_supportKit->recordLaunchDuration();

    // B12: the challenge and badge trackers load for the launch.
    env.reloadChallenges(ReloadReason::launch);
    qCInfo(log::launch()) << "launched";
    // The start reads the whole history once (the file's check, the
    // lifetime, the trackers' ledgers): over years of it, what those reads
    // allocated and freed stays resident in the allocator's free lists, some
    // megabytes the program never uses again. Given back once the trackers'
    // loads are done, off the path to counting.
    QTimer::singleShot(kReleaseAfterLaunch, &env, [] { releaseFreedMemory(); });
    co_return std::move(environment);
}

void AppEnvironment::setTrackingSince(const DayKey& day)
{
    if (day == m_trackingSince)
        return;
    m_trackingSince = day;
    Q_EMIT trackingSinceChanged();
}

void AppEnvironment::setWelcomeOpen(bool open)
{
    // The welcome window closing is an occasion to look for the tray item,
    // whatever the flag said before.
    if (!open && m_statusItem)
        m_statusItem->scheduleVisibilityCheck();
    if (open == m_welcomeOpen)
        return;
    m_welcomeOpen = open;
    Q_EMIT welcomeOpenChanged();
}

void AppEnvironment::recomputePause()
{
    applyPause(PauseSchedule::recompute(m_live->pause(), m_time->now(), m_time->uptime(), Calendar(TimeZone::current())));
}

void AppEnvironment::closePopover()
{
    if (m_statusItem && m_statusItem->popover())
        m_statusItem->popover()->close();
}

void AppEnvironment::setShowsLoginHint(bool shows)
{
    if (shows == m_showsLoginHint)
        return;
    m_showsLoginHint = shows;
    Q_EMIT showsLoginHintChanged();
}

ReleaseNotes AppEnvironment::releaseNotesFor(const Locale& language)
{
    // The notes ship in the interface module's resources, translated ones
    // beside the English file as "whats-new.<language>.json".
    const QString translated = QStringLiteral(":/stridelog/whats-new.%1.json").arg(language.languageCode());
    if (!language.languageCode().isEmpty() && QFileInfo::exists(translated))
        return ReleaseNotes::load(translated);
    const QString english = QStringLiteral(":/stridelog/whats-new.json");
    return ReleaseNotes::load(QFileInfo::exists(english) ? std::optional<QString>(english) : std::nullopt);
}

ViewEnvironment AppEnvironment::viewEnvironment() const
{
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.localizer = m_localizer;
    environment.router = m_router;
    environment.locale = m_live->locale();
    environment.calendar = m_live->calendar();
    environment.keyboardUI = m_keyboardUI;
    environment.leaderboardUI = m_leaderboardUI;
    environment.challengesUI = m_challengesUI;
    if (m_keyboardUI)
        environment.keyboardActions = const_cast<AppEnvironment*>(this)->keyboardActions();
    if (m_display) {
        environment.displayPreferences = m_display->preferences();
        environment.colorScheme = m_display->colorScheme();
    }
    environment.widgetPreviews = m_widgetPreviews;
    environment.releaseNotes = m_releaseNotes;
    environment.inputReadability = m_inputReadability;
    if (m_services.channel)
        environment.directUI = m_services.channel->surfaces;
    return environment;
}

std::shared_ptr<const WidgetPreviews> AppEnvironment::livePreviews()
{
    // The desktop widgets' own views, drawn at the moment the page asks from
    // the live figures, in the language and colours of that moment: their
    // texts are looked up in the interface's language, which a system
    // language the program does not ship leaves to the preferred languages.
    auto previews = std::make_shared<WidgetPreviews>();
    QPointer<AppEnvironment> self(this);
    previews->view = [self](WidgetPreviewSize size) -> std::unique_ptr<QWidget> {
        if (!self || !self->m_live)
            return nullptr;
        const WidgetLocalizer localizer = WidgetPreview::widgetLocalizer(
            self->m_language ? self->m_language->lookupLocale() : self->m_live->locale());
        const ColorScheme appearance
            = self->m_display ? self->m_display->colorScheme() : ViewEnvironment::standard().colorScheme;
        const WidgetScheme scheme = appearance == ColorScheme::dark ? WidgetScheme::dark : WidgetScheme::light;
        const auto family = WidgetFamilyKind(static_cast<int>(size));
        std::unique_ptr<WidgetView> view = WidgetPreview::make(
            family, *self->m_live, self->m_trackingSince, localizer, scheme, self->m_time->now());
        // The tile follows the live figures and the tracking-since day.
        const std::function<void()> refresh = WidgetPreview::follow(*view, family, *self->m_live,
            [self, since = self->m_trackingSince]() { return self ? self->m_trackingSince : since; },
            [time = self->m_time]() { return time->now(); });
        connect(self.data(), &AppEnvironment::trackingSinceChanged, view.get(), refresh);
        return view;
    };
    return previews;
}

void AppEnvironment::setWidgetPreviews(std::shared_ptr<const WidgetPreviews> previews)
{
    m_widgetPreviews = std::move(previews);
    m_hostedWindows.removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget>& window : std::as_const(m_hostedWindows))
        ViewEnvironment::set(window, viewEnvironment());
}

void AppEnvironment::host(QWidget* window)
{
    if (!window)
        return;
    ViewEnvironment::set(window, viewEnvironment());
    m_hostedWindows.removeAll(QPointer<QWidget>());
    if (!m_hostedWindows.contains(window))
        m_hostedWindows.append(window);
}

void AppEnvironment::registerWindow(const QString& sceneID, QWidget* window)
{
    host(window);
    if (sceneID == SceneID::main && window) {
        // The main window paces its live feed by what it shows and keeps
        // unasked text focus away; both live and go with the window.
        auto* cadence = new WindowCadenceReader(m_windowFeed.get(), window);
        cadence->attach(window);
        // While it is up, the main window is a surface showing live figures.
        QPointer<AppEnvironment> root(this);
        new WindowSurfaceWatch(window, [root](bool up) {
            if (root)
                root->setSurface(ActiveSurface::window, up);
        });
        auto* guard = new TextFocusGuard(ShellClock::system(), window);
        if (m_windowState) {
            guard->setPage(m_windowState->destination().rawValue());
            QPointer<MainWindowState> state(m_windowState.get());
            connect(m_windowState.get(), &MainWindowState::destinationChanged, guard, [guard, state]() {
                if (state)
                    guard->setPage(state->destination().rawValue());
            });
        }
        guard->attach(window);
        // Its first showing fits the screen's free area; closed and opened
        // again in one session, it comes back where it was.
        WindowPlacement::fitWorkAreaAtFirstShowing(*window);
        WindowPlacement::keepPlaceWhileClosed(*window);
        // The share sheet sits on the main window whenever it is asked for.
        if (m_shareHost && m_windowState) {
            QPointer<AppEnvironment> root(this);
            new ShareSheetHost(window,
                ShareSheetHost::Inputs { m_windowState, m_live.get(), &m_sources, m_shareHost.get(),
                    [root](const Route& route) {
                        if (root && root->router())
                            root->router()->route(route);
                    } });
        }
    }
    QPointer<QWidget> shown(window);
    // The tour and What's New open in the middle of the screen the user is
    // on, every time (the main window keeps the place it was left at).
    const bool centred = sceneID != SceneID::main;
    const bool isMain = sceneID == SceneID::main;
    QPointer<AppEnvironment> root(this);
    m_scenes.registerWindow(sceneID, [shown, centred, isMain, root]() {
        if (!shown)
            return;
        if (centred && !shown->isVisible()) {
            WindowPlacement::centreOnPointerScreen(*shown);
            // What's New and the tour belong to the window they were opened
            // from (Settings' Updates pane, the main window), which has the
            // keyboard back once they close.
            orv::ORVWindowOrigin::follow(shown, orv::ORVWindowOrigin::current(shown));
        }
        // A minimised window is unmapped: showing and raising it leave it
        // minimised, and the activation waits for a map that never comes.
        if (shown->isMinimized())
            shown->setWindowState((shown->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        shown->show();
        shown->raise();
        shown->activateWindow();
        // The no-tray hint stays in front of the window opened after it.
        if (root && root->m_statusItem)
            root->m_statusItem->raiseIconHint(shown);
        // A crash reporter that opened before the main window (at a start)
        // had no window to belong to: it belongs to this one now, and stays
        // in front of it with the keys.
        if (isMain)
            if (QWidget* reporter = orv::ORVWindowHost::shared().window(
                    QString::fromLatin1(orv::ORVCrashReporterWindow::identifier)))
                orv::ORVWindowOrigin::adopt(reporter, shown);
    });
    // A window that goes away takes its scene with it (until another
    // registers), so its routes are reported rather than lost in silence.
    SceneBridge scenes = m_scenes;
    connect(window, &QObject::destroyed, this, [scenes, sceneID]() mutable { scenes.unregisterWindow(sceneID); });
    if (!m_appRouter)
        return;
    if (m_appRouter->hasOpenAction())
        m_appRouter->performPending();
    else
        m_scenes.attachTo(*m_appRouter);
}

void AppEnvironment::handleSnapshot(const LiveSnapshot& snapshot)
{
    // The live state has it already (its change brought us here); then both
    // trackers, the day, the keyboard watch and only then the widgets' feed.
    // The challenge wiring asks the leaderboard for progress after the
    // month's evaluations these lead to.
    if (m_challenges)
        m_challenges->receive(snapshot);
    noteSnapshotDay(snapshot.capturedAt);
    // Counts that cannot be saved are told to a user who never opens the
    // popover too: a desktop notification once the popover's warning shows.
    if (!m_saveFailureNotice && !m_shutDown) {
        m_saveFailureTimer = new QTimer(this);
        m_saveFailureTimer->setSingleShot(true);
        SaveFailureNotice::Hooks hooks;
        hooks.now = [this] { return m_time->now(); };
        hooks.arm = [this](double seconds) { m_saveFailureTimer->start(int(std::ceil(seconds * 1000))); };
        hooks.disarm = [this] { m_saveFailureTimer->stop(); };
        hooks.post = [this] { postSaveFailureNotification(); };
        hooks.close = [this] { closeSaveFailureNotification(); };
        m_saveFailureNotice = std::make_unique<SaveFailureNotice>(std::move(hooks));
        QObject::connect(m_saveFailureTimer, &QTimer::timeout, this, [this] {
            if (m_saveFailureNotice && !m_shutDown)
                m_saveFailureNotice->fired();
        });
    }
    if (m_saveFailureNotice && !m_shutDown)
        m_saveFailureNotice->update(snapshot.storeHealth);
    if (m_keyboardWatch)
        m_keyboardWatch->update(snapshot.keyboard);
    // The widgets' watcher, made by the first snapshot, which it also sees.
    if (!m_widgetTriggerFeed && m_widgetSink && m_engine && !m_shutDown)
        m_widgetTriggerFeed = std::make_unique<WidgetTriggerFeed>(m_widgetSink, m_engine);
    if (m_widgetTriggerFeed)
        m_widgetTriggerFeed->send(snapshot);
    // Scroll and the pause close the line, so that a test driving the
    // program knows what it counted and from when input is not counted.
    const char* paused = snapshot.isPaused ? ", paused" : "";
    if (snapshot.today.keyPresses)
        qCDebug(appLog(), "today: %lld clicks, %.6f m, %lld keys, scroll %.6f m%s",
            static_cast<long long>(snapshot.today.clicks.total()), snapshot.today.distanceM,
            static_cast<long long>(*snapshot.today.keyPresses), snapshot.today.scrollM, paused);
    else
        qCDebug(appLog(), "today: %lld clicks, %.6f m, keys off, scroll %.6f m%s",
            static_cast<long long>(snapshot.today.clicks.total()), snapshot.today.distanceM, snapshot.today.scrollM,
            paused);
}

void AppEnvironment::noteSnapshotDay(Instant capturedAt)
{
    // Only the leaderboard is told of a new day; without it nothing is kept.
    if (!m_services.leaderboard || !m_live)
        return;
    const DayKey day(capturedAt, m_live->calendar());
    if (!m_lastSnapshotDay) {
        m_lastSnapshotDay = day;
        return;
    }
    if (*m_lastSnapshotDay == day)
        return;
    m_lastSnapshotDay = day;
    m_services.leaderboard->refresh(LeaderboardRefreshReason::dayChanged);
}

Calendar AppEnvironment::leaderboardCalendar() const
{
    return m_live ? m_live->calendar() : Calendar(TimeZone::current());
}

void AppEnvironment::reloadChallenges(ReloadReason reason)
{
    if (LeaderboardServices* leaderboard = m_services.leaderboard.get()) {
        switch (reason) {
        case ReloadReason::launch:
            leaderboard->refresh(LeaderboardRefreshReason::launch);
            break;
        case ReloadReason::didBecomeActive:
            leaderboard->refresh(LeaderboardRefreshReason::becameActive);
            break;
        case ReloadReason::wake:
            leaderboard->refresh(LeaderboardRefreshReason::wake);
            break;
        case ReloadReason::dayChanged:
            leaderboard->refresh(LeaderboardRefreshReason::dayChanged);
            break;
        case ReloadReason::localeOrZoneChanged:
            leaderboard->refresh(LeaderboardRefreshReason::calendarChanged);
            break;
        case ReloadReason::dataErased:
        case ReloadReason::keyboardCountsDeleted:
        case ReloadReason::challengesEnabled:
            leaderboard->refresh(LeaderboardRefreshReason::progress);
            break;
        }
    }
    if (m_challenges)
        m_challenges->reloadChallenges(reason);
}

void AppEnvironment::handleWidgetDecision(Decision decision)
{
    if (decision.isEmpty())
        return;
    std::optional<WidgetSnapshot> snapshot = m_live->widgetSnapshot(m_trackingSince);
    if (!snapshot)
        return;
    writeWidgetSnapshot(addingChallenge(std::move(*snapshot)), decision);
}

WidgetSnapshot AppEnvironment::addingChallenge(WidgetSnapshot snapshot) const
{
    if (!m_challenges)
        return snapshot;
    return m_challenges->addingChallenge(std::move(snapshot));
}

QCoro::Task<void> AppEnvironment::writeWidgetSnapshot(WidgetSnapshot snapshot, Decision decision)
{
    ++m_widgetWrites->requested;
    return runWidgetWrite(m_widgetWrites, decision, std::move(snapshot));
}

void AppEnvironment::refreshWidgetsNow()
{
    std::optional<WidgetSnapshot> snapshot = m_live->widgetSnapshot(m_trackingSince);
    if (!snapshot)
        return;
    writeWidgetSnapshot(addingChallenge(std::move(*snapshot)), Decision { true, false, Reason::unitsChanged });
}

bool AppEnvironment::writeQuitWidgetSnapshot(Duration timeout)
{
    std::optional<WidgetSnapshot> snapshot = m_live->quitWidgetSnapshot(m_trackingSince);
    if (!snapshot)
        return true;
    // The last snapshot carries the month's challenge block as every live
    // one did: without it both challenge widgets would say to open
    // Stridelog until the next start, while the Today widgets keep theirs.
    const WidgetSnapshot finished = addingChallenge(std::move(*snapshot));
    std::shared_ptr<WidgetSnapshotSink> sink = m_widgetSink;
    const Decision decision { true, false, Reason::gateClosed };
    // The sink takes calls in the order they reach it, so this write lands
    // after every earlier one; the wait needs nothing of the main thread.
    return BoundedWait::run(timeout, [sink, decision, finished]() -> QCoro::Task<void> {
        QCoro::Task<WidgetSnapshotSink::Outcome> handling
            = async::call(sink.get(), &WidgetSnapshotSink::handle, decision, finished);
        co_await std::move(handling);
    });
}

void AppEnvironment::postSaveFailureNotification()
{
    qCWarning(log::launch(), "counts could not be saved for %.0f s: a desktop notification tells so",
        PopoverModel::storageWarningDelay);
    m_saveFailureNotificationWanted = true;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(ChallengeNotifier::service),
        QLatin1String(ChallengeNotifier::path), QLatin1String(ChallengeNotifier::interface), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.orvoworks.stridelog"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    call << QStringLiteral("Stridelog") << uint(0) << QStringLiteral("com.orvoworks.stridelog")
         << m_localizer(UIStrings::Errors::storeNotFileTitle) << m_localizer(UIStrings::Popover::storageWarning)
         << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, ChallengeNotifier::answerTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError())
            return;
        m_saveFailureNotificationID = reply.value();
        // Saved again before the service answered.
        if (!m_saveFailureNotificationWanted)
            closeSaveFailureNotification();
    });
}

void AppEnvironment::closeSaveFailureNotification()
{
    m_saveFailureNotificationWanted = false;
    if (m_saveFailureNotificationID == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(ChallengeNotifier::service),
        QLatin1String(ChallengeNotifier::path), QLatin1String(ChallengeNotifier::interface),
        QStringLiteral("CloseNotification"));
    call << std::exchange(m_saveFailureNotificationID, 0u);
    QDBusConnection::sessionBus().asyncCall(call, ChallengeNotifier::answerTimeoutMs);
}

void AppEnvironment::setSurface(ActiveSurface surface, bool active)
{
    if (active)
        m_activeSurfaces.insert(surface);
    else
        m_activeSurfaces.erase(surface);
    const bool anyShowing = !m_activeSurfaces.empty();
    std::function<void(OdometerEngine&)> tell = [anyShowing](OdometerEngine& e) {
        e.updateAppActive(anyShowing);
    };
    engineCall(m_engine, tell);
    if (anyShowing && m_challenges)
        m_challenges->observeChallengeSurfaces();
}

int AppEnvironment::presentAlert(const AlertRequest& request) const
{
    return m_alerts(request);
}

void AppEnvironment::showAlert(const UIString& title, const UIString& message)
{
    presentAlert(AlertRequest { AlertRequest::Style::informational, m_localizer(title), m_localizer(message),
        QStringList { m_localizer(UIStrings::Common::buttonOk) } });
}

void AppEnvironment::trackUsage(const std::optional<UsagePayload>& payload) const
{
    // The kit's door counts them only while the kit runs (a build with a
    // usable ingest key) and the user allows usage data.
    if (m_supportKit)
        m_supportKit->track(payload);
}

void AppEnvironment::requireDataFolder() const
{
    if (!QFileInfo(m_supportDirectory).isDir())
        throw DataFolderMissingError(m_supportDirectory);
}

void AppEnvironment::flushForQuit(Duration flushTimeout, Duration snapshotTimeout)
{
    // Before the engine runs there is nothing to store; a flush asked for
    // then does not stand in for the one after it starts.
    if (m_flushedForQuit || !m_counting)
        return;
    m_flushedForQuit = true;
    // One deadline for the whole quit: every wait below takes what is left
    // of it, so a store that does not answer holds the quit up by
    // `flushTimeout` + `snapshotTimeout` in all, however many waits meet it.
    const Duration startedAt = m_time->uptime();
    const Duration flushEnds = startedAt + flushTimeout;
    m_quitEnds = flushEnds + snapshotTimeout;
    const auto left = [this](Duration end) { return std::max(Duration::zero(), end - m_time->uptime()); };
    // A store counting in memory (its file could not be written all session)
    // takes the quit write without a fault and tries its file once more;
    // what it still holds afterwards is lost with the process.
    const Duration holdTimeout = Duration::milliseconds(500);
    const auto memoryHold = [&](bool tryFile) -> std::optional<OdometerStore::MemoryHold> {
        const Duration within = std::min(holdTimeout, left(flushEnds));
        if (!m_store || within <= Duration::zero())
            return std::nullopt;
        return m_store->memoryHoldAndWait(within, tryFile);
    };
    const std::optional<OdometerStore::MemoryHold> before = memoryHold(false);
    Totals handedOver;
    const bool flushed = m_engine->flushForQuit(left(flushEnds), &handedOver);
    // The last question tries the file once more, also when no write came
    // (nothing counted since the file became writable again).
    const std::optional<OdometerStore::MemoryHold> after
        = flushed || (before && before->inMemory) ? memoryHold(true) : std::nullopt;
    Totals lost;
    bool inMemory = false;
    if (!flushed) {
        lost = handedOver;
        inMemory = before && before->inMemory && (!after || after->inMemory);
        if (inMemory)
            lost += before->counts;
    } else if (after && after->inMemory) {
        lost = after->counts;
        inMemory = true;
    } else if (!after && before && before->inMemory) {
        // No answer in time (a file another program holds keeps the try
        // waiting): what the memory held, and the write it took, are lost.
        lost = before->counts + handedOver;
        inMemory = true;
    }
    // Nothing counted, nothing to tell: a store still in memory that held
    // no counts lost none.
    if ((!flushed || inMemory) && UnsavedAtQuit::anyLost(lost)) {
        qCWarning(log::launch(),
            "quit flush could not store %.3f m, %lld clicks, %.3f m of scroll, %lld key presses%s: the next start says so",
            lost.distanceM, static_cast<long long>(lost.clicks.total()), lost.scrollM,
            static_cast<long long>(lost.keyPresses.value_or(0)),
            inMemory ? " (counted in memory: the data file could not be written)" : "");
        // The next start tells the user how much this was, and why.
        const std::optional<OdometerStore::MemoryHold>& known = after ? after : before;
        UnsavedAtQuit note { lost, m_time->now(), inMemory };
        if (known && known->health.fileNotRegular)
            note.why = UnsavedAtQuit::Why::notAFile;
        else if (known && known->health.readOnlyNewerSchema)
            note.why = UnsavedAtQuit::Why::newerVersion;
        else if (inMemory)
            note.why = UnsavedAtQuit::Why::writeProtected;
        UnsavedAtQuit::write(note, unsavedNoteFolders());
        m_quitNoteAwaitsLateWrite = !flushed && !inMemory;
    }
    if (!writeQuitWidgetSnapshot(std::min(snapshotTimeout, left(*m_quitEnds))))
        qCWarning(log::launch()) << "quit widget snapshot did not finish in time";
}

QStringList AppEnvironment::unsavedNoteFolders() const
{
    const QString runtime = xdg::runtimeDirOrReplacement();
    return { m_supportDirectory,
        runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + QLatin1String(Places::folderName) };
}

bool AppEnvironment::storeLeftRunning()
{
    return !storesLeftRunning().empty();
}

void AppEnvironment::shutDownWithoutDisplay()
{
    m_displayGone = true;
    shutDown();
}

void AppEnvironment::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Every coroutine of the root ends at its next resume from here on.
    *m_running = false;
    if (m_saveFailureTimer)
        m_saveFailureTimer->stop();
    // From now on the settings actions answer without the root.
    m_settingsParts.host.reset();
    // An update the user allowed to install at quit is handed over now.
    if (m_services.channel && m_services.channel->updates)
        m_services.channel->updates->applicationWillTerminate();
    // The shell first: its observers call the root.
    m_observers.reset();
    if (!m_displayGone) {
        m_statusItem.reset();
        m_shellHost.reset();
    }
    m_keyboardWatch.reset();
    if (!m_displayGone) {
        // Without a display the process ends right after this: the trackers,
        // the notifier and the wiring (whose tasks the trackers resume as
        // they go) are left to that end, like the tray item.
        m_challenges.reset();
        m_challengeNotifier.reset();
        m_badges.reset();
    }
    if (m_activity)
        m_activity->stop();
    // The engine's thread ends first so nothing writes behind the store's
    // back; then the sink; the store closes last. A quit during the launch
    // lets the engine's start finish its reads of the store first, within
    // what is left of the quit's deadline (half a second at most).
    if (m_engine) {
        Duration startWithin = Duration::milliseconds(500);
        if (m_quitEnds)
            startWithin = std::clamp(*m_quitEnds - m_time->uptime(), Duration(), startWithin);
        if (!m_engine->waitForStart(startWithin))
            qCWarning(appLog(), "the engine was still starting when the quit's deadline came");
        m_engine->stop();
    }
    // The widget feed waits on the engine from a thread of its own: it goes
    // once the engine has answered (ActorStopped) every call it made, so its
    // thread never ends with a call still waiting for an answer.
    m_widgetTriggerFeed.reset();
    if (m_widgetSink)
        m_widgetSink->stop();
    if (m_store) {
        // The close takes what is left of the quit's deadline (1 s at most,
        // and a moment at least, for a store that answers at once).
        Duration closeWithin = Duration::seconds(1);
        if (m_quitEnds)
            closeWithin = std::clamp(*m_quitEnds - m_time->uptime(), Duration::milliseconds(50), closeWithin);
        std::shared_ptr<OdometerStore> store = m_store;
        const bool closed = BoundedWait::run(closeWithin, [store]() -> QCoro::Task<void> {
            QCoro::Task<void> closing = async::call(store.get(), &OdometerStore::close);
            co_await std::move(closing);
        });
        if (closed) {
            store->stop();
            // The close came after every write queued before it, the quit's
            // among them: one that landed after its deadline lost nothing,
            // and the next start must not say it did.
            if (m_quitNoteAwaitsLateWrite && m_engine && m_engine->quitWriteLanded()) {
                UnsavedAtQuit::take(unsavedNoteFolders());
                qCInfo(log::launch(), "the quit write was stored after its deadline: nothing was lost");
            }
        } else {
            // Its thread still waits on the file (another program holds it,
            // a file system that hangs): stopping would wait for that thread
            // as long as it takes. The store is kept (never destroyed, which
            // would wait as well) and the process ends right after the shut-
            // down (storeLeftRunning); what it wrote before is in the file.
            qCWarning(log::launch()) << "the store did not close in time: the quit does not wait for it";
            storesLeftRunning().push_back(store);
        }
    }
    // The leaderboard's client has a thread of its own, and a refresh's task
    // may still wait on it (a snapshot to publish): stopped here, its answer
    // is among the resumes run below rather than one that comes after them
    // and is never run (the task and the client would stay for good).
    if (m_services.leaderboard)
        m_services.leaderboard->stop();
    // Calls still waiting on the actors stopped above were answered (with
    // ActorStopped, or with the value they had been given just before) by a
    // resume queued to this thread; run those resumes now, so no waiting
    // coroutine is left suspended, holding what it captured, once the event
    // loop has ended. Each one ends at once (running() is false). A launch
    // still under way ends among them and frees this root: nothing after
    // this line may touch it.
    QCoreApplication::sendPostedEvents(async::currentThreadAnchor(), QEvent::MetaCall);
}

} // namespace stridelog
