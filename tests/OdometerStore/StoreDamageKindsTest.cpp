// What a repair says beside what it lost, over the kinds of damage a store
// file meets: a table's or an index's root page zeroed, bytes flipped in a
// leaf of the oldest or the newest rows, header fields changed, the file cut.
// The counts of every day are compared before the damage and after the
// repair. The repair says counts are missing only when they are, says
// nothing of a loss only when nothing was lost, and "may be missing" when it
// cannot tell. Each case prints its row: the notice, the message the launch
// shows, and what was lost.
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"

#include "TestSupport/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using namespace stridelog;
using namespace stridelog::test;

namespace {

enum class Damage {
    rootZeroed, // of the table or index named
    oldestLeafFlipped, // 400 bytes of cells in the leaf of its first keys
    newestLeafFlipped, // ... of its last keys
    readVersion, // header byte 19
    magicByte, // header byte 3
    pageSizeField, // header bytes 16-17 say 2048
    schemaPageFlipped, // 400 bytes of the schema's cells on page 1
    cutToHalf,
    cutToOddLength,
};

struct DamageKind {
    const char* name;
    Damage damage;
    const char* object = ""; // table or index
};

void PrintTo(const DamageKind& kind, std::ostream* os) { *os << kind.name; }

constexpr qint64 kPage = 4096;

struct DayCounts {
    int64_t clicks = 0;
    int64_t keys = 0;
};

class DamageKinds : public StoreTest, public ::testing::WithParamInterface<DamageKind> {
protected:
    static constexpr int kHours = 10 * 24 + 10;

    // Ten days and ten hours of counting, one write an hour: a daily backup
    // at every new day, the last hours only in the file.
    void countTenDays()
    {
        const double start = kBaseUnix - kHours * 3600.0;
        std::map<DayKey, HeatGrid> grids;
        for (double at = start; at < kBaseUnix; at += 3600) {
            clock->setNow(Instant::fromUnix(at + 60));
            const LocalHour hour = hourAt(at);
            HeatGrid& grid = grids[hour.day];
            grid.add(int(hour.hour) * 7 % 400, uint16_t(90));
            StoreDelta delta;
            delta.buckets = { storedBucket(hour, uuidDisplay(), 12.5, 90) };
            delta.keyHours = { KeyHour { hour, 400 } };
            delta.dayStats = { DayStat { hour.day, 3 } };
            delta.heat[hour.day][DisplayKey(uuidDisplay())][HeatLayer::clicks] = grid;
            apply(delta, ApplyReason::rollover);
        }
        store.reset();
        QFile::remove(dbPath() + QStringLiteral("-wal"));
        QFile::remove(dbPath() + QStringLiteral("-shm"));
    }

    std::map<QString, DayCounts> dayCounts() const
    {
        std::map<QString, DayCounts> days;
        auto db = reader();
        db->query(QStringLiteral("SELECT local_day, sum(clicks_left + clicks_right + clicks_other) FROM hour_bucket "
                                 "GROUP BY local_day"),
            {}, [&](Statement& row) {
                days[row.text(0)].clicks = row.int64(1);
                return 0;
            });
        db->query(QStringLiteral("SELECT local_day, sum(key_presses) FROM key_hour GROUP BY local_day"), {},
            [&](Statement& row) {
                days[row.text(0)].keys = row.int64(1);
                return 0;
            });
        return days;
    }

