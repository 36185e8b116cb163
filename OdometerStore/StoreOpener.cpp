#include "OdometerStore/StoreOpener.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/Migrations.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/Salvage/PageSalvage.h"
#include "OdometerStore/StoreError.h"
#include "Platform/Log.h"
#include "OdometerStore/StoreRecovery.h"
#include "OdometerStore/StoreSchema.h"
#include "OdometerStore/WriteAheadLog.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::optional<QString> StoreOpener::followedLink(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(native.constData(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid())
        return std::nullopt;
    char* real = ::realpath(native.constData(), nullptr);
    if (!real)
        return std::nullopt; // dangling, or a loop
    const QString target = QFile::decodeName(real);
    ::free(real);
    struct stat file {};
    if (::lstat(QFile::encodeName(target).constData(), &file) != 0 || !S_ISREG(file.st_mode)
        || file.st_uid != ::geteuid())
        return std::nullopt;
    return target;
}

StoreOpener::Entry StoreOpener::entryAt(const QString& path, QString* kind)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Entry::missing : Entry::other;
    if (S_ISREG(info.st_mode) || (S_ISLNK(info.st_mode) && followedLink(path)))
        return Entry::regularFile;
    if (kind) {
        if (S_ISDIR(info.st_mode))
            *kind = QStringLiteral("a folder");
        else if (S_ISLNK(info.st_mode))
            *kind = QStringLiteral("a symbolic link");
        else if (S_ISFIFO(info.st_mode))
            *kind = QStringLiteral("a named pipe");
        else if (S_ISSOCK(info.st_mode))
            *kind = QStringLiteral("a socket");
        else
            *kind = QStringLiteral("a device");
    }
    return Entry::other;
}

namespace {

constexpr int kHeaderSize = 100;
// Page 1 in full at the largest page size: enough to tell the size its
// b-tree is laid out in.
constexpr int kPageOneBytes = 65536;
const QByteArrayView kMagic("SQLite format 3\0", 16);

// The first bytes of a regular file, read without following a link or
// waiting on anything; fewer when the file is shorter.
QByteArray headerBytes(const QString& path, int size = kHeaderSize)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(size, '\0');
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    return bytes;
}

uint32_t bigEndian32(const QByteArray& bytes, int at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

void putBigEndian32(QByteArray& bytes, int at, uint32_t value)
{
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[at + i] = char(value & 0xFF);
}

uint32_t bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return (uint32_t(uint8_t(bytes[at])) << 8) | uint8_t(bytes[at + 1]);
}

// The page size the header states; 0 when it states none SQLite knows.
int statedPageSize(const QByteArray& header)
{
    const uint32_t raw = bigEndian16(header, 16);
    const int size = raw == 1 ? 65536 : int(raw);
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0 ? size : 0;
}

// A SQLite varint at `at` within [at, end): its value and length, or false.
bool readVarint(const QByteArray& bytes, qsizetype at, qsizetype end, uint64_t& value, int& length)
{
    value = 0;
    for (length = 1; length <= 9; ++length) {
        if (at + length - 1 >= end)
            return false;
        const uint8_t byte = uint8_t(bytes[at + length - 1]);
        if (length == 9) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// The bytes a cell of page 1 (the schema table's root, a table b-tree page)
// takes at `at` when pages are `pageSize` bytes without reserved space; 0
// when it does not read.
qsizetype pageOneCellSize(const QByteArray& bytes, qsizetype at, bool leaf, int pageSize)
{
    if (!leaf) {
        uint64_t rowid = 0;
        int length = 0;
        return readVarint(bytes, at + 4, pageSize, rowid, length) ? 4 + length : 0;
    }
    uint64_t payload = 0, rowid = 0;
    int payloadLength = 0, rowidLength = 0;
    if (!readVarint(bytes, at, pageSize, payload, payloadLength)
        || !readVarint(bytes, at + payloadLength, pageSize, rowid, rowidLength))
        return 0;
    const uint64_t usable = uint64_t(pageSize);
    const uint64_t maxLocal = usable - 35;
    const uint64_t minLocal = (usable - 12) * 32 / 255 - 23;
    uint64_t local = payload;
    qsizetype overflow = 0;
    if (payload > maxLocal) {
        const uint64_t k = minLocal + (payload - minLocal) % (usable - 4);
        local = k <= maxLocal ? k : minLocal;
        overflow = 4;
    }
    const qsizetype size = qsizetype(payloadLength + rowidLength) + qsizetype(local) + overflow;
    return std::max<qsizetype>(size, 4);
}

// Whether page 1 reads as a b-tree page of `pageSize` bytes: its cell
// pointers, cells, free blocks and fragments fill its content area exactly.
bool pageOneFits(const QByteArray& bytes, int pageSize)
{
    if (bytes.size() < pageSize)
        return false;
    const uint8_t type = uint8_t(bytes[100]);
    if (type != 0x0D && type != 0x05)
        return false;
    const bool leaf = type == 0x0D;
    const qsizetype headerEnd = 100 + (leaf ? 8 : 12);
    const uint32_t cells = bigEndian16(bytes, 103);
    const uint32_t rawContent = bigEndian16(bytes, 105);
    const qsizetype content = rawContent == 0 ? 65536 : rawContent;
    if (content > pageSize || headerEnd + 2 * qsizetype(cells) > content)
        return false;
    qsizetype used = uint8_t(bytes[107]);
    for (uint32_t i = 0; i < cells; ++i) {
        const qsizetype at = bigEndian16(bytes, headerEnd + 2 * qsizetype(i));
        if (at < content || at >= pageSize)
            return false;
        const qsizetype size = pageOneCellSize(bytes, at, leaf, pageSize);
        if (size <= 0 || at + size > pageSize)
            return false;
        used += size;
    }
    qsizetype freeBlock = bigEndian16(bytes, 101);
    for (int guard = 0; freeBlock != 0; ++guard) {
        if (guard > pageSize / 4 || freeBlock < content || freeBlock + 4 > pageSize)
            return false;
        const qsizetype size = bigEndian16(bytes, freeBlock + 2);
        const qsizetype next = bigEndian16(bytes, freeBlock);
        if (size < 4 || freeBlock + size > pageSize || (next != 0 && next < freeBlock + size))
            return false;
        used += size;
        freeBlock = next;
    }
    return used == pageSize - content;
}

// How far the magic string is from SQLite's: the number of bytes that differ.
int magicDistance(const QByteArray& header)
{
    int differ = 0;
    for (int i = 0; i < kMagic.size(); ++i)
        differ += header[i] == kMagic[i] ? 0 : 1;
    return differ;
}

// A header close enough to SQLite's to be one with a few changed bytes: the
// magic string at most one byte off, or whole. A magic string further off
// (changed, zeroed, the whole header zeroed) is judged by what follows it:
// page 1 laid out as the schema table's b-tree in one page size, the file a
// whole number of such pages, and b-tree pages after it.
bool isOurKindOfHeader(const QByteArray& header, qint64 fileSize)
{
    if (header.size() < kHeaderSize)
        return false;
    return magicDistance(header) <= 1 || PageSalvage::judgedPageSize(header, fileSize) != 0;
}

qint64 fileSizeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : 0;
}

} // namespace

