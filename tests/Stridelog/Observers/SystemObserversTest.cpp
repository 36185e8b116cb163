// The shell's observers on a private session bus: time-zone and wake events
// from a timedate1 and logind of the test's own, the clock and day events the
// workspace observers raise, the locale event of the application, and the
// accessibility display options and the appearance from a settings portal of
// the test's own, also as the windows of the running root show them.
#include "Stridelog/Observers/SystemObservers.h"
#include "Stridelog/Observers/DisplayPreferencesObserver.h"

#include "RootLaunch.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QImage>
#include <QPalette>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using test::eventually;

// Lets a coroutine wait until the test opens it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // A coroutine can await a signal through qCoro(), which needs a QObject. Because Q_OBJECT
    // stands in a .cpp file, the .moc include at the end of the file is required for the build.
    void opened();
};

// Writes each call into one list in the order it happens, so a test can compare the whole
// sequence, including how overlapping tasks interleave.
class RecordingHost final : public SystemObserversHost {
public:
    QStringList calls;
    // Must be set before the event is handled, since localeDidChange() reads it once, right after
    // it has noted its start.
    bool holdLocale = false;
    Gate gate;

    // Notes its start and its end separately. Without the hold both entries follow each other
    // directly; with it, calls from other tasks can land between "locale" and "locale done".
    QCoro::Task<void> localeDidChange() override
    {
        calls << QStringLiteral("locale");
        // Suspends until the signal is emitted. An emission before this point would be missed,
        // because signals are not remembered.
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
    // The complete expected list, in order: a missing, additional or swapped call makes the
    // comparison fail.
    QStringList calls;
};

class SystemObserverEvents : public testing::TestWithParam<EventRow> { };

TEST_P(SystemObserverEvents, RunTheirWorkInOrder)
{
    auto host = std::make_shared<RecordingHost>();
    // No activity observers are passed, so the only events are those the test hands to handle()
    // itself.
    SystemObservers observers(host, nullptr);
    observers.handle(GetParam().event);
    EXPECT_TRUE(eventually([&] { return host->calls == GetParam().calls; }))
        << host->calls.join(u',').toStdString();
}

// A time-zone change refreshes the locale before the pause, and a wake recomputes the pause before
// the trackers reload. The other two events touch the pause alone.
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
    // Checked without waiting: handle() runs each task up to its first suspension. The time-zone
    // task is parked at the gate after "locale", and the clock task has already added its "pause".
    EXPECT_EQ(host->calls, (QStringList { "locale", "pause" }));
    Q_EMIT host->gate.opened();
    EXPECT_TRUE(eventually([&] { return host->calls.size() == 4; }));
    // The last "pause" belongs to the time-zone task, which went on only after "locale done". The
    // earlier one came from clockSet, so the held refresh did not block it.
    EXPECT_EQ(host->calls, (QStringList { "locale", "pause", "locale done", "pause" }));
}

TEST(SystemObservers, TheApplicationsLocaleEventRefreshesTheLocaleOnly)
{
    auto host = std::make_shared<RecordingHost>();
    SystemObservers observers(host, nullptr);
    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers before it returns and does not take ownership, so the event may live on
    // the stack.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_TRUE(eventually([&] { return host->calls.size() == 2; }));
    // No "pause" follows, unlike for ClockEvent::timeZoneChanged, which runs the same refresh
    // first.
    EXPECT_EQ(host->calls, (QStringList { "locale", "locale done" }));
}

