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

#include <QElapsedTimer>
#include <QSemaphore>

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

} // namespace
} // namespace stridelog
