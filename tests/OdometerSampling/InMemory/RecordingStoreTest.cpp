// The recording store fails, holds and records writes and reads exactly on
// command, and its waits resume when their count is reached, never earlier.
#include "OdometerSampling/InMemory/RecordingStore.h"

#include "Platform/Async.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/StoreRows.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {


// The distance is the one thing that varies, so tests give each write its own number of metres and
// can recognise it in the recorded attempts.
StoreDelta deltaOf(double metres)
{
    StoreDelta delta;
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, metres));
    return delta;
}

// Runs what the store posted to this thread (resumed callers).
void settle()
{
    // Handles the events that are pending and returns without waiting for new ones, so a task that
    // is still held stays held.
    QCoreApplication::processEvents();
}

// Tells a failure on command from success. Any other exception leaves the helper and fails the
// test.
bool writeFails(RecordingStore& store, const StoreDelta& delta)
{
    try {
        await(store.apply(delta, ApplyReason::periodic));
        return false;
    } catch (const RecordingStore::WriteFailed&) {
        return true;
    }
}

// A template because each read returns a task of its own result type. The task is taken as an
// rvalue since awaiting it uses it up, and the value it yields is dropped.
template <class T>
bool readFails(QCoro::Task<T>&& task)
{
    try {
        await(std::move(task));
        return false;
    } catch (const RecordingStore::ReadFailed&) {
        return true;
    }
}

class RecordingStoreTest : public ::testing::Test {
protected:
    // Must be declared before store, as members are initialised in that order and store is built
    // from this pointer. Sharing it lets tests look at what really arrived.
    std::shared_ptr<InMemoryStore> inner = std::make_shared<InMemoryStore>(dayKey("2026-03-01"), utcCalendar());
    RecordingStore store { inner };
};

// The attempts list holds failed and successful writes in order, each with its outcome, while the
// inner store's journal holds just those let through. Comparing the two shows that a failed write
// stops at the wrapper.
TEST_F(RecordingStoreTest, FailedWritesAreRecordedAndNeverReachTheInnerStore)
{
    store.failNextWrites(1);
    store.failNextWrites(1); // calls add up
    EXPECT_TRUE(writeFails(store, deltaOf(1)));
    EXPECT_TRUE(writeFails(store, deltaOf(2)));
    EXPECT_FALSE(writeFails(store, deltaOf(3)));

    const std::vector<RecordingStore::Attempt> expected { { deltaOf(1), ApplyReason::periodic, false },
        { deltaOf(2), ApplyReason::periodic, false }, { deltaOf(3), ApplyReason::periodic, true } };
    EXPECT_EQ(store.attempts(), expected);
    // The first two of the expected attempts failed, so skipping them leaves the one that
    // succeeded.
    EXPECT_EQ(store.successfulAttempts(), std::vector<RecordingStore::Attempt>(expected.begin() + 2, expected.end()));
    EXPECT_EQ(store.started(), 3);
    ASSERT_EQ(inner->applied().size(), 1u);
    EXPECT_EQ(inner->applied()[0].delta, deltaOf(3));
}

