/*
 * Turns D-Bus signals, a realtime timer descriptor, a midnight timer and RandR events into
 * ActivitySignal values for one handler. ActivityObservers::start() installs the handler,
 * subscribes, and asks the services for their present state; the slots and notifiers then all end
 * in deliver(), which calls the handler. D-Bus answers come back later through the event loop, so
 * each carries the generation it was asked in and is dropped if another start has come since.
 * WorkspaceActivitySource lets other threads use this by passing start, stop and destruction to
 * the main thread.
 */
#include "OdometerPlatform/WorkspaceActivitySource.h"

#include "OdometerPlatform/MainThread.h"
#include "OdometerPlatform/X11Connection.h"
#include "OdometerPlatform/X11DisplayEnumerator.h"
#include "Platform/Async.h"
#include "Platform/Log.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace stridelog {

namespace {

const QString kLogin1Service = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kLogin1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogin1Session = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kTimedateService = QStringLiteral("org.freedesktop.timedate1");
const QString kTimedatePath = QStringLiteral("/org/freedesktop/timedate1");

struct ScreenSaver {
    QString service, path, interface;
};
// Each entry is both subscribed to and asked for its state in start(); on a desktop without one of
// them, that entry stays silent.
const ScreenSaver kScreenSavers[] = {
    { QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver") },
    { QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
        QStringLiteral("org.gnome.ScreenSaver") },
};

} // namespace

namespace ActivitySignalMapping {

const char* rawValue(Center center)
{
    switch (center) {
    case Center::login1:
        return "login1";
    case Center::session:
        return "session";
    case Center::screensaver:
        return "screensaver";
    case Center::clock:
        return "clock";
    case Center::timedate:
        return "timedate";
    case Center::randr:
        return "randr";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new centre has no case.
    return "login1";
}

// Searches by comparing with rawValue(), so the two cannot drift apart, but a new centre must be
// added to this list too. The match is exact: "clock" gives Center::clock, "Clock" gives nothing.
std::optional<Center> center(const QString& raw)
{
    for (const Center c :
        { Center::login1, Center::session, Center::screensaver, Center::clock, Center::timedate, Center::randr })
        if (raw == QLatin1String(rawValue(c)))
            return c;
    return std::nullopt;
}

// Names with a value in brackets must be spelled as flagged() builds them, or the lookup in the
// slots finds nothing and the event is dropped. Lock, Unlock, the clock, the time zone and RandR
// are delivered by their code directly, so a changed row there must be matched by a change in that
// code. Lock and LockedHint(true) give the same signal, so one locking of the screen can be
// delivered twice.
const std::vector<Source>& sources()
{
    static const std::vector<Source> table {
        { Center::login1, "PrepareForSleep(true)", ActivitySignal::systemWillSleep },
        { Center::login1, "PrepareForSleep(false)", ActivitySignal::systemDidWake },
        { Center::screensaver, "ActiveChanged(true)", ActivitySignal::screensDidSleep },
        { Center::screensaver, "ActiveChanged(false)", ActivitySignal::screensDidWake },
        { Center::session, "Active(false)", ActivitySignal::sessionResignedActive },
        { Center::session, "Active(true)", ActivitySignal::sessionBecameActive },
        { Center::session, "Lock", ActivitySignal::screenLocked },
        { Center::session, "Unlock", ActivitySignal::screenUnlocked },
        { Center::session, "LockedHint(true)", ActivitySignal::screenLocked },
        { Center::session, "LockedHint(false)", ActivitySignal::screenUnlocked },
        { Center::clock, "DayChanged", ActivitySignal::dayMayHaveChanged },
        { Center::clock, "ClockChanged", ActivitySignal::dayMayHaveChanged },
        { Center::timedate, "TimezoneChanged", ActivitySignal::dayMayHaveChanged },
        { Center::randr, "ScreenChangeNotify", ActivitySignal::displaysChanged },
    };
    return table;
}

std::optional<ActivitySignal> signal(const QString& name, Center c)
{
    for (const Source& source : sources())
        if (source.center == c && name == QLatin1String(source.name))
            return source.signal;
    return std::nullopt;
}

bool refreshesDisplayNames(ActivitySignal s)
{
    return s == ActivitySignal::systemDidWake || s == ActivitySignal::screensDidWake
        || s == ActivitySignal::displaysChanged;
}

} // namespace ActivitySignalMapping

namespace M = ActivitySignalMapping;

namespace {
// Builds the table's spelling of a boolean event: "Active" with false becomes "Active(false)",
// which signal() maps to sessionResignedActive.
QString flagged(const char* name, bool value)
{
    return QString::fromLatin1(name) + (value ? QLatin1String("(true)") : QLatin1String("(false)"));
}
} // namespace

ActivityObservers::ActivityObservers(WorkspaceActivityOptions options)
    : m_options(std::move(options))
{
}

ActivityObservers::~ActivityObservers()
{
    stop();
}

// Records a subscription only when the bus accepted it, so subscriptionCount() counts the ones in
// force. A bus that is not connected is passed over without an error.
void ActivityObservers::subscribe(QDBusConnection& bus, const QString& service, const QString& path,
    const QString& interface, const QString& name, const char* slot)
{
    if (!bus.isConnected())
        return;
    // Naming the service makes Qt accept the signal only from its owner.
    if (bus.connect(service, path, interface, name, this, slot)) {
        // Disconnecting needs the same arguments as connecting, so all of them are kept, with the
        // bus they were used on.
        m_subscriptionList.push_back({ bus, service, path, interface, name, slot });
        ++m_subscriptions;
    }
}

void ActivityObservers::unsubscribeAll()
{
    for (Subscription& s : m_subscriptionList)
        s.bus.disconnect(s.service, s.path, s.interface, s.name, this, s.slot);
    m_subscriptionList.clear();
    m_subscriptions = 0;
}

// Starting again is allowed: the first step clears away whatever an earlier start set up. The
// handler is in place before the first subscription, because deliver() drops signals while there
// is none.
void ActivityObservers::start(std::function<void(ActivitySignal)> handler)
{
    stop();
    // Raised before any question goes out, so each captures the new number. An answer asked for in
    // generation 1 that arrives after a second start finds 2 and is ignored.
    ++m_generation;
    m_onSignal = std::move(handler);
    if (m_options.displayEnumerator)
        m_options.displayEnumerator->refreshNames();

    subscribe(m_options.systemBus, kLogin1Service, kLogin1Path, kLogin1Manager, QStringLiteral("PrepareForSleep"),
        SLOT(onPrepareForSleep(bool)));
    for (const ScreenSaver& saver : kScreenSavers) {
        subscribe(m_options.sessionBus, saver.service, saver.path, saver.interface, QStringLiteral("ActiveChanged"),
            SLOT(onScreenSaverActiveChanged(bool)));
        // Asked after subscribing, so a change that comes between the two is still heard as a
        // signal.
        readInitialScreenSaverState(saver.service, saver.path, saver.interface);
    }
    subscribe(m_options.systemBus, kTimedateService, kTimedatePath, kProperties, QStringLiteral("PropertiesChanged"),
        SLOT(onTimedatePropertiesChanged(QString, QVariantMap, QStringList)));
    findSession();
    takeSleepDelay();
    if (m_options.watchClock)
        startClockWatch();
    if (m_options.watchDisplays)
        startDisplayWatch();
}

// Can be called when nothing was started, or twice: null pointers and descriptors of -1 are passed
// over, and each is reset once released. The generation stays as it is; answers still on their way
// come to nothing because the handler is gone.
void ActivityObservers::stop()
{
    unsubscribeAll();
    m_onSignal = nullptr;
    m_sessionPath.clear();
    releaseSleepDelay();
    // The notifier goes before its descriptor is closed, so Qt never watches a closed number or
    // one reused for another file. The same order holds below for RandR, whose descriptor belongs
    // to the connection.
    delete m_clockNotifier;
    m_clockNotifier = nullptr;
    if (m_clockFd >= 0) {
        ::close(m_clockFd);
        m_clockFd = -1;
    }
    delete m_midnight;
    m_midnight = nullptr;
    delete m_randrNotifier;
    m_randrNotifier = nullptr;
    m_randr.reset();
}

// Where every source meets, and where signals stop once the handler has been cleared.
void ActivityObservers::deliver(ActivitySignal signal)
{
    if (!m_onSignal)
        return;
    // The names are refreshed before the handler runs, so that a handler looking them up finds the
    // current displays.
    if (M::refreshesDisplayNames(signal)) {
        if (m_options.displayEnumerator)
            m_options.displayEnumerator->refreshNames();
        m_onSignal(signal);
        return;
    }
    m_onSignal(signal);
    // The handler hears of the sleep before the flush begins, so what it does in that call comes
    // first. The wait then holds up the main thread, for two seconds unless the options say
    // otherwise.
    if (signal == ActivitySignal::systemWillSleep && m_options.flushBeforeSleep) {
        if (!BoundedWait::run(m_options.sleepFlushTimeout, m_options.flushBeforeSleep))
            qCCritical(log::platform, "activity: the sleep flush did not finish within the timeout");
    }
}

void ActivityObservers::onPrepareForSleep(bool start)
{
    if (const auto s = M::signal(flagged("PrepareForSleep", start), M::Center::login1))
        deliver(*s);
    // deliver() returns only when the flush has ended or timed out, so the lock must not be
    // released before it. A lock serves for one sleep; a new one is taken on waking.
    if (start)
        releaseSleepDelay(); // the counts are saved (or the wait gave up): let it sleep
    else
        takeSleepDelay();
    if (!start) {
        // The time spent asleep may not count towards a running QTimer. Armed at 22:00 for two
        // hours and put to sleep at once until 07:00, it would otherwise fire near 09:00 and not
        // at midnight, so the wait is worked out again.
        armMidnight();
        if (m_onSignal)
            Q_EMIT clockEvent(ClockEvent::didWake);
    }
}

void ActivityObservers::onScreenSaverActiveChanged(bool active)
{
    if (const auto s = M::signal(flagged("ActiveChanged", active), M::Center::screensaver))
        deliver(*s);
}

void ActivityObservers::onSessionLock()
{
    deliver(ActivitySignal::screenLocked);
}

void ActivityObservers::onSessionUnlock()
{
    deliver(ActivitySignal::screenUnlocked);
}

void ActivityObservers::onSessionPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // The signal is shared by all interfaces of the object; only the session's own properties
    // matter here.
    if (interface != kLogin1Session)
        return;
    for (const char* key : { "Active", "LockedHint" }) {
        const auto found = changed.find(QString::fromLatin1(key));
        // A change message lists only some properties, and a missing one must not be read as
        // false. With LockedHint alone set to true, just screenLocked is delivered.
        if (found == changed.end())
            continue;
        if (const auto s = M::signal(flagged(key, found->toBool()), M::Center::session))
            deliver(*s);
    }
}

void ActivityObservers::onTimedatePropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != QLatin1String("org.freedesktop.timedate1"))
        return;
    // The new zone's value is not needed, only the fact that it changed, so a property listed as
    // invalidated counts as much as one sent with its value.
    if (changed.contains(QStringLiteral("Timezone")) || invalidated.contains(QStringLiteral("Timezone"))) {
        // Local midnight has moved with the zone, so the timer is set again before anyone is told.
        armMidnight();
        deliver(ActivitySignal::dayMayHaveChanged);
        if (m_onSignal)
            Q_EMIT clockEvent(ClockEvent::timeZoneChanged);
    }
}

