/*
 * Runs one repeating 16 ms timer whose firings hand the current callback the seconds since
 * start(); stop() retires the timer and drops the callback.
 */
#include "Stridelog/Welcome/WelcomeTicker.h"

namespace stridelog {

WelcomeTicker::WelcomeTicker() = default;

WelcomeTicker::~WelcomeTicker() = default;

void WelcomeTicker::start(std::function<void(double)> onTick)
{
    stop();
    onTick_ = std::move(onTick);
    origin_.start();
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(std::chrono::milliseconds(16));
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        // The callback may stop or restart the ticker: call a copy.
        const std::function<void(double)> callback = onTick_;
        if (callback)
            callback(double(origin_.nsecsElapsed()) / 1e9);
    });
    // Started before the first call below, so a callback that calls stop() at 0 really ends the
    // run instead of having the timer start after it.
    timer_->start();
    const std::function<void(double)> callback = onTick_;
    if (callback)
        callback(0.0);
}

void WelcomeTicker::stop()
{
    if (timer_) {
        timer_->stop();
        // Not deleted inside its own timeout.
        timer_.release()->deleteLater();
    }
    onTick_ = nullptr;
}

bool WelcomeTicker::isRunning() const
{
    return timer_ && timer_->isActive();
}

} // namespace stridelog
