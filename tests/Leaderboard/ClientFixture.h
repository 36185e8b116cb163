#pragma once
// A leaderboard client on its own thread over the in-memory stand-ins, with a
// fake clock at 2026-03-15 12:00 UTC, deterministic salts, keys and jitter,
// and the service's answers as JSON texts.
#include "ClientTestSupport.h"
#include "Leaderboard/Client/LeaderboardClient.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/TimeFixtures.h"

#include <QMutex>

#include <gtest/gtest.h>

namespace stridelog::test {


// The static is built once, on first use, and serves both the client and bucket(), so both cut
// hours and months the same way.
inline const Calendar& utcCalendar()
{
    static const Calendar calendar(TimeZone::utc());
    return calendar;
}

// The fixture's identity reports this one. A record bound to kOtherMac therefore carries a hash
// made from a different computer's UUID.
inline const QString kThisMac = QStringLiteral("11111111-2222-4333-8444-555555555555");
inline const QString kOtherMac = QStringLiteral("99999999-2222-4333-8444-555555555555");

// The service's answers.
namespace answer {
// The current period is the month of the fixture's fake clock, 2026-03, so changing one means
// changing the other.
inline const char* const openStatus
    = R"({"visibility":"all","period":{"current":"2026-03","closes_at":"2026-04-01T00:00:00Z"},"min_players":10,)"
      R"("names":{"max_changes_per_30_days":2}})";
inline const char* const teamStatus = R"({"visibility":"team","period":{"current":"2026-03"}})";
inline const char* const closedStatus = R"({"visibility":"closed","period":{"current":"2026-03"}})";
// Uses the same player, device and token as record(), while the linked answers below use d-5 and
// tok-5, so a test can tell which answer a stored device came from.
inline const char* const joined = R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                  R"("device":{"id":"d-1","token":"tok-1"},"recovery_key":"ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"})";
inline const char* const linkedWithKey = R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821","hidden":true},)"
                                         R"("device":{"id":"d-5","token":"tok-5"},"recovery_key":"KEY2-KEY2-KEY2-KEY2-KEY2-KEY2"})";
// Leaves out both the recovery key and the hidden flag, the two members in which the answer above
// differs.
inline const char* const linkedWithoutKey = R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                            R"("device":{"id":"d-5","token":"tok-5"}})";
inline const char* const scores = R"({"accepted":{"pointer":12.5},"standings":{"pointer":{"rank":3,"players":40,"open":true}}})";
inline const char* const me = R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},"devices":[]})";
// An error body alone; the test picks the HTTP status when it scripts the answer.
inline const char* const unauthorized = R"({"error":"unauthorized"})";
inline const char* const playerGone = R"({"error":"player_gone"})";
} // namespace answer

class ClientFixture : public ::testing::Test {
protected:
    using Answer = ScriptedTransport::Answer;
    using Case = LeaderboardError::Case;
    using Outcome = LeaderboardPostOutcome::Kind;

    // The mutex, the buckets and the counters are declared after the client and would be destroyed
    // before it, while its callbacks still point at them. Resetting here ends the client while the
    // whole fixture is alive.
    void TearDown() override { client.reset(); }

    LeaderboardClient& makeClient()
    {
        client.reset();
        LeaderboardClientDependencies dependencies;
        dependencies.transport = transport;
        dependencies.store = store;
        dependencies.identity = identity;
        dependencies.settings = settingsAccess(settings);
        dependencies.keys = settingKeys();
        dependencies.time = time;
        dependencies.calendar = utcCalendar();
        // There is no co_await in the body, so the mutex is not held across a suspension. The
        // month is noted before the failure check, so a failed request shows up in hoursAsked too,
        // and the same buckets come back whatever month is asked for.
        dependencies.hours = [this](MonthKey month) -> QCoro::Task<QList<HourBucket>> {
            QMutexLocker lock(&hoursMutex);
            hoursAsked << month.string();
            if (hoursFail)
                throw std::runtime_error("store closed");
            co_return QList<HourBucket>(buckets); // a copy: co_return moves from lvalues
        };
        dependencies.random = [] { return 0.5; }; // jitter factor exactly 1
        // The first salt is sixteen times 'a', the second sixteen times 'b'. record() uses 'z', so
        // an early new salt can be told from the stored one.
        dependencies.makeSalt = [this] { return QByteArray(16, static_cast<char>('a' + saltsMade++)); };
        // Counts up in the first group: 10000000 for the first key, 10000001 for the second, the
        // rest zero.
        dependencies.makeUUID = [this] { return QUuid(0x10000000u + static_cast<uint>(uuidsMade++), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); };
        client = std::make_unique<LeaderboardClient>(configuration, std::move(dependencies));
        return *client;
    }

