// The workspace activity source against a private session bus with a small
// logind and screensaver of the test's own: signals reach the engine's
// handler in order, only from the owner of the service's name, the state at
// start is read, sleep waits for the flush behind a delay lock, and absent
// services leave everything awake and active.
#include "OdometerPlatform/WorkspaceActivitySource.h"

#include "OdometerPlatform/X11DisplayEnumerator.h"

#include "TestSupport/Eventually.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace stridelog;

namespace {

// GetSessionByPID answers with this path and the tests send session signals from it, so both sides
// mean the same session.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_3");

// Answers logind's and the screensaver's methods the source calls.
class FakeServices : public QDBusVirtualObject {
public:
    // The defaults describe an active, unlocked session with the screen on. A test that wants
    // another start sets these before it starts the observers.
    bool sessionActive = true;
    bool sessionLocked = false;
    bool screenSaverActive = false;
    // Counts the delay locks handed out, which shows whether one is taken again after waking.
    int inhibits = 0;

    QString introspect(const QString&) const override { return {}; }
    // Chooses by member name alone, whatever the path or interface, because this one object plays
    // both logind and the screensaver. Returning false leaves the call unhandled, and Qt then
    // answers it with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        QDBusMessage reply;
        if (member == QLatin1String("GetSessionByPID")) {
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath)));
        } else if (member == QLatin1String("GetAll")) {
            QVariantMap state { { QStringLiteral("Active"), sessionActive },
                { QStringLiteral("LockedHint"), sessionLocked } };
            reply = message.createReply(QVariant::fromValue(state));
        } else if (member == QLatin1String("GetActive")) {
            reply = message.createReply(screenSaverActive);
        } else if (member == QLatin1String("Inhibit")) {
            ++inhibits;
            // The pipe's write end plays the part of logind's lock. QDBusUnixFileDescriptor
            // duplicates the descriptor it is given, so both local ends can be closed before the
            // reply is sent.
            int fds[2];
            if (::pipe(fds) != 0)
                return false;
            reply = message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1])));
            ::close(fds[0]);
            ::close(fds[1]);
        } else {
            return false;
        }
        connection.send(reply);
        return true;
    }
};

// Two named connections to one bus have different unique names, so a signal from stranger differs
// from one of service's in its sender. The source under test uses a third, the default session
// connection.
struct ActivityFixture : testing::Test {
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-services"));
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    FakeServices fake;
    std::vector<ActivitySignal> received;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its services.
        ASSERT_TRUE(service.isConnected()) << "needs a session bus";
        // Fails when someone else owns the name already, as a desktop's own services may, hence
        // the need for a private bus.
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        // SubPath lets the one object answer for every path below this one, the manager, the
        // session and the screensaver alike.
        ASSERT_TRUE(service.registerVirtualObject(
            QStringLiteral("/org/freedesktop"), &fake, QDBusConnection::SubPath));
    }
    void TearDown() override
    {
        // The fake has to leave the bus before it is destroyed along with the fixture.
        service.unregisterObject(QStringLiteral("/org/freedesktop"), QDBusConnection::UnregisterTree);
        service.unregisterService(QStringLiteral("org.freedesktop.login1"));
        service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        // Drops the named connection from Qt's table, so the next test's connectToBus opens a new
        // one under the same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-services"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }

    // The display and clock watchers are off, so the signals a test receives are those it sent or
    // set up itself.
    WorkspaceActivityOptions options()
    {
        WorkspaceActivityOptions o;
        o.systemBus = QDBusConnection::sessionBus(); // logind lives on the private bus here
        o.sessionBus = QDBusConnection::sessionBus();
        o.watchDisplays = false;
        o.watchClock = false;
        return o;
    }
    // The handler keeps a pointer to the fixture. The observers are locals of the test body and so
    // are gone before the fixture is.
    std::function<void(ActivitySignal)> recorder()
    {
        return [this](ActivitySignal s) { received.push_back(s); };
    }
    // The connection passed in decides who the sender is; the rest of the signal is the same
    // whoever sends it.
    static void emitFrom(QDBusConnection& bus, const QString& path, const QString& interface, const QString& name,
        const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        bus.send(signal);
    }
    // PropertiesChanged carries three arguments: the interface, the changed values and the names
    // of invalidated properties, here none.
    void sessionProperties(const QVariantMap& changed)
    {
        emitFrom(service, kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"),
            { QStringLiteral("org.freedesktop.login1.Session"), changed, QStringList() });
    }
};

} // namespace

