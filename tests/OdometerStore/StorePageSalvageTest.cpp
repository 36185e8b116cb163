// A real store file with months of hour rows, damaged byte-wise where the
// way to its rows is lost but the rows themselves are not: a table's root
// page or an interior page zeroed (its leaf pages intact), or a header whose
// magic string is changed or zeroed. The repair keeps every row the file's
// intact pages hold; only rows that stood on a lost page may fall back to a
// backup or be lost, and then the user is told. And the page reader meets
// hostile pages (random, mutated, crafted) without crashing or looping.
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/Salvage/PageSalvage.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <random>

using namespace stridelog;
using namespace stridelog::test;

namespace {

constexpr int kDays = 300; // enough hour rows for a tree three pages deep
constexpr int kDaysInBackup = 200;
constexpr int kPage = 4096;

// Every hour of days [first, last), counted back from the day before the
// clock's; `extra` more clicks per hour on a second pass over the same hours.
StoreDelta hoursOf(int first, int last, int extra = 0)
{
    StoreDelta delta;
    for (int day = first; day < last; ++day) {
        const double dayStart = kBaseUnix - 10 * 3600 - double(kDays - day) * 86400;
        for (int hour = 0; hour < 24; ++hour) {
            const LocalHour at = hourAt(dayStart + hour * 3600);
            const int64_t left = extra ? extra : 10 + (day * 7 + hour * 3) % 97;
            delta.buckets.push_back(storedBucket(at, kA, extra ? 0.5 : 12.25 + day + hour / 8.0, left, extra ? 0 : hour % 4,
                extra ? 0 : day % 3, extra ? 0 : 0.125 * hour, extra ? 0 : hour % 2));
            delta.keyHours.push_back(KeyHour { at, extra ? extra : 100 + day + hour });
        }
        if (!extra) {
            const DayKey key = hourAt(dayStart + 12 * 3600).day;
            delta.dayStats.push_back(DayStat { key, 1.5 + day });
            delta.displays.push_back(sighting(kA, key));
        }
    }
    return delta;
}

// The rows a file holds, by table and key, each with its values.
using Rows = std::map<QString, QString>;

Rows rowsOf(const QString& path)
{
    Rows rows;
    SQLiteConnection db(path, true, false);
    const auto add = [&](const char* table, const char* sql) {
        for (const auto& [key, values] : db.query(QString::fromLatin1(sql), {}, [](Statement& row) {
                 return std::pair(row.text(0), row.text(1));
             }))
            rows[QLatin1String(table) + u' ' + key] = values;
    };
    add("hour", "SELECT h.hour_start || ' ' || d.key || ' ' || h.device, h.utc_offset || ' ' || h.local_day || ' ' || "
                "h.local_hour || ' ' || h.distance_m || ' ' || h.clicks_left || ' ' || h.clicks_right || ' ' || "
                "h.clicks_other || ' ' || h.scroll_m || ' ' || h.scroll_sessions FROM hour_bucket h JOIN display d ON "
                "d.id = h.display_id");
    add("key", "SELECT hour_start, utc_offset || ' ' || local_day || ' ' || local_hour || ' ' || key_presses FROM key_hour");
    add("day", "SELECT local_day, longest_scroll_session_m FROM day_stat");
    return rows;
}

int64_t cellsOn(const QString& path, const std::vector<int>& pages)
{
    SQLiteConnection db(path, true, false);
    int64_t cells = 0;
    for (const int page : pages) {
        const SQLiteValue at[] = { int64_t(page) };
        cells += db.scalarInt64(QStringLiteral("SELECT ncell FROM dbstat WHERE pageno = ?1"), at).value_or(0);
    }
    return cells;
}

class StorePageSalvage : public StoreTest {
protected:
    // 200 days, the daily backup, one more click and key press in every one
    // of those hours, then 100 more days: the file's rows are newer than the
    // backup's everywhere.
    void SetUp() override
    {
        StoreTest::SetUp();
        for (int day = 0; day < kDaysInBackup; day += 50)
            apply(hoursOf(day, day + 50), ApplyReason::flush);
        await(store->writeDailyBackup(hourAt(kBaseUnix - 86400).day));
        apply(hoursOf(0, kDaysInBackup, 1), ApplyReason::flush);
        for (int day = kDaysInBackup; day < kDays; day += 50)
            apply(hoursOf(day, day + 50), ApplyReason::flush);
        // As the program leaves it at quit (it never closes the store): the
        // newest pages in the log beside the file.
        logged = readBytes(dbPath());
        log = readBytes(dbPath() + QStringLiteral("-wal"));
        await(store->close());
        store.reset();
        closed = readBytes(dbPath());
        expected = rowsOf(dbPath());
        ASSERT_EQ(QDir(dir.file(QStringLiteral("Backups"))).entryList(QDir::Files).size(), 1);
    }

