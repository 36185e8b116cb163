// The player store against the real keychain.
#include "ORVCoreKit/Storage/ORVKeychain.h"
#include "Stridelog/Leaderboard/KeychainPlayerStore.h"
#include "Stridelog/WireSupport.h"
#include "TestSupport/KeychainSupport.h"
#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Runs the player store's save, load, read and remove against the real keychain, and in one test
// compares the raw item bytes with what the record says it writes. The fixture removes the item
// before and after a test, so tests share one service name and account yet start with nothing
// stored. Fixture tests are skipped in a child process that has no keychain. The last test works
// the other way round: the parent starts such a child, and the child runs the assertions about a
// store that cannot keep anything.
const QByteArray kToken = "tok-8c1d77-keychain-only";

// The three parameters are the record's optional fields, so a test can build a record with all of
// them or none; the rest is constant.
PlayerRecord makeRecord(std::optional<QString> recoveryKey, std::optional<Instant> rotatedAt = std::nullopt,
                        std::optional<bool> awaitsStamp = std::nullopt)
{
    // The same salt goes into the record and into its hardware hash, so the two belong together.
    const QByteArray salt(16, 's');
    return PlayerRecord(QStringLiteral("p-1"), QStringLiteral("d-1"), QString::fromLatin1(kToken), QStringLiteral("Teal Otter"),
                        QStringLiteral("4821"), true, std::move(recoveryKey), rotatedAt, awaitsStamp, salt,
                        PlayerRecord::hardwareHash(salt, QStringLiteral("machine")), QStringLiteral("live"),
                        *Instant::fromIso8601(QStringLiteral("2026-02-01T08:30:00Z")));
}

class KeychainPlayerStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (isChildWithoutKeychain())
            GTEST_SKIP() << "needs the keychain";
        // An item left by an interrupted run would break the tests that expect an empty keychain
        // at the start.
        finish(store.remove());
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp has skipped, so the check is repeated: without a keychain,
        // remove() throws.
        if (!isChildWithoutKeychain())
            finish(store.remove());
    }

    // The item's secret as the keychain holds it.
    std::optional<QByteArray> rawItem() const
    {
        // Goes round the store, using the same service and account. An answer that is not ok
        // becomes nullopt, so a missing item and a failed read look alike here.
        const orv::ORVKeychainAnswer answer = orv::ORVKeychain::wait(orv::ORVKeychain::read(service, KeychainPlayerStore::kAccount));
        return answer.ok() ? std::optional<QByteArray>(answer.data) : std::nullopt;
    }

    const QString service = KeychainPlayerStore::standardService(QStringLiteral("com.orvoworks.stridelog.tests"));
    // Takes service, so it must stay declared after it: members are initialised in declaration
    // order.
    KeychainPlayerStore store { service };
};

TEST(KeychainPlayerStoreService, FollowsTheApplicationIdentifier)
{
    EXPECT_EQ(KeychainPlayerStore::standardService(QStringLiteral("com.orvoworks.stridelog")),
              QStringLiteral("com.orvoworks.stridelog.leaderboard"));
    // A missing and an empty identifier both give the name that com.orvoworks.stridelog gives.
    EXPECT_EQ(KeychainPlayerStore::standardService(std::nullopt), QStringLiteral("com.orvoworks.stridelog.leaderboard"));
    EXPECT_EQ(KeychainPlayerStore::standardService(QString()), QStringLiteral("com.orvoworks.stridelog.leaderboard"));
}

