/*
 * Checks the monthly score against hours placed by hand on Berlin days, mostly the two on which
 * the clocks change. Each Hour becomes an HourBucket through bucket(), the buckets and a map of
 * caps go into the scoring function, and the breakdown is compared with totals worked out by hand.
 * Buckets of the same real hour are added together first, then each board's sum is capped, and the
 * best hours of each local day are added up. An hour counts only if it has a click or a scroll
 * session, but what was measured is reported either way.
 */
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Leaderboard/Models/LeaderboardScore.h"
#include "Platform/Calendar.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;

namespace {

// Berlin: clocks go forward on 2025-03-30 (02:00 → 03:00, a 23-hour day) and
// back on 2025-10-26 (03:00 → 02:00, a 25-hour day whose 02:00 hour repeats).
const Calendar& berlin()
{
    static const Calendar calendar(*TimeZone::fromIdentifier(QStringLiteral("Europe/Berlin")));
    return calendar;
}

// 2025-10-26T00:00:00+02:00, local midnight of the 25-hour day.
constexpr double kAutumnMidnightUtc = 1761429600.0;
// 2025-03-30T00:00:00+01:00, local midnight of the 23-hour day.
constexpr double kSpringMidnightUtc = 1743289200.0;

// The defaults describe an hour without activity, so a case lists just the leading fields it
// needs. The field order matters, because the cases fill them by position.
struct Hour {
    double utc; // any instant inside the hour
    double distance = 0;
    int64_t clicks = 0;
    double scroll = 0;
    int64_t sessions = 0;
    const char* display = "geo:1920x1080";
};

HourBucket bucket(const Hour& h)
{
    HourBucket b;
    // The local hour carries the UTC offset besides day and hour number, and that is what keeps
    // the two 02:00 hours of the autumn day apart.
    b.hour = LocalHour::containing(Instant::fromUnix(h.utc), berlin());
    b.display = DisplayKey(QString::fromLatin1(h.display));
    b.distanceM = h.distance;
    b.clicks = ClickTotals { h.clicks, 0, 0 };
    b.scrollM = h.scroll;
    b.scrollSessions = h.sessions;
    return b;
}

// Hour i (0-based) of a local day starting at `midnightUtc`, real hours.
double hourOf(double midnightUtc, int i)
{
    // The extra 1800 seconds aim at the middle of the hour, away from its edges. The index counts
    // elapsed hours, not clock hours: on the autumn day both 2 and 3 land on 02:30. A negative
    // index reaches back into the day before.
    return midnightUtc + 3600.0 * i + 1800.0;
}

using Expected = QMap<QString, BoardScore>;

struct ScoreCase {
    const char* name;
    QList<Hour> hours;
    QMap<LeaderboardBoard, BoardCaps> caps;
    Expected boards;
    // Counted over all hours before the daily limit, unlike the eligibleHours inside each
    // BoardScore. Three eligible hours with a limit of two give 3 here and 2 there.
    int64_t eligible;
    int64_t ineligible;
};

const QMap<LeaderboardBoard, BoardCaps> kStandard = ScorePolicy::standard().boards;

// Distances run from 100 to 2000 and clicks from 1 to 20, so the last five hours exceed the 1500
// cap. The best sixteen are hours 5 to 20: 11000 for 500 up to 1500, plus 5 times 1500, makes
// 18500. Clicks 5 to 20 add up to 200.
QList<Hour> twentyHoursOfTheLongDay()
{
    QList<Hour> hours;
    for (int i = 0; i < 20; ++i)
        hours.append(Hour { hourOf(kAutumnMidnightUtc, i), 100.0 * (i + 1), i + 1 });
    return hours;
}

QMap<LeaderboardBoard, BoardCaps> capsOf(std::initializer_list<std::pair<const char*, BoardCaps>> entries)
{
    QMap<LeaderboardBoard, BoardCaps> caps;
    for (const auto& [name, cap] : entries)
        caps.insert(LeaderboardBoard(QString::fromLatin1(name)), cap);
    return caps;
}

} // namespace

