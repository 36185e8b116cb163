/*
 * Puts a store folder into a given state, opens it and checks the connection, health report,
 * schema version and install ID that come back. Damage is written straight to store.sqlite or to
 * copies in Backups; the outcome is read from the meta table, the quarantined files and the file
 * modes. The paths run from a new or intact file, through salvage, a restored backup or a fresh
 * start, to a store held in memory when the disk cannot be used. Tests that open twice keep the
 * first result in a block of its own, so its connection closes before the file is touched again.
 */
#include "OdometerStore/StoreOpener.h"

#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreRecovery.h"
#include "StoreFixture.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/DayKeys.h"

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Fixed because the quarantine name is made from it: 08:05:09 becomes the ending T08-05-09, with
// dashes for the colons.
const Instant kOpenedAt = Instant::fromUnix(1741939509); // 2025-03-14T08:05:09Z

using stridelog::test::day;

class StoreOpenerTest : public ::testing::Test {
protected:
    TempDir dir;
    // Lets operations through until a test sets failMove or failRemove.
    FaultyFileSystem fs;

    QString dbPath() const { return dir.file(QStringLiteral("store.sqlite")); }
    QString backups() const { return dir.file(QStringLiteral("Backups")); }

    // `today` is recorded as tracking_since when the store is new, and `target` is the schema
    // version a file is brought up to.
    StoreOpener opener(const char* today = "2025-03-14", int target = 3)
    {
        return StoreOpener(dir.path(), StoreNaming::release(), fs, kOpenedAt, day(today), QStringLiteral("1.0.0 (1)"), target);
    }

    // scalarText gives an optional inside an optional. Both levels collapse to nullopt here, so
    // callers cannot tell a missing key from a NULL value.
    std::optional<QString> meta(SQLiteConnection& db, const char* key)
    {
        const SQLiteValue values[] = { QString::fromLatin1(key) };
        const auto text = db.scalarText(QStringLiteral("SELECT value FROM meta WHERE key = ?1"), values);
        return text && *text ? std::optional<QString>(**text) : std::nullopt;
    }

    // A good store file holding one marker row, copied into Backups for `backupDay`.
    void makeBackup(const char* backupDay, const char* marker)
    {
        // The store is built in a folder of its own, so the one under test stays as it was. The
        // inner block closes the connection before the copy: closing the last connection moves the
        // write-ahead log into the main file, and only that file is copied.
        TempDir other;
        {
            StoreOpener::Opened opened = StoreOpener(other.path(), StoreNaming::release(), fs, kOpenedAt,
                day(backupDay), QStringLiteral("1.0.0 (1)"), 3)
                                             .open();
            StoreOpener::upsertMeta(*opened.db, QStringLiteral("marker"), QString::fromLatin1(marker));
        }
        fs.createDirectory(backups());
        // Goes to the real file system, past any failure a test has set.
        fs.real.copyItem(other.file(QStringLiteral("store.sqlite")),
            backups() + QStringLiteral("/store-") + QLatin1String(backupDay) + QStringLiteral(".sqlite"));
    }

    // The bytes lack the header string SQLite looks for, so the file is not accepted as a
    // database.
    void makeGarbage(const QString& path) { writeBytes(path, QByteArray(16384, '\x5a')); }

    QStringList quarantined() const
    {
        return QDir(backups()).entryList({ QStringLiteral("store.sqlite.corrupt-*") }, QDir::Files);
    }
};

} // namespace

TEST_F(StoreOpenerTest, NoFileGivesANewPrivateStoreAtTheCurrentSchema)
{
    StoreOpener::Opened opened = opener().open();
    EXPECT_EQ(opened.health, StoreHealth::healthy());
    EXPECT_EQ(opened.schemaVersion, 3);
    EXPECT_FALSE(opened.db->isReadOnly());
    EXPECT_EQ(opened.db->path(), dbPath());
    EXPECT_EQ(meta(*opened.db, "tracking_since"), QStringLiteral("2025-03-14"));
    EXPECT_EQ(meta(*opened.db, "created_by_version"), QStringLiteral("1.0.0 (1)"));
    EXPECT_EQ(meta(*opened.db, "install_id"), StoreOpener::uuidText(opened.installID));
    EXPECT_EQ(StoreOpener::uuidText(opened.installID), StoreOpener::uuidText(opened.installID).toUpper());
    // The outer optional stands for the row and the inner one for its value, hence the doubled
    // type.
    EXPECT_EQ(opened.db->scalarText(QStringLiteral("PRAGMA journal_mode")),
        std::optional<std::optional<QString>>(QStringLiteral("wal")));
    EXPECT_EQ(fileMode(dbPath()), 0600u);
    // The log holds the same rows as the main file, so its mode matters as much. It is there to
    // check because the connection is still open.
    EXPECT_EQ(fileMode(dir.file(QStringLiteral("store.sqlite-wal"))), 0600u);
}

