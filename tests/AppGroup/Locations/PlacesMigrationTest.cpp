// The files of an earlier build move once to the XDG places: everything
// arrives under the same names, nothing is moved over data already at the
// new place, an earlier instance still running keeps its files, and a move
// that fails at any step leaves both places exactly as they were.
#include "AppGroup/Locations/PlacesMigration.h"

#include "AppGroup/Locations/AppGroupLocations.h"

#include "TestSupport/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Moved = PlacesMigration::Outcome;

// The old data folder lies three levels below this one, so a test that finds this folder gone
// knows that the emptied parents in between went too.
const QString kGroupFolder = QStringLiteral("4QZ7N2K8PD.com.orvoworks.stridelog");

// The default mode of 0644 is wider than the 0600 expected after a move, so files placed with it
// show whether the migration tightened the mode. The mode is set by chmod because the one a new
// file gets depends on the umask.
void placeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

unsigned placeMode(const QString& path)
{
    // As lstat doesn't follow links, a symlink would show its own mode. A path that doesn't exist
    // gives 0.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0;
}

// Every folder and file below a root: its kind, mode and bytes.
QMap<QString, QString> placeTree(const QString& root)
{
    QMap<QString, QString> tree;
    // A missing root and an empty one both give an empty map, and the root's own mode isn't
    // recorded. That is why expectEverythingArrived checks the mode of the roots separately.
    if (!QFileInfo(root).isDir())
        return tree;
    // Hidden entries are included so that a leftover temporary copy, whose name begins with a dot,
    // shows up as a difference between two trees.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString key = QDir(root).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            tree[key] = QStringLiteral("folder %1").arg(placeMode(path), 0, 8);
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // Hex keeps zero bytes and other non-text bytes comparable inside a QString. A file of
            // mode 0644 holding "{}" becomes "file 644 7b7d".
            tree[key] = QStringLiteral("file %1 ").arg(placeMode(path), 0, 8) + QString::fromLatin1(file.readAll().toHex());
        }
    }
    return tree;
}

// The bytes of every file below a root, without modes or lock files.
QMap<QString, QByteArray> placeContents(const QString& root)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Leaving locks out lets file counts be compared whether or not a lock file was moved
        // along or already lay at the new place.
        if (path.endsWith(QLatin1String(".lock")))
            continue;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Keys are relative to the root, so the same file has the same key at the old and the new
        // place as long as its name and subfolder are kept.
        contents[QDir(root).relativeFilePath(path)] = file.readAll();
    }
    return contents;
}

// The real file system, its n-th step made to fail, and moves from the old
// places optionally reported as crossing file systems (so the copy path
// runs on one disk).
class StepFaults final : public FileSystem {
public:
    // Steps are counted from 1, so the default of 0 matches none of them. A run with 0 therefore
    // goes through undisturbed and leaves the number of steps in the counter.
    int failAt = 0;
    int steps = 0;
    // Path prefixes: a move whose source begins with one of them is reported as crossing file
    // systems.
    QStringList crossingFrom;

    bool fileExists(const QString& path) const override { return real.fileExists(path); }
    void createDirectory(const QString& path) override
    {
        step("createDirectory", path);
        real.createDirectory(path);
    }
    void moveItem(const QString& from, const QString& to) override
    {
        // The step is counted before the crossing check, so a refused rename has a number of its
        // own. If the fault falls on it, the migration sees EIO here and not EXDEV.
        step("moveItem", from);
        if (std::any_of(crossingFrom.begin(), crossingFrom.end(), [&](const QString& old) { return from.startsWith(old); }))
            throw FileSystemError(EXDEV, QStringLiteral("moveItem"), from);
        real.moveItem(from, to);
    }
    void copyItem(const QString& from, const QString& to) override
    {
        step("copyItem", to);
        real.copyItem(from, to);
    }
    // Removals aren't counted and don't get a fault, so cleaning up after a failed step works on
    // the real disk. The same holds for the two calls that merely look.
    void removeItem(const QString& path) override { real.removeItem(path); }
    QStringList contentsOfDirectory(const QString& path) const override { return real.contentsOfDirectory(path); }

private:
    void step(const char* operation, const QString& path)
    {
        // The counter keeps rising, so the fault strikes once. With failAt 3, calls 1 and 2 reach
        // the disk, call 3 throws before touching it, and calls from 4 on work again, among them
        // the moves that bring files back.
        if (++steps == failAt)
            throw FileSystemError(EIO, QString::fromLatin1(operation), path);
    }
    DefaultFileSystem real;
};