    // The pages of one tree: its root, its interior pages under the root
    // (the rightmost first: the newest rows, which no backup holds).
    int rootOf(const char* tree) const
    {
        return int(count(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(tree)).toUtf8().constData()));
    }
    std::vector<int> interiorPagesOf(const char* tree) const
    {
        auto db = reader();
        return db->query(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'internal' AND path <> '/' "
                                        "ORDER BY path DESC"),
            { QString::fromLatin1(tree) }, [](Statement& row) { return int(row.int64(0)); });
    }

    struct Outcome {
        Rows rows;
        StoreHealth health;
        SalvageLoss loss = SalvageLoss::none;
    };
    // Opens a copy of the data folder whose store file is `bytes` (with
    // `wal` beside it), with or without its backup.
    Outcome openDamaged(const QByteArray& bytes, const QByteArray& wal, bool withBackup)
    {
        TempDir folder;
        QDir().mkpath(folder.file(QStringLiteral("Backups")));
        if (withBackup) {
            for (const QString& name : QDir(dir.file(QStringLiteral("Backups"))).entryList(QDir::Files))
                QFile::copy(dir.file(QStringLiteral("Backups/") + name), folder.file(QStringLiteral("Backups/") + name));
        }
        writeBytes(folder.file(QStringLiteral("store.sqlite")), bytes);
        if (!wal.isEmpty())
            writeBytes(folder.file(QStringLiteral("store.sqlite-wal")), wal);
        Outcome outcome;
        std::unique_ptr<OdometerStore> opened = makeStore(3, folder.path());
        await(opened->checkWholeFile());
        outcome.health = await(opened->health());
        outcome.loss = await(opened->salvageLoss());
        await(opened->close());
        opened.reset();
        outcome.rows = rowsOf(folder.file(QStringLiteral("store.sqlite")));
        return outcome;
    }

    QByteArray logged, log, closed;
    Rows expected;
};

// Of `expected`, the rows `rows` lacks or holds with other values; and the
// rows it holds that were never written.
std::pair<QStringList, QStringList> differences(const Rows& expected, const Rows& rows)
{
    QStringList missing, invented;
    for (const auto& [key, values] : expected) {
        const auto found = rows.find(key);
        if (found == rows.end() || found->second != values)
            missing << key;
    }
    for (const auto& [key, values] : rows) {
        if (!expected.count(key))
            invented << key;
    }
    return { missing, invented };
}

QByteArray withPagesZeroed(QByteArray file, const std::vector<int>& pages)
{
    for (const int page : pages)
        std::fill(file.begin() + qsizetype(page - 1) * kPage, file.begin() + qsizetype(page) * kPage, '\0');
    return file;
}