TEST_F(StoreOpenerTest, ReopeningKeepsTrackingSinceVersionAndInstallID)
{
    QUuid first;
    {
        StoreOpener::Opened opened = opener("2025-03-14").open();
        first = opened.installID;
    }
    // A later day and a higher version: had the reopen written its own values, tracking_since
    // would read 2025-04-01.
    StoreOpener::Opened again = StoreOpener(dir.path(), StoreNaming::release(), fs, kOpenedAt, day("2025-04-01"),
        QStringLiteral("2.0.0 (9)"), 3)
                                    .open();
    EXPECT_EQ(again.installID, first);
    EXPECT_EQ(meta(*again.db, "tracking_since"), QStringLiteral("2025-03-14"));
    EXPECT_EQ(meta(*again.db, "created_by_version"), QStringLiteral("1.0.0 (1)"));
}

TEST_F(StoreOpenerTest, InstallIDThatIsNotAUUIDIsReplaced)
{
    {
        StoreOpener::Opened opened = opener().open();
        // A value that is present but cannot be parsed, which is not the same as a missing row.
        StoreOpener::upsertMeta(*opened.db, QStringLiteral("install_id"), QStringLiteral("not-a-uuid"));
    }
    StoreOpener::Opened opened = opener().open();
    EXPECT_FALSE(opened.installID.isNull());
    const QString stored = *meta(*opened.db, "install_id");
    EXPECT_EQ(stored, StoreOpener::uuidText(opened.installID));
    EXPECT_EQ(stored, stored.toUpper());
    // 32 hex digits and 4 hyphens; with braces it would be 38.
    EXPECT_EQ(stored.size(), 36);
}

TEST_F(StoreOpenerTest, GarbageFileIsQuarantinedAndTheNewestBackupRestored)
{
    makeBackup("2025-03-12", "older");
    // The marker differs per backup, so the restored content can be checked apart from the date in
    // the notice.
    makeBackup("2025-03-13", "newer");
    makeGarbage(dbPath());
    StoreOpener::Opened opened = opener().open();
    ASSERT_TRUE(opened.health.corruptionNotice);
    EXPECT_EQ(*opened.health.corruptionNotice, CorruptionNotice::restored(day("2025-03-13")));
    EXPECT_FALSE(opened.health.inMemory);
    EXPECT_EQ(meta(*opened.db, "marker"), QStringLiteral("newer"));
    EXPECT_EQ(meta(*opened.db, "corruption_notice"), QStringLiteral("restored:2025-03-13"));
    EXPECT_EQ(quarantined(), QStringList { QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09") });
    // The restored file starts as a copy of the backup, so its mode has to be set again.
    EXPECT_EQ(fileMode(dbPath()), 0600u);
    EXPECT_EQ(fileMode(backups()), 0700u);
    // The damaged file is kept byte for byte, so its content is still there after the repair.
    EXPECT_TRUE(readBytes(backups() + u'/' + quarantined().front()) == QByteArray(16384, '\x5a'));
}

TEST_F(StoreOpenerTest, DamagedNewerBackupIsSkippedForTheOlderOne)
{
    makeBackup("2025-03-12", "older");
    fs.createDirectory(backups());
    // Its name makes it the newest backup, so it is passed over for its content and not for its
    // date.
    makeGarbage(backups() + QStringLiteral("/store-2025-03-13.sqlite"));
    makeGarbage(dbPath());
    StoreOpener::Opened opened = opener().open();
    EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::restored(day("2025-03-12")));
    EXPECT_EQ(meta(*opened.db, "marker"), QStringLiteral("older"));
}

TEST_F(StoreOpenerTest, DamagedFileWithoutBackupsStartsFreshAndKeepsTheNoticeUntilCleared)
{
    makeGarbage(dbPath());
    {
        StoreOpener::Opened opened = opener().open();
        EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::fresh());
        EXPECT_EQ(opened.schemaVersion, 3);
        EXPECT_FALSE(opened.health.inMemory);
    }
    // The file is sound by now; the notice comes from the row the first open stored, so it
    // survives a restart until it is cleared.
    StoreOpener::Opened again = opener().open();
    EXPECT_EQ(again.health.corruptionNotice, CorruptionNotice::fresh());
}

