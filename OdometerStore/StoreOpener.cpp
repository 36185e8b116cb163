#include "OdometerStore/StoreOpener.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/Migrations.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreError.h"
#include "Platform/Log.h"
#include "OdometerStore/StoreRecovery.h"
#include "OdometerStore/StoreSchema.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog {

namespace {

const QString kInMemoryPath = QStringLiteral(":memory:");

QUuid seedMetaInTransaction(SQLiteConnection& db, const DayKey& today, const QString& appVersion)
{
    return inImmediateTransaction(db, [&] { return StoreOpener::ensureMeta(db, today, appVersion); });
}

std::optional<QString> metaText(SQLiteConnection& db, const QString& selectSQL)
{
    const auto text = db.scalarText(selectSQL);
    if (!text || !*text)
        return std::nullopt;
    return **text;
}

const QString kSelectInstallID = QStringLiteral("SELECT value FROM meta WHERE key = 'install_id'");
const QString kSelectNotice = QStringLiteral("SELECT value FROM meta WHERE key = 'corruption_notice'");

} // namespace

void makePrivateFile(const QString& path)
{
    try {
        createEmptyPrivateFile(path);
        return;
    } catch (const FileSystemError& error) {
        if (error.errorNumber() != EEXIST)
            return;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077))
        ::chmod(native.constData(), info.st_mode & 0700);
}

void makePrivateDirectory(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077))
        ::chmod(native.constData(), info.st_mode & 0700);
}

StoreOpener::StoreOpener(QString directory, StoreNaming naming, FileSystem& fileSystem, Instant now, DayKey today,
    QString appVersion, int targetVersion)
    : directory_(std::move(directory))
    , naming_(std::move(naming))
    , fileSystem_(&fileSystem)
    , now_(now)
    , today_(std::move(today))
    , appVersion_(std::move(appVersion))
    , targetVersion_(targetVersion)
{
}

QString StoreOpener::databasePath() const { return joinPath(directory_, naming_.databaseFileName()); }

void StoreOpener::configure(SQLiteConnection& db)
{
    db.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db.execute(QStringLiteral("PRAGMA synchronous = FULL"));
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
}

void StoreOpener::upsertMeta(SQLiteConnection& db, const QString& key, const QString& value)
{
    db.prepare(QStringLiteral(
                   "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"))
        ->run({ key, value });
}

QUuid StoreOpener::parseUUID(const QString& text)
{
    if (text.size() != 36)
        return QUuid();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return QUuid();
    }
    return QUuid::fromString(text);
}

QString StoreOpener::uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

QUuid StoreOpener::ensureMeta(SQLiteConnection& db, const DayKey& today, const QString& appVersion)
{
    db.prepare(QStringLiteral("INSERT OR IGNORE INTO meta (key, value) VALUES ('tracking_since', ?1), "
                              "('created_by_version', ?2), ('install_id', ?3)"))
        ->run({ today.string(), appVersion, uuidText(QUuid::createUuid()) });
    if (const auto text = metaText(db, kSelectInstallID)) {
        const QUuid stored = parseUUID(*text);
        if (!stored.isNull())
            return stored;
    }
    const QUuid replacement = QUuid::createUuid();
    upsertMeta(db, QStringLiteral("install_id"), uuidText(replacement));
    return replacement;
}

bool StoreOpener::passesQuickCheck(const QString& path)
{
    std::unique_ptr<SQLiteConnection> db;
    try {
        db = std::make_unique<SQLiteConnection>(path, false, false);
    } catch (const SQLiteError&) {
        return false;
    }
    try {
        if (db->quickCheck())
            return true;
    } catch (const SQLiteError&) {
        // A file that cannot even be checked counts as damaged.
    }
    const QStringList detail = db->integrityCheckMessages().mid(0, 5);
    qCCritical(log::store, "quick_check failed for %s: %s", qUtf8Printable(QFileInfo(path).fileName()),
        qUtf8Printable(detail.join(QStringLiteral("; "))));
    return false;
}

