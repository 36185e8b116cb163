// One changed byte in the 100-byte header of a real store file whose backups
// are older than its newest rows: after the program's opening (the header
// check, then every page) every hour row and heat grid the file holds is
// still there, or the user is told how much was left out. A header field
// with one valid value, or one the file itself settles (the page size, the
// page count), is set right in a copy before anything is salvaged, so no
// backup stands in for rows the file still holds.
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/Migrations.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreRecovery.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace stridelog;
using namespace stridelog::test;

namespace {

constexpr int kHeaderDays = 6;

// Hours 8 to 17 of one day (one display), each hour's clicks on the day's
// click grid.
StoreDelta headerDay(int dayIndex, int firstHour = 8, int lastHour = 17)
{
    const double dayStart = kBaseUnix - 10 * 3600 - double(kHeaderDays - dayIndex) * 86400;
    StoreDelta delta;
    HeatGrid clicks;
    HeatGrid movement;
    for (int hour = firstHour; hour <= lastHour; ++hour) {
        const LocalHour at = hourAt(dayStart + hour * 3600);
        const int left = 40 + 7 * hour + dayIndex, right = hour % 5, other = dayIndex % 2;
        delta.buckets.push_back(storedBucket(at, kA, 30.5 + hour, left, right, other, 1.25, 2));
        delta.keyHours.push_back(KeyHour { at, 300 + hour });
        for (int click = 0; click < left + right + other; ++click)
            clicks.add((click * 37 + hour * 11) % 1440, 1);
        for (int tick = 0; tick < 200 + hour * 13; ++tick)
            movement.add((tick * 53 + dayIndex) % 1440, 1);
    }
    const DayKey day = hourAt(dayStart + 12 * 3600).day;
    delta.heat[day][DisplayKey(kA)][HeatLayer::clicks] = clicks;
    delta.heat[day][DisplayKey(kA)][HeatLayer::movement] = movement;
    delta.dayStats.push_back(DayStat { day, 0.75 });
    delta.displays.push_back(sighting(kA, day, QSizeF(1440, 900)));
    return delta;
}

struct Reading {
    std::map<QString, QString> hours; // hour start -> counts
    std::map<QString, int64_t> grids; // day and layer -> total (-1 unreadable or missing)
};

Reading readAll(OdometerStore& store)
{
    Reading reading;
    for (const DayTotal& total : await(store.days(allDays()))) {
        for (const HourBucket& bucket : await(store.hours(total.day))) {
            reading.hours[QString::number(bucket.hour.hourStart.toUnix(), 'f', 0)]
                = QStringLiteral("%1 m %2/%3/%4").arg(bucket.distanceM).arg(bucket.clicks.left).arg(bucket.clicks.right).arg(bucket.clicks.other);
        }
        for (const HeatLayer layer : { HeatLayer::movement, HeatLayer::clicks }) {
            const std::optional<HeatGrid> grid = await(store.heat(total.day, DisplayKey(kA), layer));
            reading.grids[total.day.string() + QStringLiteral(" layer ") + QString::number(int(rawValue(layer)))]
                = grid ? int64_t(grid->total()) : -1;
        }
    }
    return reading;
}

// The header field a byte belongs to, for the summary.
QString fieldAt(int at)
{
    struct Field {
        int from, to;
        const char* name;
    };
    static const Field fields[] = { { 0, 15, "magic string" }, { 16, 17, "page size" }, { 18, 18, "write version" },
        { 19, 19, "read version" }, { 20, 20, "reserved space" }, { 21, 23, "payload fractions" },
        { 24, 27, "change counter" }, { 28, 31, "page count" }, { 32, 35, "freelist trunk" },
        { 36, 39, "freelist pages" }, { 40, 43, "schema cookie" }, { 44, 47, "schema format" },
        { 48, 51, "cache size" }, { 52, 55, "auto-vacuum root" }, { 56, 59, "text encoding" },
        { 60, 63, "user version" }, { 64, 67, "incremental vacuum" }, { 68, 71, "application id" },
        { 72, 91, "reserved" }, { 92, 95, "version valid for" }, { 96, 99, "SQLite version" } };
    for (const Field& field : fields) {
        if (at >= field.from && at <= field.to)
            return QString::fromLatin1(field.name);
    }
    return QString();
}

int64_t clicksOf(const std::map<QString, QString>& hours)
{
    int64_t clicks = 0;
    for (const auto& [hour, text] : hours) {
        const QStringList parts = text.section(u' ', 2).split(u'/');
        for (const QString& part : parts)
            clicks += part.toLongLong();
    }
    return clicks;
}

class StoreHeaderMend : public StoreTest {
protected:
    // Five days, the daily backup, then 11 more hours (a whole day and the
    // next morning) that only the file holds.
    QByteArray seed(Reading& expected, Reading& inBackup)
    {
        clock->setNow(Instant::fromUnix(kBaseUnix - 3 * 86400));
        for (int day = 0; day < kHeaderDays - 2; ++day)
            apply(headerDay(day), ApplyReason::flush);
        await(store->writeDailyBackup(hourAt(kBaseUnix - 2 * 86400).day));
        apply(headerDay(kHeaderDays - 2, 8, 16), ApplyReason::flush);
        apply(headerDay(kHeaderDays - 1, 8, 9), ApplyReason::flush);
        expected = readAll(*store);
        // As the program leaves it at quit (it never closes the store): the
        // newest rows in the log beside the file.
        logged = readBytes(dbPath());
        log = readBytes(dbPath() + QStringLiteral("-wal"));
        await(store->close());
        store.reset();
        const QStringList backups = QDir(dir.file(QStringLiteral("Backups"))).entryList(QDir::Files);
        EXPECT_EQ(backups.size(), 1) << backups.join(u' ').toStdString();
        {
            TempDir only;
            QFile::copy(dir.file(QStringLiteral("Backups/") + backups.value(0)), only.file(QStringLiteral("store.sqlite")));
            std::unique_ptr<OdometerStore> backup = makeStore(3, only.path());
            inBackup = readAll(*backup);
            await(backup->close());
        }
        EXPECT_EQ(expected.hours.size() - inBackup.hours.size(), 11u);
        return readBytes(dbPath());
    }

