#pragma once
// Watches whether the desktop widgets have fallen behind the live figures:
// every live snapshot that reaches the main thread is queued here (the newest
// 8 unread ones are kept, the oldest dropped) and compared, on a thread of the
// feed's own, with the snapshot the widgets show now; a landmark crossed, or
// an extrapolation that drifted too far, asks the engine for a widget
// decision. The comparison waits for each engine call before it takes the
// next snapshot.
//
// send() runs on the main thread and never waits; everything else runs on the
// feed's thread. Destroying the feed drops what is queued and ends its thread;
// destroy it after the engine has stopped, so that a call it is waiting on has
// been answered while its thread still runs.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "Platform/Async.h"
#include "StridelogFeatures/Widgets/WidgetTriggerMonitor.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace stridelog {

class OdometerEngine;
class WidgetSnapshotSink;

class WidgetTriggerFeed final : public async::Actor {
    Q_OBJECT
public:
    static constexpr size_t capacity = 8;

    struct Targets {
        // The snapshot the widgets show now (last written and reloaded), or
        // nothing; any thread. The same pointer until the next reload.
        std::function<std::shared_ptr<const WidgetSnapshot>()> lastReloaded;
        // Asks the engine for a widget decision; awaited before the next snapshot.
        std::function<QCoro::Task<void>(WidgetReloadPolicy::Reason)> updateWidget;
        // Each snapshot compared, with what it raised; optional. The snapshot
        // carries what the comparison reads (capture time, today's totals,
        // the moving and paused flags), nothing else.
        std::function<void(const LiveSnapshot&, std::optional<WidgetTriggerMonitor::Trigger>)> compared;
    };

    explicit WidgetTriggerFeed(Targets targets);
    // The application's sink and engine.
    WidgetTriggerFeed(std::shared_ptr<WidgetSnapshotSink> sink, std::shared_ptr<OdometerEngine> engine);
    ~WidgetTriggerFeed() override;

    // Main thread; never waits.
    void send(const LiveSnapshot& snapshot);

    // Snapshots dropped unread because newer ones filled the queue.
    int64_t dropped() const;

protected:
    void stopping() override;

private:
    // Feed's thread: compares the waiting snapshots in order, until none
    // waits or one raises a trigger (then ask() carries on after the call).
    void consume();
    static QCoro::Task<void> ask(WidgetTriggerFeed* feed, WidgetReloadPolicy::Reason reason);
    // The oldest waiting snapshot into m_current; false when none waits.
    bool take();

    const Targets m_targets;
    // Written by send() to wake the feed's thread, read by a notifier there:
    // a posted function would allocate an event and the function for every
    // snapshot. -1 when the system gave no counter (send() posts then).
    const int m_wakeFd;
    QSocketNotifier* m_wakeNotifier = nullptr; // the feed's thread's own
    mutable std::mutex m_lock;
    // The waiting snapshots: a ring of slots that keep their storage from
    // one snapshot to the next, so a send copies into memory it already has.
    std::vector<LiveSnapshot> m_slots;
    size_t m_first = 0;
    size_t m_waiting = 0;
    bool m_draining = false;
    int64_t m_dropped = 0;
    // The consumer's own; touched on the feed's thread only.
    LiveSnapshot m_current;
    std::shared_ptr<const WidgetSnapshot> m_shown;
    WidgetTriggerMonitor m_monitor;
};

} // namespace stridelog