TEST(ActivitySignalMapping, NamesMapToTheirSignalsOnTheirOwnCentreOnly)
{
    namespace M = ActivitySignalMapping;
    EXPECT_EQ(M::signal(QStringLiteral("Lock"), M::Center::session), ActivitySignal::screenLocked);
    // The same name on another centre maps to nothing, so a name counts only together with where
    // it came from.
    EXPECT_EQ(M::signal(QStringLiteral("Lock"), M::Center::login1), std::nullopt);
    for (const char* name : { "DayChanged", "ClockChanged" })
        EXPECT_EQ(M::signal(QString::fromLatin1(name), M::Center::clock), ActivitySignal::dayMayHaveChanged);
    EXPECT_EQ(M::signal(QStringLiteral("TimezoneChanged"), M::Center::timedate), ActivitySignal::dayMayHaveChanged);
    EXPECT_EQ(M::center(QStringLiteral("screensaver")), M::Center::screensaver);
    EXPECT_EQ(M::center(QStringLiteral("workspace")), std::nullopt);
    int refreshing = 0;
    for (ActivitySignal s : kActivitySignalAllCases)
        refreshing += M::refreshesDisplayNames(s);
    // Pins how many of the signals refresh display names, so a new signal that does so has to be
    // counted here.
    EXPECT_EQ(refreshing, 3);
}

TEST_F(ActivityFixture, SignalsFromTheServicesReachTheHandlerInOrder)
{
    ActivityObservers observers(options());
    observers.start(recorder());
    // A signal sent before its subscription is in place is lost, so nothing is emitted until all
    // seven stand.
    ASSERT_TRUE(test::eventually([&] { return observers.subscriptionCount() == 7; }));

    emitFrom(service, QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("ActiveChanged"), { true });
    emitFrom(service, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {});
    sessionProperties({ { QStringLiteral("Active"), false } });
    // Two properties in one message give two signals, the session's before the lock's, so these
    // five messages make the six expected signals. They share one sender, and the bus keeps a
    // sender's messages in order.
    sessionProperties({ { QStringLiteral("Active"), true }, { QStringLiteral("LockedHint"), false } });
    emitFrom(service, QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("ActiveChanged"), { false });
    const std::vector<ActivitySignal> expected { ActivitySignal::screensDidSleep, ActivitySignal::screenLocked,
        ActivitySignal::sessionResignedActive, ActivitySignal::sessionBecameActive, ActivitySignal::screenUnlocked,
        ActivitySignal::screensDidWake };
    ASSERT_TRUE(test::eventually([&] { return received.size() >= expected.size(); }));
    EXPECT_EQ(received, expected);
}

