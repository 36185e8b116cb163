/*
 * Moves the files of an earlier build from their old places to the new ones and reports which
 * places this run should use. A run first plans each group without touching anything, then takes a
 * lock on the data home, plans again and hands the entries to a Mover that records every step. The
 * moves of all groups in a run succeed together or are rolled back together, and only after the
 * commit are modes tightened and empty old folders removed. A group that failed or is in use has
 * its places switched back to the old ones; one left alone because of a clash keeps the new ones.
 */
#include "AppGroup/Locations/PlacesMigration.h"

#include "AppGroup/Locations/AppBundleConfig.h"
#include "Platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace stridelog {

namespace {

// These names serve twice: they fill the log sentences, and they are the keys that
// Report::outcomeOf() compares.
const QString kDataGroup = QStringLiteral("data");
const QString kKitGroup = QStringLiteral("support kit");
const QString kSettingsGroup = QStringLiteral("settings");
const QString kPlacementsGroup = QStringLiteral("widget placements");

// The name a copy across file systems has until it is complete.
constexpr const char* kTemporaryPrefix = ".stridelog-move-";

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

struct Status {
    bool exists = false;
    bool folder = false;
};

Status statusOf(const QString& path)
{
    // lstat looks at a link itself, so a symbolic link to a folder exists but is no folder: the
    // walks below never enter it. Any failure of the call, not just a missing entry, reads as not
    // existing.
    struct stat info {};
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return {};
    return { true, S_ISDIR(info.st_mode) };
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a", and "/a" has its slash at index 0 and gives "/". A path without a slash
    // also gives "/", so climbing from parent to parent always ends there.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool isLockFileName(const QString& name) { return name.endsWith(QLatin1String(".lock")); }

// Any entry that is neither a folder nor a lock file, below the folder; the
// names in `ignoredAtTop` belong to another group. A folder that cannot be
// listed counts as holding data: nothing is moved onto it.
bool holdsData(const FileSystem& files, const QString& folder, const QStringList& ignoredAtTop = {})
{
    QStringList names;
    try {
        names = files.contentsOfDirectory(folder);
    } catch (const FileSystemError&) {
        return true;
    }
    for (const QString& name : names) {
        if (ignoredAtTop.contains(name))
            continue;
        const QString path = joinPath(folder, name);
        // The recursive call passes no ignored names, so they count at the top level only. Nested
        // folders that are empty or hold nothing but lock files are not data.
        if (statusOf(path).folder) {
            if (holdsData(files, path))
                return true;
        } else if (!isLockFileName(name)) {
            return true;
        }
    }
    return false;
}

// Lock files are unlinked and empty folders removed, bottom up; anything
// else stays, and with it the folders above it.
bool removeEmptyTree(const QString& folder)
{
    const QByteArray path = nativePath(folder);
    // One entry that must stay does not end the loop; the rest of the tree is still cleaned as far
    // as possible.
    bool empty = true;
    QStringList names;
    try {
        names = DefaultFileSystem().contentsOfDirectory(folder);
    } catch (const FileSystemError&) {
        return false;
    }
    for (const QString& name : names) {
        const QString child = joinPath(folder, name);
        // The recursive call stands before "&& empty" so that it runs even when an earlier entry
        // had to stay.
        if (statusOf(child).folder)
            empty = removeEmptyTree(child) && empty;
        else if (!isLockFileName(name) || ::unlink(nativePath(child).constData()) != 0)
            empty = false;
    }
    // rmdir refuses a folder with entries, so a file that appears after the listing is not lost.
    return empty && ::rmdir(path.constData()) == 0;
}

// The empty folders above a moved folder, `levels` of them at most.
void removeEmptyParents(QString folder, int levels)
{
    // rmdir succeeds on empty folders only, which makes it the test as well as the removal. The
    // first refusal ends the climb, since the folders above then have contents too.
    for (int level = 0; level < levels; ++level) {
        folder = parentOf(folder);
        if (::rmdir(nativePath(folder).constData()) != 0)
            return;
    }
}

int privateMode(const char* path, const struct stat* info, int type, struct FTW*)
{
    // Symbolic links and special files match neither branch and keep their modes; chmod on a link
    // would change its target instead. A chmod that fails is ignored.
    if (type == FTW_D || type == FTW_DP)
        ::chmod(path, 0700);
    else if (type == FTW_F && S_ISREG(info->st_mode))
        ::chmod(path, 0600);
    // Zero tells nftw to go on; any other value would end the walk.
    return 0;
}

// FTW_PHYS reports symbolic links without following them, so nothing outside the tree is changed.
// At most 16 descriptors are used by the walk, and a path to a single file works too.
void makeTreePrivate(const QString& path)
{
    ::nftw(nativePath(path).constData(), privateMode, 16, FTW_PHYS);
}

// An exclusive flock held until destruction.
class HeldLock {
public:
    HeldLock() = default;
    explicit HeldLock(int fd)
        : m_fd(fd)
    {
    }
    // The source gives up its descriptor, so a vector that grows and moves its elements does not
    // release their locks.
    HeldLock(HeldLock&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    HeldLock& operator=(HeldLock&& other) noexcept
    {
        if (this != &other) {
            // Closing the descriptor releases the lock held so far before the other one is taken
            // over.
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

// Waits for the lock on a folder (the data home all migrations share).
std::optional<HeldLock> lockFolder(const QString& folder)
{
    // flock needs no write access, so a folder can be opened read-only and locked. O_CLOEXEC keeps
    // programs started meanwhile from inheriting the descriptor and with it the lock.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    while (::flock(fd, LOCK_EX) != 0) {
        // A signal can interrupt the wait, which is then resumed; other errors give up, and the
        // caller treats that as having no lock.
        if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    return HeldLock(fd);
}

// The lock of a store at the old place, taken without waiting; nothing when
// another process holds it (an earlier build still running on it).
enum class OldLock { taken, heldElsewhere, absent };
OldLock takeOldLock(const QString& path, std::vector<HeldLock>& held)
{
    // There is no O_CREAT, so probing never makes a lock file, and O_NOFOLLOW refuses a symbolic
    // link at that name.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return OldLock::absent;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved because close() may overwrite it.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? OldLock::heldElsewhere : OldLock::absent;
    }
    // The lock goes to the caller's list, so it lasts as long as that list and not just this call.
    held.emplace_back(fd);
    return OldLock::taken;
}

// The steps made so far, undone in reverse order when a later one fails.
class Mover {
public:
    explicit Mover(FileSystem& files)
        : m_files(files)
    {
    }

    void move(const QString& from, const QString& to)
    {
        // Runs outside the try block, so a folder that cannot be made fails the move at once;
        // those already made are recorded and will be rolled back.
        ensureFolder(parentOf(to));
        try {
            m_files.moveItem(from, to);
            // A step is recorded only once it has succeeded, so a rollback never touches an entry
            // that did not arrive.
            m_steps.push_back({ Step::Kind::renamed, from, to });
        } catch (const FileSystemError& error) {
            // EXDEV means that the two paths lie on different file systems, where a rename is
            // impossible; this one error leads to a copy, and others go to the caller.
            if (error.errorNumber() != EXDEV)
                throw;
            copyAcross(from, to);
        }
    }

    // Undoes every step; false when one could not be undone.
    bool rollBack()
    {
        bool complete = true;
        // Order matters: after creating "/new" and renaming "/old/a" to "/new/a", the file must go
        // back first, or rmdir would find "/new" occupied.
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
            try {
                switch (step->kind) {
                case Step::Kind::createdFolder:
                    if (::rmdir(nativePath(step->to).constData()) != 0)
                        throw FileSystemError(errno, QStringLiteral("removeFolder"), step->to);
                    break;
                case Step::Kind::renamed:
                    m_files.moveItem(step->to, step->from);
                    break;
                case Step::Kind::copied:
                    // The original of a copy stays in place until commit(), so dropping the copy
                    // is enough to undo it.
                    m_files.removeItem(step->to);
                    break;
                }
            } catch (const FileSystemError& error) {
                // A step that cannot be undone is logged and the loop goes on, so as many files as
                // possible return.
                complete = false;
                qCCritical(log::platform, "places: a move could not be undone: %s (%s)",
                    qUtf8Printable(error.operation()), qUtf8Printable(error.publicDescription()));
            }
        }
        m_steps.clear();
        syncFolders();
        return complete;
    }

    // Everything arrived: the new entries are flushed to the disk first,
    // then the originals of copies go.
    void commit()
    {
        syncFolders();
        for (const Step& step : m_steps) {
            // Renamed entries and created folders need nothing more; only a copy still has its
            // original.
            if (step.kind != Step::Kind::copied)
                continue;
            try {
                m_files.removeItem(step.from);
            } catch (const FileSystemError& error) {
                // The data has already arrived, so a leftover original is a warning and not a
                // failure of the move.
                qCWarning(log::platform, "places: a copied original could not be removed: %s",
                    qUtf8Printable(error.publicDescription()));
            }
        }
        // Must come before the steps are cleared, because the folders to flush are worked out from
        // them.
        syncFolders();
        m_steps.clear();
    }

private:
    struct Step {
        enum class Kind { createdFolder, renamed, copied };
        Kind kind;
        // Empty for a created folder, which has no source.
        QString from;
        QString to;
    };

    void ensureFolder(const QString& folder)
    {
        if (statusOf(folder).exists)
            return;
        // Climbs to the first existing ancestor and creates one level at a time. createDirectory()
        // could make all parents in one call, but then the rollback would know only the last of
        // them.
        ensureFolder(parentOf(folder));
        m_files.createDirectory(folder);
        m_steps.push_back({ Step::Kind::createdFolder, QString(), folder });
    }

    void copyTree(const QString& from, const QString& to)
    {
        // A symbolic link is not a folder here, so it goes to copyItem(), which takes regular
        // files only; a tree with a link in it therefore does not cross file systems.
        if (!statusOf(from).folder) {
            m_files.copyItem(from, to); // regular files only; flushed
            return;
        }
        m_files.createDirectory(to);
        for (const QString& name : m_files.contentsOfDirectory(from))
            copyTree(joinPath(from, name), joinPath(to, name));
        // The folder is flushed after its contents, when all its entries exist.
        syncPath(to);
    }

    void copyAcross(const QString& from, const QString& to)
    {
        // The temporary sits beside the destination, so the last step is a rename within one file
        // system: the final name either is absent or holds the complete copy.
        const QString temporary = joinPath(parentOf(to),
            QLatin1String(kTemporaryPrefix) + QString::number(QRandomGenerator::global()->generate64(), 36));
        try {
            copyTree(from, temporary);
            syncPath(parentOf(to));
            m_files.moveItem(temporary, to);
        } catch (...) {
            if (statusOf(temporary).exists) {
                // A failure to clean up is swallowed so that the caller gets the error that
                // stopped the copy. What remains has the temporary prefix, by which a later run
                // can find it.
                try {
                    m_files.removeItem(temporary);
                } catch (const FileSystemError&) {
                }
            }
            throw;
        }
        // Recorded after the rename, so a failed copy leaves no step and cleans up after itself
        // above.
        m_steps.push_back({ Step::Kind::copied, from, to });
    }

    void syncFolders() const
    {
        QStringList folders;
        for (const Step& step : m_steps) {
            // A rename changes the entries of both parent folders: moving "/old/a" to "/new/a"
            // flushes "/old" and "/new", each once however many steps name them.
            for (const QString& path : { step.from, step.to })
                if (!path.isEmpty() && !folders.contains(parentOf(path)))
                    folders.append(parentOf(path));
        }
        for (const QString& folder : folders)
            syncPath(folder);
    }

    FileSystem& m_files;
    std::vector<Step> m_steps;
};

} // namespace

QStringList LegacyPlaces::settingsFileNames()
{
    // The order is fixed: index 0 pairs with the settings file and index 1 with the windows file,
    // both when planning the moves and when switching back.
    return { QStringLiteral("Stridelog.conf"), QStringLiteral("Stridelog-windows.conf") };
}

LegacyPlaces LegacyPlaces::fromEnvironment()
{
    return fromEnvironment(QString::fromUtf8(buildconfig::appGroupIdentifier).trimmed());
}

LegacyPlaces LegacyPlaces::fromEnvironment(const QString& groupIdentifier)
{
    LegacyPlaces legacy;
    const QString dataHome = xdg::dataHome();
    const QString configHome = xdg::configHome();
    legacy.dataHome = dataHome;
    if (!dataHome.isEmpty()) {
        // The identifier becomes one folder name in the path. A slash, "." or ".." would lead to
        // some other folder, so the data folder then stays empty and its group has nothing to
        // move.
        if (!groupIdentifier.isEmpty() && !groupIdentifier.contains(u'/') && groupIdentifier != QLatin1String(".")
            && groupIdentifier != QLatin1String(".."))
            legacy.dataFolder
                = dataHome + u'/' + groupIdentifier + QStringLiteral("/Library/Application Support/Stridelog");
        // Earlier builds named no program identifier for the kit, whose
        // folder then fell back to this one.
        legacy.supportKitFolder = dataHome + QStringLiteral("/ORVCoreKit/ORVCoreKit");
    }
    if (!configHome.isEmpty()) {
        legacy.settingsFolder = configHome + QStringLiteral("/OrvoWorks");
        legacy.widgetPlacementsFile = configHome + QStringLiteral("/stridelog-widgets/placements.json");
    }
    return legacy;
}

PlacesMigration::Outcome PlacesMigration::Report::outcomeOf(const QString& name) const
{
    for (const Group& group : groups)
        if (group.name == name)
            return group.outcome;
    // A name without a group in the report gives the same answer, such as the widget placements
    // after a run for the application's files.
    return Outcome::nothingToMove;
}

PlacesMigration::PlacesMigration(Places target, LegacyPlaces legacy, std::shared_ptr<FileSystem> fileSystem)
    : m_target(std::move(target))
    , m_legacy(std::move(legacy))
    , m_fileSystem(fileSystem ? std::move(fileSystem) : std::make_shared<DefaultFileSystem>())
{
}

PlacesMigration::Report PlacesMigration::moveApplicationFiles() { return run(true); }
PlacesMigration::Report PlacesMigration::moveWidgetPlacements() { return run(false); }

// One group: what moves where, and how its place is switched back to the
// old one for this run.
struct PlacesMigration::Plan {
    struct Entry {
        QString from;
        QString to;
    };
    QString name;
    Outcome outcome = Outcome::nothingToMove;
    // Filled only when planning ends with the outcome moved; a clash leaves it empty.
    std::vector<Entry> entries;
    QString oldPlace;
    QString newPlace;
    // Switches this run back to the old place.
    std::function<void(Places&)> useOldPlace;
    // After the move: what is left at the old place goes when empty.
    std::function<void(const QString& oldPlace)> cleanUp;
};

namespace {

// Plans the move of a folder: all at once when its new place is free, entry
// by entry into a new place holding no data yet; a clash leaves it alone.
void planFolder(const FileSystem& files, PlacesMigration::Plan& plan, const QString& from, const QString& to,
    const QStringList& otherGroupsInNewPlace = {})
{
    using Outcome = PlacesMigration::Outcome;
    // Empty paths, a missing folder, a symbolic link to one and a folder without data all leave
    // the plan at nothingToMove.
    if (from.isEmpty() || to.isEmpty() || !statusOf(from).folder || !holdsData(files, from))
        return;
    plan.oldPlace = from;
    plan.newPlace = to;
    const Status target = statusOf(to);
    if (!target.exists) {
        // One entry for the whole folder: on the same file system this is a single rename, and
        // lock files inside travel with it.
        plan.entries.push_back({ from, to });
        plan.outcome = Outcome::moved;
        return;
    }
    if (!target.folder || holdsData(files, to, otherGroupsInNewPlace)) {
        plan.outcome = Outcome::leftAlone;
        return;
    }
    // Merges one folder into an existing one holding no data.
    std::function<bool(const QString&, const QString&)> merge;
    // Suppose the old folder holds "a.db" and "Backups/b.db" and the new one an empty "Backups".
    // Then "a.db" becomes an entry of its own, "Backups" is entered because both sides are
    // folders, and "b.db" becomes the second entry.
    merge = [&](const QString& source, const QString& destination) {
        QStringList names;
        try {
            names = files.contentsOfDirectory(source);
        } catch (const FileSystemError&) {
            return false;
        }
        for (const QString& name : names) {
            const QString child = joinPath(source, name);
            const QString arrival = joinPath(destination, name);
            const Status there = statusOf(arrival);
            // Lock files are not carried into an existing folder; the clean-up unlinks them at the
            // old place after the move.
            if (isLockFileName(name) && !statusOf(child).folder)
                continue;
            if (!there.exists)
                plan.entries.push_back({ child, arrival });
            else if (!(there.folder && statusOf(child).folder && merge(child, arrival)))
                return false;
        }
        return true;
    };
    if (merge(from, to)) {
        plan.outcome = Outcome::moved;
    } else {
        // The merge may have collected entries before it met the clash. They are dropped, so the
        // group moves whole or not at all.
        plan.entries.clear();
        plan.outcome = Outcome::leftAlone;
    }
}

} // namespace

std::vector<PlacesMigration::Plan> PlacesMigration::plan(bool application) const
{
    const FileSystem& files = *m_fileSystem;
    std::vector<Plan> plans;
    if (!application) {
        Plan placements;
        placements.name = kPlacementsGroup;
        placements.oldPlace = m_legacy.widgetPlacementsFile;
        placements.newPlace = m_target.widgetPlacementsFile;
        // The old places are captured by value, so the plan does not depend on this object when
        // the function runs later.
        placements.useOldPlace = [legacy = m_legacy](Places& places) {
            places.widgetPlacementsFile = legacy.widgetPlacementsFile;
        };
        placements.cleanUp = [](const QString& oldPlace) { ::rmdir(nativePath(parentOf(oldPlace)).constData()); };
        if (!placements.oldPlace.isEmpty() && !placements.newPlace.isEmpty()
            && statusOf(placements.oldPlace).exists) {
            // Anything at the new path counts as a clash, whatever its kind or contents.
            if (statusOf(placements.newPlace).exists) {
                placements.outcome = Outcome::leftAlone;
            } else {
                placements.entries.push_back({ placements.oldPlace, placements.newPlace });
                placements.outcome = Outcome::moved;
            }
        }
        plans.push_back(std::move(placements));
        return plans;
    }

    // A folder group leaves no empty folders or stale lock files behind,
    // nor the empty folders above it up to the data home.
    const auto folderCleanUp = [](int parents) {
        return [parents](const QString& oldPlace) {
            // After a whole-folder rename the old place is gone and only its parents are tried.
            // After a merge the emptied tree must go first; if something in it had to stay, the
            // parents are not tried.
            if (!statusOf(oldPlace).exists || removeEmptyTree(oldPlace))
                removeEmptyParents(oldPlace, parents);
        };
    };

    Plan data;
    data.name = kDataGroup;
    data.useOldPlace = [legacy = m_legacy](Places& places) { places.data = legacy.dataFolder; };
    data.cleanUp = folderCleanUp(3); // "Application Support", "Library", the group's folder
    // The support kit's new folder may lie inside the data folder. Its name is ignored there, so
    // kit files already present do not block the data.
    planFolder(files, data, m_legacy.dataFolder, m_target.data,
        { QFileInfo(m_target.supportKitFolder).fileName() });
    // The data stays ahead of the kit. If the kit went first into a folder inside the new data
    // folder, that parent would be created for it, and the planned rename of the whole data folder
    // would find its destination taken.
    plans.push_back(std::move(data));

    Plan kit;
    kit.name = kKitGroup;
    kit.useOldPlace = [legacy = m_legacy](Places& places) { places.supportKitFolder = legacy.supportKitFolder; };
    kit.cleanUp = folderCleanUp(1);
    planFolder(files, kit, m_legacy.supportKitFolder, m_target.supportKitFolder);
    plans.push_back(std::move(kit));

    Plan settings;
    settings.name = kSettingsGroup;
    settings.oldPlace = m_legacy.settingsFolder;
    settings.newPlace = m_target.config;
    settings.useOldPlace = [legacy = m_legacy](Places& places) {
        const QStringList names = LegacyPlaces::settingsFileNames();
        places.settingsFile = joinPath(legacy.settingsFolder, names[0]);
        places.windowsFile = joinPath(legacy.settingsFolder, names[1]);
    };
    // The vendor's folder may hold other programs' settings: only an empty
    // one goes.
    settings.cleanUp = [](const QString& oldPlace) { ::rmdir(nativePath(oldPlace).constData()); };
    if (!m_legacy.settingsFolder.isEmpty() && !m_target.config.isEmpty()) {
        const QStringList names = LegacyPlaces::settingsFileNames();
        const QString arrivals[] = { m_target.settingsFile, m_target.windowsFile };
        bool clash = false;
        for (qsizetype index = 0; index < names.size(); ++index) {
            const QString from = joinPath(m_legacy.settingsFolder, names[index]);
            if (!statusOf(from).exists)
                continue;
            // A single clash keeps both files at the old place, so the two never end up split
            // between old and new. A new file whose old counterpart is missing is no clash,
            // because the loop skips that index first.
            clash = clash || statusOf(arrivals[index]).exists;
            settings.entries.push_back({ from, arrivals[index] });
        }
        if (!settings.entries.empty())
            settings.outcome = clash ? Outcome::leftAlone : Outcome::moved;
        if (clash)
            settings.entries.clear();
    }
    plans.push_back(std::move(settings));
    return plans;
}

// A copy across file systems that a crash cut short leaves its temporary
// folder or file beside the new place; under the lock nobody is writing one.
void PlacesMigration::removeStaleCopies() const
{
    // Several places can share a parent, which is then searched only once.
    QStringList folders;
    for (const QString& place :
        { m_target.data, m_target.config, m_target.widgetPlacementsFile, m_target.supportKitFolder })
        if (!place.isEmpty() && !folders.contains(parentOf(place)))
            folders.append(parentOf(place));
    for (const QString& folder : folders) {
        QStringList names;
        try {
            names = m_fileSystem->contentsOfDirectory(folder);
        } catch (const FileSystemError&) {
            continue;
        }
        for (const QString& name : names) {
            if (!name.startsWith(QLatin1String(kTemporaryPrefix)))
                continue;
            try {
                // A leftover that cannot be removed does not stop the run; new copies take fresh
                // random names.
                m_fileSystem->removeItem(joinPath(folder, name));
            } catch (const FileSystemError&) {
            }
        }
    }
}

PlacesMigration::Report PlacesMigration::run(bool application)
{
    Report report;
    report.places = m_target;
    // This first plan is made without the lock, so a start with nothing to move creates no folder
    // and never waits for another process.
    std::vector<Plan> plans = plan(application);
    const auto finish = [&]() {
        for (const Plan& plan : plans) {
            report.groups.push_back({ plan.name, plan.outcome });
            if (plan.outcome == Outcome::leftAlone)
                qCWarning(log::platform, "places: the %s of an earlier build stay in %s: %s already holds data",
                    qUtf8Printable(plan.name), qUtf8Printable(log::privText(plan.oldPlace)),
                    qUtf8Printable(log::privText(plan.newPlace)));
            // The report starts with the new places, so only groups whose files did not move for
            // these two reasons need switching.
            if (plan.outcome == Outcome::failed || plan.outcome == Outcome::inUse)
                plan.useOldPlace(report.places);
        }
        return report;
    };
    const auto movesAnything = [&plans]() {
        return std::any_of(
            plans.begin(), plans.end(), [](const Plan& plan) { return plan.outcome == Outcome::moved; });
    };
    // Only groups about to move change their outcome; those left alone or with nothing to move
    // keep theirs, and with it the new places. Like the lambdas above it holds the plans by
    // reference, so it sees the second plan too.
    const auto markMoving = [&plans](Outcome outcome) {
        for (Plan& plan : plans)
            if (plan.outcome == Outcome::moved)
                plan.outcome = outcome;
    };
    if (!movesAnything())
        return finish();

    // Every move happens under the one lock, and the plan is made again
    // once it is held: another start may have moved the files meanwhile.
    std::optional<HeldLock> lock;
    // Without a data home there is nothing to lock, and the run ends as failed below. An error in
    // creating the folder is ignored because opening it for the lock shows whether it is usable.
    if (!m_legacy.dataHome.isEmpty()) {
        // Made when missing, never changed when there: it is every
        // program's data home.
        try {
            DefaultFileSystem().createDirectory(m_legacy.dataHome);
        } catch (const FileSystemError&) {
        }
        lock = lockFolder(m_legacy.dataHome);
    }
    if (!lock) {
        qCCritical(log::platform,
            "places: the data home cannot be locked; the files of an earlier build stay where they are");
        markMoving(Outcome::failed);
        return finish();
    }
    // Comes before the second plan, so that the plan is made from folders already cleared of
    // leftovers.
    removeStaleCopies();
    plans = plan(application);
    if (!movesAnything())
        return finish();

    // An earlier build's instance on the old store keeps everything where it
    // is: its lock files are taken (and held until the end) first.
    std::vector<HeldLock> oldLocks;
    if (application && statusOf(m_legacy.dataFolder).folder) {
        QStringList names;
        try {
            names = m_fileSystem->contentsOfDirectory(m_legacy.dataFolder);
        } catch (const FileSystemError&) {
        }
        for (const QString& name : names) {
            if (isLockFileName(name)
                && takeOldLock(joinPath(m_legacy.dataFolder, name), oldLocks) == OldLock::heldElsewhere) {
                qCWarning(log::platform,
                    "places: an earlier instance uses the files in %s; they stay there for this run",
                    qUtf8Printable(log::privText(m_legacy.dataFolder)));
                // One busy lock file holds back every group that was to move, the kit and the
                // settings included, so the run does not mix old data with moved settings.
                markMoving(Outcome::inUse);
                return finish();
            }
        }
    }

    Mover mover(*m_fileSystem);
    QString failingGroup;
    try {
        for (const Plan& plan : plans) {
            // Noted before the group's moves, because the handler below needs the name after the
            // loop is left.
            failingGroup = plan.name;
            if (plan.outcome == Outcome::moved)
                for (const Plan::Entry& entry : plan.entries)
                    mover.move(entry.from, entry.to);
        }
    } catch (const FileSystemError& error) {
        // Undoes the steps of all groups, not just the failing one, which is why every moving
        // group is marked failed afterwards.
        const bool undone = mover.rollBack();
        qCCritical(log::platform,
            "places: moving the %s of an earlier build failed (%s, %s)%s; this run uses the old places",
            qUtf8Printable(failingGroup), qUtf8Printable(error.operation()),
            qUtf8Printable(error.publicDescription()),
            undone ? " and every file moved went back" : " and not every file could go back");
        markMoving(Outcome::failed);
        return finish();
    }
    // Reached only when every entry of every group has arrived; from here on there is no rollback.
    mover.commit();

    for (const Plan& plan : plans) {
        if (plan.outcome != Outcome::moved)
            continue;
        // A rename keeps the old modes, so they are tightened here. A new place that is a folder
        // is handled as a whole tree; one that is a file, as with the widget placements, has its
        // entry and the folder around it done.
        if (statusOf(plan.newPlace).folder) {
            makeTreePrivate(plan.newPlace);
        } else {
            for (const Plan::Entry& entry : plan.entries) {
                makeTreePrivate(entry.to);
                ::chmod(nativePath(parentOf(entry.to)).constData(), 0700);
            }
        }
        // Must follow the commit: until then the originals of copied entries are still at the old
        // place, and its folders would not be empty.
        plan.cleanUp(plan.oldPlace);
        qCInfo(log::platform, "places: the %s of an earlier build moved from %s to %s", qUtf8Printable(plan.name),
            qUtf8Printable(log::privText(plan.oldPlace)), qUtf8Printable(log::privText(plan.newPlace)));
    }
    return finish();
}

} // namespace stridelog
