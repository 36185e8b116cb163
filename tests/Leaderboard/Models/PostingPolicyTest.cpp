/*
 * Pins down when a leaderboard post is due, which month it covers and how long a failed one waits,
 * using fixed times instead of real clocks. Table cases feed months, uptime, wall time, the stored
 * record and the session into plan, and two scenarios carry the record and session from one call
 * to the next. Further tests cover shouldSend, retryDelay and the session's bookkeeping after
 * success and failure. The last ones take a PostedScores record through JSON and the settings
 * store, where unreadable data has to count as no record.
 */
#include "ActivityModel/Coding/JsonError.h"
#include "Leaderboard/Models/PostingPolicy.h"
#include "StridelogFeatures/Settings/SettingKey.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::LeaderboardPostingPolicy;

namespace {

using stridelog::test::month;

using stridelog::test::secs;

// All three boards get an entry, even at zero, so a map that lacks a board has to be made by
// removing one afterwards.
QMap<LeaderboardBoard, double> scores(double pointer, double scroll, double clicks)
{
    return { { LeaderboardBoard::pointer(), pointer }, { LeaderboardBoard::scroll(), scroll }, { LeaderboardBoard::clicks(), clicks } };
}

// The scores are fixed at 10, 0 and 3, and the shouldSend checks further down compare against
// exactly these numbers.
PostedScores record(const char* period, std::optional<MonthKey> closed = std::nullopt,
                    std::optional<MonthKey> pending = std::nullopt)
{
    return PostedScores { month(period), scores(10, 0, 3), closed, pending };
}

// A moment on 15 June 2025 UTC, in keeping with the months the tests pass. plan receives those
// months as arguments, so moving this value does not change the period.
const Instant kNow = Instant::fromUnix(1750000000.0);

} // namespace

// ---- plan ---------------------------------------------------------------------

struct PlanCase {
    const char* name;
    double uptime;
    std::optional<double> lastPostAgo; // seconds before kNow (negative: in the future)
    std::optional<PostedScores> posted;
    // Filled by position: uptime of the last success, failure count, uptime before which no retry
    // may start, and whether an immediate post is pending. Empty braces give a fresh session, for
    // which the stored wall time decides instead.
    Session session;
    // No value means that nothing may be posted yet.
    std::optional<Plan> expected;
};

class PostingPlan : public ::testing::TestWithParam<PlanCase> { };

// The cases fix an order of precedence: a running back-off holds everything, then comes a pending
// immediate post, then an owed final post, and last the hourly interval.
TEST_P(PostingPlan, FirstRuleThatAppliesWins)
{
    const PlanCase& c = GetParam();
    const std::optional<Instant> lastPostAt = c.lastPostAgo ? std::optional<Instant>(kNow - *c.lastPostAgo) : std::nullopt;
    EXPECT_EQ(plan(month("2025-06"), month("2025-05"), secs(c.uptime), kNow, lastPostAt, c.posted, c.session), c.expected);
}

const Plan hourly { month("2025-06"), Kind::hourly };
const Plan immediate { month("2025-06"), Kind::immediate };
const Plan finalMay { month("2025-05"), Kind::final };

