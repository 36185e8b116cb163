/*
 * Checks the value models behind the badge sheet, the share cards, the badges page and the month
 * stamps without opening a store or running a tracker. Small builders turn catalogue ids and short
 * day strings into badge progress and challenge results, and the lists they fill go straight into
 * the models, whose plain fields are then compared. The sheet, share and page tests lean on one
 * sample list, the page and stamp tests on one sample challenge history, so a changed entry in
 * either shifts expected numbers in several tests. Table-driven suites cover the sheet's rules and
 * the stamp card.
 */
#include "BadgeFixtures.h"
#include "StridelogFeatures/Badges/BadgeSheetModel.h"
#include "StridelogFeatures/Badges/BadgesPageModel.h"
#include "StridelogFeatures/Badges/StampModels.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Rule = BadgeSheetModel::Rule;

// Builds the progress of one catalogue badge, with the threshold taken from its definition so that
// tests can think in fractions. An earned day overrides the fraction with 1 but leaves the value
// at fraction times threshold, so an earned entry is best written with fraction 1. The last two
// flags reach only the stored result and have no effect without an earned day.
BadgeProgress entry(const char* id, double fraction, const char* earnedOn = nullptr, bool hidden = false,
    bool retroactive = false, bool seen = false)
{
    BadgeProgress p;
    p.definition = definitionOf(id);
    p.id = p.definition.id;
    p.threshold = p.definition.threshold;
    p.value = fraction * p.threshold;
    p.fraction = fraction;
    if (earnedOn) {
        p.earned = resultOf(id, earnedOn, p.threshold, retroactive, seen);
        p.fraction = 1;
    }
    p.isHidden = hidden;
    return p;
}

// Distance: two earned, one locked at 29 %; habits: one earned; a hidden
// secret explorer badge; a hidden clicks badge earned (a stored result of a
// badge that no longer shows is still shareable).
std::vector<BadgeProgress> sampleList()
{
    // Five entries are visible, three distance and two habits, and three of those are earned. That
    // gives the 3 of 5 that the share and page tests expect; the two hidden entries stay out of
    // both numbers.
    return { entry("dist-10m", 1, "2024-03-04"), entry("dist-50m", 1, "2024-03-05"), entry("dist-100m", 0.29),
        entry("habit-row-3", 1, "2024-03-05"), entry("explore-two-displays", 0.5, nullptr, true),
        entry("click-other-1", 1, "2024-03-01", true), entry("habit-row-5", 0.6) };
}

} // namespace

// --- Sheet --------------------------------------------------------------------------------

TEST(BadgeSheetModel, LockedEarnedHiddenAndMissing)
{
    const std::vector<BadgeProgress> list = sampleList();
    // An id that is absent from the list and a badge that is hidden and unearned give the same
    // answer: no sheet.
    EXPECT_EQ(BadgeSheetModel::make(QStringLiteral("dist-5km"), list), std::nullopt);
    EXPECT_EQ(BadgeSheetModel::make(QStringLiteral("explore-two-displays"), list), std::nullopt);

    const std::optional<BadgeSheetModel> locked = BadgeSheetModel::make(QStringLiteral("dist-100m"), list);
    ASSERT_TRUE(locked);
    // The expected value repeats the product 0.29 * 100 so that both sides carry the same
    // floating-point rounding. That product lies just under 29, yet the percentage must come out
    // as 29, so plain truncation would fail here.
    EXPECT_EQ(locked->state, BadgeSheetModel::State(BadgeSheetModel::Locked { 0.29 * 100, 100, 29 }));
    EXPECT_FALSE(locked->isShareable);
    EXPECT_EQ(locked->categoryEarned, 2);
    EXPECT_EQ(locked->categoryTotal, 3);

    const std::optional<BadgeSheetModel> earned = BadgeSheetModel::make(QStringLiteral("habit-row-3"), list);
    ASSERT_TRUE(earned);
    EXPECT_EQ(
        earned->state, BadgeSheetModel::State(BadgeSheetModel::Earned { dayKey("2024-03-05"), 3, false }));
    EXPECT_TRUE(earned->isShareable);
    EXPECT_EQ(earned->rule, (Rule { Rule::Kind::weekend, 0 }));
    EXPECT_EQ(earned->categoryEarned, 1);
    EXPECT_EQ(earned->categoryTotal, 2);
}