std::optional<CorruptionNotice> StoreOpener::repair(bool& useMemory)
{
    StoreRecovery recovery(directory_, naming_, *fileSystem_);
    try {
        fileSystem_->createDirectory(recovery.backupsPath());
    } catch (const std::exception&) {
        // The moves below then fail and fall back to removal.
    }
    makePrivateDirectory(recovery.backupsPath());
    if (!recovery.quarantine(now_)) {
        useMemory = true;
        return std::nullopt;
    }
    recovery.pruneQuarantined();
    const QString path = databasePath();
    for (const StoreRecovery::Backup& backup : recovery.backups()) {
        try {
            fileSystem_->copyItem(joinPath(recovery.backupsPath(), backup.fileName), path);
        } catch (const std::exception&) {
            recovery.removeDatabaseFiles();
            continue;
        }
        if (passesQuickCheck(path))
            return CorruptionNotice::restored(backup.day);
        recovery.removeDatabaseFiles();
    }
    if (recovery.removeDatabaseFiles())
        return CorruptionNotice::fresh();
    useMemory = true;
    return std::nullopt;
}

StoreOpener::Opened StoreOpener::open()
{
    const QString path = databasePath();
    std::optional<CorruptionNotice> notice;
    if (fileSystem_->fileExists(path) && !passesQuickCheck(path)) {
        bool useMemory = false;
        notice = repair(useMemory);
        if (useMemory)
            return makeInMemory(today_, appVersion_, targetVersion_);
    }

    std::unique_ptr<SQLiteConnection> db;
    try {
        makePrivateFile(path);
        db = std::make_unique<SQLiteConnection>(path, false, true);
        if (db->userVersion() > StoreSchema::currentVersion) {
            db.reset();
            try {
                return openReadOnlyNewer();
            } catch (const std::exception&) {
                return makeInMemory(today_, appVersion_, targetVersion_);
            }
        }
        configure(*db);
        Migrations::run(*db, targetVersion_);
        const QUuid installID = seedMetaInTransaction(*db, today_, appVersion_);
        if (notice)
            upsertMeta(*db, QStringLiteral("corruption_notice"), notice->metaValue());
        StoreHealth health = StoreHealth::healthy();
        if (const auto text = metaText(*db, kSelectNotice))
            health.corruptionNotice = CorruptionNotice::fromMetaValue(*text);
        const int64_t schemaVersion = db->userVersion();
        return Opened { std::move(db), health, installID, schemaVersion };
    } catch (const std::exception&) {
        db.reset();
        return makeInMemory(today_, appVersion_, targetVersion_);
    }
}

StoreOpener::Opened StoreOpener::openReadOnlyNewer()
{
    auto db = std::make_unique<SQLiteConnection>(databasePath(), true, false);
    db->execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
    std::optional<QString> idText;
    std::optional<QString> noticeText;
    try {
        idText = metaText(*db, kSelectInstallID);
    } catch (const SQLiteError&) {
    }
    try {
        noticeText = metaText(*db, kSelectNotice);
    } catch (const SQLiteError&) {
    }
    StoreHealth health = StoreHealth::healthy();
    health.readOnlyNewerSchema = true;
    if (noticeText)
        health.corruptionNotice = CorruptionNotice::fromMetaValue(*noticeText);
    int64_t schemaVersion = 4;
    try {
        schemaVersion = db->userVersion();
    } catch (const SQLiteError&) {
    }
    QUuid installID = idText ? parseUUID(*idText) : QUuid();
    if (installID.isNull())
        installID = QUuid::createUuid(); // not stored: the file stays untouched
    return Opened { std::move(db), health, installID, schemaVersion };
}

StoreOpener::Opened StoreOpener::makeInMemory(const DayKey& today, const QString& appVersion, int targetVersion)
{
    try {
        auto db = std::make_unique<SQLiteConnection>(kInMemoryPath, false, true);
        configure(*db);
        Migrations::run(*db, targetVersion);
        const QUuid installID = seedMetaInTransaction(*db, today, appVersion);
        StoreHealth health = StoreHealth::healthy();
        health.inMemory = true;
        const int64_t schemaVersion = db->userVersion();
        return Opened { std::move(db), health, installID, schemaVersion };
    } catch (const std::exception& error) {
        qFatal("OdometerStore: SQLite cannot create an in-memory database: %s",
            qUtf8Printable(describeStoreError(error)));
    }
}

} // namespace stridelog
