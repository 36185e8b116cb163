/*
 * Checks how personal challenge targets are applied, stored, edited and refused. Tables of rows
 * drive the cases that differ only in their input, and single tests cover edits that build on each
 * other. The editing tests change a fresh InMemorySettingsStore through PersonalGoals, then look
 * at it in two ways: value() gives the decoded goal, storedValue() the raw entry beneath it. The
 * gap between the two matters, because an entry that can't be decoded and an absent one both read
 * as no goal.
 */
#include "StridelogFeatures/Challenges/PersonalGoal.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;

namespace {

using stridelog::test::kInf;
const double quietNaN = std::numeric_limits<double>::quiet_NaN();

using M = ChallengeMetric;

// Builds a goal directly from the map, past the checks of PersonalGoals::setTarget, so that values
// such as 0, -5 or NaN can reach target() at all.
PersonalGoal goal(std::map<ChallengeMetric, double> targets)
{
    return PersonalGoal { std::move(targets) };
}

} // namespace

struct TargetCase {
    const char* name;
    std::map<ChallengeMetric, double> targets;
    ChallengeMetric metric;
    bool keyboardOn;
    // An empty optional means that no target applies; it never equals 0.0, so a target of zero
    // handed through would fail its row.
    std::optional<double> expected;
};

class PersonalGoalTarget : public testing::TestWithParam<TargetCase> { };

TEST_P(PersonalGoalTarget, AppliesOnlyAFinitePositiveTargetOfACountedMetric)
{
    const TargetCase& c = GetParam();
    EXPECT_EQ(goal(c.targets).target(c.metric, c.keyboardOn), c.expected);
}

