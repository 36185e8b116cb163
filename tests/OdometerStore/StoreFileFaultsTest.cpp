// What happens to a store file holding real history when it meets a fault:
// what opening does, what the user is told (health and log) and what remains
// on disk. Every case runs on real files in a private folder.
#include "OdometerStore/Migrations.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreRecovery.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "TestSupport/ImmutableFlag.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const Instant kNow = Instant::fromUnix(1741939509); // 2025-03-14T08:05:09Z
constexpr int kFileHistory = 30 * 24; // thirty days of hour rows
constexpr int kBackupHistory = 20 * 24;

// Fills a store file with `hours` hour rows of one display.
void addHistory(SQLiteConnection& db, int hours)
{
    db.execute(QStringLiteral("INSERT OR IGNORE INTO display VALUES (1, 'geo:1x1', 'A', 1, 1, 1, 1, 0, 0, "
                              "'fallback', NULL, '2025-02-01', '2025-03-13')"));
    db.execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < hours; ++i) {
        db.prepare(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, "
                                  "local_hour, distance_m) VALUES (?1, 1, 0, '2025-02-01', 0, 12.5)"))
            ->run({ int64_t(1738368000) + int64_t(i) * 3600 });
    }
    db.execute(QStringLiteral("COMMIT"));
}

class FileFaults;

// What opening must do with the faulty file.
enum class Outcome {
    inMemoryFileKept, // not damage: counted in memory, the file left exactly as it was
    restoredFromBackup, // damage: set aside, the backup restored
    freshWithCopyKept, // damage, no backup: a new store, the faulty file kept aside
    salvagedWholeHistory, // damage that hides sound pages: set aside, every row taken over
    notAFile, // no regular file: counted in memory, the user told, nothing at the place touched
    followed, // a link to the user's own file: opened where it leads, as if it stood there
};

struct FaultCase {
    const char* name;
    void (*fault)(FileFaults&); // done to the file holding history
    bool withBackup;
    Outcome outcome;
};

class FileFaults : public ::testing::TestWithParam<FaultCase> {
public:
    TempDir dir;
    TempDir outside; // a folder a link could lead to
    FaultyFileSystem fs;
    std::unique_ptr<SQLiteConnection> otherProcess; // holds a lock while opening runs
    std::vector<std::function<void()>> undo;
    // The file's bytes, read before a fault that only took its permissions
    // away: opening must leave exactly these.
    std::optional<QByteArray> bytesBeforeFault;

    QString dbPath() const { return dir.file(QStringLiteral("store.sqlite")); }
    QString backups() const { return dir.file(QStringLiteral("Backups")); }
    QString backupPath() const { return backups() + QStringLiteral("/store-2025-03-13.sqlite"); }

    StoreOpener opener()
    {
        return StoreOpener(dir.path(), StoreNaming::release(), fs, kNow, *DayKey::fromString(u"2025-03-14"),
            QStringLiteral("1.0.0 (1)"), 3);
    }

    void TearDown() override
    {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
    }

    void writeProtect(const QString& path)
    {
        if (::geteuid() != 0) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            undo.push_back([path] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
            return;
        }
        if (!setImmutable(path, true))
            GTEST_SKIP() << "this file system cannot make a file unwritable for the superuser";
        undo.push_back([path] { setImmutable(path, false); });
    }

    // Everything below the folder a link could lead to, as relative paths.
    QStringList outsideEntries() const
    {
        QStringList entries;
        QDirIterator it(outside.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(QDir(outside.path()).relativeFilePath(it.next()));
        entries.sort();
        return entries;
    }

    QStringList quarantined() const
    {
        QStringList names = QDir(backups()).entryList({ QStringLiteral("store.sqlite.corrupt-*") }, QDir::Files);
        names += QDir(dir.path()).entryList({ QStringLiteral("store.sqlite.corrupt-*") }, QDir::Files);
        return names;
    }
};

void lockedByAnotherWriter(FileFaults& f)
{
    f.otherProcess = std::make_unique<SQLiteConnection>(f.dbPath(), false, false);
    f.otherProcess->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    f.otherProcess->execute(QStringLiteral("BEGIN IMMEDIATE"));
    f.otherProcess->execute(QStringLiteral("INSERT INTO meta VALUES ('other', 'writer')"));
}

void writeProtectedFile(FileFaults& f) { f.writeProtect(f.dbPath()); }

void readOnlyFolder(FileFaults& f) { f.writeProtect(f.dir.path()); }

void unreadableFile(FileFaults& f)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads any file";
    f.bytesBeforeFault = readBytes(f.dbPath());
    QFile::setPermissions(f.dbPath(), {});
    const QString path = f.dbPath();
    f.undo.push_back([path] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });
}