TEST_F(StoreOpenerTest, TruncatedDatabaseIsRepaired)
{
    makeBackup("2025-03-13", "backup");
    {
        StoreOpener::Opened opened = opener().open();
        opened.db->execute(QStringLiteral("CREATE TABLE filler (x BLOB)"));
        // Fifty blobs of 4000 bytes make about 200 KB, so cutting the file in half takes away many
        // pages.
        for (int i = 0; i < 50; ++i)
            opened.db->prepare(QStringLiteral("INSERT INTO filler VALUES (?1)"))->run({ QByteArray(4000, char(i)) });
    }
    QFile file(dbPath());
    // The header still gives the full page count, and SQLite reports a file shorter than that as
    // malformed.
    ASSERT_TRUE(file.resize(file.size() / 2));
    StoreOpener::Opened opened = opener().open();
    EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::restored(day("2025-03-13")));
    // The marker was only ever written to the backup, so finding it shows where the content came
    // from.
    EXPECT_EQ(meta(*opened.db, "marker"), QStringLiteral("backup"));
}

TEST_F(StoreOpenerTest, FailingIntegrityCheckKeepsTheRowsStillReadableOverAPoorerBackup)
{
    makeBackup("2025-03-13", "backup");
    int64_t pages = 0;
    int64_t pageSize = 0;
    {
        StoreOpener::Opened opened = opener().open();
        // One transaction for the 2000 inserts, which would otherwise commit one by one.
        opened.db->execute(QStringLiteral("BEGIN"));
        // 2000 days from 2020-01-01 on, each a day the store can read back.
        const QDate first(2020, 1, 1);
        // Runs from 2020-01-01 to 2025-06-22.
        for (int i = 0; i < 2000; ++i)
            opened.db->prepare(QStringLiteral("INSERT INTO day_stat VALUES (?1, ?2)"))
                ->run({ first.addDays(i).toString(Qt::ISODate), 1.0 });
        opened.db->execute(QStringLiteral("COMMIT"));
        // Moves the rows from the log into the main file. Left in the log, sound copies of the
        // pages could hide the damage done below.
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        pages = *opened.db->scalarInt64(QStringLiteral("PRAGMA page_count"));
        pageSize = *opened.db->scalarInt64(QStringLiteral("PRAGMA page_size"));
    }
    {
        // Scribble over the middle of the last b-tree page: the file still
        // opens, but its check reports damage.
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Pages count from 1, so the last one starts at (pages - 1) * pageSize. With 20 pages of
        // 4096 bytes the write begins at 77824 + 2048 = 79872.
        ASSERT_TRUE(file.seek((pages - 1) * pageSize + pageSize / 2));
        file.write(QByteArray(64, '\xff'));
    }
    {
        // Confirms the damage is of the intended kind: the file opens, yet the check fails. The
        // connection closes before the opener runs.
        SQLiteConnection check(dbPath(), false, false);
        EXPECT_FALSE(check.quickCheck());
        EXPECT_FALSE(check.integrityCheckMessages().isEmpty());
    }
    StoreOpener::Opened opened = opener().open();
    // The backup holds no counted rows; most of the 2000 day rows can still be
    // read from the damaged file, so they are taken over and the user is told.
    // Rows whose day the scribble spoiled are left out and counted.
    ASSERT_TRUE(opened.health.corruptionNotice);
    EXPECT_EQ(opened.health.corruptionNotice->kind(), CorruptionNotice::Case::salvaged);
    EXPECT_EQ(meta(*opened.db, "corruption_notice"), QStringLiteral("salvaged"));
    // A missing row reads as 0 and fails the test, so the count of rows left out must really have
    // been stored.
    EXPECT_GE(meta(*opened.db, "salvage_left_out").value_or(QString()).toLongLong(), 1);
    EXPECT_GT(opened.db->scalarInt64(QStringLiteral("SELECT count(*) FROM day_stat")).value_or(0), 1000);
    // The rows were moved to a new file, which must pass the check the damaged one failed.
    EXPECT_TRUE(opened.db->quickCheck());
    EXPECT_EQ(fileMode(dbPath()), 0600u);
    EXPECT_EQ(quarantined().size(), 1);
}

