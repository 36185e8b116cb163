// The `stridelog` program run as a user runs it: under an X server with real
// XTest input, in a home of its own, its counts read back from the SQLite
// file after it ended.
#include "Program/AccessibleScreen.h"
#include "Program/FakeSessionManager.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include "ORVCoreKit/LoopbackService.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "OdometerStore/SQLiteConnection.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <unistd.h>


namespace stridelog::test {
namespace {

// The titles of the windows on the test's display.
QStringList windowNames()
{
    return ScreenWindows().titles();
}

// The last "today: N clicks, D m" line the program logged for a snapshot.
std::optional<std::pair<int64_t, double>> lastToday(const QString& log)
{
    static const QRegularExpression line(QStringLiteral("today: (\\d+) clicks, ([0-9.]+) m"));
    std::optional<std::pair<int64_t, double>> found;
    auto it = line.globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        found = std::pair(match.captured(1).toLongLong(), match.captured(2).toDouble());
    }
    return found;
}

bool waitForClicks(ProgramRun& run, int64_t clicks)
{
    return run.waitForLog(QStringLiteral("today: %1 clicks").arg(clicks));
}

// Moves the pointer and clicks three times through XTest, and waits until
// the program counted all of it; `counted` is the distance it showed.
void giveInput(ProgramRun& run, double& counted)
{
    XTestPointer pointer;
    // The engine reads the pointer on its ticks: a click shows that a tick
    // has seen the first place before the pointer travels on.
    pointer.moveTo(100, 100);
    pointer.click(1);
    ASSERT_TRUE(waitForClicks(run, 1)) << run.log().toStdString();
    // Small steps, as a hand moves: the engine does not count a jump.
    int x = 100;
    ASSERT_TRUE(run.waitUntil([&]() {
        const auto today = lastToday(run.log());
        if (today && today->second > 0)
            return true;
        x += 10;
        pointer.moveTo(x, 100);
        return false;
    })) << run.log().toStdString();
    pointer.click(1);
    pointer.click(3);
    ASSERT_TRUE(waitForClicks(run, 3)) << run.log().toStdString();
    const auto today = lastToday(run.log());
    ASSERT_TRUE(today);
    counted = today->second;

}

struct QuitPath {
    const char* name;
    int signal;
};

class ProgramQuitTest : public ::testing::TestWithParam<QuitPath> { };

// Whatever the engine counted before the quit request is in the file when
// the process has ended.
TEST_P(ProgramQuitTest, EveryCountedInputIsStored)
{
    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    double counted = 0;
    ASSERT_NO_FATAL_FAILURE(giveInput(run, counted));

    run.signal(GetParam().signal);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    const StoredCounts stored = home.storedCounts();
    EXPECT_EQ(stored.clicks, 3);
    EXPECT_GT(stored.distanceM, 0.0);
    EXPECT_GE(stored.distanceM, counted - 1e-6);
    EXPECT_TRUE(home.alerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachSignal, ProgramQuitTest,
    ::testing::Values(QuitPath { "SIGTERM", SIGTERM }, QuitPath { "SIGINT", SIGINT }, QuitPath { "SIGHUP", SIGHUP }),
    [](const ::testing::TestParamInfo<QuitPath>& info) { return std::string(info.param.name); });

struct SessionEnd {
    const char* name;
    FakeSessionManager::Save save;
};

class ProgramSessionEndTest : public ::testing::TestWithParam<SessionEnd> { };

// The desktop ends the session (log-out) the way session managers do: save
// yourself with shutdown, then die. Whatever the program was asked to save,
// it stores what it counted and ends.
TEST_P(ProgramSessionEndTest, EveryCountedInputIsStored)
{
    FakeSessionManager manager;
    ASSERT_TRUE(manager.isListening());
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("SESSION_MANAGER"), manager.address());
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitUntil([&]() {
        manager.pump(20);
        return manager.hasRegisteredClient() && run.log().contains(QStringLiteral("launched"));
    })) << run.log().toStdString();
    double counted = 0;
    ASSERT_NO_FATAL_FAILURE(giveInput(run, counted));

    manager.endSession(GetParam().save);
    ASSERT_TRUE(run.waitUntil([&]() {
        manager.pump(20);
        return manager.saveYourselfDone() || !run.isRunning();
    })) << run.log().toStdString();
    manager.die();
    ASSERT_TRUE(run.waitUntil([&]() {
        manager.pump(20);
        return !run.isRunning();
    })) << run.log().toStdString();
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    const StoredCounts stored = home.storedCounts();
    EXPECT_EQ(stored.clicks, 3);
    EXPECT_GE(stored.distanceM, counted - 1e-6);
    EXPECT_GT(stored.distanceM, 0.0);
}

