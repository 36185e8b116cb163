// The result store's write and read gates: what it records, fails and lets
// through to the in-memory store it wraps.
#include "OdometerSampling/InMemory/RecordingResultStore.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/StoreRows.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using ResultRead = RecordingResultStore::Read;

// Turns the outcome of one read into a bool. Just ReadFailed counts as a failure on command;
// another exception passes through and fails the test instead of being taken for an expected one.
bool resultReadFails(RecordingResultStore& store, ResultRead read)
{
    try {
        // There is no default case, so compilers that check switches over enums can warn when a
        // kind is added.
        switch (read) {
        case ResultRead::badgeResults: await(store.badgeResults()); break;
        case ResultRead::badgesSince: await(store.badgesSince()); break;
        case ResultRead::challengeResults: await(store.challengeResults()); break;
        case ResultRead::challengesSince: await(store.challengesSince()); break;
        }
    } catch (const RecordingResultStore::ReadFailed&) {
        return true;
    }
    return false;
}

// The test keeps its own pointer to the inner store, so it can check directly what got past the
// wrapper.
TEST(RecordingResultStore, WritesFailOnCommandAreRecordedAndReachNothing)
{
    auto inner = std::make_shared<InMemoryStore>(dayKey("2026-03-01"));
    RecordingResultStore store(inner);
    store.failNextWrites(1);
    EXPECT_THROW(await(store.markBadgesSince(dayKey("2026-03-02"))), RecordingResultStore::WriteFailed);
    EXPECT_EQ(await(inner->badgesSince()), std::nullopt);
    // The first mark to reach the inner store wins, so getting 2026-03-03 back also proves that
    // the failed 2026-03-02 was never stored.
    EXPECT_EQ(await(store.markBadgesSince(dayKey("2026-03-03"))), dayKey("2026-03-03"));
    store.failAllWrites(true);
    EXPECT_THROW(await(store.markChallengesSince(dayKey("2026-03-04"))), RecordingResultStore::WriteFailed);
    store.failAllWrites(false);
    // Failed writes count as started too: two badge marks and one challenge mark.
    EXPECT_EQ(store.started(), 3);
    EXPECT_EQ(store.resultWrites(),
        (std::vector<RecordingResultStore::ResultWrite> { { QStringLiteral("markBadgesSince"), false },
            { QStringLiteral("markBadgesSince"), true }, { QStringLiteral("markChallengesSince"), false } }));
    EXPECT_EQ(await(inner->challengesSince()), std::nullopt);
}

TEST(RecordingResultStore, ReadFailuresMatchTheirKindOrAny)
{
    auto inner = std::make_shared<InMemoryStore>(dayKey("2026-03-01"));
    RecordingResultStore store(inner);
    // An entry for one kind waits until that kind is read. The two other reads before it pass and
    // do not use it up.
    store.failNextReads(1, ResultRead::badgesSince);
    EXPECT_FALSE(resultReadFails(store, ResultRead::badgeResults));
    EXPECT_FALSE(resultReadFails(store, ResultRead::challengesSince));
    EXPECT_TRUE(resultReadFails(store, ResultRead::badgesSince));
    EXPECT_FALSE(resultReadFails(store, ResultRead::badgesSince));
    store.failNextReads(0, std::nullopt);
    EXPECT_TRUE(resultReadFails(store, ResultRead::challengeResults)) << "a count of 0 still fails one read";
    EXPECT_FALSE(resultReadFails(store, ResultRead::challengeResults));
    // Registered before all reads are made to fail. The loop also reads badgeResults, and that
    // failure must not spend this entry.
    store.failNextReads(1, ResultRead::badgeResults);
    store.failAllReads(true);
    for (ResultRead read : RecordingResultStore::allReads)
        EXPECT_TRUE(resultReadFails(store, read));
    store.failAllReads(false);
    EXPECT_TRUE(resultReadFails(store, ResultRead::badgeResults)) << "the entry outlived the failing of all reads";
    // The sum is 1 for badgesSince, 1 for the count of 0, 4 from the loop over all kinds and 1 for
    // the entry left over.
    EXPECT_EQ(store.failedReads(), 7);
}

} // namespace
