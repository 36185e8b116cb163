// The data file as a user leaves it between two runs of the real program:
// write-protected, moved to another disk and linked back, one header byte
// changed. Real clicks through XTest, then the file read with SQLite: what
// was counted is stored, or the user is told how much was not.
#include "Program/ProgramRun.h"
#include "TestSupport/ImmutableFlag.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

namespace stridelog::test::storefile {
namespace {

// The file made unwritable for this user (mode 0400; the immutable flag for
// the superuser, whom modes do not stop) until lift() or the end of its life.
class FileProtection {
public:
    explicit FileProtection(const QString& path)
        : m_path(path)
    {
        if (::geteuid() != 0) {
            m_done = QFile::setPermissions(path, QFile::ReadOwner);
            return;
        }
        m_done = setImmutable(path, true);
        m_immutable = m_done;
    }
    ~FileProtection() { lift(); }
    bool isDone() const { return m_done; }
    void lift()
    {
        if (!m_done)
            return;
        if (m_immutable)
            setImmutable(m_path, false);
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_done = false;
    }

private:
    QString m_path;
    bool m_done = false;
    bool m_immutable = false;
};

// `count` clicks where no window of the program lies; true once the program
// counts `today` clicks for the day.
bool click(ProgramRun& run, int count, int today)
{
    XTestPointer pointer;
    pointer.moveTo(100, 100);
    for (int i = 0; i < count; ++i)
        pointer.click(1);
    return run.waitForLog(QStringLiteral("today: %1 clicks").arg(today));
}

// One run of the program that makes `clicks` clicks and quits.
void runWithClicks(const ProgramHome& home, int clicks)
{
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    if (clicks > 0) {
        ASSERT_TRUE(click(run, clicks, clicks)) << run.log().toStdString();
    }
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
}

// Folds the write-ahead log the program leaves at quit into the file, as a
// clean close does, so that the file alone holds the history.
void checkpoint(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool saysItCannotSave(const QStringList& alerts)
{
    for (const QString& alert : alerts)
        if (alert.contains(QStringLiteral("can’t save your counts")))
            return true;
    return false;
}

// Write-protected when the program starts, writable a little later: the
// counts held in memory meanwhile reach the file, and the user was told that
// it could not be written.
TEST(ProgramStoreFile, AWriteProtectedFileTakesTheSessionsCountsOnceItCanBeWritten)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    FileProtection protection(home.databasePath());
    if (!protection.isDone())
        GTEST_SKIP() << "this file system cannot write-protect a file";
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_TRUE(saysItCannotSave(home.alerts())) << home.alerts().join(u'\n').toStdString();
        protection.lift();
        ASSERT_TRUE(click(run, 5, 5)) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
        EXPECT_FALSE(run.log().contains(QStringLiteral("quit flush could not store"))) << run.log().toStdString();
    }
    EXPECT_EQ(home.storedCounts().clicks, 5);
}

// Write-protected for good: the quit says how much it could not store, and
// so does the next start.
TEST(ProgramStoreFile, AFileWriteProtectedAllSessionIsToldAtQuitAndAtTheNextStart)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    {
        FileProtection protection(home.databasePath());
        if (!protection.isDone())
            GTEST_SKIP() << "this file system cannot write-protect a file";
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        ASSERT_TRUE(click(run, 5, 5)) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
        EXPECT_TRUE(run.log().contains(QStringLiteral("quit flush could not store"))) << run.log().toStdString();
    }
    EXPECT_EQ(home.storedCounts().clicks, 0);
    QFile::remove(home.alertLog());
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("weren’t saved"))) << alerts.front().toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("5 clicks"))) << alerts.front().toStdString();
}

// The user moved the data file (with SQLite's side files) to another disk
// and linked it back: the history goes on in that file, SQLite's log lies
// beside it, and nothing is said. A link that leads nowhere is refused and
// said.
TEST(ProgramStoreFile, ALinkToTheUsersOwnFileIsFollowedADanglingOneIsTold)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 2));
    const QString disk = home.root() + QStringLiteral("/other-disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString moved = disk + QStringLiteral("/store.sqlite");
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (QFileInfo::exists(home.databasePath() + suffix)) {
            ASSERT_TRUE(QFile::rename(home.databasePath() + suffix, moved + suffix));
        }
    }
    ASSERT_TRUE(QFile::link(moved, home.databasePath()));
    QFile::remove(home.alertLog());
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_TRUE(click(run, 3, 5)) << "the history was not read: " << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    EXPECT_TRUE(home.alerts().isEmpty()) << home.alerts().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(home.databasePath()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home.databasePath() + QStringLiteral("-wal")));
    EXPECT_EQ(home.storedCounts().clicks, 5);

    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::rename(moved + suffix, disk + QStringLiteral("/kept.sqlite") + suffix);
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 1));
    EXPECT_TRUE(saysItCannotSave(home.alerts())) << home.alerts().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(moved)) << "a file was made where the dangling link led";
}