// Asks logind which session this process belongs to without blocking; the session's subscriptions
// are made only when the answer comes.
void ActivityObservers::findSession()
{
    if (!m_options.systemBus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kLogin1Service, kLogin1Path, kLogin1Manager, QStringLiteral("GetSessionByPID"));
    call << static_cast<uint>(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(m_options.systemBus.asyncCall(call), this);
    const int generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation]() {
        // Deleted later and not at once, because this runs inside the watcher's own signal.
        watcher->deleteLater();
        // A stop without a new start leaves the generation unchanged, so the handler is checked
        // too; otherwise a late answer would subscribe again after the stop.
        if (generation != m_generation || !m_onSignal)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // A program started outside any session (a user service) follows the
        // session logind calls its own.
        watchSession(reply.isValid() ? reply.value().path() : QStringLiteral("/org/freedesktop/login1/session/auto"));
    });
}

void ActivityObservers::watchSession(const QString& path)
{
    m_sessionPath = path;
    subscribe(m_options.systemBus, kLogin1Service, path, kLogin1Session, QStringLiteral("Lock"), SLOT(onSessionLock()));
    subscribe(
        m_options.systemBus, kLogin1Service, path, kLogin1Session, QStringLiteral("Unlock"), SLOT(onSessionUnlock()));
    subscribe(m_options.systemBus, kLogin1Service, path, kProperties, QStringLiteral("PropertiesChanged"),
        SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // Last, so that a change during the question arrives through the subscriptions just made.
    readInitialSessionState(path);
}

void ActivityObservers::readInitialSessionState(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin1Service, path, kProperties, QStringLiteral("GetAll"));
    call << kLogin1Session;
    auto* watcher = new QDBusPendingCallWatcher(m_options.systemBus.asyncCall(call), this);
    const int generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation]() {
        watcher->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        if (generation != m_generation || !reply.isValid())
            return;
        // Only what differs from "awake and active" is worth telling.
        const QVariantMap state = reply.value();
        // A missing Active would read as false and look like an inactive session, hence the
        // contains() check. LockedHint needs none: missing reads as false, which means not locked.
        if (state.contains(QStringLiteral("Active")) && !state.value(QStringLiteral("Active")).toBool())
            deliver(ActivitySignal::sessionResignedActive);
        if (state.value(QStringLiteral("LockedHint")).toBool())
            deliver(ActivitySignal::screenLocked);
    });
}

