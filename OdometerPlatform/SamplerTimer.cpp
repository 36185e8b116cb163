#include "OdometerPlatform/SamplerTimer.h"

#include <QBasicTimer>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>

namespace stridelog {

namespace {

// Qt timers count whole milliseconds; a zero interval would spin, so the
// shortest is 1 ms.
std::chrono::milliseconds timerMilliseconds(int64_t ns)
{
    const int64_t ms = ns / 1'000'000 + (ns % 1'000'000 ? 1 : 0);
    return std::chrono::milliseconds(std::clamp<int64_t>(ms, 1, std::numeric_limits<int>::max()));
}

// A leeway of at least 5 % of the interval lets Qt coalesce wake-ups.
Qt::TimerType timerType(int64_t intervalNs, int64_t leewayNs)
{
    return leewayNs * 20 >= intervalNs ? Qt::CoarseTimer : Qt::PreciseTimer;
}

} // namespace

namespace {

// The timer itself: a bare timer event on the engine's thread, with no
// signal in between. The handler is shared, not copied, so a fire
// allocates nothing.
class TickObject final : public QObject {
public:
    using Fire = std::function<void()>;
    TickObject(QObject* parent, Fire fire, SamplerTimer::WakeDescriptor wake)
        : QObject(parent)
        , m_fire(std::move(fire))
        , m_wakeDescriptor(std::move(wake))
    {
    }
    void start(std::chrono::milliseconds ms, Qt::TimerType type)
    {
        m_timer.start(static_cast<int>(ms.count()), type, this);
        m_resting = ms >= SamplerTimer::wakeFromInterval;
        watchWake();
    }
    void stop()
    {
        m_timer.stop();
        m_resting = false;
        watchWake();
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == m_timer.timerId()) {
            m_fire();
            // A wake taken since the last fire is given back now: at most
            // one early fire per interval, however busy the descriptor is.
            watchWake();
        } else {
            QObject::timerEvent(event);
        }
    }

private:
    // The notifier follows the descriptor (a new one after a reconnect) and
    // watches only at the long cadence. It is made, enabled and disabled
    // only when one of those changes, never on a fire that changes nothing.
    void watchWake()
    {
        const int fd = m_resting && m_wakeDescriptor ? m_wakeDescriptor() : -1;
        if (fd == m_wakeFd) {
            if (m_wake && !m_wake->isEnabled())
                m_wake->setEnabled(true);
            return;
        }
        if (m_wake) {
            // Possibly from inside its own signal (a wake that re-armed the
            // timer): it goes once that is over, silent meanwhile.
            m_wake->setEnabled(false);
            m_wake->disconnect(this);
            m_wake->deleteLater();
            m_wake = nullptr;
        }
        m_wakeFd = fd;
        if (fd < 0)
            return;
        QSocketNotifier* wake = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(wake, &QSocketNotifier::activated, this, [this, wake]() {
            // Off until the next fire: the tick reads what woke it, and
            // anything it leaves must not spin this loop.
            wake->setEnabled(false);
            m_fire();
        });
        m_wake = wake;
    }

    QBasicTimer m_timer;
    Fire m_fire;
    SamplerTimer::WakeDescriptor m_wakeDescriptor;
    QSocketNotifier* m_wake = nullptr;
    int m_wakeFd = -1;
    bool m_resting = false;
};

} // namespace

struct SamplerTimer::Shared {
    std::mutex lock;
    QPointer<QObject> queue;
    QPointer<TickObject> timer; // lives on the queue's thread
    uint64_t serial = 0; // of the armed timer; 0 while unarmed
    uint64_t nextSerial = 0;
    std::shared_ptr<const std::function<void()>> handler;
    int64_t timersMade = 0;
    SamplerTimer::WakeDescriptor wake;
};

SamplerTimer::SamplerTimer()
    : m_shared(std::make_shared<Shared>())
{
}

SamplerTimer::~SamplerTimer()
{
    cancel();
}

namespace {

// On the timer's own thread when possible, else queued there.
void onThreadOf(QObject* object, std::function<void()> work)
{
    if (!object)
        return;
    if (QThread::currentThread() == object->thread())
        work();
    else
        QMetaObject::invokeMethod(object, std::move(work), Qt::QueuedConnection);
}

} // namespace

void SamplerTimer::schedule(Duration interval, Duration leeway, QObject* queue, std::function<void()> handler)
{
    const int64_t intervalNs = interval.waitNanoseconds();
    const int64_t leewayNs = leeway.waitNanoseconds();
    const std::chrono::milliseconds ms = timerMilliseconds(intervalNs);
    const Qt::TimerType type = timerType(intervalNs, leewayNs);

    auto shared = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
    std::lock_guard guard(m_shared->lock);
    m_shared->handler = std::move(shared);
    if (m_shared->timer && m_shared->queue == queue && m_shared->serial != 0) {
        // Same thread: retune the timer in place; the first fire comes one new
        // interval from now.
        onThreadOf(m_shared->timer, [timer = m_shared->timer, ms, type]() {
            if (!timer)
                return;
            timer->start(ms, type);
        });
        return;
    }
    if (m_shared->timer) {
        QPointer<TickObject> old = m_shared->timer;
        onThreadOf(old, [old]() {
            if (old) {
                old->stop();
                old->deleteLater();
            }
        });
    }
    m_shared->queue = queue;
    m_shared->serial = ++m_shared->nextSerial;
    m_shared->timer = nullptr;
    ++m_shared->timersMade;
    if (!queue)
        return;
    const uint64_t serial = m_shared->serial;
    std::weak_ptr<Shared> weak = m_shared;
    // Runs on the queue's thread with the lock held.
    auto make = [weak, serial, ms, type](Shared& shared, QObject* owner) {
        auto* timer = new TickObject(owner, [weak, serial]() {
            std::shared_ptr<const std::function<void()>> handler;
            if (std::shared_ptr<Shared> alive = weak.lock()) {
                std::lock_guard guard(alive->lock);
                if (alive->serial != serial)
                    return;
                handler = alive->handler;
            }
            if (handler && *handler)
                (*handler)();
        }, shared.wake);
        timer->start(ms, type);
        shared.timer = timer;
    };
    if (QThread::currentThread() == queue->thread()) {
        make(*m_shared, queue);
        return;
    }
    QMetaObject::invokeMethod(
        queue,
        [weak, serial, make, owner = QPointer<QObject>(queue)]() {
            std::shared_ptr<Shared> shared = weak.lock();
            if (!shared || !owner)
                return;
            std::lock_guard guard(shared->lock);
            if (shared->serial == serial) // else cancelled or replaced before it was made
                make(*shared, owner);
        },
        Qt::QueuedConnection);
}

void SamplerTimer::setWake(WakeDescriptor descriptor)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->wake = std::move(descriptor);
}

void SamplerTimer::cancel()
{
    std::lock_guard guard(m_shared->lock);
    if (m_shared->serial == 0)
        return;
    m_shared->serial = 0;
    m_shared->handler = nullptr;
    QPointer<TickObject> timer = m_shared->timer;
    m_shared->timer = nullptr;
    m_shared->queue = nullptr;
    onThreadOf(timer, [timer]() {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    });
}

bool SamplerTimer::isArmed() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->serial != 0;
}

int64_t SamplerTimer::timersMade() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->timersMade;
}

} // namespace stridelog
