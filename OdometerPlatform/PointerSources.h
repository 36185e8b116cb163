#pragma once
// The pointer, click and scroll sources behind the engine's interfaces.
// The pointer position comes from the X server on the raw-input listener's
// connection (asked a tick ahead at the fast cadence; at rest only after
// raw motion or once an answer is old); the click counters and scroll
// steps come from raw button presses, counted by
// one listener that runs for the life of the program (X has no running
// click counters of its own, so this is the system's counter here). The
// application's listener is pumped by the engine's tick, through the click
// counters' reader: the presses since the last tick are counted just before
// the tick reads the counters and drains the mailbox.
#include "OdometerPlatform/RawInputListener.h"
#include "OdometerSampling/Engine/EngineSources.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace stridelog {

class PointerButtonMonitor;
class TimeSource;
struct RawInput;

// Where the pointer was last read and when (uptime): the engine reads it
// on every tick, and a wheel step handled soon after takes that place
// rather than asking the server again. Safe from any thread.
class PointerSighting {
public:
    struct Seen {
        QPointF location;
        Duration at;
    };
    void record(QPointF location, Duration at);
    std::optional<Seen> last() const;

private:
    mutable std::mutex m_lock;
    std::optional<Seen> m_last;
};

// The application's pointer source: the pointer read over the raw-input
// listener's connection (a pumped one), which lets the engine ask for a
// reading ahead (prefetch) and find the answer waiting on its next tick,
// read together with the presses since the last tick: one write and one
// read per tick and no wait for the server. Without a question asked ahead
// (at rest, or one older than maxPrefetchAge) a reading is a round trip,
// and at rest the source then watches raw motion: while none comes, the
// pointer is where the last answer put it, and a resting tick costs one
// read of the socket and no question. A program that warps the pointer
// (xdotool, some remote-control tools) makes no raw motion, so an answer
// older than maxRestAnswerAge is asked again all the same: such a move is
// seen within that time. Asking ahead again (the engine is at its fast
// cadence) or cancelling ends the watch. A lost server ends the
// listener, and the reading starts it again as the click counters do, at
// most once per retry interval.
class PipelinedPointerLocationSource final : public PointerLocationSource {
public:
    static constexpr Duration maxPrefetchAge = Duration::milliseconds(200);
    static constexpr Duration maxRestAnswerAge = Duration::seconds(2);

    // On the monitor's pumped listener, read on the engine's thread.
    PipelinedPointerLocationSource(std::shared_ptr<PointerButtonMonitor> monitor,
        std::shared_ptr<const TimeSource> time, std::shared_ptr<PointerSighting> sighting = nullptr);
    // On a pumped listener of its own.
    PipelinedPointerLocationSource(QString displayName, std::shared_ptr<const TimeSource> time,
        std::shared_ptr<PointerSighting> sighting = nullptr, Duration retryInterval = Duration::seconds(5));
    ~PipelinedPointerLocationSource() override;
    PipelinedPointerLocationSource(const PipelinedPointerLocationSource&) = delete;
    PipelinedPointerLocationSource& operator=(const PipelinedPointerLocationSource&) = delete;

    std::optional<QPointF> currentLocation() override;
    void prefetch() override;
    void cancelPrefetch() override;

    // Whether raw motion is watched to answer readings at rest.
    bool isWatchingMotion() const { return m_watching.has_value(); }

private:
    void dropQuestion();
    void stopWatching();

    std::shared_ptr<PointerButtonMonitor> m_monitor;
    std::shared_ptr<const TimeSource> m_time;
    std::shared_ptr<PointerSighting> m_sighting;
    std::optional<RawInputListener::PointerQuestion> m_askedAhead;
    Duration m_askedAt;
    // While watching: the listener's connection the watch began on, and the
    // last answer read since.
    std::optional<uint64_t> m_watching;
    std::optional<QPointF> m_lastAnswer;
    Duration m_lastAnswerAt;
};

// Running mouse-down counters, wrapping like 32-bit system counters.
struct ClickCounters {
    std::atomic<uint32_t> left { 0 };
    std::atomic<uint32_t> right { 0 };
    std::atomic<uint32_t> other { 0 };
};

