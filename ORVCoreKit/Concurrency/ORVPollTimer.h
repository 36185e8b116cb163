#pragma once
// A repeating timer for the kit's background polls whose waits count the time
// the machine sleeps (CLOCK_BOOTTIME): after a night in suspend a daily or
// hourly refresh is due at once instead of a full interval later. It wakes on
// the runner's thread at least every `slack` seconds to look at the clock, so
// a due poll runs at most that late. The poll stops when the handle goes away.
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"

#include <functional>
#include <memory>

namespace orv {

class ORVPollTimer {
public:
    // Boot-time seconds: the clock the waits are measured on.
    using Clock = std::function<double()>;

    // First after `first` seconds, then every `interval` seconds. Without a
    // clock the waits are measured on CLOCK_BOOTTIME; tests hand in a clock
    // of their own and move it on as a suspend would.
    static std::unique_ptr<ORVPollTimer> start(const std::shared_ptr<ORVTaskRunner>& runner, double first, double interval, double slack,
        std::function<void()> fire, Clock clock = {});
    ~ORVPollTimer();
    ORVPollTimer(const ORVPollTimer&) = delete;
    ORVPollTimer& operator=(const ORVPollTimer&) = delete;

private:
    struct State;
    ORVPollTimer() = default;
    std::shared_ptr<State> state_;
};

// A background refresh: a runner thread of its own on which a task starts
// first after `first` seconds and then every `interval` (sleep counted).
// Going away ends the thread; a task still waiting on it never resumes.
class ORVRefreshLoop {
public:
    // `onStop` runs on the loop's thread when it stops (a network refresh
    // cancels its requests in flight there, so none stays suspended).
    ORVRefreshLoop(const QString& threadName, double first, double interval, double slack, std::function<QCoro::Task<>()> task,
        std::function<void()> onStop = {});
    ~ORVRefreshLoop();
    ORVRefreshLoop(const ORVRefreshLoop&) = delete;
    ORVRefreshLoop& operator=(const ORVRefreshLoop&) = delete;

private:
    std::shared_ptr<ORVTaskRunner> runner_;
    std::unique_ptr<ORVPollTimer> timer_;
};

} // namespace orv