INSTANTIATE_TEST_SUITE_P(EachSave, ProgramSessionEndTest,
    ::testing::Values(SessionEnd { "Local", FakeSessionManager::Save::local },
        SessionEnd { "Global", FakeSessionManager::Save::global },
        SessionEnd { "Both", FakeSessionManager::Save::both }),
    [](const ::testing::TestParamInfo<SessionEnd>& info) { return std::string(info.param.name); });

// The support kit sends to its service (the test's loopback service, which
// never answers) when the user quits: the program ends cleanly at once, every
// count is stored, and the report stays queued for the next start.
TEST(ProgramTest, QuitWhileTheSupportKitIsSending)
{
    orv::test::LoopbackService service;
    service.on("POST", "/v1/reports", orv::test::LoopbackService::Answer::stall());
    ProgramHome home;
    // One report waiting from an earlier run: the kit's first drain sends it.
    const QString outbox = home.dataFolder() + QStringLiteral("/ORVCoreKit/Outbox");
    ASSERT_TRUE(QDir().mkpath(outbox));
    orv::ORVReport report;
    report.kind = orv::ORVReportKind::feedback;
    report.message = QStringLiteral("sent while the program quits");
    const orv::ORVOutbox::Entry entry { QUuid::createUuid(), Instant::now(), 0, std::nullopt, report };
    QFile file(outbox + QLatin1Char('/') + entry.fileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(orv::ORVJSON::encode(entry.toJSON()));
    file.close();

    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_") + QString(32, u'a'));
    environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), service.baseURL().toString());
    environment.insert(QStringLiteral("STRIDELOG_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
    ProgramRun run(environment, {});
    // The running kit keeps the program's standard error in its own log.
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    double counted = 0;
    ASSERT_NO_FATAL_FAILURE(giveInput(run, counted));
    // The report on its way (the leaderboard, at the kit's address too, may
    // ask first).
    ASSERT_TRUE(run.waitUntil([&]() {
        for (const auto& request : service.requests())
            if (request.path == "/v1/reports")
                return true;
        return false;
    })) << run.log().toStdString();

    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    const StoredCounts stored = home.storedCounts();
    EXPECT_EQ(stored.clicks, 3);
    EXPECT_GE(stored.distanceM, counted - 1e-6);
    // The unanswered report waits for the next start as it was, not
    // postponed as if the service had failed (a loaded machine may queue a
    // hang report of its own beside it).
    QFile kept(outbox + QLatin1Char('/') + entry.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the unanswered report waits for the next start";
    const std::optional<nlohmann::json> keptDocument = orv::ORVJSON::parse(kept.readAll());
    ASSERT_TRUE(keptDocument);
    const orv::ORVOutbox::Entry keptEntry = orv::ORVOutbox::Entry::fromJSON(*keptDocument);
    EXPECT_EQ(keptEntry.id, entry.id);
    EXPECT_EQ(keptEntry.attempts, 0);
    EXPECT_EQ(keptEntry.notBefore, std::nullopt);
}

struct UnusableDataHome {
    const char* name;
    // Makes the data home unusable inside the home's root; returns its path.
    std::function<QString(const QString& root)> make;
};

class ProgramLaunchFailureTest : public ::testing::TestWithParam<UnusableDataHome> { };

// One critical alert, a non-zero exit, and nothing created on the way.
TEST_P(ProgramLaunchFailureTest, ShowsOneAlertAndCreatesNothing)
{
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    const QString dataHome = GetParam().make(home.root());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    const QStringList before = home.files();

    ProgramRun run(environment, {});
    const std::optional<int> exit = run.waitForExit();
    ASSERT_TRUE(exit);
    EXPECT_NE(*exit, 0);
    EXPECT_TRUE(run.log().contains(QStringLiteral("no App Group container"))) << run.log().toStdString();

    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("\"style\":\"critical\"")));
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("Stridelog can’t open its data folder")));
    EXPECT_FALSE(alerts[0].contains(QStringLiteral("App Store")));
    QStringList after = home.files();
    after.removeAll(QStringLiteral("alerts.jsonl"));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramLaunchFailureTest,
    ::testing::Values(
        UnusableDataHome { "DataHomeIsAFile",
            [](const QString& root) -> QString {
                const QString path = root + QStringLiteral("/blocker");
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("not a folder");
                return path;
            } },
        UnusableDataHome { "DataHomeUnderAFile",
            [](const QString& root) -> QString {
                const QString path = root + QStringLiteral("/plain");
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                return path + QStringLiteral("/share");
            } }),
    [](const ::testing::TestParamInfo<UnusableDataHome>& info) { return std::string(info.param.name); });