// A user's home with the files an earlier build left: the data folder (a
// store with its journal files, the widget file, backups, an export), the
// support kit's folder, the settings beside another program's, and the
// widget host's placements.
class EarlierBuildHome {
public:
    // Without an argument the old and the new layout share one temporary folder, and so one file
    // system. A given root holds the old places instead, while the new ones stay in the temporary
    // folder. Nothing but the data home is created until populate is called.
    explicit EarlierBuildHome(QString oldRoot = {})
    {
        const QString root = oldRoot.isEmpty() ? home.path() : oldRoot;
        // The data home stays under the temporary folder even with another old root, because the
        // new data folder is made in it.
        legacy.dataHome = home.file(QStringLiteral("share"));
        legacy.dataFolder = root + QStringLiteral("/share/") + kGroupFolder + QStringLiteral("/Library/Application Support/Stridelog");
        legacy.supportKitFolder = root + QStringLiteral("/share/ORVCoreKit/ORVCoreKit");
        legacy.settingsFolder = root + QStringLiteral("/config/OrvoWorks");
        legacy.widgetPlacementsFile = root + QStringLiteral("/config/stridelog-widgets/placements.json");
        // Made before a test records its trees, so the data home itself doesn't count as a change.
        QDir().mkpath(legacy.dataHome);
        target.data = legacy.dataHome + QStringLiteral("/stridelog");
        target.config = home.file(QStringLiteral("config/stridelog"));
        target.settingsFile = target.config + QStringLiteral("/Stridelog.conf");
        target.windowsFile = target.config + QStringLiteral("/Stridelog-windows.conf");
        target.widgetPlacementsFile = target.config + QStringLiteral("/widget-placements.json");
        // The kit's new folder lies inside the new data folder, though the two old folders were
        // apart. Checks on the contents of the new data folder have to reckon with both.
        target.supportKitFolder = target.data + QStringLiteral("/ORVCoreKit");
        oldRootPath = root;
    }

    void populate()
    {
        const QString data = legacy.dataFolder;
        // The length is given because the literal contains a zero byte, at which the bytes would
        // otherwise end: 15 characters, the zero and 6 more make 22.
        placeFile(data + QStringLiteral("/store.sqlite"), QByteArray("SQLite format 3\0 pages", 22));
        placeFile(data + QStringLiteral("/store.sqlite-wal"), "wal frames");
        placeFile(data + QStringLiteral("/store.sqlite-shm"), "shm");
        // An empty lock file nobody holds; the test of a running instance opens this one and locks
        // it.
        placeFile(data + QStringLiteral("/store.sqlite.lock"), "");
        placeFile(data + QStringLiteral("/widget-snapshot.json"), "{\"language\":\"de\"}");
        placeFile(data + QStringLiteral("/Backups/store-2026-03-14.sqlite"), "backup of the 14th");
        placeFile(data + QStringLiteral("/Export/Stridelog-This Week.csv"), "Date,Distance\n");
        placeFile(legacy.supportKitFolder + QStringLiteral("/consent.json"), "{\"usage\":true}");
        placeFile(legacy.supportKitFolder + QStringLiteral("/CrashGuard/state.json"), "{}");
        placeFile(legacy.settingsFolder + QStringLiteral("/Stridelog.conf"), "[General]\nappLanguage=de\n");
        placeFile(legacy.settingsFolder + QStringLiteral("/Stridelog-windows.conf"), "[General]\nmainWindow.destination=history\n");
        // Another program's file in the same folder means that the settings can't be moved by
        // renaming the whole folder.
        placeFile(legacy.settingsFolder + QStringLiteral("/OtherProgram.conf"), "[General]\nmine=1\n");
        placeFile(legacy.widgetPlacementsFile, "[{\"kind\":\"Stridelog.large\",\"family\":\"large\",\"x\":10,\"y\":20}]");
    }