int StoreOpener::pageSizeOfPages(const QByteArray& file)
{
    if (file.size() < kHeaderSize + 8)
        return 0;
    const int stated = statedPageSize(file);
    if (stated && pageOneFits(file, stated))
        return stated;
    int found = 0;
    for (int size = 512; size <= 65536; size *= 2) {
        if (!pageOneFits(file, size))
            continue;
        if (found)
            return stated; // more than one fits: the pages do not settle it
        found = size;
    }
    return found ? found : stated;
}

std::optional<QString> StoreOpener::headerDamage(const QString& path)
{
    const QByteArray header = headerBytes(path, kPageOneBytes);
    if (!isOurKindOfHeader(header, fileSizeOf(path)))
        return std::nullopt;
    const auto byte = [&](int at) { return static_cast<uint8_t>(header[at]); };
    if (magicDistance(header) != 0)
        return QStringLiteral("its header's magic string is changed");
    if (byte(18) != 1 && byte(18) != 2)
        return QStringLiteral("its header holds write version %1").arg(byte(18));
    if (byte(19) != 1 && byte(19) != 2)
        return QStringLiteral("its header holds read version %1").arg(byte(19));
    // What SQLite requires, and what this store always writes: no reserved
    // space per page, UTF-8, no auto-vacuum.
    if (byte(20) != 0)
        return QStringLiteral("its header reserves %1 bytes per page").arg(byte(20));
    if (byte(21) != 64 || byte(22) != 32 || byte(23) != 32)
        return QStringLiteral("its header holds payload fractions %1/%2/%3").arg(byte(21)).arg(byte(22)).arg(byte(23));
    const uint32_t schemaFormat = bigEndian32(header, 44);
    if (schemaFormat > 4)
        return QStringLiteral("its header holds schema format %1").arg(schemaFormat);
    // 0 until the file's first table is made: a new file whose program
    // stopped before its log was first copied back still holds 0 here (its
    // tables are only in the log), and SQLite reads that as UTF-8.
    if (const uint32_t encoding = bigEndian32(header, 56); encoding > 1)
        return QStringLiteral("its header holds text encoding %1").arg(encoding);
    if (bigEndian32(header, 52) != 0 || bigEndian32(header, 64) != 0)
        return QStringLiteral("its header holds auto-vacuum fields");
    const int stated = statedPageSize(header);
    if (const int pages = pageSizeOfPages(header); pages != 0 && pages != stated)
        return QStringLiteral("its header holds page size %1, its pages are %2 bytes").arg(bigEndian16(header, 16)).arg(pages);
    return std::nullopt;
}