TEST(ProgramTest, WithoutADisplayItSaysSoAndFails)
{
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ProgramRun run(environment, {});
    const std::optional<int> exit = run.waitForExit();
    ASSERT_TRUE(exit);
    EXPECT_NE(*exit, 0);
    EXPECT_TRUE(run.log().contains(QStringLiteral("no X11 display"))) << run.log().toStdString();
    EXPECT_TRUE(home.files().isEmpty());
}

// A second start hands its link to the first instance's router and ends
// without an alert; a bare second start asks the first to show itself.
TEST(ProgramTest, SecondStartHandsItsLinkToTheRunningInstance)
{
    ProgramHome home;
    // The support kit's information lines on for the first start: the line
    // about diagnostics is for whoever asks for it, not for every user's
    // terminal.
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
        environment.value(QStringLiteral("QT_LOGGING_RULES")) + QStringLiteral(";com.orvoworks.stridelog.orvcore.info=true"));
    ProgramRun first(environment, {});
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();

    ProgramRun second(home.environment(), { QStringLiteral("stridelog://open?tab=history") });
    EXPECT_EQ(second.waitForExit(), 0) << second.log().toStdString();
    EXPECT_FALSE(second.log().contains(QStringLiteral("launched")));
    // Asked for, the start says the build has diagnostics off; a start with
    // the usual rules (this one only hands over) says nothing about it on the
    // terminal it was run from.
    const QString off = QStringLiteral("ORV Core is not configured");
    EXPECT_TRUE(first.log().contains(off)) << first.log().toStdString();
    EXPECT_FALSE(second.log().contains(off)) << second.log().toStdString();
    EXPECT_TRUE(first.waitForLog(QStringLiteral("route openMainWindow(history)"))) << first.log().toStdString();

    ProgramRun third(home);
    EXPECT_EQ(third.waitForExit(), 0) << third.log().toStdString();
    EXPECT_TRUE(first.waitForLog(QStringLiteral("route openMainWindow(-)"))) << first.log().toStdString();

    EXPECT_TRUE(home.alerts().isEmpty());
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
}

// The main window (opened by a second start, as the tray item keeps the
// launch windowless) keeps the place the user went to in the window file of
// the user's configuration folder (nothing is written before that), and the
// next start opens there.
TEST(ProgramTest, MainWindowReturnsWhereItWasAfterARelaunch)
{
    ProgramHome home;
    const QString sceneFile = home.root() + QStringLiteral("/home/.config/stridelog/Stridelog-windows.conf");
    {
        ProgramRun first(home);
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
        ProgramRun show(home);
        EXPECT_EQ(show.waitForExit(), 0) << show.log().toStdString();
        ASSERT_TRUE(first.waitUntil([] { return windowNames().contains(QStringLiteral("Today — Stridelog")); }))
            << windowNames().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(QFile::exists(sceneFile));

        ProgramRun link(home, { QStringLiteral("stridelog://open?tab=history") });
        EXPECT_EQ(link.waitForExit(), 0) << link.log().toStdString();
        ASSERT_TRUE(first.waitUntil([] { return windowNames().contains(QStringLiteral("History — Stridelog")); }))
            << windowNames().join(QLatin1Char(',')).toStdString();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0);
    }
    QFile file(sceneFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("mainWindow.destination=history"));
    // The user's alone, like the settings beside it.
    EXPECT_EQ(QFileInfo(sceneFile).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(QFileInfo(sceneFile).absolutePath()).permissions() & 0x0077, 0);

    ProgramRun second(home);
    ASSERT_TRUE(second.waitForLog(QStringLiteral("launched"))) << second.log().toStdString();
    ProgramRun showAgain(home);
    EXPECT_EQ(showAgain.waitForExit(), 0) << showAgain.log().toStdString();
    EXPECT_TRUE(second.waitUntil([] { return windowNames().contains(QStringLiteral("History — Stridelog")); }))
        << windowNames().join(QLatin1Char(',')).toStdString();
    second.signal(SIGTERM);
    EXPECT_EQ(second.waitForExit(), 0);
}

