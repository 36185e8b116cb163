#include "Stridelog/Widgets/WidgetTriggerFeed.h"

#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "OdometerSampling/Engine/OdometerEngine.h"

#include <sched.h>

namespace stridelog {

namespace {

using Reason = WidgetReloadPolicy::Reason;

Reason reasonOf(WidgetTriggerMonitor::Trigger trigger)
{
    switch (trigger) {
    case WidgetTriggerMonitor::Trigger::landmarkCrossed:
        return Reason::landmarkCrossed;
    case WidgetTriggerMonitor::Trigger::extrapolationDrift:
        return Reason::extrapolationDrift;
    }
    return Reason::landmarkCrossed;
}

QCoro::Task<void> askEngine(std::shared_ptr<OdometerEngine> engine, Reason reason)
{
    auto run = [engine, reason]() -> QCoro::Task<void> {
        engine->updateWidget(reason);
        co_return;
    };
    QCoro::Task<void> calling = async::call(*engine, std::move(run));
    co_await std::move(calling);
}

// The consumer is background work of low urgency: the calling thread is
// made a batch thread, which the scheduler never lets preempt a running
// thread when it wakes. Without it each snapshot the main thread queues
// wakes the feed, which takes the processor from the main thread in the
// middle of its snapshot, and the main thread is put back on it afterwards:
// two switches of the main thread per snapshot instead of one.
void runAsBatchThread()
{
    sched_param parameters {};
    parameters.sched_priority = 0;
    sched_setscheduler(0, SCHED_BATCH, &parameters);
}

} // namespace

WidgetTriggerFeed::WidgetTriggerFeed(Targets targets)
    // Woken up to four times a second all day: the lean loop, not GLib's.
    : Actor(QStringLiteral("widget-triggers"), Loop::lean)
    , m_targets(std::move(targets))
{
    setObjectName(QStringLiteral("widgetTriggerFeed"));
    post(runAsBatchThread);
}

WidgetTriggerFeed::WidgetTriggerFeed(
    std::shared_ptr<WidgetSnapshotSink> sink, std::shared_ptr<OdometerEngine> engine)
    : WidgetTriggerFeed(Targets {
        [sink]() { return sink->lastReloadedShared(); },
        [engine](Reason reason) { return askEngine(engine, reason); },
        nullptr,
    })
{
}

WidgetTriggerFeed::~WidgetTriggerFeed()
{
    {
        std::lock_guard lock(m_lock);
        m_waiting = 0;
    }
    stop();
}

void WidgetTriggerFeed::send(const LiveSnapshot& snapshot)
{
    bool start = false;
    {
        std::lock_guard lock(m_lock);
        if (m_slots.size() < capacity)
            m_slots.resize(capacity);
        if (m_waiting == capacity) {
            // The oldest waiting one gives its place to the newest.
            m_first = (m_first + 1) % capacity;
            --m_waiting;
            ++m_dropped;
        }
        // Only the figures the comparison reads: the heat grids, the week,
        // the displays and the rest stay out of the copy.
        LiveSnapshot& slot = m_slots[(m_first + m_waiting) % capacity];
        slot.capturedAt = snapshot.capturedAt;
        slot.today = snapshot.today;
        slot.isMoving = snapshot.isMoving;
        slot.isPaused = snapshot.isPaused;
        ++m_waiting;
        if (!m_draining)
            start = m_draining = true;
    }
    if (start)
        post([this] { drain(this); });
}

int64_t WidgetTriggerFeed::dropped() const
{
    std::lock_guard lock(m_lock);
    return m_dropped;
}

bool WidgetTriggerFeed::take()
{
    std::lock_guard lock(m_lock);
    if (m_waiting == 0) {
        m_draining = false;
        return false;
    }
    // Swapped, not copied: the slot keeps the storage of the snapshot taken
    // before, for the next send to copy into.
    std::swap(m_current, m_slots[m_first]);
    m_first = (m_first + 1) % capacity;
    --m_waiting;
    return true;
}

QCoro::Task<void> WidgetTriggerFeed::drain(WidgetTriggerFeed* feed)
{
    // Runs on the feed's thread; the feed's stop() ends the thread before
    // its members go. A call to an engine that stops fails with ActorStopped,
    // which ends the drain; a call still waiting when the feed's own thread
    // ends gets no answer at all and leaves this frame suspended, so the
    // owner stops the engine first.
    while (feed->take()) {
        const LiveSnapshot& snapshot = feed->m_current;
        if (feed->m_targets.lastReloaded) {
            // What the widgets show changes only with a reload: the same
            // record is not compared again.
            std::shared_ptr<const WidgetSnapshot> shown = feed->m_targets.lastReloaded();
            if (shown && shown != feed->m_shown)
                feed->m_monitor.didWrite(*shown);
            feed->m_shown = std::move(shown);
        }
        const std::optional<WidgetTriggerMonitor::Trigger> trigger = feed->m_monitor.observe(snapshot);
        if (feed->m_targets.compared)
            feed->m_targets.compared(snapshot, trigger);
        if (!trigger || !feed->m_targets.updateWidget)
            continue;
        try {
            QCoro::Task<void> asking = feed->m_targets.updateWidget(reasonOf(*trigger));
            co_await std::move(asking);
        } catch (const async::ActorStopped&) {
            co_return;
        } catch (...) {
            // The engine decides and reports its own failures; the next
            // snapshot is compared all the same.
        }
    }
}

} // namespace stridelog