void emptied(FileFaults& f) { QFile(f.dbPath()).resize(0); }
void oneByte(FileFaults& f) { QFile(f.dbPath()).resize(1); }
void garbage(FileFaults& f) { writeBytes(f.dbPath(), QByteArray(65536, '\x5a')); }
void truncatedToTheHeader(FileFaults& f) { QFile(f.dbPath()).resize(90); }
void anotherProgramsDatabase(FileFaults& f)
{
    QFile::remove(f.dbPath());
    SQLiteConnection other(f.dbPath(), false, true);
    other.execute(QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me')"));
}
void headerChanged(FileFaults& f)
{
    // One byte of the header's magic text changed: set right in a copy, every row stays.
    QFile file(f.dbPath());
    if (file.open(QIODevice::ReadWrite) && file.seek(3))
        file.write("X");
}

// One header byte set to a value no SQLite writes.
void setHeaderByte(FileFaults& f, qint64 at, char value)
{
    QFile file(f.dbPath());
    if (file.open(QIODevice::ReadWrite) && file.seek(at))
        file.write(&value, 1);
}
void writeVersionChanged(FileFaults& f) { setHeaderByte(f, 18, 3); }
void readVersionChanged(FileFaults& f) { setHeaderByte(f, 19, 7); }
void schemaFormatChanged(FileFaults& f) { setHeaderByte(f, 47, 5); }

// The history moves out of the way for something that is no regular file.
QString moveHistoryAside(FileFaults& f)
{
    const QString aside = f.dir.file(QStringLiteral("aside.sqlite"));
    QFile::rename(f.dbPath(), aside);
    return aside;
}
void folderInItsPlace(FileFaults& f)
{
    moveHistoryAside(f);
    QDir().mkdir(f.dbPath());
}
void pipeInItsPlace(FileFaults& f)
{
    moveHistoryAside(f);
    ::mkfifo(QFile::encodeName(f.dbPath()).constData(), 0600);
}
void danglingLinkOutOfTheFolder(FileFaults& f)
{
    moveHistoryAside(f);
    QFile::link(f.outside.file(QStringLiteral("elsewhere.sqlite")), f.dbPath());
}
void linkToTheHistory(FileFaults& f) { QFile::link(moveHistoryAside(f), f.dbPath()); }
void linkToAFolder(FileFaults& f)
{
    moveHistoryAside(f);
    QDir().mkdir(f.outside.file(QStringLiteral("folder.sqlite")));
    QFile::link(f.outside.file(QStringLiteral("folder.sqlite")), f.dbPath());
}
// A regular file that belongs to another user: one of the system's for a
// normal user, a copy of the history given away for the superuser.
void linkToAnotherUsersFile(FileFaults& f)
{
    const QString aside = moveHistoryAside(f);
    if (::geteuid() != 0) {
        QFile::link(QStringLiteral("/etc/passwd"), f.dbPath());
        return;
    }
    if (::chown(QFile::encodeName(aside).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give the file to another user";
    QFile::link(aside, f.dbPath());
}
// Someone read the write-protected file with SQLite (a browser for
// databases, the sqlite3 shell): its side files were made with the file's
// mode, unwritable for their owner too.
void writeProtectedFileReadElsewhere(FileFaults& f)
{
    f.writeProtect(f.dbPath());
    if (::testing::Test::IsSkipped())
        return;
    SQLiteConnection reader(f.dbPath(), false, false);
    reader.scalarInt64(QStringLiteral("SELECT count(*) FROM hour_bucket"));
}

const FaultCase kFaults[] = {
    { "LockedByAnotherWriter", lockedByAnotherWriter, true, Outcome::inMemoryFileKept },
    { "WriteProtectedFile", writeProtectedFile, true, Outcome::inMemoryFileKept },
    { "ReadOnlyFolder", readOnlyFolder, true, Outcome::inMemoryFileKept },
    { "UnreadableFile", unreadableFile, true, Outcome::inMemoryFileKept },
    { "Emptied", emptied, true, Outcome::restoredFromBackup },
    { "OneByte", oneByte, true, Outcome::restoredFromBackup },
    { "Garbage", garbage, true, Outcome::restoredFromBackup },
    { "TruncatedToTheHeader", truncatedToTheHeader, true, Outcome::restoredFromBackup },
    { "HeaderChanged", headerChanged, true, Outcome::salvagedWholeHistory },
    { "AnotherProgramsDatabase", anotherProgramsDatabase, true, Outcome::restoredFromBackup },
    { "EmptiedWithoutBackup", emptied, false, Outcome::freshWithCopyKept },
    { "GarbageWithoutBackup", garbage, false, Outcome::freshWithCopyKept },
    { "WriteVersionChanged", writeVersionChanged, true, Outcome::salvagedWholeHistory },
    { "ReadVersionChanged", readVersionChanged, true, Outcome::salvagedWholeHistory },
    { "SchemaFormatChanged", schemaFormatChanged, true, Outcome::salvagedWholeHistory },
    { "FolderInItsPlace", folderInItsPlace, true, Outcome::notAFile },
    { "PipeInItsPlace", pipeInItsPlace, true, Outcome::notAFile },
    { "DanglingLinkOutOfTheFolder", danglingLinkOutOfTheFolder, true, Outcome::notAFile },
    { "LinkToTheHistory", linkToTheHistory, true, Outcome::followed },
    { "LinkToAFolder", linkToAFolder, true, Outcome::notAFile },
    { "LinkToAnotherUsersFile", linkToAnotherUsersFile, true, Outcome::notAFile },
    { "WriteProtectedFileReadElsewhere", writeProtectedFileReadElsewhere, true, Outcome::inMemoryFileKept },
};

// The cases of kFaults named, in this order.
std::vector<FaultCase> faultsNamed(std::initializer_list<const char*> names)
{
    std::vector<FaultCase> found;
    for (const char* name : names) {
        for (const FaultCase& fault : kFaults) {
            if (std::string(fault.name) == name)
                found.push_back(fault);
        }
    }
    return found;
}

TEST_P(FileFaults, OpeningNeverCostsTheHistory)
{
    const FaultCase& fault = GetParam();
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    if (fault.withBackup) {
        SQLiteConnection source(QStringLiteral(":memory:"), false, true);
        Migrations::run(source, 3);
        addHistory(source, kBackupHistory);
        fs.createDirectory(backups());
        Statement vacuum(QStringLiteral("VACUUM INTO ?1"), source);
        vacuum.run({ backupPath() });
    }
    fault.fault(*this);
    if (IsSkipped())
        return;
    QByteArray faultyBytes = bytesBeforeFault.value_or(QByteArray());
    if (!bytesBeforeFault && fault.outcome != Outcome::notAFile && fault.outcome != Outcome::followed)
        faultyBytes = readBytes(dbPath());
    const QByteArray asideBytes = readBytes(dir.file(QStringLiteral("aside.sqlite")));
    const QByteArray backupBytes = readBytes(backupPath());
    const QStringList outsideBefore = outsideEntries();

    StoreLogCapture log;
    StoreOpener::Opened opened = opener().open();
    const QStringList lines = log.lines();
    otherProcess.reset();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        (*it)();
    undo.clear();

    switch (fault.outcome) {
    case Outcome::inMemoryFileKept:
        EXPECT_TRUE(opened.health.inMemory);
        EXPECT_TRUE(opened.fileUnavailable);
        EXPECT_FALSE(opened.health.corruptionNotice);
        // The way to memory drops its error without a log line.
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(quarantined().isEmpty());
        EXPECT_TRUE(readBytes(dbPath()) == faultyBytes) << "the file was changed";
        EXPECT_TRUE(readBytes(backupPath()) == backupBytes) << "the backup was changed";
        {
            SQLiteConnection file(dbPath(), false, false);
            EXPECT_EQ(StoreRecovery::historyRows(file), kFileHistory);
        }
        break;
    case Outcome::restoredFromBackup:
        EXPECT_FALSE(opened.health.inMemory);
        EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::restored(*DayKey::fromString(u"2025-03-13")));
        EXPECT_EQ(StoreRecovery::historyRows(*opened.db), kBackupHistory);
        ASSERT_EQ(quarantined().size(), 1);
        EXPECT_TRUE(readBytes(backups() + u'/' + quarantined().front()) == faultyBytes);
        EXPECT_EQ(fileMode(backups() + u'/' + quarantined().front()), 0600u);
        EXPECT_GE(log.count(QStringLiteral("repair restored store-2025-03-13.sqlite")), 1)
            << lines.join(u'\n').toStdString();
        break;
    case Outcome::salvagedWholeHistory:
        EXPECT_FALSE(opened.health.inMemory);
        EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::salvaged());
        EXPECT_EQ(StoreRecovery::historyRows(*opened.db), kFileHistory);
        EXPECT_TRUE(opened.db->isWritable());
        ASSERT_EQ(quarantined().size(), 1);
        EXPECT_TRUE(readBytes(backups() + u'/' + quarantined().front()) == faultyBytes);
        EXPECT_TRUE(readBytes(backupPath()) == backupBytes) << "the backup was changed";
        break;
    case Outcome::notAFile: {
        EXPECT_TRUE(opened.health.inMemory);
        EXPECT_TRUE(opened.health.fileNotRegular);
        EXPECT_TRUE(opened.fileUnavailable);
        EXPECT_FALSE(opened.health.corruptionNotice);
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(quarantined().isEmpty());
        EXPECT_EQ(StoreOpener::entryAt(dbPath()), StoreOpener::Entry::other);
        EXPECT_EQ(outsideEntries(), outsideBefore) << "a file was made where a link led";
        EXPECT_TRUE(readBytes(dir.file(QStringLiteral("aside.sqlite"))) == asideBytes) << "the linked file was changed";
        // Nor does a later attempt open it.
        EXPECT_FALSE(opener().openFileIfUsable());
        EXPECT_EQ(outsideEntries(), outsideBefore);
        break;
    }
    case Outcome::followed: {
        const QString aside = dir.file(QStringLiteral("aside.sqlite"));
        EXPECT_FALSE(opened.health.inMemory);
        EXPECT_FALSE(opened.health.fileNotRegular);
        EXPECT_FALSE(opened.health.corruptionNotice);
        EXPECT_TRUE(quarantined().isEmpty());
        EXPECT_EQ(StoreRecovery::historyRows(*opened.db), kFileHistory);
        EXPECT_EQ(opened.db->path(), aside);
        // SQLite keeps the write-ahead log beside the file the link leads to,
        // for every program that opens it by either name.
        opened.db->execute(QStringLiteral("INSERT INTO meta VALUES ('followed', 'yes')"));
        EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-wal")));
        EXPECT_TRUE(QFileInfo(dbPath()).isSymLink()) << "the link was replaced";
        break;
    }
    case Outcome::freshWithCopyKept:
        EXPECT_FALSE(opened.health.inMemory);
        EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::fresh());
        EXPECT_EQ(StoreRecovery::historyRows(*opened.db), 0);
        ASSERT_EQ(quarantined().size(), 1);
        EXPECT_TRUE(readBytes(backups() + u'/' + quarantined().front()) == faultyBytes);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, FileFaults, ::testing::ValuesIn(kFaults),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Not damage: once the fault is gone, the counts held in memory reach the
// file (a quit tries it at once) next to its history.
class FileFaultGoesAway : public FileFaults { };

TEST_P(FileFaultGoesAway, TheCountsHeldInMemoryReachTheFile)
{
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    GetParam().fault(*this);
    if (IsSkipped())
        return;
    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<FakeTime>(kNow, Duration());
    configuration.calendar = utcCalendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    std::unique_ptr<OdometerStore> store = OdometerStore::create(configuration);
    ASSERT_TRUE(await(store->health()).inMemory);

    StoreDelta delta;
    HourBucket row;
    row.hour = LocalHour::containing(kNow, utcCalendar());
    row.display = DisplayKey(QStringLiteral("geo:1x1"));
    row.distanceM = 7.5;
    delta.buckets.push_back(row);
    await(store->apply(delta, ApplyReason::periodic));
    otherProcess.reset();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        (*it)();
    undo.clear();
    await(store->apply(delta, ApplyReason::quit));
    EXPECT_FALSE(await(store->health()).inMemory);
    store.reset();

    SQLiteConnection file(dbPath(), true, false);
    EXPECT_EQ(StoreRecovery::historyRows(file), kFileHistory + 1);
    EXPECT_DOUBLE_EQ(*file.queryFirst(QStringLiteral("SELECT distance_m FROM hour_bucket WHERE local_day = '2025-03-14'"),
                         {}, [](Statement& r) { return r.real(0); }),
        15.0);
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, FileFaultGoesAway,
    ::testing::ValuesIn(faultsNamed({ "LockedByAnotherWriter", "WriteProtectedFile", "ReadOnlyFolder", "UnreadableFile",
        "WriteProtectedFileReadElsewhere" })),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Something that is no file stands at the database's place: the session
// counts in memory and, once a file can be made there, its counts are saved.
// The store on `folder` at kNow, opening as the program does when
// `checksPagesLater`.
std::unique_ptr<OdometerStore> storeOn(const QString& folder, bool checksPagesLater)
{
    OdometerStore::Configuration configuration;
    configuration.directory = folder;
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<FakeTime>(kNow, Duration());
    configuration.calendar = utcCalendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    configuration.checksPagesLater = checksPagesLater;
    return OdometerStore::create(configuration);
}

StoreDelta sevenAndAHalfMetres()
{
    StoreDelta delta;
    HourBucket row;
    row.hour = LocalHour::containing(kNow, utcCalendar());
    row.display = DisplayKey(QStringLiteral("geo:1x1"));
    row.distanceM = 7.5;
    delta.buckets.push_back(row);
    return delta;
}

class NotAFileGoesAway : public FileFaults {
public:
    std::unique_ptr<OdometerStore> makeStore(bool checksPagesLater) { return storeOn(dir.path(), checksPagesLater); }
};

TEST_P(NotAFileGoesAway, TheSessionsCountsReachTheFileMadeThere)
{
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
    }
    GetParam().fault(*this);
    const QStringList outsideBefore = outsideEntries();
    std::unique_ptr<OdometerStore> store = makeStore(true);
    const StoreHealth before = await(store->health());
    EXPECT_TRUE(before.inMemory);
    EXPECT_TRUE(before.fileNotRegular);
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::periodic));

    const QFileInfo entry(dbPath());
    if (entry.isDir() && !entry.isSymLink())
        QDir().rmdir(dbPath());
    else
        QFile::remove(dbPath());
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::quit));
    const StoreHealth after = await(store->health());
    EXPECT_FALSE(after.inMemory);
    EXPECT_FALSE(after.fileNotRegular);
    store.reset();

    EXPECT_EQ(outsideEntries(), outsideBefore);
    SQLiteConnection file(dbPath(), true, false);
    EXPECT_DOUBLE_EQ(*file.queryFirst(QStringLiteral("SELECT distance_m FROM hour_bucket WHERE local_day = '2025-03-14'"),
                         {}, [](Statement& r) { return r.real(0); }),
        15.0);
}

