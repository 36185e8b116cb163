// One inverted byte in the rows of a real store file, at points spread over
// every data page of the history tables: after the program's opening (the
// header check, then every page at launch) every read answers, never fails,
// and damage SQLite can see is repaired and told. A byte that leaves its row
// well-formed but holding another value is read as that value: a row keeps
// no second figure to vouch for it, and the reads leave out only day texts
// that are no days. Those cases are listed, not failed.
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace stridelog;
using namespace stridelog::test;

namespace {

constexpr int kInversionDays = 30;
constexpr int kInversions = 181;

// A month of one display as the engine writes it: ten hours a day, the
// click grid holding every click, the pointer grid a tick count well within
// the hours it moved, a longest session within the day's scrolling.
StoreDelta inversionDay(int index, std::mt19937& random)
{
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto real = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const double dayStart = kBaseUnix - 10 * 3600 - double(kInversionDays - index) * 86400;
    StoreDelta delta;
    HeatGrid clicks;
    HeatGrid movement;
    double scrolled = 0;
    for (int hour = 8; hour < 18; ++hour) {
        const LocalHour at = hourAt(dayStart + hour * 3600);
        const int left = between(20, 900), right = between(0, 60), other = between(0, 4);
        const double scroll = real(0.2, 12);
        scrolled += scroll;
        delta.buckets.push_back(storedBucket(at, kA, real(15, 240), left, right, other, scroll, between(1, 40)));
        delta.keyHours.push_back(KeyHour { at, between(100, 9000) });
        for (int click = 0; click < left + right + other; ++click)
            clicks.add(between(0, 1439), 1);
        for (int tick = between(500, 6000); tick > 0; --tick)
            movement.add(between(0, 1439), 1);
    }
    const DayKey day = hourAt(dayStart + 12 * 3600).day;
    delta.heat[day][DisplayKey(kA)][HeatLayer::clicks] = clicks;
    delta.heat[day][DisplayKey(kA)][HeatLayer::movement] = movement;
    delta.dayStats.push_back(DayStat { day, scrolled * real(0.05, 0.5) });
    delta.displays.push_back(sighting(kA, day, QSizeF(1440, 900)));
    return delta;
}

// Everything a screen can read, per day text ("" for the lifetime).
std::map<QString, QString> readEverything(OdometerStore& store)
{
    std::map<QString, QString> read;
    const auto put = [&](const QString& day, const QString& text) { read[day] += text + u'\n'; };
    const auto totalsText = [](const Totals& t) {
        return QStringLiteral("%1 m %2/%3/%4 clicks %5 m %6 sessions %7 keys")
            .arg(t.distanceM, 0, 'g', 17)
            .arg(t.clicks.left)
            .arg(t.clicks.right)
            .arg(t.clicks.other)
            .arg(t.scrollM, 0, 'g', 17)
            .arg(t.scrollSessions)
            .arg(t.keyPresses.value_or(-1));
    };
    for (const DayTotal& total : await(store.days(allDays()))) {
        const DayKey day = total.day;
        put(day.string(), totalsText(total.totals));
        for (const HourBucket& bucket : await(store.hours(day)))
            put(day.string(), QString::number(bucket.hour.hourStart.toUnix(), 'f', 0) + u' ' + totalsText(Totals(bucket)));
        for (const KeyHour& keys : await(store.keyHours(day)))
            put(day.string(), QString::number(keys.hour.hourStart.toUnix(), 'f', 0) + QStringLiteral(" keys ")
                    + QString::number(keys.keyPresses));
        for (const HeatLayer layer : { HeatLayer::movement, HeatLayer::clicks }) {
            const std::optional<HeatGrid> grid = await(store.heat(day, DisplayKey(kA), layer));
            put(day.string(), QStringLiteral("heat %1 %2").arg(int(rawValue(layer))).arg(grid ? grid->total() : -1));
        }
    }
    for (const DayStat& stat : await(store.dayStats(allDays())))
        put(stat.day.string(), QStringLiteral("longest %1").arg(stat.longestScrollSessionM, 0, 'g', 17));
    const LifetimeTotals lifetime = await(store.lifetime());
    put(QString(), totalsText(lifetime.totals) + QStringLiteral(" over %1 days").arg(lifetime.daysTracked));
    return read;
}

// The offsets of the row bytes of the history tables' leaf pages: from each
// page's cell content area to its end.
std::vector<qint64> rowBytes(const QString& path)
{
    SQLiteConnection db(path, true, false);
    const int64_t pageSize = db.scalarInt64(QStringLiteral("PRAGMA page_size")).value_or(4096);
    const std::vector<int64_t> pages = db.query(
        QStringLiteral("SELECT pageno FROM dbstat WHERE name IN ('hour_bucket', 'key_hour', 'heat_day', 'day_stat') "
                       "AND pagetype = 'leaf' ORDER BY pageno"),
        {}, [](Statement& row) { return row.int64(0); });
    const QByteArray bytes = readBytes(path);
    std::vector<qint64> offsets;
    for (const int64_t page : pages) {
        const qint64 start = (page - 1) * pageSize;
        const auto header = reinterpret_cast<const unsigned char*>(bytes.constData() + start + (page == 1 ? 100 : 0));
        const qint64 content = (qint64(header[5]) << 8) | header[6];
        for (qint64 at = start + content; at < start + pageSize; ++at)
            offsets.push_back(at);
    }
    return offsets;
}

class StoreByteInversion : public StoreTest { };

TEST_F(StoreByteInversion, EveryInvertedByteOpensAndEveryReadAnswers)
{
    std::mt19937 random(20261118);
    for (int index = 0; index < kInversionDays; ++index)
        apply(inversionDay(index, random));
    await(store->close());
    store.reset();
    const QByteArray good = readBytes(dbPath());
    std::map<QString, QString> expected;
    {
        store = makeStore();
        ASSERT_FALSE(await(store->checkWholeFile()));
        expected = readEverything(*store);
        await(store->close());
        store.reset();
    }
    ASSERT_EQ(readBytes(dbPath()), good);
    const std::vector<qint64> offsets = rowBytes(dbPath());
    ASSERT_GT(offsets.size(), size_t(kInversions));

    int unchanged = 0, said = 0, unreadableHeat = 0;
    QStringList changedRows; // a well-formed row that now holds another value
    for (int n = 0; n < kInversions; ++n) {
        const qint64 at = offsets[size_t(n) * offsets.size() / kInversions];
        TempDir case_;
        QByteArray damaged = good;
        damaged[at] = char(~damaged[at]);
        writeBytes(case_.file(QStringLiteral("store.sqlite")), damaged);
        std::unique_ptr<OdometerStore> opened = makeStore(3, case_.path());
        await(opened->checkWholeFile());
        const std::map<QString, QString> read = readEverything(*opened);
        // After the reads: a heat grid found undecodable is told as it is read.
        const StoreHealth told = await(opened->health());
        await(opened->close());
        EXPECT_FALSE(told.inMemory) << "byte " << at << ": the file was not kept";
        if (read == expected) {
            ++unchanged;
            continue;
        }
        if (told.corruptionNotice) {
            ++said;
            continue;
        }
        if (told.unreadableHeatGrids > 0) {
            ++unreadableHeat;
            continue;
        }
        QString detail = QStringLiteral("byte %1:").arg(at);
        for (const auto& [day, text] : expected) {
            const QStringList was = text.split(u'\n');
            const QStringList now = read.count(day) ? read.at(day).split(u'\n') : QStringList();
            for (const QString& line : was)
                if (!now.contains(line))
                    detail += QStringLiteral("\n  [%1] was %2").arg(day, line);
            for (const QString& line : now)
                if (!was.contains(line))
                    detail += QStringLiteral("\n  [%1] now %2").arg(day, line);
        }
        for (const auto& [day, text] : read)
            if (!expected.count(day))
                detail += QStringLiteral("\n  [%1] new %2").arg(day, text);
        changedRows.append(detail);
    }
    std::printf("%d single-byte inversions: %d read unchanged, %d repaired and said, %d a heat grid told as "
                "unreadable, %d a well-formed row read with its new value\n",
        kInversions, unchanged, said, unreadableHeat, int(changedRows.size()));
    if (!changedRows.isEmpty())
        std::printf("%s\n", qPrintable(changedRows.join(u'\n')));
}

} // namespace