TEST_F(StorePageSalvage, ALostRootOrInteriorPageKeepsEveryRowOfTheIntactLeaves)
{
    ASSERT_GE(expected.size(), size_t(kDays * 48));
    const int hourRoot = rootOf("hour_bucket");
    const std::vector<int> hourInterior = interiorPagesOf("hour_bucket");
    ASSERT_FALSE(hourInterior.empty()) << "the hour table is not three pages deep";
    const int keyRoot = rootOf("key_hour");

    struct Case {
        const char* name;
        std::vector<int> pages;
        bool withBackup;
    };
    const Case cases[] = {
        { "the hour table's root", { hourRoot }, true },
        { "the hour table's root, no backup", { hourRoot }, false },
        { "an interior page of the hour table", { hourInterior.front() }, true },
        { "an interior page of the hour table, no backup", { hourInterior.front() }, false },
        { "the hour table's root and an interior page", { hourRoot, hourInterior.front() }, true },
        { "the key table's root", { keyRoot }, true },
        { "both tables' roots", { hourRoot, keyRoot }, false },
        // The header and the schema with it: which table a page is of is
        // told by its rows alone.
        { "page 1", { 1 }, true },
        { "page 1 and the hour table's root", { 1, hourRoot }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = openDamaged(withPagesZeroed(closed, c.pages), {}, c.withBackup);
        const auto [missing, invented] = differences(expected, outcome.rows);
        // Only rows that stood on a lost page (an interior page of these
        // trees holds rows of its own) may be missing or older.
        const int64_t onLostPages = cellsOn(dbPath(), c.pages);
        EXPECT_LE(missing.size(), onLostPages) << missing.mid(0, 10).join(u' ').toStdString();
        EXPECT_TRUE(invented.isEmpty()) << invented.mid(0, 10).join(u' ').toStdString();
        ASSERT_TRUE(outcome.health.corruptionNotice.has_value());
        EXPECT_EQ(outcome.health.corruptionNotice->metaValue(), QStringLiteral("salvaged"));
        // What is missing is told (known when the tables' day indexes still
        // name every row); nothing missing is never told as missing.
        bool anyAbsent = false;
        for (const QString& key : missing)
            anyAbsent = anyAbsent || !outcome.rows.count(key);
        if (anyAbsent) {
            EXPECT_EQ(outcome.loss, c.pages.front() == 1 ? SalvageLoss::possible : SalvageLoss::known);
        } else if (missing.isEmpty()) {
            EXPECT_NE(outcome.loss, SalvageLoss::known);
        }
    }
}

// A header whose magic string is off by more than one byte, or gone with the
// rest of the header: the pages say what the file is, and every row stays.
TEST_F(StorePageSalvage, AHeaderWithItsMagicStringGoneKeepsEveryRow)
{
    struct Case {
        const char* name;
        int from, to; // bytes changed
        bool zeroed;
    };
    const Case cases[] = {
        { "two bytes of the magic string changed", 0, 2, false },
        { "five bytes of the magic string changed", 3, 8, false },
        { "the magic string zeroed", 0, 16, true },
        { "the whole header zeroed", 0, 100, true },
    };
    for (const Case& c : cases) {
        for (const bool withLog : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (withLog ? ", its log beside it" : ""));
            QByteArray file = withLog ? logged : closed;
            for (int at = c.from; at < c.to; ++at)
                file[at] = c.zeroed ? '\0' : char(file[at] ^ 0x20);
            const Outcome outcome = openDamaged(file, withLog ? log : QByteArray(), true);
            const auto [missing, invented] = differences(expected, outcome.rows);
            EXPECT_TRUE(missing.isEmpty()) << missing.size() << " rows lost or older, as " << missing.mid(0, 5).join(u' ').toStdString();
            EXPECT_TRUE(invented.isEmpty());
            ASSERT_TRUE(outcome.health.corruptionNotice.has_value());
            EXPECT_EQ(outcome.health.corruptionNotice->metaValue(), QStringLiteral("salvaged"));
            EXPECT_EQ(outcome.loss, SalvageLoss::none);
        }
    }
}

// The page reader on its own, over a file of the store's: every row its
// pages hold, each filed under its own table.
TEST_F(StorePageSalvage, ThePageReaderFilesEveryRowUnderItsTable)
{
    auto db = reader();
    const std::vector<PageSalvage::Shape> shapes = PageSalvage::shapesOf(*db);
    QByteArray file = closed;
    const PageSalvage::Found intact = PageSalvage::read(file, shapes);
    EXPECT_EQ(intact.pageSize, kPage);
    EXPECT_TRUE(intact.incomplete.empty());
    EXPECT_EQ(intact.rows.at(QStringLiteral("hour_bucket")).size(), size_t(kDays * 24));
    EXPECT_EQ(intact.rows.at(QStringLiteral("key_hour")).size(), size_t(kDays * 24));
    EXPECT_EQ(intact.rows.at(QStringLiteral("day_stat")).size(), size_t(kDays));
    EXPECT_EQ(intact.rows.at(QStringLiteral("display")).size(), 1u);
    // Indexes are recognised, never kept.
    EXPECT_FALSE(intact.rows.count(QStringLiteral("hour_bucket_day")));

    // With the whole header and the key table's root gone, and the page size
    // told by the pages alone.
    file = withPagesZeroed(file, { rootOf("key_hour") });
    std::fill(file.begin(), file.begin() + 100, '\0');
    const PageSalvage::Found damaged = PageSalvage::read(file, shapes);
    EXPECT_EQ(damaged.pageSize, kPage);
    EXPECT_EQ(damaged.rows.at(QStringLiteral("hour_bucket")).size(), size_t(kDays * 24));
    EXPECT_GE(damaged.rows.at(QStringLiteral("key_hour")).size(),
        size_t(kDays * 24 - cellsOn(dbPath(), { rootOf("key_hour") })));
    EXPECT_LT(damaged.rows.at(QStringLiteral("key_hour")).size(), size_t(kDays * 24));
    EXPECT_EQ(damaged.rows.at(QStringLiteral("day_stat")).size(), size_t(kDays));
}

