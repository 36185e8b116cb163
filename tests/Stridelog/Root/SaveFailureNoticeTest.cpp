// Counts that cannot be saved are told once the popover's warning would show,
// to a user who never opens it: one notification per run of failed writes,
// closed when a write succeeds.
#include "Stridelog/Root/SaveFailureNotice.h"

#include <gtest/gtest.h>

#include <optional>

namespace stridelog::test {
namespace {

struct Recorder {
    Instant now = Instant::fromUnix(1773568800);
    std::optional<double> armed;
    int posts = 0;
    int closes = 0;

    SaveFailureNotice notice()
    {
        SaveFailureNotice::Hooks hooks;
        hooks.now = [this] { return now; };
        hooks.arm = [this](double seconds) { armed = seconds; };
        hooks.disarm = [this] { armed.reset(); };
        hooks.post = [this] { ++posts; };
        hooks.close = [this] { ++closes; };
        return SaveFailureNotice(std::move(hooks));
    }
};

StoreHealth failingSince(Instant at)
{
    StoreHealth health = StoreHealth::healthy();
    health.failingSince = at;
    return health;
}

TEST(SaveFailureNotice, ToldOnceAfterFiveMinutesOfFailuresAndClosedWhenSavedAgain)
{
    Recorder recorder;
    SaveFailureNotice notice = recorder.notice();
    const Instant first = recorder.now;
    notice.update(failingSince(first));
    ASSERT_TRUE(recorder.armed);
    EXPECT_DOUBLE_EQ(*recorder.armed, 300);
    EXPECT_EQ(recorder.posts, 0);

    // Later snapshots of the same run change nothing; the timer tells.
    recorder.now = first + 120;
    notice.update(failingSince(first));
    EXPECT_EQ(recorder.posts, 0);
    recorder.now = first + 300;
    notice.fired();
    EXPECT_EQ(recorder.posts, 1);
    EXPECT_TRUE(notice.isShown());
    recorder.now = first + 900;
    notice.update(failingSince(first));
    notice.fired();
    EXPECT_EQ(recorder.posts, 1) << "once per run of failures";

    notice.update(StoreHealth::healthy());
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_FALSE(notice.isShown());

    // A new run that lasts is told again; one that ends early is not.
    const Instant second = recorder.now;
    notice.update(failingSince(second));
    recorder.now = second + 60;
    notice.update(StoreHealth::healthy());
    EXPECT_FALSE(recorder.armed);
    notice.fired();
    EXPECT_EQ(recorder.posts, 1);
    const Instant third = recorder.now;
    notice.update(failingSince(third));
    recorder.now = third + 301;
    notice.fired();
    EXPECT_EQ(recorder.posts, 2);
}

// A start whose first snapshot already reports five minutes of failures
// tells at once.
TEST(SaveFailureNotice, AFailureAlreadyLongIsToldAtOnce)
{
    Recorder recorder;
    SaveFailureNotice notice = recorder.notice();
    notice.update(failingSince(recorder.now + -400));
    EXPECT_EQ(recorder.posts, 1);
    EXPECT_FALSE(recorder.armed);
}

} // namespace
} // namespace stridelog::test