// timedate1 and logind on the private bus, as the workspace observers hear them.
struct FromTheBus : testing::Test {
    // A connection of its own, so the signals come from another bus client than the observers,
    // which listen on sessionBus().
    QDBusConnection service
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-system"));
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so without a bus the test
        // ends here with this message.
        ASSERT_TRUE(service.isConnected()) << "needs a session bus";
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.timedate1")));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    }
    void TearDown() override
    {
        // The names are given up explicitly so that the next test can register them again. The
        // connection itself lasts until its last copy, the member above, is gone.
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
    // The observers look for timedate1 and logind on the system bus; this points them to the
    // session bus, where the fixture owns those names.
    options.systemBus = QDBusConnection::sessionBus();
    // With the clock and display watchers off, the signals sent below are the only source of
    // events, so exact lists can be expected.
    options.watchClock = false;
    options.watchDisplays = false;
    ActivityObservers activity(options);
    std::vector<ActivitySignal> engine;
    // The engine's callback and the SystemObservers below hear the same activity object, and the
    // test follows both.
    activity.start([&engine](ActivitySignal s) { engine.push_back(s); });
    // Declared after activity, to which it is given a pointer, so it is destroyed first.
    SystemObservers observers(host, &activity);

    // The arguments follow the standard PropertiesChanged signal: the interface, the changed
    // values, and the names of invalidated properties, of which there are none.
    send(QStringLiteral("/org/freedesktop/timedate1"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"),
        { QStringLiteral("org.freedesktop.timedate1"),
            QVariantMap { { QStringLiteral("Timezone"), QStringLiteral("Asia/Tokyo") } }, QStringList() });
    // Waits for the number of calls only; the comparison after it then prints both lists if the
    // order is wrong.
    ASSERT_TRUE(eventually([&] { return host->calls.size() == 3; }));
    EXPECT_EQ(host->calls, (QStringList { "locale", "locale done", "pause" }));

    host->calls.clear();
    // logind sends PrepareForSleep with true before the system sleeps and with false after it has
    // woken, so false is the wake event.
    send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { false });
    ASSERT_TRUE(eventually([&] { return host->calls.size() == 2; }));
    EXPECT_EQ(host->calls, (QStringList { "pause", "wake" }));
    // The engine heard both as well.
    EXPECT_EQ(engine,
        (std::vector<ActivitySignal> { ActivitySignal::dayMayHaveChanged, ActivitySignal::systemDidWake }));

    // Going to sleep recomputes nothing.
    host->calls.clear();
    // The engine list was not cleared, so this signal makes its third entry. The host gets nothing
    // to wait for, so that entry is what shows that the signal has arrived.
    send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), { true });
    ASSERT_TRUE(eventually([&] { return engine.size() == 3; }));
    // Runs what may still be queued for the host, so that the empty list below means more than
    // "not yet".
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->calls.isEmpty());
}

// --- Display preferences ----------------------------------------------------

using PortalValues = QMap<QString, QVariantMap>;

// Stands in for the settings portal: as a virtual object it receives the raw messages for its
// path, without an adaptor or generated interface.
class FakePortal : public QDBusVirtualObject {
public:
    // Read when the call comes in, so a test has to fill it before the observer asks.
    PortalValues values;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false leaves the message unhandled; ReadAll is the one method this portal
        // knows.
        if (message.member() != QLatin1String("ReadAll"))
            return false;
        // The first argument lists the wanted groups, matched by exact name. A group without
        // values is left out of the answer, not returned empty, so an unset portal replies with an
        // empty map.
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
    // The mapping is static and works on plain values, so these rows need neither a bus nor an
    // observer.
    EXPECT_EQ(DisplayPreferencesObserver::preferencesOf(GetParam().values), GetParam().expected);
}

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

