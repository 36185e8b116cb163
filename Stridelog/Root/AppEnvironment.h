#pragma once
// The composition root: one per process, on the main thread. It owns every
// long-lived service (settings, store, engine, live state, records cache,
// widget sink, activity source, keyboard watch, login item) from the end of
// the launch to the end of the process, and is the one place where the
// engine's output meets the interface state.
//
// Closures handed to services at launch reach it through an EnvironmentBox
// (a weak holder filled once it exists) and do nothing while it is empty or
// after it has gone. Everything here runs on the main thread; calls into the
// engine, the store, the records cache and the widget sink are awaited hops
// onto their own threads, so the state may change across each co_await.
//
// Windows are hosted here: each one registered for its scene gets its
// ViewEnvironment from the root (the language controller's localizer, the
// router, the live locale and calendar) and follows it when the language
// changes; the first registration hands the scenes to the router, which then
// performs the routes that waited for a window.
//
// The shell's own pieces: the display-preferences observer (made early; the
// hosted windows follow it), the share host (with the main window; the
// main window carries the share sheet host), the tray item (made once the services run, when
// the launch asks for it and the application has a GUI), the system observers
// (right after the tray item) and the widget trigger feed (made by the first
// live snapshot).
//
// A launch without a status item (no GUI tray) opens the main window, the
// one way in.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Root/Services.h"
#include "Stridelog/Root/SettingsHost.h"
#include "Stridelog/App/TaskbarPresence.h"
#include "Stridelog/Routing/SceneBridge.h"

#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "OdometerSampling/Engine/OdometerEngine.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "StridelogFeatures/Challenges/ReloadReason.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Sources/ScreenSources.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <set>

class QTimer;

namespace stridelog {

class AppEnvironment;
class SaveFailureNotice;
class WelcomeHost;
class AppLanguageController;
class AppRouter;
class DisplayPreferencesObserver;
class QtTranslations;
class StatusItemController;
class SystemObservers;
class WidgetTriggerFeed;
struct WidgetPreviews;
class BadgeTracker;
class ChallengeNotifier;
class ChallengeWiring;
class ChallengesSurfaces;
class KeyboardCaptureMonitor;
class KeyboardSurfaces;
class LeaderboardScreenState;
class LeaderboardServices;
class LeaderboardSurfaces;
class InputMonitoringGuide;
class KeyInputState;
class LiveState;
class MainWindow;
class ShareHost;
class MainWindowState;
class OdometerStore;
class RecordsCache;
class Router;
class RouterHost;
class SettingsStore;
class StridelogCore;
class TaskbarPresence;
class TimeSource;
class WidgetSnapshotSink;
class WindowLiveFeed;
class WorkspaceActivitySource;
struct WidgetSnapshot;

// One weak reference to the composition root.
class EnvironmentBox {
public:
    AppEnvironment* environment() const { return m_environment.data(); }
    void fill(AppEnvironment* environment);

private:
    QPointer<AppEnvironment> m_environment;
};

// The data folder is gone (removed while the application ran): an operation
// on the stored data cannot be carried out and must not report success.
class DataFolderMissingError : public std::runtime_error {
public:
    explicit DataFolderMissingError(const QString& path);
};

class AppEnvironment final : public QObject {
    Q_OBJECT
public:
    // What the launch is given besides its inputs.
    struct LaunchParameters {
        AppGroupLocations locations;
        QString supportDirectory;
        std::shared_ptr<AppRouter> router;
        // The windows by scene; the router opens them once one is there.
        SceneBridge scenes;
        std::shared_ptr<MainWindowState> windowState;
        // Keyboard counting is offered in this build.
        bool keyboardAvailable = true;
        LaunchInputs inputs;
        AlertPresenter alerts;
        // The application's door to the support kit; none: the kit stays off.
        std::shared_ptr<StridelogCore> supportKit;
        // Told of the environment as soon as it exists, while the launch
        // still runs: a quit then shuts it down, which answers what the
        // launch waits for, so the launch ends instead of staying suspended.
        std::function<void(AppEnvironment*)> built;
    };

    // Builds every service in order, wires and starts them. Throws
    // LaunchError when another process holds the store's lock, and the
    // error unchanged for any other failure of the store open or of the
    // widget writer.
    static QCoro::Task<std::unique_ptr<AppEnvironment>> launch(LaunchParameters parameters);
    ~AppEnvironment() override;