void ActivityObservers::readInitialScreenSaverState(
    const QString& service, const QString& path, const QString& interface)
{
    if (!m_options.sessionBus.isConnected())
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetActive"));
    auto* watcher = new QDBusPendingCallWatcher(m_options.sessionBus.asyncCall(call), this);
    const int generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation]() {
        watcher->deleteLater();
        const QDBusPendingReply<bool> reply = *watcher;
        // Only a blanked screen is reported. An error, such as no such service, or a false answer
        // leaves the handler's state alone.
        if (generation == m_generation && reply.isValid() && reply.value())
            deliver(ActivitySignal::screensDidSleep);
    });
}

// Asks logind for a delay lock, which lasts as long as its descriptor is open. Nothing is asked
// for when a lock is already held or when there is no flush to wait for.
void ActivityObservers::takeSleepDelay()
{
    if (m_inhibitFd >= 0 || !m_options.flushBeforeSleep || !m_options.systemBus.isConnected())
        return;
    QDBusMessage call
        = QDBusMessage::createMethodCall(kLogin1Service, kLogin1Path, kLogin1Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Stridelog")
         << QStringLiteral("Saving the counts before the computer sleeps") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(m_options.systemBus.asyncCall(call), this);
    const int generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation]() {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        // Two requests can be under way at once, for example one from start() and one from a wake
        // before the first was answered. The second answer is dropped here; storing it would lose
        // the first descriptor and leave its lock held.
        if (generation != m_generation || !m_onSignal || !reply.isValid() || m_inhibitFd >= 0)
            return;
        // The reply's descriptor closes with it; keep a duplicate.
        m_inhibitFd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    });
}

