// Erase, keyboard deletion, manual diagonals and the repair notice on a real
// store file: every trace the operations promise to remove is gone, nothing
// else is, and the store keeps working afterwards.
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "TestSupport/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {


// Fixture for operations that delete or rewrite stored data. fill() leaves rows in the tables the
// tests look at, kBaseUnix falls on 2026-03-15, and a daily backup carries the date of the day
// before the one it is made on.
class StoreMaintenanceTest : public StoreTest {
protected:
    QString backups() const { return dir.file(QStringLiteral("Backups")); }
    QStringList backupFiles() const
    {
        // Hidden files are listed too, so a leftover with a leading dot would not go unnoticed.
        // Sorting lets tests compare the whole list at once.
        QStringList names = QDir(backups()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    // A day of counts, key presses, heat, statistics and results.
    void fill()
    {
        // The delta goes in first: it creates the display row, and setting a diagonal for a
        // display without a row does nothing. The backup is written by that same call, so it holds
        // the key presses but not the diagonal, badges and challenges saved after it.
        StoreDelta delta;
        delta.displays = { sighting(kA, dayKey("2026-03-10")) };
        delta.buckets = { storedBucket(hourAt(kBaseUnix), kA, 5, 2) };
        delta.keyHours = { KeyHour { hourAt(kBaseUnix), 30 } };
        // An empty grid still makes a heat_day row, which the keyboard deletion test counts.
        delta.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::movement] = HeatGrid();
        delta.dayStats = { DayStat { dayKey("2026-03-15"), 3 } };
        apply(delta, ApplyReason::rollover); // writes the backup of 2026-03-14
        await(store->setManualDiagonal(685.8, DisplayKey(kA)));
        // One badge earned by keys and one by distance, so a test can tell a deletion by category
        // from one that clears the table.
        await(store->saveBadgeResults({ BadgeResult { QStringLiteral("keys-400"), BadgeCategory::keys,
                                            dayKey("2026-03-15"), 400, false, false },
            BadgeResult { QStringLiteral("dist-10m"), BadgeCategory::distance, dayKey("2026-03-15"), 10, false,
                false } }));
        ChallengeResult keys;
        keys.month = *MonthKey::fromString(u"2026-02");
        keys.challengeID = QStringLiteral("2026-02");
        keys.metric = ChallengeMetric::keys;
        await(store->saveChallengeResult(keys));
        // The copy keeps the challenge ID of February; the two results differ by month and metric.
        ChallengeResult pointer = keys;
        pointer.month = *MonthKey::fromString(u"2026-03");
        pointer.metric = ChallengeMetric::pointer;
        await(store->saveChallengeResult(pointer));
        await(store->markBadgesSince(dayKey("2026-03-02")));
        await(store->markChallengesSince(dayKey("2026-03-02")));
    }
    // Ordered by key, so a test can compare the full list and notice a key that should have gone
    // or one that was added.
    QStringList metaKeys() const
    {
        auto db = reader();
        QStringList keys;
        for (const QString& key :
            db->query(QStringLiteral("SELECT key FROM meta ORDER BY key"), {}, [](Statement& row) { return row.text(0); }))
            keys << key;
        return keys;
    }
};

TEST_F(StoreMaintenanceTest, EraseLeavesNoCopyOfTheDataAndTheStoreKeepsWorking)
{
    fill();
    // A quarantined copy of a damaged database from an earlier repair, with
    // its side files, and an unrelated file that must stay.
    for (const char* name : { "store.sqlite.corrupt-2026-03-01T08-00-00", "store.sqlite.corrupt-2026-03-01T08-00-00-wal",
             "store-2026-03-10.sqlite-journal", "notes.txt" })
        writeBytes(dir.file(QStringLiteral("Backups/") + QString::fromLatin1(name)), "x");
    // Asserted first, because its absence after the erase proves nothing unless it was there
    // before.
    ASSERT_TRUE(backupFiles().contains(QStringLiteral("store-2026-03-14.sqlite")));
    plant("INSERT INTO meta VALUES ('corruption_notice', 'fresh')");
    // The notice is picked up when a store opens, so a planted row needs a reopen. The reset comes
    // first because a plain assignment would open the new store while the old one still existed.
    store.reset();
    store = makeStore();
    ASSERT_TRUE(health().corruptionNotice);
    const QUuid before = await(store->installID());

    await(store->eraseEverything(dayKey("2026-03-20")));

    // The daily backup, the quarantined copy with its side file and the leftover journal are gone;
    // the file that does not follow the store's naming stays.
    EXPECT_EQ(backupFiles(), QStringList { QStringLiteral("notes.txt") });
    EXPECT_NE(await(store->installID()), before);
    EXPECT_EQ(health().corruptionNotice, std::nullopt);
    // The exact list matters: the notice and both since-marks must have no row left, while the
    // three keys a store needs are written again.
    EXPECT_EQ(metaKeys(), (QStringList { "created_by_version", "install_id", "tracking_since" }));
    // The ID is stored in upper case without braces, and the one handed out must be the one on
    // disk.
    EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'install_id'"),
        await(store->installID()).toString(QUuid::WithoutBraces).toUpper());
    // The display table is not in this list, because its rows outlive an erase.
    for (const char* table : { "hour_bucket", "key_hour", "heat_day", "day_stat", "badge_result", "challenge_result" })
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), 0) << table;
    EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'created_by_version'"), QStringLiteral("1.0.0 (1)"));
    EXPECT_EQ(await(store->trackingSince()), dayKey("2026-03-20"));
    EXPECT_EQ(await(store->badgesSince()), std::nullopt);
    EXPECT_EQ(await(store->challengesSince()), std::nullopt);
    const std::vector<DisplayRecord> displays = await(store->displays(dayKey("2026-03-20")));
    ASSERT_EQ(displays.size(), 1u);
    // The sighting was on 2026-03-10; the erase moves the first day to its own date, so no earlier
    // date is left behind.
    EXPECT_EQ(displays[0].firstSeen, dayKey("2026-03-20"));
    EXPECT_EQ(displays[0].manualDiagonalMM, 685.8) << "display rows and diagonals stay";

    // The store goes on counting and backing up.
    StoreDelta delta;
    // Six days after kBaseUnix is 2026-03-21, so the rollover writes the backup named 2026-03-20.
    delta.buckets = { storedBucket(hourAt(kBaseUnix + 6 * 86400.0), kA, 7) };
    apply(delta, ApplyReason::rollover);
    // The 5 metres from before the erase would make this 12.
    EXPECT_EQ(await(store->lifetime()).totals.distanceM, 7);
    EXPECT_TRUE(backupFiles().contains(QStringLiteral("store-2026-03-20.sqlite")));
}

