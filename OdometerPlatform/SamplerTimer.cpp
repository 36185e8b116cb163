#include "OdometerPlatform/SamplerTimer.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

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

struct SamplerTimer::Shared {
    std::mutex lock;
    QPointer<QObject> queue;
    QPointer<QTimer> timer; // lives on the queue's thread
    uint64_t serial = 0; // of the armed timer; 0 while unarmed
    uint64_t nextSerial = 0;
    std::function<void()> handler;
    int64_t timersMade = 0;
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

    std::lock_guard guard(m_shared->lock);
    m_shared->handler = std::move(handler);
    if (m_shared->timer && m_shared->queue == queue && m_shared->serial != 0) {
        // Same thread: retune the timer in place; the first fire comes one new
        // interval from now.
        onThreadOf(m_shared->timer, [timer = m_shared->timer, ms, type]() {
            if (!timer)
                return;
            timer->setTimerType(type);
            timer->start(ms);
        });
        return;
    }
    if (m_shared->timer) {
        QPointer<QTimer> old = m_shared->timer;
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
        auto* timer = new QTimer(owner);
        timer->setTimerType(type);
        QObject::connect(timer, &QTimer::timeout, timer, [weak, serial]() {
            std::function<void()> handler;
            if (std::shared_ptr<Shared> alive = weak.lock()) {
                std::lock_guard guard(alive->lock);
                if (alive->serial != serial)
                    return;
                handler = alive->handler;
            }
            if (handler)
                handler();
        });
        timer->start(ms);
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

void SamplerTimer::cancel()
{
    std::lock_guard guard(m_shared->lock);
    if (m_shared->serial == 0)
        return;
    m_shared->serial = 0;
    m_shared->handler = nullptr;
    QPointer<QTimer> timer = m_shared->timer;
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
