/*
 * Checks what the client reports about itself and its system, and the breadcrumbs it records.
 * Client info is built from a hand-made bundle, so fallbacks and the choice of channel can be
 * tested without an installed app, and is then taken through both JSON key styles. The system
 * tests read the running kernel and this very process, so they compare sources or ranges instead
 * of fixed values. The breadcrumb tests separate making one, which applies limits, from reading
 * one, which does not.
 */
#include "ORVCoreKit/Log/ORVBreadcrumb.h"
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVSystem.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/FakedClock.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orv;
using stridelog::Instant;

namespace {

// An argument without a value leaves that bundle field unset, which is what triggers the
// fallbacks.
ORVBundle bundle(std::optional<QString> id, std::optional<QString> version, std::optional<QString> build)
{
    ORVBundle b;
    b.path = QStringLiteral("/opt/stridelog");
    b.identifier = std::move(id);
    b.shortVersion = std::move(version);
    b.build = std::move(build);
    return b;
}

TEST(ORVClientInfo, MissingBundleValuesFallBack)
{
    const ORVClientInfo info = ORVClientInfo::current(bundle(std::nullopt, std::nullopt, std::nullopt), QStringLiteral("app"), std::nullopt);
    EXPECT_EQ(info.bundleId, QStringLiteral("unknown"));
    EXPECT_EQ(info.appVersion, QStringLiteral("0.0.0"));
    EXPECT_EQ(info.build, QStringLiteral("0"));
    // The format is identifier, slash, version, then the build in parentheses, filled here with
    // fallbacks alone.
    EXPECT_EQ(info.clientString(), QStringLiteral("unknown/0.0.0 (0)"));
    EXPECT_EQ(info.process, QStringLiteral("app"));
    EXPECT_EQ(info.locale, QStringLiteral("en_US"));
    EXPECT_EQ(info.arch, ORVSystem::architecture());
    EXPECT_FALSE(info.os.isEmpty());
    // The firmware's model name, or none: a made-up English word is never sent.
    EXPECT_EQ(info.model, ORVSystem::model());
}

struct ChannelCase {
    const char* name;
    const char* version;
    // Without a value the channel is worked out from the version text.
    std::optional<ORVChannel> given;
    const char* expected;
};

class ClientChannel : public ::testing::TestWithParam<ChannelCase> { };

TEST_P(ClientChannel, FollowsTheGivenChannelElseTheVersion)
{
    const auto& c = GetParam();
    const ORVClientInfo info = ORVClientInfo::current(bundle(QStringLiteral("com.x"), QString::fromUtf8(c.version), QStringLiteral("1")),
        QStringLiteral("app"), c.given);
    EXPECT_EQ(info.channel, QString::fromUtf8(c.expected));
}

// "beta" is found in any letter case and after a dash or a space. A given channel wins in both
// directions: 3.0-beta is reported as stable when the caller says so.
INSTANTIATE_TEST_SUITE_P(Channels, ClientChannel,
    ::testing::Values(ChannelCase { "upperBeta", "3.0-BETA.2", std::nullopt, "beta" }, ChannelCase { "spacedBeta", "2.0 Beta 3", std::nullopt, "beta" },
        ChannelCase { "plain", "3.0", std::nullopt, "stable" }, ChannelCase { "givenDebug", "3.0-beta", ORVChannel::debug, "debug" },
        ChannelCase { "givenStable", "3.0-beta", ORVChannel::stable, "stable" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVClientInfo, WireFormUsesSnakeCaseForTheThreeCompoundKeys)
{
    // Filled by position, and the fields here are all given as strings, so two swapped values
    // would still compile; the encoded text below is what ties each value to its key.
    const ORVClientInfo info { QStringLiteral("com.x"), QStringLiteral("1.2"), QStringLiteral("7"), QStringLiteral("stable"), QStringLiteral("12"),
        QStringLiteral("6.1.0"), QStringLiteral("x86_64"), QStringLiteral("ThinkPad"), QStringLiteral("en_US"), QStringLiteral("app") };
    const nlohmann::json wire = info.toJSON(ORVKeyStyle::wire);
    EXPECT_EQ(ORVJSON::encode(wire),
        QByteArray(R"({"app_version":"1.2","arch":"x86_64","build":"7","bundle_id":"com.x","channel":"stable","locale":"en_US","model":"ThinkPad","os":"12","os_build":"6.1.0","process":"app"})"));
    EXPECT_EQ(ORVClientInfo::fromJSON(wire, ORVKeyStyle::wire), info);
    const nlohmann::json stored = info.toJSON(ORVKeyStyle::stored);
    EXPECT_TRUE(stored.contains("bundleId"));
    // Reading has to use the same key style as writing, since the compound keys differ between the
    // two.
    EXPECT_EQ(ORVClientInfo::fromJSON(stored, ORVKeyStyle::stored), info);
    nlohmann::json noLocale = stored;
    // A missing locale is an error when reading; the en_US seen in the fallback test is not filled
    // in here.
    noLocale.erase("locale");
    EXPECT_THROW(ORVClientInfo::fromJSON(noLocale, ORVKeyStyle::stored), ORVDecodingError);
}

TEST(ORVSystem, KernelParametersAndProcessStart)
{
    EXPECT_EQ(ORVSystem::sysctlString(QStringLiteral("kernel.osrelease")), ORVSystem::osBuild());
    EXPECT_FALSE(ORVSystem::sysctlString(QStringLiteral("kernel.no_such_value")).has_value());
    EXPECT_FALSE(ORVSystem::sysctlString(QStringLiteral("../../etc/passwd")).has_value());
    // Asking about this process guarantees that the id exists while the test runs.
    const auto start = ORVSystem::processStartTime(::getpid());
    ASSERT_TRUE(start.has_value());
    // The kernel keeps the real start time; under a moved wall clock the
    // age means nothing.
    if (!stridelog::test::wallClockIsFaked()) {
        const double age = Instant::now() - *start;
        // The second of slack allows for a start time that is coarser than the current time and
        // may land slightly after it.
        EXPECT_GE(age, -1.0);
        EXPECT_LT(age, 3600.0);
    }
    EXPECT_FALSE(ORVSystem::processStartTime(-5).has_value());
}

TEST(ORVSystem, OsVersionHasNoTrailingZeroPatch)
{
    EXPECT_FALSE(ORVSystem::osVersion().endsWith(QLatin1String(".0.0")));
}

TEST(ORVBreadcrumb, EmptyDataIsLeftOutAndReadsBack)
{
    // The timestamp is 2026-03-01 09:30:00 UTC, as the encoded text shows. With empty data no key
    // is written for it, and reading such a document gives an equal breadcrumb.
    const ORVBreadcrumb b = ORVBreadcrumb::make(Instant::fromUnix(1772357400), QStringLiteral("ui"), ORVBreadcrumbLevel::info, QStringLiteral("opened"), {});
    EXPECT_EQ(ORVJSON::encode(b.toJSON()), QByteArray(R"({"c":"ui","l":"info","m":"opened","t":"2026-03-01T09:30:00Z"})"));
    EXPECT_EQ(ORVBreadcrumb::fromJSON(b.toJSON()), b);
}

TEST(ORVBreadcrumb, UnknownLevelFailsToRead)
{
    // The other fields are valid, so the unknown level alone causes the failure.
    nlohmann::json doc = { { "t", "2026-03-01T09:30:00Z" }, { "c", "ui" }, { "l", "fatal" }, { "m", "x" } };
    EXPECT_THROW(ORVBreadcrumb::fromJSON(doc), ORVDecodingError);
}

TEST(ORVBreadcrumb, LimitsApplyWhenMadeButNotWhenRead)
{
    QMap<QString, QString> data;
    for (int i = 0; i < 12; ++i)
        data.insert(QStringLiteral("k%1").arg(i), QString(1000, QLatin1Char('v')));
    // Each input exceeds its limit: 500 message characters shrink to 300, 12 entries to 8, and
    // 1000 characters per value to 200.
    const ORVBreadcrumb b = ORVBreadcrumb::make(Instant(), QStringLiteral("c"), ORVBreadcrumbLevel::debug, QString(500, QLatin1Char('m')), data);
    EXPECT_EQ(b.message.size(), 300);
    EXPECT_EQ(b.data.size(), 8);
    for (const QString& v : b.data)
        EXPECT_EQ(v.size(), 200);
    // Setting the field directly goes around make and its limits. Reading must return all 500
    // characters, so a stored breadcrumb is not shortened on the way back.
    ORVBreadcrumb big = b;
    big.message = QString(500, QLatin1Char('m'));
    EXPECT_EQ(ORVBreadcrumb::fromJSON(big.toJSON()).message.size(), 500);
}

} // namespace
