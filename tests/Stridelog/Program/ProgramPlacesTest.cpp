// The program keeps its files where a Linux user looks ($XDG_DATA_HOME and
// $XDG_CONFIG_HOME, "stridelog" in each), and a user who ran an earlier build
// keeps everything: its store (written by the store's own code), backups,
// widget file and settings move at the first start and the program reads
// them there.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "TestSupport/StoreRows.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>


using namespace stridelog;
using namespace stridelog::test;

namespace {

const QString kEarlierGroupFolder = QStringLiteral("4QZ7N2K8PD.com.orvoworks.stridelog");

QString earlierDataFolder(const ProgramHome& home)
{
    return home.dataHome() + u'/' + kEarlierGroupFolder + QStringLiteral("/Library/Application Support/Stridelog");
}

QString configHome(const ProgramHome& home) { return home.root() + QStringLiteral("/home/.config"); }

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString installIdIn(const QString& database)
{
    QString id;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'install_id'", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            id = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return id;
}

// The titles of the windows on the test's display.
QStringList xWindowNames()
{
    return ScreenWindows().titles();
}

unsigned modeOfPath(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0;
}

struct EarlierStore {
    QString installId;
    QString backupName;
};

// A store in the earlier build's data folder, written through the store
// itself: two days ago's hour, and the backup a new day writes.
EarlierStore writeEarlierStore(const QString& folder, double metres, int64_t clicks)
{
    OdometerStore::Configuration configuration;
    configuration.directory = folder;
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<SystemTime>();
    configuration.calendar = Calendar::gregorian(TimeZone::utc());
    configuration.appVersion = QStringLiteral("1.0 (1)");
    std::unique_ptr<OdometerStore> store = OdometerStore::create(std::move(configuration));
    const Instant twoDaysAgo = Instant::fromUnix(double(QDateTime::currentSecsSinceEpoch() - 2 * 86400));
    StoreDelta delta;
    delta.buckets = { storedBucket(LocalHour::containing(twoDaysAgo, utcCalendar()), kA, metres, clicks) };
    QCoro::waitFor(store->apply(delta, ApplyReason::periodic));
    const DayKey today(Instant::fromUnix(double(QDateTime::currentSecsSinceEpoch())), utcCalendar());
    QCoro::waitFor(store->writeDailyBackup(today));
    EarlierStore written;
    written.installId = QCoro::waitFor(store->installID()).toString(QUuid::WithoutBraces);
    QCoro::waitFor(store->close());
    const QStringList backups = QDir(folder + QStringLiteral("/Backups")).entryList(QDir::Files);
    written.backupName = backups.value(0);
    return written;
}

TEST(ProgramPlacesTest, AnEarlierBuildsFilesMoveAtTheFirstStartAndAreRead)
{
    ProgramHome home;
    const QString oldData = earlierDataFolder(home);
    const EarlierStore earlier = writeEarlierStore(oldData, 1234.5, 42);
    ASSERT_FALSE(earlier.backupName.isEmpty());
    ASSERT_EQ(installIdIn(oldData + QStringLiteral("/store.sqlite")).toLower(), earlier.installId.toLower());
    writeText(oldData + QStringLiteral("/widget-snapshot.json"), "{}");
    writeText(configHome(home) + QStringLiteral("/OrvoWorks/Stridelog.conf"), "[General]\nappLanguage=de\nhasLaunchedBefore=true\n");
    writeText(configHome(home) + QStringLiteral("/OrvoWorks/Stridelog-windows.conf"), "[General]\nmainWindow.destination=history\n");
    const QByteArray backupBytes = readText(oldData + QStringLiteral("/Backups/") + earlier.backupName);

    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("the data of an earlier build moved"))) << run.log().toStdString();
    // Both settings files were read at the new place: a second start shows
    // the main window where the window file says it was (History), in the
    // language of the settings ("Verlauf").
    ProgramRun show(home);
    EXPECT_EQ(show.waitForExit(), 0) << show.log().toStdString();
    EXPECT_TRUE(run.waitUntil([] { return xWindowNames().contains(QStringLiteral("Verlauf — Stridelog")); }))
        << xWindowNames().join(QLatin1Char(',')).toStdString();
    const QString newData = home.dataHome() + QStringLiteral("/stridelog");
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    // The same store, continued: its install identifier and its rows.
    EXPECT_EQ(home.databasePath(), newData + QStringLiteral("/store.sqlite"));
    EXPECT_EQ(installIdIn(home.databasePath()).toLower(), earlier.installId.toLower());
    const StoredCounts stored = home.storedCounts();
    EXPECT_GE(stored.distanceM, 1234.5);
    EXPECT_GE(stored.clicks, 42);
    EXPECT_EQ(readText(newData + QStringLiteral("/Backups/") + earlier.backupName), backupBytes);
    EXPECT_EQ(readText(configHome(home) + QStringLiteral("/stridelog/Stridelog-windows.conf")),
        "[General]\nmainWindow.destination=history\n");
    EXPECT_TRUE(readText(configHome(home) + QStringLiteral("/stridelog/Stridelog.conf")).contains("appLanguage=de"));

    // Nothing of the earlier layout is left, and everything is the user's alone.
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + u'/' + kEarlierGroupFolder));
    EXPECT_FALSE(QFileInfo::exists(configHome(home) + QStringLiteral("/OrvoWorks")));
    for (const QString& root : QStringList { newData, configHome(home) + QStringLiteral("/stridelog") }) {
        EXPECT_EQ(modeOfPath(root), 0700u) << root.toStdString();
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_EQ(modeOfPath(path), QFileInfo(path).isDir() ? 0700u : 0600u) << path.toStdString();
        }
    }
}

