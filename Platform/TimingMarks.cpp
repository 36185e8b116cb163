/*
 * Writes named moments on the monotonic clock as debug lines of a category that starts at info
 * level.
 */
#include "Platform/TimingMarks.h"

#include <ctime>

namespace stridelog::log {

Q_LOGGING_CATEGORY(timingCategory, "com.orvoworks.stridelog.timing", QtInfoMsg)

const QLoggingCategory& timing()
{
    return timingCategory();
}

long long monotonicMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying; 2 s and 345678 ns give 2000345.
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void mark(const char* what)
{
    if (timingCategory().isDebugEnabled())
        mark(what, monotonicMicroseconds());
}

void mark(const char* what, long long at)
{
    qCDebug(timingCategory, "mark %s %lld", what, at);
}

} // namespace stridelog::log
