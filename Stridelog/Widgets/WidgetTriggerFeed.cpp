#include "Stridelog/Widgets/WidgetTriggerFeed.h"

#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "OdometerSampling/Engine/OdometerEngine.h"

#include <QSocketNotifier>

#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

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
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    setObjectName(QStringLiteral("widgetTriggerFeed"));
    post([this] {
        runAsBatchThread();
        if (m_wakeFd < 0)
            return;
        // A send() before this point left the counter readable: the
        // notifier fires at once.
        m_wakeNotifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read);
        connect(m_wakeNotifier, &QSocketNotifier::activated, this, [this] {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
            consume();
        });
    });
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
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void WidgetTriggerFeed::stopping()
{
    delete std::exchange(m_wakeNotifier, nullptr);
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
    if (!start)
        return;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    } else {
        post([this] { consume(); });
    }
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

void WidgetTriggerFeed::consume()
{
    // Runs on the feed's thread; the feed's stop() ends the thread before
    // its members go. The comparison is a plain loop: only a trigger starts
    // a coroutine, for the engine's call, which carries on from there.
    while (take()) {
        const LiveSnapshot& snapshot = m_current;
        if (m_targets.lastReloaded) {
            // What the widgets show changes only with a reload: the same
            // record is not compared again.
            std::shared_ptr<const WidgetSnapshot> shown = m_targets.lastReloaded();
            if (shown && shown != m_shown)
                m_monitor.didWrite(*shown);
            m_shown = std::move(shown);
        }
        const std::optional<WidgetTriggerMonitor::Trigger> trigger = m_monitor.observe(snapshot);
        if (m_targets.compared)
            m_targets.compared(snapshot, trigger);
        if (!trigger || !m_targets.updateWidget)
            continue;
        ask(this, reasonOf(*trigger));
        return;
    }
}

QCoro::Task<void> WidgetTriggerFeed::ask(WidgetTriggerFeed* feed, Reason reason)
{
    // The next snapshot waits for this call. A call to an engine that stops
    // fails with ActorStopped, which ends the consumer; a call still waiting
    // when the feed's own thread ends gets no answer at all and leaves this
    // frame suspended, so the owner stops the engine first.
    try {
        QCoro::Task<void> asking = feed->m_targets.updateWidget(reason);
        co_await std::move(asking);
    } catch (const async::ActorStopped&) {
        co_return;
    } catch (...) {
        // The engine decides and reports its own failures; the next
        // snapshot is compared all the same.
    }
    feed->consume();
}

} // namespace stridelog