void ActivityObservers::releaseSleepDelay()
{
    if (m_inhibitFd < 0)
        return;
    ::close(m_inhibitFd);
    // Reset so that a second release does not close a number the system has since given to another
    // file.
    m_inhibitFd = -1;
}

void ActivityObservers::startClockWatch()
{
    // A timer set far ahead that fails with ECANCELED when the clock is set.
    m_clockFd = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    // If the descriptor cannot be made or armed, clock changes go unnoticed, but the midnight
    // timer below is still set up.
    if (m_clockFd >= 0) {
        itimerspec far {};
        far.it_value.tv_sec = INT_MAX;
        // Cancelling on a clock change works only for an absolute timer on the realtime clock, so
        // both flags and the clock chosen above belong together.
        if (::timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0) {
            m_clockNotifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
            connect(m_clockNotifier, &QSocketNotifier::activated, this, [this, far]() {
                uint64_t expirations = 0;
                // The read is expected to fail when the clock was set; it is made to clear the
                // descriptor's readable state, without which the notifier would fire over and
                // over. The descriptor is non-blocking, so the main thread cannot hang here.
                [[maybe_unused]] const ssize_t got = ::read(m_clockFd, &expirations, sizeof expirations);
                ::timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
                armMidnight();
                deliver(ActivitySignal::dayMayHaveChanged);
                if (m_onSignal)
                    Q_EMIT clockEvent(ClockEvent::clockSet);
            });
        } else {
            ::close(m_clockFd);
            m_clockFd = -1;
        }
    }
    m_midnight = new QTimer(this);
    // Fires once and is armed anew each time, because local days are not all 24 hours long when
    // the clocks change.
    m_midnight->setSingleShot(true);
    m_midnight->setTimerType(Qt::VeryCoarseTimer);
    connect(m_midnight, &QTimer::timeout, this, [this]() {
        armMidnight();
        deliver(ActivitySignal::dayMayHaveChanged);
        if (m_onSignal)
            Q_EMIT clockEvent(ClockEvent::dayChanged);
    });
    armMidnight();
}

