#include "Stridelog/App/AppDelegate.h"

#include <algorithm>

#include "Stridelog/App/Alerts.h"
#include "Stridelog/App/AppLog.h"
#include "Stridelog/App/ProcessLanguage.h"
#include "Stridelog/App/DeferredAccessibility.h"
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Routing/AppRouter.h"
#include "Stridelog/SupportKit/StridelogCore.h"

#include "AppGroup/Locations/AppGroupLocations.h"
#include "ActivityModel/App/DeepLink.h"
#include "AppGroup/Channels/ActivationChannel.h"
#include "AppGroup/Files/FileSystem.h"
#include "AppGroup/Session/X11Session.h"
#include "OdometerStore/SingleInstanceLock.h"
#include "StridelogUI/Foundation/OverlayScrollBars.h"
#include "StridelogUI/Foundation/StoreHealthStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QSessionManager>
#include <QUrl>
#include <QThread>

#include <cerrno>

namespace stridelog {

namespace {

struct LaunchOutcome {
    std::unique_ptr<AppEnvironment> environment;
    bool anotherInstance = false;
    QString failure;
};

QCoro::Task<LaunchOutcome> runLaunch(AppEnvironment::LaunchParameters parameters)
{
    LaunchOutcome outcome;
    try {
        QCoro::Task<std::unique_ptr<AppEnvironment>> launching = AppEnvironment::launch(std::move(parameters));
        outcome.environment = co_await std::move(launching);
    } catch (const LaunchError&) {
        outcome.anotherInstance = true;
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.failure = QStringLiteral("unknown error");
    }
    co_return outcome;
}

QCoro::Task<> launchTask(QPointer<AppDelegate> delegate, AppEnvironment::LaunchParameters parameters,
    std::function<void(LaunchOutcome)> finish)
{
    QCoro::Task<LaunchOutcome> launching = runLaunch(std::move(parameters));
    LaunchOutcome outcome = co_await std::move(launching);
    if (delegate)
        finish(std::move(outcome));
}

std::optional<QString> activationSocket()
{
    const std::optional<QString> bundle = AppBundle::current().bundleIdentifier;
    if (!bundle)
        return std::nullopt;
    return ActivationChannel::socketPath(*bundle);
}

} // namespace

AppDelegate::AppDelegate()
    : AppDelegate(Options {})
{
}

AppDelegate::AppDelegate(Options options)
    : m_options(std::move(options))
    , m_windowState(MainWindowState::makeDefault())
{
    // Once the quit has begun no alert opens: a question is answered as its
    // cancelling button would answer it, a notice goes untold (the quit
    // waits on nobody's click).
    QPointer<AppDelegate> gate(this);
    m_options.alerts = [gate, shown = m_options.alerts ? m_options.alerts : processAlertPresenter()](
                           const AlertRequest& request) {
        if (gate && gate->m_quitting) {
            qCInfo(appLog()).noquote() << "alert not shown: the application quits:" << request.title;
            return unshownAnswer(request);
        }
        return shown(request);
    };
    if (!m_options.inputs)
        m_options.inputs = [](const AppGroupLocations& locations) { return LaunchInputs::live(locations); };
    QPointer<AppDelegate> self(this);
    AppRouter::Desktop desktop = AppRouter::Desktop::standard();
    // Quitting from a menu or a window takes the same bounded path as a
    // signal or the end of the session.
    desktop.quit = [self]() {
        if (self)
            self->requestQuit();
    };
    // Help and the other links say so, every time, when no program takes
    // them. A mail link offers the address itself, not the encoded link.
    desktop.couldNotOpen = [self](const QUrl& url) {
        if (self)
            presentCouldNotOpenURL(self->m_options.alerts, self->localizer(), url);
    };
    desktop.couldNotReveal = [self](const QString& folder) {
        if (self)
            presentCouldNotOpen(self->m_options.alerts, self->localizer(), UIStrings::Errors::showFolderTitle,
                UIStrings::Errors::showFolderMessage, QDir::toNativeSeparators(folder));
    };
    m_router = std::make_shared<AppRouter>(*m_windowState, std::move(desktop));
    m_supportKit = m_options.supportKit ? m_options.supportKit : StridelogCore::live();
    // Scroll bars show only while scrolling, whatever the desktop prefers,
    // for as long as this process runs.
    OverlayScrollBars::install();
}

AppDelegate::~AppDelegate()
{
    shutDown();
}

Localizer AppDelegate::localizer() const
{
    if (m_environment)
        return m_environment->localizer();
    return Localizer::standalone(ProcessLanguage::preferences());
}

void AppDelegate::applicationDidFinishLaunching(const std::vector<QUrl>& urls)
{
    // The support kit first, so that its crash guard sees the whole launch;
    // a build without a usable key leaves it off.
    m_supportKit->configureOnce();
    // The data folder, created private, before anything else touches it.
    std::optional<AppGroupLocations> locations;
    QString supportDirectory;
    try {
        locations.emplace(AppBundle::current());
        supportDirectory = locations->prepareStoreDirectory();
    } catch (const FileSystemError& error) {
        qCCritical(appLog(), "no App Group container: %s", error.what());
        // A folder we may not write to is no missing installation: the user
        // is told which folder and what it lacks, not to reinstall.
        const int code = error.errorNumber();
        if (code == EACCES || code == EPERM || code == EROFS) {
            presentDataFolderNotWritable(locations ? locations->storeDirectory() : error.path());
            return;
        }
        presentLaunchProblem(LaunchProblem::containerMissing);
        return;
    } catch (const std::exception& error) {
        qCCritical(appLog(), "no App Group container: %s", error.what());
        presentLaunchProblem(LaunchProblem::containerMissing);
        return;
    }
    // A program already counting for this user takes the links, or tells
    // this start that it counts in another session; otherwise this process
    // listens from here on, before its launch takes the store's lock.
    switch (takeOverOrHandOver(urls, joinPath(supportDirectory, locations->naming().lockFileName()))) {
    case HandOver::handedOver:
        requestQuit(0);
        return;
    case HandOver::linkRefused:
        requestQuit(linkRefusedExitCode);
        return;
    case HandOver::countingElsewhere:
        presentLaunchProblem(LaunchProblem::countingElsewhere);
        return;
    case HandOver::notAnswering:
        qCWarning(appLog(), "a running Stridelog does not answer on its socket; this start ends");
        presentLaunchProblem(LaunchProblem::notAnswering);
        return;
    case HandOver::none:
        break;
    }
    m_pendingURLs.insert(m_pendingURLs.end(), urls.begin(), urls.end());
    startLaunch(std::move(*locations), supportDirectory);
}

AppDelegate::HandOver AppDelegate::takeOverOrHandOver(const std::vector<QUrl>& urls, const QString& lockPath)
{
    const std::optional<QString> socket = activationSocket();
    // Twice at most: a start that lost the race for the socket to another
    // one hands its links to the winner.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (socket) {
            const std::optional<HandOver> delivered = deliverToRunningInstance(*socket, urls);
            if (delivered)
                return *delivered;
        }
        // Nobody listened, yet the store is locked. A program listens before
        // it takes the lock, so one that started beside this one may have
        // done both since the delivery above: asked once more, it answers
        // now. Still nobody: the program counts in a session whose sockets
        // this one cannot reach.
        if (storeLockHeld(lockPath)) {
            if (socket) {
                if (const std::optional<HandOver> delivered = deliverToRunningInstance(*socket, urls))
                    return *delivered;
            }
            return HandOver::countingElsewhere;
        }
        if (!socket)
            return HandOver::none;
        m_activation = std::make_unique<ActivationChannel>(*socket);
        m_activation->setSession(X11Session::currentSession());
        connect(m_activation.get(), &ActivationChannel::activated, this, [this](const QString& message) {
            if (message.isEmpty())
                reopen();
            else
                open({ QUrl(message, QUrl::StrictMode) });
        });
        if (m_activation->listen())
            return HandOver::none;
        m_activation.reset();
    }
    qCWarning(appLog()) << "the activation socket is taken but nobody answers on it";
    return HandOver::none;
}

