/*
 * Checks the decisions of ORVTargeting on one fixed installation: whether a rule object matches
 * it, which of a hundred buckets it falls into for a key, and how two version texts compare. Rules
 * are written as JSON text and turned into objects by rule(), then passed to matches() together
 * with the key "flag". A case may alter its own copy of the installation first. The bucket test
 * ties the parts together, since a rollout rule passes exactly when the bucket lies below its
 * percentage.
 */
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Targeting/ORVTargeting.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The values are given by position, so they must follow the order of the struct's fields; two
// texts swapped by mistake would still compile. The cases below lean on build 120, version 1.2,
// system 14.5, language en, 10 days since install and 7 sessions.
ORVTargetingContext installation()
{
    return ORVTargetingContext { QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789"), QStringLiteral("1.2"), 120, QStringLiteral("stable"),
        QStringLiteral("14.5"), QStringLiteral("en"), 10, 7 };
}

// Both results are dereferenced without a check, so json must be the text of a JSON object. The
// object is returned by value and does not depend on the temporaries it came from.
ORVJSONValue::Object rule(const char* json) { return *ORVJSONValue::fromJSON(*ORVJSON::parse(QByteArray(json))).objectValue(); }

// One rule and the answer expected for the installation above. A null change leaves that
// installation as it is.
struct RuleCase {
    const char* name;
    const char* rule;
    bool matches;
    std::function<void(ORVTargetingContext&)> change = nullptr;
};

class ORVTargetingRule : public ::testing::TestWithParam<RuleCase> { };

TEST_P(ORVTargetingRule, Matches)
{
    // Each case gets a fresh copy, so a change cannot leak into the next one.
    ORVTargetingContext c = installation();
    if (GetParam().change)
        GetParam().change(c);
    EXPECT_EQ(ORVTargeting::matches(c, rule(GetParam().rule), QStringLiteral("flag")), GetParam().matches);
}

