/*
 * Drives the store through its public calls and compares the outcome with what SQL finds in the
 * database file. A test hands a delta to apply, which writes it in one transaction, and then looks
 * at the rows, the health record and the backup folder. Failures are brought about with the two
 * hooks, with a trigger added through a second connection, or by damaging or removing files while
 * the store is closed or running. Later sections cover the daily backup made after certain writes,
 * the repair that chooses among those backups at the next opening, and the blocking flush with its
 * timeout.
 */
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "OdometerStore/SingleInstanceLock.h"
#include "OdometerStore/StoreOpener.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <QDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <vector>

using namespace stridelog;
using namespace stridelog::test;

namespace {

KeyHour keyHour(const LocalHour& hour, int64_t presses)
{
    KeyHour k;
    k.hour = hour;
    k.keyPresses = presses;
    return k;
}

// All other cells stay empty, so two grids with different cells show whether they were merged or
// replaced.
HeatGrid gridWith(int cell, uint16_t count)
{
    HeatGrid grid;
    grid.add(cell, count);
    return grid;
}

using stridelog::test::kNaN;
using stridelog::test::kInf;


} // namespace

TEST_F(StoreTest, NewStoreIsHealthyPrivateAndCurrent)
{
    EXPECT_EQ(health(), StoreHealth::healthy());
    EXPECT_EQ(await(store->schemaVersion()), 3);
    EXPECT_FALSE(await(store->installID()).isNull());
    EXPECT_EQ(store->databaseURL(), dbPath());
    // Modes are compared exactly, so a single group or other bit fails the test.
    EXPECT_EQ(fileMode(dir.path()), 0700u);
    EXPECT_EQ(fileMode(dbPath()), 0600u);
    EXPECT_EQ(fileMode(dir.file(QStringLiteral("store.sqlite.lock"))), 0600u);
}

TEST_F(StoreTest, SameHourBucketAddsUp)
{
    const LocalHour hour = hourAt(kBaseUnix);
    const StoreDelta delta = bucketsDelta({ storedBucket(hour, uuidDisplay(), 5, 3) });
    // The same delta goes in twice: the second finds the row of the first and adds to it, 5 + 5 =
    // 10 metres and 3 + 3 = 6 clicks, still in one row.
    apply(delta);
    apply(delta);
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 1);
    EXPECT_EQ(real("SELECT distance_m FROM hour_bucket"), 10);
    EXPECT_EQ(count("SELECT clicks_left FROM hour_bucket"), 6);
    EXPECT_EQ(count("SELECT hour_start FROM hour_bucket"), int64_t(kBaseUnix));
    EXPECT_EQ(text("SELECT local_day FROM hour_bucket"), QStringLiteral("2026-03-15"));
    EXPECT_EQ(count("SELECT local_hour FROM hour_bucket"), 10);
    EXPECT_EQ(count("SELECT device FROM hour_bucket"), 0);
}

TEST_F(StoreTest, EmptyDeltaRunsNothingAndLeavesAFailingHealthAsItIs)
{
    int writes = 0;
    // The first hook runs when a write begins, so the counter shows how many writes were really
    // started. It also throws, which puts the store into the failing state this test needs.
    await(store->setHooks({ [&] {
        ++writes;
        throw std::runtime_error("disk says no");
    },
        {} }));
    const LocalHour hour = hourAt(kBaseUnix);
    EXPECT_THROW(apply(bucketsDelta({ storedBucket(hour, uuidDisplay(), 1) })), std::runtime_error);
    const StoreHealth failing = health();
    ASSERT_TRUE(failing.failingSince);

    // The delta has entries in three places, but none with anything to store: no distance, no
    // presses and a display without heat layers.
    StoreDelta nothing = bucketsDelta({ storedBucket(hour, uuidDisplay(), 0) });
    nothing.keyHours = { keyHour(hour, 0) };
    nothing.heat[hour.day][DisplayKey(uuidDisplay())]; // a display without layers
    apply(nothing);
    // The count is still 1 from the failed write, so apply returned before starting another. Doing
    // nothing proves nothing about the disk, so the recorded failure must not be cleared.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(health(), failing);
}

// clamped is the number of values the store had to change, not the number of buckets.
struct ClampCase {
    const char* name;
    double distance;
    int64_t right;
    double storedDistance;
    int64_t storedRight;
    int64_t clamped;
};

class ClampTest : public StoreTest, public ::testing::WithParamInterface<ClampCase> { };