std::optional<AppDelegate::HandOver> AppDelegate::deliverToRunningInstance(
    const QString& socket, const std::vector<QUrl>& urls)
{
    const QString session = X11Session::currentSession();
    QStringList messages;
    bool refused = false;
    for (const QUrl& url : urls) {
        const QString message = url.toString(QUrl::FullyEncoded);
        if (ActivationChannel::fits(message, session)) {
            messages.append(message);
            continue;
        }
        // Sending it again and again cannot help: the running program opens
        // Today instead, as for any link it does not know.
        qCWarning(appLog(), "a link of %lld bytes is too long to hand to the running program (at most %lld): "
                            "it opens Today instead",
            static_cast<long long>(message.toUtf8().size()),
            static_cast<long long>(ActivationChannel::maximumMessageBytes - 1));
        refused = true;
        messages.append(DeepLink::open(DeepLink::Tab::today).url().toString(QUrl::FullyEncoded));
    }
    if (messages.isEmpty())
        messages.append(QString()); // "show yourself"
    bool first = true;
    for (const QString& message : messages) {
        // The running program answers at once; a busy one may take a
        // moment to read: a message that arrived is never sent twice, or
        // the link would run twice. One that takes nothing within a few
        // seconds is told to the user rather than waited for.
        const auto delivery = ActivationChannel::deliver(socket, message, 1000, 2000, session);
        switch (delivery) {
        case ActivationChannel::Delivery::notDelivered:
            // Nobody listens (for a later message: the program ended meanwhile).
            if (first)
                return std::nullopt;
            break;
        case ActivationChannel::Delivery::elsewhere:
            return HandOver::countingElsewhere;
        case ActivationChannel::Delivery::unreachable:
        case ActivationChannel::Delivery::unanswered:
            if (first)
                return HandOver::notAnswering;
            break;
        case ActivationChannel::Delivery::tooLong:
        case ActivationChannel::Delivery::taken:
            break;
        }
        first = false;
    }
    return refused ? HandOver::linkRefused : HandOver::handedOver;
}

