/*
 * Forms the store's file names around one suffix and parses backup and quarantine names back into
 * a day or a stamp. Forming and parsing share backupPrefix() and quarantinePrefix(), so a changed
 * prefix reaches both, but files already on disk under the old one are no longer recognised. A
 * release naming rejects a development build's backups, since "store.dev-" does not start with
 * "store-".
 */
#include "AppGroup/Naming/StoreNaming.h"

#include "AppGroup/Locations/StridelogLocation.h"

#include <cmath>
#include <ctime>

namespace stridelog {

namespace {
const QString kSqlite = QStringLiteral(".sqlite");

} // namespace

StoreNaming StoreNaming::forBundleIdentifier(QStringView bundleIdentifier)
{
    return StoreNaming(StridelogLocation::fileSuffix(bundleIdentifier));
}

const StoreNaming& StoreNaming::release()
{
    static const StoreNaming naming;
    return naming;
}

const StoreNaming& StoreNaming::debug()
{
    static const StoreNaming naming(debugSuffix());
    return naming;
}

QString StoreNaming::debugSuffix() { return QString::fromLatin1(StridelogLocation::debugSuffix); }

QString StoreNaming::databaseFileName() const { return QStringLiteral("store") + suffix_ + kSqlite; }
// SQLite finds these two companions by appending "-wal" and "-shm" to the database's name, so they
// must follow databaseFileName().
QString StoreNaming::walFileName() const { return databaseFileName() + QStringLiteral("-wal"); }
QString StoreNaming::shmFileName() const { return databaseFileName() + QStringLiteral("-shm"); }
QString StoreNaming::lockFileName() const { return databaseFileName() + QStringLiteral(".lock"); }
QString StoreNaming::widgetSnapshotFileName() const { return StridelogLocation::widgetSnapshotFileName(suffix_); }
QString StoreNaming::backupsFolder() { return QStringLiteral("Backups"); }
QString StoreNaming::exportFolder() { return QStringLiteral("Export"); }
QString StoreNaming::backupPrefix() const { return QStringLiteral("store") + suffix_ + u'-'; }
QString StoreNaming::backupFileName(const DayKey& day) const { return backupPrefix() + day.string() + kSqlite; }
QString StoreNaming::quarantinePrefix() const { return databaseFileName() + QStringLiteral(".corrupt-"); }
QString StoreNaming::quarantineFileName(QStringView stamp) const { return quarantinePrefix() + stamp; }
QString StoreNaming::exportFileName(QStringView text) { return QStringLiteral("Stridelog-") + text + QStringLiteral(".csv"); }

QString StoreNaming::directory(const QString& container)
{
    return StridelogLocation::storeDirectory(container);
}

std::optional<DayKey> StoreNaming::backupDay(QStringView fileName) const
{
    const QString prefix = backupPrefix();
    if (!fileName.startsWith(prefix) || !fileName.endsWith(kSqlite) || fileName.size() < prefix.size() + kSqlite.size())
        return std::nullopt;
    // For "store-2025-03-14.sqlite" the prefix takes 6 characters and the ending 7 of 23, which
    // leaves the 10 of "2025-03-14".
    return DayKey::fromString(fileName.mid(prefix.size(), fileName.size() - prefix.size() - kSqlite.size()));
}

std::optional<QString> StoreNaming::quarantineStamp(QStringView fileName) const
{
    const QString prefix = quarantinePrefix();
    if (!fileName.startsWith(prefix))
        return std::nullopt;
    QStringView stamp = fileName.mid(prefix.size());
    // A companion yields the same stamp as its database, so the files of one quarantine can be
    // matched. The stamp's form is not checked; only an empty one is refused.
    if (stamp.endsWith(u"-wal"))
        stamp.chop(4);
    if (stamp.endsWith(u"-shm"))
        stamp.chop(4);
    if (stamp.isEmpty())
        return std::nullopt;
    return stamp.toString();
}

QString StoreNaming::quarantineStamp(Instant instant)
{
    // Rounds down before 1970 too: -0.5 becomes -1, the last second of 1969, where a plain cast
    // would give 0.
    const double unix = std::floor(instant.toUnix());
    // An infinite or NaN instant is stamped as "1970-01-01T00-00-00".
    const std::time_t seconds = std::isfinite(unix) ? std::time_t(unix) : 0;
    std::tm parts {};
    if (!::gmtime_r(&seconds, &parts))
        parts = std::tm {};
    return QString::asprintf("%04d-%02d-%02dT%02d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
        parts.tm_hour, parts.tm_min, parts.tm_sec);
}

} // namespace stridelog
