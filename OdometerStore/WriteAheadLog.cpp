#include "OdometerStore/WriteAheadLog.h"

#include <QByteArray>
#include <QFile>

#include <map>

namespace stridelog {

namespace {

// The log's layout: a 32-byte header (magic, format version, page size,
// checkpoint sequence, two salts, the header's checksum), then frames of a
// 24-byte header (page number, the database's size in pages after a commit
// or 0, the two salts, the running checksum) and one page each.
constexpr qsizetype kLogHeaderSize = 32;
constexpr qsizetype kLogFrameHeaderSize = 24;
constexpr uint32_t kLogMagic = 0x377f0682; // the low bit says big-endian checksums
constexpr uint32_t kLogFormatVersion = 3007000;

uint32_t logBigEndian32(const char* at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

uint32_t logLittleEndian32(const char* at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | uint32_t(bytes[0]);
}

struct LogChecksum {
    uint32_t first = 0;
    uint32_t second = 0;

    // SQLite's running checksum over 32-bit words taken two at a time.
    void add(const char* bytes, qsizetype size, bool bigEndian)
    {
        for (qsizetype at = 0; at + 8 <= size; at += 8) {
            const uint32_t x0 = bigEndian ? logBigEndian32(bytes + at) : logLittleEndian32(bytes + at);
            const uint32_t x1 = bigEndian ? logBigEndian32(bytes + at + 4) : logLittleEndian32(bytes + at + 4);
            first += x0 + second;
            second += x1 + first;
        }
    }
    bool matches(const char* stored) const { return first == logBigEndian32(stored) && second == logBigEndian32(stored + 4); }
};

bool isLogPageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The page size the database file's header states; 0 when it states none.
uint32_t logDatabasePageSize(QFile& database)
{
    if (!database.seek(16))
        return 0;
    const QByteArray bytes = database.read(2);
    if (bytes.size() != 2)
        return 0;
    const uint32_t raw = (uint32_t(uint8_t(bytes[0])) << 8) | uint8_t(bytes[1]);
    const uint32_t size = raw == 1 ? 65536 : raw;
    return isLogPageSize(size) ? size : 0;
}

} // namespace

WriteAheadLogCheck checkWriteAheadLog(const QString& walPath, const QString& databasePath)
{
    WriteAheadLogCheck check;
    QFile wal(walPath);
    if (!wal.open(QIODevice::ReadOnly))
        return check;
    const QByteArray log = wal.readAll();
    if (log.size() <= kLogHeaderSize)
        return check; // empty, or a header alone: nothing to replay
    QFile database(databasePath);
    const bool databaseOpen = database.open(QIODevice::ReadOnly);

    const char* header = log.constData();
    const bool bigEndian = (logBigEndian32(header) & 1) != 0;
    LogChecksum running;
    running.add(header, 24, bigEndian);
    uint32_t pageSize = logBigEndian32(header + 8);
    const bool headerHolds = (logBigEndian32(header) & ~1u) == kLogMagic && logBigEndian32(header + 4) == kLogFormatVersion
        && isLogPageSize(pageSize) && running.matches(header + 24);
    if (!headerHolds) {
        // SQLite ignores the whole log; its frames are read at the database's
        // page size.
        pageSize = databaseOpen ? logDatabasePageSize(database) : 0;
        if (pageSize == 0) {
            check.loss = SalvageLoss::possible;
            check.detail = QStringLiteral("its header does not check and its frames cannot be read");
            return check;
        }
    }
    const qsizetype frameSize = kLogFrameHeaderSize + qsizetype(pageSize);
    check.frames = (log.size() - kLogHeaderSize) / frameSize;
    if (check.frames == 0)
        return check;
    const auto frame = [&](int64_t index) { return log.constData() + kLogHeaderSize + index * frameSize; };
    const auto page = [&](int64_t index) { return QByteArrayView(frame(index) + kLogFrameHeaderSize, pageSize); };

    // The frames SQLite replays: from the start, while each frame's salts and
    // running checksum hold, up to the last commit among them.
    const char* saltsOf = headerHolds ? header + 16 : frame(0) + 8;
    const uint32_t salt1 = logBigEndian32(saltsOf);
    const uint32_t salt2 = logBigEndian32(saltsOf + 4);
    const auto ofThisLog
        = [&](int64_t index) { return logBigEndian32(frame(index) + 8) == salt1 && logBigEndian32(frame(index) + 12) == salt2; };
    int64_t broken = 0; // the first frame that does not check
    if (headerHolds) {
        for (broken = 0; broken < check.frames; ++broken) {
            const char* at = frame(broken);
            if (!ofThisLog(broken) || logBigEndian32(at) == 0)
                break;
            running.add(at, 8, bigEndian);
            running.add(at + kLogFrameHeaderSize, pageSize, bigEndian);
            if (!running.matches(at + 16))
                break;
            if (logBigEndian32(at + 4) != 0)
                check.replayed = broken + 1;
        }
    }
    if (broken == check.frames)
        return check;

    // Frames of this log from there on are dropped (frames of other salts
    // are an earlier log's, copied back before it started again).
    int64_t lastCommit = -1;
    bool dropsAny = false;
    for (int64_t index = broken; index < check.frames; ++index) {
        if (!ofThisLog(index))
            continue;
        dropsAny = true;
        if (logBigEndian32(frame(index) + 4) != 0)
            lastCommit = index;
    }
    if (!dropsAny)
        return check;
    const QString where = headerHolds ? QStringLiteral("frame %1 of %2 does not check").arg(broken + 1).arg(check.frames)
                                      : QStringLiteral("its header does not check (%1 frames)").arg(check.frames);
    if (lastCommit < 0) {
        check.loss = SalvageLoss::possible;
        check.detail = where + QStringLiteral(", and no commit follows it");
        return check;
    }
    // A committed write is lost where a page it wrote differs from what the
    // database will show: the file's page with the replayed frames over it.
    // One already copied back into the file (before the log was damaged)
    // costs nothing. A frame's own checksum is taken from the one stored in
    // the frame before it, so each frame past the damage is still checked on
    // its own; a page whose latest frame does not check tells nothing.
    const auto intact = [&](int64_t index) {
        LogChecksum sum;
        if (index == 0) {
            if (!headerHolds)
                return false;
            sum.add(header, 24, bigEndian);
        } else {
            sum.first = logBigEndian32(frame(index - 1) + 16);
            sum.second = logBigEndian32(frame(index - 1) + 20);
        }
        sum.add(frame(index), 8, bigEndian);
        sum.add(frame(index) + kLogFrameHeaderSize, pageSize, bigEndian);
        return sum.matches(frame(index) + 16);
    };
    std::map<uint32_t, int64_t> replayed;
    for (int64_t index = 0; index < check.replayed; ++index)
        replayed[logBigEndian32(frame(index))] = index;
    std::map<uint32_t, int64_t> committed;
    for (int64_t index = check.replayed; index <= lastCommit; ++index) {
        if (ofThisLog(index) && logBigEndian32(frame(index)) != 0)
            committed[logBigEndian32(frame(index))] = index;
    }
    int64_t lost = 0;
    int64_t unknown = 0;
    for (const auto& [number, index] : committed) {
        QByteArray shown;
        if (const auto over = replayed.find(number); over != replayed.end()) {
            shown = page(over->second).toByteArray();
        } else if (databaseOpen && database.seek(qint64(number - 1) * pageSize)) {
            shown = database.read(pageSize);
        }
        if (QByteArrayView(shown) == page(index))
            continue;
        ++(intact(index) ? lost : unknown);
    }
    const QString dropped = QStringLiteral(": %1 committed frames are dropped").arg(lastCommit + 1 - check.replayed);
    if (lost > 0) {
        check.loss = SalvageLoss::known;
        check.detail = where + dropped + QStringLiteral(", %1 pages of them not in the file").arg(lost);
    } else if (unknown > 0) {
        check.loss = SalvageLoss::possible;
        check.detail = where + dropped + QStringLiteral(", %1 pages of them damaged").arg(unknown);
    }
    return check;
}

} // namespace stridelog