QByteArray StoreOpener::mendedHeader(const QByteArray& pageOne, qint64 fileSize)
{
    if (!isOurKindOfHeader(pageOne, fileSize))
        return {};
    QByteArray header = pageOne.left(kHeaderSize);
    std::copy(kMagic.begin(), kMagic.end(), header.begin());
    int pageSize = pageSizeOfPages(pageOne);
    if (pageSize == 0)
        pageSize = PageSalvage::judgedPageSize(pageOne, fileSize);
    if (pageSize == 0)
        return {};
    header[16] = char(pageSize == 65536 ? 0 : (pageSize >> 8) & 0xFF);
    header[17] = char(pageSize == 65536 ? 1 : pageSize & 0xFF);
    if (header[18] != 1 && header[18] != 2)
        header[18] = 1;
    if (header[19] != 1 && header[19] != 2)
        header[19] = 1;
    header[20] = 0;
    header[21] = 64;
    header[22] = 32;
    header[23] = 32;
    // The page count the file's size gives, valid for this change counter.
    putBigEndian32(header, 28, uint32_t(fileSize / pageSize));
    std::copy(header.begin() + 24, header.begin() + 28, header.begin() + 92);
    if (bigEndian32(header, 44) > 4)
        putBigEndian32(header, 44, 4);
    putBigEndian32(header, 52, 0);
    if (bigEndian32(header, 56) > 1)
        putBigEndian32(header, 56, 1);
    putBigEndian32(header, 64, 0);
    return header;
}

bool StoreOpener::needsMendedHeader(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.read(kPageOneBytes);
    const QByteArray mended = mendedHeader(bytes, source.size());
    return !mended.isEmpty() && mended != bytes.left(kHeaderSize);
}

bool StoreOpener::copyWithMendedHeader(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = source.readAll();
    const QByteArray mended = mendedHeader(bytes.left(kPageOneBytes), bytes.size());
    if (mended.isEmpty())
        return false;
    std::copy(mended.begin(), mended.end(), bytes.begin());
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target.write(bytes) == bytes.size() && target.flush();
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

QString StoreOpener::databasePath() const
{
    const QString path = joinPath(directory_, naming_.databaseFileName());
    return followedLink(path).value_or(path);
}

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

namespace {

// Why this user may not write the file, when that is so. SQLite would open
// such a file read-only without a word, and make its "-wal" and "-shm" files
// with the file's own mode: still unwritable once the file is writable again.
std::optional<QString> writeProtection(const QString& path)
{
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return std::nullopt;
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS)
        return std::nullopt; // missing or unreadable: opening says what it is
    return QStringLiteral("the database file is write-protected: %1").arg(QString::fromLocal8Bit(::strerror(error)));
}

// Side files of this user that a reader of the write-protected file left
// without write permission (SQLite gives them the file's mode) block every
// write once the file itself is writable; the user's own files get it back.
void makeSideFilesWritable(const QString& path)
{
    for (const char* suffix : { "-wal", "-shm", "-journal" }) {
        const QByteArray native = QFile::encodeName(path + QLatin1String(suffix));
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && !(info.st_mode & S_IWUSR))
            ::chmod(native.constData(), (info.st_mode & 0700) | S_IRUSR | S_IWUSR);
    }
}

} // namespace

StoreOpener::FileCheck StoreOpener::checkFile(const QString& path, Depth depth)
{
    using State = FileCheck::State;
    const QString name = QFileInfo(path).fileName();
    if (const std::optional<QString> damage = headerDamage(path)) {
        qCCritical(log::store, "%s %s", qUtf8Printable(name), qUtf8Printable(*damage));
        return { State::damaged, *damage };
    }
    if (const std::optional<QString> protection = writeProtection(path))
        return { State::unavailable, *protection };
    makeSideFilesWritable(path);
    std::unique_ptr<SQLiteConnection> db;
    try {
        db = std::make_unique<SQLiteConnection>(path, false, false);
        // Another process in the middle of a write gets its time first.
        db->execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
        // The schema is read either way: a file that is no database fails here.
        const int64_t schemaRows = db->scalarInt64(QStringLiteral("SELECT count(*) FROM sqlite_master")).value_or(0);
        if (depth == Depth::header || db->quickCheck()) {
            // An emptied or cut-off file opens as an empty database: it holds
            // no store, whatever SQLite thinks of it.
            if (schemaRows > 0 || db->userVersion() != 0)
                return { State::good, {} };
            const QString reason = QStringLiteral("holds no database (%1 bytes)").arg(QFileInfo(path).size());
            qCCritical(log::store, "%s %s", qUtf8Printable(name), qUtf8Printable(reason));
            return { State::damaged, reason };
        }
    } catch (const SQLiteError& error) {
        // Busy, locked, permission and I/O failures say nothing about the
        // file's content: it must not be treated as damaged.
        if (!error.isCorruption())
            return { State::unavailable, error.description() };
        if (!db) {
            qCCritical(log::store, "quick_check failed for %s: ", qUtf8Printable(name));
            return { State::damaged, error.description() };
        }
    }
    const QStringList detail = db->integrityCheckMessages().mid(0, 5);
    qCCritical(log::store, "quick_check failed for %s: %s", qUtf8Printable(name),
        qUtf8Printable(detail.join(QStringLiteral("; "))));
    return { State::damaged, QStringLiteral("quick_check failed") };
}