TEST_F(KeychainPlayerStoreTest, SavedRecordsComeBackWholeAndTheItemHoldsTheirJSON)
{
    EXPECT_EQ(finish(store.load()), std::nullopt);
    // The full record goes first. Saving the bare one over it then shows that the three optional
    // keys do not survive from the earlier item.
    const PlayerRecord records[] = {
        makeRecord(QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"), Instant::fromIso8601(QStringLiteral("2026-03-01T00:00:00Z")), true),
        makeRecord(std::nullopt),
    };
    for (const PlayerRecord& record : records) {
        SCOPED_TRACE(record.recoveryKey().value_or(QStringLiteral("no key")).toStdString());
        finish(store.save(record));
        EXPECT_EQ(finish(store.load()), std::optional<PlayerRecord>(record));
        // A new store object shares no members with the one that saved, so the record has to come
        // from the keychain.
        EXPECT_EQ(finish(KeychainPlayerStore(service).load()), std::optional<PlayerRecord>(record)) << "another store reads it too";
        // The second save replaced the first in place: one item, this JSON.
        const std::optional<QByteArray> raw = rawItem();
        ASSERT_TRUE(raw);
        EXPECT_EQ(*raw, record.keychainData());
        const nlohmann::json object = nlohmann::json::parse(raw->toStdString());
        // An absent value must leave its key out altogether: contains() is also true for a key
        // holding null.
        EXPECT_EQ(object.contains("recoveryKey"), record.recoveryKey().has_value());
        EXPECT_EQ(object.contains("recoveryKeyRotatedAt"), record.recoveryKeyRotatedAt().has_value());
        EXPECT_EQ(object.contains("recoveryKeyAwaitsStamp"), record.recoveryKeyAwaitsStamp().has_value());
    }
}

TEST_F(KeychainPlayerStoreTest, AnItemThatIsNoRecordLoadsAsNone)
{
    // Text that is not JSON, JSON with most fields missing, and an empty secret. They are written
    // past the store, because save() takes only whole records.
    for (const QByteArray& content : { QByteArray("not json"), QByteArray(R"({"playerID":"p-1"})"), QByteArray() }) {
        ASSERT_TRUE(orv::ORVKeychain::wait(orv::ORVKeychain::write(service, KeychainPlayerStore::kAccount, content)).ok());
        EXPECT_EQ(finish(store.load()), std::nullopt) << content.toStdString();
        const PlayerStoreReading reading = finish(store.read());
        EXPECT_EQ(reading.record, std::nullopt) << content.toStdString();
        EXPECT_FALSE(reading.unreadable) << "the keychain answered: " << content.toStdString();
    }
}

// A join may make a new player only over a keychain that answered: nothing
// stored reads as empty, a stored record as itself.
TEST_F(KeychainPlayerStoreTest, AReadTellsNoItemFromARecord)
{
    PlayerStoreReading reading = finish(store.read());
    EXPECT_EQ(reading.record, std::nullopt);
    EXPECT_FALSE(reading.unreadable);
    const PlayerRecord record = makeRecord(std::nullopt);
    finish(store.save(record));
    reading = finish(store.read());
    EXPECT_EQ(reading.record, std::optional<PlayerRecord>(record));
    EXPECT_FALSE(reading.unreadable);
}

TEST_F(KeychainPlayerStoreTest, RemovingTwiceSucceeds)
{
    finish(store.save(makeRecord(std::nullopt)));
    EXPECT_NO_THROW(finish(store.remove()));
    EXPECT_EQ(finish(store.load()), std::nullopt);
    // The item is already gone by now, so a missing item has to count as removed.
    EXPECT_NO_THROW(finish(store.remove()));
}

TEST_F(KeychainPlayerStoreTest, TheTokenNeverReachesAFile)
{
    finish(store.save(makeRecord(QStringLiteral("KEYK-KEYK-KEYK-KEYK-KEYK-KEYK"))));
    EXPECT_TRUE(KeychainPlayerStore::isKeychainAvailable());
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), kToken));
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), "KEYK-KEYK-KEYK-KEYK-KEYK-KEYK"));
}

// Without a keychain there is no player here and nothing can be kept: the
// store never falls back to a file.
TEST(KeychainPlayerStoreWithoutKeychain, LoadsNothingAndRefusesToKeep)
{
    // The parent runs this same test again in the child, found by the suite name in the filter,
    // and then searches the child's home directory. A renamed suite needs the filter changed with
    // it.
    if (!isChildWithoutKeychain()) {
        TempDir home;
        runWithoutKeychain(QStringLiteral("KeychainPlayerStoreWithoutKeychain.*"), home);
        EXPECT_FALSE(anyFileHolds(home.path(), kToken));
        return;
    }
    EXPECT_FALSE(KeychainPlayerStore::isKeychainAvailable());
    KeychainPlayerStore store(KeychainPlayerStore::standardService(std::nullopt));
    EXPECT_EQ(finish(store.load()), std::nullopt);
    EXPECT_FALSE(finish(store.read()).unreadable) << "no keychain holds nothing a new player would be written over";
    try {
        finish(store.save(makeRecord(std::nullopt)));
        ADD_FAILURE() << "the save claimed success";
    } catch (const KeychainPlayerStore::KeychainFailure& failure) {
        // The failure must carry a real status, and not the one for a wait that ran out: a missing
        // keychain is reported as such, not as a slow one.
        EXPECT_NE(failure.status(), 0);
        EXPECT_NE(failure.status(), static_cast<std::int32_t>(orv::ORVKeychainStatus::timedOut));
    }
    // Unlike removing an absent item from a working keychain, this is a failure, although load()
    // above simply finds nothing.
    EXPECT_THROW(finish(store.remove()), KeychainPlayerStore::KeychainFailure);
}

} // namespace