    // Waits for a task started from the test's thread (results need not be
    // default-constructible, as QCoro::waitFor wants).
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        std::optional<T> result;
        // The inner coroutine refers to task and result by reference. That holds because waitFor
        // blocks until it has finished, with the lambda alive to the end of the statement.
        QCoro::waitFor([&]() -> QCoro::Task<void> { result.emplace(co_await std::move(task)); }());
        return std::move(*result);
    }
    // A separate overload, as std::optional cannot hold void.
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

    // A record of this environment bound to `boundTo`.
    PlayerRecord record(const QString& boundTo = kThisMac, std::optional<QString> recoveryKey = QStringLiteral("OLDK-OLDK-OLDK-OLDK-OLDK-OLDK"),
                        const QString& environment = LeaderboardEnvironment::live) const
    {
        // The record stores this salt beside the hash made from it, so the two must come from the
        // same value.
        const QByteArray salt(16, 'z');
        return PlayerRecord(QStringLiteral("p-1"), QStringLiteral("d-1"), QStringLiteral("tok-1"), QStringLiteral("Teal Otter"),
                            QStringLiteral("4821"), false, std::move(recoveryKey), std::nullopt, std::nullopt, salt,
                            PlayerRecord::hardwareHash(salt, boundTo), environment, at("2026-01-01T00:00:00Z"));
    }

    // Joined on this computer, started, the status held.
    void joinedAndStarted()
    {
        // The record must be in the store before start() for it to report joined. A failed ASSERT
        // leaves this helper only, and the calling test goes on without the status answer.
        store->setRecord(record());
        makeClient();
        ASSERT_EQ(run(client->start()), LeaderboardStartOutcome::joined);
        // Scripted after start(), so an earlier GET of this path would have failed as a lost
        // connection. As the route's last answer it repeats; a later on() queues behind it, while
        // only() replaces it.
        transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
    }

    HourBucket bucket(const char* iso, double distance, int64_t clicks) const
    {
        // Any instant within the hour will do: 11:40 UTC lands in the hour that begins at 11:00.
        // The display is the same for every bucket made here.
        HourBucket b;
        b.hour = LocalHour::containing(at(iso), utcCalendar());
        b.display = DisplayKey(QStringLiteral("geo:1920x1080"));
        b.distanceM = distance;
        b.clicks = ClickTotals { clicks, 0, 0 };
        return b;
    }
    void setBuckets(QList<HourBucket> list)
    {
        // The same lock as in the hours callback, so a list can be swapped while a client is
        // running.
        QMutexLocker lock(&hoursMutex);
        buckets = std::move(list);
    }

    std::optional<PostedScores> storedPosted() const
    {
        // Reads the settings store rather than the client, so it shows what would survive a
        // restart. Nothing stored gives an empty optional.
        const std::optional<QByteArray> data = settings.value(SettingKeys::leaderboardLastPosted);
        return data ? std::optional<PostedScores>(PostedScores::fromJson(*data)) : std::nullopt;
    }
    std::optional<Instant> storedLastPostAt() const { return settings.value(SettingKeys::leaderboardLastPostAt); }

    // Dereferences the client, so makeClient() must have run first.
    LeaderboardClient::State state() { return run(client->state()); }

    void advance(int64_t seconds) { time->advance(Duration::seconds(seconds)); }

    // Routes are matched by exact text, so the trailing slash that separates this path from prefix
    // matters.
    const QString statusPath = QStringLiteral("/v1/leaderboard");
    const QString prefix = QStringLiteral("/v1/leaderboard/");

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<MemoryPlayerStore> store = std::make_shared<MemoryPlayerStore>();
    std::shared_ptr<FixedIdentity> identity = std::make_shared<FixedIdentity>(kThisMac);
    // settingsAccess() captures this store by reference, so it has to outlive the client.
    InMemorySettingsStore settings;
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2026-03-15T12:00:00Z"), Duration::seconds(int64_t { 1000 }));
    LeaderboardClientConfiguration configuration;
    std::unique_ptr<LeaderboardClient> client;

    QMutex hoursMutex;
    QList<HourBucket> buckets;
    QStringList hoursAsked;
    bool hoursFail = false;
    // makeClient() does not reset the counters, so a second client continues the sequence instead
    // of repeating the first one's salts and keys.
    int saltsMade = 0;
    int uuidsMade = 0;
};

} // namespace stridelog::test