StoreOpener::FileCheck StoreOpener::checkWhole(SQLiteConnection& db, const QString& name)
{
    using State = FileCheck::State;
    try {
        if (db.integrityCheck())
            return { State::good, {} };
    } catch (const SQLiteError& error) {
        if (!error.isCorruption())
            return { State::good, error.description() };
    }
    const QStringList detail = db.integrityCheckMessages().mid(0, 5);
    qCCritical(log::store, "integrity_check failed for %s: %s", qUtf8Printable(name),
        qUtf8Printable(detail.join(QStringLiteral("; "))));
    return { State::damaged, QStringLiteral("integrity_check failed") };
}

namespace {

// The mark of a repair under way, beside the database: which quarantined
// copy the repair works from, whether the damaged file's parts are all moved
// there yet, and the token the rebuilt file carries in its meta table, by
// which the next start knows that file once it is in place.
struct RepairMark {
    QString target; // the quarantine file name
    QString token;
    bool moved = false;
};

QString markPath(const QString& directory, const StoreNaming& naming)
{
    return joinPath(directory, naming.databaseFileName() + QStringLiteral(".repair"));
}

QString rebuiltPath(const QString& directory, const StoreNaming& naming)
{
    return joinPath(directory, naming.databaseFileName() + QStringLiteral(".rebuilt"));
}

std::optional<RepairMark> readMark(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    RepairMark mark;
    for (const QByteArray& line : file.read(4096).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "target")
            mark.target = value;
        else if (key == "token")
            mark.token = value;
        else if (key == "phase")
            mark.moved = value == QLatin1String("moved");
    }
    // Only a name of this store's quarantine copies: the mark never leads
    // the repair out of its folders.
    if (mark.target.isEmpty() || mark.target.contains(u'/') || mark.token.isEmpty())
        return std::nullopt;
    return mark;
}

// Written whole and flushed, with its folder, before the step it guards.
bool writeMark(const QString& path, const RepairMark& mark)
{
    try {
        AtomicFile file(path, AtomicFile::Replace::regularFileOnly);
        file.write(QStringLiteral("target=%1\ntoken=%2\nphase=%3\n")
                       .arg(mark.target, mark.token, mark.moved ? QStringLiteral("moved") : QStringLiteral("moving"))
                       .toUtf8());
        file.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A start killed while it wrote the mark leaves the mark's temporary file
// (a dot, the mark's name, a dot and six random characters) beside it:
// no start would ever take it up, so each kill at that moment would add one
// to the data folder for good. What a repair finds of them goes before it
// writes its own mark.
void removeMarkTemporaries(const QString& directory, const StoreNaming& naming, FileSystem& fileSystem)
{
    const QString prefix = u'.' + naming.databaseFileName() + QStringLiteral(".repair.");
    QStringList names;
    try {
        names = fileSystem.contentsOfDirectory(directory);
    } catch (const std::exception&) {
        return;
    }
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
            continue;
        const QByteArray native = QFile::encodeName(joinPath(directory, name));
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(native.constData());
    }
}

void removeWithSideFiles(const QString& path)
{
    for (const char* side : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(side));
}

} // namespace

void StoreOpener::reachedRepairPoint(RepairPoint point)
{
    if (repairHook)
        repairHook(point);
}

bool StoreOpener::finishRebuilt(const QString& rebuilt, const CorruptionNotice& notice, int64_t historyRows)
{
    // The file that takes the database's place carries its notice and the
    // repair's token from the start: once it is in place, nothing of the
    // repair is left to be written into it.
    try {
        SQLiteConnection db(rebuilt, false, false);
        db.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.execute(QStringLiteral("PRAGMA synchronous = FULL"));
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        upsertMeta(db, QStringLiteral("corruption_notice"), notice.metaValue());
        if (notice.kind() == CorruptionNotice::Case::salvaged && salvageLeftOut_ > 0)
            upsertMeta(db, QStringLiteral("salvage_left_out"), QString::number(salvageLeftOut_));
        else
            db.execute(QStringLiteral("DELETE FROM meta WHERE key = 'salvage_left_out'"));
        if (notice.kind() == CorruptionNotice::Case::salvaged && salvageLoss_ != SalvageLoss::none)
            upsertMeta(db, QStringLiteral("salvage_unread"),
                salvageLoss_ == SalvageLoss::known ? QStringLiteral("1") : QStringLiteral("possible"));
        else
            db.execute(QStringLiteral("DELETE FROM meta WHERE key = 'salvage_unread'"));
        db.execute(QStringLiteral("DELETE FROM meta WHERE key = 'salvage_log'"));
        upsertMeta(db, QStringLiteral("repair_token"), repairToken_);
        db.execute(QStringLiteral("COMMIT"));
    } catch (const std::exception&) {
        return false;
    }
    syncPath(rebuilt);
    // It replaces the store only when it checks and holds every row it was
    // built with.
    if (checkFile(rebuilt).state != FileCheck::State::good)
        return false;
    const int64_t held = StoreRecovery::historyRowsOfFile(rebuilt);
    if (held != historyRows) {
        qCCritical(log::store, "repair's rebuilt file holds %ld history rows of %ld: not used", long(held),
            long(historyRows));
        return false;
    }
    return true;
}