    QString oldRoot() const { return oldRootPath; }
    // Also serves as the prefixes for StepFaults: each path covers itself and whatever lies below
    // it.
    QStringList oldPlaces() const
    {
        return { legacy.dataFolder, legacy.supportKitFolder, legacy.settingsFolder, legacy.widgetPlacementsFile };
    }
    QString newRoot() const { return home.path(); }
    // Both places, whole.
    std::pair<QMap<QString, QString>, QMap<QString, QString>> trees() const
    {
        // Unless an old root was given, both paths are the same folder, and either map then shows
        // the whole home with the old and new places together.
        return { placeTree(oldRoot()), placeTree(newRoot()) };
    }

    TempDir home;
    LegacyPlaces legacy;
    Places target;

private:
    QString oldRootPath;
};

// The places a run should report when its files stayed behind: the old paths for what that run
// would have moved, and the new paths for the rest.
Places oldPlacesFor(const EarlierBuildHome& home, bool placements)
{
    // Starting from the new places leaves the other side's entries untouched: a run for the
    // application still names the new placements file, and a run for the placements the new data
    // folder and settings.
    Places places = home.target;
    if (placements) {
        places.widgetPlacementsFile = home.legacy.widgetPlacementsFile;
        return places;
    }
    places.data = home.legacy.dataFolder;
    places.supportKitFolder = home.legacy.supportKitFolder;
    places.settingsFile = home.legacy.settingsFolder + QStringLiteral("/Stridelog.conf");
    places.windowsFile = home.legacy.settingsFolder + QStringLiteral("/Stridelog-windows.conf");
    return places;
}

// The two maps must be taken before the migration, since the old folders are gone afterwards.
void expectEverythingArrived(const EarlierBuildHome& home, const QMap<QString, QByteArray>& oldData,
    const QMap<QString, QByteArray>& oldKit)
{
    // An exact count also catches files that shouldn't be there. With a populated home it is 6
    // data files, the lock left out, plus 2 of the kit, so 8 below the new data folder.
    EXPECT_EQ(placeContents(home.target.data).size(), oldData.size() + oldKit.size());
    for (auto it = oldData.begin(); it != oldData.end(); ++it)
        EXPECT_EQ(placeContents(home.target.data).value(it.key()), it.value()) << it.key().toStdString();
    // Compared as whole maps, so a missing, extra or changed file of the kit fails here.
    EXPECT_EQ(placeContents(home.target.supportKitFolder), oldKit);
    EXPECT_EQ(placeContents(home.target.config).value(QStringLiteral("Stridelog.conf")), "[General]\nappLanguage=de\n");
    EXPECT_EQ(placeContents(home.target.config).value(QStringLiteral("Stridelog-windows.conf")),
        "[General]\nmainWindow.destination=history\n");
    // The user's alone: folders 0700, files 0600, whatever they were.
    for (const QString& root : { home.target.data, home.target.config }) {
        EXPECT_EQ(placeMode(root), 0700u);
        // Lock files are part of this tree, unlike the contents above, so they must be 0600 as
        // well.
        const QMap<QString, QString> tree = placeTree(root);
        for (auto it = tree.begin(); it != tree.end(); ++it)
            EXPECT_TRUE(it.value().startsWith(QStringLiteral("folder 700")) || it.value().startsWith(QStringLiteral("file 600")))
                << it.key().toStdString() << " " << it.value().left(12).toStdString();
    }
}

TEST(PlacesMigration, EverythingArrivesUnderTheSameNamesAndTheOldFoldersGo)
{
    EarlierBuildHome home;
    home.populate();
    // Read now, because the move takes these folders away.
    const QMap<QString, QByteArray> oldData = placeContents(home.legacy.dataFolder);
    const QMap<QString, QByteArray> oldKit = placeContents(home.legacy.supportKitFolder);

    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    EXPECT_EQ(report.outcomeOf(QStringLiteral("data")), Moved::moved);
    EXPECT_EQ(report.outcomeOf(QStringLiteral("support kit")), Moved::moved);
    EXPECT_EQ(report.outcomeOf(QStringLiteral("settings")), Moved::moved);
    EXPECT_EQ(report.places, home.target);
    expectEverythingArrived(home, oldData, oldKit);

    // Nothing of the old layout is left but another program's settings and
    // the widget host's placements (the host moves those itself).
    EXPECT_FALSE(QFileInfo::exists(home.legacy.dataHome + u'/' + kGroupFolder));
    // The kit's old folder sits in an outer folder of the same name; the outer one must go as
    // well.
    EXPECT_FALSE(QFileInfo::exists(home.legacy.dataHome + QStringLiteral("/ORVCoreKit")));
    EXPECT_EQ(QDir(home.legacy.settingsFolder).entryList(QDir::Files), QStringList { QStringLiteral("OtherProgram.conf") });
    EXPECT_TRUE(QFileInfo::exists(home.legacy.widgetPlacementsFile));

    // Once: the next start finds nothing to move.
    const auto before = home.trees();
    // A new object stands for the next start, with nothing remembered from the first run but what
    // is on the disk.
    const PlacesMigration::Report again = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    // The other program's settings still lie in the old folder, yet they don't make the settings a
    // group with something to move.
    for (const PlacesMigration::Group& group : again.groups)
        EXPECT_EQ(group.outcome, Moved::nothingToMove) << group.name.toStdString();
    EXPECT_EQ(home.trees(), before);
}

