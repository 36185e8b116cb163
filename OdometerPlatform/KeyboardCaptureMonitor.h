#pragma once
// Tells the engine's keyboard state machine what it cannot see by itself:
// that listening became possible after a request, that the grant did not
// come in time, and that secure input went on or off while counting runs.
// Polls on a main-thread timer, only in the two states that need it; the
// poll decisions are the keyboard watch's. Main thread only.
#include "ActivityModel/App/KeyboardPermission.h"
#include "OdometerSampling/Policies/KeyboardController.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace stridelog {

class InputMonitoringPermission;
class TimeSource;

class KeyboardCaptureMonitor {
public:
    // Takes each event to the engine; awaited one after the other.
    using Post = std::function<QCoro::Task<void>(KeyboardEvent)>;

    KeyboardCaptureMonitor(std::shared_ptr<InputMonitoringPermission> permission, Post post,
        std::shared_ptr<const TimeSource> time, std::function<bool()> secureInput = nullptr);
    ~KeyboardCaptureMonitor();
    KeyboardCaptureMonitor(const KeyboardCaptureMonitor&) = delete;
    KeyboardCaptureMonitor& operator=(const KeyboardCaptureMonitor&) = delete;

    // The keyboard state of each live snapshot.
    void update(KeyboardPermissionState state);
    // One poll, as the timer runs it.
    void tick();

    KeyboardPermissionState state() const { return m_state; }
    const KeyboardWatch& watch() const { return m_watch; }
    // The interval of the running timer; nothing without one.
    std::optional<Duration> interval() const { return m_interval; }
    // Timers made so far (the same state handed in again makes none).
    int timersMade() const { return m_timersMade; }

private:
    void rearmTimer();

    KeyboardWatch m_watch;
    std::shared_ptr<InputMonitoringPermission> m_permission;
    std::function<bool()> m_secureInput;
    std::shared_ptr<const TimeSource> m_time;
    Post m_post;
    KeyboardPermissionState m_state = KeyboardPermissionState::unavailable();
    QTimer* m_timer = nullptr;
    std::optional<Duration> m_interval;
    int m_timersMade = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace stridelog
