// The crash reporter helper's kit configuration: the product's, with what the
// helper must not do switched off, and a process of its own so that its start
// is not a launch of the application.
#include "ORVReportUI/ORVCrashReporterWindow.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ORVCrashReporterHelper, RunsAsAProcessOfItsOwnWithCaptureAndServicesOff)
{
    ORVConfiguration product(QStringLiteral("stridelog"), QStringLiteral("pk"));
    product.processes = { ORVProcess { QStringLiteral("app"), QStringLiteral("Stridelog"), QStringLiteral("stridelog") } };
    product.crashReporting.presentation = ORVCrashPresentation::helperApp(QStringLiteral("stridelog-crash-reporter"));
    product.crashReporting.recoveryOptions = { ORVCrashRecoveryOption { QStringLiteral("safe"), QStringLiteral("shield"),
        QStringLiteral("Safe mode"), QStringLiteral("Start without widgets."), { QStringLiteral("app") } } };
    product.logging.enabled = true;

    const ORVConfiguration helper = ORVCrashReporterHelper::helperConfiguration(product);
    // Its own log, breadcrumbs and guard session: not the application's,
    // whose sessions and unclean exits it would otherwise count.
    EXPECT_EQ(helper.process, QStringLiteral("crash-reporter"));
    EXPECT_NE(helper.process, product.process);
    EXPECT_FALSE(helper.crashReporting.captureSignals);
    EXPECT_FALSE(helper.crashReporting.metricKit);
    EXPECT_FALSE(helper.crashReporting.hangThreshold.has_value());
    EXPECT_EQ(helper.crashReporting.presentation, ORVCrashPresentation::none());
    EXPECT_FALSE(helper.telemetry.enabled);
    EXPECT_FALSE(helper.feedback.conversations);
    EXPECT_FALSE(helper.remoteConfig.enabled);
    EXPECT_FALSE(helper.messages.enabled);
    // The same crash records and guard files as the product.
    EXPECT_EQ(helper.app, product.app);
    EXPECT_EQ(helper.ingestKey, product.ingestKey);
    EXPECT_EQ(helper.processes, product.processes);
    EXPECT_EQ(helper.storage, product.storage);
    EXPECT_EQ(helper.crashReporting.recoveryOptions, product.crashReporting.recoveryOptions);
    EXPECT_EQ(helper.logging.enabled, product.logging.enabled);
}

} // namespace
} // namespace orv
