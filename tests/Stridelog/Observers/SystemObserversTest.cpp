// The shell's observers on a private session bus: time-zone and wake events
// from a timedate1 and logind of the test's own, the clock and day events the
// workspace observers raise, the locale event of the application, and the
// accessibility display options from a settings portal of the test's own.
#include "Stridelog/Observers/SystemObservers.h"
#include "Stridelog/Observers/DisplayPreferencesObserver.h"

#include "TestSupport/Eventually.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using test::eventually;

// Lets a coroutine wait until the test opens it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class RecordingHost final : public SystemObserversHost {
public:
    QStringList calls;
    bool holdLocale = false;
    Gate gate;

    QCoro::Task<void> localeDidChange() override
    {
        calls << QStringLiteral("locale");
        if (holdLocale)
            co_await qCoro(&gate, &Gate::opened);
        calls << QStringLiteral("locale done");
    }
    void recomputePause() override { calls << QStringLiteral("pause"); }
    void reloadTrackersAfterWake() override { calls << QStringLiteral("wake"); }
};

struct EventRow {
    const char* name;
    ClockEvent event;
    QStringList calls;
};

class SystemObserverEvents : public testing::TestWithParam<EventRow> { };

TEST_P(SystemObserverEvents, RunTheirWorkInOrder)
{
    auto host = std::make_shared<RecordingHost>();
    SystemObservers observers(host, nullptr);
    observers.handle(GetParam().event);
    EXPECT_TRUE(eventually([&] { return host->calls == GetParam().calls; }))
        << host->calls.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, SystemObserverEvents,
    testing::Values(
        EventRow { "timeZone", ClockEvent::timeZoneChanged, { "locale", "locale done", "pause" } },
        EventRow { "clockSet", ClockEvent::clockSet, { "pause" } },
        EventRow { "midnight", ClockEvent::dayChanged, { "pause" } },
        EventRow { "wake", ClockEvent::didWake, { "pause", "wake" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemObservers, ATimeZoneChangeRecomputesThePauseOnlyAfterTheLocaleRefreshEnded)
{
    auto host = std::make_shared<RecordingHost>();
    host->holdLocale = true;
    SystemObservers observers(host, nullptr);
    observers.handle(ClockEvent::timeZoneChanged);
    observers.handle(ClockEvent::clockSet); // an independent task runs meanwhile
    EXPECT_EQ(host->calls, (QStringList { "locale", "pause" }));
    Q_EMIT host->gate.opened();
    EXPECT_TRUE(eventually([&] { return host->calls.size() == 4; }));
    EXPECT_EQ(host->calls, (QStringList { "locale", "pause", "locale done", "pause" }));
}

TEST(SystemObservers, TheApplicationsLocaleEventRefreshesTheLocaleOnly)
{
    auto host = std::make_shared<RecordingHost>();
    SystemObservers observers(host, nullptr);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_TRUE(eventually([&] { return host->calls.size() == 2; }));
    EXPECT_EQ(host->calls, (QStringList { "locale", "locale done" }));
}

// timedate1 and logind on the private bus, as the workspace observers hear them.
struct FromTheBus : testing::Test {
    QDBusConnection service
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-system"));
    void SetUp() override
    {
        ASSERT_TRUE(service.isConnected()) << "needs a session bus";
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.timedate1")));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    }
    void TearDown() override
    {
        service.unregisterService(QStringLiteral("org.freedesktop.timedate1"));
        service.unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-system"));
    }
    void send(
        const QString& path, const QString& interface, const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        service.send(signal);
    }
};

TEST_F(FromTheBus, TimeZoneAndWakeFromTheSystemServicesReachTheObservers)
{
    auto host = std::make_shared<RecordingHost>();
    WorkspaceActivityOptions options;
    options.systemBus = QDBusConnection::sessionBus();
    options.watchClock = false;
    options.watchDisplays = false;
    ActivityObservers activity(options);
    std::vector<ActivitySignal> engine;
    activity.start([&engine](ActivitySignal s) { engine.push_back(s); });
    SystemObservers observers(host, &activity);

    send(QStringLiteral("/org/freedesktop/timedate1"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"),
        { QStringLiteral("org.freedesktop.timedate1"),
            QVariantMap { { QStringLiteral("Timezone"), QStringLiteral("Asia/Tokyo") } }, QStringList() });
    ASSERT_TRUE(eventually([&] { return host->calls.size() == 3; }));
    EXPECT_EQ(host->calls, (QStringList { "locale", "locale done", "pause" }));

    host->calls.clear();
    send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { false });
    ASSERT_TRUE(eventually([&] { return host->calls.size() == 2; }));
    EXPECT_EQ(host->calls, (QStringList { "pause", "wake" }));
    // The engine heard both as well.
    EXPECT_EQ(engine,
        (std::vector<ActivitySignal> { ActivitySignal::dayMayHaveChanged, ActivitySignal::systemDidWake }));

    // Going to sleep recomputes nothing.
    host->calls.clear();
    send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { true });
    ASSERT_TRUE(eventually([&] { return engine.size() == 3; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->calls.isEmpty());
}

// --- Display preferences ----------------------------------------------------

using PortalValues = QMap<QString, QVariantMap>;

class FakePortal : public QDBusVirtualObject {
public:
    PortalValues values;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ReadAll"))
            return false;
        PortalValues answer;
        for (const QString& group : message.arguments().value(0).toStringList())
            if (values.contains(group))
                answer.insert(group, values.value(group));
        connection.send(message.createReply(QVariant::fromValue(answer)));
        return true;
    }
};

struct PreferencesRow {
    const char* name;
    std::map<QString, QVariantMap> values;
    DisplayPreferences expected;
};

class DisplayPreferencesFromPortal : public testing::TestWithParam<PreferencesRow> { };

TEST_P(DisplayPreferencesFromPortal, MapsThePortalsKeys)
{
    EXPECT_EQ(DisplayPreferencesObserver::preferencesOf(GetParam().values), GetParam().expected);
}

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

INSTANTIATE_TEST_SUITE_P(Table, DisplayPreferencesFromPortal,
    testing::Values(PreferencesRow { "nothing", {}, DisplayPreferences::standard() },
        PreferencesRow { "highContrast", { { kAppearance, { { "contrast", 1u } } } },
            { ContrastLevel::increased, MotionLevel::full, TransparencyLevel::full } },
        PreferencesRow { "noContrastPreference", { { kAppearance, { { "contrast", 0u } } } },
            DisplayPreferences::standard() },
        PreferencesRow { "reducedMotion", { { kAppearance, { { "reduced-motion", 1u } } } },
            { ContrastLevel::normal, MotionLevel::reduced, TransparencyLevel::full } },
        PreferencesRow { "animationsOff", { { kGnome, { { "enable-animations", false } } } },
            { ContrastLevel::normal, MotionLevel::reduced, TransparencyLevel::full } },
        PreferencesRow { "animationsOn", { { kGnome, { { "enable-animations", true } } } },
            DisplayPreferences::standard() },
        PreferencesRow { "reducedMotionKeyDecides",
            { { kAppearance, { { "reduced-motion", 0u } } }, { kGnome, { { "enable-animations", false } } } },
            DisplayPreferences::standard() },
        PreferencesRow { "wrongType", { { kGnome, { { "enable-animations", QStringLiteral("no") } } } },
            DisplayPreferences::standard() }),
    [](const auto& info) { return std::string(info.param.name); });

struct PortalFixture : testing::Test {
    QDBusConnection portal
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    QDBusConnection stranger
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    FakePortal fake;

    void SetUp() override
    {
        qDBusRegisterMetaType<PortalValues>();
        ASSERT_TRUE(portal.isConnected()) << "needs a session bus";
    }
    void startPortal()
    {
        ASSERT_TRUE(portal.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake));
        ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    void TearDown() override
    {
        portal.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        portal.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }
    static void changed(
        QDBusConnection& from, const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        from.send(signal);
    }
};

TEST_F(PortalFixture, ReadsAtStartAndTellsOfRealChangesOnce)
{
    fake.values.insert(kAppearance, { { QStringLiteral("contrast"), 1u } });
    startPortal();
    DisplayPreferencesObserver observer;
    int told = 0;
    QObject::connect(&observer, &DisplayPreferencesObserver::preferencesChanged, [&told] { ++told; });
    ASSERT_TRUE(eventually([&] { return observer.hasRead(); }));
    EXPECT_EQ(observer.preferences().contrast, ContrastLevel::increased);
    EXPECT_EQ(told, 1);

    changed(portal, kAppearance, QStringLiteral("reduced-motion"), 1u);
    ASSERT_TRUE(eventually([&] { return told == 2; }));
    EXPECT_EQ(observer.preferences().motion, MotionLevel::reduced);

    // The same value again, a key of no interest, and a stranger's signal: nobody is told.
    changed(portal, kAppearance, QStringLiteral("reduced-motion"), 1u);
    changed(portal, kAppearance, QStringLiteral("color-scheme"), 1u);
    changed(stranger, kAppearance, QStringLiteral("contrast"), 0u);
    // A last, real change proves the earlier ones were handled.
    changed(portal, kAppearance, QStringLiteral("contrast"), 0u);
    ASSERT_TRUE(eventually([&] { return told >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 3);
    EXPECT_EQ(observer.preferences(),
        (DisplayPreferences { ContrastLevel::normal, MotionLevel::reduced, TransparencyLevel::full }));
}

struct SchemeRow {
    const char* name;
    std::map<QString, QVariantMap> values;
    std::optional<ColorScheme> expected;
};

class ColorSchemeFromPortal : public testing::TestWithParam<SchemeRow> { };

TEST_P(ColorSchemeFromPortal, MapsThePortalsKeys)
{
    EXPECT_EQ(DisplayPreferencesObserver::colorSchemeOf(GetParam().values), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ColorSchemeFromPortal,
    testing::Values(SchemeRow { "nothing", {}, std::nullopt },
        SchemeRow { "dark", { { kAppearance, { { "color-scheme", 1u } } } }, ColorScheme::dark },
        SchemeRow { "light", { { kAppearance, { { "color-scheme", 2u } } } }, ColorScheme::light },
        SchemeRow { "noPreference", { { kAppearance, { { "color-scheme", 0u } } } }, std::nullopt },
        SchemeRow { "gnomeDark", { { kGnome, { { "color-scheme", QStringLiteral("prefer-dark") } } } },
            ColorScheme::dark },
        SchemeRow { "gnomeLight", { { kGnome, { { "color-scheme", QStringLiteral("prefer-light") } } } },
            ColorScheme::light },
        SchemeRow { "gnomeDefault", { { kGnome, { { "color-scheme", QStringLiteral("default") } } } }, std::nullopt },
        SchemeRow { "appearanceKeyDecides",
            { { kAppearance, { { "color-scheme", 2u } } }, { kGnome, { { "color-scheme", QStringLiteral("prefer-dark") } } } },
            ColorScheme::light }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortalFixture, FollowsTheColourSchemeLive)
{
    fake.values.insert(kAppearance, { { QStringLiteral("color-scheme"), 2u } });
    startPortal();
    DisplayPreferencesObserver observer;
    int told = 0;
    QObject::connect(&observer, &DisplayPreferencesObserver::colorSchemeChanged, [&told] { ++told; });
    ASSERT_TRUE(eventually([&] { return observer.hasRead(); }));
    EXPECT_EQ(observer.colorScheme(), ColorScheme::light);
    changed(portal, kAppearance, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(eventually([&] { return observer.colorScheme() == ColorScheme::dark; }));
    EXPECT_EQ(told, 2);
}

TEST_F(PortalFixture, WithoutAPortalTheStandardOptionsHold)
{
    DisplayPreferencesObserver observer;
    ASSERT_TRUE(eventually([&] { return observer.hasRead(); }));
    EXPECT_EQ(observer.preferences(), DisplayPreferences::standard());
}

} // namespace
} // namespace stridelog

#include "SystemObserversTest.moc"