// A fresh home: everything goes to the XDG places, nothing anywhere else.
TEST(ProgramPlacesTest, AFreshHomeGetsOnlyTheXdgPlaces)
{
    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    for (const QString& file : home.files()) {
        EXPECT_TRUE(file.startsWith(QStringLiteral("home/.local/share/stridelog/"))
            || file.startsWith(QStringLiteral("home/.config/stridelog/")) || file.startsWith(QStringLiteral("run/stridelog/"))
            || file.startsWith(QStringLiteral("home/.config/autostart/")) || file.startsWith(QStringLiteral("home/.local/state/"))
            || file == QStringLiteral("alerts.jsonl"))
            << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(home.databasePath()));
}

// A fresh home under any mask: every path the program makes below the home
// and the runtime folder is the user's alone, the folders above its own
// (~/.config, ~/.local, ~/.local/share, ~/.cache) included: folders 0700,
// files 0600, sockets without a bit for anyone else.
struct MaskRow {
    const char* name;
    mode_t mask;
};

void PrintTo(const MaskRow& row, std::ostream* os) { *os << row.name; }

class ProgramPrivatePaths : public ::testing::TestWithParam<MaskRow> { };

TEST_P(ProgramPrivatePaths, EveryPathTheProgramMakesIsTheUsersAlone)
{
    ProgramHome home;
    ASSERT_FALSE(QFileInfo::exists(configHome(home)));
    const mode_t previous = ::umask(GetParam().mask);
    {
        ProgramRun run(home);
        const bool launched = run.waitForLog(QStringLiteral("launched"));
        run.signal(SIGTERM);
        const std::optional<int> exit = run.waitForExit();
        ::umask(previous);
        ASSERT_TRUE(launched) << run.log().toStdString();
        EXPECT_EQ(exit, 0) << run.log().toStdString();
    }

    int seen = 0;
    for (const QString& root : QStringList { home.root() + QStringLiteral("/home"), home.runtimeDir() }) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
            const unsigned mode = unsigned(info.st_mode & 07777);
            if (S_ISDIR(info.st_mode))
                EXPECT_EQ(mode, 0700u) << path.toStdString();
            else if (S_ISREG(info.st_mode))
                EXPECT_EQ(mode, 0600u) << path.toStdString();
            else
                EXPECT_EQ(mode & 077, 0u) << path.toStdString();
            ++seen;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(configHome(home) + QStringLiteral("/stridelog/Stridelog.conf")));
    EXPECT_TRUE(QFileInfo::exists(home.databasePath()));
    EXPECT_GE(seen, 8);
}

INSTANTIATE_TEST_SUITE_P(Masks, ProgramPrivatePaths,
    ::testing::Values(MaskRow { "none", 0 }, MaskRow { "usual", 022 }, MaskRow { "strict", 077 }),
    [](const ::testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.name); });

} // namespace
