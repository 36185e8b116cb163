/*
 * Supplies two clocks, each making timers that suit it. One pairs the steady clock with Qt's
 * single-shot timer; the other waits on a kernel timer whose descriptor the event loop watches,
 * and falls back to the Qt timer when no descriptor can be had. Both kinds of timer look up
 * `fired` at expiry, so it may be set or replaced after a wait has begun.
 */
#include "Platform/ShellClock.h"

#include "Platform/Instant.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

namespace stridelog {

namespace {

class QtShellTimer final : public ShellTimer {
public:
    QtShellTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (fired)
                fired();
        });
    }
    void start(double seconds) override
    {
        // Rounded up so that a wait is not cut short: 0.0004 s is 0.4 ms and becomes 1 ms. A
        // negative wait becomes 0.
        const double ms = std::ceil(std::max(0.0, seconds) * 1000.0);
        m_timer.start(std::chrono::milliseconds(static_cast<int64_t>(ms)));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SteadyShellClock final : public ShellClock {
public:
    double now() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::unique_ptr<ShellTimer> makeTimer() override { return std::make_unique<QtShellTimer>(); }
};

// A one-shot kernel timer on CLOCK_BOOTTIME. Qt's timers run on
// CLOCK_MONOTONIC, which stands still in a suspend, so a wait begun before
// one would end that much later than asked.
class BootTimeShellTimer final : public ShellTimer {
public:
    BootTimeShellTimer()
        : m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK))
    {
        if (m_fd < 0) {
            // Out of descriptors: Qt's precise timer, right but for a suspend.
            m_fallback.fired = [this] {
                if (fired)
                    fired();
            };
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            // The read also clears the descriptor's readiness; left unread, it would activate the
            // notifier again on every turn of the loop. It fails when a restart has dropped the
            // expiry, and m_active is false after a stop; neither may fire.
            if (::read(m_fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations) || !m_active)
                return;
            // Cleared before the callback, so that `fired` can call start() again without its new
            // wait being marked inactive.
            m_active = false;
            if (fired)
                fired();
        });
    }
    ~BootTimeShellTimer() override
    {
        // The notifier goes before the descriptor is closed, so the event loop never watches a
        // closed or reused number.
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void start(double seconds) override
    {
        if (m_fd < 0) {
            m_fallback.start(seconds);
            return;
        }
        // Zero disarms a timerfd; the shortest wait is a nanosecond.
        const auto ns = static_cast<std::int64_t>(std::ceil(std::clamp(seconds, 0.0, 1e9) * 1e9));
        // The interval part stays zero, which makes the timer fire once instead of repeating.
        itimerspec spec {};
        // The kernel wants whole seconds and a remainder below one billion: 1.5 s gives 1 and
        // 500,000,000, and 0 s gives 0 and 1. The cap of 1e9 seconds keeps the count at 1e18,
        // within 64 bits.
        spec.it_value.tv_sec = std::max<std::int64_t>(ns, 1) / 1'000'000'000;
        spec.it_value.tv_nsec = std::max<std::int64_t>(ns, 1) % 1'000'000'000;
        // Rearming drops an expiry not yet read, so only the new wait fires.
        m_active = ::timerfd_settime(m_fd, 0, &spec, nullptr) == 0;
    }
    void stop() override
    {
        m_active = false;
        m_fallback.stop();
        if (m_fd >= 0) {
            // An all-zero value disarms the timer; the descriptor stays open for the next start().
            const itimerspec off {};
            ::timerfd_settime(m_fd, 0, &off, nullptr);
        }
    }
    bool isActive() const override { return m_active || m_fallback.isActive(); }

private:
    int m_fd;
    // Started only when m_fd is negative, so at most one of the two timers is ever waiting.
    QtShellTimer m_fallback;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_active = false;
};

class BootTimeShellClock final : public ShellClock {
public:
    double now() const override { return monotonicUptime(); }
    std::unique_ptr<ShellTimer> makeTimer() override { return std::make_unique<BootTimeShellTimer>(); }
};

} // namespace

std::shared_ptr<ShellClock> ShellClock::system()
{
    return std::make_shared<SteadyShellClock>();
}

std::shared_ptr<ShellClock> ShellClock::bootTime()
{
    return std::make_shared<BootTimeShellClock>();
}

} // namespace stridelog
