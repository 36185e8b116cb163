#pragma once
// The system events that open and close the engine's gate, from the
// services a Linux desktop has: systemd-logind on the system bus (sleep and
// wake, screen lock and unlock, the session becoming active or not), the
// screensaver on the session bus (screens blanked or back), the clock (a new
// local day, the clock or the time zone set) and RandR (displays changed).
// A service that is absent sends nothing, which leaves the gate as it is:
// awake and active. Signals are only taken from the owner of each service's
// well-known name.
//
// Before the system sleeps the engine is told first; then the main thread
// waits, at most a set time, for the engine's counts to reach the store,
// while a logind delay lock holds the sleep back for that long.
#include "OdometerSampling/Engine/EngineSources.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDBusMessage;
class QSocketNotifier;
class QTimer;

namespace stridelog {

class X11Connection;
class X11DisplayEnumerator;

namespace ActivitySignalMapping {

enum class Center { login1, session, screensaver, clock, timedate, randr };
// "login1", "session", "screensaver", "clock", "timedate", "randr".
const char* rawValue(Center center);
std::optional<Center> center(const QString& raw);

struct Source {
    Center center;
    const char* name; // the event as this source names it
    ActivitySignal signal;
    friend bool operator==(const Source&, const Source&) = default;
};

// Every event the source maps, in the order they are subscribed.
const std::vector<Source>& sources();
// The signal of the first row with that centre and name.
std::optional<ActivitySignal> signal(const QString& name, Center center);
// Wake, screens back and display changes refresh the display names first.
bool refreshesDisplayNames(ActivitySignal signal);

} // namespace ActivitySignalMapping

// What moved the day or the time, told apart for those who care which (the
// engine hears each of them as a possible new day).
enum class ClockEvent { timeZoneChanged, clockSet, dayChanged, didWake };

struct WorkspaceActivityOptions {
    // logind's bus (the system bus; tests pass a private one).
    QDBusConnection systemBus { QDBusConnection::systemBus() };
    // The screensaver's bus.
    QDBusConnection sessionBus { QDBusConnection::sessionBus() };
    std::shared_ptr<X11DisplayEnumerator> displayEnumerator;
    std::function<QCoro::Task<void>()> flushBeforeSleep;
    Duration sleepFlushTimeout = Duration::seconds(2);
    // The X display whose RandR changes are watched; empty: the environment's.
    QString x11DisplayName;
    bool watchDisplays = true;
    bool watchClock = true;
};

// Main thread only: the subscriptions and the delivery of signals.
class ActivityObservers : public QObject {
    Q_OBJECT
public:
    explicit ActivityObservers(WorkspaceActivityOptions options);
    ~ActivityObservers() override;

    void start(std::function<void(ActivitySignal)> handler);
    void stop();
    bool isStarted() const { return static_cast<bool>(m_onSignal); }
    // D-Bus match rules and watchers installed.
    int subscriptionCount() const { return m_subscriptions; }
    // Whether a logind delay lock is held.
    bool holdsSleepDelay() const { return m_inhibitFd >= 0; }

    // One signal from any of the sources.
    void deliver(ActivitySignal signal);

Q_SIGNALS:
    // After the engine's handler has heard the same event; only while started.
    void clockEvent(stridelog::ClockEvent event);

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onScreenSaverActiveChanged(bool active);
    void onSessionLock();
    void onSessionUnlock();
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onTimedatePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void subscribe(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
        const QString& name, const char* slot);
    void unsubscribeAll();
    void findSession();
    void watchSession(const QString& path);
    void readInitialSessionState(const QString& path);
    void readInitialScreenSaverState(const QString& service, const QString& path, const QString& interface);
    void takeSleepDelay();
    void releaseSleepDelay();
    void startClockWatch();
    void armMidnight();
    void startDisplayWatch();
    void handleDisplayEvents();

    WorkspaceActivityOptions m_options;
    std::function<void(ActivitySignal)> m_onSignal;
    struct Subscription {
        QDBusConnection bus;
        QString service, path, interface, name;
        const char* slot;
    };
    std::vector<Subscription> m_subscriptionList;
    int m_subscriptions = 0;
    int m_generation = 0; // answers to an older start are dropped
    QString m_sessionPath;
    int m_inhibitFd = -1;
    int m_clockFd = -1;
    QSocketNotifier* m_clockNotifier = nullptr;
    QTimer* m_midnight = nullptr;
    std::shared_ptr<X11Connection> m_randr;
    QSocketNotifier* m_randrNotifier = nullptr;
};

// The engine's system activity source: starts and stops the observers on the
// main thread, from any thread.
class WorkspaceActivitySource final : public SystemActivitySource {
public:
    explicit WorkspaceActivitySource(WorkspaceActivityOptions options = {});
    ~WorkspaceActivitySource() override;

    void start(std::function<void(ActivitySignal)> handler) override;
    void stop() override;
    // Main thread only.
    ActivityObservers& observers() { return *m_observers; }

private:
    std::shared_ptr<ActivityObservers> m_observers;
};

} // namespace stridelog
