#include "TestSupport/Eventually.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <thread>

namespace stridelog::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A poll interval, not a wait for time to pass: the loop ends as soon
        // as the condition holds.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

} // namespace stridelog::test