    int64_t rootOf(const char* name) const
    {
        SQLiteConnection db(dbPath(), true, false);
        const SQLiteValue values[] = { QString::fromLatin1(name) };
        return db.scalarInt64(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?1"), values).value_or(0);
    }

    // From a b-tree's root down its first or last child pointers to a leaf.
    static int64_t leafOf(const QByteArray& file, int64_t page, bool last)
    {
        for (int depth = 0; depth < 10; ++depth) {
            const qint64 at = (page - 1) * kPage + (page == 1 ? 100 : 0);
            const auto byte = [&](qint64 offset) { return uint8_t(file[at + offset]); };
            const uint8_t type = byte(0);
            if (type == 0x0A || type == 0x0D)
                return page;
            const auto u32 = [&](qint64 offset) {
                return (int64_t(byte(offset)) << 24) | (int64_t(byte(offset + 1)) << 16) | (int64_t(byte(offset + 2)) << 8)
                    | int64_t(byte(offset + 3));
            };
            if (last) {
                page = u32(8);
            } else {
                const qint64 cell = (qint64(byte(12)) << 8) | byte(13);
                page = u32(cell - (page == 1 ? 100 : 0));
            }
        }
        return page;
    }

    void damage(const DamageKind& kind)
    {
        const QByteArray before = readBytes(dbPath());
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / kPage;
        const auto flipAt = [&](qint64 at, qint64 count) {
            QByteArray bytes = before.mid(at, count);
            for (char& byte : bytes)
                byte = char(~byte);
            ASSERT_TRUE(file.seek(at));
            file.write(bytes);
        };
        switch (kind.damage) {
        case Damage::rootZeroed: {
            const int64_t root = rootOf(kind.object);
            ASSERT_GT(root, 1) << kind.object;
            ASSERT_TRUE(file.seek((root - 1) * kPage));
            file.write(QByteArray(kPage, '\0'));
            break;
        }
        case Damage::oldestLeafFlipped:
        case Damage::newestLeafFlipped: {
            const int64_t leaf = leafOf(before, rootOf(kind.object), kind.damage == Damage::newestLeafFlipped);
            ASSERT_GT(leaf, 1);
            flipAt(leaf * kPage - 400, 400); // its cells lie at its end
            break;
        }
        case Damage::readVersion:
            ASSERT_TRUE(file.seek(19));
            file.write("\x07", 1);
            break;
        case Damage::magicByte:
            ASSERT_TRUE(file.seek(3));
            file.write("X", 1);
            break;
        case Damage::pageSizeField:
            ASSERT_TRUE(file.seek(16));
            file.write("\x08\x00", 2);
            break;
        case Damage::schemaPageFlipped:
            flipAt(kPage - 400, 400);
            break;
        case Damage::cutToHalf:
            ASSERT_TRUE(file.resize(pages / 2 * kPage));
            break;
        case Damage::cutToOddLength:
            ASSERT_TRUE(file.resize(pages / 2 * kPage + 1235));
            break;
        }
    }
};

// The message the launch shows for the store's notice (as its alert picks it).
const char* messageKey(const std::optional<CorruptionNotice>& notice, SalvageLoss loss, int64_t leftOut)
{
    if (!notice)
        return "(none: no damage found)";
    switch (notice->kind()) {
    case CorruptionNotice::Case::restored:
        return "error.store.restored(Day).message";
    case CorruptionNotice::Case::fresh:
        return "error.store.fresh.message";
    case CorruptionNotice::Case::salvaged:
        break;
    }
    if (loss == SalvageLoss::known)
        return "error.store.salvagedMissing.message";
    if (loss == SalvageLoss::possible)
        return "error.store.salvagedMaybeMissing.message";
    return leftOut > 0 ? "error.store.salvagedLeftOut.message" : "error.store.salvaged.message";
}

} // namespace

TEST_P(DamageKinds, TheRepairSaysWhatWasLost)
{
    const DamageKind& kind = GetParam();
    countTenDays();
    const std::map<QString, DayCounts> before = dayCounts();
    damage(kind);

    store = makeStore();
    const std::optional<CorruptionNotice> notice = health().corruptionNotice;
    const SalvageLoss loss = await(store->salvageLoss());
    const int64_t leftOut = await(store->salvageLeftOut());
    const std::map<QString, DayCounts> after = dayCounts();
    int64_t lostClicks = 0, lostKeys = 0, daysShort = 0;
    for (const auto& [day, counts] : before) {
        const auto found = after.find(day);
        const DayCounts now = found == after.end() ? DayCounts() : found->second;
        lostClicks += std::max<int64_t>(0, counts.clicks - now.clicks);
        lostKeys += std::max<int64_t>(0, counts.keys - now.keys);
        daysShort += now.clicks < counts.clicks || now.keys < counts.keys ? 1 : 0;
    }
    const char* message = messageKey(notice, loss, leftOut);
    std::cout << "| " << kind.name << " | " << message << " | " << lostClicks << " of " << kHours * 90 << " clicks, "
              << lostKeys << " of " << kHours * 400 << " key presses, " << daysShort << " days short |\n";

    const bool lost = lostClicks > 0 || lostKeys > 0;
    if (loss == SalvageLoss::known) {
        EXPECT_TRUE(lost) << "told missing, nothing lost";
    }
    if (notice && notice->kind() == CorruptionNotice::Case::salvaged && loss == SalvageLoss::none && leftOut == 0) {
        EXPECT_FALSE(lost) << "told nothing of a loss";
    }
    if (!notice) {
        EXPECT_FALSE(lost) << "a loss without a notice";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamageKinds,
    ::testing::Values(DamageKind { "HourRootZeroed", Damage::rootZeroed, "hour_bucket" },
        DamageKind { "KeyRootZeroed", Damage::rootZeroed, "key_hour" },
        DamageKind { "HeatRootZeroed", Damage::rootZeroed, "heat_day" },
        DamageKind { "DayStatRootZeroed", Damage::rootZeroed, "day_stat" },
        DamageKind { "DisplayRootZeroed", Damage::rootZeroed, "display" },
        DamageKind { "MetaRootZeroed", Damage::rootZeroed, "meta" },
        DamageKind { "HourIndexRootZeroed", Damage::rootZeroed, "hour_bucket_day" },
        DamageKind { "KeyIndexRootZeroed", Damage::rootZeroed, "key_hour_day" },
        DamageKind { "HourOldestLeafFlipped", Damage::oldestLeafFlipped, "hour_bucket" },
        DamageKind { "HourNewestLeafFlipped", Damage::newestLeafFlipped, "hour_bucket" },
        DamageKind { "KeyOldestLeafFlipped", Damage::oldestLeafFlipped, "key_hour" },
        DamageKind { "KeyNewestLeafFlipped", Damage::newestLeafFlipped, "key_hour" },
        DamageKind { "HeatNewestLeafFlipped", Damage::newestLeafFlipped, "heat_day" },
        DamageKind { "HeaderReadVersion", Damage::readVersion },
        DamageKind { "HeaderMagicByte", Damage::magicByte },
        DamageKind { "HeaderPageSize", Damage::pageSizeField },
        DamageKind { "SchemaPageFlipped", Damage::schemaPageFlipped },
        DamageKind { "CutToHalf", Damage::cutToHalf },
        DamageKind { "CutToOddLength", Damage::cutToOddLength }),
    [](const auto& info) { return std::string(info.param.name); });