    // Kept by a coroutine of the root across its awaits: true while the root
    // runs, false from the moment it shuts down, and still readable once it
    // has gone. Shutting down answers every call still waiting on the
    // services, and those answers resume their coroutines as the root is
    // being destroyed, or after (a quit during the launch frees the root
    // while the resumes run): each coroutine reads this after every await
    // and ends there without touching the root.
    class Running {
    public:
        explicit operator bool() const { return *m_flag; }

    private:
        friend class AppEnvironment;
        explicit Running(std::shared_ptr<const bool> flag)
            : m_flag(std::move(flag))
        {
        }
        std::shared_ptr<const bool> m_flag;
    };
    Running running() const { return Running(m_running); }

    // --- State.
    const std::shared_ptr<const TimeSource>& time() const { return m_time; }
    const AppGroupLocations& locations() const { return *m_locations; }
    const QString& supportDirectory() const { return m_supportDirectory; }
    LiveState& live() const { return *m_live; }
    // Whether key presses can be read: what Settings › Keyboard and the
    // key-input guide both show.
    KeyInputState& keyInput() const { return *m_keyInput; }
    WindowLiveFeed& windowFeed() const { return *m_windowFeed; }
    SettingsStore& settings() const { return *m_settings; }
    const std::shared_ptr<OdometerStore>& store() const { return m_store; }
    const std::shared_ptr<OdometerEngine>& engine() const { return m_engine; }
    const std::shared_ptr<RecordsCache>& recordsCache() const { return m_recordsCache; }
    // The badges' progress and results; reloaded at launch, on activation,
    // after wake, when the day may have changed, after a locale or zone
    // change, an erase, a deletion of key counts and when challenges are
    // switched on; every snapshot goes to it.
    BadgeTracker* badges() const { return m_badges.get(); }
    // The challenge tracker, the challenges screen state and everything that
    // reacts to them; the provider the hosted windows ask for challenge views.
    ChallengeWiring* challenges() const { return m_challenges.get(); }
    const std::shared_ptr<ChallengesSurfaces>& challengesUI() const { return m_challengesUI; }
    const std::shared_ptr<Router>& router() const { return m_router; }
    const std::shared_ptr<MainWindowState>& windowState() const { return m_windowState; }
    const Services& services() const { return m_services; }
    const std::shared_ptr<WidgetSnapshotSink>& widgetSink() const { return m_widgetSink; }
    KeyboardCaptureMonitor* keyboardWatch() const { return m_keyboardWatch.get(); }
    const std::shared_ptr<InputMonitoringPermission>& keyboardPermission() const { return m_keyboardPermission; }
    const ReleaseNotes& releaseNotes() const { return m_releaseNotes; }
    // The settings page's model and the actions under it; null in a process
    // without widgets.
    SettingsModel* settingsModel() const { return m_settingsParts.model.get(); }
    const std::shared_ptr<SettingsActionsImpl>& settingsActions() const { return m_settingsParts.actions; }
    // The application's door to the support kit; null when the kit stays off.
    const std::shared_ptr<StridelogCore>& supportKit() const { return m_supportKit; }
    // Whether the main window shows in the task bar; null without it.
    TaskbarPresence* taskbarPresence() const { return m_taskbar.data(); }
    // What the screens load from.
    const ScreenSources& sources() const { return m_sources; }
    // The main window, registered for its scene; shown by the router.
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    // Where shared, saved and exported files go; none in a process without
    // widgets.
    ShareHost* shareHost() const { return m_shareHost.get(); }
    // Keyboard counting is offered in this build.
    bool keyboardAvailable() const { return m_keyboardAvailable; }
    // The keyboard views' provider; null when keyboard counting is not offered.
    const std::shared_ptr<KeyboardSurfaces>& keyboardUI() const { return m_keyboardUI; }
    // The leaderboard views' provider; null when this process has no
    // leaderboard (no address, no usable key or no keychain).
    const std::shared_ptr<LeaderboardSurfaces>& leaderboardUI() const { return m_leaderboardUI; }
    LeaderboardServices* leaderboardServices() const { return m_services.leaderboard.get(); }
    LeaderboardScreenState* leaderboardScreen() const { return m_leaderboardScreen.get(); }
    // The calendar the leaderboard works in: the live state's.
    Calendar leaderboardCalendar() const;
    // What keyboard views do: events go to the engine's keyboard state
    // machine as sent (turning on always asks for consent first), deletion
    // goes through the store and answers whether the counts went (a failure
    // is logged and leaves them). Both hold the root weakly.
    KeyboardActions keyboardActions();
    const Localizer& localizer() const { return m_localizer; }
    AppLanguageController& language() const { return *m_language; }
    const DayKey& trackingSince() const { return m_trackingSince; }
    void setTrackingSince(const DayKey& day);
    bool welcomeOpen() const { return m_welcomeOpen; }
    void setWelcomeOpen(bool open);
    bool showsLoginHint() const { return m_showsLoginHint; }
    void setShowsLoginHint(bool shows);
    const std::set<ActiveSurface>& activeSurfaces() const { return m_activeSurfaces; }
    // The shell's pieces; each may be none (see above).
    DisplayPreferencesObserver* display() const { return m_display.get(); }
    WorkspaceActivitySource* activity() const { return m_activity.get(); }
    // Qt's own texts in the interface's language; none without an application.
    const QtTranslations* qtTranslations() const { return m_qtTranslations.get(); }
    // The release notes in the interface's language: its translated file
    // when the resources carry one, else the English notes.
    static ReleaseNotes releaseNotesFor(const Locale& language);
    StatusItemController* statusItem() const { return m_statusItem.get(); }
    SystemObservers* observers() const { return m_observers.get(); }
    WidgetTriggerFeed* widgetTriggerFeed() const { return m_widgetTriggerFeed.get(); }
    // The pause plan recomputed for the time, zone and calendar of now, applied.
    void recomputePause();
    void closePopover();
    const std::optional<DayKey>& lastSnapshotDay() const { return m_lastSnapshotDay; }