bool AppDelegate::storeLockHeld(const QString& lockPath)
{
    // Taken and let go at once: only whether another process holds it counts.
    try {
        SingleInstanceLock probe(lockPath);
        return false;
    } catch (const SingleInstanceLock::Failure& failure) {
        return failure.kind() == SingleInstanceLock::Failure::Kind::heldElsewhere;
    }
}

void AppDelegate::startLaunch(AppGroupLocations locations, QString supportDirectory)
{
    LaunchInputs inputs = m_options.inputs(locations);
    inputs.settingsSetAside = m_options.settingsSetAside;
    AppEnvironment::LaunchParameters parameters { locations, supportDirectory, m_router, m_scenes, m_windowState, true,
        std::move(inputs), m_options.alerts, m_supportKit };
    QPointer<AppDelegate> self(this);
    parameters.built = [self](AppEnvironment* environment) {
        if (self)
            self->m_launching = environment;
    };
    m_launchRunning = true;
    launchTask(self, std::move(parameters), [self](LaunchOutcome outcome) {
        self->m_launchRunning = false;
        self->m_launching = nullptr;
        // A launch that ends because the application shut down under it
        // (its services stopped) has nothing more to show or hand over.
        if (self->m_shutDown)
            return;
        // Counting or failed: windows and alerts may follow, for assistive
        // tools too.
        deferredAccessibility::release();
        if (outcome.environment) {
            self->m_environment = std::move(outcome.environment);
            std::vector<QUrl> pending;
            pending.swap(self->m_pendingURLs);
            // A quit that began during the launch opens none of the links.
            if (!self->m_quitting)
                for (const QUrl& url : pending)
                    self->handle(url);
            Q_EMIT self->launched();
            if (self->m_quitting)
                self->flushForQuit();
            return;
        }
        // A quit during the launch ends it without a word.
        if (self->m_quitting)
            return;
        // The store's lock went to another process after this one took the
        // socket: a program of another session, whose sockets this one
        // cannot reach.
        if (outcome.anotherInstance) {
            self->presentLaunchProblem(LaunchProblem::countingElsewhere);
            return;
        }
        qCCritical(appLog(), "launch failed: %s", qUtf8Printable(outcome.failure));
        self->presentLaunchProblem(LaunchProblem::launchFailed);
    });
}

void AppDelegate::open(const std::vector<QUrl>& urls)
{
    if (!m_environment) {
        m_pendingURLs.insert(m_pendingURLs.end(), urls.begin(), urls.end());
        return;
    }
    for (const QUrl& url : urls)
        handle(url);
}

void AppDelegate::handle(const QUrl& url)
{
    m_router->route(Route::fromDeepLink(url));
}

void AppDelegate::reopen()
{
    m_router->route(Route::openMainWindow());
}