TEST(BadgeSheetModel, HiddenBadgesNeverCountInTheTally)
{
    // Two visible entries, one of them earned, stand next to two hidden ones: the tally reads 1 of
    // 2, not 1 of 4.
    std::vector<BadgeProgress> list { entry("explore-cover-25", 1, "2024-03-02"),
        entry("explore-cover-50", 0.1), entry("explore-two-displays", 0.5, nullptr, true),
        entry("explore-displays-5", 0.2, nullptr, true) };
    const std::optional<BadgeSheetModel> sheet
        = BadgeSheetModel::make(QStringLiteral("explore-cover-50"), list);
    EXPECT_EQ(sheet->categoryTotal, 2);
    EXPECT_EQ(sheet->categoryEarned, 1);
    EXPECT_FALSE(sheet->isSecret);
    // Earned, a secret badge shows, says it was secret and counts.
    list[2] = entry("explore-two-displays", 1, "2024-03-03");
    const std::optional<BadgeSheetModel> secret
        = BadgeSheetModel::make(QStringLiteral("explore-two-displays"), list);
    ASSERT_TRUE(secret);
    EXPECT_TRUE(secret->isSecret);
    // The newly earned badge joins both numbers, 2 of 3, while explore-displays-5 is still hidden
    // and left out.
    EXPECT_EQ(secret->categoryTotal, 3);
    EXPECT_EQ(secret->categoryEarned, 2);
}

namespace {

// A badge id and the rule its metric must lead to; an empty rule means the sheet has none for that
// badge.
struct RuleRow {
    const char* name;
    const char* id;
    std::optional<Rule> rule;
};

class BadgeSheetRule : public ::testing::TestWithParam<RuleRow> { };

} // namespace

TEST_P(BadgeSheetRule, FromTheMetric)
{
    EXPECT_EQ(BadgeSheetModel::ruleFor(definitionOf(GetParam().id)), GetParam().rule);
}

// The row names become part of the test names, which GoogleTest wants unique within the suite.
// Three rows expect no rule at all, so ruleFor must leave the result empty for those metrics
// instead of falling back to a default.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeSheetRule,
    ::testing::Values(RuleRow { "Distance", "dist-10m", std::nullopt },
        RuleRow { "ActiveRun", "habit-row-3", Rule { Rule::Kind::weekend, 0 } },
        RuleRow { "KilometreRun", "habit-row-7-1km", Rule { Rule::Kind::weekend, 0 } },
        RuleRow { "DayCover", "explore-cover-25", Rule { Rule::Kind::map, 0 } },
        RuleRow { "Corners", "explore-corners", Rule { Rule::Kind::map, 0 } },
        RuleRow { "MonthCover", "explore-cover-all", Rule { Rule::Kind::map, 0 } },
        RuleRow { "RecordDay", "life-best-day", Rule { Rule::Kind::longest, 14 } },
        RuleRow { "FirstMonth", "month-first", std::nullopt },
        RuleRow { "ThreeMonths", "month-3", Rule { Rule::Kind::months, 0 } },
        RuleRow { "StretchMonth", "month-stretch", std::nullopt }),
    [](const ::testing::TestParamInfo<RuleRow>& info) { return std::string(info.param.name); });

// --- Share --------------------------------------------------------------------------------

TEST(BadgeShareModel, EarnedBadgesOnlyWithTheWholeTally)
{
    const std::vector<BadgeProgress> list = sampleList();
    EXPECT_EQ(
        BadgeShareModel::make(QStringLiteral("dist-100m"), list, ShareCardFormat::square), std::nullopt);
    EXPECT_EQ(BadgeShareModel::make(QStringLiteral("dist-5km"), list, ShareCardFormat::square), std::nullopt);
    const std::optional<BadgeShareModel> hidden
        = BadgeShareModel::make(QStringLiteral("click-other-1"), list, ShareCardFormat::story);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->format, ShareCardFormat::story);
    EXPECT_EQ(hidden->earnedDay, dayKey("2024-03-01"));
    // The tally covers the visible badges of the whole list, not one category and not the shared
    // badge itself: click-other-1 is hidden, so its own card says 3 of 5.
    EXPECT_EQ(hidden->earnedCount, 3);
    EXPECT_EQ(hidden->total, 5);
}