    // The values a hosted window's views read: the current localizer, the
    // router, the live state's locale and calendar.
    ViewEnvironment viewEnvironment() const;
    // Gives `window` the root's environment now and whenever the language
    // changes, for as long as the window lives.
    void host(QWidget* window);
    // Hosts the scene's window and registers how it is shown; the first
    // window hands the scenes to the router.
    void registerWindow(const QString& sceneID, QWidget* window);
    // The live widget previews the Widgets page shows; given to every hosted
    // window at once and to those hosted later. Null: skeletons.
    void setWidgetPreviews(std::shared_ptr<const WidgetPreviews> previews);
    // The previews of the desktop widgets' own views from the live figures.
    std::shared_ptr<const WidgetPreviews> livePreviews();

    // --- Snapshot and widget paths.
    // After the live state took a new snapshot: the keyboard watch, the day
    // (a new day empties the records cache) and the widget triggers.
    void handleSnapshot(const LiveSnapshot& snapshot);
    // The local day of a snapshot's capture in the live calendar; a new one
    // refreshes the leaderboard. Without leaderboard services nothing is
    // noted.
    void noteSnapshotDay(Instant capturedAt);
    // The desktop notification that counts cannot be saved (SaveFailureNotice).
    void postSaveFailureNotification();
    void closeSaveFailureNotification();
    void handleWidgetDecision(WidgetReloadPolicy::Decision decision);
    // The challenge part of the widget snapshot; unchanged while there are
    // no challenge trackers.
    WidgetSnapshot addingChallenge(WidgetSnapshot snapshot) const;
    // Queued behind every earlier widget write; writes reach the sink in
    // request order. The answer finishes when the sink has handled it.
    QCoro::Task<void> writeWidgetSnapshot(WidgetSnapshot snapshot, WidgetReloadPolicy::Decision decision);
    void refreshWidgetsNow();
    // At quit, blocking the main thread at most `timeout`: the widget
    // snapshot with a trailing rate of 0. True when nothing was due or the
    // write finished in time.
    bool writeQuitWidgetSnapshot(Duration timeout);

