/*
 * Checks which notifications a month's challenge progress makes due, and when the base target
 * counts as nearly reached. Hand-made progress values go straight into the policy's static
 * functions, so no tracker, store or running clock takes part. Identifiers made of month, colon
 * and kind tie the tests together: due takes those already sent and its answer is compared by
 * identifier, while keepingOnly drops those of other months. The raw kind names inside the
 * identifiers are pinned as well.
 */
#include "ChallengeFixtures.h"
#include "StridelogFeatures/Challenges/ChallengeNotificationPolicy.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Kind = ChallengeNotificationKind;
using Auth = ChallengeNotificationAuthorization;

// A March 2027 month under way: 40 % of a base of 1000, on pace.
ChallengeProgress marchProgress(ChallengeLevel level)
{
    // The figures are set by hand and nothing derives them: 400 of 1000 is the 0.4 below, so a
    // test that changes value has to change fractionOfBase too. The level comes from the caller
    // and need not agree with the value.
    ChallengeProgress p;
    p.challenge.id = QStringLiteral("2027-03");
    p.challenge.month = monthKey("2027-03");
    p.targets = { 1000, 2000 };
    p.level = level;
    p.value = 400;
    p.fractionOfBase = 0.4;
    p.evenSplitValue = 400;
    p.daysLeft = 10;
    return p;
}

// Three days left, 80 % of the base, ahead of the even split.
ChallengeProgress almostThere()
{
    // Meets isAlmostThere narrowly: 3 is the highest number of days left that the table further
    // down accepts, 0.8 is over three quarters, and 800 is 20 ahead of the even split.
    ChallengeProgress p = marchProgress(ChallengeLevel::none);
    p.daysLeft = 3;
    p.value = 800;
    p.fractionOfBase = 0.8;
    p.evenSplitValue = 780;
    return p;
}

QStringList ids(const std::vector<ChallengeNotification>& due)
{
    // The policy's order is kept, so comparing two lists also checks which notification comes
    // first.
    QStringList list;
    for (const ChallengeNotification& n : due)
        list.append(n.id());
    return list;
}

} // namespace

struct DueCase {
    const char* name;
    ChallengeProgress progress;
    // Identifiers delivered before; some rows put duplicates or other months' entries here.
    QStringList sent;
    bool isOn;
    Auth authorization;
    const char* now; // UTC, and the calendar is UTC
    QStringList expected;
};

class NotificationsDue : public testing::TestWithParam<DueCase> { };

TEST_P(NotificationsDue, FollowTheRules)
{
    const DueCase& c = GetParam();
    const auto due = ChallengeNotificationPolicy::due(c.progress, c.sent, c.isOn, c.authorization, at(c.now), calendarIn("UTC"));
    EXPECT_EQ(ids(due), c.expected);
    for (const ChallengeNotification& n : due)
        EXPECT_EQ(n.month, c.progress.challenge.month);
}

const ChallengeProgress none = marchProgress(ChallengeLevel::none);
const ChallengeProgress base = marchProgress(ChallengeLevel::base);
const ChallengeProgress stretch = marchProgress(ChallengeLevel::stretch);
ChallengeProgress withFirstStart()
{
    // The stretch level alone would make two notifications due, as in reachedThenStretch; the
    // start on 1 April, after that row's 15 March, holds both back.
    ChallengeProgress p = stretch;
    p.firstChallengeStarts = dayKey("2027-04-01");
    return p;
}

