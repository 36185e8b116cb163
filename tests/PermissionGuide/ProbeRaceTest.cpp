// The status check raced against its time limit: one answer per check,
// within the limit, each check asking the probe afresh, and an answer that
// comes after its check's limit dropped.
#include "PermissionGuide/Probe/ProbeRace.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/FakeShellClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace stridelog {
namespace {

// A probe that waits until the test lets it answer.
struct HeldProbe {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    PermissionStatus answer = PermissionStatus::granted;
    std::atomic<int> runs = 0;
    std::atomic<int> running = 0;

    void release(PermissionStatus status)
    {
        {
            std::lock_guard held(lock);
            answer = status;
            released = true;
        }
        changed.notify_all();
    }
};

// The probe's thread holds the probe's state as long as it runs.
ProbeRace::Probe probeOf(const std::shared_ptr<HeldProbe>& state)
{
    return [state]() {
        ++state->runs;
        ++state->running;
        std::unique_lock held(state->lock);
        state->changed.wait(held, [&state] { return state->released; });
        --state->running;
        return state->answer;
    };
}

struct Answers {
    std::vector<PermissionStatus> got;
    ProbeRace::Answer take()
    {
        return [this](PermissionStatus status) { got.push_back(status); };
    }
};

TEST(ProbeRace, PassesAPromptAnswerOnUnchanged)
{
    for (const PermissionStatus status : { PermissionStatus::granted, PermissionStatus::notGranted, PermissionStatus::unknown }) {
        auto clock = std::make_shared<test::FakeShellClock>();
        ProbeRace race([status]() { return status; }, clock);
        Answers answers;
        race.check(answers.take());
        ASSERT_TRUE(test::eventually([&] { return !answers.got.empty(); }));
        EXPECT_EQ(answers.got, std::vector<PermissionStatus> { status });
        // The limit was called off: passing it answers nothing more.
        EXPECT_EQ(clock->pending(), 0);
        clock->advance(5);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.got.size(), 1u);
    }
}

TEST(ProbeRace, AHungProbeAnswersUnknownAtTheLimitAndItsLateAnswerIsDropped)
{
    auto clock = std::make_shared<test::FakeShellClock>();
    auto held = std::make_shared<HeldProbe>();
    Answers answers;
    {
        ProbeRace race(probeOf(held), clock);
        race.check(answers.take());
        ASSERT_TRUE(test::eventually([&] { return held->running == 1; }));
        clock->advance(1.999);
        EXPECT_TRUE(answers.got.empty());
        clock->advance(0.001);
        EXPECT_EQ(answers.got, std::vector<PermissionStatus> { PermissionStatus::unknown });

        // The next check asks the probe again, under a limit of its own.
        race.check(answers.take());
        ASSERT_TRUE(test::eventually([&] { return held->running == 2; }));
        EXPECT_EQ(held->runs, 2);
        EXPECT_EQ(race.probesStarted(), 2);

        // Both runs answer now: the first one's answer is stale and dropped,
        // the second one's reaches the check waiting, once.
        held->release(PermissionStatus::granted);
        ASSERT_TRUE(test::eventually([&] { return !race.isProbeRunning(); }));
        EXPECT_EQ(answers.got, (std::vector<PermissionStatus> { PermissionStatus::unknown, PermissionStatus::granted }));
        clock->advance(3);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.got.size(), 2u);
    }
}

// A late answer never reaches a later check, whatever it says.
TEST(ProbeRace, AStaleAnswerIsNotHandedToTheNextCheck)
{
    auto clock = std::make_shared<test::FakeShellClock>();
    auto first = std::make_shared<HeldProbe>();
    std::atomic<int> calls = 0;
    // The first run hangs until released; every later run says "not granted" at once.
    ProbeRace race(
        [first, hung = probeOf(first), &calls]() { return ++calls == 1 ? hung() : PermissionStatus::notGranted; }, clock);
    Answers answers;
    race.check(answers.take());
    ASSERT_TRUE(test::eventually([&] { return first->running == 1; }));
    clock->advance(2);
    ASSERT_EQ(answers.got, std::vector<PermissionStatus> { PermissionStatus::unknown });

    race.check(answers.take());
    first->release(PermissionStatus::granted);
    ASSERT_TRUE(test::eventually([&] { return !race.isProbeRunning(); }));
    EXPECT_EQ(answers.got, (std::vector<PermissionStatus> { PermissionStatus::unknown, PermissionStatus::notGranted }));
}

TEST(ProbeRace, AnswerAndLimitTogetherStillAnswerOnce)
{
    auto clock = std::make_shared<test::FakeShellClock>();
    auto held = std::make_shared<HeldProbe>();
    ProbeRace race(probeOf(held), clock);
    Answers answers;
    race.check(answers.take());
    ASSERT_TRUE(test::eventually([&] { return held->running == 1; }));
    // The probe has answered (its answer is queued) when the limit passes.
    held->release(PermissionStatus::notGranted);
    ASSERT_TRUE(test::eventually([&] { return held->running == 0; }));
    clock->advance(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::eventually([&] { return !race.isProbeRunning(); }));
    EXPECT_EQ(answers.got.size(), 1u);
}

TEST(ProbeRace, ARaceGoneBeforeItsProbeAnswersDropsTheAnswer)
{
    auto clock = std::make_shared<test::FakeShellClock>();
    auto held = std::make_shared<HeldProbe>();
    Answers answers;
    {
        ProbeRace race(probeOf(held), clock);
        race.check(answers.take());
        ASSERT_TRUE(test::eventually([&] { return held->running == 1; }));
    }
    held->release(PermissionStatus::granted);
    ASSERT_TRUE(test::eventually([&] { return held->running == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.got.empty());
}

} // namespace
} // namespace stridelog
