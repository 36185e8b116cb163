/*
 * Converts scroll deltas to metres on a display and groups those metres into sessions. The tracker
 * holds at most one open session: add() opens or extends it, and every close goes through
 * finish(), which applies the minimum length. There is no timer here, so a quiet session stays
 * open until a later add(), expire() or finish() call.
 */
#include "OdometerSampling/Engine/ScrollSession.h"

#include "ActivityModel/Displays/OdometerDisplay.h"

#include <cmath>

namespace stridelog {

double ScrollSample::magnitude() const
{
    return std::hypot(static_cast<double>(dx), static_cast<double>(dy));
}

ScrollSample ScrollSample::merged(const ScrollSample& later) const
{
    // Opposite scrolls add up instead of cancelling: (3, 4) followed by (0, -5) gives dy = 5 + 5 =
    // 10.
    ScrollSample result;
    result.uptime = later.uptime;
    result.dx = 0;
    // std::round rounds halves away from zero.
    const double length = std::round(magnitude() + later.magnitude());
    // Converting a double beyond the int64_t range is undefined, so the length is capped just
    // below that limit.
    result.dy = length >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(length);
    result.isMomentum = isMomentum && later.isMomentum;
    result.location = later.location;
    return result;
}

namespace ScrollDistance {

std::optional<Measured> measure(const ScrollSample& sample, const DisplayMap& map)
{
    if (sample.isZero())
        return std::nullopt;
    const OdometerDisplay* display = map.display(sample.location);
    if (!display)
        display = map.main();
    if (!display)
        return std::nullopt;
    return Measured { display, metres(sample, *display) };
}

double metres(const ScrollSample& sample, const OdometerDisplay& display)
{
    return sample.magnitude() * display.metresPerPoint();
}

} // namespace ScrollDistance

std::optional<ScrollSessionTracker::Finished> ScrollSessionTracker::finish()
{
    if (!m_open)
        return std::nullopt;
    Open open = std::move(*m_open);
    m_open.reset();
    // Written as a negation so that a NaN length is dropped too.
    if (!(open.metres >= m_minimumMetres))
        return std::nullopt;
    return Finished { ScrollSession(std::move(open.startHour), open.metres), std::move(open.display) };
}

std::optional<ScrollSessionTracker::Finished> ScrollSessionTracker::expire(Duration now)
{
    if (m_open && now - m_open->lastEventAt >= m_gap)
        return finish();
    return std::nullopt;
}

std::optional<ScrollSessionTracker::Finished> ScrollSessionTracker::add(
    Duration at, const LocalHour& hour, const DisplayKey& display, double metres)
{
    std::optional<Finished> finished;
    // A pause exactly as long as the gap already splits. The result stays empty if the old session
    // was too short.
    if (m_open && at - m_open->lastEventAt >= m_gap)
        finished = finish();
    if (!m_open)
        m_open = Open { hour, display, 0.0, at };
    m_open->metres += metres;
    // A late-delivered older event adds its metres but never moves the quiet gap's start
    // backwards.
    if (at > m_open->lastEventAt)
        m_open->lastEventAt = at;
    return finished;
}

std::optional<double> ScrollSessionTracker::openMetres() const
{
    if (!m_open)
        return std::nullopt;
    return m_open->metres;
}

} // namespace stridelog