TEST_F(ActivityFixture, SignalsFromAnyoneButTheOwnerAreIgnored)
{
    ActivityObservers observers(options());
    observers.start(recorder());
    ASSERT_TRUE(test::eventually([&] { return observers.subscriptionCount() == 7; }));
    // Path, interface and name are just what the source listens for, which leaves the sender as
    // the only reason to drop these.
    emitFrom(stranger, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { true });
    emitFrom(stranger, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {});
    // The owner's signal after them shows the stranger's were handled and dropped.
    emitFrom(service, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Unlock"), {});
    ASSERT_TRUE(test::eventually([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector { ActivitySignal::screenUnlocked });
}

TEST_F(ActivityFixture, StartReportsALockedInactiveSessionAndABlankScreen)
{
    // Has to be set before start, because that is when the source asks for the present state.
    fake.sessionActive = false;
    fake.sessionLocked = true;
    fake.screenSaverActive = true;
    ActivityObservers observers(options());
    observers.start(recorder());
    ASSERT_TRUE(test::eventually([&] { return received.size() >= 3; }));
    // The session's state and the screensaver's come as answers to separate calls, so their order
    // isn't fixed. Sorting removes it, and the expected list has to stand in the enum's own order.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received,
        (std::vector { ActivitySignal::screensDidSleep, ActivitySignal::screenLocked,
            ActivitySignal::sessionResignedActive }));
}

TEST_F(ActivityFixture, SleepTellsTheEngineFirstThenWaitsForTheFlushBehindADelayLock)
{
    WorkspaceActivityOptions o = options();
    std::vector<std::string> order;
    // The flush can't finish before the handler gives it this permit. If the source waited for the
    // flush before telling the engine, the wait would run into the 5 second limit and flushed
    // would still be false.
    auto release = std::make_shared<QSemaphore>(0);
    std::atomic<bool> flushed { false };
    o.flushBeforeSleep = [release, &flushed]() -> QCoro::Task<void> {
        release->acquire();
        flushed = true;
        co_return;
    };
    o.sleepFlushTimeout = Duration::seconds(5);
    ActivityObservers observers(o);
    observers.start([&](ActivitySignal s) {
        order.push_back(s == ActivitySignal::systemWillSleep ? "engine told" : "other");
        if (s == ActivitySignal::systemWillSleep)
            release->release(); // the flush can end once the engine knows
    });
    // The lock is asked for over the bus, so sleep is announced only once the answer has arrived.
    ASSERT_TRUE(test::eventually([&] { return observers.holdsSleepDelay(); }));

    emitFrom(service, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { true });
    ASSERT_TRUE(test::eventually([&] { return !order.empty(); }));
    // The main thread came back only after the flush ended, and let sleep go.
    EXPECT_TRUE(flushed.load());
    // Checked before the wake signal is sent, which could add an "other" to the list.
    EXPECT_EQ(order, std::vector<std::string> { "engine told" });
    EXPECT_FALSE(observers.holdsSleepDelay());

    // Sleep ended, so the source takes a fresh lock for the next one: the first Inhibit came at
    // start, this is the second.
    emitFrom(service, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { false });
    ASSERT_TRUE(test::eventually([&] { return observers.holdsSleepDelay(); }));
    EXPECT_EQ(fake.inhibits, 2);
}

TEST_F(ActivityFixture, ASlowFlushIsGivenUpOnAfterTheTimeout)
{
    WorkspaceActivityOptions o = options();
    // Holds the flush for as long as the measurement lasts. The flush shares ownership, so the
    // semaphore is still there if the flush outlives the test body.
    auto never = std::make_shared<QSemaphore>(0);
    o.flushBeforeSleep = [never]() -> QCoro::Task<void> {
        never->acquire();
        co_return;
    };
    o.sleepFlushTimeout = Duration::milliseconds(150);
    ActivityObservers observers(o);
    observers.start(recorder());
    QElapsedTimer clock;
    clock.start();
    // Delivered directly and not over the bus, so the clock measures the wait for the flush and no
    // message traffic.
    observers.deliver(ActivitySignal::systemWillSleep);
    // The flush is still held: delivery returned because the timeout passed
    // (the upper bound leaves room for a heavily loaded machine).
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_LT(clock.elapsed(), 60'000);
    EXPECT_EQ(received, std::vector { ActivitySignal::systemWillSleep });
    // Lets the abandoned flush come to its end instead of staying blocked.
    never->release();
}

TEST_F(ActivityFixture, DisplayChangesRefreshNamesBeforeTheHandlerHears)
{
    // The cache reads this map through a function, so a change here shows in the cache only after
    // a refresh.
    std::map<uint32_t, QString> names { { 4, QStringLiteral("Old") } };
    auto cache = std::make_shared<DisplayNameCache>([&] { return names; });
    auto enumerator = std::make_shared<X11DisplayEnumerator>(cache, false, [] {
        return std::vector<DisplayDescriptor> {};
    });
    WorkspaceActivityOptions o = options();
    o.displayEnumerator = enumerator;
    ActivityObservers observers(o);
    // Filled inside the handler, so it holds the name as the handler saw it, and stays empty if
    // the handler is never called.
    std::optional<QString> seen;
    observers.start([&](ActivitySignal s) {
        if (s == ActivitySignal::displaysChanged)
            seen = cache->name(4);
    });
    EXPECT_EQ(cache->name(4), QStringLiteral("Old")); // start refreshes
    names[4] = QStringLiteral("New");
    // Id 9 has no name in the map. A refresh clears the asked ids, so the empty set at the end is
    // a second sign that one took place.
    cache->markAsked({ 9 });
    observers.deliver(ActivitySignal::displaysChanged);
    EXPECT_EQ(seen, QStringLiteral("New"));
    EXPECT_TRUE(cache->askedIDs().empty());
}

// A second start leaves seven subscriptions and not fourteen, and one Lock is heard once.
TEST_F(ActivityFixture, StartingTwiceDoesNotDoubleAndStopSilences)
{
    ActivityObservers observers(options());
    observers.start(recorder());
    observers.start(recorder());
    ASSERT_TRUE(test::eventually([&] { return observers.subscriptionCount() == 7; }));
    emitFrom(service, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {});
    ASSERT_TRUE(test::eventually([&] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
    observers.stop();
    EXPECT_EQ(observers.subscriptionCount(), 0);
    // Goes past the bus, so it shows that stop also silences the handler and doesn't merely end
    // the subscriptions.
    observers.deliver(ActivitySignal::screenUnlocked);
    EXPECT_EQ(received.size(), 1u);
}

// Uses no fixture, so nobody owns the service names on the bus.
TEST(ActivityWithoutServices, AbsentServicesSendNothing)
{
    WorkspaceActivityOptions o;
    o.systemBus = QDBusConnection::sessionBus();
    o.watchClock = false;
    o.watchDisplays = false;
    std::vector<ActivitySignal> received;
    ActivityObservers observers(o);
    observers.start([&](ActivitySignal s) { received.push_back(s); });
    // Without logind the source falls back on the caller's session and
    // subscribes to it; with no one there to answer, nothing changes.
    ASSERT_TRUE(test::eventually([&] { return observers.subscriptionCount() == 7; }));
    // Gives the error answers to the source's opening questions a few rounds of the event loop to
    // arrive before the silence is checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    // With no one to answer Inhibit there is no descriptor to hold.
    EXPECT_FALSE(observers.holdsSleepDelay());
}