TEST(BadgeShareModel, ShareOrderLatestFirstThenById)
{
    // Both badges of 5 March come first, ordered by id, then 4 March, then 1 March. dist-100m is
    // locked and the hidden explorer badge is unearned, so neither is offered.
    EXPECT_EQ(BadgeShareModel::shareable(sampleList()),
        (QStringList { QStringLiteral("dist-50m"), QStringLiteral("habit-row-3"), QStringLiteral("dist-10m"),
            QStringLiteral("click-other-1") }));
    EXPECT_TRUE(BadgeShareModel::shareable({}).isEmpty());
}

// --- Badges page ----------------------------------------------------------------------------

namespace {

// Builds a finalised challenge month with targets of 1000 and 2000. Level, day and fraction are
// set independently and not checked against each other: the stretched April keeps the default
// fraction 1 and so a final value of 1000, although its stretch target is 2000.
ChallengeResult monthResult(const char* month, ChallengeLevel level, const char* baseDay = nullptr,
    double finalFraction = 1, ChallengeMetric metric = ChallengeMetric::pointer)
{
    ChallengeResult r;
    r.month = monthKey(month);
    r.challengeID = ChallengeCatalog::resolve(r.month, false, ChallengeCatalog::bundled()).id;
    r.metric = metric;
    r.level = level;
    r.baseReachedDay = optDay(baseDay);
    r.targetBase = 1000;
    r.targetStretch = 2000;
    // A mixed result stores 0 as its value, so a reader has to work from the fraction; at 0.75 the
    // other metrics would store 750.
    r.finalValue = metric == ChallengeMetric::mixed ? 0 : 1000 * finalFraction;
    r.finalFraction = finalFraction;
    r.finalised = true;
    return r;
}

// Challenges since 10 February 2024, today 15 May 2024: February reached,
// March missed at 40 %, April stretched.
ChallengeHistory sampleHistory(const char* since = "2024-02-10")
{
    // The three results do not depend on `since`, so a test that moves the start day changes
    // nothing else in the history.
    const std::vector<ChallengeResult> results { monthResult("2024-02", ChallengeLevel::base, "2024-02-20"),
        monthResult("2024-03", ChallengeLevel::none, nullptr, 0.4),
        monthResult("2024-04", ChallengeLevel::stretch, "2024-04-30") };
    return ChallengeHistory(
        results, std::nullopt, dayKey("2024-05-15"), optDay(since), false, Calendar(TimeZone::utc()));
}

} // namespace

TEST(BadgesPageModel, TalliesSectionsAndNewResults)
{
    // Stored results are handed over separately from the badge states. Three of them show ways of
    // not being new: habit-row-3 was already seen, click-other-1 is hidden in the list and
    // life-month is not in the list.
    const std::vector<BadgeResult> results { resultOf("dist-10m", "2024-03-04", 10, true),
        resultOf("dist-50m", "2024-03-05", 50, false), resultOf("habit-row-3", "2024-03-05", 3, true, true),
        resultOf("click-other-1", "2024-03-01", 1, true), resultOf("life-month", "2024-03-03", 30, true) };
    const BadgesPageModel page(sampleList(), results, sampleHistory(), std::nullopt);
    EXPECT_EQ(page.earned, 3);
    EXPECT_EQ(page.total, 5);
    EXPECT_FALSE(page.isEmpty());
    // Explorer and click badges are in the list only as hidden entries, so neither category gets a
    // section, not even an empty one.
    ASSERT_EQ(page.sections.size(), 2u);
    EXPECT_EQ(page.sections[0].category, BadgeCategory::distance);
    EXPECT_EQ(page.sections[0].earned, 2);
    EXPECT_EQ(page.sections[0].total, 3);
    EXPECT_EQ(page.sections[1].category, BadgeCategory::habits);
    EXPECT_EQ(page.collection.size(), 2u); // the hidden badges have no group
    // Unseen and visible: dist-10m (retroactive) and dist-50m (live); the
    // seen, the hidden and the unlisted ones are not new.
    EXPECT_EQ(page.newIDs, (QSet<QString> { QStringLiteral("dist-10m"), QStringLiteral("dist-50m") }));
    // The reveal batch takes the new results that are retroactive; dist-50m is new as well but not
    // retroactive, so it stays out.
    EXPECT_EQ(page.reveal, (BadgesPageModel::Reveal { { QStringLiteral("dist-10m") } }));
    EXPECT_EQ(page.year.year, 2024);
    // The locked visible badges, nearest to their goal first: habit-row-5 at 0.6, then dist-100m
    // at 0.29.
    ASSERT_EQ(page.nextUp.size(), 2u);
    EXPECT_EQ(page.nextUp[0].id, QStringLiteral("habit-row-5"));
    EXPECT_TRUE(page.showsFoot);
}

