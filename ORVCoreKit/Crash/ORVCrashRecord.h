#pragma once
// The kit's durable account of one crash of one guarded process, the crash
// guard's state per process (with the crash-loop hold) and the crash-loop
// rules. Records live in "CrashGuard/crashes.json" until they age out; their
// status only moves forward (pending -> sent or dismissed).
#include "ORVCoreKit/Log/ORVBreadcrumb.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVCrashRecord {
    // Wire values "signal", "exception", "system_report", "unclean_exit".
    enum class Evidence { signal, exception, systemReport, uncleanExit };
    // Wire values "pending", "sent", "dismissed".
    enum class Status { pending, sent, dismissed };

    QString id;
    QString process;
    qint32 pid = 0;
    Instant started;
    Instant detected;
    std::optional<Instant> crashedAt;
    QString version;
    QString build;
    bool startup = false;
    Evidence evidence = Evidence::uncleanExit;
    std::optional<qint32> signal;
    std::optional<QString> exceptionName;
    std::optional<QString> exceptionReason;
    std::optional<ORVReport::Stack> stack;
    std::optional<QList<ORVReport::Image>> images;
    std::optional<QString> handlerLog;
    std::optional<QList<ORVBreadcrumb>> breadcrumbs;
    std::optional<QString> systemReport;
    Status status = Status::pending;
    std::optional<QString> reportID;
    std::optional<bool> countedInUsage;

    bool operator==(const ORVCrashRecord&) const = default;

    // The signal's name ("SIGSEGV") for the fatal signals the handler
    // records, else "signal N"; nothing without a signal.
    std::optional<QString> signalDescription() const;
    ORVReport::Crash::Occurrence occurrence() const;
    // Confirmed, not dismissed and not counted yet.
    bool needsUsageCount() const;
    // More than an unclean exit is known, or a system report is attached.
    bool isConfirmed() const;
    // crashedAt, else detected.
    Instant crashTime() const { return crashedAt.value_or(detected); }

    nlohmann::json toJSON() const;
    static ORVCrashRecord fromJSON(const nlohmann::json& value, const std::string& path = {}); // throws ORVDecodingError

    // The records file's array; a document that is not an array of records
    // reads as empty.
    static nlohmann::json listJSON(const QList<ORVCrashRecord>& records);
    static QList<ORVCrashRecord> listFrom(const std::optional<nlohmann::json>& document);
};

QString rawValue(ORVCrashRecord::Evidence evidence);
QString rawValue(ORVCrashRecord::Status status);

struct ORVCrashGuardState {
    struct Hold {
        Instant since;
        QString version;
        QString build;
        qint64 crashes = 0;
        std::optional<Instant> reporterOpenedAt;
        bool operator==(const Hold&) const = default;
    };

    std::optional<Instant> lastStable;
    std::optional<Instant> loopResetAt;
    std::optional<Hold> hold;

    bool operator==(const ORVCrashGuardState&) const = default;

    nlohmann::json toJSON() const;
    static ORVCrashGuardState fromJSON(const nlohmann::json& value); // throws ORVDecodingError
    // A missing or undecodable document gives the empty state.
    static ORVCrashGuardState from(const std::optional<nlohmann::json>& document);
};

namespace ORVCrashLoopPolicy {

inline constexpr double holdLifetime = 21'600;          // seconds a hold lasts for its build
inline constexpr double reporterReopenInterval = 600;   // seconds between automatic reporter openings (not "app")
inline constexpr double recordLifetime = 2'592'000;     // records detected this long ago are dropped
inline constexpr qsizetype maxRecords = 50;

// The hold stays while the launching build is the held one and less than
// holdLifetime has passed since it began (a clock set back keeps it too).
bool holdApplies(const ORVCrashGuardState::Hold& hold, const QString& build, Instant now);
// The start-up crashes of this process and build detected after the latest
// of the last stable mark, the last hold release and now minus the window.
QList<ORVCrashRecord> recentStartupCrashes(const QList<ORVCrashRecord>& records, const ORVProcess& process, const QString& build,
    const ORVCrashGuardState& state, Instant now);
bool isLooping(const QList<ORVCrashRecord>& records, const ORVProcess& process, const QString& build, const ORVCrashGuardState& state,
    Instant now);

} // namespace ORVCrashLoopPolicy

} // namespace orv
