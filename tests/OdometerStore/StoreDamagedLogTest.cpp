// A damaged write-ahead log on a real file. SQLite replays a log only up to
// its first frame that does not check and drops the rest without a word:
// committed writes would be gone with no notice. The store reads the log
// before it opens the file; when committed writes would be dropped it keeps
// the log (and its database) aside in Backups, lets SQLite replay what still
// checks, and tells the user as after a repair.
//
// The files are those a kill leaves: 100 clicks written and copied back
// into the file (the day's backup empties the log), then two more writes of
// 100 clicks each, still only in the log (synchronous = FULL: both
// committed), copied while the store runs.
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "OdometerStore/WriteAheadLog.h"

#include "TestSupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

using namespace stridelog;
using namespace stridelog::test;

namespace {

enum class LogDamage { none, headerZeroed, firstFrameFlipped, lastFrameFlipped };

struct DamagedLogCase {
    const char* name;
    LogDamage damage;
    bool shmRemoved;
    int64_t kept; // clicks SQLite still replays
    SalvageLoss told;
};

void PrintTo(const DamagedLogCase& c, std::ostream* os) { *os << c.name; }

constexpr qsizetype kPageSize = 4096;
constexpr qsizetype kFrameSize = 24 + kPageSize;

class DamagedLog : public StoreTest, public ::testing::WithParamInterface<DamagedLogCase> {
protected:
    TempDir killed; // the files as a kill leaves them

    void writeAndCopyWhileRunning()
    {
        store.reset(); // the schema in the file, the log gone
        store = makeStore();
        const auto write = [&](double hour) {
            apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix - hour * 3600), uuidDisplay(), 1, 100) }));
        };
        write(3);
        {
            SQLiteConnection checkpoint(dbPath(), false, false);
            checkpoint.execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        }
        write(2);
        write(1);
        for (const char* suffix : { "", "-wal", "-shm" }) {
            const QString name = QStringLiteral("store.sqlite") + QLatin1String(suffix);
            ASSERT_TRUE(QFile::copy(dbPath() + QLatin1String(suffix), killed.file(name))) << name.toStdString();
        }
        store.reset();
    }

    QString wal() const { return killed.file(QStringLiteral("store.sqlite-wal")); }

    void damage(LogDamage how)
    {
        QFile file(wal());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 frames = (file.size() - 32) / kFrameSize;
        ASSERT_GE(frames, 2);
        const auto flip = [&](qint64 at, qsizetype count) {
            ASSERT_TRUE(file.seek(at));
            QByteArray bytes = file.read(count);
            for (char& byte : bytes)
                byte = char(~byte);
            ASSERT_TRUE(file.seek(at));
            file.write(bytes);
        };
        switch (how) {
        case LogDamage::none:
            break;
        case LogDamage::headerZeroed:
            file.write(QByteArray(32, '\0'));
            break;
        case LogDamage::firstFrameFlipped:
            flip(32 + 24 + 1000, 500);
            break;
        case LogDamage::lastFrameFlipped:
            flip(32 + (frames - 1) * kFrameSize + 24 + 1000, 500);
            break;
        }
    }

    int64_t clicksIn(const QString& folder) const
    {
        SQLiteConnection db(folder + QStringLiteral("/store.sqlite"), true, false);
        return db.scalarInt64(QStringLiteral("SELECT total(clicks_left) FROM hour_bucket")).value_or(-1);
    }
};

} // namespace