TEST_F(StoreMaintenanceTest, EraseOfAVersionOneFileEmptiesTheTablesItHas)
{
    store.reset();
    // A store held at schema 1 in a folder of its own. SQLite reports an error for a DELETE on a
    // table that does not exist, so the erase must know which tables this file has.
    store = makeStore(1, dir.file(QStringLiteral("v1")));
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(kBaseUnix), kA, 5) };
    apply(delta, ApplyReason::flush);
    await(store->eraseEverything(dayKey("2026-03-16")));
    EXPECT_TRUE(await(store->days(allDays())).empty());
    EXPECT_EQ(await(store->trackingSince()), dayKey("2026-03-16"));
}

// A file of an earlier schema has no result table to clear: the keyboard
// deletion takes the key hours and whatever results the file has.
TEST_F(StoreMaintenanceTest, KeyboardDeletionOnAnEarlierSchemaTakesTheTablesItHas)
{
    store.reset();
    // Version 1 covers a file with key hours only, version 2 one that can hold challenge results
    // as well.
    for (int version : { 1, 2 }) {
        const QString folder = dir.file(QStringLiteral("v") + QString::number(version));
        store = makeStore(version, folder);
        StoreDelta delta;
        delta.buckets = { storedBucket(hourAt(kBaseUnix), kA, 5) };
        delta.keyHours = { KeyHour { hourAt(kBaseUnix), 30 } };
        apply(delta, ApplyReason::flush);
        if (version >= 2) {
            ChallengeResult keys;
            keys.month = *MonthKey::fromString(u"2026-02");
            keys.challengeID = QStringLiteral("2026-02");
            keys.metric = ChallengeMetric::keys;
            ChallengeResult pointer = keys;
            pointer.month = *MonthKey::fromString(u"2026-03");
            pointer.metric = ChallengeMetric::pointer;
            await(store->saveChallengeResult(keys));
            await(store->saveChallengeResult(pointer));
        }
        EXPECT_NO_THROW(await(store->deleteKeyboardCounts())) << version;
        EXPECT_TRUE(await(store->keyHours(hourAt(kBaseUnix).day)).empty()) << version;
        // The pointer bucket shares its hour with the key row, so a deletion by hour alone would
        // show here.
        EXPECT_EQ(await(store->hours(hourAt(kBaseUnix).day)).size(), 1u) << version;
        if (version >= 2) {
            const std::vector<ChallengeResult> left = await(store->challengeResults());
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].metric, ChallengeMetric::pointer);
        }
        // Closes this version's store before the next one is opened.
        store.reset();
    }
}