// A bad value costs just itself and not its bucket: with distance -2 and 4 right clicks, 0 metres
// and 4 clicks are stored and the total goes up by 1.
TEST_P(ClampTest, ValuesTheSchemaWouldRefuseAreStoredAsZero)
{
    const ClampCase& c = GetParam();
    apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), c.distance, 0, c.right) }));
    EXPECT_EQ(real("SELECT distance_m FROM hour_bucket"), c.storedDistance);
    EXPECT_EQ(count("SELECT clicks_right FROM hour_bucket"), c.storedRight);
    EXPECT_EQ(await(store->clampedValueTotal()), c.clamped);
}

// Negative zero does not compare below zero, so it is not counted as clamped.
INSTANTIATE_TEST_SUITE_P(Values, ClampTest,
    ::testing::Values(ClampCase { "NegativeDistance", -2, 4, 0, 4, 1 }, ClampCase { "NaNDistance", kNaN, 0, 0, 0, 1 },
        ClampCase { "InfiniteDistance", kInf, 1, 0, 1, 1 }, ClampCase { "NegativeZero", -0.0, 1, 0, 1, 0 },
        ClampCase { "NegativeClicks", 1.5, -3, 1.5, 0, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

struct DimensionCase {
    const char* name;
    double width;
    int64_t stored;
    int64_t clamped;
};

class DisplayDimensionTest : public StoreTest, public ::testing::WithParamInterface<DimensionCase> { };

// Rounding is normal and not counted, while replacing a negative or NaN width by 0 is.
TEST_P(DisplayDimensionTest, PointWidthIsRoundedOrClamped)
{
    StoreDelta delta;
    delta.displays = { sighting(uuidDisplay(), dayKey("2026-03-15"), QSizeF(GetParam().width, 900)) };
    apply(delta);
    EXPECT_EQ(count("SELECT point_width FROM display"), GetParam().stored);
    EXPECT_EQ(await(store->clampedValueTotal()), GetParam().clamped);
}

// 1439.5 is stored as 1440 with no clamp, -1439.5 as 0 with one. A plain zero is stored unchanged
// and not counted either.
INSTANTIATE_TEST_SUITE_P(Widths, DisplayDimensionTest,
    ::testing::Values(DimensionCase { "HalfRoundsUp", 1439.5, 1440, 0 }, DimensionCase { "Negative", -1439.5, 0, 1 },
        DimensionCase { "Zero", 0, 0, 0 }, DimensionCase { "NaN", kNaN, 0, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, SightingsInsertThenUpdateAndKeepAManualSource)
{
    StoreDelta first;
    first.displays = { sighting(uuidDisplay(), dayKey("2026-03-14")) };
    apply(first);
    EXPECT_EQ(text("SELECT first_seen || ' ' || last_seen || ' ' || scale_source FROM display"),
        QStringLiteral("2026-03-14 2026-03-14 reported"));
    {
        // The manual setting is written past the store through a second connection, so the store
        // has to find it in the row when it updates.
        SQLiteConnection writer(dbPath(), false, false);
        writer.execute(QStringLiteral("UPDATE display SET manual_diagonal_mm = 396.2, scale_source = 'manual'"));
    }
    DisplaySighting later = sighting(uuidDisplay(), dayKey("2026-03-15"), QSizeF(1728, 1117));
    later.name = QStringLiteral("Renamed");
    StoreDelta second;
    second.displays = { later };
    apply(second);
    // The name, the width and last_seen follow the new sighting, while first_seen and the manual
    // source stay.
    EXPECT_EQ(text("SELECT name || ' ' || point_width || ' ' || scale_source || ' ' || first_seen || ' ' || last_seen "
                   "FROM display"),
        QStringLiteral("Renamed 1728 manual 2026-03-14 2026-03-15"));
    EXPECT_EQ(real("SELECT manual_diagonal_mm FROM display"), 396.2);
}

// A sighting that claims a manual source is not taken at its word: the source is derived again
// from the sizes.
TEST_F(StoreTest, ManualDetectedSourceIsWorkedOutAgainFromTheSizes)
{
    StoreDelta delta;
    delta.displays = { sighting(uuidDisplay(), dayKey("2026-03-15"), QSizeF(1440, 900), ScaleSource::manual) };
    apply(delta);
    const ScaleSource expected
        = Odometry::scale(QSizeF(1440, 900), QSizeF(331, 207), QSizeF(2880, 1800), std::nullopt).source;
    // If the calculation gave manual as well, the checks below could not tell a recalculated
    // source from a copied one.
    ASSERT_NE(expected, ScaleSource::manual);
    EXPECT_EQ(text("SELECT scale_source FROM display"), rawValue(expected));
    EXPECT_EQ(await(store->latestDetectedSources()).value(DisplayKey(uuidDisplay())), expected);
}

// An hour bucket refers to its display by id, so a row must exist even when no sighting has
// arrived. It gets an empty name, width 0, the fallback source and the bucket's day as first_seen.
TEST_F(StoreTest, CountsForAnUnseenDisplayLandOnAPlaceholderRow)
{
    apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), QStringLiteral("geo:1920x1080"), 2.5) }));
    EXPECT_EQ(text("SELECT key || '|' || name || '|' || point_width || '|' || scale_source || '|' || first_seen FROM "
                   "display"),
        QStringLiteral("geo:1920x1080||0|fallback|2026-03-15"));
    // The join finds the bucket only if its display_id points to the new row.
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket JOIN display ON display.id = display_id"), 1);
}

