// A repair that could not read part of the damaged file says that counts are
// missing when it knows (the hour index names rows no source gave back, or a
// day's own click grid counts more than the rows kept of that day: a cut file
// takes the index with it, not always the grid), that they may be when it
// cannot tell, and
// leaves no day whose heat grids hold more than its counts (the rows behind
// the damage are gone, the day's whole grid may not be).
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"

#include "TestSupport/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace stridelog;
using namespace stridelog::test;

namespace {

enum class LossDamage { cutToHalf, cutToOddLength, hourRootZeroed, hourRootAndNewestLeafZeroed, headerByte };

struct LossCase {
    const char* name;
    LossDamage damage;
    bool missesCounts; // what a comparison of the counts shows
    SalvageLoss told; // what the repair says of them
};

class RepairLoss : public StoreTest, public ::testing::WithParamInterface<LossCase> {
protected:
    static constexpr int64_t kClicksPerHour = 90;
    static constexpr int kHours = 40 * 24 + 10;

    // Forty days and ten hours of counting, one write an hour, each with the
    // day's whole click grid: a daily backup at every new day.
    void countFortyDays()
    {
        const double start = kBaseUnix - kHours * 3600.0;
        std::map<DayKey, HeatGrid> grids;
        for (double at = start; at < kBaseUnix; at += 3600) {
            clock->setNow(Instant::fromUnix(at + 60));
            const LocalHour hour = hourAt(at);
            HeatGrid& grid = grids[hour.day];
            grid.add(int(hour.hour) * 7 % 400, uint16_t(kClicksPerHour));
            StoreDelta delta;
            delta.buckets = { storedBucket(hour, uuidDisplay(), 12.5, kClicksPerHour) };
            delta.keyHours = { KeyHour { hour, 400 } };
            delta.heat[hour.day][DisplayKey(uuidDisplay())][HeatLayer::clicks] = grid;
            apply(delta, ApplyReason::rollover);
        }
        store.reset();
        QFile::remove(dbPath() + QStringLiteral("-wal"));
        QFile::remove(dbPath() + QStringLiteral("-shm"));
    }

    void damage(LossDamage how)
    {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / 4096;
        switch (how) {
        case LossDamage::cutToHalf:
            ASSERT_TRUE(file.resize(pages / 2 * 4096));
            break;
        case LossDamage::cutToOddLength:
            ASSERT_TRUE(file.resize(pages / 2 * 4096 + 1235));
            break;
        case LossDamage::hourRootZeroed:
        case LossDamage::hourRootAndNewestLeafZeroed: {
            int64_t root = 0, newest = 0;
            {
                SQLiteConnection db(dbPath(), true, false);
                root = db.scalarInt64(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'hour_bucket'"))
                           .value_or(0);
                // The rightmost leaf: the hours since the last backup.
                newest = db.scalarInt64(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'hour_bucket' AND "
                                                       "pagetype = 'leaf' ORDER BY path DESC LIMIT 1"))
                             .value_or(0);
            }
            ASSERT_GT(root, 1);
            ASSERT_GT(newest, 1);
            ASSERT_TRUE(file.seek((root - 1) * 4096));
            file.write(QByteArray(4096, '\0'));
            if (how == LossDamage::hourRootAndNewestLeafZeroed) {
                ASSERT_TRUE(file.seek((newest - 1) * 4096));
                file.write(QByteArray(4096, '\0'));
            }
            break;
        }
        case LossDamage::headerByte:
            ASSERT_TRUE(file.seek(19));
            file.write("\x07", 1);
            break;
        }
    }

    // Days whose click grid holds more clicks than their hour rows.
    QStringList daysWithGridsBeyondTheirCounts() const
    {
        auto db = reader();
        std::map<QString, int64_t> clicks;
        db->query(QStringLiteral("SELECT local_day, sum(clicks_left + clicks_right + clicks_other) FROM hour_bucket "
                                 "GROUP BY local_day"),
            {}, [&](Statement& row) {
                clicks[row.text(0)] = row.int64(1);
                return 0;
            });
        QStringList days;
        db->query(QStringLiteral("SELECT local_day, cells FROM heat_day WHERE layer = 1"), {}, [&](Statement& row) {
            if (HeatGridCodec::decode(row.blob(1).value_or(QByteArray())).total() > clicks[row.text(0)])
                days << row.text(0);
            return 0;
        });
        return days;
    }
};

} // namespace

TEST_P(RepairLoss, SaysThatCountsAreMissingAndLeavesEveryDayWholeInItself)
{
    countFortyDays();
    ASSERT_EQ(count("SELECT count(*) FROM hour_bucket"), kHours);
    damage(GetParam().damage);

    store = makeStore();
    ASSERT_EQ(health().corruptionNotice, CorruptionNotice::salvaged());
    EXPECT_EQ(await(store->salvageLoss()), GetParam().told);
    if (GetParam().missesCounts) {
        EXPECT_LT(count("SELECT sum(clicks_left) FROM hour_bucket"), kHours * kClicksPerHour);
    } else {
        EXPECT_EQ(count("SELECT sum(clicks_left) FROM hour_bucket"), kHours * kClicksPerHour);
    }
    EXPECT_EQ(daysWithGridsBeyondTheirCounts(), QStringList());

    // Told once: dismissing the notice forgets it.
    await(store->clearCorruptionNotice());
    EXPECT_EQ(await(store->salvageLoss()), SalvageLoss::none);
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, RepairLoss,
    ::testing::Values(LossCase { "CutToHalf", LossDamage::cutToHalf, true, SalvageLoss::known },
        LossCase { "CutToOddLength", LossDamage::cutToOddLength, true, SalvageLoss::known },
        // The leaves still hold every row but the root's own, which the
        // backups hold too, perhaps with less.
        LossCase { "HourRootZeroed", LossDamage::hourRootZeroed, false, SalvageLoss::possible },
        LossCase { "HourRootAndNewestLeafZeroed", LossDamage::hourRootAndNewestLeafZeroed, true, SalvageLoss::known },
        LossCase { "HeaderByte", LossDamage::headerByte, false, SalvageLoss::none }),
    [](const auto& info) { return std::string(info.param.name); });
