/*
 * Holds the time as a plain number beside a list of the living timers. makeTimer() gives the
 * caller ownership and keeps a raw pointer that the timer's destructor removes, so the clock must
 * outlive its timers. Starting a timer only sets its deadline; advance() finds it through the list
 * and runs the callback before returning.
 */
#pragma once
// A shell clock moved by hand: timers fire, in deadline order, while
// advance() carries the clock past their deadlines; nothing moves by itself.
#include "Platform/ShellClock.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace stridelog::test {

class FakeShellClock final : public ShellClock {
public:
    double now() const override { return m_now; }

    std::unique_ptr<ShellTimer> makeTimer() override
    {
        auto timer = std::make_unique<Timer>(this);
        m_timers.push_back(timer.get());
        return timer;
    }

    void advance(double seconds)
    {
        const double target = m_now + seconds;
        // Searches afresh after each callback, which may have started or stopped timers: from
        // 1000, advance(3) fires a timer that restarts itself for one second at 1001, 1002 and
        // 1003.
        for (;;) {
            Timer* due = nullptr;
            for (Timer* timer : m_timers)
                if (timer->deadline && *timer->deadline <= target + 1e-9
                    && (!due || *timer->deadline < *due->deadline))
                    due = timer;
            if (!due)
                break;
            m_now = std::max(m_now, *due->deadline);
            // Cleared before the callback, so that a restart made inside it survives.
            due->deadline.reset();
            if (due->fired)
                due->fired();
        }
        m_now = target;
    }

    // Timers waiting now.
    int pending() const
    {
        return int(std::count_if(
            m_timers.begin(), m_timers.end(), [](const Timer* t) { return t->deadline.has_value(); }));
    }

private:
    struct Timer final : ShellTimer {
        explicit Timer(FakeShellClock* clock)
            : clock(clock)
        {
        }
        ~Timer() override { std::erase(clock->m_timers, this); }
        void start(double seconds) override { deadline = clock->m_now + std::max(0.0, seconds); }
        void stop() override { deadline.reset(); }
        bool isActive() const override { return deadline.has_value(); }

        FakeShellClock* clock;
        std::optional<double> deadline;
    };

    double m_now = 1000;
    std::vector<Timer*> m_timers;
};

} // namespace stridelog::test