// The two kinds of data merge differently. A new grid takes the place of the stored one, so cell 5
// with 9 is gone and cell 7 with 2 remains. The longest session is a maximum, so 12.5 does not
// lower the 20.
TEST_F(StoreTest, HeatGridReplacesTheStoredOneAndDayStatKeepsTheLarger)
{
    const DayKey day = dayKey("2026-03-15");
    StoreDelta first;
    first.heat[day][DisplayKey(uuidDisplay())][HeatLayer::clicks] = gridWith(5, 9);
    first.dayStats = { DayStat { day, 20 } };
    apply(first);
    StoreDelta second;
    second.heat[day][DisplayKey(uuidDisplay())][HeatLayer::clicks] = gridWith(7, 2);
    second.dayStats = { DayStat { day, 12.5 } };
    apply(second);

    auto db = reader();
    const auto blob = db->queryFirst(QStringLiteral("SELECT cells FROM heat_day WHERE layer = 1"), {},
        [](Statement& row) { return row.blob(0); });
    // Both levels are checked before decoding: no row at all, and a row whose cells are NULL.
    ASSERT_TRUE(blob && *blob);
    const HeatGrid stored = HeatGridCodec::decode(**blob);
    EXPECT_EQ(stored, gridWith(7, 2));
    EXPECT_EQ(count("SELECT count(*) FROM heat_day"), 1);
    EXPECT_EQ(real("SELECT longest_scroll_session_m FROM day_stat"), 20);
}

TEST_F(StoreTest, KeyHoursWithPressesAddUp)
{
    const LocalHour hour = hourAt(kBaseUnix);
    StoreDelta delta;
    // The second hour has no presses and must not get a row, so the count below stays at 1 while
    // the first hour grows to 5 + 7 = 12.
    delta.keyHours = { keyHour(hour, 5), keyHour(hourAt(kBaseUnix + 3600), 0) };
    apply(delta);
    delta.keyHours = { keyHour(hour, 7) };
    apply(delta);
    EXPECT_EQ(count("SELECT count(*) FROM key_hour"), 1);
    EXPECT_EQ(count("SELECT key_presses FROM key_hour"), 12);
}

TEST_F(StoreTest, StatementFailingMidTransactionLeavesNothingAndHealthReportsIt)
{
    {
        // Key hours are written after hour buckets and sightings: a trigger
        // that refuses them fails the write half-way.
        SQLiteConnection writer(dbPath(), false, false);
        writer.execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON key_hour BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    const LocalHour hour = hourAt(kBaseUnix);
    // Two buckets for the same hour but different displays, so they make two rows once the write
    // succeeds.
    StoreDelta delta = bucketsDelta({ storedBucket(hour, uuidDisplay(), 5, 1), storedBucket(hour, QStringLiteral("geo:1x1"), 1) });
    delta.displays = { sighting(uuidDisplay(), hour.day) };
    delta.keyHours = { keyHour(hour, 3) };

    // Taken before the write, because the health record must carry the time of this first failure.
    const Instant firstFailure = clock->now();
    const StoreError error = storeErrorOf([&] { apply(delta); });
    EXPECT_EQ(error.kind(), StoreError::Kind::sqlite);
    ASSERT_TRUE(error.sqliteError());
    EXPECT_EQ(error.sqliteError()->message, QStringLiteral("refused"));
    // The buckets and displays were written before the trigger fired, so empty tables show that
    // the whole transaction was rolled back.
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM display"), 0);
    StoreHealth failing = health();
    EXPECT_EQ(failing.failingSince, firstFailure);
    EXPECT_EQ(failing.lastWriteError, StoreHealth::WriteError::retryable);

    // Moves the test clock so that the second failure has a different time from the first.
    clock->advance(Duration::seconds(int64_t(30)));
    EXPECT_THROW(apply(delta), StoreError);
    EXPECT_EQ(health().failingSince, firstFailure) << "the first failure time stays";

    {
        SQLiteConnection writer(dbPath(), false, false);
        writer.execute(QStringLiteral("DROP TRIGGER refuse"));
    }
    // The very same delta can be given again, because the failed attempts left nothing behind that
    // would be counted twice.
    apply(delta);
    EXPECT_EQ(health(), StoreHealth::healthy());
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 2);
}

