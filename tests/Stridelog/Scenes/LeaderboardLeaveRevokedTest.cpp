// A leave the service answers with a token it no longer accepts, then a new
// join, as the settings pane shows them: the leave has happened, so the pane
// of the new player carries no stale "couldn't reach" line.
#include "Leaderboard/ClientTestSupport.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Stridelog/WireClient.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "TestSupport/TempDir.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Walks the whole tree below root, so labels nested in rows count as well as direct children.
// Labels without text are dropped, which lets a caller take an empty list to mean that no label
// has anything to show.
QStringList labelTextsOf(const QWidget& root)
{
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

TEST(LeaderboardLeave, ARevokedTokenLeavesAndTheNextJoinShowsNoError)
{
    TempDir folder;
    UserDefaultsSettingsStore settings = UserDefaultsSettingsStore::atFile(folder.file(QStringLiteral("settings.conf")));
    LeaderboardWire service;
    service.on("GET", wire::statusPath, 200, wire::openStatus);
    service.on("POST", wire::path("players"), 201, wire::joined);
    service.on("DELETE", wire::path("me"), 401, R"({"error":"unauthorized"})");
    service.on("GET", wire::path("me"), 200,
        R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821","hidden":false},)"
        R"("devices":[{"id":"d-1","model_family":"ThinkPad","linked_at":"2026-03-01T09:00:00Z","this_device":true}]})");

    LeaderboardServices services(service.server);
    LeaderboardState* model = services.state(settings);
    int left = 0;
    // A count rather than a flag, so a leave that was announced twice would show as 2.
    services.onLeft = [&left] { ++left; };
    LeaderboardServices::ClientParts parts;
    parts.transport = service.transport;
    parts.store = std::make_shared<MemoryPlayerStore>();
    parts.identity = std::make_shared<FixedIdentity>(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    auto time = std::make_shared<FakeTime>(*Instant::fromIso8601(QStringLiteral("2026-03-15T12:00:00Z")),
        Duration::seconds(int64_t { 1000 }));
    parts.time = time;
    auto store = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2026-01-01"), Calendar(TimeZone::utc()));
    services.start(store, settings, [] { return Calendar(TimeZone::utc()); }, parts);

    // The services live on this test's stack, so the shared pointer gets a deleter that does
    // nothing; the default one would delete a local. The screen is declared after the services and
    // is therefore destroyed before them.
    auto intents = std::shared_ptr<LeaderboardIntents>(&services, [](LeaderboardIntents*) {});
    LeaderboardScreenState screen(model, intents, LeaderboardScreenActions {}, Units::metric, [time] { return time->now(); });

    ASSERT_TRUE(finish(services.join(std::nullopt)).isSuccess());
    ASSERT_TRUE(model->isJoined());

    // The result of the leave is dropped on purpose of the checks below: what counts is the state
    // it leaves behind, namely no settings error, no joined player and one onLeft call.
    finish(screen.leave());
    EXPECT_EQ(screen.settingsError(), std::nullopt) << "the leave happened: nothing failed";
    EXPECT_FALSE(model->isJoined());
    EXPECT_EQ(left, 1) << "the application hears that the player left";

    ASSERT_TRUE(finish(services.join(std::nullopt)).isSuccess());
    ASSERT_TRUE(model->isJoined());
    LeaderboardSettingsPane pane(&screen, [](const AlertRequest&) { return 1; });
    pane.resize(620, 800);
    pane.rebuild();
    const QStringList texts = labelTextsOf(pane);
    // Without this check a pane that built no labels would pass the loop below with nothing to
    // look at.
    EXPECT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("reach Orvo Works"))) << text.toStdString();

    // Tasks may still be running when the checks are done, and they must not outlive the locals
    // they work with. The count is read first because tasksFinished may already have fired, and
    // then nothing would end the loop; the timer ends it after 20 seconds in any case.
    QEventLoop idle;
    if (services.runningTasks() > 0) {
        QObject::connect(&services, &LeaderboardServices::tasksFinished, &idle, &QEventLoop::quit);
        QTimer::singleShot(20000, &idle, &QEventLoop::quit);
        idle.exec();
    }
}

} // namespace
