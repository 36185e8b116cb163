// Changing the stored data under a running engine (an erase, a key-count
// deletion): no count taken before the change may reach the store after it,
// and a change that fails must lose nothing.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace stridelog::test {
namespace {

class EngineStoredDataChangeTest : public EngineTest {
protected:
    void SetUp() override
    {
        start();
        pointer->set(QPointF(100, 100));
        fire();
    }

    void change(std::function<QCoro::Task<void>()> work, OdometerEngine::UnsavedCounts unsaved)
    {
        call([this, work, unsaved]() { return engine->changeStoredData(work, unsaved); });
    }
};

// The periodic save falls due while the change runs (here: fired from inside
// it, on the engine's thread, as the timer would between the wait for
// pending writes and the store's erase); it must not write the old counts
// behind the erase.
TEST_F(EngineStoredDataChangeTest, NoWriteOfOldCountsLandsBehindAnErase)
{
    moveBy(100);
    size_t attemptsWhenErased = 0;
    change(
        [this, &attemptsWhenErased]() -> QCoro::Task<void> {
            clock->advance(Duration::seconds(31));
            fire();
            moveBy(40);
            attemptsWhenErased = store->attempts().size();
            memory->eraseEverything(day("2026-03-15"));
            co_return;
        },
        OdometerEngine::UnsavedCounts::discardAll);
    step(Duration::seconds(31));
    settle();

    EXPECT_EQ(0u, attemptsWhenErased);
    EXPECT_EQ(0.0, stored().distanceM);
    EXPECT_EQ(0.0, today().distanceM);
}

// A write already in flight when the change starts finishes first: its
// counts are in the store before the change, never after it.
TEST_F(EngineStoredDataChangeTest, TheWriteInFlightFinishesBeforeTheChange)
{
    moveBy(100);
    store->holdWrites();
    step(Duration::seconds(31));
    ASSERT_TRUE(eventually([this]() { return engine->isWriteInFlight(); }));
    double storedWhenChanged = -1;
    bool changed = false;
    auto erase = [this, &storedWhenChanged, &changed]() -> QCoro::Task<void> {
        storedWhenChanged = stored().distanceM;
        changed = true;
        memory->eraseEverything(day("2026-03-15"));
        co_return;
    };
    QCoro::Task<void> changing = async::call(
        *engine, [this, erase]() { return engine->changeStoredData(erase, OdometerEngine::UnsavedCounts::discardAll); });
    store->releaseWrites();
    await(std::move(changing));

    EXPECT_TRUE(changed);
    expectMetres(metresOnA(100), storedWhenChanged);
    EXPECT_EQ(0.0, stored().distanceM);
}

// A change that throws discards nothing: the counts go out with the next save.
TEST_F(EngineStoredDataChangeTest, AFailedChangeKeepsEveryCount)
{
    moveBy(100);
    EXPECT_THROW(change([]() -> QCoro::Task<void> { throw std::runtime_error("store refused"); co_return; },
                     OdometerEngine::UnsavedCounts::discardAll),
        std::runtime_error);
    step(Duration::seconds(31));
    settle();
    expectMetres(metresOnA(100), stored().distanceM);
    expectMetres(metresOnA(100), today().distanceM);
}

} // namespace
} // namespace stridelog::test