// Hostile bytes: random files, random pages behind a real header, pages of
// a real store with bytes changed at random, and crafted cells. None
// crashes or loops, and every row given has its table's column count.
TEST_F(StorePageSalvage, HostilePagesNeverCrashOrLoop)
{
    auto db = reader();
    const std::vector<PageSalvage::Shape> shapes = PageSalvage::shapesOf(*db);
    std::map<QString, size_t> columns;
    for (const PageSalvage::Shape& shape : shapes)
        columns[shape.tree] = shape.columns.size();
    const auto check = [&](const QByteArray& file) {
        PageSalvage::Found found = PageSalvage::read(file, shapes);
        for (const auto& [table, rows] : found.rows) {
            for (const auto& row : rows)
                EXPECT_EQ(row.size(), columns[table]) << table.toStdString();
        }
        return found;
    };
    std::mt19937 random(20261231);
    const auto byte = [&]() { return char(random() & 0xFF); };

    for (int round = 0; round < 40; ++round) {
        QByteArray noise(qsizetype(512) * (1 + int(random() % 64)), '\0');
        std::generate(noise.begin(), noise.end(), byte);
        check(noise);
        // Behind a real header and schema page.
        noise.prepend(closed.left(kPage));
        check(noise);
    }
    const std::vector<int> leaves = db->query(
        QStringLiteral("SELECT pageno FROM dbstat WHERE pagetype = 'leaf' ORDER BY pageno"), {},
        [](Statement& row) { return int(row.int64(0)); });
    ASSERT_FALSE(leaves.empty());
    // The first pages only (a file cut short, too), so that many rounds run.
    const QByteArray head = closed.left(64 * kPage);
    std::vector<int> headLeaves;
    std::copy_if(leaves.begin(), leaves.end(), std::back_inserter(headLeaves), [](int page) { return page <= 64; });
    ASSERT_FALSE(headLeaves.empty());
    for (int round = 0; round < 250; ++round) {
        QByteArray file = head;
        const int changes = 1 + int(random() % 40);
        for (int i = 0; i < changes; ++i) {
            // Mostly within the page headers and cell pointers, where a
            // changed byte leads the reader furthest.
            const qsizetype page = round % 3 == 0 ? 0 : headLeaves[random() % headLeaves.size()] - 1;
            const qsizetype at = page * kPage + qsizetype(random() % (round % 2 ? 64 : kPage));
            file[at] = byte();
        }
        check(file);
    }

    // Crafted: one leaf page of the hour table with a header or cell that
    // points past the page, a cell count larger than the page, a varint of
    // nine bytes, an interior page whose child is itself.
    const int leaf = int(db->scalarInt64(QStringLiteral(
        "SELECT pageno FROM dbstat WHERE name = 'hour_bucket' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1")).value_or(0));
    const int interior = rootOf("hour_bucket");
    ASSERT_GT(leaf, 1);
    const auto put16 = [](QByteArray& file, qsizetype at, int value) {
        file[at] = char((value >> 8) & 0xFF);
        file[at + 1] = char(value & 0xFF);
    };
    const auto put32 = [](QByteArray& file, qsizetype at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = char((value >> (8 * (3 - i))) & 0xFF);
    };
    struct Crafted {
        const char* name;
        std::function<void(QByteArray&, qsizetype)> change;
        bool leafPage;
    };
    const Crafted crafted[] = {
        { "cell count of 65535", [&](QByteArray& f, qsizetype p) { put16(f, p + 3, 65535); }, true },
        { "first cell past the page", [&](QByteArray& f, qsizetype p) { put16(f, p + 8, kPage - 1); }, true },
        { "content area at 0", [&](QByteArray& f, qsizetype p) { put16(f, p + 5, 0); }, true },
        { "a nine-byte payload size", [&](QByteArray& f, qsizetype p) {
             const qsizetype cell = p + ((uint8_t(f[p + 8]) << 8) | uint8_t(f[p + 9]));
             std::fill(f.begin() + cell, f.begin() + cell + 9, char(0xFF)); }, true },
        { "a free block pointing at itself", [&](QByteArray& f, qsizetype p) {
             const int content = (uint8_t(f[p + 5]) << 8) | uint8_t(f[p + 6]);
             put16(f, p + 1, content);
             put16(f, p + content, content);
             put16(f, p + content + 2, 8); }, true },
        { "an interior page whose children are itself", [&](QByteArray& f, qsizetype p) {
             put32(f, p + 8, uint32_t(interior));
             const int first = (uint8_t(f[p + 12]) << 8) | uint8_t(f[p + 13]);
             put32(f, p + first, uint32_t(interior)); }, false },
        { "an interior page whose child is past the file", [&](QByteArray& f, qsizetype p) {
             put32(f, p + 8, 0x7FFFFFFF); }, false },
    };
    const size_t rowsIntact = PageSalvage::read(closed, shapes).rows.at(QStringLiteral("hour_bucket")).size();
    for (const Crafted& c : crafted) {
        SCOPED_TRACE(c.name);
        QByteArray file = closed;
        c.change(file, qsizetype((c.leafPage ? leaf : interior) - 1) * kPage);
        const PageSalvage::Found found = check(file);
        // The changed page gives nothing, the others all they hold.
        const size_t rows = found.rows.count(QStringLiteral("hour_bucket")) ? found.rows.at(QStringLiteral("hour_bucket")).size() : 0;
        if (c.leafPage)
            EXPECT_EQ(rows, rowsIntact - size_t(cellsOn(dbPath(), { leaf })));
        else
            EXPECT_GE(rows, rowsIntact - size_t(cellsOn(dbPath(), { interior })));
    }
}