// min_build and max_build include their bound, so 120 passes min_build 120, while before_build
// excludes it. A bound that is no usable whole number is ignored: the text "500" would refuse
// build 120 if it counted. A channel list without any text is ignored too. Locales compare whole,
// so en-GB does not cover en. A missing version part counts as zero, so os_max 14 refuses 14.5.
// Conditions are joined by and: enough sessions do not help when min_build 999 fails.
INSTANTIATE_TEST_SUITE_P(Cases, ORVTargetingRule,
    ::testing::Values(RuleCase { "empty", "{}", true }, RuleCase { "onlyValue", R"({"value":false})", true },
        RuleCase { "minBuildBelow", R"({"min_build":121})", false }, RuleCase { "minBuildEqual", R"({"min_build":120})", true },
        RuleCase { "maxBuildAbove", R"({"max_build":119})", false }, RuleCase { "beforeBuildEqual", R"({"before_build":120})", false },
        RuleCase { "beforeBuildAbove", R"({"before_build":121})", true },
        RuleCase { "fractionImposesNothing", R"({"min_build":120.5,"max_build":1.5})", true },
        RuleCase { "stringImposesNothing", R"({"min_build":"500"})", true },
        RuleCase { "hugeImposesNothing", R"({"min_build":1e30})", true },
        RuleCase { "emptyChannels", R"({"channels":[]})", true }, RuleCase { "nonStringChannels", R"({"channels":[1,true]})", true },
        RuleCase { "otherChannels", R"({"channels":["beta","debug"]})", false },
        RuleCase { "localeExact", R"({"locales":["en"]})", true }, RuleCase { "localeRegionNoPrefix", R"({"locales":["en-GB"]})", false },
        RuleCase { "localeOther", R"({"locales":["en"]})", false, [](ORVTargetingContext& c) { c.language = QStringLiteral("fr"); } },
        RuleCase { "minVersionEqualWithZero", R"({"min_version":"1.2.0"})", true },
        RuleCase { "maxVersionBelow", R"({"max_version":"1.1.9"})", false },
        RuleCase { "preReleaseBelowRelease", R"({"max_version":"2.0"})", true, [](ORVTargetingContext& c) { c.version = QStringLiteral("2.0-beta"); } },
        RuleCase { "osMaxMissingMinor", R"({"os_max":"14"})", false }, RuleCase { "osMin", R"({"os_min":"14.4"})", true },
        RuleCase { "rolloutZero", R"({"rollout":0})", false }, RuleCase { "rolloutHundred", R"({"rollout":100})", true },
        RuleCase { "youngInstall", R"({"min_days_since_install":11})", false },
        RuleCase { "enoughSessions", R"({"min_sessions":7})", true },
        RuleCase { "firstFailingWins", R"({"min_sessions":7,"min_build":999})", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVTargeting, BucketsAreStablePerKeyAndSpread)
{
    const ORVTargetingContext c = installation();
    const int b = ORVTargeting::bucket(c, QStringLiteral("flag"));
    EXPECT_EQ(b, ORVTargeting::bucket(c, QStringLiteral("flag")));
    EXPECT_GE(b, 0);
    EXPECT_LT(b, 100);
    const bool half = ORVTargeting::matches(c, rule(R"({"rollout":50})"), QStringLiteral("flag"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ORVTargeting::matches(c, rule(R"({"rollout":50})"), QStringLiteral("flag")), half);
    // The rule is bucket below rollout: with rollout 50, bucket 49 is in and bucket 50 is out.
    // Raising a rollout therefore only adds installations and drops none.
    EXPECT_EQ(half, b < 50);
    // Rollout b passes nobody in bucket b; b + 1 passes it.
    EXPECT_FALSE(ORVTargeting::matches(c, { { QStringLiteral("rollout"), ORVJSONValue::number(b) } }, QStringLiteral("flag")));
    // Since b is at most 99, b + 1 is at most 100 and stays a valid percentage.
    EXPECT_TRUE(ORVTargeting::matches(c, { { QStringLiteral("rollout"), ORVJSONValue::number(b + 1) } }, QStringLiteral("flag")));
    QSet<int> seen;
    ORVTargetingContext other = c;
    // With an even spread, 300 installations would reach about 95 of the 100 buckets, so more than
    // 80 leaves room for chance. The names are fixed, so the outcome is the same on each run.
    for (int i = 0; i < 300; ++i) {
        other.installID = QStringLiteral("install-%1").arg(i);
        seen.insert(ORVTargeting::bucket(other, QStringLiteral("flag")));
    }
    EXPECT_GT(seen.size(), 80);
}

// The result is the order of a relative to b: -1 for lower, 0 for equal, 1 for higher. The test
// compares it exactly, so another negative or positive number would fail.
struct VersionCase {
    const char* a;
    const char* b;
    int result;
};

class ORVTargetingVersions : public ::testing::TestWithParam<VersionCase> { };

TEST_P(ORVTargetingVersions, Compare)
{
    EXPECT_EQ(ORVTargeting::compareVersions(QString::fromUtf8(GetParam().a), QString::fromUtf8(GetParam().b)), GetParam().result)
        << GetParam().a << " vs " << GetParam().b;
}

// Parts compare as numbers, so 1.10 is above 1.2, and a missing or unreadable part counts as 0,
// which makes 1.x equal 1.0. A suffix after a dash ranks below the plain version, and numbers
// inside it also compare by value: beta.10 is above beta.9.
INSTANTIATE_TEST_SUITE_P(Cases, ORVTargetingVersions,
    ::testing::Values(VersionCase { "1.2", "1.2.0", 0 }, VersionCase { "1.2", "1.10", -1 }, VersionCase { "1.x", "1.0", 0 },
        VersionCase { "2.0", "2.0-beta", 1 }, VersionCase { "2.0-beta", "2.0", -1 }, VersionCase { "2.0-beta.10", "2.0-beta.9", 1 },
        VersionCase { "2.0-beta.9", "2.0-beta.10", -1 }, VersionCase { "", "0", 0 }, VersionCase { "3", "2.99.99", 1 },
        // Different text that numeric ordering treats as the same: 1 either way.
        VersionCase { "1.0-beta.01", "1.0-beta.1", 1 }, VersionCase { "1.0-beta.1", "1.0-beta.01", 1 },
        VersionCase { "1.0-rc.1-hotfix", "1.0-rc.1-hotfix", 0 }, VersionCase { "1.0-alpha", "1.0-beta", -1 }),
    [](const auto& info) { return "row" + std::to_string(info.index); });

} // namespace
