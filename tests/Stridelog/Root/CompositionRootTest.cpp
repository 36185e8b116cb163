// The composition root launched in the test process over a real SQLite file
// in a temporary data folder, with in-memory input sources: what the user's
// operations on the stored data do when the store or the folder fails them.
#include "RootLaunch.h"

#include "Stridelog/Observers/SystemObservers.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "OdometerStore/OdometerStore.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "AppGroup/Naming/StoreNaming.h"
#include "ActivityModel/Coding/RawValue.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreError.h"
#include "Stridelog/Challenges/ChallengeWiring.h"
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "TestSupport/Eventually.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/Foundation/StoreHealthStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QDir>
#include <QtGlobal>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace stridelog {
namespace {

class CompositionRootTest : public ::testing::Test, protected test::RootLaunch {
protected:
    void setSchemaVersion(int version) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataFolder + QStringLiteral("/store.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
        const std::string sql = "PRAGMA user_version = " + std::to_string(version);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    void markKeyboardCounting() const
    {
        settings->set(std::optional<Instant>(Instant(800000000.0)), SettingKeys::keyboardCountingSince);
    }
    bool keyboardCountingMarked() const { return settings->value(SettingKeys::keyboardCountingSince).has_value(); }
};

struct StoredDataOperation {
    const char* name;
    QCoro::Task<void> (AppEnvironment::*run)();
};

class StoredDataOperationTest : public CompositionRootTest,
                                public ::testing::WithParamInterface<StoredDataOperation> { };

// With the data folder removed under the running program, the operation
// must fail rather than report success over a file that no longer exists.
TEST_P(StoredDataOperationTest, ThrowsWhenTheDataFolderIsGone)
{
    // The widget file's writer makes its folder again when it is missing: it
    // writes elsewhere here, so that the data folder stays gone.
    widgetFolder = root.path() + QStringLiteral("/widgets");
    std::unique_ptr<AppEnvironment> environment = launch();
    markKeyboardCounting();
    // The launch leaves the store's thread checking the file and maybe
    // writing the day's backup: once its queue has run dry nothing else
    // writes into the folder.
    test::await(environment->store()->health());
    ASSERT_TRUE(QDir(dataFolder).removeRecursively());

    EXPECT_THROW(test::await((environment.get()->*GetParam().run)()), DataFolderMissingError);
    EXPECT_TRUE(keyboardCountingMarked());
}

// A store that refuses (read-only: written by a newer version) changes
// nothing else either.
TEST_P(StoredDataOperationTest, AStoreErrorChangesNothing)
{
    launch()->shutDown();
    setSchemaVersion(99);
    std::unique_ptr<AppEnvironment> environment = launch();
    markKeyboardCounting();
    const DayKey trackingSince = environment->trackingSince();

    try {
        test::await((environment.get()->*GetParam().run)());
        ADD_FAILURE() << "the read-only store accepted the change";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::readOnly);
    }
    EXPECT_TRUE(keyboardCountingMarked());
    EXPECT_EQ(environment->trackingSince(), trackingSince);
}

TEST_P(StoredDataOperationTest, SucceedsAndForgetsWhenKeyCountingStarted)
{
    std::unique_ptr<AppEnvironment> environment = launch();
    markKeyboardCounting();
    test::await((environment.get()->*GetParam().run)());
    EXPECT_FALSE(keyboardCountingMarked());
}

INSTANTIATE_TEST_SUITE_P(Operations, StoredDataOperationTest,
    ::testing::Values(StoredDataOperation { "EraseAll", &AppEnvironment::eraseAll },
        StoredDataOperation { "DeleteKeyboardCounts", &AppEnvironment::deleteKeyboardCounts }),
    [](const ::testing::TestParamInfo<StoredDataOperation>& info) { return std::string(info.param.name); });

// The newer-schema alert has no "shown" flag: it comes at every launch while
// the store stays read-only.
TEST_F(CompositionRootTest, NewerSchemaAlertComesAtEveryLaunch)
{
    launch()->shutDown();
    setSchemaVersion(99);
    const QString title = Localizer::defaults()(UIStrings::Errors::storeNewerTitle);
    launch()->shutDown();
    launch()->shutDown();
    EXPECT_EQ(alertTitles.count(title), 2);
}

// The repair's alert says counts are missing only when the store knows
// they are, "may be missing" when it cannot tell, and neither when nothing
// was lost.
struct SalvageAlertCase {
    const char* name;
    const char* meta; // the rows the repair left beside its notice
    const UIString* message;
};

class SalvageAlert : public CompositionRootTest, public ::testing::WithParamInterface<SalvageAlertCase> { };

TEST_P(SalvageAlert, TellsWhatTheRepairKnows)
{
    launch()->shutDown();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataFolder + QStringLiteral("/store.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
    const std::string sql = std::string("INSERT INTO meta (key, value) VALUES ('corruption_notice', 'salvaged')")
        + GetParam().meta;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    alertMessages.clear();
    launch()->shutDown();
    ASSERT_EQ(alertMessages.size(), 1) << alertMessages.join(u'\n').toStdString();
    EXPECT_EQ(alertMessages.front(), Localizer::defaults()(*GetParam().message, {}, 2));
}

INSTANTIATE_TEST_SUITE_P(Table, SalvageAlert,
    ::testing::Values(SalvageAlertCase { "NothingLost", "", &UIStrings::Errors::storeSalvagedMessage },
        SalvageAlertCase { "Possible", ", ('salvage_unread', 'possible')", &UIStrings::Errors::storeSalvagedMaybeMissingMessage },
        SalvageAlertCase { "Known", ", ('salvage_unread', '1')", &UIStrings::Errors::storeSalvagedMissingMessage },
        SalvageAlertCase { "LeftOut", ", ('salvage_left_out', '2')", &UIStrings::Errors::storeSalvagedLeftOutMessage },
        SalvageAlertCase { "LogKnown", ", ('salvage_unread', '1'), ('salvage_log', '1')",
            &UIStrings::Errors::storeLogMissingMessage },
        SalvageAlertCase { "LogPossible", ", ('salvage_unread', 'possible'), ('salvage_log', '1')",
            &UIStrings::Errors::storeLogMaybeMissingMessage }),
    [](const auto& info) { return std::string(info.param.name); });

// A distance lost at quit under one small unit is told as less than one
// unit, never as "0 ft"; a larger one as its rounded-down total.
struct LostDistanceCase {
    const char* name;
    Units units;
    const char* note; // the lost counts of the note the quit left
    const char* told;
};

class LostDistanceAtQuit : public CompositionRootTest, public ::testing::WithParamInterface<LostDistanceCase> { };

TEST_P(LostDistanceAtQuit, IsToldAsItIs)
{
    launch()->shutDown();
    settings->set(std::optional<Units>(GetParam().units), SettingKeys::units);
    QFile note(dataFolder + QStringLiteral("/unsaved-at-quit.json"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(QByteArray(GetParam().note) + R"(,"keyPresses":0,"at":1773568800,"why":"writeFailed"})");
    note.close();
    alertMessages.clear();
    launch()->shutDown();
    ASSERT_EQ(alertMessages.size(), 1) << alertMessages.join(u'\n').toStdString();
    EXPECT_TRUE(alertMessages.front().endsWith(QString::fromUtf8(GetParam().told) + QStringLiteral(".")))
        << alertMessages.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, LostDistanceAtQuit,
    ::testing::Values(LostDistanceCase { "ScrollUnderAFoot", Units::imperial,
                          R"({"distanceM":0,"clicks":0,"scrollM":0.2)", "were lost: less than 1 ft of scrolling" },
        LostDistanceCase { "ScrollUnderAMetre", Units::metric, R"({"distanceM":0,"clicks":0,"scrollM":0.9)",
            "were lost: less than 1 m of scrolling" },
        LostDistanceCase { "PointerUnderAFootAndScroll", Units::imperial,
            R"({"distanceM":0.1,"clicks":0,"scrollM":3.1)",
            "were lost: less than 1 ft of pointer travel and 10 ft of scrolling" },
        LostDistanceCase { "AWholeMetre", Units::metric, R"({"distanceM":1,"clicks":0,"scrollM":0)",
            "were lost: 1 m of pointer travel" }),
    [](const auto& info) { return std::string(info.param.name); });

// What the root has built when the engine starts counting ("counting" is
// logged at once after the start, on the main thread): the workspace
// activity source, the desktop's display preferences, the challenge wiring
// and the leaderboard's provider all exist by then. The provider exists with
// or without leaderboard services and holds a screen state only with them.
struct AtCounting {
    AppEnvironment* root = nullptr;
    bool seen = false;
    bool activity = false;
    bool display = false;
    bool challenges = false;
    bool leaderboardUI = false;
};
AtCounting* g_atCounting = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void noteCounting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_atCounting && g_atCounting->root && !g_atCounting->seen && message == QLatin1String("counting")) {
        AppEnvironment* root = g_atCounting->root;
        g_atCounting->seen = true;
        g_atCounting->activity = root->activity() != nullptr;
        g_atCounting->display = root->display() != nullptr;
        g_atCounting->challenges = root->challenges() != nullptr;
        g_atCounting->leaderboardUI = root->leaderboardUI() != nullptr;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

TEST_F(CompositionRootTest, TheEngineStartsOnceTheRootIsBuilt)
{
    AtCounting at;
    g_atCounting = &at;
    built = [&at](AppEnvironment* root) { at.root = root; };
    g_previousHandler = qInstallMessageHandler(noteCounting);
    std::unique_ptr<AppEnvironment> environment = launch();
    qInstallMessageHandler(g_previousHandler);
    g_atCounting = nullptr;

    ASSERT_TRUE(at.seen);
    EXPECT_TRUE(at.activity);
    EXPECT_TRUE(at.display);
    EXPECT_TRUE(at.challenges);
    EXPECT_TRUE(at.leaderboardUI);
    // No leaderboard address is configured here: no leaderboard services,
    // and still a provider, with no screen state.
    ASSERT_EQ(environment->leaderboardServices(), nullptr);
    ASSERT_NE(environment->leaderboardUI(), nullptr);
    EXPECT_EQ(environment->leaderboardUI()->state(), nullptr);
    EXPECT_FALSE(environment->leaderboardUI()->isAvailable()) << "nothing leads to its empty views";
    environment->shutDown();
}

// The shell's pieces in the running root: the first live snapshot makes the
// widget trigger feed, and a clock event recomputes the pause through the
// system observers (a one-hour pause that ran out is over).
TEST_F(CompositionRootTest, TheShellFollowsSnapshotsAndClockEvents)
{
    std::unique_ptr<AppEnvironment> environment = launch();
    ASSERT_NE(environment->observers(), nullptr);
    ASSERT_NE(environment->display(), nullptr);
    EXPECT_TRUE(test::eventually([&] { return environment->widgetTriggerFeed() != nullptr; }));
    EXPECT_FALSE(environment->lastSnapshotDay()) << "without leaderboard services no day is noted";

    const std::shared_ptr<const TimeSource>& time = environment->time();
    const PausePlan ranOut = PauseSchedule::start(
        PauseChoice::oneHour, time->now(), time->uptime() - Duration::seconds(7200), Calendar());
    environment->applyPause(ranOut);
    ASSERT_EQ(environment->live().pause(), ranOut);
    environment->observers()->handle(ClockEvent::dayChanged);
    EXPECT_TRUE(test::eventually([&] { return environment->live().pause() != ranOut; }));
    EXPECT_EQ(environment->live().pause(), PauseSchedule::recompute(ranOut, time->now(), time->uptime(), Calendar()));
    EXPECT_FALSE(settings->value(SettingKeys::pause).isActive(time->now()));
    environment->shutDown();
}

// The badge tracker starts with the application: the launch reload marks the
// day badges start counting in the file, and every live snapshot reaches it.
TEST_F(CompositionRootTest, BadgesStartWithTheApplication)
{
    std::unique_ptr<AppEnvironment> environment = launch();
    BadgeTracker* badges = environment->badges();
    ASSERT_NE(badges, nullptr);
    ASSERT_TRUE(test::eventually([badges] { return badges->badgesSince().has_value(); }));
    EXPECT_EQ(test::await(environment->store()->badgesSince()), badges->badgesSince());

    LiveSnapshot snapshot;
    snapshot.capturedAt = environment->time()->now();
    snapshot.today = Totals(60, ClickTotals { 3, 0, 0 }, 0, 0);
    environment->handleSnapshot(snapshot);
    const auto stored = [&environment] {
        for (const BadgeResult& result : test::await(environment->store()->badgeResults()))
            if (result.id == QLatin1StringView("dist-50m"))
                return true;
        return false;
    };
    EXPECT_TRUE(test::eventually(stored));
    EXPECT_FALSE(badges->storeFailed());
}

// The challenge tracker starts with the application beside the badges: the
// launch reload records the day challenges start, snapshots reach it, the
// widget snapshot carries the month's block and the hosted windows get the
// challenges provider.
TEST_F(CompositionRootTest, ChallengesStartWithTheApplication)
{
    countFromTheStartOfTheMonth();
    std::unique_ptr<AppEnvironment> environment = launch();
    ChallengeWiring* wiring = environment->challenges();
    ASSERT_NE(wiring, nullptr);
    ASSERT_TRUE(test::eventually([wiring] { return wiring->tracker().challengesSince().has_value(); }));
    EXPECT_EQ(test::await(environment->store()->challengesSince()), wiring->tracker().challengesSince());
    ASSERT_TRUE(wiring->tracker().current());

    LiveSnapshot snapshot;
    snapshot.capturedAt = environment->time()->now();
    snapshot.today = Totals(60, ClickTotals { 3, 0, 0 }, 0, 0);
    environment->handleSnapshot(snapshot);
    EXPECT_GE(wiring->tracker().current()->value, 0);
    EXPECT_TRUE(environment->addingChallenge(WidgetSnapshot()).challenge.has_value());
    ASSERT_TRUE(environment->challengesUI());
    EXPECT_TRUE(environment->challengesUI()->isEnabled());
}

// The widget file written at quit keeps the month's challenge block, as
// every live one carried it: without it both challenge widgets would ask to
// open Stridelog until the next start.
TEST_F(CompositionRootTest, TheQuitWidgetSnapshotKeepsTheChallengeBlock)
{
    countFromTheStartOfTheMonth();
    std::unique_ptr<AppEnvironment> environment = launch();
    ChallengeWiring* wiring = environment->challenges();
    ASSERT_NE(wiring, nullptr);
    ASSERT_TRUE(test::eventually([wiring] { return wiring->tracker().current().has_value(); }));
    LiveSnapshot snapshot;
    snapshot.capturedAt = environment->time()->now();
    snapshot.today = Totals(60, ClickTotals { 3, 0, 0 }, 0, 0);
    environment->handleSnapshot(snapshot);
    ASSERT_TRUE(environment->writeQuitWidgetSnapshot(Duration::seconds(5)));

    const QStringList written = QDir(dataFolder).entryList({ QStringLiteral("widget-snapshot*.json") }, QDir::Files);
    ASSERT_EQ(written.size(), 1) << written.join(u',').toStdString();
    QFile file(dataFolder + QLatin1Char('/') + written.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(json.value(QStringLiteral("todayRateMPerMin")).toDouble(-1), 0);
    const QJsonObject challenge = json.value(QStringLiteral("challenge")).toObject();
    ASSERT_FALSE(challenge.isEmpty()) << QJsonDocument(json).toJson().toStdString();
    EXPECT_FALSE(challenge.value(QStringLiteral("isOff")).toBool());
    EXPECT_EQ(challenge.value(QStringLiteral("month")).toString(), wiring->tracker().current()->challenge.month.string());
    environment->shutDown();
}

// The launch's own reload of the trackers, beside the load the first
// snapshot would queue: only a reload for the launch judges the last month
// again from the file, so counts stored after that month was closed (a late
// write, a file brought back) reach its result. Here last month's challenge
// closed at nothing and the file holds an hour of it with 600 m, 300 clicks,
// 300 m of scrolling and 300 key presses, which counts towards any of its
// metrics: 600 m also makes the day one of the active days (at least 500 m)
// that April's and July's challenges count.
TEST_F(CompositionRootTest, TheLaunchReloadJudgesLastMonthAgain)
{
    launch()->shutDown();
    const Calendar calendar;
    const std::optional<MonthKey> last = MonthKey(DayKey(SystemTime().now(), calendar)).previous(calendar);
    ASSERT_TRUE(last);
    const QDate day = QDate::fromString(last->firstDay().string(), Qt::ISODate).addDays(9);
    const QDateTime hour(day, QTime(10, 0));
    {
        SQLiteConnection db(dataFolder + QStringLiteral("/store.sqlite"), false, false);
        db.prepare(QStringLiteral("INSERT INTO meta (key, value) VALUES ('tracking_since', ?1), ('challenges_since', ?1) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value"))
            ->run({ last->firstDay().string() });
        db.prepare(QStringLiteral("INSERT INTO display (key, name, point_width, point_height, pixel_width, "
                                  "pixel_height, reported_width_mm, reported_height_mm, scale_source, first_seen, "
                                  "last_seen) VALUES ('geo:1440x900', 'Seed', 1440, 900, 1440, 900, 0, 0, 'fallback', "
                                  "?1, ?1)"))
            ->run({ day.toString(Qt::ISODate) });
        db.prepare(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, "
                                  "distance_m, clicks_left, scroll_m) SELECT ?1, id, ?2, ?3, 10, 600, 300, 300 FROM "
                                  "display WHERE key = 'geo:1440x900'"))
            ->run({ int64_t(hour.toSecsSinceEpoch()), int64_t(hour.offsetFromUtc()), day.toString(Qt::ISODate) });
        db.prepare(QStringLiteral("INSERT INTO key_hour (hour_start, utc_offset, local_day, local_hour, key_presses) "
                                  "VALUES (?1, ?2, ?3, 10, 300)"))
            ->run({ int64_t(hour.toSecsSinceEpoch()), int64_t(hour.offsetFromUtc()), day.toString(Qt::ISODate) });
        const ResolvedChallenge challenge = ChallengeCatalog::resolve(*last, false, ChallengeCatalog::bundled());
        db.prepare(QStringLiteral("INSERT INTO challenge_result (month, challenge_id, metric, level, target_base, "
                                  "target_stretch, final_value, final_fraction, finalised) VALUES "
                                  "(?1, ?2, ?3, 0, 1000000, 2000000, 0, 0, 1)"))
            ->run({ last->string(), challenge.id, rawValue(challenge.definition.metric) });
    }
    std::unique_ptr<AppEnvironment> environment = launch();
    ChallengeWiring* wiring = environment->challenges();
    ASSERT_NE(wiring, nullptr);
    test::await(wiring->tracker().settle());
    test::await(environment->badges()->settle());
    std::optional<ChallengeResult> judged;
    for (const ChallengeResult& row : test::await(environment->store()->challengeResults()))
        if (row.month == *last)
            judged = row;
    ASSERT_TRUE(judged);
    EXPECT_GT(judged->finalFraction, 0) << "last month was not judged again at the launch";
    EXPECT_TRUE(judged->finalised);
    environment->shutDown();
}

// Without a share host (a process without widgets) the exported file is
// shown where it was written. When no program shows it (an xdg-open that
// finds none, as xdg-utils exits 3) the user is told the folder it is in;
// the folder, never the file, is what is opened in its stead.
TEST_F(CompositionRootTest, AnExportNothingShowsIsToldWithItsFolder)
{
    const QString bin = root.file(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString received = root.file(QStringLiteral("received.txt"));
    QFile script(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + QFile::encodeName(received) + "'\nexit 3\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    const auto restore = qScopeGuard([path] { qputenv("PATH", path); });

    std::unique_ptr<AppEnvironment> environment = launch();
    alertTitles.clear();
    test::await(environment->exportCSV());
    const QString exports = QDir(dataFolder).filePath(StoreNaming::exportFolder());
    ASSERT_FALSE(QDir(exports).entryList({ QStringLiteral("*.csv") }, QDir::Files).isEmpty()) << "nothing exported";
    ASSERT_TRUE(test::eventually([&] { return !alertTitles.isEmpty(); })) << "the export was shown nowhere, silently";
    EXPECT_EQ(alertTitles, QStringList { QString::fromUtf8("Couldn’t show the folder") });
    QFile handed(received);
    ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(handed.readAll()).trimmed(), QString::fromUtf8(QUrl::fromLocalFile(exports).toEncoded()));
    environment->shutDown();
}

// A file written by a newer version takes no writes: the tracker says so and
// the application runs on. The first launch marks the badges' start in the
// file, so the read-only launch reads everything it needs and only the save
// of the earned badge fails; the snapshot comes once that launch's reload has
// settled, so it is evaluated at once.
TEST_F(CompositionRootTest, BadgesReportAStoreThatTakesNoWrites)
{
    {
        std::unique_ptr<AppEnvironment> first = launch();
        // The badges reload once the challenge tracker's has finished.
        test::await(first->challenges()->tracker().settle());
        test::await(first->badges()->settle());
        ASSERT_TRUE(first->badges()->badgesSince().has_value());
        first->shutDown();
    }
    setSchemaVersion(99);
    std::unique_ptr<AppEnvironment> environment = launch();
    BadgeTracker* badges = environment->badges();
    test::await(environment->challenges()->tracker().settle());
    test::await(badges->settle());
    ASSERT_TRUE(badges->badgesSince().has_value());
    ASSERT_FALSE(badges->storeFailed());
    LiveSnapshot snapshot;
    snapshot.capturedAt = environment->time()->now();
    snapshot.today = Totals(60, ClickTotals { 3, 0, 0 }, 0, 0);
    environment->handleSnapshot(snapshot);
    EXPECT_TRUE(test::eventually([badges] { return badges->storeFailed(); }));
    EXPECT_TRUE(test::await(environment->store()->badgeResults()).empty());
}

} // namespace
} // namespace stridelog
