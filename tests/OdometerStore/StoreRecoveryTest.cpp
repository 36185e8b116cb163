/*
 * Exercises StoreRecovery on a temporary folder, checking which files it leaves after pruning
 * daily backups, pruning quarantined copies, moving a damaged database aside and erasing
 * everything. Each test lays down files, runs one or more operations and then compares the
 * folder's names or bytes. Most files hold a byte or a short tag, because the outcome is decided
 * by name; one test writes real SQLite stores to show that row counts do not change the rotation.
 * Failures come from predicates set on the shared file system object, and these must be in place
 * before the operation runs.
 */
#include "OdometerStore/StoreRecovery.h"

#include "OdometerStore/Migrations.h"
#include "OdometerStore/SQLiteConnection.h"

#include "StoreFixture.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

class StoreRecoveryTest : public ::testing::Test {
protected:
    TempDir dir;
    FaultyFileSystem fs;

    // Builds a fresh object on each call, so nothing remembered by one StoreRecovery reaches the
    // next. A test that reads state back after an operation has to hold on to one instance.
    StoreRecovery recovery(const StoreNaming& naming = StoreNaming::release())
    {
        return StoreRecovery(dir.path(), naming, fs);
    }
    QString backups() const { return dir.file(QStringLiteral("Backups")); }
    // A single byte is no SQLite database, so tests using this helper rest on file names alone.
    void touchBackup(const QString& name) { writeBytes(backups() + u'/' + name, "x"); }
    QStringList backupNames() const
    {
        QStringList names = QDir(backups()).entryList(QDir::Files);
        // Sorting makes the comparisons independent of directory order. Expected lists must follow
        // the same order, in which '-' comes before '.', so "store-old.sqlite" precedes
        // "store.dev-2026-11-31.sqlite".
        names.sort();
        return names;
    }
    // Every test starts with an empty Backups folder; the missing folder case deletes it itself.
    void SetUp() override { fs.createDirectory(backups()); }
};

} // namespace

TEST_F(StoreRecoveryTest, PruneKeepsTheThreeNewestDaysAndDropsSideFilesOfTheRest)
{
    for (const char* day : { "2025-03-10", "2025-03-11", "2025-03-12", "2025-03-13", "2025-03-14" })
        touchBackup(QStringLiteral("store-%1.sqlite").arg(QLatin1String(day)));
    // All four side files belong to the 10th, which falls outside the three newest days, so they
    // must go with it. The -wal of the 14th belongs to a kept day and must stay.
    for (const char* side : { "-wal", "-shm", "-journal", ".tmp" })
        touchBackup(QStringLiteral("store-2025-03-10.sqlite") + QLatin1String(side));
    touchBackup(QStringLiteral("store-2025-03-14.sqlite-wal"));
    touchBackup(QStringLiteral("notes.txt"));
    recovery().pruneBackups();
    EXPECT_EQ(backupNames(),
        (QStringList { QStringLiteral("notes.txt"), QStringLiteral("store-2025-03-12.sqlite"),
            QStringLiteral("store-2025-03-13.sqlite"), QStringLiteral("store-2025-03-14.sqlite"),
            QStringLiteral("store-2025-03-14.sqlite-wal") }));
}

TEST_F(StoreRecoveryTest, PruneRemovesABackupNamedForADayThatDoesNotExist)
{
    // November has 30 days and February 2026 has 28, so three of these names carry impossible
    // dates. Only one real dated backup exists, so the limit of three cannot explain a removal.
    // "store-old" carries no date and "store.dev" belongs to another naming, so both stay.
    for (const char* name : { "store-2026-11-31.sqlite", "store-2026-11-31.sqlite-wal", "store-2026-02-30.sqlite",
             "store-2026-11-29.sqlite", "store-old.sqlite", "store.dev-2026-11-31.sqlite" })
        touchBackup(QLatin1String(name));
    recovery().pruneBackups();
    EXPECT_EQ(backupNames(),
        (QStringList { QStringLiteral("store-2026-11-29.sqlite"), QStringLiteral("store-old.sqlite"),
            QStringLiteral("store.dev-2026-11-31.sqlite") }));
}