// The values carry the types of the bus: unsigned numbers in the appearance group, a boolean for
// GNOME's animations. In "wrongType" the string "no" is ignored and does not count as false. In
// "reducedMotionKeyDecides" the appearance value 0 wins although GNOME's animations are off.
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
    // On the same bus but without the portal's name, so it can send a signal that looks the same
    // from a sender that must not be believed.
    QDBusConnection stranger
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    FakePortal fake;

    void SetUp() override
    {
        // Without the registration QtDBus could not marshal the nested map that FakePortal puts
        // into its reply.
        qDBusRegisterMetaType<PortalValues>();
        ASSERT_TRUE(portal.isConnected()) << "needs a session bus";
    }
    // Not part of SetUp(), because tests first fill the values, and one test runs with no portal
    // at all.
    void startPortal()
    {
        // The object goes up before the name, so a client that finds the name also finds something
        // that answers.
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
    // Takes the sending connection as a parameter, so the same signal can come from the portal or
    // from the stranger.
    static void changed(
        QDBusConnection& from, const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        // The signal's third argument is a D-Bus variant. Without the QDBusVariant wrapper the
        // bare number would be sent, and the signature would be "ssu" instead of "ssv".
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
    // Connected after construction yet in time for the first read, whose reply is handled only
    // once eventually() lets events run. The increased contrast differs from the standard options,
    // hence the count of 1.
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
    // Waits for at least 3 and not for exactly 3: a count that had gone too far would otherwise
    // only time out. The exact check comes after the remaining events have run.
    ASSERT_TRUE(eventually([&] { return told >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 3);
    // Each signal carries a single key, and the others are kept: motion is still reduced from the
    // second change while contrast went back to normal.
    EXPECT_EQ(observer.preferences(),
        (DisplayPreferences { ContrastLevel::normal, MotionLevel::reduced, TransparencyLevel::full }));
}

struct StatedSchemeRow {
    const char* name;
    std::map<QString, QVariantMap> values;
    // Empty means that the desktop states no preference, which is not the same as light;
    // colorSchemeOf() is where a fallback comes in.
    std::optional<ColorScheme> expected;
};

class StatedColorSchemeFromPortal : public testing::TestWithParam<StatedSchemeRow> { };

TEST_P(StatedColorSchemeFromPortal, MapsThePortalsKeys)
{
    EXPECT_EQ(DisplayPreferencesObserver::statedColorSchemeOf(GetParam().values), GetParam().expected);
}

// The appearance group states the scheme as a number (1 dark, 2 light, 0 none), GNOME as a string.
// When both are present the first decides: 2 against "prefer-dark" gives light.
INSTANTIATE_TEST_SUITE_P(Table, StatedColorSchemeFromPortal,
    testing::Values(StatedSchemeRow { "nothing", {}, std::nullopt },
        StatedSchemeRow { "dark", { { kAppearance, { { "color-scheme", 1u } } } }, ColorScheme::dark },
        StatedSchemeRow { "light", { { kAppearance, { { "color-scheme", 2u } } } }, ColorScheme::light },
        StatedSchemeRow { "noPreference", { { kAppearance, { { "color-scheme", 0u } } } }, std::nullopt },
        StatedSchemeRow { "gnomeDark", { { kGnome, { { "color-scheme", QStringLiteral("prefer-dark") } } } },
            ColorScheme::dark },
        StatedSchemeRow { "gnomeLight", { { kGnome, { { "color-scheme", QStringLiteral("prefer-light") } } } },
            ColorScheme::light },
        StatedSchemeRow { "gnomeDefault", { { kGnome, { { "color-scheme", QStringLiteral("default") } } } }, std::nullopt },
        StatedSchemeRow { "appearanceKeyDecides",
            { { kAppearance, { { "color-scheme", 2u } } }, { kGnome, { { "color-scheme", QStringLiteral("prefer-dark") } } } },
            ColorScheme::light }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortalFixture, FollowsTheColourSchemeLive)
{
    fake.values.insert(kAppearance, { { QStringLiteral("color-scheme"), 2u } });
    startPortal();
    DisplayPreferencesObserver observer;
    ASSERT_TRUE(eventually([&] { return observer.hasRead(); }));
    EXPECT_EQ(observer.statedColorScheme(), ColorScheme::light);
    changed(portal, kAppearance, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(eventually([&] { return observer.statedColorScheme() == ColorScheme::dark; }));
    // A value of 0 withdraws the earlier preference, so the optional has to become empty again and
    // not keep dark.
    changed(portal, kAppearance, QStringLiteral("color-scheme"), 0u);
    ASSERT_TRUE(eventually([&] { return !observer.statedColorScheme(); }));
}

TEST_F(PortalFixture, WithoutAPortalTheStandardOptionsHold)
{
    DisplayPreferencesObserver observer;
    // hasRead() must turn true even when nobody answers the call, or whoever waits for it would
    // wait for good.
    ASSERT_TRUE(eventually([&] { return observer.hasRead(); }));
    EXPECT_EQ(observer.preferences(), DisplayPreferences::standard());
}

// --- Appearance ------------------------------------------------------------

struct SchemeRow {
    const char* name;
    std::map<QString, QVariantMap> values;
    // The scheme of the palette, which counts only when the portal's values state no preference.
    ColorScheme palette;
    ColorScheme expected;
};

class AppearanceFromPortal : public testing::TestWithParam<SchemeRow> { };

TEST_P(AppearanceFromPortal, ThePortalsPreferenceElseThePalettes)
{
    EXPECT_EQ(DisplayPreferencesObserver::colorSchemeOf(GetParam().values, GetParam().palette), GetParam().expected);
}

// "preferDark" and "preferLight" give the palette the opposite scheme, so a result taken from the
// palette would show. The unknown value 7 is treated like no preference and leaves the light
// palette in charge.
INSTANTIATE_TEST_SUITE_P(Table, AppearanceFromPortal,
    testing::Values(SchemeRow { "nothingLight", {}, ColorScheme::light, ColorScheme::light },
        SchemeRow { "nothingDark", {}, ColorScheme::dark, ColorScheme::dark },
        SchemeRow { "preferDark", { { kAppearance, { { "color-scheme", 1u } } } }, ColorScheme::light,
            ColorScheme::dark },
        SchemeRow { "preferLight", { { kAppearance, { { "color-scheme", 2u } } } }, ColorScheme::dark,
            ColorScheme::light },
        SchemeRow { "noPreference", { { kAppearance, { { "color-scheme", 0u } } } }, ColorScheme::dark,
            ColorScheme::dark },
        SchemeRow { "unknownValue", { { kAppearance, { { "color-scheme", 7u } } } }, ColorScheme::light,
            ColorScheme::light }),
    [](const auto& info) { return std::string(info.param.name); });

// The two window colours lie far apart in lightness: (43 + 46) / 2 / 255 is about 0.17 for dark,
// 239 / 255 about 0.94 for light. The window test's limits of 0.4 and 0.6 fall between them.
QPalette paletteOf(ColorScheme scheme)
{
    QPalette palette;
    const bool dark = scheme == ColorScheme::dark;
    palette.setColor(QPalette::Window, dark ? QColor(0x2B, 0x2B, 0x2E) : QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Base, dark ? QColor(0x1E, 0x1E, 0x20) : Qt::white);
    palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    return palette;
}

// The mean lightness (0 to 1) of what the widget shows.
double lightnessOf(QWidget& widget)
{
    // grab() renders the widget with its children into a pixmap, so the result does not depend on
    // what covers the window on the screen.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            sum += QColor(image.pixel(x, y)).lightnessF();
    // Divides by the number of sampled pixels, with each side rounded up: 701 rows are sampled at
    // 0, 4, ... 700, which is (701 + 3) / 4 = 176. An empty image would give 0 / 0, a NaN that
    // satisfies neither limit.
    return sum / (((image.height() + 3) / 4) * ((image.width() + 3) / 4));
}

TEST_F(PortalFixture, TheObserverFollowsThePortalAndThePalette)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow in the same process.
    const QPalette original = QGuiApplication::palette();
    QGuiApplication::setPalette(paletteOf(ColorScheme::light));
    startPortal();
    DisplayPreferencesObserver observer;
    int told = 0;
    QObject::connect(&observer, &DisplayPreferencesObserver::colorSchemeChanged, [&told] { ++told; });
    ASSERT_TRUE(eventually([&] { return observer.hasRead(); }));
    EXPECT_EQ(observer.colorScheme(), ColorScheme::light);

    changed(portal, kAppearance, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(eventually([&] { return observer.colorScheme() == ColorScheme::dark; }));
    // No preference: the palette decides, light here.
    changed(portal, kAppearance, QStringLiteral("color-scheme"), 0u);
    ASSERT_TRUE(eventually([&] { return observer.colorScheme() == ColorScheme::light; }));
    QGuiApplication::setPalette(paletteOf(ColorScheme::dark));
    // Checked without waiting: a palette change reaches the observer within setPalette(), while
    // the portal's signals above need the event loop.
    EXPECT_EQ(observer.colorScheme(), ColorScheme::dark);
    QGuiApplication::setPalette(paletteOf(ColorScheme::dark));
    // Light to dark and back through the portal, then dark through the palette. The first read
    // confirmed the light scheme and the repeated dark palette changed nothing, so neither is
    // counted.
    EXPECT_EQ(told, 3);
    QGuiApplication::setPalette(original);
}

// The running root's window turns with the desktop while it shows: from the
// palette (as a platform theme changes it) and from the portal's preference.
TEST_F(PortalFixture, TheShownWindowTurnsWithTheDesktop)
{
    const QPalette original = QGuiApplication::palette();
    // Set before the launch, so the window starts light whatever palette the desktop has.
    QGuiApplication::setPalette(paletteOf(ColorScheme::light));
    startPortal();
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_NE(environment->display(), nullptr);
    // The first read has to be over before the window is measured, or its result could still
    // change the scheme in between.
    ASSERT_TRUE(eventually([&] { return environment->display()->hasRead(); }));
    fixture.router->route(Route::openSettings(SettingsPane::general));
    ASSERT_TRUE(eventually([&] { return environment->mainWindow() && environment->mainWindow()->isVisible(); }));
    QWidget& window = *environment->mainWindow();
    // A fixed size, so the lightness is averaged over a comparable area each time.
    window.resize(1000, 700);
    const double light = lightnessOf(window);
    EXPECT_GT(light, 0.6);

    QGuiApplication::setPalette(paletteOf(ColorScheme::dark));
    // Repainting may take a few rounds of the event loop, so the window is rendered anew on each
    // try. Values from 0.4 to 0.6 count as neither scheme.
    EXPECT_TRUE(eventually([&] { return lightnessOf(window) < 0.4; })) << lightnessOf(window);

    QGuiApplication::setPalette(paletteOf(ColorScheme::light));
    EXPECT_TRUE(eventually([&] { return lightnessOf(window) > 0.6; })) << lightnessOf(window);

    // The palette is light again at this point, so a dark window can only come from the portal's
    // preference, which outranks it.
    changed(portal, kAppearance, QStringLiteral("color-scheme"), 1u);
    EXPECT_TRUE(eventually([&] { return lightnessOf(window) < 0.4; })) << lightnessOf(window);

    // Shut down while the palette and the fake portal are still in place, so the running windows
    // do not see the clean-up as one more change.
    environment->shutDown();
    QGuiApplication::setPalette(original);
}

} // namespace
} // namespace stridelog

#include "SystemObserversTest.moc"