TEST_P(DamagedLog, CommittedWritesItDropsAreKeptAsideAndTold)
{
    const DamagedLogCase& c = GetParam();
    writeAndCopyWhileRunning();
    damage(c.damage);
    if (c.shmRemoved)
        QFile::remove(killed.file(QStringLiteral("store.sqlite-shm")));
    const QByteArray damagedLog = readBytes(wal());

    StoreLogCapture log;
    store = makeStore(3, killed.path());
    const StoreHealth opened = health();
    store.reset();
    const int64_t clicks = clicksIn(killed.path());
    std::cout << "damaged log " << c.name << ": 300 clicks sent, " << clicks << " kept\n";
    EXPECT_EQ(clicks, c.kept) << "SQLite replays what still checks";

    const QStringList aside = QDir(killed.file(QStringLiteral("Backups")))
                                  .entryList({ QStringLiteral("store.sqlite.corrupt-*-wal") }, QDir::Files);
    if (c.told == SalvageLoss::none) {
        EXPECT_EQ(opened.corruptionNotice, std::nullopt);
        EXPECT_TRUE(aside.isEmpty()) << aside.join(u' ').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("store.sqlite-wal is damaged")), 0);
        return;
    }
    EXPECT_EQ(opened.corruptionNotice, CorruptionNotice::salvaged());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(killed.file(QStringLiteral("Backups/")) + aside.front()), damagedLog)
        << "the log is kept as it was";
    EXPECT_EQ(log.count(QStringLiteral("store.sqlite-wal is damaged")), 1) << log.lines().join(u'\n').toStdString();

    // Told at the next start too, until the notice is cleared.
    store = makeStore(3, killed.path());
    EXPECT_EQ(health().corruptionNotice, CorruptionNotice::salvaged());
    EXPECT_EQ(await(store->salvageLoss()), c.told);
    EXPECT_TRUE(await(store->salvagedLog())) << "told as the log's damage, not the file's";
    EXPECT_EQ(await(store->salvageLeftOut()), 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, DamagedLog,
    ::testing::Values(DamagedLogCase { "Whole", LogDamage::none, false, 300, SalvageLoss::none },
        DamagedLogCase { "WholeWithoutShm", LogDamage::none, true, 300, SalvageLoss::none },
        DamagedLogCase { "HeaderZeroed", LogDamage::headerZeroed, false, 100, SalvageLoss::known },
        DamagedLogCase { "HeaderZeroedWithoutShm", LogDamage::headerZeroed, true, 100, SalvageLoss::known },
        DamagedLogCase { "FirstFrameFlipped", LogDamage::firstFrameFlipped, false, 100, SalvageLoss::known },
        DamagedLogCase { "FirstFrameFlippedWithoutShm", LogDamage::firstFrameFlipped, true, 100, SalvageLoss::known },
        DamagedLogCase { "LastFrameFlipped", LogDamage::lastFrameFlipped, false, 200, SalvageLoss::known },
        DamagedLogCase { "LastFrameFlippedWithoutShm", LogDamage::lastFrameFlipped, true, 200, SalvageLoss::known }),
    [](const auto& info) { return std::string(info.param.name); });

// The log's own reading: a log whose every frame was copied back into the
// file before its header was damaged costs nothing; a damaged frame whose
// page differs from the file's may have cost its write.
TEST_F(StoreTest, ALogCopiedBackBeforeItsDamageCostsNothing)
{
    // The day's first write makes its backup and empties the log; the
    // second stays in the log until the checkpoint copies it back.
    apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 1, 100) }));
    apply(bucketsDelta({ storedBucket(hourAt(kBaseUnix), uuidDisplay(), 1, 100) }));
    const QString copy = dir.file(QStringLiteral("copy"));
    QDir().mkpath(copy);
    {
        SQLiteConnection checkpoint(dbPath(), false, false);
        checkpoint.execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        for (const char* suffix : { "", "-wal" }) {
            ASSERT_TRUE(QFile::copy(
                dbPath() + QLatin1String(suffix), copy + QStringLiteral("/store.sqlite") + QLatin1String(suffix)));
        }
    }
    const QString wal = copy + QStringLiteral("/store.sqlite-wal");
    const QString database = copy + QStringLiteral("/store.sqlite");
    ASSERT_EQ(QFileInfo(wal).size(), 32 + kFrameSize) << "one frame, the commit";
    EXPECT_EQ(checkWriteAheadLog(wal, database).loss, SalvageLoss::none) << "a whole log";

    const QByteArray whole = readBytes(wal);
    QByteArray bytes = whole;
    bytes.replace(0, 32, QByteArray(32, '\0'));
    writeBytes(wal, bytes);
    EXPECT_EQ(checkWriteAheadLog(wal, database).loss, SalvageLoss::none) << "its frames are in the file already";

    // Its frame damaged after it was copied back: nothing tells whether the
    // file holds it.
    bytes = whole;
    for (qsizetype at = 32 + 24 + 1000; at < 32 + 24 + 1500; ++at)
        bytes[at] = char(~bytes[at]);
    writeBytes(wal, bytes);
    EXPECT_EQ(checkWriteAheadLog(wal, database).loss, SalvageLoss::possible);

    // A header alone, or a frame cut short, replays nothing and drops nothing.
    writeBytes(wal, whole.left(32 + kFrameSize - 100));
    const WriteAheadLogCheck cut = checkWriteAheadLog(wal, database);
    EXPECT_EQ(cut.frames, 0);
    EXPECT_EQ(cut.loss, SalvageLoss::none);
}