TEST_F(StoreMaintenanceTest, EraseThatFailsChangesNothing)
{
    fill();
    const QUuid before = await(store->installID());
    // The trigger fires once per deleted row, so it needs the day_stat row that fill() wrote.
    // ABORT undoes only the statement that failed; that the other tables keep their rows depends
    // on the erase running as one transaction.
    plant("CREATE TRIGGER refuse BEFORE DELETE ON day_stat BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(storeErrorOf([&] { await(store->eraseEverything(dayKey("2026-03-20"))); }).kind(),
        StoreError::Kind::sqlite);
    EXPECT_EQ(await(store->installID()), before);
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 1) << "rolled back";
    // The backups must outlive a failed erase, so they may not be removed before the delete has
    // gone through.
    EXPECT_TRUE(backupFiles().contains(QStringLiteral("store-2026-03-14.sqlite")));
}

TEST_F(StoreMaintenanceTest, KeyboardDeletionTakesOnlyKeysAndReplacesTheBackups)
{
    fill();
    // Moves the clock to 2026-03-17, so the fresh backup is named 2026-03-16 and cannot be
    // mistaken for the one fill() left.
    clock->setNow(Instant::fromUnix(kBaseUnix + 2 * 86400.0));
    await(store->deleteKeyboardCounts());

    EXPECT_EQ(count("SELECT count(*) FROM key_hour"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM heat_day"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM day_stat"), 1);
    // group_concat joins the ids of the remaining rows, so a surviving keys badge would appear in
    // the same string.
    EXPECT_EQ(text("SELECT group_concat(id) FROM badge_result"), QStringLiteral("dist-10m"));
    EXPECT_EQ(text("SELECT group_concat(metric) FROM challenge_result"), QStringLiteral("pointer"));
    EXPECT_EQ(await(store->badgesSince()), dayKey("2026-03-02"));
    // The old backup still held key presses; one fresh backup replaces it.
    EXPECT_EQ(backupFiles(), QStringList { QStringLiteral("store-2026-03-16.sqlite") });
    // The meta row holds the day the backup was made, the file name the day before it.
    EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'last_backup_day'"), QStringLiteral("2026-03-17"));
    // Opened read-only to look inside: the name alone would not show that the copy was made after
    // the keys were deleted.
    SQLiteConnection backup(dir.file(QStringLiteral("Backups/store-2026-03-16.sqlite")), true, false);
    EXPECT_EQ(backup.scalarInt64(QStringLiteral("SELECT count(*) FROM key_hour")), 0);
}

TEST_F(StoreMaintenanceTest, AFailingFreshBackupIsLoggedAndTheDeletionStands)
{
    fill();
    StoreLogCapture log;
    auto faulty = std::make_shared<FaultyFileSystem>();
    // Fails only moves that start from a .tmp name, the step that puts a finished backup in its
    // place, so other file operations go on working.
    faulty->failMove = [](const QString& from) { return from.endsWith(QStringLiteral(".tmp")); };
    store.reset();
    // Filled in by hand to give the store the faulty file system, with the same folder, clock and
    // calendar as the fixture.
    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    configuration.fileSystem = faulty;
    configuration.time = clock;
    configuration.calendar = utcCalendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    store = OdometerStore::create(std::move(configuration));

    EXPECT_NO_THROW(await(store->deleteKeyboardCounts()));
    EXPECT_EQ(count("SELECT count(*) FROM key_hour"), 0);
    // POSIX 13 is EACCES. The failure is logged once and does not reach the caller, whose deletion
    // has already succeeded.
    EXPECT_EQ(log.count(QStringLiteral("backup after keyboard delete failed: POSIX 13 ")), 1);
    // The old backup goes even though nothing replaces it, because it still holds the deleted key
    // presses.
    EXPECT_FALSE(backupFiles().contains(QStringLiteral("store-2026-03-14.sqlite")));
}