// Works out the wait from the current clock and zone, and replaces any wait still running. Called
// after each event that can make the old wait wrong; without a clock watch there is no timer and
// it does nothing.
void ActivityObservers::armMidnight()
{
    if (!m_midnight)
        return;
    // A second past the next local midnight, as the system zone has it now.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime next = now.date().addDays(1).startOfDay().addSecs(1);
    // At 23:59:30 the target is 00:00:01, a wait of 31,000 ms. The lower bound of one second
    // prevents a tight loop of firings; the upper one, 25 hours or 90,000,000 ms, leaves room for
    // a day lengthened by an hour.
    const qint64 ms = std::clamp<qint64>(now.msecsTo(next), 1000, qint64(24) * 3600 * 1000 + 3600 * 1000);
    m_midnight->start(std::chrono::milliseconds(ms));
}

void ActivityObservers::startDisplayWatch()
{
    m_randr = X11Connection::open(m_options.x11DisplayName);
    // Without an X server or its RandR extension there is no display watch; the other sources go
    // on as before.
    if (!m_randr || m_randr->randrEventBase() < 0) {
        m_randr.reset();
        return;
    }
    Display* display = m_randr->display();
    XRRSelectInput(display, DefaultRootWindow(display),
        RRScreenChangeNotifyMask | RROutputChangeNotifyMask | RRCrtcChangeNotifyMask);
    // Xlib buffers requests; this sends the selection to the server now.
    XFlush(display);
    m_randrNotifier = new QSocketNotifier(m_randr->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_randrNotifier, &QSocketNotifier::activated, this, [this]() { handleDisplayEvents(); });
    // Events already in Xlib's queue no longer make the socket readable, so the notifier would not
    // report them.
    handleDisplayEvents(); // events Xlib read while setting up
}

void ActivityObservers::handleDisplayEvents()
{
    if (!m_randr)
        return;
    Display* display = m_randr->display();
    bool changed = false;
    // Drains the queue completely, for the same reason: an event left in it would wait until
    // something else arrived on the socket. XPending() is asked first because XNextEvent() blocks
    // on an empty queue.
    while (!m_randr->isLost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        const int base = m_randr->randrEventBase();
        // RandR event numbers start at a base the server assigns. With a base of 89, a screen
        // change is 89 and RRNotify, which carries the output and CRTC changes, is 90.
        if (event.type == base + RRScreenChangeNotify || event.type == base + RRNotify) {
            // Brings Xlib's own record of the screen size up to date, which it does not do by
            // itself.
            XRRUpdateConfiguration(&event);
            changed = true;
        }
    }
    // A closed connection stays readable, so the notifier must be turned off or it would fire
    // without end.
    if (m_randr->isLost()) {
        // The server went away; nothing more will come from it.
        m_randrNotifier->setEnabled(false);
        return;
    }
    // One signal for a burst of events.
    if (changed)
        deliver(ActivitySignal::displaysChanged);
}

WorkspaceActivitySource::WorkspaceActivitySource(WorkspaceActivityOptions options)
{
    // Created and destroyed on the main thread.
    ActivityObservers* observers = new ActivityObservers(std::move(options));
    // The last reference may be dropped on any thread, but the observers own Qt timers and
    // notifiers that must be destroyed on the thread they live on, so the deleter hands the
    // deletion to the main thread.
    m_observers = std::shared_ptr<ActivityObservers>(observers, [](ActivityObservers* o) {
        async::onMainThread([o]() { delete o; });
    });
}

WorkspaceActivitySource::~WorkspaceActivitySource() = default;

void WorkspaceActivitySource::start(std::function<void(ActivitySignal)> handler)
{
    // The task holds only a weak reference: it does not keep the observers alive, and if they are
    // gone when it runs, it does nothing.
    std::weak_ptr<ActivityObservers> weak = m_observers;
    async::onMainThread([weak, handler = std::move(handler)]() mutable {
        if (auto observers = weak.lock())
            observers->start(std::move(handler));
    });
}

void WorkspaceActivitySource::stop()
{
    std::weak_ptr<ActivityObservers> weak = m_observers;
    async::onMainThread([weak]() {
        if (auto observers = weak.lock())
            observers->stop();
    });
}

} // namespace stridelog
