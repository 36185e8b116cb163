#pragma once
// What the kit offers for crashes found from earlier runs: it gathers the
// pending crash records, the crash-loop hold and matching system crash
// reports into a collection, builds one crash report from it, sends that
// report straight to the service or queues it silently when the user agreed
// to automatic sending, records the user's decisions (sent, dismissed),
// switches that consent and carries out the recovery chosen after a crash
// loop. Every change of records goes through the crash guard's locked update.
#include "ORVCoreKit/Crash/ORVCrashGuard.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace orv {

class ORVCoreContext;

struct ORVCrashCollection {
    QList<ORVCrashRecord> records; // pending, oldest crash first
    std::optional<QPair<QString, ORVCrashGuardState::Hold>> hold;
    QMap<QString, QString> systemReports; // report file name -> redacted text
    bool operator==(const ORVCrashCollection&) const = default;

    bool isEmpty() const { return records.isEmpty() && !hold; }
    // The held process, else the last record's, else "app".
    QString process() const;
};

struct ORVCrashRecovery {
    enum class Kind { option, tryAgain, stayStopped };
    Kind kind = Kind::stayStopped;
    QString option; // the recovery option's id, for Kind::option
    bool operator==(const ORVCrashRecovery&) const = default;
    static ORVCrashRecovery withOption(const QString& id) { return { Kind::option, id }; }
    static ORVCrashRecovery tryAgain() { return { Kind::tryAgain, {} }; }
    static ORVCrashRecovery stayStopped() { return { Kind::stayStopped, {} }; }
};

class ORVCrashReporting : public QObject {
    Q_OBJECT
public:
    static constexpr double kFirstScanLookback = 86'400;
    static constexpr double kScanOverlap = 900;
    static constexpr double kYoungCrash = 30;
    static constexpr double kScanPause = 1;
    static constexpr double kCollectLimit = 10;
    static constexpr qsizetype kSystemReportBytes = 409'600;
    static constexpr qsizetype kAttachedRecords = 5;
    static constexpr qsizetype kMaxAttachments = 20;
    static constexpr qsizetype kMaxNoteCharacters = 5'000;
    static constexpr double kSendTimeout = 60;

    // Pauses a collection between two scans (a monotonic one-second timer
    // by default); tests move a clock instead.
    using Pause = std::function<QCoro::Task<>(double seconds)>;
    // Starts another process of the product and brings it forward.
    using Launcher = std::function<void(const ORVProcess&)>;

    ORVCrashReporting(std::shared_ptr<ORVCrashGuard> crashGuard, ORVCoreContext& core, QObject* parent = nullptr);

    ORVCrashGuard& crashGuard() const { return *crashGuard_; }
    ORVCrashGuard::LaunchDecision launchDecision() const { return launchDecision_; }
    void setLaunchDecision(ORVCrashGuard::LaunchDecision decision) { launchDecision_ = decision; }

    QCoro::Task<ORVCrashCollection> collect(double limit);
    // One pass: scan, attach, refresh pending and texts; true when the
    // collection should wait for a system report still being written.
    bool refreshPending(Instant since, const QSet<QString>& guarded, QMap<QString, QString>& texts, QList<ORVCrashRecord>& pending);
    ORVReport makeReport(const ORVCrashCollection& collection, bool includeLogs, const std::optional<QString>& note = std::nullopt,
        const std::optional<QString>& email = std::nullopt) const;
    // Fails with ORVTransportError; marks the records sent on success.
    QCoro::Task<ORVReportReceipt> send(ORVReport report, QList<ORVCrashRecord> records);
    void dismiss(const QList<ORVCrashRecord>& records);
    QCoro::Task<> sendPendingSilently();

    bool sendsAutomatically() const;
    void setSendsAutomatically(bool automatic);
    const QList<ORVProcess>& processes() const;
    // The configured recovery choices after a crash loop, in order.
    QList<ORVCrashRecoveryOption> recoveryOptions() const;
    // The application bundle the kit describes in its reports.
    const ORVBundle& hostBundle() const;

    void applyRecovery(const ORVCrashRecovery& recovery, const QString& process);
    void recover(const QString& process);
    QList<ORVCrashRecord> pendingRecords() const;
    std::optional<QString> takeRecovery();
    static QString crashesFoundNotification() { return QStringLiteral("ORVCrashReportingCrashesFound"); }

    // Seams: the system report folder, the pause between scans, the launcher.
    void setSystemReportFolder(const QString& folder) { reportFolder_ = folder; }
    QString systemReportFolder() const { return reportFolder_; }
    void setPause(Pause pause) { pause_ = std::move(pause); }
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

private:
    std::optional<Instant> scanMark() const;
    void storeScanMark(Instant start) const;

    std::shared_ptr<ORVCrashGuard> crashGuard_;
    ORVCrashGuard::LaunchDecision launchDecision_ = ORVCrashGuard::LaunchDecision::proceed;
    ORVCoreContext& core_;
    QString reportFolder_;
    Pause pause_;
    Launcher launcher_;
};

} // namespace orv
