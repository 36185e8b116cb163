#pragma once
// The two time-driven wrappers around the keyboard permission reducer.
// KeyboardController lives in the engine: it polls the permission while a
// request is pending, gives the request up after a timeout, re-checks while
// counting and reports secure input only once it has lasted a while.
// KeyboardWatch runs on the main thread and produces the events the
// interface posts to the engine. Both take monotonic uptime and the
// permission check as a function.
#include "ActivityModel/App/KeyboardPermission.h"
#include "Platform/Duration.h"

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class KeyboardController {
public:
    struct Timing {
        Duration pollInterval;
        Duration pollTimeout;
        Duration checkInterval;
        Duration secureInputDelay;

        static constexpr Timing standard()
        {
            return { Duration::seconds(2), Duration::seconds(120), Duration::seconds(60), Duration::seconds(10) };
        }
        friend constexpr bool operator==(const Timing&, const Timing&) = default;
    };

    KeyboardController(KeyboardPermissionState state, Timing timing)
        : m_state(state)
        , m_timing(timing)
    {
    }

    // Every event that reaches the engine; returns the reducer's effects.
    std::vector<KeyboardEffect> handle(KeyboardEvent event, Duration now);
    // On every sampling tick with a key-press source; `preflight` answers
    // whether listen access is granted.
    std::vector<KeyboardEffect> tick(Duration now, const std::function<bool()>& preflight);

    KeyboardPermissionState state() const { return m_state; }
    const Timing& timing() const { return m_timing; }
    std::optional<Duration> requestedAt() const { return m_requestedAt; }
    std::optional<Duration> lastPoll() const { return m_lastPoll; }
    std::optional<Duration> lastCheck() const { return m_lastCheck; }
    std::optional<Duration> secureSince() const { return m_secureSince; }

    friend bool operator==(const KeyboardController&, const KeyboardController&) = default;

private:
    // Runs the reducer and keeps the four times in step with the change.
    std::vector<KeyboardEffect> step(KeyboardEvent event, Duration now);

    KeyboardPermissionState m_state;
    Timing m_timing;
    std::optional<Duration> m_requestedAt;
    std::optional<Duration> m_lastPoll;
    std::optional<Duration> m_lastCheck;
    std::optional<Duration> m_secureSince;
};

class KeyboardWatch {
public:
    struct Timing {
        Duration grantPollInterval;
        Duration grantPollWindow;
        Duration secureInputInterval;

        static constexpr Timing standard()
        {
            return { Duration::seconds(2), Duration::seconds(120), Duration::seconds(10) };
        }
        friend constexpr bool operator==(const Timing&, const Timing&) = default;
    };

    explicit KeyboardWatch(Timing timing = Timing::standard())
        : m_timing(timing)
    {
    }

    // The timer interval wanted for a state; none means no timer.
    std::optional<Duration> interval(KeyboardPermissionState state) const;
    // The events to post, in order.
    std::vector<KeyboardEvent> poll(KeyboardPermissionState state, Duration now,
        const std::function<bool()>& preflight, const std::function<bool()>& secureInput);
    // Keeps the records consistent with a state change without polling.
    void observe(KeyboardPermissionState state);

    const Timing& timing() const { return m_timing; }
    std::optional<Duration> requestingSince() const { return m_requestingSince; }
    bool grantWindowClosed() const { return m_grantWindowClosed; }
    std::optional<bool> postedSecureInput() const { return m_postedSecureInput; }

    friend bool operator==(const KeyboardWatch&, const KeyboardWatch&) = default;

private:
    Timing m_timing;
    std::optional<Duration> m_requestingSince;
    bool m_grantWindowClosed = false;
    std::optional<bool> m_postedSecureInput;
};

} // namespace stridelog