// The history lived in the file that is gone (only the backups hold it):
// the file made in its place starts from the newest backup, the session's
// counts join it, and the user is told it was restored.
TEST_P(NotAFileGoesAway, TheFileMadeThereTakesTheHistoryBackFromTheNewestBackup)
{
    {
        SQLiteConnection source(QStringLiteral(":memory:"), false, true);
        Migrations::run(source, 3);
        addHistory(source, kBackupHistory);
        fs.createDirectory(backups());
        Statement vacuum(QStringLiteral("VACUUM INTO ?1"), source);
        vacuum.run({ backupPath() });
    }
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
    }
    GetParam().fault(*this);
    std::unique_ptr<OdometerStore> store = makeStore(true);
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::periodic));
    const QFileInfo entry(dbPath());
    if (entry.isDir() && !entry.isSymLink())
        QDir().rmdir(dbPath());
    else
        QFile::remove(dbPath());
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::quit));
    const StoreHealth after = await(store->health());
    EXPECT_FALSE(after.inMemory);
    EXPECT_EQ(after.corruptionNotice, CorruptionNotice::restored(*DayKey::fromString(u"2025-03-13")));
    store.reset();

    SQLiteConnection file(dbPath(), true, false);
    EXPECT_EQ(file.scalarInt64(QStringLiteral("SELECT count(*) FROM hour_bucket WHERE local_day = '2025-02-01'")),
        kBackupHistory);
    EXPECT_DOUBLE_EQ(*file.queryFirst(QStringLiteral("SELECT distance_m FROM hour_bucket WHERE local_day = '2025-03-14'"),
                         {}, [](Statement& r) { return r.real(0); }),
        15.0);
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, NotAFileGoesAway,
    ::testing::ValuesIn(faultsNamed({ "FolderInItsPlace", "PipeInItsPlace", "DanglingLinkOutOfTheFolder", "LinkToAFolder" })),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Damage that opening meets as the program opens (header and schema only,
// every page checked once counting runs): whatever SQLite says of it, the
// store never ends up counting in memory for good; the file is repaired
// and the session's counts reach it. The header fields hold values no
// SQLite of ours writes; the meta table's page is the first one a launch
// writes to. A schema version below its tables' would have every launch
// run a migration step again.
struct OpeningDamage {
    const char* name;
    qint64 at; // a header byte; -1: the meta table's root page overwritten
    char value;
    bool historyKept; // the repair keeps every history row
};

class DamageOpeningMeets : public ::testing::TestWithParam<OpeningDamage> {
public:
    TempDir dir;
    FaultyFileSystem fs;

    QString dbPath() const { return dir.file(QStringLiteral("store.sqlite")); }
    static qint64 metaPageStart(const QString& path)
    {
        SQLiteConnection db(path, true, false);
        const int64_t page
            = db.scalarInt64(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'meta'")).value_or(0);
        return (page - 1) * 4096;
    }
};

TEST_P(DamageOpeningMeets, IsRepairedAndTheSessionsCountsReachTheFile)
{
    const OpeningDamage& damage = GetParam();
    {
        StoreOpener::Opened opened = StoreOpener(dir.path(), StoreNaming::release(), fs, kNow,
            *DayKey::fromString(u"2025-03-14"), QStringLiteral("1.0.0 (1)"), 3)
                                         .open();
        addHistory(*opened.db, kFileHistory);
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QByteArray bytes = readBytes(dbPath());
    if (damage.at >= 0) {
        ASSERT_NE(bytes[damage.at], damage.value);
        bytes[damage.at] = damage.value;
    } else {
        const qint64 start = metaPageStart(dbPath());
        ASSERT_GT(start, 0);
        for (qint64 i = start; i < start + 4096; ++i)
            bytes[i] = char(0xA5);
    }
    writeBytes(dbPath(), bytes);

    std::unique_ptr<OdometerStore> store = storeOn(dir.path(), true);
    await(store->checkWholeFile());
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::periodic));
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::quit));
    const StoreHealth health = await(store->health());
    EXPECT_FALSE(health.inMemory);
    EXPECT_TRUE(health.corruptionNotice);
    store.reset();

    EXPECT_EQ(QDir(dir.file(QStringLiteral("Backups"))).entryList({ QStringLiteral("store.sqlite.corrupt-*") }).size(), 1);
    SQLiteConnection file(dbPath(), true, false);
    EXPECT_DOUBLE_EQ(*file.queryFirst(QStringLiteral("SELECT distance_m FROM hour_bucket WHERE local_day = '2025-03-14'"),
                         {}, [](Statement& r) { return r.real(0); }),
        15.0);
    if (damage.historyKept) {
        EXPECT_EQ(StoreRecovery::historyRows(file), kFileHistory + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, DamageOpeningMeets,
    ::testing::Values(OpeningDamage { "PageReserve", 20, char(0x80), true },
        OpeningDamage { "PageReserveOfOne", 20, char(1), true },
        OpeningDamage { "PageSize", 16, char(0x11), false },
        OpeningDamage { "PayloadFraction", 21, char(0x41), false },
        OpeningDamage { "DatabaseSize", 28, char(1), false },
        OpeningDamage { "FreelistTrunk", 32, char(1), false },
        OpeningDamage { "AutoVacuumRoot", 52, char(1), false },
        OpeningDamage { "TextEncoding", 59, char(0xFF), false },
        OpeningDamage { "SchemaVersionBelowItsTables", 63, char(2), true },
        OpeningDamage { "MetaPage", -1, 0, false }),
    [](const ::testing::TestParamInfo<OpeningDamage>& info) { return std::string(info.param.name); });

// Damage inside the pages, which opening no longer reads: the check that
// follows once counting runs finds it, repairs the file as opening would
// and keeps what the session counted.
class LaterCheck : public NotAFileGoesAway { };

TEST_F(LaterCheck, FindsDamagedPagesRepairsAndKeepsCounting)
{
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
    }
    {
        SQLiteConnection source(QStringLiteral(":memory:"), false, true);
        Migrations::run(source, 3);
        addHistory(source, kBackupHistory);
        fs.createDirectory(backups());
        Statement vacuum(QStringLiteral("VACUUM INTO ?1"), source);
        vacuum.run({ backupPath() });
    }
    // The last page (a page of hour rows) overwritten: the header and the
    // schema still read.
    QByteArray bytes = readBytes(dbPath());
    const qsizetype pageSize = 4096;
    ASSERT_GE(bytes.size(), 3 * pageSize);
    for (qsizetype i = bytes.size() - pageSize; i < bytes.size(); ++i)
        bytes[i] = char(0xA5);
    writeBytes(dbPath(), bytes);

    StoreLogCapture log;
    std::unique_ptr<OdometerStore> store = makeStore(true);
    EXPECT_FALSE(await(store->health()).corruptionNotice) << "opening read every page";
    EXPECT_TRUE(await(store->checkWholeFile()));
    const StoreHealth health = await(store->health());
    EXPECT_FALSE(health.inMemory);
    ASSERT_TRUE(health.corruptionNotice);
    EXPECT_EQ(quarantined().size(), 1);
    EXPECT_GE(log.count(QStringLiteral("integrity_check failed")), 1) << log.lines().join(u'\n').toStdString();

    // Counting goes on into the repaired file, and a second check finds it sound.
    await(store->apply(sevenAndAHalfMetres(), ApplyReason::periodic));
    EXPECT_FALSE(await(store->checkWholeFile()));
    store.reset();
    SQLiteConnection file(dbPath(), true, false);
    EXPECT_GE(StoreRecovery::historyRows(file), kBackupHistory + 1);
}

