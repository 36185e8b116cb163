/*
 * Passes the facade's crash and hang calls on to a guard, a reporting front and a hang detector.
 * The guard is built for every service, while the front is built only when crash reporting is
 * enabled, so methods that call into it test for null first. The launch decision travels in two
 * steps: checkLaunch gets it from the guard and returns it, and setLaunchHeld stores it in the
 * front, where isLaunchHeld reads it.
 */
#include "ORVCoreKit/Crash/ORVCrashCaptureService.h"

#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashGuard.h"
#include "ORVCoreKit/Crash/ORVCrashHandler.h"
#include "ORVCoreKit/Crash/ORVCrashReporting.h"
#include "ORVCoreKit/Crash/ORVStackCapture.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"

#include <algorithm>

namespace orv {

ORVCrashCaptureService::ORVCrashCaptureService(ORVCoreContext& context, ORVCrashCaptureSettings settings)
    : context_(context)
    , settings_(std::move(settings))
{
    const ORVConfiguration& config = context.configuration();
    QList<ORVProcess> processes = config.processes;
    const ORVProcess current = config.currentProcess();
    // The guard's sweep walks this list, so the running process is added when the configuration
    // leaves it out. The id test prevents a second entry.
    if (std::none_of(processes.cbegin(), processes.cend(), [&](const ORVProcess& p) { return p.id == current.id; }))
        processes.append(current);
    guard_ = std::make_shared<ORVCrashGuard>(context.storage(), processes, current, config.crashReporting, context.log(), context.hostBundle(),
        context.clock());
    if (config.crashReporting.enabled) {
        front_ = std::make_unique<ORVCrashReporting>(guard_, context);
        if (settings_.systemReportFolder)
            front_->setSystemReportFolder(*settings_.systemReportFolder);
    }
}

ORVCrashCaptureService::~ORVCrashCaptureService()
{
    // The background work uses the front: its thread ends first.
    settings_.runner.reset();
    hangDetector_.reset();
}

std::function<std::unique_ptr<ORVCrashCapture>(ORVCoreContext&)> ORVCrashCaptureService::factory(ORVCrashCaptureSettings settings)
{
    // The settings are captured by value, so the factory can run after the caller's copy is gone.
    // A runner set in them is shared by all services the factory makes.
    return [settings](ORVCoreContext& context) -> std::unique_ptr<ORVCrashCapture> {
        return std::make_unique<ORVCrashCaptureService>(context, settings);
    };
}

void ORVCrashCaptureService::prepareLaunch()
{
    crash_images_register();
    crash_note_main_thread();
}

bool ORVCrashCaptureService::hasReportingFront() const
{
    return front_ != nullptr;
}

ORVLaunchCheck ORVCrashCaptureService::checkLaunch(ORVBreadcrumbs&)
{
    // The guard keeps a weak pointer to the breadcrumbs, which the plain reference parameter can't
    // supply, so the shared pointer comes from the context.
    const ORVCrashGuard::LaunchResult result = guard_->checkLaunch(context_.breadcrumbs());
    return { result.decision == ORVCrashGuard::LaunchDecision::hold, result.previousRunUnclean };
}

void ORVCrashCaptureService::setLaunchHeld(bool held)
{
    if (front_)
        front_->setLaunchDecision(held ? ORVCrashGuard::LaunchDecision::hold : ORVCrashGuard::LaunchDecision::proceed);
}

bool ORVCrashCaptureService::isLaunchHeld() const
{
    // With crash reporting off there is no front, and the guard's check then proceeds without
    // looking, so false agrees with it.
    return front_ && front_->launchDecision() == ORVCrashGuard::LaunchDecision::hold;
}

void ORVCrashCaptureService::markPendingCrashesCounted(const QString& process, const std::function<void(Instant)>& count)
{
    const QList<ORVCrashRecord> current = guard_->records();
    // A first look without the storage lock: when nothing needs counting, the lock isn't taken and
    // the file isn't rewritten.
    if (std::none_of(current.cbegin(), current.cend(), [&](const ORVCrashRecord& r) { return r.process == process && r.needsUsageCount(); }))
        return;
    guard_->updateRecords([&](QList<ORVCrashRecord>& records) {
        for (ORVCrashRecord& r : records) {
            // Tested again under the lock, because another process may have changed the records
            // since the first look.
            if (r.process != process || !r.needsUsageCount())
                continue;
            // The day of the crash: without a recorded crash time, the day
            // its run started, never the day it was found.
            count(r.crashedAt.value_or(r.started));
            r.countedInUsage = true;
        }
    });
}

void ORVCrashCaptureService::sendPendingSilently()
{
    if (!front_)
        return;
    if (!settings_.runner)
        settings_.runner = ORVTaskRunner::background(QStringLiteral("com.orvoworks.core.crashes"));
    ORVCrashReporting* front = front_.get();
    // The lambda is not a coroutine itself. It only returns the front's task, so no suspended code
    // depends on the lambda's own capture.
    settings_.runner->spawn([front]() -> QCoro::Task<> { return front->sendPendingSilently(); });
}

QObject* ORVCrashCaptureService::reportingFront()
{
    return front_.get();
}

bool ORVCrashCaptureService::claimReporterOpening()
{
    return guard_->claimReporterOpening();
}

void ORVCrashCaptureService::openReporterHelper(const QString& name, bool held)
{
    guard_->openReporterHelper(name, held);
}

void ORVCrashCaptureService::startHangDetector(double threshold, std::function<void(const ORVHang&)> onHang,
    std::function<void(ORVHangDiscardReason, double)> onDiscard)
{
    // While a detector exists a second start is ignored, along with its new threshold and
    // callbacks. To change them, call stopHangDetector first.
    if (hangDetector_)
        return;
    hangDetector_ = std::make_shared<ORVHangDetector>(threshold, std::move(onHang), std::move(onDiscard), settings_.hangTiming);
    hangDetector_->start();
}

void ORVCrashCaptureService::stopHangDetector()
{
    // The detector joins its watchdog thread when it goes.
    hangDetector_.reset();
}

void ORVCrashCaptureService::clearCrashRecords()
{
    guard_->updateRecords([](QList<ORVCrashRecord>& records) { records.clear(); });
}

std::optional<ORVCapturedStack> ORVCrashCaptureService::captureCurrentStack(int skipping)
{
    // This call's own frame goes too.
    return ORVStackCapture::captureCurrent(skipping + 1);
}

ORVCapturedStack ORVCrashCaptureService::makeStack(const QList<ORVStackThreadAddresses>& threads)
{
    return ORVStackCapture::makeStack(threads);
}

} // namespace orv