// Here the single placements file changes both folder and name, from placements.json to
// widget-placements.json, while the application's groups aren't part of the run.
TEST(PlacesMigration, TheWidgetHostMovesItsPlacementsBesideTheSettings)
{
    EarlierBuildHome home;
    home.populate();
    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveWidgetPlacements();
    // An ASSERT, because the outcome looked up next has a meaning only if the group is there.
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.outcomeOf(QStringLiteral("widget placements")), Moved::moved);
    EXPECT_EQ(report.places.widgetPlacementsFile, home.target.widgetPlacementsFile);
    EXPECT_EQ(placeContents(home.target.config).value(QStringLiteral("widget-placements.json")),
        "[{\"kind\":\"Stridelog.large\",\"family\":\"large\",\"x\":10,\"y\":20}]");
    EXPECT_EQ(placeMode(home.target.widgetPlacementsFile), 0600u);
    // The folder that held the placements goes too once it is empty.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(home.legacy.widgetPlacementsFile).absolutePath()));
    // The application's files are not the host's to move.
    EXPECT_TRUE(QFileInfo::exists(home.legacy.dataFolder + QStringLiteral("/store.sqlite")));
}

TEST(PlacesMigration, WithoutAnOldPlaceNothingIsTouched)
{
    // The home isn't populated, so it holds just the empty data home.
    EarlierBuildHome home;
    const auto before = home.trees();
    for (const bool placements : { false, true }) {
        PlacesMigration migration(home.target, home.legacy);
        const PlacesMigration::Report report = placements ? migration.moveWidgetPlacements() : migration.moveApplicationFiles();
        for (const PlacesMigration::Group& group : report.groups)
            EXPECT_EQ(group.outcome, Moved::nothingToMove) << group.name.toStdString();
        // Having nothing to move counts as being at the new places, so a first start on a fresh
        // home uses them.
        EXPECT_EQ(report.places, home.target);
    }
    EXPECT_EQ(home.trees(), before);
    EXPECT_FALSE(QFileInfo::exists(home.target.data)) << "no folder made for nothing";
}

TEST(PlacesMigration, DataAlreadyAtTheNewPlaceIsNeverMovedOver)
{
    EarlierBuildHome home;
    home.populate();
    // One file with content at the new place is enough to hold back the whole data group, even
    // though the backups and the export have no counterpart there.
    placeFile(home.target.data + QStringLiteral("/store.sqlite"), "newer store", 0600);
    placeFile(home.target.settingsFile, "[General]\nappLanguage=fr\n", 0600);
    // Trees instead of contents, so that a changed mode or a vanished lock file in the old folders
    // is noticed too.
    const QMap<QString, QString> oldData = placeTree(home.legacy.dataFolder);
    const QMap<QString, QString> oldSettings = placeTree(home.legacy.settingsFolder);

    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    EXPECT_EQ(report.outcomeOf(QStringLiteral("data")), Moved::leftAlone);
    EXPECT_EQ(report.outcomeOf(QStringLiteral("settings")), Moved::leftAlone);
    // The kit's folder had no copy at the new place: it moves.
    EXPECT_EQ(report.outcomeOf(QStringLiteral("support kit")), Moved::moved);
    // The run works with the data at the new place, although older files remain at the old one.
    EXPECT_EQ(report.places, home.target);
    EXPECT_EQ(placeTree(home.legacy.dataFolder), oldData);
    EXPECT_EQ(placeTree(home.legacy.settingsFolder), oldSettings);
    EXPECT_EQ(placeContents(home.target.data).value(QStringLiteral("store.sqlite")), "newer store");
    EXPECT_EQ(placeContents(home.target.config).value(QStringLiteral("Stridelog.conf")), "[General]\nappLanguage=fr\n");
    // The windows file had no counterpart at the new place and could have been moved alone; that
    // would have split the settings between two folders.
    EXPECT_FALSE(QFileInfo::exists(home.target.windowsFile)) << "a group moves whole or not at all";
}