class MonthlyScore : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(MonthlyScore, CapsPerHourAndKeepsTheBestHoursOfEachDay)
{
    const ScoreCase& c = GetParam();
    QList<HourBucket> buckets;
    for (const Hour& h : c.hours)
        buckets.append(bucket(h));
    const ScoreBreakdown breakdown = ScorePolicy::scores(buckets, c.caps);
    EXPECT_EQ(breakdown.eligibleHours, c.eligible);
    EXPECT_EQ(breakdown.ineligibleHours, c.ineligible);
    // Equal sizes, together with the check that each expected board is present, mean the breakdown
    // holds no extra board. An assertion is used because the lookups below make no sense
    // otherwise.
    ASSERT_EQ(breakdown.boards.size(), c.boards.size());
    for (auto it = c.boards.cbegin(); it != c.boards.cend(); ++it) {
        const LeaderboardBoard board(it.key());
        ASSERT_TRUE(breakdown.boards.contains(board)) << it.key().toStdString();
        const BoardScore& got = breakdown.boards.value(board);
        // Exact comparison works because the amounts in the table, and their sums, are exact in a
        // double.
        EXPECT_EQ(got.value, it->value) << it.key().toStdString();
        EXPECT_EQ(got.eligibleHours, it->eligibleHours) << it.key().toStdString();
        EXPECT_EQ(got.measured, it->measured) << it.key().toStdString();
    }
}

