#include "Stridelog/Widgets/WidgetTriggerFeed.h"

#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "OdometerSampling/Engine/OdometerEngine.h"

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

} // namespace

WidgetTriggerFeed::WidgetTriggerFeed(Targets targets)
    : Actor(QStringLiteral("widget-triggers"))
    , m_targets(std::move(targets))
{
    setObjectName(QStringLiteral("widgetTriggerFeed"));
}

WidgetTriggerFeed::WidgetTriggerFeed(
    std::shared_ptr<WidgetSnapshotSink> sink, std::shared_ptr<OdometerEngine> engine)
    : WidgetTriggerFeed(Targets {
        [sink]() { return sink->lastReloaded(); },
        [engine](Reason reason) { return askEngine(engine, reason); },
        nullptr,
    })
{
}

WidgetTriggerFeed::~WidgetTriggerFeed()
{
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
    }
    stop();
}

void WidgetTriggerFeed::send(const LiveSnapshot& snapshot)
{
    bool start = false;
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back(snapshot);
        while (m_queue.size() > capacity) {
            m_queue.pop_front();
            ++m_dropped;
        }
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

std::optional<LiveSnapshot> WidgetTriggerFeed::take()
{
    std::lock_guard lock(m_lock);
    if (m_queue.empty()) {
        m_draining = false;
        return std::nullopt;
    }
    LiveSnapshot snapshot = std::move(m_queue.front());
    m_queue.pop_front();
    return snapshot;
}

QCoro::Task<void> WidgetTriggerFeed::drain(WidgetTriggerFeed* feed)
{
    // Runs on the feed's thread; the feed's stop() ends the thread before
    // its members go. A call to an engine that stops fails with ActorStopped,
    // which ends the drain; a call still waiting when the feed's own thread
    // ends gets no answer at all and leaves this frame suspended, so the
    // owner stops the engine first.
    while (std::optional<LiveSnapshot> snapshot = feed->take()) {
        if (feed->m_targets.lastReloaded)
            if (const std::optional<WidgetSnapshot> shown = feed->m_targets.lastReloaded())
                feed->m_monitor.didWrite(*shown);
        const std::optional<WidgetTriggerMonitor::Trigger> trigger = feed->m_monitor.observe(*snapshot);
        if (feed->m_targets.compared)
            feed->m_targets.compared(*snapshot, trigger);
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