    // --- Surfaces, alerts, usage.
    void setSurface(ActiveSurface surface, bool active);
    // Modal, with one "OK" button; returns when dismissed.
    void showAlert(const UIString& title, const UIString& message);
    int presentAlert(const AlertRequest& request) const;
    void trackUsage(const std::optional<UsagePayload>& payload) const;

    // --- User operations.
    QCoro::Task<std::vector<KeyboardEffect>> setKeyboardCounting(KeyboardEvent event);
    void applyKeyboardEffects(const std::vector<KeyboardEffect>& effects, KeyboardPermissionState state);
    // The application became active: the login-item intent follows the
    // desktop's autostart entry, then the trackers reload and the key-input
    // permission is read again (refreshOnActivation, running by itself).
    void applicationBecameActive();
    QCoro::Task<void> refreshOnActivation();
    void syncLoginItemIntent();
    void evaluateLoginHint();
    void acceptLoginHint();
    void setLoginItem(bool on);
    void showLoginApprovalAlert();
    QCoro::Task<void> presentStoreHealthAlerts();
    // The repair's notice that a backup was restored, naming its day.
    void showRestoredAlert(const CorruptionNotice& notice);
    bool whatsNewDue() const;
    void markWhatsNewSeen();
    void applyLanguage();
    QCoro::Task<void> localeOrZoneChanged();
    // Gives the store the calendar in force (the best week is one of its
    // weeks) and drops the cached records; started before the live calendar
    // changes.
    QCoro::Task<void> storeFollowsCalendar(Calendar calendar);
    QCoro::Task<void> refreshUnits();
    void applyPause(const PausePlan& plan);
    // Throw the store's error (nothing changed then), or
    // DataFolderMissingError when the data folder is gone.
    QCoro::Task<void> eraseAll();
    QCoro::Task<void> deleteKeyboardCounts();
    QCoro::Task<void> exportCSV();
    // Throws DataFolderMissingError when the data folder was removed.
    void requireDataFolder() const;

    // --- Quit.
    // The whole quit has one deadline, `flushTimeout` + `snapshotTimeout`
    // from this call: the unsent counts go to the store (reason quit),
    // the store's memory checks included, by `flushTimeout`; the quit widget
    // snapshot gets at most `snapshotTimeout` of what is left; the store's
    // close at shut-down gets the rest. Idempotent: a second
    // call does nothing.
    void flushForQuit(Duration flushTimeout, Duration snapshotTimeout);
    // Where a quit flush that could not store leaves its note (UnsavedAtQuit).
    QStringList unsavedNoteFolders() const;
    // Stops the services in order, the store last (bounded waits).
    void shutDown();
    // A root's store did not close within the quit's deadline: its thread
    // still waits on the file, and the store is left as it is (waiting for
    // that thread would hold the quit up without end). The process then ends
    // at once after the shut-down, without running what would wait for it.
    static bool storeLeftRunning();
    // As shutDown(), when the X display has gone away: the tray item and the
    // windows, which would talk to it, are left as they are for the process's
    // end right after.
    void shutDownWithoutDisplay();

Q_SIGNALS:
    void localizerChanged();
    void trackingSinceChanged();
    void welcomeOpenChanged();
    void showsLoginHintChanged();

private:
    friend struct ShellHost; // reloads the trackers after wake
    friend struct RootSettingsHost; // reloads them when the week starts elsewhere
    AppEnvironment();
    // Both trackers take the live calendar, then reload for the reason (the
    // challenge tracker first); it runs on by itself.
    void reloadChallenges(ReloadReason reason);
    // From now on, the application becoming active (one of its windows, the
    // popover or the main window, taking the focus) runs
    // applicationBecameActive().
    void followApplicationState();
    // Runs a change of the stored data through the engine (no write of it
    // in between, reseeded after), then brings the interface in line.
    QCoro::Task<void> changeStoredData(std::function<QCoro::Task<void>()> change, OdometerEngine::UnsavedCounts unsaved,
        WidgetReloadPolicy::Reason reason, std::function<void()> afterChange);