// Two displays with 1000 each in one hour make 2000, which is capped once to 1500, and the click
// on one display makes the whole hour eligible. With two places a day, hours of 1000, 900 and 800
// score 1900 while 2700 is measured. An hour that is all zero is neither eligible nor ineligible.
// Negative and non-finite amounts become zero in the measured total too, so one broken value
// cannot spoil a sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonthlyScore,
    ::testing::Values(
        ScoreCase { "NoBuckets", {}, kStandard,
                    { { "pointer", { 0, 0, 0 } }, { "scroll", { 0, 0, 0 } }, { "clicks", { 0, 0, 0 } } }, 0, 0 },
        ScoreCase { "HourlyCap", { { hourOf(kAutumnMidnightUtc, 9), 3000, 1 } }, kStandard,
                    { { "pointer", { 1500, 1, 3000 } }, { "scroll", { 0, 1, 0 } }, { "clicks", { 1, 1, 1 } } }, 1, 0 },
        ScoreCase { "TravelWithoutClickIsIneligible", { { hourOf(kAutumnMidnightUtc, 9), 800 } }, kStandard,
                    { { "pointer", { 0, 0, 800 } }, { "scroll", { 0, 0, 0 } }, { "clicks", { 0, 0, 0 } } }, 0, 1 },
        ScoreCase { "DisplaysShareOneCap",
                    { { hourOf(kAutumnMidnightUtc, 9), 1000, 1, 0, 0, "geo:1920x1080" },
                      { hourOf(kAutumnMidnightUtc, 9) + 600, 1000, 0, 0, 0, "geo:2560x1440" } },
                    kStandard,
                    { { "pointer", { 1500, 1, 2000 } }, { "scroll", { 0, 1, 0 } }, { "clicks", { 1, 1, 1 } } }, 1, 0 },
        // 02:30 CEST and 02:30 CET: the same day and hour number, two hours.
        ScoreCase { "RepeatedHourStaysTwoHours",
                    { { kAutumnMidnightUtc + 2 * 3600 + 1800, 1000, 1 }, { kAutumnMidnightUtc + 3 * 3600 + 1800, 1000, 1 } },
                    kStandard,
                    { { "pointer", { 2000, 2, 2000 } }, { "scroll", { 0, 2, 0 } }, { "clicks", { 2, 2, 2 } } }, 2, 0 },
        ScoreCase { "RepeatedHourUsesTwoDailyPlaces",
                    { { kAutumnMidnightUtc + 2 * 3600 + 1800, 1000, 1 }, { kAutumnMidnightUtc + 3 * 3600 + 1800, 900, 1 },
                      { kAutumnMidnightUtc + 9 * 3600, 800, 1 } },
                    capsOf({ { "pointer", { "m", 1500, 2 } } }), { { "pointer", { 1900, 2, 2700 } } }, 3, 0 },
        // Twenty real hours of the 25-hour day: 16 count per board, the best
        // of each board on its own (pointer capped at 1500 m).
        ScoreCase { "BestSixteenOfTheLongDay", twentyHoursOfTheLongDay(), kStandard,
                    { { "pointer", { 18500, 16, 21000 } }, { "scroll", { 0, 16, 0 } }, { "clicks", { 200, 16, 210 } } }, 20, 0 },
        // The 23-hour day and the day before are limited on their own.
        ScoreCase { "DaysAroundTheShortDayLimitedApart",
                    { { hourOf(kSpringMidnightUtc, -3), 1000, 1 }, { hourOf(kSpringMidnightUtc, -2), 1000, 1 },
                      { hourOf(kSpringMidnightUtc, -1), 1000, 1 }, { hourOf(kSpringMidnightUtc, 1), 1000, 1 },
                      { hourOf(kSpringMidnightUtc, 2), 1000, 1 }, { hourOf(kSpringMidnightUtc, 3), 1000, 1 } },
                    capsOf({ { "pointer", { "m", 1500, 2 } } }), { { "pointer", { 4000, 4, 6000 } } }, 6, 0 },
        ScoreCase { "UnknownBoardIgnored", { { hourOf(kAutumnMidnightUtc, 9), 10, 1 } },
                    capsOf({ { "keys", { "count", 100, 16 } }, { "pointer", { "m", 1500, 16 } } }),
                    { { "pointer", { 10, 1, 10 } } }, 1, 0 },
        ScoreCase { "NoHoursPerDay", { { hourOf(kAutumnMidnightUtc, 9), 700, 1 }, { hourOf(kAutumnMidnightUtc, 10), 300 } },
                    capsOf({ { "pointer", { "m", 1500, 0 } }, { "clicks", { "count", 5000, -1 } } }),
                    { { "pointer", { 0, 0, 1000 } }, { "clicks", { 0, 0, 1 } } }, 1, 1 },
        ScoreCase { "AllZeroHourCountsNowhere", { { hourOf(kAutumnMidnightUtc, 9) } }, kStandard,
                    { { "pointer", { 0, 0, 0 } }, { "scroll", { 0, 0, 0 } }, { "clicks", { 0, 0, 0 } } }, 0, 0 },
        ScoreCase { "ScrollSessionMakesEligible", { { hourOf(kAutumnMidnightUtc, 9), 700, 0, 0, 1 } }, kStandard,
                    { { "pointer", { 700, 1, 700 } }, { "scroll", { 0, 1, 0 } }, { "clicks", { 0, 1, 0 } } }, 1, 0 },
        ScoreCase { "ScrollMetresWithoutSessionIneligible", { { hourOf(kAutumnMidnightUtc, 9), 0, 0, 12.5, 0 } }, kStandard,
                    { { "pointer", { 0, 0, 0 } }, { "scroll", { 0, 0, 12.5 } }, { "clicks", { 0, 0, 0 } } }, 0, 1 },
        // An eligible hour with nothing on a board still takes a daily place
        // when fewer larger values exist.
        ScoreCase { "ZeroHourTakesAPlace",
                    { { hourOf(kAutumnMidnightUtc, 9), 0, 1 }, { hourOf(kAutumnMidnightUtc, 10), 500, 1 } },
                    capsOf({ { "pointer", { "m", 1500, 3 } } }), { { "pointer", { 500, 2, 500 } } }, 2, 0 },
        ScoreCase { "NegativeAndNonFiniteCountAsZero",
                    { { hourOf(kAutumnMidnightUtc, 9), -50, 1 },
                      { hourOf(kAutumnMidnightUtc, 10), std::numeric_limits<double>::quiet_NaN(), 1 },
                      { hourOf(kAutumnMidnightUtc, 11), std::numeric_limits<double>::infinity(), 1, 40 } },
                    capsOf({ { "pointer", { "m", 1500, 16 } }, { "scroll", { "m", 1500, 16 } } }),
                    { { "pointer", { 0, 3, 0 } }, { "scroll", { 40, 3, 40 } } }, 3, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScoreBreakdown, ScoresValuesAndUncounted)
{
    const ScoreBreakdown breakdown = LeaderboardScore::scores({ bucket({ hourOf(kAutumnMidnightUtc, 9), 3000, 1 }) },
                                                              ScorePolicy::standard().boards);
    EXPECT_EQ(breakdown.scores(), (QMap<LeaderboardBoard, double> { { LeaderboardBoard::pointer(), 1500 },
                                                                     { LeaderboardBoard::scroll(), 0 },
                                                                     { LeaderboardBoard::clicks(), 1 } }));
    EXPECT_EQ(breakdown.value(LeaderboardBoard::pointer()), 1500);
    // Measured minus counted: 3000 less the capped 1500.
    EXPECT_EQ(breakdown.uncounted(LeaderboardBoard::pointer()), 1500);
    EXPECT_EQ(breakdown.uncounted(LeaderboardBoard::clicks()), 0);
    EXPECT_EQ(breakdown.value(LeaderboardBoard(QStringLiteral("keys"))), 0);
    EXPECT_EQ(breakdown.uncounted(LeaderboardBoard(QStringLiteral("keys"))), 0);
    // Here 4 measured less 10 counted would be -6, so the result stops at zero.
    EXPECT_EQ((BoardScore { 10, 1, 4 }).uncounted(), 0) << "never negative";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE((BoardScore { nan, 0, 0 }) == (BoardScore { nan, 0, 0 }));
}

// Guards the choice of the best hours: it must go by value, not by which bucket arrives first.
TEST(ScoreBreakdown, BucketOrderDoesNotMatter)
{
    QList<HourBucket> buckets;
    for (const Hour& h : twentyHoursOfTheLongDay())
        buckets.append(bucket(h));
    const ScoreBreakdown forward = LeaderboardScore::scores(buckets, ScorePolicy::standard().boards);
    std::reverse(buckets.begin(), buckets.end());
    EXPECT_EQ(LeaderboardScore::scores(buckets, ScorePolicy::standard().boards), forward);
}

// Checks the test data itself, since the repeated-hour cases above prove something only if both
// instants share a day and hour number and differ in offset, 7200 seconds before the change and
// 3600 after.
TEST(MonthlyScoreFixture, TheRepeatedHourIsOneClockHourTwice)
{
    const LocalHour first = bucket({ kAutumnMidnightUtc + 2 * 3600 + 1800 }).hour;
    const LocalHour second = bucket({ kAutumnMidnightUtc + 3 * 3600 + 1800 }).hour;
    EXPECT_EQ(first.day, second.day);
    EXPECT_EQ(first.hour, 2);
    EXPECT_EQ(second.hour, 2);
    EXPECT_EQ(first.utcOffset, 7200);
    EXPECT_EQ(second.utcOffset, 3600);
    EXPECT_EQ(bucket({ hourOf(kAutumnMidnightUtc, 19) }).hour.day, first.day) << "twenty real hours stay in one day";
    // Index -1 is 23:30 on 29 March and index 1 is 01:30 on 30 March, so the daily limit applies
    // to each side separately.
    EXPECT_NE(bucket({ hourOf(kSpringMidnightUtc, -1) }).hour.day, bucket({ hourOf(kSpringMidnightUtc, 1) }).hour.day);
}