void AppDelegate::presentLaunchProblem(LaunchProblem problem)
{
    deferredAccessibility::release();
    const LaunchResponse response = responseTo(problem);
    if (response.activatesOtherInstance) {
        // The running instance takes the links, or shows itself.
        if (const std::optional<QString> socket = activationSocket(); socket && !m_activation)
            deliverToRunningInstance(*socket, m_pendingURLs);
        m_pendingURLs.clear();
    }
    if (response.showsAlert()) {
        const Localizer texts = localizer();
        m_options.alerts(AlertRequest { AlertRequest::Style::critical, texts(*response.alertTitle),
            texts(*response.alertMessage), QStringList { texts(UIStrings::Common::buttonOk) } });
    }
    if (response.quits)
        requestQuit(response.exitCode);
}

void AppDelegate::presentDataFolderNotWritable(const QString& folder)
{
    deferredAccessibility::release();
    const Localizer texts = localizer();
    m_options.alerts(AlertRequest { AlertRequest::Style::critical, texts(UIStrings::Errors::storeContainerTitle),
        texts(UIStrings::Errors::storeFolderNotWritableMessage, { QDir::toNativeSeparators(folder) }),
        QStringList { texts(UIStrings::Common::buttonOk) } });
    requestQuit(1);
}

void AppDelegate::flushForQuit()
{
    // The engine counts before the launch ends (a launch alert may still be
    // open): a quit then stores those counts through the launching root.
    AppEnvironment* environment = m_environment ? m_environment.get() : m_launching.data();
    if (environment)
        environment->flushForQuit(m_options.quitFlushTimeout, m_options.quitSnapshotTimeout);
}

void AppDelegate::beginQuit()
{
    m_quitting = true;
    // No window opens from here on.
    m_router->stopForQuit();
}

void AppDelegate::requestQuit(int exitCode)
{
    if (m_quitting)
        return;
    beginQuit();
    m_exitCode = exitCode;
    flushForQuit();
    // Queued, so a request made before the event loop runs still ends it.
    // An alert open at that moment runs an event loop of its own: the exit
    // ends it as well (every loop of the thread ends), and the alert answers
    // as its cancelling button would. A request made before the main event
    // loop runs (during a launch alert) is kept by quitRequested(): the
    // exit the alert's loop took is no longer there for the main loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [exitCode]() { QCoreApplication::exit(exitCode); },
        Qt::QueuedConnection);
}

void AppDelegate::commitData(QSessionManager& manager)
{
    Q_UNUSED(manager);
    qCInfo(appLog()) << "the session ends";
    // The session may end the process without another word.
    flushForQuit();
    requestQuit(0);
}

void AppDelegate::eventLoopEnding()
{
    beginQuit();
    flushForQuit();
}

void AppDelegate::shutDown()
{
    m_shutDown = true;
    m_activation.reset();
    // The counts are stored by now (the quit flush ran before the event loop
    // ended): the support kit ends its threads, then the services stop and
    // the store closes last.
    if (m_supportKit)
        m_supportKit->stop();
    if (m_environment)
        m_environment->shutDown();
    else if (m_launching)
        // A quit during the launch: the environment still belongs to the
        // launch, which waits on its services. Shutting them down answers
        // those waits (ActorStopped); the launch ends with that failure and
        // frees the environment, so nothing stays suspended at exit.
        m_launching->shutDown();
    m_environment.reset();
}

bool AppDelegate::endsAtOnce() const
{
    if (AppEnvironment::storeLeftRunning())
        return true;
    // A launch that has not made its environment yet waits for the store's
    // opening on a thread of its own (reading the file, perhaps repairing
    // it). Its answer can no longer come back to this thread, so the launch
    // would stay suspended, holding the opened file, while the process's
    // exit destroys what the opening may still use. Nothing is counted
    // before the environment exists, and the opening is safe to cut short
    // at any moment (a repair is taken up again at the next start).
    if (m_launchRunning && !m_launching) {
        qCInfo(appLog()) << "the quit came while the store was opening: the process ends without waiting for it";
        return true;
    }
    return false;
}

int AppDelegate::displayLost()
{
    // A shut-down under way (the display went during it) stored the counts
    // before it began.
    if (m_shutDown)
        return m_exitCode;
    m_shutDown = true;
    beginQuit();
    flushForQuit();
    m_activation.reset();
    if (m_supportKit)
        m_supportKit->stop();
    if (m_environment)
        m_environment->shutDownWithoutDisplay();
    else if (m_launching)
        m_launching->shutDownWithoutDisplay();
    return m_exitCode;
}

} // namespace stridelog
