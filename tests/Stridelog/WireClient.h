/*
 * Runs a LeaderboardClient against the loopback service, with clock, random source, identity and
 * calendar pinned so that its requests are predictable. A test first answers the wire's routes
 * with the canned replies below, then builds a WireClient over the same wire and awaits the
 * client's tasks with finish(), whose nested event loop lets the service reply. The activity list
 * is shared by the test and the client and guarded by one mutex. The wire must outlive its use
 * here, since it permits loopback http only while it exists.
 */
#pragma once
// A leaderboard client on its own thread that reaches the loopback service
// through the application's transport, over a given player store, with a
// fake clock at 2026-03-15 12:00 UTC and a real settings file.
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Leaderboard/ClientTestSupport.h"
#include "Leaderboard/Client/LeaderboardClient.h"
#include "Stridelog/WireSupport.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "TestSupport/TempDir.h"

#include <memory>

namespace stridelog::test {

namespace wire {
inline const QString statusPath = QStringLiteral("/v1/leaderboard");
inline QString path(const char* endpoint)
{
    return QStringLiteral("/v1/leaderboard/") + QString::fromLatin1(endpoint);
}
inline const char* const openStatus = R"({"visibility":"all","period":{"current":"2026-03","closes_at":"2026-04-01T00:00:00Z"}})";
inline const char* const joined = R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                  R"("device":{"id":"d-1","token":"tok-5e3f9a-secret"},"recovery_key":"ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"})";
inline const char* const scores = R"({"accepted":{"pointer":0},"standings":{}})";
// The same text as the device token in joined; the two literals must change together, as must
// recoveryKey and the recovery_key there.
inline const QByteArray token = "tok-5e3f9a-secret";
inline const QByteArray recoveryKey = "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2";
} // namespace wire

class WireClient {
public:
    WireClient(LeaderboardWire& wire, std::shared_ptr<PlayerStoring> store)
        : settings(UserDefaultsSettingsStore::atFile(folder.file(QStringLiteral("settings.conf"))))
    {
        LeaderboardClientDependencies d;
        d.transport = wire.transport;
        d.store = std::move(store);
        d.identity = std::make_shared<FixedIdentity>(QStringLiteral("11111111-2222-4333-8444-555555555555"));
        d.settings = settingsAccess(settings);
        d.keys = settingKeys();
        d.time = time;
        d.calendar = Calendar(TimeZone::utc());
        // Captures this and ignores the month, so any month asked for gets the whole list. The
        // fixture must stay in place while the client can call it.
        d.hours = [this](MonthKey) -> QCoro::Task<QList<HourBucket>> {
            QMutexLocker lock(&bucketsMutex);
            co_return QList<HourBucket>(buckets); // a copy: co_return moves from lvalues
        };
        d.random = [] { return 0.5; }; // a jitter factor of exactly 1
        client = std::make_unique<LeaderboardClient>(LeaderboardClientConfiguration(), std::move(d));
    }

    LeaderboardClient::State state() { return finish(client->state()); }

    // One hour of activity on 14 March, so that a posting step has scores.
    void addActivity()
    {
        HourBucket b;
        b.hour = LocalHour::containing(*Instant::fromIso8601(QStringLiteral("2026-03-14T10:30:00Z")), Calendar(TimeZone::utc()));
        b.display = DisplayKey(QStringLiteral("geo:1920x1080"));
        b.distanceM = 100;
        b.clicks = ClickTotals { 5, 0, 0 };
        // Only the assignment needs the lock, as the client may be copying the list. Assigning
        // also means that a second call still leaves one hour.
        QMutexLocker lock(&bucketsMutex);
        buckets = { b };
    }
    QString settingsFile() const { return folder.file(QStringLiteral("settings.conf")); }

    // Declared before settings, whose path lies inside it. Destruction runs in reverse, so client
    // goes first, while all that it was given still exists.
    TempDir folder;
    UserDefaultsSettingsStore settings;
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(*Instant::fromIso8601(QStringLiteral("2026-03-15T12:00:00Z")),
                                                                Duration::seconds(int64_t { 1000 }));
    QMutex bucketsMutex;
    QList<HourBucket> buckets;
    std::unique_ptr<LeaderboardClient> client;
};

} // namespace stridelog::test