// Links that arrive while the launch runs are performed once each, after it.
// Started together, either start may take the activation socket first: that
// one launches, the other hands it its link and ends.
TEST(ProgramTest, LinksDuringTheLaunchRunOnceAfterIt)
{
    ProgramHome home;
    ProgramRun first(home, { QStringLiteral("stridelog://open?tab=scroll") });
    ProgramRun second(home, { QStringLiteral("stridelog://open?tab=lifetime") });
    ASSERT_TRUE(first.waitUntil([&] { return !first.isRunning() || !second.isRunning(); }))
        << first.log().toStdString() << second.log().toStdString();
    ProgramRun& handing = first.isRunning() ? second : first;
    ProgramRun& running = first.isRunning() ? first : second;
    EXPECT_EQ(handing.waitForExit(), 0) << handing.log().toStdString();
    ASSERT_TRUE(running.waitForLog(QStringLiteral("route openMainWindow(lifetime)"))) << running.log().toStdString();
    ASSERT_TRUE(running.waitForLog(QStringLiteral("route openMainWindow(scroll)"))) << running.log().toStdString();
    running.signal(SIGTERM);
    ASSERT_EQ(running.waitForExit(), 0);

    const QString log = running.log();
    const qsizetype launched = log.indexOf(QStringLiteral("launched"));
    ASSERT_GE(launched, 0);
    for (const char* tab : { "scroll", "lifetime" }) {
        const QString route = QStringLiteral("route openMainWindow(%1)").arg(QLatin1String(tab));
        EXPECT_EQ(log.count(route), 1) << tab;
        EXPECT_GT(log.indexOf(route), launched) << tab;
    }
}

// Each repair of a damaged data file is told once, including a later one.
TEST(ProgramTest, EachNewRepairNoticeIsShownOnce)
{
    ProgramHome home;
    const auto runToQuit = [&home]() {
        ProgramRun run(home);
        EXPECT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    };
    const auto damage = [&home]() {
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(4096, 'x'));
    };
    const auto repairAlerts = [&home]() {
        int count = 0;
        for (const QString& alert : home.alerts())
            if (alert.contains(QStringLiteral("damaged")) || alert.contains(QStringLiteral("repaired")))
                ++count;
        return count;
    };

    runToQuit();
    EXPECT_EQ(repairAlerts(), 0);
    damage();
    runToQuit();
    EXPECT_EQ(repairAlerts(), 1);
    runToQuit();
    EXPECT_EQ(repairAlerts(), 1);
    damage();
    runToQuit();
    EXPECT_EQ(repairAlerts(), 2);
}

// The repair alert shows on screen (no alert log: a real modal box) and
// counting runs behind it; the user quits before answering it. What was
// counted by then is in the file, as after any other quit.
TEST(ProgramTest, QuitWhileALaunchAlertIsOpenStoresTheCounts)
{
    ProgramHome home;
    home.finishOnboarding();
    {
        ProgramRun first(home);
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log().toStdString();
    }
    {
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(4096, 'x'));
    }
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
    // The alert is found by its sentence, read as a screen reader reads it.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitUntil([&] {
        return a11y.showsText(run.processId(), QStringLiteral("repaired"))
            || a11y.showsText(run.processId(), QStringLiteral("damaged"));
    })) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString() << run.log().toStdString();
    double counted = 0;
    ASSERT_NO_FATAL_FAILURE(giveInput(run, counted));
    ASSERT_FALSE(run.log().contains(QStringLiteral("launched"))) << "the alert was answered";

    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    const StoredCounts stored = home.storedCounts();
    EXPECT_EQ(stored.clicks, 3);
    EXPECT_GE(stored.distanceM, counted - 1e-6);
}

// Damage inside the file, past an intact header: every page is read when
// the store opens, before the working connection and before counting starts,
// and the repair is told once.
TEST(ProgramTest, DamageInsideTheFileIsFoundWhenTheStoreOpens)
{
    ProgramHome home;
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    for (const char* side : { "-wal", "-shm" })
        QFile::remove(home.databasePath() + QLatin1String(side));
    {
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        ASSERT_GT(size, 4096);
        ASSERT_TRUE(file.seek(4096));
        file.write(QByteArray(size - 4096, 'x'));
    }
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    const QString log = run.log();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    const qsizetype found = log.indexOf(QStringLiteral("quick_check failed for store"));
    ASSERT_GE(found, 0) << log.toStdString();
    EXPECT_LT(found, log.indexOf(QStringLiteral("launched"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("integrity_check failed"))) << log.toStdString();
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("damaged")) || alerts.front().contains(QStringLiteral("repaired")))
        << alerts.front().toStdString();
}