// The three writes made while everything fails must not use up the count of 2. It is spent
// afterwards by writes 4 and 5, and write 6 is the first to get through.
TEST_F(RecordingStoreTest, FailAllLeavesTheCountOfNextFailuresForLater)
{
    store.failNextWrites(2);
    store.failAllWrites(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(writeFails(store, deltaOf(i + 1)));
    store.failAllWrites(false);
    EXPECT_TRUE(writeFails(store, deltaOf(4)));
    EXPECT_TRUE(writeFails(store, deltaOf(5)));
    EXPECT_FALSE(writeFails(store, deltaOf(6)));
    EXPECT_EQ(store.successfulAttempts().size(), 1u);
}

// A write counts as started when it is called but as an attempt once its outcome is known. Between
// the two it is held, and neither the attempts list nor the inner store may show it.
TEST_F(RecordingStoreTest, HeldWriteHasStartedButIsRecordedOnlyAfterRelease)
{
    // A release with nothing held must not be saved up, or the hold that follows would let the
    // write through.
    store.releaseWrites(); // nothing held: only clears the flag
    store.holdWrites();
    // A QCoro task starts running when it is created, so the write gets as far as the hold without
    // being awaited.
    QCoro::Task<void> write = store.apply(deltaOf(1), ApplyReason::flush);
    settle();
    EXPECT_EQ(store.started(), 1);
    EXPECT_TRUE(store.attempts().empty());
    EXPECT_FALSE(write.isReady());
    EXPECT_TRUE(inner->applied().empty());

    store.releaseWrites();
    await(std::move(write));
    ASSERT_EQ(store.attempts().size(), 1u);
    EXPECT_TRUE(store.attempts()[0].succeeded);
    EXPECT_EQ(inner->applied().size(), 1u);

    EXPECT_FALSE(writeFails(store, deltaOf(2))) << "a release clears the hold for later writes";
}

TEST_F(RecordingStoreTest, AHeldWriteIsStillFailedWhenReleased)
{
    store.holdWrites();
    QCoro::Task<void> write = store.apply(deltaOf(1), ApplyReason::periodic);
    // Registered after the write has begun to wait. The store must therefore decide on failure
    // after the release and not when the write starts.
    store.failNextWrites(1);
    store.releaseWrites();
    EXPECT_THROW(await(std::move(write)), RecordingStore::WriteFailed);
    ASSERT_EQ(store.attempts().size(), 1u);
    EXPECT_FALSE(store.attempts()[0].succeeded);
}

// Each waiter has its own target and resumes when the number of attempts gets there, whether those
// attempts succeeded or failed.
TEST_F(RecordingStoreTest, WaitersResumeOneByOneAsTheirCountIsReached)
{
    await(store.waitForAttempts(0)); // reached at once
    // The larger target is registered first on purpose: if waiters resumed in the order they were
    // registered, this one would be ready before forTwo.
    QCoro::Task<void> forThree = store.waitForAttempts(3);
    QCoro::Task<void> forTwo = store.waitForAttempts(2);
    // Resumed waiters are posted to this thread, so the events have to be processed before
    // isReady() can tell anything.
    const auto write = [&](double metres) {
        writeFails(store, deltaOf(metres));
        settle();
    };

    write(1);
    EXPECT_FALSE(forTwo.isReady());
    EXPECT_FALSE(forThree.isReady());
    write(2);
    EXPECT_TRUE(forTwo.isReady());
    EXPECT_FALSE(forThree.isReady());
    store.failNextWrites(1); // a failed attempt counts too
    write(3);
    EXPECT_TRUE(forThree.isReady());
    await(store.waitForAttempts(3)); // already reached
}

// One scenario for failing reads. The order of both lists matters, since entries are matched in
// the order they were registered and are used up as reads come in.
struct ReadFailureCase {
    const char* name;
    // Entries registered in order: (count, kind or any).
    std::vector<std::pair<int64_t, std::optional<RecordingStore::Read>>> entries;
    // Reads made in order and whether each fails.
    std::vector<std::pair<RecordingStore::Read, bool>> reads;
};

class RecordingStoreReadFailures : public ::testing::TestWithParam<ReadFailureCase> { };

// Makes one read of the given kind and tells whether it failed. The arguments are fixed, as
// failures are chosen by kind alone. The two heat kinds are reached through the overloads for a
// day and for a range.
bool runRead(RecordingStore& store, RecordingStore::Read read)
{
    const DayKey day = dayKey("2026-03-15");
    const DayRange range { day, day };
    const DisplayKey display(kA);
    using R = RecordingStore::Read;
    switch (read) {
    case R::hours: return readFails(store.hours(day));
    case R::keyHours: return readFails(store.keyHours(day));
    case R::days: return readFails(store.days(range));
    case R::lifetime: return readFails(store.lifetime());
    case R::records: return readFails(store.records());
    case R::heat: return readFails(store.heat(day, display, HeatLayer::movement));
    case R::heatRange: return readFails(store.heat(range, display, HeatLayer::movement));
    case R::displays: return readFails(store.displays(day));
    case R::trackingSince: return readFails(store.trackingSince());
    case R::dayStats: return readFails(store.dayStats(range));
    case R::displayDays: return readFails(store.displayDays(range));
    }
    // Every listed kind returns inside the switch, so this is reached just for a value outside the
    // enum.
    return false;
}

// Counts the expected outcomes itself and compares them with both stores: the wrapper must count
// the failures, and the inner store's read journal must hold exactly the reads that passed.
TEST_P(RecordingStoreReadFailures, FailExactlyTheMatchingReads)
{
    auto inner = std::make_shared<InMemoryStore>(dayKey("2026-03-01"));
    RecordingStore store(inner);
    for (const auto& [count, kind] : GetParam().entries)
        store.failNextReads(count, kind);
    int64_t failures = 0;
    int64_t passed = 0;
    for (size_t i = 0; i < GetParam().reads.size(); ++i) {
        const auto& [read, fails] = GetParam().reads[i];
        EXPECT_EQ(runRead(store, read), fails) << "read " << i;
        (fails ? failures : passed)++;
    }
    EXPECT_EQ(store.failedReads(), failures);
    EXPECT_EQ(inner->readCount(), passed) << "a failed read never reaches the inner store";
}

using R = RecordingStore::Read;
// The first registered entry that matches is used. In firstRegisteredWins the first records read
// spends the general entry, the second spends the entry for records and the third passes. In
// specificBeforeAny the hours read skips the entry for records and takes the general one, which
// leaves the first entry for the records read. Counts of 0 and -3 each act as 1.
INSTANTIATE_TEST_SUITE_P(Cases, RecordingStoreReadFailures,
    ::testing::Values(
        ReadFailureCase { "kindOnly", { { 1, R::days } }, { { R::hours, false }, { R::days, true }, { R::days, false } } },
        ReadFailureCase { "anyKind", { { 2, std::nullopt } }, { { R::lifetime, true }, { R::heatRange, true }, { R::heat, false } } },
        ReadFailureCase { "heatKindsApart", { { 1, R::heatRange } }, { { R::heat, false }, { R::heatRange, true } } },
        ReadFailureCase { "firstRegisteredWins",
            { { 1, std::nullopt }, { 1, R::records } },
            { { R::records, true }, { R::records, true }, { R::records, false } } },
        ReadFailureCase { "specificBeforeAny",
            { { 1, R::records }, { 1, std::nullopt } },
            { { R::hours, true }, { R::records, true }, { R::hours, false } } },
        ReadFailureCase { "countZeroFailsOnce", { { 0, R::displays } }, { { R::displays, true }, { R::displays, false } } },
        ReadFailureCase { "negativeFailsOnce", { { -3, std::nullopt } }, { { R::trackingSince, true }, { R::dayStats, false } } }),
    [](const auto& info) { return std::string(info.param.name); });

// The first two reads fail because of the flag and leave the entry alone. The third spends the
// entry once the flag is off, the fourth passes, and that makes 3 failures.
TEST_F(RecordingStoreTest, FailAllReadsLeavesTheEntriesUntouched)
{
    store.failNextReads(1, R::hours);
    store.failAllReads(true);
    EXPECT_TRUE(runRead(store, R::hours));
    EXPECT_TRUE(runRead(store, R::displayDays));
    store.failAllReads(false);
    EXPECT_TRUE(runRead(store, R::hours)) << "the entry is still there";
    EXPECT_FALSE(runRead(store, R::hours));
    EXPECT_EQ(store.failedReads(), 3);
}

TEST_F(RecordingStoreTest, HeldReadsCountAcrossReleasesAndCanStillFail)
{
    store.releaseReads(); // nothing held
    // Waiting may begin before any read is held; the waiter resumes when the second one is.
    QCoro::Task<void> forTwo = store.waitForHeldReads(2);
    store.holdReads();
    QCoro::Task<std::vector<HourBucket>> first = store.hours(dayKey("2026-03-15"));
    settle();
    EXPECT_FALSE(forTwo.isReady());
    QCoro::Task<LifetimeTotals> second = store.lifetime();
    settle();
    EXPECT_TRUE(forTwo.isReady());
    EXPECT_EQ(inner->readCount(), 0) << "held reads have not reached the inner store";

    // Both reads are already held when this entry is registered. After the release the hours read
    // passes and the lifetime read fails, so the match is made on release.
    store.failNextReads(1, R::lifetime);
    store.releaseReads();
    EXPECT_TRUE(await(std::move(first)).empty());
    EXPECT_THROW(await(std::move(second)), RecordingStore::ReadFailed);
    // The count is a running total and does not fall on release. The next held read therefore
    // brings it to 3, which is what the wait below asks for.
    EXPECT_EQ(store.heldReadCount(), 2);

    store.holdReads();
    QCoro::Task<DayKey> third = store.trackingSince();
    await(store.waitForHeldReads(3)); // reached already
    store.releaseReads();
    EXPECT_EQ(await(std::move(third)), dayKey("2026-03-01"));
    // The lifetime read is absent because it failed in the wrapper before reaching the inner
    // store.
    EXPECT_EQ(inner->reads(), (QStringList { "hours", "trackingSince" }));
}

// An actor awaiting a held write carries on on its own thread after the
// owner releases it from another.
class Writer : public async::Actor {
public:
    Writer()
        : Actor(QStringLiteral("test.writer"))
    {
    }
    // Stopping here ends the actor's work while the object is still a complete Writer, before the
    // base class is torn down.
    ~Writer() override { stop(); }
};

// The release is made on the test's thread, yet the code after the await has to run on the actor's
// own thread. Resuming directly inside releaseWrites() would break that.
TEST_F(RecordingStoreTest, ReleasedWriteResumesOnTheWritersThread)
{
    Writer writer;
    store.holdWrites();
    // Set on the writer's thread and read here after the call has been awaited, so the two
    // accesses never overlap.
    QThread* resumedOn = nullptr;
    QCoro::Task<void> call = async::call(writer, [&]() -> QCoro::Task<void> {
        QCoro::Task<void> write = store.apply(deltaOf(1), ApplyReason::periodic);
        co_await write;
        resumedOn = QThread::currentThread();
    });
    // The write begins on the writer's thread.
    ASSERT_TRUE(test::eventually([&] { return store.started() >= 1; }));
    // The wait above accepts one or more started writes; this makes sure there was exactly one
    // before it is released.
    ASSERT_EQ(store.started(), 1);
    store.releaseWrites();
    await(std::move(call));
    EXPECT_EQ(resumedOn, writer.thread());
    // Resuming on the right thread is not enough: the held write must also have gone through, and
    // just once.
    EXPECT_EQ(store.successfulAttempts().size(), 1u);
}

} // namespace