// One byte of the header changed: the schema version reads 2 where the
// tables are of version 3, so every opening would fail its migration. The
// file is repaired and told, and the history and this run's counts are in
// it.
TEST(ProgramStoreFile, AHeaderByteThatFailsEveryOpeningIsRepaired)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 2));
    checkpoint(home.databasePath());
    {
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(63));
        file.write(QByteArray(1, '\x02'));
    }
    QFile::remove(home.alertLog());
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_TRUE(click(run, 3, 5)) << "the history was not kept: " << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("repaired"))) << alerts.front().toStdString();
    EXPECT_EQ(home.storedCounts().clicks, 5);
}

// A write-ahead log damaged after a kill (its first frame flipped, the
// shared-memory index gone): SQLite drops the clicks of the second run's
// last timed write, committed, and the next start says so and keeps the log
// as it was, where it used to say nothing.
TEST(ProgramStoreFile, ADamagedLogThatDropsCommittedClicksIsTold)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 2));
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        // Two timed writes: the first makes the day's backup and folds the
        // log into the file, the second stays in the log; then a kill.
        ASSERT_TRUE(click(run, 3, 5)) << run.log().toStdString();
        ASSERT_TRUE(run.waitUntil([&] { return home.storedCounts().clicks == 5; }, 90'000)) << run.log().toStdString();
        ASSERT_TRUE(click(run, 4, 9)) << run.log().toStdString();
        ASSERT_TRUE(run.waitUntil([&] { return home.storedCounts().clicks == 9; }, 90'000)) << run.log().toStdString();
        run.signal(SIGKILL);
        run.waitForExit();
    }
    const QString wal = home.databasePath() + QStringLiteral("-wal");
    {
        QFile file(wal);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 32 + 24 + 4096) << "the second run's clicks are in the log";
        ASSERT_TRUE(file.seek(32 + 24 + 1000));
        QByteArray bytes = file.read(500);
        for (char& byte : bytes)
            byte = char(~byte);
        ASSERT_TRUE(file.seek(32 + 24 + 1000));
        file.write(bytes);
    }
    const QByteArray damaged = [&] {
        QFile file(wal);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QFile::remove(home.databasePath() + QStringLiteral("-shm"));
    QFile::remove(home.alertLog());
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_TRUE(run.log().contains(QStringLiteral("store.sqlite-wal is damaged"))) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    EXPECT_EQ(home.storedCounts().clicks, 5) << "SQLite replays what still checks";
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    // Told as the log's damage, not the file's: the file itself was sound.
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("The log of Stridelog’s last writes")))
        << alerts.front().toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("counts it held are missing"))) << alerts.front().toStdString();
    const QStringList kept = QDir(home.dataFolder() + QStringLiteral("/Backups"))
                                 .entryList({ QStringLiteral("store.sqlite.corrupt-*-wal") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile copy(home.dataFolder() + QStringLiteral("/Backups/") + kept.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
}

// Write-protected at the start. Five clicks reach the memory when the
// screens go to sleep (the engine writes as sampling ends); the user makes
// the file writable and quits without another click: the five are stored,
// and the next start has nothing to tell.
TEST(ProgramStoreFile, CountsHeldForAProtectedFileReachItWithoutMoreInput)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    FileProtection protection(home.databasePath());
    if (!protection.isDone())
        GTEST_SKIP() << "this file system cannot write-protect a file";
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    ASSERT_TRUE(bus.isConnected() && bus.registerService(saver)) << "no session bus to stand in for the screen saver";
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        ASSERT_TRUE(click(run, 5, 5)) << run.log().toStdString();
        QDBusMessage asleep = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), saver,
            QStringLiteral("ActiveChanged"));
        asleep << true;
        ASSERT_TRUE(bus.send(asleep));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("holding 5 clicks"))) << run.log().toStdString();
        protection.lift();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
        EXPECT_FALSE(run.log().contains(QStringLiteral("quit flush could not store"))) << run.log().toStdString();
    }
    bus.unregisterService(saver);
    EXPECT_EQ(home.storedCounts().clicks, 5);
    QFile::remove(home.alertLog());
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    EXPECT_TRUE(home.alerts().isEmpty()) << home.alerts().join(u'\n').toStdString();
}

// Write-protected for two sessions without a click: nothing was lost, and
// the second start says so by saying nothing of lost counts.
TEST(ProgramStoreFile, AProtectedFileWithoutCountsLosesNothingToTell)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    FileProtection protection(home.databasePath());
    if (!protection.isDone())
        GTEST_SKIP() << "this file system cannot write-protect a file";
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    QFile::remove(home.alertLog());
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    for (const QString& alert : home.alerts())
        EXPECT_FALSE(alert.contains(QStringLiteral("weren’t saved"))) << alert.toStdString();
}

