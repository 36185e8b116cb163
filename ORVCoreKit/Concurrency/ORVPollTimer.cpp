/*
 * Fires a callback at intervals by waking often and comparing a clock with the due time, instead
 * of trusting one long wait. start() posts the first arm() to the runner; from then on each wake
 * runs check(), which may fire and then arms again. ORVRefreshLoop pairs such a timer with a
 * runner thread of its own.
 */
#include "ORVCoreKit/Concurrency/ORVPollTimer.h"

#include "Platform/Instant.h"

#include <algorithm>
#include <atomic>

namespace orv {

struct ORVPollTimer::State : std::enable_shared_from_this<State> {
    std::weak_ptr<ORVTaskRunner> runner;
    double interval = 0;
    double slack = 30;
    double due = 0; // boot-time seconds
    std::function<void()> fire;
    Clock clock;
    std::atomic<bool> stopped { false };
    std::unique_ptr<ORVTaskRunner::Timer> wake;

    void arm()
    {
        auto r = runner.lock();
        if (!r || stopped.load())
            return;
        // With 3600 s left and a slack of 30, this waits 30 s and looks again; with 12 s left it
        // waits 12.
        const double wait = std::clamp(due - clock(), 0.0, slack);
        // The state owns the wake handle, so a strong capture here could keep the state alive
        // through its own callback.
        std::weak_ptr<State> weak = weak_from_this();
        wake = r->schedule(wait, std::nullopt, [weak] {
            if (auto self = weak.lock())
                self->check();
        });
    }

    void check()
    {
        if (stopped.load())
            return;
        const double now = clock();
        if (now >= due) {
            // Counted from now, not from the old due time, so missed intervals collapse into one
            // call: interval 3600, due at 3600 and checked at 28810 fires once, next at 32410.
            due = now + interval;
            fire();
        }
        arm();
    }
};

std::unique_ptr<ORVPollTimer> ORVPollTimer::start(const std::shared_ptr<ORVTaskRunner>& runner, double first, double interval, double slack,
    std::function<void()> fire, Clock clock)
{
    std::unique_ptr<ORVPollTimer> timer(new ORVPollTimer);
    timer->state_ = std::make_shared<State>();
    State& s = *timer->state_;
    s.runner = runner;
    s.interval = std::max(interval, 0.001);
    s.slack = std::max(slack, 0.001);
    s.clock = clock ? std::move(clock) : Clock(&stridelog::monotonicUptime);
    s.due = s.clock() + std::max(first, 0.0);
    s.fire = std::move(fire);
    std::weak_ptr<State> weak = timer->state_;
    // Armed on the runner's thread, where every later wake happens too.
    runner->post([weak] {
        if (auto self = weak.lock())
            self->arm();
    });
    return timer;
}

ORVPollTimer::~ORVPollTimer()
{
    if (!state_)
        return;
    // Set before the post below, so a check that starts in the meantime returns without firing.
    state_->stopped.store(true);
    // The wake handle belongs to the runner's thread; let it go there.
    if (auto runner = state_->runner.lock())
        runner->post([state = std::move(state_)] { state->wake.reset(); });
}

ORVRefreshLoop::ORVRefreshLoop(const QString& threadName, double first, double interval, double slack, std::function<QCoro::Task<>()> task,
    std::function<void()> onStop)
    : runner_(ORVTaskRunner::background(threadName))
{
    if (onStop)
        runner_->addStopHook(std::move(onStop));
    ORVTaskRunner* runner = runner_.get();
    // The raw pointer keeps the timer's state from owning the runner. Nothing here waits for an
    // earlier run of the task to finish.
    timer_ = ORVPollTimer::start(runner_, first, interval, slack, [runner, task = std::move(task)] { runner->spawn(task); });
}

ORVRefreshLoop::~ORVRefreshLoop()
{
    // The timer goes first, so its wake handle is posted for release before the runner is told to
    // stop.
    timer_.reset();
    runner_->stop();
}

} // namespace orv