TEST_F(StoreRecoveryTest, PruneWithThreeBackupsRemovesNothing)
{
    for (const char* day : { "2025-03-12", "2025-03-13", "2025-03-14" })
        touchBackup(QStringLiteral("store-%1.sqlite").arg(QLatin1String(day)));
    recovery().pruneBackups();
    EXPECT_EQ(backupNames().size(), 3);
}

TEST_F(StoreRecoveryTest, BackupsAreListedNewestFirstAndAMissingFolderIsEmpty)
{
    touchBackup(QStringLiteral("store-2025-03-12.sqlite"));
    touchBackup(QStringLiteral("store-2025-03-14.sqlite"));
    touchBackup(QStringLiteral("store-2025-03-13.sqlite.tmp"));
    const auto list = recovery().backups();
    // Stops the test before list[0] and list[1] are read if the count is wrong. The .tmp file must
    // not be counted as a backup.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].day.string(), QStringLiteral("2025-03-14"));
    EXPECT_EQ(list[1].fileName, QStringLiteral("store-2025-03-12.sqlite"));
    QDir(backups()).removeRecursively();
    EXPECT_TRUE(recovery().backups().empty());
    // These calls carry no expectation of their own: with the folder gone, they only have to
    // return normally.
    recovery().pruneBackups();
    recovery().pruneQuarantined();
    recovery().removeAllBackups();
}

TEST_F(StoreRecoveryTest, PruneQuarantinedKeepsTheTwoNewestSetsWithTheirSideFiles)
{
    for (const char* stamp : { "2025-03-12T01-00-00", "2025-03-13T01-00-00", "2025-03-14T01-00-00" }) {
        const QString base = QStringLiteral("store.sqlite.corrupt-") + QLatin1String(stamp);
        touchBackup(base);
        touchBackup(base + QStringLiteral("-wal"));
        touchBackup(base + QStringLiteral("-shm"));
    }
    recovery().pruneQuarantined();
    const QStringList names = backupNames();
    // Three sets of three files make nine; two kept sets make six. Together with the absent date
    // below, this shows that the oldest set went whole rather than one file from each set.
    EXPECT_EQ(names.size(), 6);
    EXPECT_FALSE(names.join(u' ').contains(QStringLiteral("2025-03-12")));
}

TEST_F(StoreRecoveryTest, QuarantineMovesTheDatabaseAndItsCompanionsAndKeepsASameSecondCopy)
{
    writeBytes(dir.file(QStringLiteral("store.sqlite")), "db");
    writeBytes(dir.file(QStringLiteral("store.sqlite-wal")), "wal");
    const Instant now = Instant::fromUnix(1741939509);
    // An earlier damaged file of the same second (a start killed during its
    // repair and started again) may be the only copy of the history.
    writeBytes(backups() + QStringLiteral("/store.sqlite.corrupt-2025-03-14T08-05-09"), "earlier");
    EXPECT_TRUE(recovery().quarantine(now));
    EXPECT_FALSE(fs.fileExists(dir.file(QStringLiteral("store.sqlite"))));
    EXPECT_FALSE(fs.fileExists(dir.file(QStringLiteral("store.sqlite-wal"))));
    EXPECT_EQ(readBytes(backups() + QStringLiteral("/store.sqlite.corrupt-2025-03-14T08-05-09")), QByteArray("earlier"));
    // The plain name is taken, so the copy gets ".001" after the second.
    EXPECT_EQ(readBytes(backups() + QStringLiteral("/store.sqlite.corrupt-2025-03-14T08-05-09.001")), QByteArray("db"));
    // The counter goes before "-wal", so the companion is still named as the copied database plus
    // "-wal", which is where SQLite looks for it.
    EXPECT_EQ(
        readBytes(backups() + QStringLiteral("/store.sqlite.corrupt-2025-03-14T08-05-09.001-wal")), QByteArray("wal"));
}

