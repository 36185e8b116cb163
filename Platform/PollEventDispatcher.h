#pragma once
// A small event dispatcher for a worker thread that wakes many times a
// second all day (the engine's tick): one poll() over an eventfd and the
// thread's socket notifiers, timers kept in a short list, posted events
// sent at the top of each turn. Qt's own dispatchers go through GLib's main
// context or a general timer list on every turn; on a thread with one or
// two timers and no sockets that work is most of what a wake-up costs.
//
// Install it on a QThread before the thread starts
// (QThread::setEventDispatcher); the thread owns it from then on. Timers
// fire no earlier than their interval and never catch up on missed
// intervals: a timer late by more than its interval fires once and is
// rescheduled from now. Every timer type is served precisely. Timer events
// go straight to their receiver's event(), past the application's event
// filters: install none that must see a worker thread's timers.
#include <QAbstractEventDispatcher>

#include <atomic>
#include <chrono>
#include <vector>

struct pollfd;

namespace stridelog {

class PollEventDispatcher final : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    explicit PollEventDispatcher(QObject* parent = nullptr);
    ~PollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    // Any thread.
    void wakeUp() override;
    void interrupt() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        int id = 0;
        qint64 interval = 0; // milliseconds
        Qt::TimerType type = Qt::CoarseTimer;
        QObject* object = nullptr;
        Clock::time_point deadline;
        bool inEvent = false; // its event is being sent (a nested loop skips it)
    };
    Timer* findTimer(int timerId);
    // Milliseconds until the nearest deadline (rounded up), -1 without timers.
    int nextTimeout(Clock::time_point now) const;
    int activateTimers();
    int activateSocketNotifiers(const std::vector<pollfd>& fds);

    const int m_wakeFd;
    std::atomic<bool> m_wakePending { false };
    std::atomic<bool> m_interrupted { false };
    std::vector<Timer> m_timers;
    std::vector<QSocketNotifier*> m_notifiers;
    // Reused every turn, so a turn allocates nothing once they have grown.
    std::vector<pollfd> m_pollFds;
    std::vector<int> m_due;
};

} // namespace stridelog
