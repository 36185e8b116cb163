// The leaderboard client as the application builds it: the application's
// transport to the loopback service and the player kept in the real
// keychain. Secrets stay in the keychain; leaving and failed saves are told
// truthfully.
#include "Stridelog/Leaderboard/KeychainPlayerStore.h"
#include "Stridelog/WireClient.h"
#include "TestSupport/KeychainSupport.h"
#include "TestSupport/QtPrinters.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const QString kService = KeychainPlayerStore::standardService(QStringLiteral("com.orvoworks.stridelog.tests"));
const char* const kRotated = R"({"recovery_key":"NEWK-NEWK-NEWK-NEWK-NEWK-NEWK"})";
const char* const kMe = R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},"devices":[]})";

// Every message of the process while it exists, from any thread.
class LogCapture {
public:
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous()); }

    static bool anyHolds(const QByteArray& bytes)
    {
        QMutexLocker lock(&mutex());
        for (const QString& line : lines()) {
            if (line.toUtf8().contains(bytes))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            QMutexLocker lock(&mutex());
            lines() << QString::fromUtf8(context.category ? context.category : "") + QLatin1Char(' ') + message;
        }
        if (previous())
            previous()(type, context, message);
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
};

// A service that lets anyone join and posts whatever comes.
void playTheService(LeaderboardWire& service)
{
    service.on("GET", wire::statusPath, 200, wire::openStatus);
    service.on("POST", wire::path("players"), 201, wire::joined);
    service.on("PUT", wire::path("scores/2026-03"), 200, wire::scores);
    service.on("POST", wire::path("me/recovery-key"), 200, kRotated);
    service.on("GET", wire::path("me"), 200, kMe);
}

class LeaderboardKeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (isChildWithoutKeychain())
            GTEST_SKIP() << "needs the keychain";
        finish(store->remove());
        playTheService(service);
    }
    void TearDown() override
    {
        if (!isChildWithoutKeychain())
            finish(store->remove());
    }

    // Joined through the service, the player saved in the keychain.
    void join(WireClient& wc)
    {
        const LeaderboardResult<JoinOutcome> joined = finish(wc.client->join(std::nullopt));
        ASSERT_TRUE(joined.isSuccess()) << joined.error().what();
    }

    LogCapture log;
    LeaderboardWire service;
    std::shared_ptr<KeychainPlayerStore> store = std::make_shared<KeychainPlayerStore>(kService);
};

TEST_F(LeaderboardKeychainTest, JoinedPlayerLivesInTheKeychainOnly)
{
    {
        WireClient wc(service, store);
        join(wc);
        const LeaderboardClient::State s = wc.state();
        ASSERT_TRUE(s.record);
        EXPECT_FALSE(s.recordUnsaved);
        EXPECT_EQ(finish(KeychainPlayerStore(kService).load()), s.record);
        // The token went to the service where it belongs …
        EXPECT_EQ(service.service.requests().back().header("Authorization"), QByteArray("Bearer ") + wire::token);
        // … and nowhere else: no settings entry, no file, no log line.
        for (const QByteArray& secret : { wire::token, wire::recoveryKey }) {
            EXPECT_FALSE(anyFileHolds(QDir::homePath(), secret)) << secret.toStdString();
            EXPECT_FALSE(anyFileHolds(wc.folder.path(), secret)) << secret.toStdString();
            EXPECT_FALSE(LogCapture::anyHolds(secret)) << secret.toStdString();
        }
    }
    // The next start finds the player in the keychain.
    WireClient next(service, store);
    EXPECT_EQ(finish(next.client->start()), LeaderboardStartOutcome::joined);
    EXPECT_EQ(finish(next.client->storedRecoveryKey()), std::optional<QString>(QString::fromLatin1(wire::recoveryKey)));
}

struct LeaveCase {
    const char* name;
    int status;
    QByteArray body;
    std::optional<LeaderboardError> error; // none: leaving succeeded
    bool playerStaysHere;
};

class LeavingWithTheKeychain : public LeaderboardKeychainTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingWithTheKeychain, SucceedsWhenThePlayerIsGoneFromHere)
{
    const LeaveCase& c = GetParam();
    service.on("DELETE", wire::path("me"), c.status, c.body);
    WireClient wc(service, store);
    join(wc);