// A one-byte change in a day text of the hour rows that quick_check cannot
// see (the pages stay well formed) but that hides rows from the reads by day,
// found by trying the digits of the b-tree pages on a scratch copy.
QByteArray dayTextDamageQuickCheckMisses(const QByteArray& good, const QString& scratch)
{
    constexpr qsizetype pageSize = 4096;
    for (qsizetype page = good.size() / pageSize - 1; page >= 1; --page) {
        const qsizetype start = page * pageSize;
        if (good[start] != char(0x0A)) // index and WITHOUT ROWID leaf pages
            continue;
        for (qsizetype at = start + pageSize - 1; at > start; --at) {
            if (good[at] < '0' || good[at] > '8')
                continue;
            QByteArray damaged = good;
            damaged[at] = char(damaged[at] + 1);
            writeBytes(scratch, damaged);
            try {
                SQLiteConnection db(scratch, true, false);
                if (db.quickCheck() && !db.integrityCheck())
                    return damaged;
            } catch (const SQLiteError&) {
            }
        }
    }
    return {};
}

TEST_F(LaterCheck, FindsADamagedDayTextThatQuickCheckCannotSee)
{
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QByteArray damaged = dayTextDamageQuickCheckMisses(readBytes(dbPath()), dir.file(QStringLiteral("scratch")));
    ASSERT_FALSE(damaged.isEmpty());
    QFile::remove(dir.file(QStringLiteral("scratch")));
    writeBytes(dbPath(), damaged);

    std::unique_ptr<OdometerStore> store = makeStore(true);
    EXPECT_TRUE(await(store->checkWholeFile()));
    const StoreHealth health = await(store->health());
    EXPECT_EQ(health.corruptionNotice, CorruptionNotice::salvaged());
    ASSERT_EQ(quarantined().size(), 1);
    EXPECT_TRUE(readBytes(backups() + u'/' + quarantined().front()) == damaged);
    store.reset();
    SQLiteConnection file(dbPath(), true, false);
    EXPECT_TRUE(file.integrityCheck());
}

