// The facade with the kit's real services plugged in through its factories.
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orv;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

// Uses the real service factories where the other facade tests use fakes, and follows one session
// from launch to the withdrawal of consent.
TEST(ORVCoreComponents, TheFacadeStartsTheRealServices)
{
    // The switch is static and so outlives this test; it is turned off again at the end.
    ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    TempDir temp;
    const QString root = temp.file(QStringLiteral("root"));
    test::LoopbackService service;
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk_test"));
    c.storage = ORVStorageLocation::custom(root);
    c.environment = ORVEnvironment::custom(service.baseURL());
    c.logging.captureStandardError = false;
    c.logging.mirrorToUnifiedLog = false;
    ORVCoreDependencies d;
    d.runner = ORVTaskRunner::currentThread();
    // An hour's delay keeps the first drain of the outbox out of the test.
    d.firstDrainDelay = 3600;
    d.components.telemetry = ORVTelemetry::factory();
    d.components.remoteConfig = ORVRemoteConfig::factory();
    d.components.messages = ORVMessages::factory();
    d.components.privacy = ORVPrivacy::factory();
    d.components.feedback = ORVFeedback::factory();
    {
        // The inner scope releases the core before the loopback switch is turned off and before
        // the service and the temporary folder are destroyed.
        auto core = ORVCore::make(c, std::move(d));
        core->launch();
        ASSERT_NE(dynamic_cast<ORVRemoteConfig*>(core->config()), nullptr);
        ASSERT_NE(dynamic_cast<ORVMessages*>(core->messages()), nullptr);
        ASSERT_NE(dynamic_cast<ORVPrivacy*>(core->privacy()), nullptr);
        ASSERT_NE(dynamic_cast<ORVFeedback*>(core->feedback()), nullptr);
        auto* telemetry = dynamic_cast<ORVTelemetry*>(core->telemetry());
        // The pointer is used below, so a failed cast has to end the test here.
        ASSERT_NE(telemetry, nullptr);
        // The launch counted a session.
        const auto batch = telemetry->fileSnapshot();
        ASSERT_TRUE(batch.has_value());
        // One launch gives exactly one session in the first recorded day.
        EXPECT_EQ(batch->days.value(0).sessions, 1);
        // Withdrawing usage consent empties the telemetry folder at once.
        core->consent().setUsage(false);
        // Both copies of the usage data have to go: the JSON files on disk and the days held in
        // memory. Clearing one alone would leave data the user has refused.
        EXPECT_TRUE(QDir(root + QStringLiteral("/Telemetry")).entryList({ QStringLiteral("*.json") }, QDir::Files).isEmpty());
        EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
        core->stop();
    }
    ORVTransport::setAllowsLoopbackHTTPForTesting(false);
}

} // namespace