// With a success at uptime 1000 the next hourly post is due at 1000 + 3600 = 4600, so 4599 still
// waits. At uptime 1500 only 500 seconds have passed, and the post waits although the wall clock
// claims 7200. Without a session success the stored time counts: 600 seconds ago waits, exactly
// 3600 posts, and a time in the future posts too rather than blocking until the clock catches up.
// The back-off limit is inclusive as well: 4999 waits for 5000, and 5000 goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostingPlan,
    ::testing::Values(
        PlanCase { "FirstEver", 10, std::nullopt, std::nullopt, {}, hourly },
        PlanCase { "TenMinutesAgo", 10, 600.0, record("2025-06"), {}, std::nullopt },
        PlanCase { "SixtyOneMinutesAgo", 10, 3660.0, record("2025-06"), {}, hourly },
        PlanCase { "ExactlyAnHourAgo", 10, 3600.0, record("2025-06"), {}, hourly },
        PlanCase { "StoredTimeInTheFuture", 10, -300.0, record("2025-06"), {}, hourly },
        PlanCase { "BeforeIntervalSinceSuccess", 4599, 0.0, record("2025-06"), Session { secs(1000), 0, std::nullopt, false },
                   std::nullopt },
        PlanCase { "IntervalSinceSuccess", 4600, 0.0, record("2025-06"), Session { secs(1000), 0, std::nullopt, false }, hourly },
        PlanCase { "UptimeWinsOverWallClock", 1500, 7200.0, record("2025-06"), Session { secs(1000), 0, std::nullopt, false },
                   std::nullopt },
        PlanCase { "BackOffHoldsImmediate", 4999, std::nullopt, record("2025-06"), Session { std::nullopt, 1, secs(5000), true },
                   std::nullopt },
        PlanCase { "BackOffOver", 5000, std::nullopt, record("2025-06"), Session { std::nullopt, 1, secs(5000), true }, immediate },
        PlanCase { "BackOffHoldsFinal", 10, std::nullopt, record("2025-05"), Session { std::nullopt, 2, secs(11), false },
                   std::nullopt },
        PlanCase { "FinalWhateverTheInterval", 10, 60.0, record("2025-05"), Session { secs(5), 0, std::nullopt, false }, finalMay },
        PlanCase { "ImmediateBeforeFinal", 10, 60.0, record("2025-05"), Session { std::nullopt, 0, std::nullopt, true }, immediate },
        PlanCase { "FinalOwedAfterImmediate", 10, 60.0, record("2025-06", std::nullopt, month("2025-05")), {}, finalMay },
        PlanCase { "FinalDone", 10, 60.0, record("2025-06", month("2025-05")), {}, std::nullopt },
        PlanCase { "FrozenMonthNoFinal", 10, 7200.0, record("2025-05", month("2025-05")), {}, hourly }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostingPolicy, NotANumberStoredTimeDoesNotBlockPosting)
{
    // Any age computed from this time is NaN, and ordered comparisons with NaN are false, so a
    // plain "old enough" test would hold hourly posts back for good.
    const Instant broken(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(plan(month("2025-06"), month("2025-05"), secs(10), kNow, broken, record("2025-06"), {}), hourly);
}

TEST(PostingPolicy, FinalPeriodNeedsARecordAndAPreviousMonth)
{
    EXPECT_EQ(finalPeriod(month("2025-06"), month("2025-05"), std::nullopt), std::nullopt) << "nothing ever posted";
    EXPECT_EQ(finalPeriod(month("2025-06"), std::nullopt, record("2025-05")), std::nullopt);
    EXPECT_EQ(finalPeriod(month("2025-06"), month("2025-05"), record("2025-05")), month("2025-05"));
    // The month to close is the previous one, May, and not April, the month of the record.
    EXPECT_EQ(finalPeriod(month("2025-06"), month("2025-05"), record("2025-04")), month("2025-05"))
        << "a month without any post still gets its final post";
    // A closed April says nothing about May; the closed period must equal the previous month to
    // settle it.
    EXPECT_EQ(finalPeriod(month("2025-06"), month("2025-05"), record("2025-05", month("2025-04"))), month("2025-05"));
    // Once the record has moved on to the current month, it no longer shows by itself that May is
    // open. That is why an immediate post has to note the pending final.
    EXPECT_EQ(finalPeriod(month("2025-06"), month("2025-05"), record("2025-06")), std::nullopt);
}

// The client's steps, run through the policy: a month ends, its final post
// goes out, then hourly posts of the new month resume.
TEST(PostingPolicy, MonthEndScenario)
{
    Session session;
    std::optional<PostedScores> posted = record("2025-05");
    // The last post was only 60 seconds ago, yet the final post does not wait for the hourly
    // interval.
    const std::optional<Plan> first = plan(month("2025-06"), month("2025-05"), secs(100), kNow, kNow - 60.0, posted, session);
    ASSERT_EQ(first, finalMay);
    // The period stays May, and the closed period now names May too; without that mark plan would
    // ask for the same final post again.
    posted = PostedScores { month("2025-05"), scores(20, 1, 4), month("2025-05"), std::nullopt };
    session.recordSuccess(secs(100));
    // The success at uptime 100 puts the next hourly post at 100 + 3600 = 3700, so 3699 is one
    // second short. The wall clock stands still here, so uptime alone makes the difference.
    EXPECT_EQ(plan(month("2025-06"), month("2025-05"), secs(3699), kNow, kNow, posted, session), std::nullopt);
    EXPECT_EQ(plan(month("2025-06"), month("2025-05"), secs(3700), kNow, kNow, posted, session), hourly);
}

TEST(PostingPolicy, ImmediateThenOwedFinalScenario)
{
    Session session { std::nullopt, 0, std::nullopt, true };
    const std::optional<PostedScores> old = record("2025-05");
    ASSERT_EQ(plan(month("2025-06"), month("2025-05"), secs(10), kNow, std::nullopt, old, session), immediate);
    // After the immediate post the record notes the final post still owed.
    const std::optional<PostedScores> posted = PostedScores {
        month("2025-06"), scores(1, 0, 1), old->closedPeriod, finalPeriod(month("2025-06"), month("2025-05"), old)
    };
    EXPECT_EQ(posted->finalPending, month("2025-05"));
    // Success clears the pending immediate flag. Were it still set, the next plan would be
    // immediate again, as that ranks above the final post.
    session.recordSuccess(secs(10));
    EXPECT_EQ(plan(month("2025-06"), month("2025-05"), secs(20), kNow, kNow, posted, session), finalMay);
}

// ---- shouldSend -----------------------------------------------------------------

TEST(PostingPolicy, ShouldSendOnlyWhatChanged)
{
    const std::optional<PostedScores> june = record("2025-06");
    EXPECT_FALSE(shouldSend(scores(10, 0, 3), month("2025-06"), false, june));
    EXPECT_TRUE(shouldSend(scores(10, 0, 4), month("2025-06"), false, june));
    QMap<LeaderboardBoard, double> fewer = scores(10, 0, 3);
    // The removed board had a posted score of 0, so a missing board is not treated as equal to a
    // zero one.
    fewer.remove(LeaderboardBoard::scroll());
    EXPECT_TRUE(shouldSend(fewer, month("2025-06"), false, june)) << "another set of boards";
    // The period differs from the record, but all-zero scores do not open a new month; 0.5 on a
    // single board is enough to do so below.
    EXPECT_FALSE(shouldSend(scores(0, 0, 0), month("2025-07"), false, june)) << "a new month with nothing";
    EXPECT_FALSE(shouldSend(scores(0, 0, 0), month("2025-07"), false, std::nullopt));
    EXPECT_TRUE(shouldSend(scores(0, 0.5, 0), month("2025-07"), false, std::nullopt));
    EXPECT_TRUE(shouldSend(scores(0, 0, 0), month("2025-05"), true, june)) << "a final post always goes";
    // The final flag outranks everything else, even with no scores and no record.
    EXPECT_TRUE(shouldSend({}, month("2025-05"), true, std::nullopt));
}

// ---- back-off -------------------------------------------------------------------

struct DelayCase {
    const char* name;
    int64_t failures;
    std::optional<double> retryAfter;
    // Meant to lie between 0 and 1; values outside are pulled to the nearer end, and NaN acts like
    // 0.
    double random;
    double expected;
};

class RetryDelay : public ::testing::TestWithParam<DelayCase> { };

// The expected delays follow 900 seconds times four for each further failure, capped at 14400:
// 900, 3600, 14400. The random value then scales this from 0.8 to 1.2, and 0.5 leaves it
// unchanged.
TEST_P(RetryDelay, BacksOffWithJitterOrTheServicesWord)
{
    const DelayCase& c = GetParam();
    EXPECT_DOUBLE_EQ(retryDelay(c.failures, c.retryAfter, c.random), c.expected);
}

using stridelog::test::kInf;
using stridelog::test::kNaN;

// Jitter comes after the cap, so three failures with a random value above one give 14400 * 1.2 =
// 17280. A given retry time replaces the computed delay and is kept between 1 and 86400 seconds,
// infinities included. NaN cannot be clamped in a useful way and counts as not given, which leaves
// the usual 3600 for a second failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetryDelay,
    ::testing::Values(DelayCase { "First", 1, std::nullopt, 0.5, 900 },
                      DelayCase { "Second", 2, std::nullopt, 0.5, 3600 },
                      DelayCase { "Third", 3, std::nullopt, 0.5, 14400 },
                      DelayCase { "Seventh", 7, std::nullopt, 0.5, 14400 },
                      DelayCase { "ZeroFailuresCountAsOne", 0, std::nullopt, 0.5, 900 },
                      DelayCase { "NegativeFailures", -4, std::nullopt, 0.5, 900 },
                      DelayCase { "RandomZero", 1, std::nullopt, 0.0, 720 },
                      DelayCase { "RandomNegative", 2, std::nullopt, -3.0, 2880 },
                      DelayCase { "RandomOne", 1, std::nullopt, 1.0, 1080 },
                      DelayCase { "RandomAboveOne", 3, std::nullopt, 7.0, 17280 },
                      DelayCase { "RandomNaN", 1, std::nullopt, kNaN, 720 },
                      DelayCase { "RetryAfterWins", 3, 30.0, 0.5, 30 },
                      DelayCase { "RetryAfterTiny", 1, 0.2, 0.5, 1 },
                      DelayCase { "RetryAfterZero", 1, 0.0, 0.5, 1 },
                      DelayCase { "RetryAfterNegative", 1, -100.0, 0.5, 1 },
                      DelayCase { "RetryAfterHuge", 1, 90000.0, 0.5, 86400 },
                      DelayCase { "RetryAfterInfinite", 1, kInf, 0.5, 86400 },
                      DelayCase { "RetryAfterNegativeInfinite", 1, -kInf, 0.5, 1 },
                      DelayCase { "RetryAfterNaNIsNone", 2, kNaN, 0.5, 3600 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostingSession, FailureAndSuccess)
{
    Session session { secs(50), 0, std::nullopt, true };
    session.recordFailure(12.3456, secs(1000), 0.5);
    EXPECT_EQ(session.failures, 1);
    // 12.3456 seconds are 12345.6 ms and become 12346; cutting off the fraction would give 12345.
    EXPECT_EQ(session.retryNotBefore, secs(1000) + Duration::milliseconds(12346));
    EXPECT_EQ(session.lastPostUptime, secs(50)) << "left as it was";
    EXPECT_TRUE(session.immediatePending) << "stays pending until the wait is over";

    // The failure is counted before the delay is worked out: this is the second one, hence 3600
    // and not 900.
    session.recordFailure(std::nullopt, secs(2000), 0.5);
    EXPECT_EQ(session.failures, 2);
    EXPECT_EQ(session.retryNotBefore, secs(2000) + Duration::seconds(int64_t { 3600 }));

    // The infinite wait is limited to a day before it is added to the uptime, so the deadline
    // stays finite.
    session.recordFailure(kInf, secs(3000), 0.5);
    EXPECT_EQ(session.retryNotBefore, secs(3000) + Duration::seconds(int64_t { 86400 }));

    session.recordSuccess(secs(4000));
    EXPECT_EQ(session, (Session { secs(4000), 0, std::nullopt, false }));
}

// ---- kinds and the stored record --------------------------------------------------

TEST(PostingPolicy, KindRawValues)
{
    EXPECT_EQ(kindFromRawValue(u"final"), Kind::final);
    EXPECT_EQ(kindFromRawValue(u"Hourly"), std::nullopt);
    EXPECT_EQ(kindFromRawValue(u""), std::nullopt);
    EXPECT_EQ(rawValue(Kind::immediate), QStringLiteral("immediate"));
}

TEST(PostedScores, SortedJsonRoundTrips)
{
    // Covers three encoding rules at once: keys come out sorted, a whole number has no decimal
    // point, and an optional period without a value leaves its key out.
    const PostedScores posted { month("2025-05"), scores(1234.5, 0, 3), month("2025-04"), std::nullopt };
    const QByteArray json = posted.toJson();
    EXPECT_EQ(json, QByteArray(R"({"closed_period":"2025-04","period":"2025-05","scores":{"clicks":3,"pointer":1234.5,"scroll":0}})"));
    EXPECT_EQ(PostedScores::fromJson(json), posted);
    const PostedScores pending { month("2025-06"), {}, std::nullopt, month("2025-05") };
    EXPECT_EQ(pending.toJson(), QByteArray(R"({"final_pending":"2025-05","period":"2025-06","scores":{}})"));
    EXPECT_EQ(PostedScores::fromJson(pending.toJson()), pending);
    // The scores key is required even though an empty object is accepted for it.
    EXPECT_THROW(PostedScores::fromJson(R"({"period":"2025-06"})"), JsonDecodingError);
    EXPECT_THROW(PostedScores::fromJson(R"({"period":"June","scores":{}})"), JsonDecodingError);
}

TEST(PostedScores, LivesInTheSettingsAsData)
{
    InMemorySettingsStore settings;
    const SettingKey<std::optional<PostedScores>> key(QStringLiteral("leaderboardLastPosted"), std::nullopt);
    const PostedScores posted { month("2025-05"), scores(10, 0, 3), std::nullopt, std::nullopt };
    settings.set(std::optional<PostedScores>(posted), key);
    ASSERT_TRUE(settings.storedValue(key.name).has_value());
    EXPECT_EQ(settings.storedValue(key.name)->kind(), SettingsValue::Kind::data);
    EXPECT_EQ(settings.value(key), posted);

    // The text itself is valid record JSON, so only the kind of the stored value can make this
    // read fail.
    settings.setStoredValue(SettingsValue::string(QString::fromLatin1(posted.toJson())), key.name);
    EXPECT_EQ(settings.value(key), std::nullopt) << "another kind of settings value is no record";
    settings.setStoredValue(SettingsValue::data("{not json"), key.name);
    EXPECT_EQ(settings.value(key), std::nullopt);

    const PostedScores broken { month("2025-05"), scores(kNaN, 0, 3), std::nullopt, std::nullopt };
    EXPECT_THROW(broken.toJson(), JsonEncodingError);
    // The key still holds the unreadable bytes set above, so an empty result also shows that a
    // failed encoding does not leave the old value behind.
    settings.set(std::optional<PostedScores>(broken), key);
    EXPECT_FALSE(settings.storedValue(key.name).has_value()) << "a record that cannot be encoded is not stored";
}