TEST(BadgesPageModel, RevealBatchByDayThenIdAndAnEmptyPage)
{
    const std::vector<BadgeProgress> list { entry("dist-10m", 0.1), entry("dist-50m", 0.5),
        entry("dist-100m", 0.2), entry("habit-row-3", 0.2) };
    const std::vector<BadgeResult> results { resultOf("dist-50m", "2024-03-05", 50, true),
        resultOf("dist-10m", "2024-03-05", 10, true), resultOf("dist-100m", "2024-03-04", 100, true) };
    const BadgesPageModel page(list, results, sampleHistory(), 2023);
    EXPECT_TRUE(page.isEmpty()); // nothing in the list is earned
    // Sections follow from the visible entries, not from earned ones, so a page that counts as
    // empty still has them.
    EXPECT_EQ(page.sections.size(), 2u);
    // The order of the input does not matter: dist-100m leads with its earlier day, 4 March, and
    // the two of 5 March follow by id.
    EXPECT_EQ(page.reveal->ids,
        (QStringList {
            QStringLiteral("dist-100m"), QStringLiteral("dist-10m"), QStringLiteral("dist-50m") }));
    EXPECT_EQ(page.reveal->count(), 3);
    EXPECT_EQ(page.year.year, 2023);
    // Without stored results there is no batch at all, rather than a batch with no ids.
    const BadgesPageModel bare(list, {}, sampleHistory(), std::nullopt);
    EXPECT_TRUE(bare.newIDs.isEmpty());
    EXPECT_EQ(bare.reveal, std::nullopt);
}

// --- Stamps ----------------------------------------------------------------------------------

namespace {

// A stored month result and the way it is shared, then the fields expected on the card. An empty
// optional is an expectation too: the card has no such figure.
struct StampRow {
    const char* name;
    ChallengeResult result;
    bool withYear;
    ShareCardFormat format;
    std::optional<DayKey> doneOn;
    std::optional<int64_t> spareDays;
    std::optional<int64_t> ordinal;
    bool isStretch;
    double value;
    bool miniStamps;
};

class StampShareModelRows : public ::testing::TestWithParam<StampRow> { };

} // namespace

TEST_P(StampShareModelRows, FromTheStoredResult)
{
    const StampRow& row = GetParam();
    const ChallengeHistory history = sampleHistory();
    // The year is taken from the shared sample history, not built from the row. Without it the
    // card has neither an ordinal nor mini stamps.
    const std::optional<ChallengeHistory::Year> year
        = row.withYear ? std::optional(history.year(row.result.month.year())) : std::nullopt;
    const StampShareModel model(
        row.result, QStringLiteral("given-id"), year, row.format, Calendar(TimeZone::utc()));
    // The id passed in differs from the one inside the result, which shows that the argument wins.
    EXPECT_EQ(model.challengeID, QStringLiteral("given-id"));
    EXPECT_EQ(model.number, row.result.month.month());
    EXPECT_EQ(model.goal, 1000);
    EXPECT_EQ(model.doneOn, row.doneOn);
    EXPECT_EQ(model.spareDays, row.spareDays);
    EXPECT_EQ(model.ordinal, row.ordinal);
    EXPECT_EQ(model.isStretch, row.isStretch);
    EXPECT_DOUBLE_EQ(model.value, row.value);
    EXPECT_EQ(model.miniStamps.has_value(), row.miniStamps);
    if (model.miniStamps) {
        EXPECT_EQ(model.miniStamps->size(), 12u);
    }
}