bool StoreOpener::installRebuilt(const QString& rebuilt)
{
    // The side files at the database's place belong to no file of this
    // repair (the damaged file's are kept with it): read with the rebuilt
    // file they would be taken for its own.
    const QString path = joinPath(directory_, naming_.databaseFileName());
    for (const char* side : { "-wal", "-shm", "-journal" })
        QFile::remove(path + QLatin1String(side));
    if (::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    syncPath(directory_);
    reachedRepairPoint(RepairPoint::installed);
    return true;
}

bool StoreOpener::holdsRepairToken(const QString& path, const QString& token)
{
    if (checkFile(path).state != FileCheck::State::good)
        return false;
    try {
        SQLiteConnection db(path, false, false);
        db.execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
        return metaText(db, QStringLiteral("SELECT value FROM meta WHERE key = 'repair_token'")) == token;
    } catch (const std::exception&) {
        return false;
    }
}

void StoreOpener::clearRepairMark()
{
    if (!repairPending_)
        return;
    reachedRepairPoint(RepairPoint::told);
    const QString mark = markPath(directory_, naming_);
    if (::unlink(QFile::encodeName(mark).constData()) == 0 || errno == ENOENT) {
        syncPath(directory_);
        repairPending_ = false;
        // Older copies go only now, the one this repair worked from never.
        StoreRecovery(directory_, naming_, *fileSystem_, today_).pruneQuarantined(repairTarget_);
    }
}

bool StoreOpener::repairUnderWay(const QString& directory, const StoreNaming& naming)
{
    return QFileInfo::exists(markPath(directory, naming));
}

std::optional<CorruptionNotice> StoreOpener::repair(bool& useMemory)
{
    StoreRecovery recovery(directory_, naming_, *fileSystem_, today_);
    try {
        fileSystem_->createDirectory(recovery.backupsPath());
    } catch (const std::exception&) {
        // The moves below then fail and fall back to removal.
    }
    makePrivateDirectory(recovery.backupsPath());

    // A mark of the repair, flushed before anything moves: a start that is
    // killed anywhere from here on leaves it, and the next start takes the
    // repair up from the copy kept (resumeRepair) instead of taking what it
    // finds at the database's place for the store.
    const QString mark = markPath(directory_, naming_);
    removeMarkTemporaries(directory_, naming_, *fileSystem_);
    RepairMark current;
    if (const std::optional<RepairMark> earlier = readMark(mark)) {
        current = *earlier;
    } else {
        current.target = recovery.quarantineName(now_);
        current.token = uuidText(QUuid::createUuid());
        if (!writeMark(mark, current)) {
            useMemory = true;
            return std::nullopt;
        }
    }
    repairPending_ = true;
    repairTarget_ = current.target;
    repairToken_ = current.token;
    reachedRepairPoint(RepairPoint::marked);
    std::optional<QString> quarantined;
    if (!current.moved) {
        if (!recovery.quarantineAs(current.target)) {
            useMemory = true;
            return std::nullopt;
        }
        quarantined = recovery.lastQuarantinePath();
        current.moved = true;
        writeMark(mark, current);
    } else {
        // Everything of the damaged file was moved: what stands at its place
        // now is the repair's own (a new store made before the notice was
        // written holds no history). A file there that holds some was put
        // there by someone else since: it is kept aside too, never replaced.
        quarantined = recovery.keptQuarantine(current.target);
        const QString there = joinPath(directory_, naming_.databaseFileName());
        if (fileSystem_->fileExists(there) && StoreRecovery::historyRowsOfFile(there) > 0) {
            StoreRecovery aside(directory_, naming_, *fileSystem_, today_);
            if (!aside.quarantine(now_)) {
                useMemory = true;
                return std::nullopt;
            }
        }
    }
    reachedRepairPoint(RepairPoint::moved);

    // The backups, newest first, with the history rows each holds (-1: it
    // does not open).
    struct Candidate {
        StoreRecovery::Backup backup;
        int64_t history;
    };
    std::vector<Candidate> candidates;
    std::vector<QString> readable; // newest first
    for (StoreRecovery::Backup& backup : recovery.backups()) {
        const QString from = joinPath(recovery.backupsPath(), backup.fileName);
        const int64_t history = StoreRecovery::historyRowsOfFile(from);
        if (history >= 0)
            readable.push_back(from);
        candidates.push_back({ std::move(backup), history });
    }

    // Every history row the damaged file still yields, with what only the
    // backups hold on top (StoreRecovery::rebuild), gathered in memory.
    std::unique_ptr<SQLiteConnection> salvaged;
    StoreRecovery::Rebuilt rebuilt;
    int64_t& leftOut = salvageLeftOut_;
    leftOut = 0;
    salvageLoss_ = SalvageLoss::none;
    if (quarantined) {
        try {
            salvaged = std::make_unique<SQLiteConnection>(kInMemoryPath, false, true);
            Migrations::run(*salvaged, targetVersion_);
            rebuilt = StoreRecovery::rebuild(*quarantined, readable, *salvaged);
            leftOut = rebuilt.leftOut;
            salvageLoss_ = rebuilt.loss;
        } catch (const std::exception&) {
            salvaged.reset();
            rebuilt = {};
        }
    }

    // Whatever takes the database's place is made beside it and renamed
    // over it only once it checks: at no moment does the database's place
    // hold a file half made.
    const QString building = rebuiltPath(directory_, naming_);
    const auto takeSalvage = [&]() -> bool {
        if (!salvaged || rebuilt.fromDamaged + rebuilt.fromBackups <= 0)
            return false;
        removeWithSideFiles(building);
        try {
            createEmptyPrivateFile(building);
            Statement vacuum(QStringLiteral("VACUUM INTO ?1"), *salvaged);
            sqlite3_progress_handler(salvaged->handle(), 1000, [](void*) -> int {
                reachedRepairPoint(RepairPoint::building);
                return 0;
            }, nullptr);
            vacuum.run({ building });
            sqlite3_progress_handler(salvaged->handle(), 0, nullptr, nullptr);
        } catch (const std::exception&) {
            sqlite3_progress_handler(salvaged->handle(), 0, nullptr, nullptr);
            removeWithSideFiles(building);
            return false;
        }
        reachedRepairPoint(RepairPoint::built);
        if (finishRebuilt(building, CorruptionNotice::salvaged(), StoreRecovery::historyRows(*salvaged))
            && installRebuilt(building))
            return true;
        removeWithSideFiles(building);
        return false;
    };

    // A restore never costs history that the damaged file still yields.
    if (rebuilt.fromDamaged > 0 && takeSalvage()) {
        qCCritical(log::store,
            "repair kept %ld history rows still readable in the damaged file and took %ld more from %ld backups",
            long(rebuilt.fromDamaged), long(rebuilt.fromBackups), long(readable.size()));
        return CorruptionNotice::salvaged();
    }
    // Nothing of it could be read: the newest backup that opens, as it was
    // written.
    for (const Candidate& candidate : candidates) {
        if (candidate.history < 0)
            continue;
        removeWithSideFiles(building);
        try {
            fileSystem_->copyItem(joinPath(recovery.backupsPath(), candidate.backup.fileName), building);
        } catch (const std::exception&) {
            removeWithSideFiles(building);
            continue;
        }
        reachedRepairPoint(RepairPoint::built);
        const CorruptionNotice notice = CorruptionNotice::restored(candidate.backup.day);
        if (finishRebuilt(building, notice, candidate.history) && installRebuilt(building)) {
            qCCritical(log::store, "repair restored %s (%ld history rows; none were readable in the damaged file)",
                qUtf8Printable(candidate.backup.fileName), long(candidate.history));
            return notice;
        }
        removeWithSideFiles(building);
    }
    if (takeSalvage()) {
        qCCritical(log::store, "repair took over %ld history rows still readable in the backups",
            long(rebuilt.fromBackups));
        return CorruptionNotice::salvaged();
    }
    // Nothing to keep: the new file is made where the database was, and the
    // mark stays until its notice is written (a start killed before that
    // starts the same repair again).
    if (recovery.removeDatabaseFiles()) {
        qCCritical(log::store,
            "repair found nothing to restore: a new empty store begins; the damaged file is kept in Backups");
        return CorruptionNotice::fresh();
    }
    useMemory = true;
    return std::nullopt;
}

std::optional<StoreOpener::Opened> StoreOpener::resumeRepair()
{
    const std::optional<RepairMark> mark = readMark(markPath(directory_, naming_));
    if (!mark)
        return std::nullopt;
    const QString path = joinPath(directory_, naming_.databaseFileName());
    removeWithSideFiles(rebuiltPath(directory_, naming_));
    repairPending_ = true;
    repairTarget_ = mark->target;
    repairToken_ = mark->token;
    try {
        // Killed once the rebuilt file was in place: it holds its notice,
        // and only the mark is left to go.
        if (mark->moved && QFileInfo::exists(path) && holdsRepairToken(path, mark->token)) {
            qCCritical(log::store, "a repair of %s was cut short after its file was made: it is finished",
                qUtf8Printable(naming_.databaseFileName()));
            return openFile(std::nullopt);
        }
        qCCritical(log::store, "a repair of %s was cut short: it is made again from %s",
            qUtf8Printable(naming_.databaseFileName()), qUtf8Printable(mark->target));
        bool useMemory = false;
        const std::optional<CorruptionNotice> notice = repair(useMemory);
        if (useMemory)
            return damagedInMemory();
        return openFile(notice);
    } catch (const std::exception&) {
        return unavailable();
    }
}

StoreOpener::Opened StoreOpener::damagedInMemory()
{
    return makeInMemory(today_, appVersion_, targetVersion_);
}

// The way to memory drops the error that led there without a log line: the
// health says the counts are held in memory, and the screens tell the user.
StoreOpener::Opened StoreOpener::unavailable()
{
    Opened opened = makeInMemory(today_, appVersion_, targetVersion_);
    opened.fileUnavailable = true;
    return opened;
}

StoreOpener::Opened StoreOpener::notAFile()
{
    Opened opened = unavailable();
    opened.health.fileNotRegular = true;
    return opened;
}

std::optional<StoreOpener::Opened> StoreOpener::repairAndOpen()
{
    bool useMemory = false;
    const std::optional<CorruptionNotice> notice = repair(useMemory);
    if (useMemory)
        return std::nullopt;
    try {
        return openFile(notice);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

StoreOpener::Opened StoreOpener::open(Depth depth)
{
    // Never opened: a link that leads nowhere, to something that is no
    // regular file or to another user's file, a pipe (it would block the
    // launch), and the others, which could keep nothing counted. A link to
    // a regular file of this user is the user's own choice: its file is the
    // database, opened by its real path.
    if (entryAt(joinPath(directory_, naming_.databaseFileName())) == Entry::other)
        return notAFile();
    // A repair cut short (the process killed during it) is taken up before
    // anything else: what stands at the database's place may be nothing,
    // or a file of the repair's own, never the history.
    if (std::optional<Opened> resumed = resumeRepair())
        return std::move(*resumed);
    const QString path = databasePath();
    std::optional<CorruptionNotice> notice;
    bool repaired = false;
    const auto repairOrMemory = [&]() -> bool {
        bool useMemory = false;
        notice = repair(useMemory);
        repaired = true;
        return !useMemory;
    };
    if (fileSystem_->fileExists(path)) {
        // Before any connection replays the log (and, closing, copies it
        // back and starts it again).
        checkLog();
        const FileCheck check = checkFile(path, depth);
        if (check.state == FileCheck::State::unavailable)
            return unavailable();
        if (check.state == FileCheck::State::damaged && !repairOrMemory())
            return damagedInMemory();
    }
    try {
        return openFile(notice);
    } catch (const Migrations::AdoptionError& error) {
        // A database of another program is no store of ours: it is set aside
        // like a damaged one, never written to.
        if (repaired)
            return unavailable();
        qCCritical(log::store, "%s is no store of ours: set aside", qUtf8Printable(naming_.databaseFileName()));
        if (!repairOrMemory())
            return damagedInMemory();
    } catch (const SQLiteError& error) {
        // SQLite refuses the file as malformed although its header and schema
        // read: damage like any other, repaired, never a reason to count in
        // memory for good.
        if (!error.isCorruption() || repaired)
            return unavailable();
        qCCritical(log::store, "%s is damaged (%s): set aside", qUtf8Printable(naming_.databaseFileName()),
            qUtf8Printable(error.description()));
        if (!repairOrMemory())
            return damagedInMemory();
    } catch (const std::exception& error) {
        return unavailable();
    }
    try {
        return openFile(notice);
    } catch (const std::exception& error) {
        return unavailable();
    }
}

std::optional<StoreOpener::Opened> StoreOpener::openFileIfUsable()
{
    const Entry entry = entryAt(joinPath(directory_, naming_.databaseFileName()));
    if (entry == Entry::other)
        return std::nullopt;
    if (std::optional<Opened> resumed = resumeRepair()) {
        if (resumed->health.inMemory || resumed->health.readOnlyNewerSchema)
            return std::nullopt;
        return resumed;
    }
    const QString path = databasePath();
    // A file that could not be looked at before may turn out damaged once
    // it can be: it is repaired as at opening.
    const auto repaired = [this]() -> std::optional<Opened> {
        std::optional<Opened> opened = repairAndOpen();
        if (opened && opened->health.readOnlyNewerSchema)
            return std::nullopt;
        return opened;
    };
    if (entry == Entry::regularFile) {
        checkLog();
        const FileCheck::State state = checkFile(path).state;
        if (state == FileCheck::State::unavailable)
            return std::nullopt;
        if (state == FileCheck::State::damaged)
            return repaired();
    }
    // Nothing there any more (what stood in the file's place went away): the
    // history comes back from the newest backup that opens, and the user is
    // told, as after a repair.
    std::optional<CorruptionNotice> notice;
    if (entry == Entry::missing)
        notice = restoreNewestBackup();
    try {
        Opened opened = openFile(notice);
        if (opened.health.readOnlyNewerSchema)
            return std::nullopt;
        return opened;
    } catch (const SQLiteError& error) {
        if (entry == Entry::regularFile && error.isCorruption())
            return repaired();
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<CorruptionNotice> StoreOpener::restoreNewestBackup()
{
    StoreRecovery recovery(directory_, naming_, *fileSystem_, today_);
    const QString path = databasePath();
    for (const StoreRecovery::Backup& backup : recovery.backups()) {
        const QString from = joinPath(recovery.backupsPath(), backup.fileName);
        if (StoreRecovery::historyRowsOfFile(from) <= 0)
            continue;
        try {
            fileSystem_->copyItem(from, path);
        } catch (const std::exception&) {
            recovery.removeDatabaseFiles();
            continue;
        }
        if (passesQuickCheck(path)) {
            qCCritical(log::store, "%s was missing: its history was restored from %s",
                qUtf8Printable(naming_.databaseFileName()), qUtf8Printable(backup.fileName));
            return CorruptionNotice::restored(backup.day);
        }
        recovery.removeDatabaseFiles();
    }
    return std::nullopt;
}

void StoreOpener::checkLog()
{
    const QString path = databasePath();
    // A file this user may not write is not opened now; its log is read
    // when it is.
    if (writeProtection(path))
        return;
    const WriteAheadLogCheck check = checkWriteAheadLog(path + QStringLiteral("-wal"), path);
    if (check.loss == SalvageLoss::none)
        return;
    StoreRecovery recovery(directory_, naming_, *fileSystem_, today_);
    try {
        fileSystem_->createDirectory(recovery.backupsPath());
    } catch (const std::exception&) {
    }
    makePrivateDirectory(recovery.backupsPath());
    const bool kept = recovery.keepCopies(now_);
    recovery.pruneQuarantined();
    qCCritical(log::store, "%s is damaged (%s): SQLite replays %ld of its frames; %s",
        qUtf8Printable(naming_.walFileName()), qUtf8Printable(check.detail), long(check.replayed),
        kept ? "the log and its database are kept in Backups as they were" : "they could not be copied to Backups");
    logLoss_ = check.loss;
}

StoreOpener::Opened StoreOpener::openFile(const std::optional<CorruptionNotice>& repairNotice)
{
    // A damaged log is told as a salvage: what it still held is kept, and
    // the notice says what was lost, unless a repair has more to say.
    std::optional<CorruptionNotice> notice = repairNotice;
    SalvageLoss loss = salvageLoss_;
    bool fromLog = false;
    if (logLoss_ != SalvageLoss::none) {
        if (!notice) {
            notice = CorruptionNotice::salvaged();
            salvageLeftOut_ = 0;
            loss = logLoss_;
            fromLog = true;
        } else if (notice->kind() == CorruptionNotice::Case::salvaged) {
            loss = std::max(loss, logLoss_);
        }
    }
    const QString path = databasePath();
    makePrivateFile(path);
    auto db = std::make_unique<SQLiteConnection>(path, false, true);
    if (db->userVersion() > StoreSchema::currentVersion) {
        db.reset();
        return openReadOnlyNewer();
    }
    if (!db->isWritable())
        throw SQLiteError(8, 8, QStringLiteral("the database file is write-protected"));
    // A schema version below what the file's tables already are (one changed
    // byte of the header) would have every launch run a step again and fail:
    // that is damage, repaired like any other.
    if (const int64_t version = db->userVersion(); version >= 1 && version < StoreSchema::currentVersion) {
        if (const std::optional<int64_t> tables = Migrations::adoptableVersion(*db); tables && *tables > version) {
            throw SQLiteError(11, 11,
                QStringLiteral("its header holds schema version %1 below its tables' version %2").arg(version).arg(*tables));
        }
    }
    // Another program's database is refused before anything is written to it.
    if (db->userVersion() <= 0 && !Migrations::adoptableVersion(*db))
        throw Migrations::AdoptionError();
    configure(*db);
    Migrations::run(*db, targetVersion_);
    const QUuid installID = seedMetaInTransaction(*db, today_, appVersion_);
    if (notice) {
        upsertMeta(*db, QStringLiteral("corruption_notice"), notice->metaValue());
        // How many damaged rows the salvage left out, beside the notice's
        // own text (which earlier versions read as it always was).
        if (notice->kind() == CorruptionNotice::Case::salvaged && salvageLeftOut_ > 0)
            upsertMeta(*db, QStringLiteral("salvage_left_out"), QString::number(salvageLeftOut_));
        else
            db->execute(QStringLiteral("DELETE FROM meta WHERE key = 'salvage_left_out'"));
        // What the parts that did not read cost: counts known to be missing
        // ("1", as earlier versions wrote it), counts that may be missing
        // ("possible"), or nothing (no row).
        if (notice->kind() == CorruptionNotice::Case::salvaged && loss != SalvageLoss::none)
            upsertMeta(*db, QStringLiteral("salvage_unread"),
                loss == SalvageLoss::known ? QStringLiteral("1") : QStringLiteral("possible"));
        else
            db->execute(QStringLiteral("DELETE FROM meta WHERE key = 'salvage_unread'"));
        // Only the log of the last writes was damaged: the alert says so.
        if (fromLog)
            upsertMeta(*db, QStringLiteral("salvage_log"), QStringLiteral("1"));
        else
            db->execute(QStringLiteral("DELETE FROM meta WHERE key = 'salvage_log'"));
    }
    StoreHealth health = StoreHealth::healthy();
    if (const auto text = metaText(*db, kSelectNotice))
        health.corruptionNotice = CorruptionNotice::fromMetaValue(*text);
    const int64_t schemaVersion = db->userVersion();
    // The notice is committed in the file (synchronous FULL): the repair is
    // told, and its mark may go.
    clearRepairMark();
    return Opened { std::move(db), health, installID, schemaVersion };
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
