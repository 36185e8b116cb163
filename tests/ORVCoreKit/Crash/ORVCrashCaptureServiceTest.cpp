// Crash capture as the facade plugs it in, over a real records file: the
// usage count of the crashes found at launch.
#include "ORVCoreKit/Crash/ORVCrashCaptureService.h"

#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace orv;
using stridelog::Instant;
using stridelog::test::TempDir;
using Evidence = ORVCrashRecord::Evidence;
using Status = ORVCrashRecord::Status;

namespace {

ORVCrashRecord record(const QString& id, Instant started, std::optional<Instant> crashedAt, Instant detected, Evidence evidence = Evidence::signal)
{
    ORVCrashRecord r;
    r.id = id;
    r.process = QStringLiteral("app");
    r.pid = 4321;
    r.started = started;
    r.detected = detected;
    r.crashedAt = crashedAt;
    r.version = QStringLiteral("1.0");
    r.build = QStringLiteral("100");
    r.startup = true;
    r.evidence = evidence;
    return r;
}

// Each crash of this process that more than an unclean exit proves is
// counted once, on the day it happened: its crash time, else the day its
// run started (not the day it was found).
TEST(ORVCrashCaptureServiceTest, CrashesFoundAtLaunchAreCountedOnceOnTheDayTheyHappened)
{
    TempDir temp;
    test::FakeClock clock { Instant::fromUnix(1772357400) }; // 2026-03-01 09:30 UTC
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
    c.storage = ORVStorageLocation::custom(temp.file(QStringLiteral("root")));
    c.logging.enabled = false;
    ORVCoreContext context(c, ORVBundle {}, clock.clock());
    ORVCrashCaptureService capture(context);

    const Instant now = clock.now();
    const Instant yesterday = now - 86'400;
    QList<ORVCrashRecord> records {
        record(QStringLiteral("timed"), yesterday - 60, yesterday, now - 60),
        record(QStringLiteral("untimed"), yesterday - 120, std::nullopt, now - 50, Evidence::exception),
        record(QStringLiteral("unclean"), yesterday, std::nullopt, now - 40, Evidence::uncleanExit),
        record(QStringLiteral("dismissed"), yesterday, yesterday, now - 30),
        record(QStringLiteral("counted"), yesterday, yesterday, now - 20),
        record(QStringLiteral("helper"), yesterday, yesterday, now - 10),
    };
    records[3].status = Status::dismissed;
    records[4].countedInUsage = true;
    records[5].process = QStringLiteral("helper");
    context.storage()->write(ORVCrashRecord::listJSON(records), QStringLiteral("CrashGuard/crashes.json"));

    QList<Instant> days;
    const auto count = [&](Instant day) { days << day; };
    capture.markPendingCrashesCounted(QStringLiteral("app"), count);
    EXPECT_EQ(days, (QList<Instant> { yesterday, yesterday - 120 }));

    const QList<ORVCrashRecord> after = ORVCrashRecord::listFrom(context.storage()->readJSON(QStringLiteral("CrashGuard/crashes.json")));
    ASSERT_EQ(after.size(), records.size());
    const QList<std::optional<bool>> counted { true, true, std::nullopt, std::nullopt, true, std::nullopt };
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].countedInUsage, counted[i]) << after[i].id.toStdString();

    // The next launch counts nothing again.
    capture.markPendingCrashesCounted(QStringLiteral("app"), count);
    EXPECT_EQ(days.size(), 2);
}

} // namespace