TEST_F(StoreOpenerTest, NewerSchemaOpensReadOnlyWithoutChange)
{
    QUuid id;
    {
        StoreOpener::Opened opened = opener().open();
        id = opened.installID;
        // Above the target of 3, as a file written by a later schema would be.
        opened.db->execute(QStringLiteral("PRAGMA user_version = 4"));
    }
    const QByteArray before = readBytes(dbPath());
    StoreOpener::Opened opened = opener().open();
    EXPECT_TRUE(opened.health.readOnlyNewerSchema);
    EXPECT_FALSE(opened.health.inMemory);
    EXPECT_TRUE(opened.db->isReadOnly());
    // Gives the file's own version, not the target.
    EXPECT_EQ(opened.schemaVersion, 4);
    EXPECT_EQ(opened.installID, id);
    EXPECT_THROW(opened.db->execute(QStringLiteral("DELETE FROM meta")), SQLiteError);
    // Closes the connection before the comparison, so a write made on closing would be noticed
    // too.
    opened.db.reset();
    EXPECT_TRUE(readBytes(dbPath()) == before) << "the newer file was changed";
}

TEST_F(StoreOpenerTest, AnotherProgramsDatabaseIsSetAsideUnchangedAndTheStoreStartsFresh)
{
    {
        SQLiteConnection db(dbPath(), false, true);
        // A valid database without any of the store's tables, so it is set aside for what it holds
        // and not for damage.
        db.execute(QStringLiteral("CREATE TABLE something_else (a TEXT); INSERT INTO something_else VALUES ('x')"));
    }
    const QByteArray before = readBytes(dbPath());
    StoreOpener::Opened opened = opener().open();
    EXPECT_FALSE(opened.health.inMemory);
    EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::fresh());
    EXPECT_EQ(opened.db->path(), dbPath());
    EXPECT_EQ(opened.schemaVersion, 3);
    // The other program's file sits in Backups as it was, no row or version changed.
    ASSERT_EQ(quarantined().size(), 1);
    EXPECT_TRUE(readBytes(backups() + u'/' + quarantined().front()) == before);
}

TEST_F(StoreOpenerTest, DamagedFileThatCannotBeMovedOrRemovedCountsInMemory)
{
    makeGarbage(dbPath());
    // Both ways of clearing the path are blocked, since either one alone would leave room for a
    // new file.
    fs.failMove = [](const QString&) { return true; };
    fs.failRemove = [](const QString&) { return true; };
    StoreOpener::Opened opened = opener().open();
    EXPECT_TRUE(opened.health.inMemory);
    // The damaged file is still in place and unchanged, although the store counts in memory.
    EXPECT_TRUE(readBytes(dbPath()) == QByteArray(16384, '\x5a'));
}

TEST_F(StoreOpenerTest, MissingFolderCountsInMemory)
{
    // The parent folder does not exist either. The opener falls back to memory and does not throw.
    StoreOpener::Opened opened
        = StoreOpener(dir.file(QStringLiteral("no/such")), StoreNaming::release(), fs, kOpenedAt, day("2025-03-14"),
            QStringLiteral("1"), 3)
              .open();
    EXPECT_TRUE(opened.health.inMemory);
}

TEST_F(StoreOpenerTest, OlderTargetMigratesOnlyThatFar)
{
    // A target below the newest schema stops the migration there, which gives other tests real
    // files of earlier versions.
    StoreOpener::Opened opened = opener("2025-03-14", 1).open();
    EXPECT_EQ(opened.schemaVersion, 1);
}
