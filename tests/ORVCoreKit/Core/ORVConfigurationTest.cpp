/*
 * Fixes the defaults and fallback rules of the client configuration. One long test pins the
 * default values, so a change to any of them listed there has to be deliberate. Tests that depend
 * on the main bundle swap in their own through a scoped helper, because that bundle is state
 * shared by the whole process. The rest cover service addresses, exact parsing of raw values, the
 * JSON form of feedback categories, the lower limit for hangs and which ingest keys are usable.
 */
#include "ORVCoreKit/Core/ORVBuildSettings.h"
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Sets the main bundle description for one test and restores it afterwards.
class MainBundle {
public:
    // The old bundle is copied in the initializer list, before the body replaces it; the other way
    // round the destructor would restore the test's own bundle.
    explicit MainBundle(const ORVBundle& bundle)
        : saved_(ORVBundle::main())
    {
        ORVBundle::setMain(bundle);
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so later
    // tests see the earlier bundle.
    ~MainBundle() { ORVBundle::setMain(saved_); }

private:
    ORVBundle saved_;
};

TEST(ORVConfiguration, DefaultsFromAppAndKeyAlone)
{
    const ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("key"));
    EXPECT_EQ(c.app, QStringLiteral("stridelog"));
    EXPECT_EQ(c.ingestKey, QStringLiteral("key"));
    EXPECT_EQ(c.environment, ORVEnvironment::automatic());
    EXPECT_EQ(c.process, QStringLiteral("app"));
    // Stops the test here if the size is wrong, since the lines below index into the list.
    ASSERT_EQ(c.processes.size(), 1);
    EXPECT_EQ(c.processes[0].id, QStringLiteral("app"));
    EXPECT_TRUE(c.processes[0].guarded);
    EXPECT_EQ(c.processes[0].loopThreshold, 2);
    EXPECT_EQ(c.processes[0].loopWindow, 900);
    EXPECT_EQ(c.storage, ORVStorageLocation::applicationSupport());
    EXPECT_FALSE(c.channel.has_value());
    EXPECT_TRUE(c.crashReporting.enabled && c.crashReporting.captureSignals && c.crashReporting.systemCrashReports);
    EXPECT_TRUE(c.crashReporting.metricKit && c.crashReporting.reportErrors && c.crashReporting.loopDetection);
    EXPECT_EQ(c.crashReporting.hangThreshold, 4.0);
    EXPECT_EQ(c.crashReporting.stableAfter, 20);
    EXPECT_EQ(c.crashReporting.presentation, ORVCrashPresentation::inApp());
    EXPECT_TRUE(c.crashReporting.recoveryOptions.isEmpty());
    EXPECT_EQ(c.telemetry, ORVTelemetryOptions {});
    // The comparison above follows whatever a default-constructed value holds, so single defaults
    // still need their numbers spelled out.
    EXPECT_EQ(c.telemetry.schemaResource, QStringLiteral("orv-schema"));
    EXPECT_EQ(c.telemetry.sendDebounce, 8);
    EXPECT_EQ(c.feedback.categories.size(), 4);
    EXPECT_EQ(c.feedback.maxMessageLength, 5000);
    EXPECT_EQ(c.remoteConfig.refreshInterval, 1800);
    EXPECT_EQ(c.messages.refreshInterval, 3600);
    EXPECT_FALSE(c.messages.testKey.has_value());
    EXPECT_FALSE(c.messages.allowTestKeyInStableBuilds);
    EXPECT_EQ(c.consentDefaults.crashReports, ORVCrashConsent::ask);
    EXPECT_TRUE(c.consentDefaults.errors && c.consentDefaults.usage);
    EXPECT_EQ(c.logging.maxBytes, 1'000'000u);
    EXPECT_EQ(c.logging.attachedBytes, 614'400);
    EXPECT_EQ(c.logging.minimumLevel, ORVLogLevel::info);
    EXPECT_FALSE(c.logging.subsystem.has_value());
    EXPECT_FALSE(c.privacyPolicyURL.has_value());
    EXPECT_FALSE(c.keychainService.has_value());
}

TEST(ORVConfiguration, BaseAddressPerEnvironment)
{
    // Automatic is also the default environment, so a configuration made from app and key alone
    // uses the live address.
    EXPECT_EQ(ORVEnvironment::automatic().baseURL(), ORVEnvironment::live().baseURL());
    EXPECT_EQ(ORVEnvironment::live().baseURL(), QUrl(build::liveServiceAddress()));
    EXPECT_EQ(ORVEnvironment::test().baseURL(), QUrl(build::testServiceAddress()));
    EXPECT_EQ(ORVEnvironment::live().baseURL().scheme(), QStringLiteral("https"));
    EXPECT_EQ(ORVEnvironment::test().baseURL().scheme(), QStringLiteral("https"));
    const QUrl custom(QStringLiteral("https://support.example.com/base"));
    EXPECT_EQ(ORVEnvironment::custom(custom).baseURL(), custom);
    // Two custom environments are equal only if their addresses are; being of the same kind is not
    // enough.
    EXPECT_FALSE(ORVEnvironment::custom(custom) == ORVEnvironment::custom(QUrl(QStringLiteral("https://other.example.com"))));
}

TEST(ORVConfiguration, CurrentProcessPicksTheFirstMatchElseTheMainProcess)
{
    // There is no display name, only the plain name "Foo", which the main process is expected to
    // fall back to below.
    MainBundle main(ORVBundle { QStringLiteral("/opt/app"), QStringLiteral("com.example.app"), std::nullopt, QStringLiteral("Foo") });
    ORVConfiguration c(QStringLiteral("a"), QStringLiteral("k"));
    ORVProcess helper { QStringLiteral("helper"), QStringLiteral("Helper"), QStringLiteral("helper-bin"), std::nullopt, true, 3, 60 };
    ORVProcess second = helper;
    second.displayName = QStringLiteral("Second");
    // Both entries share the id "helper" and differ only in display name, which reveals which one
    // was picked.
    c.processes = { helper, second };
    c.process = QStringLiteral("helper");
    EXPECT_EQ(c.currentProcess().displayName, QStringLiteral("Helper"));

    // An id without a match gives the main process, not the first entry in the list; an empty list
    // ends the same way.
    c.process = QStringLiteral("nobody");
    EXPECT_EQ(c.currentProcess().id, QStringLiteral("app"));
    c.processes.clear();
    const ORVProcess p = c.currentProcess();
    EXPECT_EQ(p.id, QStringLiteral("app"));
    EXPECT_EQ(p.displayName, QStringLiteral("Foo"));
    EXPECT_EQ(p.bundleIdentifier, QStringLiteral("com.example.app"));
}

TEST(ORVConfiguration, MainProcessNames)
{
    {
        // The inner block ends this helper's life before the next one starts, so each half sees
        // only its own bundle. The display name "Shown" wins over the plain name "Foo", and a name
        // passed by the caller wins over both.
        MainBundle main(ORVBundle { QStringLiteral("/opt/app"), std::nullopt, QStringLiteral("Shown"), QStringLiteral("Foo"),
            std::nullopt, std::nullopt, QStringLiteral("foo-bin") });
        EXPECT_EQ(ORVProcess::mainProcess().displayName, QStringLiteral("Shown"));
        EXPECT_EQ(ORVProcess::mainProcess().executableName, QStringLiteral("foo-bin"));
        EXPECT_EQ(ORVProcess::mainProcess(QStringLiteral("Given")).displayName, QStringLiteral("Given"));
        EXPECT_FALSE(ORVProcess::mainProcess().bundleIdentifier.has_value());
    }
    {
        // With nothing but a path, the process still gets a display name and a non-empty
        // executable name.
        MainBundle main(ORVBundle { QStringLiteral("/opt/app") });
        EXPECT_EQ(ORVProcess::mainProcess().displayName, QStringLiteral("App"));
        EXPECT_FALSE(ORVProcess::mainProcess().executableName.isEmpty());
    }
}

// Raw values are compared without folding case or trimming spaces; a mismatch gives no value
// rather than a default.
TEST(ORVConfiguration, RawValuesMatchExactly)
{
    EXPECT_EQ(channelFromRawValue(QStringLiteral("beta")), ORVChannel::beta);
    EXPECT_FALSE(channelFromRawValue(QStringLiteral("Beta")).has_value());
    EXPECT_FALSE(channelFromRawValue(QStringLiteral(" beta")).has_value());
    EXPECT_EQ(rawValue(ORVCrashConsent::automatic), QStringLiteral("automatic"));
    EXPECT_EQ(crashConsentFromRawValue(QStringLiteral("never")), ORVCrashConsent::never);
    EXPECT_FALSE(crashConsentFromRawValue(QStringLiteral("sometimes")).has_value());
}

TEST(ORVConfiguration, FeedbackCategoryCoding)
{
    // Index 3 is the last of the four default categories, so reordering them breaks this test.
    const ORVFeedbackCategory idea = ORVFeedbackCategory::defaults().at(3);
    EXPECT_EQ(ORVJSON::encode(idea.toJSON()),
        QByteArray(R"({"id":"idea","prompt":"What would you like the app to do?","symbol":"lightbulb","title":"Idea"})"));
    EXPECT_EQ(ORVFeedbackCategory::fromJSON(idea.toJSON()), idea);
    // The prompt is left out, which makes the read fail: all four keys are needed.
    EXPECT_THROW(ORVFeedbackCategory::fromJSON(nlohmann::json { { "id", "x" }, { "title", "t" }, { "symbol", "s" } }), ORVDecodingError);
}

TEST(ORVConfiguration, HangThresholdIsRaisedToOneSecond)
{
    ORVCrashReportingOptions o;
    // 0.25 is below the limit and becomes 1.0, while 6 passes through unchanged. An unset
    // threshold stays unset instead of being raised to one second.
    o.hangThreshold = 0.25;
    EXPECT_EQ(o.effectiveHangThreshold(), 1.0);
    o.hangThreshold = 6;
    EXPECT_EQ(o.effectiveHangThreshold(), 6.0);
    o.hangThreshold.reset();
    EXPECT_FALSE(o.effectiveHangThreshold().has_value());
}

TEST(ORVBuildSettings, IngestKeyUsability)
{
    EXPECT_FALSE(build::isUsableIngestKey(QString()));
    // Spaces and line breaks make a key unusable; in an HTTP header a line break would end the
    // field and start another.
    EXPECT_FALSE(build::isUsableIngestKey(QStringLiteral("abc\r\nX-Evil: 1")));
    EXPECT_FALSE(build::isUsableIngestKey(QStringLiteral("has space")));
    EXPECT_TRUE(build::isUsableIngestKey(QStringLiteral("pk_live_123")));
    // The key built in can differ between builds, so the test checks only that both functions
    // agree about it.
    EXPECT_EQ(build::hasUsableIngestKey(), build::isUsableIngestKey(build::ingestKey()));
}

} // namespace