// A salvage meets rows whose day text no longer reads (an inverted byte:
// '-' read as 0xD2): they are left out, or their counts would leave the day
// they belong to, and the repair's notice counts them.
TEST_F(LaterCheck, TheSalvageLeavesOutRowsWhoseDayDoesNotRead)
{
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
        opened.db->execute(QStringLiteral("UPDATE hour_bucket SET local_day = CAST(x'32303235D230322D3031' AS TEXT) "
                                          "WHERE hour_start IN (1738368000, 1738371600)"));
        opened.db->execute(QStringLiteral("INSERT INTO day_stat VALUES (CAST(x'32303235D230322D3031' AS TEXT), 3.5)"));
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    SQLiteConnection into(QStringLiteral(":memory:"), false, true);
    Migrations::run(into, 3);
    int64_t leftOut = 0;
    EXPECT_EQ(StoreRecovery::salvage(dbPath(), into, &leftOut), kFileHistory - 2);
    EXPECT_EQ(leftOut, 3);
    EXPECT_EQ(into.scalarInt64(QStringLiteral("SELECT count(*) FROM hour_bucket WHERE local_day <> '2025-02-01'")), 0);
    EXPECT_EQ(into.scalarInt64(QStringLiteral("SELECT count(*) FROM day_stat")), 0);
}

TEST_F(LaterCheck, ASoundFileIsLeftAlone)
{
    {
        StoreOpener::Opened opened = opener().open();
        addHistory(*opened.db, kFileHistory);
    }
    std::unique_ptr<OdometerStore> store = makeStore(true);
    EXPECT_FALSE(await(store->checkWholeFile()));
    EXPECT_EQ(await(store->health()), StoreHealth::healthy());
    EXPECT_TRUE(quarantined().isEmpty());
}

} // namespace

namespace {

// A store whose file is held by another writer at launch.
class StoreFileComesBack : public StoreTest {
protected:
    void SetUp() override { }

    static HeatGrid gridWith(int cell, uint16_t count)
    {
        HeatGrid grid;
        grid.add(cell, count);
        return grid;
    }
    StoreDelta delta(double distanceM, uint16_t heatCount)
    {
        StoreDelta d;
        d.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, distanceM, 1));
        d.keyHours.push_back(KeyHour { hourAt(kBaseUnix), 3 });
        d.heat[hourAt(kBaseUnix).day][DisplayKey(kA)][HeatLayer::movement] = gridWith(7, heatCount);
        return d;
    }
    // Another writer holding the file, as long as the connection lives.
    std::unique_ptr<SQLiteConnection> holdFile() const
    {
        auto other = std::make_unique<SQLiteConnection>(dbPath(), false, false);
        other->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        other->execute(QStringLiteral("BEGIN IMMEDIATE"));
        return other;
    }
    HeatGrid storedGrid() const
    {
        auto db = reader();
        const auto blob = db->queryFirst(QStringLiteral("SELECT cells FROM heat_day"), {},
            [](Statement& row) { return row.blob(0); });
        return blob && *blob ? HeatGridCodec::decode(**blob) : HeatGrid();
    }
};

} // namespace

TEST_F(StoreFileComesBack, CountsHeldInMemoryAreAddedToTheFileOnceItCanBeWritten)
{
    store = makeStore();
    apply(delta(10.0, 4));
    store.reset();

    auto other = holdFile();
    StoreLogCapture log;
    store = makeStore();
    EXPECT_TRUE(health().inMemory);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();

    // Still held: the counts stay in memory, the file is not tried again
    // within the minute.
    apply(delta(2.5, 2));
    EXPECT_TRUE(health().inMemory);
    other.reset();

    clock->setNow(Instant::fromUnix(kBaseUnix + 61));
    apply(delta(1.0, 3)); // a day's grid is sent whole: 2 counted before, 1 now
    const StoreHealth after = health();
    EXPECT_FALSE(after.inMemory);
    EXPECT_FALSE(after.corruptionNotice);
    EXPECT_DOUBLE_EQ(real("SELECT distance_m FROM hour_bucket"), 13.5);
    EXPECT_EQ(count("SELECT clicks_left FROM hour_bucket"), 3);
    EXPECT_EQ(count("SELECT key_presses FROM key_hour"), 9);
    EXPECT_EQ(count("SELECT count(*) FROM display"), 1);
    EXPECT_EQ(storedGrid().at(7, 0), 7);

    // From now on the store writes to the file directly. A writer that has
    // not yet taken what the file held sends grids counted against the
    // memory alone (2 + 1 + 3 here): the file's 4 are added.
    apply(delta(1.0, 3));
    EXPECT_DOUBLE_EQ(real("SELECT distance_m FROM hour_bucket"), 14.5);
    EXPECT_FALSE(health().inMemory);
    EXPECT_EQ(storedGrid().at(7, 0), 7);

    // Taken once: the file's grids as they were before the memory's counts
    // joined them. A whole-day grid sent afterwards includes them.
    const auto returned = store->takeReturnedFileGrids();
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(returned->at(hourAt(kBaseUnix).day).at(DisplayKey(kA)).at(HeatLayer::movement).at(7, 0), 4);
    EXPECT_FALSE(store->takeReturnedFileGrids().has_value());
    apply(delta(1.0, 9));
    EXPECT_EQ(storedGrid().at(7, 0), 9);
}

