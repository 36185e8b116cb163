#pragma once
// What the store benchmarks share: the application object, a UTC calendar,
// and the rows of one day as the engine would have written them over it.
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/TimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/vfs.h>

#include <memory>
#include <random>

namespace stridelog::bench {

inline QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "OdometerStoreBench";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    return app;
}

inline const Calendar& calendar()
{
    static const Calendar utc = Calendar::gregorian(TimeZone::utc());
    return utc;
}

// 2025-01-01T00:00:00Z
inline constexpr double kYearStart = 1735689600.0;
inline const QString kMain = QStringLiteral("uuid:9F2C1A44-1E0B-4C7E-8E52-3E1D7B0C2A11");
inline const QString kSecond = QStringLiteral("vms:1552-41010-16843009");

inline HourBucket makeBucket(const LocalHour& hour, const QString& display, double metres, int64_t clicks)
{
    HourBucket b;
    b.hour = hour;
    b.display = DisplayKey(display);
    b.distanceM = metres;
    b.clicks.left = clicks;
    b.clicks.right = clicks / 4;
    b.scrollM = metres / 10;
    b.scrollSessions = 1;
    return b;
}

inline HeatGrid busyGrid(std::mt19937& random)
{
    HeatGrid grid;
    std::uniform_int_distribution<int> cell(0, HeatGrid::cellCount - 1);
    for (int i = 0; i < 3000; ++i)
        grid.add(cell(random), 1);
    return grid;
}

// One day's rows as the engine would have written them over the day.
inline StoreDelta dayDelta(int day, std::mt19937& random)
{
    StoreDelta delta;
    const double dayStart = kYearStart + day * 86400.0;
    const DayKey key(Instant::fromUnix(dayStart), calendar());
    for (int hour = 0; hour < 24; ++hour) {
        const LocalHour local = LocalHour::containing(Instant::fromUnix(dayStart + hour * 3600.0), calendar());
        delta.buckets.push_back(makeBucket(local, kMain, 40.0 + hour, 300));
        delta.buckets.push_back(makeBucket(local, kSecond, 12.0 + hour, 90));
        KeyHour keys;
        keys.hour = local;
        keys.keyPresses = 1200;
        delta.keyHours.push_back(keys);
    }
    for (const QString& display : { kMain, kSecond }) {
        delta.heat[key][DisplayKey(display)][HeatLayer::movement] = busyGrid(random);
        delta.heat[key][DisplayKey(display)][HeatLayer::clicks] = busyGrid(random);
    }
    delta.dayStats = { DayStat { key, 3.5 } };
    return delta;
}

// The folder for files that must live on a real disk: STRIDELOG_BENCH_DIR
// when set, else the temporary folder; empty (with the reason in `why`) when
// that is memory (tmpfs), where a sync costs nothing.
inline QString diskFolder(QString* why)
{
    const QString chosen = qEnvironmentVariableIsSet("STRIDELOG_BENCH_DIR")
        ? qEnvironmentVariable("STRIDELOG_BENCH_DIR")
        : QDir::tempPath();
    struct statfs info {};
    constexpr long kTmpfsMagic = 0x01021994;
    if (::statfs(QFile::encodeName(chosen).constData(), &info) != 0) {
        *why = chosen + QStringLiteral(" cannot be read; set STRIDELOG_BENCH_DIR to a folder on a disk");
        return QString();
    }
    if (info.f_type == kTmpfsMagic) {
        *why = chosen + QStringLiteral(" is in memory (tmpfs); set STRIDELOG_BENCH_DIR to a folder on a disk");
        return QString();
    }
    return chosen;
}

// A store in `folder` whose clock stands `days` days after kYearStart.
inline std::unique_ptr<OdometerStore> makeStore(const QString& folder, int days)
{
    OdometerStore::Configuration configuration;
    configuration.directory = folder;
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kYearStart + days * 86400.0), Duration());
    configuration.calendar = calendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    return OdometerStore::create(std::move(configuration));
}

} // namespace stridelog::bench