// Rows that expect no target because of the value pass keyboardOn as true, which leaves the value
// as the only possible cause. Row names become part of the test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PersonalGoalTarget,
    testing::Values(TargetCase { "clicks", { { M::clicks, 500 } }, M::clicks, false, 500.0 },
        TargetCase { "keysWhileCounting", { { M::keys, 9000 } }, M::keys, true, 9000.0 },
        TargetCase { "keysHiddenWhileNotCounting", { { M::keys, 9000 } }, M::keys, false, std::nullopt },
        TargetCase { "otherMetricOnly", { { M::scroll, 40 } }, M::pointer, true, std::nullopt },
        TargetCase { "zero", { { M::pointer, 0 } }, M::pointer, true, std::nullopt },
        TargetCase { "negative", { { M::pointer, -5 } }, M::pointer, true, std::nullopt },
        TargetCase { "infinite", { { M::pointer, kInf } }, M::pointer, true, std::nullopt },
        TargetCase { "notANumber", { { M::pointer, quietNaN } }, M::pointer, true, std::nullopt },
        TargetCase { "mixedNeverApplies", { { M::mixed, 2 } }, M::mixed, true, std::nullopt },
        TargetCase { "tinyPositive", { { M::activeDays, 0.5 } }, M::activeDays, false, 0.5 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PersonalGoal, KeysGoalSurvivesKeyCountingBeingOff)
{
    InMemorySettingsStore settings;
    PersonalGoals::setTarget(settings, M::keys, 50000);
    const std::optional<PersonalGoal> stored = settings.value(SettingKeys::challengePersonalGoal);
    ASSERT_TRUE(stored);
    // The same stored goal is asked twice: switching key counting off hides the 50000 but doesn't
    // delete it, so it applies again once counting is back on.
    EXPECT_FALSE(stored->target(M::keys, false));
    EXPECT_EQ(stored->target(M::keys, true), 50000.0);
}

TEST(PersonalGoal, StoredFormIsTheTargetsObjectKeyedByRawValue)
{
    EXPECT_EQ(goal({ { M::clicks, 500 } }).toJson(), QByteArray(R"({"targets":{"clicks":500}})"));
    // Whole numbers are written without a decimal part, and pointer comes before activeDays.
    // Reading accepts the members in the other order too, since they end up in a sorted map.
    EXPECT_EQ(goal({ { M::pointer, 42195.5 }, { M::activeDays, 12 } }).toJson(),
        QByteArray(R"({"targets":{"pointer":42195.5,"activeDays":12}})"));
    EXPECT_EQ(PersonalGoal::fromJson(R"({"targets":{"activeDays":12,"pointer":42195.5}})"),
        goal({ { M::pointer, 42195.5 }, { M::activeDays, 12 } }));
    // An empty targets object is a valid goal without targets, unlike the unreadable forms further
    // down, which give no goal.
    EXPECT_EQ(PersonalGoal::fromJson(R"({"targets":{}})"), PersonalGoal {});
    // JSON has no way to write infinity, so encoding throws instead of producing bytes that could
    // not be read back.
    EXPECT_THROW(goal({ { M::pointer, kInf } }).toJson(), std::exception);
}

struct UnreadableCase {
    const char* name;
    const char* bytes;
};

class PersonalGoalUnreadable : public testing::TestWithParam<UnreadableCase> { };

TEST_P(PersonalGoalUnreadable, ReadsAsNoGoal)
{
    InMemorySettingsStore settings;
    // Writes raw bytes under the name that the typed setting reads, so decoding happens in value()
    // just as it would for a damaged entry.
    settings.setStoredValue(SettingsValue::data(QByteArray(GetParam().bytes)), QStringLiteral("challengePersonalGoal"));
    EXPECT_EQ(settings.value(SettingKeys::challengePersonalGoal), std::nullopt);
}

// One bad member is enough to make the whole goal unreadable. 1e400 is well-formed JSON, but lies
// beyond the largest double of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Rows, PersonalGoalUnreadable,
    testing::Values(UnreadableCase { "notJson", "clicks=500" }, UnreadableCase { "noTargets", R"({"goal":{"clicks":500}})" },
        UnreadableCase { "targetsNotObject", R"({"targets":[500]})" },
        UnreadableCase { "unknownMetric", R"({"targets":{"steps":500}})" },
        UnreadableCase { "textValue", R"({"targets":{"clicks":"500"}})" },
        UnreadableCase { "nullValue", R"({"targets":{"clicks":null}})" },
        UnreadableCase { "numberBeyondDouble", R"({"targets":{"clicks":1e400}})" },
        UnreadableCase { "topLevelArray", "[]" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PersonalGoal, StoredValueOfAnotherKindReadsAsNoGoal)
{
    InMemorySettingsStore settings;
    // The text is a valid goal, so only its kind, a string where data is expected, can cause the
    // empty result.
    settings.setStoredValue(SettingsValue::string(QStringLiteral(R"({"targets":{"clicks":500}})")),
        QStringLiteral("challengePersonalGoal"));
    EXPECT_EQ(settings.value(SettingKeys::challengePersonalGoal), std::nullopt);
}

TEST(GoalProgress, FractionIsNotClampedAndReachedNeedsTheWholeTarget)
{
    // 1200 of 800 gives 1.5, and 799.9 of 800 gives 0.999875, which must not be rounded up to
    // reached.
    const GoalProgress over(M::pointer, 800, 1200);
    EXPECT_DOUBLE_EQ(over.fraction, 1.5);
    EXPECT_TRUE(over.isReached);
    const GoalProgress short_(M::pointer, 800, 799.9);
    EXPECT_FALSE(short_.isReached);
    EXPECT_DOUBLE_EQ(short_.fraction, 799.9 / 800);
    // A zero target gives fraction 0, not the infinity that 10 / 0 would produce. Comparisons with
    // NaN are false, so neither a NaN target nor a NaN total counts as reached.
    const GoalProgress zeroTarget(M::clicks, 0, 10);
    EXPECT_EQ(zeroTarget.fraction, 0);
    EXPECT_FALSE(GoalProgress(M::clicks, quietNaN, 10).isReached);
    EXPECT_FALSE(GoalProgress(M::clicks, 10, quietNaN).isReached);
}

TEST(PersonalGoalEditing, SettingOneMetricKeepsTheOthersAndRemovingTheLastRemovesTheSetting)
{
    InMemorySettingsStore settings;
    PersonalGoals::setTarget(settings, M::clicks, 500);
    PersonalGoals::setTarget(settings, M::pointer, 20000);
    PersonalGoals::setTarget(settings, M::clicks, 750);
    EXPECT_EQ(settings.value(SettingKeys::challengePersonalGoal), goal({ { M::clicks, 750 }, { M::pointer, 20000 } }));

    PersonalGoals::removeTarget(settings, M::clicks);
    EXPECT_EQ(settings.value(SettingKeys::challengePersonalGoal), goal({ { M::pointer, 20000 } }));
    PersonalGoals::removeTarget(settings, M::pointer);
    // Looks at the raw entry because value() would also be empty for a leftover that can't be
    // decoded; the entry itself must be gone.
    EXPECT_FALSE(settings.storedValue(QStringLiteral("challengePersonalGoal")));
}

TEST(PersonalGoalEditing, AnUnreadableStoredGoalIsReplacedBySettingATarget)
{
    InMemorySettingsStore settings;
    settings.setStoredValue(SettingsValue::data("garbage"), QStringLiteral("challengePersonalGoal"));
    PersonalGoals::setTarget(settings, M::scroll, 300);
    EXPECT_EQ(settings.value(SettingKeys::challengePersonalGoal), goal({ { M::scroll, 300 } }));
}

struct RefusedCase {
    const char* name;
    ChallengeMetric metric;
    double target;
    PersonalGoalError::Kind kind;
};

class PersonalGoalRefused : public testing::TestWithParam<RefusedCase> { };

// A refused entry must leave the stored goal byte for byte as it was: before
// this rule an infinite or unusable entry removed the metric's goal.
TEST_P(PersonalGoalRefused, ThrowsItsErrorAndLeavesTheStoredGoalUntouched)
{
    const RefusedCase& c = GetParam();
    InMemorySettingsStore settings;
    // Both metrics get a target first, so that a refused entry which dropped or changed either of
    // them would show in the comparison at the end.
    PersonalGoals::setTarget(settings, M::pointer, 30000);
    PersonalGoals::setTarget(settings, M::clicks, 900);
    const std::optional<SettingsValue> before = settings.storedValue(QStringLiteral("challengePersonalGoal"));
    ASSERT_TRUE(before);

    try {
        PersonalGoals::setTarget(settings, c.metric, c.target);
        // Records a failure without leaving the test, so the stored value is still compared below.
        ADD_FAILURE() << "accepted " << c.target;
    } catch (const PersonalGoalError& error) {
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_STRNE(error.what(), "");
    }
    EXPECT_EQ(settings.storedValue(QStringLiteral("challengePersonalGoal")), before);
}

// Negative zero compares equal to zero and is therefore not positive. Minus infinity is reported
// as not finite, although it is negative too, so finiteness takes precedence over the sign.
INSTANTIATE_TEST_SUITE_P(Rows, PersonalGoalRefused,
    testing::Values(RefusedCase { "zero", M::pointer, 0, PersonalGoalError::Kind::notPositive },
        RefusedCase { "negative", M::clicks, -1, PersonalGoalError::Kind::notPositive },
        RefusedCase { "negativeZero", M::clicks, -0.0, PersonalGoalError::Kind::notPositive },
        RefusedCase { "infinite", M::pointer, kInf, PersonalGoalError::Kind::notFinite },
        RefusedCase { "minusInfinite", M::pointer, -kInf, PersonalGoalError::Kind::notFinite },
        RefusedCase { "notANumber", M::clicks, quietNaN, PersonalGoalError::Kind::notANumber },
        RefusedCase { "mixed", M::mixed, 2, PersonalGoalError::Kind::noGoalForMetric }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PersonalGoalEditing, AHugeEntryInALargerUnitIsRefusedInsteadOfBecomingInfinite)
{
    InMemorySettingsStore settings;
    PersonalGoals::setTarget(settings, M::pointer, 30000);
    const std::optional<SettingsValue> before = settings.storedValue(QStringLiteral("challengePersonalGoal"));

    // Finite on its own, but multiplied by 1609.344 it is about 804 times the largest double and
    // overflows to infinity. The try block covers both the conversion and the edit, so either may
    // raise the error.
    const double miles = std::numeric_limits<double>::max() / 2;
    try {
        PersonalGoals::setTarget(settings, M::pointer, PersonalGoals::targetFromEntry(miles, 1609.344));
        ADD_FAILURE() << "a target beyond the largest double was accepted";
    } catch (const PersonalGoalError& error) {
        EXPECT_EQ(error.kind(), PersonalGoalError::Kind::notFinite);
    }
    EXPECT_EQ(settings.storedValue(QStringLiteral("challengePersonalGoal")), before);
    EXPECT_EQ(settings.value(SettingKeys::challengePersonalGoal)->target(M::pointer, false), 30000.0);

    EXPECT_DOUBLE_EQ(PersonalGoals::targetFromEntry(12.5, 1000), 12500);
    // A negative entry and a zero unit factor are refused by the conversion itself, before a
    // settings store is involved.
    EXPECT_THROW(PersonalGoals::targetFromEntry(-3, 1000), PersonalGoalError);
    EXPECT_THROW(PersonalGoals::targetFromEntry(3, 0), PersonalGoalError);
}
