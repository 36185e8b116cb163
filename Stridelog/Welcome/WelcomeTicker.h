#pragma once
// The welcome window's frame clock: once started, calls back on the main
// thread at once with 0, then about 60 times a second (a precise 1/60 s
// timer) with the seconds since the start, read from a monotonic clock; a
// late or skipped firing only makes one step larger. A start restarts the
// count and drops the earlier callback. Main thread.
#include "StridelogUI/Welcome/WelcomeFlow.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace stridelog {

class WelcomeTicker final : public WelcomeTicking {
public:
    WelcomeTicker();
    ~WelcomeTicker() override;

    void start(std::function<void(double)> onTick) override;
    void stop() override;
    bool isRunning() const;

private:
    std::unique_ptr<QTimer> timer_;
    QElapsedTimer origin_;
    std::function<void(double)> onTick_;
};

} // namespace stridelog