TEST_F(StoreRecoveryTest, CompanionThatCannotBeMovedIsRemovedInstead)
{
    writeBytes(dir.file(QStringLiteral("store.sqlite")), "db");
    writeBytes(dir.file(QStringLiteral("store.sqlite-wal")), "wal");
    // Only the companion's move fails; the database itself still moves, so the quarantine counts
    // as done. A -wal left behind would sit beside the next store.sqlite under the name SQLite
    // expects.
    fs.failMove = [](const QString& from) { return from.endsWith(QStringLiteral("-wal")); };
    EXPECT_TRUE(recovery().quarantine(Instant::fromUnix(1741939509)));
    EXPECT_FALSE(fs.fileExists(dir.file(QStringLiteral("store.sqlite-wal"))));
    EXPECT_EQ(backupNames(), QStringList { QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09") });
}

TEST_F(StoreRecoveryTest, QuarantineReportsADatabaseThatStays)
{
    writeBytes(dir.file(QStringLiteral("store.sqlite")), "db");
    // With both moving and removing refused, the database has to stay, and both operations must
    // report that by returning false.
    fs.failMove = [](const QString&) { return true; };
    fs.failRemove = [](const QString&) { return true; };
    EXPECT_FALSE(recovery().quarantine(Instant::fromUnix(1741939509)));
    EXPECT_FALSE(recovery().removeDatabaseFiles());
}

TEST_F(StoreRecoveryTest, RemoveAllTakesBackupsAndQuarantinesButNothingElse)
{
    touchBackup(QStringLiteral("store-2025-03-14.sqlite"));
    touchBackup(QStringLiteral("store-2025-03-14.sqlite.tmp"));
    touchBackup(QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09"));
    touchBackup(QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09-shm"));
    touchBackup(QStringLiteral("notes.txt"));
    touchBackup(QStringLiteral("store.dev-2025-03-14.sqlite"));
    touchBackup(QStringLiteral("store.dev.sqlite.corrupt-2025-03-14T08-05-09"));
    recovery().removeAllBackups();
    EXPECT_EQ(backupNames(),
        (QStringList { QStringLiteral("notes.txt"), QStringLiteral("store.dev-2025-03-14.sqlite"),
            QStringLiteral("store.dev.sqlite.corrupt-2025-03-14T08-05-09") }));
}

TEST_F(StoreRecoveryTest, DevelopmentBuildNeverTouchesReleaseFiles)
{
    // Four days are one more than pruning keeps, so a debug prune that matched release names would
    // delete one. All five files, the quarantined copy included, must remain.
    for (const char* day : { "2025-03-10", "2025-03-11", "2025-03-12", "2025-03-13" })
        touchBackup(QStringLiteral("store-%1.sqlite").arg(QLatin1String(day)));
    touchBackup(QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09"));
    recovery(StoreNaming::debug()).pruneBackups();
    recovery(StoreNaming::debug()).removeAllBackups();
    EXPECT_TRUE(recovery(StoreNaming::debug()).backups().empty());
    EXPECT_EQ(backupNames().size(), 5);
}

TEST_F(StoreRecoveryTest, FailedRemovalIsSkippedAndTheRestGoes)
{
    touchBackup(QStringLiteral("store-2025-03-13.sqlite"));
    touchBackup(QStringLiteral("store-2025-03-14.sqlite"));
    fs.failRemove = [](const QString& path) { return path.endsWith(QStringLiteral("13.sqlite")); };
    recovery().removeAllBackups();
    EXPECT_EQ(backupNames(), QStringList { QStringLiteral("store-2025-03-13.sqlite") });
}

namespace {

// A store file holding `rows` hour rows, written as a backup of `day`.
void writeBackupWithHistory(const QString& path, int rows)
{
    // The history is built in memory, so the only file created is the one VACUUM INTO writes.
    SQLiteConnection db(QStringLiteral(":memory:"), false, true);
    Migrations::run(db, 3);
    // The hour rows below all refer to display 1, so that row is inserted first.
    db.execute(QStringLiteral("INSERT INTO display VALUES (1, 'geo:1x1', 'A', 1, 1, 1, 1, 0, 0, 'fallback', NULL, "
                              "'2025-03-01', '2025-03-01')"));
    // Only hour_start varies, giving each row its own hour: two rows start at 0 and 3600.
    for (int i = 0; i < rows; ++i) {
        db.prepare(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, "
                                  "local_hour, distance_m) VALUES (?1, 1, 0, '2025-03-01', 0, 1.0)"))
            ->run({ int64_t(i) * 3600 });
    }
    // VACUUM INTO refuses a target that already has content, so each path may be used once.
    Statement vacuum(QStringLiteral("VACUUM INTO ?1"), db);
    vacuum.run({ path });
}

} // namespace

TEST_F(StoreRecoveryTest, RotationKeepsTheThreeNewestWhateverTheOlderOnesHold)
{
    // The two oldest days hold 40 and 50 rows against 2 in each newer one, yet they are still
    // dropped: age alone decides.
    writeBackupWithHistory(backups() + QStringLiteral("/store-2025-03-10.sqlite"), 40);
    writeBackupWithHistory(backups() + QStringLiteral("/store-2025-03-11.sqlite"), 50);
    for (const char* day : { "2025-03-12", "2025-03-13", "2025-03-14" })
        writeBackupWithHistory(backups() + QStringLiteral("/store-%1.sqlite").arg(QLatin1String(day)), 2);
    recovery().pruneBackups();
    EXPECT_EQ(backupNames(),
        (QStringList { QStringLiteral("store-2025-03-12.sqlite"), QStringLiteral("store-2025-03-13.sqlite"),
            QStringLiteral("store-2025-03-14.sqlite") }));
}

TEST_F(StoreRecoveryTest, UnwritableBackupsFolderSetsTheDatabaseAsideInThePlaceOfTheFolder)
{
    writeBytes(dir.file(QStringLiteral("store.sqlite")), "db");
    writeBytes(dir.file(QStringLiteral("store.sqlite-wal")), "wal");
    // Fails by destination, so moves into Backups are refused while a move within the store's own
    // folder still works.
    fs.failMoveTo = [this](const QString& to) { return to.startsWith(backups()); };
    // One instance is kept here because lastQuarantinePath() is asked about the quarantine this
    // same object performed.
    StoreRecovery recovery = this->recovery();
    EXPECT_TRUE(recovery.quarantine(Instant::fromUnix(1741939509)));
    const QString aside = dir.file(QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09"));
    EXPECT_EQ(recovery.lastQuarantinePath(), aside);
    EXPECT_EQ(readBytes(aside), QByteArray("db"));
    EXPECT_EQ(readBytes(aside + QStringLiteral("-wal")), QByteArray("wal"));

    // Erasing the data takes these copies too.
    recovery.removeAllBackups();
    EXPECT_FALSE(fs.fileExists(aside));
    EXPECT_FALSE(fs.fileExists(aside + QStringLiteral("-wal")));
}

TEST_F(StoreRecoveryTest, DatabaseThatCannotBeMovedAnywhereIsNeverRemoved)
{
    writeBytes(dir.file(QStringLiteral("store.sqlite")), "db");
    // Removal is left working here, so the surviving bytes show that a failed move does not fall
    // back to deleting the database, as it does for a companion.
    fs.failMove = [](const QString&) { return true; };
    EXPECT_FALSE(recovery().quarantine(Instant::fromUnix(1741939509)));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("store.sqlite"))), QByteArray("db"));
}
