#pragma once
// The newest 100 breadcrumbs, redacted, kept in memory and mirrored to one
// JSON file per running process ("<process>-<pid>.json" in the storage
// root's "Breadcrumbs" folder), rewritten at most about every half second on
// the actor thread "com.orvoworks.core.breadcrumbs". The file survives a
// crash, so the next launch can attach the run's last steps to the crash.
#include "ORVCoreKit/Log/ORVBreadcrumb.h"
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "Platform/Async.h"

#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace orv {

class ORVBreadcrumbs {
public:
    static constexpr int kCapacity = 100;

    explicit ORVBreadcrumbs(ORVClock clock = systemClock(), double writeDelay = 0.5);
    ORVBreadcrumbs(const ORVBreadcrumbs&) = delete;
    ORVBreadcrumbs& operator=(const ORVBreadcrumbs&) = delete;

    // Guards the ring, the file and the pending flag.
    std::mutex& lock() const { return mutex_; }
    // The caller holds lock(), and calls scheduleWrite() after releasing it.
    void setFile(const QString& folder, const QString& process);
    static QString fileName(const QString& folder, const QString& process, qint64 pid);

    // Any thread: redacts message and values, applies the limits and adds
    // the breadcrumb; the oldest fall out beyond 100.
    void add(const QString& category, const QString& message, ORVBreadcrumbLevel level = ORVBreadcrumbLevel::info,
        const QMap<QString, QString>& data = {});
    // One write about writeDelay from now, unless one is pending already.
    void scheduleWrite();
    // A copy of the ring, oldest first, taken under lock().
    QList<ORVBreadcrumb> snapshot() const;
    // The ring as it is; the caller holds lock().
    const QList<ORVBreadcrumb>& itemsLocked() const { return items_; }
    // Empties the ring; the file then holds an empty array.
    void clear();
    // Deletes the file (at a normal exit); the ring in memory stays.
    void removeAll();

    std::optional<QString> file() const;
    // Number of file writes done so far (diagnostics and tests).
    int writeCount() const { return writes_.load(); }

private:
    void writeNow();

    ORVClock clock_;
    double writeDelay_;
    ORVRedactor redactor_;
    mutable std::mutex mutex_;
    QList<ORVBreadcrumb> items_;
    std::optional<QString> file_;
    bool writePending_ = false;
    std::atomic<int> writes_ { 0 };
    // Last, so it is destroyed first and no delayed write outlives the ring.
    stridelog::async::Actor queue_ { QStringLiteral("com.orvoworks.core.breadcrumbs") };
};

} // namespace orv
