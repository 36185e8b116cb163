/*
 * Keeps a poll timer in step with the keyboard state and turns what each poll finds into engine
 * events. update() passes a new state to the watch, and rearmTimer() then makes, keeps or removes
 * the timer to match the interval the watch asks for. tick() polls the watch, rearms and posts the
 * resulting events.
 */
#include "OdometerPlatform/KeyboardCaptureMonitor.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerPlatform/KeyCapture.h"
#include "OdometerSampling/Engine/EngineSources.h"

#include <QTimer>

#include <chrono>

namespace stridelog {

// Without a `secureInput` function the built-in check is used, which always answers false.
KeyboardCaptureMonitor::KeyboardCaptureMonitor(std::shared_ptr<InputMonitoringPermission> permission, Post post,
    std::shared_ptr<const TimeSource> time, std::function<bool()> secureInput)
    : m_permission(std::move(permission))
    , m_secureInput(secureInput ? std::move(secureInput) : std::function<bool()>(&SecureInputMonitor::isOn))
    , m_time(std::move(time))
    , m_post(std::move(post))
{
}

KeyboardCaptureMonitor::~KeyboardCaptureMonitor()
{
    *m_alive = false;
    delete m_timer;
}

void KeyboardCaptureMonitor::update(KeyboardPermissionState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The watch must learn the new state before rearmTimer() asks it for an interval.
    m_watch.observe(state);
    rearmTimer();
}

void KeyboardCaptureMonitor::rearmTimer()
{
    const std::optional<Duration> wanted = m_watch.interval(m_state);
    if (!wanted) {
        delete m_timer;
        m_timer = nullptr;
        m_interval.reset();
        return;
    }
    // tick() comes through here after every poll; keeping a timer whose interval still fits avoids
    // restarting its countdown each time.
    if (m_timer && m_interval == wanted)
        return;
    delete m_timer;
    m_interval = wanted;
    m_timer = new QTimer;
    ++m_timersMade;
    const double seconds = wanted->toSeconds();
    // Fractions of a millisecond are cut off: 0.25 s gives 250 ms, 0.0015 s gives 1 ms.
    const auto ms = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    // Qt sets no tolerance of our choosing: a coarse timer (5 % of the
    // interval) is the nearest to a fifth of it (README, key source).
    m_timer->setTimerType(Qt::CoarseTimer);
    std::weak_ptr<bool> alive = m_alive;
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, alive]() {
        if (alive.lock())
            tick();
    });
    m_timer->start(ms);
}

void KeyboardCaptureMonitor::tick()
{
    const KeyboardPermissionState state = m_state;
    const Duration now = m_time->uptime();
    // A missing permission object counts as not granted.
    std::vector<KeyboardEvent> events = m_watch.poll(
        state, now, [this] { return m_permission && m_permission->preflight(); }, [this] { return m_secureInput(); });
    rearmTimer();
    if (events.empty() || !m_post)
        return;
    // One task posts the events in order; the tick does not wait for it.
    [](Post post, std::vector<KeyboardEvent> events) -> QCoro::Task<void> {
        // Both parameters are taken by value and so live in the coroutine's own frame; they
        // outlast tick() when a post suspends.
        for (const KeyboardEvent& event : events)
            co_await post(event);
    }(m_post, std::move(events));
}

} // namespace stridelog
