// The kit's keychain against a real Secret Service: the test command gives
// this program a keyring of its own (gnome-keyring-daemon on a private bus,
// in a throw-away home).
#include "ORVCoreKit/Storage/ORVKeychain.h"
#include "TestSupport/KeychainSupport.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/FakedClock.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace orv;
using stridelog::test::anyFileHolds;

namespace {

const QString kKeychainService = QStringLiteral("com.orvoworks.stridelog.tests");

// Bytes no text form keeps: NUL, invalid UTF-8, line breaks.
const QByteArray kBinary = QByteArray("tok\0en\xff\xfe\n\r-", 12);

class ORVKeychainTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const ORVKeychainItem& item : made_)
            item.remove();
    }
    ORVKeychainItem item(const QString& account, const QString& service = kKeychainService)
    {
        ORVKeychainItem made { service, account, QStringLiteral("Stridelog test item") };
        made_.push_back(made);
        return made;
    }

private:
    std::vector<ORVKeychainItem> made_;
};

} // namespace

TEST_F(ORVKeychainTest, AServiceIsThere)
{
    // Every other test here means nothing without it.
    ASSERT_TRUE(ORVKeychain::isAvailable());
}

TEST_F(ORVKeychainTest, WriteAddsThenReplacesAndRemoveDeletes)
{
    const ORVKeychainItem conversations = item(QStringLiteral("conversations-stridelog"));
    EXPECT_EQ(conversations.read(), std::nullopt);

    ASSERT_TRUE(conversations.write(kBinary));
    EXPECT_EQ(conversations.read(), std::optional<QByteArray>(kBinary));

    // Writing again replaces the bytes in place.
    ASSERT_TRUE(conversations.write(QByteArray("second")));
    EXPECT_EQ(conversations.read(), std::optional<QByteArray>(QByteArray("second")));

    EXPECT_TRUE(conversations.remove());
    EXPECT_EQ(conversations.read(), std::nullopt);
    // Removing what is not there is no failure.
    EXPECT_TRUE(conversations.remove());
}

TEST_F(ORVKeychainTest, ServiceAndAccountEachNameTheirOwnItem)
{
    const ORVKeychainItem a = item(QStringLiteral("conversations-a"));
    const ORVKeychainItem b = item(QStringLiteral("conversations-b"));
    const ORVKeychainItem other = item(QStringLiteral("conversations-a"), kKeychainService + QStringLiteral(".other"));
    ASSERT_TRUE(a.write("A"));
    ASSERT_TRUE(b.write("B"));
    ASSERT_TRUE(other.write("other"));
    EXPECT_EQ(a.read(), std::optional<QByteArray>("A"));
    EXPECT_EQ(b.read(), std::optional<QByteArray>("B"));
    EXPECT_EQ(other.read(), std::optional<QByteArray>("other"));
    ASSERT_TRUE(b.remove());
    EXPECT_EQ(a.read(), std::optional<QByteArray>("A"));
    EXPECT_EQ(other.read(), std::optional<QByteArray>("other"));
}

TEST_F(ORVKeychainTest, StatusesOfTheAsynchronousCalls)
{
    const QString account = item(QStringLiteral("statuses")).account;
    EXPECT_EQ(ORVKeychain::wait(ORVKeychain::read(kKeychainService, account)).status, ORVKeychainStatus::itemNotFound);
    EXPECT_EQ(ORVKeychain::wait(ORVKeychain::write(kKeychainService, account, "x")).status, ORVKeychainStatus::success);
    const ORVKeychainAnswer read = ORVKeychain::wait(ORVKeychain::read(kKeychainService, account));
    EXPECT_EQ(read.status, ORVKeychainStatus::success);
    EXPECT_EQ(read.data, QByteArray("x"));
    EXPECT_EQ(ORVKeychain::wait(ORVKeychain::remove(kKeychainService, account)).status, ORVKeychainStatus::success);
}

TEST_F(ORVKeychainTest, CallsFromManyThreadsAllLandInOrder)
{
    // The feedback store and the player store call from threads of their
    // own; the keychain's one thread takes every call in turn.
    constexpr int kThreads = 6;
    std::vector<ORVKeychainItem> items;
    for (int i = 0; i < kThreads; ++i)
        items.push_back(item(QStringLiteral("thread-%1").arg(i)));
    std::atomic<int> failures { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(QThread::create([&items, &failures, i] {
            const ORVKeychainItem& mine = items[static_cast<size_t>(i)];
            for (int round = 0; round < 3; ++round) {
                const QByteArray value = QByteArray::number(i) + '/' + QByteArray::number(round);
                if (!mine.write(value) || mine.read() != std::optional<QByteArray>(value))
                    ++failures;
            }
        }));
        threads.back()->start();
    }
    // libfaketime (tools/test.sh --at) ends a timed wait for a thread at
    // once; under a moved clock the wait has no deadline.
    for (auto& thread : threads)
        ASSERT_TRUE(stridelog::test::wallClockIsFaked() ? thread->wait() : thread->wait(60'000));
    EXPECT_EQ(failures.load(), 0);
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(items[static_cast<size_t>(i)].read(), std::optional<QByteArray>(QByteArray::number(i) + "/2"));
}

TEST_F(ORVKeychainTest, SecretsNeverReachAFile)
{
    // The keyring keeps its items encrypted; nothing of ours writes the bytes
    // anywhere in the home folder (no plain-text store of QtKeychain's).
    const QByteArray secret = "ORV-secret-7f3a9c0e51b2";
    ASSERT_TRUE(item(QStringLiteral("secret")).write(secret));
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), secret));
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), secret.toBase64()));
}

// Without a Secret Service every call fails, nothing falls back to a file.
TEST(ORVKeychainWithoutService, FailsAndKeepsNothing)
{
    if (!stridelog::test::isChildWithoutKeychain()) {
        stridelog::test::TempDir home;
        stridelog::test::runWithoutKeychain(QStringLiteral("ORVKeychainWithoutService.*"), home);
        EXPECT_FALSE(anyFileHolds(home.path(), "ORV-unkept-secret-42"));
        return;
    }
    // A process whose session bus leads nowhere.
    EXPECT_FALSE(ORVKeychain::isAvailable());
    const ORVKeychainItem lost { kKeychainService, QStringLiteral("lost"), QStringLiteral("lost") };
    EXPECT_FALSE(lost.write("ORV-unkept-secret-42"));
    EXPECT_EQ(lost.read(), std::nullopt);
    EXPECT_FALSE(lost.remove());
    const ORVKeychainAnswer answer = ORVKeychain::wait(ORVKeychain::write(kKeychainService, QStringLiteral("lost"), "x"));
    EXPECT_NE(answer.status, ORVKeychainStatus::success);
    EXPECT_NE(answer.status, ORVKeychainStatus::timedOut);
}