TEST_F(StoreMaintenanceTest, ManualDiagonalIsCheckedThenSetAndClearedToTheDetectedSource)
{
    StoreDelta delta;
    // Clamped differs from what the stored sizes alone give later, so the two ways of finding the
    // source can be told apart.
    delta.displays = { sighting(kA, dayKey("2026-03-15"), QSizeF(1440, 900), ScaleSource::clamped) };
    apply(delta, ApplyReason::flush);

    // Zero, a negative, infinity and NaN are refused. NaN compares false with everything, so a
    // check for zero or less would let it through.
    for (double bad : { 0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("") }) {
        EXPECT_EQ(storeErrorOf([&] { await(store->setManualDiagonal(bad, DisplayKey(kA))); }),
            StoreError(StoreError::Kind::invalidDiagonal))
            << bad;
    }
    EXPECT_EQ(text("SELECT scale_source FROM display"), QStringLiteral("clamped"));

    // Setting a diagonal changes two columns, the length and the source, and clearing it has to
    // put both back.
    await(store->setManualDiagonal(600, DisplayKey(kA)));
    EXPECT_EQ(real("SELECT manual_diagonal_mm FROM display"), 600);
    EXPECT_EQ(text("SELECT scale_source FROM display"), QStringLiteral("manual"));
    await(store->setManualDiagonal(std::nullopt, DisplayKey(kA)));
    EXPECT_EQ(count("SELECT count(*) FROM display WHERE manual_diagonal_mm IS NULL"), 1);
    EXPECT_EQ(text("SELECT scale_source FROM display"), QStringLiteral("clamped"))
        << "the source detected at this run's sighting";
    await(store->setManualDiagonal(500, DisplayKey(QStringLiteral("geo:1x1")))); // no row: nothing, no error

    // A display not seen in this run: worked out from its stored sizes.
    store.reset();
    store = makeStore();
    // Setting the diagonal overwrites scale_source with manual, and a new store has no sighting to
    // recall. Clearing therefore ends at reported here, not at the earlier clamped.
    await(store->setManualDiagonal(600, DisplayKey(kA)));
    await(store->setManualDiagonal(std::nullopt, DisplayKey(kA)));
    EXPECT_EQ(text("SELECT scale_source FROM display"), QStringLiteral("reported"));
}

TEST_F(StoreMaintenanceTest, ReadOnlyStoreRefusesMaintenanceButExports)
{
    fill();
    store.reset();
    {
        SQLiteConnection writer(dbPath(), false, false);
        // One above schema 3, which these stores know, so the next open treats the file as newer
        // and makes it read-only.
        writer.execute(QStringLiteral("PRAGMA user_version = 4"));
    }
    store = makeStore();
    const StoreError readOnly(StoreError::Kind::readOnly);
    EXPECT_EQ(storeErrorOf([&] { await(store->eraseEverything(dayKey("2026-03-20"))); }), readOnly);
    EXPECT_EQ(storeErrorOf([&] { await(store->deleteKeyboardCounts()); }), readOnly);
    // The value is invalid as well, so the error kind shows which check comes first.
    EXPECT_EQ(storeErrorOf([&] { await(store->setManualDiagonal(-1, DisplayKey(kA))); }), readOnly)
        << "read-only is checked before the diagonal";
    EXPECT_EQ(storeErrorOf([&] { await(store->clearCorruptionNotice()); }), readOnly);
    // The test does not create the Export folder, so the export has to.
    const QString path = dir.file(QStringLiteral("Export/Stridelog-2026-03-15.csv"));
    await(store->exportCSV(path));
    EXPECT_TRUE(readBytes(path).startsWith("date,hour,"));
}

TEST_F(StoreMaintenanceTest, ClearingTheNoticeRemovesItsRowAndIsHarmlessWithoutOne)
{
    // No notice exists yet; an exception from this call would fail the test.
    await(store->clearCorruptionNotice());
    plant("INSERT INTO meta VALUES ('corruption_notice', 'restored:2026-03-14')");
    store.reset();
    store = makeStore();
    // The value planted in meta comes back as a notice with its day, which shows the text form is
    // parsed at open.
    ASSERT_EQ(health().corruptionNotice, CorruptionNotice::restored(dayKey("2026-03-14")));
    await(store->clearCorruptionNotice());
    EXPECT_EQ(health().corruptionNotice, std::nullopt);
    // Checked beside the health because a row left in meta would bring the notice back at the next
    // open.
    EXPECT_EQ(count("SELECT count(*) FROM meta WHERE key = 'corruption_notice'"), 0);
}

} // namespace
