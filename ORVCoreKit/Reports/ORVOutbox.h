#pragma once
// The kit's store-and-forward queue of reports. enqueue() writes one JSON
// entry file into the storage root's "Outbox" folder (named by creation
// second and id, so names sort oldest first) and keeps at most the 50 newest.
// A drain walks the entries oldest first and posts each due one to
// "/v1/reports": a receipt or a refusal deletes the entry; a busy or
// unreachable service stamps it with the time of its next attempt and ends
// the drain. Entries older than 14 days, or whose kind consent no longer
// allows, are deleted unsent. Never two drains (so never two sends) at once.
//
// Drains run as tasks on the kit's task runner: after every enqueue, from a
// timer (20 s after start(), then every 600 s) and when asked.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace orv {

class ORVLog;

// When the drain timer fires: first after firstDrain seconds, then every
// interval seconds.
struct ORVOutboxTiming {
    double firstDrain = 20;
    double interval = 600;
};

class ORVOutbox : public std::enable_shared_from_this<ORVOutbox> {
public:
    static constexpr int kMaxEntries = 50;
    static constexpr double kMaxAge = 1'209'600; // 14 days
    static constexpr double kRequestTimeout = 30;

    struct Entry {
        QUuid id;
        Instant created;
        qint64 attempts = 0;
        std::optional<Instant> notBefore;
        ORVReport report;
        bool operator==(const Entry&) const = default;

        nlohmann::json toJSON() const;
        static Entry fromJSON(const nlohmann::json& value); // throws ORVDecodingError
        // "<unix seconds>-<lower-case id>.json"
        QString fileName() const;
    };

    // The current transport, or nothing once the kit is gone.
    using TransportProvider = std::function<std::optional<ORVTransport>()>;
    // Whether consent still allows sending a report of this kind.
    using Allowance = std::function<bool(ORVReportKind)>;


    static std::shared_ptr<ORVOutbox> create(QString folder, TransportProvider transport, Allowance allowed, std::shared_ptr<ORVLog> log,
        std::shared_ptr<ORVTaskRunner> runner, ORVClock clock = systemClock(), std::function<double()> jitter = {}, ORVOutboxTiming timing = ORVOutboxTiming());

    QString folder() const { return folder_; }

    // Writes the entry file (0600, atomically), trims to 50 and starts a
    // drain; never reports anything to the caller.
    void enqueue(const ORVReport& report);
    // Deletes every readable entry of these kinds (unreadable files stay).
    void remove(const std::set<ORVReportKind>& kinds);
    // Starts the drain timer.
    void start();
    // Stops the drain timer; entries stay for the next start.
    void stop();
    bool isStarted() const;
    // One pass over the entries; returns at once when another drain runs.
    QCoro::Task<> drain();
    bool isDraining() const;
    // Starts a drain as a task on the task runner; returns at once.
    void requestDrain();
    // The number of entry files.
    int pendingCount() const;
    // Entry files in entry order (full paths).
    QStringList entryFiles() const;

private:
    ORVOutbox() = default;
    void trim();
    static QCoro::Task<> drainHolding(std::shared_ptr<ORVOutbox> outbox);
    void write(const QString& path, const Entry& entry) const;

    QString folder_;
    TransportProvider transport_;
    Allowance allowed_;
    std::shared_ptr<ORVLog> log_;
    std::shared_ptr<ORVTaskRunner> runner_;
    ORVClock clock_;
    std::function<double()> jitter_;
    ORVOutboxTiming timing_;
    mutable std::mutex mutex_; // guards draining_ and timer_
    bool draining_ = false;
    std::unique_ptr<ORVTaskRunner::Timer> timer_;
};

} // namespace orv