TEST_F(StoreFileComesBack, SinceAndSeenMarksSavedInMemoryJoinTheFileResultsStayBehind)
{
    const DayKey day1 = *DayKey::fromString(u"2025-03-01");
    const DayKey day9 = *DayKey::fromString(u"2025-03-09");
    const MonthKey march = *MonthKey::fromString(u"2025-03");
    const MonthKey february = *MonthKey::fromString(u"2025-02");
    const auto challenge = [](MonthKey month, ChallengeLevel level, std::optional<DayKey> base,
                               std::optional<DayKey> stretch) {
        ChallengeResult result;
        result.month = month;
        result.challengeID = QStringLiteral("pointer-") + month.string();
        result.level = level;
        result.baseReachedDay = base;
        result.stretchReachedDay = stretch;
        result.targetBase = 100;
        result.targetStretch = 200;
        return result;
    };

    store = makeStore();
    await(store->saveBadgeResults({ BadgeResult { QStringLiteral("distance-1"), BadgeCategory::distance, day1, 1000,
        false, false } }));
    await(store->saveChallengeResult(challenge(march, ChallengeLevel::base, day1, std::nullopt)));
    await(store->markBadgesSince(day1));
    store.reset();

    auto other = holdFile();
    store = makeStore();
    ASSERT_TRUE(health().inMemory);
    // Saved in memory: the same badge earned again later (and seen), a new
    // one, March reaching its stretch, February, and both since-marks.
    await(store->saveBadgeResults({
        BadgeResult { QStringLiteral("distance-1"), BadgeCategory::distance, day9, 1500, false, true },
        BadgeResult { QStringLiteral("clicks-1"), BadgeCategory::clicks, day9, 50, false, false },
    }));
    await(store->saveChallengeResult(challenge(march, ChallengeLevel::stretch, day9, day9)));
    await(store->saveChallengeResult(challenge(february, ChallengeLevel::base, day1, std::nullopt)));
    await(store->markBadgesSince(day9));
    await(store->markChallengesSince(day9));
    other.reset();

    clock->setNow(Instant::fromUnix(kBaseUnix + 61));
    apply(delta(1.0, 1));
    ASSERT_FALSE(health().inMemory);

    // The memory's badges and months were judged without the file's history
    // and since-marks: the trackers judge them again against it. What the
    // user saw stays seen; a since-mark the file lacks is the memory's.
    const std::vector<BadgeResult> badges = await(store->badgeResults());
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0].id, QStringLiteral("distance-1"));
    EXPECT_EQ(badges[0].earnedDay, day1) << "a saved badge never changes";
    EXPECT_EQ(badges[0].value, 1000);
    EXPECT_TRUE(badges[0].seen);
    const std::vector<ChallengeResult> months = await(store->challengeResults());
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].month, march);
    EXPECT_EQ(months[0].level, ChallengeLevel::base);
    EXPECT_EQ(months[0].baseReachedDay, day1);
    EXPECT_FALSE(months[0].stretchReachedDay);
    EXPECT_EQ(await(store->badgesSince()), day1);
    EXPECT_EQ(await(store->challengesSince()), day9);
}

TEST_F(StoreFileComesBack, ResultsJudgedInMemoryAreSavedOnlyWhileTheStoreCountsInMemory)
{
    const DayKey day = hourAt(kBaseUnix).day;
    const auto judged = [day](const char* id) {
        return std::vector<BadgeResult> { BadgeResult { QString::fromLatin1(id), BadgeCategory::clicks, day, 1,
            false, false } };
    };
    ChallengeResult month;
    month.month = MonthKey(day);
    month.challengeID = QStringLiteral("pointer-") + month.month.string();
    month.level = ChallengeLevel::base;
    month.baseReachedDay = day;
    store = makeStore();
    apply(delta(10.0, 4));
    store.reset();

    auto other = holdFile();
    store = makeStore();
    ASSERT_TRUE(health().inMemory);
    EXPECT_TRUE(await(store->saveBadgeResultsJudgedInMemory(judged("click-1"))));
    ASSERT_EQ(await(store->badgeResults()).size(), 1u);
    EXPECT_TRUE(await(store->saveChallengeResultJudgedInMemory(month)));
    ASSERT_EQ(await(store->challengeResults()).size(), 1u);
    other.reset();

    // Sent before the file came back, it arrives after: not written.
    clock->setNow(Instant::fromUnix(kBaseUnix + 61));
    apply(delta(1.0, 1));
    ASSERT_FALSE(health().inMemory);
    EXPECT_FALSE(await(store->saveBadgeResultsJudgedInMemory(judged("click-100"))));
    EXPECT_EQ(count("SELECT count(*) FROM badge_result"), 0);
    EXPECT_FALSE(await(store->saveChallengeResultJudgedInMemory(month)));
    EXPECT_EQ(count("SELECT count(*) FROM challenge_result"), 0);
    await(store->saveBadgeResults(judged("click-100")));
    EXPECT_EQ(count("SELECT count(*) FROM badge_result"), 1);
}

// What the user removed while counting in memory is removed from the file
// too when it comes back; what was counted afterwards joins it.
struct RemovalCase {
    const char* name;
    bool erase; // else the keyboard counts are deleted
    double distanceM; // then in the file
    int64_t keyPresses;
    int heat;
    bool historyKept;
};

class RemovalInMemory : public StoreFileComesBack, public ::testing::WithParamInterface<RemovalCase> { };

