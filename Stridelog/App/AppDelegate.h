#pragma once
// The application's entry object: it exists before anything else, owns the
// router and the main-window state, decides whether this process may run at
// all (a usable data folder; no program of this user counting already, as
// the activation socket and the store's lock tell: one in this session takes
// this start's links over the socket, one in another session is told to the
// user), starts the asynchronous launch of the composition root, holds app
// links that arrive before the launch has finished, shows the launch-failure
// alert, and runs the quit path: the engine's unsent counts to the store
// (the main thread waits at most 2 s), the quit widget snapshot (within
// 500 ms more: 2.5 s for the whole quit), then the services stop in order
// and the store closes last with what is left of that time.
//
// Main thread only.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Routing/SceneBridge.h"

#include "Platform/Duration.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Sources/LaunchProblem.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSessionManager;

namespace stridelog {

class ActivationChannel;
class AppEnvironment;
class AppGroupLocations;
class AppRouter;
class MainWindowState;
class Router;
class StridelogCore;

class AppDelegate final : public QObject {
    Q_OBJECT
public:
    struct Options {
        AlertPresenter alerts;
        // The launch inputs over the resolved locations; the live ones by default.
        std::function<LaunchInputs(const AppGroupLocations&)> inputs;
        Duration quitFlushTimeout = Duration::seconds(2);
        Duration quitSnapshotTimeout = Duration::milliseconds(500);
        // The door to the support kit; the live one by default.
        std::shared_ptr<StridelogCore> supportKit;
        // The settings file the start set aside before anything read it.
        std::optional<SettingsSetAside> settingsSetAside;
    };

    // A second start whose link was too long to hand over (the running
    // program opened Today instead) ends with this code.
    static constexpr int linkRefusedExitCode = 4;

    AppDelegate();
    explicit AppDelegate(Options options);
    ~AppDelegate() override;

    const std::shared_ptr<AppRouter>& router() const { return m_router; }
    const SceneBridge& scenes() const { return m_scenes; }
    const std::shared_ptr<MainWindowState>& windowState() const { return m_windowState; }
    AppEnvironment* environment() const { return m_environment.get(); }
    // The environment's localizer, else the one for the preferred languages.
    Localizer localizer() const;
    const std::vector<QUrl>& pendingURLs() const { return m_pendingURLs; }

    // Launch finished: checks the data folder and earlier instances, then
    // starts the launch. `urls` are the links this process was started with.
    void applicationDidFinishLaunching(const std::vector<QUrl>& urls);
    void open(const std::vector<QUrl>& urls);
    // Another start of this program asked to be shown ("show yourself").
    void reopen();
    void presentLaunchProblem(LaunchProblem problem);

    // The quit path; the event loop ends afterwards. Idempotent. From the
    // first request on no window or alert opens.
    void requestQuit(int exitCode = 0);
    // A quit was asked for, by any path: the main event loop is not to run
    // (or run on) any more.
    bool quitRequested() const { return m_quitting; }
    // The session is ending: the counts go to the store now.
    void commitData(QSessionManager& manager);
    // The event loop is about to end, by whatever path (a quit request, or
    // the session manager telling the application to die): the counts go to
    // the store now unless a quit path did it already.
    void eventLoopEnding();
    // After the event loop ended: services stop, the store closes last.
    void shutDown();
    // After shutDown(): the store could not close by the quit's deadline,
    // or the quit came while the launch was still opening the store, and
    // the process is to end at once (_exit), not by the usual return from
    // main, which would wait for the store's thread or run the process's
    // exit under the opening.
    bool endsAtOnce() const;
    // The X display went away: the counts go to the store (unless a quit
    // path stored them already), then the services stop in order without
    // touching the display, the store last. The process ends right after;
    // returns its exit code.
    int displayLost();

    int exitCode() const { return m_exitCode; }

Q_SIGNALS:
    void launched();

private:
    void startLaunch(AppGroupLocations locations, QString supportDirectory);
    void handle(const QUrl& url);
    void flushForQuit();
    // Marks the quit begun: alerts and routes stop opening anything.
    void beginQuit();
    // The data folder exists but may not be written: a critical alert naming
    // it and the permission it lacks, then quit.
    void presentDataFolderNotWritable(const QString& folder);
    // What became of this start when another program may run.
    // Not answering: a copy listens here but took nothing within the
    // hand-over's few seconds.
    enum class HandOver { none, handedOver, linkRefused, countingElsewhere, notAnswering };
    HandOver takeOverOrHandOver(const std::vector<QUrl>& urls, const QString& lockPath);
    // Nothing when nobody listens on the socket.
    std::optional<HandOver> deliverToRunningInstance(const QString& socket, const std::vector<QUrl>& urls);
    static bool storeLockHeld(const QString& lockPath);

    Options m_options;
    std::shared_ptr<MainWindowState> m_windowState;
    SceneBridge m_scenes;
    std::shared_ptr<AppRouter> m_router;
    std::shared_ptr<StridelogCore> m_supportKit;
    std::unique_ptr<AppEnvironment> m_environment;
    // The environment while its launch still runs (it belongs to the launch
    // until the launch hands it over).
    QPointer<AppEnvironment> m_launching;
    // From the launch's start until it has ended, whatever its outcome.
    bool m_launchRunning = false;
    std::vector<QUrl> m_pendingURLs;
    std::unique_ptr<ActivationChannel> m_activation;
    bool m_quitting = false;
    bool m_shutDown = false;
    int m_exitCode = 0;
};

} // namespace stridelog