// An overflow chain that loops, leaves the file or comes back to page 1:
// the row it belongs to is left out, and the read ends.
TEST(PageSalvageOverflow, AChainThatLoopsOrLeavesTheFileGivesNoRow)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("blobs.sqlite"));
    {
        SQLiteConnection db(path, false, true);
        db.execute(QStringLiteral("CREATE TABLE grid (day TEXT PRIMARY KEY, cells BLOB NOT NULL) WITHOUT ROWID"));
        // Six rows of three overflow pages each, the last of forty.
        for (int i = 0; i < 7; ++i) {
            const SQLiteValue row[] = { QStringLiteral("2026-03-%1").arg(10 + i), QByteArray((i == 6 ? 40 : 3) * kPage, char('a' + i)) };
            db.prepare(QStringLiteral("INSERT INTO grid VALUES (?1, ?2)"))->run(row);
        }
    }
    SQLiteConnection db(path, true, false);
    const std::vector<PageSalvage::Shape> shapes = PageSalvage::shapesOf(db);
    const std::vector<int> overflow = db.query(QStringLiteral("SELECT pageno FROM dbstat WHERE pagetype = 'overflow' ORDER BY pageno"),
        {}, [](Statement& row) { return int(row.int64(0)); });
    const std::vector<int> longChain = db.query(QStringLiteral("SELECT pageno FROM dbstat WHERE pagetype = 'overflow' AND "
                                                               "path LIKE '/006+%' ORDER BY path"),
        {}, [](Statement& row) { return int(row.int64(0)); });
    ASSERT_GE(overflow.size(), 18u);
    ASSERT_GE(longChain.size(), 40u);
    const QByteArray intact = readBytes(path);
    ASSERT_EQ(PageSalvage::read(intact, shapes).rows.at(QStringLiteral("grid")).size(), 7u);
    struct Case {
        const char* name;
        int page; // whose next pointer changes
        uint32_t next;
    };
    const Case cases[] = {
        { "to itself", overflow.front(), uint32_t(overflow.front()) },
        { "past the file", overflow.front(), uint32_t(intact.size() / kPage + 1) },
        { "to page 1", overflow.front(), 1 },
        { "to nothing, too soon", overflow.front(), 0 },
        // (The last page's own pointer is never followed: the size ends the chain.)
        { "a long chain back to its start", longChain[longChain.size() - 3], uint32_t(longChain.front()) },
        { "a long chain back to its middle", longChain[longChain.size() - 3], uint32_t(longChain[20]) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = intact;
        const qsizetype at = qsizetype(c.page - 1) * kPage;
        for (int i = 0; i < 4; ++i)
            file[at + i] = char((c.next >> (8 * (3 - i))) & 0xFF);
        const PageSalvage::Found found = PageSalvage::read(file, shapes);
        EXPECT_EQ(found.rows.at(QStringLiteral("grid")).size(), 6u);
    }
}

} // namespace
