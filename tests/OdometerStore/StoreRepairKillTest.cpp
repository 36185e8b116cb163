// A start killed (SIGKILL) at any moment of its repair of a damaged store,
// then started again at once, in the same second: the damaged original is
// kept byte for byte under one name, the store holds what an killUninterrupted
// repair gives, and the notice is there to be shown. Each kill happens in a
// child process, so that nothing of the killed start (its connections, its
// destructors) runs after the kill point.
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreRecovery.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using KillPoint = StoreOpener::RepairPoint;

const Instant kKillNow = Instant::fromUnix(1741939509); // 2025-03-14T08:05:09Z
const DayKey kKillToday = *DayKey::fromString(u"2025-03-14");

enum class KillDamage {
    scribbledPage, // the file still yields most of its rows: a salvage
    garbage, // nothing of it reads: the newest backup is restored
    garbageNoBackup, // nothing reads, no backup: a new store, told
};

const char* killDamageName(KillDamage damage)
{
    switch (damage) {
    case KillDamage::scribbledPage:
        return "ScribbledPage";
    case KillDamage::garbage:
        return "Garbage";
    case KillDamage::garbageNoBackup:
        return "GarbageNoBackup";
    }
    return "";
}

const char* killPointName(KillPoint point)
{
    switch (point) {
    case KillPoint::marked:
        return "Marked";
    case KillPoint::moved:
        return "Moved";
    case KillPoint::building:
        return "Building";
    case KillPoint::built:
        return "Built";
    case KillPoint::installed:
        return "Installed";
    case KillPoint::told:
        return "Told";
    }
    return "";
}

StoreOpener killOpener(const QString& folder, FileSystem& fs)
{
    return StoreOpener(folder, StoreNaming::release(), fs, kKillNow, kKillToday, QStringLiteral("1.0"), 3);
}