class CounterClickSource final : public ClickCountSource {
public:
    enum class Button { left, right, other };
    static constexpr std::array<Button, 3> allButtons { Button::left, Button::right, Button::other };
    // Must be safe to call from any thread.
    using Reader = std::function<uint32_t(Button)>;

    explicit CounterClickSource(Reader reader);
    // Reads the given counters.
    static CounterClickSource reading(std::shared_ptr<const ClickCounters> counters);
    // The application's form: reads the monitor's counters, starting its
    // listener again when it stopped (the server was gone), at most once per
    // retry interval, and pumping it first when it is pumped.
    static CounterClickSource reading(std::shared_ptr<PointerButtonMonitor> monitor);

    // Three reads, left, right, other, each widened without sign extension.
    ClickCounts counts() override;

private:
    Reader m_reader;
};

namespace ScrollEventMapping {
// Points one wheel step scrolls: about three lines of text, as common
// toolkits scroll per notch.
inline constexpr int64_t pointsPerStep = 40;
// The sample of one press of buttons 4-7 (up, down, left, right); nothing
// for any other button. Vertical steps go to `dy`, horizontal to `dx`.
std::optional<ScrollSample> sample(int button, Duration uptime, QPointF location);
} // namespace ScrollEventMapping

// The listener of raw button presses: click counters and scroll steps.
// Starts its thread on first need and again after the server came back,
// at most once per retry interval.
class PointerButtonMonitor : public std::enable_shared_from_this<PointerButtonMonitor> {
public:
    PointerButtonMonitor(QString displayName, std::shared_ptr<const TimeSource> time,
        Duration retryInterval = Duration::seconds(5));
    // On a listener shared with the key tap: the monitor handles and selects
    // its button presses, and starts it again when it stopped. A pumped
    // listener is read only while the engine samples, so on one the monitor
    // selects the presses only while a scroll sink is set (the engine's
    // scroll source is started exactly while it samples): the server keeps
    // nothing for us while counting is paused.
    PointerButtonMonitor(std::shared_ptr<RawInputListener> listener, std::shared_ptr<const TimeSource> time,
        Duration retryInterval = Duration::seconds(5));
    ~PointerButtonMonitor();

    // Whether the listener runs, starting it when it does not and the last
    // attempt is old enough.
    bool ensureRunning();
    bool isRunning() const;
    std::shared_ptr<const ClickCounters> counters() const { return m_counters; }
    // Counts the presses a pumped listener holds (on its pumping thread);
    // nothing for a listener with a thread of its own.
    void pump();

    // Where scroll samples go; none drops them.
    void setScrollSink(std::shared_ptr<InputMailbox> mailbox);
    // A wheel step takes the pointer's place from the sighting when it is
    // fresh enough, and asks the server only otherwise.
    void setPointerSighting(std::shared_ptr<const PointerSighting> sighting);

    // One classified press, as the listener thread hands it over.
    void handle(const RawInput& input);
    // The listener, for tests that feed events Xvfb cannot make.
    RawInputListener& listener() { return *m_listener; }

private:
    std::shared_ptr<const TimeSource> m_time;
    Duration m_retryInterval;
    std::shared_ptr<ClickCounters> m_counters;
    std::shared_ptr<RawInputListener> m_listener;
    mutable std::mutex m_lock;
    std::optional<Duration> m_lastStart;
    bool m_failureReported = false;
    std::shared_ptr<InputMailbox> m_mailbox;
    std::shared_ptr<const PointerSighting> m_sighting;
    // Listener thread only: the pointer position cached for scroll steps.
    std::optional<QPointF> m_lastPointer;
    std::optional<Duration> m_lastPointerAt;
};

// The engine's scroll source: posts one sample per wheel step while started.
// Starting fails (and the engine retries) while no listener can run.
class XInputScrollSource final : public ScrollEventSource {
public:
    explicit XInputScrollSource(std::shared_ptr<PointerButtonMonitor> monitor);
    void start(std::shared_ptr<InputMailbox> mailbox) override;
    void stop() override;

    bool isStarted() const;
    int64_t generation() const;

private:
    std::shared_ptr<PointerButtonMonitor> m_monitor;
    mutable std::mutex m_lock;
    bool m_isStarted = false;
    int64_t m_generation = 0;
};

} // namespace stridelog
