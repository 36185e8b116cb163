#include "Platform/ShellClock.h"

#include <QTimer>

#include <chrono>
#include <cmath>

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

} // namespace

std::shared_ptr<ShellClock> ShellClock::system()
{
    return std::make_shared<SteadyShellClock>();
}

} // namespace stridelog