// A store of 2,000 days and 3,000 key hours, checkpointed into its file.
void killWriteHistory(SQLiteConnection& db, int days, int keyHours)
{
    db.execute(QStringLiteral("BEGIN"));
    const QDate first(2019, 1, 1);
    const auto dayRow = db.prepare(QStringLiteral("INSERT INTO day_stat VALUES (?1, ?2)"));
    for (int i = 0; i < days; ++i)
        dayRow->run({ first.addDays(i).toString(Qt::ISODate), 1.0 + i * 0.5 });
    const auto keyRow = db.prepare(QStringLiteral(
        "INSERT INTO key_hour (hour_start, utc_offset, local_day, local_hour, key_presses) VALUES (?1, 0, ?2, ?3, ?4)"));
    for (int h = 0; h < keyHours; ++h)
        keyRow->run({ int64_t(1546300800) + int64_t(h) * 3600, first.addDays(h / 24).toString(Qt::ISODate), h % 24,
            int64_t(100 + h % 77) });
    db.execute(QStringLiteral("COMMIT"));
    db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Every history row, as text, in key order.
QStringList killHistoryOf(SQLiteConnection& db)
{
    QStringList rows;
    for (const char* select : { "SELECT local_day || ' ' || longest_scroll_session_m FROM day_stat ORDER BY 1",
             "SELECT hour_start || ' ' || local_day || ' ' || key_presses FROM key_hour ORDER BY hour_start" }) {
        for (QString& row : db.query(QLatin1String(select), {}, [](Statement& r) { return r.text(0); }))
            rows << std::move(row);
    }
    return rows;
}

std::optional<QString> killMetaOf(SQLiteConnection& db, const char* key)
{
    const SQLiteValue values[] = { QString::fromLatin1(key) };
    const auto text = db.scalarText(QStringLiteral("SELECT value FROM meta WHERE key = ?1"), values);
    return text ? *text : std::nullopt;
}

// A data folder holding a damaged store of real history (and, but for
// garbageNoBackup, yesterday's backup of it, made before its last days).
struct KillFolder {
    TempDir dir;
    QByteArray damaged;

    explicit KillFolder(KillDamage damage)
    {
        DefaultFileSystem fs;
        {
            StoreOpener::Opened opened = killOpener(dir.path(), fs).open();
            killWriteHistory(*opened.db, 1500, 2000);
            if (damage != KillDamage::garbageNoBackup) {
                fs.createDirectory(dir.file(QStringLiteral("Backups")));
                Statement(QStringLiteral("VACUUM INTO ?1"), *opened.db)
                    .run({ dir.file(QStringLiteral("Backups/store-2025-03-13.sqlite")) });
            }
            opened.db->execute(QStringLiteral("DELETE FROM day_stat; DELETE FROM key_hour"));
            killWriteHistory(*opened.db, 2000, 3000);
        }
        const QString path = dir.file(QStringLiteral("store.sqlite"));
        QByteArray bytes = readBytes(path);
        if (damage == KillDamage::scribbledPage) {
            // The middle of the last page: the file opens, its check fails,
            // and all but that page's rows still read.
            const qsizetype pageSize = 4096;
            const qsizetype lastPage = bytes.size() / pageSize - 1;
            bytes.replace(lastPage * pageSize + pageSize / 2, 64, QByteArray(64, '\xff'));
        } else {
            bytes = QByteArray(bytes.size(), '\x5a');
        }
        writeBytes(path, bytes);
        damaged = bytes;
    }

    QString backups() const { return dir.file(QStringLiteral("Backups")); }
    // The quarantined copies of a database file (not their side files).
    QStringList quarantined() const
    {
        QStringList names;
        for (const QString& name : QDir(backups()).entryList(QDir::Files)) {
            if (name.startsWith(QStringLiteral("store.sqlite.corrupt-")) && !name.endsWith(QStringLiteral("-wal"))
                && !name.endsWith(QStringLiteral("-shm")))
                names << name;
        }
        return names;
    }
};

// What the same repair gives when nothing stops it.
struct KillOutcome {
    QStringList history;
    std::optional<CorruptionNotice> notice;
    std::optional<QString> leftOut;
    std::optional<QString> unread;
};

KillOutcome killUninterrupted(KillDamage damage)
{
    KillFolder folder(damage);
    DefaultFileSystem fs;
    StoreOpener::Opened opened = killOpener(folder.dir.path(), fs).open();
    return { killHistoryOf(*opened.db), opened.health.corruptionNotice, killMetaOf(*opened.db, "salvage_left_out"),
        killMetaOf(*opened.db, "salvage_unread") };
}

KillPoint g_killAt = KillPoint::marked;

void killHere(KillPoint point)
{
    if (point == g_killAt)
        ::raise(SIGKILL);
}

// Starts the store in a child process that is killed at `point`; true when
// it was (false: the repair never reached that point).
bool startKilledAt(const QString& folder, KillPoint point)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        g_killAt = point;
        StoreOpener::repairHook = &killHere;
        DefaultFileSystem fs;
        killOpener(folder, fs).open();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct KillCase {
    KillDamage damage;
    std::vector<KillPoint> kills; // one start killed at each, in turn
};

std::string killCaseName(const ::testing::TestParamInfo<KillCase>& info)
{
    std::string name = killDamageName(info.param.damage);
    for (const KillPoint point : info.param.kills)
        name += std::string("KilledAt") + killPointName(point);
    return name;
}

const KillCase kKillCases[] = {
    { KillDamage::scribbledPage, { KillPoint::marked } },
    { KillDamage::scribbledPage, { KillPoint::moved } },
    { KillDamage::scribbledPage, { KillPoint::building } },
    { KillDamage::scribbledPage, { KillPoint::built } },
    { KillDamage::scribbledPage, { KillPoint::installed } },
    { KillDamage::scribbledPage, { KillPoint::told } },
    { KillDamage::scribbledPage, { KillPoint::building, KillPoint::moved, KillPoint::installed } },
    { KillDamage::garbage, { KillPoint::moved } },
    { KillDamage::garbage, { KillPoint::built } },
    { KillDamage::garbage, { KillPoint::installed } },
    { KillDamage::garbage, { KillPoint::told } },
    { KillDamage::garbageNoBackup, { KillPoint::moved } },
    { KillDamage::garbageNoBackup, { KillPoint::told } },
};

class RepairKilled : public ::testing::TestWithParam<KillCase> {};

} // namespace

