#pragma once
// Moments the interface reaches, for measuring it from outside
// (bench/Stridelog/ui-latency.sh). Off unless the debug level of
// "com.orvoworks.stridelog.timing" is switched on with QT_LOGGING_RULES;
// then each mark is one line, "mark <what> <microseconds>", on the
// monotonic clock (CLOCK_MONOTONIC, the clock a driver reads before it
// acts). Switched off, a mark costs one flag test.
#include <QLoggingCategory>

namespace stridelog::log {

const QLoggingCategory& timing();

// The monotonic clock in microseconds.
long long monotonicMicroseconds();

// Logs "mark <what> <microseconds>" when timing is on: now, or at a moment
// taken earlier with monotonicMicroseconds() (a line may then come after
// lines of later moments).
void mark(const char* what);
void mark(const char* what, long long at);

} // namespace stridelog::log