    const LeaderboardResult<LeaveAnswer> left = finish(wc.client->leave());
    if (c.error) {
        ASSERT_TRUE(left.isFailure());
        EXPECT_EQ(left.error(), *c.error);
    } else {
        EXPECT_TRUE(left.isSuccess()) << left.error().what();
    }
    EXPECT_EQ(finish(store->load()).has_value(), c.playerStaysHere);
    EXPECT_EQ(wc.state().record.has_value(), c.playerStaysHere);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LeavingWithTheKeychain,
    ::testing::Values(LeaveCase { "erased", 200, R"({"deleted":{"devices":1,"scores":3,"results":0}})", std::nullopt, false },
                      LeaveCase { "goneAlready", 410, R"({"error":"player_gone"})", std::nullopt, false },
                      // This computer can no longer act for the player: it has left.
                      LeaveCase { "tokenRevoked", 401, R"({"error":"unauthorized"})", std::nullopt, false },
                      LeaveCase { "serverError", 500, "", LeaderboardError::retryable(500), true },
                      LeaveCase { "refused", 403, R"({"error":"forbidden"})", LeaderboardError::rejected(403, QStringLiteral("forbidden")), true },
                      // Erased or not, nobody can tell: the player stays.
                      LeaveCase { "unreadable", 200, "<html>ok</html>", LeaderboardError(LeaderboardError::Case::unreadableAnswer), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderboardKeychainTest, RotatedKeyIsStoredInTheKeychain)
{
    WireClient wc(service, store);
    join(wc);
    EXPECT_EQ(finish(wc.client->rotateRecoveryKey()).value(), QStringLiteral("NEWK-NEWK-NEWK-NEWK-NEWK-NEWK"));
    const std::optional<PlayerRecord> stored = finish(store->load());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->recoveryKey(), QStringLiteral("NEWK-NEWK-NEWK-NEWK-NEWK-NEWK"));
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), "NEWK-NEWK"));
}

// Without a keychain the service can still create the player and issue a new
// key; neither is lost quietly: both are reported as `storage` and kept in
// memory, and nothing falls back to a file or a log line.
TEST(LeaderboardWithoutKeychain, CreatedPlayerAndNewKeyAreReportedAndKept)
{
    if (!isChildWithoutKeychain()) {
        TempDir home;
        runWithoutKeychain(QStringLiteral("LeaderboardWithoutKeychain.*"), home);
        for (const QByteArray& secret : { wire::token, wire::recoveryKey, QByteArray("NEWK-NEWK") })
            EXPECT_FALSE(anyFileHolds(home.path(), secret)) << secret.toStdString();
        return;
    }
    LogCapture log;
    LeaderboardWire service;
    playTheService(service);
    WireClient wc(service, std::make_shared<KeychainPlayerStore>(kService));

    const LeaderboardResult<JoinOutcome> joined = finish(wc.client->join(std::nullopt));
    ASSERT_TRUE(joined.isFailure());
    EXPECT_EQ(joined.error(), LeaderboardError(LeaderboardError::Case::storage));
    LeaderboardClient::State s = wc.state();
    ASSERT_TRUE(s.record) << "the player the service made is kept";
    EXPECT_TRUE(s.recordUnsaved);
    EXPECT_EQ(finish(wc.client->snapshot()).lastError, LeaderboardError(LeaderboardError::Case::storage));
    EXPECT_EQ(finish(wc.client->storedRecoveryKey()), std::optional<QString>(QString::fromLatin1(wire::recoveryKey)));

    EXPECT_EQ(finish(wc.client->rotateRecoveryKey()).value(), QStringLiteral("NEWK-NEWK-NEWK-NEWK-NEWK-NEWK"));
    s = wc.state();
    EXPECT_EQ(s.lastError, LeaderboardError(LeaderboardError::Case::storage));
    EXPECT_EQ(finish(wc.client->storedRecoveryKey()), std::optional<QString>(QStringLiteral("NEWK-NEWK-NEWK-NEWK-NEWK-NEWK")));

    for (const QByteArray& secret : { wire::token, wire::recoveryKey, QByteArray("NEWK-NEWK") }) {
        EXPECT_FALSE(anyFileHolds(wc.folder.path(), secret)) << secret.toStdString();
        EXPECT_FALSE(LogCapture::anyHolds(secret)) << secret.toStdString();
    }
}

} // namespace