TEST_P(RemovalInMemory, ReachesTheFileWhenItComesBack)
{
    const RemovalCase& removal = GetParam();
    const DayKey day = *DayKey::fromString(u"2025-03-02");
    store = makeStore();
    apply(delta(10.0, 4));
    await(store->saveBadgeResults({ BadgeResult { QStringLiteral("keys-1"), BadgeCategory::keys, day, 10, false, false },
        BadgeResult { QStringLiteral("distance-1"), BadgeCategory::distance, day, 10, false, false } }));
    store.reset();
    auto other = holdFile();
    store = makeStore();
    ASSERT_TRUE(health().inMemory);
    if (removal.erase)
        await(store->eraseEverything(hourAt(kBaseUnix).day));
    else
        await(store->deleteKeyboardCounts());
    apply(delta(2.5, 2));
    other.reset();

    clock->setNow(Instant::fromUnix(kBaseUnix + 61));
    apply(delta(1.0, 3));
    ASSERT_FALSE(health().inMemory);
    EXPECT_DOUBLE_EQ(real("SELECT total(distance_m) FROM hour_bucket"), removal.distanceM);
    EXPECT_EQ(count("SELECT total(key_presses) FROM key_hour"), removal.keyPresses);
    EXPECT_EQ(storedGrid().at(7, 0), removal.heat);
    const std::vector<BadgeResult> badges = await(store->badgeResults());
    ASSERT_EQ(badges.size(), removal.historyKept ? 1u : 0u);
    if (removal.historyKept) {
        EXPECT_EQ(badges.front().id, QStringLiteral("distance-1"));
    }
    if (removal.erase) {
        EXPECT_EQ(await(store->trackingSince()), hourAt(kBaseUnix).day);
    }
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, RemovalInMemory,
    ::testing::Values(RemovalCase { "Erase", true, 3.5, 6, 3, false },
        RemovalCase { "KeyboardCounts", false, 13.5, 6, 7, true }),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// Deleting the key presses while the file is held: the file's key hours and
// keyboard results, the key hours the memory counted before the deletion and
// every backup holding them go; the key hours counted afterwards and the
// other counts and results stay. While the store counts in memory no fresh
// backup is attempted; once the file is back, the next write makes one.
TEST_F(StoreFileComesBack, KeyboardDeletionInMemoryTakesExactlyTheKeyRows)
{
    const LocalHour h0 = hourAt(kBaseUnix);
    const LocalHour h1 = hourAt(kBaseUnix + 3600);
    const LocalHour h2 = hourAt(kBaseUnix + 2 * 3600);
    const DayKey day = h0.day;
    const QString backups = dir.file(QStringLiteral("Backups"));
    const auto storeBackups = [&] {
        QStringList names = QDir(backups).entryList({ QStringLiteral("store-*.sqlite") }, QDir::Files);
        names.sort();
        return names;
    };
    const auto keyHours = [&] {
        auto db = reader();
        return db->query(QStringLiteral("SELECT hour_start, key_presses FROM key_hour ORDER BY hour_start"), {},
            [](Statement& row) { return std::pair(row.int64(0), row.int64(1)); });
    };
    const auto hourStart = [](const LocalHour& hour) { return int64_t(hour.hourStart.toUnix()); };
    ChallengeResult keysMonth;
    keysMonth.month = *MonthKey::fromString(u"2026-02");
    keysMonth.challengeID = QStringLiteral("2026-02");
    keysMonth.metric = ChallengeMetric::keys;
    ChallengeResult pointerMonth = keysMonth;
    pointerMonth.month = *MonthKey::fromString(u"2026-03");
    pointerMonth.challengeID = QStringLiteral("2026-03");
    pointerMonth.metric = ChallengeMetric::pointer;

    store = makeStore();
    StoreDelta first;
    first.buckets = { storedBucket(h0, kA, 10.0, 4) };
    first.keyHours = { KeyHour { h0, 30 }, KeyHour { h1, 50 } };
    first.dayStats = { DayStat { day, 12 } };
    apply(first); // the day's first write leaves a backup holding these key presses
    await(store->saveBadgeResults({ BadgeResult { QStringLiteral("keys-1"), BadgeCategory::keys, day, 10, false, false },
        BadgeResult { QStringLiteral("distance-1"), BadgeCategory::distance, day, 10, false, false } }));
    await(store->saveChallengeResult(keysMonth));
    await(store->saveChallengeResult(pointerMonth));
    const QString lastBackupDay = text("SELECT value FROM meta WHERE key = 'last_backup_day'");
    ASSERT_FALSE(lastBackupDay.isEmpty());
    ASSERT_EQ(storeBackups().size(), 1);
    const QString backupName = storeBackups().front();
    store.reset();

    auto other = holdFile();
    store = makeStore();
    ASSERT_TRUE(health().inMemory);
    StoreDelta before;
    before.buckets = { storedBucket(h2, kA, 2.0, 1) };
    before.keyHours = { KeyHour { h2, 70 } };
    apply(before);

    StoreLogCapture log;
    await(store->deleteKeyboardCounts());
    EXPECT_EQ(log.count(QStringLiteral("backup after keyboard delete failed")), 0)
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(await(store->keyHours(day)).empty()) << "the key hours counted in memory go too";
    EXPECT_TRUE(storeBackups().isEmpty()) << "the backups held key presses";
    EXPECT_EQ(await(store->hours(day)).size(), 1u) << "the memory's other counts stay";

    StoreDelta after;
    after.buckets = { storedBucket(h0, kA, 1.0, 2) };
    after.keyHours = { KeyHour { h0, 4 } };
    apply(after);
    other.reset();

    clock->setNow(Instant::fromUnix(kBaseUnix + 61));
    StoreDelta back;
    back.buckets = { storedBucket(h1, kA, 0.5) };
    back.keyHours = { KeyHour { h1, 2 } };
    apply(back);
    ASSERT_FALSE(health().inMemory);

    using Row = std::pair<int64_t, int64_t>;
    EXPECT_EQ(keyHours(), (std::vector<Row> { Row(hourStart(h0), 4), Row(hourStart(h1), 2) }))
        << "only what was counted after the deletion";
    EXPECT_DOUBLE_EQ(real("SELECT total(distance_m) FROM hour_bucket"), 13.5);
    EXPECT_EQ(count("SELECT total(clicks_left) FROM hour_bucket"), 7);
    EXPECT_EQ(count("SELECT count(*) FROM hour_bucket"), 3);
    EXPECT_EQ(real("SELECT longest_scroll_session_m FROM day_stat"), 12);
    EXPECT_EQ(text("SELECT group_concat(id) FROM badge_result"), QStringLiteral("distance-1"));
    EXPECT_EQ(text("SELECT group_concat(metric) FROM challenge_result"), QStringLiteral("pointer"));
    EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'last_backup_day'"), lastBackupDay);
    ASSERT_EQ(storeBackups(), QStringList { backupName }) << "a fresh backup in place of the removed ones";
    SQLiteConnection backup(backups + u'/' + backupName, true, false);
    EXPECT_EQ(backup.query(QStringLiteral("SELECT hour_start, key_presses FROM key_hour ORDER BY hour_start"), {},
                  [](Statement& row) { return std::pair(row.int64(0), row.int64(1)); }),
        keyHours())
        << "it holds only the key presses counted after the deletion";
    EXPECT_EQ(backup.scalarInt64(QStringLiteral("SELECT count(*) FROM badge_result WHERE category = 'keys'")), 0);
}

// What the quit asks before and after its write: what only the memory
// holds, which is lost with the process, and nothing once the file took it.
TEST_F(StoreFileComesBack, TheMemoryHoldSaysWhatTheFileDidNotTake)
{
    store = makeStore();
    apply(delta(10.0, 4));
    EXPECT_FALSE(store->memoryHoldAndWait(Duration::seconds(30))->inMemory);
    store.reset();
    auto other = holdFile();
    store = makeStore();
    apply(delta(2.5, 1));
    apply(delta(1.0, 1), ApplyReason::quit);
    const std::optional<OdometerStore::MemoryHold> held = store->memoryHoldAndWait(Duration::seconds(30));
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->inMemory);
    EXPECT_DOUBLE_EQ(held->counts.distanceM, 3.5);
    EXPECT_EQ(held->counts.clicks.total(), 2);
    EXPECT_EQ(held->counts.keyPresses, 6);
    other.reset();
    apply(delta(1.0, 1), ApplyReason::quit);
    EXPECT_FALSE(store->memoryHoldAndWait(Duration::seconds(30))->inMemory);
}

