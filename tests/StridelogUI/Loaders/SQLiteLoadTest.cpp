// One load over a real SQLite file: the Today loader reads the day's rows,
// key hours and displays through the store's actor and commits them on the
// calling thread.
#include "StridelogUI/Loaders/TodayLoader.h"

#include "StridelogFeatures/ScreenRows.h"
#include "TestSupport/TempDir.h"

#include "StoreFile.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

TEST(SQLiteLoad, TodayLoaderCommitsTheDayReadFromAFile)
{
    TempDir dir;
    const Calendar calendar(TimeZone::utc());
    auto time = std::make_shared<FakeTime>(at("2026-10-15T12:00:00Z"), Duration());
    const std::shared_ptr<OdometerStore> store = storeFileIn(dir.path(), time, calendar);

    StoreDelta delta;
    // The 15th gets 120 m and 30 m from buckets with different display keys, with 4 and 2 left
    // clicks, so the day must add up to 150 m and 6 clicks. The 500 m of the 14th would make it
    // 650 if the loader read a day too many.
    delta.buckets = { bucket(hourAt("2026-10-15T09:10:00Z", calendar), 120, { 4, 1, 0 }),
        bucket(hourAt("2026-10-15T10:10:00Z", calendar), 30, { 2, 0, 0 }, 0, 0, "uuid:B"),
        bucket(hourAt("2026-10-14T11:10:00Z", calendar), 500) };
    delta.keyHours = { keyHour(hourAt("2026-10-15T10:00:00Z", calendar), 950) };
    QCoro::waitFor(store->apply(delta, ApplyReason::periodic));

    TodayLoader loader(LoaderContext(store, time, calendar));
    const QThread* mainThread = QThread::currentThread();
    const QThread* committedOn = nullptr;
    // Without a context object the lambda runs in whichever thread emits the signal, so the
    // pointer records where the commit took place.
    QObject::connect(&loader, &TodayLoader::modelChanged, [&committedOn] { committedOn = QThread::currentThread(); });
    QCoro::waitFor(loader.load(std::nullopt, KeyboardPermissionState::on(false), Units::metric,
        Locale(QStringLiteral("en_US"))));

    ASSERT_EQ(loader.phase(), LoaderPhase::loaded);
    ASSERT_TRUE(loader.model());
    // The pointer starts out null, so this also fails when modelChanged was never emitted.
    EXPECT_EQ(committedOn, mainThread);
    EXPECT_DOUBLE_EQ(loader.model()->totals.distanceM, 150);
    EXPECT_EQ(loader.model()->totals.clicks.left, 6);
    EXPECT_EQ(loader.model()->keyPresses, 950);
}

} // namespace
