#pragma once
// Settable implementations of the engine's eight sources, so the engine and
// everything above it run without a display server, input devices, a real
// permission or a real timer. Each is safe to share between threads: its
// state sits behind one lock, and callbacks run after the lock is released.
#include "OdometerSampling/Engine/EngineSources.h"

#include <QPointer>

#include <mutex>
#include <vector>

namespace stridelog {

class FakeActivitySource final : public SystemActivitySource {
public:
    void start(std::function<void(ActivitySignal)> handler) override;
    void stop() override;
    bool isStarted() const;
    int64_t starts() const;
    int64_t stops() const;
    // Calls the stored handler on the caller's thread; nothing without one.
    void emit(ActivitySignal signal);

private:
    mutable std::mutex m_lock;
    std::function<void(ActivitySignal)> m_handler;
    int64_t m_starts = 0;
    int64_t m_stops = 0;
};

class FakeClickCounters final : public ClickCountSource {
public:
    explicit FakeClickCounters(ClickCounts counts = {})
        : m_counts(counts)
    {
    }
    ClickCounts counts() override;
    int64_t readCount() const;
    void set(ClickCounts counts);
    // Counters saturate rather than wrap past the 64-bit range.
    void add(int64_t left, int64_t right, int64_t other);

private:
    mutable std::mutex m_lock;
    ClickCounts m_counts;
    mutable std::mutex m_readsLock;
    int64_t m_reads = 0;
};

class FakeDisplays final : public DisplayEnumerator {
public:
    explicit FakeDisplays(const std::vector<OdometerDisplay>& displays = {})
        : m_map(displays)
    {
    }
    DisplayMap displayMap() override;
    int64_t calls() const;
    void set(const std::vector<OdometerDisplay>& displays);

private:
    mutable std::mutex m_lock;
    DisplayMap m_map;
    mutable std::mutex m_callsLock;
    int64_t m_calls = 0;
};

class FakeKeySource final : public KeyPressSource {
public:
    void start(std::shared_ptr<InputMailbox> mailbox, DisabledCallback onDisabled) override;
    void setEnabled(bool enabled) override;
    void stop() override;

    bool isStarted() const;
    bool isCounting() const;
    int64_t starts() const;
    int64_t stops() const;
    std::vector<bool> enableCalls() const;
    int64_t droppedModifiers() const;
    int64_t reEnables() const;
    std::optional<Duration> lastTimeoutAt() const;

    void failNextStart();
    // Whether a key press reached the mailbox.
    bool keyDown(bool isAutorepeat);
    void dropModifier();
    void simulateUserDisable();
    // A second timeout within 60 s of the last re-enable gives up.
    void simulateTimeout(Duration at);

private:
    mutable std::mutex m_lock;
    std::shared_ptr<InputMailbox> m_mailbox;
    DisabledCallback m_onDisabled;
    bool m_enabled = false;
    int64_t m_starts = 0;
    int64_t m_stops = 0;
    std::vector<bool> m_enableCalls;
    int64_t m_droppedModifiers = 0;
    int64_t m_reEnables = 0;
    std::optional<Duration> m_lastTimeoutAt;
    bool m_failNextStart = false;
};

class FakePermission final : public InputMonitoringPermission {
public:
    FakePermission(bool granted, bool requestAnswer, bool grantOnRequest)
        : m_granted(granted)
        , m_requestAnswer(requestAnswer)
        , m_grantOnRequest(grantOnRequest)
    {
    }
    bool preflight() override;
    // Answers `requestAnswer`, not `granted`.
    bool request() override;
    void setGranted(bool granted);
    int64_t preflights() const;
    int64_t requests() const;

private:
    mutable std::mutex m_lock;
    bool m_granted;
    bool m_requestAnswer;
    bool m_grantOnRequest;
    int64_t m_preflights = 0;
    int64_t m_requests = 0;
};

class FakePointer final : public PointerLocationSource {
public:
    explicit FakePointer(std::optional<QPointF> point = std::nullopt)
        : m_point(point)
    {
    }
    std::optional<QPointF> currentLocation() override;
    // Pipelining, like the application's source: a reading asked ahead
    // gives the point as it was when asked.
    void prefetch() override;
    void cancelPrefetch() override;
    void setPipelined(bool pipelined);
    int64_t prefetches() const;
    void set(std::optional<QPointF> point);
    // From the origin when no point is stored.
    void move(double dx, double dy);

private:
    mutable std::mutex m_lock;
    std::optional<QPointF> m_point;
    bool m_pipelined = false;
    std::optional<std::optional<QPointF>> m_askedAhead;
    int64_t m_prefetches = 0;
};

class FakeScrollSource final : public ScrollEventSource {
public:
    void start(std::shared_ptr<InputMailbox> mailbox) override;
    void stop() override;
    bool isStarted() const;
    int64_t starts() const;
    int64_t stops() const;
    void failNextStart();
    // Whether a mailbox received the sample.
    bool emit(int64_t dx, int64_t dy, Duration uptime, bool isMomentum, QPointF location);

private:
    mutable std::mutex m_lock;
    std::shared_ptr<InputMailbox> m_mailbox;
    int64_t m_starts = 0;
    int64_t m_stops = 0;
    bool m_failNextStart = false;
};

class FakeTickScheduler final : public TickScheduler {
public:
    struct Schedule {
        Duration interval;
        Duration leeway;
        friend bool operator==(const Schedule&, const Schedule&) = default;
    };

    void schedule(Duration interval, Duration leeway, QObject* queue, std::function<void()> handler) override;
    void cancel() override;

    std::optional<Schedule> current() const;
    std::vector<Schedule> history() const;
    int64_t cancels() const;
    bool isScheduled() const;
    // Runs the handler on the queue's thread and waits for it; the caller
    // must not be on that thread itself (unless the queue lives on the
    // caller's own thread, where it simply runs inline).
    bool fire();

private:
    mutable std::mutex m_lock;
    std::optional<Schedule> m_current;
    std::vector<Schedule> m_history;
    int64_t m_cancels = 0;
    QPointer<QObject> m_queue;
    std::function<void()> m_handler;
};

} // namespace stridelog