TEST_F(StoreFileComesBack, QuitTriesTheFileAtOnce)
{
    store = makeStore();
    apply(delta(10.0, 4));
    store.reset();
    {
        const auto other = holdFile();
        store = makeStore();
    }
    EXPECT_TRUE(health().inMemory);
    apply(delta(2.0, 1), ApplyReason::quit);
    EXPECT_FALSE(health().inMemory);
    EXPECT_DOUBLE_EQ(real("SELECT distance_m FROM hour_bucket"), 12.0);
    EXPECT_EQ(storedGrid().at(7, 0), 5);
}

namespace {

class BackupRotation : public StoreTest {
protected:
    void SetUp() override { store = makeStore(); }

    // One simulated day of counting: its own hour rows and its daily backup.
    void countDay(int day)
    {
        const double at = kBaseUnix + day * 86400.0;
        clock->setNow(Instant::fromUnix(at));
        StoreDelta delta;
        for (int hour = 0; hour < 6; ++hour)
            delta.buckets.push_back(storedBucket(hourAt(at + hour * 3600.0), kA, 3.0));
        apply(delta);
    }
    int64_t richestBackup() const
    {
        int64_t richest = -1;
        for (const QString& name : QDir(dir.file(QStringLiteral("Backups"))).entryList({ QStringLiteral("store-*.sqlite") }))
            richest = std::max(richest, StoreRecovery::historyRowsOfFile(dir.file(QStringLiteral("Backups/") + name)));
        return richest;
    }
};

} // namespace

TEST_F(BackupRotation, AfterTheFileIsEmptiedAndFourMoreDaysTheHistoryIsStillRestorable)
{
    for (int day = 0; day < 5; ++day)
        countDay(day);
    const int64_t backedUp = richestBackup();
    ASSERT_GE(backedUp, 24);
    await(store->close());
    store.reset();
    QFile(dbPath()).resize(0);

    store = makeStore();
    EXPECT_TRUE(health().corruptionNotice) << "an emptied file must be reported";
    for (int day = 5; day < 9; ++day)
        countDay(day);
    EXPECT_GE(richestBackup(), backedUp);
    EXPECT_GE(count("SELECT count(*) FROM hour_bucket"), backedUp + 4 * 6);
}

TEST_F(BackupRotation, NoBackupGoesWhileARepairIsNotYetTold)
{
    for (int day = 0; day < 5; ++day)
        countDay(day);
    const QDir backups(dir.file(QStringLiteral("Backups")));
    const QStringList before = backups.entryList({ QStringLiteral("store-*.sqlite") });
    ASSERT_EQ(before.size(), 3);
    await(store->close());
    store.reset();
    QFile(dbPath()).resize(0);

    // Repaired, and its notice not yet shown: days of new backups, none of
    // the older ones pruned (they may be all that holds the history).
    store = makeStore();
    ASSERT_TRUE(health().corruptionNotice);
    for (int day = 5; day < 9; ++day)
        countDay(day);
    const QStringList untold = backups.entryList({ QStringLiteral("store-*.sqlite") });
    for (const QString& name : before)
        EXPECT_TRUE(untold.contains(name)) << name.toStdString() << " went before the repair was told";
    EXPECT_EQ(untold.size(), 7);

    // Told: the rotation keeps the three newest again.
    await(store->clearCorruptionNotice());
    countDay(9);
    EXPECT_EQ(backups.entryList({ QStringLiteral("store-*.sqlite") }).size(), 3);
}

TEST_F(BackupRotation, ADueDailyBackupReplacesTheOneOfItsDay)
{
    countDay(0);
    countDay(1);
    const QString name = dir.file(QStringLiteral("Backups/store-2026-03-15.sqlite"));
    ASSERT_EQ(StoreRecovery::historyRowsOfFile(name), 12);
    // The rows went (behind the store's back) and the backup of that day is
    // due again: it is made of the store as it now is.
    plant("DELETE FROM hour_bucket; DELETE FROM meta WHERE key = 'last_backup_day'");
    countDay(1);
    EXPECT_EQ(StoreRecovery::historyRowsOfFile(name), 6);
}

// Generated damage: a real store file holding history, cut or overwritten at
// points drawn from a fixed seed. Opening never runs in memory (nothing holds
// the file), never loses the damaged bytes, and either finds the file good or
// tells the user what it did.
TEST(GeneratedStoreFileDamage, OpeningKeepsTheBytesAndTellsTheUser)
{
    TempDir source;
    FaultyFileSystem fs;
    const DayKey today = *DayKey::fromString(u"2025-03-14");
    {
        StoreOpener::Opened opened
            = StoreOpener(source.path(), StoreNaming::release(), fs, kNow, today, QStringLiteral("1"), 3).open();
        addHistory(*opened.db, kFileHistory);
        opened.db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QByteArray good = readBytes(source.file(QStringLiteral("store.sqlite")));
    ASSERT_GT(good.size(), 4096);

    std::mt19937 random(20250314);
    for (int round = 0; round < 40; ++round) {
        QByteArray damaged = good;
        const auto at = [&](qsizetype size) { return std::uniform_int_distribution<qsizetype>(0, size - 1)(random); };
        switch (round % 4) {
        case 0: // cut
            damaged.truncate(at(damaged.size()));
            break;
        case 1: // one byte changed
            damaged[at(damaged.size())] ^= char(1 + at(255));
            break;
        case 2: // a run of bytes overwritten
            for (qsizetype i = at(damaged.size()), end = std::min(damaged.size(), i + 167); i < end; ++i)
                damaged[i] = char(at(256));
            break;
        default: // a header byte changed
            damaged[at(100)] ^= char(1 + at(255));
            break;
        }
        TempDir dir;
        writeBytes(dir.file(QStringLiteral("store.sqlite")), damaged);
        StoreOpener::Opened opened
            = StoreOpener(dir.path(), StoreNaming::release(), fs, kNow, today, QStringLiteral("1"), 3).open();
        SCOPED_TRACE(round);
        EXPECT_FALSE(opened.health.inMemory);
        const QStringList aside = QDir(dir.file(QStringLiteral("Backups")))
                                      .entryList({ QStringLiteral("store.sqlite.corrupt-*") }, QDir::Files);
        if (opened.health.corruptionNotice) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(readBytes(dir.file(QStringLiteral("Backups/")) + aside.front()) == damaged);
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(StoreRecovery::historyRows(*opened.db), kFileHistory);
        }
    }
}
