#include "ORVCoreKit/Crash/ORVHangDetector.h"

#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashCaptureService.h"
#include "ORVCoreKit/Crash/ORVCrashHandler.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

using namespace orv;
using Watch = ORVHangDetector::Watch;

namespace {

constexpr uint64_t kS = 1'000'000'000;

// Drives the watch the way the watchdog loop does: a ping every half
// second, answered `answered(t)` or not.
struct WatchRun {
    Watch watch;
    QList<Watch::Outcome> outcomes;
    int samples = 0;
    WatchRun(double thresholdSeconds, bool idle = false, bool debugger = false)
    {
        watch.threshold = uint64_t(thresholdSeconds * kS);
        watch.isIdle = [idle](const ORVHangDetector::Sample&) { return idle; };
        watch.isBeingDebugged = [debugger] { return debugger; };
    }
    // The main thread is blocked from blockStart for blockLength seconds;
    // pings are checked every 0.5 s until `until`.
    void run(double blockStart, double blockLength, double until, double watchdogLateAt = -1)
    {
        uint64_t lastPong = 0;
        for (double t = 0; t < until; t += 0.5) {
            const uint64_t sentAt = uint64_t(t * kS);
            double checkAt = t + 0.5;
            if (watchdogLateAt >= 0 && t == watchdogLateAt)
                checkAt += 1.5;
            const bool blocked = checkAt > blockStart && t < blockStart + blockLength;
            if (!blocked)
                lastPong = uint64_t(checkAt * kS);
            else if (checkAt >= blockStart + blockLength)
                lastPong = uint64_t((blockStart + blockLength) * kS);
            const Watch::Outcome o = watch.step(sentAt, uint64_t(checkAt * kS), lastPong);
            if (std::holds_alternative<Watch::SampleRequest>(o)) {
                ++samples;
                watch.addSample({ 0x1000 + quint64(samples) });
            } else if (!std::holds_alternative<std::monostate>(o)) {
                outcomes.append(o);
            }
            if (watchdogLateAt >= 0 && t == watchdogLateAt)
                t += 1.5;
        }
    }
};

TEST(ORVHangDetectorWatch, ShortBlocksAndAnsweredPingsGiveNothing)
{
    WatchRun answered(4);
    answered.run(100, 0, 20);
    EXPECT_TRUE(answered.outcomes.isEmpty());
    WatchRun shortBlock(4);
    shortBlock.run(2, 3.2, 20);
    EXPECT_TRUE(shortBlock.outcomes.isEmpty());
    EXPECT_EQ(shortBlock.samples, 0);
}

TEST(ORVHangDetectorWatch, LongBlockIsOneHangWithAboutOneSampleASecond)
{
    WatchRun run(4);
    run.run(2, 8, 20);
    ASSERT_EQ(run.outcomes.size(), 1);
    const auto* hang = std::get_if<Watch::HangOutcome>(&run.outcomes[0]);
    ASSERT_TRUE(hang);
    EXPECT_GE(run.samples, 4);
    EXPECT_LE(run.samples, 5);
    EXPECT_EQ(hang->samples.size(), run.samples);
    EXPECT_NEAR(hang->duration, 8.0, 0.51);

    WatchRun debugged(4, false, true);
    debugged.run(2, 8, 20);
    EXPECT_TRUE(debugged.outcomes.isEmpty());
    EXPECT_EQ(debugged.samples, 0);

    WatchRun idle(4, true);
    idle.run(2, 8, 20);
    ASSERT_EQ(idle.outcomes.size(), 1);
    EXPECT_EQ(std::get<Watch::DiscardOutcome>(idle.outcomes[0]).reason, ORVHangDiscardReason::idle);
}

TEST(ORVHangDetectorWatch, LateWatchdogDiscardsTheEpisodeAndForgetsOlderAnswers)
{
    WatchRun run(4);
    run.run(1, 12, 20, 7);
    ASSERT_FALSE(run.outcomes.isEmpty());
    const auto* discard = std::get_if<Watch::DiscardOutcome>(&run.outcomes[0]);
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->reason, ORVHangDiscardReason::stalled);
    // After the stall the silence counts from the stall, not from the old answer.
    for (qsizetype i = 1; i < run.outcomes.size(); ++i) {
        if (const auto* hang = std::get_if<Watch::HangOutcome>(&run.outcomes[i])) {
            EXPECT_LT(hang->duration, 12 - 7);
        }
    }
}

