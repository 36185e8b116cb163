// A store file the user may not write at launch: the store counts in memory
// and tries the file on its own schedule and at the quit's last question,
// whether or not more input came, so counts made before the file became
// writable again are not lost for want of a later write.
#include "OdometerStore/OdometerStore.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

class StoreFileRetry : public StoreTest {
protected:
    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "the superuser writes a file of mode 0400";
        store = makeStore();
        apply(clicks(1));
        store.reset();
        QFile::setPermissions(dbPath(), QFile::ReadOwner);
    }
    void TearDown() override { QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner); }

    std::unique_ptr<OdometerStore> protectedStore(Duration retry)
    {
        OdometerStore::Configuration configuration;
        configuration.directory = dir.path();
        configuration.naming = StoreNaming::release();
        configuration.fileSystem = fs;
        configuration.time = clock;
        configuration.calendar = utcCalendar();
        configuration.appVersion = QStringLiteral("1.0.0 (1)");
        configuration.fileRetryInterval = retry;
        return OdometerStore::create(std::move(configuration));
    }
    static StoreDelta clicks(int64_t n)
    {
        StoreDelta delta;
        delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 2.0, n));
        return delta;
    }
    int64_t storedClicks() const { return count("SELECT total(clicks_left) FROM hour_bucket"); }
    // Five clicks counted while the file is protected, then the user makes
    // it writable again; no input follows.
    void fiveClicksThenWritable()
    {
        ASSERT_TRUE(health().inMemory);
        apply(clicks(5));
        ASSERT_TRUE(health().inMemory);
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
};

TEST_F(StoreFileRetry, TheStoreTriesTheFileOnItsOwnSchedule)
{
    store = protectedStore(Duration::seconds(0.05));
    fiveClicksThenWritable();
    QElapsedTimer waited;
    waited.start();
    while (health().inMemory && waited.elapsed() < 60'000)
        QThread::msleep(10);
    EXPECT_FALSE(health().inMemory) << "the file was not tried again without input";
    EXPECT_EQ(storedClicks(), 6);
    const std::optional<OdometerStore::MemoryHold> hold = store->memoryHoldAndWait(Duration::seconds(30), true);
    ASSERT_TRUE(hold);
    EXPECT_FALSE(hold->inMemory);
}

TEST_F(StoreFileRetry, TheQuitsLastQuestionTriesTheFile)
{
    store = protectedStore(Duration::seconds(3600));
    fiveClicksThenWritable();
    const std::optional<OdometerStore::MemoryHold> asked = store->memoryHoldAndWait(Duration::seconds(30));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->inMemory) << "a plain question changes nothing";
    EXPECT_EQ(asked->counts.clicks.total(), 5);
    const std::optional<OdometerStore::MemoryHold> last = store->memoryHoldAndWait(Duration::seconds(30), true);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->inMemory);
    EXPECT_EQ(last->counts.clicks.total(), 0);
    EXPECT_EQ(storedClicks(), 6);
}

// The engine's periodic write carries nothing without input; a write with
// nothing in it still tries the file once a try is due.
TEST_F(StoreFileRetry, AnEmptyWriteTriesTheFileWhenDue)
{
    store = protectedStore(Duration::seconds(60));
    fiveClicksThenWritable();
    apply(StoreDelta());
    EXPECT_TRUE(health().inMemory) << "tried again within the minute";
    clock->setNow(Instant::fromUnix(kBaseUnix + 61));
    apply(StoreDelta());
    EXPECT_FALSE(health().inMemory);
    EXPECT_EQ(storedClicks(), 6);
}

// Still protected: every try leaves the file and the memory as they were,
// and the quit's answer says what the memory holds and why.
TEST_F(StoreFileRetry, AFileStillProtectedKeepsTheCountsInMemory)
{
    store = protectedStore(Duration::seconds(0.02));
    ASSERT_TRUE(health().inMemory);
    apply(clicks(5));
    const QByteArray before = readBytes(dbPath());
    QThread::msleep(100); // several scheduled tries
    const std::optional<OdometerStore::MemoryHold> last = store->memoryHoldAndWait(Duration::seconds(30), true);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->inMemory);
    EXPECT_FALSE(last->health.fileNotRegular);
    EXPECT_EQ(last->counts.clicks.total(), 5);
    EXPECT_EQ(readBytes(dbPath()), before);
}

} // namespace
