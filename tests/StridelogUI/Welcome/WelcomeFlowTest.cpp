/*
 * Drives the welcome tour's flow by hand and checks its page, progress, sound and closing. A
 * fixture joins the flow to an in-memory store, a ticker the test advances itself and a player
 * that only records its calls, while the four actions append their names to a list. Tests call the
 * flow as the buttons would, then read its state and those records. The last test uses the flow's
 * other constructor, which takes a fixed page and progress and none of these helpers.
 */
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stridelog;
using P = WelcomePage;

namespace {

// Stands in for the clock: it keeps the flow's callback, and a test calls tick with the elapsed
// seconds it wants. Starting reports 0 at once, so the flow is called back while still inside its
// own call to start.
class WelcomeFakeTicker final : public WelcomeTicking {
public:
    void start(std::function<void(double)> onTick) override
    {
        ++starts;
        running = true;
        tick = std::move(onTick);
        tick(0);
    }
    void stop() override
    {
        ++stops;
        running = false;
    }
    std::function<void(double)> tick;
    bool running = false;
    int starts = 0;
    int stops = 0;
};

// Writes the calls down in order as text, with " chord" added to a play under reduced motion, so a
// test can compare the whole sequence.
class WelcomeRecordingPlayer final : public WelcomeSoundPlaying {
public:
    void noteInteraction() override { calls.push_back("interaction"); }
    void play(WelcomePage page, bool reduceMotion) override
    {
        calls.push_back("play " + rawValue(page).toStdString() + (reduceMotion ? " chord" : ""));
    }
    void stop() override { calls.push_back("stop"); }
    void setSoundOn(bool on) override { calls.push_back(on ? "on" : "off"); }
    std::vector<std::string> calls;
};

struct WelcomeFlowFixture {
    explicit WelcomeFlowFixture(bool keyboard = true)
        : store(std::make_shared<InMemorySettingsStore>())
        , ticker(std::make_shared<WelcomeFakeTicker>())
        , player(std::make_shared<WelcomeRecordingPlayer>())
        , flow(keyboard, store, ticker, player,
              { [this] { actions.push_back("finish"); }, [this] { actions.push_back("skip"); },
                  [this] { actions.push_back("confirm"); }, [this] { actions.push_back("decline"); } })
    {
    }
    std::shared_ptr<InMemorySettingsStore> store;
    std::shared_ptr<WelcomeFakeTicker> ticker;
    std::shared_ptr<WelcomeRecordingPlayer> player;
    std::vector<std::string> actions;
    // Has to stay the last member: members are built in the order they are declared, and the flow
    // takes the store, ticker and player. Its actions capture this, so a copied or moved fixture
    // would still write to the old one.
    WelcomeFlow flow;
};

TEST(WelcomeFlow, LiveFlowStartsOnTheHeroWithNothingRunning)
{
    WelcomeFlowFixture f;
    EXPECT_EQ(f.flow.currentPage(), P::hero);
    EXPECT_EQ(f.flow.progress(), 0);
    // Steps are fewer than pages: five moves lead to the consent page and choices follows it,
    // seven pages for six steps.
    EXPECT_EQ(f.flow.stepCount(), 6);
    EXPECT_EQ(WelcomeFlowFixture(false).flow.stepCount(), 5);
    EXPECT_EQ(f.ticker->starts, 0);
    EXPECT_TRUE(f.player->calls.empty());
}

TEST(WelcomeFlow, TicksAreElapsedOverDurationAndStopAtOne)
{
    WelcomeFlowFixture f;
    f.flow.startPage(false);
    ASSERT_TRUE(f.ticker->running);
    f.ticker->tick(1.3);
    // The page lasts 2.6 seconds, so 1.3 is half. Times before 0 or past the end are held to 0 and
    // 1.
    EXPECT_DOUBLE_EQ(f.flow.progress(), 0.5);
    f.ticker->tick(-1);
    EXPECT_EQ(f.flow.progress(), 0);
    f.ticker->tick(3);
    EXPECT_EQ(f.flow.progress(), 1);
    EXPECT_FALSE(f.ticker->running);
}

TEST(WelcomeFlow, ReducedMotionAndTheConsentPageShowTheEndAtOnce)
{
    WelcomeFlowFixture f;
    f.flow.startPage(true);
    EXPECT_EQ(f.flow.progress(), 1);
    EXPECT_EQ(f.ticker->starts, 0);
    for (int i = 0; i < 5; ++i)
        f.flow.next(true);
    EXPECT_EQ(f.flow.currentPage(), P::consent);
    EXPECT_EQ(f.flow.progress(), 1);
    EXPECT_EQ(f.ticker->starts, 0);
    EXPECT_EQ(f.player->calls[1], "play 2 chord");
    EXPECT_EQ(f.player->calls.back(), "stop") << "the consent page is silent";
}

TEST(WelcomeFlow, EndsOfTheListOnlyNoteTheInteraction)
{
    WelcomeFlowFixture f;
    f.flow.back(false);
    EXPECT_EQ(f.flow.index(), 0);
    EXPECT_EQ(f.player->calls, std::vector<std::string> { "interaction" });
    // More moves than there are pages, so the later ones must leave the flow on its last page.
    for (int i = 0; i < 10; ++i)
        f.flow.next(false);
    EXPECT_EQ(f.flow.currentPage(), P::choices);
    EXPECT_TRUE(f.actions.empty()) << "moving on runs no action";
}

TEST(WelcomeFlow, ConsentAnswersRunTheirActionThenMoveOn)
{
    WelcomeFlowFixture f;
    f.flow.confirmKeyboardConsent(false);
    EXPECT_TRUE(f.actions.empty()) << "not on the consent page";
    EXPECT_EQ(f.flow.index(), 0);
    for (int i = 0; i < 5; ++i)
        f.flow.next(false);
    f.flow.declineKeyboardConsent(false);
    EXPECT_EQ(f.actions, std::vector<std::string> { "decline" });
    EXPECT_EQ(f.flow.currentPage(), P::choices);
}

TEST(WelcomeFlow, SkipRunsItsActionEachTimeButClosesOnce)
{
    WelcomeFlowFixture f;
    QSignalSpy closed(&f.flow, &WelcomeFlow::closedChanged);
    f.flow.skip();
    f.flow.skip();
    EXPECT_EQ(f.actions, (std::vector<std::string> { "skip", "skip" }));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(std::count(f.player->calls.begin(), f.player->calls.end(), "stop"), 1);
    f.flow.next(false);
    EXPECT_EQ(f.flow.index(), 0) << "a closed tour changes no page";
    // A closed tour still runs the action of a button, as the second skip did.
    f.flow.finish();
    EXPECT_EQ(f.actions.back(), "finish");
}

TEST(WelcomeFlow, SoundToggleIsStoredAndPassedOn)
{
    WelcomeFlowFixture f;
    f.flow.toggleSound();
    EXPECT_FALSE(f.flow.soundOn());
    // The key's default is true, so reading false proves that the toggle wrote to the store.
    EXPECT_FALSE(f.store->value(SettingKey<bool>(QStringLiteral("welcomeSoundOn"), true)));
    EXPECT_EQ(f.player->calls, (std::vector<std::string> { "interaction", "off" }));
    // A new flow reads it back.
    EXPECT_FALSE(WelcomeFlow(true, f.store, nullptr, {}, WelcomeActions::none()).soundOn());
}

TEST(WelcomeFlow, FrozenFlowsTouchNothing)
{
    // Without the keyboard feature the keys page is not in the tour, and the flow falls back to
    // the first page.
    WelcomeFlow keysOfFive(P::keys, false, true, 0.5);
    EXPECT_EQ(keysOfFive.currentPage(), P::hero);
    EXPECT_EQ(WelcomeFlow(P::trail, false, true, 1.7).progress(), 1);
    // A NaN passes through plain comparisons, so a clamp alone may not catch it; it has to come
    // out as 0.
    EXPECT_EQ(WelcomeFlow(P::trail, false, true, std::nan("")).progress(), 0);
    WelcomeFlow frozen(P::scroll, true, true, 0.4);
    QSignalSpy moved(&frozen, &WelcomeFlow::indexChanged);
    frozen.startPage(false);
    frozen.next(false);
    frozen.skip();
    EXPECT_EQ(frozen.progress(), 0.4);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(frozen.isClosed());
    // The sound switch still turns in a frozen flow, unlike paging and skipping.
    frozen.toggleSound();
    EXPECT_FALSE(frozen.soundOn());
}

} // namespace