// What stands in the file's place at quit decides what the next start says
// about the counts lost: the real reason, not a guess that fits another.
struct LostCountsCase {
    const char* name;
    void (*prepare)(const ProgramHome& home);
    const char* told; // in the next start's alert
    const char* notTold;
};

void fileOfANewerVersion(const ProgramHome& home)
{
    checkpoint(home.databasePath());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(home.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA user_version = 4", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void folderInItsPlace(const ProgramHome& home)
{
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(home.databasePath() + suffix);
    QDir().mkpath(home.databasePath());
}

class ProgramLostCounts : public ::testing::TestWithParam<LostCountsCase> { };

TEST_P(ProgramLostCounts, TheNextStartSaysWhyTheFileTookNothing)
{
    const LostCountsCase& lost = GetParam();
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    lost.prepare(home);
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 3));
    QFile::remove(home.alertLog());
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    const QStringList alerts = home.alerts();
    const QString unsaved = [&] {
        for (const QString& alert : alerts)
            if (alert.contains(QStringLiteral("weren’t saved")))
                return alert;
        return QString();
    }();
    ASSERT_FALSE(unsaved.isEmpty()) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(unsaved.contains(QStringLiteral("3 clicks"))) << unsaved.toStdString();
    EXPECT_TRUE(unsaved.contains(QString::fromUtf8(lost.told))) << unsaved.toStdString();
    EXPECT_FALSE(unsaved.contains(QString::fromUtf8(lost.notTold))) << unsaved.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reasons, ProgramLostCounts,
    ::testing::Values(LostCountsCase { "NewerVersion", fileOfANewerVersion, "a newer version", "disk may have been full" },
        LostCountsCase { "FolderInItsPlace", folderInItsPlace, "something other than a file", "write-protected" }),
    [](const ::testing::TestParamInfo<LostCountsCase>& info) { return std::string(info.param.name); });

// One header byte changed in a field that has a single valid value: the
// repair sets it right in a copy and keeps the whole history, rather than
// starting from a backup or afresh. So too a magic string further off, or
// the whole header zeroed: the pages after it say what the file is.
struct HeaderByteCase {
    const char* name;
    qint64 at;
    char value;
    int length = 1; // bytes from `at` on set to `value`
};

class ProgramHeaderByte : public ::testing::TestWithParam<HeaderByteCase> { };

TEST_P(ProgramHeaderByte, TheRepairKeepsTheHistory)
{
    const HeaderByteCase& change = GetParam();
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 2));
    checkpoint(home.databasePath());
    {
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(change.at));
        file.write(QByteArray(change.length, change.value));
    }
    QFile::remove(home.alertLog());
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_TRUE(click(run, 3, 5)) << "the history was not kept: " << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("kept everything"))) << alerts.front().toStdString();
    EXPECT_EQ(home.storedCounts().clicks, 5);
}

INSTANTIATE_TEST_SUITE_P(Fields, ProgramHeaderByte,
    ::testing::Values(HeaderByteCase { "MagicString", 0, 'Q' }, HeaderByteCase { "PageSize", 16, '\x20' },
        HeaderByteCase { "PayloadFraction", 21, '\x41' }, HeaderByteCase { "TextEncoding", 59, '\x02' },
        HeaderByteCase { "MagicStringTwoBytes", 0, 'X', 2 }, HeaderByteCase { "MagicStringZeroed", 0, '\0', 16 },
        HeaderByteCase { "HeaderZeroed", 0, '\0', 100 }),
    [](const ::testing::TestParamInfo<HeaderByteCase>& info) { return std::string(info.param.name); });

// A file with nothing readable left and an old backup: the repair restores
// that backup, and the start names its day rather than calling it
// yesterday's.
TEST(ProgramStoreFile, ARestoredBackupIsNamedByItsDay)
{
    ProgramHome home;
    home.finishOnboarding();
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 2));
    checkpoint(home.databasePath());
    const QString backups = QFileInfo(home.databasePath()).absolutePath() + QStringLiteral("/Backups");
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(QFile::copy(home.databasePath(), backups + QStringLiteral("/store-2020-01-01.sqlite")));
    {
        QFile file(home.databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, '\x5A'));
    }
    QFile::remove(home.alertLog());
    ASSERT_NO_FATAL_FAILURE(runWithClicks(home, 0));
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("backup of January 1, 2020"))) << alerts.front().toStdString();
    EXPECT_FALSE(alerts.front().contains(QStringLiteral("yesterday"))) << alerts.front().toStdString();
    EXPECT_EQ(home.storedCounts().clicks, 2);
}

} // namespace
} // namespace stridelog::test::storefile
