/*
 * Reads the system clocks, or a pair moved by hand, behind one interface. The manual pair shares a
 * single mutex, so each call sees or changes it as a unit.
 */
#include "ActivityModel/Calendar/TimeSource.h"

#include <ctime>

namespace stridelog {

namespace {

// CLOCK_BOOTTIME keeps counting while the machine is suspended.
Duration readContinuousClock()
{
    timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return Duration::seconds(static_cast<int64_t>(ts.tv_sec)) + Duration::nanoseconds(ts.tv_nsec);
}

} // namespace

Instant SystemTime::now() const
{
    return Instant::now();
}

Duration SystemTime::uptime() const
{
    // Recorded once for the whole process, thread-safely, on the first call.
    static const Duration base = readContinuousClock();
    // The base is initialised before this second reading is taken, so the first difference cannot
    // be negative.
    return readContinuousClock() - base;
}

FakeTime::FakeTime(Instant now, Duration uptime)
    : state_ { now, uptime }
{
}

Instant FakeTime::now() const
{
    const std::lock_guard lock(mutex_);
    return state_.now;
}

Duration FakeTime::uptime() const
{
    const std::lock_guard lock(mutex_);
    return state_.uptime;
}

FakeTime::State FakeTime::state() const
{
    // Copying both under one lock matters: separate now() and uptime() calls could fall either
    // side of an advance.
    const std::lock_guard lock(mutex_);
    return state_;
}

void FakeTime::setNow(Instant now)
{
    const std::lock_guard lock(mutex_);
    state_.now = now;
}

void FakeTime::setUptime(Duration uptime)
{
    const std::lock_guard lock(mutex_);
    state_.uptime = uptime;
}

void FakeTime::advance(Duration by)
{
    // Held across both updates, so no reader finds one clock moved and the other not.
    const std::lock_guard lock(mutex_);
    state_.uptime += by;
    state_.now = state_.now + by.toSeconds();
}

} // namespace stridelog
