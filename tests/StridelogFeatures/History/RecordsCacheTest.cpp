// The records cache over the recording store: what it keeps, when it asks
// the store again, an invalidate() that overtakes a read, and store errors.
#include "StridelogFeatures/History/RecordsCache.h"

#include "OdometerSampling/InMemory/RecordingStore.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/StoreRows.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// hoursLater moves the activity into another hourly bucket, so a second delta adds new activity
// beside the first.
StoreDelta walkedDelta(double metres, double hoursLater = 0)
{
    StoreDelta delta;
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix + hoursLater * 3600), kA, metres));
    return delta;
}

// The in-memory store holds the data and counts the reads that reach it, while the recording store
// around it can hold reads back or make them fail. The members are built in the order they are
// declared, so the cache must come after the store it is given.
class RecordsCacheTest : public testing::Test {
protected:
    std::shared_ptr<InMemoryStore> inner = std::make_shared<InMemoryStore>(dayKey("2026-03-01"), utcCalendar());
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(inner);
    RecordsCache cache { store };

    int64_t storeReads() const { return inner->readCount(QStringLiteral("records")); }
    // Reads the inner store directly and so raises the same count that storeReads() returns.
    Records stored() const { return await(inner->records()); }
    double longestDay(const Records& records) const
    {
        // Returns -1 when there is no longest day, a value that no real record here could have.
        return records.longestDay ? records.longestDay->totals.distanceM : -1;
    }
};

TEST_F(RecordsCacheTest, KeepsTheFirstReadUntilInvalidated)
{
    inner->applyNow(walkedDelta(120), ApplyReason::periodic);
    EXPECT_FALSE(cache.hasCachedValue());

    const Records first = await(cache.records());
    EXPECT_EQ(first, stored());
    EXPECT_EQ(longestDay(first), 120);
    EXPECT_TRUE(cache.hasCachedValue());
    // Taken after stored(), because that call adds a read of its own. Later checks compare against
    // this number instead of a fixed count.
    const int64_t reads = storeReads();

    // New activity in the store does not empty the cache.
    inner->applyNow(walkedDelta(500, 1), ApplyReason::periodic);
    EXPECT_EQ(await(cache.records()), first);
    EXPECT_EQ(storeReads(), reads) << "answered from the cache";

    cache.invalidate();
    EXPECT_FALSE(cache.hasCachedValue());
    const Records second = await(cache.records());
    // Both deltas fall on the same day, so the fresh read gives 120 + 500 = 620.
    EXPECT_EQ(longestDay(second), 620);
    EXPECT_EQ(storeReads(), reads + 1);
    EXPECT_TRUE(cache.hasCachedValue());
}

TEST_F(RecordsCacheTest, EmptyStoreRecordsAreCachedToo)
{
    // An empty result is still a result: whether something is cached cannot be judged by the
    // records being empty, or each call would go back to the store.
    EXPECT_EQ(await(cache.records()), Records::empty());
    EXPECT_TRUE(cache.hasCachedValue());
    EXPECT_EQ(await(cache.records()), Records::empty());
    EXPECT_EQ(storeReads(), 1);
}

TEST_F(RecordsCacheTest, InvalidateDuringTheReadReturnsTheReadButKeepsNothing)
{
    inner->applyNow(walkedDelta(75), ApplyReason::periodic);
    store->holdReads();
    QCoro::Task<Records> reading = cache.records();
    // Waits until the read has reached the store, so that invalidate() lands in the middle of it
    // and not before it starts.
    await(store->waitForHeldReads(1));

    cache.invalidate();
    store->releaseReads();
    const Records read = await(std::move(reading));
    EXPECT_EQ(longestDay(read), 75) << "the caller still gets the store's value";
    EXPECT_FALSE(cache.hasCachedValue());

    EXPECT_EQ(longestDay(await(cache.records())), 75);
    EXPECT_EQ(storeReads(), 2) << "the next call asks the store again";
    EXPECT_TRUE(cache.hasCachedValue());
}

// Calls that overlap do not share a read. Both are held before either can fill the cache, so the
// store is asked twice.
TEST_F(RecordsCacheTest, TwoReadsOnAnEmptyCacheBothAskTheStore)
{
    inner->applyNow(walkedDelta(40), ApplyReason::periodic);
    store->holdReads();
    QCoro::Task<Records> first = cache.records();
    QCoro::Task<Records> second = cache.records();
    await(store->waitForHeldReads(2));
    store->releaseReads();
    EXPECT_EQ(longestDay(await(std::move(first))), 40);
    EXPECT_EQ(longestDay(await(std::move(second))), 40);
    EXPECT_EQ(storeReads(), 2);
    EXPECT_TRUE(cache.hasCachedValue());
}

// Only the call that began after the invalidate() keeps its result.
TEST_F(RecordsCacheTest, AReadBegunAfterTheInvalidateKeepsItsResult)
{
    inner->applyNow(walkedDelta(40), ApplyReason::periodic);
    store->holdReads();
    QCoro::Task<Records> before = cache.records();
    // The first read must be held before invalidate(), and the second must begin after it. Both
    // are then released together, so the outcome depends on when each call began and not on which
    // ended first.
    await(store->waitForHeldReads(1));
    cache.invalidate();
    QCoro::Task<Records> after = cache.records();
    await(store->waitForHeldReads(2));
    store->releaseReads();
    await(std::move(before));
    await(std::move(after));
    EXPECT_TRUE(cache.hasCachedValue());

    // The cached value answers the next call without a read.
    EXPECT_EQ(longestDay(await(cache.records())), 40);
    EXPECT_EQ(storeReads(), 2);
}

TEST_F(RecordsCacheTest, StoreErrorIsPassedOnWithNothingCached)
{
    inner->applyNow(walkedDelta(33), ApplyReason::periodic);
    store->failNextReads(1, RecordingStore::Read::records);
    // The store's own exception reaches the caller unchanged, and the failure does not count as a
    // cached answer.
    EXPECT_THROW(await(cache.records()), RecordingStore::ReadFailed);
    EXPECT_FALSE(cache.hasCachedValue());

    // The next call asks the store again and keeps what it gets.
    EXPECT_EQ(longestDay(await(cache.records())), 33);
    EXPECT_TRUE(cache.hasCachedValue());
    EXPECT_EQ(store->failedReads(), 1);
}

TEST_F(RecordsCacheTest, AnErrorAfterAnInvalidateLeavesTheCacheEmpty)
{
    // Fills the cache first, so that invalidate() has a value to drop. The failed read afterwards
    // must not bring that old value back.
    await(cache.records());
    cache.invalidate();
    store->failNextReads(1, RecordingStore::Read::records);
    EXPECT_THROW(await(cache.records()), RecordingStore::ReadFailed);
    EXPECT_FALSE(cache.hasCachedValue());
}

} // namespace