TEST(PlacesMigration, ANewPlaceWithOnlyEmptyFoldersAndALockTakesTheFilesIn)
{
    EarlierBuildHome home;
    home.populate();
    // Empty folders hold no data and don't block the move. They are made with whatever mode the
    // umask leaves, yet expectEverythingArrived wants 0700 for them afterwards.
    QDir().mkpath(home.target.data + QStringLiteral("/Backups"));
    QDir().mkpath(home.target.data + QStringLiteral("/Export"));
    // An empty lock file doesn't count as data either, so the new place is still free to take the
    // old store.
    placeFile(home.target.data + QStringLiteral("/store.sqlite.lock"), "", 0600);
    const QMap<QString, QByteArray> oldData = placeContents(home.legacy.dataFolder);
    const QMap<QString, QByteArray> oldKit = placeContents(home.legacy.supportKitFolder);

    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    EXPECT_EQ(report.outcomeOf(QStringLiteral("data")), Moved::moved);
    expectEverythingArrived(home, oldData, oldKit);
    EXPECT_FALSE(QFileInfo::exists(home.legacy.dataHome + u'/' + kGroupFolder));
}

// An earlier build still running holds its store's lock: its files stay,
// and this run uses them where they are (its launch then meets the other
// instance).
TEST(PlacesMigration, AnEarlierInstanceOnTheOldStoreKeepsEverythingWhereItIs)
{
    EarlierBuildHome home;
    home.populate();
    // Opening for reading is enough, as flock doesn't ask for write access.
    const int held = ::open(QFile::encodeName(home.legacy.dataFolder + QStringLiteral("/store.sqlite.lock")).constData(),
        O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description, not to the process. The migration opening the
    // same file gets a description of its own and meets this lock, so one process can play both
    // instances. The lock lasts until the descriptor is closed, which must come after the
    // migration has run.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto before = home.trees();

    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    ::close(held);
    EXPECT_EQ(report.outcomeOf(QStringLiteral("data")), Moved::inUse);
    // The settings folder has no lock of its own; the lock on the store keeps the settings back as
    // well, so the earlier instance doesn't lose them while it runs.
    EXPECT_EQ(report.outcomeOf(QStringLiteral("settings")), Moved::inUse);
    EXPECT_EQ(report.places, oldPlacesFor(home, false));
    EXPECT_EQ(home.trees(), before);
}

// The move fails at each of its steps in turn, on one file system and with
// every move crossing file systems (copies under temporary names): both
// places are as they were, to the byte and the mode, and the run uses the
// old places. Past the last step everything arrives.
TEST(PlacesMigration, AFailureAtAnyStepLeavesBothPlacesAsTheyWere)
{
    // Four combinations are run: renames that work or are refused as crossing, each for the
    // application's files and for the widget placements.
    for (const bool crossing : { false, true }) {
        for (const bool placements : { false, true }) {
            int stepCount = 0;
            {
                // A first run without a fault counts the steps of this combination and shows that
                // it succeeds. The later homes are populated alike, so the count holds for them
                // too.
                EarlierBuildHome home;
                home.populate();
                // The test keeps its own pointer to the faults so that it can read the counter
                // after the migration has used them.
                auto faults = std::make_shared<StepFaults>();
                if (crossing)
                    faults->crossingFrom = home.oldPlaces();
                PlacesMigration migration(home.target, home.legacy, faults);
                const PlacesMigration::Report report = placements ? migration.moveWidgetPlacements() : migration.moveApplicationFiles();
                EXPECT_EQ(report.places, home.target);
                stepCount = faults->steps;
            }
            // Guards the loop below: with a count of 0 it would test nothing and still pass. The
            // application moves several groups and so must need more steps than the one placements
            // file.
            ASSERT_GT(stepCount, placements ? 1 : 4);
            for (int failAt = 1; failAt <= stepCount; ++failAt) {
                SCOPED_TRACE(testing::Message() << (crossing ? "crossing" : "one file system")
                                                << (placements ? ", placements" : ", application") << ", step " << failAt);
                // A fresh home for each failing step, so that no failure builds on what an earlier
                // one left.
                EarlierBuildHome home;
                home.populate();
                // Taken after populating and before the move, as the state that the undoing has to
                // restore.
                const auto before = home.trees();
                auto faults = std::make_shared<StepFaults>();
                faults->failAt = failAt;
                if (crossing)
                    faults->crossingFrom = home.oldPlaces();
                PlacesMigration migration(home.target, home.legacy, faults);
                const PlacesMigration::Report report = placements ? migration.moveWidgetPlacements() : migration.moveApplicationFiles();
                // Groups that had already moved when the fault came are reported as failed too,
                // because they were brought back.
                for (const PlacesMigration::Group& group : report.groups)
                    EXPECT_EQ(group.outcome, Moved::failed) << group.name.toStdString();
                // The reported paths must match what is on the disk: after the undoing the files
                // lie at the old places, so the run has to look for them there.
                EXPECT_EQ(report.places, oldPlacesFor(home, placements));
                const auto after = home.trees();
                EXPECT_EQ(after.first, before.first);
                EXPECT_EQ(after.second, before.second);
            }
        }
    }
}

// A file the system will not move (immutable to everyone, root included;
// a folder without write permission for anyone else) stops the move half
// way, after the data and the kit's folder went: both come back.
TEST(PlacesMigration, AnUnmovableFileHalfWayBringsBackWhatMoved)
{
    EarlierBuildHome home;
    home.populate();
    // One of the two settings files is blocked, which leaves the data and the kit free to move
    // before the failure.
    const QString stuck = home.legacy.settingsFolder + QStringLiteral("/Stridelog-windows.conf");
    bool immutable = false;
    // Permission bits don't stop root, so root needs the immutable flag. For another user a folder
    // without write permission is enough, since renaming a file out of it changes the folder.
    if (::geteuid() == 0) {
        const int fd = ::open(QFile::encodeName(stuck).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        // The current flags are read first, so that setting the new one keeps the others.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        if (!immutable)
            GTEST_SKIP() << "running as root on a file system without the immutable flag";
    } else {
        ::chmod(QFile::encodeName(home.legacy.settingsFolder).constData(), 0500);
    }
    // Recorded after the block is in place: without root the settings folder now has mode 0500,
    // and a tree taken earlier would differ by that mode alone.
    const auto before = home.trees();

    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    // Taken before the block is lifted, for the same reason. The checks wait until the flag or
    // mode has been restored, as the temporary folder couldn't be removed with an immutable file
    // in it.
    const auto after = home.trees();
    if (immutable) {
        const int fd = ::open(QFile::encodeName(stuck).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        // Clears this one bit and leaves the other flags as they were read.
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
    } else {
        ::chmod(QFile::encodeName(home.legacy.settingsFolder).constData(), 0700);
    }
    // Nothing blocked the data itself; it counts as failed because the settings could not follow.
    EXPECT_EQ(report.outcomeOf(QStringLiteral("data")), Moved::failed);
    EXPECT_EQ(report.outcomeOf(QStringLiteral("settings")), Moved::failed);
    EXPECT_EQ(report.places, oldPlacesFor(home, false));
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, before.second);
}

// The old places on another file system (a memory-backed one) than the new:
// every entry is copied, flushed and renamed into place, and the originals
// go afterwards.
TEST(PlacesMigration, AcrossFileSystemsEverythingArrivesAndTheOriginalsGo)
{
    struct stat shm {};
    struct stat tmp {};
    // Exists just to learn on which device temporary folders are made.
    TempDir probe;
    // Equal device numbers would mean that a plain rename works, and the copying would go
    // untested.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(probe.path()).constData(), &tmp) != 0
        || shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to move from";
    QTemporaryDir oldRoot(QStringLiteral("/dev/shm/places-XXXXXX"));
    ASSERT_TRUE(oldRoot.isValid());
    // The old places now lie in shared memory, the new ones and the data home in the temporary
    // folder, so a rename between them fails with a real EXDEV instead of one from StepFaults.
    EarlierBuildHome home(oldRoot.path());
    home.populate();
    // What a copy cut short by a crash left behind.
    placeFile(home.legacy.dataHome + QStringLiteral("/.stridelog-move-stale/store.sqlite"), "half a store");
    // The stale copy made just above lies in the data home, outside the old data folder, so it
    // isn't among the files expected to arrive; the end of the test checks that it was cleared
    // away.
    const QMap<QString, QByteArray> oldData = placeContents(home.legacy.dataFolder);
    const QMap<QString, QByteArray> oldKit = placeContents(home.legacy.supportKitFolder);

    const PlacesMigration::Report report = PlacesMigration(home.target, home.legacy).moveApplicationFiles();
    EXPECT_EQ(report.outcomeOf(QStringLiteral("data")), Moved::moved);
    EXPECT_EQ(report.places, home.target);
    expectEverythingArrived(home, oldData, oldKit);
    EXPECT_FALSE(QFileInfo::exists(home.legacy.dataFolder));
    EXPECT_FALSE(QFileInfo::exists(home.legacy.supportKitFolder));
    // No temporary copy is left beside the new places.
    for (const QString& name : QDir(home.legacy.dataHome).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(QLatin1String(".stridelog-move-"))) << name.toStdString();
}

// Checks the paths as text; the folders named here need not exist.
TEST(LegacyPlaces, FollowTheEnvironmentAsEarlierBuildsDid)
{
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", "/d");
    // The trailing slash is deliberate input: the paths expected below have a single slash after
    // "/c".
    qputenv("XDG_CONFIG_HOME", "/c/");
    const LegacyPlaces legacy = LegacyPlaces::fromEnvironment(QStringLiteral("ABCDE12345.group"));
    EXPECT_EQ(legacy.dataHome, QStringLiteral("/d"));
    // The group's identifier is a folder name directly below the data home, with the fixed path
    // after it.
    EXPECT_EQ(legacy.dataFolder, QStringLiteral("/d/ABCDE12345.group/Library/Application Support/Stridelog"));
    EXPECT_EQ(legacy.supportKitFolder, QStringLiteral("/d/ORVCoreKit/ORVCoreKit"));
    EXPECT_EQ(legacy.settingsFolder, QStringLiteral("/c/OrvoWorks"));
    EXPECT_EQ(legacy.widgetPlacementsFile, QStringLiteral("/c/stridelog-widgets/placements.json"));
    // As a folder name, ".." would lead out of the data home; the data folder is left empty
    // instead of pointing there.
    EXPECT_TRUE(LegacyPlaces::fromEnvironment(QStringLiteral("..")).dataFolder.isEmpty());
    // Read while the same variables are set, so the old and new layouts are compared for one
    // environment.
    const Places places = Places::fromEnvironment();
    EXPECT_EQ(places.data, QStringLiteral("/d/stridelog"));
    EXPECT_EQ(places.settingsFile, QStringLiteral("/c/stridelog/Stridelog.conf"));
    EXPECT_EQ(places.widgetPlacementsFile, QStringLiteral("/c/stridelog/widget-placements.json"));
    EXPECT_EQ(places.supportKitFolder, QStringLiteral("/d/stridelog/ORVCoreKit"));
    // The checks above are EXPECTs, so a failing one doesn't end the test before the variables are
    // put back for the tests that follow.
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace

// A run that could not move an earlier build's files adopts the old places:
// the data folder is then found there, and the environment again once the
// adoption ends.
TEST(LegacyPlaces, AdoptedPlacesAreWhereTheDataFolderIsFound)
{
    // Starting from the environment's places and changing one field leaves the rest as it would be
    // without an adoption.
    Places places = Places::fromEnvironment();
    places.data = QStringLiteral("/earlier/Library/Application Support/Stridelog");
    // Adoption holds for the whole process, not for one object, so it has to be ended before the
    // test does, or later tests would find these places.
    Places::adopt(places);
    const AppGroupLocations locations(QStringLiteral("ABCDE12345.x"), QStringLiteral("com.example.app"));
    // The folder comes from the adopted places with a slash added; neither identifier given to the
    // constructor appears in it.
    EXPECT_EQ(locations.storeDirectory(), QStringLiteral("/earlier/Library/Application Support/Stridelog/"));
    EXPECT_EQ(Places::current(), places);
    Places::adopt(std::nullopt);
    EXPECT_EQ(Places::current(), Places::fromEnvironment());
    // The same object, built during the adoption, now gives the other path, so the folder is
    // looked up when asked for and not kept from construction.
    EXPECT_EQ(locations.storeDirectory(), Places::fromEnvironment().data + u'/');
}