    // First of the members, so it is there while every other member goes
    // (the welcome windows reach the root through it).
    std::unique_ptr<WelcomeHost> m_welcomeHost;
    std::shared_ptr<const TimeSource> m_time;
    std::optional<AppGroupLocations> m_locations;
    QString m_supportDirectory;
    std::unique_ptr<AppLanguageController> m_language;
    std::unique_ptr<QtTranslations> m_qtTranslations;
    std::unique_ptr<LiveState> m_live;
    std::unique_ptr<KeyInputState> m_keyInput;
    std::unique_ptr<WindowLiveFeed> m_windowFeed;
    std::shared_ptr<SettingsStore> m_settings;
    std::shared_ptr<OdometerStore> m_store;
    std::shared_ptr<OdometerEngine> m_engine;
    std::shared_ptr<RecordsCache> m_recordsCache;
    std::unique_ptr<BadgeTracker> m_badges;
    std::unique_ptr<ChallengeNotifier> m_challengeNotifier;
    std::unique_ptr<SaveFailureNotice> m_saveFailureNotice;
    QTimer* m_saveFailureTimer = nullptr;
    // The service's id of the notification posted; 0 while none is known.
    uint m_saveFailureNotificationID = 0;
    bool m_saveFailureNotificationWanted = false;
    std::unique_ptr<ChallengeWiring> m_challenges;
    std::shared_ptr<ChallengesSurfaces> m_challengesUI;
    std::shared_ptr<Router> m_router;
    std::shared_ptr<AppRouter> m_appRouter;
    std::shared_ptr<RouterHost> m_routerHost;
    SceneBridge m_scenes;
    QList<QPointer<QWidget>> m_hostedWindows;
    std::shared_ptr<StridelogCore> m_supportKit;
    std::shared_ptr<MainWindowState> m_windowState;
    Services m_services;
    std::shared_ptr<WidgetSnapshotSink> m_widgetSink;
    std::unique_ptr<WorkspaceActivitySource> m_activity;
    bool m_keyboardAvailable = true;
    std::shared_ptr<InputMonitoringPermission> m_keyboardPermission;
    std::unique_ptr<KeyboardCaptureMonitor> m_keyboardWatch;
    std::shared_ptr<KeyboardSurfaces> m_keyboardUI;
    InputReadability m_inputReadability;
    std::unique_ptr<LeaderboardScreenState> m_leaderboardScreen;
    std::shared_ptr<LeaderboardSurfaces> m_leaderboardUI;
    // Opened while key input is being asked for; its panel comes with the
    // permission guide's module (until then it shows nothing and the route
    // to the Keyboard settings pane stands in).
    std::unique_ptr<InputMonitoringGuide> m_inputMonitoringGuide;
    ReleaseNotes m_releaseNotes;
    ScreenSources m_sources;
    Localizer m_localizer = Localizer::defaults();
    std::shared_ptr<const WidgetPreviews> m_widgetPreviews;
    DayKey m_trackingSince;
    bool m_welcomeOpen = false;
    bool m_showsLoginHint = false;
    std::set<ActiveSurface> m_activeSurfaces;
    std::optional<DayKey> m_lastSnapshotDay;
    AlertPresenter m_alerts;
    std::shared_ptr<EnvironmentBox> m_box;
    std::unique_ptr<DisplayPreferencesObserver> m_display;
    std::shared_ptr<struct ShellHost> m_shellHost;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<SystemObservers> m_observers;
    std::unique_ptr<WidgetTriggerFeed> m_widgetTriggerFeed;
    // Widget writes requested and finished, for the quit path's wait.
    std::shared_ptr<struct WidgetWriteChain> m_widgetWrites;
    bool m_flushedForQuit = false;
    // The next start is told of a quit write that did not land in time; a
    // late landing takes that back.
    bool m_quitNoteAwaitsLateWrite = false;
    // When the quit's waits end (uptime), once a quit flush began.
    std::optional<Duration> m_quitEnds;
    // Set once the engine runs: from then on a quit stores what it counted,
    // whether or not the launch has finished.
    bool m_counting = false;
    bool m_shutDown = false;
    // False from the shut-down on (running()).
    std::shared_ptr<bool> m_running = std::make_shared<bool>(true);
    bool m_displayGone = false;
    std::unique_ptr<ShareHost> m_shareHost;
    // The settings actions and model; the main window's page reads them.
    SettingsParts m_settingsParts;
    QPointer<TaskbarPresence> m_taskbar;
    // Last, so it goes first: it reads the feed, the live state and the
    // window state.
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace stridelog
