#pragma once
// The one way into the clocks: the wall clock and a monotonic uptime that keeps
// counting while the machine sleeps. Everything that reads time takes a
// TimeSource, so tests and rendered scenes can fix or move time by hand.
#include "Platform/Duration.h"
#include "Platform/Instant.h"

#include <mutex>

namespace stridelog {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // The current wall-clock instant.
    virtual Instant now() const = 0;
    // Monotonic time; only the difference between two readings means anything.
    virtual Duration uptime() const = 0;
};

// The real clocks. uptime() counts from one base reading taken at the first
// uptime() call in the process (shared by every SystemTime), so the first
// reading is about zero and readings never decrease, across sleep included.
class SystemTime final : public TimeSource {
public:
    SystemTime() = default;
    Instant now() const override;
    Duration uptime() const override;
};

// Clocks set by hand, shared by reference (std::shared_ptr) and safe to use
// from any thread; they never move by themselves.
class FakeTime final : public TimeSource {
public:
    struct State {
        Instant now;
        Duration uptime;
    };

    FakeTime(Instant now, Duration uptime);

    Instant now() const override;
    Duration uptime() const override;
    // Both readings, taken together.
    State state() const;

    void setNow(Instant now);
    void setUptime(Duration uptime);
    // Moves both clocks by the same span at once (back when negative): the
    // instant by the span's seconds + attoseconds * 1e-18.
    void advance(Duration by);

private:
    mutable std::mutex mutex_;
    State state_;
};

} // namespace stridelog