// A month has room for three different identifiers. With monthStart and almost sent, one place is
// left and reached takes it ahead of stretchReached; with monthStart listed twice, one place is
// used and both still fit. Once the base is reached, monthStart is no longer due even if it was
// not sent. The hours run from 08:00:00 up to, but not including, 22:00:00.
INSTANTIATE_TEST_SUITE_P(Rows, NotificationsDue,
    testing::Values(DueCase { "monthStart", none, {}, true, Auth::authorized, "2027-03-15T12:00:00Z", { "2027-03:monthStart" } },
        DueCase { "startThenAlmost", almostThere(), {}, true, Auth::authorized, "2027-03-15T12:00:00Z",
            { "2027-03:monthStart", "2027-03:almost" } },
        DueCase { "almostAfterStart", almostThere(), { "2027-03:monthStart" }, true, Auth::authorized, "2027-03-15T12:00:00Z",
            { "2027-03:almost" } },
        DueCase { "reached", base, { "2027-03:monthStart" }, true, Auth::authorized, "2027-03-15T12:00:00Z", { "2027-03:reached" } },
        DueCase { "reachedThenStretch", stretch, {}, true, Auth::authorized, "2027-03-15T12:00:00Z",
            { "2027-03:reached", "2027-03:stretchReached" } },
        DueCase { "stretchOnlyAfterReached", stretch, { "2027-03:reached" }, true, Auth::authorized, "2027-03-15T12:00:00Z",
            { "2027-03:stretchReached" } },
        DueCase { "twoSentLeaveRoomForOne", stretch, { "2027-03:monthStart", "2027-03:almost" }, true, Auth::authorized,
            "2027-03-15T12:00:00Z", { "2027-03:reached" } },
        DueCase { "duplicatesCountOnce", stretch, { "2027-03:monthStart", "2027-03:monthStart" }, true, Auth::authorized,
            "2027-03-15T12:00:00Z", { "2027-03:reached", "2027-03:stretchReached" } },
        DueCase { "threeSentIsTheLimit", stretch, { "2027-03:monthStart", "2027-03:almost", "2027-03:x" }, true,
            Auth::authorized, "2027-03-15T12:00:00Z", {} },
        DueCase { "otherMonthsDoNotCount", stretch, { "2027-02:monthStart", "2027-02:reached", "2027-02:stretchReached" }, true,
            Auth::authorized, "2027-03-15T12:00:00Z", { "2027-03:reached", "2027-03:stretchReached" } },
        DueCase { "settingOff", stretch, {}, false, Auth::authorized, "2027-03-15T12:00:00Z", {} },
        DueCase { "notDetermined", stretch, {}, true, Auth::notDetermined, "2027-03-15T12:00:00Z", {} },
        DueCase { "denied", stretch, {}, true, Auth::denied, "2027-03-15T12:00:00Z", {} },
        DueCase { "before8", none, {}, true, Auth::authorized, "2027-03-15T07:59:59Z", {} },
        DueCase { "at8", none, {}, true, Auth::authorized, "2027-03-15T08:00:00Z", { "2027-03:monthStart" } },
        DueCase { "lateIn21", none, {}, true, Auth::authorized, "2027-03-15T21:59:59Z", { "2027-03:monthStart" } },
        DueCase { "at22", none, {}, true, Auth::authorized, "2027-03-15T22:00:00Z", {} },
        DueCase { "monthOver", stretch, {}, true, Auth::authorized, "2027-04-01T12:00:00Z", {} },
        DueCase { "firstChallengeNotBegun", withFirstStart(), {}, true, Auth::authorized, "2027-03-15T12:00:00Z", {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationsDueLocalTime, TheHourIsTheCalendarsLocalHour)
{
    // 06:30 UTC is 07:30 in Berlin in March (nothing due) and 15:30 in Tokyo.
    const Instant now = at("2027-03-15T06:30:00Z");
    // Berlin changes to summer time on 28 March 2027. On a day after that the same UTC time would
    // be 08:30 there, inside the allowed hours.
    EXPECT_TRUE(ChallengeNotificationPolicy::due(none, {}, true, Auth::authorized, now, calendarIn("Europe/Berlin")).empty());
    EXPECT_EQ(ChallengeNotificationPolicy::due(none, {}, true, Auth::authorized, now, calendarIn("Asia/Tokyo")).size(), 1u);
}

struct AlmostCase {
    const char* name;
    ChallengeLevel level;
    int64_t daysLeft;
    // Set apart from value and base, so that a row can break one condition and leave the others
    // true.
    double fraction;
    double value;
    double evenSplit;
    double base;
    bool expected;
};

class AlmostThere : public testing::TestWithParam<AlmostCase> { };

TEST_P(AlmostThere, NeedsTheEndOfTheMonthThreeQuartersAndThePace)
{
    const AlmostCase& c = GetParam();
    ChallengeProgress p = marchProgress(c.level);
    p.daysLeft = c.daysLeft;
    p.fractionOfBase = c.fraction;
    p.value = c.value;
    p.evenSplitValue = c.evenSplit;
    p.targets.base = c.base;
    EXPECT_EQ(ChallengeNotificationPolicy::isAlmostThere(p), c.expected);
}

// From 1 to 3 days left pass, and a value equal to the even split is still on pace. The
// zeroEvenSplit row would pass a bare comparison, 800 being more than 0, yet false is expected;
// alreadyReached shows that the level has to be none.
INSTANTIATE_TEST_SUITE_P(Rows, AlmostThere,
    testing::Values(AlmostCase { "holds", ChallengeLevel::none, 3, 0.8, 800, 780, 1000, true },
        AlmostCase { "lastDay", ChallengeLevel::none, 1, 0.8, 800, 780, 1000, true },
        AlmostCase { "valueEqualsEvenSplit", ChallengeLevel::none, 3, 0.8, 800, 800, 1000, true },
        AlmostCase { "fourDaysLeft", ChallengeLevel::none, 4, 0.8, 800, 780, 1000, false },
        AlmostCase { "monthOver", ChallengeLevel::none, 0, 0.8, 800, 780, 1000, false },
        AlmostCase { "belowThreeQuarters", ChallengeLevel::none, 3, 0.74, 740, 700, 1000, false },
        AlmostCase { "behindThePace", ChallengeLevel::none, 3, 0.8, 800, 850, 1000, false },
        AlmostCase { "zeroBase", ChallengeLevel::none, 3, 0.8, 800, 780, 0, false },
        AlmostCase { "zeroEvenSplit", ChallengeLevel::none, 3, 0.8, 800, 0, 1000, false },
        AlmostCase { "fractionNaN", ChallengeLevel::none, 3, std::numeric_limits<double>::quiet_NaN(), 800, 780, 1000, false },
        AlmostCase { "alreadyReached", ChallengeLevel::base, 3, 1.2, 1200, 780, 1000, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationKinds, RawValuesAndIdentifiers)
{
    // The tracker tests show these strings kept in the settings as the record of what was sent, so
    // a renamed kind would leave earlier deliveries unrecognised.
    EXPECT_EQ((ChallengeNotification { monthKey("2027-03"), Kind::reached }).id(), QStringLiteral("2027-03:reached"));
    QStringList raw;
    for (Kind kind : allChallengeNotificationKinds)
        raw.append(rawValue(kind));
    EXPECT_EQ(raw, (QStringList { "monthStart", "reached", "stretchReached", "almost" }));
    EXPECT_EQ(fromRawValue<Kind>(QStringLiteral("almost")), Kind::almost);
    // Matching is case-sensitive, and an unknown text gives no value instead of a default kind.
    EXPECT_EQ(fromRawValue<Kind>(QStringLiteral("Almost")), std::nullopt);
}

TEST(NotificationKeepingOnly, KeepsTheMonthsIdentifiersInOrder)
{
    // The last two entries are near misses: one continues the month's text with another digit, the
    // other has no kind. Both are dropped, so an entry belongs to the month when a colon directly
    // follows it.
    const QStringList sent { "2027-03:reached", "2027-02:reached", "2027-03:almost", "2027-031:reached", "2027-03" };
    EXPECT_EQ(ChallengeNotificationPolicy::keepingOnly(monthKey("2027-03"), sent), (QStringList { "2027-03:reached", "2027-03:almost" }));
}