TEST(ORVHangDetector, RepresentativeIsTheMostSharedApplicationFrame)
{
    // App range [100, 200), loader [900, 1000). Outermost: loader start, then app entry.
    const ORVHangDetector::Ranges app { { 100, 200 } };
    const ORVHangDetector::Ranges loader { { 900, 1000 } };
    auto sample = [](quint64 key) { return ORVHangDetector::Sample { 5000, key, 7000, 150, 950 }; };
    const QList<ORVHangDetector::Sample> samples { sample(110), sample(110), sample(120), sample(130), sample(120) };
    const ORVHangDetector::Selection s = ORVHangDetector::representative(samples, app, loader);
    EXPECT_EQ(s.representative, 0);
    EXPECT_EQ(s.matching, 2);
    EXPECT_EQ(s.others, (QList<qsizetype> { 2, 3 }));

    // No application frame and all tops different: the last sample, matching 1.
    const QList<ORVHangDetector::Sample> foreign { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    const ORVHangDetector::Selection f = ORVHangDetector::representative(foreign, app, loader);
    EXPECT_EQ(f.representative, 2);
    EXPECT_EQ(f.matching, 1);
}

// A real main thread blocked past the threshold, through the whole kit: the
// watchdog samples it and the facade queues a hang report.
TEST(ORVHangDetector, BlockedMainThreadBecomesAQueuedHangReport)
{
    stridelog::test::TempDir temp;
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk_test"));
    c.storage = ORVStorageLocation::custom(temp.file(QStringLiteral("root")));
    c.environment = ORVEnvironment::custom(QUrl(QStringLiteral("http://127.0.0.1:9")));
    c.logging.captureStandardError = false;
    c.logging.mirrorToUnifiedLog = false;
    c.crashReporting.captureSignals = false;
    c.crashReporting.hangThreshold = 1.0;
    ORVCoreDependencies d;
    d.runner = ORVTaskRunner::currentThread();
    d.firstDrainDelay = 3600;
    d.outboxTiming = ORVOutboxTiming { 3600, 3600 };
    ORVCrashCaptureSettings settings;
    settings.hangTiming = ORVHangTiming { 0.1, 0.2, 1.0, 10 };
    d.components.crashCapture = ORVCrashCaptureService::factory(settings);
    auto core = ORVCore::make(c, d);
    ASSERT_FALSE(core->launch());
    ASSERT_TRUE(core->isHangDetectorRunning());
    ASSERT_NE(crash_main_thread(), 0);

    // The main thread blocks until the watchdog samples its stack: the
    // sample's signal ends the sleep (the watchdog samples only once the
    // silence passed the threshold), and the answer to the pings queued
    // meanwhile ends the episode. The sleep's length is only a ceiling for a
    // detector that never samples. A watchdog delayed by a loaded machine
    // discards its episode, so the block is repeated a few times at most.
    auto entries = [&] { return core->context().outbox()->entryFiles(); };
    for (int attempt = 0; attempt < 4 && entries().isEmpty(); ++attempt) {
        timespec ceiling { 60, 0 };
        ASSERT_EQ(::nanosleep(&ceiling, nullptr), -1) << "the watchdog never sampled the blocked main thread";
        ASSERT_EQ(errno, EINTR);
        stridelog::test::eventually([&] { return !entries().isEmpty(); }, std::chrono::seconds(5));
    }
    ASSERT_EQ(entries().size(), 1);
    QFile f(entries().first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ORVReport report = ORVOutbox::Entry::fromJSON(*ORVJSON::parse(f.readAll())).report;
    EXPECT_EQ(report.kind, ORVReportKind::hang);
    ASSERT_TRUE(report.hang);
    EXPECT_GE(report.hang->durationMs, 1000);
    EXPECT_GE(report.hang->samples.value_or(0), 1);
    ASSERT_TRUE(report.stack && report.images);
    ASSERT_FALSE(report.stack->threads.isEmpty());
    EXPECT_EQ(report.stack->threads[0].name, QStringLiteral("main"));
    // The blocked frames are this program's own.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    bool own = false;
    for (const auto& frame : report.stack->threads[0].frames)
        own = own || report.images->at(frame.i).name == self;
    EXPECT_TRUE(own);
}

} // namespace