TEST_F(StoreTest, FailingCommitHookRollsBackEverything)
{
    // The second hook runs after the statements and before the commit, the last point at which
    // everything can still be undone.
    await(store->setHooks({ {}, [] { throw std::runtime_error("before commit"); } }));
    StoreDelta delta = bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) });
    delta.dayStats = { DayStat { dayKey("2026-03-15"), 3 } };
    // An exception that does not come from SQLite reaches the caller with its own type, while
    // SQLite errors arrive wrapped in a StoreError.
    EXPECT_THROW(apply(delta), std::runtime_error);
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM day_stat"), 0);
    EXPECT_EQ(health().lastWriteError, StoreHealth::WriteError::retryable);
}

TEST_F(StoreTest, CorruptionErrorReopensOnceAndAMissingFileGoesToMemory)
{
    // 11 is SQLITE_CORRUPT, which makes the store treat the failure as damage and not as something
    // to retry.
    const SQLiteError corrupt(11, 11, QStringLiteral("database disk image is malformed"));
    await(store->setHooks({ {}, [&] { throw corrupt; } }));
    const StoreDelta delta = bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) });
    // The caller still gets the error although the store has reopened the file, since this delta
    // was not written.
    EXPECT_EQ(storeErrorOf([&] { apply(delta); }), StoreError(corrupt));
    EXPECT_EQ(health().lastWriteError, StoreHealth::WriteError::corruption);
    EXPECT_FALSE(health().inMemory) << "the file reopened";

    // A second corruption does not reopen again, even with the file gone.
    QFile::remove(dbPath());
    EXPECT_THROW(apply(delta), StoreError);
    // A second reopening would have found no file and gone to memory, as the next test shows, so
    // false here proves that none took place.
    EXPECT_FALSE(health().inMemory);
}

TEST_F(StoreTest, ReopenOfAMissingFileContinuesInMemoryWithANewInstallID)
{
    const QUuid before = await(store->installID());
    await(store->setHooks({ {}, [] { throw SQLiteError(26, 26, QStringLiteral("file is not a database")); } }));
    // Removed before the first corruption error, so the single reopening finds no file. 26 in the
    // hook above is SQLITE_NOTADB, which counts as damage like 11.
    QFile::remove(dbPath());
    EXPECT_THROW(apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) })), StoreError);
    EXPECT_TRUE(health().inMemory);
    // The database in memory is a fresh one and has its own ID.
    EXPECT_NE(await(store->installID()), before);
    // Empty hooks let the next write through, and its success clears the failure time.
    await(store->setHooks({}));
    apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) }));
    EXPECT_EQ(health().failingSince, std::nullopt);
}

TEST_F(StoreTest, NewerSchemaRefusesWritesAndIsNotTouched)
{
    // The store is closed before its file is changed and opened again below, because the version
    // is judged on opening.
    store.reset();
    {
        SQLiteConnection writer(dbPath(), false, false);
        writer.execute(QStringLiteral("PRAGMA user_version = 4"));
    }
    store = makeStore();
    EXPECT_TRUE(health().readOnlyNewerSchema);
    // Reports the number found in the file, not the highest one the migrations know.
    EXPECT_EQ(await(store->schemaVersion()), 4);
    EXPECT_EQ(storeErrorOf([&] { apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) })); }),
        StoreError(StoreError::Kind::readOnly));
    EXPECT_EQ(health().failingSince, std::nullopt) << "a refusal is not a failed write";
    await(store->close()); // skips the checkpoint of a read-only connection
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 0);
}