// Damage opening cannot see, and something that is no file where the data
// file belongs: each is told at launch, and counting goes on.
TEST(ProgramTest, StoreFaultsFoundAtLaunchAreTold)
{
    const auto alertsAfterOneRun = [](ProgramHome& home) {
        ProgramRun run(home);
        EXPECT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_TRUE(run.log().contains(QStringLiteral("counting"))) << run.log().toStdString();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
        return home.alerts();
    };
    {
        ProgramHome home;
        QDir().mkpath(home.databasePath());
        const QStringList alerts = alertsAfterOneRun(home);
        ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
        EXPECT_TRUE(alerts.front().contains(QStringLiteral("can’t save your counts"))) << alerts.front().toStdString();
    }
    {
        // The write version in the header set to one no SQLite writes.
        ProgramHome home;
        alertsAfterOneRun(home);
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(18));
        file.write(QByteArray(1, '\x03'));
        file.close();
        const QStringList alerts = alertsAfterOneRun(home);
        ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
        EXPECT_TRUE(alerts.front().contains(QStringLiteral("damaged")) || alerts.front().contains(QStringLiteral("repaired")))
            << alerts.front().toStdString();
    }
}

// The data file is held by another writer at launch, so the program counts
// in memory; its history already holds a click from ten days ago. The first
// click of this session earns click-1 against the memory alone; once the
// file is free and takes the session's counts, click-1 is stored once, on
// the day of that first click in the history.
TEST(ProgramTest, ABadgeEarnedWhileTheFileWasHeldKeepsTheDayOfItsHistory)
{
    ProgramHome home;
    home.finishOnboarding();
    {
        ProgramRun first(home);
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log().toStdString();
    }
    const QDate earlier = QDate::currentDate().addDays(-10);
    const QString earlierDay = earlier.toString(Qt::ISODate);
    {
        SQLiteConnection db(home.databasePath(), false, false);
        const QDateTime hour(earlier, QTime(10, 0));
        db.prepare(QStringLiteral("UPDATE meta SET value = ?1 WHERE key = 'tracking_since'"))->run({ earlierDay });
        db.prepare(QStringLiteral("INSERT INTO display (key, name, point_width, point_height, pixel_width, "
                                  "pixel_height, reported_width_mm, reported_height_mm, scale_source, first_seen, "
                                  "last_seen) VALUES ('geo:1440x900', 'Seed', 1440, 900, 1440, 900, 0, 0, 'fallback', ?1, ?1)"))
            ->run({ earlierDay });
        db.prepare(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, "
                                  "clicks_left) SELECT ?1, id, ?2, ?3, 10, 5 FROM display WHERE key = 'geo:1440x900'"))
            ->run({ int64_t(hour.toSecsSinceEpoch()), int64_t(hour.offsetFromUtc()), earlierDay });
        db.execute(QStringLiteral("DELETE FROM badge_result"));
    }
    auto holder = std::make_unique<SQLiteConnection>(home.databasePath(), false, false);
    holder->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    holder->execute(QStringLiteral("BEGIN IMMEDIATE"));

    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    double counted = 0;
    ASSERT_NO_FATAL_FAILURE(giveInput(run, counted));
    holder.reset();
    // The file is tried again with a write that has counts to add (at most
    // once a minute): the pointer keeps moving until then.
    XTestPointer pointer;
    int step = 0;
    ASSERT_TRUE(run.waitUntil(
        [&]() {
            pointer.moveTo(300 + (++step % 2) * 10, 300);
            return run.log().contains(QStringLiteral("the store file is usable again"));
        },
        150000))
        << run.log().toStdString();

    const auto earnedDays = [&home]() {
        SQLiteConnection db(home.databasePath(), true, false);
        return db.query(QStringLiteral("SELECT earned_day FROM badge_result WHERE id = 'click-1'"), {},
            [](Statement& row) { return row.text(0); });
    };
    ASSERT_TRUE(run.waitUntil([&]() { return !earnedDays().empty(); })) << run.log().toStdString();
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    EXPECT_EQ(earnedDays(), std::vector<QString> { earlierDay });
    EXPECT_EQ(home.storedCounts().clicks, 8);
}

} // namespace
} // namespace stridelog::test