// Spare days are the days of the month left after the goal: 29 - 20 = 9 in a leap February, 30 -
// 30 = 0 on the last day, 30 - 12 = 18 in April. The missed March takes no ordinal, so April is
// the second. Mini stamps need both the story format and a year. The mixed row stores a value of 0
// and shows 0.75 * 1000 = 750.
INSTANTIATE_TEST_SUITE_P(Rows, StampShareModelRows,
    ::testing::Values(
        StampRow { "ReachedInALeapFebruary", monthResult("2024-02", ChallengeLevel::base, "2024-02-20"), true,
            ShareCardFormat::square, dayKey("2024-02-20"), 9, 1, false, 1000, false },
        StampRow { "StretchReachedOnTheLastDay",
            monthResult("2024-04", ChallengeLevel::stretch, "2024-04-30"), true, ShareCardFormat::story,
            dayKey("2024-04-30"), 0, 2, true, 1000, true },
        StampRow { "MissedMonthStillHasItsYear", monthResult("2024-03", ChallengeLevel::none, nullptr, 0.4),
            true, ShareCardFormat::story, std::nullopt, std::nullopt, std::nullopt, false, 400, true },
        StampRow { "NoYearNoOrdinal", monthResult("2024-02", ChallengeLevel::base, "2024-02-20"), false,
            ShareCardFormat::story, dayKey("2024-02-20"), 9, std::nullopt, false, 1000, false },
        StampRow { "ReachedWithoutADay", monthResult("2024-02", ChallengeLevel::base), true,
            ShareCardFormat::square, std::nullopt, std::nullopt, 1, false, 1000, false },
        StampRow { "MixedValueIsFractionTimesBase",
            monthResult("2024-04", ChallengeLevel::base, "2024-04-12", 0.75, ChallengeMetric::mixed), true,
            ShareCardFormat::square, dayKey("2024-04-12"), 18, 2, false, 750, false }),
    [](const ::testing::TestParamInfo<StampRow>& info) { return std::string(info.param.name); });

TEST(StampSheetModel, CurrentYearCollectedAndYears)
{
    const ChallengeHistory history = sampleHistory();
    // Without a requested year the sheet takes the year of the history's today, 15 May 2024.
    const StampSheetModel sheet(history, std::nullopt);
    EXPECT_EQ(sheet.year, 2024);
    // One stamp per calendar month with January at index 0, so index 2 below is March and index 3
    // is April.
    ASSERT_EQ(sheet.stamps.size(), 12u);
    EXPECT_EQ(sheet.collected, 2);
    EXPECT_FALSE(sheet.isFull());
    EXPECT_EQ(sheet.years, (std::vector<int64_t> { 2024 }));
    ASSERT_TRUE(sheet.current);
    EXPECT_EQ(sheet.current->month, monthKey("2024-05"));
    // February and April count. March was missed, and May is the running month, which is `current`
    // and not among the collected ones.
    ASSERT_EQ(sheet.collectedBefore.size(), 2u);
    EXPECT_EQ(sheet.collectedBefore[0].month, monthKey("2024-02"));
    EXPECT_EQ(sheet.collectedBefore[1].month, monthKey("2024-04"));
    // March's stamp carries its stored value, not its clamped fill.
    EXPECT_DOUBLE_EQ(sheet.stamps[2].value, 400);
    EXPECT_DOUBLE_EQ(sheet.stamps[3].target, 1000);
}

TEST(StampSheetModel, PastYearsAndMonthsBeforeTheStart)
{
    // A start on 10 December 2023 makes 2023 a year to choose, but it holds no result, so nothing
    // is collected and no month of it is current.
    const StampSheetModel past(sampleHistory("2023-12-10"), 2023);
    EXPECT_EQ(past.current, std::nullopt);
    EXPECT_EQ(past.collected, 0);
    EXPECT_FALSE(past.isFull());
    EXPECT_EQ(past.years, (std::vector<int64_t> { 2023, 2024 }));
    // Before the start no month counts, yet the current year is offered.
    const StampSheetModel early(sampleHistory("2024-02-10"), 2023);
    EXPECT_EQ(early.years, (std::vector<int64_t> { 2024 }));
    const ChallengeHistory none(
        {}, std::nullopt, dayKey("2024-05-15"), std::nullopt, false, Calendar(TimeZone::utc()));
    // A history without a start day still offers the year of its today, so the choice of years is
    // not empty.
    EXPECT_EQ(StampSheetModel(none, std::nullopt).years, (std::vector<int64_t> { 2024 }));
}