TEST_F(StoreTest, ClosedStoreRefusesEveryOperation)
{
    await(store->close());
    // Closing twice must work, as the second call finds nothing left to close.
    await(store->close());
    EXPECT_EQ(storeErrorOf([&] { apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) })); }),
        StoreError(StoreError::Kind::closed));
    EXPECT_EQ(storeErrorOf([&] { await(store->writeDailyBackup(dayKey("2026-03-15"))); }),
        StoreError(StoreError::Kind::closed));
    // The lock is released: another store can open the folder.
    EXPECT_NO_THROW(makeStore());
}

TEST_F(StoreTest, TargetVersionIsClamped)
{
    store.reset();
    // The fixture's file is already at version 3, so it has to go before a store can start at
    // version 1.
    QFile::remove(dbPath());
    store = makeStore(0);
    EXPECT_EQ(await(store->schemaVersion()), 1);
    store.reset();
    // Opens the version 1 file again, so the target of 7 is cut to 3 and the remaining steps run
    // on an existing database.
    store = makeStore(7);
    EXPECT_EQ(await(store->schemaVersion()), 3);
}

TEST_F(StoreTest, LockHeldByAnotherProcessGivesAnotherInstanceAndTouchesNothing)
{
    // A separate folder, because the fixture's own store already holds the lock in the first one.
    TempDir other;
    int ready[2];
    int release[2];
    // Two pipes set the order: over ready the child says that it holds the lock, over release the
    // parent tells it to end.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstanceLock lock(other.file(QStringLiteral("store.sqlite.lock")));
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has the lock. Without this wait the parent could get there first and
    // open the store.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(storeErrorOf([&] { makeStore(3, other.path()); }), StoreError(StoreError::Kind::anotherInstance));
    // No database file appears, so the lock is tried before the database is opened or created.
    EXPECT_FALSE(QFile::exists(other.file(QStringLiteral("store.sqlite"))));
    (void)!::write(release[1], &byte, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for, so its process is gone and its lock with it.
    EXPECT_NO_THROW(makeStore(3, other.path()));
    for (int fd : { ready[0], ready[1], release[0], release[1] })
        ::close(fd);
}

// ---------------------------------------------------------------------------
// Daily backups

class StoreBackupTest : public StoreTest {
protected:
    QString backups() const { return dir.file(QStringLiteral("Backups")); }
    QStringList backupFiles() const
    {
        // The names carry the day as year, month and day, so sorting by text is also sorting by
        // date.
        QStringList names = QDir(backups()).entryList(QDir::Files);
        names.sort();
        return names;
    }
    StoreDelta dayDelta(const char* day, double metres = 1)
    {
        const DayKey key = dayKey(day);
        // Noon keeps the bucket well away from both ends of the day. The optional is dereferenced
        // unchecked, so the text passed in must be a valid day.
        const Instant noon = *key.startDate(utcCalendar()) + 12 * 3600.0;
        return bucketsDelta({ storedBucket(LocalHour::containing(noon, utcCalendar()), uuidDisplay(), metres) });
    }
    QString lastBackupDay() const { return text("SELECT value FROM meta WHERE key = 'last_backup_day'"); }
};

TEST_F(StoreBackupTest, FirstRolloverWriteOfADayBacksUpTheDayBefore)
{
    {
        SQLiteConnection writer(dbPath(), false, false);
        // Marks the day before as done, so the write below is the first of a new day.
        writer.execute(QStringLiteral("INSERT INTO meta VALUES ('last_backup_day', '2026-03-14')"));
    }
    apply(dayDelta("2026-03-15"), ApplyReason::rollover);
    // The file is named for the day that has ended, while last_backup_day holds the day on which
    // it was made: a write on the 15th gives the name of the 14th.
    EXPECT_EQ(backupFiles(), QStringList { QStringLiteral("store-2026-03-14.sqlite") });
    EXPECT_EQ(lastBackupDay(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(fileMode(backups()), 0700u);
    EXPECT_EQ(fileMode(backups() + QStringLiteral("/store-2026-03-14.sqlite")), 0600u);

    // The backup is a complete database holding the write that led to it.
    SQLiteConnection copy(backups() + QStringLiteral("/store-2026-03-14.sqlite"), true, false);
    // A full check of the copy, opened read-only, shows that it can stand on its own without the
    // live database.
    EXPECT_TRUE(copy.quickCheck());
    EXPECT_EQ(copy.scalarInt64(QStringLiteral("SELECT count(*) FROM hour_bucket")), 1);

    apply(dayDelta("2026-03-15"), ApplyReason::periodic);
    EXPECT_EQ(backupFiles().size(), 1) << "one backup per day";
}

struct NoBackupCase {
    const char* name;
    ApplyReason reason;
};

class NoBackupReasonTest : public StoreBackupTest, public ::testing::WithParamInterface<NoBackupCase> { };

// These reasons skip the backup, and the day is not marked as done either.
TEST_P(NoBackupReasonTest, FlushAndQuitWritesMakeNoBackup)
{
    apply(dayDelta("2026-03-15"), GetParam().reason);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_EQ(lastBackupDay(), QString());
}

INSTANTIATE_TEST_SUITE_P(Reasons, NoBackupReasonTest,
    ::testing::Values(NoBackupCase { "Flush", ApplyReason::flush }, NoBackupCase { "Quit", ApplyReason::quit }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreBackupTest, InvalidLastBackupDayCountsAsNone)
{
    {
        SQLiteConnection writer(dbPath(), false, false);
        // The month lacks its leading zero, so the text is not a valid day. It must count as no
        // backup at all, or the unreadable value could hold up later ones.
        writer.execute(QStringLiteral("INSERT INTO meta VALUES ('last_backup_day', '2026-3-15')"));
    }
    apply(dayDelta("2026-03-15"));
    EXPECT_EQ(backupFiles(), QStringList { QStringLiteral("store-2026-03-14.sqlite") });
}

TEST_F(StoreBackupTest, LeftoverTemporaryFileIsReplacedAndAPlantedLinkIsNotFollowed)
{
    QDir().mkpath(backups());
    const QString victim = dir.file(QStringLiteral("victim"));
    writeBytes(victim, "keep");
    // Puts a link under the temporary name that the backup will use. Writing through it would
    // overwrite the file it points to, whose bytes are compared at the end.
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                  QFile::encodeName(backups() + QStringLiteral("/store-2026-03-14.sqlite.tmp")).constData()),
        0);
    apply(dayDelta("2026-03-15"));
    // The temporary name is gone from the folder as well, since just the finished backup is
    // listed.
    EXPECT_EQ(backupFiles(), QStringList { QStringLiteral("store-2026-03-14.sqlite") });
    EXPECT_EQ(readBytes(victim), QByteArray("keep"));
}

// Five days make backups named for the 10th to the 14th. The two oldest are dropped, which leaves
// the 12th, 13th and 14th.
TEST_F(StoreBackupTest, AtMostThreeBackupsAreKept)
{
    for (const char* day : { "2026-03-11", "2026-03-12", "2026-03-13", "2026-03-14", "2026-03-15" })
        apply(dayDelta(day), ApplyReason::rollover);
    EXPECT_EQ(backupFiles(),
        (QStringList { QStringLiteral("store-2026-03-12.sqlite"), QStringLiteral("store-2026-03-13.sqlite"),
            QStringLiteral("store-2026-03-14.sqlite") }));
}

TEST_F(StoreBackupTest, FailedBackupLeavesTheWriteAndRetriesLater)
{
    // A plain file at the folder's path makes it impossible to create the folder, so the backup
    // fails after the write itself has been committed.
    writeBytes(backups(), "a file where the folder should be");
    apply(dayDelta("2026-03-15"));
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 1);
    EXPECT_EQ(health(), StoreHealth::healthy());
    // The day is not recorded when its backup fails, which is why the second write of the same day
    // tries again.
    EXPECT_EQ(lastBackupDay(), QString());
    QFile::remove(backups());
    apply(dayDelta("2026-03-15"));
    EXPECT_EQ(backupFiles(), QStringList { QStringLiteral("store-2026-03-14.sqlite") });
}

TEST_F(StoreBackupTest, BackupRestoresAfterTheDatabaseIsDamaged)
{
    apply(dayDelta("2026-03-15", 42));
    store.reset();
    // Overwrites the database with bytes that are no SQLite file. The side files are removed too,
    // so nothing but the damaged file is left to open.
    writeBytes(dbPath(), QByteArray(8192, '\x13'));
    QFile::remove(dbPath() + QStringLiteral("-wal"));
    QFile::remove(dbPath() + QStringLiteral("-shm"));
    store = makeStore();
    EXPECT_EQ(health().corruptionNotice, CorruptionNotice::restored(dayKey("2026-03-14")));
    // The 42 metres are there because the backup was taken after the write that led to it.
    EXPECT_EQ(real("SELECT distance_m FROM hour_bucket"), 42);
}

TEST_F(StoreBackupTest, AClockThatRanAheadDoesNotStopTheBackupsAndARepairRestoresTheNewest)
{
    // Moves the store's clock as well as the data, because the store judges a recorded day or a
    // backup name against today.
    const auto at = [&](const char* day) {
        clock->setNow(*dayKey(day).startDate(utcCalendar()) + 12 * 3600.0);
    };
    at("2026-12-27");
    apply(dayDelta("2026-12-27", 1), ApplyReason::rollover);
    // Forty days ahead for a moment, then back.
    at("2027-02-07");
    apply(dayDelta("2027-02-07", 2), ApplyReason::rollover);
    ASSERT_EQ(lastBackupDay(), QStringLiteral("2027-02-07"));
    // By now there are backups named 2026-12-26 and 2027-02-06. These three days add the 27th,
    // 28th and 29th, and two files have to go: the one from the 26th and the one named ahead of
    // today. Dropping by name alone would have kept the latter and removed a newer copy.
    for (const char* day : { "2026-12-28", "2026-12-29", "2026-12-30" }) {
        at(day);
        apply(dayDelta(day, 10), ApplyReason::rollover);
        EXPECT_EQ(lastBackupDay(), QLatin1String(day)) << "a day ahead of today does not block today's backup";
    }
    EXPECT_EQ(backupFiles(),
        (QStringList { QStringLiteral("store-2026-12-27.sqlite"), QStringLiteral("store-2026-12-28.sqlite"),
            QStringLiteral("store-2026-12-29.sqlite") }))
        << "the backup named ahead of today holds the least and goes first";

    // The file emptied by a crash: the newest backup by what it holds comes back.
    store.reset();
    // SQLite takes a file of length zero for a new, empty database, so the store has to notice
    // this case by itself instead of starting afresh.
    writeBytes(dbPath(), QByteArray());
    QFile::remove(dbPath() + QStringLiteral("-wal"));
    QFile::remove(dbPath() + QStringLiteral("-shm"));
    store = makeStore();
    EXPECT_EQ(health().corruptionNotice, CorruptionNotice::restored(dayKey("2026-12-29")));
    // The newest backup was made after the write of the 30th, so it holds all five writes, 33
    // metres in total, including the one dated ahead.
    EXPECT_EQ(real("SELECT total(distance_m) FROM hour_bucket"), 1 + 2 + 10 + 10 + 10);
}

TEST_F(StoreBackupTest, ARepairNeverRanksABackupByANameAheadOfToday)
{
    // A copy of the store from the first day, planted under a far name.
    apply(dayDelta("2026-03-13", 1), ApplyReason::rollover);
    QDir().mkpath(backups());
    {
        // VACUUM INTO writes a complete copy of the store as it is now, with just the first metre
        // in it. Braces close the reading connection before the store goes on.
        const std::unique_ptr<SQLiteConnection> copying = reader();
        Statement vacuum(QStringLiteral("VACUUM INTO ?1"), *copying);
        const QString planted = backups() + QStringLiteral("/store-2099-01-01.sqlite");
        vacuum.run({ SQLiteValue(planted) });
    }
    apply(dayDelta("2026-03-14", 5), ApplyReason::rollover);
    apply(dayDelta("2026-03-15", 7), ApplyReason::rollover);
    store.reset();
    writeBytes(dbPath(), QByteArray(8192, '\x13'));
    QFile::remove(dbPath() + QStringLiteral("-wal"));
    QFile::remove(dbPath() + QStringLiteral("-shm"));
    store = makeStore();
    // Going by the name alone would pick the copy from 2099 and bring back 1 metre. The backup of
    // the 14th holds 1 + 5 + 7 = 13.
    EXPECT_EQ(health().corruptionNotice, CorruptionNotice::restored(dayKey("2026-03-14")));
    EXPECT_EQ(real("SELECT total(distance_m) FROM hour_bucket"), 1 + 5 + 7);
}

struct AroundTodayCase {
    const char* name;
    std::vector<const char*> oldCopyNames; // backups holding the store of 2026-12-28 only
};

class BackupNamedAroundToday : public StoreBackupTest, public ::testing::WithParamInterface<AroundTodayCase> { };

// Each case puts one good backup, named for yesterday, next to old copies under names of today or
// later. The repair must choose by content in every case.
TEST_P(BackupNamedAroundToday, ARepairRanksABackupNamedTodayOrLaterByWhatItHolds)
{
    // Today is 2026-12-31. A daily backup is named for yesterday at the
    // latest; one named for today or later was written while the clock ran
    // ahead, or planted.
    clock->setNow(*dayKey("2026-12-31").startDate(utcCalendar()) + 12 * 3600.0);
    // The target must not exist yet or must be empty, as VACUUM INTO refuses to overwrite a
    // database.
    const auto snapshot = [&](const QString& to) {
        const std::unique_ptr<SQLiteConnection> copying = reader();
        Statement vacuum(QStringLiteral("VACUUM INTO ?1"), *copying);
        vacuum.run({ SQLiteValue(to) });
    };
    apply(dayDelta("2026-12-28", 1), ApplyReason::rollover);
    const QString early = dir.file(QStringLiteral("early.sqlite"));
    // This copy holds 1 metre; the later snapshot holds 1 + 5 + 7 = 13. The 11 metres of the last
    // day are in neither, so a result of 24 would mean that some other file was used.
    snapshot(early);
    apply(dayDelta("2026-12-29", 5), ApplyReason::rollover);
    apply(dayDelta("2026-12-30", 7), ApplyReason::rollover);
    const QString yesterday = dir.file(QStringLiteral("yesterday.sqlite"));
    snapshot(yesterday);
    apply(dayDelta("2026-12-31", 11), ApplyReason::rollover);
    store.reset();

    // Clears the backups the store made by itself, so that only the files placed here compete. The
    // store is already closed and cannot add another.
    QDir(backups()).removeRecursively();
    QDir().mkpath(backups());
    ASSERT_TRUE(QFile::copy(yesterday, backups() + QStringLiteral("/store-2026-12-30.sqlite")));
    for (const char* name : GetParam().oldCopyNames)
        ASSERT_TRUE(QFile::copy(early, backups() + QStringLiteral("/store-%1.sqlite").arg(QLatin1String(name))));

    writeBytes(dbPath(), QByteArray(8192, '\x13'));
    QFile::remove(dbPath() + QStringLiteral("-wal"));
    QFile::remove(dbPath() + QStringLiteral("-shm"));
    store = makeStore();
    EXPECT_EQ(health().corruptionNotice, CorruptionNotice::restored(dayKey("2026-12-30")));
    EXPECT_EQ(real("SELECT total(distance_m) FROM hour_bucket"), 1 + 5 + 7);
}

// The names cover both sides of the limit, today itself and a day after it, and the two together.
INSTANTIATE_TEST_SUITE_P(Names, BackupNamedAroundToday,
    ::testing::Values(AroundTodayCase { "Today", { "2026-12-31" } },
        AroundTodayCase { "Tomorrow", { "2027-01-01" } },
        AroundTodayCase { "TodayAndTomorrow", { "2026-12-31", "2027-01-01" } }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Blocking flush

TEST_F(StoreTest, ApplyAndWaitReportsAWriteThatFinishedInTime)
{
    // The five seconds are an upper bound and not a delay: the call returns true as soon as the
    // write is done.
    EXPECT_TRUE(store->applyAndWait(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) }), Duration::seconds(int64_t(5))));
    EXPECT_EQ(store->queuedFlushes(), 0);
    EXPECT_EQ(real("SELECT distance_m FROM hour_bucket"), 5);
}

TEST_F(StoreTest, ApplyAndWaitGivesUpAtItsTimeoutAndTheWriteStillLands)
{
    std::promise<void> gate;
    // A shared_future can be copied into the hook, which a plain future could not.
    std::shared_future<void> opened = gate.get_future().share();
    // The hook holds the write at its start until the gate opens. The write must run on another
    // thread than the caller, or the call below could never reach its timeout.
    await(store->setHooks({ [opened] { opened.wait(); }, {} }));
    EXPECT_FALSE(
        store->applyAndWait(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 5) }), Duration::milliseconds(20)));
    // Giving up ends the wait and not the write, which still counts as queued.
    EXPECT_EQ(store->queuedFlushes(), 1);
    gate.set_value();
    // Waiting for this later request means that the held write has finished, so the count and the
    // row below can be read without a race.
    await(store->setHooks({})); // queued behind the held write
    EXPECT_EQ(store->queuedFlushes(), 0);
    EXPECT_EQ(real("SELECT distance_m FROM hour_bucket"), 5);
}
