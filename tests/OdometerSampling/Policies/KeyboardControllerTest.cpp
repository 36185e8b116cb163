// The permission controller (engine side) and watch (interface side), run
// against the real reducer with standard timings.
#include "OdometerSampling/Policies/KeyboardController.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {
using stridelog::test::secs;
using State = KeyboardPermissionState;

// A controller that has just entered requesting at uptime `at`.
KeyboardController requestingAt(Duration at)
{
    KeyboardController controller(State::consenting(), KeyboardController::Timing::standard());
    controller.handle(KeyboardEvent::userConfirmsConsent(), at);
    return controller;
}
} // namespace

TEST(KeyboardController, PollsEveryTwoSecondsAndGivesUpAfter120)
{
    KeyboardController controller = requestingAt(secs(100));
    ASSERT_EQ(controller.state(), State::requesting());
    std::vector<double> polls;
    int timeouts = 0;
    for (int i = 1; i <= 2500 && controller.state() == State::requesting(); ++i) {
        const Duration now = secs(100) + Duration::milliseconds(50) * i;
        const auto lastPoll = controller.lastPoll();
        controller.tick(now, [] { return false; });
        if (controller.lastPoll() != lastPoll)
            polls.push_back(now.toSeconds());
        if (controller.state() != State::requesting()) {
            ++timeouts;
            EXPECT_NEAR(now.toSeconds(), 220.0, 1e-9);
        }
    }
    ASSERT_GE(polls.size(), 2u);
    EXPECT_NEAR(polls[0], 102.0, 1e-9);
    EXPECT_NEAR(polls[1], 104.0, 1e-9);
    EXPECT_EQ(timeouts, 1);
}

TEST(KeyboardController, GrantFoundByPollTurnsOn)
{
    KeyboardController controller = requestingAt(secs(100));
    bool granted = false;
    std::vector<KeyboardEffect> effects;
    for (int i = 1; i <= 1000 && controller.state() == State::requesting(); ++i) {
        const Duration now = secs(100) + Duration::milliseconds(50) * i;
        granted = now >= secs(131);
        effects = controller.tick(now, [&] { return granted; });
    }
    EXPECT_EQ(controller.state().kind(), State::Case::on);
    EXPECT_EQ(controller.lastCheck(), secs(132));
    EXPECT_EQ(effects, KeyboardReducer::reduce(State::requesting(), KeyboardEvent::preflight(true)).effects);
}

TEST(KeyboardController, SecureInputIsReportedOnceAfterTenSeconds)
{
    KeyboardController controller(State::on(false), KeyboardController::Timing::standard());
    controller.tick(secs(1), [] { return true; }); // first check
    EXPECT_TRUE(controller.handle(KeyboardEvent::secureInput(true), secs(50)).empty());
    for (double t = 50.5; t <= 60.0; t += 0.5) {
        EXPECT_TRUE(controller.tick(secs(t), [] { return true; }).empty()) << t;
        EXPECT_EQ(controller.state(), State::on(false));
    }
    controller.tick(secs(60.05), [] { return true; });
    EXPECT_EQ(controller.state(), State::on(true));
    controller.tick(secs(70), [] { return true; });
    EXPECT_EQ(controller.state(), State::on(true));
}

TEST(KeyboardController, ShortSecureInputIsNeverReported)
{
    KeyboardController controller(State::on(false), KeyboardController::Timing::standard());
    controller.handle(KeyboardEvent::secureInput(true), secs(50));
    controller.handle(KeyboardEvent::secureInput(false), secs(55));
    EXPECT_FALSE(controller.secureSince().has_value());
    for (double t = 55; t < 80; t += 1)
        EXPECT_TRUE(controller.tick(secs(t), [] { return true; }).empty());
    EXPECT_EQ(controller.state(), State::on(false));
}

TEST(KeyboardController, SecureInputWhileOffIsIgnored)
{
    KeyboardController controller(State::off(), KeyboardController::Timing::standard());
    EXPECT_TRUE(controller.handle(KeyboardEvent::secureInput(true), secs(5)).empty());
    EXPECT_FALSE(controller.secureSince().has_value());
    EXPECT_EQ(controller.state(), State::off());
}

TEST(KeyboardController, RevokedPermissionFoundAtTheMinuteCheck)
{
    KeyboardController controller(State::on(false), KeyboardController::Timing::standard());
    controller.tick(secs(0), [] { return true; });
    EXPECT_TRUE(controller.tick(secs(59), [] { return false; }).empty()) << "not yet due";
    const auto effects = controller.tick(secs(60), [] { return false; });
    const auto expected = KeyboardReducer::reduce(State::on(false), KeyboardEvent::preflight(false));
    EXPECT_EQ(controller.state(), expected.state);
    EXPECT_EQ(effects, expected.effects);
}

TEST(KeyboardWatch, GrantWindowClosesOncePerRequest)
{
    KeyboardWatch watch;
    const auto no = [] { return false; };
    EXPECT_EQ(watch.interval(State::requesting()), secs(2));
    for (double t = 10; t < 130; t += 2)
        EXPECT_TRUE(watch.poll(State::requesting(), secs(t), no, no).empty()) << t;
    EXPECT_EQ(watch.poll(State::requesting(), secs(130), no, no),
        std::vector<KeyboardEvent> { KeyboardEvent::pollTimeout() });
    EXPECT_TRUE(watch.poll(State::requesting(), secs(132), no, no).empty());
    EXPECT_EQ(watch.interval(State::requesting()), std::nullopt);
    watch.observe(State::off());
    EXPECT_EQ(watch.interval(State::requesting()), secs(2)) << "a new request gets a new window";
    EXPECT_EQ(watch.interval(State::off()), std::nullopt);
}

TEST(KeyboardWatch, PostsGrantAndSecureInputChangesOnly)
{
    KeyboardWatch watch;
    EXPECT_EQ(watch.poll(
                  State::requesting(), secs(1), [] { return true; }, [] { return false; }),
        std::vector<KeyboardEvent> { KeyboardEvent::preflight(true) });

    bool secure = false;
    const auto granted = [] { return true; };
    const auto secureNow = [&] { return secure; };
    EXPECT_EQ(watch.interval(State::on(false)), secs(10));
    EXPECT_TRUE(watch.poll(State::on(false), secs(10), granted, secureNow).empty());
    secure = true;
    EXPECT_EQ(watch.poll(State::on(false), secs(20), granted, secureNow),
        std::vector<KeyboardEvent> { KeyboardEvent::secureInput(true) });
    EXPECT_TRUE(watch.poll(State::on(true), secs(30), granted, secureNow).empty());
    secure = false;
    EXPECT_EQ(watch.poll(State::on(true), secs(40), granted, secureNow),
        std::vector<KeyboardEvent> { KeyboardEvent::secureInput(false) });
}
