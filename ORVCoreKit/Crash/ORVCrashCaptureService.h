#pragma once
// Crash and hang capture as the facade plugs it in: the crash guard, the
// crash reporting front (when crash reporting is on), the hang detector and
// stack capture behind the facade's ORVCrashCapture interface. Background
// work (silent sending) runs on a task runner of its own.
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Crash/ORVHangDetector.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orv {

class ORVCrashGuard;
class ORVCrashReporting;
class ORVTaskRunner;

struct ORVCrashCaptureSettings {
    std::shared_ptr<ORVTaskRunner> runner;      // a background thread when empty
    ORVHangTiming hangTiming;                   // the watchdog's pace
    std::optional<QString> systemReportFolder;  // where system crash reports are looked for
};

class ORVCrashCaptureService final : public ORVCrashCapture {
public:
    ORVCrashCaptureService(ORVCoreContext& context, ORVCrashCaptureSettings settings = {});
    ~ORVCrashCaptureService() override;

    // The factory the facade's component list takes.
    static std::function<std::unique_ptr<ORVCrashCapture>(ORVCoreContext&)> factory(ORVCrashCaptureSettings settings = {});

    ORVCrashGuard& crashGuard() const { return *guard_; }
    ORVCrashReporting* reporting() const { return front_.get(); }
    ORVHangDetector* hangDetector() const { return hangDetector_.get(); }

    void prepareLaunch() override;
    bool hasReportingFront() const override;
    ORVLaunchCheck checkLaunch(ORVBreadcrumbs& breadcrumbs) override;
    void setLaunchHeld(bool held) override;
    bool isLaunchHeld() const override;
    void markPendingCrashesCounted(const QString& process, const std::function<void(Instant)>& count) override;
    void sendPendingSilently() override;
    QObject* reportingFront() override;
    bool claimReporterOpening() override;
    void openReporterHelper(const QString& name, bool held) override;
    void startHangDetector(double threshold, std::function<void(const ORVHang&)> onHang,
        std::function<void(ORVHangDiscardReason, double)> onDiscard) override;
    void stopHangDetector() override;
    void clearCrashRecords() override;
    std::optional<ORVCapturedStack> captureCurrentStack(int skipping) override;
    ORVCapturedStack makeStack(const QList<ORVStackThreadAddresses>& threads) override;

private:
    ORVCoreContext& context_;
    ORVCrashCaptureSettings settings_;
    std::shared_ptr<ORVCrashGuard> guard_;
    std::unique_ptr<ORVCrashReporting> front_;
    std::shared_ptr<ORVHangDetector> hangDetector_;
};

} // namespace orv
