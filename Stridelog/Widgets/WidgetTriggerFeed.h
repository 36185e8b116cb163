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

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace stridelog {

class OdometerEngine;
class WidgetSnapshotSink;

class WidgetTriggerFeed final : public async::Actor {
    Q_OBJECT
public:
    static constexpr size_t capacity = 8;

    struct Targets {
        // The snapshot the widgets show now (last written and reloaded); any thread.
        std::function<std::optional<WidgetSnapshot>()> lastReloaded;
        // Asks the engine for a widget decision; awaited before the next snapshot.
        std::function<QCoro::Task<void>(WidgetReloadPolicy::Reason)> updateWidget;
        // Each snapshot compared, with what it raised; optional.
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

private:
    static QCoro::Task<void> drain(WidgetTriggerFeed* feed);
    std::optional<LiveSnapshot> take();

    const Targets m_targets;
    mutable std::mutex m_lock;
    std::deque<LiveSnapshot> m_queue;
    bool m_draining = false;
    int64_t m_dropped = 0;
    // The consumer's own; touched on the feed's thread only.
    WidgetTriggerMonitor m_monitor;
};

} // namespace stridelog
