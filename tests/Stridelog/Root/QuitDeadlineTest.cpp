// The quit of the composition root launched in the test process, with a
// store whose thread hangs in its writes (a file system that does not
// answer): the quit flush, the quit widget snapshot and the shut-down end by
// the quit's one deadline together, and the store is left to its thread
// instead of being waited for.
#include "RootLaunch.h"

#include "ActivityModel/Displays/OdometerDisplay.h"
#include "OdometerPlatform/MainThread.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/Async.h"

#include "Stridelog/Root/UnsavedAtQuit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSemaphore>

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

class QuitDeadlineTest : public ::testing::Test, protected test::RootLaunch { };

TEST_F(QuitDeadlineTest, AStoreThatHangsHoldsTheWholeQuitUpByOneDeadline)
{
    std::shared_ptr<FakeClickCounters> clicks;
    changeInput = [&clicks](LaunchInput& input, const std::shared_ptr<const TimeSource>&) {
        clicks = std::make_shared<FakeClickCounters>();
        input.clicks = clicks;
        // One display under the pointer, so that clicks count.
        input.displays = std::make_shared<FakeDisplays>(std::vector<OdometerDisplay> {
            OdometerDisplay::withComputedScale(1, DisplayKey(QStringLiteral("geo:1920x1080")), QStringLiteral("Main"),
                QRectF(0, 0, 1920, 1080), QSizeF(1920, 1080), QSizeF(520, 290), std::nullopt, false) });
    };
    std::unique_ptr<AppEnvironment> environment = launch();
    ASSERT_TRUE(clicks);
    // Every write from here on hangs on the store's thread: 30 s at most,
    // so that a quit that waits for it shows as a slow test, not a stuck one.
    auto gate = std::make_shared<QSemaphore>();
    StoreTestHooks hooks;
    hooks.beforeWrite = [gate]() {
        if (gate->tryAcquire(1, 30000))
            gate->release();
    };
    test::await(environment->store()->setHooks(hooks));
    // Unsaved counts, so that the quit has a write to wait for.
    clicks->add(3, 0, 0);

    QElapsedTimer quitting;
    quitting.start();
    environment->flushForQuit(Duration::seconds(2), Duration::milliseconds(500));
    environment->shutDown();
    const qint64 took = quitting.elapsed();
    gate->release();
    // The test ends what it held up: the store gets through the quit's write
    // and its close, and their waits end on the thread kept for them, before
    // this answer comes back on that same thread.
    const std::shared_ptr<OdometerStore> store = environment->store();
    EXPECT_TRUE(BoundedWait::run(Duration::seconds(30), [store]() -> QCoro::Task<void> {
        QCoro::Task<int64_t> asking = async::call(store.get(), &OdometerStore::schemaVersion);
        co_await std::move(asking);
    })) << "the store never got through what the quit left it";

    // 2 s for the counts and 500 ms for the widgets are one deadline; the
    // store's close gets what is left of it, and its stuck thread is not
    // waited for.
    EXPECT_GE(took, 2000);
    EXPECT_LT(took, 3000);
    EXPECT_TRUE(AppEnvironment::storeLeftRunning());
}

// The store answers only after the quit flush gave up on its write, but
// before the shut-down's close: the clicks are in the file, so the note
// that the next start would read ("lost at quit") is taken back.
TEST_F(QuitDeadlineTest, AQuitWriteThatLandsAfterItsDeadlineIsToldAsNoLoss)
{
    std::shared_ptr<FakeClickCounters> clicks;
    changeInput = [&clicks](LaunchInput& input, const std::shared_ptr<const TimeSource>&) {
        clicks = std::make_shared<FakeClickCounters>();
        input.clicks = clicks;
        input.displays = std::make_shared<FakeDisplays>(std::vector<OdometerDisplay> {
            OdometerDisplay::withComputedScale(1, DisplayKey(QStringLiteral("geo:1920x1080")), QStringLiteral("Main"),
                QRectF(0, 0, 1920, 1080), QSizeF(1920, 1080), QSizeF(520, 290), std::nullopt, false) });
    };
    std::unique_ptr<AppEnvironment> environment = launch();
    ASSERT_TRUE(clicks);
    auto gate = std::make_shared<QSemaphore>();
    StoreTestHooks hooks;
    hooks.beforeWrite = [gate]() {
        if (gate->tryAcquire(1, 30000))
            gate->release();
    };
    test::await(environment->store()->setHooks(hooks));
    clicks->add(3, 0, 0);

    // The write is let go once the flush has given up on it and left its
    // note; the widget snapshot's share of the deadline is long enough for
    // the store to get through it and then close.
    const QStringList folders = environment->unsavedNoteFolders();
    std::thread letGo([gate, folders]() {
        const auto noted = [&folders]() {
            return std::any_of(folders.begin(), folders.end(),
                [](const QString& folder) { return QFileInfo::exists(folder + u'/' + UnsavedAtQuit::fileName()); });
        };
        for (int i = 0; i < 6000 && !noted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        gate->release();
    });
    environment->flushForQuit(Duration::milliseconds(300), Duration::seconds(20));
    letGo.join();
    environment->shutDown();

    EXPECT_FALSE(UnsavedAtQuit::take(folders).has_value()) << "the next start would tell of a loss";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dataFolder + QStringLiteral("/store.sqlite")).toUtf8().constData(), &db,
                  SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT coalesce(sum(clicks_left), 0) FROM hour_bucket", -1, &statement, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(statement, 0), 3);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace
} // namespace stridelog
