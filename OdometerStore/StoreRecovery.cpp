#include "OdometerStore/StoreRecovery.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/StoreError.h"
#include "Platform/Log.h"

#include <algorithm>
#include <set>

namespace stridelog {

const QStringList& StoreRecovery::sideFileSuffixes()
{
    static const QStringList suffixes { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
        QStringLiteral(".tmp") };
    return suffixes;
}

StoreRecovery::StoreRecovery(QString directory, StoreNaming naming, FileSystem& fileSystem)
    : directory_(std::move(directory))
    , naming_(std::move(naming))
    , fileSystem_(&fileSystem)
{
}

QString StoreRecovery::backupsPath() const { return joinPath(directory_, StoreNaming::backupsFolder()); }
QString StoreRecovery::databasePath() const { return inDirectory(naming_.databaseFileName()); }
QString StoreRecovery::inBackups(const QString& name) const { return joinPath(backupsPath(), name); }
QString StoreRecovery::inDirectory(const QString& name) const { return joinPath(directory_, name); }

QStringList StoreRecovery::listBackups() const
{
    try {
        return fileSystem_->contentsOfDirectory(backupsPath());
    } catch (const std::exception&) {
        return {};
    }
}

bool StoreRecovery::removeIfExists(const QString& path)
{
    if (!fileSystem_->fileExists(path))
        return true;
    try {
        fileSystem_->removeItem(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString StoreRecovery::withoutSideSuffix(const QString& name)
{
    for (const QString& suffix : sideFileSuffixes()) {
        if (name.endsWith(suffix))
            return name.left(name.size() - suffix.size());
    }
    return name;
}

bool StoreRecovery::quarantine(Instant now)
{
    const QString target = naming_.quarantineFileName(StoreNaming::quarantineStamp(now));
    const std::pair<QString, QString> moves[] = {
        { naming_.databaseFileName(), target },
        { naming_.walFileName(), target + QStringLiteral("-wal") },
        { naming_.shmFileName(), target + QStringLiteral("-shm") },
    };
    for (const auto& [sourceName, targetName] : moves) {
        const QString source = inDirectory(sourceName);
        if (!fileSystem_->fileExists(source))
            continue;
        // A quarantine in the same second as an earlier one replaces it.
        removeIfExists(inBackups(targetName));
        try {
            fileSystem_->moveItem(source, inBackups(targetName));
        } catch (const std::exception&) {
            removeIfExists(source);
        }
    }
    return !fileSystem_->fileExists(databasePath());
}

void StoreRecovery::pruneQuarantined()
{
    const QStringList names = listBackups();
    std::set<QString, std::greater<>> stamps;
    for (const QString& name : names) {
        if (const auto stamp = naming_.quarantineStamp(name))
            stamps.insert(*stamp);
    }
    if (int(stamps.size()) <= keptQuarantines)
        return;
    const std::set<QString> old(std::next(stamps.begin(), keptQuarantines), stamps.end());
    for (const QString& name : names) {
        const auto stamp = naming_.quarantineStamp(name);
        if (stamp && old.count(*stamp))
            removeIfExists(inBackups(name));
    }
}

std::vector<StoreRecovery::Backup> StoreRecovery::backups() const
{
    std::vector<Backup> found;
    for (const QString& name : listBackups()) {
        if (auto day = naming_.backupDay(name))
            found.push_back({ std::move(*day), name });
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) { return a.day > b.day; });
    return found;
}

bool StoreRecovery::removeDatabaseFiles()
{
    for (const QString& name : { naming_.databaseFileName(), naming_.walFileName(), naming_.shmFileName() })
        removeIfExists(inDirectory(name));
    return !fileSystem_->fileExists(databasePath());
}

void StoreRecovery::pruneBackups()
{
    const std::vector<Backup> all = backups();
    if (int(all.size()) <= keptBackups)
        return;
    std::set<QString> remove;
    for (auto it = all.begin() + keptBackups; it != all.end(); ++it)
        remove.insert(it->fileName);
    for (const QString& name : listBackups()) {
        if (remove.count(withoutSideSuffix(name)))
            removeIfExists(inBackups(name));
    }
}

void StoreRecovery::removeAllBackups()
{
    for (const QString& name : listBackups()) {
        const bool ours = naming_.quarantineStamp(name).has_value()
            || naming_.backupDay(withoutSideSuffix(name)).has_value();
        if (!ours)
            continue;
        try {
            fileSystem_->removeItem(inBackups(name));
        } catch (const std::exception& error) {
            qCCritical(log::store, "could not remove %s: %s", qUtf8Printable(name),
                qUtf8Printable(describeStoreError(error)));
        }
    }
}

} // namespace stridelog
