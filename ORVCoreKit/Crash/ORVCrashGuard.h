#pragma once
// Watches the launches of the product's processes. Every launch of a guarded
// process writes a small session file ("CrashGuard/<id>-<pid>.session"); a
// normal exit deletes it again. At the next launch a session whose process
// is gone proves that the run ended without exiting: the guard turns it,
// with the signal handler's log of that run and its breadcrumbs, into a
// crash record. When one build keeps dying during start-up the guard holds
// the launch: the facade then stops its launch sequence early and presents
// the pending crashes. Every file operation fails quietly; updates shared
// with the product's other processes run under the storage lock.
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"

#include <QList>
#include <QPair>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orv {

class ORVBreadcrumbs;
class ORVLog;
class ORVStorage;

class ORVCrashGuard {
public:
    enum class LaunchDecision { proceed, hold };

    struct Session {
        qint32 pid = 0;
        Instant started;
        QString version;
        QString build;
        bool stable = false;
        bool operator==(const Session&) const = default;
        nlohmann::json toJSON() const;
        static Session fromJSON(const nlohmann::json& value); // throws ORVDecodingError
    };

    struct Settings {
        std::optional<Instant> lastSystemReportScan;
        nlohmann::json toJSON() const;
        static Settings from(const std::optional<nlohmann::json>& document);
    };

    struct LaunchResult {
        LaunchDecision decision = LaunchDecision::proceed;
        bool previousRunUnclean = false;
    };

    ORVCrashGuard(std::shared_ptr<ORVStorage> storage, QList<ORVProcess> processes, ORVProcess process, ORVCrashReportingOptions options,
        std::shared_ptr<ORVLog> log, ORVBundle bundle, ORVClock clock = systemClock());
    ~ORVCrashGuard();
    ORVCrashGuard(const ORVCrashGuard&) = delete;
    ORVCrashGuard& operator=(const ORVCrashGuard&) = delete;

    const QList<ORVProcess>& processes() const { return processes_; }
    const ORVProcess& process() const { return process_; }
    const ORVCrashReportingOptions& options() const { return options_; }
    ORVStorage& storage() const { return *storage_; }
    const ORVClock& clock() const { return clock_; }

    // Once per launch, on the thread that starts the kit.
    LaunchResult checkLaunch(const std::shared_ptr<ORVBreadcrumbs>& breadcrumbs);
    // The locked part of the check.
    LaunchResult evaluateLaunch(Instant now, const QString& version, const QString& build);
    // Turns the dead sessions of one process into records; true when it added one.
    bool collectSessions(const QString& processID, QList<ORVCrashRecord>& records, Instant now);
    QList<QPair<QString, Session>> sessions(const QString& processID) const;
    bool isAlive(const Session& session) const;
    static QList<ORVCrashRecord> prune(const QList<ORVCrashRecord>& records, Instant now);

    // Writes the session file, arms the handlers and schedules the stable mark.
    void startSession(const QString& version, const QString& build, const std::shared_ptr<ORVBreadcrumbs>& breadcrumbs);
    void markStable(const QString& sessionFile);

    bool collectAllSessions();
    void updateRecords(const std::function<void(QList<ORVCrashRecord>&)>& body);
    QList<ORVCrashRecord> records() const;
    std::optional<ORVCrashGuardState::Hold> hold(const QString& processID) const;
    ORVCrashGuardState state(const QString& processID) const;
    // Releases the hold of a process; later launches count only start-up
    // crashes detected after now.
    void updateState(const QString& processID);
    bool claimReporterOpening();
    void saveRecovery(const QString& option, const QString& processID);
    std::optional<QString> takeRecovery();

    // A helper program named `name` beside the program or in a "helpers"
    // folder of it or of up to four enclosing folders.
    static std::optional<QString> helperAppPath(const QString& name, const QString& programFolder);
    void openReporterHelper(const QString& name, bool held);

    // Files of this guard.
    QString sessionPath(const QString& processID, qint64 pid) const;
    QString statePath(const QString& processID) const;
    static QString recordID(const QString& processID, qint32 pid, Instant started);

    // Process-wide: what the exit hook and the exception hook use.
    static void exitHook();
    static void uncaughtExceptionHandler();

private:
    QList<ORVCrashRecord> readRecords() const;
    void writeRecords(const QList<ORVCrashRecord>& records) const;
    void writeState(const QString& processID, const ORVCrashGuardState& state) const;
    void scheduleStableMark(const QString& sessionFile);

    std::shared_ptr<ORVStorage> storage_;
    QList<ORVProcess> processes_;
    ORVProcess process_;
    ORVCrashReportingOptions options_;
    std::shared_ptr<ORVLog> log_;
    ORVBundle bundle_;
    ORVClock clock_;

    std::mutex stableMutex_;
    std::condition_variable stableWake_;
    bool stopping_ = false;
    std::thread stableThread_;
};

} // namespace orv