    QByteArray logged; // the file while the store was open
    QByteArray log; // its "-wal" log then

    // Opens a copy of the data folder whose store file is `bytes` (with `wal` beside it).
    struct Outcome {
        Reading reading;
        StoreHealth health;
        int64_t leftOut = 0;
        QByteArray file;
    };
    Outcome openDamaged(const QByteArray& bytes, const QByteArray& wal = QByteArray())
    {
        TempDir folder;
        QDir().mkpath(folder.file(QStringLiteral("Backups")));
        for (const QString& name : QDir(dir.file(QStringLiteral("Backups"))).entryList(QDir::Files))
            QFile::copy(dir.file(QStringLiteral("Backups/") + name), folder.file(QStringLiteral("Backups/") + name));
        writeBytes(folder.file(QStringLiteral("store.sqlite")), bytes);
        if (!wal.isEmpty())
            writeBytes(folder.file(QStringLiteral("store.sqlite-wal")), wal);
        Outcome outcome;
        std::unique_ptr<OdometerStore> opened = makeStore(3, folder.path());
        await(opened->checkWholeFile());
        outcome.reading = readAll(*opened);
        outcome.health = await(opened->health());
        outcome.leftOut = await(opened->salvageLeftOut());
        await(opened->close());
        outcome.file = readBytes(folder.file(QStringLiteral("store.sqlite")));
        return outcome;
    }
};

TEST_F(StoreHeaderMend, EveryHeaderByteKeepsTheFilesRowsOrSaysTheLoss)
{
    Reading expected, inBackup;
    const QByteArray good = seed(expected, inBackup);
    ASSERT_GE(good.size(), 4096 * 4);
    const int64_t clicksOnlyInFile = clicksOf(expected.hours) - clicksOf(inBackup.hours);
    ASSERT_GT(clicksOnlyInFile, 0);

    // Each byte inverted, and each byte raised by one; the page size also set
    // to each other size SQLite knows.
    // Both as closed and as the program leaves it, with its log.
    struct Case {
        int at;
        QByteArray file;
        QByteArray wal;
        QString how;
    };
    std::vector<Case> cases;
    ASSERT_FALSE(log.isEmpty());
    for (const bool withLog : { false, true }) {
        const QByteArray& base = withLog ? logged : good;
        const QByteArray wal = withLog ? log : QByteArray();
        const QString state = withLog ? QStringLiteral(", log beside it") : QString();
        for (int at = 0; at < 100; ++at) {
            for (const bool invert : { true, false }) {
                QByteArray damaged = base;
                damaged[at] = invert ? char(~damaged[at]) : char(damaged[at] + 1);
                cases.push_back({ at, damaged, wal, (invert ? QStringLiteral("inverted") : QStringLiteral("raised")) + state });
            }
        }
        for (const int size : { 512, 1024, 2048, 8192, 16384, 32768, 65536 }) {
            QByteArray damaged = base;
            damaged[16] = char(size == 65536 ? 0 : (size >> 8) & 0xFF);
            damaged[17] = char(size == 65536 ? 1 : size & 0xFF);
            cases.push_back({ 16, damaged, wal, QStringLiteral("page size %1").arg(size) + state });
        }
        // A page count below the file's, valid for its change counter.
        const int pages = int(base.size() / 4096);
        for (const int count : { 1, pages / 2, pages - 1 }) {
            QByteArray damaged = base;
            for (int i = 0; i < 4; ++i)
                damaged[28 + i] = char((count >> (8 * (3 - i))) & 0xFF);
            cases.push_back({ 28, damaged, wal, QStringLiteral("page count %1 of %2").arg(count).arg(pages) + state });
        }
    }

    int unchanged = 0, repaired = 0, said = 0;
    QStringList failures;
    std::map<QString, std::map<QString, int>> byField; // field -> outcome -> cases
    const auto note = [&](const Case& c, const QString& outcome) {
        ++byField[fieldAt(c.at) + (c.wal.isEmpty() ? QString() : QStringLiteral(" (log)"))][outcome];
    };
    for (const Case& c : cases) {
        if (c.file == good || c.file == logged)
            continue;
        const Outcome outcome = openDamaged(c.file, c.wal);
        const bool hoursKept = outcome.reading.hours == expected.hours;
        const bool gridsKept = outcome.reading.grids == expected.grids;
        int64_t lost = 0;
        for (const auto& [hour, text] : expected.hours)
            lost += outcome.reading.hours.count(hour) ? 0 : 1;
        const QString notice = outcome.health.corruptionNotice ? outcome.health.corruptionNotice->metaValue().section(u':', 0, 0)
                                                               : QStringLiteral("no notice");
        note(c, QStringLiteral("%1 hour rows lost, %2 clicks, %3").arg(lost).arg(clicksOf(expected.hours) - clicksOf(outcome.reading.hours)).arg(notice)
                + (outcome.health.readOnlyNewerSchema ? QStringLiteral(", read-only") : QString())
                + (gridsKept ? QString() : QStringLiteral(", a heat grid changed")));
        if (hoursKept && gridsKept) {
            ++(outcome.health.corruptionNotice ? repaired : unchanged);
            continue;
        }
        // Told, with the size: the salvage's count of entries left out, or a
        // heat grid the screens say cannot be shown.
        const bool told = (!hoursKept && outcome.health.corruptionNotice && outcome.leftOut > 0)
            || (hoursKept && outcome.health.unreadableHeatGrids > 0);
        if (told) {
            ++said;
            continue;
        }
        QString grids;
        for (const auto& [key, total] : expected.grids) {
            const auto found = outcome.reading.grids.find(key);
            if (found == outcome.reading.grids.end() || found->second != total)
                grids += QStringLiteral(" [%1: %2 now %3]").arg(key).arg(total).arg(
                    found == outcome.reading.grids.end() ? -2 : found->second);
        }
        failures << QStringLiteral("byte %1 %2: %3 of %4 hour rows lost, %5 clicks now %6, notice %7%8")
                        .arg(c.at)
                        .arg(c.how)
                        .arg(lost)
                        .arg(expected.hours.size())
                        .arg(clicksOf(expected.hours))
                        .arg(clicksOf(outcome.reading.hours))
                        .arg(outcome.health.corruptionNotice ? outcome.health.corruptionNotice->metaValue()
                                                             : QStringLiteral("none"))
                        .arg(grids);
    }
    std::printf("%d header changes: %d read unchanged, %d repaired keeping every row, %d said with the loss; %d hour "
                "rows and %lld clicks live only in the file\n",
        int(cases.size()), unchanged, repaired, said, int(expected.hours.size() - inBackup.hours.size()),
        static_cast<long long>(clicksOnlyInFile));
    for (const auto& [field, outcomes] : byField) {
        for (const auto& [outcome, n] : outcomes)
            std::printf("  %-20s %3d x %s\n", qPrintable(field), n, qPrintable(outcome));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The mend is made on a copy: the user's file is set aside unchanged.
// A new store killed before its log was first copied back: the file's
// header still holds no text encoding (its tables are only in the log). It
// is no damage: the next start opens it with every row and tells nothing.
TEST_F(StoreHeaderMend, ANewFileKilledBeforeItsFirstCheckpointKeepsItsRows)
{
    apply(headerDay(0), ApplyReason::flush);
    const Reading expected = readAll(*store);
    const QByteArray file = readBytes(dbPath());
    const QByteArray wal = readBytes(dbPath() + QStringLiteral("-wal"));
    ASSERT_GE(file.size(), 100);
    ASSERT_FALSE(wal.isEmpty());
    ASSERT_EQ(file.mid(56, 4), QByteArray(4, '\0')) << "the file's header was copied back already";
    EXPECT_EQ(StoreOpener::headerDamage(dbPath()), std::nullopt);

    const Outcome outcome = openDamaged(file, wal);
    EXPECT_EQ(outcome.reading.hours, expected.hours);
    EXPECT_EQ(outcome.reading.grids, expected.grids);
    EXPECT_FALSE(outcome.health.corruptionNotice);
    EXPECT_EQ(outcome.leftOut, 0);
}

TEST_F(StoreHeaderMend, TheDamagedFileIsKeptAsItWas)
{
    Reading expected, inBackup;
    const QByteArray good = seed(expected, inBackup);
    QByteArray damaged = good;
    damaged[0] = 'Q'; // the magic string
    TempDir folder;
    writeBytes(folder.file(QStringLiteral("store.sqlite")), damaged);
    {
        std::unique_ptr<OdometerStore> opened = makeStore(3, folder.path());
        EXPECT_EQ(readAll(*opened).hours, expected.hours);
        ASSERT_TRUE(await(opened->health()).corruptionNotice);
        await(opened->close());
    }
    bool kept = false;
    for (const QString& name : QDir(folder.file(QStringLiteral("Backups"))).entryList(QDir::Files)) {
        if (name.startsWith(QLatin1String("store.sqlite.corrupt-")) && !name.endsWith(QLatin1String("-wal"))
            && !name.endsWith(QLatin1String("-shm")))
            kept = kept || readBytes(folder.file(QStringLiteral("Backups/") + name)) == damaged;
    }
    EXPECT_TRUE(kept) << "the damaged file is kept byte for byte";
}

// What the file settles: the page size that its b-tree pages are laid out
// in, whatever the header says.
TEST(StoreHeaderPageSize, ComesFromTheBTreePages)
{
    for (const int pageSize : { 512, 1024, 4096, 8192, 65536 }) {
        TempDir folder;
        const QString path = folder.file(QStringLiteral("t.sqlite"));
        {
            SQLiteConnection db(path, false, true);
            db.execute(QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
            db.execute(QStringLiteral("CREATE TABLE a (x INTEGER PRIMARY KEY, y BLOB); CREATE TABLE b (z TEXT)"));
            for (int i = 0; i < 40; ++i)
                db.execute(QStringLiteral("INSERT INTO a (y) VALUES (randomblob(700)); INSERT INTO b VALUES ('row')"));
        }
        QByteArray bytes = readBytes(path);
        for (const int claimed : { 512, 2048, 4096, 32768 }) {
            bytes[16] = char((claimed >> 8) & 0xFF);
            bytes[17] = char(claimed & 0xFF);
            EXPECT_EQ(StoreOpener::pageSizeOfPages(bytes), pageSize) << "claimed " << claimed;
        }
    }
}

// The newest heat grid that reads wins: a damaged file's grid that does not
// decode gives way to the backup's, and is counted among the entries left
// out, so the user is told.
TEST(StoreHeaderRebuild, TheNewestReadableHeatGridWins)
{
    TempDir folder;
    const QString damaged = folder.file(QStringLiteral("damaged.sqlite"));
    const QString backup = folder.file(QStringLiteral("backup.sqlite"));
    HeatGrid older;
    older.add(7, 40);
    HeatGrid newer;
    newer.add(7, 55);
    const auto makeFile = [](const QString& path, const QByteArray& day1, const QByteArray& day2) {
        SQLiteConnection db(path, false, true);
        Migrations::run(db, 3);
        db.execute(QStringLiteral("INSERT INTO display VALUES (1, 'geo:A', 'A', 1, 1, 1, 1, 0, 0, 'fallback', NULL, "
                                  "'2025-02-01', '2025-02-02')"));
        db.prepare(QStringLiteral("INSERT INTO heat_day (local_day, display_id, layer, cells) VALUES ('2025-02-01', 1, 1, ?1), "
                                  "('2025-02-02', 1, 1, ?2)"))
            ->run({ day1, day2 });
    };
    makeFile(damaged, QByteArray("\x01garbage that is no DEFLATE", 27), HeatGridCodec::encode(newer));
    makeFile(backup, HeatGridCodec::encode(older), HeatGridCodec::encode(older));

    SQLiteConnection into(QStringLiteral(":memory:"), false, true);
    Migrations::run(into, 3);
    const StoreRecovery::Rebuilt rebuilt = StoreRecovery::rebuild(damaged, { backup }, into);
    EXPECT_EQ(rebuilt.leftOut, 1);
    const std::vector<int64_t> totals = into.query(QStringLiteral("SELECT cells FROM heat_day ORDER BY local_day"), {},
        [](Statement& row) { return int64_t(HeatGridCodec::decode(*row.blob(0)).total()); });
    EXPECT_EQ(totals, (std::vector<int64_t> { 40, 55 }));
}

} // namespace