TEST_P(RepairKilled, TheNextStartKeepsTheOriginalAndTheRowsAndTellsTheRepair)
{
    const KillCase& param = GetParam();
    const KillOutcome expected = killUninterrupted(param.damage);
    ASSERT_TRUE(expected.notice);
    if (param.damage == KillDamage::scribbledPage) {
        ASSERT_EQ(expected.notice->kind(), CorruptionNotice::Case::salvaged);
        ASSERT_GT(expected.history.size(), 4000);
    }

    KillFolder folder(param.damage);
    for (const KillPoint point : param.kills)
        ASSERT_TRUE(startKilledAt(folder.dir.path(), point)) << "the repair never reached " << killPointName(point);

    // Started again at once: the same second as the killed starts.
    DefaultFileSystem fs;
    StoreOpener::Opened opened = killOpener(folder.dir.path(), fs).open();
    EXPECT_FALSE(opened.health.inMemory);
    EXPECT_EQ(opened.health.corruptionNotice, expected.notice);
    EXPECT_EQ(killHistoryOf(*opened.db), expected.history);
    EXPECT_EQ(killMetaOf(*opened.db, "salvage_left_out"), expected.leftOut);
    EXPECT_EQ(killMetaOf(*opened.db, "salvage_unread"), expected.unread);
    ASSERT_EQ(folder.quarantined().size(), 1) << folder.quarantined().join(u' ').toStdString();
    EXPECT_TRUE(readBytes(folder.backups() + u'/' + folder.quarantined().front()) == folder.damaged);
    EXPECT_FALSE(QFileInfo::exists(folder.dir.file(QStringLiteral("store.sqlite.repair"))));
    EXPECT_FALSE(QFileInfo::exists(folder.dir.file(QStringLiteral("store.sqlite.rebuilt"))));
    EXPECT_TRUE(opened.db->quickCheck());
    opened.db.reset();

    // And the start after that finds a sound store holding the notice until
    // it is cleared, with nothing repaired again.
    StoreOpener::Opened again = killOpener(folder.dir.path(), fs).open();
    EXPECT_EQ(again.health.corruptionNotice, expected.notice);
    EXPECT_EQ(killHistoryOf(*again.db), expected.history);
    EXPECT_EQ(folder.quarantined().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, RepairKilled, ::testing::ValuesIn(kKillCases), killCaseName);

// Two damaged files repaired within one second each keep their own copy.
TEST(RepairKilled, TwoRepairsInOneSecondKeepBothOriginals)
{
    KillFolder folder(KillDamage::garbage);
    DefaultFileSystem fs;
    killOpener(folder.dir.path(), fs).open();
    const QByteArray second(8192, '\x33');
    writeBytes(folder.dir.file(QStringLiteral("store.sqlite")), second);
    killOpener(folder.dir.path(), fs).open();
    const QStringList kept = folder.quarantined();
    ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
    EXPECT_EQ(kept.front(), QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09"));
    EXPECT_TRUE(readBytes(folder.backups() + u'/' + kept[0]) == folder.damaged);
    EXPECT_TRUE(readBytes(folder.backups() + u'/' + kept[1]) == second);
}

// A start killed while it flushed the repair's mark (the real program, killed
// just after its check found the damage) leaves the mark's temporary file
// beside the database, whether it was writing the first mark or the one
// after the move: the next repair removes every such file.
TEST(RepairKilled, TheMarksTemporaryFilesAKillLeftAreRemoved)
{
    for (const bool markInPlace : { false, true }) {
        SCOPED_TRACE(markInPlace ? "a mark in place" : "no mark yet");
        KillFolder folder(KillDamage::scribbledPage);
        if (markInPlace) {
            ASSERT_TRUE(startKilledAt(folder.dir.path(), KillPoint::moved));
        }
        for (const char* name : { ".store.sqlite.repair.Hx9Kly", ".store.sqlite.repair.i5smKq" })
            writeBytes(folder.dir.file(QLatin1String(name)),
                "target=store.sqlite.corrupt-2025-03-14T08-05-09\ntoken=T\nphase=moving\n");

        DefaultFileSystem fs;
        StoreOpener::Opened opened = killOpener(folder.dir.path(), fs).open();
        EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::salvaged());
        const QStringList names = QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(names.filter(QStringLiteral("store.sqlite.repair")).isEmpty()) << names.join(u' ').toStdString();
        EXPECT_EQ(folder.quarantined().size(), 1);
    }
}

namespace {

std::atomic<bool> g_openedOffCaller = false;
std::atomic<bool> g_callerRanMeanwhile = false;
std::thread::id g_caller;
QSemaphore* g_callerTurn = nullptr;

void noteOpening(KillPoint point)
{
    if (point != KillPoint::marked)
        return;
    g_openedOffCaller = std::this_thread::get_id() != g_caller;
    // The caller's own events run while the repair does.
    g_callerRanMeanwhile = g_callerTurn->tryAcquire(1, 10'000);
}

} // namespace

// The whole opening (here a repair) runs off the thread that creates the
// store, and that thread's events go on meanwhile.
TEST(StoreCreateAside, OpensOffTheCallingThreadWhoseEventsGoOn)
{
    KillFolder folder(KillDamage::garbage);
    QSemaphore callerTurn;
    g_callerTurn = &callerTurn;
    g_caller = std::this_thread::get_id();
    StoreOpener::repairHook = &noteOpening;
    QTimer::singleShot(0, [&callerTurn] { callerTurn.release(); });

    OdometerStore::Configuration configuration;
    configuration.directory = folder.dir.path();
    configuration.naming = StoreNaming::release();
    configuration.time = std::make_shared<FakeTime>(kKillNow, Duration());
    configuration.calendar = utcCalendar();
    configuration.appVersion = QStringLiteral("1.0");
    std::unique_ptr<OdometerStore> store = await(OdometerStore::createAside(std::move(configuration)));
    StoreOpener::repairHook = nullptr;

    EXPECT_TRUE(g_openedOffCaller);
    EXPECT_TRUE(g_callerRanMeanwhile) << "the creating thread waited for the opening";
    EXPECT_EQ(await(store->health()).corruptionNotice, CorruptionNotice::restored(*DayKey::fromString(u"2025-03-13")));
    EXPECT_EQ(folder.quarantined().size(), 1);
}

// A file holding history put at the database's place while a repair's mark
// stands (the user copied a store back by hand) is kept aside, not replaced.
TEST(RepairKilled, AFileWithHistoryPutInPlaceMeanwhileIsKeptAside)
{
    KillFolder folder(KillDamage::garbage);
    const QString placed = folder.dir.file(QStringLiteral("Backups/store-2025-03-13.sqlite"));
    const QByteArray placedBytes = readBytes(placed);
    ASSERT_TRUE(startKilledAt(folder.dir.path(), KillPoint::moved));
    writeBytes(folder.dir.file(QStringLiteral("store.sqlite")), placedBytes);

    DefaultFileSystem fs;
    StoreOpener::Opened opened = killOpener(folder.dir.path(), fs).open();
    EXPECT_TRUE(opened.health.corruptionNotice);
    const QStringList kept = folder.quarantined();
    ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
    EXPECT_TRUE(readBytes(folder.backups() + u'/' + kept[0]) == folder.damaged);
    EXPECT_TRUE(readBytes(folder.backups() + u'/' + kept[1]) == placedBytes);
}
